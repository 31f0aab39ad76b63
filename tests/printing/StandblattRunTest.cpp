/*
 * Checks how stand sheets are prepared, from pure helpers up to whole runs against a small
 * database. The first tests compare preview text, margins, window layout and printed text with
 * fixed tables. The run tests seed shooters, register a layout that records the rows it receives,
 * call runStandblatt, and then read back the marks, options, protocol lines and messages. Layouts
 * are registered outside the fixture object, so SetUp clears them first and TearDown removes the
 * recording one. The layout's return value decides between Printed and NothingPrinted once a run
 * gets that far.
 */
#include "platform/settings/Settings.h"
#include "printing/PrintingState.h"
#include "printing/StandblattRun.h"
#include "support/TestEnv.h"

namespace printing {

namespace {

const QString kCR = QStringLiteral("\r");

// Names and values are paired by position, so both lists must have the same length and order. A
// nullptr value stands for a database null, which the text tests use for missing fields.
db::Row makeRow(const QStringList& names, std::vector<db::Value> values)
{
    return db::Row(std::make_shared<const QStringList>(names), std::move(values));
}

TEST(StandblattPreview, TableOfTickedLines)
{
    // The title brings its own line breaks at both ends. With only the title flag set, the
    // expected text therefore ends in two breaks: one from the title and one added by previewText.
    const QString title = QStringLiteral("\r\nManifestation\r\nmodèle 2007\r\n");
    struct Case {
        // Position selects the part of the text: 0 name, 1 section, 2 licence with birth year and
        // category, 3 group, 4 weapon, 5 title. The last case sets only index 4 and gets the
        // weapon line alone, still with its leading line break.
        std::array<bool, 6> druck;
        QString expected;
    };
    const Case cases[] = {
        {{true, true, true, true, true, true},
         title + QStringLiteral("\r\nModèle Jean\r\nSection modèle\r\nLisence: 129233\r\n1958    A\r\n"
                                "Grp: Groupe modèle\r\n\r\nFusil d'assaut 90")},
        {{false, false, false, false, false, false}, QString()},
        {{false, false, false, false, false, true}, title + QStringLiteral("\r\n")},
        {{false, false, false, false, true, false}, QStringLiteral("\r\nFusil d'assaut 90")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewText(c.druck, title), c.expected);
}

TEST(StandblattMargins, MillimetresToTwips)
{
    // Text is rounded to whole millimetres and multiplied by 56.7. Halves go to the even
    // neighbour: "2.5" becomes 2 and gives 113.4, while "3.5" becomes 4 and gives 226.8. Negative
    // margins are accepted, but trailing letters, an empty text and a huge value such as "1e12"
    // give no result.
    const std::pair<QString, std::optional<float>> cases[] = {
        {QStringLiteral("0"), 0.0f},          {QStringLiteral("2"), 113.4f},  {QStringLiteral("10"), 567.0f},
        {QStringLiteral("2.5"), 113.4f},      {QStringLiteral("3.5"), 226.8f}, {QStringLiteral("-1"), -56.7f},
        {QStringLiteral("12a"), std::nullopt}, {QString(), std::nullopt},     {QStringLiteral("1e12"), std::nullopt},
    };
    for (const auto& [text, twips] : cases) {
        const auto got = marginTwips(text);
        // This must be an ASSERT: it leaves the test when one side has a value and the other does
        // not, so the dereference of both optionals below cannot hit an empty one.
        ASSERT_EQ(got.has_value(), twips.has_value()) << text.toStdString();
        if (got) {
            EXPECT_NEAR(*got, *twips, 0.01) << text.toStdString();
        }
    }
}

TEST(StandblattSheetType, ViewByTypeAndDatabaseKind)
{
    struct Case {
        int type;
        // Margins are disabled only when this flag meets a compact type: Blank297 with the flag
        // stays enabled, and so does Tec25 without it.
        bool fs;
        bool compact;
        int height;
        bool disabled;
        // Index of the TEC type, 0 to 2, or -1 for the other sheets. The settings test below uses
        // the same numbering: key::StandblattRand[2] belongs to Tec300.
        int tec;
    };
    const Case cases[] = {
        {Blank297, true, false, 7110, false, -1}, {Blank202, false, false, 7110, false, -1},
        {Tec25, false, true, 2800, false, 0},     {Tec50, true, true, 2800, true, 1},
        {Tec300, true, true, 2800, true, 2},      {Rances, true, false, 7110, false, -1},
    };
    for (const Case& c : cases) {
        const SheetTypeView v = sheetTypeView(c.type, c.fs, false);
        EXPECT_EQ(v.compact, c.compact) << c.type;
        EXPECT_EQ(v.windowHeight, c.height) << c.type;
        EXPECT_EQ(v.buttonTop, c.compact ? 2000 : 6300) << c.type;
        EXPECT_EQ(v.disableMargins, c.disabled) << c.type;
        EXPECT_EQ(v.tecIndex, c.tec) << c.type;
        // The batch dialog: the same handling in its taller window.
        const SheetTypeView b = sheetTypeView(c.type, c.fs, true);
        EXPECT_EQ(b.windowHeight, c.compact ? 3500 : 7860) << c.type;
        EXPECT_EQ(b.buttonTop, c.compact ? 2700 : 7050) << c.type;
        EXPECT_EQ(b.disableMargins, c.disabled) << c.type;
    }
    // No type selected: the full window, margins of the blank sheets.
    EXPECT_FALSE(sheetTypeView(NoSheet, true, true).compact);
    EXPECT_EQ(sheetTypeView(NoSheet, true, true).tecIndex, -1);
}

class StandblattSettings : public testenv::UiTest {};

TEST_F(StandblattSettings, MarginTextsComeFromTheSettingsOfTheSheet)
{
    // Stands for the texts currently in the two margin boxes, left as they are when the settings
    // offer nothing usable for a blank sheet.
    const std::pair<QString, QString> shown{QStringLiteral("7"), QStringLiteral("8")};
    // Nothing stored: blank sheets keep the boxes, TEC sheets show "0".
    EXPECT_EQ(marginTexts(Blank297, shown), shown);
    EXPECT_EQ(marginTexts(Tec300, shown), std::make_pair(QStringLiteral("0"), QStringLiteral("0")));
    settings::set(key::SeitenrandStandblatt, QStringLiteral("4"));
    // Not a number on purpose. The two margins are resolved separately, so Blank202 takes "4" from
    // the settings but falls back to the box text "8" for the top margin.
    settings::set(key::SeitenrandStandblattOben, QStringLiteral("x"));
    settings::set(key::StandblattRand[2], QStringLiteral("12"));
    settings::set(key::StandblattRandOben[2], QStringLiteral("9"));
    EXPECT_EQ(marginTexts(Blank202, shown), std::make_pair(QStringLiteral("4"), QStringLiteral("8")));
    EXPECT_EQ(marginTexts(Tec300, shown), std::make_pair(QStringLiteral("12"), QStringLiteral("9")));
    // Tec25 has its own keys, so the values just stored for Tec300 must not show up here.
    EXPECT_EQ(marginTexts(Tec25, shown), std::make_pair(QStringLiteral("0"), QStringLiteral("0")));
}

TEST(StandblattText, PrintTextOfARow)
{
    const QStringList names = {QStringLiteral("namen"), QStringLiteral("vorname"), QStringLiteral("sektion.description"),
                               QStringLiteral("lizenzNo"), QStringLiteral("geb"), QStringLiteral("kurz"),
                               QStringLiteral("gruppenEt"), QStringLiteral("gewehr.description")};
    const db::Row member = makeRow(names, {QStringLiteral("Muster"), QStringLiteral("Hans"), QStringLiteral("Aarau"),
                                           QStringLiteral("129233"), QDate(1958, 10, 22), QStringLiteral("V"),
                                           QStringLiteral("Les As"), QStringLiteral("Fusil d'assaut 90")});
    // Covers the missing fields. A null first name still leaves the space after "Meier", a null
    // licence drops its whole line, and a null birth date leaves the eight spaces before the
    // category. A group of one blank is printed as it is, giving "Grp: " plus that blank.
    const db::Row loner = makeRow(names, {QStringLiteral("Meier"), nullptr, QStringLiteral("Brugg"), nullptr, nullptr,
                                          QStringLiteral("E"), QStringLiteral(" "), nullptr});
    // The druck flags are left at their defaults, which switch on all six parts.
    StandblattOptions all;
    all.title = QStringLiteral("Tir d'ouverture\r\n2012");
    // Parts are joined with a bare carriage return and nothing follows the last one, unlike the
    // preview, which uses "\r\n". The line break inside the title is passed through unchanged.
    EXPECT_EQ(sPrint(all, member), QStringLiteral("Tir d'ouverture\r\n2012") + kCR + QStringLiteral("Muster Hans") + kCR
                                       + QStringLiteral("Aarau") + kCR + QStringLiteral("Liz.Nr: 129233") + kCR
                                       + QStringLiteral("1958        V") + kCR + QStringLiteral("Grp: Les As") + kCR
                                       + QStringLiteral("Fusil d'assaut 90"));
    StandblattOptions some;
    some.druck = {true, false, true, true, false, false};
    EXPECT_EQ(sPrint(some, loner),
              QStringLiteral("Meier ") + kCR + QStringLiteral("        E") + kCR + QStringLiteral("Grp:  "));
    StandblattOptions none;
    none.druck = {};
    EXPECT_EQ(sPrint(none, member), QString());
    StandblattOptions titleOnly;
    titleOnly.druck = {false, false, false, false, false, true};
    titleOnly.title = QStringLiteral("Anlass");
    EXPECT_EQ(sPrint(titleOnly, member), QStringLiteral("Anlass"));
}

TEST(StandblattText, AhvNumberFromItsParts)
{
    const QStringList names = {QStringLiteral("AHVA"), QStringLiteral("AHVB"), QStringLiteral("AHVC"), QStringLiteral("AHVD")};
    EXPECT_EQ(AHVNR(makeRow(names, {QStringLiteral("756"), QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("97")})),
              QStringLiteral("756.1234.5678.97"));
    // The dot belongs to the part before it, so a null part takes its dot along: "756." and
    // "5678." remain, and the result ends in a dot because the last part is null too.
    EXPECT_EQ(AHVNR(makeRow(names, {QStringLiteral("756"), nullptr, QStringLiteral("5678"), nullptr})),
              QStringLiteral("756.5678."));
    EXPECT_EQ(AHVNR(makeRow(names, {nullptr, nullptr, nullptr, nullptr})), QString());
}

// Stands in for the window that a run reports to. It keeps the protocol lines and counts the page
// switches so that tests can check both after the run.
class FakeHost : public StandblattHost {
public:
    void clearProtocol() override { lines.clear(); }
    void addProtocolLine(const QString& line) override { lines << line; }
    void showEvaluationPage() override { ++evaluationPage; }
    QStringList lines;
    int evaluationPage = 0;
};

class StandblattRun : public testenv::UiTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the database and the scripted message boxes used by
        // the tests build on it.
        UiTest::SetUp();
        conn = std::make_unique<db::Connection>(testenv::emptyDatabase());
        auto& c = *conn;
        for (int s = 1; s <= 3; ++s)
            c.execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (?, ?)"),
                      {s, QStringLiteral("Section %1").arg(s)});
        // id, name, section, type, age category
        const struct {
            int id;
            const char* name;
            int section;
            const char* typ;
            int alter;
        } shooters[] = {
            {1, "Zbinden", 3, "Typ A", 3}, {2, "Amrein", 3, "Typ A", 3}, {3, "Bucher", 3, "Typ B", 3},
            {4, "Christen", 1, "Typ A", 3}, {5, "Dubach", 3, "Typ A", 0},
        };
        // The struct lists the type before the age category, but the statement binds the category
        // first. Everyone starts with geschossen at -1, which counts as marked, and with the old
        // group name 'alt', so a run has to clear and rewrite both to pass.
        for (const auto& s : shooters)
            c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID, gewehrID, alterskatid,"
                                     " typ, geschossen, gruppenEt) VALUES (?, ?, 'Jean', ?, ?, 1, ?, ?, -1, 'alt')"),
                      {s.id, s.name, QDate(1970, 1, 1), s.section, s.alter, s.typ});
        c.execute(QStringLiteral("INSERT INTO uebungen (uebungID, description) VALUES (7, 'Groupe 300m')"));
        c.execute(QStringLiteral("INSERT INTO feld (feldID, uebungid) VALUES (1, 7)"));
        // "Les As" stored with a no-break space and a tab around it, which are no part of the name.
        c.execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES"
                                 " (11, 1, char(160) || 'Les As' || char(9)), (12, 1, 'Les Rois')"));
        // Amrein is in both groups: the lower id names him.
        c.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (12, 2), (11, 2), (12, 1)"));
        // Only the recording layout: the others stay unregistered whatever ran before.
        for (int t = Blank297; t <= Rances; ++t)
            setSheetLayout(t, {});
        // Copies the rows, since the tests look at them after the run has ended. Returning false
        // for an empty job is what turns a run without rows into NothingPrinted.
        setSheetLayout(Blank297, [this](StandblattJob& job) {
            jobs.push_back(job.rows);
            return !job.rows.empty();
        });
    }
    void TearDown() override
    {
        // The recording layout captures this fixture, so it must be unregistered before the
        // fixture is destroyed, or a later run would call into a dead object.
        setSheetLayout(Blank297, {});
        conn.reset();
        UiTest::TearDown();
    }
    // Any non-zero geschossen counts as marked. The result is sorted by name, so expected lists
    // are alphabetical whatever the ids are.
    QStringList marked()
    {
        QStringList out;
        for (const db::Row& r : conn->query(QStringLiteral("SELECT namen FROM schuetzen WHERE geschossen <> 0 ORDER BY namen")))
            out << r.value(u"namen").toString();
        return out;
    }
    QString names(const std::vector<db::Row>& rows)
    {
        QStringList out;
        for (const db::Row& r : rows)
            out << r.value(u"namen").toString();
        return out.join(QLatin1Char(','));
    }
    std::unique_ptr<db::Connection> conn;
    FakeHost host;
    std::vector<std::vector<db::Row>> jobs;
};

