/*
 * Checks the passage dialog frmSubProgramm from the programme tree: which boxes its switches open
 * and clear, which input it refuses, what it writes to subprogramme and which node is selected
 * afterwards. The fixture sets up programme 20 as a row and as a tree node; a test registers its
 * handler with onDialog, queues message answers and then starts mnuProgAddWert_Click or
 * mnuProgEdit_Click, which work on the selected node. Cases in a table share that programme, so
 * the loops that can add passages remove them between cases. The last test fills the dialog
 * without a command and saves it by closing.
 */
#include "RecordsFixture.h"

#include "records/ProgrammeCommands.h"
#include "records/clsSubProgramm.h"
#include "records/clsWertung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Expected for a bad shot count in a detail passage and in a result passage alike. The upper bound
// is the largest signed 16-bit number, so the rule table tries 32767 and 32768.
const QString kShotRange = QStringLiteral("Zone de valeur nombre de coups 1-32767!");
const QString kTypeRefused = QStringLiteral("Type de feuille de stand inacceptable!");

// A programme without passages, its node selected in the programme tree.
class SubProgrammTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        gConnection->execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (20, 'Neu')"));
        // The node is added by hand and has to carry the same id as the row, because the commands
        // find the programme through the selected node.
        prog = addNode(window->treProgramm, nullptr, QStringLiteral("Prog"), 20, QStringLiteral("Neu"));
        select(window->treProgramm, prog);
    }

    // A passage row of programme 20; returns its id and adds its node (not selected).
    qint64 addPassage(const QString& columns, const QString& values)
    {
        // The caller supplies matching lists of further columns and values; progID and description
        // are already named here. Both go in with one arg call, so a percent sign in the first is
        // not taken for a place marker of the second.
        gConnection->execute(QStringLiteral("INSERT INTO subprogramme (progID, description, %1) VALUES (20, 'Passe', %2)")
                                 .arg(columns, values));
        const qint64 id = gConnection->scalar(QStringLiteral("SELECT max(subID) FROM subprogramme")).toInt();
        addNode(window->treProgramm, prog, QStringLiteral("Subp"), id, QStringLiteral("Passe"));
        return id;
    }
    void editPassage(qint64 id)
    {
        select(window->treProgramm, mainwindow::findNode(window->treProgramm, "Subp" + QString::number(id)));
        mnuProgEdit_Click();
    }
    // Closes with "&Exit"; a refused closing is left with "&Cancel".
    static bool exitOrCancel(frmSubProgramm& f)
    {
        f.cmdUebernehmen->click();
        // Taken before the discard, so the result says whether the exit was accepted and not
        // merely that the dialog is gone.
        const bool closed = f.closed();
        if (!closed)
            f.cmdVerwerfen->click();
        return closed;
    }
    // Fills in the least that a detail passage needs to be accepted, with the shots given by the
    // caller as text. setEditText takes text that is not in the list, so cases can try "zehn" or
    // "-3".
    static void detailPassage(frmSubProgramm& f, const QString& shots)
    {
        f.txtDescription->setText(QStringLiteral("Passe A"));
        f.cboWertung->setCurrentIndex(0);
        f.cboAnzahl->setEditText(shots);
    }

    QTreeWidgetItem* prog = nullptr;
};

// What the enabling rules leave: each frame and box by its state.
struct Shown {
    // Expected values are written without names in the order of these members, so a member added
    // or moved here must be followed in shown() and in the expected rows; a new one belongs in
    // PrintTo too.
    bool fraWertung, fraSchuesse, fraAuswertung, fraKriterien, fraInterface;
    bool txttotalOn, cboResSchussOn, cboAnzahlOn;
    QString txttotal, cboResSchuss, cboAnzahl, txtAnzahl;
    int cboWertung, cboKriterium;
    bool optAlle, chkunbegrenzt, chkPAnzahl, chkBest;
    bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by its name and argument type and uses it for a failed comparison, where
// it would otherwise dump bytes. The brackets make empty texts visible.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "frames W" << s.fraWertung << " S" << s.fraSchuesse << " A" << s.fraAuswertung << " K" << s.fraKriterien
        << " I" << s.fraInterface << " on total" << s.txttotalOn << " res" << s.cboResSchussOn << " anz" << s.cboAnzahlOn
        << " texts [" << s.txttotal.toStdString() << "][" << s.cboResSchuss.toStdString() << "]["
        << s.cboAnzahl.toStdString() << "][" << s.txtAnzahl.toStdString() << "] lists " << s.cboWertung << " "
        << s.cboKriterium << " ticks alle" << s.optAlle << " unb" << s.chkunbegrenzt << " pa" << s.chkPAnzahl << " best"
        << s.chkBest;
}
// A control's own switch, whatever its frame says.
bool on(const QWidget* w)
{
    // isEnabled would be false for a box inside a switched-off frame. Asking relative to the
    // parent gives the box's own switch: the result cases expect cboAnzahl on although fraSchuesse
    // is off.
    return w->isEnabledTo(w->parentWidget());
}

