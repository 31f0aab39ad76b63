// The report frame: head, title, logo, folders and the written file.
#include "EvaluateFixture.h"

#include "app/Ablage.h"
#include "platform/shell/Folders.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteEinzelrangliste.h"

#include <QImage>

namespace reports {

namespace {

// Tests of the frame alone, without festival or main window. Reports go to a fresh storage folder,
// and the organiser settings are not filled in, which the test of the head relies on.
class Frame : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
    }
    // The folder set as storage at the start. Tests build their expected paths from it, even after
    // they point the setting elsewhere.
    QString base;
};

TEST_F(Frame, HeadWithEmptyOrganiserSettings)
{
    // The path is only a placeholder: the test reads the lines through content() and never calls
    // save().
    ReportFile file(QStringLiteral("/nowhere.html"));
    WriteReportHead(file);
    // The whole head is compared, line by line and in order. With empty organiser settings only
    // the separators remain in the title, " , ".
    EXPECT_EQ(file.content(),
              (QStringList{
                  QStringLiteral("<html>"),
                  QStringLiteral("<head>"),
                  QStringLiteral("<meta http-equiv=\"; Content - Language; \" content=\"; de - ch; \">"),
                  QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
                  QStringLiteral("<meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\">"),
                  QStringLiteral("<meta name=\"ProgId\" content=\"FrontPage.Editor.Document\">"),
                  QStringLiteral("<title> , </title>"),
                  QStringLiteral("<style type=\"text/css\">"),
                  QStringLiteral("<!--"),
                  QStringLiteral(".Normal {  font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-style: normal}"),
                  QStringLiteral(".Normal10 {  font-family: Arial, Helvetica, sans-serif; font-size: 10pt; font-style: normal}"),
                  QStringLiteral(".NormalFett {  font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-style: "
                                 "normal; font-weight: bold}"),
                  QStringLiteral(".GrossFett {  font-family: Arial, Helvetica, sans-serif; font-size: 12pt; font-weight: bold}"),
                  QStringLiteral("-->"),
                  QStringLiteral("</style>"),
                  QStringLiteral("</head>"),
                  QStringLiteral("<body topmargin=\"10\">"),
              }));
}

TEST_F(Frame, TheFileIsWindows1252WithCrLfAndCharacterReferences)
{
    // The file name keeps Ł and ź although windows-1252 lacks them; only the content is bound to
    // that character set.
    ReportFile file = OpenReportFile(QStringLiteral("Łódź € Œuvre"));
    EXPECT_EQ(file.path(), base + QStringLiteral("/Vantrel Ablage/Reports/Łódź€Œuvre.html"));
    file.line(QStringLiteral("<td>Łódź € Œuvre é</td>"));
    // An empty line still writes its line end, hence the second CR LF in the expected bytes.
    file.line(QString());
    file.save();
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Characters within windows-1252 become one byte (€ is 80, Œ is 8C), the others a decimal
    // reference: Ł is U+0141, so &#321;. The literal is split after \xF3 because the following d
    // would otherwise be read as another hex digit.
    EXPECT_EQ(f.readAll(), QByteArray("<td>&#321;\xF3" "d&#378; \x80 \x8Cuvre \xE9</td>\r\n\r\n"));
}