TEST_F(StandblattRun, SingleRunMarksExactlyTheShooterAndBindsTheTitle)
{
    StandblattOptions o;
    o.title = QStringLiteral("Tir d'ouverture");
    o.uebungId = 7;
    ShooterFilter f;
    f.userId = 2;
    // A leftover line from an earlier run, there to show that a new run clears the protocol.
    host.lines << QStringLiteral("ancienne ligne");
    EXPECT_EQ(runStandblatt(*conn, o, f, host), RunOutcome::Printed);
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(gStandblattTitel, QStringLiteral("Tir d'ouverture"));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Amrein")});
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].size(), 1u);
    const db::Row& r = jobs[0][0];
    EXPECT_TRUE(r.value(u"sPrint").toString().startsWith(QStringLiteral("Tir d'ouverture\rAmrein Jean\rSection 3\r")));
    EXPECT_TRUE(r.value(u"sPrint").toString().contains(QStringLiteral("\rGrp: Les As\r")));
    EXPECT_EQ(r.value(u"sektion.description").toString(), QStringLiteral("Section 3"));
    EXPECT_EQ(r.value(u"gewehr.description").toString(), QStringLiteral("Fusil standard"));
    // Options stored, group names and the one label row written.
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT verein FROM print WHERE kartentyp = 1000")),
              QStringList{QStringLiteral("Tir d'ouverture")});
    // Group names are rewritten for all shooters, not just the selected one: Zbinden gets "Les
    // Rois" too, and those without a group get a single blank instead of the old 'alt'.
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT UserID, gruppenEt FROM schuetzen ORDER BY UserID")),
              (QStringList{QStringLiteral("1|Les Rois"), QStringLiteral("2|Les As"), QStringLiteral("3| "),
                           QStringLiteral("4| "), QStringLiteral("5| ")}));
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT anzahl FROM etikette")), QStringList{QStringLiteral("1")});
}

