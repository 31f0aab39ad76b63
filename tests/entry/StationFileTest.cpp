// A station whose database file is made write-protected, deleted or replaced while a sheet is typed,
// or replaced while the sheet is being written: the save says why and where, writes nothing, keeps
// the sheet on screen, and the window closes when the person leaves the sheet. A file that is the same database compacted since takes the sheet,
// once.
#include "EntryFixture.h"

#include "app/DatabaseConnection.h"
#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/StandblattGuard.h"
#include "platform/db/FileIdentity.h"
#include "platform/db/WriteWatch.h"
#include "support/BusySleeps.h"
#include "support/RowHook.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace entry {

namespace {

const char16_t* const kOtherDatabase = u"Le fichier de la banque de données contient maintenant une autre banque de données,"
                                       u" copiée ou déplacée à sa place: rien n'y est écrit tant que la banque de données"
                                       u" n'est pas rouverte.";
const char16_t* const kOlderCopy = u"Le fichier de la banque de données contient maintenant une copie plus ancienne de la"
                                   u" même banque de données, copiée ou déplacée à sa place (ce qui a été enregistré depuis"
                                   u" cette copie n'y est pas): rien n'y est écrit tant que la banque de données n'est pas"
                                   u" rouverte.";
// The same, where a save was refused while the copy landed and the copy, which reads whole, may hold
// part of it.
const char16_t* const kOlderCopyMayHold
    = u"Le fichier de la banque de données contient maintenant une copie plus ancienne de la même banque de"
      u" données, copiée ou déplacée à sa place (ce qui a été enregistré depuis cette copie n'y est pas): rien n'y"
      u" est écrit tant que la banque de données n'est pas rouverte. Cela s'est produit pendant un enregistrement,"
      u" qui est refusé, et une partie de cet enregistrement a pu arriver dans ce fichier, qui se lit sans erreur:"
      u" aucune station n'y lit ni n'y écrit. Remettez en place, une nouvelle fois, la copie qui y a été mise, puis"
      u" rouvrez la banque de données; ou rouvrez-la et gardez ce fichier tel qu'il est.";
const char16_t* const kOtherCopy = u"Le fichier de la banque de données contient maintenant une autre copie de la même"
                                  u" banque de données, modifiée ailleurs et copiée ou déplacée à sa place (ce que cette"
                                  u" station y a vu ou enregistré n'y est pas): rien n'y est écrit tant que la banque de"
                                  u" données n'est pas rouverte.";
const char16_t* const kNoDatabase = u"Le fichier de la banque de données a été remplacé par un fichier qui n'est pas une"
                                    u" banque de données: rien n'y est écrit tant que la banque de données n'est pas"
                                    u" rouverte.";
const char16_t* const kBusy = u"La base de données est occupée par une autre station. Veuillez réessayer dans un instant.";
const char16_t* const kHolds = u"Le fichier de la banque de données a été remplacé par un autre fichier pendant un"
                               u" enregistrement, et une partie de cet enregistrement refusé est arrivée dans le"
                               u" fichier mis à sa place: ce fichier est endommagé. Remettez en place, une nouvelle"
                               u" fois, la copie qui y a été mise, puis rouvrez la banque de données.";
const char16_t* const kDuringSave = u"Le fichier de la banque de données a été remplacé par une copie pendant un"
                                    u" enregistrement, qui est refusé: ce que cet enregistrement avait écrit dans la"
                                    u" copie en a été retiré, et le fichier est la copie telle qu'elle y a été mise."
                                    u" Rouvrez la banque de données, puis refaites cet enregistrement.";
// What every station is told of a file that reads whole and may hold part of a refused save.
const char16_t* const kMayHold = u"Le fichier de la banque de données a été remplacé par un autre fichier pendant un"
                                 u" enregistrement, qui est refusé, et une partie de cet enregistrement a pu arriver"
                                 u" dans le fichier mis à sa place, qui se lit sans erreur: aucune station n'y lit ni"
                                 u" n'y écrit. Remettez en place, une nouvelle fois, la copie qui y a été mise, puis"
                                 u" rouvrez la banque de données; ou rouvrez-la et gardez ce fichier tel qu'il est.";
// The question an opening of such a file asks, after that sentence and the path.
const char16_t* const kKeepIt = u"Garder ce fichier tel qu'il est? Une partie de l'enregistrement refusé peut s'y"
                                u" trouver, mêlée à ce que contenait le fichier mis en place: des résultats et des"
                                u" totaux qui ne sont ni ceux de ce fichier ni ceux de l'enregistrement. Gardé, toutes"
                                u" les stations y travaillent; vérifiez alors ce qui était enregistré à ce moment."
                                u" Si la copie vient d'y être remise en place, elle contenait déjà ce que"
                                u" l'enregistrement y avait écrit: gardez-la. (Non: il reste tel quel, fermé à toutes"
                                u" les stations, pour que la copie y soit remise en place.)";
const char16_t* const kNotChecked = u"Le fichier de la banque de données a été remplacé par un autre fichier pendant"
                                    u" un enregistrement refusé, et il ne peut pas être vérifié maintenant: une autre"
                                    u" station ou un autre programme y accède. Rien n'y est lu ni écrit avant qu'il le"
                                    u" soit; réessayez dans un instant.";

// How a copy put in place, which holds a page of a refused save, is told: damaged, or, where SQLite's
// integrity check finds nothing in it, as what it is (`whole`).
const char16_t* heldSentence(const char16_t* whole)
{
    try {
        db::Connection check(gDBPath, db::Connection::Mode::ReadOnly);
        return db::integrityProblems(check).isEmpty() ? whole : kHolds;
    } catch (const db::DbError&) {
        return kHolds;
    }
}

// A festival of its own, as another office keeps it: the same rows, another database.
QString otherFestival()
{
    const QString path = testenv::emptyDatabase();
    db::Connection c(path);
    db::Transaction t(c);
    c.executeScript(QString::fromUtf8(kFestival));
    db::giveIdentity(c);
    t.commit();
    return path;
}

// A file that is no database.
QString noDatabase()
{
    const QString path = testenv::freshDir(QStringLiteral("garbage")) + QStringLiteral("/garbage.mdb");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    return path;
}

// A laptop's copy of the festival, taken as the backup was, that went on by as many writes as the
// file since: the file's header but for the mark of its last write.
QString laptopCopy(const QString& backup)
{
    return testenv::copyWrittenAsOften(backup, gDBPath, QStringLiteral("UPDATE schuetzen SET vorname = vorname || '+' WHERE UserID = 3"));
}

// Another station opens the file and reads from it.
void otherStationOpens()
{
    db::Connection other(gDBPath);
    other.scalar(QStringLiteral("SELECT count(*) FROM schuetzen"));
}

void compact()
{
    db::compactDatabase(gDBPath, {compactionCopyPath(gDBPath), {}, {}});
}

struct Spoiler {
    const char* what;
    // Makes the file under gDBPath unfit for writes; `backup` is a copy of the database made
    // before the sheet was typed.
    std::function<void(const QString& backup)> spoil;
    const char16_t* sentence; // what the person reads
    // Done in the middle of the save, as its first row is written, rather than before it.
    bool midSave = false;
};

class StationFile : public EntryTest {
protected:
    void TearDown() override
    {
        m_hook.reset();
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
    // A database of its own for each case, with its identity, the festival and multiple entry on
    // exercise 20; the copy returned is taken before this station changed a shooter, so it lacks
    // what this station saw.
    QString freshDatabase()
    {
        m_hook.reset();
        writable();
        gConnection.reset();
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        {
            db::Transaction t(*gConnection);
            gConnection->executeScript(QString::fromUtf8(kFestival));
            gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 20"));
            gConnection->execute(QStringLiteral("UPDATE schuetzen SET barcode = UserID"));
            db::giveIdentity(*gConnection);
            t.commit();
        }
        const QString backup = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Sicherung.mdb"));
        EXPECT_TRUE(QFile::copy(gDBPath, backup));
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET vorname = 'Anna-Maria' WHERE UserID = 2"));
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
    // Either window on the selected sheet, the sheet typed in (the single window with its guard).
    std::unique_ptr<SheetWindow> typedSheet(bool multiple)
    {
        if (multiple) {
            auto w = std::make_unique<frmMStandblatt>(*window);
            fill(*w, w->chkKranz);
            return w;
        }
        LockStandblatt();
        auto w = std::make_unique<frmEingabe>(*window);
        fill(*w, w->chkKranz);
        return w;
    }
    // The unlimited window on exercise 30, five lines typed in (the least its passage takes).
    std::unique_ptr<SheetWindow> typedUnlimitedSheet()
    {
        select(1, 30);
        LockStandblatt();
        auto w = std::make_unique<frmEingabeB>(*window);
        for (int row : {2, 3, 4, 6, 7})
            type(*w, row, QStringLiteral("9"));
        return w;
    }
    // The sheet is still on screen as typed.
    static bool shown(const SheetWindow& w)
    {
        for (int row : {2, 3, 4, 6, 7})
            if (w.cellText(row, 1) != QStringLiteral("9"))
                return false;
        return true;
    }
    // Rows of the sheet in the file under the path and in the one the station has open; a file
    // that cannot be read holds none.
    QStringList written() const
    {
        const QString sql = QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1");
        QStringList out;
        try {
            if (QFileInfo::exists(gDBPath))
                out << rows(sql);
            out << gConnection->scalar(sql).toString();
        } catch (const db::DbError&) {
        }
        return out;
    }
    // The compactions of the file under the path.
    static quint32 compactionsInPlace()
    {
        db::Connection c(gDBPath, db::Connection::Mode::ReadOnly);
        return c.fileIdentity().compactions;
    }
    // Spoils the file now, or sets it to be spoiled in the middle of the next save; m_inPlace is the
    // file then put in place, as it was put there.
    void spoil(const Spoiler& s, const QString& backup)
    {
        m_inPlace.reset();
        const auto act = [this, spoil = s.spoil, backup] {
            spoil(backup);
            m_inPlace = testenv::fileHash(gDBPath);
        };
        if (s.midSave)
            m_hook = std::make_unique<testenv::OnFirstRowWritten>(gConnection, QStringLiteral("punkte"), act);
        else
            act();
    }
    // One refusal of a save: the failure, its cause, and the question when the window closes.
    void expectRefusal(const char16_t* sentence, bool closing)
    {
        ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
        const ui::UiCall m = ui.messages().front();
        EXPECT_TRUE(m.text.startsWith(kSaveFailed + QString::fromUtf16(sentence) + QStringLiteral("\r\n")
                                      + QDir::toNativeSeparators(gDBPath)))
            << m.text.toStdString();
        EXPECT_EQ(m.text.endsWith(kCloseUnsaved), closing) << m.text.toStdString();
        EXPECT_EQ(m.buttons, closing ? ui::Buttons::YesNo : ui::Buttons::OK);
        EXPECT_TRUE(m.keyGuarded);
        ui.clear();
    }
    // Exit, then the close box: each asks; No keeps the sheet, Yes closes without it, and nothing
    // was written anywhere.
    void closeLeavingTheSheet(SheetWindow& w, const char16_t* sentence)
    {
        ASSERT_TRUE(m_inPlace) << "the file was spoiled";
        const QByteArray inPlace = *m_inPlace;
        ui.answer(ui::Answer::No);
        w.cmdUebernehmen_Click();
        expectRefusal(sentence, true);
        EXPECT_FALSE(w.isClosed());
        EXPECT_TRUE(shown(w));
        EXPECT_EQ(testenv::fileHash(gDBPath), inPlace) << "the file in place is not written";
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
        {"another database copied over it", [](const QString&) { testenv::copyOver(otherFestival(), gDBPath); },
         kOtherDatabase},
        {"another database renamed into place", [](const QString&) { db::replaceFile(otherFestival(), gDBPath); },
         kOtherDatabase},
        {"an older copy copied over it", [](const QString& backup) { testenv::copyOver(backup, gDBPath); }, kOlderCopy},
        {"an older copy renamed into place", [](const QString& backup) { db::replaceFile(backup, gDBPath); }, kOlderCopy},
        {"an older copy compacted and renamed into place",
         [](const QString& backup) {
             db::compactDatabase(backup, {backup + QStringLiteral(".tmp"), {}, {}});
             db::replaceFile(backup, gDBPath);
         },
         kOlderCopy},
        {"a file that is no database copied over it", [](const QString&) { testenv::copyOver(noDatabase(), gDBPath); },
         kNoDatabase},
        {"a file that is no database renamed into place", [](const QString&) { db::replaceFile(noDatabase(), gDBPath); },
         kNoDatabase},
        {"disk full",
         [](const QString&) {
             // The last page of the results is full, and the file may not grow: the sheet's first row
             // finds no room.
             db::Connection& c = *gConnection;
             const auto pages = [&c] { return c.scalar(QStringLiteral("PRAGMA page_count")).toInt(); };
             db::Transaction t(c);
             for (qint64 before = pages();; before = pages()) {
                 db::Transaction filler(c);
                 c.execute(QStringLiteral("INSERT INTO punkte (uebungID) VALUES (99)"));
                 if (pages() > before) {
                     filler.rollback();
                     break;
                 }
                 filler.commit();
             }
             t.commit();
             c.executeScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages()));
         },
         u"Le disque est plein: la base de données ne peut pas être écrite."},
        {"the backup renamed into place while the sheet is written",
         [](const QString& backup) { db::replaceFile(backup, gDBPath); }, kOlderCopy, true},
        {"the backup copied over it while the sheet is written", [](const QString& backup) { testenv::copyOver(backup, gDBPath); },
         kOlderCopy, true},
        {"another database copied over it while the sheet is written",
         [](const QString&) { testenv::copyOver(otherFestival(), gDBPath); }, kOtherDatabase, true},
        {"a copy that went on by as many writes copied over it while the sheet is written",
         [](const QString& backup) { testenv::copyOver(laptopCopy(backup), gDBPath); }, kOtherCopy, true},
    };
    std::unique_ptr<testenv::OnFirstRowWritten> m_hook;
    std::optional<QByteArray> m_inPlace;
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
        spoil(s, backup);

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
        spoil(s, backup);

