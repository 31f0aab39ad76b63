/*
 * Follows label printing from the database to the words of the finished PDF. The fixture fills a
 * fresh database behind the global connection; a LabelRequest and a ShooterFilter go into
 * readLabelRows, which rewrites work columns and returns rows that labelText turns into text.
 * Single labels are placed on free positions of a sheet of 24, while address labels fill sheets in
 * sort order. Answers for the printer, font and message dialogs must be queued before the call
 * that opens them. Later tests work the two dialogs and the menu commands that lead to them.
 */
#include "CommandWiring.h"
#include "app/AppState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/Twips.h"
#include "printing/Etiketten.h"
#include "printing/EtikettenDialogs.h"
#include "printing/rptEinzelEtikette.h"
#include "printing/rptEtikette.h"
#include "support/PdfTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRectF>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace printing {
using testenv::PdfWord;

namespace {

constexpr double kLabelTol = 60; // twips between a label's corner and its first printed word

// Builds a set of ticked lines from the named ones, with the rest off. The order of the arguments
// has no effect, since each is just an index into the set.
LabelLines only(std::initializer_list<LabelLine> on)
{
    LabelLines l{};
    for (LabelLine x : on)
        l[size_t(x)] = true;
    return l;
}

// The fonts a PDF embeds (pdffonts), one name a line.
QString pdfFonts(const QString& pdf)
{
    // Needs the pdffonts program on the search path. If it can't be started the result is an empty
    // string, so the font checks fail with empty output.
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished(testenv::kHangMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Shooters of section "Aarau" (1) and "Brugg" (2); an exercise "Gruppen 300" (7) whose field has
// the group "Les Aigles" with Muster as member, and a second field with "Les Ours" (Muster too).
class Labels : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its services exist for as long
        // as the connection does.
        PrinterTest::SetUp();
        gConnection = std::make_shared<db::Connection>(testenv::emptyDatabase());
        auto& c = *gConnection;
        // Clears the table first, so that league 1 is its one row whatever the new database came
        // with. The labels depend on this row: without it no label is printed.
        c.execute(QStringLiteral("DELETE FROM liga"));
        c.execute(QStringLiteral("INSERT INTO liga (ligaID, description) VALUES (1, 'Ligue')"));
        c.execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau'), (2, 'Brugg')"));
        // The gaps are deliberate test data. Zaugg has a place but neither address nor birth date,
        // Bron has neither address nor place, and Muster has everything. In the yes/no columns -1
        // stands for yes and 0 for no.
        c.execute(QStringLiteral(
            "INSERT INTO schuetzen (UserID, namen, vorname, geb, adresse, Ort, mann, sektionID, typ, lizenzNo, jung, lizenz)"
            " VALUES (1, 'Muster', 'Hans', '1975-03-12 00:00:00', 'Rue Haute 4', 'Sion', -1, 1, 'Typ A', '123456', 0, -1),"
            " (2, 'Zaugg', 'Eva', NULL, NULL, 'Brig', 0, 2, 'Cours 1', '777', -1, 0),"
            " (3, 'Bron', 'Léa', '1998-06-01 00:00:00', NULL, NULL, 0, 1, 'Cours 1', '4242', -1, -1)"));
        c.execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (7, 'P')"));
        c.execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (7, 7, 'Gruppen 300'),"
                                 " (8, 7, 'Sans groupes')"));
        c.execute(QStringLiteral("INSERT INTO feld (feldID, uebungid) VALUES (1, 7), (2, 7)"));
        // Muster is put into both groups, through two fields of the same exercise. He must still
        // give one label row, and the tests expect "Les Aigles" on it.
        c.execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (4, 2, 'Les Ours'),"
                                 " (3, 1, 'Les Aigles')"));
        c.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (3, 1), (4, 1)"));
    }
    void TearDown() override
    {
        // Drops the shared connection before the base class cleans up. After this conn() must not
        // be called, as it dereferences the pointer.
        gConnection.reset();
        PrinterTest::TearDown();
    }
    db::Connection& conn() { return *gConnection; }
    // Reads the latest print job, so a test that prints twice must take the first result before it
    // starts the second job.
    std::vector<PdfWord> words() { return testenv::pdfWords(lastPdf()); }
    // Queries by the database's path instead of through conn() and joins the rows with "|". A
    // result of "1|1" therefore means two rows holding 1 each.
    QString column(const char* sql) { return testenv::queryRows(conn().path(), QString::fromUtf8(sql)).join(u'|'); }
    // Sets just the user and leaves `single` at its default; tests that want many shooters set
    // `single` to false instead.
    ShooterFilter one(qint64 id)
    {
        ShooterFilter f;
        f.userId = id;
        return f;
    }
};

} // namespace

// The label text of a shooter for the lines ticked, through the label query's row.
TEST_F(Labels, LabelTextHoldsTheTickedLinesInTheirFixedOrder)
{
    // Each line of the text ends in "\r". The birth date brings a blank line before it: "Muster
    // Hans\r" is followed by "\r12.03.1975\r". With no birth date both line ends stay, giving
    // "Zaugg Eva\r\r\r", whereas a missing address or place drops its line altogether. A shooter
    // without a group gets "Groupe: " plus the single blank stored as group name, hence two
    // blanks.
    struct Case {
        const char* what;
        qint64 shooter;
        int uebung;
        LabelLines lines;
        const char* text;
    } cases[] = {
        {"lines ticked at start", 1, 7, kLabelLinesAtStart,
         "Groupe: Les Aigles\rSection: Aarau\rLicense: 123456\rMuster Hans\r\r12.03.1975\r"},
        {"name only", 1, 0, only({LabelName}), "Muster Hans\r"},
        {"special first and date last", 1, 0, only({LabelBirth, LabelName, LabelSpecial}),
         "Abl:        Ziel:        Pkt:        Mou:\rMuster Hans\r\r12.03.1975\r"},
        {"every line", 1, 7, {true, true, true, true, true, true, true, true},
         "Abl:        Ziel:        Pkt:        Mou:\rAarau\rGroupe: Les Aigles\rSection: Aarau\rLicense: 123456\r"
         "Monsieur\rMuster Hans\rRue Haute 4\rSion\r\r12.03.1975\r"},
        {"address Null, place given", 2, 0, only({LabelName, LabelAddress}), "Zaugg Eva\rBrig\r"},
        {"neither address nor place", 3, 0, only({LabelName, LabelAddress}), "Bron Léa\r"},
        {"no birth date", 2, 0, only({LabelName, LabelBirth}), "Zaugg Eva\r\r\r"},
        {"no exercise", 1, 0, only({LabelGroup, LabelName}), "Groupe:  \rMuster Hans\r"},
        {"in no group of the exercise", 3, 7, only({LabelGroup, LabelName}), "Groupe:  \rBron Léa\r"},
        {"a woman", 2, 0, only({LabelTitle, LabelName}), "Madame\rZaugg Eva\r"},
    };
    for (const Case& k : cases) {
        LabelRequest r;
        r.lines = k.lines;
        r.uebungId = k.uebung;
        // Each call rewrites the group names for the exercise of its request, so a case does not
        // depend on the one before it. Exercise 0 leaves the shooters without a group.
        const auto rows = readLabelRows(conn(), r, one(k.shooter));
        // Must stop the test here, because front() on an empty result is undefined.
        ASSERT_EQ(rows.size(), 1u) << k.what;
        EXPECT_EQ(labelText(k.lines, rows.front()), QString::fromUtf8(k.text)) << k.what;
    }
}

