/*
 * Writes settings through settings::set and reads them back through settings::get, first on the
 * file already in force and then on paths handed to settings::setFilePath, and checks that a
 * failed write ends in a message and a successful one in none.
 */
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

#include <QFile>

namespace {

struct SettingsFile : testenv::UiTest {
};

} // namespace

TEST_F(SettingsFile, AValueReadsBackAsWritten)
{
    settings::set(QStringLiteral("Ablageoption"), QStringLiteral("4"));
    EXPECT_EQ(settings::get(QStringLiteral("Ablageoption")), QStringLiteral("4"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(SettingsFile, AFolderNotYetThereIsMadeOnTheFirstWrite)
{
    // The test makes neither config nor Vantrel, so the first write has two folder levels to
    // create.
    const QString file = testenv::freshDir(QStringLiteral("first")) + QStringLiteral("/config/Vantrel/Vantrel.ini");
    settings::setFilePath(file);
    settings::set(QStringLiteral("Ablageoption"), QStringLiteral("2"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(settings::get(QStringLiteral("Ablageoption")), QStringLiteral("2"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsTold)
{
    // The folder of the file is a plain file: nothing can be written there, whoever runs the test.
    const QString blocker = testenv::freshDir(QStringLiteral("blocked")) + QStringLiteral("/plain");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    settings::setFilePath(blocker + QStringLiteral("/Vantrel.ini"));
    // The answer is queued before the write, because set itself raises the message and has to find
    // a reply waiting.
    ui.answer(ui::Answer::OK);
    settings::set(QStringLiteral("Ablageoption"), QStringLiteral("4"));
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Les réglages ne peuvent pas être enregistrés dans "))) << texts[0].toStdString();
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);
}