        // The next shooter: the save is refused, the sheet stays.
        w.cmdVorwaerts_Click();
        expectRefusal(s.sentence, false);
        EXPECT_FALSE(w.bSaveOK);
        EXPECT_EQ(gUserID, 1);
        EXPECT_TRUE(shown(w));

        closeLeavingTheSheet(w, s.sentence);
    }
}

// The next shooter's number scanned in multiple entry: whether the lookup finds the file unfit to
// read or the save to write, the box says first that the sheet was not saved; the sheet stays and
// the number waits in its box.
TEST_F(StationFile, AScanInMultipleEntrySaysTheSheetWasNotSaved)
{
    for (const Spoiler& s : spoilers) {
        SCOPED_TRACE(s.what);
        const QString backup = freshDatabase();
        frmMStandblatt w(*window);
        fill(w, w.chkKranz);
        spoil(s, backup);

        w.txtBarcode->setText(QStringLiteral("2"));
        w.txtBarcode_Enter();
        expectRefusal(s.sentence, false);
        EXPECT_EQ(gUserID, 1);
        EXPECT_TRUE(shown(w));
        EXPECT_EQ(w.txtBarcode->text(), QStringLiteral("2"));

        closeLeavingTheSheet(w, s.sentence);
    }
}

namespace {

// What happens to the file while the station is suspended with a typed sheet: the same database
// compacted, as one office station does with "Comprimer" and again at shutdown.
struct Meanwhile {
    const char* what;
    std::function<void()> act;
    quint32 compactions;
    const char* otherRows; // rows of the other shooter then in the file
};

const Meanwhile kCompactions[] = {
    {"compacted", compact, 1, "0"},
    {"compacted, and compacted again at shutdown",
     [] {
         compact();
         compact();
     },
     2, "0"},
    {"compacted after another station saved a sheet",
     [] {
         db::Connection other(gDBPath);
         other.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                      " VALUES (2, 20, 21, 1, 1, 7)"));
         compact();
     },
     1, "1"},
};

} // namespace

