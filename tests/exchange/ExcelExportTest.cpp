// The ranking workbook: the worksheet of each report type read back from the file, and the
// command from the menu through the evaluation to the file.
#include "reports/EvaluateFixture.h"

#include "exchange/ExcelExport.h"
#include "mainwindow/FlexGrid.h"

#include <QDialog>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// The work tables as an evaluation could leave them, over the festival's sections, shooters and
// exercises: a shooter without section, a result with a missing weapon, a section row without
// section and one without exercise, groups without members, with result 0, equal groups (the
// later group entered its first member earlier), two groups of one name in two fields (one stored
// with blanks, a no-break space and a tab around it, which are no part of the name), a ranked
// group name that no group has; two sections of equal averages whose best results differ.
const char* kWorkTables = R"sql(
DELETE FROM rangierung; DELETE FROM resultat_auswertung; DELETE FROM sektionsrangliste; DELETE FROM gruppenrang;
INSERT INTO liga (ligaID, description) VALUES (91, 'Ligue A'), (92, 'Ligue B');
UPDATE sektion SET ligaID = 91, durchschnitt = 88.25, JahrA = 20, JahrB = 21, JahrC = NULL WHERE sektionID = 1;
UPDATE sektion SET ligaID = 92, durchschnitt = NULL, JahrA = 8, JahrB = 9, JahrC = 10 WHERE sektionID = 2;
INSERT INTO altersstufen (alterID, description, kurz) VALUES (91, 'Elite', 'E'), (92, 'Vétéran', 'V');
UPDATE schuetzen SET alterskatid = 91, adresse = NULL;
UPDATE schuetzen SET alterskatid = 92, adresse = 'Grand-Rue 1' WHERE UserID = 3;
INSERT INTO schuetzen (UserID, namen, vorname, sektionID, alterskatid) VALUES (60, 'Ohne', 'Sektion', 77, 91);
INSERT INTO gewehr (gewehrID, description) VALUES (91, 'Fass 90'), (92, 'Karabiner 31');
INSERT INTO rangierung (zufall, UserID, resultat, rang) VALUES (9, 4, 95.5, 1), (9, 1, 90, 2), (9, 3, 90, 2), (9, 60, 80, 3);
INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, resultatber, oldwert, kranz, karte) VALUES
    (9, 1, 1, 92, 45, 44, -1, 0), (9, 2, 4, 91, 48, NULL, -1, -1), (9, 1, 4, 91, 47, NULL, 0, 0),
    (9, 1, 3, 92, 41.5, NULL, 0, -1), (9, 1, 60, 91, 30, NULL, 0, 0), (9, 1, 1, 99, 20, NULL, 0, 0);
INSERT INTO sektionsrangliste (sektionID, uebungid, sk, sektion, anzschuetzen, anzPflicht, sumPflicht, anzmin,
                               sumNoPflicht, proNoPflicht, sorta) VALUES
    (1, 1, 2, 88.5, 12, 6, 530.5, 2, 60, 40, '00970093'), (2, 1, 1, 92.25, 8, 5, 470, 3, 50, 30, '0095'),
    (2, 2, 1, 88.5, 8, 5, 440, 3, 50, 30, '009600950094'), (77, 1, 1, 99, 1, 1, 1, 1, 1, 1, '0001'),
    (1, 99, 1, 99, 1, 1, 1, 1, 1, 1, '0001');
INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'Feld A'), (2, 2, 'Feld B');
INSERT INTO gruppen (gruppenid, feldid, gruppenname, resultatgrp, sort1, sort2, sort3, sort4) VALUES
    (1, 1, 'Les Aigles', 180, 95, 0, 0, 0), (2, 1, 'Les Lynx', 190, 90, 0, 0, 0),
    (3, 2, char(160) || ' Les Aigles ' || char(9), 175, 88, 1, 0, 0),
    (4, 2, 'Sans membres', 200, 0, 0, 0, 0), (5, 1, 'Zéro', 0, 0, 0, 0, 0), (6, 2, 'Les Ours', 180, 95, 0, 0, 0);
INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES
    (9, 1, 3), (10, 1, 1), (3, 2, 1), (4, 2, 4), (5, 3, 4), (6, 5, 1), (7, 6, 99), (8, 6, 4);
