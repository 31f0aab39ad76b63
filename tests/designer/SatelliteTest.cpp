// Translated resources from a satellite beside the library, chosen by the locale's language.
#include "ServerFixture.h"

#include "designer/pages/DesignerSettings.h"
#include "designer/server/Module.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// A satellite file made with Qt's resource compiler from a German string and dialog; removed
// with the object.
class SatelliteFile {
public:
    // With bytes given, the constructor writes them unchanged, which is how a damaged file is
    // made. With the empty default it compiles a small resource file holding one string and one
    // dialog.
    explicit SatelliteFile(const QString& target, const QByteArray& bytes = QByteArray())
        : m_target(target)
    {
        // Opening a file for writing does not create its folder, so the language folder must exist
        // before either way of filling the target.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!bytes.isEmpty()) {
            QFile f(target);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return;
        }
        // The text is written here as UTF-8, two bytes for the umlaut; the tests below expect
        // LoadText to give it as the single byte \xf6.
        EXPECT_TRUE(writeResourceFile(
            target, {{QStringLiteral("STRING/table"), "5002\tDer Stil wird gel\xc3\xb6scht. Sicher ?\n"},
                     {QStringLiteral("DIALOG/134"),
                      "DIALOG 134 250 63 \"Quillon\" \"MS Sans Serif\" 8\n"
                      "DEFPUSHBUTTON 1 137 42 50 14 \"&Ja\"\nPUSHBUTTON 2 193 42 50 14 \"Nein\"\n"
                      "AUTOCHECKBOX 1035 7 41 115 15 \"&Nicht mehr fragen\"\nLTEXT 4008 7 7 236 27 \"Static\"\n"}}));
    }
    ~SatelliteFile()
    {
        // Detached while the file still exists, so that the library is no longer attached to a
        // satellite that is about to be deleted.
        detachLibrary();
        QFile::remove(m_target);
        // rmdir removes only an empty folder: the language folder goes, while the library's own
        // folder stays when the satellite lay directly in it.
        QDir().rmdir(QFileInfo(m_target).absolutePath());
    }

private:
    QString m_target;
};

QString besideLibrary(const QString& relative)
{
    return QFileInfo(modulePath()).absoluteDir().filePath(relative);
}

} // namespace

TEST(LanguageIds, FromTheLocale)
{
    // The country counts where it has an id of its own: Swiss German is 2055, while Liechtenstein
    // falls back to 1031. Swahili and the C locale fall back to 1033.
    const struct {
        QLocale locale;
        int id;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 1031},   {QLocale(QLocale::German, QLocale::Switzerland), 2055},
        {QLocale(QLocale::French, QLocale::Switzerland), 4108}, {QLocale(QLocale::Japanese, QLocale::Japan), 1041},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1033}, {QLocale(QLocale::German, QLocale::Liechtenstein), 1031},
        {QLocale(QLocale::Swahili, QLocale::Kenya), 1033},      {QLocale::c(), 1033},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageId(c.locale), c.id) << c.locale.name().toStdString();
}

// Each test keeps to its own satellite file: tests of other processes may run beside it.
TEST_F(ServerTest, GermanTextsAndDialogsComeFromTheSatelliteInItsLanguageFolderUnlessItIsDamaged)
{
    {
        // The length is passed because the bytes contain zeros, at which a plain C string would
        // end. The enclosing block removes this file before a good one is written to the same
        // path.
        SatelliteFile damaged(besideLibrary(QStringLiteral("1031/QnDIntl.rcc")), QByteArray("qres\0\0\0\x03garbage", 15));
        reattach(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_TRUE(satellitePath().isEmpty());
        EXPECT_STREQ(LoadText(5002), "The selected style will be deleted. Are you sure ?");
    }
    SatelliteFile satellite(besideLibrary(QStringLiteral("1031/QnDIntl.rcc")));
    reattach(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(satellitePath(), besideLibrary(QStringLiteral("1031/QnDIntl.rcc")));
    EXPECT_FALSE(japaneseInterface());
    EXPECT_STREQ(LoadText(5002), "Der Stil wird gel\xf6scht. Sicher ?");
    // What the satellite lacks comes from the library.
    EXPECT_STREQ(LoadText(1404), "Font");
    QString yes, box;
    ui.onModal([&](QDialog& d) {
        // A control's object name is its number in the dialog template, so the Yes button is found
        // as "1" and the check box as "1035".
        yes = d.findChild<QPushButton*>(QStringLiteral("1"))->text();
        box = d.findChild<QCheckBox*>(QStringLiteral("1035"))->text();
        return int(IDCANCEL);
    });
    EXPECT_FALSE(ConfirmAction(nullptr, kConfirmDeleteStyle, 5002));
    EXPECT_EQ(yes, QStringLiteral("&Ja"));
    EXPECT_EQ(box, QStringLiteral("&Nicht mehr fragen"));
}

TEST_F(ServerTest, JapaneseSetsItsFlagWithTheSatelliteBesideTheLibraryOrWithout)
{
    // No satellite has been written yet, so the flag can come from the locale alone and the text
    // from the library.
    reattach(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_TRUE(satellitePath().isEmpty());
    EXPECT_TRUE(japaneseInterface());
    EXPECT_STREQ(LoadText(5002), "The selected style will be deleted. Are you sure ?");

    SatelliteFile satellite(besideLibrary(QStringLiteral("QnDIntl.rcc")));
    reattach(QLocale(QLocale::Japanese, QLocale::Japan));
    // The file holds the German text, yet it is taken for a Japanese locale: its place beside the
    // library decides, not its content.
    EXPECT_EQ(satellitePath(), besideLibrary(QStringLiteral("QnDIntl.rcc")));
    EXPECT_TRUE(japaneseInterface());
    EXPECT_STREQ(LoadText(5002), "Der Stil wird gel\xf6scht. Sicher ?");
}

} // namespace sarvik2
