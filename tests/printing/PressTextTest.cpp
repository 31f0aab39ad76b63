// The press text: its wrapping, its entries and heading, and each family read from filled work
// tables.
#include "printing/PressText.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace printing {
using Sel = PressTextOptions::SelectionKind;

namespace {

// Line end that the composed texts use. The lines() helper splits on it, so it must stay the same
// pair that ComposePressText writes.
const QString crlf = QStringLiteral("\r\n");

// ---- WrapPressText -----------------------------------------------------------------------------

struct WrapCase {
    // Also becomes the generated test's name through the lambda at the end of the suite, so it
    // must be unique in the list and hold letters, digits or underscores.
    const char* name;
    const char* text;
    // Characters per line. A width below 1 is allowed and cuts like a width of 1.
    qint64 width;
    // Holds the line ends as well, because the cases differ in whether the last line gets one.
    const char* expected;
    friend void PrintTo(const WrapCase& c, std::ostream* os)
    {
        *os << c.name;
    }
};

// Carries no state, since WrapPressText takes everything it needs as arguments. It exists to bind
// the case table to the test.
class Wrap : public ::testing::TestWithParam<WrapCase> {
};

// Runs once per case. Both sides are compared as std::string, so a failure prints readable UTF-8
// text.
TEST_P(Wrap, CutsByCharactersAndDropsABlankThatWouldBeginALine)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapPressText(QString::fromUtf8(c.text), c.width).toStdString(), std::string(c.expected));
}

