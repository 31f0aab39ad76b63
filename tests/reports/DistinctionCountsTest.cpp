// Every paper counts the distinctions the ranking hands out, and ranks only the results it weighs, on
// the smallest festival that shows each: one exercise of five shots, one section, two shooters and a
// festival of one evaluation.
// What is counted is read off the papers as a club prints them: the ranking list, the festival
// report of the competition evaluation, the statistics of the same profile and the day list's
// statistics, beside the award window, the control list and the receipt at the range.
#include "EvaluateFixture.h"

#include "entry/Auszahlung.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/Kontrollliste.h"
#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/StandblattGuard.h"
#include "exchange/ExcelExport.h"
#include "payments/CompetitionEvaluation.h"
#include "printing/PressText.h"
#include "reports/WriteTageslisteStatistik.h"
#include "reports/WriteTagesliste.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

namespace {

// Roth Vera shoots with the standard rifle (category A), Zaugg Rudolf with the free rifle; both Elite
// (E) and of course type "Cours 1". The exercise is on sale at the range (a receipt pays the special
// card reached without the wish, Fr. 20). The festival "Fête 2026" has one evaluation, of profile 1,
// whose awards count.
const char* kSmallFestival = R"sql(
INSERT INTO wertung (wertungID, description, wertung) VALUES (1, 'A10', 10);
INSERT INTO programme (progID, description, auszeich) VALUES (1, 'Cible', 0);
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 1, 'Coups', 0, -1, 1, 5, -1);
INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv, mfach, vTabelle) VALUES
    (1, 1, 'Cible', '2026-05-09 00:00:00', -1, -1, 7);
INSERT INTO sektion (sektionID, description, verein) VALUES (1, 'Tireurs du Lac', '01VD0002');
INSERT INTO schuetzen (UserID, namen, vorname, typ, gewehrID, sektionID, alterskatid, mann) VALUES
    (1, 'Roth', 'Vera', 'Cours 1', 1, 1, 3, 0), (2, 'Zaugg', 'Rudolf', 'Cours 1', 2, 1, 3, -1);
INSERT INTO bargaben (bargabenID, description, akarte) VALUES (7, 'Carte spéciale', -1);
INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis) VALUES (7, 0, 0, 0, 20);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert) VALUES
    (1, 'Cible 2026', 1, '(Tous les tireurs)', 0, 0, 1, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, 0, 0);
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion) VALUES
    (1, 1, 1, 'Default', -1, -1, 0);
INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach) VALUES (1, 'Fête 2026', 3);
INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 10);
INSERT INTO bargaben (bargabenID, description) VALUES (1, 'Rangs');
INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 1, 5, 0);
INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, proanw,
                          prorang, prodoppel, wettlink, reihe, rangliste, plotten, abrplot, zaehlen) VALUES
    (1, 1, 1, 1, 1, 0, 0, -1, 100, 100, 0, 0, 1, 99999, -1, -1, -1);
)sql";

// The ways the lent rifle (weapon 7) is one the ranking cannot weigh.
struct Unweighable {
    const char* what;
    const char* change;
};
const Unweighable kUnweighable[] = {
    {"a weapon that is gone", "DELETE FROM gewehr WHERE gewehrID = 7"},
    {"a weapon without a category", "UPDATE gewehr SET kategorieID = NULL WHERE gewehrID = 7"},
    {"a weapon whose category is gone", "UPDATE gewehr SET kategorieID = 77 WHERE gewehrID = 7"},
};

// The window side of a competition run.
class Host : public payments::CompetitionHost {
public:
    void clearProtocol() override { lines.clear(); }
    void addProtocolLine(const QString& line) override { lines << line; }
    void addSuccessLine(const QString&) override {}
    void showEvaluationPage() override {}
    int profileNodeCount() const override { return 1; }
    void setHourglass() override {}
    void restoreCursor() override {}
    int protocolCount() const override { return int(lines.size()); }
    void reportsChanged() override {}
    QStringList lines;
};

// Lines as one text, for a readable failure.
std::string joinedLines(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

// The text of an HTML cell's line, its tags left out.
QString cellText(const QString& line)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return QString(line).remove(tags).remove(QStringLiteral("&nbsp;")).trimmed();
}

class DistinctionCounts : public EvaluateTest {
protected:
    void seedFestival() override { exec(QString::fromUtf8(kSmallFestival)); }

