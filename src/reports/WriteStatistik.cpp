/*
 * Writes the statistics report of an evaluation as HTML: distinction quotas with point bands, then
 * participation, weapons, cartridges and groups. statisticsScope picks the profile's exercises,
 * loadStatisticsData reads the rows into one StatisticsData, and the write functions filter and
 * count that data in memory; only the group count is queried while writing. Scope and data must
 * fit together: a scope with a section needs data whose rows keep their section, or inScope
 * rejects them. The work table resultat_auswertung must already hold the run's results. The HTML
 * is written strictly in sequence, with tables opened by one function and closed by another, so
 * the order of the calls matters.
 */
#include "reports/WriteStatistik.h"

#include "app/Converters.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/WeighedWeapons.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"

#include <algorithm>
#include <unordered_map>

namespace reports {

namespace {

using Data = StatisticsData;

// Null and empty text both become "no id", so that a missing section is not mistaken for a section
// with id 0.
std::optional<qint64> optId(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    return v.toInt();
}

// Binds the scope's exercises: "uebungID IN (SELECT ...)" on the profile.
const QString kInProfile = QStringLiteral("IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)");

// The narrowing of the scope's queries over the work table: the row condition and the section,
// appended to a WHERE clause, their values after the query's own.
struct Narrowing {
    // Each part starts with " AND ", so the text can be appended only to a query that already has
    // a WHERE condition.
    QString sql;
    db::Params values;
    bool keyed = false; // rows keep their section (the schuetzen alias "sc" is joined)
};

// A row condition may name only what all the narrowed queries have: the alias ra, and sc only when
// the result is keyed, because the weapon and cartridge queries join schuetzen in that case alone.
Narrowing narrowing(const StatisticsScope& scope, bool perSection)
{
    Narrowing n;
    // A scope with a section is keyed even without perSection: its condition names sc.sektionID,
    // and the weapon and cartridge queries would fail without the join that keyed switches on.
    n.keyed = perSection || scope.sektionID.has_value();
    if (!scope.rowCondition.isEmpty()) {
        // The parentheses keep an OR within the row condition from loosening the conditions before
        // it.
        n.sql += QStringLiteral(" AND (") + scope.rowCondition + QLatin1Char(')');
        n.values.insert(n.values.end(), scope.rowValues.begin(), scope.rowValues.end());
    }
    // The section comes after the row condition in both the text and the values. The placeholders
    // are bound by position, so the two must stay in the same order.
    if (scope.sektionID) {
        n.sql += QStringLiteral(" AND sc.sektionID = ?");
        n.values.push_back(*scope.sektionID);
    }
    return n;
}

db::Params params(db::Params own, const Narrowing& n)
{
    own.insert(own.end(), n.values.begin(), n.values.end());
    return own;
}

// Whether a row of a section belongs to the scope.
bool inScope(const StatisticsScope& scope, const std::optional<qint64>& sektionID)
{
    // An empty sektionID never equals a set one, so a row without a section belongs only to a
    // scope without a section.
    return !scope.sektionID || sektionID == scope.sektionID;
}

} // namespace

// With perSection the rows keep their section but are not filtered by it, so one load can serve a
// scope for each section in turn. Weapons and cartridges are then grouped by section too: writing
// such data with a scope that has no section would print a weapon once per section instead of once
// in all.
StatisticsData loadStatisticsData(db::Connection& conn, const StatisticsScope& scope, bool perSection)
{
    Data d;
    const Narrowing n = narrowing(scope, perSection);
    d.perSection = n.keyed;
    // The constant NULL keeps the column positions the same in both modes. It also keeps the
    // DISTINCT on the categories from returning a category once per section when sections are not
    // wanted.
    const QString section = n.keyed ? QStringLiteral("sc.sektionID") : QStringLiteral("NULL");

    // The outer joins keep rows whose shooter, weapon or category is missing. The category is
    // joined only if the shooter exists, so a filled KategorieID proves all three at once, and
    // counted() needs no other test for them.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT ra.uebungID, ra.gewehrID, k.KategorieID, ra.resultat, ra.kranz, ra.karte,"
                            " ra.akarte, sc.sektionID FROM resultat_auswertung ra"
                            " LEFT JOIN schuetzen sc ON sc.UserID = ra.userID"
                            " LEFT JOIN gewehr g ON g.gewehrID = ra.gewehrID"
                            " LEFT JOIN kategorie k ON k.KategorieID = g.kategorieID AND sc.UserID IS NOT NULL"
                            " WHERE ra.uebungID ")
                 + kInProfile + n.sql,
             params({scope.auswID}, n))) {
        Data::Result l;
        l.uebungID = int(r.at(0).toInt());
        l.gewehrID = int(r.at(1).toInt());
        if (!r.at(2).isNull())
            l.kategorieID = int(r.at(2).toInt());
        l.resultat = optDouble(r.at(3));
        // Columns 4 to 6 are kranz, karte and akarte. The limits below are read in the same order,
        // so one index (0, 1 or 2) selects the flag and the limit that belong together;
        // Member::flag relies on this.
        for (int f = 0; f < 3; ++f)
            l.flag[f] = IsTrue(r.at(4 + f));
        // Left empty when not keyed, like the NULL section of the other lists, so that a result's
        // section is there exactly when d.perSection says so.
        if (n.keyed)
            l.sektionID = optId(r.at(7));
        d.results.push_back(l);
    }

    // The weapon categories of the exercises' rows, by the category text.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT DISTINCT ra.uebungID, ra.kategorie, k.KategorieID, ") + section
                 + QStringLiteral(" FROM resultat_auswertung ra INNER JOIN kategorie k ON k.kategorie = ra.kategorie"
                                  " LEFT JOIN schuetzen sc ON sc.UserID = ra.userID WHERE ra.uebungID ")
                 + kInProfile + n.sql + QStringLiteral(" ORDER BY ra.kategorie, k.KategorieID"),
             params({scope.auswID}, n)))
        d.categories.push_back({int(r.at(0).toInt()), optId(r.at(3)), r.at(1).toString(), int(r.at(2).toInt())});

    // Every weapon of a category name the rows hold, used or not.
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT c.kategorie, g.gewehrID, g.description"
             " FROM (SELECT DISTINCT kategorie FROM resultat_auswertung) c"
             " INNER JOIN kategorie k ON k.kategorie = c.kategorie INNER JOIN gewehr g ON g.kategorieID = k.KategorieID"
             " ORDER BY g.description, g.gewehrID")))
        d.weaponsOf[r.at(0).toString()].push_back({int(r.at(1).toInt()), r.at(2).toString()});

    // The limits of the exercises' programmes, with existing age categories only.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT k.progID, k.kategorieID, k.kranz, k.karte, k.akarte, a.kurz FROM kranz k"
                            " INNER JOIN altersstufen a ON a.alterID = k.alterID"
                            " WHERE k.progID IN (SELECT u.progID FROM uebungen u WHERE u.uebungID ")
                 + kInProfile + QStringLiteral(") ORDER BY a.kurz, a.alterID, k.kranzID"),
             {scope.auswID}))
        d.limitsOf[int(r.at(0).toInt())].push_back(
            {int(r.at(1).toInt()), {optDouble(r.at(2)), optDouble(r.at(3)), optDouble(r.at(4))}, r.at(5).toString()});

    // Translates an alterID into its position in alterIDs and kurz. With the ids 3, 7 and 9, the
    // id 7 becomes 1, and that position indexes the age counts in writeParticipation.
    std::unordered_map<int, size_t> ageIndex;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT alterID, kurz FROM altersstufen ORDER BY alterID"))) {
        // The size is taken before the push_back, which makes it the position the new entry is
        // about to get. Swapping the two lines would shift all positions by one.
        ageIndex.emplace(int(r.at(0).toInt()), d.alterIDs.size());
        d.alterIDs.push_back(int(r.at(0).toInt()));
        d.kurz << r.at(1).toString();
    }
    // Ordered by name, because writeParticipation walks this list to print its section rows.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT sektionID, description FROM sektion"
                                                      " ORDER BY description, sektionID")))
        d.sections.emplace_back(r.at(0).toInt(), r.at(1).toString());

    // The participant rows: results above 0 that the ranking weighs, with the shooter's age category,
    // sex and section.
    const QString weighed = QStringLiteral(" AND ") + evaluation::weighedWeapon(QStringLiteral("ra.gewehrID"));
    // This gives one row per result, not per shooter: someone with results in two exercises
    // appears twice, and writeParticipation reduces them to one for the total. The user id comes
    // from the result row, so it is kept even if no schuetzen row matches.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT ra.uebungID, sc.UserID, sc.alterskatid, sc.frau, sc.sektionID,"
                                                      " ra.userID FROM resultat_auswertung ra LEFT JOIN schuetzen sc"
                                                      " ON sc.UserID = ra.userID WHERE ra.resultat > 0")
                                           + weighed + QStringLiteral(" AND ra.uebungID ") + kInProfile + n.sql,
                                       params({scope.auswID}, n))) {
        Data::Participant p;
        p.uebungID = int(r.at(0).toInt());
        p.userID = optId(r.at(5));
        if (!r.at(1).isNull()) {
            // An empty age category, or one that altersstufen does not hold, leaves p.age empty.
            // The participant still counts for the exercise but appears under no age category.
            if (!r.at(2).isNullOrEmpty())
                if (const auto a = ageIndex.find(int(r.at(2).toInt())); a != ageIndex.end())
                    p.age = a->second;
            p.woman = IsTrue(r.at(3));
            p.sektionID = optId(r.at(4));
        }
        d.participants.push_back(p);
    }

    // Weapons and cartridges over every participant row of the work table (every exercise of it).
    // A weapon's line counts the shooters who shot with it, each once, as the total below them
    // counts shooters; weapons of one name count together.
    const QString join = n.keyed ? QStringLiteral(" INNER JOIN schuetzen sc ON sc.UserID = ra.userID") : QString();
    // Splits each weapon and ammunition line by section, so that inScope can later pick the lines
    // of one section. It must stay in step with the selected section column.
    const QString group = n.keyed ? QStringLiteral(", sc.sektionID") : QString();
    // The NULL stands where the cartridge queries select the calibre, so that all Sum lists share
    // one column order: description, calibre, value, section. The query has no profile condition,
    // hence no value of its own, and n.values is bound directly.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT g.description, NULL, Count(DISTINCT ra.userID), ") + section
                                           + QStringLiteral(" FROM resultat_auswertung ra"
                                                            " INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID")
                                           + join + QStringLiteral(" WHERE ra.resultat > 0") + weighed + n.sql
                                           + QStringLiteral(" GROUP BY g.description") + group
                                           + QStringLiteral(" ORDER BY g.description"),
                                       n.values))
        d.weapons.push_back({optId(r.at(3)), r.at(0).toString(), r.at(1), double(r.at(2).toInt())});
    // These are distinct pairs of section and shooter, counted for the total below the weapons.
    // That total can be smaller than the sum of the lines: if A shot with two weapons and B with
    // one of them, the lines show 2 and 1, but the total is 2.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT DISTINCT ") + section
                                           + QStringLiteral(", ra.userID FROM resultat_auswertung ra"
                                                            " INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID")
                                           + join + QStringLiteral(" WHERE ra.resultat > 0 AND ra.userID IS NOT NULL") + weighed
                                           + n.sql,
                                       n.values))
        d.weaponShooters.emplace_back(optId(r.at(0)), r.at(1).toInt());
    // The ammunition is found through the weapon of the result, so results with a weapon that has
    // no munition row add no cartridges. The exercise is joined for its progID, which the two
    // calls of sums use to reach the shot numbers.
    const QString ammunition = QStringLiteral(
        " FROM resultat_auswertung ra INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID"
        " INNER JOIN munition m ON m.munID = g.munID INNER JOIN uebungen u ON u.uebungID = ra.uebungID") + join;
    // Runs one cartridge query: value is the SQL expression to add up and from is the join that
    // supplies its table. Each result row contributes the shots of its exercise's programme, so a
    // shooter with two results uses cartridges twice.
    const auto sums = [&](const QString& value, const QString& from, std::vector<Data::Sum>& out) {
        for (const db::Row& r : conn.query(QStringLiteral("SELECT m.description, m.kaliber, ") + value
                                               + QStringLiteral(", ") + section + ammunition + from
                                               + QStringLiteral(" WHERE ra.resultat > 0") + weighed + n.sql
                                               + QStringLiteral(" GROUP BY m.description, m.kaliber") + group
                                               + QStringLiteral(" ORDER BY m.description, m.kaliber"),
                                           n.values))
            out.push_back({optId(r.at(3)), r.at(0).toString(), r.at(1), r.at(2).isNull() ? 0 : r.at(2).toDouble()});
    };
    // The join repeats each result once per subprogramme, so the sum covers all parts of the
    // programme. Two results in a programme with parts of 10 and 5 shots, both with res 0, give
    // 30. A part whose res is not 0 adds resschuesse instead; a null res falls to the ELSE and
    // adds schuesse.
    sums(QStringLiteral("Sum(CASE WHEN sp.res <> 0 THEN IfNull(sp.resschuesse, 0) ELSE IfNull(sp.schuesse, 0) END)"),
         QStringLiteral(" INNER JOIN subprogramme sp ON sp.progID = u.progID"), d.programmeCartridges);
    // Trial shots belong to the programme as a whole, which is why they have a query of their own.
    // Joined together with the subprogrammes, 5 trial shots in a programme of three parts would be
    // added as 15 per result.
    sums(QStringLiteral("Sum(IfNull(p.probe, 0))"), QStringLiteral(" INNER JOIN programme p ON p.progID = u.progID"),
         d.trialCartridges);
    return d;
}

