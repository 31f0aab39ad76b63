// A station whose database file is made write-protected, deleted or replaced while a sheet is typed:
// the save says why, writes nothing, keeps the sheet on screen, and the window closes when the
// person leaves the sheet.
#include "EntryFixture.h"

#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/StandblattGuard.h"

#include <QCheckBox>

using namespace entry;

namespace {

struct Spoiler {
    const char* what;
    // Makes the file under gDBPath unfit for writes; `backup` is a copy of the database made
    // before the sheet was typed.
    std::function<void(const QString& backup)> spoil;
    const char16_t* sentence; // what the person reads
};

class StationFile : public EntryTest {
protected:
    void TearDown() override
    {
        writable();
        EntryTest::TearDown();
    }
    // What a case left write-protected is given back, so that its folder can be removed.
    static void writable()
    {
        const QString folder = QFileInfo(gDBPath).absolutePath();
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
        if (QFileInfo::exists(gDBPath))
            QFile::setPermissions(gDBPath, QFile::permissions(gDBPath) | QFileDevice::WriteOwner);
    }
    // A database of its own for each case, with the festival and multiple entry on exercise 20.
    QString freshDatabase()
    {
        writable();
        gConnection.reset();
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->executeScript(QString::fromUtf8(kFestival));
        gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 20"));
        const QString backup = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Sicherung.mdb"));
        EXPECT_TRUE(QFile::copy(gDBPath, backup));
        select(1, 20);
        return backup;
    }
    static void type(SheetWindow& w, int row, const QString& keys)
    {
        w.setCurrentRow(row);
        for (QChar c : keys)
            w.grid_KeyPress(c.unicode());
    }
    static void fill(SheetWindow& w, QCheckBox* kranz)
    {
        for (int row : {2, 3, 4, 6, 7})
            type(w, row, QStringLiteral("9"));
        kranz->setChecked(true);
    }
    // The sheet is still on screen as typed.
    static bool shown(const SheetWindow& w)
    {
        for (int row : {2, 3, 4, 6, 7})
            if (w.cellText(row, 1) != QStringLiteral("9"))
                return false;
        return true;
    }
    // Rows of the sheet in the file under the path and in the one the station has open.
    QStringList written() const
    {
        QStringList out;
        if (QFileInfo::exists(gDBPath))
            out << rows(QStringLiteral("SELECT count(*) FROM punkte"));
        out << gConnection->scalar(QStringLiteral("SELECT count(*) FROM punkte")).toString();
        return out;
    }
    // One refusal of a save: the failure, its cause, and the question when the window closes.
    void expectRefusal(const char16_t* sentence, bool closing)
    {
        ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
        const ui::UiCall m = ui.messages().front();
        EXPECT_TRUE(m.text.startsWith(kSaveFailed + QString::fromUtf16(sentence))) << m.text.toStdString();
        EXPECT_EQ(m.text.endsWith(kCloseUnsaved), closing) << m.text.toStdString();
        EXPECT_EQ(m.buttons, closing ? ui::Buttons::YesNo : ui::Buttons::OK);
        EXPECT_TRUE(m.keyGuarded);
        ui.clear();
    }
    // Exit, then the close box: each asks; No keeps the sheet, Yes closes without it, and nothing
    // was written anywhere.
    void closeLeavingTheSheet(SheetWindow& w, const char16_t* sentence)
    {
        ui.answer(ui::Answer::No);
        w.cmdUebernehmen_Click();
        expectRefusal(sentence, true);
        EXPECT_FALSE(w.isClosed());
        EXPECT_TRUE(shown(w));
        ui.answer(ui::Answer::Yes);
        w.closeBox();
        expectRefusal(sentence, true);
        EXPECT_TRUE(w.isClosed());
        EXPECT_TRUE(w.discarded());
        for (const QString& n : written())
            EXPECT_EQ(n, QStringLiteral("0"));
    }

    const std::vector<Spoiler> spoilers{
        {"write-protected",
         [](const QString&) { QFile::setPermissions(gDBPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup); },
         u"La base de données ne peut pas être modifiée: le fichier est protégé en écriture."},
        {"folder write-protected",
         [](const QString&) {
             const QString folder = QFileInfo(gDBPath).absolutePath();
             // Qt writes the owner's bit from the running user's flag too.
             QFile::setPermissions(folder, QFile::permissions(folder) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
         },
         u"La base de données ne peut pas être modifiée: son dossier est protégé en écriture."},
        {"deleted", [](const QString&) { QFile::remove(gDBPath); },
         u"Le fichier de la banque de données a été supprimé ou déplacé: la banque de données doit être rouverte."},
        {"moved",
         [](const QString&) { QFile::rename(gDBPath, QFileInfo(gDBPath).dir().filePath(QStringLiteral("Ailleurs.mdb"))); },
         u"Le fichier de la banque de données a été supprimé ou déplacé: la banque de données doit être rouverte."},
        {"replaced by an older copy", [](const QString& backup) { db::replaceFile(backup, gDBPath); },
         u"Le fichier de la banque de données a été remplacé par un autre fichier: la banque de données doit être rouverte."},
    };
};

} // namespace

TEST_F(StationFile, TheSingleSheetWindowSaysWhyKeepsTheSheetAndClosesWhenThePersonLeavesIt)
{
    for (const Spoiler& s : spoilers) {
        SCOPED_TRACE(s.what);
        const QString backup = freshDatabase();
        LockStandblatt();
        frmEingabe w(*window);
        fill(w, w.chkKranz);
        s.spoil(backup);

        // "+" saves and moves on: the move does not happen, the sheet stays.
        w.grid_KeyPress('+');
        expectRefusal(s.sentence, false);
        EXPECT_FALSE(w.isClosed());
        EXPECT_EQ(gUserID, 1);

        closeLeavingTheSheet(w, s.sentence);
    }
}

TEST_F(StationFile, MultipleEntrySaysWhyKeepsTheSheetAndClosesWhenThePersonLeavesIt)
{
    for (const Spoiler& s : spoilers) {
        SCOPED_TRACE(s.what);
        const QString backup = freshDatabase();
        frmMStandblatt w(*window);
        ASSERT_EQ(w.currentExercise(), 20);
        fill(w, w.chkKranz);
        s.spoil(backup);

        // The next shooter: the save is refused, the sheet stays.
        w.cmdVorwaerts_Click();
        expectRefusal(s.sentence, false);
        EXPECT_FALSE(w.bSaveOK);
        EXPECT_EQ(gUserID, 1);
        EXPECT_TRUE(shown(w));

        closeLeavingTheSheet(w, s.sentence);
    }
}
