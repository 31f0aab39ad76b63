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
      u" qui est refusé; une partie de cet enregistrement a pu arriver dans ce fichier, qui se lit sans erreur:"
      u" rouvrez la banque de données, puis refaites cet enregistrement.";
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
const char16_t* const kDuringSave = u"Le fichier de la banque de données a été remplacé par un autre fichier pendant un"
                                    u" enregistrement, et une partie de cet enregistrement refusé est arrivée dans le"
                                    u" fichier mis à sa place, qui se lit sans erreur: rouvrez la banque de données, puis"
                                    u" refaites cet enregistrement.";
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
// the save as failed with the path, and keeps the sheet; the window's next try is refused alike. Where
// SQLite's integrity check finds the file in place damaged, the refusal says that it holds part of the
// refused sheet, and opening the file then says so once more and opens nothing (No); once the copy is
// put in place again, it opens without a word and holds nothing of the sheet; asked for (Yes), the
// repair makes it a sound file that opens. Where the file reads whole, the refusal tells the older
// copy it is, that part of the sheet may have arrived in it and that the sheet is to be saved again
// once the database is reopened (the next try, which writes nothing, is told the older copy), and it
// opens without a word.
TEST_F(StationFile, EveryEntryWindowSaysWhetherTheCopyPutInPlaceWhileItsCommitWritesHoldsAPageOfTheSheet)
{
    const struct {
        const char* what;
        int afterPages;
        qint64 copied; // bytes of the copy written when the page is written, the rest after the save; -1: all
        bool repaired; // opened again after a repair rather than with the copy put in place again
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
            if (c.copied >= 0)
                testenv::copyOverPart(backup, gDBPath, c.copied);
            EXPECT_FALSE(w->isClosed());
            EXPECT_EQ(gUserID, 1);
            EXPECT_TRUE(shown(*w));
            EXPECT_NE(testenv::fileHash(gDBPath), testenv::fileHash(backup)) << "a page of the sheet in the copy";

            EXPECT_EQ(QFileInfo::exists(gDBPath + QStringLiteral("-refused")), holds == kHolds);

            // The window's next try is refused before it writes anything into the file in place,
            // which is the older copy it is, or the damaged file.
            ui.answer(ui::Answer::Yes);
            w->closeBox();
            expectRefusal(holds == kHolds ? kHolds : kOlderCopy, true);
            EXPECT_TRUE(w->isClosed());

            CloseConnection();
            if (holds != kHolds) {
                OpenConnection();
                EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
                ASSERT_TRUE(gConnection);
                EXPECT_TRUE(db::integrityProblems(*gConnection).isEmpty());
                CloseConnection();
                continue;
            }
            // Opened again: told, and not opened.
            ui.answer(ui::Answer::No);
            OpenConnection();
            ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_TRUE(ui.messages().front().text.startsWith(QString::fromUtf16(holds) + QStringLiteral("\r\n")
                                                              + QDir::toNativeSeparators(gDBPath) + QStringLiteral("\r\n")))
                << ui.messages().front().text.toStdString();
            EXPECT_EQ(ui.messages().front().buttons, ui::Buttons::YesNo);
            EXPECT_EQ(ui.messages().front().defaultButton, ui::Answer::No);
            EXPECT_FALSE(gConnection);
            ui.clear();

            if (c.repaired) {
                ui.answer(ui::Answer::Yes);
                ui.answer(ui::Answer::OK);
                OpenConnection();
                ASSERT_EQ(ui.messages().size(), 2) << ui.messageTexts().join(u'|').toStdString();
                EXPECT_TRUE(ui.messages()[1].text.startsWith(testenv::U("Réparation achevé avec succès!")));
                ui.clear();
            } else {
                // The copy put in place once more.
                testenv::copyOver(backup, gDBPath);
                OpenConnection();
                EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            }
            ASSERT_TRUE(gConnection);
            EXPECT_TRUE(db::integrityProblems(*gConnection).isEmpty());
            EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1")).toInt(), 0);
            EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
            CloseConnection();
        }
    }
}

} // namespace entry