// A line that reaches the width gets a CR LF, even when the text ends there: "abcd" at width 4
// gives "abcd" and a line end. A shorter last line gets none, as "98.00. " shows with 7 of 10
// characters. A blank is dropped where it would begin a longer line, but at width 1 it is kept as
// a line of its own, so "ab c" gives four lines.
INSTANTIATE_TEST_SUITE_P(
    PressText, Wrap,
    ::testing::Values(
        // The first entry of the example, 28 characters: the blank after ")" is dropped.
        WrapCase{"TheExample", "1.Hans Muster (Bern) 98.00. ", 10, "1.Hans Mus\r\nter (Bern)\r\n98.00. "},
        WrapCase{"WidthOne", "ab c", 1, "a\r\nb\r\n \r\nc\r\n"},
        WrapCase{"WidthMinusFive", "ab c", -5, "a\r\nb\r\n \r\nc\r\n"},
        WrapCase{"WidthZero", "ab c", 0, "a\r\nb\r\n \r\nc\r\n"},
        // Wider than the text: one line, a leading blank dropped.
        WrapCase{"WiderThanTheText", " 1.Eva 97. ", 9999999, "1.Eva 97. "},
        // Exactly the width: the line ends after its last character.
        WrapCase{"ExactlyTheWidth", "abcd", 4, "abcd\r\n"},
        WrapCase{"EmptyText", "", 10, ""}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// ---- entries and the whole text ------------------------------------------------------------------

PressTextOptions exampleOptions()
{
    // ColumnWidth and LinePerRank keep their defaults. The default width must exceed the 50
    // characters of the two example entries, because the assembled text is expected without a
    // break.
    PressTextOptions o;
    o.ShowRank = true;
    o.FirstNameFirst = true;
    o.ShowSections = false;
    o.IgnorePostcode = true;
    return o;
}

// Base shooter of the entry cases. The values stand in the order rank, result, surname, first
// name, section, second key, domicile. Section and domicile differ (Aarau and Bern) so that an
// expected text shows which of the two was printed.
PressShooter hans()
{
    return PressShooter{1, 98.0, QStringLiteral("Muster"), QStringLiteral("Hans"), QStringLiteral("Aarau"), 47.5,
                        QStringLiteral("3000 Bern")};
}

// Counterpart with a null domicile: the entry must leave out the parentheses together with the
// blank before them, giving "2.Eva Beispiel 97.00. ".
PressShooter eva()
{
    return PressShooter{2, 97.0, QStringLiteral("Beispiel"), QStringLiteral("Eva"), QStringLiteral("Brugg"), 12,
                        nullptr};
}

TEST(PressEntries, TheExampleAsSentencesAndOnePerLine)
{
    // The same options go to the entry function and to the assembling function. LinePerRank
    // affects both, since it decides how an entry ends and whether the text is wrapped afterwards,
    // so the two calls must not be given different options.
    PressTextOptions o = exampleOptions();
    const QString f = QStringLiteral("0.00");
    EXPECT_EQ(pressShooterEntry(o, f, hans()) + pressShooterEntry(o, f, eva()),
              QStringLiteral("1.Hans Muster (Bern) 98.00. 2.Eva Beispiel 97.00. "));
    EXPECT_EQ(assemblePressText(o, QStringLiteral("Concours"),
                                pressShooterEntry(o, f, hans()) + pressShooterEntry(o, f, eva())),
              QStringLiteral("Concours\r\n1.Hans Muster (Bern) 98.00. 2.Eva Beispiel 97.00. "));
    // With this option an entry ends in CR LF instead of a full stop and a blank, so "98.00. "
    // becomes "98.00" and a line end. The entries have to be built again, as the ending is part of
    // each entry.
    o.LinePerRank = true;
    EXPECT_EQ(assemblePressText(o, QStringLiteral("Concours"),
                                pressShooterEntry(o, f, hans()) + pressShooterEntry(o, f, eva())),
              QStringLiteral("Concours\r\n1.Hans Muster (Bern) 98.00\r\n2.Eva Beispiel 97.00\r\n"));
}

// One deviation from the example options and from hans(), with the entry it must give. Each case
// starts from fresh copies, so the cases can't influence one another.
struct EntryCase {
    const char* what;
    // May be null, which leaves exampleOptions() as it is.
    std::function<void(PressTextOptions&)> set;
    // May be null, which leaves hans() as he is.
    std::function<void(PressShooter&)> change;
    // Number pattern for the result. It doesn't touch the second key, which prints as stored.
    const char* format;
    const char* expected;
    friend void PrintTo(const EntryCase& c, std::ostream* os)
    {
        *os << c.what;
    }
};

class ShooterEntry : public ::testing::TestWithParam<EntryCase> {
};

TEST_P(ShooterEntry, ReadsAsExpected)
{
    const EntryCase& c = GetParam();
    PressTextOptions o = exampleOptions();
    // An std::function built from nullptr is empty and throws when called, hence the test before
    // the call here and below.
    if (c.set)
        c.set(o);
    PressShooter s = hans();
    if (c.change)
        c.change(s);
    EXPECT_EQ(pressShooterEntry(o, QString::fromLatin1(c.format), s).toStdString(), std::string(c.expected)) << c.what;
}

// A missing part takes its punctuation along where it stands in parentheses: a domicile of "3000"
// alone is empty once the postcode is ignored, and the entry reads "1.Hans Muster 98.00. ". Other
// separators stay, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    PressText, ShooterEntry,
    ::testing::Values(
        EntryCase{"DecimalsZero", nullptr, nullptr, "0", "1.Hans Muster (Bern) 98. "},
        EntryCase{"DecimalsThreeHalfAwayFromZero", nullptr, [](PressShooter& s) { s.resultat = 97.0005; }, "0.000",
                  "1.Hans Muster (Bern) 97.001. "},
        EntryCase{"WithoutRank", [](PressTextOptions& o) { o.ShowRank = false; }, nullptr, "0.00",
                  "Hans Muster (Bern) 98.00. "},
        EntryCase{"SurnameFirst", [](PressTextOptions& o) { o.FirstNameFirst = false; }, nullptr, "0.00",
                  "1.Muster Hans (Bern) 98.00. "},
        EntryCase{"PostcodeKept", [](PressTextOptions& o) { o.IgnorePostcode = false; }, nullptr, "0.00",
                  "1.Hans Muster (3000 Bern) 98.00. "},
        EntryCase{"DomicileOfDigitsAlone", nullptr, [](PressShooter& s) { s.ort = QStringLiteral("3000"); },
                  "0.00", "1.Hans Muster 98.00. "},
        EntryCase{"TheSectionInstead", [](PressTextOptions& o) { o.ShowSections = true; }, nullptr, "0.00",
                  "1.Hans Muster (Aarau) 98.00. "},
        EntryCase{"MissingSectionName", [](PressTextOptions& o) { o.ShowSections = true; },
                  [](PressShooter& s) { s.sektion = nullptr; }, "0.00", "1.Hans Muster 98.00. "},
        EntryCase{"SecondPriorityAsStored", [](PressTextOptions& o) { o.ShowSecondPriority = true; }, nullptr,
                  "0.00", "1.Hans Muster (Bern) 98.00/47.5. "},
        EntryCase{"MissingValuesAddNothing", [](PressTextOptions& o) { o.ShowSecondPriority = true; },
                  [](PressShooter& s) {
                      // With first name, result and second key all null, the blank after the first
                      // name and the slash before the second key still appear, giving "1. Muster
                      // (Bern) /. ".
                      s.vorname = nullptr;
                      s.resultat = nullptr;
                      s.sort2 = nullptr;
                  },
                  "0.00", "1. Muster (Bern) /. "}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.what); });

