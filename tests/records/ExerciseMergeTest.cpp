#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "platform/widgets/CellGrid.h"
#include "records/ExerciseState.h"
#include "records/frmZusammen.h"
#include "services/ExerciseMerge.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using exmerge::Status;

// Exercise 1 (the target, at "Stand de tir") and exercise 2 (the source, at "Ailleurs") of
// programme 1, whose passages are 1, 2, 3; shooters 1 to 3.
class ExerciseMergeTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description, Datum, platz) VALUES "
                                            "(2, 1, 'Tir B', '2025-02-02 00:00:00', 'Ailleurs')"));
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb) VALUES "
                                            "(1, 'Muster', 'Hans', '1980-01-01 00:00:00'), (2, 'Keller', 'Eva', '1980-01-01 00:00:00'), "
                                            "(3, 'Frei', 'Max', '1980-01-01 00:00:00')"));
        gConnection->execute(QStringLiteral("DELETE FROM meldungen"));
        gConnection->execute(QStringLiteral("INSERT INTO meldungen (sektionID, uebungID, anzahl) VALUES (7, 1, 3), (7, 2, 5)"));
    }
    void shot(qint64 user, qint64 uebung, qint64 sub, double points, const QString& splatz = {})
    {
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte, splatz) VALUES (?, ?, ?, ?, ?)"),
                             {user, uebung, sub, points, splatz.isEmpty() ? db::Value() : db::Value(splatz)});
    }
    qint64 field(qint64 uebung, double anzahl, std::initializer_list<qint64> weapons, std::initializer_list<const char*> groups)
    {
        gConnection->execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl) VALUES (?, 'F', ?)"), {uebung, anzahl});
        const qint64 id = gConnection->lastInsertId();
        for (qint64 w : weapons)
            gConnection->execute(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) VALUES (?, ?)"), {id, w});
        for (const char* g : groups)
            gConnection->execute(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname) VALUES (?, ?)"), {id, QString::fromUtf8(g)});
        return id;
    }
    exmerge::Request request(bool overwrite = false, bool translate = false) const
    {
        exmerge::Request r;
        r.source = 2;
        r.target = 1;
        r.overwrite = overwrite;
        r.translate = translate;
        for (qint64 sub : {1, 2, 3})
            r.rows.push_back({sub, 0, QString(), 100});
        return r;
    }
    exmerge::Result merge(const exmerge::Request& r, const std::map<qint64, QString>& renames = {})
    {
        return exmerge::mergeExercises(*gConnection, r, renames, QStringLiteral("ICI"));
    }
    QStringList everything() const
    {
        QStringList all;
        for (const char* t : {"uebungen", "punkte", "meldungen", "feld", "felddefinition", "gruppen", "gruppendefinition",
                              "ZugelasseneWaffen"})
            all += rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromUtf8(t)));
        return all;
    }
};

} // namespace

TEST_F(ExerciseMergeTest, RefusalsAsATableChangeNothing)
{
    struct Case {
        const char* setup;
        bool overwrite;
        bool translate;
        QString message;
    };
    const Case cases[] = {
        {"", false, false, "Réunion impossible!\r\n\r\nTireur  Muster Hans déjà disponible!\r\n"},
        {"INSERT INTO feld (feldID, uebungid, anzahl) VALUES (50, 1, 4), (51, 2, 4); "
         "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (60, 50, 'A'), (61, 51, 'B'); "
         "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (60, 2), (61, 2)",
         true, false, "Réunion impossible!\r\n\r\nMêmes tireurs présents dans les deux programmes de tir et groupes!\r\n"},
        {"INSERT INTO uebungen (uebungID, progID, fremd, fremdUebungID) VALUES (9, 1, -1, 2)", true, false,
         "Réunion impossible!\r\n\r\nLes programmes de tir étrangers sont écartés!\r\n"},
        {"", true, true,
         "Réunion impossible!\r\n\r\nLignes 1: Attribution du profil de traduction non défini!\r\n"
         "Lignes 2: Attribution du profil de traduction non défini!\r\nLignes 3: Attribution du profil de traduction non défini!\r\n"},
        {"INSERT INTO checknetwork (userid, uebungid, station) VALUES (3, 1, 'PC2')", true, false, exmerge::kSheetOpen},
    };
    shot(1, 1, 1, 4);
    shot(1, 2, 1, 3);
    shot(2, 2, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        gConnection->execute(QStringLiteral("SAVEPOINT s"));
        for (const QString& sql : QString::fromUtf8(c.setup).split(QStringLiteral("; "), Qt::SkipEmptyParts))
            gConnection->execute(sql);
        gConnection->execute(QStringLiteral("RELEASE s"));
        const QStringList before = everything();
        const exmerge::Result r = merge(request(c.overwrite, c.translate));
        EXPECT_EQ(r.status, Status::Refused);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(everything(), before);
        for (const char* undo : {"DELETE FROM feld WHERE feldID IN (50, 51)", "DELETE FROM gruppen WHERE gruppenid IN (60, 61)",
                                 "DELETE FROM gruppendefinition", "DELETE FROM uebungen WHERE uebungID = 9", "DELETE FROM checknetwork"})
            gConnection->execute(QString::fromUtf8(undo));
    }
    // Without the other refusals a fremd link to the target does not refuse.
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, fremd, fremdUebungID) VALUES (9, 1, -1, 1)"));
    EXPECT_EQ(merge(request(true)).status, Status::Merged);
}

