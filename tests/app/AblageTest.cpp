/*
 * Checks where the Ablage folder tree goes, how it is created and what the person is told about
 * it. The tests work in the home folder of the test environment, and a test decides what counts as
 * the desktop by creating or not creating a Desktop folder there. Path building, the settings and
 * the folders on disk are checked together, because SettleAblage reads and writes the stored base
 * and then creates the tree under it. Tests that expect messages queue their answers first and
 * read the recorded messages after the call.
 */
#include "app/Ablage.h"
#include "app/SettingsKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class AblageTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Without a Desktop folder the desktop lookup gives the home folder, so a leftover one
        // would change the expected paths of several tests.
        QDir(testenv::homeDir() + QStringLiteral("/Desktop")).removeRecursively();
        // With home as the desktop the tree lands directly in home, hence this second place to
        // clear.
        QDir(testenv::homeDir() + QStringLiteral("/") + kAblageName).removeRecursively();
    }
    void TearDown() override
    {
        QDir(testenv::homeDir() + QStringLiteral("/Desktop")).removeRecursively();
        QDir(testenv::homeDir() + QStringLiteral("/") + kAblageName).removeRecursively();
        // The variable belongs to the process, so a value set by one test would otherwise reach
        // the next.
        qunsetenv("VANTREL_PROGRAM_DIR");
        UiTest::TearDown();
    }

    // Lists what exists on disk under a base: the root name first, then its subfolders sorted by
    // name. Without the root the list is empty, which is how a test proves that nothing was
    // created. Files are not listed.
    static QStringList tree(const QString& base)
    {
        QStringList found;
        const QString root = base + QStringLiteral("/") + kAblageName;
        if (QFileInfo(root).isDir())
            found << kAblageName;
        for (const QString& sub : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            found << sub;
        return found;
    }
    // The comparison with tree() depends on order, so kAblageSubfolders has to stay sorted by name
    // for these tests to pass.
    const QStringList full = QStringList{kAblageName} + kAblageSubfolders;
};

} // namespace

TEST_F(AblageTest, SpecialFolders)
{
    const QString home = testenv::homeDir();
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), home);
    EXPECT_EQ(GetSpecialFolder(CSIDL_PROFILE), home);
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), home + QStringLiteral("/Desktop"));
    // An id without a folder gives an empty string, not a fallback to home.
    EXPECT_EQ(GetSpecialFolder(17), QString());

    qputenv("VANTREL_PROGRAM_DIR", "/opt/Vantrel");
    // The parent of the program folder: /opt/Vantrel gives /opt.
    EXPECT_EQ(GetSpecialFolder(CSIDL_PROGRAM_FILES), QStringLiteral("/opt"));
    EXPECT_TRUE(IsProgramInstallFolder(QStringLiteral("/opt/Vantrel")));
    EXPECT_TRUE(IsProgramInstallFolder(QStringLiteral("/opt/Vantrel/")));
    // Only the folder itself is refused; its subfolders and its parent are accepted.
    EXPECT_FALSE(IsProgramInstallFolder(QStringLiteral("/opt/Vantrel/Daten")));
    qputenv("VANTREL_PROGRAM_DIR", "/work/build/bin");
    // An installation folder with another name is refused too.
    EXPECT_TRUE(IsProgramInstallFolder(QStringLiteral("/work/build/bin")));
    EXPECT_FALSE(IsProgramInstallFolder(QStringLiteral("/work/build")));
    EXPECT_FALSE(IsProgramInstallFolder(QString()));
}