namespace {

// A result of the page: one the ranking weighs (its shooter, weapon and category exist) with points
// above 0, the gate every distinction passes. A result the profile weighs to 0 or to nothing (a
// weapon factor of 0) is one: the list prints it with the distinction its points reached.
bool counted(const Data::Result& l)
{
    return l.kategorieID && l.resultat && *l.resultat > 0;
}

// One kind of distinction and its texts. Both texts are written without Html(), so they must
// already be valid HTML. The quota label follows the date directly and needs to bring its own
// leading space.
struct Member {
    QString heading;
    QString quotaLabel;
    int flag; // index into Result::flag and Limit::limit
};

void spacer(ReportFile& file)
{
    file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"9\">&nbsp;</td>"), QStringLiteral("</tr>")});
}

// Writes the block of one distinction: its total, then for each exercise the quota, the categories
// with their weapons, and the bands. Each quota has its own base, namely the counted results of
// the exercise, of the category or of the weapon. A category with 2 distinctions among 8 results
// shows 25 percent, whatever the other categories did.
void writeMember(ReportFile& file, const StatisticsScope& scope, const Member& m, const Data& data)
{
    const std::vector<Data::Limit> none;
    // Every distinction the ranking handed out, as its quotas and bands count them.
    qint64 headline = 0;
    // All three tests together form the condition of the ?: operator. Unlike the quotas below,
    // this total runs over all loaded exercises at once.
    for (const Data::Result& l : data.results)
        headline += l.flag[m.flag] && counted(l) && inScope(scope, l.sektionID) ? 1 : 0;
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"8\" class=\"NormalFett\" nowrap>") + m.heading + QStringLiteral("</td>"),
        QStringLiteral("<td>"),
        QStringLiteral("<div align=\"right\" class=\"NormalFett\">") + QString::number(headline) + QStringLiteral("</div>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
    spacer(file);

    for (const StatisticsExercise& e : scope.exercises) {
        // The scope's rows of the exercise.
        std::vector<const Data::Result*> rows;
        qint64 n = 0, k = 0;
        for (const Data::Result& l : data.results)
            if (l.uebungID == e.uebungID && inScope(scope, l.sektionID)) {
                // The pointers refer to data.results, which stays unchanged while the block is
                // written. Rows that do not count are collected too, so the loops over rows below
                // must test counted() again.
                rows.push_back(&l);
                if (counted(l)) {
                    ++n;
                    k += l.flag[m.flag] ? 1 : 0;
                }
            }
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td colspan=\"9\">"),
            QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
            QStringLiteral("<tr>"),
            (scope.splitExerciseHeading ? QStringLiteral("<td bgcolor=\"#EFEDED\" class=\"NormalFett\">")
                                        : QStringLiteral("<td bgcolor=\"#EFEDED\" class=\"NormalFett\" colspan=\"9\">"))
                + Html(e.description) + QLatin1Char(' ') + DateText(e.datum) + m.quotaLabel + QLatin1Char('(')
                + quotaText(k, n) + QStringLiteral("%)</td>"),
        });
        // The split heading cell has no colspan, so this empty cell fills the other eight of the
        // nine columns with the same background.
        if (scope.splitExerciseHeading)
            file.line(QStringLiteral("<td colspan=\"8\" bgcolor=\"#EFEDED\"></td>"));
        file.line(QStringLiteral("</tr>"));

        // A programme without limits gets the empty list instead of being skipped. Its
        // distinctions then all end up in the row for those outside the bands.
        const auto limitsFound = data.limitsOf.find(e.progID);
        const std::vector<Data::Limit>& programmeLimits = limitsFound == data.limitsOf.end() ? none : limitsFound->second;
        for (const Data::Category& c : data.categories) {
            // The list holds the categories of all exercises and, when loaded per section, of all
            // sections; this picks those of the current exercise and scope.
            if (c.uebungID != e.uebungID || !inScope(scope, c.sektionID))
                continue;
            const int kategorieID = c.kategorieID;

            // The distinct limits, highest first, with the age categories that have each.
            std::vector<std::optional<double>> limits;
            // The map merges equal limits and sorts them in one step. Limits of 85 for age
            // category A and 82 for B and C give 85 with "A" and 82 with "B/C". Age categories
            // without a limit for this distinction are left out.
            std::map<double, QStringList, std::greater<>> ages;
            for (const Data::Limit& l : programmeLimits)
                if (l.kategorieID == kategorieID && l.limit[m.flag])
                    ages[*l.limit[m.flag]] << Html(l.kurz);
            // Copied in map order, so limits[i], bands[i] and the printed row i belong together,
            // and bandOf gets the descending order it needs.
            for (const auto& [limit, kurz] : ages)
                limits.push_back(limit);
            // The category's results and distinctions, and its distinctions by band: the band of
            // the points the limits were applied to.
            qint64 nc = 0, kc = 0;
            std::vector<qint64> bands(limits.size(), 0);
            for (const Data::Result* l : rows) {
                if (l->kategorieID != kategorieID || !counted(*l))
                    continue;
                ++nc;
                if (!l->flag[m.flag])
                    continue;
                ++kc;
                // A result that lies in no band gives -1. It is then counted in kc but in no band,
                // and that difference becomes the row for the rest.
                const int band = bandOf(*l->resultat, limits);
                if (band >= 0)
                    ++bands[size_t(band)];
            }
            // With 7 distinctions in the category and bands of 4 and 2, the sum is 6 and one
            // distinction is left outside.
            qint64 inBands = 0;
            for (const qint64 b : bands)
                inBands += b;
            // Distinctions below every limit (all figures hit), between two bands or of a category
            // without limits: a row of their own, so that the bands add up to the category's total.
            const qint64 outside = kc - inBands;
            // A category with neither limits nor distinctions prints no rows of its own, but the
            // rule after it is still written.
            if (!limits.empty() || outside > 0) {
                QStringList weapons;
                if (const auto w = data.weaponsOf.find(c.text); w != data.weaponsOf.end())
                    for (const Data::Weapon& g : w->second) {
                        // Every weapon of the category is listed, including those nobody used. For
                        // these both counts stay 0, which quotaText turns into a quota of zero.
                        qint64 nw = 0, kw = 0;
                        for (const Data::Result* l : rows)
                            if (l->kategorieID == kategorieID && l->gewehrID == g.gewehrID && counted(*l)) {
                                ++nw;
                                kw += l->flag[m.flag] ? 1 : 0;
                            }
                        weapons << Html(g.description) + QStringLiteral(" (") + quotaText(kw, nw) + QStringLiteral("%)");
                    }
                const QString categoryCell = QStringLiteral("<td width=\"350\">Catégorie ") + Html(c.text)
                    + QStringLiteral(" (") + quotaText(kc, nc) + QStringLiteral("%), ") + weapons.join(QStringLiteral(", "))
                    + QStringLiteral("</td>");
                const QString totalCell = QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(kc)
                    + QStringLiteral("</div></td>");
                // The category cell stands only in the first row and the total only in the last
                // one, which is the lowest band or, if there is one, the row for the rest. The
                // upper end shown is the next higher limit minus 1: limits of 85 and 82 print as
                // "85 -" with an open end and "82 - 84".
                for (size_t i = 0; i < limits.size(); ++i) {
                    // The value comes from the keys of ages, so the lookup ages[limit] further
                    // down finds its entry and adds none.
                    const double limit = *limits[i];
                    file.lines({
                        QStringLiteral("<tr class=\"Normal\">"),
                        i == 0 ? categoryCell : QStringLiteral("<td width=\"350\"></td>"),
                        QStringLiteral("<td width=\"20\">") + scope.texts.with + QStringLiteral("</td>"),
                        QStringLiteral("<td width=\"30\"><div align=\"right\">") + NumberText(limit)
                            + QStringLiteral("</div></td>"),
                        QStringLiteral("<td width=\"30\"><div align=\"center\">-</div></td>"),
                        QStringLiteral("<td width=\"50\"><div align=\"left\">")
                            + (i == 0 ? QString() : NumberText(*limits[i - 1] - 1)) + QStringLiteral("</div></td>"),
                        QStringLiteral("<td width=\"50\">Points</td>"),
                        QStringLiteral("<td width=\"50\">(") + ages[limit].join(u'/') + QStringLiteral(")</td>"),
                        QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(bands[i])
                            + QStringLiteral("</div></td>"),
                        i + 1 == limits.size() && outside == 0 ? totalCell : QStringLiteral("<td width=\"50\">&nbsp;</td>"),
                        QStringLiteral("</tr>"),
                    });
                }
                // The text cell spans the six columns that a band row uses for its label, range,
                // unit and age categories, so the count and the total stay aligned. Without limits
                // no band row came before, so this row has to carry the category cell itself.
                if (outside > 0)
                    file.lines({
                        QStringLiteral("<tr class=\"Normal\">"),
                        limits.empty() ? categoryCell : QStringLiteral("<td width=\"350\"></td>"),
                        QStringLiteral("<td colspan=\"6\">") + scope.texts.outsideBands + QStringLiteral("</td>"),
                        QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(outside)
                            + QStringLiteral("</div></td>"),
                        totalCell,
                        QStringLiteral("</tr>"),
                    });
            }
            file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"9\"><hr size=\"1\"></td>"),
                        QStringLiteral("</tr>")});
        }
        if (scope.closeExerciseTables)
            file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
    }
}