namespace entry {

// A sheet corrected in the single entry window writes pages back as the file held them (the result
// rows' indexed columns set to their own values) beside the row of the line it changes. A copy of the
// state judged put in place while its COMMIT writes is told as what it is: before the look at a page,
// the file in place is the copy byte for byte, the save is refused as a replaced file, nothing is
// noted, and the next Exit saves the sheet into it; between the look and a page, the refusal says
// that the file holds part of the sheet exactly where it differs from the copy: damaged, the copy
// put back as told takes the sheet at the next Exit; whole, the file opens again without a word and
// takes the sheet corrected once more.
TEST_F(StationFile, ACorrectedSheetIsToldAsHeldByTheCopyOnlyWhereItDiffersFromTheCopy)
{
    const char16_t* const replaced = u"Le fichier de la banque de données a été remplacé par un autre fichier: la banque"
                                     u" de données doit être rouverte.";
    const QString note = QStringLiteral("-refused");
    const QString line3 = QStringLiteral("SELECT punkte FROM punkte WHERE userID = 1 AND uebungID = 20 AND pos = 3");
    // Landings that left the copy as it was, and that left a page of the sheet in it.
    std::map<bool, int> landed;
    // The sentences told of a file that took a page of the sheet.
    std::map<const char16_t*, int> told;
    for (const db::PageMoment moment : {db::PageMoment::BeforeLook, db::PageMoment::AfterLook}) {
        bool fired = true;
        for (int page = 1; fired; ++page) {
            SCOPED_TRACE(std::string(moment == db::PageMoment::BeforeLook ? "before the look at the COMMIT's page "
                                                                          : "between the look and the COMMIT's page ")
                         + std::to_string(page + 1));
            ASSERT_LE(page, 40) << "the hook never stops firing";
            freshDatabase();
            {
                const std::unique_ptr<SheetWindow> first = typedSheet(false);
                first->cmdUebernehmen_Click();
                ASSERT_TRUE(first->isClosed()) << ui.messageTexts().join(u'|').toStdString();
            }
            LockStandblatt();
            frmEingabe w(*window);
            type(w, 3, QStringLiteral("8"));
            const QString judged = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Vorher.mdb"));
            QFile::remove(judged);
            ASSERT_TRUE(QFile::copy(gDBPath, judged));
            testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOver(judged, gDBPath); }, true, page, moment);

            ui.answer(ui::Answer::No);
            w.cmdUebernehmen_Click();
            fired = hook.fired();
            if (!fired) {
                EXPECT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
                EXPECT_TRUE(ui.messageTexts().isEmpty());
                ui.clear();
                continue;
            }
            const bool held = !testenv::holdsCopyAsItWas(gDBPath, judged);
            ++landed[held];
            const char16_t* const holds = held ? heldSentence(kDuringSave) : replaced;
            if (held)
                ++told[holds];
            expectRefusal(holds, true);
            EXPECT_FALSE(w.isClosed());
            EXPECT_EQ(QFileInfo::exists(gDBPath + note), holds == kHolds);
            if (moment == db::PageMoment::BeforeLook) {
                EXPECT_FALSE(held) << "a page written before the copy landed";
            }
            if (holds == kHolds) {
                // Refused again until the copy is put back as told.
                ui.answer(ui::Answer::No);
                w.cmdUebernehmen_Click();
                expectRefusal(holds, true);
                testenv::copyOver(judged, gDBPath);
            }
            if (holds == kDuringSave) {
                // As told: the database opened anew, and the sheet corrected once more.
                w.cmdVerwerfen_Click();
                CloseConnection();
                OpenConnection();
                EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
                ASSERT_TRUE(gConnection);
                LockStandblatt();
                frmEingabe again(*window);
                type(again, 3, QStringLiteral("8"));
                again.cmdUebernehmen_Click();
                EXPECT_TRUE(again.isClosed()) << ui.messageTexts().join(u'|').toStdString();
            } else {
                w.cmdUebernehmen_Click();
                EXPECT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
            }
            EXPECT_EQ(rows(line3), QStringList{"8"});
            EXPECT_FALSE(QFileInfo::exists(gDBPath + note));
            CloseConnection();
            OpenConnection();
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            ASSERT_TRUE(gConnection);
            EXPECT_TRUE(db::integrityProblems(*gConnection).isEmpty());
        }
    }
    EXPECT_GT(landed[false], 1);
    EXPECT_GT(told[kHolds], 0);
    EXPECT_GT(told[kDuringSave], 0);
}

} // namespace entry

