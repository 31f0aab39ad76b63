// The checks of a stand sheet and the computed figure flag, without a window.
#include "entry/Standblatt.h"

#include <gtest/gtest.h>

namespace entry {

namespace {

// Builds stand sheets in memory, passes them to the check functions for limited, unlimited and
// multiple entry, and compares the messages that come back, where an empty list means the sheet
// passes. The small builders stack up: title() and shot() make single rows, and limited() frames
// them into a sheet that has nothing wrong with it, so a test spoils just what it wants reported.
// The last test uses the same rows to go through the cases of the stored figure flag.
SheetRow title()
{
    SheetRow r;
    r.kind = RowKind::Title;
    r.text = QStringLiteral("Passe A");
    return r;
}

// Points are text, as typed: "" is a shot not entered, while "0" is a valid one. The row kind
// stays at its default, and sub is the key under which the figure test looks up the passage's
// figure value.
SheetRow shot(const char* points, const char* maximum = "10", qint64 sub = 1)
{
    SheetRow r;
    r.text = QString::fromLatin1(points);
    r.maximum = QString::fromLatin1(maximum);
    r.subId = sub;
    return r;
}

// A limited sheet: header, title, the lines, end; a weapon, low shot 0 and the crown wished.
SheetInput limited(std::vector<SheetRow> lines)
{
    // Weapon, low shot and wish are all acceptable here; a test that wants a failure overwrites
    // one of them.
    SheetInput s;
    s.weapon = 6;
    s.tief = QStringLiteral("0");
    s.kranz = true;
    SheetRow header;
    header.kind = RowKind::Header;
    s.rows = {header, title()};
    for (size_t n = 0; n < lines.size(); ++n) {
        // Labels count from 1, so the second shot is "2. Coup", the name the messages use together
        // with the title in brackets.
        lines[n].label = QString::number(n + 1) + QStringLiteral(". Coup");
        s.rows.push_back(lines[n]);
    }
    SheetRow end;
    end.kind = RowKind::End;
    s.rows.push_back(end);
    return s;
}

// Joining keeps the number of messages visible: an unexpected second one adds a '|' and breaks the
// comparison, and no message gives "".
QString joined(const QStringList& l)
{
    return l.join(QLatin1Char('|'));
}

} // namespace

TEST(SheetChecks, LinesAreNamedAsTheGridShowsThemAndTheMaximumIsReachedAtEquality)
{
    // With a maximum of 10, the 10 passes and the 11 is reported. The swapped sheet below shows
    // that the line number follows the shot.
    EXPECT_EQ(joined(limitedFailures(limited({shot("10"), shot("11")}), {})),
              QStringLiteral("max. de points en ligne 2. Coup (Passe A) est avec 10 déterminé!"));
    EXPECT_EQ(joined(limitedFailures(limited({shot("11"), shot("10")}), {})),
              QStringLiteral("max. de points en ligne 1. Coup (Passe A) est avec 10 déterminé!"));
    // A 0 counts as entered and is not taken for a missing shot.
    EXPECT_TRUE(limitedFailures(limited({shot("10"), shot("0")}), {}).isEmpty());
}

TEST(SheetChecks, LowShotFrom0To32768)
{
    // Both limits are tested on either side: 0 and 32768 pass, -1 and 32769 do not. Empty and
    // non-numeric texts have messages of their own and do not get the range message as well.
    const struct {
        const char* low;
        const char* message; // "" = passes
    } cases[] = {
        {"0", ""},
        {"32768", ""},
        {"32769", "Zone d'évaluation des meilleurs coups 0-32768!"},
        {"-1", "Zone d'évaluation des meilleurs coups 0-32768!"},
        {"", "Le meilleur coup doit être >=0!"},
        {"abc", "Le meilleur coup doit être numérique!"},
    };
    for (const auto& c : cases) {
        SheetInput s = limited({shot("9")});
        s.tief = QString::fromLatin1(c.low);
        // The messages hold accented letters and need fromUtf8; the low shots are plain ASCII.
        EXPECT_EQ(joined(limitedFailures(s, {})), QString::fromUtf8(c.message)) << c.low;
    }
}

TEST(SheetChecks, EveryFailureInOneListInGridOrderTheWishLast)
{
    SheetInput s = limited({shot(""), shot("7"), shot("")});
    s.kranz = false;
    EXPECT_EQ(limitedFailures(s, {}),
              (QStringList{"Points en ligne 1. Coup (Passe A) non placé!", "Points en ligne 3. Coup (Passe A) non placé!",
                           "Choisir au moins option d'évaluation de couronne!"}));
}

TEST(SheetChecks, WeaponAndTheGroupWeaponRule)
{
    SheetInput s = limited({shot("9")});
    // The first flag says that the shooter is in a group, the second that the weapon is admitted
    // there.
    EXPECT_TRUE(limitedFailures(s, {true, true}).isEmpty()) << "a group member with an admitted weapon";
    EXPECT_EQ(joined(limitedFailures(s, {true, false})), QStringLiteral("Le tireur est dans un groupe. Type d'arme interdit!"));
    // Weapon 0 means none chosen. Just that is reported, although the group flags are still the
    // ones that failed above.
    s.weapon = 0;
    EXPECT_EQ(joined(limitedFailures(s, {true, false})), QStringLiteral("Type de fusil indéterminé!"));
}

TEST(SheetChecks, UnlimitedSheetsCheckFilledLinesAndTheMinimum)
{
    // Builds 99 lines. The first line takes `first` whatever `filled` says, so an empty sheet
    // needs sheet(0, ""); sheet(0) would still hold a 9.
    auto sheet = [](int filled, const char* first = "9") {
        std::vector<SheetRow> lines;
        for (int i = 0; i < 99; ++i)
            lines.push_back(shot(i == 0 ? first : i < filled ? "9" : ""));
        return limited(lines);
    };
    const MinimumRule five{true, 5};
    // Three of five shots give one message about the minimum; the 96 empty lines are not reported
    // one by one as on a limited sheet.
    EXPECT_EQ(joined(unlimitedFailures(sheet(3), five)), QStringLiteral("Au min. 5 saisir les coups!"));
    // Exactly five meets the minimum of five.
    EXPECT_TRUE(unlimitedFailures(sheet(5), five).isEmpty());
    EXPECT_TRUE(unlimitedFailures(sheet(1), {}).isEmpty()) << "no minimum demanded";
    EXPECT_TRUE(unlimitedFailures(sheet(0, ""), {}).isEmpty()) << "an empty sheet is no failure";
    EXPECT_EQ(joined(unlimitedFailures(sheet(5, "11"), five)), QStringLiteral("Max de points en ligne 1. Coup (Passe A) est avec 10 déterminé!"));
    SheetInput noWeapon = sheet(5);
    noWeapon.weapon = 0;
    EXPECT_EQ(joined(unlimitedFailures(noWeapon, five)), QStringLiteral("Type de fusil indéterminé!"));
}

TEST(SheetChecks, MultipleEntryTextsAndTheFieldShootingRules)
{
    // One sheet with an empty line, a shot above the maximum, no weapon and no wish; the programme
    // name passed below adds the fifth message.
    SheetInput s = limited({shot(""), shot("11")});
    s.weapon = 0;
    s.kranz = false;
    // The order is part of the check: lines first, then weapon, wish and programme. Multiple entry
    // has its own wordings, so these texts cannot be shared with the other tests.
    EXPECT_EQ(multipleFailures(s, {}, QStringLiteral("Tir A")),
              (QStringList{"Points en ligne 1. Coup (Passe A) pas placé!",
                           "nombre de points max. en ligne 2. Coup (Passe A) est avec 10 déterminé!",
                           "Type de fusil pas déterminé!",
                           "Sélectionner au moins une option d'évaluation de désir de distinction!",
                           "Le programme a Tir A déjà tiré des Tireurs!"}));
}

// The one rule of the figure flag, as every window and the scoring system store it: a shot hits its
// figure when its points reach the figure value (2.6 misses a figure of 3); in field shooting the
// flag holds only at 300 m and from a total of 54, the exact sum of the shots.
TEST(SheetChecks, TheFigureFlagOneRule)
{
    auto repeated = [](const char* points, int n) { return std::vector<const char*>(size_t(n), points); };
    // Takes the vector by value, so the caller's shots stay as they are and the longer copy is
    // returned.
    auto with = [](std::vector<const char*> v, const char* last) {
        v.push_back(last);
        return v;
    };
    // The rows include header, title and end, which the flag has to pass over without taking them
    // for misses.
    auto rowsOf = [&](const std::vector<const char*>& points) {
        std::vector<SheetRow> out;
        for (const char* p : points)
            out.push_back(shot(p));
        return limited(out).rows;
    };
    // Passage 1 needs 8 points. Passage 2 has a NULL figure value, so even a 0 shot there does not
    // spoil the flag.
    const std::map<qint64, db::Value> figure8{{1, 8.0}, {2, db::Value()}};
    const std::map<qint64, db::Value> figure3{{1, 3.0}};
    const QString ring = QStringLiteral("Tir A");
    const QString fs300 = QStringLiteral("Tir en campagne 300");
    // With `computed` set the shots decide, and a tick does not save a miss: 8 and 7 on a figure
    // of 8 give false. Without it the tick counts. Field shooting adds its conditions to both: six
    // 9s make 54 and pass, five 9s and an 8 make 53 and fail although each shot hits its figure.
    // The decimal shots add up to exactly 54, where a sum of doubles may land just beside it.
    const struct {
        const char* what;
        std::vector<SheetRow> rows;
        std::map<qint64, db::Value> figures;
        bool ticked, computed, fieldShooting;
        QString description;
        bool flag;
    } cases[] = {
        {"every shot on its figure", rowsOf({"8", "10"}), figure8, false, true, false, ring, true},
        {"one below", rowsOf({"8", "7"}), figure8, true, true, false, ring, false},
        {"a passage without figure value", limited({shot("8"), shot("0", "10", 2)}).rows, figure8, false, true, false,
         ring, true},
        {"17 x 3 and a 3", rowsOf(with(repeated("3", 17), "3")), figure3, false, true, false, ring, true},
        {"17 x 3 and a 2.6 misses", rowsOf(with(repeated("3", 17), "2.6")), figure3, false, true, false, ring, false},
        {"17 x 3 and a 2", rowsOf(with(repeated("3", 17), "2")), figure3, false, true, false, ring, false},
        {"ticked by a person", rowsOf({"7"}), figure8, true, false, false, ring, true},
        {"field shooting at 300 m from 54", rowsOf(repeated("9", 6)), figure8, false, true, true, fs300, true},
        {"field shooting at 300 m below 54", rowsOf(with(repeated("9", 5), "8")), figure8, false, true, true, fs300,
         false},
        {"decimal shots that make 54", rowsOf({"8.0", "9.7", "9.1", "9.3", "8.4", "9.5"}), figure8, false, true, true,
         fs300, true},
        {"ticked at 300 m from 54", rowsOf(repeated("9", 6)), figure8, true, false, true, fs300, true},
        {"never set by the total", rowsOf(repeated("9", 6)), figure8, false, false, true, QStringLiteral("300 m"),
         false},
        {"300 beside a year", rowsOf(repeated("9", 6)), figure8, false, true, true, QStringLiteral("Tir 300m 2024"),
         true},
        {"field shooting elsewhere", rowsOf(repeated("9", 6)), figure8, true, true, true, QStringLiteral("Tir 50 m"),
         false},
        {"the same elsewhere than field shooting", rowsOf(repeated("9", 6)), figure8, true, true, false,
         QStringLiteral("Tir 50 m"), true},
    };
    // `what` is printed with a failure, as the loop alone would not tell which case broke.
    for (const auto& k : cases)
        EXPECT_EQ(savedFigureFlag(k.ticked, k.computed, k.rows, k.figures, k.fieldShooting, k.description), k.flag)
            << k.what;
}

} // namespace entry
