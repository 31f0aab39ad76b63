// The age-category recount and its window frmInfoAlter.
#include "CommandWiring.h"
#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "mainwindow/FlexGrid.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/StationList.h"
#include "records/ShooterCommands.h"
#include "records/ShooterState.h"
#include "records/frmInfoAlter.h"
#include "services/AgeRecount.h"
#include "support/TestEnv.h"

#include <QTreeWidget>

using ui::Answer;

namespace {

const QString kNotice = "La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance";

class AgeRecount : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::emptyDatabase();
        db::Connection c(path);
        // Junior 10-20 and Elite 21-45 meet at one year, Senior 45-59 shares 45 with Elite, and
        // Special 25-27 lies inside Elite.
        c.executeScript(
            "DELETE FROM altersstufen;"
            "INSERT INTO altersstufen (alterID, description, von, bis) VALUES (1, 'Junior', 10, 20), (2, 'Elite', 21, 45),"
            " (3, 'Senior', 45, 59), (4, 'Special', 25, 27);"
            "INSERT INTO sektion (sektionID, description) VALUES (1, 'Zug'), (2, 'Aarau'), (3, 'Bern');");
    }
    void TearDown() override
    {
        w.reset();
        CloseConnection();
        testenv::UiTest::TearDown();
    }
    void open()
    {
        gDBPath = path;
        OpenConnection();
        ASSERT_TRUE(gConnection);
    }
    frmmirel& window()
    {
        if (!w) {
            w = std::make_unique<frmmirel>();
            registerAllCommands(*w);
        }
        return *w;
    }
    void addShooter(int id, const char* name, const char* birth, int section, int category = 99)
    {
        db::Connection c(path);
        c.execute("INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID, alterskatid) VALUES (?, ?, 'V', ?, ?, ?)",
                  {id, name, birth ? db::Value(QString::fromUtf8(birth)) : db::Value(), section, category});
    }
    QStringList categories()
    {
        return testenv::queryRows(path, "SELECT alterskatid FROM schuetzen ORDER BY UserID");
    }
    QStringList protocol()
    {
        QStringList out;
        for (int i = 0; i < window().lstProtokoll->topLevelItemCount(); ++i)
            out << window().lstProtokoll->topLevelItem(i)->text(0);
        return out;
    }

    QString path;
    std::unique_ptr<frmmirel> w;
};

} // namespace

TEST_F(AgeRecount, EachShooterGetsTheCategoryOfHisAgeInTheYear)
{
    struct Case {
        const char* birth;
        int expected;
    };
    // Shooting year 2011: the age is 2011 minus the birth year, whatever day and month.
    const Case cases[] = {
        {"2002-01-01 00:00:00", 0}, // 9: younger than every category
        {"2001-12-31 00:00:00", 1}, // 10: first year of Junior
        {"1991-01-01 00:00:00", 1}, // 20: last year of Junior
        {"1990-12-31 00:00:00", 2}, // 21: bis of one, von of the next: the next
        {"1987-06-15 00:00:00", 2}, // 24
        {"1986-06-15 00:00:00", 4}, // 25: inside Elite, the higher von wins
        {"1985-06-15 00:00:00", 4}, // 26
        {"1984-06-15 00:00:00", 4}, // 27
        {"1983-06-15 00:00:00", 2}, // 28: back to Elite
        {"1966-02-01 00:00:00", 3}, // 45: Elite and Senior, the higher von wins
        {"1952-12-31 00:00:00", 3}, // 59: last year of Senior
        {"1951-01-01 00:00:00", 0}, // 60: older than every category
        {nullptr, 0},               // no birth date fits no category
    };
    int id = 0;
    for (const Case& c : cases)
        addShooter(++id, "S", c.birth, 1);
    open();
    std::vector<std::pair<int, int>> steps;
    recountAgeCategories(*gConnection, 2011, [&](int done, int total) { steps.emplace_back(done, total); });
    QStringList expected;
    for (const Case& c : cases)
        expected << QString::number(c.expected);
    EXPECT_EQ(categories(), expected);
    // One step per category.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

TEST_F(AgeRecount, WindowReportsShootersWithoutCategoryByTheirSectionName)
{
    addShooter(1, "Zeller", "1980-05-05 00:00:00", 1);
    addShooter(2, "Alt", "1900-03-04 00:00:00", 1);       // Zug
    addShooter(3, "Kind", "2009-10-11 00:00:00", 2);      // Aarau
    addShooter(4, "Ohne", nullptr, 3);                    // Bern
    addShooter(5, "Anders", "1901-01-01 00:00:00", 1);    // Zug, after Alt in the database
    addShooter(6, "Niemand", "1800-01-01 00:00:00", 77);  // no such section: not reported
    frmmirel& w = window();
    new QTreeWidgetItem(w.lstProtokoll, QStringList{"alte Zeile"});
    open();
    ui.answer(Answer::OK);
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);

    EXPECT_EQ(categories(), (QStringList{"2", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(protocol(),
              (QStringList{"Tireur Kind V Date de naissance 11.10.2009 section: Aarau, ne peut être attribué à aucune catégorie d'âge!",
                           "Tireur Ohne V Date de naissance  section: Bern, ne peut être attribué à aucune catégorie d'âge!",
                           "Tireur Alt V Date de naissance 04.03.1900 section: Zug, ne peut être attribué à aucune catégorie d'âge!",
                           "Tireur Anders V Date de naissance 01.01.1901 section: Zug, ne peut être attribué à aucune catégorie d'âge!"}));
    EXPECT_FALSE(w.lstProtokoll->topLevelItem(0)->icon(0).isNull());
    // Picture 25 of the list's images, as every protocol line.
    for (int i = 0; i < w.lstProtokoll->topLevelItemCount(); ++i)
        EXPECT_EQ(w.lstProtokoll->topLevelItem(i)->data(0, mainwindow::ImageRole).toInt(), 25);
    EXPECT_EQ(ui.messageTexts(), QStringList{kNotice});
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Information);
    // The evaluation page shows the protocol.
    EXPECT_EQ(w.flexMenue->row(), 5);
    EXPECT_FALSE(w.lstProtokoll->isHidden());
}

TEST_F(AgeRecount, NoNoticeWhenEveryReportedShooterFits)
{
    addShooter(1, "A", "1980-05-05 00:00:00", 1);
    addShooter(2, "B", "1800-01-01 00:00:00", 77);
    window();
    open();
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_TRUE(protocol().isEmpty());
    EXPECT_EQ(window().flexMenue->row(), 1);
}

TEST_F(AgeRecount, NoCategoriesReportsEveryShooterOfASection)
{
    addShooter(1, "A", "1980-05-05 00:00:00", 1);
    addShooter(2, "B", "1990-05-05 00:00:00", 2);
    {
        db::Connection c(path);
        c.execute("DELETE FROM altersstufen");
    }
    window();
    open();
    ui.answer(Answer::OK);
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);
    EXPECT_EQ(categories(), (QStringList{"0", "0"}));
    EXPECT_EQ(protocol().size(), 2);
    EXPECT_EQ(ui.messageTexts(), QStringList{kNotice});
}

// Opening beside another station leaves the categories as they are stored, and says so when they
// are not those of the year, with what to do; an import's flag recounts them all the same, and so
// does a change of what every station uses (a new shooting year).
TEST_F(AgeRecount, LeftOutBesideAnotherStationOnlyAtOpeningAndThenToldWhatToDo)
{
    addShooter(1, "Alt", "1900-03-04 00:00:00", 1);
    addShooter(2, "Mitte", "1980-05-05 00:00:00", 1);
    window();
    new QTreeWidgetItem(window().lstProtokoll, QStringList{"alte Zeile"});
    open();
    db::Connection other(path);
    db::StationList(other, [this] { return ui.now(); }).join({"PC2", 4242});

    ui.answer(Answer::OK);
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);
    EXPECT_EQ(categories(), (QStringList{"99", "99"}));
    EXPECT_EQ(protocol(), QStringList{"alte Zeile"});
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Les catégories d'âge de 2 tireur(s) ne sont pas celles de l'année de tir 2011: elles n'ont pas "
                          "été recomptées, car une autre station est connectée.\r\nRecomptez-les par le menu « Tireurs », "
                          "« Des catégories d'âges placent »."});

    // An import forces it; the flag is cleared by the recount that ran.
    gForceRecount = true;
    ui.clear();
    ui.answer(Answer::OK);
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);
    EXPECT_EQ(categories(), (QStringList{"0", "2"}));
    EXPECT_EQ(protocol().size(), 1);
    EXPECT_FALSE(gForceRecount);
    EXPECT_EQ(ui.messageTexts(), QStringList{kNotice});

    // The categories are those of the year now: nothing to tell.
    ui.clear();
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // A new shooting year (Mitte is 51).
    ui.answer(Answer::OK);
    gRecountWindow->recount(*gConnection, 2031, RecountWhen::Always);
    EXPECT_EQ(categories(), (QStringList{"0", "3"}));
    EXPECT_EQ(ui.messageTexts(), QStringList{kNotice});
}