TEST_F(AblageTest, CreatesTheTreeUnderTheBaseAndOnlyWhatIsMissing)
{
    const QString base = testenv::freshDir(QStringLiteral("base"));
    CreateAblage(base);
    EXPECT_EQ(tree(base), (QStringList{kAblageName, "Archiv", "Export", "Import", "Reports", "Richtext"}));

    // One subfolder is removed and another gets a file, so the second call has to restore the
    // first and leave the content of the other alone.
    QDir(base + QStringLiteral("/Vantrel Ablage/Export")).removeRecursively();
    QFile keep(base + QStringLiteral("/Vantrel Ablage/Reports/rangliste.html"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    CreateAblage(base);
    EXPECT_EQ(tree(base), (QStringList{kAblageName, "Archiv", "Export", "Import", "Reports", "Richtext"}));
    EXPECT_TRUE(keep.exists());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(AblageTest, AVanishedBaseShowsOneMessagePerFolderAndIsNotCreated)
{
    const QString base = testenv::freshDir(QStringLiteral("base")) + QStringLiteral("/USB-Stick");
    // One answer for each expected message: the root and its five subfolders make six.
    for (int i = 0; i < 6; ++i)
        ui.answer(ui::Answer::OK);
    CreateAblage(base);
    // Stops the test here on a wrong count, since the sixth message is read by index below.
    ASSERT_EQ(ui.messages().size(), 6u);
    for (const ui::UiCall& m : ui.messages()) {
        EXPECT_EQ(m.icon, ui::Icon::Exclamation);
        EXPECT_EQ(m.title, QStringLiteral("Vantrel"));
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Chemin d'accès introuvable"))) << m.text.toStdString();
    }
    // The last message names the last subfolder, so a failure at the root does not end the run
    // through the rest.
    EXPECT_TRUE(ui.messages()[5].text.endsWith(QStringLiteral("/Vantrel Ablage/Richtext")));
    EXPECT_FALSE(QFileInfo::exists(base));
}

TEST_F(AblageTest, PathsNeverFallToTheFileSystemRoot)
{
    EXPECT_EQ(AblagePath(QStringLiteral("/media/stick")), QStringLiteral("/media/stick/Vantrel Ablage"));
    EXPECT_EQ(AblagePath(QStringLiteral("/media/stick"), QStringLiteral("Reports")),
              QStringLiteral("/media/stick/Vantrel Ablage/Reports"));
    // A root chosen as base keeps its "/".
    EXPECT_EQ(AblagePath(QStringLiteral("/")), QStringLiteral("/Vantrel Ablage"));
    // Never settled: the desktop, here the home folder as there is no desktop folder.
    EXPECT_EQ(AblagePath(QString()), testenv::homeDir() + QStringLiteral("/Vantrel Ablage"));
    // With no base stored, the desktop is looked up at each call: the same function moves to
    // Desktop as soon as that folder exists.
    EXPECT_EQ(AblageFolder(QStringLiteral("Archiv")), testenv::homeDir() + QStringLiteral("/Vantrel Ablage/Archiv"));
    QDir().mkpath(testenv::homeDir() + QStringLiteral("/Desktop"));
    EXPECT_EQ(AblageFolder(), testenv::homeDir() + QStringLiteral("/Desktop/Vantrel Ablage"));
    // A stored base takes precedence over the desktop, even though the Desktop folder now exists.
    settings::set(setting::Ablageverzeichnis, QStringLiteral("/srv/verein"));
    EXPECT_EQ(AblageFolder(QStringLiteral("Import")), QStringLiteral("/srv/verein/Vantrel Ablage/Import"));
}

TEST_F(AblageTest, BaseRuleSettlesTheDesktopWhenNoneIsSet)
{
    QDir().mkpath(testenv::homeDir() + QStringLiteral("/Desktop"));
    const QString desktop = testenv::homeDir() + QStringLiteral("/Desktop");
    SettleAblage(QStringLiteral("Standard"));
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), desktop);
    // The option is stored along with the base: settling on the desktop writes 4.
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("4"));
    EXPECT_EQ(tree(desktop), full);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(AblageTest, BaseRuleKeepsTheChosenBase)
{
    const QString base = testenv::freshDir(QStringLiteral("base"));
    settings::set(setting::Ablageverzeichnis, base);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    SettleAblage(QString());
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), base);
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("1"));
    EXPECT_EQ(tree(base), full);
    // Nothing may be created on the desktop as well, which is home in this test.
    EXPECT_TRUE(tree(testenv::homeDir()).isEmpty());
}

TEST_F(AblageTest, FieldShootingDatabaseAlwaysTakesTheDesktop)
{
    const QString base = testenv::freshDir(QStringLiteral("base"));
    settings::set(setting::Ablageverzeichnis, base);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    ui.answer(ui::Answer::OK);
    // This name overrides even a base the person chose: the stored folder and option 1 are
    // replaced by the desktop and 4.
    SettleAblage(QStringLiteral("FS"));
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), testenv::homeDir());
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("4"));
    EXPECT_EQ(tree(testenv::homeDir()), full);
    ASSERT_EQ(ui.messages().size(), 1u);
    // No desktop folder here: the notice names the folder used.
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Les fichiers de fichier se trouvent dans le dossier ") + testenv::homeDir()
                                         + QStringLiteral(" avec le nom 'Vantrel Ablage'."));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
    // Another database opened afterwards keeps the desktop.
    SettleAblage(QStringLiteral("Standard"));
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), testenv::homeDir());
    // The list keeps growing over both calls, so a count still at one shows that the second call
    // gave no notice.
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(AblageTest, WithADesktopFolderTheNoticeSaysDesktop)
{
    const QString desktop = testenv::homeDir() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    ui.answer(ui::Answer::OK);
    SettleAblage(QStringLiteral("FS"));
    // The remaining checks compare only stored strings and messages, so the folder can go before
    // them.
    QDir(desktop).removeRecursively();
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), desktop);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Les fichiers de fichier se trouvent sur le Desktop avec le nom 'Vantrel Ablage'.")});
}

TEST_F(AblageTest, AVanishedStoredBaseIsReportedAndLeftAsSet)
{
    // The parent exists but "weg" is never created, like a base that has disappeared since it was
    // stored.
    const QString base = testenv::freshDir(QStringLiteral("base")) + QStringLiteral("/weg");
    settings::set(setting::Ablageverzeichnis, base);
    for (int i = 0; i < 6; ++i)
        ui.answer(ui::Answer::OK);
    SettleAblage(QStringLiteral("Standard"));
    EXPECT_EQ(ui.messages().size(), 6u);
    // An unreachable base is not swapped for the desktop; the setting stays, so it is valid again
    // once the folder returns.
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), base);
    EXPECT_FALSE(QFileInfo::exists(base));
}