TEST_F(StandblattRun, SingleShooterWithoutAgeCategoryIsMarkedButGetsNoRow)
{
    ShooterFilter f;
    f.userId = 5;
    EXPECT_EQ(runStandblatt(*conn, StandblattOptions{}, f, host), RunOutcome::NothingPrinted);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Dubach")});
    // The layout is still called, with no rows. Unlike the batch case below, a single shooter
    // without an age category raises no message and writes no protocol line.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].empty());
    EXPECT_TRUE(host.lines.isEmpty());
}

TEST_F(StandblattRun, BatchBySectionAndTypeTakesExactlyThoseShooters)
{
    ShooterFilter f;
    // Switches from one shooter to a selection by section and type. Dubach, who has no age
    // category, is of Typ A, so the first selection does not reach him and the run can print.
    f.single = false;
    f.sektionId = 3;
    f.typ = QStringLiteral("Typ B");
    EXPECT_EQ(runStandblatt(*conn, StandblattOptions{}, f, host), RunOutcome::Printed);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Bucher")});
    f.typ = QStringLiteral("Typ A");
    f.sektionId = 1;
    EXPECT_EQ(runStandblatt(*conn, StandblattOptions{}, f, host), RunOutcome::Printed);
    // Bucher's mark from the first run is gone: each run replaces the earlier marks instead of
    // adding to them.
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Christen")});
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(names(jobs[1]), QStringLiteral("Christen"));
}

