/*
 * Writes the report of a whole shooting competition into one file: statistics, cash summaries,
 * then rankings. The main function at the end opens the file, loads the shooters once for the
 * parts that share them, and walks the competition's evaluations twice, first for the summaries
 * and then for the rankings. Money is handled in whole cents and turned into text at the point of
 * writing. The summaries read the stake list gDoppelgeldListe, which must already be filled for
 * the evaluations being reported. The writers append table rows to a page table that stays open
 * until the end.
 */
#include "reports/WriteWettkampfbericht.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "evaluation/competition/AwardThreshold.h"
#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/CompetitionTables.h"
#include "evaluation/competition/Settlement.h"
#include "evaluation/WeighedWeapons.h"
#include "platform/db/Functions.h"
#include "platform/shell/TextFile.h"
#include "reports/ReportFormat.h"
#include "reports/WettkampfGruppenrangliste.h"
#include "reports/WettkampfLine.h"
#include "reports/WettkampfRangliste.h"
#include "reports/WettkampfSektionsrangliste.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace reports {

namespace {

// An amount in cents as "0.00": the whole francs and two digits, written from the whole number of
// cents (a list writes one per paid row); what the pattern makes of the amount, which for up to 15
// digits is these digits.
QString money(qint64 cents)
{
    // The bound also protects the negation below, which would overflow for the smallest qint64.
    // Amounts this large go through a double and the pattern instead.
    if (cents <= -qint64(1e15) || cents >= qint64(1e15))
        return Fmt(db::Value(double(cents) / 100.0), QStringLiteral("0.00"));
    // The sign is taken off first because the remainder of a negative number is negative. For
    // -1205 the magnitude is 1205 and the rest 5, which gives "-12.05"; the two separate digits
    // keep the leading zero.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const int rest = int(magnitude % 100);
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 100);
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + rest / 10));
    text += QLatin1Char(char('0' + rest % 10));
    return text;
}

// Turns a stored amount in francs into cents; null and empty count as 0, so callers that must tell
// "no amount" from zero test the value before calling this.
qint64 cents(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return 0;
    const double amount = v.toDouble();
    // An amount of whole cents, as the settlement writes them, is the nearest number to its cents
    // divided by 100: those cents are what the rounding gives, found without writing the digits.
    const double scaled = std::nearbyint(amount * 100.0);
    // An amount of 12.35 scales to 1235, and 1235 / 100 gives 12.35 again, so 1235 is returned. An
    // amount of 12.345 does not survive the way back and goes to Cents for its rounding. The size
    // test keeps the cast within range and also sends a value that is not a number to Cents.
    if (std::fabs(scaled) < 1e15 && scaled / 100.0 == amount)
        return qint64(scaled);
    return Cents(amount);
}

// One row of a two-column statistics table. The label arrives as a complete cell and the value is
// inserted as it stands, so both must already be HTML.
void figure(ReportFile& f, const QString& labelCell, const QString& value)
{
    f.lines({QStringLiteral("<tr class=\"Normal\">"), labelCell,
             QStringLiteral("<td width=\"90\"><div align=\"right\">") + value + QStringLiteral("</div></td>"),
             QStringLiteral("</tr>")});
}

// The text is not escaped here, because some labels carry markup; names from the database go
// through Html before they are passed in.
QString label(const QString& text)
{
    return QStringLiteral("<td width=\"200\">") + text + QStringLiteral("</td>");
}

void blankFigure(ReportFile& f)
{
    f.lines({QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td width=\"200\">&nbsp;</td>"),
             QStringLiteral("<td width=\"90\">&nbsp;</td>"), QStringLiteral("</tr>")});
}

void blankPageRow(ReportFile& f)
{
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td>&nbsp;</td>"), QStringLiteral("</tr>")});
}

void reportHeadingRow(ReportFile& f, const QString& text)
{
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td class=\"GrossFett\">") + text + QStringLiteral("</td>"),
             QStringLiteral("</tr>")});
}

// An exercise shown in the statistics. Its shots are multiplied by the number of shooters to give
// the cartridges used.
struct Exercise {
    qint64 id = 0;
    QString description;
    qint64 shots = 0; // one pass: trial shots and every passage
};

// ---- the statistics ------------------------------------------------------------------------------

// Whole-number ids, each once: a bit per id when they lie close together (a festival's shooters),
// else sorted.
class IdSet {
public:
    // Takes the ids by value because the sorted form reorders and keeps them. An empty list leaves
    // every member at its default, which the other methods read as an empty set.
    explicit IdSet(std::vector<qint64> ids)
    {
        if (ids.empty())
            return;
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        m_from = quint64(*low);
        // Subtracting as unsigned numbers gives the right distance for negative ids too: from -3
        // to 5 it is 8.
        const quint64 span = quint64(*high) - m_from;
        // The bits are used while the span stays in proportion to the number of ids. With 10 ids
        // the right side is 4106, so a span up to 65711 still gets bits, at most 1027 words; a
        // wider one is sorted, so that a single far-off id cannot demand a huge table.
        if (span / 16 > quint64(ids.size()) + 4096) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            m_count = qint64(ids.size());
            m_sorted = std::move(ids);
            return;
        }
        m_bits.assign(size_t(span / 64 + 1), 0);
        for (const qint64 id : ids) {
            // The ids 5, 70 and 5 have a span of 65 and need two words. They set bit 0 of the
            // first word, bit 1 of the second, and bit 0 again, so the duplicate changes nothing
            // and the count below is 2.
            const quint64 at = quint64(id) - m_from;
            m_bits[size_t(at / 64)] |= quint64(1) << (at % 64);
        }
        for (const quint64 word : m_bits)
            m_count += std::popcount(word);
    }
    qint64 size() const { return m_count; }
    bool contains(qint64 id) const
    {
        // No bits means either the sorted form or an empty set; the search in an empty vector
        // finds nothing, so both cases are answered here.
        if (m_bits.empty())
            return std::binary_search(m_sorted.begin(), m_sorted.end(), id);
        // An id a little below the smallest one wraps to a very large number in the unsigned
        // subtraction, so the single size test rejects ids on both sides of the range.
        const quint64 at = quint64(id) - m_from;
        return at / 64 < m_bits.size() && (m_bits[size_t(at / 64)] >> (at % 64) & 1);
    }

private:
    quint64 m_from = 0;
    std::vector<quint64> m_bits;
    std::vector<qint64> m_sorted;
    qint64 m_count = 0;
};

// The number of different values among them.
qint64 distinctCount(std::vector<qint64>& values)
{
    // The list is moved out, so the caller's vector must not be read for its contents afterwards.
    return IdSet(std::move(values)).size();
}

