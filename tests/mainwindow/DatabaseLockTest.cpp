// The database lock: what it hides, frmKennwort, and the password stored as a hash.
#include "DatabaseFixture.h"

#include "mainwindow/DatabaseLock.h"
#include "mainwindow/frmKennwort.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/ToolbarTable.h"
#include "platform/settings/Settings.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <set>

using ui::Answer;

namespace {

// The entries the lock hides, menu by menu, as the lock's own table gives them.
const std::set<QString> kHiddenEntries = {
    // File
    "mnuExtImpSchuetzen", "mnuDatImpSchiess", "mnuDatSektionskat", "mnuDatTeilnhemer", "mnuDatImpKomplett",
    "mnuExtExportSchuetzen", "mnuDatExpCSV", "mnuDatExpSchiess", "mnuDatExpTeilnehmer", "mnuSchiessTeilnehmer",
    "mnuLeerSeite",
    // Shooters
    "mnuUserClear",
    // Evaluation
    "mnuAuswertungEdit", "mnuAuswertungAdd", "mnuAuswertungAddAus", "mnuAuswertungLeer", "mnuAuswertungDel",
    "mnuAuswertungLeer2", "mnuAuswertungRang", "mnuAuswLeerA",
    // Exercises
    "mnuUebungAdd", "mnuleerUebung", "mnuUebungDel", "mnuUebungLeer1", "mnuSchiessLeerA", "mnuSchiessCopy",
    "mnuSchiessKonv", "mnuSchiessMeldung", "mnuSchiessZusammen", "mnuSchiessLeerF", "mnuSchiessFigur",
    "mnuSchiessLeerV", "mnuSchiessWunsch",
    // Tools
    "mnuExtSektionMerge", "mnuExtLeerSekDel", "mnuExtSektionDel", "mnuExtLeerC", "mnuExtAlterEdit", "mnuExtAlterAdd",
    "mnuExtAlterDel", "mnuSchemaLeer", "mnuExtAlterSet", "mnuExtAlterLoad", "mnuLeerP", "mnuPflichtEdit",
    "mnuPflichtAdd", "mnuPflichtDefAdd", "mnuleerQA", "mnuPflichtDel", "mnuSKLeer", "mnuExtSKedit", "mnuExtSkAdd",
    "mnuExtSkDefAdd", "mnuExtLeerDelSK", "mnuExtSkDel", "mnuExtSpezLeer", "mnuExtSpezEdit", "mnuExtSpezAdd",
    "mnuExtSpezDefAdd", "mnuExtLeerDelTeil", "mnuExtSpezDel", "mnuExtLeerFaktorA", "mnuExtFaktorEdit",
    "mnuExtFaktorAdd", "mnuExtFaktorAddUm", "mnuExtLeerFaktorB", "mnuExtFaktorDel",
};
const std::set<QString> kHiddenMenus = {"mnuGewehr", "mnuWertung", "mnuProgramm", "mnuGruppe", "mnuBargaben",
                                        "mnuAnsicht"};
const std::set<QString> kHiddenBars = {"tolGruppe", "tolWaffen", "tolWertung", "tolVorlagen"};
// Buttons by tool bar and key ("" for a separator at that position).
const std::set<std::pair<QString, int>> kHiddenButtons = {
    {"tolAuswertung", 1}, {"tolAuswertung", 2}, {"tolAuswertung", 3}, {"tolAuswertung", 4}, {"tolAuswertung", 5},
    {"tolProgramme", 2},  {"tolProgramme", 3},  {"tolProgramme", 5},  {"tolProgramme", 6},  {"tolProgramme", 7},
    {"tolProgramme", 8},  {"tolStandblatt", 1},
};

} // namespace