// Group names and `etikette` are rewritten in one go; the filters combine with AND.
TEST_F(Labels, WorkDataAndFiltersOfTheLabelRows)
{
    // Puts an old value in every row, so the check below shows that shooters outside the groups
    // are overwritten too.
    conn().execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = 'alt'"));
    LabelRequest r;
    r.uebungId = 7;
    r.twice = true;
    ShooterFilter all;
    all.single = false;
    auto rows = readLabelRows(conn(), r, all);
    // Section, name, first name; each shooter's two copies one after the other.
    QStringList names;
    for (const db::Row& row : rows)
        names << row.value(u"namen").toString();
    EXPECT_EQ(names.join(u' '), QStringLiteral("Bron Bron Muster Muster Zaugg Zaugg"));
    // Shooters 2 and 3 get a blank and not Null. With Null the whole concatenation would be Null
    // and the user number would vanish from the result.
    EXPECT_EQ(column("SELECT UserID || gruppenEt FROM schuetzen ORDER BY UserID"), QStringLiteral("1Les Aigles|2 |3 "));
    // Printing twice goes with two rows in `etikette`, each with the number 1, and not with one
    // row holding 2.
    EXPECT_EQ(column("SELECT anzahl FROM etikette"), QStringLiteral("1|1"));

    // Section 0 and an empty type mean no restriction, and so does a false flag: Bron is young and
    // licensed yet passes the first filter. Young alone gives Bron and Zaugg; adding the licence
    // drops Zaugg, who has none. The apostrophe in "Typ'A" has to reach the query as plain text,
    // matching nobody and causing no error.
    struct Case {
        qint64 sektion;
        const char* typ;
        bool jung, lizenz;
        const char* names;
    } filters[] = {
        {1, "", false, false, "Bron Muster"},
        {0, "Cours 1", false, false, "Bron Zaugg"},
        {1, "Cours 1", false, false, "Bron"},
        {0, "", true, false, "Bron Zaugg"},
        {0, "", true, true, "Bron"},
        {2, "Typ A", false, false, ""},
        {0, "Typ'A", false, false, ""},
    };
    // Back to one copy; otherwise each name below would appear twice.
    r.twice = false;
    for (const Case& k : filters) {
        ShooterFilter f;
        f.single = false;
        f.sektionId = k.sektion;
        f.typ = QString::fromUtf8(k.typ);
        f.jung = k.jung;
        f.lizenz = k.lizenz;
        QStringList got;
        for (const db::Row& row : readLabelRows(conn(), r, f))
            got << row.value(u"namen").toString();
        EXPECT_EQ(got.join(u' '), QString::fromUtf8(k.names)) << k.sektion << " " << k.typ;
    }
}

TEST_F(Labels, PlacementOfTheSingleLabel)
{
    // Positions count from 1, while the sheet is indexed from 0. An empty message means the label
    // can be placed. The lowest free positions are taken, so 1, 2, 3 free with two copies gives 1
    // and 2. If two copies are wanted and one position is free, as with 9, nothing is placed at
    // all.
    struct Case {
        std::vector<int> free; // positions 1 to 24
        bool twice;
        std::vector<int> positions;
        const char* message;
    } cases[] = {
        {{5, 17}, true, {5, 17}, ""},
        {{5, 17}, false, {5}, ""},
        {{24}, false, {24}, ""},
        {{1, 2, 3}, true, {1, 2}, ""},
        {{9}, true, {}, "Deux étiquettes au moins doivent être libres!"},
        {{}, true, {}, "Deux étiquettes au moins doivent être libres!"},
        {{}, false, {}, "Une étiquette au moins doit être libre!"},
    };
    for (const Case& k : cases) {
        LabelSheet sheet{};
        // Position 5 becomes index 4 and position 17 index 16.
        for (int p : k.free)
            sheet[size_t(p - 1)] = true;
        const LabelPlacement got = placeLabel(sheet, k.twice);
        EXPECT_EQ(got.positions, k.positions);
        EXPECT_EQ(got.message, QString::fromUtf8(k.message));
    }
}

