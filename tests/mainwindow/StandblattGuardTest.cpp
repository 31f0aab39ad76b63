// The start of results entry and the stand-sheet guard, with two stations on one file.
#include "WindowFixture.h"

#include "app/DatabaseConnection.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/ViewItems.h"
#include "platform/db/Maintenance.h"
#include "platform/db/StationList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// The refusal of a sheet held by a station, which it names.
QString takenBy(const char* station)
{
    return QStringLiteral("Cette feuille de stand est déjà ouverte dans le réseau!\r\nElle est ouverte sur la station ")
           + QLatin1String(station) + QLatin1Char('.');
}

class Guard : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_path = testenv::emptyDatabase();
        m_a = db::Connection::open(m_path);
        m_b = db::Connection::open(m_path);
        m_a->executeScript(QStringLiteral(
            "INSERT INTO programme (progID, description) VALUES (1, 'Feld'), (2, 'Frei'), (3, 'Leer');"
            "INSERT INTO subprogramme (subID, progID, unbegrenzt) VALUES (1, 1, 0), (2, 1, 0), (3, 2, -1);"
            "INSERT INTO uebungen (uebungID, progID, description) VALUES (10, 1, 'Feld'), (11, 2, 'Frei'),"
            " (12, 3, 'Leer');"
            "INSERT INTO schuetzen (UserID, namen) VALUES (1, 'Muster'), (2, 'Beispiel');"
            "INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (70, 1, 2);"));
        // Both stations are connected (two runs of this process under two station names).
        for (const char* name : {"A", "B"})
            db::StationList(*m_a, [this] { return ui.now(); }).join({QString::fromLatin1(name), QCoreApplication::applicationPid()});
        gDBPath = m_path;
        frmmirel& w = window();
        for (qint64 id : {1, 2})
            addItem(w.lstSchuetzen, id);
        for (qint64 id : {10, 11, 12})
            addItem(w.lstUebung, id);
        select(w.lstSchuetzen, 1);
        select(w.lstUebung, 10);
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_STATION");
        gConnection.reset();
        m_a.reset();
        m_b.reset();
        WindowTest::TearDown();
    }

    static QTreeWidgetItem* addItem(QTreeWidget* list, qint64 id)
    {
        auto* item = new QTreeWidgetItem(list, {QString::number(id)});
        setItemTag(item, id);
        return item;
    }
    static void select(QTreeWidget* list, qint64 id)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (itemTag(list->topLevelItem(i)) == id)
                list->setCurrentItem(list->topLevelItem(i));
    }
    void station(const char* name, const std::shared_ptr<db::Connection>& conn)
    {
        qputenv("VANTREL_STATION", name);
        gConnection = conn;
    }
    QStringList marks() { return testenv::queryRows(m_path, QStringLiteral("SELECT userid, uebungid, station FROM checknetwork ORDER BY rowid")); }

    QString m_path;
    std::shared_ptr<db::Connection> m_a;
    std::shared_ptr<db::Connection> m_b;
};

} // namespace

TEST_F(Guard, OfTwoStationsOnlyOneTakesASheetUntilItIsReleased)
{
    station("A", m_a);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);

    station("B", m_b);
    ui.answer(ui::Answer::OK);
    LockStandblatt();
    EXPECT_TRUE(gStandblattGesperrt);
    EXPECT_EQ(gUserID, 1) << "the refused sheet's shooter";
    EXPECT_EQ(ui.messageTexts(), QStringList{takenBy("A")});
    EXPECT_EQ(marks(), QStringList{"1|10|A"});

    // B's cancel path releases nothing of A's.
    ReleaseStandblatt();
    EXPECT_EQ(marks(), QStringList{"1|10|A"});

    station("A", m_a);
    ReleaseStandblatt();
    EXPECT_TRUE(marks().isEmpty());

    station("B", m_b);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);
    EXPECT_EQ(marks(), QStringList{"1|10|B"});
    EXPECT_EQ(ui.messageTexts().size(), 1);
}

TEST_F(Guard, TheSheetIsOneShooterInOneExercise)
{
    station("A", m_a);
    LockStandblatt();
    station("B", m_b);
    select(window().lstUebung, 11);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt) << "same shooter, other exercise";
    select(window().lstUebung, 10);
    select(window().lstSchuetzen, 2);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt) << "other shooter, same exercise";
    EXPECT_EQ(marks(), (QStringList{"1|10|A", "1|11|B", "2|10|B"}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Guard, TheMarksOfStationsThatAreGoneAreReleasedWhenFound)
{
    // C left its mark and is gone; a mark without a station comes from an older program. Both
    // are released when their sheets are wanted; the live station B keeps its other sheet.
    m_a->executeScript(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 10, 'C'),"
                                      " (2, 10, NULL), (2, 11, 'B');"));
    station("A", m_a);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);
    select(window().lstSchuetzen, 2);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);
    select(window().lstUebung, 11);
    ui.answer(ui::Answer::OK);
    LockStandblatt();
    EXPECT_TRUE(gStandblattGesperrt);
    EXPECT_EQ(ui.messageTexts(), QStringList{takenBy("B")});
    EXPECT_EQ(marks(), (QStringList{"2|11|B", "1|10|A", "2|10|A"}));
}