// List entries are used for groups and sections. They take a position and a name in place of a
// shooter, and the position is printed without any option being set for it.
TEST(PressEntries, ListEntriesAndHeadings)
{
    PressTextOptions o;
    EXPECT_EQ(pressListEntry(o, 3, QStringLiteral("Les Aigles"), 455.0, QStringLiteral("0"), 97),
              QStringLiteral("3.Les Aigles 455. "));
    // The pattern applies to the result alone: 91.23456 becomes 91.235 under "0.000", while the
    // second key 88.5 keeps its single decimal.
    o.ShowSecondPriority = true;
    EXPECT_EQ(pressListEntry(o, 1, QStringLiteral("Aarau"), 91.23456, QStringLiteral("0.000"), 88.5),
              QStringLiteral("1.Aarau 91.235/88.5. "));
    // The option stays set for the rest of the test, so the last heading check uses it too. A null
    // second key leaves the slash standing before the line end.
    o.LinePerRank = true;
    EXPECT_EQ(pressListEntry(o, 2, QStringLiteral("Brugg"), 90.0, QStringLiteral("0.000"), nullptr),
              QStringLiteral("2.Brugg 90.000/\r\n"));

    const PressSection section{2, QStringLiteral("St. Gallen-Ost")};
    // Fresh options, because o now has LinePerRank set. The section's name joins the heading in
    // running text alone; with one entry per line the heading stays "Tir 2026" even when a section
    // is given.
    PressTextOptions sentences;
    EXPECT_EQ(pressHeading(sentences, QStringLiteral("Tir 2026"), section), QStringLiteral("Tir 2026 St. Gallen-Ost"));
    EXPECT_EQ(pressHeading(sentences, QStringLiteral("Tir 2026"), std::nullopt), QStringLiteral("Tir 2026"));
    EXPECT_EQ(pressHeading(o, QStringLiteral("Tir 2026"), section), QStringLiteral("Tir 2026"));
}

TEST(PressEntries, FamiliesByReportType)
{
    // Types 5 and 9 and the negative number have no family, and ComposePressText then returns no
    // text at all, as a later test checks.
    const std::vector<std::pair<int, PressFamily>> cases = {
        {0, PressFamily::Groups},      {1, PressFamily::Individuals}, {2, PressFamily::Individuals},
        {3, PressFamily::Sections},    {4, PressFamily::GroupRanking}, {5, PressFamily::None},
        {6, PressFamily::Individuals}, {7, PressFamily::Individuals},  {8, PressFamily::Individuals},
        {9, PressFamily::None},        {-1, PressFamily::None}};
    for (const auto& [report, family] : cases)
        EXPECT_EQ(pressFamily(report), family) << report;
}

