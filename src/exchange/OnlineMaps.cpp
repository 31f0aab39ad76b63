/*
 * Carries the passage map and the column map between text grids, numbers and the online database,
 * and lists what is wrong with them before a start. A passage row holds the exercise number in
 * column 0, the passage index in 2, the shot range in 3 and 4, the low-shot range in 5 and 6 and
 * the programme's shot count in 7. keptMaps reads what keepMaps stored, and followProgramme lays
 * one such kept row over a row of the current programme. The shot count stored beside the ranges
 * links the two: it tells whether kept ranges still belong to the programme as it is now.
 */
#include "exchange/OnlineImport.h"

#include "platform/db/Connection.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace online {

namespace {

// A grid cell as a whole number: empty counts as 0; nullopt for digits beyond 32 bits.
std::optional<int> cellNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is no number counts as 0 like an empty cell, so nullopt means only a number out of
    // range.
    if (!ok)
        return 0;
    if (std::fabs(v) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
    return int(std::nearbyint(v));
}

// A number too large reads as 0 here; startRuleLines asks cellNumber itself to report it.
int shotCell(const QString& text)
{
    return cellNumber(text).value_or(0);
}

// Compares the text as written, not its number: "0.0" passes here although shotCell reads it as 0.
bool emptyOrZero(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("0");
}

} // namespace

// The inner join leaves out exercises whose programme has no parts. Both shot sums are added, so
// parts with 2 and 10 shots in the two columns give 12.
std::vector<ExerciseShots> exercisesWithShots(db::Connection& main)
{
    std::vector<ExerciseShots> out;
    for (const db::Row& r : main.query(QStringLiteral(
             "SELECT uebungen.uebungID, uebungen.description, Sum(subprogramme.resschuesse),"
             " Sum(subprogramme.schuesse) FROM uebungen INNER JOIN subprogramme ON uebungen.progID = subprogramme.progID"
             " GROUP BY uebungen.uebungID, uebungen.description"
             " HAVING Sum(subprogramme.resschuesse) > 0 OR Sum(subprogramme.schuesse) > 0"
             " ORDER BY uebungen.description, uebungen.uebungID")))
        // A Null sum adds nothing.
        out.push_back({r.at(0).toInt(), r.at(1).toString(), int(std::nearbyint(r.at(3).toDouble() + r.at(2).toDouble()))});
    return out;
}

namespace {

// The headings of the passage map's shot-range columns 3 to 6.
const char* const kRangeHeadings[] = {"du coup", "au coup", "Coup de bas du coup", "Coup de bas au coup"};

// Whether a column (3 to 6) of a passage map row fits Start's rules on the shot ranges: the shot range
// holds the exercise's shots, the low-shot range lies within it.
bool rangeColumnFits(const QStringList& row, int col)
{
    const auto at = [&](int c) { return shotCell(row.value(c)); };
    const int du = at(3), au = at(4), basDu = at(5), basAu = at(6), coupe = at(7);
    if (emptyOrZero(row.value(col)))
        return false;
    // The two ends are judged together, so they fit or fail as a pair: 3 to 12 fits a count of 10,
    // since 12 - 3 + 1 = 10.
    if (col == 3 || col == 4)
        return !emptyOrZero(row.value(3)) && !emptyOrZero(row.value(4)) && au - du + 1 == coupe && du <= au;
    return !emptyOrZero(row.value(5)) && !emptyOrZero(row.value(6)) && basDu <= basAu && du <= basDu && basDu <= au && du <= basAu
        && basAu <= au;
}

bool rangesFit(const QStringList& row)
{
    for (int col = 3; col <= 6; ++col)
        if (!rangeColumnFits(row, col))
            return false;
    return true;
}

} // namespace