// counts must have an entry for each element of alterIDs, in the same order. Categories with a
// count of 0 are listed too: counts of 3 and 0 give "A=3 B=0 ", followed by the text for women and
// their number. Women are an extra figure and are also contained in the age counts if their
// category is known.
QString ageText(const Data& data, const std::vector<qint64>& counts, qint64 women, const StatisticsTexts& texts)
{
    QString out;
    for (size_t i = 0; i < data.alterIDs.size(); ++i)
        out += Html(data.kurz[qsizetype(i)]) + QLatin1Char('=') + QString::number(counts[i]) + QLatin1Char(' ');
    return out + texts.women + QString::number(women);
}

// A horizontal rule across the participation table, which has five columns rather than the nine of
// the table around it.
const QString kRule5[] = {QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"5\">"), QStringLiteral("<hr size=\"1\">"),
                          QStringLiteral("</td>"), QStringLiteral("</tr>")};

// One cartridge list: rows per ammunition and its total row; returns the total.
double cartridges(ReportFile& file, const StatisticsScope& scope, const std::vector<Data::Sum>& sums,
                  const QString& totalText)
{
    double total = 0;
    for (const Data::Sum& s : sums) {
        if (!inScope(scope, s.sektionID))
            continue;
        total += s.value;
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"Normal\" width=\"250\">") + Html(s.description) + QLatin1Char(' ')
                + Html(Stored(s.kaliber)) + QStringLiteral(" mm</td>"),
            QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"right\">") + NumberText(s.value)
                + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
    }
    // The total row is written even if no ammunition matched the scope, and then shows 0.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=\"top\" width=\"250\" class=\"Normal\">") + totalText + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">") + NumberText(total)
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
    });
    return total;
}

} // namespace