TEST_F(Labels, PreviewTexts)
{
    // The sample shown at the start ends in three blanks and a line break. The text built for the
    // same ticks, checked next, ends right after the date, so the two must not be compared with
    // each other.
    EXPECT_EQ(kLabelPreviewAtStart,
              QStringLiteral("\r\n   Groupe: groupe modèle\r\n   Section: section modèle\r\n   License: 129233\r\n"
                             "   Modèle Jean\r\n\r\n   22.10.1958   \r\n"));
    EXPECT_EQ(einzelEtikettePreview(kLabelLinesAtStart),
              QStringLiteral("\r\n   Groupe: groupe modèle\r\n   Section: section modèle\r\n   License: 129233\r\n"
                             "   Modèle Jean\r\n\r\n   22.10.1958"));
    // Address labels show "Lizenz" where the single label shows "License"; otherwise the two
    // previews agree for these ticks.
    EXPECT_EQ(etikettenPreview(kLabelLinesAtStart),
              QStringLiteral("\r\n   Groupe: groupe modèle\r\n   Section: section modèle\r\n   Lizenz: 129233\r\n"
                             "   Modèle Jean\r\n\r\n   22.10.1958"));
    const LabelLines all{true, true, true, true, true, true, true, true};
    EXPECT_EQ(einzelEtikettePreview(all),
              QStringLiteral("\r\n   Abl:       Ziel:       Pkt:       Mou:\r\n   Section modèle\r\n"
                             "   Groupe: groupe modèle\r\n   Section: section modèle\r\n   License: 129233\r\n"
                             "   Monsieur\r\n   Modèle Jean\r\n   Adresse modèle 20\r\n   6299 Modèle\r\n\r\n"
                             "   22.10.1958"));
    // Without the birth date the preview ends in a line break; with it, the text stops at the
    // date.
    EXPECT_EQ(etikettenPreview(only({LabelName})), QStringLiteral("\r\n   Modèle Jean\r\n"));
}

TEST_F(Labels, FontSizeBecomesWholePointsAndACancelKeepsTheFont)
{
    // Halves go to the even neighbour: 10.5 becomes 10 but 11.5 becomes 12. Rounding halves up
    // would give 11 for the first.
    struct Case {
        double chosen;
        int size;
    } cases[] = {{10.5, 10}, {11.5, 12}, {12.0, 12}, {8.4, 8}};
    for (const Case& k : cases) {
        LabelFont f;
        ui.answerFont({QStringLiteral("Courier New"), k.chosen, true, false});
        chooseLabelFont(f);
        EXPECT_EQ(f.size, k.size) << k.chosen;
        EXPECT_EQ(f.name, QStringLiteral("Courier New"));
        EXPECT_TRUE(f.bold);
    }
    // The size 14 differs from the default, so it shows both that the dialog opens with the
    // current font and that cancelling leaves that font alone.
    LabelFont f;
    f.size = 14;
    ui.cancelFont();
    chooseLabelFont(f);
    EXPECT_EQ(ui.lastFontShown().size, 14.0);
    EXPECT_EQ(f.name, QStringLiteral("Arial"));
    EXPECT_EQ(f.size, 14);
}

// The single label at its positions of the sheet, nothing else on the page, in the chosen font.
TEST_F(Labels, SingleLabelPrintsAtItsFreePositions)
{
    LabelSheet sheet{};
    sheet[4] = sheet[16] = true; // positions 5 and 17
    LabelRequest r;
    r.lines = only({LabelName, LabelSection});
    r.twice = true;
    r.font = {QStringLiteral("Courier New"), 12, true, false};
    // Printing asks for a printer first, so the answer has to be waiting. The printer named here
    // is the one the job must go to.
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    ASSERT_TRUE(printEinzelEtikette(conn(), r, 1, sheet));
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Etiquettes"));
    EXPECT_EQ(printers->jobs().back().title, QStringLiteral("Vantrel  Imprimer étiquettes"));
    const QString pdf = testenv::keepPreview(lastPdf(), QStringLiteral("rptEinzelEtikette"));
    const auto w = testenv::pdfWords(pdf);
    // The words are "Aarau", "Muster" and "Hans", twice. An exact count also rules out stray text
    // elsewhere on the page.
    ASSERT_EQ(w.size(), 6u) << "two labels of three words";
    EXPECT_EQ(testenv::pdfPageCount(w), 1);
    // Position 5: column 2, row 2; position 17: column 2, row 6.
    const struct {
        size_t word;
        const char* text;
        double left, top;
    } expected[] = {{0, "Aarau", 4410, 2340}, {1, "Muster", 4410, 2340}, {3, "Aarau", 4410, 10755},
                    {4, "Muster", 4410, 10755}};
    std::vector<PdfWord> sorted = w;
    // Tops that differ by up to 100 twips count as one line, which is then ordered from left to
    // right. Small differences between words of a line thus don't disturb the order: section, name
    // and first name of the upper label, then the same for the lower one.
    std::sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.top < b.top - 100 || (std::abs(a.top - b.top) <= 100 && a.left < b.left);
    });
    for (const auto& e : expected) {
        const PdfWord& got = sorted[e.word];
        EXPECT_EQ(got.text, QString::fromUtf8(e.text));
        EXPECT_NEAR(got.left, e.left, kLabelTol) << e.text;
        // The text may start up to 20 twips above the label's top and must end within its height
        // of 1875.
        EXPECT_GE(got.top, e.top - 20) << e.text;
        EXPECT_LT(got.bottom, e.top + 1875) << e.text;
    }
    // The name line lies under the section line.
    EXPECT_GT(sorted[1].top, sorted[0].bottom - 10);
    // Courier New is expected to be embedded as Liberation Mono, and in bold because the request
    // asks for it. The test therefore depends on the fonts installed where it runs.
    EXPECT_TRUE(pdfFonts(pdf).contains(QStringLiteral("LiberationMono-Bold"))) << pdfFonts(pdf).toStdString();

    // Printed again without marking: the same places.
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    ASSERT_TRUE(printEinzelEtikette(conn(), r, 1, sheet));
    const auto again = words();
    ASSERT_EQ(again.size(), w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(again[i].text, w[i].text);
        EXPECT_NEAR(again[i].left, w[i].left, 1);
        EXPECT_NEAR(again[i].top, w[i].top, 1);
    }
}