// ---- the families on filled work tables ----------------------------------------------------------

// Twelve ranked shooters (rank i, result 100 - i, second key 50 - i), odd ones in Bern-Stadt (1),
// even ones in St. Gallen-Ost (2). Exercise 5: crowns for ranks 3, 7 (two result rows) and 12, a
// card alone for rank 5; exercise 6: a crown for rank 4.
class PressFamilies : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new empty database for each test, so the updates and deletes of one test never reach
        // the next.
        conn = std::make_unique<db::Connection>(testenv::emptyDatabase());
        exec("INSERT INTO sektion (sektionID, description, ligaID) VALUES (1, 'Bern-Stadt', 1), (2, 'St. Gallen-Ost', 1)");
        for (int i = 1; i <= 12; ++i) {
            // The domicile for i = 1 is "3001 Ort01", because arg() replaces both markers with the
            // padded number. The expected entries show "(Ort)", so ignoring the postcode removes
            // the digits behind the name as well as those in front.
            conn->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, Ort, sektionID) VALUES (?, ?, ?, ?, ?)"),
                          {i, QStringLiteral("N%1").arg(i), QStringLiteral("V%1").arg(i),
                           QStringLiteral("30%1 Ort%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? 1 : 2});
            // Shooter i gets rank i, result 100 - i and second key 50 - i. Shooter 5 therefore has
            // 95 points, which the tests of the lowest points rely on.
            conn->execute(QStringLiteral("INSERT INTO rangierung (zufall, UserID, rang, resultat, sort2) VALUES (1200, ?, ?, ?, ?)"),
                          {i, i, 100.0 - i, 50.0 - i});
        }
        // The flags use -1 for yes and 0 for no. Shooter 1 has a row with neither flag, so that
        // having a result in the exercise isn't enough to be selected. Shooter 7 has two crowned
        // rows, which must not list him twice.
        exec("INSERT INTO resultat_auswertung (zufall, uebungID, userID, kranz, karte) VALUES"
             " (1200, 5, 3, -1, 0), (1200, 5, 7, -1, -1), (1200, 5, 7, -1, 0), (1200, 5, 12, -1, -1),"
             " (1200, 5, 5, 0, -1), (1200, 5, 1, 0, 0), (1200, 6, 4, -1, -1)");
        // Profile 9 with report type 2, which reads the individuals, and two decimals. Tests of
        // other families change report and stellen before composing.
        profile = PressProfile{9, 2, QStringLiteral("Tir 2026"), 2};
        options.ShowRank = true;
        // lines() and ranks() depend on this: in running text the last entry ends in a blank
        // rather than a line end.
        options.LinePerRank = true;
    }
    // Takes UTF-8 SQL without parameters; rows with computed values go through conn->execute with
    // bound ones.
    void exec(const char* sql) { conn->execute(QString::fromUtf8(sql)); }
    // The whole text, "(none)" when there is none.
    std::string text(const std::optional<PressSection>& section = std::nullopt)
    {
        // The marker keeps a missing text apart from an empty one, which would otherwise both
        // compare equal to "".
        const std::optional<QString> t = ComposePressText(*conn, profile, options, section);
        return t ? t->toStdString() : std::string("(none)");
    }
    // Splits the text at the line ends and drops the empty piece behind the last one. A missing
    // text is reported as a failure and then replaced by an empty string, so takeLast() still
    // finds one element to remove.
    QStringList lines(const std::optional<PressSection>& section = std::nullopt)
    {
        const std::optional<QString> text = ComposePressText(*conn, profile, options, section);
        EXPECT_TRUE(text.has_value());
        QStringList l = text.value_or(QString()).split(crlf);
        EXPECT_EQ(l.takeLast(), QString()); // every line ends in CR LF
        return l;
    }
    // The ranks at the head of the entries (after the heading).
    QStringList ranks(const std::optional<PressSection>& section = std::nullopt)
    {
        QStringList l = lines(section);
        QStringList out;
        // Starts at 1 to skip the heading. The part before the first full stop is the rank, so
        // "12.V12 N12 (Ort) 88.00" gives "12". This needs ShowRank.
        for (qsizetype i = 1; i < l.size(); ++i)
            out << l[i].section(QLatin1Char('.'), 0, 0);
        return out;
    }
    std::unique_ptr<db::Connection> conn;
    // Handed to ComposePressText on every call, so a change made between two calls of lines()
    // takes effect at the second.
    PressProfile profile;
    PressTextOptions options;
};