TEST_F(StandblattRun, BatchWithAShooterWithoutAgeCategoryPrintsNothing)
{
    ShooterFilter f;
    f.single = false;
    f.sektionId = 3;
    f.typ = QStringLiteral("Typ A");
    // Two answers are queued because the run shows two messages: first the one about the age
    // category, then the one about the interruption.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(runStandblatt(*conn, StandblattOptions{}, f, host), RunOutcome::NothingPrinted);
    EXPECT_TRUE(jobs.empty());
    // The marks are set before the age categories are checked and stay in place although nothing
    // is printed, so all three selected shooters appear here.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("Amrein"), QStringLiteral("Dubach"), QStringLiteral("Zbinden")}));
    ASSERT_EQ(host.lines.size(), 1);
    EXPECT_TRUE(host.lines[0].startsWith(QStringLiteral("Tireur Dubach Jean"))) << host.lines[0].toStdString();
    EXPECT_EQ(host.evaluationPage, 1);
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{QStringLiteral("La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance!"),
                           QStringLiteral("Tous les tireurs n'ont pas pu être attribués à une catégorie d'âge. Impression interrompue.\r\n"
                                          "Passez à la fenêtre Evaluation et contrôlez les tireurs sous Information évaluation!")}));
}

TEST_F(StandblattRun, BatchWithoutChoiceTakesEveryoneInOrder)
{
    ShooterFilter f;
    f.single = false;
    // Gives Dubach an age category. Otherwise he would stop the whole batch, as in the test
    // before.
    conn->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 3"));
    EXPECT_EQ(runStandblatt(*conn, StandblattOptions{}, f, host), RunOutcome::Printed);
    ASSERT_EQ(jobs.size(), 1u);
    // Sorted by section, then by name: Christen is alone in section 1 and comes first, followed by
    // the four shooters of section 3 in alphabetical order.
    EXPECT_EQ(names(jobs[0]), QStringLiteral("Christen,Amrein,Bucher,Dubach,Zbinden"));
    EXPECT_EQ(marked().size(), 5);
}