    // Evaluates a profile. Its protocol may name the sheets the ranking leaves out (the lent rifle's),
    // which keep the run from ending as a success, and nothing else: true when the report was written.
    bool evaluated(const QString& key)
    {
        select(key);
        bool written = false;
        reports::Evaluate(window(), &written);
        for (const QString& line : protocol())
            if (!line.startsWith(QStringLiteral("Feuille de stand non évaluée: ")) && line != kSuccess)
                return false;
        return written;
    }
    // The lent rifle, of category A, made one the ranking cannot weigh.
    void lendRifle(const Unweighable& k)
    {
        exec(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = 7;"
                            "INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor)"
                            " VALUES (7, 'Fusil prêté', 1, 2, 100);")
             + QString::fromLatin1(k.change));
    }
    // The ranking's flags of a shooter: "kranz karte", none when the ranking has no row of his.
    static std::string ranked(int user)
    {
        const std::optional<db::Row> r = gConnection->queryOne(
            QStringLiteral("SELECT kranz, karte FROM resultat_auswertung WHERE userID = ? AND uebungID = 1"), {user});
        return r ? QStringLiteral("%1 %2").arg(r->at(0).toBool()).arg(r->at(1).toBool()).toStdString() : "none";
    }
    // The distinctions the ranking list prints beside the shooter's name ("CO CA"), "-" for none.
    std::string listed(const QString& name) const
    {
        const QStringList lines = reportLines(QStringLiteral("Cible2026.html"));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(name)) {
                QStringList marks;
                for (qsizetype j = i; j < lines.size() && j < i + 12 && !lines[j].startsWith(QStringLiteral("</tr")); ++j)
                    for (const char* mark : {" CO", " CA"})
                        if (lines[j].contains(QLatin1String(mark)))
                            marks << QString::fromLatin1(mark).trimmed();
                return marks.isEmpty() ? "-" : marks.join(u' ').toStdString();
            }
        return "not listed";
    }
    // The award window's and the control list's judgement of a shooter's result with a weapon, and
    // his receipt.
    static QStringList atTheRange(int user, int weapon)
    {
        gAnzKranz = 0;
        gAnzKarte = 0;
        gAnzAKarte = 0;
        entry::CheckAuszeichnung(*gConnection, 1, user, true);
        entry::KranzKarteCheck check(*gConnection, entry::readControlList(*gConnection));
        const entry::KranzKarteCheck::Result listed = check.check(1, user, weapon);
        QStringList paid;
        for (const entry::Payout& p : entry::shooterPayouts(*gConnection, user))
            paid << entry::centsText(p.cents);
        return {QStringLiteral("window %1 %2").arg(gAnzKranz > 0).arg(gAnzKarte > 0),
                QStringLiteral("control list %1 %2").arg(listed.kranz).arg(listed.karte),
                QStringLiteral("receipt ") + (paid.isEmpty() ? QStringLiteral("-") : paid.join(u' '))};
    }
    // The festival report's figures of the competition evaluation: each label with its value.
    QStringList festivalReport(const std::vector<const char*>& labels)
    {
        Host host;
        const payments::RunEnd end = payments::EvaluateCompetition(*gConnection, window().auswContext, host, 1);
        if (end != payments::RunEnd::Done)
            return {QStringLiteral("the competition run ended %1: ").arg(int(end)) + host.lines.join(u'|')};
        const QStringList lines = reportLines(QStringLiteral("Fête2026.html"));
        QStringList out;
        for (const char* label : labels) {
            const qsizetype at = lines.indexOf(QStringLiteral("<td width=\"200\">") + QString::fromUtf8(label)
                                               + QStringLiteral("</td>"));
            out << QString::fromUtf8(label) + QLatin1Char(' ')
                    + (at < 0 ? QStringLiteral("missing") : cellText(lines.value(at + 1)));
        }
        return out;
    }
    // A statistics page's distinction sections as a club reads them: each section's heading with its
    // count, each exercise's heading, and each band row as its cells from the limit on (limit, upper
    // bound, ages, count, total), a category's first row with the category's text before them.
    static QStringList distinctions(const QStringList& lines)
    {
        QStringList out;
        const qsizetype end = lines.indexOf(QStringLiteral("<td width=\"250\" class=\"NormalFett\">Statistique:</td>"));
        for (qsizetype i = 0; i < end; ++i) {
            const QString& l = lines[i];
            if (l.contains(QStringLiteral("nowrap>Distinction")))
                out << cellText(l) + QLatin1Char(' ') + cellText(lines[i + 2]);
            else if (l.contains(QStringLiteral("bgcolor=\"#EFEDED\" class=\"NormalFett\"")))
                out << QStringLiteral("  ") + cellText(l);
            else if (l == QStringLiteral("<tr class=\"Normal\">")) {
                QStringList cells;
                for (qsizetype j = i + 1; j < lines.size() && lines[j] != QStringLiteral("</tr>"); ++j)
                    cells << cellText(lines[j]);
                out << QStringLiteral("    ") + cells.join(u'|');
            }
        }
        return out;
    }
    // The statistics of profile 1, as the evaluate command writes them.
    QStringList statistics()
    {
        exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 1"));
        const bool written = evaluated(QStringLiteral("Ausw1"));
        exec(QStringLiteral("UPDATE auswertung SET statistik = 0 WHERE auswID = 1"));
        if (!written)
            return {QStringLiteral("the run failed")};
        return distinctions(reportLines(QStringLiteral("Cible2026.html")));
    }
    // What a page shows of the shooters: each cell that names one, and each cell holding points the
    // ranking does not count (45 of Roth's sheet under the lent rifle, 95 of both her sheets).
    static std::string shown(const QStringList& lines)
    {
        QStringList out;
        for (const QString& l : lines) {
            const QString cell = cellText(l);
            for (const char* text : {"Roth Vera", "Zaugg Rudolf", "45", "45.0", "95"})
                if (cell == QLatin1String(text))
                    out << cell;
        }
        return joinedLines(out);
    }
    // The day list's statistics of every day, after an evaluation of profile 1.
    QStringList dayStatistics()
    {
        if (!evaluated(QStringLiteral("Ausw1")))
            return {QStringLiteral("the run failed")};
        if (!reports::WriteTageslisteStatistik(*gConnection, window().auswContext, {reports::DayEntry{}, true}))
            return {QStringLiteral("no day statistics")};
        return distinctions(reportLines(QStringLiteral("Cible2026.html")));
    }
};

} // namespace