Shown shown(const frmSubProgramm& f)
{
    return {f.fraWertung->isEnabled(),        f.fraSchuesse->isEnabled(),  f.fraAuswertung->isEnabled(),
            f.fraKriterien->isEnabled(),      f.fraInterface->isEnabled(), on(f.txttotal),
            on(f.cboResSchuss),               on(f.cboAnzahl),    f.txttotal->text(),
            f.cboResSchuss->currentText(),    f.cboAnzahl->currentText(),  f.txtAnzahl->text(),
            f.cboWertung->currentIndex(),     f.cboKriterium->currentIndex(), f.optAlle->isChecked(),
            f.chkunbegrenzt->isChecked(),     f.chkPAnzahl->isChecked(),   f.chkBest->isChecked()};
}

} // namespace

TEST_F(SubProgrammTest, EnablingRulesAsATable)
{
    // A new passage: detail, limited, all shots counted.
    const Shown fresh{true, true, true, false, false, false, false, true, "", "0", "", "", -1, -1, true, false, false, false};
    struct Case {
        const char* name;
        std::function<void(frmSubProgramm&)> act;
        Shown expected;
    };
    const Case cases[] = {
        {"new passage", [](frmSubProgramm&) {}, fresh},
        {"result passage",
         [](frmSubProgramm& f) {
             // The detail side is filled in first so that the switch to optres has something to
             // clear: profile, unlimited tick, criterion and its count are expected back at their
             // starting values, and cboResSchuss at "0".
             f.cboWertung->setCurrentIndex(0);
             f.chkunbegrenzt->setChecked(true);
             f.optKriterium->setChecked(true);
             f.txtAnzahl->setText("3");
             f.cboKriterium->setCurrentIndex(0);
             f.optres->setChecked(true);
         },
         {false, false, false, false, true, true, true, true, "", "0", "", "", -1, -1, true, false, false, false}},
        {"result, then detail again",
         [](frmSubProgramm& f) {
             // Going back clears the total of 100 and sets the 5 shots back to "0", but the tick
             // in chkBest survives although fraInterface is off.
             f.optres->setChecked(true);
             f.txttotal->setText("100");
             f.cboResSchuss->setEditText("5");
             f.chkBest->setChecked(true);
             f.optDetail->setChecked(true);
         },
         {true, true, true, false, false, false, false, true, "", "0", "", "", -1, -1, true, false, false, true}},
        {"unlimited stand sheet",
         [](frmSubProgramm& f) {
             f.cboAnzahl->setEditText("10");
             f.chkunbegrenzt->setChecked(true);
         },
         {true, true, true, false, false, false, false, false, "", "0", "", "", -1, -1, true, true, false, false}},
        {"unlimited, then limited again",
         [](frmSubProgramm& f) {
             f.chkunbegrenzt->setChecked(true);
             f.chkunbegrenzt->setChecked(false);
         },
         fresh},
        {"criterion",
         [](frmSubProgramm& f) {
             f.optKriterium->setChecked(true);
             f.txtAnzahl->setText("4");
             f.cboKriterium->setCurrentIndex(0);
         },
         {true, true, true, true, false, false, false, true, "", "0", "", "4", -1, 0, false, false, false, false}},
        {"criterion, then all shots", [](frmSubProgramm& f) {
             f.optKriterium->setChecked(true);
             f.txtAnzahl->setText("4");
             f.cboKriterium->setCurrentIndex(0);
             f.optAlle->setChecked(true);
         },
         fresh},
        {"best shots clears maximum count",
         [](frmSubProgramm& f) {
             // chkPAnzahl and chkBest exclude each other and the later tick wins; the next case
             // does the same in reverse.
             f.optres->setChecked(true);
             f.chkPAnzahl->setChecked(true);
             f.chkBest->setChecked(true);
         },
         {false, false, false, false, true, true, true, true, "", "0", "", "", -1, -1, true, false, false, true}},
        {"maximum count clears best shots",
         [](frmSubProgramm& f) {
             f.optres->setChecked(true);
             f.chkBest->setChecked(true);
             f.chkPAnzahl->setChecked(true);
         },
         {false, false, false, false, true, true, true, true, "", "0", "", "", -1, -1, true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onDialog<frmSubProgramm>([&](frmSubProgramm& f) {
            c.act(f);
            EXPECT_EQ(shown(f), c.expected);
            f.cmdVerwerfen->click();
        });
        mnuProgAddWert_Click();
    }
}

// Fills the dialog, leaves it with the save button and expects either a closed dialog or one
// message box. Its text is the expected lines in order, with a line break after each one, the last
// included.
TEST_F(SubProgrammTest, EachRuleAsATableOfCases)
{
    const QString kProfile = QStringLiteral("Veuillez sélectionner un profil de valeur!");
    // Meant for text that is no number, such as "zehn" or an empty box. A number outside the range
    // gives kShotRange instead: 2.5, -3 and 99999999999 count as numbers, the last although it is
    // too large to convert.
    const QString kShotsNumeric = QStringLiteral("Le nombre de coups doit être numérique!");
    const QString kMaxNumeric = QStringLiteral("Evaluer le max de coups doit être numérique!");
    const QString kCriterion = QStringLiteral("Clé de critère pas entrée!");
    // Applies from one above the shot count: of 10 shots 11 is refused and 10 accepted. With an
    // unlimited sheet there is no count to compare with, so 40 passes, while 40000 still breaks
    // the 32767 limit.
    const QString kMaxAbove = QStringLiteral("Le nombre de coups à évaluer est plus grand que le nombre de coups!");
    const QString kTotal = QStringLiteral("Le nombre max. de points obligés doit être numérique!");
    const QString kResShots = QStringLiteral("Nombre de coups doit être numérisé!");
    const QString kBestRange = QStringLiteral("Zone de valeur nombre de coups à évaluer 1-32767!");
    auto criterion = [](const QString& shots, const QString& max, bool unlimited = false) {
        return [=](frmSubProgramm& f) {
            detailPassage(f, shots);
            // The unlimited tick follows the shots because it clears them; the criterion boxes
            // follow optKriterium, which opens their frame.
            f.chkunbegrenzt->setChecked(unlimited);
            f.optKriterium->setChecked(true);
            f.txtAnzahl->setText(max);
            f.cboKriterium->setCurrentIndex(0);
        };
    };
    auto result = [](const QString& total, const QString& shots) {
        return [=](frmSubProgramm& f) {
            f.txtDescription->setText(QStringLiteral("Résultat"));
            f.optres->setChecked(true);
            f.txttotal->setText(total);
            // A null string leaves the "0" that the switch to optres put there, which is what the
            // case "result as switched to" needs: 0 lies below the range 1-32767. An empty but
            // non-null string would be entered as such.
            if (!shots.isNull())
                f.cboResSchuss->setEditText(shots);
        };
    };
    struct Case {
        const char* name;
        std::function<void(frmSubProgramm&)> fill;
        QStringList lines;
    };
    const Case cases[] = {
        {"only a description",
         [](frmSubProgramm& f) { f.txtDescription->setText("A"); },
         {kProfile, kShotsNumeric}},
        {"no description", [](frmSubProgramm& f) { detailPassage(f, "10"), f.txtDescription->clear(); },
         {QStringLiteral("Descriptif pas saisi!")}},
        {"1 shot", [](frmSubProgramm& f) { detailPassage(f, "1"); }, {}},
        {"32767 shots", [](frmSubProgramm& f) { detailPassage(f, "32767"); }, {}},
        {"0 shots", [](frmSubProgramm& f) { detailPassage(f, "0"); }, {kShotRange}},
        {"32768 shots", [](frmSubProgramm& f) { detailPassage(f, "32768"); }, {kShotRange}},
        {"too large to convert", [](frmSubProgramm& f) { detailPassage(f, "99999999999"); }, {kShotRange}},
        {"shots not a number", [](frmSubProgramm& f) { detailPassage(f, "zehn"); }, {kShotsNumeric}},
        {"shots a fraction", [](frmSubProgramm& f) { detailPassage(f, "2.5"); }, {kShotRange}},
        {"shots negative", [](frmSubProgramm& f) { detailPassage(f, "-3"); }, {kShotRange}},
        {"description of blanks", [](frmSubProgramm& f) { detailPassage(f, "10"), f.txtDescription->setText("   "); },
         {QStringLiteral("Descriptif pas saisi!")}},
        {"maximum above the shots", criterion("10", "11"), {kMaxAbove}},
        {"maximum equal to the shots", criterion("10", "10"), {}},
        {"maximum 0", criterion("10", "0"), {kBestRange}},
        {"maximum a fraction", criterion("10", "2.5"), {kBestRange}},
        {"maximum negative", criterion("10", "-2"), {kBestRange}},
        {"maximum empty", criterion("10", ""), {kMaxNumeric}},
        {"no criterion chosen",
         [&](frmSubProgramm& f) {
             criterion("10", "5")(f);
             f.cboKriterium->setCurrentIndex(-1);
         },
         {kCriterion}},
        {"unlimited: no shot count", criterion("", "40", true), {}},
        {"unlimited: maximum range", criterion("", "40000", true), {kBestRange}},
        {"result as switched to", result("100", QString()), {kShotRange}},
        {"result with shots", result("100", "10"), {}},
        {"result without maximum", result("", "10"), {kTotal}},
        {"result shots not a number", result("100", "abc"), {kResShots}},
        {"result shots a fraction", result("100", "1.5"), {kShotRange}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        bool closed = false;
        onDialog<frmSubProgramm>([&](frmSubProgramm& f) {
            c.fill(f);
            closed = exitOrCancel(f);
        });
        if (!c.lines.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuProgAddWert_Click();
        EXPECT_EQ(closed, c.lines.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.lines.isEmpty() ? QStringList() : QStringList{c.lines.join("\r\n") + "\r\n"});
        // Accepted cases have stored a passage and added its node. Both go, so that the next case
        // meets an empty programme and its rules have nothing left over to compare with.
        gConnection->execute(QStringLiteral("DELETE FROM subprogramme WHERE progID = 20"));
        prog->takeChildren();
    }
}

TEST_F(SubProgrammTest, ANewPassageIsWrittenAndItsNodeSelectedWithTheNewId)
{
    onDialog<frmSubProgramm>([](frmSubProgramm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de document - [Défaut]"));
        // Exit without input writes nothing.
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuProgAddWert_Click();
    EXPECT_EQ(count(QStringLiteral("subprogramme WHERE progID = 20")), 0);

    onDialog<frmSubProgramm>([](frmSubProgramm& f) {
        detailPassage(f, "6");
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuProgAddWert_Click();
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT subID FROM subprogramme WHERE progID = 20")).toInt();
    // What a limited detail passage with 6 shots leaves in the row: detail and auswerten_alle are
    // -1, the other switches 0, the criterion count NULL and its type an empty text, the result
    // columns 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT description, res, detail, wertungID, schuesse, unbegrenzt, auswerten_alle, "
                                  "auswerten_kriterien, kriterum_Schuss, kriterium_typ, total, resschuesse, lcount, lbest, "
                                  "Edit FROM subprogramme WHERE progID = 20")),
              QStringList{"Passe A|0|-1|1|6|0|-1|0|NULL||0|0|0|0|2025-06-07 08:09:10"});
    QTreeWidgetItem* node = mainwindow::selectedItem(window->treProgramm);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), prog);
    EXPECT_EQ(mainwindow::itemKey(node), "Subp" + QString::number(id));
    EXPECT_EQ(mainwindow::itemTag(node), id);
    EXPECT_EQ(node->text(0), QStringLiteral("Passe A"));
    EXPECT_EQ(gAktProgID, 20);
}

// Turns a stored detail passage into a result. On the switch the dialog empties its profile and
// criterion boxes, yet the row must still hold wertungID 1, the 5 shots and "Meilleurs coups"
// afterwards, while detail and schuesse go to 0.
TEST_F(SubProgrammTest, TurningADetailPassageIntoAResultKeepsTheDetailColumns)
{
    const qint64 id = addPassage(
        "detail, wertungID, schuesse, auswerten_kriterien, kriterum_Schuss, kriterium_typ, total, resschuesse",
        "-1, 1, 10, -1, 5, 'Meilleurs coups', 0, 0");
    onDialog<frmSubProgramm>([](frmSubProgramm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de document - [Neu\\Passe]"));
        EXPECT_EQ(f.cboAnzahl->currentText(), QStringLiteral("10"));
        EXPECT_TRUE(f.optKriterium->isChecked());
        EXPECT_EQ(f.cboKriterium->currentText(), QStringLiteral("Meilleurs coups"));
        f.optres->setChecked(true);
        f.txttotal->setText(QStringLiteral("100"));
        f.cboResSchuss->setEditText(QStringLiteral("10"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    editPassage(id);
    EXPECT_EQ(rows("SELECT res, detail, schuesse, total, resschuesse, wertungID, unbegrenzt, auswerten_alle, "
                   "auswerten_kriterien, kriterum_Schuss, kriterium_typ FROM subprogramme WHERE subID = "
                   + QString::number(id)),
              QStringList{"-1|0|0|100|10|1|0|0|-1|5|Meilleurs coups"});
}

// Sets the unlimited tick against the type the programme already has. An empty programme takes an
// unlimited passage, but a stored passage cannot change its type even when it is the only one:
// both directions are refused.
TEST_F(SubProgrammTest, TheStandSheetTypeOfAProgrammeStaysOne)
{
    struct Case {
        const char* name;
        QString existing;  // values of (unbegrenzt, schuesse) of a passage already there; "" for none
        bool editIt;       // edit that passage instead of adding one
        bool unlimited;    // what the dialog is set to
        bool refused;
    };
    const Case cases[] = {
        {"unlimited into a limited programme", "0, 6", false, true, true},
        {"limited into a limited programme", "0, 6", false, false, false},
        {"unlimited into an empty programme", "", false, true, false},
        {"the only passage from limited to unlimited", "0, 6", true, true, true},
        {"the only passage from unlimited to limited", "-1, NULL", true, false, true},
        {"the unlimited passage saved again", "-1, NULL", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        gConnection->execute(QStringLiteral("DELETE FROM subprogramme WHERE progID = 20"));
        prog->takeChildren();
        // An edit in the case before has left a passage node selected, so the programme node is
        // selected again once rows and nodes are gone.
        select(window->treProgramm, prog);
        qint64 id = 0;
        if (!c.existing.isEmpty())
            id = addPassage(QStringLiteral("detail, wertungID, auswerten_alle, unbegrenzt, schuesse"), "-1, 1, -1, " + c.existing);
        const QStringList before = rows(QStringLiteral("SELECT * FROM subprogramme ORDER BY subID"));
        bool closed = false;
        onDialog<frmSubProgramm>([&](frmSubProgramm& f) {
            if (!c.editIt)
                detailPassage(f, c.unlimited ? "" : "6");
            f.txtDescription->setText(QStringLiteral("Geändert"));
            f.chkunbegrenzt->setChecked(c.unlimited);
            // Entered after the tick is set: for a stored unlimited passage the shot box opens
            // once chkunbegrenzt is taken off.
            if (!c.unlimited)
                f.cboAnzahl->setEditText(QStringLiteral("6"));
            closed = exitOrCancel(f);
        });
        if (c.refused)
            ui.answer(ui::Answer::OK);
        if (c.editIt)
            editPassage(id);
        else
            mnuProgAddWert_Click();
        EXPECT_EQ(closed, !c.refused);
        EXPECT_EQ(ui.messageTexts(), c.refused ? QStringList{kTypeRefused} : QStringList());
        EXPECT_EQ(ui.beeps(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(rows(QStringLiteral("SELECT * FROM subprogramme ORDER BY subID")), before);
        }
    }
}

// Starts with an accepted add on programme 1, then brings in one ground for refusal after the
// other. No dialog handler is registered for the two refusals, as the command stops before it
// opens the dialog.
TEST_F(SubProgrammTest, TheAddCommandRefusesUnlimitedProgrammesFirstThenProgrammesWithResults)
{
    // The template's programme: an exercise uses it, but it has no results yet.
    select(window->treProgramm, addNode(window->treProgramm, nullptr, QStringLiteral("Prog"), 1, QStringLiteral("Campagne")));
    onDialog<frmSubProgramm>([](frmSubProgramm& f) { f.cmdVerwerfen->click(); });
    mnuProgAddWert_Click();
    EXPECT_TRUE(ui.messages().empty());

    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, 1, 2, 5)"));
    ui.answer(ui::Answer::OK);
    mnuProgAddWert_Click();
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Insertion pas possible!\r\nAvec ce profil de programme des programmes de tir ont été exécutés!"});

    ui.clear();
    // The row in punkte is still there, so both grounds hold now. The message about the unlimited
    // sheet shows that this one is looked at first, and one unlimited passage is enough for it.
    gConnection->execute(QStringLiteral("UPDATE subprogramme SET unbegrenzt = -1 WHERE subID = 3"));
    ui.answer(ui::Answer::OK);
    mnuProgAddWert_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Insertion impossible!\r\nType de feuille de stand non limité!"});
    EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(SubProgrammTest, OnlyOnePassageOfAProgrammeTakesAnInterfaceParameter)
{
    // Passage A holds the interface parameter through lbest alone, yet a second passage is refused
    // with chkPAnzahl as well as with chkBest: the two count as one place.
    const qint64 a = addPassage(QStringLiteral("res, total, resschuesse, lbest"), QStringLiteral("-1, 100, 10, -1"));
    const QString kTaken = QStringLiteral("Paramètre de l'interface pondéré dans ce passage déjà!");
    for (QString box : {"chkPAnzahl", "chkBest"}) {
        SCOPED_TRACE(box.toStdString());
        ui.clear();
        bool closed = true;
        onDialog<frmSubProgramm>([&](frmSubProgramm& f) {
            f.txtDescription->setText(QStringLiteral("B"));
            f.optres->setChecked(true);
            f.txttotal->setText(QStringLiteral("50"));
            f.cboResSchuss->setEditText(QStringLiteral("5"));
            f.get<QCheckBox>(box)->setChecked(true);
            closed = exitOrCancel(f);
        });
        ui.answer(ui::Answer::OK);
        select(window->treProgramm, prog);
        mnuProgAddWert_Click();
        EXPECT_FALSE(closed);
        EXPECT_EQ(ui.messageTexts(), QStringList{kTaken + "\r\n"});
    }
    // Passage A itself, saved again with its own box ticked.
    onDialog<frmSubProgramm>([](frmSubProgramm& f) {
        EXPECT_TRUE(f.chkBest->isChecked());
        f.txttotal->setText(QStringLiteral("120"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    editPassage(a);
    EXPECT_EQ(rows("SELECT total, lbest FROM subprogramme WHERE subID = " + QString::number(a)), QStringList{"120|-1"});
}

// Once an exercise uses the programme or results refer to the passage, the frames for type,
// profile, shots and evaluation are locked, while the description can still be changed and saved.
// The same passage goes through the three cases, so the order of the table matters.
TEST_F(SubProgrammTest, APassageWithResultsOrExercisesKeepsOnlyItsDescription)
{
    const qint64 id = addPassage(QStringLiteral("detail, wertungID, schuesse, auswerten_alle"), QStringLiteral("-1, 1, 6, -1"));
    struct Case {
        const char* name;
        QString sql;
        bool locked;
    };
    // The third case removes the exercise of the second before it adds a result, so that the
    // result alone has to cause the lock.
    const Case cases[] = {
        {"unused", "", false},
        {"an exercise uses the programme", "INSERT INTO uebungen (uebungID, progID, description) VALUES (30, 20, 'Tir')", true},
        {"results, no exercise", "DELETE FROM uebungen WHERE uebungID = 30; INSERT INTO punkte (subID) VALUES (%1)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.sql.isEmpty())
            gConnection->executeScript(c.sql.arg(id));
        onDialog<frmSubProgramm>([&](frmSubProgramm& f) {
            f.Form_Activate();
            for (QGroupBox* frame : {f.fraTyp, f.fraWertung, f.fraSchuesse, f.fraAuswertung})
                EXPECT_EQ(frame->isEnabled(), !c.locked) << frame->objectName().toStdString();
            // Not compared in the unlocked case: the passage counts all shots, so fraKriterien is
            // off there as well.
            if (c.locked) {
                EXPECT_FALSE(f.fraKriterien->isEnabled());
            }
            EXPECT_TRUE(f.txtDescription->isEnabled());
            f.txtDescription->setText(QStringLiteral("Renommée"));
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        editPassage(id);
        EXPECT_EQ(mainwindow::selectedItem(window->treProgramm)->text(0), QStringLiteral("Renommée"));
    }
}

// Clicks cmdWertung twice inside the open passage dialog, so a frmWertung opens on top of it each
// time. The first creates a profile, the second is discarded.
TEST_F(SubProgrammTest, TheProfileButtonChoosesANewProfileOrRestoresTheEarlierChoice)
{
    gConnection->execute(QStringLiteral("INSERT INTO wertung (wertungID, description) VALUES (2, 'Cible A5')"));
    // A new profile: chosen in the list.
    onDialog<frmSubProgramm>([](frmSubProgramm& f) {
        f.cboWertung->setCurrentIndex(f.cboWertung->findText(QStringLiteral("Cible A5")));
        f.cmdWertung->click();
        EXPECT_EQ(f.cboWertung->currentText(), QStringLiteral("Cible A10"));
        EXPECT_EQ(f.cboWertung->count(), 3);
        // Closed without a new profile: the earlier choice comes back.
        f.cmdWertung->click();
        // The earlier choice is Cible A10, picked by the first click, not the Cible A5 from before
        // it.
        EXPECT_EQ(f.cboWertung->currentText(), QStringLiteral("Cible A10"));
        f.cmdVerwerfen->click();
    });
    // Both frmWertung handlers have to be registered before the command, as the clicks that need
    // them happen while it runs. They are used in this order, one for each click.
    onDialog<frmWertung>([](frmWertung& f) {
        f.txtField[0]->setText(QStringLiteral("Cible A10"));
        f.txtField[1]->setText(QStringLiteral("A"));
        f.txtField[2]->setText(QStringLiteral("10"));
        f.cmdAnwenden->click();
    });
    onDialog<frmWertung>([](frmWertung& f) { f.cmdVerwerfen->click(); });
    mnuProgAddWert_Click();
    // One row although the table now has three profiles: the save adds the new one here instead of
    // loading the full list.
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
}

// Builds the record and its dialog directly, without a menu command, fills the form from outside
// and lets close() do the saving.
TEST_F(SubProgrammTest, APassageFilledWithoutShowingTheDialogIsSavedByClosingIt)
{
    std::shared_ptr<clsSubProgramm> record = records::createCurrent(gclsSubProgramm);
    ASSERT_TRUE(record);
    // -1 asks for a new passage; it lands in programme 20, whose node SetUp selected.
    record->Finden(-1);
    // The form can still be asked after the close because record keeps the object alive; closing
    // clears just the global gclsSubProgramm.
    auto& f = static_cast<frmSubProgramm&>(record->form());
    f.txtDescription->setText(QStringLiteral("Importée"));
    f.optres->setChecked(true);
    f.txttotal->setText(QStringLiteral("60"));
    f.cboResSchuss->setEditText(QStringLiteral("6"));
    f.close();
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(gclsSubProgramm, nullptr);
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT subID FROM subprogramme WHERE description = 'Importée'")).toInt();
    EXPECT_EQ(mainwindow::itemTag(mainwindow::selectedItem(window->treProgramm)), id);
    EXPECT_EQ(rows("SELECT progID, res, total, resschuesse FROM subprogramme WHERE subID = " + QString::number(id)),
              QStringList{"20|-1|60|6"});
}