TEST_F(StandblattRun, MarginNotANumberRefusesBeforeAnythingIsStored)
{
    StandblattOptions o;
    o.randLinks = QStringLiteral("12a");
    o.title = QStringLiteral("Neu");
    ShooterFilter f;
    f.userId = 1;
    host.lines << QStringLiteral("ligne");
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(runStandblatt(*conn, o, f, host), RunOutcome::Refused);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Marge latérale en (mm)!")});
    // The protocol is cleared even for a refused run, so that step comes before the margin check,
    // while storing the options and setting the marks come after it.
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT verein FROM print WHERE kartentyp = 1000")),
              QStringList{QStringLiteral("Anlass")});
    // All five still carry the -1 from the set-up, which shows that the marks were not touched.
    EXPECT_EQ(marked().size(), 5);
}

TEST_F(StandblattRun, FailureInTheMarksLeavesEverythingAsItWas)
{
    // Makes any update that names geschossen fail. In SQLite, ABORT undoes only the failing
    // statement, so earlier writes of the same run disappear only if the run rolls back its
    // transaction.
    conn->executeScript(QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE OF geschossen ON schuetzen"
                                       " BEGIN SELECT RAISE(ABORT, 'disque plein'); END;"));
    const QString dump = QStringLiteral("SELECT UserID, gruppenEt, geschossen FROM schuetzen ORDER BY UserID");
    const QStringList before = testenv::queryRows(conn->path(), dump);
    const QStringList printBefore = testenv::queryRows(conn->path(), QStringLiteral("SELECT kartentyp, verein FROM print ORDER BY kartentyp"));
    StandblattOptions o;
    o.title = QStringLiteral("Neu");
    // With an exercise set, a run also rewrites the group names. The dump includes gruppenEt, so
    // it would reveal a new name that outlived the failure.
    o.uebungId = 7;
    ShooterFilter f;
    f.userId = 1;
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(runStandblatt(*conn, o, f, host), RunOutcome::NothingPrinted);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("L'impression a été interrompue. Renchérissement d'imprimeur!")});
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(testenv::queryRows(conn->path(), dump), before);
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT kartentyp, verein FROM print ORDER BY kartentyp")), printBefore);
    EXPECT_TRUE(testenv::queryRows(conn->path(), QStringLiteral("SELECT * FROM etikette")).isEmpty());
}

