// Festival files with groups whose names read as one, as an earlier version left them (opened from
// the File menu's last-database entry) or as another installation's programme files bring them in,
// then ranked by field and paid by the competition as a club runs them: two teams stay two, and a
// team keeps one name in every exercise.
#include "mainwindow/WindowFixture.h"

#include "app/DatabaseConnection.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeExport.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportProgramme.h"
#include "exchange/KomplettExchange.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "reports/ReportState.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <set>

namespace {

// One exercise of 50 m groups, five shooters of one section, two fields of one shooter each: in the
// first "Thun 50" and, stored with a no-break space after it, a second "Thun 50" of canton ZH, and
// "Zürich" beside "ZÜRICH"; in the second "Thun 50 ". A group profile over the exercise with its
// members listed, a competition on it paying 50, 30 and 20 to the first three.
const char* kEarlierFestival = R"sql(
INSERT INTO wertung (wertungID, description, wertung) VALUES (1, 'Cible A10', 10);
INSERT INTO programme (progID, description) VALUES (1, 'Groupes 50m');
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 1, 'Coups', 0, -1, 1, 5, -1);
INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv) VALUES (1, 1, 'Groupes 50m', '2024-05-12 00:00:00', -1);
INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (50, 'Fusil', 1, 100);
INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES (1, 'Thun', '01BE0001', 1);
INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, alterskatid, mann) VALUES
    (1, 'Muster', 'Hans', '1970-01-01 00:00:00', 50, 1, 3, -1), (2, 'Brunner', 'Beat', '1971-01-01 00:00:00', 50, 1, 3, -1),
    (3, 'Aebi', 'Anna', '1972-01-01 00:00:00', 50, 1, 3, 0), (4, 'Caduff', 'Carla', '1973-01-01 00:00:00', 50, 1, 3, 0),
    (5, 'Dubach', 'Dora', '1974-01-01 00:00:00', 50, 1, 3, 0);
INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (1, 1, 'Groupes 50m', 1), (2, 1, 'Groupes B', 1);
INSERT INTO felddefinition (feldid, gewehrid) VALUES (1, 50), (2, 50);
INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (1, 1, 'Thun 50', 'BE'), (2, 1, 'Zürich', 'ZH'),
    (4, 1, 'ZÜRICH', 'ZH'), (5, 2, 'Thun 50 ', 'BE');
INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1), (2, 3), (3, 2), (4, 4), (5, 5);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, abbrechen, detail, nullwert) VALUES
    (1, 'Groupes 2024', 0, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)', 0, 100, -1, 0);
INSERT INTO subauswertung (subID, auswID, uebungID, auswkranz, gewehr, auswsektion, feldid) VALUES (1, 1, 1, 0, 0, 0, 0);
INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 10);
INSERT INTO bargaben (bargabenID, description, katweise, punktweise) VALUES (1, 'Rangs', 0, 0);
INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 1, 50, 0), (1, 0, 2, 30, 0),
    (1, 0, 3, 20, 0);
INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête');
INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, proanw, prorang,
                          prodoppel, wettlink, reihe, rangliste, plotten, abrplot) VALUES
    (1, 1, 1, 1, 1, 0, 0, -1, 100, 100, 0, 0, 1, 99999, -1, -1);
)sql";

// Rows as a failure shows them.
std::string rowsOf(const QStringList& rows)
{
    return rows.join(QStringLiteral(" | ")).toStdString();
}

// What the opening tells of the groups it renamed, one line each.
QString renamedMessage(const QStringList& lines)
{
    return QString::fromUtf8("Plusieurs équipes portaient un nom qui se lit de la même façon. Chaque équipe garde ses "
                             "tireurs et son nom est le même dans chaque programme de tir; la première saisie garde "
                             "son nom, les suivantes ont reçu un nom qu'aucun autre groupe ne porte:\r\n")
           + lines.join(QStringLiteral("\r\n"))
           + QString::fromUtf8("\r\n\r\nLeurs résultats de groupe seront établis à la prochaine évaluation. Le nom "
                               "d'un groupe se change dans son éditeur.");
}

// A file an earlier version left, opened from the File menu's entry of the last database, its group
// lists and competition run from the trees as a person runs them.
class EarlierFileTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        ui.setNow(QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
        window();
        gPressDialog = nullptr;
    }
    void TearDown() override
    {
        CloseConnection();
        WindowTest::TearDown();
    }
    // A new file of the script, the groups given and each shooter's shots in an exercise, in the
    // shape an earlier version left it.
    struct Sheet {
        int user, uebung;
        std::vector<int> shots;
    };
    struct StoredGroup {
        int id, field;
        const char16_t* name;
        int member, partner = 0; // a second member where there is one
    };
    void makeFile(const QString& script, const std::vector<StoredGroup>& groups, const std::vector<Sheet>& sheets)
    {
        path = testenv::emptyDatabase();
        db::Connection c(path);
        c.executeScript(script);
        for (const StoredGroup& g : groups) {
            c.execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (?, ?, ?, 'BE')"),
                      {g.id, g.field, QString::fromUtf16(g.name)});
            for (int member : {g.member, g.partner})
                if (member)
                    c.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"),
                              {g.id, member});
        }
        for (const Sheet& s : sheets) {
            int pos = 0;
            for (int shot : s.shots)
                c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss)"
                                         " VALUES (?, ?, 1, 50, ?, ?, 8)"),
                          {s.user, s.uebung, ++pos, shot});
        }
        testenv::shapeAsEarlierVersion(c);
    }
    // The File menu's entry of the last database, on the file.
    void openFromTheFileMenu()
    {
        gMRU[0][1] = path;
        window().action(QStringLiteral("mnuFile_Datei(0)"))->trigger();
    }
    void run(QTreeWidget* tree, const QString& key, const char* command)
    {
        QTreeWidgetItem* node = mainwindow::findNode(tree, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->setCurrentItem(node);
        window().action(QString::fromUtf8(command))->trigger();
    }
    // The file opened again: the first opening said all there was to say.
    void expectNothingToldOnReopening()
    {
        ui.clear();
        openFromTheFileMenu();
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    }
    // The group profile evaluated from its tree, without a word: the lines of its list.
    QStringList rankGroups()
    {
        ui.clear();
        run(window().treAuswertung, QStringLiteral("Ausw1"), "mnuAuswAuswerten");
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
        return reportLines(QStringLiteral("Groupes2024.html"));
    }
    // The group list's lines, field by field: each group's name and result.
    QStringList listedGroups()
    {
        const QStringList list = rankGroups();
        const QRegularExpression groupRow(QStringLiteral("^<td width=\"200\" class=\"NormalFett\">(.*)</td>$"));
        const QRegularExpression figure(QStringLiteral("<div align=\"center\">(.*)</div>"));
        QStringList out;
        for (qsizetype i = 3; i < list.size(); ++i)
            if (const auto m = groupRow.match(list.at(i)); m.hasMatch())
                out << m.captured(1) + u' ' + figure.match(list.mid(i - 3, 3).join(u' ')).captured(1);
        return out;
    }
    // The competition's report as it prints the teams in their order: name, result and prize, then
    // each member with his result.
    QStringList paidOnPaper() const
    {
        const QRegularExpression cell(QStringLiteral("^<td width=\"(?:90|200)\" class=\"(Normal|NormalFett)\">"
                                                     "(?:<div align=\"center\">)?(.*?)(?:</div>)?</td>$")),
            prize(QStringLiteral("<div align=\"right\">(.*)</div>"));
        const QStringList report = reportLines(QString::fromUtf8("Fête.html"));
        QStringList out, members;
        auto close = [&] {
            if (!out.isEmpty())
                out.last() += QStringLiteral(" (%1)").arg(members.join(QStringLiteral(", ")));
            members.clear();
        };
        for (qsizetype i = 1; i + 2 < report.size(); ++i) {
            const auto figure = cell.match(report.at(i - 1)), name = cell.match(report.at(i));
            if (!figure.hasMatch() || !name.hasMatch() || figure.captured(1) != name.captured(1)
                || !report.at(i - 1).startsWith(QStringLiteral("<td width=\"90\"")))
                continue;
            if (name.captured(1) == QStringLiteral("NormalFett")) {
                close();
                const QString paid = prize.match(report.at(i + 2)).captured(1);
                out << name.captured(2) + u' ' + figure.captured(2) + (paid.isEmpty() ? QString() : u' ' + paid);
            } else {
                members << name.captured(2) + u' ' + figure.captured(2);
            }
        }
        close();
        return out;
    }
    QStringList rows(const QString& sql) const { return testenv::queryRows(path, sql); }
    // The lines of a report that hold the name of a group or a member, or its figures, trimmed.
    QStringList reportLines(const QString& name) const
    {
        QStringList out;
        for (const QString& l :
             shell::readLines(base + QStringLiteral("/Vantrel Ablage/Reports/") + name, shell::Encoding::Windows1252))
            out << l.trimmed();
        return out;
    }

    QString base, path;
};

