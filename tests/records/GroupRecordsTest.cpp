#include "GroupsFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

using ui::Answer;

TEST(GroupNodes, FieldAndGroupOfEachKindOfNode)
{
    struct Case {
        const char* kind;
        groups::NodeContext expected;
    };
    // tag 7, parent 5, grandparent 3
    const Case cases[] = {{"Feld", {7, 0}}, {"SubF", {5, 0}}, {"Grup", {5, 7}}, {"SubG", {3, 5}}, {"Prof", {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(groups::nodeContext(QString::fromLatin1(c.kind), 7, 5, 3), c.expected) << c.kind;
}

struct FieldCase {
    const char* node; // the selected node; "Feld201" edits that field, "Prof" adds a field
    bool edit;
    const char* name;
    const char* anzahl;
    QStringList lines; // the one box's lines; none: saved
};

TEST_F(GroupsTest, FieldRulesGiveTheLinesOfOneBox)
{
    const QString noName = QStringLiteral("Veuillez entrer un nom de champ!");
    const QString badCount = QStringLiteral("Veuillez entrer un nombre de tireurs correct!");
    const QString overfull = QStringLiteral("Il y a des groupes avec un surnombre de tireurs!");
    const FieldCase cases[] = {
        {"Prof", false, "", "abc", {noName, badCount}},
        {"Prof", false, "Neu", "-2", {badCount}},
        {"Prof", false, "Neu", "2.5", {badCount}},
        {"Prof", false, "Neu", "0", {badCount}},
        {"Feld201", true, "Feld A", "1", {overfull}}, // group "Bern" has 2 members
        {"Feld201", true, "Feld A", "2", {}},
        {"Feld201", true, "Feld A2", "5", {}},
    };
    for (const FieldCase& c : cases) {
        ui.clear();
        selectNode(QString::fromLatin1(c.node));
        bool closed = false;
        onDialog<frmFeld>([&](frmFeld& f) {
            f.txtFeld->setText(QString::fromUtf8(c.name));
            f.txtAnzahl->setText(QString::fromLatin1(c.anzahl));
            closed = exitOrCancel(f);
        });
        if (!c.lines.isEmpty())
            ui.answer(Answer::OK);
        c.edit ? mnuGruppeEdit_Click() : mnuGruppeFeldAdd_Click();
        EXPECT_EQ(closed, c.lines.isEmpty()) << c.name << " " << c.anzahl;
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(ui.messageTexts(), QStringList{c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")});
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Feldname, anzahl FROM feld WHERE feldID = 201")), QStringList{"Feld A2|5"});
    EXPECT_EQ(node(QStringLiteral("Feld201"))->text(0), QStringLiteral("Feld A2"));
    EXPECT_EQ(count(QStringLiteral("feld")), 2);
}

TEST_F(GroupsTest, NewFieldLandsUnderTheRootWithEveryAgeAsZero)
{
    selectNode(QStringLiteral("SubG401"));
    onDialog<frmFeld>([&](frmFeld& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de champ - [Défaut]"));
        EXPECT_EQ(f.cboAlter->currentText(), QStringLiteral("(Toutes)"));
        f.txtFeld->setText(QStringLiteral("Feld C"));
        f.txtAnzahl->setText(QStringLiteral("4"));
        f.cmdExit->click();
    });
    mnuGruppeFeldAdd_Click();
    const QStringList added = rows(QStringLiteral("SELECT feldID, uebungid, anzahl, alterid FROM feld WHERE Feldname = 'Feld C'"));
    ASSERT_EQ(added.size(), 1);
    const QString id = added[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(added[0].section(QLatin1Char('|'), 1), QStringLiteral("101|4|0"));
    QTreeWidgetItem* n = mainwindow::selectedItem(window->treGruppen);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(mainwindow::itemKey(n), QStringLiteral("Feld") + id);
    EXPECT_EQ(mainwindow::nodeKind(n->parent()), QStringLiteral("Prof"));
}

TEST_F(GroupsTest, AgeListOfAFieldLocksOnceAGroupHasAMember)
{
    struct Case {
        const char* field;
        bool enabled;
    };
    gConnection->execute(QStringLiteral("INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (203, 101, 'Leer', 3, 802)"));
    gConnection->execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (303, 203, 'Ohne', 'BE')"));
    LoadGruppen(101);
    for (const Case& c : {Case{"Feld201", false}, Case{"Feld203", true}}) {
        selectNode(QString::fromLatin1(c.field));
        onDialog<frmFeld>([&](frmFeld& f) {
            EXPECT_EQ(f.cboAlter->isEnabled(), c.enabled) << c.field;
            f.cmdCancel->click();
        });
        mnuGruppeEdit_Click();
    }
}

TEST_F(GroupsTest, AWeaponIsAdmittedOncePerField)
{
    struct Case {
        const char* weapon;
        bool saved;
    };
    for (const Case& c : {Case{"Arme A", false}, Case{"Arme C", true}}) {
        ui.clear();
        selectNode(QStringLiteral("Grup301")); // lands in the group's field
        bool closed = false;
        onDialog<frmFelddefinition>([&](frmFelddefinition& f) {
            f.cboGewehr->setCurrentIndex(f.cboGewehr->findText(QString::fromLatin1(c.weapon)));
            closed = exitOrCancel(f);
        });
        if (!c.saved)
            ui.answer(Answer::OK);
        mnuGruppeWaffeAdd_Click();
        EXPECT_EQ(closed, c.saved) << c.weapon;
        if (!c.saved) {
            EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Cette arme est déjà présente!\r\n")});
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrid FROM felddefinition WHERE feldid = 201 ORDER BY gewehrid")),
              (QStringList{"901", "903"}));
    QTreeWidgetItem* n = mainwindow::selectedItem(window->treGruppen);
    EXPECT_EQ(mainwindow::nodeKind(n), QStringLiteral("SubF"));
    EXPECT_EQ(mainwindow::itemKey(n->parent()), QStringLiteral("Feld201"));
}

TEST_F(GroupsTest, GroupNamesAreUniqueWithinOneExercise)
{
    struct Case {
        qint64 exercise;
        const char* name;
        qint64 own;
        bool taken;
    };
    const Case cases[] = {
        {101, "Bern", -1, true}, {101, "bern", -1, true},  // other field's group counts, case is ignored
        {101, "Bern", 301, false},                         // its own name
        {102, "Bern", -1, false},                          // another exercise
        {101, "Bérn", -1, false},                          // accents stay apart
        {101, "Bern ", -1, true}, {101, " bern", -1, true}, {101, "  BERN  ", -1, true}, // blanks around it aside
        {101, "Bern\u00A0", -1, true}, {101, "\tbern", -1, true},                         // no-break space, tab
        {101, "\u00A0 BERN\t", -1, true},                                                 // on both sides
        {101, "Be rn", -1, false}, {101, "Be\u00A0rn", -1, false}, // a blank inside is part of it
        {101, "Be\u00ADrn", -1, true}, {101, "Be\u200Brn", -1, true}, // characters without width are not
        {101, "\u2060BERN\uFEFF", -1, true},
        {101, "Thun", -1, true}, {101, "thun ", 302, false}, {101, "Thun\u00A0", -1, true}, // a stored name as read
        {101, "   ", -1, false}, {101, "\u00A0\t", -1, false}, {101, "\u200B", -1, false}, // no name
        // a run of white space inside a name is one blank
        {101, "Alpha Team", -1, true}, {101, "alpha  team", -1, true}, {101, "Alpha\u00A0Team", -1, true},
        {101, " Alpha \t\u3000Team ", -1, true}, {101, "Alpha Team", 303, false}, {101, "AlphaTeam", -1, false},
        {102, "Alpha Team", -1, false},
    };
    gConnection->execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, kanton) VALUES (303, 201, 'BE')"));
    // Names stored with white space around or inside them, or characters without width, as names
    // were stored before they were read so.
    for (const auto& [thun, alpha] : {std::pair{"  Thun ", "Alpha Team"}, std::pair{"\u00A0Thun\t", "Alpha  Team"},
                                      std::pair{"\tThun\u00A0 ", "Alpha\u00A0\tTeam"},
                                      std::pair{"Th\u00ADun\u200B", "\u200BAlpha \u2009Team"}}) {
        gConnection->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = 302"),
                             {QString::fromUtf8(thun)});
        gConnection->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = 303"),
                             {QString::fromUtf8(alpha)});
        for (const Case& c : cases)
            EXPECT_EQ(groups::groupNameTaken(*gConnection, c.exercise, QString::fromUtf8(c.name), c.own), c.taken)
                << c.name << " beside " << thun << " and " << alpha;
    }
}

TEST_F(GroupsTest, GroupEditorRulesAndTheNewNodesPlace)
{
    // A name of another field's group, the canton missing: both lines in one box.
    selectNode(QStringLiteral("SubF502"));
    onDialog<frmGruppe>([&](frmGruppe& f) {
        f.txtGruppe->setText(QStringLiteral("BERN"));
        EXPECT_FALSE(exitOrCancel(f));
    });
    ui.answer(Answer::OK);
    mnuGruppeGrpAdd_Click();
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Veuillez entrer le canton!\r\nLe nom de groupe existe déjà!\r\n")});

    // A name of spaces only is no name.
    onDialog<frmGruppe>([&](frmGruppe& f) {
        f.txtGruppe->setText(QStringLiteral("   "));
        f.txtKanton->setText(QStringLiteral("BE"));
        EXPECT_FALSE(exitOrCancel(f));
    });
    ui.answer(Answer::OK);
    mnuGruppeGrpAdd_Click();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Veuillez entrer le nom de groupe!\r\n"));

    // A typed apostrophe is dropped, a pasted one kept and stored as it is.
    onDialog<frmGruppe>([&](frmGruppe& f) {
        f.show();
        QTest::keyClicks(f.txtGruppe, QStringLiteral("L'Isle"));
        EXPECT_EQ(f.txtGruppe->text(), QStringLiteral("LIsle"));
        f.txtGruppe->setText(QStringLiteral("L'Isle"));
        QTest::keyClicks(f.txtKanton, QStringLiteral("V'D"));
        f.cmdExit->click();
    });
    mnuGruppeGrpAdd_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT feldid, kanton FROM gruppen WHERE gruppenname = 'L''Isle'")), QStringList{"202|V'D"});
    QTreeWidgetItem* n = mainwindow::selectedItem(window->treGruppen);
    EXPECT_EQ(n->text(0), QStringLiteral("L'Isle"));
    EXPECT_EQ(mainwindow::itemKey(n->parent()), QStringLiteral("Feld202"));
}

// The editor stores a name as the user reads it, without the white space typed or pasted before or
// after it (blanks, no-break spaces, tabs), a run of it inside as one blank, without characters that
// have no width, and refuses a name that another group of the exercise bears once it is read so; an
// edit stores a name that was stored otherwise as it is read.
TEST_F(GroupsTest, TheEditorStoresANameAsTheUserReadsIt)
{
    const QString taken = QStringLiteral("Le nom de groupe existe déjà!\r\n");
    const QString none = QStringLiteral("Veuillez entrer le nom de groupe!\r\n");
    const struct {
        const char* typed;
        QString message; // "": saved
    } cases[] = {
        {"Bern ", taken},
        {" bern", taken},
        {"  Biel  ", QString()},
        {"Biel ", taken},
        {"   ", none},
        {"Bern\u00A0", taken},
        {"\tbern", taken},
        {"\u00A0Biel\t", taken},
        {"\t Genève\u00A0", QString()},
        {"genève\t", taken},
        {"\u00A0\t", none},
        {"Biel \t Ost ", QString()},
        {"biel\u00A0ost", taken},
        {"Bi\u00ADel  Ost", taken},
        {"Gen\u200Bève", taken},
        {"\u200B\u00AD", none},
    };
    for (const auto& c : cases) {
        ui.clear();
        selectNode(QStringLiteral("SubF502"));
        bool closed = false;
        onDialog<frmGruppe>([&](frmGruppe& f) {
            f.txtGruppe->setText(QString::fromUtf8(c.typed));
            f.txtKanton->setText(QStringLiteral("BE"));
            closed = exitOrCancel(f);
        });
        if (!c.message.isEmpty())
            ui.answer(Answer::OK);
        mnuGruppeGrpAdd_Click();
        EXPECT_EQ(closed, c.message.isEmpty()) << c.typed;
        EXPECT_EQ(ui.messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.typed;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT gruppenname FROM gruppen ORDER BY gruppenid")),
              (QStringList{"Bern", "Thun", "Biel", "Genève", "Biel Ost"}));
    const QTreeWidgetItem* biel =
        node(QStringLiteral("Grup") + rows(QStringLiteral("SELECT gruppenid FROM gruppen WHERE gruppenname = 'Biel'")).value(0));
    ASSERT_NE(biel, nullptr);
    EXPECT_EQ(biel->text(0), QStringLiteral("Biel"));

    for (const auto& [stored, kanton] :
         {std::pair{"Thun  ", "FR"}, std::pair{"\u00A0Thun\t", "VD"}, std::pair{"Th\u00ADun\u200B", "SO"}}) {
        gConnection->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = 302"),
                             {QString::fromUtf8(stored)});
        // The groups tree shows the stored name as the user reads it.
        showExercise(exA);
        ASSERT_NE(node(QStringLiteral("Grup302")), nullptr);
        EXPECT_EQ(node(QStringLiteral("Grup302"))->text(0), QStringLiteral("Thun")) << stored;
        selectNode(QStringLiteral("Grup302"));
        onDialog<frmGruppe>([&](frmGruppe& f) {
            f.txtKanton->setText(QString::fromLatin1(kanton));
            f.cmdExit->click();
        });
        mnuGruppeEdit_Click();
        EXPECT_EQ(rows(QStringLiteral("SELECT gruppenname, kanton FROM gruppen WHERE gruppenid = 302")),
                  QStringList{QStringLiteral("Thun|") + QString::fromLatin1(kanton)})
            << stored;
    }
}

TEST_F(GroupsTest, MemberWeaponRuleChecksEveryResultWeapon)
{
    struct Case {
        const char* weapons; // result weapons of shooter 604 in exercise 101
        qint64 field;
        bool admitted;
    };
    const Case cases[] = {
        {"", 201, true},          // no results: any field
        {"901", 201, true},
        {"903", 201, false},
        {"901,903", 201, false},  // one weapon not admitted is enough
        {"903,901", 201, false},
        {"901", 202, false},
    };
    for (const Case& c : cases) {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        for (const QString& w : QString::fromLatin1(c.weapons).split(QLatin1Char(','), Qt::SkipEmptyParts))
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, gewehrID) VALUES (604, 101, ?)"), {w.toLongLong()});
        EXPECT_EQ(groups::resultWeaponsAdmitted(*gConnection, 101, c.field, 604), c.admitted) << c.weapons << " " << c.field;
    }
}

TEST_F(GroupsTest, MemberEditorRefusesAShooterInAGroupAndOffersTheFieldsAge)
{
    selectNode(QStringLiteral("SubG403")); // group "Thun" of field B (age 801)
    onDialog<frmGruppendefinition>([&](frmGruppendefinition& f) {
        // The section of the present member, its shooters of the field's age category only.
        EXPECT_EQ(f.cboSektion->currentText(), QStringLiteral("Alpha"));
        QStringList offered;
        for (int i = 0; i < f.cboSchuetze->count(); ++i)
            offered << f.cboSchuetze->itemText(i);
        EXPECT_EQ(offered, (QStringList{"Keller Paul 06.05.1981", "Muster Hans 02.01.1980"}));
        f.cboSchuetze->setCurrentIndex(f.cboSchuetze->findText(QStringLiteral("Muster Hans 02.01.1980")));
        EXPECT_FALSE(exitOrCancel(f));
    });
    ui.answer(Answer::OK);
    mnuGruppeSchuetzeAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Ce tireure se trouve déjà Feld A dans un groupe!\r\n")});

    // Exit with a section but no shooter.
    ui.clear();
    onDialog<frmGruppendefinition>([&](frmGruppendefinition& f) { EXPECT_FALSE(exitOrCancel(f)); });
    ui.answer(Answer::OK);
    mnuGruppeSchuetzeAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Veuillez entrer le tireur!\r\n")});

    // A shooter of another section without results joins; his node lands under the group.
    onDialog<frmGruppendefinition>([&](frmGruppendefinition& f) {
        f.cboSektion->setCurrentIndex(f.cboSektion->findText(QStringLiteral("Beta")));
        f.cboSektion_Click();
        f.cboSchuetze->setCurrentIndex(0);
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuGruppeSchuetzeAdd_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT userid FROM gruppendefinition WHERE gruppenid = 302 ORDER BY userid")),
              (QStringList{"603", "604"}));
    QTreeWidgetItem* n = mainwindow::selectedItem(window->treGruppen);
    EXPECT_EQ(n->text(0), QStringLiteral("Zaugg Eva 08.07.1982"));
    EXPECT_EQ(mainwindow::itemKey(n->parent()), QStringLiteral("Grup302"));
}

TEST_F(GroupsTest, AFullGroupGetsNoMemberEditor)
{
    // Field B takes 2; group "Thun" has 1, then 2 members; both the group and a member node.
    struct Case {
        const char* node;
        int members;
        bool opens;
    };
    for (const Case& c : {Case{"Grup302", 1, true}, Case{"SubG403", 1, true}, Case{"Grup302", 2, false}, Case{"SubG403", 2, false}}) {
        ui.clear();
        gConnection->execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppendefid = 404"));
        if (c.members == 2)
            gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (404, 302, 604)"));
        selectNode(QString::fromLatin1(c.node));
        bool opened = false;
        if (c.opens)
            onDialog<frmGruppendefinition>([&](frmGruppendefinition& f) {
                opened = true;
                f.cmdCancel->click();
            });
        else
            ui.answer(Answer::OK);
        mnuGruppeSchuetzeAdd_Click();
        EXPECT_EQ(opened, c.opens) << c.node << " " << c.members;
        if (!c.opens) {
            EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Le nombre max. de tireurs est atteint pour ce groupe!")});
        }
    }
}

// Two stations add the last member of one group: the one that saves second is refused under the
// write lock of its insert, its dialog stays open, and the group keeps its field's size.
TEST_F(GroupsTest, TheLastPlaceOfAGroupGoesToOneStationOnly)
{
    const auto other = db::Connection::open(gDBPath);
    selectNode(QStringLiteral("Grup302")); // field B takes 2; "Thun" has one member
    onDialog<frmGruppendefinition>([&](frmGruppendefinition& f) {
        f.cboSektion->setCurrentIndex(f.cboSektion->findText(QStringLiteral("Alpha")));
        f.cboSektion_Click();
        f.cboSchuetze->setCurrentIndex(f.cboSchuetze->findText(QStringLiteral("Muster Hans 02.01.1980")));
        // The other station's member arrives while this dialog is open.
        other->execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppendefid = 401"));
        other->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (302, 604)"));
        f.cmdExit->click();
        EXPECT_FALSE(f.closed());
        f.cmdCancel->click();
    });
    ui.answer(Answer::OK);
    mnuGruppeSchuetzeAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Le nombre max. de tireurs est atteint pour ce groupe!")});
    EXPECT_EQ(rows(QStringLiteral("SELECT userid FROM gruppendefinition WHERE gruppenid = 302 ORDER BY userid")),
              (QStringList{"603", "604"}));
    EXPECT_EQ(node(QStringLiteral("Grup302"))->childCount(), 1) << "no node for a member that was not saved";
}

} // namespace