TEST_F(PressFamilies, IndividualsBySelection)
{
    options.Selection = Sel::Global;
    EXPECT_EQ(ranks().size(), 12);
    EXPECT_EQ(lines()[0], QStringLiteral("Tir 2026"));
    EXPECT_EQ(lines()[1], QStringLiteral("1.V1 N1 (Ort) 99.00"));

    options.Selection = Sel::UpToRank;
    // The limit belongs to the UpToRank selection. It stays set afterwards, but the selections
    // that follow don't look at it.
    options.RankLimit = 3;
    EXPECT_EQ(ranks(), QStringList({"1", "2", "3"}));

    // "dès" includes its bound: result 95 is rank 5.
    options.Selection = Sel::FromPoints;
    options.MinPoints = 95;
    EXPECT_EQ(ranks(), QStringList({"1", "2", "3", "4", "5"}));

    // Each crowned shooter once, at his overall rank, though rank 7 has two crowned rows.
    options.Selection = Sel::CrownOnly;
    options.ExerciseID = 5;
    EXPECT_EQ(ranks(), QStringList({"3", "7", "12"}));

    // A distinction is a crown or a card, so rank 5 with a card alone joins ranks 3, 7 and 12.
    // Rank 1, whose row has neither, stays out.
    options.Selection = Sel::DistinctionOnly;
    EXPECT_EQ(ranks(), QStringList({"3", "5", "7", "12"}));

    // The flags count for the chosen exercise only: exercise 6 holds one row, that of rank 4.
    options.ExerciseID = 6;
    EXPECT_EQ(ranks(), QStringList({"4"}));
}

TEST_F(PressFamilies, UpToRankCountsEntriesNotRanks)
{
    // Ranks shared or skipped do not matter: the first three rows are taken.
    exec("UPDATE rangierung SET rang = 1 WHERE UserID IN (1, 2)");
    options.Selection = Sel::UpToRank;
    options.RankLimit = 3;
    EXPECT_EQ(ranks(), QStringList({"1", "1", "3"}));
    // Fewer rows than the limit: all of them.
    options.RankLimit = 50;
    // The section holds the six shooters with even numbers, so a limit of 50 gives 6 entries and
    // not 12.
    EXPECT_EQ(ranks(PressSection{2, QStringLiteral("St. Gallen-Ost")}).size(), 6);
}

TEST_F(PressFamilies, NoRowsGiveTheHeadingAloneAndTypeFiveNothing)
{
    options.Selection = Sel::FromPoints;
    // Above the best result of 99, so no row qualifies. The heading still ends in its line end.
    options.MinPoints = 1000;
    options.LinePerRank = false;
    EXPECT_EQ(text(), QStringLiteral("Tir 2026\r\n").toStdString());
    // These types have no family. The result is no text, unlike the heading alone for a family
    // without rows.
    for (int report : {5, 9, -1}) {
        profile.report = report;
        EXPECT_EQ(text(), "(none)") << report;
    }
}

