#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace shell {

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Desktop and documents folders exist only where a test makes them.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override
    {
        clear();
        qunsetenv("VANTREL_PROGRAM_DIR");
    }
    static void clear()
    {
        QDir(testenv::homeDir() + QStringLiteral("/Desktop")).removeRecursively();
        QDir(testenv::homeDir() + QStringLiteral("/Documents")).removeRecursively();
    }
};

} // namespace

TEST(Windows1252, EncodesAndDecodesTheCodePage)
{
    struct Case {
        const char16_t* text;
        QByteArray fixed;
        QByteArray html;
    } cases[] = {
        {u"Zürich", "Z\xFC" "rich", "Z\xFC" "rich"},
        {u"€ – “x” …", "\x80 \x96 \x93x\x94 \x85", "\x80 \x96 \x93x\x94 \x85"},
        {u"Œuvre Š Ÿ ž", "\x8C" "uvre \x8A \x9F \x9E", "\x8C" "uvre \x8A \x9F \x9E"},
        {u"Łódź", "?\xF3" "d?", "&#321;\xF3" "d&#378;"},
        {u"a😀b", "a?b", "a&#128512;b"}, // one character outside the plane is one "?"
        {u"\u0080", "?", "&#128;"},        // 0x80 is the euro sign, not U+0080
        {u"\u0081\u009D", "\x81\x9D", "\x81\x9D"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(toWindows1252(text, Unmappable::QuestionMark), c.fixed) << text.toStdString();
        EXPECT_EQ(toWindows1252(text, Unmappable::CharRef), c.html) << text.toStdString();
    }
    // Every byte decodes, and encodes back to itself.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = fromWindows1252(all);
    EXPECT_EQ(decoded.at(0x80), QChar(0x20AC));
    EXPECT_EQ(decoded.at(0x9F), QChar(0x0178));
    EXPECT_EQ(decoded.at(0x8D), QChar(0x008D));
    EXPECT_EQ(toWindows1252(decoded, Unmappable::QuestionMark), all);
}

TEST(Windows1252, FromUtf8AgreesWithTheDecodedRoadOrSaysItCannot)
{
    struct Case {
        QByteArray utf8;
        bool straight; // taken without decoding to a QString first
    } cases[] = {
        {"", true},
        {"Zuerich 8000", true},
        {"Z\xC3\xBCrich", true},                    // two bytes
        {"\xE2\x82\xAC \xE2\x80\x93 \xC5\x81\xC3\xB3" "d\xC5\xBA", true}, // three bytes, and two outside the code page
        {"a\xF0\x9F\x98\x80" "b", true},            // outside the basic plane: one character
        {"\xC2\x80\xC2\x81", true},                // U+0080 is no euro sign; U+0081 keeps its byte
        {"x\r\ny\n", true},                         // line ends are the lines' business
        {"a\xC3", false},                            // cut sequence
        {"a\xC0\xAF", false},                       // overlong
        {"\xED\xA0\x80", false},                   // surrogate
        {"\xF4\x90\x80\x80", false},              // past the last code point
        {"\x80" "abc", false},                       // stray continuation byte
        {"\xEF\xBB\xBF" "abc", false},             // byte order mark
    };
    for (const Case& c : cases) {
        for (Unmappable mode : {Unmappable::QuestionMark, Unmappable::CharRef}) {
            std::string out = "vor";
            EXPECT_EQ(appendWindows1252FromUtf8(out, c.utf8, mode), c.straight) << c.utf8.toHex().toStdString();
            const QByteArray expected = c.straight ? "vor" + toWindows1252(QString::fromUtf8(c.utf8), mode) : "vor";
            EXPECT_EQ(QByteArray::fromStdString(out), expected) << c.utf8.toHex().toStdString();
        }
    }
}

TEST(TextFiles, LinesAddedEncodedEqualLinesAddedAsText)
{
    const QStringList texts = {QStringLiteral("M\u00fcller \u20ac"), QString(), QStringLiteral("a\nb\r\nc\rd"),
                               QStringLiteral("\r")};
    EncodedLines asText, asBytes;
    for (const QString& t : texts) {
        asText << t;
        asBytes.addEncoded(toWindows1252(t, Unmappable::QuestionMark));
    }
    EXPECT_EQ(asBytes.bytes(), asText.bytes());
    EXPECT_EQ(asBytes.count(), asText.count());
    EXPECT_EQ(asBytes.bytes(), QByteArray("M\xFCller \x80\r\n\r\na\r\nb\r\nc\r\nd\r\n\r\n\r\n"));
    // Lines in UTF-8 take the windows-1252 bytes decoded.
    EncodedLines utf8(nullptr, Encoding::Utf8);
    utf8.addEncoded(QByteArray("M\xFCller \x80"));
    EXPECT_EQ(utf8.bytes(), QByteArray("M\xC3\xBCller \xE2\x82\xAC\r\n"));
}

// Plain text is copied in blocks: a character that is not plain ASCII, or a line end, must be found
// wherever it stands in a block, before or after it, and in the short rest of a line.
TEST(TextFiles, EveryCharacterIsEncodedWhereverItStandsInALongLine)
{
    struct Case {
        QString text;
        QByteArray inLine; // as EncodedLines writes it (a line end made CR LF)
        QByteArray asText; // as toWindows1252 writes it (line ends as they are)
    };
    const std::vector<Case> cases = {
        {QStringLiteral("\u00e9"), "\xE9", "\xE9"},
        {QStringLiteral("\u20ac"), "\x80", "\x80"},
        {QStringLiteral("\u0141"), "&#321;", "&#321;"},
        {QStringLiteral("\u0100"), "&#256;", "&#256;"},
        {QStringLiteral("\uff0d"), "&#65293;", "&#65293;"}, // its low byte is that of CR
        {QString::fromUcs4(U"\U0001F600"), "&#128512;", "&#128512;"},
        {QString(QChar(0xD83D)), "&#55357;", "&#55357;"}, // a lone surrogate
        {QStringLiteral("\n"), "\r\n", "\n"},
        {QStringLiteral("\r"), "\r\n", "\r"},
        {QStringLiteral("\r\n"), "\r\n", "\r\n"},
        {QString(QChar(0)), QByteArray(1, '\0'), QByteArray(1, '\0')},
    };
    const QString plain = QStringLiteral("<td class=\"Normal\" width=\"50\">0123456789</td>");
    for (const Case& c : cases) {
        for (qsizetype at = 0; at <= 40; ++at) {
            const QString before = plain.left(at);
            const QString after = plain.mid(at);
            EncodedLines lines(nullptr, Encoding::Windows1252, Unmappable::CharRef);
            lines << before + c.text + after;
            EXPECT_EQ(lines.bytes(), before.toLatin1() + c.inLine + after.toLatin1() + "\r\n")
                << at << ' ' << c.inLine.toStdString();
            EXPECT_EQ(toWindows1252(before + c.text + after, Unmappable::CharRef),
                      before.toLatin1() + c.asText + after.toLatin1())
                << at << ' ' << c.asText.toStdString();
        }
    }
    EncodedLines fixed;
    fixed << plain + QStringLiteral("\u0141") + plain;
    EXPECT_EQ(fixed.bytes(), plain.toLatin1() + '?' + plain.toLatin1() + "\r\n");
}

TEST(TextFiles, WriteCrLfWindows1252AndReadWithTheStatedEncoding)
{
    const QString dir = testenv::freshDir(QStringLiteral("text"));
    const QString path = dir + QStringLiteral("/out.txt");
    writeLines(path, {QStringLiteral("Müller;Jörg"), QStringLiteral("Preis 5 €"), QString()});
    EXPECT_EQ(readBytes(path), QByteArray("M\xFCller;J\xF6rg\r\nPreis 5 \x80\r\n\r\n"));
    EXPECT_EQ(readLines(path, Encoding::Windows1252),
              (QStringList{QStringLiteral("Müller;Jörg"), QStringLiteral("Preis 5 €"), QString()}));

    writeTextFile(path, QStringLiteral("<p>Łódź</p>\nzwei\r\ndrei\r"), Encoding::Windows1252, Unmappable::CharRef);
    EXPECT_EQ(readBytes(path), QByteArray("<p>&#321;\xF3" "d&#378;</p>\r\nzwei\r\ndrei\r\n"));

    writeBytes(path, QByteArray("\xEF\xBB\xBF" "Z\xC3\xBCrich\nB"));
    EXPECT_EQ(readLines(path, Encoding::Utf8), (QStringList{QStringLiteral("Zürich"), QStringLiteral("B")})); // BOM dropped
    EXPECT_EQ(readLines(path, Encoding::Windows1252).at(0), QStringLiteral("ï»¿ZÃ¼rich"));
    writeBytes(path, QByteArray());
    EXPECT_TRUE(readLines(path, Encoding::Windows1252).isEmpty());
}

TEST(TextFiles, FailuresSayWhichFileAndLeaveNoPartialFile)
{
    const QString dir = testenv::freshDir(QStringLiteral("text"));
    const QString missing = dir + QStringLiteral("/nirgends/out.txt");
    try {
        writeLines(missing, {QStringLiteral("x")});
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    EXPECT_THROW(readTextFile(dir + QStringLiteral("/fehlt.txt"), Encoding::Windows1252), FileError);
    // An old file stays whole when it is replaced; no temporary file is left beside it.
    const QString path = dir + QStringLiteral("/a.txt");
    writeLines(path, {QStringLiteral("alt")});
    writeLines(path, {QStringLiteral("neu")});
    EXPECT_EQ(readBytes(path), QByteArray("neu\r\n"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
}

TEST(TextFiles, LinesWrittenAsMadeEqualTheWholeFileAndAFillThatGivesUpChangesNothing)
{
    const QString dir = testenv::freshDir(QStringLiteral("text"));
    const QString path = dir + QStringLiteral("/gross.txt");
    // More than one piece passes to the file: the pieces must join without a byte lost or doubled.
    QStringList lines;
    for (int i = 0; i < 12000; ++i)
        lines << QStringLiteral("%1 Müller € ").arg(i, 6, 10, QLatin1Char('0')).repeated(3) + QStringLiteral("a\nb");
    writeLines(path, lines);
    const QByteArray whole = readBytes(path);
    ASSERT_GT(whole.size(), 512 * 1024);
    EXPECT_TRUE(writeLinesAsMade(path, [&lines](EncodedLines& out) {
        out << lines;
        return true;
    }));
    EXPECT_EQ(readBytes(path), whole);
    EXPECT_TRUE(whole.startsWith("000000 M\xFCller \x80 "));
    EXPECT_TRUE(whole.endsWith("a\r\nb\r\n"));

    // Lines already made are dropped with the temporary copy; the old file stays as it was.
    EXPECT_FALSE(writeLinesAsMade(path, [&lines](EncodedLines& out) {
        out << lines << lines;
        return false;
    }));
    EXPECT_EQ(readBytes(path), whole);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("gross.txt")});
}

TEST_F(FoldersTest, DesktopAndDocumentsFallBackToHome)
{
    const QString home = testenv::homeDir();
    EXPECT_EQ(desktopFolder(), home);
    EXPECT_EQ(documentsFolder(), home);
    EXPECT_EQ(profileFolder(), home);
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    EXPECT_EQ(desktopFolder(), home + QStringLiteral("/Desktop"));
    EXPECT_EQ(documentsFolder(), home + QStringLiteral("/Documents"));
}

TEST_F(FoldersTest, ProgramFolderIsTheExecutablesFolderUnlessOverridden)
{
    EXPECT_TRUE(QFileInfo::exists(programFolder() + QStringLiteral("/test_platform")));
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel/bin/");
    EXPECT_EQ(programFolder(), QStringLiteral("/opt/vantrel/bin"));
}

TEST_F(FoldersTest, MakeFolderCreatesOneLevelAndSaysWhyNot)
{
    const QString dir = testenv::freshDir(QStringLiteral("mk"));
    EXPECT_EQ(makeFolder(dir + QStringLiteral("/a")), QString());
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/a")).isDir());
    EXPECT_TRUE(makeFolder(dir + QStringLiteral("/x/y")).startsWith(QStringLiteral("Chemin d'accès introuvable")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/x")));
    EXPECT_FALSE(makeFolder(dir + QStringLiteral("/a")).isEmpty());
}

TEST_F(FoldersTest, DrivesAlwaysHoldTheRoot)
{
    const QStringList roots = driveRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    EXPECT_EQ(driveOf(QStringLiteral("/")), QStringLiteral("/"));
    const QString drive = driveOf(testenv::homeDir());
    EXPECT_TRUE(roots.contains(drive));
    EXPECT_TRUE(testenv::homeDir().startsWith(drive));
}

} // namespace shell