// A programme that judges crowns by the shooter's course type (limits of "Cours 1": crown 45, card
// 40, special card 48): Roth's 50 with the standard rifle earns crown and card; Zaugg's 50, crown
// and card wished too, under a weapon the ranking cannot weigh is no result: no paper counts a
// distinction for it, nor him among the shooters, and the festival is not settled while it names his
// sheet.
TEST_F(DistinctionCounts, AResultTheRankingCannotWeighEarnsNothingOnAnyPaper)
{
    exec(QStringLiteral("UPDATE programme SET auszeich = -1 WHERE progID = 1;"
                        "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES (1, 8, 3, 45, 40, 48);"));
    sheet({1, 1, 1, 1, {10, 10, 10, 10, 10}, true, true});
    // Zaugg shoots with a lent rifle.
    sheet({2, 1, 1, 7, {10, 10, 10, 10, 10}, true, true});
    for (const Unweighable& k : kUnweighable) {
        SCOPED_TRACE(k.what);
        lendRifle(k);
        ASSERT_TRUE(evaluated(QStringLiteral("Ausw1")));
        EXPECT_EQ(ranked(1), "1 1");
        EXPECT_EQ(ranked(2), "none");
        EXPECT_EQ(listed(QStringLiteral("Roth Vera")), "CO CA");
        EXPECT_EQ(listed(QStringLiteral("Zaugg Rudolf")), "not listed");
        EXPECT_EQ(joinedLines(atTheRange(1, 1)), "window 1 1\ncontrol list 1 1\nreceipt 20.00");
        EXPECT_EQ(joinedLines(atTheRange(2, 7)), "window 0 0\ncontrol list 0 0\nreceipt -");
        EXPECT_EQ(joinedLines(festivalReport({"Total de tireurs"})),
                  "the competition run ended 3: " + joinedLines(protocol()));
        // The statistics count the one crown and card; the standard rifle's category has no limits in a
        // programme that judges by course type, and the page says its distinctions lie in no band.
        const QStringList crownsAndCards = {
            "Distinctions couronnes 1",
            "  Cible 09.05.2026 Quote de Distinction: (100.00%)",
            "    Catégorie A (100.00%), Fusil libre (0.00%), Fusil standard (100.00%)|hors des tranches de points|1|1",
            "Distinctions cartes: 1",
            "  Cible 09.05.2026 Quote de distinction: (100.00%)",
            "    Catégorie A (100.00%), Fusil libre (0.00%), Fusil standard (100.00%)|hors des tranches de points|1|1",
        };
        EXPECT_EQ(joinedLines(statistics().mid(0, 6)), joinedLines(crownsAndCards));
    }
}

