/*
 * Exercises the shooters' rules, saves, deletions and list display in two ways: by calling the
 * service functions with plain values, and by running the menu commands against the user dialog. A
 * dialog test first queues a callback with onDialog and the answers for message boxes with
 * ui.answer, then runs the command, because the command opens the dialog and returns after it has
 * closed. The tests share the global connection, the shooting year, the stored settings and the
 * main window's shooters list, which SetUp and the tests bring to a known state first. Where two
 * stations compete, a second connection to the same database writes while the dialog is open or
 * just before the save takes its lock.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "platform/settings/Settings.h"
#include "records/RecordsCommands.h"
#include "records/ShooterCommands.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"
#include "records/clsSektion.h"
#include "records/clsUser.h"
#include "records/frmPropSchuetze.h"
#include "services/AgeRecount.h"
#include "services/Shooters.h"
#include "support/RowHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace shooters {

namespace {

// The refusals are compared as complete texts and in order, so a change of wording or of sequence
// in the rules must be repeated here. The texts kLicenceTaken and kNoOpenCategory are not spelled
// out here; the tests use the shared constants.
const QString kNoName = QStringLiteral("Entrer le nom!");
const QString kNoFirstName = QStringLiteral("Entrer le prénom!");
const QString kBadDate = QStringLiteral("Date de naissance incorrecte!");
const QString kNoAgeCategory = QStringLiteral("On ne peut assigner tireur à aucune catégorie d'âges?");
const QString kYearDigits = QStringLiteral("Date de naissance: l'année doit être entrée avec 4 chiffres.");
const QString kActivePassive = QStringLiteral("Membre actif ou passif?");
const QString kNoWeapon = QStringLiteral("Placer arme par défaut!");
const QString kNoSection = QStringLiteral("Attribuer la section!");


// A fixed clock makes the produced licence and the Edit stamp predictable. This moment gives the
// digits 111226104323 (day, month, two-digit year, then the time), to which the section's club
// number adds its ending.
const QDateTime kSaveTime(QDate(2026, 12, 11), QTime(10, 43, 23));

// Gives each test a database with three sections, a fixed clock and no remembered choices. It
// offers two routes to a shooter: valid() for values that go through the rules, and insert() for
// rows that bypass them.
class ShootersTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ui.setNow(kSaveTime);
        // A new shooter's dialog starts with the last section and weapon when these settings
        // exist. They are removed so that a choice stored by an earlier test cannot fill the
        // dialog of the next one.
        settings::remove(QString::fromLatin1(setting::LastSektion));
        settings::remove(QString::fromLatin1(setting::LastGewehr));
        open(QStringLiteral("gewehr"));
        // The same year as context() passes, so that a save from the dialog and a direct service
        // call count the same age: a shooter born in 1980 is 46.
        gSchiessjahr = 2026;
        // The club numbers differ in form on purpose. "1.23.456" ends a produced licence with 456,
        // "12" has just two digits to give, and "1234" serves as the home section remembered
        // behind a licence.
        gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES "
                                            "(1, 'Tir Sportif', '1.23.456', 1), (2, 'Carabiniers', '12', 1), "
                                            "(3, 'Mousquetaires', '1234', 1)"));
    }
    // A valid shooter of section 1 with weapon 1, born in 1980.
    static ShooterValues valid()
    {
        ShooterValues v;
        v.namen = QStringLiteral("Muster");
        v.vorname = QStringLiteral("Hans");
        v.geb = QStringLiteral("15.06.1980");
        v.sektionID = 1;
        v.gewehrID = 1;
        return v;
    }
    // The kind of database defaults to an empty one, which stands for a festival; "FS" selects the
    // field-shooting rules, where the open category is not given.
    SaveContext context(const QString& kind = QString()) const { return {2026, kind, kSaveTime}; }
    // Writes the row directly, without the rules of saveShooter, so a test can set up states such
    // as a given licence or federation flags. An empty licence is stored as NULL, and the barcode
    // and Edit are not set. The returned id is the one the list items carry as their tag.
    qint64 insert(const QString& namen, qint64 sektion, const QString& licence, bool ssv = false, bool b = false)
    {
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (namen, vorname, geb, sektionID, gewehrID, lizenzNo, ssv, b, "
                                            "typ, mann, alterskatid) VALUES (?, 'Anna', '1980-06-15 00:00:00', ?, 1, ?, ?, ?, "
                                            "'Typ A', -1, 3)"),
                             {namen, sektion, licence.isEmpty() ? db::Value() : db::Value(licence), db::Value(ssv), db::Value(b)});
        return gConnection->lastInsertId();
    }
    void loadShooters() { LoadSchuetzen(mainwindow::shooterQuery(QStringLiteral("(Tous les tireurs)"), 0)); }
    // Fills name, first name and birth date, the fields 0, 1 and 2. Setting text moves no focus,
    // so the completion of a bare year does not happen here; a test that wants it calls
    // txtField2_LostFocus itself.
    static void fill(frmUser& f, const QString& namen, const QString& vorname, const QString& geb)
    {
        f.txtField[0]->setText(namen);
        f.txtField[1]->setText(vorname);
        f.txtField[2]->setText(geb);
    }
};

} // namespace

TEST_F(ShootersTest, RulesAsOneTable)
{
    // The licence that the later cases collide with. It belongs to section 1, the section of
    // valid(), so the same number is refused there and accepted in section 2.
    insert(QStringLiteral("Autre"), 1, QStringLiteral("654321"));
    // Each case changes a valid shooter in one respect and lists the refusals expected, in the
    // order the dialog would show them. An empty list means that the shooter is saved.
    struct Case {
        const char* name;
        std::function<void(ShooterValues&)> change;
        QStringList failures;
    };
    const Case cases[] = {
        {"valid", [](ShooterValues&) {}, {}},
        {"all missing", [](ShooterValues& v) { v = ShooterValues(); },
         {kNoName, kNoFirstName, kBadDate, kNoWeapon, kNoSection}},
        {"two-digit year", [](ShooterValues& v) { v.geb = QStringLiteral("1.2.90"); }, {kYearDigits}},
        {"no such day", [](ShooterValues& v) { v.geb = QStringLiteral("31.02.1990"); }, {kBadDate}},
        {"too young for any category", [](ShooterValues& v) { v.geb = QStringLiteral("01.01.2020"); }, {kNoAgeCategory}},
        {"member without kind", [](ShooterValues& v) { v.club = true; }, {kActivePassive}},
        {"active member", [](ShooterValues& v) { v.club = v.aktiv = true; }, {}},
        {"licence taken in the section", [](ShooterValues& v) { v.lizenzNo = QStringLiteral("654321"); },
         {kLicenceTaken}},
        {"licence of another section", [](ShooterValues& v) {
             v.lizenzNo = QStringLiteral("654321");
             // A licence must be unique within a section, not across sections: the row inserted
             // above has this number in section 1, so a shooter of section 2 may have it too.
             v.sektionID = 2;
         },
         {}},
        {"order of the lines", [](ShooterValues& v) {
             // Five rules broken at once show that the check does not stop at the first failure
             // and that the sequence is fixed: first name, year digits, active or passive, weapon,
             // licence. The last two also show that the licence is looked up although the weapon
             // is missing.
             v.vorname.clear();
             v.geb = QStringLiteral("1.2.90");
             v.club = true;
             v.gewehrID = 0;
             v.lizenzNo = QStringLiteral("654321");
         },
         {kNoFirstName, kYearDigits, kActivePassive, kNoWeapon, kLicenceTaken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShooterValues v = valid();
        c.change(v);
        // Counted anew for each case, because the accepted ones add a row that stays for the cases
        // after them.
        const qint64 before = count(QStringLiteral("schuetzen"));
        const ShooterSaveResult r = saveShooter(*gConnection, v, context());
        EXPECT_EQ(r.refusals, c.failures);
        // A refused shooter must leave the table as it was; an accepted one adds exactly one row.
        EXPECT_EQ(count(QStringLiteral("schuetzen")), before + (c.failures.isEmpty() ? 1 : 0));
        if (c.failures.contains(kLicenceTaken)) {
            // With a licence that is already taken, the result carries no licence back, neither
            // the typed one nor a produced one.
            EXPECT_EQ(r.licence, QString());
        }
    }
}

TEST_F(ShootersTest, BirthDateCompletionAndYearDigits)
{
    // Pairs of typed text and completed text. A four-digit year standing alone or after the last
    // dot becomes the first of January when the rest is no usable day and month, so "x.1975" gives
    // 01.01.1975. Text with five digits, with nothing after the last dot, or with a two-digit year
    // stays as typed and is left to the checks.
    const std::pair<const char*, const char*> completion[] = {
        {"1975", "01.01.1975"}, {"00.00.1975", "01.01.1975"}, {"x.1975", "01.01.1975"}, {"19755", "19755"},
        {"abcd", "abcd"},       {"1975.", "1975."},           {"05.05.1975", "05.05.1975"}, {"1.2.90", "1.2.90"},
    };
    for (const auto& [in, out] : completion)
        EXPECT_EQ(completeBirthDate(in), QString(out)) << in;
    // Counts the digits of the year part, which is what follows the last dot, or the whole text
    // without a dot. "1975." therefore has 0 digits, not 4.
    EXPECT_EQ(yearDigits(QStringLiteral("1.2.90")), 2);
    EXPECT_EQ(yearDigits(QStringLiteral("1975")), 4);
    EXPECT_EQ(yearDigits(QStringLiteral("1975.")), 0);
    // The day comes first, so "1.2.90" is the first of February. Reading accepts a two-digit year
    // and picks the century, 1990 for 90 and 2005 for 05; it is the separate count of year digits
    // that lets the save refuse such a date.
    EXPECT_EQ(readBirthDate(QStringLiteral("1.2.90")), QDate(1990, 2, 1));
    EXPECT_EQ(readBirthDate(QStringLiteral("1.2.05")), QDate(2005, 2, 1));
    // A day that does not exist gives no date instead of moving into March, and a bare year gives
    // none until completeBirthDate has extended it.
    EXPECT_FALSE(readBirthDate(QStringLiteral("31.02.1990")));
    EXPECT_FALSE(readBirthDate(QStringLiteral("1975")));
}

TEST_F(ShootersTest, CategoriesAtRangeEdgesAndTheOpenCategory)
{
    // The fields are the id, the lowest age von, the highest age bis and the open flag. The ranges
    // overlap at 18 to 20, and both bounds belong to the range, which makes 20 fit three
    // categories.
    const std::vector<AgeCategory> cats = {{1, 10, 20, false}, {2, 20, 25, false}, {3, 18, 20, false}, {4, 26, 30, true},
                                           {5, 0, 0, true}};
    // The notice stands for openMissing: the open category was asked for, but there is none to
    // give.
    struct Case {
        int age;
        bool open;
        bool fs;
        qint64 id;
        bool notice;
    };
    const Case cases[] = {
        {20, false, false, 2, false}, // 10-20, 18-20 and 20-25 fit: the greatest von
        {19, false, false, 3, false},
        {10, false, false, 1, false},
        {25, false, false, 2, false},
        {31, false, false, 0, false},
        {19, true, false, 4, false},  // the open category: the lowest alterID among open ones
        {19, true, true, 3, false},   // not in a field-shooting database
        {31, true, false, 0, false},  // no category fits the age: the open one neither
    };
    for (const Case& c : cases) {
        // For age 19 with the open flag the result is 4, although that category's own range is 26
        // to 30: an open category is given by its flag and not by its range. An ordinary category
        // must still fit the age first, as the case of age 31 shows.
        const AgeChoice choice = chooseAgeCategory(cats, c.age, c.open, c.fs);
        EXPECT_EQ(choice.alterID, c.id) << c.age << c.open << c.fs;
        EXPECT_EQ(choice.openMissing, c.notice);
    }
    // Without an open category the shooter keeps the one for his age, here 1 for age 15, and the
    // missing one is reported instead of refusing the choice.
    const std::vector<AgeCategory> noOpen = {{1, 10, 20, false}};
    const AgeChoice missing = chooseAgeCategory(noOpen, 15, true, false);
    EXPECT_EQ(missing.alterID, 1);
    EXPECT_TRUE(missing.openMissing);

    // Through the service: the notice comes with the save.
    ShooterValues v = valid();
    v.offen = true;
    const ShooterSaveResult r = saveShooter(*gConnection, v, context());
    EXPECT_TRUE(r.saved());
    EXPECT_EQ(r.notice, kNoOpenCategory);
    // In a field-shooting database the open flag is disregarded, so there is nothing missing and
    // no notice.
    EXPECT_EQ(saveShooter(*gConnection, v, context(QStringLiteral("FS"))).notice, QString());
}

// Every age, with and without "assigné dans la catégorie ouverte", in a festival database and in a
// field-shooting one (where the open category is not given): the recount keeps what the save gave.
TEST_F(ShootersTest, SavingAgreesWithTheRecountForEveryAge)
{
    // Overlapping ranges, two with the same von, and two open categories (the lower id is taken).
    gConnection->execute(QStringLiteral("INSERT INTO altersstufen (alterID, description, kurz, von, bis, offen) VALUES "
                                        "(6, 'X', 'X', 20, 30, 0), (7, 'Y', 'Y', 25, 27, 0), (8, 'Z', 'Z', 25, 26, 0), "
                                        "(10, 'Ouverte', 'O', 200, 200, -1), (9, 'Libre', 'L', 300, 300, -1)"));
    for (const QString& kind : {QString(), QStringLiteral("FS")}) {
        SCOPED_TRACE(kind.toStdString());
        gConnection->execute(QStringLiteral("DELETE FROM schuetzen"));
        // The save is told the kind of database through its context, but the recount gets just the
        // connection and the year. The kind therefore has to be stored in the database as well, or
        // the two would work under different rules.
        gConnection->execute(QStringLiteral("UPDATE version SET dbTemplate = ?"), {kind});
        for (int age = 0; age <= 100; ++age)
            for (const bool open : {false, true}) {
                ShooterValues v = valid();
                v.namen = QStringLiteral("Age%1%2").arg(age).arg(open ? QStringLiteral("o") : QString());
                // Age is the shooting year minus the birth year, whatever the day: 26 in 2026
                // means born in 2000.
                v.geb = QStringLiteral("01.03.%1").arg(2026 - age);
                v.offen = open;
                saveShooter(*gConnection, v, context(kind));
            }
        // The categories as the saves gave them, in row order. Comparing names and categories
        // together after the recount shows which age differs when the two disagree.
        const QStringList saved = rows(QStringLiteral("SELECT namen, alterskatid FROM schuetzen ORDER BY UserID"));
        recountAgeCategories(*gConnection, 2026);
        EXPECT_EQ(rows(QStringLiteral("SELECT namen, alterskatid FROM schuetzen ORDER BY UserID")), saved);
        // Ages outside every range are not saved at all; the recount gives them 0.
        EXPECT_EQ(count(QStringLiteral("schuetzen WHERE namen = 'Age5'")), 0);
        // At 26 the categories 6, 7 and 8 all fit. Those starting at 25 win over the one starting
        // at 20, and of the two that start at 25 the expected one is 8, the range ending at 26.
        EXPECT_EQ(count(QStringLiteral("schuetzen WHERE namen = 'Age26' AND alterskatid = 8")), 1);
        // With the open flag the festival database gives 9, the lower id of the two open
        // categories, although its range starts at 300. The field-shooting one ignores the flag
        // and gives 8 again.
        EXPECT_EQ(count(QStringLiteral("schuetzen WHERE namen = 'Age26o' AND alterskatid = %1").arg(kind.isEmpty() ? 9 : 8)), 1);
    }
}

TEST_F(ShootersTest, ProducedLicenceAndBarcode)
{
    // The time is followed by up to three digits from the end of the club number, without its
    // dots: "1.23.456" adds 456, while "12" adds just 12.
    EXPECT_EQ(producedLicence(kSaveTime, QStringLiteral("1.23.456")), QStringLiteral("111226104323456"));
    EXPECT_EQ(producedLicence(kSaveTime, QStringLiteral("12")), QStringLiteral("11122610432312"));
    // A plain six-digit licence is its own barcode. With a remembered home section, a letter, the
    // 15 digits of a produced licence or no licence at all, the shooter's id (77 here) takes its
    // place.
    const std::pair<const char*, qint64> barcodes[] = {
        {"123456", 123456}, {"123456:1234", 77}, {"12345a", 77}, {"111226104323456", 77}, {"", 77}};
    for (const auto& [licence, code] : barcodes)
        EXPECT_EQ(barcodeFor(licence, 77), code) << licence;

    const ShooterSaveResult r = saveShooter(*gConnection, valid(), context());
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(r.licence, QStringLiteral("111226104323456"));
    // rows() joins the columns of a row with a bar. The barcode equals the new row's id because a
    // produced licence is too long to serve as one, and that id is known only after the insert.
    EXPECT_EQ(rows(QStringLiteral("SELECT lizenzNo, barcode, Edit FROM schuetzen WHERE UserID = %1").arg(r.id)),
              QStringList{QStringLiteral("111226104323456|%1|2026-12-11 10:43:23").arg(r.id)});
    ShooterValues six = valid();
    six.lizenzNo = QStringLiteral("123456");
    const ShooterSaveResult s = saveShooter(*gConnection, six, context());
    EXPECT_EQ(rows(QStringLiteral("SELECT barcode FROM schuetzen WHERE UserID = %1").arg(s.id)), QStringList{"123456"});

    // A failure after the insert leaves no row.
    gConnection->execute(QStringLiteral("CREATE TEMP TRIGGER noBarcode BEFORE UPDATE OF barcode ON schuetzen "
                                        "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    const qint64 before = count(QStringLiteral("schuetzen"));
    EXPECT_THROW(saveShooter(*gConnection, valid(), context()), db::DbError);
    EXPECT_EQ(count(QStringLiteral("schuetzen")), before);
}

TEST_F(ShootersTest, FederationStates)
{
    // Pure rules first: a federation shooter who leaves his section gets b, one who returns to his
    // home section loses it and keeps ssv, and a shooter without ssv does not get b by moving.
    const FederationFlags moved = federationAfterSave({true, false}, true, false);
    EXPECT_TRUE(moved.b);
    const FederationFlags back = federationAfterSave({true, true}, true, true);
    EXPECT_FALSE(back.b);
    EXPECT_TRUE(back.ssv);
    EXPECT_FALSE(federationAfterSave({false, false}, true, false).b);
    // The first move adds the home section's club number after a colon. A later move leaves
    // "123456:1234" alone, so the first section stays the home one and not the last section left.
    // Without the federation flag nothing is added.
    EXPECT_EQ(rememberHomeSection("123456", "123456", true, 3, 1, false, QStringLiteral("1234")), QStringLiteral("123456:1234"));
    EXPECT_EQ(rememberHomeSection("123456:1234", "123456:1234", true, 1, 2, false, QStringLiteral("1.23.456")),
              QStringLiteral("123456:1234"));
    EXPECT_EQ(rememberHomeSection("123456", "123456", false, 3, 1, false, QStringLiteral("1234")), QStringLiteral("123456"));

    // Through the dialog: a federation shooter of section 3 ("1234") moves to section 1.
    const qint64 id = insert(QStringLiteral("Fédéré"), 3, QStringLiteral("123456"), true, false);
    loadShooters();
    select(window->lstSchuetzen, mainwindow::findItemByTag(window->lstSchuetzen, id));
    // The callback is queued before the command that opens the dialog. At this point b is not set,
    // so there is no home section to return to and cmdA is disabled.
    onDialog<frmUser>([](frmUser& f) {
        EXPECT_FALSE(f.chkLizenz->isEnabled());
        EXPECT_FALSE(f.cmdA->isEnabled());
        chooseById(f.cboSektion, 1);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserEdit_Click();
    // The move from section 3 to 1 stores the old section's number behind the licence and sets b,
    // while ssv stays. True is stored as -1.
    EXPECT_EQ(rows(QStringLiteral("SELECT lizenzNo, b, ssv, sektionID FROM schuetzen WHERE UserID = %1").arg(id)),
              QStringList{"123456:1234|-1|-1|1"});
    EXPECT_EQ(mainwindow::findItemByTag(window->lstSchuetzen, id)->text(8), QStringLiteral("B"));

    // The home-section button takes him back.
    onDialog<frmUser>([](frmUser& f) {
        EXPECT_TRUE(f.cmdA->isEnabled());
        // The home section is found again through the number behind the colon: "1234" is the club
        // number of section 3.
        EXPECT_EQ(f.lblStammsektion->text(), QStringLiteral("Mousquetaires"));
        f.cmdA->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserEdit_Click();
    // Going back undoes both marks of the move: the ending is cut from the licence and b becomes
    // 0. The button saves and closes the dialog by itself.
    EXPECT_EQ(rows(QStringLiteral("SELECT lizenzNo, b, ssv, sektionID FROM schuetzen WHERE UserID = %1").arg(id)),
              QStringList{"123456|0|-1|3"});

    // A club number that names no section: the message, nothing changes.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET lizenzNo = '123456:', b = -1 WHERE UserID = ?"), {id});
    // The whole row is compared, Edit included, so a write that changed nothing but the time stamp
    // would show too.
    const QStringList before = rows(QStringLiteral("SELECT * FROM schuetzen"));
    onDialog<frmUser>([&](frmUser& f) {
        f.cmdA->click();
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(ui.messageTexts(), QStringList{"Section pas trouvée. Récupération impossible!"});
        EXPECT_EQ(f.txtField[5]->text(), QStringLiteral("123456:"));
        f.cmdVerwerfen->click();
    });
    // Answers are queued before the command runs, because the message box opens while the command
    // is still inside the dialog.
    ui.answer(ui::Answer::OK);
    mnuUserEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM schuetzen")), before);
}

TEST_F(ShootersTest, UntouchedNewDialogWithAndWithoutTheSettings)
{
    loadShooters();
    onDialog<frmUser>([](frmUser& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tireur - [Défaut]"));
        EXPECT_TRUE(f.optMann->isChecked());
        EXPECT_EQ(f.cboOption->currentText(), QStringLiteral("Typ A"));
        // With nothing remembered and nothing typed, accepting counts as closing: no message
        // appears and no row is written, although the name is empty.
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserAdd_Click();
    EXPECT_EQ(count(QStringLiteral("schuetzen")), 0);

    settings::set(QString::fromLatin1(setting::LastSektion), QStringLiteral("2"));
    settings::set(QString::fromLatin1(setting::LastGewehr), QStringLiteral("3"));
    onDialog<frmUser>([&](frmUser& f) {
        EXPECT_EQ(f.cboSektion->currentText(), QStringLiteral("Carabiniers"));
        // The remembered section and weapon make the difference: the same click is now checked
        // like a typed shooter. Section and weapon are not among the refusals, since the settings
        // filled them.
        f.cmdUebernehmen->click();
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(ui.messageTexts(), QStringList{boxText({kNoName, kNoFirstName, kBadDate})});
        // The licence is produced and shown even though the save was refused. It ends in 12, the
        // club number of section 2.
        EXPECT_EQ(f.txtField[5]->text(), QStringLiteral("11122610432312"));
        f.cmdVerwerfen->click();
    });
    ui.answer(ui::Answer::OK);
    mnuUserAdd_Click();
    EXPECT_EQ(count(QStringLiteral("schuetzen")), 0);
}

TEST_F(ShootersTest, EditRewritesOneItemAndANewShooterIsAppended)
{
    for (const char* n : {"Aebi", "Berger", "Cuche", "Dubois"})
        insert(n, 1, QString());
    loadShooters();
    QTreeWidget* list = window->lstSchuetzen;
    // The item pointers are kept to show later that an edit rewrites its item in place. A reload
    // of the list would create new items and lose the selection.
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        items.push_back(list->topLevelItem(i));
    select(list, items[1]);
    const qint64 edited = mainwindow::itemTag(items[1]);

    // Unchanged: nothing written, not even Edit.
    const QStringList before = rows(QStringLiteral("SELECT * FROM schuetzen"));
    onDialog<frmUser>([](frmUser& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tireur - [Berger Anna]"));
        EXPECT_EQ(f.txtField[2]->text(), QStringLiteral("15.06.1980"));
        // The same day written another way. The record compares dates and not texts, so this
        // counts as no change, and the row with its Edit stamp stays as it was.
        f.txtField[2]->setText(QStringLiteral("15.6.1980"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM schuetzen")), before);

    onDialog<frmUser>([](frmUser& f) {
        f.txtField[0]->setText(QStringLiteral("Zbinden"));
        f.txtField[4]->setText(QStringLiteral("Sion"));
        f.cmdUebernehmen->click();
    });
    mnuUserEdit_Click();
    ASSERT_EQ(list->topLevelItemCount(), int(items.size()));
    // The edited shooter keeps his second place although "Zbinden" would now sort last: the list
    // is not sorted again after a save.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(list->topLevelItem(int(i)), items[i]);
    EXPECT_EQ(items[1]->text(0), QStringLiteral("Zbinden Anna"));
    EXPECT_EQ(items[1]->text(1), QStringLiteral("Sion"));
    EXPECT_EQ(items[1]->text(6), QStringLiteral("Tir Sportif"));
    EXPECT_EQ(mainwindow::selectedItem(list), items[1]);
    EXPECT_EQ(rows(QStringLiteral("SELECT namen, ort, Edit FROM schuetzen WHERE UserID = %1").arg(edited)),
              QStringList{"Zbinden|Sion|2026-12-11 10:43:23"});

    clsUser* record = nullptr;
    std::shared_ptr<clsUser> keep;
    onDialog<frmUser>([&](frmUser& f) {
        // The command clears the global record when it ends. This second shared pointer keeps the
        // object alive so that its saved id can be read afterwards.
        keep = gclsUser;
        record = keep.get();
        fill(f, QStringLiteral("Neu"), QStringLiteral("Nina"), QStringLiteral("1990"));
        // Called directly because setting the text in code does not move the focus; this is the
        // step that turns 1990 into 01.01.1990.
        f.txtField2_LostFocus();
        EXPECT_EQ(f.txtField[2]->text(), QStringLiteral("01.01.1990"));
        chooseById(f.cboSektion, 2);
        chooseById(f.cboGewehr, 4);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserAdd_Click();
    ASSERT_EQ(list->topLevelItemCount(), int(items.size()) + 1);
    QTreeWidgetItem* added = list->topLevelItem(int(items.size()));
    EXPECT_EQ(mainwindow::selectedItem(list), added);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(mainwindow::itemTag(added), record->savedId());
    EXPECT_EQ(added->text(0), QStringLiteral("Neu Nina"));
    EXPECT_EQ(added->text(3), QStringLiteral("Mousqueton"));
    EXPECT_EQ(added->text(6), QStringLiteral("Carabiniers"));
    // A successful save of a new shooter remembers his section and weapon as the start values of
    // the next new dialog.
    EXPECT_EQ(settings::get(QString::fromLatin1(setting::LastSektion)), QStringLiteral("2"));
    EXPECT_EQ(settings::get(QString::fromLatin1(setting::LastGewehr)), QStringLiteral("4"));
    EXPECT_EQ(gclsUser, nullptr);
}

// The item a save leaves in the shooters list reads as the list's loader writes it, the licence
// flag too ("Oui"/"Non"): an edited licensed shooter and a new one without a licence read the same
// after the list is loaded again.
TEST_F(ShootersTest, ASavedShooterReadsAsTheListLoaderWritesHim)
{
    const qint64 edited = insert(QStringLiteral("Aebi"), 1, QStringLiteral("123456"));
    // The licence flag in lizenz is a column of its own beside the number in lizenzNo. It is the
    // flag that the list shows as "Oui" or "Non".
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET lizenz = -1, Ort = 'Bulle' WHERE UserID = ?"), {edited});
    loadShooters();
    QTreeWidget* list = window->lstSchuetzen;
    select(list, mainwindow::findItemByTag(list, edited));
    onDialog<frmUser>([](frmUser& f) {
        f.txtField[4]->setText(QStringLiteral("Sion"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserEdit_Click();
    onDialog<frmUser>([](frmUser& f) {
        fill(f, QStringLiteral("Neu"), QStringLiteral("Nina"), QStringLiteral("01.01.1990"));
        chooseById(f.cboSektion, 2);
        chooseById(f.cboGewehr, 4);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserAdd_Click();
    const qint64 added = gConnection->scalar(QStringLiteral("SELECT UserID FROM schuetzen WHERE namen = 'Neu'")).toInt();
    // Looks the item up by id on each call, because a reload replaces the items. A missing item
    // gives an empty list, for which value() returns an empty text, so the comparison fails
    // instead of reading out of range.
    const auto texts = [list](qint64 id) {
        QStringList out;
        if (const QTreeWidgetItem* item = mainwindow::findItemByTag(list, id))
            for (int c = 0; c < 9; ++c)
                out << item->text(c);
        return out;
    };
    // Read before the reload, while the items still hold what the saves wrote; the loader's
    // version is then compared with them.
    const QStringList editedTexts = texts(edited);
    const QStringList addedTexts = texts(added);
    EXPECT_EQ(editedTexts.value(1), QStringLiteral("Sion"));
    EXPECT_EQ(editedTexts.value(4), QStringLiteral("Oui"));
    EXPECT_EQ(addedTexts.value(4), QStringLiteral("Non"));
    loadShooters();
    EXPECT_EQ(texts(edited), editedTexts);
    EXPECT_EQ(texts(added), addedTexts);
}

// Another station moved the shooting year (an exercise of 2027) after this one had opened the
// database in 2026: a shooter saved here is counted for 2027, as that station's recount counted the
// others (born on 31.12.2006: 21, elite; not 20, junior). So also when the other station's save
// commits only once the editor's checks have counted him for 2026, right before this save asks for
// the write lock.
TEST_F(ShootersTest, ANewShooterIsCountedForTheShootingYearAnotherStationMoved)
{
    // Uses a connection of its own, as another station would. An exercise dated 2027 is what moves
    // the shooting year.
    const auto otherMovesTheYear = [] {
        db::Connection(gDBPath).execute(
            QStringLiteral("INSERT INTO uebungen (description, Datum) VALUES ('Fête', '2027-06-01 00:00:00')"));
    };
    for (const bool beforeTheWrite : {false, true}) {
        SCOPED_TRACE(beforeTheWrite ? "right before the write" : "before the editor opens");
        gConnection->executeScript(QStringLiteral("DELETE FROM uebungen; DELETE FROM schuetzen;"));
        // The first round leaves the global at 2027. Without this reset the second round would
        // start with the new year already known and would no longer test the change.
        gSchiessjahr = 2026;
        std::optional<testenv::BeforeStatement> hook;
        if (beforeTheWrite)
            hook.emplace(gConnection, QStringLiteral("BEGIN IMMEDIATE"), otherMovesTheYear);
        else
            otherMovesTheYear();
        onDialog<frmUser>([](frmUser& f) {
            fill(f, QStringLiteral("Delta"), QStringLiteral("Dora"), QStringLiteral("31.12.2006"));
            chooseById(f.cboSektion, 1);
            chooseById(f.cboGewehr, 1);
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        mnuUserAdd_Click();
        // Confirms that the hooked statement really occurred, so the second round did cover the
        // moment between check and write.
        EXPECT_TRUE(!hook || hook->fired());
        EXPECT_EQ(rows(QStringLiteral("SELECT a.kurz FROM schuetzen s JOIN altersstufen a ON a.alterID = s.alterskatid")),
                  QStringList{"E"});
        // The save also brings this station's global year up to date, so what follows here counts
        // for 2027.
        EXPECT_EQ(gSchiessjahr, 2027);
    }
}

// Another station assigns the shooter to the open category while this one changes his birth date:
// each keeps its change, and the age category follows the row both leave.
TEST_F(ShootersTest, TheAgeCategoryFollowsTheRowWhenAnotherStationsOpenFlagIsKept)
{
    gConnection->execute(QStringLiteral("INSERT INTO altersstufen (alterID, description, kurz, von, bis, offen) "
                                        "VALUES (9, 'Ouverte', 'O', 0, 99, -1)"));
    const qint64 id = insert(QStringLiteral("Aebi"), 1, QString());
    std::vector<AgeCategory> cats;
    // The expected categories are computed from the table with the same function the service
    // offers, so the test does not depend on which ranges the prepared database holds.
    for (const db::Row& r : gConnection->query(QStringLiteral("SELECT alterID, von, bis, offen FROM altersstufen")))
        cats.push_back({r[0].toInt(), r[1].toDouble(), r[2].toDouble(), r[3].toBool()});
    const qint64 openAt46 = chooseAgeCategory(cats, 46, true, false).alterID;
    const qint64 openAt18 = chooseAgeCategory(cats, 18, true, false).alterID;
    const qint64 plainAt18 = chooseAgeCategory(cats, 18, false, false).alterID;
    // If the open and the ordinary category for 18 were the same, the last check could not tell
    // whether the other station's flag was taken into account.
    ASSERT_NE(openAt18, plainAt18);
    loadShooters();
    select(window->lstSchuetzen, window->lstSchuetzen->topLevelItem(0));
    const auto other = db::Connection::open(gDBPath);
    onDialog<frmUser>([&](frmUser& f) {
        // Runs after the dialog has read the row, so this station still believes that the open
        // flag is off. The two stations change different fields, hence no question is asked and
        // both changes are kept.
        other->execute(QStringLiteral("UPDATE schuetzen SET offen = -1, alterskatid = ? WHERE UserID = ?"), {openAt46, id});
        f.txtField[2]->setText(QStringLiteral("15.06.2008"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUserEdit_Click();
    // Born in 2008 means 18 in 2026. The category must come from the merged row, the new date
    // together with the other station's flag, and not from the values in the dialog.
    EXPECT_EQ(rows(QStringLiteral("SELECT geb, offen, alterskatid FROM schuetzen WHERE UserID = %1").arg(id)),
              QStringList{QStringLiteral("2008-06-15 00:00:00|-1|%1").arg(openAt18)});
}

// One station moves a shooter to another section while another gives him a new licence, free in
// his old section but another shooter's in the new one. The record merged of both is checked as a
// typed one: the save is refused by the licence rule, nothing of it is written, and no two
// shooters of a section share a licence (nor the barcode it makes, which a scanned sheet opens).
TEST_F(ShootersTest, AShooterMergedOfTwoStationsIsCheckedAsATypedOne)
{
    const qint64 id = insert(QStringLiteral("Aebi"), 1, QStringLiteral("111111"));
    insert(QStringLiteral("Zaugg"), 2, QStringLiteral("222222"));
    // insert() sets no barcode; this gives both shooters the one that belongs to a six-digit
    // licence.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET barcode = CAST(lizenzNo AS INTEGER)"));
    loadShooters();
    select(window->lstSchuetzen, mainwindow::findItemByTag(window->lstSchuetzen, id));
    const auto other = db::Connection::open(gDBPath);
    onDialog<frmUser>([&](frmUser& f) {
        // On its own this change is allowed, as 222222 is free in section 1. Just with the move to
        // section 2 made here does it meet Zaugg's licence.
        other->execute(QStringLiteral("UPDATE schuetzen SET lizenzNo = '222222', barcode = 222222 WHERE UserID = ?"), {id});
        chooseById(f.cboSektion, 2);
        f.cmdUebernehmen->click();
        EXPECT_FALSE(f.closed());
        // The dialog shows the record as the two stations left it.
        EXPECT_EQ(f.cboSektion->currentData().toLongLong(), 2);
        f.cmdVerwerfen->click();
    });
    ui.answer(ui::Answer::OK);
    mnuUserEdit_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kLicenceTaken + QStringLiteral("\r\n")});
    // The row keeps what the other station wrote, and the section chosen here is not stored.
    EXPECT_EQ(rows(QStringLiteral("SELECT sektionID, lizenzNo, barcode FROM schuetzen WHERE UserID = %1").arg(id)),
              QStringList{QStringLiteral("1|222222|222222")});
    EXPECT_EQ(count(QStringLiteral("(SELECT sektionID, lizenzNo FROM schuetzen GROUP BY sektionID, lizenzNo HAVING count(*) > 1)")), 0);
}

// Two stations save a shooter without licence: each save produces one, at its own time. The later
// save asks only about the field both people changed, and the licence the other station produced
// stands, whatever the answer: nobody typed a licence here, and the save makes none over it.
TEST_F(ShootersTest, ALicenceAnotherStationProducedIsNoFieldOfTheLaterSave)
{
    const qint64 id = insert(QStringLiteral("Aebi"), 1, QString());
    loadShooters();
    const auto other = db::Connection::open(gDBPath);
    const struct {
        // The answer decides about the place alone. The stored licence is the same in both cases:
        // the other station's, which its own time of 10.12.26 at 09:00:00 and the ending 456 form.
        ui::Answer answer;
        const char* stored;
    } cases[] = {{ui::Answer::Yes, "Bienne|101226090000456"}, {ui::Answer::No, "Berne|101226090000456"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Brings the row back to the state both stations start from: no place and no licence, so
        // the save here would have a reason to produce one.
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET Ort = NULL, lizenzNo = NULL WHERE UserID = ?"), {id});
        select(window->lstSchuetzen, mainwindow::findItemByTag(window->lstSchuetzen, id));
        ui.clear();
        ui.answer(c.answer);
        onDialog<frmUser>([&](frmUser& f) {
            other->execute(QStringLiteral("UPDATE schuetzen SET Ort = 'Berne', lizenzNo = '101226090000456' WHERE UserID = ?"),
                           {id});
            f.txtField[4]->setText(QStringLiteral("Bienne"));
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        mnuUserEdit_Click();
        // Just one question, and it names the place alone. A second line for the licence would
        // mean that the produced number was taken for something a person typed.
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{QStringLiteral("Cet enregistrement a été modifié sur un autre poste pendant que vous le traitiez."
                                             "\r\n\r\nLocalité: « Berne » sur l'autre poste, « Bienne » ici\r\n\r\nOui:"
                                             " enregistrer vos valeurs.\r\nNon: garder celles de l'autre poste.\r\nAnnuler:"
                                             " revenir au dialogue sans rien enregistrer.")});
        EXPECT_EQ(rows(QStringLiteral("SELECT Ort, lizenzNo FROM schuetzen WHERE UserID = %1").arg(id)),
                  QStringList{QString::fromUtf8(c.stored)});
    }
}

TEST_F(ShootersTest, DeleteAndPurge)
{
    // Four shooters for the four situations: in groups without results, with results, with an open
    // sheet at another station, and with no ties at all.
    const qint64 member = insert(QStringLiteral("Membre"), 1, QString());
    const qint64 shot = insert(QStringLiteral("Tireur"), 1, QString());
    const qint64 open = insert(QStringLiteral("Ouvert"), 1, QString());
    const qint64 free = insert(QStringLiteral("Libre"), 1, QString());
    gConnection->execute(QStringLiteral("INSERT INTO feld (feldID, uebungid, alterid) VALUES (1, 1, 0), (2, 2, 0)"));
    gConnection->execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid) VALUES (1, 1), (2, 2)"));
    gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, ?), (2, ?), (1, ?)"),
                         {member, member, shot});
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID) VALUES (?, 1)"), {shot});
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (?, 1, 'poste2')"), {open});
    // Set for all of them, so that the purge can be seen to reset the flag on the rows it keeps.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1"));

    EXPECT_EQ(deleteShooter(*gConnection, shot), DeleteOutcome::HasResults);
    EXPECT_EQ(deleteShooter(*gConnection, open), DeleteOutcome::SheetOpen);
    loadShooters();
    QTreeWidget* list = window->lstSchuetzen;
    select(list, mainwindow::findItemByTag(list, shot));
    ui.answer(ui::Answer::OK);
    mnuUserDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kHasResults});
    EXPECT_EQ(ui.beeps(), 1);

    select(list, mainwindow::findItemByTag(list, member));
    ui.clear();
    ui.answer(ui::Answer::No);
    mnuUserDel_Click();
    // Answering no leaves the group entries alone. They go together with the shooter, and just
    // his: the third one belongs to another shooter.
    EXPECT_EQ(count(QStringLiteral("gruppendefinition")), 3);
    ui.answer(ui::Answer::Yes);
    mnuUserDel_Click();
    EXPECT_EQ(count(QStringLiteral("schuetzen WHERE UserID = ") + QString::number(member)), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT userid FROM gruppendefinition")), QStringList{QString::number(shot)});
    EXPECT_EQ(mainwindow::findItemByTag(list, member), nullptr);

    // The purge keeps results, members and open sheets, and leaves the flag False.
    insert(QStringLiteral("Membre2"), 1, QString());
    gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (2, ?)"),
                         {gConnection->lastInsertId()});
    // One shooter goes, "Libre". Being in a group protects from the purge but not from a single
    // deletion, as the deletion of "Membre" above shows.
    EXPECT_EQ(purgeShooters(*gConnection), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT namen, geschossen FROM schuetzen ORDER BY UserID")),
              (QStringList{"Tireur|0", "Ouvert|0", "Membre2|0"}));
    // The variable is not read; its row is what the purge count of 1 refers to.
    Q_UNUSED(free);
}

TEST_F(ShootersTest, PurgeCommandTellsSuccessOrTheError)
{
    insert(QStringLiteral("Libre"), 1, QString());
    ReloadListen();
    // Two answers for two boxes: yes to the question before the purge, OK to the message that
    // tells how it ended.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    mnuUserClear_Click();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Epuration du tableau des tireurs réussie!"));
    EXPECT_EQ(count(QStringLiteral("schuetzen")), 0);

    insert(QStringLiteral("Libre"), 1, QString());
    // Makes the deletion fail inside the database. The error's own text must appear in the second
    // box, and the shooter must still be there.
    gConnection->execute(QStringLiteral("CREATE TEMP TRIGGER noDelete BEFORE DELETE ON schuetzen "
                                        "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    mnuUserClear_Click();
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[1].contains(QStringLiteral("disque plein")));
    EXPECT_EQ(count(QStringLiteral("schuetzen")), 1);
}

TEST_F(ShootersTest, PropertiesListTheExercisesPerYear)
{
    const qint64 id = insert(QStringLiteral("Tireur"), 1, QString());
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description, Datum) VALUES "
                                        "(11, 1, 'Tir 2008', '2008-05-01 00:00:00'), (12, 1, 'Tir B 2006', '2006-09-01 00:00:00'), "
                                        "(13, 1, 'Tir A 2006', '2006-04-01 00:00:00')"));
    // Exercise 12 has two result rows with different subID values. It must be listed once, so four
    // rows give three entries.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID) VALUES (?, 11, 1), (?, 12, 1), "
                                        "(?, 12, 2), (?, 13, 1)"),
                         {id, id, id, id});
    loadShooters();
    select(window->lstSchuetzen, mainwindow::findItemByTag(window->lstSchuetzen, id));
    // The dialog is given no shooter, so the selection made just before is what tells it whose
    // exercises to show.
    frmPropSchuetze prop(nullptr);
    ASSERT_EQ(prop.cboJahr->count(), 3);
    EXPECT_EQ(prop.cboJahr->itemText(0), QStringLiteral("(Toutes les années)"));
    EXPECT_EQ(prop.cboJahr->itemText(1), QStringLiteral("Année des tireurs 2006"));
    EXPECT_EQ(prop.cboJahr->itemText(2), QStringLiteral("Année des tireurs 2008"));
    EXPECT_EQ(prop.listProp->count(), 3);
    // Choosing a year refills the list at once. Both exercises of 2006 remain, with number 13
    // before number 12, so the order is not that of the ids.
    prop.cboJahr->setCurrentIndex(1);
    ASSERT_EQ(prop.listProp->count(), 2);
    EXPECT_EQ(prop.listProp->item(0)->text(), QStringLiteral("Tir A 2006 01.04.2006"));
    EXPECT_EQ(prop.listProp->item(1)->text(), QStringLiteral("Tir B 2006 01.09.2006"));
}

TEST_F(ShootersTest, CommandsAreConnectedByName)
{
    const char* names[] = {"mnuUserEdit", "mnuUserAdd", "mnuUserDel", "mnuUserClear", "mnuUserProp", "mnuUser_Alter"};
    registerRecordsCommands(*window);
    for (const char* n : names)
        EXPECT_TRUE(window->hasCommand(n)) << n;
    // The printing folder connects the stand sheet and the single label.
    EXPECT_TRUE(window->hasCommand(QStringLiteral("mnuUserStandblatt")));
    EXPECT_TRUE(window->hasCommand(QStringLiteral("mnuUserEtikette")));
    // The new shooter's dialog is cancelled so that runCommand can return. The global record must
    // be cleared on this way out as well.
    onDialog<frmUser>([](frmUser& f) { f.cmdVerwerfen->click(); });
    EXPECT_TRUE(window->runCommand(QStringLiteral("mnuUserAdd")));
    EXPECT_EQ(gclsUser, nullptr);
}

TEST_F(ShootersTest, SectionButtonChoosesTheNewSectionOrKeepsTheChoice)
{
    registerRecordsCommands(*window);
    ReloadListen();
    onDialog<frmUser>([&](frmUser& f) {
        ASSERT_TRUE(f.cmdSektion->isEnabled());
        chooseById(f.cboSektion, 2);
        // Queued inside the outer callback because the section dialog opens on top of the user
        // dialog. Cancelling it must leave the section chosen before.
        onDialog<frmSektionEdit>([](frmSektionEdit& s) { s.cmdVerwerfen->click(); });
        f.cmdSektion_Click();
        EXPECT_EQ(f.cboSektion->currentData().toLongLong(), 2);
        onDialog<frmSektionEdit>([](frmSektionEdit& s) {
            s.txtDescription->setText(QStringLiteral("AAA Nouvelle"));
            s.txtVerein->setText(QStringLiteral("9.99.999"));
            s.cboLiga->setCurrentIndex(0);
            s.cboSekundar->setCurrentIndex(0);
            s.cmdUebernehmen->click();
        });
        f.cmdSektion_Click();
        // After a save the new section is in the combo box and chosen, in place of section 2.
        EXPECT_EQ(f.cboSektion->currentText(), QStringLiteral("AAA Nouvelle"));
        f.cmdVerwerfen->click();
    });
    mnuUserAdd_Click();
}

} // namespace shooters