// Works in three stages: it reads the exercises, profiles and weapons, runs once through the
// competition's results collecting shooter ids per figure, and then reduces those lists to counts
// of different shooters. The page is written after that, so most rows only look up a finished
// number. An id may be added to a list many times, since duplicates fall out when the list is
// counted.
void statistics(db::Connection& conn, ReportFile& f, const CompetitionShooters& people, qint64 wettkampfID,
                qint64 threshold)
{
    const db::Params w = {wettkampfID};

    // The exercises the evaluations take that have results, each with the shots of one pass.
    std::vector<Exercise> exercises;
    // The shots of one pass are the trial shots plus, per subprogramme, resschuesse when res is
    // not 0 and schuesse otherwise. With 2 trial shots, one subprogramme of 6 schuesse and one of
    // 4 resschuesse, a pass takes 12. The COALESCE calls make a missing programme or an empty sum
    // count as 0 instead of turning the whole figure null.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT u.uebungID, u.description, COALESCE(p.probe, 0) + COALESCE((SELECT sum(CASE WHEN "
                            "sp.res <> 0 THEN sp.resschuesse ELSE sp.schuesse END) FROM subprogramme sp WHERE "
                            "sp.progID = u.progID), 0) FROM uebungen u LEFT JOIN programme p ON p.progID = u.progID "
                            "WHERE u.uebungID IN (SELECT sa.uebungID FROM subauswertung sa INNER JOIN subwettkampf sw "
                            "ON sw.auswID = sa.auswID WHERE sw.wettkampfid = ?) AND EXISTS (SELECT 1 FROM punkte pk "
                            "WHERE pk.uebungID = u.uebungID) ORDER BY u.description, u.uebungID"),
             w))
        exercises.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toInt()});
    QStringList ids;
    std::set<qint64> listed;
    for (const Exercise& e : exercises) {
        ids << QString::number(e.id);
        listed.insert(e.id);
    }

    // The exercises each evaluation's profile takes: a result there counts for the awards.
    std::set<std::pair<qint64, qint64>> taken; // evaluation, exercise
    for (const db::Row& r : conn.query(QStringLiteral("SELECT DISTINCT sw.subwettID, sa.uebungID FROM subwettkampf sw "
                                                      "INNER JOIN subauswertung sa ON sa.auswID = sw.auswID "
                                                      "WHERE sw.wettkampfid = ? AND sa.uebungID IS NOT NULL"),
                                       w))
        taken.insert({r.at(0).toInt(), r.at(1).toInt()});
    // The weapons (a handful) with their ammunition and names.
    struct Weapon {
        db::Value munID;
        QString description;
        bool hasDescription = false;
    };
    // Only the weapons a result can be weighed under: a result under another is none.
    std::map<qint64, Weapon> weaponRows;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, munID, description FROM gewehr WHERE ")
                                       + evaluation::weighedWeapon(QStringLiteral("gewehrID"))))
        weaponRows[r.at(0).toInt()] = {r.at(1), r.at(2).toString(), !r.at(2).isNull()};

    // Every result of the competition in one read. From it: the awards per shooter of the evaluations
    // that count them, in the exercises their profile takes; the shooters with a result; per listed
    // exercise the shooters with a result, those with each weapon and each ammunition, and those
    // awarded there. Each shooter is counted once per figure.
    std::unordered_map<qint64, std::array<qint64, 3>> awardsOf;
    std::array<qint64, 3> awardsOfNone{}; // the results without a shooter, counted as one
    std::vector<qint64> shooting;
    std::map<qint64, std::vector<qint64>> usersPer;
    std::map<std::pair<qint64, qint64>, std::vector<qint64>> usersPerAmmunition;
    std::map<std::pair<qint64, qint64>, std::vector<qint64>> usersPerWeapon;
    std::map<qint64, std::vector<qint64>> awardedUsers;
    std::vector<qint64> members; // every shooter with a result
    {
        // The CASE expressions turn null into 0, so columns 4 to 8 are whole numbers in every row
        // and can be read below without a type test. The CROSS JOIN makes SQLite keep the results
        // as the outer loop.
        db::Statement results = conn.prepare(QStringLiteral(
            "SELECT r.subWettID, r.uebungID, r.userID, r.gewehrID, CASE WHEN r.resultat > 0 THEN 1 ELSE 0 END, "
            "CASE WHEN r.kranz <> 0 THEN 1 ELSE 0 END, CASE WHEN r.karte <> 0 THEN 1 ELSE 0 END, "
            "CASE WHEN r.akarte <> 0 THEN 1 ELSE 0 END, CASE WHEN sw.zaehlen <> 0 THEN 1 ELSE 0 END "
            // The results in the order they lie in, each with its evaluation found by id (the
            // order does not change a count).
            "FROM resultat_bschiessen r CROSS JOIN subwettkampf sw WHERE sw.subwettID = r.subWettID "
            "AND sw.wettkampfid = ?"));
        results.bindAll(w);
        // A column's value as a whole number as the value gives it; absent when there is none.
        auto whole = [&results](int column, bool& present) {
            const db::Statement::StoredColumn c = results.stored(column);
            if (c.type == db::Statement::ColumnType::Int) {
                present = true;
                return c.whole;
            }
            if (c.type == db::Statement::ColumnType::Null) {
                present = false;
                return qint64(0);
            }
            const db::Value v = numberValue(results, column);
            present = !v.isNull();
            return v.toInt();
        };
        while (results.step()) {
            bool hasWeapon = false;
            const qint64 weaponID = whole(3, hasWeapon);
            // The weapon is tested before anything is collected, so a result without a weapon, or
            // under one that is not in weaponRows, enters none of the figures below.
            const auto weapon = hasWeapon ? weaponRows.find(weaponID) : weaponRows.end();
            if (weapon == weaponRows.end())
                continue;
            bool hasExercise = false;
            bool counted = false;
            bool hasEvaluation = false;
            const qint64 exercise = whole(1, hasExercise);
            // Here counted tells whether the result names a shooter at all. Results without one
            // add to the awards but to no list of shooters.
            const qint64 user = whole(2, counted);
            // A shooter's id matches the shooters' whole-number ids only as a whole number.
            if (results.stored(2).type == db::Statement::ColumnType::Int)
                members.push_back(user);
            const bool above = results.stored(4).whole != 0;
            const bool kranz = results.stored(5).whole != 0;
            const bool karte = results.stored(6).whole != 0;
            const bool akarte = results.stored(7).whole != 0;
            // The evaluation id needs no test of its own: the join matches on it, so it cannot be
            // null in a row that arrives here.
            const bool inProfile = hasExercise && taken.count({whole(0, hasEvaluation), exercise});
            const bool isListed = hasExercise && listed.count(exercise);
            // Awards count when the profile takes the exercise and the evaluation has zaehlen set;
            // whether the result is above 0 does not matter for them.
            if (inProfile && results.stored(8).whole != 0) {
                std::array<qint64, 3>& a = counted ? awardsOf[user] : awardsOfNone;
                a[0] += kranz;
                a[1] += karte;
                a[2] += akarte;
            }
            // This list needs a result above 0, unlike members, which takes each result that
            // passed the weapon test. The totals of shooters and of sections therefore rest on
            // different conditions.
            if (above && counted)
                shooting.push_back(user);
            // A crown or a card makes the shooter count as awarded in this exercise; akarte alone
            // does not, and zaehlen plays no part.
            if (inProfile && isListed && (kranz || karte) && counted)
                awardedUsers[exercise].push_back(user);
            if (!above || !isListed)
                continue;
            std::vector<qint64>& all = usersPer[exercise];
            if (counted)
                all.push_back(user);
            // The entry is created before the shooter is tested. A weapon that appears only in
            // results without a shooter is therefore still listed under the exercise, with a count
            // of 0.
            std::vector<qint64>& byWeapon = usersPerWeapon[{exercise, weapon->first}];
            if (counted)
                byWeapon.push_back(user);
            if (!weapon->second.munID.isNull()) {
                // Weapons with the same ammunition share one list per exercise, so a shooter with
                // results under two of them is counted once for that ammunition. Adding up the
                // counts per weapon would count him twice.
                std::vector<qint64>& byAmmunition = usersPerAmmunition[{exercise, weapon->second.munID.toInt()}];
                if (counted)
                    byAmmunition.push_back(user);
            }
        }
    }
    AwardFigure awards[3];
    for (int k = 0; k < 3; ++k) {
        // The list begins with the total of the results without a shooter, which awardFigure then
        // treats like one more shooter. A total of 0 there has no effect, since counts below 1 are
        // skipped.
        std::vector<qint64> perShooter{awardsOfNone[size_t(k)]};
        for (const auto& [user, counts] : awardsOf)
            perShooter.push_back(counts[size_t(k)]);
        awards[k] = awardFigure(perShooter, threshold);
    }
    const qint64 shooters = distinctCount(shooting);
    // The sections (not of the other kind, ak) of the shooters with a result, counted once each.
    const IdSet withResult(std::move(members));
    std::vector<qint64> sectionIds;
    // A section id is added for each of its shooters with a result, so the list holds many repeats
    // until distinctCount reduces it.
    for (const auto& [user, section] : people.clubMembers())
        if (withResult.contains(user))
            sectionIds.push_back(section);
    const qint64 sections = distinctCount(sectionIds);
    std::map<qint64, qint64> passes;
    for (auto& [exercise, users] : usersPer)
        passes[exercise] = distinctCount(users);
    std::map<std::pair<qint64, qint64>, qint64> passesWithAmmunition;
    for (auto& [key, users] : usersPerAmmunition)
        passesWithAmmunition[key] = distinctCount(users);
    std::map<qint64, qint64> awarded;
    for (auto& [exercise, users] : awardedUsers)
        awarded[exercise] = distinctCount(users);
    // Per exercise by the weapon's name as the database orders it (an empty one first), then id.
    std::map<qint64, std::vector<std::pair<QString, qint64>>> weapons;
    {
        std::vector<std::pair<std::pair<qint64, qint64>, qint64>> weaponCounts;
        for (auto& [key, users] : usersPerWeapon)
            weaponCounts.push_back({key, distinctCount(users)});
        // The exercise comes first, so that the loop below can fill each exercise's list in its
        // final order. Within an exercise a weapon without a name comes before one with a name,
        // names compare without regard to case, and the id settles equal names so that the order
        // is the same on every run.
        std::stable_sort(weaponCounts.begin(), weaponCounts.end(), [&weaponRows](const auto& a, const auto& b) {
            if (a.first.first != b.first.first)
                return a.first.first < b.first.first;
            const Weapon& wa = weaponRows.at(a.first.second);
            const Weapon& wb = weaponRows.at(b.first.second);
            if (wa.hasDescription != wb.hasDescription)
                return !wa.hasDescription;
            if (const int c = db::compareNoCase(wa.description, wb.description))
                return c < 0;
            return a.first.second < b.first.second;
        });
        for (const auto& [key, count] : weaponCounts)
            weapons[key.first].emplace_back(weaponRows.at(key.second).description, count);
    }
    // A key that was never filled means that no such result was read, so it counts as 0 and does
    // not add an entry to the map.
    auto found = [](const auto& map, const auto& key) -> qint64 {
        const auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    };

    // Two tables of 290 stand side by side with a gap of 100 between them, which makes up the page
    // width of 680. The outer row and cell opened here are closed at the end of the function.
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td>"),
             QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"), QStringLiteral("<tr>"),
             QStringLiteral("<td valign=\"top\">"),
             QStringLiteral("<table width=\"290\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">")});
    // Left: participation, groups, passes, ammunition, weapons.
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td class=\"NormalFett\" colspan=\"2\">Participations</td>"),
             QStringLiteral("</tr>")});
    blankFigure(f);
    figure(f, label(QStringLiteral("Total de tireurs")), QString::number(shooters));
    figure(f, label(QStringLiteral("Total de sections")), QString::number(sections));
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT a.description, count(*) FROM gruppen_bschiessen g INNER JOIN subwettkampf sw "
                            "ON sw.subwettID = g.subWettID INNER JOIN auswertung a ON a.auswID = sw.auswID "
                            "WHERE sw.wettkampfid = ? GROUP BY g.subWettID ORDER BY a.description, g.subWettID"),
             w))
        figure(f, label(QStringLiteral("Total des groupes: ") + Html(r.at(0).toString())), QString::number(r.at(1).toInt()));
    blankFigure(f);
    for (const Exercise& e : exercises)
        figure(f, label(QStringLiteral("Nombre de coups: ") + Html(e.description)), QString::number(found(passes, e.id)));
    blankFigure(f);
    f.lines({QStringLiteral("<tr>"), S("<td colspan=\"2\" class=\"NormalFett\">Munition utilisée</td>"),
             QStringLiteral("</tr>")});
    blankFigure(f);
    // Without exercises the query's list would be empty and there would be no shots to multiply,
    // so the block keeps its heading and gets no rows.
    if (!exercises.empty())
        for (const db::Row& m : conn.query(
                 QStringLiteral("SELECT DISTINCT m.munID, m.description, m.kaliber FROM munition m INNER JOIN gewehr g "
                                "ON g.munID = m.munID WHERE EXISTS (SELECT 1 FROM punkte p WHERE p.gewehrID = "
                                "g.gewehrID AND p.uebungID IN (%1)) ORDER BY m.description, m.munID")
                     .arg(ids.join(u',')))) {
            qint64 cartridges = 0;
            // The cartridges are calculated from the programme and not from recorded shots. An
            // exercise of 12 shots with 30 shooters and one of 20 shots with 5 shooters give 360 +
            // 100 = 460. Ammunition nobody used is still listed, with 0, if one of its weapons has
            // point rows for these exercises.
            for (const Exercise& e : exercises)
                cartridges += e.shots * found(passesWithAmmunition, std::pair<qint64, qint64>(e.id, m.at(0).toInt()));
            figure(f, label(Html(m.at(1).toString()) + QLatin1Char(' ') + Stored(m.at(2)) + QStringLiteral(" mm")),
                   QString::number(cartridges));
        }
    for (const Exercise& e : exercises) {
        blankFigure(f);
        f.lines({QStringLiteral("<tr class=\"NormalFett\">"),
                 S("<td colspan=\"2\">Armes utilisées ") + Html(e.description) + QStringLiteral("</td>"),
                 QStringLiteral("</tr>"), QStringLiteral("<tr class=\"NormalFett\">"),
                 QStringLiteral("<td width=\"200\">&nbsp;</td>"), QStringLiteral("<td width=\"90\">&nbsp;</td>"),
                 QStringLiteral("</tr>")});
        // The heading is written for every exercise; one without weapon counts simply gets no rows
        // below it.
        if (const auto it = weapons.find(e.id); it != weapons.end())
            for (const auto& [description, count] : it->second)
                figure(f, label(Html(description)), QString::number(count));
    }
    f.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("<td width=\"100\">&nbsp;</td>"),
             QStringLiteral("<td valign=\"top\">"),
             QStringLiteral("<table width=\"290\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">")});
    // Right: distinctions and award shares.
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"2\" class=\"NormalFett\">Distinctions</td>"),
             QStringLiteral("</tr>"), QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td width=\"200\">&nbsp;</td>"),
             QStringLiteral("<td width=\"90\">&nbsp; </td>"), QStringLiteral("</tr>")});
    // The array index follows the order in which the awards were added up: 0 for kranz, 1 for
    // karte, 2 for akarte.
    figure(f, label(QStringLiteral("Couronnes simple")), QString::number(awards[0].simple));
    figure(f, label(QStringLiteral("Carte simple")), QString::number(awards[1].simple));
    figure(f, label(S("Carte spécial simple")), QString::number(awards[2].simple));
    figure(f, label(QStringLiteral("Couronne triple")), QString::number(awards[0].triple));
    figure(f, label(QStringLiteral("Carte triple")), QString::number(awards[1].triple));
    figure(f, label(S("Carte spécial triple")), QString::number(awards[2].triple));
    blankFigure(f);
    qint64 total = 0;
    for (const AwardFigure& a : awards)
        total += a.simple + a.triple;
    figure(f, label(QStringLiteral("Total des distinctions")), QString::number(total));
    blankFigure(f);
    // The share is taken from the shooters with a result above 0 in the exercise. With 12 awarded
    // among 48 the line reads "25.00 %".
    for (const Exercise& e : exercises)
        figure(f, label(QStringLiteral("Distinctions ") + Html(e.description)),
               shareText(found(awarded, e.id), found(passes, e.id)) + QStringLiteral(" %"));
    f.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>"), QStringLiteral("</table>"),
             QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