// Another station moved the shooting year to 2027 (an exercise of 2027) after this one had opened
// the database in 2026. The shooters' command recounts beside it as it does alone, for the year the
// database gives now: Alpha, counted for 2026 (a junior of 20), and Delta, saved since on the other
// station for 2027 (21, elite), both born on 31.12.2006, end in the same category.
TEST_F(AgeRecount, TheShootersCommandRecountsForTheYearOfNowWhileAnotherStationIsConnected)
{
    addShooter(1, "Alpha", "2006-12-31 00:00:00", 1, 1);
    addShooter(2, "Delta", "2006-12-31 00:00:00", 1, 2);
    window();
    open();
    gSchiessjahr = 2026;
    db::Connection other(path);
    db::StationList(other, [this] { return ui.now(); }).join({"PC2", 4242});
    other.execute("INSERT INTO uebungen (description, Datum) VALUES ('Fête', '2027-06-01 00:00:00')");
    mnuUser_Alter_Click();
    EXPECT_EQ(categories(), (QStringList{"2", "2"}));
    EXPECT_EQ(gSchiessjahr, 2027);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
}

// A file opened read only (a template) keeps its categories, and no failure is told.
TEST_F(AgeRecount, AFileOpenedReadOnlyIsNotRecounted)
{
    addShooter(1, "A", "1980-05-05 00:00:00", 1);
    window();
    gConnection = db::Connection::open(path, db::Connection::Mode::ReadOnly);
    for (const RecountWhen when : {RecountWhen::Alone, RecountWhen::Always})
        gRecountWindow->recount(*gConnection, 2011, when);
    EXPECT_EQ(categories(), QStringList{"99"});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
}

TEST_F(AgeRecount, AFailingRecountChangesNoShooter)
{
    addShooter(1, "A", "1980-05-05 00:00:00", 1);
    window();
    open();
    // Another connection holds the write lock past the busy timeout's reach.
    gConnection->execute("PRAGMA busy_timeout = 0");
    db::Connection other(path);
    db::Transaction hold(other);
    other.execute("UPDATE sektion SET description = description");
    ui.answer(Answer::OK);
    gRecountWindow->recount(*gConnection, 2011, RecountWhen::Alone);
    hold.rollback();
    EXPECT_EQ(categories(), QStringList{"99"});
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().startsWith("Les catégories d'âge n'ont pas pu être recomptées:"));
}