// A sheet the ranking leaves out is named in the protocol, with its shooter, exercise and why, so
// the run does not end as a success; a sheet it weighs is not named.
TEST_F(DistinctionCounts, TheProtocolNamesEachSheetTheRankingLeavesOut)
{
    sheet({1, 1, 1, 1, {10, 10, 10, 10, 10}, true, true});
    sheet({2, 1, 1, 7, {10, 10, 10, 10, 10}, true, true});
    const char* const why[] = {"son arme (n° 7) n'existe plus!", "son arme Fusil prêté n'a pas de catégorie!",
                               "son arme Fusil prêté n'a pas de catégorie!"};
    for (size_t i = 0; i < std::size(kUnweighable); ++i) {
        SCOPED_TRACE(kUnweighable[i].what);
        lendRifle(kUnweighable[i]);
        ASSERT_TRUE(evaluated(QStringLiteral("Ausw1")));
        EXPECT_EQ(joinedLines(protocol()),
                  "Feuille de stand non évaluée: tireur Zaugg Rudolf, section Tireurs du Lac, exercice Cible: "
                      + std::string(why[i]));
        EXPECT_EQ(ranked(2), "none");
    }
    // Weighed again: nothing to name, and the run ends as a success.
    exec(QStringLiteral("UPDATE punkte SET gewehrID = 2 WHERE userID = 2"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    EXPECT_EQ(joinedLines(protocol()), kSuccess.toStdString());
}

// Roth's 46 earns crown and card (limits of category A for Elite: 45 and 40; the Juniors' left at
// 0) whatever the profile's weapon factor weighs it to; Zaugg's 30 with all figures hit earns the
// crown by the figures, below every limit of his category D. The statistics and the day list's
// statistics count both crowns and the card, as the list and the festival report do, each crown in
// the band of the points its limit was applied to, and the one below every band on a row of its own.
TEST_F(DistinctionCounts, TheStatisticsCountTheDistinctionsTheListHandsOut)
{
    exec(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                        " (1, 1, 3, 45, 40, NULL), (1, 1, 2, 0, 0, NULL), (1, 4, 3, 45, 40, NULL);"
                        "UPDATE schuetzen SET gewehrID = 3 WHERE UserID = 2;"));
    sheet({1, 1, 1, 1, {10, 9, 9, 9, 9}, true, true});
    sheet({2, 1, 1, 3, {6, 6, 6, 6, 6}, true, false});
    exec(QStringLiteral("UPDATE punkte SET aFigur = -1 WHERE userID = 2"));
    const QStringList expected = {
        "Distinctions couronnes 2",
        "  Cible 09.05.2026 Quote de Distinction: (100.00%)",
        "    Catégorie A (100.00%), Fusil libre (0.00%), Fusil standard (100.00%)|mit|45|-||Points|(E)|1|",
        "    |mit|0|-|44|Points|(J)|0|1",
        "    Catégorie D (100.00%), Fass 57/03 (100.00%), Mousqueton (0.00%)|mit|45|-||Points|(E)|0|",
        "    |hors des tranches de points|1|1",
        "Distinctions cartes: 1",
        "  Cible 09.05.2026 Quote de distinction: (50.00%)",
        "    Catégorie A (100.00%), Fusil libre (0.00%), Fusil standard (100.00%)|mit|40|-||Points|(E)|1|",
        "    |mit|0|-|39|Points|(J)|0|1",
        "    Catégorie D (0.00%), Fass 57/03 (0.00%), Mousqueton (0.00%)|mit|40|-||Points|(E)|0|0",
    };
    for (const char* factor : {"100", "50", "0"}) {
        SCOPED_TRACE(factor);
        exec(QStringLiteral("UPDATE gewehr SET faktor = %1 WHERE gewehrID = 1").arg(QLatin1String(factor)));
        ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
        EXPECT_EQ(listed(QStringLiteral("Roth Vera")), "CO CA");
        EXPECT_EQ(listed(QStringLiteral("Zaugg Rudolf")), "CO");
        EXPECT_EQ(joinedLines(festivalReport({"Couronnes simple", "Carte simple", "Total des distinctions"})),
                  "Couronnes simple 2\nCarte simple 1\nTotal des distinctions 3");
        EXPECT_EQ(joinedLines(statistics().mid(0, expected.size())), joinedLines(expected));
        // The day list's statistics: the same rows in its own words.
        QStringList day = expected;
        day.replaceInStrings(QStringLiteral("Distinctions couronnes"), QStringLiteral("Distinctions (couronnes)"));
        day.replaceInStrings(QStringLiteral("Distinctions cartes:"), QStringLiteral("Distinctions (Cartes)"));
        day.replaceInStrings(QStringLiteral("|mit|"), QStringLiteral("|avec|"));
        EXPECT_EQ(joinedLines(dayStatistics().mid(0, day.size())), joinedLines(day));
    }
}

// Zaugg shoots only with the lent rifle, which the ranking cannot weigh, and Roth a second sheet with
// it besides her 50 with the standard rifle: Zaugg has no result and Roth her 50 alone. No list of
// any type ranks Zaugg (not even at 0.0) or shows him as a group's member, nor Roth's second sheet,
// in its rows, its passages or its best of each passage; nor do the press text, the Excel sheets,
// the day list, and the festival is not settled while it names the two sheets: it pays nobody.
TEST_F(DistinctionCounts, AShooterWhoseOnlyResultCannotBeWeighedIsOnNoList)
{
    exec(QStringLiteral("UPDATE auswertung SET detail = -1 WHERE auswID = 1;"
                        "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 2, 3, 0);"
                        "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'Champ');"
                        "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'Aigles'), (2, 1, 'Lynx');"
                        "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1), (2, 2);"));
    sheet({1, 1, 1, 1, {10, 10, 10, 10, 10}});
    sheet({1, 1, 1, 7, {9, 9, 9, 9, 9}});
    sheet({2, 1, 1, 7, {10, 10, 10, 10, 10}});
    // Each list type with what it shows of the shooters; the press text and the Excel sheet of a
    // ranking of shooters name them too (those of the groups name the groups).
    const struct {
        int report;
        const char* shown;
        bool shooters;
    } lists[] = {
        {0, "Roth Vera", false},           // groups, with their members' results
        {4, "Roth Vera", false},           // groups over several programmes
        {1, "Roth Vera", true},            // several programmes
        {2, "Roth Vera", true},            // one programme
        {6, "Roth Vera", true},            // several programmes, simply
        {7, "Roth Vera\nRoth Vera", true}, // passages, and the best of each
        {8, "Roth Vera", true},            // passages of several programmes
    };
    for (const Unweighable& k : kUnweighable) {
        SCOPED_TRACE(k.what);
        lendRifle(k);
        for (const auto& l : lists) {
            SCOPED_TRACE(l.report);
            exec(QStringLiteral("UPDATE auswertung SET report = %1 WHERE auswID = 1").arg(l.report));
            ASSERT_TRUE(evaluated(QStringLiteral("Ausw1")));
            EXPECT_EQ(shown(reportLines(QStringLiteral("Cible2026.html"))), l.shown);
            if (!l.shooters)
                continue;
            printing::PressTextOptions everyone;
            EXPECT_EQ(printing::ComposePressText(*gConnection, {1, l.report, QStringLiteral("Cible 2026"), 1}, everyone)
                          .value_or(QStringLiteral("none"))
                          .toStdString(),
                      "Cible 2026\r\nVera Roth 50.0. ");
            QStringList excel;
            for (const std::vector<db::Value>& row :
                 exchange::rankingRows(*gConnection, *exchange::rankingSheet(l.report))) {
                QStringList cells;
                for (const db::Value& v : row)
                    cells << v.toString();
                excel << cells.join(u' ');
            }
            EXPECT_EQ(excel.filter(QStringLiteral("Roth Vera")).size(), 1) << joinedLines(excel);
            EXPECT_EQ(excel.filter(QStringLiteral("Zaugg")).size(), 0) << joinedLines(excel);
        }
        reports::WriteTagesliste(*gConnection, window().auswContext, {reports::DayEntry{}, true});
        EXPECT_EQ(shown(reportLines(QStringLiteral("Cible2026.html"))), "Roth Vera");
        exec(QStringLiteral("UPDATE auswertung SET report = 1 WHERE auswID = 1"));
        ASSERT_TRUE(evaluated(QStringLiteral("Ausw1")));
        EXPECT_EQ(joinedLines(festivalReport({})), "the competition run ended 3: " + protocol().join(u'|').toStdString());
        EXPECT_EQ(protocol().size(), 2);
        EXPECT_EQ(joinedLines(testenv::queryRows(
                      gDBPath, QStringLiteral("SELECT Count(*) FROM rangierung_bschiessen WHERE auszahlung <> 0"))),
                  "0");
    }
}


// Buerki's sheet, the only one of the file: its first passage (25) lies under a weapon that is gone,
// its second (21) under Fass 90. Single and multiple entry show no weapon and say what the sheet
// holds; Fass 57/03 chosen puts the whole sheet under it, so that the papers judge, list, count and
// pay her one result of 46 (category D: crown 45, card 40, special card 46), not two halves that
// reach nothing.
TEST_F(DistinctionCounts, ASheetHalfUnderAWeaponGoneGoesWholeUnderTheWeaponChosen)
{
    exec(QStringLiteral(
        "UPDATE subprogramme SET description = 'Passe 1' WHERE subID = 1;"
        "INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES"
        " (2, 1, 'Passe 2', 0, -1, 1, 5, -1);"
        "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (1, 3), (1, 6);"
        "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
        " (1, 4, 3, 45, 40, 46), (1, 5, 3, 45, 40, 46);"
        "INSERT INTO schuetzen (UserID, namen, vorname, typ, gewehrID, sektionID, alterskatid, mann) VALUES"
        " (3, 'Buerki', 'Lea', 'Cours 1', 3, 1, 3, 0);"));
    LadenListen();
    const QString held = QStringLiteral("Feuille enregistrée sous plusieurs armes: Passe 1: une arme qui n'existe plus"
                                        " (n° 99); Passe 2: Fass 90. L'arme choisie vaudra pour toute la feuille.");
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple entry" : "single entry");
        exec(QStringLiteral("DELETE FROM punkte; DELETE FROM checknetwork; UPDATE schuetzen SET printkarte = 0;"));
        sheet({3, 1, 1, 99, {5, 5, 5, 5, 5}, true, true});
        sheet({3, 1, 2, 6, {5, 4, 4, 4, 4}, true, true});
        window().lstSchuetzen->setCurrentItem(mainwindow::findItemByTag(window().lstSchuetzen, 3));
        window().lstUebung->setCurrentItem(mainwindow::findItemByTag(window().lstUebung, 1));
        std::unique_ptr<entry::SheetWindow> entry;
        if (multiple) {
            entry = std::make_unique<entry::frmMStandblatt>(window());
        } else {
            LockStandblatt();
            entry = std::make_unique<entry::frmEingabe>(window());
        }
        EXPECT_EQ(entry->cboGewehr->currentIndex(), -1);
        EXPECT_EQ(entry->lblGewehre->text(), held);
        EXPECT_FALSE(entry->lblGewehre->isHidden());
        EXPECT_EQ(entry->lblPunkte->text(), QStringLiteral("Total des points: 46"));
        entry->cboGewehr->setCurrentIndex(entry->cboGewehr->findData(3));
        entry->cmdUebernehmen_Click();
        ASSERT_TRUE(entry->isClosed()) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(joinedLines(testenv::queryRows(gDBPath, QStringLiteral("SELECT Count(*), gewehrID FROM punkte"
                                                                          " GROUP BY gewehrID"))),
                  "10|3");

        ASSERT_TRUE(evaluated(QStringLiteral("Ausw1")));
        EXPECT_EQ(joinedLines(protocol()), kSuccess.toStdString());
        const QStringList list = reportLines(QStringLiteral("Cible2026.html"));
        EXPECT_EQ(list.filter(QStringLiteral("Buerki Lea")).size(), 1);
        EXPECT_EQ(listed(QStringLiteral("Buerki Lea")), "CO CA");
        EXPECT_EQ(joinedLines(atTheRange(3, 3)), "window 1 1\ncontrol list 1 1\nreceipt 20.00");
        EXPECT_EQ(joinedLines(festivalReport({"Total de tireurs", "Total des distinctions"})),
                  "Total de tireurs 1\nTotal des distinctions 2");
        EXPECT_EQ(joinedLines(testenv::queryRows(gDBPath, QStringLiteral("SELECT UserID, total, rang, auszahlung"
                                                                          " FROM rangierung_bschiessen"))),
                  "3|46|1|5");
        QStringList counts;
        for (const QString& line : statistics())
            if (!line.startsWith(u' '))
                counts << line;
        EXPECT_EQ(joinedLines(counts), "Distinctions couronnes 1\nDistinctions cartes: 1\nDistinction cartes spéciales 0");
    }
}