TEST_F(StandblattRun, SheetTypeWithoutLayoutSaysSoAndNoneSelectedIsSilent)
{
    StandblattOptions o;
    o.sheetType = Tec300;
    ShooterFilter f;
    f.userId = 1;
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(runStandblatt(*conn, o, f, host), RunOutcome::NothingPrinted);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Ce type de feuille de stand ne peut pas encore être imprimé.")});
    o.sheetType = NoSheet;
    // No answer is queued for this second run because it shows no box. The message count therefore
    // stays at the one from the first run.
    EXPECT_EQ(runStandblatt(*conn, o, f, host), RunOutcome::NothingPrinted);
    EXPECT_EQ(ui.messageTexts().size(), 1);
    // The shooter stays marked although neither run printed anything: a missing layout does not
    // undo the marks.
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Zbinden")});
}

TEST_F(StandblattRun, OptionsRoundTripByKartentypAndAMissingRowIsWrittenAnew)
{
    // Saving must cope with both situations: rows that exist are updated, and this missing one has
    // to be inserted together with its distanz text.
    conn->execute(QStringLiteral("DELETE FROM print WHERE kartentyp = 1003"));
    StandblattOptions o;
    o.title = QStringLiteral("Fête");
    o.druck = {true, false, true, false, true, false};
    o.fusszeile = true;
    o.checksumme = true;
    o.sheetType = Rances;
    o.uebungId = 7;
    savePrintOptions(*conn, o);
    StandblattOptions back;
    // The flags default to on, so they are cleared here. The ones found set afterwards can only
    // come from the database.
    back.druck = {};
    loadPrintOptions(*conn, back);
    EXPECT_EQ(back.title, o.title);
    EXPECT_EQ(back.druck, o.druck);
    EXPECT_TRUE(back.fusszeile);
    EXPECT_TRUE(back.checksumme);
    EXPECT_EQ(back.sheetType, Rances);
    EXPECT_EQ(back.uebungId, 7);
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT distanz, verein FROM print WHERE kartentyp = 1003")),
              QStringList{QStringLiteral("Für Standblattdruck|0")});
    EXPECT_EQ(testenv::queryRows(conn->path(), QStringLiteral("SELECT verein FROM print WHERE kartentyp = 1001")),
              QStringList{QStringLiteral("0")});
}

} // namespace

} // namespace printing
