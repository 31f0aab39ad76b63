/*
 * Turns a ranking in the database into newspaper text. The profile's report number picks a family,
 * the family's query fetches the rows in ranking order, and each row taken becomes one entry that
 * ends with the separator. Heading and entries are then joined, the entries being cut to the
 * column width unless every rank has its own line. Groups take a path of their own because they
 * are numbered and limited field by field. The queries and the code that reads their rows agree on
 * column positions, so both must change together.
 */
#include "printing/PressText.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "evaluation/AuswertungContext.h"
#include "evaluation/SectionRanking.h"

#include <algorithm>
#include <set>

namespace printing {

namespace {

using Sel = PressTextOptions::SelectionKind;

// A value formatted with the pattern; Null adds nothing.
QString pressFormatted(const db::Value& v, const QString& pattern)
{
    // An empty value counts as Null, so a missing result leaves a gap in the entry instead of
    // reading as 0.
    if (v.isNullOrEmpty())
        return QString();
    return FormatNumber(v.toDouble(), pattern);
}

// ---- queries ---------------------------------------------------------------------------------

// The groups of the profile's fields: name, result, first key, field and field name. The field
// comes from the profile's first sub-profile (the lowest subID, so that the choice does not depend
// on how the database happens to return rows); field 0 (or none) lists the groups of every field of
// the profile's exercises. In the group ranking list's order: field by field by name, each field's
// groups by result and keys, equal groups by id.
std::vector<db::Row> groupRows(db::Connection& conn, const PressProfile& profile, const PressTextOptions& o)
{
    const db::Value feld = conn.scalar(
        QStringLiteral("SELECT feldID FROM subauswertung WHERE auswID = ? ORDER BY subID LIMIT 1"), {profile.auswID});
    const qint64 feldID = feld.isNullOrEmpty() ? 0 : feld.toInt();
    // Each group once, also when two sub-profiles name the same exercise.
    QString sql = QStringLiteral(
        "SELECT NAMETEXT(gruppen.gruppenname), gruppen.resultatgrp, gruppen.sort1, feld.feldID, feld.Feldname"
        " FROM uebungen INNER JOIN feld ON uebungen.uebungID = feld.uebungid"
        " INNER JOIN gruppen ON feld.feldID = gruppen.feldid"
        " WHERE uebungen.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)");
    // The values are bound by position: profile, then lowest result, then field. Conditions added
    // to the text below must keep that order.
    db::Params params{profile.auswID};
    if (o.Selection == Sel::FromPoints) {
        sql += QStringLiteral(" AND gruppen.resultatgrp >= ?");
        params.emplace_back(o.MinPoints);
    }
    if (feldID != 0) {
        sql += QStringLiteral(" AND feld.feldID = ?");
        params.emplace_back(feldID);
    }
    // Sorting by field first is required: groupEntries restarts its numbering whenever the field
    // id changes from one row to the next.
    sql += QStringLiteral(" ORDER BY feld.Feldname, feld.feldID, gruppen.resultatgrp DESC, gruppen.sort1 DESC,"
                          " gruppen.sort2 DESC, gruppen.sort3 DESC, gruppen.sort4 DESC, gruppen.gruppenid");
    return conn.query(sql, params);
}

// The groups' entries field by field, numbered from 1 in each field as the group ranking list
// numbers them; when the text covers several fields, each field's entries follow its name.
// UpToRank takes the first groups of each field.
QString groupEntries(const PressTextOptions& options, const std::vector<db::Row>& rows, const QString& resultFormat)
{
    // Counted in a pass of its own, because the first entry already depends on whether more fields
    // follow.
    std::set<qint64> fields;
    for (const db::Row& r : rows)
        fields.insert(r[3].toInt());
    // A limit of 0 or less still gives one group per field, as the loop in ComposePressText gives
    // one entry.
    const qint64 limit = std::max<qint64>(options.RankLimit, 1);
    QString entries;
    std::optional<qint64> field;
    qint64 position = 0;
    for (const db::Row& r : rows) {
        // The empty optional makes the first row open a field, whatever its id. With groups X 380
        // and Y 375 in field A and Z 390 in field B, running text reads "A. 1.X 380. 2.Y 375. B.
        // 1.Z 390. ".
        if (field != r[3].toInt()) {
            field = r[3].toInt();
            position = 0;
            if (fields.size() > 1)
                entries += NullToText(r[4]) + pressSeparator(options);
        }
        // Skips instead of ending the loop, since groups of the next field may still follow.
        if (options.Selection == Sel::UpToRank && position >= limit)
            continue;
        entries += pressListEntry(options, ++position, r[0], r[1], resultFormat, r[2]);
    }
    return entries;
}

std::vector<db::Row> sectionRows(db::Connection& conn, const PressTextOptions& o)
{
    QString sql = QStringLiteral(
        "SELECT sektion.description, sektionsrangliste.sektion, sektionsrangliste.sorta"
        " FROM sektion INNER JOIN sektionsrangliste ON sektion.sektionID = sektionsrangliste.sektionID");
    db::Params params;
    if (o.Selection == Sel::FromPoints) {
        // As the list prints the average and the ranking orders it.
        sql += QStringLiteral(" WHERE PATTERNROUND(sektionsrangliste.sektion, 3) >= ?");
        // With a lowest result of 94.5, an average of 94.4996 is taken, because it is compared as
        // 94.500.
        params.emplace_back(o.MinPoints);
    }
    sql += QStringLiteral(" ORDER BY ") + evaluation::sectionRankingOrder(QStringLiteral("sektionsrangliste"));
    return conn.query(sql, params);
}

std::vector<db::Row> groupRankingRows(db::Connection& conn, const PressTextOptions& o)
{
    // The stored rang orders the rows but is not printed; the entries are numbered by their
    // position in the list.
    QString sql = QStringLiteral("SELECT gruppenname, resultat, rang, sort2 FROM gruppenrang");
    db::Params params;
    if (o.Selection == Sel::FromPoints) {
        sql += QStringLiteral(" WHERE resultat >= ?");
        params.emplace_back(o.MinPoints);
    }
    sql += QStringLiteral(" ORDER BY rang");
    return conn.query(sql, params);
}

// The ranked shooters, each once at his rank: the crown and distinction selections ask whether
// the shooter has such a result row for the exercise instead of joining those rows, which would
// list a shooter with two of them twice.
std::vector<db::Row> pressShooterRows(db::Connection& conn, const PressTextOptions& o,
                                 const std::optional<PressSection>& section)
{
    // The columns stand in the order of the members of PressShooter, which ComposePressText fills
    // by position.
    QString sql = QStringLiteral(
        "SELECT rangierung.rang, rangierung.resultat, schuetzen.namen, schuetzen.vorname,"
        " sektion.description AS sektion, rangierung.sort2, schuetzen.Ort"
        " FROM rangierung INNER JOIN schuetzen ON rangierung.UserID = schuetzen.UserID"
        " INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID");
    QStringList where;
    db::Params params;
    // Each case adds its condition and its value together, and the section follows last, so
    // placeholders and values stay in step. A shooter with a card but no crown passes
    // DistinctionOnly and not CrownOnly.
    switch (o.Selection) {
    case Sel::FromPoints:
        where << QStringLiteral("rangierung.resultat >= ?");
        params.emplace_back(o.MinPoints);
        break;
    case Sel::CrownOnly:
        where << QStringLiteral("EXISTS (SELECT 1 FROM resultat_auswertung ra WHERE ra.userID = schuetzen.UserID"
                                " AND ra.uebungID = ? AND ra.kranz <> 0)");
        params.push_back(o.ExerciseID);
        break;
    case Sel::DistinctionOnly:
        where << QStringLiteral("EXISTS (SELECT 1 FROM resultat_auswertung ra WHERE ra.userID = schuetzen.UserID"
                                " AND ra.uebungID = ? AND (ra.kranz <> 0 OR ra.karte <> 0))");
        params.push_back(o.ExerciseID);
        break;
    // Neither restricts the query; UpToRank is applied by the caller while it writes the entries.
    case Sel::Global:
    case Sel::UpToRank:
        break;
    }
    if (section) {
        where << QStringLiteral("schuetzen.sektionID = ?");
        params.emplace_back(section->sektionID);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY rangierung.rang");
    return conn.query(sql, params);
}

} // namespace

// ---- pieces ----------------------------------------------------------------------------------

PressFamily pressFamily(qint64 report)
{
    switch (report) {
    case 0:
        return PressFamily::Groups;
    case 3:
        return PressFamily::Sections;
    case 4:
        return PressFamily::GroupRanking;
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
        return PressFamily::Individuals;
    default:
        return PressFamily::None;
    }
}

QString pressSeparator(const PressTextOptions& options)
{
    return options.LinePerRank ? kCrLf : QStringLiteral(". ");
}

QString pressPlace(const PressTextOptions& options, const db::Value& sectionName, const db::Value& ort)
{
    QString place;
    // ShowSections wins over the domicile settings, and a missing section name is not replaced by
    // the domicile.
    if (options.ShowSections)
        place = NullToText(sectionName);
    else if (options.IgnorePostcode)
        place = StripDigits(NullToText(ort));
    else
        place = NullToText(ort);
    // The single blank keeps the name and the result apart when there is no place.
    return place.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" (") + place + QStringLiteral(") ");
}

QString pressShooterEntry(const PressTextOptions& options, const QString& resultFormat, const PressShooter& s)
{
    // With rank and second key switched on and the first name first, rank 3, names A and B, place
    // Bern, result 92 and second key 45 give "3.A B (Bern) 92/45. " in running text.
    QString entry;
    if (options.ShowRank)
        entry += NullToText(s.rang) + QLatin1Char('.');
    if (options.FirstNameFirst)
        entry += NullToText(s.vorname) + QLatin1Char(' ') + NullToText(s.namen);
    else
        entry += NullToText(s.namen) + QLatin1Char(' ') + NullToText(s.vorname);
    entry += pressPlace(options, s.sektion, s.ort);
    entry += pressFormatted(s.resultat, resultFormat);
    if (options.ShowSecondPriority)
        entry += QLatin1Char('/') + NullToText(s.sort2);
    return entry + pressSeparator(options);
}

QString pressListEntry(const PressTextOptions& options, qint64 position, const db::Value& name,
                       const db::Value& result, const QString& resultFormat, const db::Value& second)
{
    // The number is written whatever ShowRank says; that option acts on shooters alone.
    QString entry = QString::number(position) + QLatin1Char('.') + NullToText(name) + QLatin1Char(' ')
        + pressFormatted(result, resultFormat);
    if (options.ShowSecondPriority)
        entry += QLatin1Char('/') + NullToText(second);
    return entry + pressSeparator(options);
}

QString pressHeading(const PressTextOptions& options, const QString& description,
                     const std::optional<PressSection>& section)
{
    if (section && !options.LinePerRank)
        return description + QLatin1Char(' ') + section->name;
    return description;
}

QString assemblePressText(const PressTextOptions& options, const QString& heading, const QString& entries)
{
    // Here the entries bring their own line ends. In the other case the heading stays outside the
    // wrapping and may be longer than the column.
    if (options.LinePerRank)
        return heading + kCrLf + entries;
    return heading + kCrLf + WrapPressText(entries, options.ColumnWidth);
}

QString WrapPressText(const QString& text, qint64 width)
{
    QString out;
    // Room for the text plus CR LF for each full line: 100 characters at width 40 reserve 100 + 4
    // + 2. The lower bound of 1 prevents a division by zero.
    out.reserve(text.size() + text.size() / std::max<qint64>(width, 1) * 2 + 2);
    qint64 counter = 1;
    for (QChar c : text) {
        // The counter is the column the next character will take. At width 5, "abcde fg" becomes
        // "abcde" and "fg": the blank meets column 1 and is dropped without moving the counter, so
        // several blanks in a row vanish too.
        if (counter < width) {
            if (c == QLatin1Char(' ') && counter == 1)
                continue;
            out += c;
            ++counter;
        } else {
            // The last column takes its character even if it is a blank, and a text that fills its
            // last line exactly ends with CR LF. At width 1 or less all characters come here, so
            // no blank is dropped.
            out += c;
            out += kCrLf;
            counter = 1;
        }
    }
    return out;
}

// ---- the whole text --------------------------------------------------------------------------

std::optional<QString> ComposePressText(db::Connection& conn, const PressProfile& profile,
                                        const PressTextOptions& options, const std::optional<PressSection>& section)
{
    const PressFamily family = pressFamily(profile.report);
    if (family == PressFamily::None)
        return std::nullopt;
    const QString resultFormat = evaluation::formatForDecimals(profile.stellen);
    // Only an individual ranking is composed per section.
    const std::optional<PressSection> ownSection = family == PressFamily::Individuals ? section : std::nullopt;

    std::vector<db::Row> rows;
    switch (family) {
    case PressFamily::Groups:
        rows = groupRows(conn, profile, options);
        break;
    case PressFamily::Sections:
        rows = sectionRows(conn, options);
        break;
    case PressFamily::GroupRanking:
        rows = groupRankingRows(conn, options);
        break;
    case PressFamily::Individuals:
        rows = pressShooterRows(conn, options, ownSection);
        break;
    case PressFamily::None:
        break;
    }

    // Groups leave here because the loop below keeps one numbering and one limit for the whole
    // list.
    if (family == PressFamily::Groups)
        return assemblePressText(options, pressHeading(options, profile.description, ownSection),
                                 groupEntries(options, rows, resultFormat));
    QString entries;
    qint64 position = 1;
    for (const db::Row& r : rows) {
        switch (family) {
        case PressFamily::Groups:
            break;
        case PressFamily::Sections:
            // Sections keep three decimals whatever the profile says, matching the rounding used
            // by their lowest-result filter.
            entries += pressListEntry(options, position, r[0], r[1], QStringLiteral("0.000"), r[2]);
            break;
        case PressFamily::GroupRanking:
            entries += pressListEntry(options, position, r[0], r[1], resultFormat, r[3]);
            break;
        case PressFamily::Individuals:
            entries += pressShooterEntry(options, resultFormat, PressShooter{r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
            break;
        case PressFamily::None:
            break;
        }
        // Tested after the entry is written and counted in entries, not ranks: with a limit of 3
        // and ranks 1, 2, 3, 3 the fourth shooter is left out.
        if (options.Selection == PressTextOptions::SelectionKind::UpToRank && position >= options.RankLimit)
            break;
        ++position;
    }
    // Without rows the text is the heading and its CR LF.
    return assemblePressText(options, pressHeading(options, profile.description, ownSection), entries);
}

} // namespace printing