// Each window saves the typed sheet into the compacted file, once, without a word; the other
// station's row is there too.
TEST_F(StationFile, BothWindowsSaveIntoTheCompactedFileOnce)
{
    for (const bool multiple : {false, true}) {
        for (const Meanwhile& m : kCompactions) {
            SCOPED_TRACE(std::string(multiple ? "multiple entry, " : "single entry, ") + m.what);
            freshDatabase();
            const std::unique_ptr<SheetWindow> w = typedSheet(multiple);
            m.act();
            ASSERT_TRUE(gConnection->fileReplacedOnDisk());

            w->cmdUebernehmen_Click();
            EXPECT_TRUE(w->isClosed());
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(sheet(1, 20).size(), 5) << sheet(1, 20).join(u' ').toStdString();
            EXPECT_EQ(compactionsInPlace(), m.compactions);
            EXPECT_FALSE(gConnection->fileReplacedOnDisk());
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 2")),
                      QStringList{QString::fromLatin1(m.otherRows)});
            ui.clear();
        }
    }
}

// Another station holds a lock on the compacted file when this one first looks at it (one that
// keeps readers out, or one that only keeps other writers out): the save says the database is busy
// and where, and keeps the sheet; once the lock is gone the sheet goes into the compacted file.
TEST_F(StationFile, ALockHeldAtTheFirstLookIsWaitedOutInBothWindows)
{
    for (const bool multiple : {false, true}) {
        for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
            SCOPED_TRACE(std::string(multiple ? "multiple entry, " : "single entry, ") + lock);
            freshDatabase();
            const std::unique_ptr<SheetWindow> w = typedSheet(multiple);
            compact();
            auto locker = std::make_unique<db::Connection>(gDBPath);
            locker->executeScript(QString::fromLatin1(lock));
            gConnection->setBusyTimeout(50);

            ui.answer(ui::Answer::No);
            w->cmdUebernehmen_Click();
            expectRefusal(kBusy, true);
            EXPECT_FALSE(w->isClosed());
            EXPECT_TRUE(shown(*w));

            locker->executeScript(QStringLiteral("ROLLBACK"));
            locker.reset();
            w->cmdUebernehmen_Click();
            EXPECT_TRUE(w->isClosed());
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(sheet(1, 20).size(), 5);
            EXPECT_EQ(compactionsInPlace(), 1u);
            EXPECT_FALSE(gConnection->fileReplacedOnDisk());
        }
    }
}

