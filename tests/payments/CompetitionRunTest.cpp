// The competition evaluation on a fixture competition: rankings into the work tables, prize-table
// and rest-link checks, the settlement, the stops with what each keeps, and an error that rolls the
// whole run back.
#include "../evaluation/EngineFixture.h"
#include "ReportWriters.h"

#include "app/SettingsKeys.h"
#include "evaluation/competition/CompetitionState.h"
#include "payments/CompetitionEvaluation.h"
#include "platform/settings/Settings.h"
#include "reports/ReportFrame.h"
#include "reports/WettkampfSektionsberichte.h"
#include "reports/WriteWettkampfbericht.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <tuple>
#include <vector>

namespace evaluation::competition {
using payments::RunEnd;

namespace {

using testenv::U;

const QString kNoReport = U("Le rapport du concours ne peut pas encore être établi!");

// The window side of a run, recorded: protocol lines with their kind.
// Six shooters of two sections shoot one exercise; three profiles over it: individual (1), individual
// for point prizes (2) and sections (3). Competition 1 has three evaluations:
//   10: individual, plain rank table (50, 30, 20), factor 100 %, half the ranked guaranteed;
//   20: individual, points per weapon (20–25: 2, 26–30: 5), minimum payment 50 %, rest to 10;
//   30: sections, a table by section category (100, 50), factor 100 %.
class CompetitionRun : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        reportsDir = base + QStringLiteral("/Vantrel Ablage/Reports");
        archivDir = base + QStringLiteral("/Vantrel Ablage/Archiv");

