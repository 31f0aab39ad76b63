// The filter combos of the main window: shooter category, section and year, set as a person sets
// them (the combo's entry), on a small fixture; the shooter list's hidden birth-date column.
#include "LoaderFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/StatusBar.h"

namespace {

// Two sections; six shooters whose flags cover each category once or more. Shooter 5 has no
// section, shooter 7 a section that does not exist; names with an apostrophe, a percent sign and
// an accent sort as people expect.
const char* kShooters = R"sql(
INSERT INTO sektion (sektionID, description, verein, ligaID, ak) VALUES
    (1, 'Biel', '12.3', 2, 0),
    (2, 'Aarberg', '45.6', 1, -1);
INSERT INTO schuetzen (UserID, namen, vorname, Ort, geb, lizenz, lizenzNo, club, jung, gewehrID, sektionID, b) VALUES
    (1, 'Amsler', 'Anna', 'Lyss', '1980-01-01 00:00:00', -1, '1001', -1, 0, 1, 2, 0),
    (2, 'Brunner', 'Beat', NULL, '1979-12-31 00:00:00', 0, NULL, -1, -1, 3, 2, -1),
    (3, 'Cattin', 'Carla', 'Bienne', '1950-06-15 00:00:00', -1, '1003', 0, 0, 6, 1, 0),
    (4, 'D''Alessandro', 'Dario', 'Nidau', '2005-03-05 00:00:00', 0, NULL, 0, -1, 5, 1, 0),
    (5, 'Égger', 'Eva', 'Ins', '2006-02-01 00:00:00', -1, '1005', -1, -1, 2, 0, 0),
    (6, 'Pour%cent', 'Paul_', 'Biel', NULL, -1, '1006', 0, 0, 4, 1, 0),
    (7, 'Zaugg', 'Zoé', 'Erlach', '1990-10-10 00:00:00', 0, NULL, -1, 0, 1, 99, 0);
)sql";

// Each test starts from an empty database filled with kShooters. The rows have to be in the
// database before LadenListen runs, because it fills the lists and combos from there; rows added
// later need their own reload.
class Filters : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        openEmpty();
        exec(QString::fromUtf8(kShooters));
        LadenListen();
    }

    // Picks the entry as a user would, so the window's own handler refills the list. findText
    // gives -1 for an unknown entry, and setCurrentIndex(-1) would silently clear the combo, hence
    // the check. The ASSERT leaves only this helper: the calling test goes on with the old choice.
    void chooseSection(const QString& entry)
    {
        const int i = window().cboSektion->findText(entry);
        ASSERT_GE(i, 0);
        window().cboSektion->setCurrentIndex(i);
    }
    void chooseCategory(const QString& entry)
    {
        const int i = window().cboSchutze->findText(entry);
        ASSERT_GE(i, 0);
        window().cboSchutze->setCurrentIndex(i);
    }
};

// The combo starts on the first real section, not on its entry 0, which stands for all sections.
// Aarberg has sektionID 2 but comes first by name, so shooters 1 and 2 are listed, and the status
// bar names the first of them.
TEST_F(Filters, FirstSectionIsChosenAfterLoading)
{
    EXPECT_EQ(window().cboSektion->currentText(), QStringLiteral("Aarberg"));
    EXPECT_EQ(window().cboSchutze->currentText(), QStringLiteral("(Tous les tireurs)"));
    EXPECT_EQ(tags(window().lstSchuetzen), (QList<qint64>{1, 2}));
    EXPECT_EQ(window().stamirel->panel(QStringLiteral("user"))->text(), QStringLiteral("Amsler Anna"));
}