class EarlierGroupsTest : public EarlierFileTest {
protected:
    void SetUp() override
    {
        EarlierFileTest::SetUp();
        path = testenv::emptyDatabase();
        db::Connection c(path);
        c.executeScript(QString::fromUtf8(kEarlierFestival));
        // The second "Thun 50" of the first field, its name ending in a no-break space.
        c.execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (3, 1, ?, 'ZH')"),
                  {QStringLiteral("Thun 50\u00A0")});
        const struct {
            int user;
            std::vector<int> shots;
        } sheets[] = {{1, {10, 10, 10, 9, 9}}, {2, {10, 10, 9, 9, 9}}, {3, {9, 9, 9, 9, 9}}, {4, {9, 8, 8, 8, 8}},
                      {5, {9, 9, 9, 9, 8}}};
        for (const auto& s : sheets) {
            int pos = 0;
            for (int shot : s.shots)
                c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss)"
                                         " VALUES (?, 1, 1, 50, ?, ?, 8)"),
                          {s.user, ++pos, shot});
        }
        testenv::shapeAsEarlierVersion(c);
    }
};

TEST_F(EarlierGroupsTest, TwoTeamsStayTwoFromTheOpeningToTheListsAndThePayouts)
{
    ui.answer(ui::Answer::OK);
    openFromTheFileMenu();
    ASSERT_EQ(gDBPath, path);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{renamedMessage({QString::fromUtf8("Programme de tir « Groupes 50m », champ « Groupes 50m »: "
                                                            "« Thun 50 » (Brunner Beat) devient « Thun 50 (2) »"),
                                          QString::fromUtf8("Programme de tir « Groupes 50m », champ « Groupes 50m »: "
                                                            "« ZÜRICH » (Caduff Carla) devient « ZÜRICH (2) »"),
                                          QString::fromUtf8("Programme de tir « Groupes 50m », champ « Groupes B »: "
                                                            "« Thun 50 » (Dubach Dora) devient « Thun 50 (3) »")})});
    EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenid, g.feldid, g.gruppenname, g.kanton, group_concat(d.userid)"
                                  " FROM gruppen g LEFT JOIN gruppendefinition d ON d.gruppenid = g.gruppenid"
                                  " GROUP BY g.gruppenid ORDER BY g.gruppenid")),
              (QStringList{"1|1|Thun 50|BE|1", "2|1|Zürich|ZH|3", "3|1|Thun 50 (2)|ZH|2", "4|1|ZÜRICH (2)|ZH|4",
                           "5|2|Thun 50 (3)|BE|5"}));
    // Said once: the next opening finds the file as the user reads it.
    expectNothingToldOnReopening();

    // Every group is full: ranked field by field, each team with its own member.
    const QStringList list = rankGroups();
    const auto groupRow = [&list](const QString& name) {
        return list.indexOf(QStringLiteral("<td width=\"200\" class=\"NormalFett\">") + name + QStringLiteral("</td>"));
    };
    const struct {
        const char* group;
        const char* result;
        const char* member;
    } ranked[] = {{"Thun 50", "48", "Muster Hans"},     {"Thun 50 (2)", "47", "Brunner Beat"},
                  {"Zürich", "45", "Aebi Anna"},        {"ZÜRICH (2)", "41", "Caduff Carla"},
                  {"Thun 50 (3)", "44", "Dubach Dora"}};
    qsizetype previous = 0;
    for (const auto& r : ranked) {
        SCOPED_TRACE(r.group);
        const qsizetype at = groupRow(QString::fromUtf8(r.group));
        ASSERT_GT(at, previous);
        EXPECT_EQ(list.mid(at - 3, 3).join(u' '),
                  QStringLiteral("<td width=\"90\" class=\"NormalFett\"> <div align=\"center\">") + r.result
                      + QStringLiteral("</div> </td>"));
        const qsizetype member = list.indexOf(QRegularExpression(QStringLiteral("^<td colspan=\"2\" width=\"270\" class=\"Normal\">.*</td>$")), at);
        ASSERT_GT(member, at);
        EXPECT_EQ(list.at(member), QStringLiteral("<td colspan=\"2\" width=\"270\" class=\"Normal\">") + QString::fromUtf8(r.member)
                                       + QStringLiteral("</td>"));
        previous = at;
    }
    EXPECT_EQ(list.filter(QStringLiteral("class=\"NormalFett\">Thun 50")).size(), 3);

    // The competition pays each team once, by its own result.
    ui.clear();
    run(window().treZahlung, QStringLiteral("Wett1"), "mnuBarAuswerten");
    EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenname, b.resultat, b.rang, b.auszahlung FROM gruppen_bschiessen b"
                                  " INNER JOIN gruppen g ON g.gruppenid = b.gruppenid ORDER BY b.rang")),
              (QStringList{"Thun 50|48|1|50", "Thun 50 (2)|47|2|30", "Zürich|45|3|20", "Thun 50 (3)|44|4|NULL",
                           "ZÜRICH (2)|41|5|NULL"}));
    // And so its report prints them, each with its own member.
    const QStringList report = reportLines(QStringLiteral("Fête.html"));
    const struct {
        const char* group;
        const char* paid;
        const char* member;
    } paid[] = {{"Thun 50", "50.00", "Muster Hans"}, {"Thun 50 (2)", "30.00", "Brunner Beat"}, {"Zürich", "20.00", "Aebi Anna"},
                {"Thun 50 (3)", "", "Dubach Dora"}, {"ZÜRICH (2)", "", "Caduff Carla"}};
    previous = 0;
    for (const auto& p : paid) {
        SCOPED_TRACE(p.group);
        const qsizetype at = report.indexOf(
            QRegularExpression(QStringLiteral("^<td width=\"200\" class=\"\\w+\">") + QRegularExpression::escape(QString::fromUtf8(p.group))
                               + QStringLiteral("</td>$")));
        ASSERT_GT(at, previous);
        EXPECT_EQ(report.at(at + 2), QStringLiteral("<td class=\"Normal\"><div align=\"right\">") + QString::fromUtf8(p.paid)
                                         + QStringLiteral("</div></td>"));
        EXPECT_EQ(report.at(at + 6), QStringLiteral("<td width=\"200\" class=\"Normal\">") + QString::fromUtf8(p.member)
                                         + QStringLiteral("</td>"));
        previous = at;
    }
}

// A group profile over every exercise of the file, its members listed, and a competition on it
// paying 50 and 30 to the first two.
const char* kGroupProfile = R"sql(
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, abbrechen, detail, nullwert) VALUES
    (1, 'Groupes 2024', 0, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)', 0, 100, -1, 0);
INSERT INTO subauswertung (auswID, uebungID, auswkranz, gewehr, auswsektion, feldid)
    SELECT 1, uebungID, 0, 0, 0, 0 FROM uebungen ORDER BY uebungID;
INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 10);
INSERT INTO bargaben (bargabenID, description, katweise, punktweise) VALUES (1, 'Rangs', 0, 0);
INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 1, 50, 0), (1, 0, 2, 30, 0);
INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête');
INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, proanw, prorang,
                          prodoppel, wettlink, reihe, rangliste, plotten, abrplot) VALUES
    (1, 1, 1, 1, 1, 0, 0, -1, 100, 100, 0, 0, 1, 99999, -1, -1);
)sql";

// Two exercises, a field of one shooter in each, Muster and Brunner of one section.
const char* kTwoExercises = R"sql(
INSERT INTO wertung (wertungID, description, wertung) VALUES (1, 'Cible A10', 10);
INSERT INTO programme (progID, description) VALUES (1, 'Groupes 50m');
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 1, 'Coups', 0, -1, 1, 5, -1);
INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv) VALUES (1, 1, 'Tir de fête', '2024-05-12 00:00:00', -1),
    (2, 1, 'Match 50m', '2024-05-19 00:00:00', -1);
INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (50, 'Fusil', 1, 100);
INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES (1, 'SG Bern', '01BE0001', 1);
INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, alterskatid, mann) VALUES
    (1, 'Muster', 'Hans', '1970-01-01 00:00:00', 50, 1, 3, -1), (2, 'Brunner', 'Beat', '1971-01-01 00:00:00', 50, 1, 3, -1);
INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (1, 1, 'Groupes fête', 1), (2, 2, 'Groupes match', 1);
INSERT INTO felddefinition (feldid, gewehrid) VALUES (1, 50), (2, 50);
)sql";

// The message's line for a group "Thun 50" of the field of exercise 1 (the fête) or 2 (the match): its
// members and its new name.
QString thunRenamed(int exercise, const char* members, const char* to)
{
    return QString::fromUtf8("Programme de tir « %1 », champ « %2 »: « Thun 50 » (%3) devient « %4 »")
        .arg(QString::fromUtf8(exercise == 1 ? "Tir de fête" : "Match 50m"),
             QString::fromUtf8(exercise == 1 ? "Groupes fête" : "Groupes match"), QString::fromUtf8(members),
             QString::fromUtf8(to));
}