// Every line and long names: each of two labels printed one above the other stays on its own
// label of the sheet, whole, in a smaller size where its lines need it.
TEST_F(Labels, ALongLabelStaysOnItsLabel)
{
    // Makes several lines too long at the default size, so the label has to shrink them to stay
    // within its width and height.
    conn().execute(
        QStringLiteral("UPDATE schuetzen SET namen = 'Schwarzenbach-Oberholzer', vorname = 'Jean-Christophe',"
                       " adresse = 'Chemin des Grands-Champs 122b', Ort = 'Lausanne-Ouchy' WHERE UserID = 1"));
    conn().execute(
        QStringLiteral("UPDATE sektion SET description = 'Société de tir des sous-officiers de Lausanne-Ville"
                       " et environs' WHERE sektionID = 1"));
    LabelSheet sheet{};
    sheet[0] = sheet[3] = true; // positions 1 and 4
    LabelRequest r;
    r.lines = {true, true, true, true, true, true, true, true};
    r.uebungId = 7;
    r.twice = true;
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    ASSERT_TRUE(printEinzelEtikette(conn(), r, 1, sheet));
    const auto w = words();
    // The upper label ends at 270 + 1830 = 2100 and the lower one starts at 2340. A word that runs
    // over the upper label lands in the gap between them and fails the check.
    const QRectF labels[] = {QRectF(450, 270, 3330, 1830), QRectF(450, 2340, 3330, 1875)};
    for (const PdfWord& word : w) {
        const QRectF box(QPointF(word.left, word.top), QPointF(word.right, word.bottom));
        EXPECT_TRUE(labels[0].adjusted(-10, -10, 10, 10).contains(box)
                    || labels[1].adjusted(-10, -10, 10, 10).contains(box))
            << word.text.toStdString() << " at " << word.top << " to " << word.bottom;
    }
    // Both whole, down to the birth date on the last line.
    int dates = 0;
    // The comparison adds 1 for each matching word. One date for each label shows that neither
    // text was cut off at the bottom.
    for (const PdfWord& word : w)
        dates += word.text == QLatin1String("12.03.1975");
    EXPECT_EQ(dates, 2);
    testenv::keepPreview(lastPdf(), QStringLiteral("rptEinzelEtikette-long"));
}

// Every ticked field stands on every label of either layout, whatever the names and the font: read
// back from the PDF, each label holds one printed line per line of its text, in order, each
// beginning as its field does (a line too long ends in "..."), within the label's box, down to the
// birth date, which prints whole. A long section name prints smaller than the lines that fit.
TEST_F(Labels, EveryTickedFieldStandsOnEveryLabelOfEitherLayout)
{
    auto& c = conn();
    c.execute(QStringLiteral("UPDATE sektion SET description = 'Société de tir des Mousquetaires de Saint-Légier-La Chiésaz'"
                             " WHERE sektionID = 1"));
    c.execute(QStringLiteral("UPDATE schuetzen SET adresse = 'Chemin des Grands-Champs-de-la-Veveyse 122b',"
                             " Ort = '1806 Saint-Légier-La Chiésaz' WHERE UserID = 1"));
    // Moves Zaugg to the section with the long name and lengthens the name as well, so the address
    // sheet also carries a long label without a birth date.
    c.execute(QStringLiteral("UPDATE schuetzen SET namen = 'Schwarzenbach-Oberholzer-Vonlanthen', vorname = 'Jean-Christophe',"
                             " sektionID = 1 WHERE UserID = 2"));
    c.execute(QStringLiteral("UPDATE gruppen SET gruppenname = 'Les Aigles du Haut-Lac et de la Riviera' WHERE gruppenid = 3"));
    const LabelLines every{true, true, true, true, true, true, true, true};
    const struct {
        const char* what;
        LabelLines lines;
    } options[] = {{"every option", every},
                   {"section and birth date", only({LabelSection, LabelName, LabelBirth})},
                   {"ticked at start", kLabelLinesAtStart}};
    // The default font, a larger bold one and a fixed-width italic one. Wide letters and large
    // sizes leave the least room, which is where lines get shortened.
    const LabelFont fonts[] = {LabelFont{}, {QStringLiteral("Arial"), 14, true, false},
                               {QStringLiteral("Courier New"), 12, false, true}};
    // The single label goes to the first and the last position of the sheet (the lowest row is the
    // shortest).
    LabelSheet firstAndLast{};
    firstAndLast[0] = firstAndLast[23] = true;
    const QRectF singleBoxes[] = {QRectF(450, 270, 3330, 1830), QRectF(8370, 14895, 3330, 1845)};

    // Two layouts, three choices of lines and three fonts make 18 prints, each measured against
    // its own expected texts.
    for (const bool single : {false, true})
        for (const auto& o : options)
            for (const LabelFont& font : fonts) {
                const std::string what = std::string(single ? "single label, " : "address labels, ") + o.what + ", "
                                         + font.name.toStdString() + " " + std::to_string(font.size);
                SCOPED_TRACE(what);
                LabelRequest r;
                r.lines = o.lines;
                r.uebungId = 7;
                r.twice = true;
                r.font = font;
                ShooterFilter all{false};
                // What each label is to hold, and its box on the sheet.
                std::vector<QString> texts;
                std::vector<std::pair<int, QRectF>> boxes;
                // Takes the expected texts from the same request and filter as the print that
                // follows, so text i belongs to label i. One shooter printed twice gives 2 texts,
                // all three shooters give 6.
                for (const db::Row& row : readLabelRows(c, r, single ? one(1) : all))
                    texts.push_back(labelText(o.lines, row));
                ui.answerPrintDialog(QStringLiteral("Etiquettes"));
                if (single) {
                    ASSERT_EQ(texts.size(), 2u);
                    ASSERT_TRUE(printEinzelEtikette(c, r, 1, firstAndLast));
                    for (const QRectF& b : singleBoxes)
                        boxes.emplace_back(1, b);
                } else {
                    ASSERT_EQ(texts.size(), 6u);
                    ASSERT_TRUE(printEtiketten(c, r, all));
                    // Works out the box from the label's number: 24 to a page, 3 to a row, columns
                    // 11900 / 3 apart and rows 2103 apart. Index 4 is column 1, row 1 counted from
                    // 0, so its left is about 4372 and its top 225 + 2103 = 2328.
                    for (size_t i = 0; i < texts.size(); ++i)
                        boxes.emplace_back(int(i / 24) + 1, QRectF(405 + double(i % 3) * 11900.0 / 3,
                                                                   225 + double((i % 24) / 3) * 2103, 3330, 1845));
                }
                const auto w = words();
                // Marks the words found inside some label. What is still unmarked after all labels
                // have been read was printed outside them.
                std::vector<bool> placed(w.size(), false);
                for (size_t i = 0; i < texts.size(); ++i) {
                    SCOPED_TRACE("label " + std::to_string(i + 1));
                    // The label's words in lines, top to bottom.
                    std::vector<std::vector<const PdfWord*>> printed;
                    for (size_t k = 0; k < w.size(); ++k) {
                        const PdfWord& x = w[k];
                        const QRectF box(QPointF(x.left, x.top), QPointF(x.right, x.bottom));
                        if (x.page != boxes[i].first || !boxes[i].second.adjusted(-10, -10, 10, 10).contains(box))
                            continue;
                        placed[k] = true;
                        // Words belong to one line if their bottoms lie within 40 twips. The
                        // comparison is with the first word collected for that line, so the line's
                        // reference does not drift as words are added.
                        auto line = std::find_if(printed.begin(), printed.end(), [&x](const auto& l) {
                            return std::abs(l.front()->bottom - x.bottom) < 40;
                        });
                        if (line == printed.end())
                            printed.push_back({&x});
                        else
                            line->push_back(&x);
                    }
                    // The lines were collected in the order the PDF gave its words, which need not
                    // be from top to bottom.
                    std::sort(printed.begin(), printed.end(), [](const auto& a, const auto& b) {
                        return a.front()->top < b.front()->top;
                    });
                    // Blank lines, such as the one before the birth date, leave no words in the
                    // PDF and must go before the counts are compared. Trimming also turns "Groupe:
                    // " into "Groupe:", which is what is printed for a shooter without a group.
                    QStringList lines = texts[i].split(QLatin1Char('\r'), Qt::SkipEmptyParts);
                    for (QString& l : lines)
                        l = l.trimmed();
                    lines.removeAll(QString());
                    ASSERT_EQ(printed.size(), size_t(lines.size())) << texts[i].toStdString();
                    for (size_t k = 0; k < printed.size(); ++k) {
                        // The leftmost word opens the line, whatever order the words were read in.
                        const PdfWord* first = *std::min_element(printed[k].begin(), printed[k].end(),
                                                                 [](auto a, auto b) { return a->left < b->left; });
                        QString shown = first->text;
                        // A shortened line may end inside its first word. Once the dots are
                        // removed, the rest must still be the beginning of that word and must not
                        // be empty.
                        if (shown.endsWith(QStringLiteral("...")))
                            shown.chop(3);
                        const QString field = lines[int(k)].section(QLatin1Char(' '), 0, 0);
                        EXPECT_FALSE(shown.isEmpty()) << field.toStdString();
                        EXPECT_TRUE(field.startsWith(shown)) << shown.toStdString() << " for " << field.toStdString();
                    }
                    // The birth date, last, whole.
                    if (o.lines[LabelBirth] && lines.last().contains(QLatin1Char('.'))) {
                        // A last line of more than one word compares as an empty string and fails.
                        // Shooters without a birth date don't get here, because their last line
                        // contains no dot.
                        EXPECT_EQ((printed.back().size() == 1 ? printed.back().front()->text : QString()).toStdString(),
                                  lines.last().toStdString());
                    }
                    // A long section name prints smaller than the name line below it.
                    if (o.lines[LabelSection]) {
                        // If no line matches, value(0) is an empty string, which was removed from
                        // the list above, so the index is -1 and the check is skipped. That
                        // happens for labels of shooters other than Muster. The first match for
                        // "Société" is the line with the bare section name, which stands above the
                        // one starting with "Section:".
                        const int section = int(lines.indexOf(lines.filter(QStringLiteral("Société")).value(0)));
                        const int name = int(lines.indexOf(lines.filter(QStringLiteral("Muster")).value(0)));
                        if (section >= 0 && name >= 0) {
                            // The height of a word's box stands in for its type size, as the PDF
                            // words carry no size here.
                            EXPECT_LT(printed[size_t(section)].front()->bottom - printed[size_t(section)].front()->top,
                                      printed[size_t(name)].front()->bottom - printed[size_t(name)].front()->top);
                        }
                    }
                }
                for (size_t k = 0; k < w.size(); ++k)
                    EXPECT_TRUE(placed[k]) << w[k].text.toStdString() << " off its label at " << w[k].left << ", "
                                           << w[k].top;
                // Among the three fonts just the default has size 9, so one sample is kept for
                // each layout.
                if (o.lines == every && font.size == 9)
                    testenv::keepPreview(lastPdf(), single ? QStringLiteral("rptEinzelEtikette-every")
                                                           : QStringLiteral("rptEtikette-every"));
            }
}