// The file replaced while COMMIT itself writes the sheet, after the look before it: COMMIT syncs the
// journal, writes the pages and syncs the file, and a backup renamed over the file or the file
// deleted in that stretch took the sheet into a file no longer under the path; a copy written over
// it in place takes none of the sheet's pages (a laptop's copy that went on by as many writes has
// the very header the station judged, but for the mark); another station that opens the file then
// does not play the save's journal into it. The single window's Exit stays open and multiple entry
// does not move on: each tells the save as failed, with the path, and keeps the sheet; the file in
// place is as it was put there.
TEST_F(StationFile, BothWindowsTellASaveAsFailedWhenTheFileIsReplacedWhileItsCommitWrites)
{
    const char16_t* const gone = u"Le fichier de la banque de données a été supprimé ou déplacé: la banque de données"
                                 u" doit être rouverte.";
    const struct {
        const char* what;
        std::function<void(const QString& backup)> spoil;
        const char16_t* sentence;
        bool opened = false; // another station opens the file once it is in place
    } cases[] = {
        {"the backup renamed into place", [](const QString& backup) { db::replaceFile(backup, gDBPath); }, kOlderCopy},
        {"the backup renamed into place, and another station opens it",
         [](const QString& backup) { db::replaceFile(backup, gDBPath); }, kOlderCopy, true},
        {"deleted", [](const QString&) { QFile::remove(gDBPath); }, gone},
        {"the backup copied over it", [](const QString& backup) { testenv::copyOver(backup, gDBPath); }, kOlderCopy},
        {"a copy that went on by as many writes copied over it",
         [](const QString& backup) { testenv::copyOver(laptopCopy(backup), gDBPath); }, kOtherCopy},
    };
    for (const bool atJournalSync : {false, true})
    for (const bool multiple : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(atJournalSync ? "at the journal's sync, " : "at the first page, ")
                         + (multiple ? "multiple entry, " : "single entry, ") + c.what);
            const QString backup = freshDatabase();
            const std::unique_ptr<SheetWindow> w = typedSheet(multiple);
            QByteArray inPlace;
            testenv::OnFirstPageWritten hook(gConnection, [&] {
                c.spoil(backup);
                inPlace = testenv::fileHash(gDBPath);
                if (c.opened)
                    otherStationOpens();
            }, true, 0, atJournalSync ? db::PageMoment::JournalSync : db::PageMoment::BeforeLook);

            if (multiple) {
                dynamic_cast<frmMStandblatt&>(*w).cmdVorwaerts_Click();
                ASSERT_TRUE(hook.fired());
                expectRefusal(c.sentence, false);
            } else {
                ui.answer(ui::Answer::No);
                w->cmdUebernehmen_Click();
                ASSERT_TRUE(hook.fired());
                expectRefusal(c.sentence, true);
            }
            EXPECT_FALSE(w->isClosed());
            EXPECT_EQ(gUserID, 1);
            EXPECT_TRUE(shown(*w));
            EXPECT_EQ(testenv::fileHash(gDBPath), inPlace) << "the file in place is not written";
            if (QFileInfo::exists(gDBPath)) {
                EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1")), QStringList{"0"});
            }

            ui.answer(ui::Answer::Yes);
            w->closeBox();
            expectRefusal(c.sentence, true);
            EXPECT_TRUE(w->isClosed());
            EXPECT_TRUE(w->discarded());
            EXPECT_EQ(testenv::fileHash(gDBPath), inPlace);
        }
    }
}

} // namespace entry

namespace entry {

// A backup copied over the festival's file while COMMIT writes the sheet (`cp` takes hundreds of
// milliseconds over a festival's file) may land between the station's look at the file and the page
// it writes then: that page goes into the copy. Each window (limited, unlimited, multiple entry) tells
// the save as failed with the path, and keeps the sheet; the window's next try is refused alike. The
// file is refused to every station: where SQLite's integrity check finds it damaged, the refusal says
// that it holds part of the refused sheet; where it reads whole, it tells the older copy it is and
// that part of the sheet may be in it, never that the sheet is to be saved in it. Opening the file
// then says so once more and asks: No opens nothing; once the copy is put in place again, it opens
// without a word and holds nothing of the sheet. Yes repairs the damaged file, or keeps the whole one
// as it is; either then opens.
TEST_F(StationFile, EveryEntryWindowSaysWhetherTheCopyPutInPlaceWhileItsCommitWritesHoldsAPageOfTheSheet)
{
    const struct {
        const char* what;
        int afterPages;
        qint64 copied; // bytes of the copy written when the page is written, the rest after the save; -1: all
        bool kept;     // opened again as it is (Yes) rather than with the copy put in place again
    } cases[] = {
        {"the backup copied over it between the look and the COMMIT's second page", 1, -1, false},
        {"a copy of the backup begun between the look and the COMMIT's first page", 0, 8192, true},
    };
    for (const char* kind : {"limited", "unlimited", "multiple entry"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.what);
            const bool multiple = QByteArray(kind) == "multiple entry";
            const QString backup = freshDatabase();
            const std::unique_ptr<SheetWindow> w
                = QByteArray(kind) == "unlimited" ? typedUnlimitedSheet() : typedSheet(multiple);
            testenv::OnFirstPageWritten hook(
                gConnection, [&] { testenv::copyOverPart(backup, gDBPath, 0, c.copied); }, true, c.afterPages,
                db::PageMoment::AfterLook);

            // Told as the file in place is: damaged, or the older copy it is.
            const char16_t* holds = kHolds;
            if (multiple) {
                dynamic_cast<frmMStandblatt&>(*w).cmdVorwaerts_Click();
                ASSERT_TRUE(hook.fired());
                holds = heldSentence(kOlderCopyMayHold);
                expectRefusal(holds, false);
            } else {
                ui.answer(ui::Answer::No);
                w->cmdUebernehmen_Click();
                ASSERT_TRUE(hook.fired());
                holds = heldSentence(kOlderCopyMayHold);
                expectRefusal(holds, true);
            }
            const char16_t* const noted = holds == kHolds ? kHolds : kMayHold;
            if (c.copied >= 0)
                testenv::copyOverPart(backup, gDBPath, c.copied);
            EXPECT_FALSE(w->isClosed());
            EXPECT_EQ(gUserID, 1);
            EXPECT_TRUE(shown(*w));
            EXPECT_NE(testenv::fileHash(gDBPath), testenv::fileHash(backup)) << "a page of the sheet in the copy";
            EXPECT_TRUE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));