INSERT INTO gruppenrang (gruppenname, resultat, rang) VALUES ('Les Lynx', 190, 1), ('Les Aigles', 180, 2),
    ('Personne', 100, 3);
)sql";

// A worksheet read back: its name and its rows, each cell "s:" text, "n:" number, "b:" boolean
// or "" when the row has no cell there.
struct ReadSheet {
    QStringList sheetNames;
    std::vector<QStringList> rows;
};

// Lets unzip -p print one member to its standard output, so nothing is unpacked into the folder
// whose files the tests list. If unzip cannot start or the member is not there, the result is
// empty; the XML reader then meets a premature end and the caller sees missing sheets or rows, not
// an error.
QByteArray unzipped(const QString& file, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(testenv::kHangMs);
    return p.readAllStandardOutput();
}

// Turns the letters of a cell reference into a column counted from 0, reading them in base 26 with
// A as 1: "C5" gives 3 - 1 = 2, "AA3" gives 1 * 26 + 1 - 1 = 26. The letters must be capitals; a
// reference without letters gives -1, which is no column.
int columnIndex(const QString& ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
    }
    return c - 1;
}

// Reads three XML parts of the package: the sheet names, the shared strings, and the cells of
// sheet1. The strings must come before the cells, because a text cell holds an index into them.
// Further sheets would show up by name, but their cells are not read.
ReadSheet readWorkbook(const QString& file)
{
    ReadSheet out;
    QXmlStreamReader book(unzipped(file, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd())
        if (book.readNext() == QXmlStreamReader::StartElement && book.name() == QLatin1String("sheet"))
            out.sheetNames << book.attributes().value(QLatin1String("name")).toString();

    // A text cell's index counts shared strings, while this list counts t elements. The two agree
    // as long as a string has a single t; one split into formatted runs has several and would
    // shift the strings after it.
    QStringList shared;
    QXmlStreamReader strings(unzipped(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared << strings.readElementText();

    QXmlStreamReader sheet(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Set at a c element and used at the v element inside it. A cell without v adds nothing to its
    // row.
    QString type;
    int column = 0;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("row")) {
            out.rows.emplace_back();
        } else if (sheet.name() == QLatin1String("c")) {
            type = sheet.attributes().value(QLatin1String("t")).toString();
            column = columnIndex(sheet.attributes().value(QLatin1String("r")).toString());
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // The prefix keeps the stored cell type in the comparison, so the text 190 and the
            // number 190 differ. Numbers are parsed and printed again with up to 15 significant
            // digits, so 190 and 190.0 in the file both read as n:190. A cell without a type
            // attribute counts as a number.
            QString cell;
            if (type == QLatin1String("s"))
                cell = QStringLiteral("s:") + shared.value(v.toInt());
            else if (type == QLatin1String("b"))
                cell = QStringLiteral("b:") + v;
            else if (type == QLatin1String("str") || type == QLatin1String("inlineStr"))
                cell = QStringLiteral("s:") + v;
            else
                cell = QStringLiteral("n:") + QString::number(v.toDouble(), 'g', 15);
            QStringList& row = out.rows.back();
            // Empty cells can be absent from the sheet, so the row is filled up to the cell's own
            // column. For a shooter without address the row has four cells when the place arrives
            // at column 5: the loop adds strings for 4 and 5, and 4 stays empty.
            while (row.size() <= column)
                row << QString();
            row[column] = cell;
        }
    }
    return out;
}

QStringList header(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QStringLiteral("s:") + QString::fromUtf8(n);
    return out;
}

// A row as expected: "" for an empty cell; trailing empty cells are not written.
QStringList row(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells)
        out << QString::fromUtf8(c);
    while (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

// One expected worksheet, shared by the report types that lead to it. The statement text only
// labels a failure. The sheet name is compared with its exact case, and both Rangliste and
// rangliste occur.
struct SheetCase {
    const char* statement;
    std::vector<int> reportTypes;
    const char* sheet;
    QStringList header;
    std::vector<QStringList> rows;
};

// The report types in the list together cover 0 to 8. The order of the entries counts: the command
// test takes the shooter ranking's header as entry 1.
const std::vector<SheetCase>& sheetCases()
{
    // Rows whose partner is missing drop out: shooter 60 with section 77, the result with weapon
    // 99, the section rows for section 77 and exercise 99. The group list also lacks the group
    // without members, though it has 200, and the one with result 0. Les Aigles of Feld A shows
    // the section of shooter 3, whose membership 9 comes before 10. The group ranking goes by
    // name, so rank 2 appears once for each of the two fields, both times with the ranked 180.
    static const std::vector<SheetCase> cases = {
        {"groups by field",
         {0},
         "Rangliste",
         header({"programm", "Feldname", "gruppenname", "resultat", "sektionsname", "sort1", "sort2", "sort3", "sort4"}),
         {row({"s:Tir de section", "s:Feld A", "s:Les Lynx", "n:190", "s:Société de tir Müller & Fils", "n:90", "n:0",
               "n:0", "n:0"}),
          row({"s:Tir de section", "s:Feld A", "s:Les Aigles", "n:180", "s:Tireurs du Lac", "n:95", "n:0", "n:0", "n:0"}),
          row({"s:Cible \"Art\"", "s:Feld B", "s:Les Ours", "n:180", "s:Tireurs du Lac", "n:95", "n:0", "n:0", "n:0"}),
          row({"s:Cible \"Art\"", "s:Feld B", "s:Les Aigles", "n:175", "s:Tireurs du Lac", "n:88", "n:1", "n:0",
               "n:0"})}},
        {"shooter ranking",
         {1, 6, 7, 8},
         "Rangliste",
         header({"rang", "resultat", "namen", "vorname", "adresse", "Ort", "geboren", "mann", "frau", "sektionsname"}),
         {row({"n:1", "n:95.5", "s:Caduff-Rüegsegger", "s:Carla-Maria", "", "s:Rolle", "s:09.01.1988", "b:0", "b:0",
               "s:Tireurs du Lac"}),
          row({"n:2", "n:90", "s:Müller & <Fils>", "s:Jean", "", "s:Féchy", "s:14.03.1975", "b:1", "b:0",
               "s:Société de tir Müller & Fils"}),
          row({"n:2", "n:90", "s:Brunner", "s:Beat", "s:Grand-Rue 1", "", "s:30.11.1958", "b:1", "b:0",
               "s:Tireurs du Lac"})}},
        {"results ranking",
         {2, 5},
         "rangliste",
         header({"programm", "datum", "rang", "mann", "namen", "vorname", "adresse", "ort", "geboren", "kurz", "verein",
                 "sektionsname", "waffe", "resultat", "anhang", "kranz", "karte"}),
         {row({"s:Cible \"Art\"", "s:13.05.2024", "n:1", "b:0", "s:Caduff-Rüegsegger", "s:Carla-Maria", "", "s:Rolle",
               "s:09.01.1988", "s:E", "s:01VD0002", "s:Tireurs du Lac", "s:Fass 90", "n:48", "", "b:1", "b:1"}),
          row({"s:Tir de section", "s:12.05.2024", "n:1", "b:0", "s:Caduff-Rüegsegger", "s:Carla-Maria", "", "s:Rolle",
               "s:09.01.1988", "s:E", "s:01VD0002", "s:Tireurs du Lac", "s:Fass 90", "n:47", "", "b:0", "b:0"}),
          row({"s:Tir de section", "s:12.05.2024", "n:2", "b:1", "s:Müller & <Fils>", "s:Jean", "", "s:Féchy",
               "s:14.03.1975", "s:E", "s:01VD0001", "s:Société de tir Müller & Fils", "s:Karabiner 31", "n:45", "n:44",
               "b:1", "b:0"}),
          row({"s:Tir de section", "s:12.05.2024", "n:2", "b:1", "s:Brunner", "s:Beat", "s:Grand-Rue 1", "",
               "s:30.11.1958", "s:V", "s:01VD0002", "s:Tireurs du Lac", "s:Karabiner 31", "n:41.5", "", "b:0",
               "b:1"})}},
        {"section ranking",
         {3},
         "rangliste",
         header({"programm", "datum", "sektionsname", "sektionsnummer", "kategorie", "klasse", "JahrA", "JahrB", "JahrC",
                 "teilnehmerschnitt", "resultat", "anzschuetzen", "anzPflicht", "sumPflicht", "anzmin", "sumNoPflicht",
                 "proNoPflicht", "sorta"}),
         // Equal averages: the best results decide, 97 and 93 before 96, 95 and 94.
         {row({"s:Tir de section", "s:12.05.2024", "s:Tireurs du Lac", "s:01VD0002", "s:Ligue B", "n:1", "n:8", "n:9",
               "n:10", "", "n:92.25", "n:8", "n:5", "n:470", "n:3", "n:50", "n:30", "s:0095"}),
          row({"s:Tir de section", "s:12.05.2024", "s:Société de tir Müller & Fils", "s:01VD0001", "s:Ligue A", "n:2",
               "n:20", "n:21", "", "n:88.25", "n:88.5", "n:12", "n:6", "n:530.5", "n:2", "n:60", "n:40", "s:00970093"}),
          row({"s:Cible \"Art\"", "s:13.05.2024", "s:Tireurs du Lac", "s:01VD0002", "s:Ligue B", "n:1", "n:8", "n:9",
               "n:10", "", "n:88.5", "n:8", "n:5", "n:440", "n:3", "n:50", "n:30", "s:009600950094"})}},
        {"group ranking",
         {4},
         "Rangliste",
         header({"rang", "gruppenname", "resultat", "Feldname", "sektionsname"}),
         {row({"n:1", "s:Les Lynx", "n:190", "s:Feld A", "s:Société de tir Müller & Fils"}),
          row({"n:2", "s:Les Aigles", "n:180", "s:Feld A", "s:Tireurs du Lac"}),
          row({"n:2", "s:Les Aigles", "n:180", "s:Feld B", "s:Tireurs du Lac"})}},
    };
    return cases;
}

// Each test starts with the work tables above and a fresh folder, so it can compare the folder's
// whole list of files and notice a leftover. The base class sets up first, because the script
// updates sections and shooters that must already exist.
class ExcelExportTest : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QString::fromUtf8(kWorkTables));
        folder = testenv::freshDir(QStringLiteral("excel"));
    }
    // A file that must survive byte for byte.
    QString oldFile(const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        // Opened without text mode, so the carriage return and line feed reach the disk unchanged
        // on every platform and bytes() can compare them exactly.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien classeur\r\n");
        return path;
    }
    // A missing or unreadable file comes back as empty bytes, which differ from the known content,
    // so a deleted file fails the comparison just as a changed one does.
    QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList filesInFolder() const { return files(folder); }

    QString folder;
};

