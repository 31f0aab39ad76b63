// The control list of unprinted results: its rows, crown and card, its pages and the marking.
#include "PrintoutsFixture.h"

#include "entry/Auszeichnung.h"
#include "entry/Kontrollliste.h"

#include <QPushButton>

namespace entry {

namespace {

class Kontrollliste : public PrintoutTest {
protected:
    void SetUp() override
    {
        PrintoutTest::SetUp();
        // Crown 85 and card 80 for Fass 90 (category 5) in age category 2, programmes 1 and 3.
        gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)"
                                            " VALUES (1, 5, 2, 85, 80, 95), (3, 5, 2, 85, 80, 95)"));
    }
    QString listed()
    {
        QStringList out;
        for (const db::Row& r : readControlList(*gConnection).rows)
            out << QStringList{r.value(u"namen").toString(), r.value(u"vorname").toString(),
                               r.value(u"uebungen.description").toString(), numberText(r.value(u"Summe von punkte")),
                               r.value(u"kurz").toString(), r.value(u"sektion.description").toString()}
                       .join(u',');
        return out.join(u'|');
    }
    QStringList marked() const { return rows(QStringLiteral("SELECT punktID FROM punkte WHERE printabloesung <> 0 ORDER BY punktID")); }
};

} // namespace

TEST_F(Kontrollliste, RowsByNameFirstNameBirthDateAndExerciseSummingUnprintedRows)
{
    result(1, 10, 50);
    result(1, 10, 35);
    const qint64 printed = result(1, 10, 7);
    gConnection->execute(QStringLiteral("UPDATE punkte SET printabloesung = -1 WHERE punktID = ?"), {printed});
    result(1, 30, 92);
    result(2, 10, 80);
    result(3, 10, 99); // no age category: not listed
    EXPECT_EQ(listed(), QStringLiteral("Beispiel,Anna,Tir 300 m,80,J,Aarau|Muster,Hans,Libre,92,J,Aarau|"
                                       "Muster,Hans,Tir 300 m,85,J,Aarau"));
    const ControlList list = readControlList(*gConnection);
    EXPECT_EQ(list.punktIds.size(), 4u) << "the printed row and the shooter without age category are not on the list";
}