// Gives k as a percentage of n with two decimals; callers add the percent sign themselves. 3 of 8
// is 100 / 8 * 3 = 37.5. With n at 0 the divisor becomes 1, and since callers count k among the
// same n results, k is 0 as well and the quota is 0.
QString quotaText(qint64 k, qint64 n)
{
    return Fmt(db::Value(100.0 / double(n == 0 ? 1 : n) * double(k)), QStringLiteral("0.00"));
}

// The limits must be in descending order. A band reaches from its own limit, included, up to the
// next higher one, excluded. For 85, 82 and 78, a result of 85 gives 0, 84 gives 1 and 70 gives
// -1. Empty limits are passed over but keep their index, so the result still fits the caller's
// list; an empty list gives -1.
int bandOf(double result, const std::vector<std::optional<double>>& limits)
{
    std::optional<double> upper;
    for (size_t i = 0; i < limits.size(); ++i) {
        if (!limits[i])
            continue;
        if (*limits[i] <= result && (!upper || result < *upper))
            return int(i);
        upper = limits[i];
    }
    return -1;
}

// Report 0 counts groups with a result above 0 on the fields of the profile's exercises, while
// report 4 counts the different group names in gruppen_ausgewertet. Other reports have no groups
// to count and get 0.
qint64 groupCount(db::Connection& conn, const StatisticsScope& scope)
{
    if (scope.report == 0)
        return conn
            .scalar(QStringLiteral("SELECT Count(*) FROM gruppen g INNER JOIN feld f ON f.feldID = g.feldid"
                                   " WHERE g.resultatgrp > 0 AND f.uebungid ")
                        + kInProfile,
                    {scope.auswID})
            .toInt();
    if (scope.report == 4)
        return conn.scalar(QStringLiteral("SELECT Count(DISTINCT gruppenname) FROM gruppen_ausgewertet")).toInt();
    return 0;
}