// The rows moved take the all-figures flag the target gives their sheet, as a save there would store
// it: in the field-shooting 300 m exercise a sheet that hits every figure of 4 and makes 54 keeps the
// flag the source gave it, one that makes less loses it; a programme without a figure target gives
// none.
TEST_F(ExerciseMergeTest, MovedRowsTakeTheFlagTheTargetGivesTheirSheet)
{
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (90, 'Anneau', 10, 0);"
        "INSERT INTO programme (progID, description) VALUES (90, 'Anneau');"
        "INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse) VALUES (90, 'A', 0, -1, 90, 6);"));
    const struct {
        qint64 targetProgramme;
        QStringList flags; // by shooter
    } cases[] = {{1, {"1|-1", "2|0"}}, {90, {"1|0", "2|0"}}};
    for (const auto& c : cases) {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        gConnection->execute(QStringLiteral("INSERT OR IGNORE INTO uebungen (uebungID, progID, description, Datum, platz)"
                                            " VALUES (2, 1, 'Tir B', '2025-02-02 00:00:00', 'Ailleurs')"));
        gConnection->execute(QStringLiteral("UPDATE uebungen SET progID = ? WHERE uebungID = 1"), {c.targetProgramme});
        for (int i = 0; i < 14; ++i)
            shot(1, 2, 1 + i / 6, 4);
        shot(2, 2, 2, 4);
        gConnection->execute(QStringLiteral("UPDATE punkte SET aFigur = -1"));
        ASSERT_EQ(merge(request()).status, Status::Merged) << c.targetProgramme;
        EXPECT_EQ(rows(QStringLiteral("SELECT userID, group_concat(DISTINCT aFigur) FROM punkte WHERE uebungID = 1"
                                      " GROUP BY userID ORDER BY userID")),
                  c.flags)
            << c.targetProgramme;
    }
}