// ---- the cash summaries --------------------------------------------------------------------------

struct Summary {
    QString profile;
    QString typ;
    double proanw = 0;
    db::Value prorang;
    db::Value prodoppel;
    qint64 sponsor = 0;
    db::Value restbetrag;
    db::Value kostenmun;
    db::Value ausbezahlt;
    bool punktweise = false;
    bool akarte = false;
};

// The evaluation with its profile, stake type and prize table; a missing one is an error naming
// the evaluation, so that no half report is written.
Summary summaryOf(db::Connection& conn, qint64 subWettID, bool needsTable)
{
    // The LEFT JOINs keep the evaluation's row even when something it refers to is gone. Columns
    // 11 to 13 then say which part is missing, so that each case gets its own message.
    const auto r = conn.queryOne(
        QStringLiteral("SELECT a.description, d.typ, sw.proanw, sw.prorang, sw.prodoppel, sw.sponsor, sw.restbetrag, "
                       "sw.kostenmun, sw.ausbezahlt, b.punktweise, b.akarte, a.auswID IS NOT NULL, d.doppelID IS NOT NULL, "
                       "b.bargabenID IS NOT NULL FROM subwettkampf sw LEFT JOIN auswertung a ON a.auswID = sw.auswID "
                       "LEFT JOIN doppel d ON d.doppelID = sw.doppelID LEFT JOIN bargaben b ON b.bargabenID = sw.bargabenid "
                       "WHERE sw.subwettID = ?"),
        {subWettID});
    const QString which = S("Évaluation de concours n° %1").arg(subWettID);
    if (!r)
        throw ReportError(which + S(": elle n'existe plus!"));
    if (!r->at(11).toBool())
        throw ReportError(which + S(": le profil d'évaluation n'existe pas!"));
    if (!r->at(12).toBool())
        throw ReportError(which + S(" (") + r->at(0).toString() + S("): le double paiement n'existe pas!"));
    // Just the summary by points needs the prize table, since it depends on punktweise and akarte.
    // The other caller passes false and accepts an evaluation without one.
    if (needsTable && !r->at(13).toBool())
        throw ReportError(which + S(" (") + r->at(0).toString() + S("): le tableau de répartition n'existe pas!"));
    Summary s;
    s.profile = r->at(0).toString();
    s.typ = r->at(1).toString();
    s.proanw = r->at(2).isNullOrEmpty() ? 0 : r->at(2).toDouble();
    s.prorang = r->at(3);
    s.prodoppel = r->at(4);
    s.sponsor = cents(r->at(5));
    s.restbetrag = r->at(6);
    s.kostenmun = r->at(7);
    s.ausbezahlt = r->at(8);
    s.punktweise = r->at(9).toBool();
    s.akarte = r->at(10).toBool();
    return s;
}