TEST_F(Labels, EveryPositionHasItsPlaceOnTheSheet)
{
    // The row distances alternate unevenly between 2070 and 2115 twips, so the tops are listed and
    // not computed. Position 17 shows the mapping: 16 % 3 = 1 gives the left edge 4410 and 16 / 3
    // = 5 gives the top 10755.
    const auto report = makeEinzelEtikette();
    const float tops[8] = {270, 2340, 4455, 6525, 8640, 10755, 12825, 14895};
    const float heights[8] = {1830, 1875, 1875, 1875, 1875, 1875, 1875, 1845};
    const float lefts[3] = {450, 4410, 8370};
    for (int n = 1; n <= 24; ++n) {
        const auto& l = report->control<reportengine::Label>(QStringLiteral("Label%1").arg(n));
        EXPECT_EQ(l.Left, lefts[(n - 1) % 3]) << n;
        EXPECT_EQ(l.Top, tops[(n - 1) / 3]) << n;
        EXPECT_EQ(l.Height, heights[(n - 1) / 3]) << n;
        EXPECT_EQ(l.Width, 3330) << n;
        EXPECT_EQ(l.font.size, 9) << n;
        EXPECT_TRUE(l.Caption.isEmpty()) << n;
    }
    EXPECT_EQ(report->ReportWidth, 11745);
    // The last row ends exactly at the bottom of the section: 14895 + 1845 = 16740.
    EXPECT_EQ(report->Detail().Height, 16740);
    // With margins of 0 the positions of the controls are also their distances from the corner of
    // the page, which the tests on printed words rely on.
    EXPECT_EQ(report->PageMargins.MarginLeft, 0);
    EXPECT_EQ(report->PageMargins.MarginTop, 0);
}