TEST_F(Kontrollliste, CrownAndCardOnlyWhenWishedAndReached)
{
    struct Case {
        double points;
        bool kranz, karte, figur;
        bool expectKranz, expectKarte;
    } cases[] = {
        {85, true, true, false, true, true},   // the limit reached exactly
        {84, true, true, false, false, true},  // card only
        {79, true, true, true, true, true},    // all figures
        {99, false, false, false, false, false}, // not wished
        {82, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        result(1, 10, c.points, c.kranz, c.karte, false, c.figur);
        KranzKarteCheck check(*gConnection);
        const KranzKarteCheck::Result r = check.check(10, 1, 6);
        EXPECT_EQ(r.kranz, c.expectKranz) << c.points;
        EXPECT_EQ(r.karte, c.expectKarte) << c.points;
    }
    KranzKarteCheck check(*gConnection);
    EXPECT_FALSE(check.check(20, 1, 6).kranz) << "no limits for the programme: Non";
    EXPECT_FALSE(check.check(10, 1, 1).kranz) << "no result with that weapon: Non";
}

// The list's pairs are read all at once, any other pair on its own: both judge alike, down to the
// wishes the ranking takes of a shooter's rows.
TEST_F(Kontrollliste, ListedAndPrintedPairsJudgedAlike)
{
    result(1, 10, 85, true, true);
    result(1, 10, 10); // a later group without wishes: the wished ones count
    result(2, 10, 84, false, true);
    result(2, 20, 99, true, true); // no limits for the programme
    result(3, 10, 90, true, true); // no age category
    // Two weapons of two categories, each result judged by its own: Fass 90's 90 against its
    // limits, Fass 57/03's 95 without limits.
    result(1, 30, 90, true, true, false, false, 6);
    result(1, 30, 95, false, false, false, false, 3);
    const struct {
        qint64 exercise, shooter, weapon;
        bool kranz, karte;
    } cases[] = {{10, 1, 6, true, true},  {10, 2, 6, false, true}, {20, 2, 6, false, false}, {10, 3, 6, false, false},
                 {30, 1, 6, true, true}, {30, 1, 3, false, false}};
    // Unprinted; a shooter's exercise printed while his other one is not (it comes with his set
    // read), and a row of a listed pair printed; all printed.
    const struct {
        const char* state;
        const char* mark;
    } states[] = {{"unprinted", ""},
                  {"partly printed", "UPDATE punkte SET printabloesung = -1 WHERE uebungID = 20 OR punkte = 10"},
                  {"printed", "UPDATE punkte SET printabloesung = -1"}};
    for (const auto& [state, mark] : states) {
        if (*mark)
            gConnection->execute(QString::fromLatin1(mark));
        KranzKarteCheck check(*gConnection);
        for (const auto& c : cases) {
            const KranzKarteCheck::Result r = check.check(c.exercise, c.shooter, c.weapon);
            EXPECT_EQ(r.kranz, c.kranz) << state << " " << c.exercise << "/" << c.shooter << "/" << c.weapon;
            EXPECT_EQ(r.karte, c.karte) << state << " " << c.exercise << "/" << c.shooter << "/" << c.weapon;
        }
    }
}

// Printed after the printer dialog; "Yes" marks exactly the rows the list summed.
TEST_F(Kontrollliste, YesMarksExactlyTheListedRows)
{
    const qint64 a = result(1, 10, 85, true, true);
    const qint64 b = result(2, 10, 70, true, true);
    const qint64 c = result(3, 10, 90); // not listed: no age category
    auto w = openWindow();
    ASSERT_TRUE(w->cmdKontrolle->isEnabled());
    qint64 late = 0;
    ui.onProcessEvents([&] {
        if (!late)
            late = result(2, 30, 60); // entered on another station while the list prints
    });
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    ui.answer(ui::Answer::Yes);
    w->cmdKontrolle->click();
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].title, QStringLiteral("Vantrel Liste de contrôle"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Vous ceux voulez marquer des Tireur comme imprimé?"));
    EXPECT_EQ(marked(), (QStringList{QString::number(a), QString::number(b)}));
    Q_UNUSED(c);
    const auto words = testenv::pdfWords(printers->jobs()[0].pdfPath);
    const QString text = testenv::pdfPageText(words, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Beispiel Anna"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Muster Hans"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tir 300 m 85 Oui Oui"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tir 300 m 70 Non Non"))) << text.toStdString();

    // The next list holds what came since; "No" marks nothing, a cancelled dialog prints nothing.
    ui.clear();
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    ui.answer(ui::Answer::No);
    w->cmdKontrolle->click();
    EXPECT_EQ(printers->jobs().size(), 2u);
    EXPECT_EQ(marked().size(), 2);
    ui.cancelPrintDialog();
    w->cmdKontrolle->click();
    EXPECT_EQ(printers->jobs().size(), 2u);
    EXPECT_EQ(ui.messages().size(), 1u);

    gConnection->execute(QStringLiteral("UPDATE punkte SET printabloesung = -1"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    w->cmdKontrolle->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Pas de Tireur trouvé!"});
}

// Two pages: the date line and "Page n" on each.
TEST_F(Kontrollliste, EveryPageCarriesTheDateAndItsNumber)
{
    gConnection->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)"
        " INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, alterskatid, sektionID)"
        " SELECT 100 + i, 'Tireur' || printf('%02d', i), 'Jean', '1970-01-01 00:00:00', 6, 2, 1 FROM n"));
    for (int i = 1; i <= 30; ++i)
        result(100 + i, 10, 80 + i % 10, true, true);
    const auto list = readControlList(*gConnection);
    KranzKarteCheck check(*gConnection);
    auto report = makeKontrollliste(*gConnection, list.rows, check);
    const QString pdf = testenv::previewReport(*report, QStringLiteral("rptKontrollliste"));
    const auto words = testenv::pdfWords(pdf);
    ASSERT_EQ(testenv::pdfPageCount(words), 2);
    for (int page = 1; page <= 2; ++page) {
        const QString text = testenv::pdfPageText(words, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Date de pression: 01.05.2024 14:30:00"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Nom Prénom A.d.n. Cat. Section Programme de tir")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Résultat Cour Carte Sign."))) << "the headings on the line's right end";
        const testenv::PdfWord* result = testenv::findWord(words, QStringLiteral("Résultat"), page);
        const testenv::PdfWord* crown = testenv::findWord(words, QStringLiteral("Cour"), page);
        ASSERT_TRUE(result && crown);
        EXPECT_GE(crown->left - result->right, 40) << "\"Résultat\" and \"Cour\" stand apart";
    }
    const QString firstPage = testenv::pdfPageText(words, 1);
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Tireur01 Jean 1970 J Aarau Tir 300 m 81 Non Oui")));
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Tireur05 Jean 1970 J Aarau Tir 300 m 85 Oui Oui")));
    const testenv::PdfWord* first = testenv::findWord(words, QStringLiteral("Tireur01"), 1);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->left, 1000, 40) << "the name column at the page margin";
}