TEST_F(ExcelExportTest, EachStatementGivesItsSheetHeaderRowsAndCellTypes)
{
    for (const SheetCase& c : sheetCases())
        for (int type : c.reportTypes) {
            SCOPED_TRACE(std::string(c.statement) + " " + std::to_string(type));
            const QString path = oldFile(QStringLiteral("rangliste.xlsx"));
            exchange::writeRankingWorkbook(*gConnection, type, path);
            const ReadSheet read = readWorkbook(path);
            EXPECT_EQ(read.sheetNames, QStringList{QString::fromLatin1(c.sheet)});
            ASSERT_FALSE(read.rows.empty());
            EXPECT_EQ(read.rows.front(), c.header);
            // Needs at least the header row, since begin() + 1 is not valid on an empty list; the
            // assertion above stops the test in that case.
            const std::vector<QStringList> data(read.rows.begin() + 1, read.rows.end());
            EXPECT_EQ(data, c.rows);
            // Only the workbook stays: no temporary file beside it.
            EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("rangliste.xlsx")});
        }
}

// A profile whose first exercise row names a field exports that field's groups, in the order of
// its group list.
TEST_F(ExcelExportTest, TheGroupsOfTheFieldTheProfileNames)
{
    // The row with the lower subID names field 2 and the other names field 1, so getting the
    // groups of Feld B shows that the first row decides. The group without members is left out
    // although its 200 is the highest; 180 comes before 175, and with the header that makes three
    // rows.
    exec(QStringLiteral("INSERT INTO auswertung (auswID, description, report) VALUES (9, 'Groupes B', 0);"
                        "INSERT INTO subauswertung (subID, auswID, uebungID, feldid) VALUES (90, 9, 2, 2), (91, 9, 1, 1);"));
    const QString path = oldFile(QStringLiteral("groupes.xlsx"));
    exchange::writeRankingWorkbook(*gConnection, 0, path, 9);
    const ReadSheet read = readWorkbook(path);
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[1][2], QStringLiteral("s:Les Ours"));
    EXPECT_EQ(read.rows[2][2], QStringLiteral("s:Les Aigles"));
    EXPECT_EQ(read.rows[2][1], QStringLiteral("s:Feld B"));
}