// Too few free positions: the message, the database untouched, no printer dialog.
TEST_F(Labels, TooFewFreePositionsLeaveTheDatabaseUntouched)
{
    // Plants values that a print would overwrite: an old group name and the number 9. If both
    // survive, the positions were checked before any work data was written.
    conn().execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = 'alt'"));
    conn().execute(QStringLiteral("DELETE FROM etikette"));
    conn().execute(QStringLiteral("INSERT INTO etikette (anzahl) VALUES (9)"));
    LabelSheet one{};
    one[3] = true;
    LabelRequest r;
    r.uebungId = 7;
    const struct {
        LabelSheet sheet;
        bool twice;
        const char* message;
    } cases[] = {{one, true, "Deux étiquettes au moins doivent être libres!"},
                 {LabelSheet{}, true, "Deux étiquettes au moins doivent être libres!"},
                 {LabelSheet{}, false, "Une étiquette au moins doit être libre!"}};
    for (const auto& k : cases) {
        r.twice = k.twice;
        // Removes the message of the previous case, so the count of one below holds for this case
        // alone.
        ui.clear();
        ui.answer(ui::Answer::OK);
        EXPECT_FALSE(printEinzelEtikette(conn(), r, 1, k.sheet));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, QString::fromUtf8(k.message));
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
    }
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_EQ(column("SELECT DISTINCT gruppenEt FROM schuetzen"), QStringLiteral("alt"));
    EXPECT_EQ(column("SELECT anzahl FROM etikette"), QStringLiteral("9"));
}

// A work-data step that fails rolls back, says so once and prints nothing.
TEST_F(Labels, AFailingWorkStepRollsBackAndEndsThePrint)
{
    conn().execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = 'alt'"));
    conn().execute(QStringLiteral("INSERT INTO etikette (anzahl) VALUES (9)"));
    // The trigger fails just the insert made by printing, which writes the number 1. The old group
    // names and the row with 9 must both be back afterwards, so the changes to the two tables have
    // to share one transaction.
    conn().execute(QStringLiteral(
        "CREATE TRIGGER boom BEFORE INSERT ON etikette WHEN NEW.anzahl = 1 BEGIN SELECT RAISE(ABORT, 'disque'); END"));
    LabelSheet sheet{};
    // All positions are free, so the single label gets past the placement check and reaches the
    // failing step.
    sheet.fill(true);
    LabelRequest r;
    r.uebungId = 7;
    // The first run prints the single label, the second the address labels; both must end in the
    // same way.
    for (int run = 0; run < 2; ++run) {
        ui.clear();
        ui.answer(ui::Answer::OK);
        const bool printed = run == 0 ? printEinzelEtikette(conn(), r, 1, sheet)
                                      : printEtiketten(conn(), r, ShooterFilter{false});
        EXPECT_FALSE(printed);
        ASSERT_EQ(ui.messages().size(), 1u) << run;
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("L'impression a été interrompue!"));
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
        // The failure has to come before the printer is asked for, so the user does not choose a
        // printer for a job that cannot start.
        for (const auto& call : ui.calls())
            EXPECT_NE(call.kind, QStringLiteral("printDialog"));
    }
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_EQ(column("SELECT DISTINCT gruppenEt FROM schuetzen"), QStringLiteral("alt"));
    EXPECT_EQ(column("SELECT anzahl FROM etikette"), QStringLiteral("9"));
}

TEST_F(Labels, ShooterWithoutSectionOrCancelledPrinterDialog)
{
    LabelSheet sheet{};
    sheet.fill(true);
    LabelRequest r;
    // Cancelled: nothing printed, nothing said.
    ui.cancelPrintDialog();
    EXPECT_FALSE(printEinzelEtikette(conn(), r, 1, sheet));
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_TRUE(ui.messages().empty());
    // A shooter without section: an empty page.
    conn().execute(QStringLiteral("UPDATE schuetzen SET sektionID = 9 WHERE UserID = 1"));
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    // No section has the number 9, so no label text appears. The print still counts as done and
    // returns true.
    EXPECT_TRUE(printEinzelEtikette(conn(), r, 1, sheet));
    EXPECT_TRUE(words().empty());
}