// The list reads its crown and card check in the same pass as its sums; a result row that names
// its shooter by no whole number makes the list sum and join with SQL instead. Both give the same
// rows, the same marked rows and the same judgement.
TEST_F(Kontrollliste, OnePassAndSqlGiveTheSameListAndCheck)
{
    result(1, 10, 85.5, true, true);
    result(1, 10, 10.25);
    result(2, 10, 84, false, true);
    result(2, 20, 99, true, true); // no limits for the programme
    result(3, 10, 90, true, true); // no age category: not listed
    result(1, 30, 90, true, true, false, false, 6);
    result(1, 30, 95, false, false, false, false, 3);
    const struct {
        qint64 exercise, shooter, weapon;
        bool kranz, karte;
    } cases[] = {{10, 1, 6, true, true}, {10, 2, 6, false, true}, {20, 2, 6, false, false}, {30, 1, 6, true, true},
                 {30, 1, 3, false, false}};
    auto read = [&](const char* how) {
        const ControlList list = readControlList(*gConnection);
        KranzKarteCheck check(*gConnection, list);
        for (const auto& c : cases) {
            const KranzKarteCheck::Result r = check.check(c.exercise, c.shooter, c.weapon);
            EXPECT_EQ(r.kranz, c.kranz) << how << " " << c.exercise << "/" << c.shooter << "/" << c.weapon;
            EXPECT_EQ(r.karte, c.karte) << how << " " << c.exercise << "/" << c.shooter << "/" << c.weapon;
        }
        QStringList rows;
        for (const db::Row& r : list.rows) {
            QStringList values;
            for (int i = 0; i < r.size(); ++i)
                values << r.columnName(i) + u'=' + QString::number(int(r.at(i).type())) + u':' + r.at(i).toString();
            rows << values.join(u',');
        }
        return std::make_pair(rows, list.punktIds);
    };
    const auto onePass = read("one pass");
    ASSERT_EQ(onePass.first.size(), 5) << "a row for each of shooter 1's weapons in \"Libre\"";
    EXPECT_EQ(onePass.first.filter(QStringLiteral("Summe von punkte=3:95.75")).size(), 1)
        << onePass.first.join(u'\n').toStdString();
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES ('x', 10, 12, 6, 1, 5)"));
    const auto bySql = read("by SQL");
    EXPECT_EQ(bySql.first, onePass.first);
    EXPECT_EQ(bySql.second, onePass.second);
}

// The shooters are put in the list's order (name, first name, birth date as the list's collation
// orders them) away from SQL; names that differ in case or accents only, Null names, equal names
// and a blob name give the order SQL gives.
TEST_F(Kontrollliste, ShootersOrderedAsSqlOrdersThem)
{
    gConnection->execute(QStringLiteral(
        "INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, alterskatid, sektionID) VALUES"
        " (10, 'émile', 'Anna', '1980-01-01 00:00:00', 6, 2, 1), (11, 'Emile', 'anna', '1980-01-01 00:00:00', 6, 2, 1),"
        " (12, 'Emile', 'Anna', '1979-05-05 00:00:00', 6, 2, 1), (13, NULL, 'Zora', NULL, 6, 2, 1),"
        " (14, 'Egger', NULL, NULL, 6, 2, 1), (15, 'Straße', 'Ida', NULL, 6, 2, 1), (16, 'Strasse', 'Ida', NULL, 6, 2, 1),"
        " (17, 'ÉMILE', 'Anna', '1980-01-01 00:00:00', 6, 2, 1), (18, 'Emile', 'Anna', '1979-05-05 00:00:00', 6, 2, 1),"
        " (19, 'Zürcher', 'Urs', NULL, 6, 2, 1), (20, 'Zurcher', 'Urs', NULL, 6, 2, 1), (21, 'zurcher', 'urs', NULL, 6, 2, 1),"
        " (22, 'Emile', 'Anna', NULL, 6, 2, 1)"));
    for (qint64 user = 1; user <= 22; ++user)
        if (user <= 2 || user >= 10) {
            result(user, 10, 80);
            if (user % 3 == 0)
                result(user, 30, 70);
        }
    auto order = [] {
        QStringList out;
        for (const db::Row& r : readControlList(*gConnection).rows)
            out << r.value(u"userID").toString() + u'/' + r.value(u"uebungID").toString();
        return out.join(u' ');
    };
    const QString onePass = order();
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES ('x', 10, 12, 6, 1, 5)"));
    EXPECT_EQ(onePass, order()) << "as SQL orders them";
    EXPECT_TRUE(onePass.startsWith(QStringLiteral("13/10 2/10 14/10"))) << onePass.toStdString();

    gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE userID = 'x'"));
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET namen = X'456D696C65' WHERE UserID = 18"));
    const QString withBlob = order();
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES ('x', 10, 12, 6, 1, 5)"));
    EXPECT_EQ(withBlob, order()) << "a blob name: as SQL orders them";
    EXPECT_TRUE(withBlob.endsWith(QStringLiteral("18/30 18/10"))) << withBlob.toStdString();
}