TEST_F(ExcelExportTest, AReportTypeOutsideTheListLeavesTheFile)
{
    // The nearest numbers on either side of the report types 0 to 8. The call returns without an
    // exception and writes nothing.
    for (int type : {-1, 9}) {
        const QString path = oldFile(QStringLiteral("alt.xlsx"));
        exchange::writeRankingWorkbook(*gConnection, type, path);
        EXPECT_EQ(bytes(path), QByteArray("ancien classeur\r\n")) << type;
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("alt.xlsx")});
    }
}

TEST_F(ExcelExportTest, AFolderThatCannotBeWrittenIsToldAndTheFileStays)
{
    // The test does not create the folder named missing, so no file can be opened there. The
    // export reports this as db::DbError, the type a caller has to catch for file errors too.
    const QString path = folder + QStringLiteral("/missing/rangliste.xlsx");
    EXPECT_THROW(exchange::writeRankingWorkbook(*gConnection, 1, path), db::DbError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ExcelExportTest, ARefusedEvaluationLeavesTheOldFileByteForByte)
{
    // A profile without exercises: Evaluate refuses it, and the work tables of an earlier run
    // are not exported.
    exec(QStringLiteral("INSERT INTO auswertung (auswID, description, report) VALUES (3, 'Vide', 1);"));
    // Loaded again after the insert, since the new profile needs its node before Ausw3 can be
    // selected.
    LadenListen();
    select(QStringLiteral("Ausw3"));
    const QString path = oldFile(QStringLiteral("rangliste.xlsx"));
    ui.answerFile(path);
    ui.answer(ui::Answer::OK);
    ASSERT_TRUE(window().runCommand(QStringLiteral("mnuDatExpExcel(0)")));
    EXPECT_EQ(bytes(path), QByteArray("ancien classeur\r\n"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("rangliste.xlsx")});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().front().text,
              QStringLiteral("Le profil d'évaluation ne détient pas de profil de programme de tir!"));
    // The menu grid ends on the same row as after a successful export, so a refusal does not leave
    // it elsewhere.
    EXPECT_EQ(window().flexMenue->row(), 8);
}