TEST_F(ExerciseMergeTest, OverwriteReplacesTheTargetRowsAndEverythingMovesOver)
{
    shot(1, 1, 1, 4);
    shot(1, 1, 2, 4);
    shot(1, 2, 1, 3);
    shot(2, 2, 2, 2, "Chez soi");
    gConnection->execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (2, 1)"));
    const exmerge::Result r = merge(request(true));
    EXPECT_EQ(r.status, Status::Merged);
    EXPECT_EQ(rows("SELECT userID, uebungID, subID, punkte, splatz FROM punkte ORDER BY punktID"),
              (QStringList{"1|1|1|3|Ailleurs", "2|1|2|2|Chez soi"}));
    EXPECT_EQ(rows("SELECT uebungID, anzahl FROM meldungen ORDER BY meldeID"), QStringList{"1|8"});
    EXPECT_EQ(rows("SELECT count(*) FROM uebungen WHERE uebungID = 2"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM ZugelasseneWaffen WHERE uebungID = 2"), QStringList{"0"});
}

TEST_F(ExerciseMergeTest, TranslationChecksAndTheUntranslatedTotal)
{
    gConnection->execute(QStringLiteral("INSERT INTO faktorprofil (faktorID, description) VALUES (5, 'Tableau')"));
    gConnection->execute(QStringLiteral("INSERT INTO SubFaktor (faktorID, alt, neu) VALUES "
                                        "(5, 45, 90), (5, 38, 76), (5, 45, 1), (5, 7, 101)"));
    shot(1, 2, 1, 45);
    shot(1, 2, 2, 38);
    exmerge::Request r = request(false, true);
    for (exmerge::PassageRow& p : r.rows) {
        p.faktorID = 5;
        p.faktorName = QStringLiteral("Tableau");
    }
    // A value the profile lacks, and one above the maximum: no heading, nothing moved.
    shot(2, 2, 3, 6);
    shot(3, 2, 3, 7);
    const QStringList before = everything();
    exmerge::Result res = merge(r);
    EXPECT_EQ(res.status, Status::Refused);
    EXPECT_EQ(res.message, QStringLiteral("Donnée d'âge 6 pas trouvée dans le tableau de traduction!\r\n"
                                          "Tableau: Nouvelle donnée 101 dépasse le maximum de 100!\r\n"));
    EXPECT_EQ(everything(), before);
    // The maximum itself passes; the first entry of a value counts.
    gConnection->execute(QStringLiteral("UPDATE SubFaktor SET neu = 100 WHERE alt = 7"));
    gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE userID = 2"));
    res = merge(r);
    EXPECT_EQ(res.status, Status::Merged);
    EXPECT_EQ(rows("SELECT userID, punkte, oldwert, changewert FROM punkte ORDER BY punktID"),
              (QStringList{"1|90|83|-1", "1|76|83|-1", "3|100|7|-1"}));
}

TEST_F(ExerciseMergeTest, FieldsJoinOrMoveAndClashingNamesAreAsked)
{
    using exmerge::FieldInfo;
    const FieldInfo f13{10, 4, {1, 3}, {{100, "Les Aigles"}}};
    struct Case {
        std::vector<FieldInfo> target;
        std::map<qint64, QString> renames;
        qint64 into;
        std::optional<QString> clash;
        QString stored = {}; // the new name stored for the source's group; "": none
    };
    const Case cases[] = {
        {{}, {}, 0, std::nullopt},                                           // no target field: moved, unchecked
        {{{20, 4, {1, 3}, {{200, "Autres"}}}}, {}, 20, std::nullopt},        // same size and weapons: joined
        {{{20, 4, {1, 2}, {}}}, {}, 0, std::nullopt},                        // other weapons: moved whole
        {{{20, 3, {1, 3}, {}}}, {}, 0, std::nullopt},                        // other size: moved whole
        {{{20, 4, {1, 3}, {}}, {21, 4, {1, 3}, {}}}, {}, 21, std::nullopt},  // the last match wins
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "LES AIGLES"}}, 20, QString("LES AIGLES")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "Faucons"}}, 20, std::nullopt, "Faucons"},
        // names as the user reads them: the blanks around a stored or a new name aside
        {{{20, 4, {1, 3}, {{200, " les aigles  "}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "  Faucons "}}, 20, std::nullopt, "Faucons"},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, " les aigles "}}, 20, QString("les aigles")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "   "}}, 20, QString("Les Aigles")}, // blanks: no new name
        // and the no-break spaces and tabs, typed, pasted or stored by an earlier version
        {{{20, 4, {1, 3}, {{200, "les aigles\u00A0"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "\tles aigles"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "\u00A0 les aigles\t"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "\u00A0Faucons\t"}}, 20, std::nullopt, "Faucons"},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "\tles aigles\u00A0"}}, 20, QString("les aigles")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "\u00A0\t"}}, 20, QString("Les Aigles")}, // no new name
        // a run of white space inside a name is one blank; characters without width are none of it
        {{{20, 4, {1, 3}, {{200, "les  aigles"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "les\u00A0\taigles"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "les ai\u00ADgles\u200B"}}}}, {}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "lesaigles"}}}}, {}, 20, std::nullopt},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "Les \t Aigles"}}, 20, QString("Les Aigles")},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "Fau\u00ADcons  Noirs"}}, 20, std::nullopt, "Faucons Noirs"},
        {{{20, 4, {1, 3}, {{200, "les aigles"}}}}, {{100, "\u200B"}}, 20, QString("Les Aigles")}, // no new name
    };
    for (const Case& c : cases) {
        const exmerge::FieldsPlan plan = exmerge::planFields({f13}, c.target, c.renames);
        ASSERT_EQ(plan.moves.size(), 1u);
        EXPECT_EQ(plan.moves[0].targetField, c.into);
        EXPECT_EQ(plan.clash.has_value(), c.clash.has_value());
        if (plan.clash && c.clash) {
            EXPECT_EQ(plan.clash->name, *c.clash);
        }
        EXPECT_EQ(plan.names.count(100) ? plan.names.at(100) : QString(), c.stored);
    }
    // Groups without a name, none or white space, are not known by one: they clash with none.
    EXPECT_FALSE(
        exmerge::planFields({{10, 4, {}, {{100, "  "}}}}, {{20, 4, {}, {{200, ""}, {201, " "}, {202, "\u00A0\t"}}}}, {}).clash);
    // A clashing name stored with white space around it is asked about as the user reads it.
    const exmerge::FieldsPlan padded =
        exmerge::planFields({{10, 4, {}, {{100, "\u00A0Les Aigles\t"}}}}, {{20, 4, {}, {{200, "les aigles"}}}}, {});
    ASSERT_TRUE(padded.clash);
    EXPECT_EQ(padded.clash->name, QStringLiteral("Les Aigles"));
    // Two empty weapon lists match.
    EXPECT_EQ(exmerge::planFields({{10, 4, {}, {}}}, {{20, 4, {}, {}}}, {}).moves[0].targetField, 20);
}