// Shooter 5 (section 0) and shooter 7 (section 99) belong to no existing section, so they turn up
// only under all sections. Young shooters, for example, are 2, 4 and 5 there, but only 4 in Biel.
// The empty case checks that a combination without shooters clears the list instead of keeping the
// previous rows.
TEST_F(Filters, CategoryAndSectionGiveTheirShooters)
{
    struct Case {
        const char* category;
        const char* section;
        QList<qint64> ids;
    };
    const Case cases[] = {
        {"(Tous les tireurs)", "(Toutes les sections)", {1, 2, 3, 4, 5, 6, 7}},
        {"(Tous les tireurs)", "Biel", {3, 4, 6}},
        {"Jeunes tireurs", "(Toutes les sections)", {2, 4, 5}},
        {"Jeunes tireurs", "Biel", {4}},
        {"Tireurs licenciés", "(Toutes les sections)", {1, 3, 5, 6}},
        {"Tireurs licenciés", "Aarberg", {1}},
        {"Tireurs non licenciés", "(Toutes les sections)", {2, 4, 7}},
        {"Tireurs non licenciés", "Biel", {4}},
        {"Non membres de société", "(Toutes les sections)", {3, 4, 6}},
        {"Non membres de société", "Aarberg", {}},
        {"Membres de société", "(Toutes les sections)", {1, 2, 5, 7}},
        {"Membres de société", "Aarberg", {1, 2}},
    };
    for (const Case& c : cases) {
        // Either order of choosing gives the same list.
        chooseSection(QString::fromUtf8(c.section));
        chooseCategory(QString::fromUtf8(c.category));
        EXPECT_EQ(tags(window().lstSchuetzen), c.ids) << c.category << " / " << c.section;
        // A combo signals a change only when its index really changes. Going back to all shooters,
        // and then to Aarberg, makes the next choices real changes, now with the category first
        // and the section last.
        chooseCategory(QStringLiteral("(Tous les tireurs)"));
        chooseCategory(QString::fromUtf8(c.category));
        chooseSection(QStringLiteral("Aarberg"));
        chooseSection(QString::fromUtf8(c.section));
        EXPECT_EQ(tags(window().lstSchuetzen), c.ids) << c.category << " / " << c.section;
    }
    // No case may have raised a message, the one with an empty result included.
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// All sections are chosen so that the rows without a valid section are checked too.
TEST_F(Filters, ShooterColumns)
{
    chooseSection(QStringLiteral("(Toutes les sections)"));
    const QStringList rows = render(window().lstSchuetzen);
    // The eighth column is the hidden sort key. It holds the birth date as days since 30 December
    // 1899, so 31.12.1979 gives 29220 and 01.01.1980 gives 29221. Blanks pad it to a fixed width,
    // which makes text order equal date order; shooter 6 has no date and gets blanks only. A
    // missing place, licence number or section shows as an empty column.
    const QStringList expected = {
        "* - #1 [6] Amsler Anna | Lyss | 01.01.1980 | Fusil standard | Oui | 1001 | Aarberg | 1          29221 | ",
        "  - #2 [6] Brunner Beat |  | 31.12.1979 | Fass 57/03 | Non |  | Aarberg | 1          29220 | B",
        "  - #3 [6] Cattin Carla | Bienne | 15.06.1950 | Fass 90 | Oui | 1003 | Biel | 1          18429 | ",
        "  - #4 [6] D'Alessandro Dario | Nidau | 05.03.2005 | Fass 57/02 | Non |  | Biel | 1          38416 | ",
        "  - #5 [6] Égger Eva | Ins | 01.02.2006 | Fusil libre | Oui | 1005 |  | 1          38749 | ",
        "  - #6 [6] Pour%cent Paul_ | Biel |  | Mousqueton | Oui | 1006 | Biel | 1                | ",
        "  - #7 [6] Zaugg Zoé | Erlach | 10.10.1990 | Fusil standard | Non |  |  | 1          33156 | ",
    };
    EXPECT_EQ(rows, expected);
}

// Column 2 is the visible date and column 7 its hidden key.
TEST_F(Filters, BirthDateColumnSortsByTheHiddenKey)
{
    chooseSection(QStringLiteral("(Toutes les sections)"));
    QTreeWidget* list = window().lstSchuetzen;
    EXPECT_TRUE(list->isColumnHidden(7));
    // By the date's text 01.01.1980 would come before 31.12.1979 and 15.06.1950.
    list->sortItems(2, Qt::AscendingOrder);
    // The first row is skipped: it is shooter 6, whose empty text sorts before every date. Then
    // come 01.01.1980, 01.02.2006 and 05.03.2005, in the order of their day digits.
    EXPECT_EQ(tags(list).mid(1, 3), (QList<qint64>{1, 5, 4}));
    list->sortItems(7, Qt::AscendingOrder);
    // Without a birth date first, then by date.
    EXPECT_EQ(tags(list), (QList<qint64>{6, 3, 2, 1, 7, 4, 5}));
}

// These characters would break a statement or a pattern built by pasting the text into it. The
// names must come through unchanged in the list, in the status bar and as the section searched
// for.
TEST_F(Filters, ApostropheAndPercentInNamesAndSearch)
{
    chooseSection(QStringLiteral("Biel"));
    EXPECT_EQ(texts(window().lstSchuetzen),
              (QStringList{"Cattin Carla", "D'Alessandro Dario", "Pour%cent Paul_"}));
    chooseCategory(QStringLiteral("Jeunes tireurs"));
    EXPECT_EQ(texts(window().lstSchuetzen), QStringList{"D'Alessandro Dario"});
    EXPECT_EQ(window().stamirel->panel(QStringLiteral("user"))->text(), QStringLiteral("D'Alessandro Dario"));
    chooseCategory(QStringLiteral("Tireurs licenciés"));
    EXPECT_EQ(texts(window().lstSchuetzen), (QStringList{"Cattin Carla", "Pour%cent Paul_"}));
    // A section named with quotes and a percent sign is a value like any other.
    exec(QStringLiteral("INSERT INTO sektion (sektionID, description, ligaID) VALUES (3, 'Tir''s 100%', 1);"
                        "UPDATE schuetzen SET sektionID = 3 WHERE UserID IN (4, 6);"));
    // The combo is filled from the table only on loading, so the new section cannot be chosen
    // before this call.
    LoadSektionCombo();
    // The licensed category is still set and would hide shooter 4, who has no licence.
    chooseCategory(QStringLiteral("(Tous les tireurs)"));
    chooseSection(QStringLiteral("Tir's 100%"));
    EXPECT_EQ(texts(window().lstSchuetzen), (QStringList{"D'Alessandro Dario", "Pour%cent Paul_"}));
}

// With the fixture's two sections the entry for all sections can be kept; the three added here
// make five, and from then on it gives way to the first section. Both ways into that state are
// checked: reloading the combo while the entry is chosen, and choosing it afterwards.
TEST_F(Filters, FiveSectionsOrMoreTurnAllSectionsIntoTheFirst)
{
    chooseSection(QStringLiteral("(Toutes les sections)"));
    EXPECT_EQ(window().cboSektion->currentIndex(), 0);
    exec(QStringLiteral("INSERT INTO sektion (description, ligaID) VALUES ('Cerlier', 1), ('Dotzigen', 1), ('Evilard', 1);"));
    LoadSektionCombo();
    // Five sections and the entry for all of them, which stays in the combo although it no longer
    // holds.
    EXPECT_EQ(window().cboSektion->count(), 6);
    // Choosing "all" with five sections lands on the first section.
    EXPECT_EQ(window().cboSektion->currentText(), QStringLiteral("Aarberg"));
    EXPECT_EQ(tags(window().lstSchuetzen), (QList<qint64>{1, 2}));
    // Moves off Aarberg first, so that the result below comes from the new choice and not from the
    // reload.
    chooseSection(QStringLiteral("Biel"));
    chooseSection(QStringLiteral("(Toutes les sections)"));
    EXPECT_EQ(window().cboSektion->currentText(), QStringLiteral("Aarberg"));
    EXPECT_EQ(tags(window().lstSchuetzen), (QList<qint64>{1, 2}));
}

// Exercises in 2004 and 2006 of two programmes.
const char* kExercises = R"sql(
INSERT INTO programme (progID, description) VALUES (1, 'Obligatoire'), (2, 'Campagne');
INSERT INTO uebungen (uebungID, progID, description, Datum) VALUES
    (1, 1, 'Obligatoire', '2006-05-14 00:00:00'),
    (2, 2, 'Campagne', '2004-06-01 00:00:00'),
    (3, 1, 'Obligatoire', '2004-05-14 00:00:00'),
    (4, 2, 'Entraînement', '2004-04-01 00:00:00');
)sql";