// The first cell arrives complete, as the two summaries use different widths. The currency is a
// parameter because one line opens a bracket before it and closes it after the amount.
void summaryLine(ReportFile& f, const QString& textCell, const QString& fr, const QString& amount, bool bold = false)
{
    const QString cls = bold ? QStringLiteral(" class=\"NormalFett\"") : QString();
    f.lines({QStringLiteral("<tr class=\"Normal\">"), textCell,
             QStringLiteral("<td width=\"50\"") + cls + QLatin1Char('>') + fr + QStringLiteral("</td>"),
             QStringLiteral("<td width=\"100\"") + cls + QStringLiteral("><div align=\"right\">") + amount
                 + QStringLiteral("</div></td>"),
             QStringLiteral("</tr>")});
}

// Opens a page row, a cell and a table that stay open while the summary's lines are added;
// summaryClose must follow, or the rest of the page ends up inside this table.
void summaryOpen(ReportFile& f, const QString& profile)
{
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td>"),
             QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"), QStringLiteral("<tr>"),
             QStringLiteral("<td class=\"NormalFett\" colspan=\"3\">") + Html(profile) + QStringLiteral("</td>"),
             QStringLiteral("</tr>")});
}

void summaryRule(ReportFile& f, const QString& firstCell)
{
    f.lines({QStringLiteral("<tr>"), firstCell, QStringLiteral("<td colspan=\"2\"><hr size=\"1\"></td>"),
             QStringLiteral("</tr>")});
}

void summaryClose(ReportFile& f)
{
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"3\"><hr size=\"1\"></td>"), QStringLiteral("</tr>"),
             QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td colspan=\"3\">&nbsp;</td>"), QStringLiteral("</tr>"),
             QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

// Picks the evaluation's rows from the global stake list in their order there. Rows without a
// stake are dropped, so count is at least 1, which the summary by points relies on when it divides
// by it.
std::vector<evaluation::competition::StakeEntry> stakeRows(qint64 subWettID)
{
    std::vector<evaluation::competition::StakeEntry> out;
    for (const auto& e : gDoppelgeldListe)
        if (e.subWettID == subWettID && e.count > 0)
            out.push_back(e);
    return out;
}

// The money of a cash summary as the settlement made it: the share of the double money (the stake
// money less the ammunition) rounded once and spread over the stake rows in whole cents that add up
// to it, the rests passed on, and the amount available. With `netRows` the rows are shares of their
// net stake money; otherwise of their stake money, and the share of the ammunition is a deduction
// of its own.
struct SummaryMoney {
    // The rows and their shares run in parallel: the writers read both with the same index.
    std::vector<evaluation::competition::StakeEntry> rows;
    std::vector<qint64> shares;
    std::vector<std::pair<QString, qint64>> subsidies;
    qint64 kostenmun = 0;
    qint64 deduction = 0;
    qint64 available = 0;
};

SummaryMoney summaryMoney(db::Connection& conn, const Summary& s, qint64 subWettID, qint64 wettkampfID, double percent,
                          bool netRows)
{
    using evaluation::competition::apportion;
    using evaluation::competition::percentOf;
    SummaryMoney m;
    m.rows = stakeRows(subWettID);
    // A missing or negative ammunition cost is taken as 0, so it can never raise the amount to be
    // shared out.
    m.kostenmun = s.kostenmun.isNullOrEmpty() ? 0 : std::max<qint64>(cents(s.kostenmun), 0);
    qint64 stakeMoney = 0;
    // The total takes every stake row of the evaluation, including those that stakeRows leaves out
    // because their count is 0.
    for (const auto& e : gDoppelgeldListe)
        if (e.subWettID == subWettID)
            stakeMoney += e.money;
    qint64 passed = 0;
    // Takes the positive rests of the competition's other evaluations that name this one as their
    // target. The evaluation itself is excluded, so that it cannot subsidise itself, and the LEFT
    // JOIN keeps the amount even when the giving profile is gone.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT a.description, sw.restbetrag FROM subwettkampf sw LEFT JOIN auswertung a "
                            "ON a.auswID = sw.auswID WHERE sw.wettkampfid = ? AND sw.wettlink = ? AND sw.restbetrag > 0 "
                            "AND sw.subwettID <> ? ORDER BY sw.subwettID"),
             {wettkampfID, subWettID, subWettID})) {
        m.subsidies.emplace_back(r.at(0).toString(), cents(r.at(1)));
        passed += cents(r.at(1));
    }
    // The ammunition comes off before the percentage is taken. With 1000.00 of stakes, 100.00 of
    // ammunition and 60 percent the share is 540.00; the sponsor's money and the rests passed on
    // are then added in full.
    const qint64 share = percentOf(stakeMoney - m.kostenmun, percent);
    m.available = share + s.sponsor + passed;
    std::vector<qint64> weights;
    for (const auto& e : m.rows)
        weights.push_back(netRows ? e.net : e.money);
    // Without ammunition the gross and the net share are the same, so there is nothing to deduct
    // and the share can be spread directly.
    if (netRows || m.kostenmun == 0) {
        m.shares = apportion(share, weights);
    } else {
        // In the same example the rows are spread over 600.00 and the deduction is 600.00 - 540.00
        // = 60.00. Taking the difference, instead of rounding a percentage of the ammunition
        // separately, keeps the lines adding up to the share to the cent.
        const qint64 gross = percentOf(stakeMoney, percent);
        m.shares = apportion(gross, weights);
        m.deduction = gross - share;
    }
    return m;
}