        db::Transaction tx(*conn);
        const int target = insert(QStringLiteral("wertung"), {{"description", "A10"}, {"wertung", 10}});
        const int prog = insert(QStringLiteral("programme"), {{"description", "Tir de section"}, {"nopflicht", 10}});
        const int sub = insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", 0}, {"detail", -1},
                                                                {"wertungID", target}, {"schuesse", 3},
                                                                {"auswerten_alle", -1}});
        for (int* ex : {&ex1, &ex2, &ex3})
            *ex = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Ex"}, {"aktiv", -1}});
        oneCompulsoryResult(prog);
        weapon = insert(QStringLiteral("gewehr"), {{"description", "Fass"}, {"kategorieID", 1}, {"faktor", 100}});
        const int a = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}, {"durchschnitt", 40}});
        const int b = insert(QStringLiteral("sektion"), {{"description", "Baden"}, {"ligaID", 1}, {"durchschnitt", 40}});
        const struct {
            const char* name;
            int section;
            std::initializer_list<double> shots;
        } shooters[] = {
            {"Aebi", a, {10, 10, 10}}, {"Brunner", a, {10, 9, 9}}, {"Caduff", a, {9, 9, 8}},
            {"Dubach", b, {8, 8, 8}},  {"Egli", b, {7, 7, 7}},     {"Frei", b, {5, 5, 5}},
        };
        for (const auto& s : shooters) {
            const int id = insert(QStringLiteral("schuetzen"), {{"namen", s.name}, {"vorname", "X"}, {"sektionID", s.section},
                                                                {"gewehrID", weapon}, {"alterskatid", 3}, {"mann", -1},
                                                                {"geb", QDate(1980, 5, 17)}});
            shots(id, ex1, sub, weapon, s.shots);
        }
        individual = profileOver(QStringLiteral("Individuel"), 2, {ex1});
        points = profileOver(QStringLiteral("Points"), 2, {ex1});
        sections = profileOver(QStringLiteral("Sections"), 3, {ex1});

        for (const char* sql : {
                 "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 10)",
                 "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES "
                 "(1, 'Rangs', 0, 0, 0, 0), (2, 'Points', 0, -1, 0, 0), (3, 'Catégories', -1, 0, 0, 0), "
                 "(4, 'Vide', 0, 0, 0, 0)",
                 "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES "
                 "(1, 0, 1, 50, 0), (1, 0, 2, 30, 0), (1, 0, 3, 20, 0), (3, 1, 1, 100, 0), (3, 1, 2, 50, 0)",
                 "INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach) VALUES (1, 'Fête', 3), (2, 'Tir', 3)",
             })
            conn->execute(QString::fromUtf8(sql));
        conn->execute(QStringLiteral("INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau, anzahl) "
                                     "VALUES (2, 20, 25, ?, 2, 0, 0, 0), (2, 26, 30, ?, 5, 0, 0, 0)"),
                      {weapon, weapon});
        evaluationRow(10, individual, 1, true, 100, 50, 0, 0, 1);
        evaluationRow(20, points, 2, false, 0, 0, 50, 10, 2);
        evaluationRow(30, sections, 3, true, 100, 50, 0, 0, 3);
        tx.commit();
    }

    int profileOver(const QString& name, int report, const std::vector<int>& exercises)
    {
        const int id = profile({{"description", name}, {"report", report}, {"abbrechen", 99999}});
        bool first = true;
        for (int ex : exercises) {
            insert(QStringLiteral("subauswertung"), {{"auswID", id}, {"uebungID", ex}, {"gewehr", -1}, {"auswkranz", -1},
                                                     {"namesumme", "Default"}, {"auswsektion", first ? -1 : 0}});
            first = false;
        }
        return id;
    }
    void evaluationRow(int id, int ausw, int table, bool factor, double proanw, double prorang, double prodoppel,
                       int wettlink, double reihe, int competitionID = 1)
    {
        conn->execute(QStringLiteral("INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, munition, "
                                     "sponsor, anwendf, proanw, prorang, prodoppel, wettlink, reihe, rangliste, plotten, "
                                     "abrplot, zaehlen) VALUES (?, ?, ?, ?, 1, 0, 0, ?, ?, ?, ?, ?, ?, 99999, -1, -1, 0)"),
                      {id, competitionID, ausw, table, factor ? -1 : 0, proanw, prorang, prodoppel, wettlink, reihe});
    }

    RunEnd evaluate(qint64 competitionID = 1) { return payments::EvaluateCompetition(*conn, ctx, runHost, competitionID); }

    int userNamed(const char* name) const
    {
        return int(conn->scalar(QStringLiteral("SELECT UserID FROM schuetzen WHERE namen = ?"), {name}).toInt());
    }
    // Groups of a field with their members, by the members' names.
    void groups(const std::vector<std::tuple<int, const char*, std::vector<const char*>>>& rows)
    {
        for (const auto& [field, name, members] : rows) {
            const int g = insert(QStringLiteral("gruppen"), {{"feldid", field}, {"gruppenname", name}});
            for (const char* m : members)
                insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g}, {"userid", userNamed(m)}});
        }
    }
    void writeCompetitionReport()
    {
        writers.useReport([](db::Connection& c, evaluation::AuswertungContext& x, evaluation::Protocol&, qint64 id) {
            reports::WriteWettkampfbericht(c, x, id);
        });
    }

    // Read on the run's connection, so that a test's open transaction sees its own rows.
    QStringList list(const QString& sql) const
    {
        QStringList out;
        for (const db::Row& r : conn->query(sql)) {
            QStringList fields;
            for (const db::Value& v : r.values())
                fields << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList money() const
    {
        return list(QStringLiteral("SELECT subwettID, kostenmun, doppelgeld, restbetrag, ausbezahlt FROM subwettkampf "
                                   "ORDER BY subwettID"));
    }
    // Every work table and the money, for "as before".
    QStringList everything() const
    {
        QStringList out;
        for (const char* t : {"resultat_bschiessen", "rangierung_bschiessen", "gruppen_bschiessen",
                              "sektionsrangliste_bschiessen", "punktauszahlung"})
            out << list(QStringLiteral("SELECT * FROM ") + QLatin1String(t) + QStringLiteral(" ORDER BY rowid"));
        out << list(QStringLiteral("SELECT * FROM subwettkampf ORDER BY subwettID"));
        out << list(QStringLiteral("SELECT punktwID, anzahl FROM subpunktweise ORDER BY punktwID"));
        return out;
    }
    QStringList evaluated() const
    {
        return list(QStringLiteral("SELECT subWettID, count(*) FROM rangierung_bschiessen GROUP BY subWettID ORDER BY subWettID"));
    }
    static QStringList stakeLines()
    {
        QStringList out;
        for (const StakeEntry& e : gDoppelgeldListe)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(e.subWettID).arg(e.alterID).arg(e.stake).arg(e.count).arg(e.money).arg(e.net);
        return out;
    }
    void oldReport(const QString& name)
    {
        ASSERT_TRUE(QDir().mkpath(reportsDir));
        QFile f(reportsDir + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    QStringList files(const QString& dir) const { return QDir(dir).entryList(QDir::Files, QDir::Name); }

    TestCompetitionHost runHost;
    TestReportWriters writers;
    QString base;
    QString reportsDir;
    QString archivDir;
    int ex1 = 0, ex2 = 0, ex3 = 0;
    int weapon = 0;
    int individual = 0, points = 0, sections = 0;
};

} // namespace

// The whole run: rankings per evaluation, rank prizes with the factor, point prizes with the rest
// passed on, section prizes by category, the result columns and the double-money list; without a
// competition report the run ends after the settlement, told, with no success line.
TEST_F(CompetitionRun, RanksSettlesAndStopsBeforeTheMissingReport)
{
    oldReport(QStringLiteral("Ancien.html"));
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(evaluate(), RunEnd::NoReport);
    EXPECT_EQ(ui.messageTexts(), QStringList{kNoReport});
    EXPECT_TRUE(runHost.lines.isEmpty()) << runHost.lines.join(u'\n').toStdString();
    EXPECT_FALSE(runHost.hourglass);
    EXPECT_EQ(files(archivDir), QStringList{"Ancien.html"});
    EXPECT_TRUE(files(reportsDir).isEmpty());

    EXPECT_EQ(evaluated(), (QStringList{"10|6", "20|6", "30|6"}));
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, count(*) FROM resultat_bschiessen GROUP BY subWettID ORDER BY subWettID")),
              (QStringList{"10|6", "20|6", "30|6"}));
    // 10: 60 of double money and the 11 that 20 passes on; half of six ranked are paid whatever
    // the money, and the three prizes pass the 71 available.
    EXPECT_EQ(list(QStringLiteral("SELECT s.namen, r.rang, r.auszahlung FROM rangierung_bschiessen r INNER JOIN schuetzen s "
                                  "ON s.UserID = r.UserID WHERE r.subWettID = 10 ORDER BY r.rang")),
              (QStringList{"Aebi|1|50", "Brunner|2|30", "Caduff|3|20", "Dubach|4|NULL", "Egli|5|NULL", "Frei|6|NULL"}));
    // 20: 5 for 26 to 30 points, 2 for 20 to 25, nothing below.
    EXPECT_EQ(list(QStringLiteral("SELECT s.namen, r.resultat, r.auszahlung FROM resultat_bschiessen r INNER JOIN schuetzen s "
                                  "ON s.UserID = r.userID WHERE r.subWettID = 20 ORDER BY r.resultat DESC")),
              (QStringList{"Aebi|30|5", "Brunner|28|5", "Caduff|26|5", "Dubach|24|2", "Egli|21|2", "Frei|15|NULL"}));
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, punkte, bis, preis, anzahl FROM punktauszahlung ORDER BY punkte")),
              (QStringList{"20|20|25|2|2", "20|26|30|5|3"}));
    // 30: the better section takes the guaranteed prize of its category.
    EXPECT_EQ(list(QStringLiteral("SELECT k.description, b.rang, b.auszahlung FROM sektionsrangliste_bschiessen b "
                                  "INNER JOIN sektion k ON k.sektionID = b.sektionID WHERE b.subWettID = 30 ORDER BY b.rang")),
              (QStringList{"Aarau|1|100", "Baden|2|NULL"}));
    EXPECT_EQ(money(), (QStringList{"10|0|60|-29|100", "20|0|60|11|19", "30|0|20|-80|100"}));
    // Settled in the order of the rest links: 20 before 10.
    EXPECT_EQ(stakeLines(), (QStringList{"20|0|1000|6|6000|6000", "10|0|1000|6|6000|6000", "30|0|1000|2|2000|2000"}));
    EXPECT_FALSE(gruppiertMode);
}