namespace entry {

// Stations A and B type a sheet each in their entry windows; B presses Exit while A's save holds the
// write lock, and a copy of the state both saw lands in A's COMMIT, after the look at one of its
// pages. A is told that the file in place holds part of its sheet; B is refused alike, keeps its
// sheet on screen, and nothing of it goes into that file; a third station opening the file is told
// so. The copy put back as A was told opens without a word, and each window's next Exit saves its
// sheet into it.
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
    freshDatabase();
    const std::shared_ptr<db::Connection> a = gConnection;
    const std::shared_ptr<db::Connection> b = db::Connection::open(gDBPath);
    station("A", a, 1);
    const std::unique_ptr<SheetWindow> wa = typedSheet(false);
    station("B", b, 2);
    const std::unique_ptr<SheetWindow> wb = typedSheet(false);
    const QString judged = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Vorher.mdb"));
    ASSERT_TRUE(QFile::copy(gDBPath, judged));

    const char16_t* holds = kHolds;
    testenv::BeforeStatement waits(b, QStringLiteral("BEGIN IMMEDIATE"), [&] {
        station("A", a, 1);
        testenv::OnFirstPageWritten hook(a, [&] { testenv::copyOver(judged, gDBPath); }, true, 1, db::PageMoment::AfterLook);
        ui.answer(ui::Answer::No);
        wa->cmdUebernehmen_Click();
        EXPECT_TRUE(hook.fired());
        holds = heldSentence(kDuringSave);
        expectRefusal(holds, true);
        station("B", b, 2);
    });
    ui.answer(ui::Answer::No);
    wb->cmdUebernehmen_Click();
    ASSERT_TRUE(waits.fired());
    expectRefusal(holds, true);
    EXPECT_FALSE(wb->isClosed());
    EXPECT_TRUE(shown(*wb));
    EXPECT_FALSE(wa->isClosed());
    EXPECT_TRUE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
    EXPECT_NE(testenv::fileHash(gDBPath), testenv::fileHash(judged));
    EXPECT_EQ(rows(sheetOf.arg(2)), QStringList{"0"});

    // A third station opens the file: told, and nothing opened.
    gConnection.reset();
    ui.answer(ui::Answer::No);
    OpenConnection();
    ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(ui.messages().front().text.startsWith(QString::fromUtf16(holds))) << ui.messages().front().text.toStdString();
    EXPECT_FALSE(gConnection);
    ui.clear();

    // The copy put back: it opens without a word, and takes both sheets.
    testenv::copyOver(judged, gDBPath);
    OpenConnection();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    ASSERT_TRUE(gConnection);
    CloseConnection();
    station("B", b, 2);
    wb->cmdUebernehmen_Click();
    EXPECT_TRUE(wb->isClosed()) << ui.messageTexts().join(u'|').toStdString();
    station("A", a, 1);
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
// window tells the older copy it is (where the page written last before the landing is one the backup
// holds as written, the station cannot tell whether it went into the backup: the window says that part
// of the sheet may be there, and that it is to be saved again), nothing is noted, the file opens again
// without a word, and the window's next Exit saves the sheet into it.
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
        EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
        CloseConnection();
        OpenConnection();
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
        ASSERT_TRUE(gConnection);
        w.cmdUebernehmen_Click();
        EXPECT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(rows(line3), QStringList{"8"});
        CloseConnection();
    }
    EXPECT_GT(told[kOlderCopy], 0);
    EXPECT_GT(told[kOlderCopyMayHold], 0);
}