// The point table of a minimum-payment evaluation: ranges down the side, weapons or age
// categories across, the winners and prize of each.
void pointTable(db::Connection& conn, ReportFile& f, qint64 subWettID, bool byWeapon)
{
    // The column gewehrID holds a weapon's id in one kind of table and an age category's id in the
    // other, so byWeapon decides which table supplies the names. The inner join leaves out columns
    // whose weapon or category no longer exists.
    const QString columns =
        byWeapon ? QStringLiteral("SELECT DISTINCT g.description, p.gewehrID FROM punktauszahlung p INNER JOIN gewehr g "
                                  "ON g.gewehrID = p.gewehrID WHERE p.subWettID = ? ORDER BY g.description, p.gewehrID")
                 : QStringLiteral("SELECT DISTINCT a.description, p.gewehrID FROM punktauszahlung p INNER JOIN altersstufen a "
                                  "ON a.alterID = p.gewehrID WHERE p.subWettID = ? ORDER BY a.description, p.gewehrID");
    const std::vector<db::Row> heads = conn.query(columns, {subWettID});
    f.lines({QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td colspan=\"3\">"),
             QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
             QStringLiteral("<tr class=\"Normal\" bgcolor=\"#EFEDED\">"), QStringLiteral("<td><div align=\"center\">Points</div></td>")});
    for (const db::Row& h : heads)
        f.line(QStringLiteral("<td><div align=\"center\">") + Html(h.at(0).toString()) + QStringLiteral("</div></td>"));
    f.line(QStringLiteral("</tr>"));
    // Prepared once and run for each cell of the grid; it has to be reset before the next values
    // are bound.
    db::Statement reportCell = conn.prepare(QStringLiteral(
        "SELECT anzahl, preis FROM punktauszahlung WHERE subWettID = ? AND punkte = ? AND bis = ? AND gewehrID = ? LIMIT 1"));
    for (const db::Row& range : conn.query(QStringLiteral("SELECT DISTINCT punkte, bis FROM punktauszahlung WHERE subWettID = ? "
                                                          "ORDER BY punkte DESC, bis DESC"),
                                           {subWettID})) {
        // The rows are sorted by punkte downwards, but the range is printed with bis first and
        // punkte second.
        f.lines({QStringLiteral("<tr class=\"Normal\">"),
                 QStringLiteral("<td><div align=\"center\">") + Stored(range.at(1)) + QStringLiteral(" - ")
                     + Stored(range.at(0)) + QStringLiteral("</div></td>")});
        for (const db::Row& h : heads) {
            reportCell.reset();
            reportCell.bindAll({subWettID, range.at(0), range.at(1), h.at(1)});
            std::optional<db::Row> won;
            if (reportCell.step())
                won = reportCell.row();
            // A combination without a row and one with no winners look the same: the cell holds a
            // blank so that the grid keeps its shape.
            const bool none = !won || won->at(0).isNullOrEmpty() || won->at(0).toDouble() == 0;
            f.line(QStringLiteral("<td><div align=\"center\">")
                   + (none ? QStringLiteral("&nbsp;")
                           : Stored(won->at(0)) + QStringLiteral(" x ") + Fmt(won->at(1), QStringLiteral("0.00")))
                   + QStringLiteral("</div></td>"));
        }
        f.line(QStringLiteral("</tr>"));
    }
    f.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

// ---- the individual ranking ----------------------------------------------------------------------

// A cell's fixed text before and after its content.
struct CellFrame {
    QString before;
    QString after;

    QString operator()(const QString& content) const
    {
        // The final length is reserved first, so that the three parts are joined without growing
        // the string in between.
        QString text;
        text.reserve(before.size() + content.size() + after.size());
        text += before;
        text += content;
        text += after;
        return text;
    }
};

// A cell's fixed text as the bytes of the file.
struct ByteFrame {
    std::string before;
    std::string after;
};

// Converts the fixed markup to the file's Windows-1252 bytes once, so that the ranking does not
// repeat the conversion for every cell of every row.
ByteFrame bytesOf(const CellFrame& frame)
{
    return {shell::toWindows1252(frame.before, shell::Unmappable::CharRef).toStdString(),
            shell::toWindows1252(frame.after, shell::Unmappable::CharRef).toStdString()};
}

// With an alignment the content sits in a div, and the closing text must close that div as well;
// both halves are therefore made together here.
CellFrame cellFrame(int width, const QString& align = QString())
{
    const QString open = QStringLiteral("<td width=\"") + QString::number(width) + QStringLiteral("\" class=\"Normal\">");
    if (align.isEmpty())
        return {open, QStringLiteral("</td>")};
    return {open + QStringLiteral("<div align=\"") + align + QStringLiteral("\">"), QStringLiteral("</div></td>")};
}

QString reportCell(int width, const QString& content, const QString& align = QString())
{
    return cellFrame(width, align)(content);
}

// A row of the individual ranking, its cells made.
struct ListedResult {
    std::string rank;
    db::Value resultat;
    const std::string* weapon = nullptr;
    const ShooterCells* shooter = nullptr;
    bool kranz = false, karte = false, akarte = false;
    qint64 prize = 0;
};

// The rows of the individual ranking joined and ordered in memory: the ranking of each shooter
// and the exercise's results read once each, shooters, weapons, age categories and sections from
// the report's cells; the order the database gives (rank, no rank first, then the result's row).
// Nothing when a shooter's id or a weapon's is not a whole number, a rank is not one, or a shooter
// is ranked twice: the database joins and orders those rows itself.
// weapons: the weapons' cells the rows point to, filled here.
std::optional<std::vector<ListedResult>> resultsInMemory(db::Connection& conn, WettkampfLine& scratch,
                                                         const CompetitionShooters& shooters,
                                                         std::unordered_map<qint64, std::string>& weapons, qint64 subWettID,
                                                         const db::Value& uebungID, bool fromResult, bool nullwert)
{
    struct Ranked {
        std::pair<bool, qint64> rank;
        std::string rankText;
        db::Value resultat;
        qint64 prize = 0;
    };
    // Keyed by shooter, so that every result can find its rank, points and prize in one lookup.
    std::unordered_map<qint64, Ranked> rankedOf;
    {
        // The evaluation's rows in the table's order: the order below does not depend on it.
        const auto span = evaluation::competition::evaluationRows(conn, QStringLiteral("rangierung_bschiessen"), subWettID);
        // The plus sign before subWettID keeps SQLite from using an index on it, so the rowid
        // range does the narrowing and the comparison just filters. With nullwert set, shooters
        // without points above 0 never enter rankedOf, and their results drop out further down.
        db::Statement ranking = conn.prepare(
            QStringLiteral("SELECT UserID, rang, resultat, auszahlung FROM rangierung_bschiessen WHERE +subWettID = ?"
                           " AND rowid BETWEEN ? AND ? %1")
                .arg(nullwert ? QStringLiteral("AND resultat > 0") : QString()));
        ranking.bindAll({subWettID, span.first, span.last});
        while (ranking.step()) {
            const db::Statement::StoredColumn user = ranking.stored(0);
            if (user.type == db::Statement::ColumnType::Null)
                continue;
            const auto r = wholeRank(ranking, 1);
            if (user.type != db::Statement::ColumnType::Int || !r)
                return std::nullopt;
            scratch.stored(ranking, 1);
            Ranked ranked{*r, scratch.take(), numberValue(ranking, 2), cents(numberValue(ranking, 3))};
            // A second ranking row for the same shooter would give two lines in a join, which one
            // map entry cannot express, so the whole list is left to the database.
            if (!rankedOf.emplace(user.whole, std::move(ranked)).second)
                return std::nullopt;
        }
    }
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT gewehrID, description FROM gewehr"));
        while (st.step()) {
            scratch.html(st, 1);
            // Weapon cells are made for the whole table up front. Later insertions do not move
            // entries of an unordered_map, and the map belongs to the caller, so the pointers
            // taken from it hold after this function returns.
            weapons.emplace(st.stored(0).whole, scratch.take());
        }
    }
    // Rank and the result's row, with the row's place.
    std::vector<std::pair<std::pair<std::pair<bool, qint64>, qint64>, size_t>> placed;
    std::vector<ListedResult> rows;
    const auto span = evaluation::competition::evaluationRows(conn, QStringLiteral("resultat_bschiessen"), subWettID);
    db::Statement st = conn.prepare(QStringLiteral("SELECT rowid, userID, gewehrID, kranz, karte, akarte, auszahlung "
                                                   "FROM resultat_bschiessen WHERE uebungID = ? AND +subWettID = ? "
                                                   "AND rowid BETWEEN ? AND ?"));
    st.bindAll({uebungID, subWettID, span.first, span.last});
    while (st.step()) {
        const db::Statement::StoredColumn user = st.stored(1);
        const db::Statement::StoredColumn weapon = st.stored(2);
        // A result without a shooter can match no ranking row and is skipped, just as the join
        // would drop it.
        if (user.type == db::Statement::ColumnType::Null)
            continue;
        // This test comes before the ranking is looked up, so one unusual id among the results is
        // enough to send the whole list to the database, even if that shooter is not ranked.
        if (user.type != db::Statement::ColumnType::Int
            || (weapon.type != db::Statement::ColumnType::Null && weapon.type != db::Statement::ColumnType::Int))
            return std::nullopt;
        const auto ranked = rankedOf.find(user.whole);
        if (ranked == rankedOf.end())
            continue;
        // A result under a weapon that is gone is no result, as in the ranking.
        if (weapon.type != db::Statement::ColumnType::Int)
            continue;
        const auto w = weapons.find(weapon.whole);
        if (w == weapons.end())
            continue;
        const std::string* weaponText = &w->second;
        // An unknown shooter keeps the row and gets the cells of none(), which corresponds to the
        // LEFT JOIN on the shooters in the query used otherwise.
        const ShooterCells* shooter = shooters.find(user.whole);
        // The size is read before the row is appended, so it is the index that the new row is
        // about to get. The key is the rank followed by the result's rowid, which settles equal
        // ranks.
        placed.push_back({{ranked->second.rank, st.stored(0).whole}, rows.size()});
        rows.push_back({ranked->second.rankText, ranked->second.resultat, weaponText, shooter ? shooter : &shooters.none(),
                        flagOf(st, 3), flagOf(st, 4), flagOf(st, 5),
                        fromResult ? cents(numberValue(st, 6)) : ranked->second.prize});
    }
    return rowsInOrder(placed, rows);
}

} // namespace