// With a competition report the run ends with its success line and the report archived.
TEST_F(CompetitionRun, AWrittenReportEndsWithTheSuccessLine)
{
    std::vector<qint64> written;
    writers.useReport([&](db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&,
                          qint64 id) {
        written.push_back(id);
        QFile f(reportsDir + QStringLiteral("/Fete.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("rapport");
    });
    EXPECT_EQ(evaluate(), RunEnd::Done);
    EXPECT_EQ(written, std::vector<qint64>{1});
    EXPECT_EQ(runHost.lines, QStringList{U("+ Evaluation terminée avec succès!")});
    EXPECT_EQ(files(reportsDir), QStringList{"Fete.html"});
    EXPECT_EQ(files(archivDir), QStringList{"Fete.html"});
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // A report that fails takes the run back with it and leaves no file.
    conn->execute(QStringLiteral("DELETE FROM rangierung_bschiessen WHERE subWettID = 10"));
    conn->execute(QStringLiteral("UPDATE subwettkampf SET ausbezahlt = 1"));
    const QStringList before = everything();
    writers.useReport([&](db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&,
                          qint64) {
        QFile f(reportsDir + QStringLiteral("/Fete.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("moiti");
        throw reports::ReportError(U("écriture impossible"));
    });
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(evaluate(), RunEnd::Failed);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(files(reportsDir).isEmpty());
    EXPECT_TRUE(runHost.lines.isEmpty());
    EXPECT_EQ(ui.messageTexts(),
              QStringList{U("L'évaluation du concours a échoué, rien n'a été modifié (rapport du concours): écriture impossible")});
}

// The written report chose its own entry in the report list; the list is not read again after it,
// which would leave the list on no entry. A report that failed is gone: then the list is read again.
TEST_F(CompetitionRun, TheReportListIsNotReadAgainAfterTheReport)
{
    int reloadsAtReport = -1;
    writers.useReport([&](db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&,
                          qint64) { reloadsAtReport = runHost.reloads; });
    EXPECT_EQ(evaluate(), RunEnd::Done);
    EXPECT_GE(reloadsAtReport, 1);
    EXPECT_EQ(runHost.reloads, reloadsAtReport);

    runHost.reloads = 0;
    writers.useReport([&](db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&,
                          qint64) {
        reloadsAtReport = runHost.reloads;
        throw reports::ReportError(U("écriture impossible"));
    });
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(evaluate(), RunEnd::Failed);
    EXPECT_GT(runHost.reloads, reloadsAtReport);
}

// Each stop: its line or message, what stays in the work tables and that no money is settled.
TEST_F(CompetitionRun, Stops)
{
    // An earlier run's figures stay where no money is settled.
    conn->execute(QStringLiteral("UPDATE subwettkampf SET doppelgeld = 7, restbetrag = 7, ausbezahlt = 7"));
    const QStringList moneyBefore = money();
    const int multiGroups = profileOver(QStringLiteral("Groupes multiples"), 4, {ex1});
    const int columns = profileOver(QStringLiteral("Colonnes"), 1, {ex1});
    const int odd = profileOver(QStringLiteral("Inconnu"), 9, {ex1});
    const int empty = profile({{"description", "Vide"}, {"report", 2}});
    const int dropping = profileOver(QStringLiteral("Deux biffés"), 2, {ex1, ex2});
    conn->execute(QStringLiteral("UPDATE auswertung SET streich = 2 WHERE auswID = ?"), {dropping});
    const int kept = profileOver(QStringLiteral("Tous gardés"), 2, {ex1, ex2});
    conn->execute(QStringLiteral("UPDATE subauswertung SET nokill = -1 WHERE auswID = ?"), {kept});

    struct Case {
        const char* name;
        std::function<void()> change;
        RunEnd end;
        QStringList lines;
        QString message;
        QStringList evaluated; // rangierung_bschiessen rows per evaluation after the stop
    };
    const std::vector<Case> cases = {
        {"types 2, 4, 1",
         [&] {
             conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 20"), {multiGroups});
             conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 30"), {columns});
         },
         RunEnd::Protocol, {U("Les classements de groupes à plusieurs colonnes ne sont pas permis!")}, {}, {"10|6"}},
        {"an unknown type", [&] { conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 20"), {odd}); },
         RunEnd::Protocol, {U("Les classements ne sont pas permis!")}, {}, {"10|6"}},
        {"a profile without exercises",
         [&] { conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 20"), {empty}); },
         RunEnd::Message, {}, U("L'évaluation ne détient pas de profils de programme de tir!"), {"10|6"}},
        {"two dropped of two",
         [&] { conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 10"), {dropping}); },
         RunEnd::Message, {}, U("Le nombre de résultats tracés doit être plus petit que le nombre de programmes de tir!"), {}},
        {"none droppable",
         [&] { conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 10"), {kept}); },
         RunEnd::Message, {}, U("Le nombre de résultats tracés doit être plus petit que le nombre de programmes de tir!"), {}},
        {"two unfitting tables",
         [&] {
             conn->execute(QStringLiteral("UPDATE subwettkampf SET bargabenid = 3 WHERE subwettID = 10"));
             conn->execute(QStringLiteral("UPDATE subwettkampf SET anwendf = -1 WHERE subwettID = 20"));
         },
         RunEnd::Protocol,
         {U("Le tableau de répartition n'est pas conforme au rapport type du profil d'évaluation (Individuel)!"),
          U("Le tableau de répartition n'est pas conforme au rapport type du profil d'évaluation (Points)!")},
         {}, {"10|6", "20|6", "30|6"}},
        {"a section ranking with an empty age table, which the payout would refuse",
         [&] {
             conn->execute(QStringLiteral("UPDATE bargaben SET katweise = 0, akatid = -1 WHERE bargabenID = 3"));
             conn->execute(QStringLiteral("UPDATE subwettkampf SET anwendf = 0 WHERE subwettID = 30"));
         },
         RunEnd::Protocol,
         {U("Le tableau de répartition n'est pas conforme au rapport type du profil d'évaluation (Sections)!"),
          U("Le tableau de répartition n'a pas d'inscription (Catégories)!")},
         {}, {"10|6", "20|6", "30|6"}},
        {"a table without entries", [&] { conn->execute(QStringLiteral("UPDATE subwettkampf SET bargabenid = 4 WHERE subwettID = 10")); },
         RunEnd::Protocol, {U("Le tableau de répartition n'a pas d'inscription (Vide)!")}, {}, {"10|6", "20|6", "30|6"}},
        {"a circle of rests", [&] { conn->execute(QStringLiteral("UPDATE subwettkampf SET wettlink = 20 WHERE subwettID = 10")); },
         RunEnd::Protocol, {U("Transfert du montant restant en boucle (Individuel, Points)!")}, {}, {"10|6", "20|6", "30|6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ResetDoppelgeldListe();
        db::Transaction undo(*conn);
        c.change();
        gruppiertMode = true;
        if (!c.message.isEmpty())
            ui.answer(ui::Answer::OK);
        EXPECT_EQ(evaluate(), c.end);
        EXPECT_EQ(runHost.lines, c.lines);
        EXPECT_EQ(ui.messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(list(QStringLiteral("SELECT subWettID, count(*) FROM rangierung_bschiessen GROUP BY subWettID "
                                      "ORDER BY subWettID")),
                  c.evaluated);
        EXPECT_EQ(money(), moneyBefore);
        EXPECT_TRUE(gDoppelgeldListe.empty());
        EXPECT_FALSE(gruppiertMode);
        undo.rollback();
    }

    // Three exercises that may be dropped, two dropped: it runs.
    ui.clear();
    const int three = profileOver(QStringLiteral("Trois"), 2, {ex1, ex2, ex3});
    conn->execute(QStringLiteral("UPDATE auswertung SET streich = 2 WHERE auswID = ?"), {three});
    conn->execute(QStringLiteral("UPDATE subwettkampf SET auswID = ? WHERE subwettID = 10"), {three});
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(evaluate(), RunEnd::NoReport);
    EXPECT_EQ(ui.messageTexts(), QStringList{kNoReport});
}

// A competition without evaluations: told, the work tables of the last run untouched, Reports
// archived and emptied all the same.
TEST_F(CompetitionRun, NoEvaluation)
{
    ui.answer(ui::Answer::OK);
    ASSERT_EQ(evaluate(), RunEnd::NoReport);
    const QStringList before = everything();
    const std::vector<StakeEntry> stakes = gDoppelgeldListe;
    oldReport(QStringLiteral("Rapport.html"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(evaluate(2), RunEnd::NoEvaluation);
    EXPECT_EQ(ui.messageTexts(), QStringList{U("Pas de profiles d'évaluation de concours disponibles!")});
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(gDoppelgeldListe.size(), stakes.size());
    EXPECT_TRUE(files(reportsDir).isEmpty());
    EXPECT_EQ(files(archivDir), QStringList{"Rapport.html"});
}

// A failure inside the settlement takes back the whole run: the work tables, the money and the
// double-money list are as before it; it is told naming where it failed; grouped mode is off.
TEST_F(CompetitionRun, AFailureLeavesEverythingAsBefore)
{
    ui.answer(ui::Answer::OK);
    ASSERT_EQ(evaluate(), RunEnd::NoReport);
    // Another run's state: evaluation 20 only, different money.
    conn->execute(QStringLiteral("DELETE FROM rangierung_bschiessen WHERE subWettID <> 20"));
    conn->execute(QStringLiteral("UPDATE subwettkampf SET ausbezahlt = 1"));
    const QStringList before = everything();
    const QStringList stakes = stakeLines();
    conn->execute(QStringLiteral("CREATE TRIGGER panne BEFORE UPDATE OF ausbezahlt ON subwettkampf "
                                 "WHEN NEW.subwettID = 10 BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    oldReport(QStringLiteral("Avant.html"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    gruppiertMode = true;
    EXPECT_EQ(evaluate(), RunEnd::Failed);
    EXPECT_FALSE(gruppiertMode);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].startsWith(U("L'évaluation du concours a échoué, rien n'a été modifié (décompte du concours): ")))
        << ui.messageTexts()[0].toStdString();
    EXPECT_TRUE(ui.messageTexts()[0].contains(QStringLiteral("disque plein")));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(stakeLines(), stakes);
    EXPECT_TRUE(files(reportsDir).isEmpty());
    EXPECT_EQ(files(archivDir), QStringList{"Avant.html"});
}

// Another station holds the write lock when the run starts. Held for the whole wait, the run says
// that the database is busy, where it stood and that nothing was changed; cancelled meanwhile, it
// says so once. Nothing of the run stays.
TEST_F(CompetitionRun, AnotherStationsLockIsToldWithItsCause)
{
    ui.answer(ui::Answer::OK);
    ASSERT_EQ(evaluate(), RunEnd::NoReport);
    const QStringList before = everything();
    db::Connection other(path);
    const struct {
        const char* name;
        bool cancel;
        // Cancelled, the wait ends with the Cancel, however long the machine takes to look at it.
        int busyTimeout;
        QString message; // how the message begins
    } cases[] = {
        {"held", false, 300,
         U("L'évaluation du concours a échoué, rien n'a été modifié (accès à la base de données): La base de données "
           "est occupée par une autre station. Veuillez réessayer dans un instant.")},
        {"cancelled", true, testenv::kHangMs,
         U("L'évaluation du concours a échoué (accès à la base de données): Annulé: rien n'a été modifié.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        conn->setBusyTimeout(c.busyTimeout);
        other.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        ui.onProcessEvents([&] {
            if (c.cancel && other.inTransaction() && ui.openProgressWindows() == 1)
                ui.cancelProgress();
        });
        ui.answer(ui::Answer::OK);
        EXPECT_EQ(evaluate(), RunEnd::Failed);
        ui.onProcessEvents({});
        other.executeScript(QStringLiteral("ROLLBACK"));
        ASSERT_EQ(ui.messageTexts().size(), 1) << ui.messageTexts().join(u'|').toStdString();
        // The database's own words may add the file on a line of their own.
        const QString told = ui.messageTexts()[0];
        EXPECT_TRUE(told.startsWith(c.message)) << told.toStdString();
        EXPECT_EQ(told.count(U("rien n'a été modifié")), 1) << told.toStdString();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(ui.openProgressWindows(), 0);
    }
}

// The competition report written by the run: statistics, the cash summaries of both modes with
// the rest passed on and the point table, the individual rankings with their prizes; the run ends
// with its success line.
TEST_F(CompetitionRun, TheCompetitionReport)
{
    writers.useReport([](db::Connection& c, evaluation::AuswertungContext& x, evaluation::Protocol&,
                         qint64 id) { reports::WriteWettkampfbericht(c, x, id); });
    EXPECT_EQ(evaluate(), RunEnd::Done);
    EXPECT_EQ(runHost.lines, QStringList{U("+ Evaluation terminée avec succès!")});
    EXPECT_EQ(files(reportsDir), QStringList{U("Fête.html")});
    QFile file(reportsDir + U("/Fête.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    const auto holds = [&l](const QStringList& block) {
        for (qsizetype i = 0; i + block.size() <= l.size(); ++i)
            if (l.mid(i, block.size()) == block)
                return true;
        return false;
    };
    const auto figure = [](const QString& label, const QString& value) {
        return QStringList{QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td width=\"200\">") + label + QStringLiteral("</td>"),
                           QStringLiteral("<td width=\"90\"><div align=\"right\">") + value + QStringLiteral("</div></td>"),
                           QStringLiteral("</tr>")};
    };
    const auto line = [](const QString& cell, const QString& amount) {
        return QStringList{QStringLiteral("<tr class=\"Normal\">"), cell, QStringLiteral("<td width=\"50\">Fr.</td>"),
                           QStringLiteral("<td width=\"100\"><div align=\"right\">") + amount + QStringLiteral("</div></td>"),
                           QStringLiteral("</tr>")};
    };
    EXPECT_TRUE(holds({QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">F\u00eate&nbsp;&nbsp;</td>")}));
    EXPECT_TRUE(holds(figure(QStringLiteral("Total de tireurs"), QStringLiteral("6"))));
    EXPECT_TRUE(holds(figure(QStringLiteral("Total de sections"), QStringLiteral("2"))));
    EXPECT_TRUE(holds(figure(QStringLiteral("Nombre de coups: Ex"), QStringLiteral("6"))));
    EXPECT_TRUE(holds(figure(QStringLiteral("Fass"), QStringLiteral("6"))));
    // 10: the stake, 11.00 passed on by 20, the sub-total, the payment and the organiser's share.
    EXPECT_TRUE(holds(line(QStringLiteral("<td>6 Double  &agrave; Fr. 10.00 (Donner 100.00 %)</td>"), QStringLiteral("60.00"))));
    EXPECT_TRUE(holds(line(QStringLiteral("<td>Subvention Points</td>"), QStringLiteral("11.00"))));
    EXPECT_TRUE(holds(line(U("<td>Total interm\u00e9diaire: distribution \u00e0 au moins 50 % des class\u00e9s</td>"),
                           QStringLiteral("71.00"))));
    EXPECT_TRUE(holds(line(QStringLiteral("<td>Subside de l'organisateur</td>"), QStringLiteral("29.00"))));
    // 20: the minimum share and its point table, the highest range first.
    EXPECT_TRUE(holds(line(QStringLiteral("<td width=\"530\">6 Double  &agrave; Fr. 10.00 = Fr. 10.00 * 50 %</td>"),
                           QStringLiteral("30.00"))));
    EXPECT_TRUE(holds({QStringLiteral("<td><div align=\"center\">Points</div></td>"),
                       QStringLiteral("<td><div align=\"center\">Fass</div></td>"), QStringLiteral("</tr>"),
                       QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td><div align=\"center\">30 - 26</div></td>"),
                       QStringLiteral("<td><div align=\"center\">3 x 5.00</div></td>"), QStringLiteral("</tr>"),
                       QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td><div align=\"center\">25 - 20</div></td>"),
                       QStringLiteral("<td><div align=\"center\">2 x 2.00</div></td>")}));
    // The rankings: 10 pays by rank, 20 by the result's points.
    const QStringList aebi = {QStringLiteral("<tr bgcolor=\"#FFFFFF\">"), QStringLiteral("<td width=\"40\" class=\"Normal\">1</td>"),
                              QStringLiteral("<td width=\"120\" class=\"Normal\">Aebi X</td>"),
                              QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"center\">30</div></td>"),
                              QStringLiteral("<td width=\"40\" class=\"Normal\"><div align=\"center\">1980</div></td>")};
    const qsizetype first = l.indexOf(aebi[1]);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(holds(aebi));
    const QStringList prizes = l.filter(QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"right\">"));
    ASSERT_EQ(prizes.size(), 1 + 6 + 1 + 6); // heading and six shooters, twice
    EXPECT_EQ(prizes[1], QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"right\">50.00</div></td>"));
    EXPECT_EQ(prizes[4], QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"right\">&nbsp;</div></td>"));
    EXPECT_EQ(prizes[8], QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"right\">5.00</div></td>"));
    EXPECT_EQ(prizes[12], QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"right\">2.00</div></td>"));
    EXPECT_EQ(l.filter(QStringLiteral("Classements")).size(), 1);
    EXPECT_EQ(l.last(), QString());
    EXPECT_EQ(l[l.size() - 2], QStringLiteral("</html>"));
}

// Group evaluations rank and pay the groups the profile's group list ranks (those of the field it
// names, when it names one) and deduct the ammunition of the results their groups count, not of
// every shooter of the run; the cash summary shows what the settlement deducts.
TEST_F(CompetitionRun, GroupEvaluationsTakeTheNamedFieldAndTheAmmunitionOfTheirMembers)
{
    // A seventh shooter in no group; ammunition at 0.50 a shot, three shots a result.
    const int gerber = insert(QStringLiteral("schuetzen"), {{"namen", "Gerber"}, {"vorname", "X"}, {"sektionID", 1},
                                                            {"gewehrID", weapon}, {"alterskatid", 3}, {"mann", -1}});
    shots(gerber, ex1, int(conn->scalar(QStringLiteral("SELECT Min(subID) FROM subprogramme")).toInt()), weapon, {6, 6, 6});
    const int mun = insert(QStringLiteral("munition"), {{"description", "GP 11"}, {"kaliber", "7.5"}, {"preis", 0.5}});
    conn->execute(QStringLiteral("UPDATE gewehr SET munID = ?"), {mun});
    const int champ1 = insert(QStringLiteral("feld"), {{"uebungid", ex1}, {"Feldname", "Champ 1"}, {"anzahl", 2}});
    const int champ2 = insert(QStringLiteral("feld"), {{"uebungid", ex1}, {"Feldname", "Champ 2"}, {"anzahl", 2}});
    groups({{champ1, "Alpha", {"Caduff", "Dubach"}},
            {champ1, "Bravo", {"Egli", "Frei"}},
            {champ2, "Charlie", {"Aebi", "Brunner"}}});
    const int named = profileOver(QStringLiteral("Groupes Champ 1"), 0, {ex1});
    conn->execute(QStringLiteral("UPDATE subauswertung SET feldid = ? WHERE auswID = ?"), {champ1, named});
    const int all = profileOver(QStringLiteral("Groupes"), 0, {ex1});
    evaluationRow(40, named, 1, true, 100, 50, 0, 0, 1, 2);
    evaluationRow(50, all, 1, true, 100, 50, 0, 0, 2, 2);
    conn->execute(QStringLiteral("UPDATE subwettkampf SET munition = -1 WHERE wettkampfid = 2"));
    writeCompetitionReport();
    ASSERT_EQ(evaluate(2), RunEnd::Done) << runHost.lines.join(u'\n').toStdString();

    EXPECT_EQ(list(QStringLiteral("SELECT b.subWettID, g.gruppenname, b.resultat, b.rang, b.auszahlung FROM gruppen_bschiessen b "
                                  "INNER JOIN gruppen g ON g.gruppenid = b.gruppenid ORDER BY b.subWettID, b.rang")),
              (QStringList{"40|Alpha|50|1|50", "40|Bravo|36|2|NULL", "50|Charlie|58|1|50", "50|Alpha|50|2|30",
                           "50|Bravo|36|3|NULL"}));
    // Four and six results of members of three shots at 0.50, Gerber's not among them.
    EXPECT_EQ(list(QStringLiteral("SELECT subwettID, kostenmun, doppelgeld FROM subwettkampf WHERE wettkampfid = 2 "
                                  "ORDER BY subwettID")),
              (QStringList{"40|6|14", "50|9|21"}));
    QFile file(reportsDir + QStringLiteral("/Tir.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString report = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(report.contains(U("<td>Déduction des munitions Fr. 6.00 (Donner 100.00 %)</td>")));
    EXPECT_TRUE(report.contains(U("<td>Déduction des munitions Fr. 9.00 (Donner 100.00 %)</td>")));

    // Ammunition stored at a price below 0 adds no money to the prizes.
    conn->execute(QStringLiteral("UPDATE munition SET preis = -0.4"));
    ASSERT_EQ(evaluate(2), RunEnd::Done);
    EXPECT_EQ(list(QStringLiteral("SELECT subwettID, kostenmun, doppelgeld FROM subwettkampf WHERE wettkampfid = 2 "
                                  "ORDER BY subwettID")),
              (QStringList{"40|0|20", "50|0|30"}));
}

// A team is one participant of a group evaluation: the same teams in the fields of two exercises
// (no field named) are ranked, counted for the stake and the ammunition, paid and printed once,
// with their members' results of both exercises under them; the groups of one exercise's two
// fields, other teams, are all ranked as before.
TEST_F(CompetitionRun, ATeamInTheFieldsOfSeveralExercisesIsPaidOnce)
{
    const int sub = int(conn->scalar(QStringLiteral("SELECT Min(subID) FROM subprogramme")).toInt());
    for (const auto& [name, series] : std::vector<std::pair<const char*, std::initializer_list<double>>>{
             {"Caduff", {10, 10, 10}}, {"Dubach", {9, 9, 9}}, {"Egli", {8, 8, 8}}, {"Frei", {10, 10, 10}}})
        shots(userNamed(name), ex2, sub, weapon, series);
    const int mun = insert(QStringLiteral("munition"), {{"description", "GP 11"}, {"kaliber", "7.5"}, {"preis", 0.5}});
    conn->execute(QStringLiteral("UPDATE gewehr SET munID = ?"), {mun});
    const int champ1 = insert(QStringLiteral("feld"), {{"uebungid", ex1}, {"Feldname", "Champ 1"}, {"anzahl", 2}});
    const int champ2 = insert(QStringLiteral("feld"), {{"uebungid", ex1}, {"Feldname", "Champ 2"}, {"anzahl", 2}});
    const int champ3 = insert(QStringLiteral("feld"), {{"uebungid", ex2}, {"Feldname", "Champ 1"}, {"anzahl", 2}});
    groups({{champ1, "Alpha", {"Caduff", "Dubach"}},
            {champ1, "Bravo", {"Egli", "Frei"}},
            {champ2, "Charlie", {"Aebi", "Brunner"}},
            {champ3, "Alpha", {"Caduff", "Dubach"}},
            {champ3, "Bravo", {"Egli", "Frei"}}});
    const int both = profileOver(QStringLiteral("Deux programmes"), 0, {ex1, ex2});
    const int one = profileOver(QStringLiteral("Un programme"), 0, {ex1});
    conn->execute(QStringLiteral("UPDATE auswertung SET detail = -1 WHERE auswID IN (?, ?)"), {both, one});
    evaluationRow(60, both, 1, true, 100, 50, 0, 0, 1, 2);
    evaluationRow(70, one, 1, true, 100, 50, 0, 0, 2, 2);
    conn->execute(QStringLiteral("UPDATE subwettkampf SET munition = -1 WHERE wettkampfid = 2"));
    writeCompetitionReport();
    ASSERT_EQ(evaluate(2), RunEnd::Done) << runHost.lines.join(u'\n').toStdString();

    const auto paidOnce = [this] {
        // Alpha 26 + 24 + 30 + 27, Bravo 21 + 15 + 24 + 30, Charlie 30 + 28 (the names without the
        // white space stored around them).
        EXPECT_EQ(list(QStringLiteral("SELECT b.subWettID, Trim(replace(replace(g.gruppenname, char(160), ' '), char(9), ' ')), "
                                      "b.resultat, b.rang, b.auszahlung FROM gruppen_bschiessen b "
                                      "INNER JOIN gruppen g ON g.gruppenid = b.gruppenid ORDER BY b.subWettID, b.rang")),
                  (QStringList{"60|Alpha|107|1|50", "60|Bravo|90|2|30", "60|Charlie|58|3|NULL", "70|Charlie|58|1|50",
                               "70|Alpha|50|2|30", "70|Bravo|36|3|NULL"}));
        // Three teams at 10 each, less ten and six results of three shots at 0.50.
        EXPECT_EQ(list(QStringLiteral("SELECT subwettID, kostenmun, doppelgeld FROM subwettkampf WHERE wettkampfid = 2 "
                                      "ORDER BY subwettID")),
                  (QStringList{"60|15|15", "70|9|21"}));
    };
    const auto reportedOnce = [this] {
        QFile file(reportsDir + QStringLiteral("/Tir.html"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList report = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        const auto count = [&report](const QString& line) { return report.count(line); };
        EXPECT_EQ(count(QStringLiteral("<td width=\"200\">Total des groupes: Deux programmes</td>")), 1);
        const qsizetype total = report.indexOf(QStringLiteral("<td width=\"200\">Total des groupes: Deux programmes</td>"));
        ASSERT_GT(total, 0);
        EXPECT_EQ(report[total + 1], QStringLiteral("<td width=\"90\"><div align=\"right\">3</div></td>"));
        // Alpha's row in each ranking; Caduff's results of both exercises under it in the first, of
        // the one in the second.
        EXPECT_EQ(count(QStringLiteral("<td width=\"200\" class=\"NormalFett\">Alpha</td>")), 2);
        EXPECT_EQ(count(QStringLiteral("<td width=\"200\" class=\"Normal\">Caduff X</td>")), 3);
    };
    paidOnce();
    reportedOnce();

    // The names of one exercise's field stored with white space around them, as an office types or
    // pastes them (blanks, no-break spaces, tabs), or as an earlier version stored them: the same
    // teams, ranked, charged, paid and printed as before.
    const struct {
        int field;
        const char* before;
        const char* after;
    } spellings[] = {
        {champ3, " ", "  "}, {champ3, "", "\u00A0"}, {champ3, "\t", ""}, {champ1, "\u00A0 ", "\t"}, {champ1, "", "\u00A0"},
    };
    for (const auto& sp : spellings) {
        SCOPED_TRACE(std::string(sp.before) + "|" + sp.after + "|" + std::to_string(sp.field));
        conn->execute(
            QStringLiteral("UPDATE gruppen SET gruppenname = Trim(replace(replace(gruppenname, char(160), ' '), char(9), ' '))"));
        conn->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? || gruppenname || ? WHERE feldid = ?"),
                      {QString::fromUtf8(sp.before), QString::fromUtf8(sp.after), sp.field});
        ASSERT_EQ(evaluate(2), RunEnd::Done) << runHost.lines.join(u'\n').toStdString();
        paidOnce();
        reportedOnce();
    }
}

// A team is its name as the user reads it: the same team in two exercises' fields, its name spelt
// in the second with a run of white space or characters without width inside it, is ranked, charged
// and paid once. Within one exercise a name names one group: two groups of one exercise's two fields
// whose names read as one (as a file may still hold them) are two participants, each with its own
// members' results, and neither is the namesake of the other exercise.
TEST_F(CompetitionRun, ATeamIsItsNameAsReadAndTwoGroupsOfOneExerciseAreTwo)
{
    const int sub = int(conn->scalar(QStringLiteral("SELECT Min(subID) FROM subprogramme")).toInt());
    for (const auto& [name, series] : std::vector<std::pair<const char*, std::initializer_list<double>>>{
             {"Caduff", {10, 10, 10}}, {"Dubach", {9, 9, 9}}, {"Egli", {8, 8, 8}}, {"Frei", {10, 10, 10}}})
        shots(userNamed(name), ex2, sub, weapon, series);
    const int champ1 = insert(QStringLiteral("feld"), {{"uebungid", ex1}, {"Feldname", "Champ 1"}, {"anzahl", 2}});
    const int champ2 = insert(QStringLiteral("feld"), {{"uebungid", ex1}, {"Feldname", "Champ 2"}, {"anzahl", 2}});
    const int champ3 = insert(QStringLiteral("feld"), {{"uebungid", ex2}, {"Feldname", "Champ 1"}, {"anzahl", 2}});
    const int both = profileOver(QStringLiteral("Deux programmes"), 0, {ex1, ex2});
    evaluationRow(60, both, 1, true, 100, 50, 0, 0, 1, 2);
    writeCompetitionReport();
    // The groups' rows paid, the groups as given.
    const auto paid = [this](const std::vector<std::tuple<int, const char*, std::vector<const char*>>>& rows) {
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        groups(rows);
        EXPECT_EQ(evaluate(2), RunEnd::Done) << runHost.lines.join(u'\n').toStdString();
        return list(QStringLiteral("SELECT b.subWettID, g.gruppenname, b.resultat, b.rang, b.auszahlung FROM gruppen_bschiessen b "
                                   "INNER JOIN gruppen g ON g.gruppenid = b.gruppenid ORDER BY b.subWettID, b.rang"));
    };
    for (const char* spelling : {"alpha  team", "Alpha\u00A0Team", "Alpha\u200B \tTeam", "Al\u00ADpha Team"}) {
        SCOPED_TRACE(spelling);
        // Alpha Team 26 + 24 + 30 + 27, Bravo 21 + 15 + 24 + 30, Charlie 30 + 28.
        EXPECT_EQ(paid({{champ1, "Alpha Team", {"Caduff", "Dubach"}},
                        {champ1, "Bravo", {"Egli", "Frei"}},
                        {champ2, "Charlie", {"Aebi", "Brunner"}},
                        {champ3, spelling, {"Caduff", "Dubach"}},
                        {champ3, "Bravo", {"Egli", "Frei"}}}),
                  (QStringList{"60|Alpha Team|107|1|50", "60|Bravo|90|2|30", "60|Charlie|58|3|NULL"}));
    }
    // "Alpha" in both fields of the first exercise, each with its own members, and in the second's.
    for (const char* spelling : {"Alpha", "Alpha ", "ALPHA\u00A0", "Al\u00ADpha"}) {
        SCOPED_TRACE(spelling);
        // Bravo 30 + 28, the second exercise's Alpha 27 + 24, Alpha 26 + 24, the second Alpha 21 + 15.
        EXPECT_EQ(paid({{champ1, "Alpha", {"Caduff", "Dubach"}},
                        {champ1, "Bravo", {"Aebi", "Brunner"}},
                        {champ2, spelling, {"Egli", "Frei"}},
                        {champ3, "Alpha", {"Dubach", "Egli"}}}),
                  (QStringList{"60|Bravo|58|1|50", "60|Alpha|51|2|30", "60|Alpha|50|3|NULL",
                               QStringLiteral("60|%1|36|4|NULL").arg(QString::fromUtf8(spelling))}));
    }
}

// The reports per section of a grouped run show what each shooter was paid, a rank prize (on his
// row of the evaluation) as well as a prize by points.
TEST_F(CompetitionRun, TheReportsPerSectionShowRankAndPointPrizes)
{
    conn->execute(QStringLiteral("DELETE FROM subwettkampf WHERE subwettID = 30"));
    writers.useSectionReports([](db::Connection& c, evaluation::AuswertungContext& x, evaluation::Protocol& p,
                                 qint64 id) { reports::WriteWettkampfSektionsberichte(c, x, p, id); });
    gruppiertMode = true;
    ASSERT_EQ(evaluate(), RunEnd::Done) << runHost.lines.join(u'\n').toStdString();
    QFile file(reportsDir + QStringLiteral("/1Aarau.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString prize = QStringLiteral("<td class=\"Normal\" width=\"40\"><div align=\"right\">");
    QStringList prizes;
    for (const QString& l : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n")))
        if (l.startsWith(prize))
            prizes << l.mid(prize.size()).section(u'<', 0, 0);
    // Aebi, Brunner and Caduff by rank in 10, by points in 20.
    EXPECT_EQ(prizes, (QStringList{"Prix", "50.00", "30.00", "20.00", "Prix", "5.00", "5.00", "5.00"}));
}

// The grouped evaluation writes the reports per section instead of the competition report; the
// grouped mode is off afterwards.
TEST_F(CompetitionRun, AGroupedRunWritesTheReportsPerSection)
{
    QStringList written;
    writers.useReport([&](db::Connection&, evaluation::AuswertungContext&, evaluation::Protocol&,
                          qint64) { written << QStringLiteral("competition"); });
    writers.useSectionReports([&](db::Connection&, evaluation::AuswertungContext&,
                                  evaluation::Protocol&, qint64 id) {
        written << QStringLiteral("sections %1").arg(id);
    });
    gruppiertMode = true;
    EXPECT_EQ(evaluate(), RunEnd::Done);
    EXPECT_EQ(written, QStringList{QStringLiteral("sections 1")});
    EXPECT_FALSE(gruppiertMode);
    EXPECT_EQ(evaluate(), RunEnd::Done);
    EXPECT_EQ(written, (QStringList{QStringLiteral("sections 1"), QStringLiteral("competition")}));
}

} // namespace evaluation::competition