TEST_F(ExerciseMergeTest, TheDialogAsksANewNameUntilItNoLongerClashes)
{
    shot(1, 2, 1, 3);
    const qint64 target = field(1, 4, {1}, {"Aigles"});
    const qint64 source = field(2, 4, {1}, {"aigles"});
    LadenListen();
    select(window->lstUebung, mainwindow::findItemByTag(window->lstUebung, 2));
    QStringList asked;
    onDialog<frmZusammen>([&](frmZusammen& f) {
        EXPECT_EQ(f.flexUeber->textMatrix(0, 3), QStringLiteral("Profil de traduction"));
        EXPECT_FALSE(f.fraMerge->isEnabled());
        f.cboUebung->setCurrentIndex(0);
        f.cboUebung_Click();
        f.cmdAusführen->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    // The first new name differs only in letter case: asked again.
    for (const char* answer : {"AIGLES", "Faucons"})
        onDialog<frmDoubleGroupName>([&asked, answer](frmDoubleGroupName& d) {
            asked << d.lblGruppe->text();
            d.txtGruppe->setText(QString::fromUtf8(answer));
            d.Command1->click();
        });
    showZusammen();
    EXPECT_EQ(asked, (QStringList{"aigles", "AIGLES"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT feldid, gruppenname FROM gruppen ORDER BY gruppenid")),
              (QStringList{QString::number(target) + "|Aigles", QString::number(target) + "|Faucons"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM feld WHERE feldID = %1").arg(source)), QStringList{"0"});
    EXPECT_EQ(mainwindow::findItemByTag(window->lstUebung, 2), nullptr);
}

// A name is what the user reads: white space alone (blanks, no-break spaces, tabs) or characters
// without width are no new name, white space around the old one or such characters in it make no
// other, and the name taken is the one read.
TEST_F(ExerciseMergeTest, TheNameDialogRefusesEmptyAndUnchangedNames)
{
    for (int i = 0; i < 9; ++i)
        ui.answer(ui::Answer::OK);
    onDialog<frmDoubleGroupName>([](frmDoubleGroupName& d) {
        d.txtGruppe->setText(QString());
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("   "));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("\u00A0\t"));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("\u200B\u00AD"));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("Aigles"));
        d.close();
        EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);
        d.txtGruppe->setText(QStringLiteral(" Aigles  "));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("Aigles\u00A0"));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("\tAigles\u00A0"));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("Ai\u00ADgles \u200B"));
        d.Command1->click();
        d.txtGruppe->setText(QStringLiteral("\u00A0aigles\t"));
        d.Command1->click();
    });
    EXPECT_EQ(askNewGroupName(QStringLiteral("Aigles")), QStringLiteral("aigles"));
    const QString none = QStringLiteral("Veuillez saisir un nouveau nom de groupe!"),
                  same = QStringLiteral("Veuillez saisir un autre nom de groupe!");
    EXPECT_EQ(ui.messageTexts(), (QStringList{none, none, none, none, same, same, same, same, same}));
}