// Fills in `row`, which already carries the current programme's shot count in column 7, and
// returns the columns whose typed value no longer suits that count. A kept column c sits at c - 2
// in `kept`, whose value 5 is the shot count stored with the ranges.
std::set<int> followProgramme(QStringList& row, const QStringList& kept)
{
    while (row.size() < 9)
        row << QString();
    row[2] = kept.value(0);
    const int coupe = shotCell(row[7]);
    // The shot count the ranges were kept for; where it was not kept, ranges that read 1 to n and 1 to
    // n are what the window derived from a programme of n shots.
    std::optional<int> then;
    if (!kept.value(5).isEmpty())
        then = shotCell(kept.value(5));
    else if (kept.value(1) == QLatin1String("1") && kept.value(3) == QLatin1String("1") && kept.value(2) == kept.value(4)
             && !emptyOrZero(kept.value(2)))
        then = shotCell(kept.value(2));
    std::set<int> typed;
    for (int col = 3; col <= 6; ++col) {
        const bool first = col == 3 || col == 5;
        const QString derived = first ? QStringLiteral("1") : then ? QString::number(*then) : row[7];
        // A value that merely followed the old count is not carried over; the row's own cell
        // stays. Kept 1 to 10 for 10 shots, with 12 now: the "10" is skipped. An unknown `then`
        // differs from every count, so it skips too.
        if (kept.value(col - 2) == derived && then != coupe)
            continue;
        row[col] = kept.value(col - 2);
        if (row[col] != derived)
            typed.insert(col);
    }
    std::set<int> unfit;
    // Ranges kept for this same count come back unjudged; startRuleLines still checks them.
    if (then == coupe)
        return unfit;
    // Judged only after all four columns are filled, because each check reads its neighbours. A
    // low range of 9 to 10 kept for 10 shots, with 8 now and the row's own 8 in column 6: the
    // typed 9 lies above 8, so column 5 is returned.
    for (int col : typed)
        if (!rangeColumnFits(row, col))
            unfit.insert(col);
    return unfit;
}

// Gathers every objection instead of stopping at the first, so one row can give several lines: a
// wholly empty row gives six, the last because 0 - 0 + 1 is not 0.
QStringList startRuleLines(const MapTexts& maps, const QString& startliste, const QString& schussdatei)
{
    QStringList lines;
    for (size_t i = 0; i < maps.stich.size(); ++i) {
        const QString n = QString::number(i + 1);
        QStringList row = maps.stich[i];
        while (row.size() < 9)
            row << QString();
        if (row[2].isEmpty())
            lines << QStringLiteral("L'indice de passage dans la ligne ") + n + QStringLiteral("  1 doit être numérique!");
        if (emptyOrZero(row[3]))
            lines << QStringLiteral("Le secteur de tir dans la ligne ") + n + QStringLiteral(" doit être numérique et plus grand 0!");
        if (emptyOrZero(row[4]))
            lines << QStringLiteral("Le secteur de tir dans la ligne ") + n + QStringLiteral(" doit être numérique et plus grand 0!");
        if (emptyOrZero(row[5]))
            lines << QStringLiteral("Tiefschussbereich (von) in Zeile  ") + n + QStringLiteral(" muss numerisch und grössser 0 sein!");
        if (emptyOrZero(row[6]))
            lines << QStringLiteral("Le secteur de tir de bas dans la ligne ") + n
                    + QStringLiteral(" doit être numérique et plus grand 0!");
        const int du = shotCell(row[3]), au = shotCell(row[4]), basDu = shotCell(row[5]), basAu = shotCell(row[6]), coupe = shotCell(row[7]);
        if (au - du + 1 != coupe)
            lines << QStringLiteral("Secteur de tir dans la ligne ") + n + QStringLiteral(" inégalement nombre de tirs");
        if (au < du)
            lines << QStringLiteral("Le tir dans la ligne ") + n + QStringLiteral("doit être plus petit ou comme le tir");
        if (basAu < basDu)
            lines << QStringLiteral("Le tir de bas dans la ligne ") + n
                    + QStringLiteral("doit être plus petit ou comme le tir de bas");
        if (!(du <= basDu && basDu <= au && du <= basAu && basAu <= au))
            lines << QStringLiteral("Un secteur de tir de bas dans la ligne ") + n
                    + QStringLiteral(" dans le secteur de tir on se trouve");
        // One line per row is enough, however many of its cells are too large.
        for (int col = 2; col <= 7; ++col)
            if (!cellNumber(row[col])) {
                lines << QStringLiteral("Le nombre dans la ligne ") + n + QStringLiteral(" est trop grand!");
                break;
            }
        // Keyed by the row's index from 0. A carried column is reported only while it still does
        // not fit, so correcting the cell clears the line.
        if (const auto carried = maps.carried.find(i); carried != maps.carried.end())
            for (int col : carried->second)
                if (col >= 3 && col <= 6 && !rangeColumnFits(row, col))
                    lines << QStringLiteral("La colonne « %1 » de la ligne %2 (%3) a été saisie pour un autre nombre de coups et"
                                            " ne convient plus aux %4 coups du programme!")
                                 .arg(QString::fromUtf8(kRangeHeadings[col - 3]), n, row[1], row[7]);
    }
    // Row 0 is only checked for being empty; columnMapOf and keepMaps take rows 1 to 7.
    for (int r = 0; r < maps.spalten.size() && r <= 7; ++r) {
        const QString n = QString::number(r);
        if (maps.spalten[r].isEmpty())
            lines << QStringLiteral("L'attribution de colonne dans la ligne ") + n + QStringLiteral(" doit être numérique!");
        else if (r > 0 && !cellNumber(maps.spalten[r]))
            lines << QStringLiteral("L'attribution de colonne dans la ligne ") + n + QStringLiteral(" est trop grande!");
    }
    if (startliste.isEmpty())
        lines << QStringLiteral("Fichier de liste de commencement pas non pondéré!");
    else if (!QFile::exists(startliste))
        lines << QStringLiteral("Fichier de liste de commencement pas non trouvé!");
    if (schussdatei.isEmpty())
        lines << QStringLiteral("Fichier de données de tir pas non pondéré!");
    else if (!QFile::exists(schussdatei))
        lines << QStringLiteral("Fichier de données de tir pas non trouvé!");
    return lines;
}