// The profile comes from the global currentAuswID, not from ctx, so it has to be set before the
// call. Section, row condition and texts keep their defaults, and a caller that wants others sets
// them on the returned scope.
StatisticsScope statisticsScope(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    StatisticsScope s;
    s.auswID = currentAuswID;
    s.report = ctx.auswReport;
    s.fieldShooting = ctx.fieldShooting;
    // The order chosen here is the order of the exercises in all blocks; the id settles the order
    // of exercises with the same description.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT u.uebungID, u.description, u.Datum, u.progID FROM uebungen u"
                                                      " WHERE u.uebungID ")
                                           + kInProfile + QStringLiteral(" ORDER BY u.description, u.uebungID"),
                                       {s.auswID}))
        s.exercises.push_back({int(r.at(0).toInt()), r.at(1).toString(), r.at(2), int(r.at(3).toInt())});
    return s;
}

// Loads the data for this block alone. A caller that writes several blocks should load once and
// pass the data, as WriteStatistik does, to avoid running all the queries again.
void writeDistinctions(ReportFile& file, db::Connection& conn, const StatisticsScope& scope)
{
    writeDistinctions(file, scope, loadStatisticsData(conn, scope, false));
}

void writeDistinctions(ReportFile& file, const StatisticsScope& scope, const StatisticsData& data)
{
    // The last value of each entry is the index into the flags and limits of the loaded data: 0
    // for kranz, 1 for karte and, below, 2 for akarte.
    std::vector<Member> members = {{scope.texts.crowns, scope.texts.crownQuota, 0},
                                   {scope.texts.cards, scope.texts.cardQuota, 1}};
    if (!scope.fieldShooting && scope.specialCards)
        members.push_back({scope.texts.specialCards, scope.texts.cardQuota, 2});
    for (const Member& m : members) {
        writeMember(file, scope, m, data);
        spacer(file);
    }
}