// Splits the awards by shooter: one who reaches the threshold has all his awards counted as
// triple, not just those above it. With a threshold of 3, the counts 0, 1, 2, 3 and 5 give 3
// simple and 8 triple.
AwardFigure awardFigure(const std::vector<qint64>& perShooter, qint64 threshold)
{
    AwardFigure out;
    for (qint64 n : perShooter) {
        if (n < 1)
            continue;
        if (n >= threshold)
            out.triple += n;
        else
            out.simple += n;
    }
    return out;
}

// Gives the percentage with two decimals and without a sign, so 3 of 8 is "37.50". A whole of 0
// gives "0.00" instead of a division by zero.
QString shareText(qint64 part, qint64 whole)
{
    const double share = whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
    return Fmt(db::Value(share), QStringLiteral("0.00"));
}

// The summary of an evaluation that pays by the percentage proanw. The lines are meant to add up:
// stake rows of 600.00, a rest passed on of 50.00 and sponsors of 200.00, less 60.00 for
// ammunition, give the 790.00 shown as available.
void WriteWettkampfAbrechnung(db::Connection& conn, ReportFile& f, qint64 subWettID, qint64 wettkampfID)
{
    const Summary s = summaryOf(conn, subWettID, false);
    const SummaryMoney m = summaryMoney(conn, s, subWettID, wettkampfID, s.proanw, false);
    summaryOpen(f, s.profile);
    const QString plain = QStringLiteral("<td>%1</td>");
    const QString percent = Fmt(db::Value(s.proanw), QStringLiteral("0.00"));
    for (size_t i = 0; i < m.rows.size(); ++i)
        summaryLine(f,
                    plain.arg(QString::number(m.rows[i].count) + QLatin1Char(' ') + Html(s.typ)
                              + QStringLiteral("  &agrave; Fr. ") + money(m.rows[i].stake) + QStringLiteral(" (Donner ")
                              + percent + QStringLiteral(" %)")),
                    QStringLiteral("Fr."), money(m.shares[i]));
    for (const auto& [name, rest] : m.subsidies)
        summaryLine(f, plain.arg(QStringLiteral("Subvention ") + Html(name)), QStringLiteral("Fr."), money(rest));
    summaryLine(f, plain.arg(QStringLiteral("Contributions des sponsors")), QStringLiteral("Fr."), money(s.sponsor));
    // The settlement takes the ammunition off the double money before its share: the line shows the
    // cost and deducts its share, so that the lines add up to what was available.
    if (m.kostenmun > 0)
        summaryLine(f,
                    plain.arg(S("Déduction des munitions Fr. ") + money(m.kostenmun) + QStringLiteral(" (Donner ")
                              + percent + QStringLiteral(" %)")),
                    QStringLiteral("Fr."), money(m.deduction));
    summaryRule(f, QStringLiteral("<td>&nbsp;</td>"));
    summaryLine(f, plain.arg(S("Total intermédiaire: distribution à au moins ") + Stored(s.prorang) + S(" % des classés")),
                QStringLiteral("Fr."), money(m.available));
    summaryRule(f, QStringLiteral("<td>&nbsp;</td>"));
    // When nothing has been stored as paid out, the amount stays empty instead of showing 0.00.
    summaryLine(f, plain.arg(QStringLiteral("Paiement effectif")), QStringLiteral("Fr."),
                s.ausbezahlt.isNullOrEmpty() ? QString() : money(cents(s.ausbezahlt)), true);
    // A negative rest means that more was paid out than was available. It is shown with the sign
    // turned, so a rest of -25.00 appears as a contribution of 25.00; a positive rest has no line
    // here.
    if (!s.restbetrag.isNullOrEmpty() && cents(s.restbetrag) < 0)
        summaryLine(f, plain.arg(QStringLiteral("Subside de l'organisateur")), QStringLiteral("Fr."),
                    money(-cents(s.restbetrag)));
    summaryClose(f);
}

// The summary of an evaluation that pays by points. It uses prodoppel as the percentage and net
// stake money for the rows, and it requires the prize table, whose flags decide about the point
// table at the end.
void WriteWettkampfAbrechnungPunkte(db::Connection& conn, ReportFile& f, qint64 subWettID, qint64 wettkampfID)
{
    const Summary s = summaryOf(conn, subWettID, true);
    const double prodoppel = s.prodoppel.isNullOrEmpty() ? 0 : s.prodoppel.toDouble();
    const SummaryMoney m = summaryMoney(conn, s, subWettID, wettkampfID, prodoppel, true);
    summaryOpen(f, s.profile);
    const QString wide = QStringLiteral("<td width=\"530\">%1</td>");
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const evaluation::competition::StakeEntry& e = m.rows[i];
        // The line shows the net money of a single stake, worked out in francs for display: 45000
        // cents from 20 stakes give 22.50. The amount at the end of the line is the apportioned
        // share, so multiplying the printed figures may differ from it by a rounding.
        summaryLine(f,
                    wide.arg(QString::number(e.count) + QLatin1Char(' ') + Html(s.typ) + QStringLiteral("  &agrave; Fr. ")
                             + money(e.stake) + QStringLiteral(" = Fr. ")
                             + Fmt(db::Value(double(e.net) / double(e.count) / 100.0), QStringLiteral("0.00"))
                             + QStringLiteral(" * ") + Stored(s.prodoppel) + QStringLiteral(" %")),
                    QStringLiteral("Fr."), money(m.shares[i]));
    }
    // A rest passed on by another evaluation is spent here like the share of the double money.
    for (const auto& [name, rest] : m.subsidies)
        summaryLine(f, wide.arg(QStringLiteral("Subvention ") + Html(name)), QStringLiteral("Fr."), money(rest));
    summaryLine(f, wide.arg(QStringLiteral("Contributions des sponsors")), QStringLiteral("Fr."), money(s.sponsor));
    // The stake rows are already net of the ammunition: shown, not deducted again.
    if (m.kostenmun > 0)
        summaryLine(f, wide.arg(S("Déduction des munitions")), QStringLiteral("(Fr."), money(m.kostenmun) + QLatin1Char(')'));
    summaryRule(f, QStringLiteral("<td width=\"530\">&nbsp;</td>"));
    summaryLine(f, wide.arg(S("Total intermédiaire: distribution à au moins")), QStringLiteral("Fr."), money(m.available));
    summaryRule(f, QStringLiteral("<td width=\"530\">&nbsp;</td>"));
    summaryLine(f, wide.arg(QStringLiteral("Paiement effectif")), QStringLiteral("Fr."),
                s.ausbezahlt.isNullOrEmpty() ? QString() : money(cents(s.ausbezahlt)), true);
    if (!s.restbetrag.isNullOrEmpty() && cents(s.restbetrag) < 0)
        summaryLine(f, wide.arg(QStringLiteral("Subside de l'organisateur")), QStringLiteral("Fr."),
                    money(-cents(s.restbetrag)));
    f.lines({QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td colspan=\"3\">&nbsp; </td>"), QStringLiteral("</tr>")});
    // Prize tables with akarte set get no point table. For the others punktweise decides whether
    // its columns are weapons or age categories.
    if (!s.akarte)
        pointTable(conn, f, subWettID, s.punktweise);
    summaryClose(f);
}