            // The window's next try is refused before it writes anything into the file in place.
            ui.answer(ui::Answer::Yes);
            w->closeBox();
            expectRefusal(noted, true);
            EXPECT_TRUE(w->isClosed());

            // Opened again: told, asked, and not opened.
            CloseConnection();
            ui.answer(ui::Answer::No);
            OpenConnection();
            ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
            const QString told = QString::fromUtf16(noted) + QStringLiteral("\r\n") + QDir::toNativeSeparators(gDBPath)
                                 + QStringLiteral("\r\n");
            EXPECT_TRUE(ui.messages().front().text.startsWith(told)) << ui.messages().front().text.toStdString();
            if (noted == kMayHold) {
                EXPECT_EQ(ui.messages().front().text, told + QString::fromUtf16(kKeepIt));
            }
            EXPECT_EQ(ui.messages().front().buttons, ui::Buttons::YesNo);
            EXPECT_EQ(ui.messages().front().defaultButton, ui::Answer::No);
            EXPECT_FALSE(gConnection);
            ui.clear();

            if (c.kept) {
                ui.answer(ui::Answer::Yes);
                if (noted == kHolds)
                    ui.answer(ui::Answer::OK);
                OpenConnection();
                ASSERT_EQ(ui.messages().size(), noted == kHolds ? 2U : 1U) << ui.messageTexts().join(u'|').toStdString();
                if (noted == kHolds) {
                    EXPECT_TRUE(ui.messages()[1].text.startsWith(testenv::U("Réparation achevé avec succès!")));
                }
                ui.clear();
            } else {
                // The copy put in place once more.
                testenv::copyOver(backup, gDBPath);
                OpenConnection();
                EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
                ASSERT_TRUE(gConnection);
                EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1")).toInt(), 0);
            }
            ASSERT_TRUE(gConnection);
            EXPECT_TRUE(db::integrityProblems(*gConnection).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
            CloseConnection();
        }
    }
}

} // namespace entry

namespace entry {

namespace {

// The leaf pages of the result rows, in key order, that hold rows of a sheet, in the file under the
// path.
std::set<int> leavesOfSheet(qint64 shooter, qint64 exercise)
{
    db::Connection c(gDBPath, db::Connection::Mode::ReadOnly);
    std::vector<int> cells;
    for (const db::Row& r : c.query(QStringLiteral("SELECT ncell FROM dbstat WHERE name = 'punkte' AND pagetype = 'leaf'"
                                                   " ORDER BY path")))
        cells.push_back(r.at(0).toInt());
    std::set<int> leaves;
    std::size_t leaf = 0;
    int left = cells.empty() ? 0 : cells[0];
    for (const db::Row& r : c.query(QStringLiteral("SELECT userID = ? AND uebungID = ? FROM punkte ORDER BY punktID"),
                                    {shooter, exercise})) {
        while (left == 0 && leaf + 1 < cells.size())
            left = cells[++leaf];
        --left;
        if (r.at(0).toInt() != 0)
            leaves.insert(int(leaf));
    }
    return leaves;
}

} // namespace

// A sheet of twenty shots is corrected in the single entry window: each line typed anew, its rows on
// two leaf pages of the results. A copy of the file as the station judged it before the save (a
// backup taken a moment before, a colleague's copy of it) is put in place while the save's COMMIT
// writes, at any page: before the look at it, or between the look and the page (the second leaf page
// among them, where the first page's half of the correction has gone out). The save is refused, and
// the file in place is the copy as it was put there, byte for byte, with the sheet as stored before:
// the pages the copy took got back what it held. The window says so and that the sheet is to be
// saved again, where it took a page, or that the file was replaced, and keeps the sheet. Nothing is
// noted; the file opens again without a word, and takes the correction typed once more.
TEST_F(StationFile, ACorrectionOverTwoLeafPagesLeavesACopyLandingInItsCommitAsItWas)
{
    const char16_t* const replaced = u"Le fichier de la banque de données a été remplacé par un autre fichier: la banque"
                                     u" de données doit être rouverte.";
    const QString total = QStringLiteral("SELECT sum(punkte), count(*) FROM punkte WHERE userID = 1 AND uebungID = 60");
    const QStringList stored{QStringLiteral("140|20")};
    const QStringList corrected{QStringLiteral("80|20")};
    // The sentences told at the landings between the look and a page.
    std::map<const char16_t*, int> told;
    const auto typeSheet = [](frmEingabe& w, const QString& points) {
        for (int row = 2; row <= 21; ++row)
            type(w, row, points);
        w.chkKranz->setChecked(true);
    };
    for (const db::PageMoment moment : {db::PageMoment::BeforeLook, db::PageMoment::AfterLook}) {
        bool fired = true;
        for (int page = 1; fired; ++page) {
            SCOPED_TRACE(std::string(moment == db::PageMoment::BeforeLook ? "before the look at the COMMIT's page "
                                                                          : "between the look and the COMMIT's page ")
                         + std::to_string(page + 1));
            ASSERT_LE(page, 40) << "the hook never stops firing";
            freshDatabase();
            // A programme of one passage of twenty shots, and other shooters' results before the sheet,
            // so that its rows end one leaf page and begin the next.
            gConnection->executeScript(QStringLiteral(
                "INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (3, 'A10 simple', 10, NULL);"
                "INSERT INTO programme (progID, description, auszeich) VALUES (6, 'Long', 0);"
                "INSERT INTO subprogramme (subID, progID, description, schuesse, res, detail, total, wertungID, unbegrenzt,"
                " auswerten_kriterien, kriterum_Schuss) VALUES (61, 6, 'Passe longue', 20, 0, -1, NULL, 3, 0, 0, NULL);"
                "INSERT INTO uebungen (uebungID, progID, description, Datum, verweigern, mfach)"
                " VALUES (60, 6, 'Long', '2024-05-06 00:00:00', 0, 0);"
                "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (60, 6);"));
            addItem(window->lstUebung, QStringLiteral("Long"), 60, QStringLiteral("06.05.2024"));
            const auto leaves = [] {
                return testenv::queryRows(gDBPath, QStringLiteral("SELECT count(*) FROM dbstat WHERE name = 'punkte'"
                                                                  " AND pagetype = 'leaf'"))
                    .value(0)
                    .toInt();
            };
            auto filler = [n = 0]() mutable {
                gConnection->execute(QStringLiteral("INSERT INTO punkte (uebungID, subID, userID, gewehrID, punkte, pos,"
                                                    " beide, kranz, karte, tiefschuss, aFigur, Edit)"
                                                    " VALUES (99, 61, 3, 6, 7, ?, 0, 0, 0, NULL, 0, ?)"),
                                     {++n % 20 + 2, kStamp});
            };
            // Up to a new leaf page, then as many rows as leave room for half the sheet on it.
            for (const int before = leaves(); leaves() == before;)
                filler();
            const int full = testenv::queryRows(gDBPath, QStringLiteral("SELECT ncell FROM dbstat WHERE name = 'punkte'"
                                                                        " AND pagetype = 'leaf' ORDER BY path"))
                                 .value(leaves() - 2)
                                 .toInt();
            for (int row = 1; row < full - 10; ++row)
                filler();
            select(1, 60);
            {
                LockStandblatt();
                frmEingabe first(*window);
                typeSheet(first, QStringLiteral("7"));
                first.cmdUebernehmen_Click();
                ASSERT_TRUE(first.isClosed()) << ui.messageTexts().join(u'|').toStdString();
            }
            ASSERT_EQ(rows(total), stored);
            ASSERT_EQ(leavesOfSheet(1, 60).size(), 2U) << "the sheet on two leaf pages";
            LockStandblatt();
            frmEingabe w(*window);
            typeSheet(w, QStringLiteral("4"));
            const QString judged = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Vorher.mdb"));
            QFile::remove(judged);
            ASSERT_TRUE(QFile::copy(gDBPath, judged));
            testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOver(judged, gDBPath); }, true, page, moment);

            ui.answer(ui::Answer::No);
            w.cmdUebernehmen_Click();
            fired = hook.fired();
            if (!fired) {
                EXPECT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
                EXPECT_EQ(rows(total), corrected);
                ui.clear();
                continue;
            }
            const bool message = ui.messages().size() == 1;
            const char16_t* const sentence
                = message && ui.messages().front().text.contains(QString::fromUtf16(kDuringSave)) ? kDuringSave : replaced;
            expectRefusal(sentence, true);
            if (moment == db::PageMoment::BeforeLook) {
                EXPECT_EQ(sentence, replaced) << "a page written before the copy landed";
            } else {
                ++told[sentence];
            }
            EXPECT_FALSE(w.isClosed());
            EXPECT_EQ(testenv::fileHash(gDBPath), testenv::fileHash(judged)) << "the copy as it was";
            EXPECT_EQ(rows(total), stored);
            EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));

            // As told: the database opened anew, and the sheet corrected once more.
            w.cmdVerwerfen_Click();
            ui.clear();
            CloseConnection();
            OpenConnection();
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            ASSERT_TRUE(gConnection);
            LockStandblatt();
            frmEingabe again(*window);
            typeSheet(again, QStringLiteral("4"));
            again.cmdUebernehmen_Click();
            EXPECT_TRUE(again.isClosed()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(rows(total), corrected);
            CloseConnection();
        }
    }
    EXPECT_GT(told[kDuringSave], 0);
}

} // namespace entry