// A merge finds a clash of names as the user reads them, whatever white space or characters without
// width an earlier version stored around or inside the source's or the target's name, asks it as it
// is read, and the groups that join the target are stored so.
TEST_F(ExerciseMergeTest, StoredNamesClashAndJoinAsTheUserReadsThem)
{
    const struct {
        const char* target;
        const char* source;
        const char* asked;
    } cases[] = {
        {"Aigles", "aigles ", "aigles"},
        {"Aigles", "aigles\u00A0", "aigles"},
        {"Aigles", "\taigles", "aigles"},
        {"\u00A0Aigles\t", "aigles", "aigles"},
        {"Aigles\t", "\u00A0 aigles\u00A0", "aigles"},
        {"Aigles Noirs", "aigles  noirs", "aigles noirs"},
        {"Aigles\u00A0Noirs", "aigles noirs", "aigles noirs"},
        {"Aigles Noirs", "Ai\u00ADgles\u200B \tNoirs", "Aigles Noirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        gConnection->execute(
            QStringLiteral("INSERT OR IGNORE INTO uebungen (uebungID, progID, description) VALUES (2, 1, 'Tir B')"));
        for (const char* sql : {"DELETE FROM punkte", "DELETE FROM gruppen", "DELETE FROM felddefinition", "DELETE FROM feld"})
            gConnection->execute(QString::fromUtf8(sql));
        shot(1, 2, 1, 3);
        const qint64 target = field(1, 4, {1}, {c.target});
        field(2, 4, {1}, {c.source, "\u00A0Fau\u00ADcons\t"});
        const QStringList before = everything();
        const exmerge::Result clash = merge(request());
        EXPECT_EQ(clash.status, Status::Clash);
        ASSERT_TRUE(clash.clash);
        EXPECT_EQ(clash.clash->name, QString::fromUtf8(c.asked));
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(merge(request(), {{clash.clash->gruppenID, QStringLiteral("Adler")}}).status, Status::Merged);
        EXPECT_EQ(rows(QStringLiteral("SELECT gruppenname FROM gruppen WHERE feldid = %1 ORDER BY gruppenid").arg(target)),
                  (QStringList{QString::fromUtf8(c.target), "Adler", "Faucons"}));
    }
}

// The complete import's merge of an exercise without results: its registered groups, their members
// and its registration counts go to the target as they do when it has results; then it is gone.
TEST_F(ExerciseMergeTest, UnattendedWithoutResultsHandsItsGroupsAndCountsToTheTarget)
{
    const qint64 f = field(2, 4, {1}, {" G  "}); // a name stored with blanks joins the target without them
    gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) SELECT gruppenid, 1 FROM gruppen"));
    gConnection->execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (2, 1)"));
    LadenListen();
    gKomplettMode = true;
    gZielUebungID = 1;
    const exmerge::Result r = mergeUnattended(2);
    EXPECT_EQ(r.status, Status::NoResults);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    for (const char* sql : {"SELECT count(*) FROM uebungen WHERE uebungID = 2", "SELECT count(*) FROM meldungen WHERE uebungID = 2",
                            "SELECT count(*) FROM feld WHERE uebungid = 2",
                            "SELECT count(*) FROM ZugelasseneWaffen WHERE uebungID = 2"})
        EXPECT_EQ(rows(QString::fromUtf8(sql)), QStringList{"0"}) << sql;
    EXPECT_EQ(rows(QStringLiteral("SELECT f.uebungid, g.gruppenname, d.userid FROM feld f JOIN gruppen g ON g.feldid = f.feldID "
                                  "JOIN gruppendefinition d ON d.gruppenid = g.gruppenid WHERE f.feldID = %1")
                       .arg(f)),
              QStringList{"1|G|1"});
    EXPECT_EQ(rows("SELECT sektionID, anzahl FROM meldungen"), QStringList{"7|8"});
    // A target the list does not offer: refused, told to the caller only.
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (3, 1, 'C')"));
    gZielUebungID = 42;
    EXPECT_EQ(mergeUnattended(3).status, Status::NoTarget);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    gKomplettMode = false;
    gZielUebungID = 0;

    // Interactive without results: told, nothing deleted.
    exmerge::Request req = request();
    req.source = 3;
    EXPECT_EQ(merge(req).status, Status::NoResults);
    EXPECT_EQ(rows("SELECT count(*) FROM uebungen WHERE uebungID = 3"), QStringList{"1"});
}

TEST_F(ExerciseMergeTest, AProgrammeWithOneExerciseIsToldAndTheCommandIsConnected)
{
    gConnection->execute(QStringLiteral("UPDATE uebungen SET progID = 9 WHERE uebungID = 2"));
    LadenListen();
    select(window->lstUebung, mainwindow::findItemByTag(window->lstUebung, 1));
    MenuStateUebung();
    QAction* a = window->action(QStringLiteral("mnuSchiessZusammen"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    ui.answer(ui::Answer::OK);
    a->trigger();
    EXPECT_EQ(ui.messageTexts(), QStringList{exmerge::kNoOther});
}