void writeParticipation(ReportFile& file, db::Connection& conn, const StatisticsScope& scope)
{
    writeParticipation(file, conn, scope, loadStatisticsData(conn, scope, false));
}

// Writes two tables: the participation per exercise and section with a total, then the weapons on
// the left beside the cartridges on the right, with the groups below for some reports. The
// connection is needed only for the group count.
void writeParticipation(ReportFile& file, db::Connection& conn, const StatisticsScope& scope, const StatisticsData& data)
{
    const StatisticsTexts& t = scope.texts;
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"250\" class=\"NormalFett\">") + t.statistics + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\"></div></td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td>"),
        QStringLiteral("<td colspan=\"2\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr class=\"Normal\">"),
        QStringLiteral("<td width=\"250\">&nbsp;</td>"),
        QStringLiteral("<td width=\"50\">&nbsp;</td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td>"),
        QStringLiteral("<td colspan=\"2\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });

    // All count vectors get this size. Participant::age is a position in the alterIDs of the same
    // data, so it is a valid index into them.
    const size_t ages = data.alterIDs.size();
    // The total counts shooters: each once, whatever his results in the exercises.
    std::map<qint64, const Data::Participant*> shooters;
    for (const StatisticsExercise& e : scope.exercises) {
        std::vector<qint64> counts(ages, 0);
        qint64 count = 0, women = 0;
        std::map<qint64, std::pair<std::vector<qint64>, qint64>> sections; // ages and women by section
        for (const Data::Participant& p : data.participants) {
            if (p.uebungID != e.uebungID || !inScope(scope, p.sektionID))
                continue;
            // emplace keeps the first row of a shooter and ignores later ones. Someone with
            // results in two exercises counts in both exercise rows but once in the total. Rows
            // without a user id cannot be told apart and stay out of the total.
            if (p.userID)
                shooters.emplace(*p.userID, &p);
            ++count;
            if (p.age)
                ++counts[*p.age];
            women += p.woman ? 1 : 0;
            if (p.sektionID) {
                auto& s = sections[*p.sektionID];
                // Sizes the vector when the section is met for the first time; for later
                // participants the size already fits and the counts are kept.
                s.first.resize(ages, 0);
                if (p.age)
                    ++s.first[*p.age];
                s.second += p.woman ? 1 : 0;
            }
        }
        file.lines({
            QStringLiteral("<tr class=\"Normal\">"),
            QStringLiteral("<td width=\"250\">") + Html(e.description) + QStringLiteral(" (") + DateText(e.datum)
                + QStringLiteral(")</td>"),
            QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(count)
                + QStringLiteral("</div></td>"),
            QStringLiteral("<td width=\"80\"><div align=\"center\"></div></td>"),
            QStringLiteral("<td colspan=\"2\"><div align=\"left\">") + ageText(data, counts, women, t)
                + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
        for (const QString& l : kRule5)
            file.line(l);
        // Walks the sections by name, since the map is sorted by id. Sections without a
        // participant in this exercise get no row.
        for (const auto& [sektionID, name] : data.sections) {
            const auto s = sections.find(sektionID);
            if (s == sections.end())
                continue;
            // A section's figure is the sum of its age counts, so it covers the participants with
            // a known age category.
            qint64 sum = 0;
            for (qint64 c : s->second.first)
                sum += c;
            file.lines({
                QStringLiteral("<tr class=\"kursivNormal\">"),
                QStringLiteral("<td width=\"250\">") + Html(name) + QStringLiteral("</td>"),
                QStringLiteral("<td width=\"50\"><div align=\"right\">") + QString::number(sum)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"80\"><div align=\"center\"></div></td>"),
                QStringLiteral("<td colspan=\"2\"><div align=\"left\">") + ageText(data, s->second.first, s->second.second, t)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("</tr>"),
            });
        }
        for (const QString& l : kRule5)
            file.line(l);
    }

    std::vector<qint64> totals(ages, 0);
    qint64 allWomen = 0;
    // Age and sex come from the shooter's own record, not from the result, so it does not matter
    // which of his rows was kept.
    for (const auto& [userID, p] : shooters) {
        if (p->age)
            ++totals[*p->age];
        allWomen += p->woman ? 1 : 0;
    }
    const qint64 allParticipants = qint64(shooters.size());
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"250\" class=\"Normal\">") + t.shooters + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">") + QString::number(allParticipants)
            + QStringLiteral("</div></td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td><td colspan=\"2\"><div align=\"left\" class=\"NormalFett\">")
            + ageText(data, totals, allWomen, t) + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr><td colspan=\"9\">&nbsp;</td></tr>"),
    });

    // Weapons and cartridges.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=\"top\">"),
        QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
    });
    // The values are counts held as double because weapons share the Sum type with the cartridges;
    // the cast prints them as whole numbers.
    for (const Data::Sum& w : data.weapons) {
        if (!inScope(scope, w.sektionID))
            continue;
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td class=\"Normal\" width=\"250\">") + Html(w.description) + QStringLiteral("</td>"),
            QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">") + QString::number(qint64(w.value))
                + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
    }
    // The pairs are already distinct, so counting those in scope counts each shooter once, even if
    // he used several weapons.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal\" width=\"250\">") + t.shooters + QStringLiteral("</td>"),
        QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">")
            + QString::number(std::count_if(data.weaponShooters.begin(), data.weaponShooters.end(),
                                            [&scope](const auto& w) { return inScope(scope, w.first); }))
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("<td width=\"80\">&nbsp;</td>"),
        QStringLiteral("<td valign=\"top\">"),
        QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
    });
    // Each call writes its rows straight into the open table, so the order of these two calls is
    // the order on the page. The returned totals are added for the closing row.
    const double programmeTotal = cartridges(file, scope, data.programmeCartridges, t.programmeCartridges);
    const double trialTotal = cartridges(file, scope, data.trialCartridges, t.trialCartridges);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td valign=\"top\" width=\"250\" class=\"NormalFett\">") + t.allCartridges + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">") + NumberText(programmeTotal + trialTotal)
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });

    // These are the two reports for which groupCount has a query. A further report with groups
    // needs a change in both places.
    if (scope.report == 0 || scope.report == 4)
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td valign=\"top\">"),
            QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"250\">&nbsp;</td>"),
            QStringLiteral("<td width=\"50\">&nbsp;</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"250\" class=\"Normal\">") + t.groups + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"Normal\">")
                + QString::number(groupCount(conn, scope)) + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("</table>"),
            QStringLiteral("</td>"),
            QStringLiteral("<td width=\"80\">&nbsp;</td>"),
            QStringLiteral("<td>&nbsp;</td>"),
            QStringLiteral("</tr>"),
        });
    file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