namespace entry {

// Stations A and B type a sheet each in their entry windows; B presses Exit while A's save holds the
// write lock, and a backup taken before both opened the festival lands in A's COMMIT, after the look
// at one of its pages. A is told that the file in place holds part of its sheet (damaged) or may (the
// older copy it is, which reads whole); B is refused alike, keeps its sheet on screen, and nothing of it
// goes into that file; a third station opening the file is told so and asked. The backup put back as
// A was told opens without a word, and each window's next Exit, once its station has opened the
// database anew, saves its sheet into it.
TEST_F(StationFile, ASheetSavedWhileARefusedSaveHoldsTheLockIsRefusedAlike)
{
    // The stations share one process: each has its connection, its name and its shooter.
    const auto station = [&](const char* name, const std::shared_ptr<db::Connection>& conn, qint64 shooter) {
        qputenv("VANTREL_STATION", name);
        gConnection = conn;
        select(shooter, 20);
        gUserID = shooter;
    };
    struct Unset {
        ~Unset() { qunsetenv("VANTREL_STATION"); }
    } unset;
    const QString sheetOf = QStringLiteral("SELECT count(*) FROM punkte NOT INDEXED WHERE uebungID = 20 AND userID = %1");
    const QString backup = freshDatabase();
    const std::shared_ptr<db::Connection> a = gConnection;
    const std::shared_ptr<db::Connection> b = db::Connection::open(gDBPath);
    station("A", a, 1);
    const std::unique_ptr<SheetWindow> wa = typedSheet(false);
    station("B", b, 2);
    const std::unique_ptr<SheetWindow> wb = typedSheet(false);

    const char16_t* holds = kHolds;
    testenv::BeforeStatement waits(b, QStringLiteral("BEGIN IMMEDIATE"), [&] {
        station("A", a, 1);
        testenv::OnFirstPageWritten hook(a, [&] { testenv::copyOver(backup, gDBPath); }, true, 1, db::PageMoment::AfterLook);
        ui.answer(ui::Answer::No);
        wa->cmdUebernehmen_Click();
        EXPECT_TRUE(hook.fired());
        holds = heldSentence(kOlderCopyMayHold);
        expectRefusal(holds, true);
        station("B", b, 2);
    });
    const char16_t* const noted = holds == kHolds ? kHolds : kMayHold;
    ui.answer(ui::Answer::No);
    wb->cmdUebernehmen_Click();
    ASSERT_TRUE(waits.fired());
    expectRefusal(noted, true);
    EXPECT_FALSE(wb->isClosed());
    EXPECT_TRUE(shown(*wb));
    EXPECT_FALSE(wa->isClosed());
    EXPECT_TRUE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
    EXPECT_NE(testenv::fileHash(gDBPath), testenv::fileHash(backup));
    EXPECT_EQ(rows(sheetOf.arg(2)), QStringList{"0"});

    // A third station opens the file: told, asked, and nothing opened.
    gConnection.reset();
    ui.answer(ui::Answer::No);
    OpenConnection();
    ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(ui.messages().front().text.startsWith(QString::fromUtf16(noted))) << ui.messages().front().text.toStdString();
    EXPECT_FALSE(gConnection);
    ui.clear();

    // The backup put back: it opens without a word, and takes both sheets from stations that opened
    // it anew.
    testenv::copyOver(backup, gDBPath);
    OpenConnection();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    ASSERT_TRUE(gConnection);
    CloseConnection();
    station("B", db::Connection::open(gDBPath), 2);
    wb->cmdUebernehmen_Click();
    EXPECT_TRUE(wb->isClosed()) << ui.messageTexts().join(u'|').toStdString();
    station("A", db::Connection::open(gDBPath), 1);
    wa->cmdUebernehmen_Click();
    EXPECT_TRUE(wa->isClosed()) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(rows(sheetOf.arg(1)), QStringList{"5"});
    EXPECT_EQ(rows(sheetOf.arg(2)), QStringList{"5"});
    EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
    db::Connection check(gDBPath, db::Connection::Mode::ReadOnly);
    EXPECT_TRUE(db::integrityProblems(check).isEmpty());
}

} // namespace entry