class DatabaseLock : public DatabaseTest {
protected:
    // A database locked with a password, opened.
    QString openLocked(const QString& password)
    {
        const QString path = testenv::templateCopy("gewehr");
        {
            db::Connection c(path);
            WriteKennwort(c, password);
        }
        openInteractive(path);
        return path;
    }
    // Runs frmKennwort with the three boxes filled and OK pressed; true when it closed.
    bool changePassword(const QString& oldPw, const QString& newPw, const QString& confirm)
    {
        bool closed = false;
        ui.onModal([&](QDialog& d) {
            auto& k = static_cast<frmKennwort&>(d);
            EXPECT_TRUE(k.txtOld->text().isEmpty());
            EXPECT_EQ(k.txtOld->echoMode(), QLineEdit::Password);
            EXPECT_EQ(k.txtOld->maxLength(), 50);
            k.txtOld->setText(oldPw);
            k.txtNew->setText(newPw);
            k.txtNewA->setText(confirm);
            k.cmdOK_Click();
            closed = k.result() == QDialog::Accepted;
            return k.result();
        });
        run("mnuDatSperren");
        return closed;
    }
    QString stored(const QString& path)
    {
        return testenv::queryRows(path, "SELECT COALESCE(kennwort, 'NULL') FROM version").value(0);
    }
    // Checks every menu entry, top-level menu, tool bar and button against the locked or the unlocked state.
    void expectLockState(bool locked)
    {
        frmmirel& w = window();
        for (const mainwindow::MenuEntry& e : mainwindow::menuEntries()) {
            if (e.flags & mainwindow::HiddenAtStart)
                continue;
            EXPECT_EQ(w.action(e.name)->isVisible(), !(locked && kHiddenEntries.count(e.name))) << e.name.toStdString();
        }
        for (const mainwindow::TopMenu& t : mainwindow::topMenus()) {
            QAction* a = t.isCommand ? w.action(t.name) : w.menu(t.name)->menuAction();
            EXPECT_EQ(a->isVisible(), !(locked && kHiddenMenus.count(t.name))) << t.name.toStdString();
        }
        for (const mainwindow::ToolBarDef& def : mainwindow::toolBarDefs()) {
            QToolBar* bar = w.toolBars->toolBar(def.name);
            EXPECT_EQ(!bar->isHidden(), !(locked && kHiddenBars.count(def.name))) << def.name.toStdString();
            for (int pos = 1; pos <= int(def.buttons.size()); ++pos) {
                const mainwindow::ToolButtonDef& b = def.buttons[size_t(pos - 1)];
                // The key-only buttons without a command are never shown.
                const bool designHidden = b.style == mainwindow::ButtonStyle::Button && b.command.isEmpty();
                const bool hidden = designHidden || (locked && kHiddenButtons.count({def.name, pos}));
                EXPECT_EQ(w.toolBars->button(def.name, pos)->isVisible(), !hidden)
                    << def.name.toStdString() << " " << pos;
            }
        }
        const int widths[] = {locked ? 1620 : 3000, locked ? 1620 : 3495, locked ? 1860 : 3795};
        EXPECT_EQ(w.colmirel->bandWidth(5), widths[0]);
        EXPECT_EQ(w.colmirel->bandWidth(8), widths[1]);
        EXPECT_EQ(w.colmirel->bandWidth(9), widths[2]);
        EXPECT_EQ(w.action("mnuDatSperren")->text(),
                  locked ? "Un blocage de Banque de données écarter" : "Banque de données bloquer");
        EXPECT_FALSE(w.stamirel->panel(7)->picture().isNull());
    }
};

TEST_F(DatabaseLock, LockedDatabaseHidesExactlyWhatTheLockNames)
{
    frmmirel& w = window();
    // Band visibility is not the lock's business: it follows the band settings.
    settings::set("Leiste8", "Nein");
    openLocked("Schuetzen");
    EXPECT_FALSE(gDBKennwort.isEmpty());
    expectLockState(true);
    EXPECT_FALSE(w.colmirel->isBandVisible(10));
    EXPECT_TRUE(w.colmirel->isBandVisible(5));
    const QImage lockedSign = w.stamirel->panel(7)->picture().toImage();

    // Applying the same state again changes nothing.
    ApplyDBLock(w);
    expectLockState(true);

    // The right password, typed in another case, with an empty new one: unlocked, everything back.
    EXPECT_TRUE(changePassword("SCHUETZEN", "", ""));
    EXPECT_TRUE(gDBKennwort.isEmpty());
    expectLockState(false);
    EXPECT_NE(w.stamirel->panel(7)->picture().toImage(), lockedSign);
}