// A report is written as it goes, in pieces: until it is finished the earlier report of that name
// stays as it was, an unfinished one leaves nothing behind, a finished one replaces it whole.
TEST_F(Frame, AnUnfinishedReportLeavesTheEarlierOneAsItWas)
{
    const QString line = QStringLiteral("<tr><td>Fête de tir</td></tr>"); // 29 characters
    // This report is dropped without save(); it serves to get the path. Opening it must also have
    // made the Reports folder, since QFile creates no directories.
    const QString path = OpenReportFile(QStringLiteral("Liste")).path();
    {
        // The inner block closes the file, so its bytes are on disk before a report of the same
        // name is opened.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("ancien");
    }
    const QString reports = QFileInfo(path).path();
    {
        // The block sets the lifetime of the unfinished report: its destructor has to discard what
        // was written so far.
        ReportFile file = OpenReportFile(QStringLiteral("Liste"));
        for (int i = 0; i < 20000; ++i) // 620,000 bytes: passed on before the end
            file.line(line);
        // Read while the new report is still open, so the lines written up to here must have gone
        // somewhere other than this path.
        QFile now(path);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll(), QByteArray("ancien"));
        // Given up without save(), as when a writer fails.
    }
    // Hidden files are listed too, so that a leftover temporary file would show up whatever its
    // name.
    EXPECT_EQ(QDir(reports).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Liste.html")});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("ancien"));
    // Closed before the next save(), because on Windows an open handle can keep a file from being
    // replaced.
    kept.close();

    ReportFile file = OpenReportFile(QStringLiteral("Liste"));
    for (int i = 0; i < 20000; ++i)
        file.line(line);
    file.save();
    EXPECT_EQ(QDir(reports).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Liste.html")});
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Comparing every byte shows that the pieces join without gap or repetition and that nothing
    // of the earlier content remains.
    EXPECT_EQ(written.readAll(), QByteArray("<tr><td>F\xEAte de tir</td></tr>\r\n").repeated(20000));
}

TEST_F(Frame, FoldersAreMadeWhereMissingButNeverTheBase)
{
    // Makes sure that the folders found afterwards were made by the report and did not exist
    // before.
    ASSERT_FALSE(QDir(base + QStringLiteral("/Vantrel Ablage")).exists());
    OpenReportFile(QStringLiteral("x")).save();
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("/Vantrel Ablage/Reports/x.html")));

    // The parent of this folder exists, so it could be created; the report is refused with a
    // ReportError all the same, and the missing base stays missing.
    settings::set(setting::Ablageverzeichnis, base + QStringLiteral("/absent"));
    EXPECT_THROW(OpenReportFile(QStringLiteral("x")), ReportError);
    EXPECT_FALSE(QDir(base + QStringLiteral("/absent")).exists());

    // Without a base the reports go to the storage folder on the desktop, not the file-system root.
    settings::set(setting::Ablageverzeichnis, QString());
    EXPECT_EQ(reportFolder(), AblageFolder(QStringLiteral("Reports")));
    EXPECT_TRUE(reportFolder().startsWith(shell::desktopFolder()));
}

TEST_F(Frame, TheLogoIsScaledToTheHeaderOrTheDefaultPicture)
{
    const QString logo = base + QStringLiteral("/logo & co.png");
    // The same size as in the LogoSizes test: 216 / 500 * 123 gives 53.136.
    QImage picture(500, 123, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(logo));
    settings::set(setting::Logo, logo);
    ReportLogo got = GetReportLogo();
    EXPECT_EQ(got.source, logo);
    EXPECT_EQ(NumberText(got.width), QStringLiteral("216"));
    EXPECT_EQ(NumberText(got.height), QStringLiteral("53.136"));

    ReportFile file(QStringLiteral("/nowhere.html"));
    WriteRankingHeader(file, got, 11, QStringLiteral("T"));
    // The path is data like any other and is escaped inside the attribute: "logo & co.png" becomes
    // "logo &amp; co.png".
    EXPECT_EQ(file.content().at(2), QStringLiteral("<td bgcolor=\"#FFFFFF\" colspan=\"5\"><img border=\"0\" src=\"")
                                        + base + QStringLiteral("/logo &amp; co.png\" width=\"216\" height=\"53.136\"></td>"));

    const QString fallback = QDir(shell::programFolder()).filePath(QStringLiteral("report.gif"));
    // The setting still names the deleted file, so the default picture must be chosen by looking
    // at the disk, not at the setting alone.
    QFile::remove(logo);
    got = GetReportLogo();
    EXPECT_EQ(got.source, fallback);
    EXPECT_EQ(got.width, 216);
    EXPECT_EQ(got.height, 50);
    EXPECT_EQ(QImage(fallback).size(), QSize(216, 50)); // the default picture ships beside the program

    // A file that is no picture counts as none.
    QFile text(logo);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    // Without the close the text might still sit in the buffer, and the check would meet an empty
    // file instead.
    text.close();
    EXPECT_EQ(GetReportLogo().source, fallback);
}

// A writer that fails half-way leaves the report of the same name as it was.
TEST_F(EvaluateTest, AFailureHalfWayLeavesNoHalfReport)
{
    // This run writes the report that the failing one must leave alone.
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const QString path = QDir(reportsDir()).filePath(QStringLiteral("TirdesectionMüller2024.html"));
    const QByteArray before = testenv::fileHash(path);
    // Two empty hashes would compare equal, so the first one must hold something.
    ASSERT_FALSE(before.isEmpty());
    // Queries that name liga now fail. The writer is called directly below, so its DbError reaches
    // the test.
    exec(QStringLiteral("ALTER TABLE liga RENAME TO liga_alt"));
    EXPECT_THROW(WriteEinzelrangliste(*gConnection, w->auswContext), db::DbError);
    EXPECT_EQ(testenv::fileHash(path), before);
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
}

} // namespace

} // namespace reports