// Writes the ranking of one exercise as a table of its own within the page. The rows come from
// memory when the ids and ranks allow it and from a database join otherwise; both ways end in the
// same row writer, so that the output does not depend on the way taken.
void WriteWettkampfEinzelrangliste(db::Connection& conn, ReportFile& f, qint64 subWettID, int auswID,
                                   std::optional<qint64> limit, const PrizeTableKinds& kinds, const CompetitionShooters* shooters)
{
    const auto profile = conn.queryOne(
        QStringLiteral("SELECT sektionID, stellen, nullwert, description FROM auswertung WHERE auswID = ?"), {auswID});
    if (!profile)
        throw ReportError(S("Évaluation de concours n° %1: le profil d'évaluation n'existe pas!").arg(subWettID));
    const db::Value sektionID = profile->at(0);
    // The number of decimals becomes the pattern for the points: 2 gives "0.00", while 0, a
    // negative number or no value gives "0".
    const qint64 stellen = profile->at(1).isNullOrEmpty() ? 0 : profile->at(1).toInt();
    const bool nullwert = profile->at(2).toBool();
    const QString sFormat = stellen <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(int(stellen), QLatin1Char('0'));
    const auto section = sektionID.isNullOrEmpty()
                             ? std::optional<db::Row>()
                             : conn.queryOne(QStringLiteral("SELECT description FROM sektion WHERE sektionID = ?"), {sektionID});
    // The profile's section appears in the heading and can decide which exercise is taken, but it
    // does not filter the rows below.
    const QString sectionName = section ? section->at(0).toString() : QStringLiteral("(Tous)");

    // The profile's first exercise; with the section average asked, the first its section is
    // registered for, else the first all the same.
    const auto first = conn.queryOne(QStringLiteral("SELECT uebungID, auswsektion FROM subauswertung WHERE auswID = ? "
                                                    "ORDER BY subID LIMIT 1"),
                                     {auswID});
    // A profile without exercises leaves no trace in the report. The return comes before the table
    // is opened, so nothing is left unclosed.
    if (!first)
        return;
    db::Value uebungID = first->at(0);
    if (first->at(1).toBool() && !sektionID.isNullOrEmpty())
        if (const auto registered = conn.queryOne(
                QStringLiteral("SELECT sa.uebungID FROM subauswertung sa INNER JOIN meldungen m ON m.uebungID = sa.uebungID "
                               "WHERE sa.auswID = ? AND m.sektionID = ? ORDER BY sa.subID LIMIT 1"),
                {auswID, sektionID}))
            uebungID = registered->at(0);
    // The exercise's row may be missing; the heading then leaves out its name and date, and the
    // list is still written.
    const auto exercise = conn.queryOne(QStringLiteral("SELECT description, Datum FROM uebungen WHERE uebungID = ?"), {uebungID});

    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td>"),
             QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
             QStringLiteral("<tr class=\"NormalFett\">"),
             QStringLiteral("<td colspan=\"10\">") + Html(exercise ? exercise->at(0).toString() : QString()) + QLatin1Char(' ')
                 + (exercise ? DateText(exercise->at(1)) : QString())
                 + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp Section(s): ") + Html(sectionName)
                 + QStringLiteral("&nbsp;").repeated(10) + Html(profile->at(3).toString()) + QStringLiteral("</td>"),
             QStringLiteral("</tr>")});
    const QStringList rule = {QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"10\"><hr size=\"1\"></td>"),
                              QStringLiteral("</tr>")};
    for (const QString& l : rule)
        f.line(l);
    f.lines({QStringLiteral("<tr>"), reportCell(40, QStringLiteral("Rang")), reportCell(120, QStringLiteral("Tireur")),
             reportCell(50, QStringLiteral("Points"), QStringLiteral("center")),
             reportCell(40, S("Année de naissance."), QStringLiteral("center")),
             reportCell(50, S("Catégorie d'âge"), QStringLiteral("center")), reportCell(50, QStringLiteral("Arme"), QStringLiteral("center")),
             reportCell(50, QStringLiteral("Distinc- tion"), QStringLiteral("center")),
             reportCell(190, QStringLiteral("Section"), QStringLiteral("left")), reportCell(10, QString(), QStringLiteral("left")),
             reportCell(80, QStringLiteral("Prix"), QStringLiteral("right")), QStringLiteral("</tr>")});
    for (const QString& l : rule)
        f.line(l);

    // Every ranked shooter of the exercise, also one whose weapon, section or age category is gone.
    const bool fromResult = kinds.punktweise || kinds.katweise || kinds.akatid || kinds.akarte;
    // The cells' fixed text, made once for every row; the rows are made as bytes.
    const QString center = QStringLiteral("center");
    const QString left = QStringLiteral("left");
    const ByteFrame rank = bytesOf(cellFrame(40)), shooter = bytesOf(cellFrame(120)), points = bytesOf(cellFrame(50, center)),
                    born = bytesOf(cellFrame(40, center)), middle = bytesOf(cellFrame(50, center)),
                    club = bytesOf(cellFrame(190, left)), mark = bytesOf(cellFrame(10, left)),
                    price = bytesOf(cellFrame(80, QStringLiteral("right")));
    NumberCells results(sFormat);
    WettkampfLine line(f);
    WettkampfLine scratch(f);
    RowColours colours(kRowWhite);
    qint64 written = 0;
    // Writes one table row and moves the colour and the counter on. The cells' texts arrive as
    // finished HTML bytes, so they are appended without escaping; the order of the cells has to
    // match the heading row above.
    auto put = [&](const ListedResult& r) {
        line << "<tr bgcolor=\"";
        line.text(colours.current());
        line << "\">";
        line.end();
        line << rank.before << r.rank << rank.after;
        line.end();
        line << shooter.before << r.shooter->name << shooter.after;
        line.end();
        line << points.before;
        results.put(line, r.resultat);
        line << points.after;
        line.end();
        line << born.before << r.shooter->born << born.after;
        line.end();
        line << middle.before << r.shooter->ageClass << middle.after;
        line.end();
        line << middle.before << *r.weapon << middle.after;
        line.end();
        line << middle.before;
        line.awards(r.kranz, r.karte, r.akarte);
        line << middle.after;
        line.end();
        line << club.before << r.shooter->section << club.after;
        line.end();
        line << mark.before;
        if (r.shooter->bAndSsv)
            line << "B";
        line << mark.after;
        line.end();
        line << price.before;
        // A prize of 0 is left blank, so that the column shows just the shooters who receive
        // money.
        if (r.prize != 0)
            line.text(money(r.prize));
        else
            line << "&nbsp;";
        line << price.after;
        line.end();
        line << "</tr>";
        line.end();
        colours.next();
        ++written;
    };
    // Filled only when the caller passes no shooters. It is declared at function level because the
    // pointer set below, and the rows made from it, refer to it until the last row is written.
    std::optional<CompetitionShooters> own;
    if (!shooters)
        shooters = &own.emplace(conn, f);
    // Declared before the rows, which point into this map and must not outlive it.
    std::unordered_map<qint64, std::string> weapons;
    const std::optional<std::vector<ListedResult>> listed =
        resultsInMemory(conn, scratch, *shooters, weapons, subWettID, uebungID, fromResult, nullwert);
    if (listed) {
        for (const ListedResult& r : *listed) {
            // The limit counts rows written and not ranks, so shooters of equal rank can be cut
            // apart. A limit of 0 writes no rows, while an absent one writes them all.
            if (limit && written >= *limit)
                break;
            put(r);
        }
    } else {
        // The database's join and order. Stepped rather than read whole: a festival's rows need not
        // all be held at once.
        db::Statement rows = conn.prepare(
            QStringLiteral("SELECT rr.rang, rr.resultat, g.description, r.kranz, r.karte, r.akarte, %1, s.namen, s.vorname, "
                           "s.geb, ak.kurz, k.description, s.b, s.ssv FROM resultat_bschiessen r INNER JOIN rangierung_bschiessen rr "
                           "ON rr.UserID = r.userID AND rr.subWettID = r.subWettID LEFT JOIN schuetzen s ON s.UserID = r.userID "
                           "INNER JOIN gewehr g ON g.gewehrID = r.gewehrID LEFT JOIN altersstufen ak ON ak.alterID = s.alterskatid "
                           "LEFT JOIN sektion k ON k.sektionID = s.sektionID WHERE r.uebungID = ? AND r.subWettID = ? %2 "
                           "ORDER BY rr.rang, r.rowid")
                .arg(fromResult ? QStringLiteral("r.auszahlung") : QStringLiteral("rr.auszahlung"),
                     nullwert ? QStringLiteral("AND rr.resultat > 0") : QString()));
        rows.bindAll({uebungID, subWettID});
        // The limit is tested before the step, so no further row is fetched once enough have been
        // written.
        while ((!limit || written < *limit) && rows.step()) {
            // The cells, the rank and the weapon live for one turn of the loop. The row passed to
            // put points to them, which holds because put writes it out before returning.
            const ShooterCells cells = shooterCells(scratch, rows, 7);
            scratch.stored(rows, 0);
            const std::string rankText = scratch.take();
            scratch.html(rows, 2);
            const std::string weapon = scratch.take();
            put({rankText, numberValue(rows, 1), &weapon, &cells, flagOf(rows, 3), flagOf(rows, 4), flagOf(rows, 5),
                 cents(numberValue(rows, 6))});
        }
    }
    f.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"10\">&nbsp;</td>"), QStringLiteral("</tr>"),
             QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