TEST_F(Guard, ACrashedRunOfThisStationDoesNotLockItOut)
{
    // The mark of an earlier run of A, which ended without releasing it.
    m_a->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 10, 'A')"));
    station("A", m_a);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);
    EXPECT_EQ(marks(), QStringList{"1|10|A"});
}

// A copy of the file taken while B had a sheet open holds B's guard row. Put back, it keeps A out of
// that sheet, naming B, until B looks at the file: when B opens it, or renews its row in the station
// list. B has no such sheet open and lets the row go; the row of the sheet B does show stays.
TEST_F(Guard, ARestoredCopyHoldsASheetOnlyUntilItsStationLooksAtTheFile)
{
    const struct {
        const char* what;
        std::function<void()> look;
    } looks[] = {
        {"B opens the file", [] { OpenConnection(); }},
        {"B renews its row",
         [] {
             gStationJoined = true;
             CountConnections();
         }},
    };
    const QString backup = QFileInfo(m_path).dir().filePath(QStringLiteral("Sicherung.mdb"));
    for (const auto& l : looks) {
        SCOPED_TRACE(l.what);
        station("B", m_b);
        select(window().lstSchuetzen, 1);
        LockStandblatt();
        ASSERT_FALSE(gStandblattGesperrt);
        QFile::remove(backup);
        ASSERT_TRUE(QFile::copy(m_path, backup));
        ReleaseStandblatt();
        // The copy is put back; both stations open the file again.
        gConnection.reset();
        m_a.reset();
        m_b.reset();
        db::replaceFile(backup, m_path);
        m_a = db::Connection::open(m_path);
        m_b = db::Connection::open(m_path);
        EXPECT_EQ(marks(), QStringList{"1|10|B"});

        station("A", m_a);
        ui.answer(ui::Answer::OK);
        LockStandblatt();
        EXPECT_TRUE(gStandblattGesperrt);
        EXPECT_EQ(ui.messageTexts(), QStringList{takenBy("B")});

        station("B", m_b);
        select(window().lstSchuetzen, 2);
        LockStandblatt();
        ASSERT_FALSE(gStandblattGesperrt);
        l.look();
        EXPECT_EQ(marks(), QStringList{"2|10|B"});

        station("A", m_a);
        select(window().lstSchuetzen, 1);
        LockStandblatt();
        EXPECT_FALSE(gStandblattGesperrt);
        EXPECT_EQ(marks(), (QStringList{"2|10|B", "1|10|A"}));
        EXPECT_EQ(ui.messageTexts().size(), 1);

        m_a->execute(QStringLiteral("DELETE FROM checknetwork"));
        CloseConnection();
        gHeldSheets.clear();
        ui.clear();
    }
}

// Two computers with one station name: A on another computer has sheet 1/10 open and renews its
// row. This computer's A lets that guard go neither when it opens the file nor when it renews its
// own row, and neither A nor B here takes the sheet. The row of a run of this computer whose process
// has ended is gone at once, as before: A here takes its sheet.
TEST_F(Guard, ALiveStationOfTheSameNameOnAnotherComputerKeepsItsGuard)
{
    // A process number that runs nowhere on this computer.
    constexpr qint64 kElsewhere = 99999999;
    const QString now = ui.now().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto enterRun = [&](const QString& machine) {
        m_a->execute(QStringLiteral("INSERT INTO stations (station, pid, opened, lastseen, machine) VALUES ('A', ?, ?, ?, ?)"),
                     {kElsewhere, now, now, machine});
        m_a->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 10, 'A')"));
    };
    const struct {
        const char* what;
        std::function<void()> look;
    } looks[] = {
        {"A opens the file", [] { OpenConnection(); }},
        {"A renews its row",
         [] {
             gStationJoined = true;
             CountConnections();
         }},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.what);
        enterRun(QStringLiteral("anderer Rechner"));
        station("A", m_a);
        l.look();
        EXPECT_EQ(marks(), QStringList{"1|10|A"});
        for (const char* name : {"A", "B"}) {
            station(name, name == std::string("A") ? gConnection : m_b);
            ui.answer(ui::Answer::OK);
            LockStandblatt();
            EXPECT_TRUE(gStandblattGesperrt) << name;
            EXPECT_EQ(ui.messageTexts(), QStringList{takenBy("A")}) << name;
            ui.clear();
        }
        EXPECT_EQ(marks(), QStringList{"1|10|A"});
        m_a->execute(QStringLiteral("DELETE FROM checknetwork"));
        m_a->execute(QStringLiteral("DELETE FROM stations WHERE pid = ?"), {kElsewhere});
        CloseConnection();
        gHeldSheets.clear();
    }

    enterRun(db::StationList::machineId());
    station("A", m_a);
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(marks(), QStringList{"1|10|A"});
}