// A large table is read in parts, each on a connection of its own: the list, its marked rows and
// its crown and card are what SQL and a single pass over the rows give, with Null points, printed
// rows, rows without weapon and runs of a sheet cut between the parts.
TEST_F(Kontrollliste, ResultRowsReadInPartsGiveWhatOnePassAndSqlGive)
{
    gConnection->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)"
        " INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, alterskatid, sektionID)"
        " SELECT 100 + i, 'Tireur' || (i % 37), 'Jean' || (i % 5), '1970-01-01 00:00:00', 6, 2, 1 FROM n"));
    gConnection->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000)"
        " INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, beide, aFigur, printabloesung)"
        " SELECT 100 + (i / 7) % 200, CASE (i / 3) % 3 WHEN 0 THEN 10 WHEN 1 THEN 20 ELSE 30 END,"
        " CASE (i / 3) % 3 WHEN 0 THEN 12 WHEN 1 THEN 21 ELSE 31 END, CASE WHEN i % 11 = 0 THEN NULL ELSE 6 END, 1,"
        " CASE WHEN i % 13 = 0 THEN NULL ELSE (i % 10) + 0.25 * (i % 3) END, -(i % 5 = 0), -(i % 4 = 0), 0,"
        " -(i % 17 = 0), -(i % 9 = 0) FROM n"));
    auto read = [] {
        const ControlList list = readControlList(*gConnection);
        KranzKarteCheck check(*gConnection, list);
        KranzKarteCheck single(*gConnection); // its own pass over the rows, in one piece
        QStringList rows;
        for (const db::Row& r : list.rows) {
            QStringList values;
            for (int i = 0; i < r.size(); ++i)
                values << QString::number(int(r.at(i).type())) + u':' + r.at(i).toString();
            const qint64 exercise = r.value(u"uebungID").toInt();
            const qint64 shooter = r.value(u"userID").toInt();
            const qint64 weapon = r.value(u"gewehrID").toInt();
            const KranzKarteCheck::Result judged = check.check(exercise, shooter, weapon);
            const KranzKarteCheck::Result alone = single.check(exercise, shooter, weapon);
            EXPECT_EQ(judged.kranz, alone.kranz) << exercise << "/" << shooter;
            EXPECT_EQ(judged.karte, alone.karte) << exercise << "/" << shooter;
            values << QString::number(judged.kranz) + QString::number(judged.karte);
            rows << values.join(u',');
        }
        return std::make_pair(rows, list.punktIds);
    };
    const auto inParts = read();
    // 600 shooters and exercises; the results of their rows without weapon are none, as in the
    // ranking, and are not listed beside Fass 90's.
    ASSERT_EQ(inParts.first.size(), 600);
    EXPECT_TRUE(inParts.first.join(u'\n').contains(QStringLiteral(",11"))) << "some rows earn crown and card";
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES ('x', 10, 12, 6, 1, 5)"));
    const auto bySql = read();
    EXPECT_EQ(bySql.first, inParts.first);
    EXPECT_EQ(bySql.second, inParts.second);
    EXPECT_EQ(qint64(inParts.second.size()), gConnection->scalar(QStringLiteral(
        "SELECT count(*) FROM punkte WHERE printabloesung = 0 AND typeof(userID) = 'integer'")).toInt());
}

} // namespace entry