// Leaves its table open, together with the row and cell around it. The blocks that follow add
// their nine-column rows to this table, and the caller ends it after the last block.
void contentStart(ReportFile& file, const QString& description)
{
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"11\" class=\"Normal10\">") + Html(description) + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<hr size=\"1\">"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
}

bool WriteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    // The check comes before OpenReportFile, so that a run without results opens no report file.
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt() == 0) {
        ui::Ui().msgBox(QStringLiteral("Pas de résultats disponibles!"), ui::Icon::Information, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return false;
    }
    const ReportLogo logo = GetReportLogo();
    const StatisticsScope scope = statisticsScope(conn, ctx);
    ReportFile file = OpenReportFile(ctx.auswDescription);

    // The text for all sections remains if auswSektion matches no section. It passes through
    // Html() below like a section name, so it must be plain text, while the texts of the blocks
    // are written as they are.
    QString section = scope.texts.allSections;
    if (const auto s = conn.queryOne(QStringLiteral("SELECT description FROM sektion WHERE sektionID = ?"),
                                     {ctx.auswSektion}))
        section = s->at(0).toString();
    // kursivNormal is added to the standard classes because the section rows of the participation
    // table use it.
    WriteReportHead(file, standardClasses() << styles::kursivNormal);
    // The heading cell spans two lines of the file.
    Write680Header(file, logo,
                   QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\"><br> ")
                       + Html(ctx.auswDescription) + QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>\r\nSection(s): ")
                       + Html(section) + QStringLiteral(" &nbsp;&nbsp;&nbsp;</td>"));
    contentStart(file, ctx.auswDescription);
    // Loaded once for both blocks. The scope has no section here, so the rows are not split by
    // section and each weapon name gives a single line.
    const StatisticsData data = loadStatisticsData(conn, scope, false);
    writeDistinctions(file, scope, data);
    writeParticipation(file, conn, scope, data);
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
    return true;
}

} // namespace reports