TEST_F(Guard, NoSelectionTakesNothing)
{
    station("A", m_a);
    const struct {
        const char* what;
        std::function<void(frmmirel&)> prepare;
    } cases[] = {
        {"no shooter selected", [](frmmirel& w) { w.lstSchuetzen->clearSelection(); }},
        {"no exercise selected", [](frmmirel& w) { w.lstUebung->clearSelection(); }},
        {"group entry on a group node",
         [](frmmirel& w) {
             gEingabeGruppe = true;
             auto* n = new QTreeWidgetItem(w.treGruppen, {QStringLiteral("Gruppe")});
             setItemKey(n, QStringLiteral("Grup5"));
             setItemTag(n, 5);
             w.treGruppen->setCurrentItem(n);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gEingabeGruppe = false;
        select(window().lstSchuetzen, 1);
        select(window().lstUebung, 10);
        c.prepare(window());
        LockStandblatt();
        EXPECT_TRUE(gStandblattGesperrt);
        EXPECT_TRUE(marks().isEmpty());
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Guard, EntryFromTheGroupsTreeTakesTheMembersShooter)
{
    station("A", m_a);
    frmmirel& w = window();
    auto* member = new QTreeWidgetItem(w.treGruppen, {QStringLiteral("Beispiel")});
    setItemKey(member, QStringLiteral("SubG70"));
    setItemTag(member, 70);
    w.treGruppen->setCurrentItem(member);
    gEingabeGruppe = true;
    LockStandblatt();
    EXPECT_FALSE(gStandblattGesperrt);
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(marks(), QStringList{"2|10|A"});

    // A filter that shows no shooter refuses the entry, and the mark goes.
    w.lstSchuetzen->clear();
    ui.answer(ui::Answer::OK);
    StartEingabe();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de tireur présent!\r\n")});
    EXPECT_TRUE(marks().isEmpty());
}

TEST_F(Guard, StartOpensTheFormOfThePassagesOrSaysWhyNot)
{
    station("A", m_a);
    // Stands in for the entry forms: notes which one opened.
    struct Forms : SheetEntryForms {
        QStringList opened;
        void showEingabe() override { opened << QStringLiteral("frmEingabe"); }
        void showEingabeB() override { opened << QStringLiteral("frmEingabeB"); }
    } forms;
    QStringList& opened = forms.opened;
    gSheetEntryForms = &forms;
    frmmirel& w = window();
    const struct {
        qint64 exercise;
        bool emptyShooters;
        const char* form;
        const char* message;
    } cases[] = {
        {10, false, "frmEingabe", ""},
        {11, false, "frmEingabeB", ""},
        {12, false, "", "Le profil de programme n'a pas de profil de valeur!\r\n"},
        {12, true, "", "Pas de tireur présent!\r\nLe profil de programme n'a pas de profil de valeur!\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exercise);
        opened.clear();
        ui.clear();
        w.lstSchuetzen->clear();
        if (!c.emptyShooters) {
            addItem(w.lstSchuetzen, 1);
            select(w.lstSchuetzen, 1);
        }
        new QTreeWidgetItem(w.lstProtokoll, {QStringLiteral("alte Zeile")});
        select(w.lstUebung, c.exercise);
        gUserID = 1;
        m_a->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, ?, 'A')"),
                     {c.exercise});
        if (*c.message)
            ui.answer(ui::Answer::OK);
        StartEingabe();
        EXPECT_EQ(opened.join(QString()), QString::fromLatin1(c.form));
        EXPECT_EQ(ui.messageTexts().join(QString()), QString::fromUtf8(c.message));
        EXPECT_EQ(w.lstProtokoll->topLevelItemCount(), 0);
        // A refused start releases the mark; an opened form releases it itself when it closes.
        EXPECT_EQ(marks().size(), *c.form ? 1 : 0);
        m_a->execute(QStringLiteral("DELETE FROM checknetwork"));
    }
}

TEST_F(Guard, WithoutAnyExerciseTheStartSaysSo)
{
    station("A", m_a);
    window().lstUebung->clear();
    ui.answer(ui::Answer::OK);
    StartEingabe();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de programme de tir disponible!\r\n")});
}

TEST_F(Guard, TheSheetIsReleasedWhenNoEntryFormIsThereToReleaseIt)
{
    station("A", m_a);
    window();
    gSheetEntryForms = nullptr;
    LockStandblatt();
    ASSERT_EQ(marks().size(), 1);
    StartEingabe();
    EXPECT_TRUE(marks().isEmpty());
}

} // namespace mainwindow