namespace entry {

// The single entry window's opening marks the sheet, its save takes the mark out as it was put in:
// where the sheet was saved once before, the mark lies in the file's pages as it lay there then, and
// the save writes those pages back as they were. A backup taken before the window opened holds them
// so. Put in place while the save's COMMIT writes, before the look at a page, the backup is in place
// byte for byte and reads whole, whether or not it held such a page written before it landed: the
// window tells the older copy it is, and the file opens again without a word. Where the page written
// last before the landing is one the backup holds as written, the station cannot tell whether it went
// into the backup, and counts it as the sheet's: the window says that part of the sheet may be there,
// and the file is refused to every station; the backup put back once more holds that page too, so the
// opening tells and asks again, saying that a copy just put back is to be kept, and the person keeps
// it. Either way the window's next Exit saves the sheet into it.
TEST_F(StationFile, ABackupTakenBeforeTheWindowOpenedIsToldAsTheOlderCopyItIs)
{
    const QString line3 = QStringLiteral("SELECT punkte FROM punkte WHERE userID = 1 AND uebungID = 20 AND pos = 3");
    // The sentences told at the landings.
    std::map<const char16_t*, int> told;
    bool fired = true;
    for (int page = 1; fired; ++page) {
        SCOPED_TRACE("before the look at the COMMIT's page " + std::to_string(page + 1));
        ASSERT_LE(page, 40) << "the hook never stops firing";
        freshDatabase();
        {
            const std::unique_ptr<SheetWindow> first = typedSheet(false);
            first->cmdUebernehmen_Click();
            ASSERT_TRUE(first->isClosed()) << ui.messageTexts().join(u'|').toStdString();
        }
        const QString backup = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Avant.mdb"));
        QFile::remove(backup);
        ASSERT_TRUE(QFile::copy(gDBPath, backup));
        LockStandblatt();
        frmEingabe w(*window);
        type(w, 3, QStringLiteral("8"));
        testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOver(backup, gDBPath); }, true, page,
                                         db::PageMoment::BeforeLook);

        ui.answer(ui::Answer::No);
        w.cmdUebernehmen_Click();
        fired = hook.fired();
        if (!fired) {
            EXPECT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
            ui.clear();
            continue;
        }
        const bool mayHold = ui.messages().size() == 1 && ui.messages().front().text.contains(QStringLiteral("a pu arriver"));
        const char16_t* const sentence = mayHold ? kOlderCopyMayHold : kOlderCopy;
        ++told[sentence];
        expectRefusal(sentence, true);
        EXPECT_TRUE(testenv::holdsCopyAsItWas(gDBPath, backup)) << "the backup as it was";
        EXPECT_EQ(QFileInfo::exists(gDBPath + QStringLiteral("-refused")), mayHold);
        CloseConnection();
        if (mayHold) {
            // Opened again, and once the backup is put back, which holds that page as its own: told and
            // asked each time, as nothing tells the one from the other; the person keeps the backup.
            for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                if (answer == ui::Answer::Yes)
                    testenv::copyOver(backup, gDBPath);
                ui.answer(answer);
                OpenConnection();
                ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
                EXPECT_EQ(ui.messages().front().text, QString::fromUtf16(kMayHold) + QStringLiteral("\r\n")
                                                          + QDir::toNativeSeparators(gDBPath) + QStringLiteral("\r\n")
                                                          + QString::fromUtf16(kKeepIt));
                EXPECT_EQ(bool(gConnection), answer == ui::Answer::Yes);
                ui.clear();
            }
        } else {
            OpenConnection();
        }
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
        ASSERT_TRUE(gConnection);
        EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
        w.cmdUebernehmen_Click();
        EXPECT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(rows(line3), QStringList{"8"});
        CloseConnection();
    }
    EXPECT_GT(told[kOlderCopy], 0);
    EXPECT_GT(told[kOlderCopyMayHold], 0);
}

// SQLite's check of the file in place, which a save refused while a copy landed in its COMMIT (a backup
// taken before the sheet's window opened) runs before it says what that file is, takes its time over a
// large file: meanwhile a window says that the file is being checked, and the windows are painted again
// and again as the check reads the file, not once it is done; the refusal comes after it, and the
// window is gone.
TEST_F(StationFile, TheCheckAfterARefusedSaveSaysThatTheFileIsBeingChecked)
{
    freshDatabase();
    // Results of another exercise, tens of megabytes of them.
    gConnection->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000)"
        " INSERT INTO punkte (uebungID, userID, subID, punkte, pos, edit)"
        " SELECT 99, i, i % 7, i % 11, i % 10, '2026-03-14 10:30:00' FROM n"));
    const QString before = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Avant.mdb"));
    ASSERT_TRUE(QFile::copy(gDBPath, before));
    ASSERT_GT(QFileInfo(before).size(), 10 << 20);
    const std::unique_ptr<SheetWindow> w = typedSheet(false);
    testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOver(before, gDBPath); }, true, 1,
                                     db::PageMoment::AfterLook);
    // The events let run while a window says that the file is being checked.
    int painted = 0;
    ui.onProcessEvents([&] { painted += ui.openProgressWindows(); });
    ui.answer(ui::Answer::No);
    w->cmdUebernehmen_Click();
    ui.onProcessEvents({});
    ASSERT_TRUE(hook.fired());
    const std::vector<ui::UiCall>& calls = ui.calls();
    const auto checking = std::find_if(calls.begin(), calls.end(), [](const ui::UiCall& c) {
        return c.kind == QLatin1String("progress")
               && c.text == testenv::U("Vérification du fichier de la banque de données en cours...");
    });
    const auto refused = std::find_if(calls.begin(), calls.end(),
                                      [](const ui::UiCall& c) { return c.kind == QLatin1String("msgBox"); });
    ASSERT_NE(checking, calls.end()) << "nothing says that the file is being checked";
    EXPECT_LT(checking, refused);
    EXPECT_GT(painted, 10) << "the windows were not painted while the check ran";
    EXPECT_EQ(ui.openProgressWindows(), 0);
    expectRefusal(heldSentence(kOlderCopyMayHold), true);
    EXPECT_FALSE(w->isClosed());
}

} // namespace entry