// A team is one name in every exercise. The earlier version ranked the groups of one stored name
// over both exercises as one team, and two names stored apart (one with a no-break space after
// it) as two, though they read as one: the opening keeps those teams, naming the second apart in
// every exercise it shoots in, whatever order the groups were entered in. Where two groups of one
// exercise bear one stored name, a group of the other exercise goes with the one of its members.
// A stored "Thun 50 (2)" is a team of its own, whoever its members: the group named apart takes a
// name no group bears. Where nothing tells which team a group is, it is joined to none.
TEST_F(EarlierFileTest, ATeamKeepsOneNameInEveryExerciseFromTheOpeningToTheListAndThePayouts)
{
    enum { Muster = 1, Brunner = 2, Fete = 1, Match = 2 };
    const std::vector<int> muster1{10, 10, 10, 9, 9}, brunner1{9, 9, 9, 9, 9}, muster2{10, 9, 9, 9, 9},
        brunner2{10, 10, 9, 9, 9}; // 48, 45, 46, 47
    // Both teams in both exercises: the same outcome in either order.
    const std::vector<Sheet> bothSheets{
        {Muster, Fete, muster1}, {Brunner, Fete, brunner1}, {Muster, Match, muster2}, {Brunner, Match, brunner2}};
    const QStringList renamedInBoth{thunRenamed(Fete, "Brunner Beat", "Thun 50 (2)"),
                                    thunRenamed(Match, "Brunner Beat", "Thun 50 (2)")},
        bothListed{"Thun 50 94", "Thun 50 (2) 92", "Thun 50 94", "Thun 50 (2) 92"},
        bothPaid{"Thun 50|94|1|50", "Thun 50 (2)|92|2|30"};
    // Brunner's team in both exercises, Muster's in the first: the same outcome whether the names were
    // stored apart or Muster's and Brunner's groups of the first exercise bore one stored name.
    const std::vector<Sheet> brunnerSheets{{Muster, Fete, muster1}, {Brunner, Fete, brunner1}, {Brunner, Match, brunner2}};
    const QStringList brunnerNames{"1|Thun 50", "2|Thun 50 (2)", "3|Thun 50 (2)"},
        brunnerListed{"Thun 50 (2) 92", "Thun 50 48", "Thun 50 (2) 92"}, brunnerPaid{"Thun 50 (2)|92|1|50", "Thun 50|48|2|30"};
    const struct {
        const char* what;
        std::vector<StoredGroup> groups;
        std::vector<Sheet> sheets;
        QStringList names;   // after the opening, by group id
        QStringList renamed; // the lines of the message
        QStringList listed;  // the group list, field by field: name and result
        QStringList paid;    // the competition: name, result, rank, payout
    } cases[] = {
        {"Brunner's team shoots in both exercises, Muster's in the first",
         {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50\u00A0", Brunner}, {3, 2, u"Thun 50\u00A0", Brunner}},
         brunnerSheets, brunnerNames, renamedInBoth, brunnerListed, brunnerPaid},
        {"both teams in both exercises, entered in one order",
         {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50\u00A0", Brunner}, {3, 2, u"Thun 50", Muster},
          {4, 2, u"Thun 50\u00A0", Brunner}},
         bothSheets,
         {"1|Thun 50", "2|Thun 50 (2)", "3|Thun 50", "4|Thun 50 (2)"},
         renamedInBoth, bothListed, bothPaid},
        {"both teams in both exercises, entered in the other order in the second",
         {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50\u00A0", Brunner}, {3, 2, u"Thun 50\u00A0", Brunner},
          {4, 2, u"Thun 50", Muster}},
         bothSheets,
         {"1|Thun 50", "2|Thun 50 (2)", "3|Thun 50 (2)", "4|Thun 50"},
         renamedInBoth, bothListed, bothPaid},
        {"two names stored apart, one in each exercise: nothing joins them",
         {{1, 1, u"Thun 50\u00A0", Brunner}, {2, 2, u"Thun 50", Muster}},
         {{Brunner, Fete, brunner1}, {Muster, Match, muster2}},
         {"1|Thun 50", "2|Thun 50 (2)"},
         {thunRenamed(Match, "Muster Hans", "Thun 50 (2)")},
         {"Thun 50 45", "Thun 50 (2) 46"},
         {"Thun 50 (2)|46|1|50", "Thun 50|45|2|30"}},
        {"one stored name for two groups of the first exercise: the second's goes by its members",
         {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50", Brunner}, {3, 2, u"Thun 50", Brunner}},
         brunnerSheets, brunnerNames, renamedInBoth, brunnerListed, brunnerPaid},
        {"the second of two groups of one stored name beside a stored \"Thun 50 (2)\" of its members",
         {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50", Brunner}, {3, 2, u"Thun 50 (2)", Brunner}},
         brunnerSheets, {"1|Thun 50", "2|Thun 50 (3)", "3|Thun 50 (2)"},
         {thunRenamed(Fete, "Brunner Beat", "Thun 50 (3)")},
         {"Thun 50 48", "Thun 50 (3) 45", "Thun 50 (2) 47"},
         {"Thun 50|48|1|50", "Thun 50 (2)|47|2|30", "Thun 50 (3)|45|3|NULL"}},
        {"the first of two groups of one stored name beside a stored \"Thun 50 (2)\" of its members",
         {{1, 1, u"Thun 50", Brunner}, {2, 1, u"Thun 50", Muster}, {3, 2, u"Thun 50 (2)", Brunner}},
         brunnerSheets, {"1|Thun 50", "2|Thun 50 (3)", "3|Thun 50 (2)"},
         {thunRenamed(Fete, "Muster Hans", "Thun 50 (3)")},
         {"Thun 50 (3) 48", "Thun 50 45", "Thun 50 (2) 47"},
         {"Thun 50 (3)|48|1|50", "Thun 50 (2)|47|2|30", "Thun 50|45|3|NULL"}},
        {"a stored \"Thun 50 (2)\" of the first's members",
         {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50", Brunner}, {3, 2, u"Thun 50 (2)", Muster}},
         {{Muster, Fete, muster1}, {Brunner, Fete, brunner1}, {Muster, Match, muster2}},
         {"1|Thun 50", "2|Thun 50 (3)", "3|Thun 50 (2)"},
         {thunRenamed(Fete, "Brunner Beat", "Thun 50 (3)")},
         {"Thun 50 48", "Thun 50 (3) 45", "Thun 50 (2) 46"},
         {"Thun 50|48|1|50", "Thun 50 (2)|46|2|30", "Thun 50 (3)|45|3|NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFile(QString::fromUtf8(kTwoExercises) + QString::fromUtf8(kGroupProfile), c.groups, c.sheets);
        ui.clear();
        ui.answer(ui::Answer::OK);
        openFromTheFileMenu();
        ASSERT_EQ(gDBPath, path);
        EXPECT_EQ(ui.messageTexts(), QStringList{renamedMessage(c.renamed)});
        EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenid, g.gruppenname FROM gruppen g ORDER BY g.gruppenid")), c.names);
        expectNothingToldOnReopening();

        // The group list over both exercises: each team with the results of its members in both.
        EXPECT_EQ(listedGroups(), c.listed);

        // The competition pays each team once, by the results of its own members.
        ui.clear();
        run(window().treZahlung, QStringLiteral("Wett1"), "mnuBarAuswerten");
        EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenname, b.resultat, b.rang, b.auszahlung FROM gruppen_bschiessen b"
                                      " INNER JOIN gruppen g ON g.gruppenid = b.gruppenid ORDER BY b.rang")),
                  c.paid);
    }
}

// A team whose members differ between its exercises (Brunner in the first, Muster in the second)
// is not joined to the name told apart that Brunner's group bears in a third exercise: its members
// there tell nothing of the team, which takes a name of its own, the same in both its exercises.
TEST_F(EarlierFileTest, ATeamOfOtherMembersInAnotherExerciseTakesNoNameByTheMembersOfOne)
{
    enum { Muster = 1, Brunner = 2 };
    const QString third = QString::fromUtf8(
        "INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv) VALUES (3, 1, 'Match 300m', '2024-05-26 00:00:00', -1);"
        "INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (3, 3, 'Groupes 300', 1);"
        "INSERT INTO felddefinition (feldid, gewehrid) VALUES (3, 50);");
    makeFile(QString::fromUtf8(kTwoExercises) + third,
             {{1, 1, u"Thun 50", Muster}, {2, 1, u"Thun 50\u00A0", Brunner}, {3, 2, u"Thun 50\u00A0", Muster},
              {4, 3, u"Thun 50 (2)", Brunner}},
             {});
    ui.answer(ui::Answer::OK);
    openFromTheFileMenu();
    ASSERT_EQ(gDBPath, path);
    EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenid, g.gruppenname FROM gruppen g ORDER BY g.gruppenid")),
              (QStringList{"1|Thun 50", "2|Thun 50 (3)", "3|Thun 50 (3)", "4|Thun 50 (2)"}));
    EXPECT_EQ(ui.messageTexts().join(u'|').count(QString::fromUtf8(" devient « Thun 50 (3) »")), 2)
        << ui.messageTexts().join(u'|').toStdString();
}

// Teams of two, as the earlier version ranked them by their stored names: "Thun 50" {Muster, Brunner}
// and "Thun 50 " {Aebi, Caduff} in the fête, read alike, and a "Thun 50 (2)" in the match, a name a
// person typed there. The opening names the later of the two teams read alike apart by a name no
// group bears, whichever of them was entered first and whoever shoots as "Thun 50 (2)": three teams
// stay three, and the message names the group renamed. The controls: without the blank-named group
// nothing is renamed; two teams read alike in both exercises, a substitute in one, keep one name
// each over both. A group left in a field of an exercise deleted since stands in no list: it is no
// team, and no team is renamed for it.
TEST_F(EarlierFileTest, TeamsNamedApartJoinNoTeamAnEarlierVersionRankedApart)
{
    enum { Muster = 1, Brunner, Aebi, Caduff, Dubach, Fete = 1, Match = 2, Deleted = 3 };
    const QString teamsOfTwo = QString::fromUtf8(
        "UPDATE feld SET anzahl = 2;"
        "INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, alterskatid, mann) VALUES"
        " (3, 'Aebi', 'Anna', '1972-01-01 00:00:00', 50, 1, 3, 0),"
        " (4, 'Caduff', 'Carla', '1973-01-01 00:00:00', 50, 1, 3, 0),"
        " (5, 'Dubach', 'Dora', '1974-01-01 00:00:00', 50, 1, 3, 0);"
        // The field of an exercise 9 the file no longer holds.
        "INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (3, 9, 'Groupes 2023', 2);");
    // Fête: Muster 42, Brunner 41, Aebi 44, Caduff 43; match: Muster 32, Brunner 31, Aebi 40, Caduff 39, Dubach 30.
    const std::vector<Sheet> sheets{{Muster, Fete, {10, 9, 8, 8, 7}},  {Brunner, Fete, {9, 8, 8, 8, 8}},
                                    {Aebi, Fete, {9, 9, 9, 9, 8}},     {Caduff, Fete, {9, 9, 9, 8, 8}},
                                    {Muster, Match, {8, 6, 6, 6, 6}},  {Brunner, Match, {7, 6, 6, 6, 6}},
                                    {Aebi, Match, {8, 8, 8, 8, 8}},    {Caduff, Match, {8, 8, 8, 8, 7}},
                                    {Dubach, Match, {6, 6, 6, 6, 6}}};
    const char *const musterBrunner = "Brunner Beat, Muster Hans", *const aebiCaduff = "Aebi Anna, Caduff Carla";
    const QStringList threeTeams{"1|Thun 50", "2|Thun 50 (3)", "3|Thun 50 (2)"},
        aebiInTheFete{thunRenamed(Fete, aebiCaduff, "Thun 50 (3)")},
        bothApart{thunRenamed(Fete, aebiCaduff, "Thun 50 (2)"), thunRenamed(Match, aebiCaduff, "Thun 50 (2)")},
        bothApartNames{"1|Thun 50", "2|Thun 50 (2)", "3|Thun 50", "4|Thun 50 (2)"};
    const QString muster = "(Muster Hans 42, Brunner Beat 41)", aebi = "(Aebi Anna 44, Caduff Carla 43)",
                  musterInTheMatch = "(Muster Hans 32, Brunner Beat 31)";
    // The fête's two teams, "Thun 50" entered first, and how they are listed and paid once the second is
    // named apart, before the match's "Thun 50 (2)".
    const StoredGroup musterFete{1, Fete, u"Thun 50", Muster, Brunner}, aebiFete{2, Fete, u"Thun 50 ", Aebi, Caduff};
    const QStringList feteListed{"Thun 50 (3) 87", "Thun 50 83"},
        fetePaid{"Thun 50 (3) 87 50.00 " + aebi, "Thun 50 83 30.00 " + muster};
    const struct {
        const char* what;
        std::vector<StoredGroup> groups;
        QStringList names;   // after the opening, by group id
        QStringList renamed; // the lines of the message; none: nothing told
        QStringList listed;  // the group list, field by field: name and result
        QStringList paper;   // the competition's report: each team, its result and prize, its members
    } cases[] = {
        {"the match's \"Thun 50 (2)\" is the team of the fête's \"Thun 50\"",
         {musterFete, aebiFete, {3, Match, u"Thun 50 (2)", Muster, Brunner}}, threeTeams, aebiInTheFete,
         feteListed + QStringList{"Thun 50 (2) 63"}, fetePaid + QStringList{"Thun 50 (2) 63 " + musterInTheMatch}},
        {"the same, the blank-named team entered first: the later one is named apart",
         {{1, Fete, u"Thun 50 ", Aebi, Caduff}, {2, Fete, u"Thun 50", Muster, Brunner},
          {3, Match, u"Thun 50 (2)", Muster, Brunner}},
         threeTeams, {thunRenamed(Fete, musterBrunner, "Thun 50 (3)")},
         {"Thun 50 87", "Thun 50 (3) 83", "Thun 50 (2) 63"},
         {"Thun 50 87 50.00 " + aebi, "Thun 50 (3) 83 30.00 " + muster, "Thun 50 (2) 63 " + musterInTheMatch}},
        {"the match's \"Thun 50 (2)\" is the team of the blank-named group",
         {musterFete, aebiFete, {3, Match, u"Thun 50 (2)", Aebi, Caduff}}, threeTeams, aebiInTheFete,
         feteListed + QStringList{"Thun 50 (2) 79"},
         fetePaid + QStringList{"Thun 50 (2) 79 (Aebi Anna 40, Caduff Carla 39)"}},
        {"the match's \"Thun 50 (2)\" with a substitute",
         {musterFete, aebiFete, {3, Match, u"Thun 50 (2)", Muster, Dubach}}, threeTeams, aebiInTheFete,
         feteListed + QStringList{"Thun 50 (2) 62"},
         fetePaid + QStringList{"Thun 50 (2) 62 (Muster Hans 32, Dubach Dora 30)"}},
        {"without the blank-named group: nothing to rename",
         {musterFete, {3, Match, u"Thun 50 (2)", Muster, Brunner}},
         {"1|Thun 50", "3|Thun 50 (2)"}, {}, {"Thun 50 83", "Thun 50 (2) 63"},
         {"Thun 50 83 50.00 " + muster, "Thun 50 (2) 63 30.00 " + musterInTheMatch}},
        {"two teams read alike in both exercises",
         {musterFete, aebiFete, {3, Match, u"Thun 50", Muster, Brunner}, {4, Match, u"Thun 50 ", Aebi, Caduff}},
         bothApartNames, bothApart, {"Thun 50 (2) 166", "Thun 50 146", "Thun 50 (2) 166", "Thun 50 146"},
         {"Thun 50 (2) 166 50.00 (Aebi Anna 44, Caduff Carla 43, Aebi Anna 40, Caduff Carla 39)",
          "Thun 50 146 30.00 (Muster Hans 42, Brunner Beat 41, Muster Hans 32, Brunner Beat 31)"}},
        {"two teams read alike in both exercises, a substitute in the match",
         {musterFete, aebiFete, {3, Match, u"Thun 50", Muster, Dubach}, {4, Match, u"Thun 50 ", Aebi, Caduff}},
         bothApartNames, bothApart, {"Thun 50 (2) 166", "Thun 50 145", "Thun 50 (2) 166", "Thun 50 145"},
         {"Thun 50 (2) 166 50.00 (Aebi Anna 44, Caduff Carla 43, Aebi Anna 40, Caduff Carla 39)",
          "Thun 50 145 30.00 (Muster Hans 42, Brunner Beat 41, Muster Hans 32, Dubach Dora 30)"}},
        {"a blank-named group of an exercise deleted, entered first",
         {{1, Deleted, u"Thun 50 ", Aebi, Caduff}, {2, Fete, u"Thun 50", Muster, Brunner},
          {3, Match, u"Thun 50", Muster, Brunner}},
         {"1|Thun 50", "2|Thun 50", "3|Thun 50"}, {}, {"Thun 50 146", "Thun 50 146"},
         {"Thun 50 146 50.00 (Muster Hans 42, Brunner Beat 41, Muster Hans 32, Brunner Beat 31)"}},
        {"two groups of an exercise deleted read alike",
         {{1, Deleted, u"Thun 50", Aebi, Caduff}, {2, Deleted, u"Thun 50 ", Dubach},
          {3, Fete, u"Thun 50", Muster, Brunner}},
         {"1|Thun 50", "2|Thun 50", "3|Thun 50"}, {}, {"Thun 50 83"}, {"Thun 50 83 50.00 " + muster}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFile(QString::fromUtf8(kTwoExercises) + teamsOfTwo + QString::fromUtf8(kGroupProfile), c.groups, sheets);
        ui.clear();
        ui.answer(ui::Answer::OK);
        openFromTheFileMenu();
        ASSERT_EQ(gDBPath, path);
        EXPECT_EQ(ui.messageTexts(), c.renamed.isEmpty() ? QStringList() : QStringList{renamedMessage(c.renamed)});
        const QString names = QStringLiteral("SELECT g.gruppenid, g.gruppenname FROM gruppen g ORDER BY g.gruppenid");
        EXPECT_EQ(rows(names), c.names) << rowsOf(rows(names));
        expectNothingToldOnReopening();
        EXPECT_EQ(rows(names), c.names);

        const QStringList listed = listedGroups();
        EXPECT_EQ(listed, c.listed) << rowsOf(listed);
        ui.clear();
        run(window().treZahlung, QStringLiteral("Wett1"), "mnuBarAuswerten");
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
        const QStringList paper = paidOnPaper();
        EXPECT_EQ(paper, c.paper) << rowsOf(paper);
    }
}

// Another installation's festival: two sections, six shooters, a programme of one passage shot in
// two exercises, each with a field of groups of two. This installation holds the same masters.
const char* kOtherInstallation = R"sql(
INSERT INTO wertung (wertungID, description, wertung, scheibe) VALUES (1, 'Cible A10', 10, 'A10');
INSERT INTO programme (progID, description) VALUES (1, 'Groupes 50m');
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 1, 'Coups', 0, -1, 1, 5, -1);
INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (50, 'Fusil', 1, 100);
INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES (1, 'SG Bern', '01BE0001', 1),
    (2, 'SV Thun', '01BE0002', 1);
INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, geb, gewehrID, sektionID, alterskatid, mann) VALUES
    (1, '100001', 'Muster', 'Hans', '1970-01-01 00:00:00', 50, 1, 3, -1),
    (2, '100002', 'Roth', 'Rita', '1972-01-01 00:00:00', 50, 1, 3, 0),
    (3, '200001', 'Brunner', 'Beat', '1971-01-01 00:00:00', 50, 2, 3, -1),
    (4, '200002', 'Keller', 'Karl', '1973-01-01 00:00:00', 50, 2, 3, -1),
    (5, '200003', 'Zaugg', 'Zora', '1974-01-01 00:00:00', 50, 2, 3, 0),
    (6, '200004', 'Frei', 'Fritz', '1975-01-01 00:00:00', 50, 2, 3, -1);
)sql";
const char* kOtherExercises = R"sql(
INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv) VALUES
    (1, 1, 'Tir de fête', '2024-05-12 00:00:00', 'Bern', -1), (2, 1, 'Match 50m', '2024-05-19 00:00:00', 'Thun', -1);
INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (1, 1, 'Groupes fête', 2), (2, 2, 'Groupes match', 2);
INSERT INTO felddefinition (feldid, gewehrid) VALUES (1, 50), (2, 50);
)sql";

// Programme files of another installation imported here, through the import window or the complete
// import, then ranked and paid as a club runs them.
class ImportedGroupsTest : public EarlierFileTest {
protected:
    void SetUp() override
    {
        EarlierFileTest::SetUp();
        // Empty mapping files in a program folder of the test's own, the imports': the masters map by name.
        mappings = testenv::freshDir(QStringLiteral("program"));
        for (const QString& name : {exchange::kMapVorlage, exchange::kMapMunition, exchange::kMapWaffen,
                                    exchange::kMapWertung, exchange::kMapVorlageSub})
            shell::writeLines(QDir(mappings).filePath(name), {});
        files = testenv::freshDir(QStringLiteral("files"));
    }
    // While an import runs, its program folder is the one of the mapping files.
    struct WithMappings {
        explicit WithMappings(const QString& folder) { qputenv("VANTREL_PROGRAM_DIR", folder.toUtf8()); }
        ~WithMappings() { qunsetenv("VANTREL_PROGRAM_DIR"); }
    };
    struct Group {
        const char16_t* name;
        std::vector<int> members;
    };
    // The file of an exercise of the other installation (1 or 2) whose field holds these groups.
    struct File {
        int exercise;
        std::vector<Group> groups;
    };
    // The file written by the other installation's export, named as given.
    QString write(const File& f, const QString& name)
    {
        db::Connection source(testenv::emptyDatabase());
        source.executeScript(QString::fromUtf8(kOtherInstallation) + QString::fromUtf8(kOtherExercises));
        // Every shooter shoots in both exercises: the totals of the fête, then of the match.
        const int totals[2][6] = {{48, 45, 47, 44, 40, 41}, {46, 47, 50, 49, 42, 43}};
        for (int uebung = 1; uebung <= 2; ++uebung)
            for (int user = 1; user <= 6; ++user)
                for (int pos = 1; pos <= 5; ++pos)
                    source.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, "
                                                  "tiefschuss) VALUES (?, ?, 1, 50, ?, ?, 8)"),
                                   {user, uebung, pos, totals[uebung - 1][user - 1] / 5 + (pos <= totals[uebung - 1][user - 1] % 5)});
        for (const Group& g : f.groups) {
            source.execute(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton) VALUES (?, ?, 'BE')"),
                           {f.exercise, QString::fromUtf16(g.name)});
            const qint64 id = source.lastInsertId();
            for (int member : g.members)
                source.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"), {id, member});
        }
        const QString path = QDir(files).filePath(name);
        exchange::exportProgramme(source, {f.exercise, 0}, path);
        return path;
    }
    // What a file's import tells: its lines, the n-th group line's number in place of "{n}".
    static QString told(const QString& path, const QStringList& lines)
    {
        QString text = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\n")) + QStringLiteral("\n");
        const QStringList file = shell::readLines(path, shell::Encoding::Windows1252);
        int n = 0;
        for (qsizetype i = 0; i < file.size(); ++i)
            if (file.at(i).startsWith(QStringLiteral("29+")))
                text.replace(QStringLiteral("{%1}").arg(++n), QString::number(i + 1));
        return text;
    }
    // The file imported through the import window, its masters mapped by name; a second import of
    // its results answered Yes. What the window listed.
    QString importThroughTheWindow(const QString& path, bool again)
    {
        const WithMappings mapped(mappings);
        ui.answerFile(path);
        frmImportProgramme f;
        f.Form_Load();
        EXPECT_TRUE(f.loaded());
        EXPECT_GT(f.cboVorlage->currentIndex(), 0);
        if (again)
            ui.answer(ui::Answer::Yes);
        f.cmdImport_Click();
        EXPECT_NE(f.lblUebungIDNew->text().toLongLong(), 0);
        const QString listed = f.txtError->toPlainText();
        EXPECT_EQ(f.closed(), listed.isEmpty());
        if (!f.closed())
            f.cmdCancel_Click();
        return listed;
    }
    QString mappings, files;
};