TEST_F(DatabaseLock, WrongOldPasswordDoesNotUnlock)
{
    const QString path = openLocked("geheim");
    const QString before = stored(path);
    ui.answer(Answer::OK);
    EXPECT_FALSE(changePassword("falsch", "", ""));
    EXPECT_EQ(ui.messageTexts(), QStringList{"Le vieux mot de passe ne correspond pas!"});
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Information);
    EXPECT_EQ(stored(path), before);
    EXPECT_FALSE(gDBKennwort.isEmpty());
    expectLockState(true);
}

TEST_F(DatabaseLock, MismatchingConfirmationIsToldFirst)
{
    const QString path = openLocked("geheim");
    const QString before = stored(path);
    ui.answer(Answer::OK);
    // The old password is wrong too, but only the confirmation is told.
    EXPECT_FALSE(changePassword("falsch", "neu", "anders"));
    EXPECT_EQ(ui.messageTexts(), QStringList{"La confirmation de mot de passe ne correspond pas à cela nouveau mot de passe!"});
    EXPECT_EQ(stored(path), before);
}

TEST_F(DatabaseLock, PasswordIsStoredAsASaltedHashAndTravelsWithTheFile)
{
    const QString path = testenv::templateCopy("gewehr");
    openInteractive(path);
    expectLockState(false);

    // A quote in the password is data like any other character.
    const QString password = "Mot\"de'Passe";
    EXPECT_TRUE(changePassword("", password, password.toUpper()));
    expectLockState(true);
    const QString value = stored(path);
    EXPECT_FALSE(value.isEmpty());
    EXPECT_FALSE(value.contains(password, Qt::CaseInsensitive));
    EXPECT_EQ(value, gDBKennwort);
    EXPECT_TRUE(KennwortMatches(value, password.toLower()));

    // Opened again, the database is locked.
    ApplyDBLock(window());
    gReopen = true;
    run("mnuÖffnen");
    expectLockState(true);

    // A new password keeps the lock; the old one no longer opens it.
    EXPECT_TRUE(changePassword(password, "zwei", "zwei"));
    expectLockState(true);
    EXPECT_NE(stored(path), value);
    EXPECT_FALSE(KennwortMatches(stored(path), password));
    EXPECT_TRUE(KennwortMatches(stored(path), "ZWEI"));
}

TEST_F(DatabaseLock, OkWithEveryBoxEmptyOnAnUnlockedDatabaseStaysUnlocked)
{
    const QString path = testenv::templateCopy("gewehr");
    sql(path, "UPDATE version SET kennwort = NULL");
    openInteractive(path);
    EXPECT_TRUE(changePassword("", "", ""));
    EXPECT_EQ(stored(path), "");
    expectLockState(false);
}

TEST_F(DatabaseLock, OlderClearTextPasswordOpensOnceAndIsStoredAsItsHash)
{
    const QString path = testenv::templateCopy("gewehr");
    sql(path, "UPDATE version SET kennwort = 'Alt'");
    openInteractive(path);
    expectLockState(true);
    // Kept as its hash from the first opening on.
    const QString value = stored(path);
    EXPECT_TRUE(IsKennwortHash(value));
    EXPECT_TRUE(KennwortMatches(value, "alt"));
    // It still unlocks with the same password, in any case.
    EXPECT_TRUE(changePassword("ALT", "", ""));
    expectLockState(false);
    EXPECT_EQ(stored(path), "");
}

TEST_F(DatabaseLock, CancelChangesNothing)
{
    const QString path = openLocked("x");
    const QString before = stored(path);
    ui.onModal([](QDialog& d) {
        auto& k = static_cast<frmKennwort&>(d);
        k.txtOld->setText("x");
        k.cmdCancel_Click();
        return k.result();
    });
    run("mnuDatSperren");
    EXPECT_EQ(stored(path), before);
    expectLockState(true);
}