namespace entry {

// A note of a refused save left without its verdict (its station killed before it checked the file)
// has the file checked by the station that opens it; another station's lock keeps the check waiting.
// Meanwhile a window says that the file is being checked, and the windows are painted between the
// tries for the lock, not only once it is gone; then the file, whole, is told as one that may hold
// part of the save, and opens once the person keeps it as it is.
TEST_F(StationFile, TheCheckThatWaitsForAnotherStationsLockLetsTheWindowsPaint)
{
    freshDatabase();
    CloseConnection();
    const std::shared_ptr<db::Connection> locker = db::Connection::open(gDBPath);
    // The note names the file's first page, as the file holds it.
    QFile file(gDBPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(100);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    file.seek(0);
    const QByteArray first = file.read(pageSize);
    file.close();
    QFile note(gDBPath + QStringLiteral("-refused"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("Vantrel: pages of a refused save\n0 " + QByteArray::number(pageSize) + ' '
               + QByteArray::number(qulonglong(db::pageHash(first.constData(), pageSize)), 16) + '\n');
    note.close();
    locker->executeScript(QStringLiteral("BEGIN EXCLUSIVE"));

    // The lock goes after some tries; the events let run with the check's window open until then.
    testenv::BusySleeps sleeps;
    int tries = 0;
    bool released = false;
    std::function<void()> tryOnce = [&] {
        if (++tries < 8) {
            sleeps.beforeNextSleep(tryOnce);
            return;
        }
        locker->executeScript(QStringLiteral("ROLLBACK"));
        released = true;
    };
    sleeps.beforeNextSleep(tryOnce);
    int painted = 0;
    ui.onProcessEvents([&] {
        if (!released)
            painted += ui.openProgressWindows();
    });
    ui.answer(ui::Answer::Yes);
    OpenConnection();
    ui.onProcessEvents({});
    EXPECT_TRUE(released);
    EXPECT_GE(painted, 5) << "the windows were not painted while the check waited for the lock";
    ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(ui.messages().front().text, QString::fromUtf16(kMayHold) + QStringLiteral("\r\n")
                                              + QDir::toNativeSeparators(gDBPath) + QStringLiteral("\r\n")
                                              + QString::fromUtf16(kKeepIt));
    EXPECT_TRUE(gConnection);
    EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
}

} // namespace entry

namespace entry {

// A copy over a festival's file (a backup) lands as soon as it has written its first bytes, and writes
// the rest for a while after (`cp` writes the file from its first bytes to its last): the save that
// took a page of it is refused, and the file is checked while the copy still writes it (here a few
// pages each time the check lets the windows paint). What the check finds then is not what the file
// will be: the refusal says that the file cannot be checked now, never that it is damaged, and the
// next opening, once the copy is done, tells the file as SQLite finds it: damaged, or whole but
// holding what may be part of the sheet; either way it asks, and No opens nothing.
TEST_F(StationFile, ACopyStillUnderWayWhileTheFileIsCheckedIsNotToldDamaged)
{
    constexpr qint64 kLanded = 8192;
    // Landings, and what the openings after them found: the copy as it was, or what may hold part of the
    // sheet (damaged, or whole).
    int landings = 0;
    std::map<const char16_t*, int> told;
    bool fired = true;
    for (int page = 1; fired; ++page) {
        SCOPED_TRACE("between the look and the COMMIT's page " + std::to_string(page + 1));
        ASSERT_LE(page, 40) << "the hook never stops firing";
        const QString judged = freshDatabase();
        const std::unique_ptr<SheetWindow> w = typedSheet(false);
        testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOverPart(judged, gDBPath, 0, kLanded); }, true,
                                         page, db::PageMoment::AfterLook);
        // The copy goes on, a few pages at a time, while the check reads the file.
        qint64 copied = kLanded;
        const qint64 size = QFileInfo(judged).size();
        ui.onProcessEvents([&] {
            if (copied < size)
                testenv::copyOverPart(judged, gDBPath, copied, std::min(copied + kLanded, size));
            copied += kLanded;
        });
        ui.answer(ui::Answer::No);
        w->cmdUebernehmen_Click();
        ui.onProcessEvents({});
        fired = hook.fired();
        if (!fired) {
            EXPECT_TRUE(w->isClosed()) << ui.messageTexts().join(u'|').toStdString();
            ui.clear();
            continue;
        }
        ++landings;
        ASSERT_GT(copied, kLanded) << "the copy did not go on while the file was checked";
        expectRefusal(kNotChecked, true);
        ui.answer(ui::Answer::No);
        w->cmdVerwerfen_Click();
        ui.clear();
        // Opened once the copy is done: as SQLite finds the file.
        if (copied < size)
            testenv::copyOverPart(judged, gDBPath, copied);
        CloseConnection();
        ui.answer(ui::Answer::No);
        // The copy, once done, wrote over the page it took, or holds it still.
        const bool asItWas = testenv::holdsCopyAsItWas(gDBPath, judged);
        const char16_t* const found = heldSentence(kMayHold);
        ++told[asItWas ? nullptr : found];
        if (asItWas)
            ui.clear();
        OpenConnection();
        if (asItWas) {
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_TRUE(gConnection);
        } else {
            ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_TRUE(ui.messages().front().text.startsWith(QString::fromUtf16(found)));
            EXPECT_FALSE(gConnection);
        }
        EXPECT_EQ(QFileInfo::exists(gDBPath + QStringLiteral("-refused")), !asItWas);
        ui.clear();
        CloseConnection();
    }
    EXPECT_GT(landings, 1);
    EXPECT_GT(told[nullptr] + told[kMayHold], 0);
}

} // namespace entry