// A team is its members: where the program named teams of one name apart ("Bern Mutz (2)" ...), a
// group a programme file names once takes the name its members bear among them, and the import says
// so; where its members are none of those teams, it keeps the file's name, one name for one team,
// and the import says that it joins the team of that name, whose members are others. A name the
// program never named apart is read as before. Through the import window, in either order, with a
// third team, a second import of one file, a file that names both teams apart the other way, a
// database that holds the name told apart and no longer its base, or the base and no name told apart
// where the file tells it apart, a file's own group of the name told apart before the lone group or
// beside a repeated name, a team the import told apart from a name told apart ("Bern Mutz (2) (2)"),
// a name told apart given to other members where the database holds it alone or beside its base (told
// both ways), a name with a year in brackets (a name of its own), and through the complete import;
// then the group list over all exercises and the competition: each team with its own results, named
// as told.
TEST_F(ImportedGroupsTest, AGroupAFileNamesOnceGoesWithTheTeamOfItsMembers)
{
    enum { Muster = 1, Roth, Brunner, Keller, Zaugg, Frei, Fete = 1, Match = 2 };
    // Fête / match: SG Bern's team {Muster, Roth} 93 / 93, SV Thun's {Brunner, Keller} 91 / 99,
    // {Zaugg, Frei} 81 / 85, {Brunner, Zaugg} 87 / 92.
    const std::vector<int> sgBern{Muster, Roth}, svThun{Brunner, Keller}, third{Zaugg, Frei};
    const File bothTeams{Fete, {{u"Bern Mutz", sgBern}, {u"Bern Mutz", svThun}}},
        svThunFirst{Fete, {{u"Bern Mutz", svThun}, {u"Bern Mutz", sgBern}}},
        threeTeams{Fete, {{u"Bern Mutz", sgBern}, {u"Bern Mutz", svThun}, {u"Bern Mutz", third}}},
        sgBernAlone{Fete, {{u"Bern Mutz", sgBern}}}, svThunInTheMatch{Match, {{u"Bern Mutz", svThun}}},
        svThunApartAlone{Fete, {{u"Bern Mutz (2)", svThun}}};
    const QString secondApart = QString::fromUtf8("Groupes: le groupe « Bern Mutz » de la ligne {2} du fichier porte le nom du "
                                                  "groupe de la ligne {1}; il a été importé sous le nom « Bern Mutz (2) » et "
                                                  "garde ses tireurs."),
                  itsTeam = QString::fromUtf8("Groupes: le groupe « Bern Mutz » de la ligne {1} du fichier a été importé "
                                              "sous le nom « %1 », celui de son équipe (les mêmes tireurs) dans les autres "
                                              "programmes de tir."),
                  othersTeam = QString::fromUtf8("Groupes: le groupe « Bern Mutz » de la ligne {1} du fichier garde son nom et "
                                                 "rejoint ainsi l'équipe « Bern Mutz » des autres programmes de tir, qui "
                                                 "compte d'autres tireurs: aucune des équipes « Bern Mutz », « Bern Mutz "
                                                 "(2) » n'a exactement ses tireurs. Le nom d'un groupe se change dans son "
                                                 "éditeur.");
    const QString joinsTheTeamApart = QString::fromUtf8(
        "Groupes: le groupe « Bern Mutz (2) » de la ligne {1} du fichier garde son nom et rejoint ainsi l'équipe « "
        "Bern Mutz (2) » des autres programmes de tir, qui compte d'autres tireurs. Le nom d'un groupe se change dans "
        "son éditeur.");
    const QString takenInTheFile = QString::fromUtf8("Groupes: le groupe « Bern Mutz (2) » de la ligne %1 du fichier a été "
                                                     "importé sous le nom « Bern Mutz (3) » et garde ses tireurs: le nom « "
                                                     "Bern Mutz (2) » est celui d'un autre groupe du fichier.");
    // The issue's two files: SV Thun's team is "Bern Mutz (2)" in both exercises.
    const QStringList svThunApart{"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller",
                                  "Match 50m Thun|Bern Mutz (2)|Brunner,Keller"},
        svThunApartListed{"Bern Mutz (2) 190", "Bern Mutz 93", "Bern Mutz (2) 190"},
        svThunApartPaid{"Bern Mutz (2)|190|1|50", "Bern Mutz|93|2|30"};
    const QString apartOfApart = QString::fromUtf8("Groupes: le groupe « Bern Mutz (2) » de la ligne {2} du fichier porte le "
                                                   "nom du groupe de la ligne {1}; il a été importé sous le nom « Bern Mutz "
                                                   "(2) (2) » et garde ses tireurs."),
                  repeatedTeam = QString::fromUtf8("Groupes: le groupe « Bern Mutz (2) » de la ligne {2} du fichier porte le "
                                                   "nom du groupe de la ligne {1}; il a été importé sous le nom « %1 », celui "
                                                   "de son équipe (les mêmes tireurs) dans les autres programmes de tir.");
    const QStringList apartOfApartNames{"Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Tir de fête Bern|Bern Mutz (2) (2)|Zaugg,Frei",
                                        "Match 50m Thun|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz (2) (2)|Zaugg,Frei"},
        apartOfApartListed{"Bern Mutz (2) 190", "Bern Mutz (2) (2) 166", "Bern Mutz (2) 190", "Bern Mutz (2) (2) 166"},
        apartOfApartPaid{"Bern Mutz (2)|190|1|50", "Bern Mutz (2) (2)|166|2|30"};
    const struct {
        const char* what;
        std::vector<File> files; // imported in this order
        bool complete;           // by the complete import, else through the window
        std::vector<QStringList> told; // by file
        QStringList names;       // exercise, group, members
        QStringList listed;      // the group list, field by field: name and result
        QStringList paid;        // the competition: name, result, rank, payout
    } cases[] = {
        {"the lone group is the team named apart", {bothTeams, svThunInTheMatch}, false,
         {{secondApart}, {itsTeam.arg("Bern Mutz (2)")}}, svThunApart, svThunApartListed, svThunApartPaid},
        {"the same two files by the complete import", {bothTeams, svThunInTheMatch}, true,
         {{secondApart}, {itsTeam.arg("Bern Mutz (2)")}}, svThunApart, svThunApartListed, svThunApartPaid},
        {"the lone group is the team of the name itself", {svThunFirst, svThunInTheMatch}, false, {{secondApart}, {}},
         {"Tir de fête Bern|Bern Mutz|Brunner,Keller", "Tir de fête Bern|Bern Mutz (2)|Muster,Roth", "Match 50m Thun|Bern Mutz|Brunner,Keller"},
         {"Bern Mutz 190", "Bern Mutz (2) 93", "Bern Mutz 190"}, {"Bern Mutz|190|1|50", "Bern Mutz (2)|93|2|30"}},
        {"the file of the lone group first", {svThunInTheMatch, bothTeams}, false,
         {{}, {QString(secondApart).replace("{2}", "{0}").replace("{1}", "{2}").replace("{0}", "{1}")}},
         {"Match 50m Thun|Bern Mutz|Brunner,Keller", "Tir de fête Bern|Bern Mutz|Brunner,Keller", "Tir de fête Bern|Bern Mutz (2)|Muster,Roth"},
         {"Bern Mutz 190", "Bern Mutz (2) 93", "Bern Mutz 190"}, {"Bern Mutz|190|1|50", "Bern Mutz (2)|93|2|30"}},
        {"the lone group is the third team", {threeTeams, {Match, {{u"Bern Mutz", third}}}}, false,
         {{secondApart, QString(secondApart).replace("{2}", "{3}").replace("(2)", "(3)")}, {itsTeam.arg("Bern Mutz (3)")}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Tir de fête Bern|Bern Mutz (3)|Zaugg,Frei",
          "Match 50m Thun|Bern Mutz (3)|Zaugg,Frei"},
         {"Bern Mutz (3) 166", "Bern Mutz 93", "Bern Mutz (2) 91", "Bern Mutz (3) 166"},
         {"Bern Mutz (3)|166|1|50", "Bern Mutz|93|2|30", "Bern Mutz (2)|91|3|NULL"}},
        {"the lone group's members are none of the teams", {bothTeams, {Match, {{u"Bern Mutz", third}}}}, false,
         {{secondApart}, {othersTeam}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz|Zaugg,Frei"},
         {"Bern Mutz 178", "Bern Mutz (2) 91", "Bern Mutz 178"}, {"Bern Mutz|178|1|50", "Bern Mutz (2)|91|2|30"}},
        {"the lone group's members are partly a team's", {bothTeams, {Match, {{u"Bern Mutz", {Brunner, Zaugg}}}}}, false,
         {{secondApart}, {othersTeam}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz|Brunner,Zaugg"},
         {"Bern Mutz 185", "Bern Mutz (2) 91", "Bern Mutz 185"}, {"Bern Mutz|185|1|50", "Bern Mutz (2)|91|2|30"}},
        {"the lone group's file imported a second time", {bothTeams, svThunInTheMatch, svThunInTheMatch}, false,
         {{secondApart}, {itsTeam.arg("Bern Mutz (2)")}, {itsTeam.arg("Bern Mutz (2)")}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz (2)|Brunner,Keller",
          "Match 50m Thun|Bern Mutz (2)|Brunner,Keller"},
         {"Bern Mutz (2) 289", "Bern Mutz 93", "Bern Mutz (2) 289", "Bern Mutz (2) 289"},
         {"Bern Mutz (2)|289|1|50", "Bern Mutz|93|2|30"}},
        {"a file that named both teams apart the other way", {bothTeams, {Match, {{u"Bern Mutz", svThun}, {u"Bern Mutz (2)", sgBern}}}},
         false,
         {{secondApart}, {itsTeam.arg("Bern Mutz (2)"), QString(itsTeam).replace("« Bern Mutz »", "« Bern Mutz (2) »")
                                                            .replace("{1}", "{2}").arg("Bern Mutz")}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz|Muster,Roth",
          "Match 50m Thun|Bern Mutz (2)|Brunner,Keller"},
         {"Bern Mutz (2) 190", "Bern Mutz 186", "Bern Mutz (2) 190", "Bern Mutz 186"},
         {"Bern Mutz (2)|190|1|50", "Bern Mutz|186|2|30"}},
        {"a file whose other group bears the name of the lone group's team",
         {bothTeams, {Match, {{u"Bern Mutz", svThun}, {u"Bern Mutz (2)", third}}}}, false,
         {{secondApart},
          {itsTeam.arg("Bern Mutz (2)"),
           takenInTheFile.arg("{2}")}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller",
          "Match 50m Thun|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz (3)|Zaugg,Frei"},
         {"Bern Mutz (2) 190", "Bern Mutz 93", "Bern Mutz (2) 190", "Bern Mutz (3) 85"},
         {"Bern Mutz (2)|190|1|50", "Bern Mutz|93|2|30", "Bern Mutz (3)|85|3|NULL"}},
        {"the lone group's team named apart beside no team of the base, a group of the file of that name first",
         {{Fete, {{u"Bern Mutz (2)", svThun}}}, {Match, {{u"Bern Mutz (2)", third}, {u"Bern Mutz", svThun}}}}, false,
         {{},
          {takenInTheFile.arg("{1}"),
           QString(itsTeam).replace("{1}", "{2}").arg("Bern Mutz (2)")}},
         {"Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz (2)|Brunner,Keller",
          "Match 50m Thun|Bern Mutz (3)|Zaugg,Frei"},
         {"Bern Mutz (2) 190", "Bern Mutz (2) 190", "Bern Mutz (3) 85"}, {"Bern Mutz (2)|190|1|50", "Bern Mutz (3)|85|2|30"}},
        {"a group the file names \"(2)\" once beside a name it gives both teams",
         {bothTeams, {Match, {{u"Bern Mutz (2)", third}, {u"Bern Mutz", sgBern}, {u"Bern Mutz", svThun}}}}, false,
         {{secondApart},
          {takenInTheFile.arg("{1}"),
           QString::fromUtf8("Groupes: le groupe « Bern Mutz » de la ligne {3} du fichier porte le nom du groupe de la ligne "
                             "{2}; il a été importé sous le nom « Bern Mutz (2) », celui de son équipe (les mêmes tireurs) "
                             "dans les autres programmes de tir.")}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller",
          "Match 50m Thun|Bern Mutz|Muster,Roth", "Match 50m Thun|Bern Mutz (2)|Brunner,Keller",
          "Match 50m Thun|Bern Mutz (3)|Zaugg,Frei"},
         {"Bern Mutz (2) 190", "Bern Mutz 186", "Bern Mutz (2) 190", "Bern Mutz 186", "Bern Mutz (3) 85"},
         {"Bern Mutz (2)|190|1|50", "Bern Mutz|186|2|30", "Bern Mutz (3)|85|3|NULL"}},
        {"the lone group named apart where its team bears the base", {sgBernAlone, {Match, {{u"Bern Mutz (2)", sgBern}}}}, false,
         {{}, {QString(itsTeam).replace("« Bern Mutz »", "« Bern Mutz (2) »").arg("Bern Mutz")}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Match 50m Thun|Bern Mutz|Muster,Roth"}, {"Bern Mutz 186", "Bern Mutz 186"},
         {"Bern Mutz|186|1|50"}},
        // The second team of a name told apart is told apart from that name: "Bern Mutz (2) (2)" is of the family.
        {"a name told apart that each file gives two teams",
         {{Fete, {{u"Bern Mutz (2)", svThun}, {u"Bern Mutz (2)", third}}}, {Match, {{u"Bern Mutz (2)", svThun}, {u"Bern Mutz (2)", third}}}},
         false, {{apartOfApart}, {QString(repeatedTeam).arg("Bern Mutz (2) (2)")}}, apartOfApartNames,
         apartOfApartListed, apartOfApartPaid},
        {"a name told apart given once to the team the program told apart from it",
         {{Fete, {{u"Bern Mutz (2)", svThun}, {u"Bern Mutz (2)", third}}}, {Match, {{u"Bern Mutz (2)", third}}}}, false,
         {{apartOfApart}, {QString(itsTeam).replace("« Bern Mutz »", "« Bern Mutz (2) »").arg("Bern Mutz (2) (2)")}},
         {"Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Tir de fête Bern|Bern Mutz (2) (2)|Zaugg,Frei",
          "Match 50m Thun|Bern Mutz (2) (2)|Zaugg,Frei"},
         {"Bern Mutz (2) (2) 166", "Bern Mutz (2) 91", "Bern Mutz (2) (2) 166"},
         {"Bern Mutz (2) (2)|166|1|50", "Bern Mutz (2)|91|2|30"}},
        // A name told apart joins the team that bears it, told whether or not its base is held.
        {"a name told apart, the database's only one of its family, given once to other members",
         {svThunApartAlone, {Match, {{u"Bern Mutz (2)", third}}}}, false, {{}, {joinsTheTeamApart}},
         {"Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz (2)|Zaugg,Frei"},
         {"Bern Mutz (2) 176", "Bern Mutz (2) 176"}, {"Bern Mutz (2)|176|1|50"}},
        {"the same given once to its own members", {svThunApartAlone, {Match, {{u"Bern Mutz (2)", svThun}}}}, false,
         {{}, {}},
         {"Tir de fête Bern|Bern Mutz (2)|Brunner,Keller", "Match 50m Thun|Bern Mutz (2)|Brunner,Keller"},
         {"Bern Mutz (2) 190", "Bern Mutz (2) 190"}, {"Bern Mutz (2)|190|1|50"}},
        {"a name told apart beside its base, given once to other members",
         {bothTeams, {Match, {{u"Bern Mutz (2)", third}}}}, false,
         {{secondApart},
          {QString(joinsTheTeamApart)
               .replace(QString::fromUtf8(" tireurs."),
                        QString::fromUtf8(" tireurs: aucune des équipes « Bern Mutz », « Bern Mutz (2) » n'a "
                                          "exactement ses tireurs."))}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Tir de fête Bern|Bern Mutz (2)|Brunner,Keller",
          "Match 50m Thun|Bern Mutz (2)|Zaugg,Frei"},
         {"Bern Mutz (2) 176", "Bern Mutz 93", "Bern Mutz (2) 176"}, {"Bern Mutz (2)|176|1|50", "Bern Mutz|93|2|30"}},
        // A year in brackets is no name told apart: a name of its own.
        {"a name with a year, another year given to the same members",
         {{Fete, {{u"Bern Mutz (2024)", svThun}}}, {Match, {{u"Bern Mutz (2025)", svThun}}}}, false, {{}, {}},
         {"Tir de fête Bern|Bern Mutz (2024)|Brunner,Keller", "Match 50m Thun|Bern Mutz (2025)|Brunner,Keller"},
         {"Bern Mutz (2024) 91", "Bern Mutz (2025) 99"}, {"Bern Mutz (2025)|99|1|50", "Bern Mutz (2024)|91|2|30"}},
        {"a name never named apart is read as before", {sgBernAlone, svThunInTheMatch}, false, {{}, {}},
         {"Tir de fête Bern|Bern Mutz|Muster,Roth", "Match 50m Thun|Bern Mutz|Brunner,Keller"}, {"Bern Mutz 192", "Bern Mutz 192"},
         {"Bern Mutz|192|1|50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        path = testenv::emptyDatabase();
        db::Connection(path).executeScript(QString::fromUtf8(kOtherInstallation));
        ui.clear();
        openFromTheFileMenu();
        ASSERT_EQ(gDBPath, path);
        std::vector<QString> written;
        for (size_t i = 0; i < c.files.size(); ++i)
            written.push_back(write(c.files[i], QStringLiteral("%1 %2.qxp").arg(i + 1).arg(c.files[i].exercise == Fete ? "fete" : "match")));

        if (!c.complete) {
            std::set<QByteArray> imported;
            for (size_t i = 0; i < written.size(); ++i)
                EXPECT_EQ(importThroughTheWindow(written[i], !imported.insert(testenv::fileHash(written[i])).second)
                              .toStdString(),
                          told(written[i], c.told[i]).toStdString());
        } else {
            const QString importFolder = base + QStringLiteral("/Vantrel Ablage/Import");
            QDir().mkpath(importFolder);
            QStringList protocol;
            for (size_t i = 0; i < written.size(); ++i) {
                QFile::copy(written[i], QDir(importFolder).filePath(QFileInfo(written[i]).fileName()));
                if (!c.told[i].isEmpty())
                    ui.answer(ui::Answer::OK);
                for (const QString& line : told(written[i], c.told[i]).split(u'\n', Qt::SkipEmptyParts))
                    protocol << QStringLiteral("    ") + line;
            }
            ui.answer(ui::Answer::No); // no printed protocol
            const WithMappings mapped(mappings);
            const exchange::KomplettProtocol p = exchange::runKomplettImport();
            QStringList notes = p.lines.filter(QRegularExpression(QStringLiteral("^    ")));
            EXPECT_EQ(notes.join(u'\n').toStdString(), protocol.join(u'\n').toStdString());
        }
        const QStringList names = rows(QStringLiteral(
            "SELECT u.description, g.gruppenname, group_concat(s.namen) FROM gruppen g JOIN feld f ON f.feldID = g.feldid"
            " JOIN uebungen u ON u.uebungID = f.uebungid JOIN (SELECT * FROM gruppendefinition ORDER BY userid) d"
            " ON d.gruppenid = g.gruppenid JOIN schuetzen s ON s.UserID = d.userid GROUP BY g.gruppenid"
            " ORDER BY u.uebungID, g.gruppenname"));
        EXPECT_EQ(names, c.names) << rowsOf(names);

        // The group profile and the competition over every exercise imported, opened as a club runs them.
        gConnection->executeScript(QString::fromUtf8(kGroupProfile));
        openFromTheFileMenu();
        const QStringList list = listedGroups();
        EXPECT_EQ(list, c.listed) << rowsOf(list);
        ui.clear();
        run(window().treZahlung, QStringLiteral("Wett1"), "mnuBarAuswerten");
        const QStringList paid = rows(QStringLiteral("SELECT g.gruppenname, b.resultat, b.rang, b.auszahlung FROM "
                                                     "gruppen_bschiessen b INNER JOIN gruppen g ON g.gruppenid = b.gruppenid "
                                                     "ORDER BY b.rang"));
        EXPECT_EQ(paid, c.paid) << rowsOf(paid);
        CloseConnection();
    }
}

} // namespace