ColumnMap columnMapOf(const MapTexts& maps)
{
    // A missing row reads 0, which names no field, as fields count from 1.
    auto at = [&](int r) { return r < maps.spalten.size() ? shotCell(maps.spalten[r]) : 0; };
    return {at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

std::vector<PassageRow> passageRowsOf(const MapTexts& maps)
{
    std::vector<PassageRow> rows;
    // Taken by value, so padding the row leaves the caller's map as it was.
    for (QStringList r : maps.stich) {
        while (r.size() < 9)
            r << QString();
        rows.push_back({r[0].toLongLong(), r[1], r[2], shotCell(r[3]), shotCell(r[4]), shotCell(r[5]), shotCell(r[6]), shotCell(r[7])});
    }
    return rows;
}

KeptMaps keptMaps(db::Connection& onlineDb, qint64 number)
{
    KeptMaps maps;
    if (const std::optional<db::Row> row = onlineDb.queryOne(QStringLiteral("SELECT Spalten FROM parameter WHERE datenbank = ?"), {number})) {
        const QStringList spalten = row->at(0).toString().split(QLatin1Char(';'));
        // Anything but seven parts is passed over, and the column texts stay as KeptMaps starts
        // them. Part 0 here is row 1 of the grid.
        if (spalten.size() == 7)
            maps.spalten = spalten;
    }
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT UebungID, stichID, vonSchuss, bisSchuss, tiefVon, tiefBis, Coupe"
                                                          " FROM stichzuordnung WHERE datenbank = ?"),
                                           {number}))
        maps.stich[r.at(0).toInt()] = {r.at(1).toString(), r.at(2).toString(), r.at(3).toString(), r.at(4).toString(),
                                       r.at(5).toString(), r.at(6).toString()};
    return maps;
}

// Replaces all passage rows stored under `number`, so an exercise no longer in the map loses its
// row.
void keepMaps(db::Connection& onlineDb, qint64 number, const MapTexts& maps)
{
    db::Transaction t(onlineDb);
    onlineDb.execute(QStringLiteral("INSERT INTO parameter (datenbank, Spalten) VALUES (?, ?)"
                                    " ON CONFLICT (datenbank) DO UPDATE SET Spalten = excluded.Spalten"),
                     {number, maps.spalten.mid(1, 7).join(QLatin1Char(';'))});
    // Must be read before the delete below, which removes these counts.
    std::map<qint64, db::Value> keptFor;
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT UebungID, Coupe FROM stichzuordnung WHERE datenbank = ?"), {number}))
        keptFor[r.at(0).toInt()] = r.at(1);
    onlineDb.execute(QStringLiteral("DELETE FROM stichzuordnung WHERE datenbank = ?"), {number});
    db::Statement row(onlineDb, QStringLiteral("INSERT OR REPLACE INTO stichzuordnung (datenbank, UebungID, stichID, vonSchuss,"
                                               " bisSchuss, tiefVon, tiefBis, Coupe) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (QStringList r : maps.stich) {
        bool ok = false;
        const qint64 uebungID = r.value(0).toLongLong(&ok);
        if (!ok)
            continue; // the empty row of a festival without exercises
        while (r.size() < 8)
            r << QString();
        // The current count is stored only with ranges that fit it; otherwise the earlier one
        // stays. Ranges kept for 10 shots and saved unfitting under 12 keep the 10, so
        // followProgramme still sees next time that they belong to another count.
        row.execute({number, uebungID, r[2], r[3], r[4], r[5], r[6], rangesFit(r) ? db::Value(r[7]) : keptFor[uebungID]});
    }
    t.commit();
}

} // namespace online