// SQLite's check of the file in place, which a save refused while a copy landed in its COMMIT runs
// before it says what that file is, takes its time over a large file: meanwhile a window says that the
// file is being checked, and the windows are painted again and again as the check reads the file,
// not once it is done; the refusal comes after it, and the window is gone.
TEST_F(StationFile, TheCheckAfterARefusedSaveSaysThatTheFileIsBeingChecked)
{
    freshDatabase();
    // Results of another exercise, tens of megabytes of them.
    gConnection->execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000)"
        " INSERT INTO punkte (uebungID, userID, subID, punkte, pos, edit)"
        " SELECT 99, i, i % 7, i % 11, i % 10, '2026-03-14 10:30:00' FROM n"));
    const std::unique_ptr<SheetWindow> w = typedSheet(false);
    const QString judged = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Vorher.mdb"));
    ASSERT_TRUE(QFile::copy(gDBPath, judged));
    ASSERT_GT(QFileInfo(judged).size(), 10 << 20);
    testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOver(judged, gDBPath); }, true, 1,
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
    expectRefusal(heldSentence(kDuringSave), true);
    EXPECT_FALSE(w->isClosed());
}

} // namespace entry

namespace entry {

// A note of a refused save left without its verdict (its station killed before it checked the file)
// has the file checked by the station that opens it; another station's lock keeps the check waiting.
// Meanwhile a window says that the file is being checked, and the windows are painted between the
// tries for the lock, not only once it is gone; then the file, whole, opens without a word.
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
    OpenConnection();
    ui.onProcessEvents({});
    EXPECT_TRUE(released);
    EXPECT_GE(painted, 5) << "the windows were not painted while the check waited for the lock";
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(gConnection);
    EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
}

} // namespace entry

namespace entry {

// A copy over a festival's file lands as soon as it has written its first bytes, and writes the rest
// for a while after (`cp` writes the file from its first bytes to its last): the save that took a page
// of it is refused, and the file is checked while the copy still writes it (here a few pages each time
// the check lets the windows paint). What the check finds then is not what the file will be: the
// refusal says that the file cannot be checked now, never that it is damaged, and the next opening,
// once the copy is done, tells the file as SQLite finds it.
TEST_F(StationFile, ACopyStillUnderWayWhileTheFileIsCheckedIsNotToldDamaged)
{
    constexpr qint64 kLanded = 8192;
    // Landings, and what the openings after them found: the file whole, or damaged.
    int landings = 0;
    std::map<bool, int> damaged;
    bool fired = true;
    for (int page = 1; fired; ++page) {
        SCOPED_TRACE("between the look and the COMMIT's page " + std::to_string(page + 1));
        ASSERT_LE(page, 40) << "the hook never stops firing";
        freshDatabase();
        const std::unique_ptr<SheetWindow> w = typedSheet(false);
        const QString judged = QFileInfo(gDBPath).dir().filePath(QStringLiteral("Vorher.mdb"));
        QFile::remove(judged);
        ASSERT_TRUE(QFile::copy(gDBPath, judged));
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
        const char16_t* const found = heldSentence(nullptr);
        ++damaged[found == kHolds];
        OpenConnection();
        if (found == kHolds) {
            ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_TRUE(ui.messages().front().text.startsWith(QString::fromUtf16(kHolds)));
        } else {
            EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_FALSE(QFileInfo::exists(gDBPath + QStringLiteral("-refused")));
        }
        ui.clear();
        CloseConnection();
    }
    EXPECT_GT(landings, 1);
    EXPECT_GT(damaged[false], 0);
}

} // namespace entry
