/*
 * Checks how a delimited text is cut into numbered fields, how a folder is taken from a path and
 * remembered, and that settings pass through the INI file without a cache. The first test is pure
 * string work; the other two run on the UiTest fixture and read results back through settings::get
 * or a second QSettings on the same file.
 */
#include "app/AppSettings.h"
#include "app/SettingsKeys.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

#include <QSettings>

using AppSettingsTest = testenv::UiTest;

TEST(AppSettings, NthField)
{
    // Fields count from 1 and can overlap. In "a,,c" field 2 starts after the first comma and, as
    // a comma in first position does not end it, runs on as ",c"; field 3 starts after the second
    // comma and is "c". A number past the last field gives an empty text.
    struct Case {
        const char* text;
        const char* sep;
        int n;
        const char* out;
    } cases[] = {
        {"HP LaserJet,winspool,Ne01:", ",", 1, "HP LaserJet"},
        {"HP LaserJet,winspool,Ne01:", ",", 2, "winspool"},
        {"HP LaserJet,winspool,Ne01:", ",", 3, "Ne01:"},
        {"HP LaserJet,winspool,Ne01:", ",", 4, ""},
        {"Kyocera", ",", 1, "Kyocera"},
        {",a,b", ",", 1, ",a"}, // a separator at a field's first position belongs to the field
        {",a,b", ",", 2, "a"},
        {"a,,c", ",", 2, ",c"},
        {"a,,c", ",", 3, "c"},
        {"", ",", 1, ""},
        {"a::b::c", "::", 2, "b"},
        {"a;b", ",", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NthField(QString::fromLatin1(c.text), QString::fromLatin1(c.sep), c.n), QString::fromLatin1(c.out))
            << c.text << " n=" << c.n;
}

TEST_F(AppSettingsTest, FolderOfPathAndSaveLastPaths)
{
    // The saved form keeps the last slash and the folder form drops it, so a file in the root
    // gives "/" and "". Without a slash the whole text is saved.
    struct Case {
        const char* path;
        const char* saved;
        const char* folder;
    } cases[] = {
        {"/home/anna/Daten/verein.mdb", "/home/anna/Daten/", "/home/anna/Daten"},
        {"/verein.qxm", "/", ""},
        {"/home/anna/Daten/", "/home/anna/Daten/", "/home/anna/Daten"},
        {"verein.mdb", "verein.mdb", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        SaveLastPathDB(path);
        // The added x tells the two keys apart where no slash cuts the name off: "verein.mdb" goes
        // to one, "verein.mdbx" to the other.
        SaveLastPath(path + QStringLiteral("x"));
        EXPECT_EQ(settings::get(setting::LastPathDB), QString::fromLatin1(c.saved)) << c.path;
        EXPECT_EQ(FolderOfPath(path), QString::fromLatin1(c.folder)) << c.path;
        const QString withX = path + QStringLiteral("x");
        EXPECT_EQ(settings::get(setting::LastPath),
                  withX.contains(QLatin1Char('/')) ? QString::fromLatin1(c.saved) : withX)
            << c.path;
    }
}

TEST_F(AppSettingsTest, SettingsWrittenByOneInstanceAreReadByTheNext)
{
    settings::set(setting::Ablageverzeichnis, QStringLiteral("/home/anna/Vereine"));
    settings::set(setting::Leiste4, QStringLiteral("Nein"));
    // Another instance of the program reads the file afresh ...
    QSettings next(settings::filePath(), QSettings::IniFormat);
    EXPECT_EQ(next.value(QStringLiteral("Settings/Ablageverzeichnis")).toString(), QStringLiteral("/home/anna/Vereine"));
    EXPECT_EQ(next.value(QStringLiteral("Settings/Leiste4")).toString(), QStringLiteral("Nein"));
    // ... and what it writes is what this one reads next: nothing is cached.
    next.setValue(QStringLiteral("Settings/Leiste4"), QStringLiteral("Ja"));
    // QSettings may hold a change back in memory, so it is flushed before the other side reads.
    next.sync();
    EXPECT_EQ(settings::get(setting::Leiste4), QStringLiteral("Ja"));
    // Keys are case-sensitive; a missing one reads as the default.
    EXPECT_EQ(settings::get(QStringLiteral("leiste4")), QString());
    EXPECT_EQ(settings::get(setting::Left, QStringLiteral("500")), QStringLiteral("500"));
}