// Writes the whole report. Both loops over the evaluations go by reihe and then by id, so
// summaries and rankings follow the same order. An exception from a part leaves before
// FinishReport is reached.
void WriteWettkampfbericht(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 wettkampfID)
{
    const auto competition = conn.queryOne(
        QStringLiteral("SELECT description FROM wettkampf WHERE wettkampfID = ?"), {wettkampfID});
    // Tested before the file is opened, so a competition that is gone produces an error and no
    // report.
    if (!competition)
        throw ReportError(S("Le concours n'existe plus!"));
    const QString name = competition->at(0).toString();
    const qint64 threshold = evaluation::competition::multipleAwardThreshold(conn, wettkampfID);

    ReportFile f = OpenReportFile(name);
    // Loaded once and shared by the statistics and the rankings that take it, instead of being
    // read again for each evaluation.
    const CompetitionShooters shooters(conn, f);
    const ReportLogo logo = GetReportLogo();
    WriteReportHead(f);
    f.lines({QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"), QStringLiteral("<tr>"),
             QStringLiteral("<td>"),
             QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
             QStringLiteral("<tr>"), logoCell680(logo),
             QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">") + Html(name)
                 + QStringLiteral("&nbsp;&nbsp;</td>"),
             QStringLiteral("</tr>"), QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>"),
             QStringLiteral("<tr>"), QStringLiteral("<td><hr size=\"1\"></td>"), QStringLiteral("</tr>")});
    blankPageRow(f);
    reportHeadingRow(f, S("Statistique de la fête de tir"));
    blankPageRow(f);
    statistics(conn, f, shooters, wettkampfID, threshold);

    blankPageRow(f);
    reportHeadingRow(f, S("Distribution des prix en espèces"));
    blankPageRow(f);
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sw.subwettID, sw.abrplot, sw.anwendf FROM subwettkampf sw INNER JOIN auswertung a "
                            "ON a.auswID = sw.auswID WHERE sw.wettkampfid = ? ORDER BY sw.reihe, sw.subwettID"),
             {wettkampfID})) {
        // The evaluation needs abrplot set and a value in anwendf. That value selects the summary:
        // true for payment by percentage, false for payment by points, while an empty one gives no
        // summary at all.
        if (!IsTrue(r.at(1)) || r.at(2).isNullOrEmpty())
            continue;
        if (r.at(2).toBool())
            WriteWettkampfAbrechnung(conn, f, r.at(0).toInt(), wettkampfID);
        else
            WriteWettkampfAbrechnungPunkte(conn, f, r.at(0).toInt(), wettkampfID);
    }

    blankPageRow(f);
    reportHeadingRow(f, QStringLiteral("Classements"));
    blankPageRow(f);
    // The inner join on the prize tables means that an evaluation without one gets no ranking
    // here, although it may have had a summary above.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sw.subwettID, sw.auswID, sw.plotten, sw.rangliste, a.report, b.punktweise, b.katweise, "
                            "b.akatid, b.akarte FROM subwettkampf sw INNER JOIN auswertung a ON a.auswID = sw.auswID "
                            "INNER JOIN bargaben b ON b.bargabenID = sw.bargabenid WHERE sw.wettkampfid = ? "
                            "ORDER BY sw.reihe, sw.subwettID"),
             {wettkampfID})) {
        if (!IsTrue(r.at(2)) || r.at(4).isNullOrEmpty())
            continue;
        const qint64 subWettID = r.at(0).toInt();
        const int auswID = int(r.at(1).toInt());
        // An empty row limit is no limit.
        const std::optional<qint64> limit =
            r.at(3).isNullOrEmpty() ? std::nullopt : std::optional<qint64>(qint64(r.at(3).toDouble()));
        // Most of the ranking writers take a plain int. A larger limit is held at the int range
        // instead of wrapping round, and no limit becomes the largest int, which in practice cuts
        // nothing off.
        const int rangliste = limit ? int(std::clamp<qint64>(*limit, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()))
                                    : std::numeric_limits<int>::max();
        // The profile's report type selects the writer; a type without a case here is passed over
        // silently. The section ranking takes no row limit.
        switch (r.at(4).toInt()) {
        case 0:
            WriteWettkampfGruppenrangliste(conn, ctx, subWettID, wettkampfID, f, auswID, rangliste);
            break;
        case 1:
            WriteWettkampfRangliste(conn, ctx, subWettID, wettkampfID, f, auswID, rangliste, &shooters);
            break;
        case 2:
            // This writer receives the optional limit itself, not its int form. The four flags are
            // matched by position, so their order must stay the same as that of the fields in
            // PrizeTableKinds.
            WriteWettkampfEinzelrangliste(conn, f, subWettID, auswID, limit,
                                          {r.at(5).toBool(), r.at(6).toBool(), r.at(7).toBool(), r.at(8).toBool()},
                                          &shooters);
            break;
        case 3:
            WriteWettkampfSektionsrangliste(conn, ctx, subWettID, wettkampfID, f, auswID);
            break;
        default:
            break;
        }
    }

    blankPageRow(f);
    // Closes the page table that was opened before the logo, into which all the parts above have
    // put their rows.
    f.line(QStringLiteral("</table>"));
    FinishReport(f);
}

} // namespace reports