TEST_F(ExcelExportTest, TheCommandEvaluatesTheSelectedProfileAndWritesItsRanking)
{
    // An exercise node stands for its profile; a name typed without extension gets ".xlsx".
    select(QStringLiteral("Suba2"));
    const QString path = folder + QStringLiteral("/classement.xlsx");
    ui.answerFile(folder + QStringLiteral("/classement"));
    ASSERT_TRUE(window().runCommand(QStringLiteral("mnuDatExpExcel(0)")));
    // The save dialog is the first call to the user interface, so the file is asked for before the
    // evaluation shows anything.
    ASSERT_EQ(ui.calls().front().kind, QStringLiteral("saveFile"));
    EXPECT_EQ(ui.calls().front().filter, QStringLiteral("Excel Tabelle (*.xlsx)"));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(protocol().back(), QStringLiteral("Evaluatio terminée avec succès!"));
    EXPECT_EQ(window().flexMenue->row(), 8);

    const ReadSheet read = readWorkbook(path);
    EXPECT_EQ(read.sheetNames, QStringList{QStringLiteral("Rangliste")});
    ASSERT_FALSE(read.rows.empty());
    EXPECT_EQ(read.rows.front(), sheetCases()[1].header);
    // The rows are this run's ranking, in its order.
    QStringList expected;
    // The expected rows come from the tables after the run. The inner joins drop a shooter without
    // a section, as the workbook does, and rowid keeps equal ranks in the order of their
    // insertion.
    for (const db::Row& r : gConnection->query(QStringLiteral(
             "SELECT rangierung.rang, schuetzen.namen FROM rangierung INNER JOIN schuetzen ON schuetzen.UserID ="
             " rangierung.UserID INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
             " ORDER BY rangierung.rang, rangierung.rowid")))
        expected << QStringLiteral("n:%1 s:%2").arg(r.at(0).toInt()).arg(r.at(1).toString());
    QStringList written;
    // Starts at 1 to pass the header. Columns 0 and 2 are rang and namen, so a row gives text such
    // as "n:1 s:Brunner", the form built above. value() gives an empty string for a missing
    // column, so a short row shows up as a difference and does not crash the test.
    for (size_t i = 1; i < read.rows.size(); ++i)
        written << read.rows[i].value(0) + QLatin1Char(' ') + read.rows[i].value(2);
    // Two empty lists would be equal, so the number of rows is checked on its own.
    EXPECT_EQ(written.size(), 4);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("classement.xlsx")});
}