// 30 shooters: 24 labels on the first sheet, 6 on the second, across then down, in the order
// section, name, first name, birth date.
TEST_F(Labels, AddressLabelsFillTheSheetAcrossThenDown)
{
    auto& c = conn();
    c.execute(QStringLiteral("DELETE FROM schuetzen"));
    // Inserted in reverse, with Brugg's section id below Aarau's, so only the sort can order them.
    c.execute(QStringLiteral("UPDATE sektion SET description = 'Brugg' WHERE sektionID = 1"));
    c.execute(QStringLiteral("UPDATE sektion SET description = 'Aarau' WHERE sektionID = 2"));
    QStringList expected;
    for (int j = 0; j < 30; ++j)
        expected << QStringLiteral("P%1").arg(j + 1, 2, 10, QLatin1Char('0'));
    // The user numbers run against the expected order as well: label 15 gets number 86 and label
    // 16 gets 85. Neither number nor order of insertion can therefore produce the right sequence
    // by chance. Within each section the names N0 to N3 cover up to four shooters, whom the first
    // name tells apart.
    for (int j = 29; j >= 0; --j) {
        const bool aarau = j < 16;
        // The last two of Aarau share name and first name: the birth date decides.
        const QString vorname = j == 14 || j == 15 ? QStringLiteral("Zoe") : expected[j];
        const QString geb = j == 14 ? QStringLiteral("1970-01-01 00:00:00") : QStringLiteral("1980-01-01 00:00:00");
        c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID, mann) VALUES (?, ?, ?, ?, ?, -1)"),
                  {100 - j, QStringLiteral("N%1").arg(aarau ? j / 4 : (j - 16) / 4), vorname, geb, aarau ? 2 : 1});
    }
    LabelRequest r;
    r.lines = only({LabelName, LabelBirth});
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    ASSERT_TRUE(printEtiketten(c, r, ShooterFilter{false}));
    const QString pdf = testenv::keepPreview(lastPdf(), QStringLiteral("rptEtikette"));
    const auto w = testenv::pdfWords(pdf);
    EXPECT_EQ(testenv::pdfPageCount(w), 2);
    for (int j = 0; j < 30; ++j) {
        const QString id = j == 14 || j == 15 ? QStringLiteral("Zoe") : expected[j];
        const int page = j / 24 + 1;
        // Index 28, for instance, lies on page 2 as 28 % 24 = 4, so column 1 and row 1 counted
        // from 0.
        const int col = (j % 24) % 3, row = (j % 24) / 3;
        const double left = 405 + col * 11900.0 / 3, top = 225 + row * 2103.0;
        // The label's words: the name line at its top left, the date two lines below.
        const PdfWord* found = nullptr;
        // Looks for a word whose own corner is the label's corner. This pins the place of the
        // text, while the wider search below checks what the label contains.
        for (const PdfWord& x : w)
            if (x.page == page && std::abs(x.top - top) < kLabelTol && std::abs(x.left - left) < kLabelTol)
                found = &x;
        ASSERT_NE(found, nullptr) << "label " << j + 1;
        EXPECT_TRUE(found->text.startsWith(QLatin1Char('N'))) << j;
        const PdfWord* name = nullptr;
        const PdfWord* date = nullptr;
        for (const PdfWord& x : w)
            if (x.page == page && x.left > left - kLabelTol && x.left < left + 3330 && x.top > top - kLabelTol && x.top < top + 1845) {
                if (x.text == id)
                    name = &x;
                if (x.text.contains(QLatin1Char('.')))
                    date = &x;
            }
        // Both pointers stay null if the shooter is printed on a different label, so a wrong sort
        // order shows up here.
        ASSERT_NE(name, nullptr) << "label " << j + 1;
        ASSERT_NE(date, nullptr) << "label " << j + 1;
        EXPECT_EQ(date->text, j == 14 ? QStringLiteral("01.01.1970") : QStringLiteral("01.01.1980")) << j;
    }
    // Each label carries one date, and the dot occurs in no other word, so counting dates on page
    // 1 counts its labels.
    int onFirst = 0;
    for (const PdfWord& x : w)
        onFirst += x.page == 1 && x.text.contains(QLatin1Char('.')) ? 1 : 0;
    EXPECT_EQ(onFirst, 24);
}

TEST_F(Labels, AddressLabelsPrintedTwiceAndWithoutLeague)
{
    LabelRequest r;
    r.lines = only({LabelName});
    r.twice = true;
    r.font = {QStringLiteral("Arial"), 11, false, true};
    ShooterFilter aarau{false};
    aarau.sektionId = 1;
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    ASSERT_TRUE(printEtiketten(conn(), r, aarau));
    // Sorted by line and then from left to right, as the order of words in a PDF need not be the
    // order in which they are read.
    std::vector<PdfWord> w = words();
    std::sort(w.begin(), w.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.top < b.top - 100 || (std::abs(a.top - b.top) <= 100 && a.left < b.left);
    });
    QStringList order;
    for (const PdfWord& x : w)
        order << x.text;
    EXPECT_EQ(order.join(u' '), QStringLiteral("Bron Léa Bron Léa Muster Hans Muster Hans"));
    // Each label has two words, so index 6 is the first word of the fourth label. With three
    // labels to a row, that label starts the second row.
    EXPECT_NEAR(w[6].top, 225 + 2103, kLabelTol) << "the fourth label opens the second row";
    EXPECT_TRUE(pdfFonts(lastPdf()).contains(QStringLiteral("LiberationSans-Italic")));

    // No league row 1: no `etikette` row, so no label.
    conn().execute(QStringLiteral("DELETE FROM liga"));
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    // The job is still sent, with a page that has no words, which makes it the second one in the
    // list.
    printEtiketten(conn(), r, aarau);
    EXPECT_EQ(printers->jobs().size(), 2u);
    EXPECT_TRUE(words().empty());
}

TEST_F(Labels, AddressLabelLayout)
{
    const auto report = makeEtikette();
    EXPECT_EQ(report->Columns, 3);
    // Three columns share this width, so a column is 11900 / 3, about 3967 twips, wide. The text
    // field of 3330 starting at 405 ends at 3735 and stays inside it.
    EXPECT_EQ(report->ReportWidth, 11900);
    EXPECT_EQ(report->Detail().Height, 2103);
    const auto& f = report->control<reportengine::TextField>(QStringLiteral("Field1"));
    // The one field takes its text from this column, so whatever fills the report's data has to
    // supply the finished label text under that name.
    EXPECT_EQ(f.DataField, QStringLiteral("sPrint"));
    EXPECT_EQ(QRectF(f.Left, f.Top, f.Width, f.Height), QRectF(405, 225, 3330, 1845));
    EXPECT_EQ(report->Title, QStringLiteral("Vantrel  Imprimer étiquettes"));
}

// ---------------------------------------------------------------- the dialogs