// Works like Filters, but with exercises instead of shooters: the rows go in before LadenListen,
// which fills both the year combo and the exercise list.
class YearFilter : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        openEmpty();
        exec(QString::fromUtf8(kExercises));
        LadenListen();
    }
};

// A year is offered once, however many exercises it has: three exercises fall in 2004 and one in
// 2006.
TEST_F(YearFilter, EntriesAndTheirExercises)
{
    QComboBox* cbo = window().cboJahr;
    EXPECT_EQ(render(cbo), (QStringList{"*(Tous)", " Année du tireur 2004", " Année du tireur 2006"}));
    struct Case {
        const char* entry;
        QList<qint64> ids;
    };
    // The order is not by date: exercise 2 of June stands before 4 of April and 3 of May. The
    // names run Campagne, Entraînement, Obligatoire, and the two exercises called Obligatoire, 3
    // and 1, follow by year. The combo starts on the entry for all years, so that case comes last
    // and every step is a real change.
    const Case cases[] = {
        {"Année du tireur 2004", {2, 4, 3}},
        {"Année du tireur 2006", {1}},
        {"(Tous)", {2, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        cbo->setCurrentIndex(cbo->findText(QString::fromUtf8(c.entry)));
        EXPECT_EQ(tags(window().lstUebung), c.ids) << c.entry;
        // The status bar and the groups tree follow the selected (first) exercise.
        EXPECT_EQ(window().stamirel->panel(QStringLiteral("uebung"))->text(), window().lstUebung->topLevelItem(0)->text(0));
        EXPECT_EQ(gAktUebungID, c.ids.first());
    }
    // The last case left all years chosen. The fourth column is the day number of the date, 38139
    // for 1 June 2004.
    EXPECT_EQ(render(window().lstUebung).first(), QStringLiteral("* - #2 [21] Campagne | 01.06.2004 | Campagne | 38139"));
}

// LoadJahre refills the combo alone. The current year loses its only exercise here, while a new
// year appears between the remaining ones.
TEST_F(YearFilter, LoadJahreFollowsTheExercises)
{
    QComboBox* cbo = window().cboJahr;
    cbo->setCurrentIndex(2); // 2006
    exec(QStringLiteral("DELETE FROM uebungen WHERE uebungID = 1;"
                        "INSERT INTO uebungen (uebungID, progID, description, Datum) VALUES (5, 1, 'Neu', '2005-03-01 00:00:00');"));
    LoadJahre();
    // No entry carries the star: the chosen 2006 is gone, and no other year is chosen in its
    // place.
    EXPECT_EQ(render(cbo), (QStringList{" (Tous)", " Année du tireur 2004", " Année du tireur 2005"}));
    // Two years gone at once both go.
    cbo->setCurrentIndex(0);
    // The step before listed all four exercises, 2, 3, 4 and 5. They are deleted from the table
    // only, which is why the list still counts four rows at the end.
    exec(QStringLiteral("DELETE FROM uebungen WHERE uebungID IN (2, 3, 4, 5);"));
    LoadJahre();
    EXPECT_EQ(render(cbo), QStringList{"*(Tous)"});
    // The exercise list is not reloaded by it.
    EXPECT_EQ(window().lstUebung->topLevelItemCount(), 4);
}

// The choice runs inside a Qt signal, and an exception must not travel through Qt's event code.
// The handler therefore has to turn the database error into a message.
TEST_F(YearFilter, AFailingChoiceIsToldNotThrown)
{
    exec(QStringLiteral("DROP TABLE programme;"));
    // The answer has to be ready beforehand, because the message appears while setCurrentIndex is
    // still running.
    ui.answer(ui::Answer::OK);
    window().cboJahr->setCurrentIndex(1);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().first().contains(QStringLiteral("programme"))) << ui.messageTexts().first().toStdString();
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Critical);
}

} // namespace