// Another station's run commits the moment this station's run has committed, before the workbook
// is written: the workbook holds this run's ranking all the same.
TEST_F(ExcelExportTest, AnotherStationsRunAfterThisOneDoesNotReachTheWorkbook)
{
    select(QStringLiteral("Ausw1"));
    const QString path = folder + QStringLiteral("/classement.xlsx");
    ui.answerFile(path);
    const auto other = db::Connection::open(gConnection->path());
    QStringList expected;
    ui.onProcessEvents([&] {
        // The hook can run many times, so it has to pick its moment: not again once expected is
        // filled, not inside this station's transaction, and not before rangierung has rows with
        // zufall 1200. The fixture's own rows carry 9, so 1200 marks the rows of this run.
        if (!expected.isEmpty() || gConnection->inTransaction() || count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE zufall = 1200")) == 0)
            return;
        for (const db::Row& r : other->query(QStringLiteral(
                 "SELECT rangierung.rang, schuetzen.namen FROM rangierung INNER JOIN schuetzen ON schuetzen.UserID ="
                 " rangierung.UserID INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                 " ORDER BY rangierung.rang, rangierung.rowid")))
            expected << QStringLiteral("n:%1 s:%2").arg(r.at(0).toInt()).arg(r.at(1).toString());
        other->execute(QStringLiteral("DELETE FROM rangierung"));
        // A single row for shooter 3 replaces the four, so an export that read the table after
        // this point would give a different list.
        other->execute(QStringLiteral("INSERT INTO rangierung (zufall, UserID, resultat, rang) VALUES (1200, 3, 1, 1)"));
    });
    ASSERT_TRUE(window().runCommand(QStringLiteral("mnuDatExpExcel(0)")));
    // Tells a hook that did not find its moment apart from a wrong workbook; without this check
    // both would fail in the same comparison at the end.
    ASSERT_EQ(expected.size(), 4) << "the other station's run came after this one";
    const ReadSheet read = readWorkbook(path);
    QStringList written;
    for (size_t i = 1; i < read.rows.size(); ++i)
        written << read.rows[i].value(0) + QLatin1Char(' ') + read.rows[i].value(2);
    EXPECT_EQ(written, expected);
}

TEST_F(ExcelExportTest, ACancelledDialogChangesNothing)
{
    select(QStringLiteral("Ausw1"));
    ui.answerFile(QString());
    ASSERT_TRUE(window().runCommand(QStringLiteral("mnuDatExpExcel(0)")));
    // The four rows are the fixture's, marked 9, so no evaluation has replaced the ranking.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE zufall = 9")), 4);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ExcelExportTest, TheThirdEntryOpensTheDayLists)
{
    select(QStringLiteral("Ausw2"));
    QString shown;
    // The handler stands in for the user at a modal dialog and notes its object name. The menu
    // index picks the command: 0 writes the workbook, 2 opens this dialog.
    ui.onModal([&shown](QDialog& d) {
        shown = d.objectName();
        return 0;
    });
    ASSERT_TRUE(window().runCommand(QStringLiteral("mnuDatExpExcel(2)")));
    EXPECT_EQ(shown, QStringLiteral("frmTagesliste"));
}

} // namespace