TEST_F(Labels, SingleLabelDialogMapOptionsAndFont)
{
    // The dialog gets no shooter passed in; the global user number names the one whose label is
    // printed, and it must be set before printing.
    gUserID = 1;
    frmEinzelEtikette d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimer des etiquettes individuelles"));
    for (int i = 0; i < 24; ++i)
        EXPECT_FALSE(d.isFree(i)) << i;
    // The text box gives line ends back as "\n", so the sample's "\r\n" is converted before the
    // comparison.
    EXPECT_EQ(d.txtVorschau->toPlainText(), QString(kLabelPreviewAtStart).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(u'\r'))
        << "the sample until the first click";
    // The name belongs on every single label, so its box is ticked and can't be changed.
    EXPECT_FALSE(d.chkDruck[LabelName]->isEnabled());
    // Exercise 8 has no groups and is left out. The list holds one entry ahead of "Gruppen 300",
    // which is why that sits at index 1.
    ASSERT_EQ(d.cboUebung->count(), 2);
    EXPECT_EQ(d.cboUebung->itemText(1), QStringLiteral("Gruppen 300"));
    // Positions: 255 x 495 twips, three a row from 150 / 300.
    EXPECT_EQ(d.lblEtikette[4]->geometry(), ui::twipsToPixels(QRectF(630, 540, 495, 255)));

    // One position is clicked with the mouse and the others through the handler, to cover both
    // ways in. A second click on index 2 makes it occupied again.
    QTest::mouseClick(d.lblEtikette[4], Qt::LeftButton);
    d.lblEtikette_Click(16);
    d.lblEtikette_Click(2);
    d.lblEtikette_Click(2);
    EXPECT_TRUE(d.isFree(4));
    EXPECT_TRUE(d.isFree(16));
    EXPECT_FALSE(d.isFree(2));
    EXPECT_EQ(d.lblEtikette[4]->palette().color(QPalette::Window), d.palette().color(QPalette::Base));
    EXPECT_EQ(d.lblEtikette[2]->palette().color(QPalette::Window), QColor(64, 64, 64));

    // Any change of the ticks rebuilds the preview, so the sample's trailing blanks are gone from
    // here on.
    d.chkDruck[LabelSpecial]->click();
    EXPECT_EQ(d.txtVorschau->toPlainText(),
              QStringLiteral("\n   Abl:       Ziel:       Pkt:       Mou:\n   Groupe: groupe modèle\n"
                             "   Section: section modèle\n   License: 129233\n   Modèle Jean\n\n   22.10.1958"));
    d.chkZwei->setChecked(true);
    d.cboUebung->setCurrentIndex(1);
    ui.answerFont({QStringLiteral("Courier New"), 10.5, false, false});
    d.cmdSchrift->click();
    // The font dialog opens with the label's current font. The 10.5 chosen in it is kept as 10, as
    // the check after printing shows.
    EXPECT_EQ(ui.lastFontShown().name, QStringLiteral("Arial"));
    EXPECT_EQ(ui.lastFontShown().size, 9.0);

    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    d.cmdDrucken->click();
    EXPECT_TRUE(d.lastPrinted());
    const QString pdf = lastPdf();
    const auto w = words();
    ASSERT_NE(testenv::findWord(w, QStringLiteral("Aigles")), nullptr);
    // Positions 5 and 17 both lie in the second column, so the left edge is the same whichever of
    // the two words is found.
    EXPECT_NEAR(testenv::findWord(w, QStringLiteral("Abl:"))->left, 4410, kLabelTol);
    EXPECT_TRUE(pdfFonts(pdf).contains(QStringLiteral("LiberationMono")));
    // The dialog keeps its map and options.
    EXPECT_TRUE(d.isFree(4));
    EXPECT_TRUE(d.isFree(16));
    EXPECT_TRUE(d.chkZwei->isChecked());
    EXPECT_EQ(d.labelFont().size, 10);

    d.cmdAlleFrei->click();
    for (int i = 0; i < 24; ++i)
        EXPECT_TRUE(d.isFree(i));
    d.cmdNichtFrei->click();
    for (int i = 0; i < 24; ++i)
        EXPECT_FALSE(d.isFree(i));

    // Reopened: Arial 9 again.
    frmEinzelEtikette again;
    EXPECT_EQ(again.labelFont().name, QStringLiteral("Arial"));
    EXPECT_EQ(again.labelFont().size, 9);
}

TEST_F(Labels, AddressLabelDialogFiltersAndPreview)
{
    frmEtiketten d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Impression d'étiquettes"));
    ASSERT_EQ(d.cboTyp->count(), 13);
    EXPECT_EQ(d.cboTyp->currentText(), QStringLiteral("(Nicht definiert)"));
    EXPECT_EQ(d.cboSektion->itemText(0), QStringLiteral("(Toutes les sections)"));
    EXPECT_EQ(d.cboSektion->count(), 3);
    // Two clicks leave the box as it was but make the dialog rebuild its preview, which now shows
    // the spelling used for address labels.
    d.chkDruck[LabelLicence]->click();
    d.chkDruck[LabelLicence]->click();
    EXPECT_TRUE(d.txtVorschau->toPlainText().contains(QStringLiteral("   Lizenz: 129233")));

    d.cboSektion->setCurrentIndex(d.cboSektion->findText(QStringLiteral("Aarau")));
    d.cboTyp->setCurrentIndex(d.cboTyp->findText(QStringLiteral("Cours 1")));
    const ShooterFilter f = d.filter();
    EXPECT_FALSE(f.single);
    EXPECT_EQ(f.sektionId, 1);
    EXPECT_EQ(f.typ, QStringLiteral("Cours 1"));
    // Switches these three off, which leaves the name alone. The line "Section: Aarau" disappears
    // with them, although LabelSection itself is not touched.
    d.chkDruck[LabelGroup]->click();
    d.chkDruck[LabelLicence]->click();
    d.chkDruck[LabelBirth]->click();
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    d.cmdDrucken->click();
    EXPECT_TRUE(d.lastPrinted());
    QStringList texts;
    for (const PdfWord& x : words())
        texts << x.text;
    // Muster is in the section but has another type, and Zaugg has the type but is in another
    // section. Bron alone meets both conditions.
    EXPECT_EQ(texts.join(u' '), QStringLiteral("Bron Léa"));
    EXPECT_EQ(d.cboTyp->currentText(), QStringLiteral("Cours 1")) << "the dialog stays as it was";
}

TEST_F(Labels, MenuCommandsOpenTheLabelDialogs)
{
    frmmirel w;
    registerAllCommands(w);
    auto* item = new QTreeWidgetItem(w.lstSchuetzen, {QStringLiteral("Muster")});
    // The tag carries the shooter's number. The command has to read it from the selected item, so
    // the item is made both current and selected.
    mainwindow::setItemTag(item, 3);
    w.lstSchuetzen->setCurrentItem(item);
    item->setSelected(true);
    QString opened;
    // The handler runs in place of the modal dialog and ends it as rejected. It also checks that
    // the user number is already set when the dialog opens, since the dialog depends on it.
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        EXPECT_EQ(gUserID, 3);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(w.runCommand(QStringLiteral("mnuUserEtikette")));
    EXPECT_EQ(opened, QStringLiteral("frmEinzelEtikette"));
    // Replaces the first handler and drops the check of the user number, because these labels are
    // not tied to the selected shooter.
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(w.runCommand(QStringLiteral("mnuDruckEtiketten")));
    EXPECT_EQ(opened, QStringLiteral("frmEtiketten"));
}

} // namespace printing