TEST_F(PressFamilies, ASectionRestrictsTheShootersAndNamesTheHeading)
{
    options.Selection = Sel::UpToRank;
    // The limit counts within the section: its first two shooters are overall ranks 2 and 4, and
    // they keep those ranks in the text.
    options.RankLimit = 2;
    options.LinePerRank = false;
    options.ShowSections = true;
    const PressSection section{2, QStringLiteral("St. Gallen-Ost")};
    EXPECT_EQ(text(section),
              "Tir 2026 St. Gallen-Ost\r\n2.V2 N2 (St. Gallen-Ost) 98.00. 4.V4 N4 (St. Gallen-Ost) 96.00. ");
    options.LinePerRank = true;
    EXPECT_EQ(lines(section)[0], QStringLiteral("Tir 2026"));
    // Crowns of the section only.
    options.Selection = Sel::CrownOnly;
    // Rank 12 is crowned in this exercise too but belongs to section 2, so section 1 yields 3 and
    // 7.
    options.ExerciseID = 5;
    EXPECT_EQ(ranks(PressSection{1, QStringLiteral("Bern-Stadt")}), QStringList({"3", "7"}));
}

TEST_F(PressFamilies, WrappedToTheColumnWidth)
{
    options.Selection = Sel::UpToRank;
    options.RankLimit = 2;
    options.LinePerRank = false;
    // The first piece "1.V1 N1 (Ort" is exactly 12 characters long, and the cuts fall inside words
    // and numbers. The last piece "8.00. " is shorter and gets no line end.
    options.ColumnWidth = 12;
    // Running text "1.V1 N1 (Ort) 99.00. 2.V2 N2 (Ort) 98.00. ".
    EXPECT_EQ(text(), "Tir 2026\r\n1.V1 N1 (Ort\r\n) 99.00. 2.V\r\n2 N2 (Ort) 9\r\n8.00. ");
}

TEST_F(PressFamilies, SectionsInThreeDecimalsNumberedByPosition)
{
    // Sections 1 and 2 tie on result and sorta, and the higher sortb puts section 2 first, against
    // the order of ids and names. sorta is the second key that is printed.
    exec("INSERT INTO sektionsrangliste (sektionID, sektion, sorta, sortb) VALUES"
         " (1, 91.5, 80, 1), (2, 91.5, 80, 2), (3, 70.25, 60, 0)");
    exec("INSERT INTO sektion (sektionID, description, ligaID) VALUES (3, 'Aarau', 1)");
    profile.report = 3;
    // Has no effect on sections: the results still print with three decimals, 91.500 and not 92.
    profile.stellen = 0;
    options.ShowSecondPriority = true;
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "1.St. Gallen-Ost 91.500/80", "2.Bern-Stadt 91.500/80",
                                     "3.Aarau 70.250/60"}));
    options.Selection = Sel::FromPoints;
    // The bound is included, so both sections with 91.5 remain and make three lines with the
    // heading.
    options.MinPoints = 91.5;
    EXPECT_EQ(lines().size(), 3);
    // The crown selections do not filter a section ranking.
    options.Selection = Sel::CrownOnly;
    // No result row has this exercise, so a crown filter would leave the heading alone. Four lines
    // show that the three sections remain.
    options.ExerciseID = 77;
    EXPECT_EQ(lines().size(), 4);
    // An average reaches the lowest points as it prints: 361.2 / 3 lies a little below 120.4.
    exec("DELETE FROM sektionsrangliste");
    exec("INSERT INTO sektionsrangliste (sektionID, sektion, sorta, sortb) VALUES (3, 361.2 / 3, 60, 0)");
    options.Selection = Sel::FromPoints;
    options.MinPoints = 120.4;
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "1.Aarau 120.400/60"}));
}

TEST_F(PressFamilies, GroupRankingByRank)
{
    // Inserted out of rank order, so the expected order must come from rang. The two groups with
    // 440 points keep their own ranks 2 and 3.
    exec("INSERT INTO gruppenrang (gruppenname, resultat, rang, sort2) VALUES"
         " ('Les Ours', 440, 2, 90), ('Les Aigles', 455.25, 1, 95), ('Les Loups', 440, 3, 88)");
    profile.report = 4;
    // One decimal, rounded half away from zero: 455.25 prints as 455.3.
    profile.stellen = 1;
    options.ShowSecondPriority = true;
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "1.Les Aigles 455.3/95", "2.Les Ours 440.0/90", "3.Les Loups 440.0/88"}));
    options.Selection = Sel::FromPoints;
    options.MinPoints = 441;
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "1.Les Aigles 455.3/95"}));
}

// The groups as the group ranking list gives them: field by field by name, each numbered from 1,
// fully tied groups by id; a name as the user reads it (one stored with a no-break space and a tab).
TEST_F(PressFamilies, GroupsOfTheProfilesFields)
{
    exec("INSERT INTO programme (progID, description) VALUES (1, 'P')");
    exec("INSERT INTO uebungen (uebungID, progID, description) VALUES (5, 1, 'Groupes 300')");
    exec("INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 5, 'Ouest'), (2, 5, 'Est')");
    // Printed are resultatgrp and sort1. Les Cerfs and Les Aigles tie on every key and Les Cerfs
    // is inserted first, so the order by id (1 before 7) decides between them.
    exec("INSERT INTO gruppen (gruppenid, feldid, gruppenname, resultatgrp, sort1, sort2) VALUES"
         " (7, 1, 'Les Cerfs', 455, 97, 1), (1, 1, 'Les Aigles', 455, 97, 1), (2, 1, 'Les Ours', 460, 96, 0),"
         " (3, 2, char(160) || 'Les Loups' || char(9), 455, 98, 0), (4, 2, 'Les Lynx', 300, 90, 0)");
    // Field 2 is Est, so the groups of Ouest must be missing from the first text.
    exec("INSERT INTO subauswertung (subID, auswID, uebungID, feldID) VALUES (10, 9, 5, 2)");
    profile.report = 0;
    profile.stellen = 0;
    options.ShowSecondPriority = true;
    // The field of the profile's first sub-profile only.
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "1.Les Loups 455/98", "2.Les Lynx 300/90"}));

    // Field 0 of the first sub-profile: every field of the exercise, each group once though two
    // sub-profiles name the exercise.
    exec("INSERT INTO subauswertung (subID, auswID, uebungID, feldID) VALUES (5, 9, 5, 0)");
    // The sub-profile with id 5 was inserted last but counts as the first, because the lower id
    // goes first. Est precedes Ouest by name although its field id is higher. Each field name
    // takes a line of its own.
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "Est", "1.Les Loups 455/98", "2.Les Lynx 300/90", "Ouest",
                                     "1.Les Ours 460/96", "2.Les Aigles 455/97", "3.Les Cerfs 455/97"}));
    // Up to a rank: the first groups of each field.
    options.Selection = Sel::UpToRank;
    // Counted anew for each field, so two fields with a limit of 1 give two groups.
    options.RankLimit = 1;
    EXPECT_EQ(lines(), QStringList({"Tir 2026", "Est", "1.Les Loups 455/98", "Ouest", "1.Les Ours 460/96"}));
    options.Selection = Sel::FromPoints;
    options.MinPoints = 455;
    options.LinePerRank = false;
    // In running text a field name ends like an entry, with a full stop and a blank. Les Lynx with
    // 300 points falls below the bound, while the three groups at exactly 455 stay.
    EXPECT_EQ(text(), QStringLiteral("Tir 2026\r\nEst. 1.Les Loups 455/98. Ouest. 1.Les Ours 460/96. 2.Les Aigles 455/97. "
                                     "3.Les Cerfs 455/97. ")
                          .toStdString());
}

} // namespace

} // namespace printing
