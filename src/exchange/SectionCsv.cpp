/*
 * Carries section categories and participant counts between CSV files and the sektion table. Both
 * imports take the same path: they map club numbers to section ids, read the file, check it line
 * by line into a map in memory, and only then open a transaction that resets the sections and
 * writes what the map holds. A bad field throws before that transaction begins, so the table is
 * still untouched. The protocol is queried from the table after the commit and so shows stored
 * values. The export puts the counts in the fields from which the average import reads them.
 */
#include "exchange/SectionCsv.h"

#include "exchange/CsvText.h"
#include "exchange/ExchangeFormat.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"

#include <QFileInfo>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace exchange {

namespace {

// Only a real number goes through valueText; a stored text passes unchanged, and null or empty
// gives an empty field.
QString numberText(const db::Value& v)
{
    if (v.isNullOrEmpty())
        return {};
    return v.isNumber() ? valueText(v.toDouble()) : v.toString();
}

// The sections by club number, the first of each as the search meets it; empty when there is none.
std::map<QString, qint64> sectionsByClub(db::Connection& conn, bool& none)
{
    // The ids ascend and emplace keeps a key it already has, so of two sections with the same
    // folded club number, say ids 3 and 7, the map names 3.
    std::map<QString, qint64> out;
    const std::vector<db::Row> rows = conn.query(QStringLiteral("SELECT sektionID, verein FROM sektion ORDER BY sektionID"));
    // This speaks of the rows, not of the map: when sections exist but none has a club number, the
    // map is empty, none stays false and the import goes on.
    none = rows.empty();
    for (const db::Row& r : rows)
        if (!r.at(1).isNull())
            out.emplace(foldedKey(r.at(1).toString()), r.at(0).toInt());
    return out;
}

// "club number, two blanks, name" per row, each followed by CR LF.
QString sectionLines(db::Connection& conn, const QString& where)
{
    QString out;
    // The condition is pasted into the SQL as it stands, so it must be fixed text, as the callers
    // here pass.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT verein, description FROM sektion WHERE %1 "
                                                      "ORDER BY verein COLLATE VANTREL_SORT, description COLLATE VANTREL_SORT")
                                           .arg(where)))
        out += textOf(r.at(0)) + QStringLiteral("  ") + textOf(r.at(1)) + QStringLiteral("\r\n");
    return out;
}

// Ends an import at a faulty line. The message has the file's name without its folder and a line
// number counted from 1, so callers pass their index plus one.
class LineFailure {
public:
    explicit LineFailure(const QString& path)
        : m_name(QFileInfo(path).fileName())
    {
    }
    [[noreturn]] void operator()(int lineNo, const QString& why) const
    {
        throw CsvFileError(QStringLiteral("Fichier %1, ligne %2: %3").arg(m_name).arg(lineNo).arg(why));
    }

private:
    QString m_name;
};

} // namespace

// ---- Section categories ----------------------------------------------------------------------

const QStringList& distanceEntries()
{
    // The place in this list is the distance number that categoryField takes, so the two orders
    // must be changed together.
    static const QStringList entries = {QStringLiteral("Armbrust 30m"), QStringLiteral("Armbrust 10m"),
                                        QStringLiteral("Gewehr 300m"),  QStringLiteral("Gewehr 50m"),
                                        QStringLiteral("Gewehr 10m"),   QStringLiteral("Pistole 50m"),
                                        QStringLiteral("Pistole 25m"),  QStringLiteral("Pistole 10m")};
    return entries;
}

int categoryField(int distance)
{
    // Place 3, Gewehr 50m, gives field 9. The two Armbrust entries lead the list but have the last
    // fields, 14 and 15. A place of -1 or 8 gives 0, which the import refuses.
    static const int fields[] = {14, 15, 8, 9, 10, 11, 12, 13};
    return distance >= 0 && distance < 8 ? fields[distance] : 0;
}

SectionCategoryResult importSectionCategories(db::Connection& conn, const QString& path, int distance, bool secondary)
{
    SectionCategoryResult result;
    const int fieldNo = categoryField(distance);
    if (fieldNo == 0)
        throw CsvFileError(QStringLiteral("Aucune distance d'arme choisie."));
    bool none = false;
    const std::map<QString, qint64> sections = sectionsByClub(conn, none);
    // Decided before the file is opened: without sections the path is not read at all.
    if (none) {
        result.noSections = true;
        return result;
    }
    const QStringList lines = readCsvFile(path, false);
    const LineFailure fail(path);
    std::set<qint64> categories;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT ligaID FROM liga")))
        categories.insert(r.at(0).toInt());

    std::map<qint64, qint32> found; // section -> its category, the last line's
    for (int i = 0; i < lines.size(); ++i) {
        if (isCsvHeader(lines[i]))
            continue;
        const QStringList f = csvSplit(lines[i]);
        // An unknown club is passed over before its category is looked at, so a faulty category on
        // such a line does not stop the import.
        const auto section = sections.find(foldedKey(csvField(f, 1)));
        if (section == sections.end())
            continue;
        const QString field = csvField(f, fieldNo);
        // An empty field counts as no line: the category of an earlier line stands, and without
        // one the section ends on the reset value 5.
        if (field.isEmpty())
            continue;
        const std::optional<qint32> category = csvWholeNumber(field);
        if (!category)
            fail(i + 1, QStringLiteral("la catégorie « %1 » n'est pas un nombre entier.").arg(field));
        // A section whose category has no row would vanish from the section list.
        if (!categories.count(*category))
            fail(i + 1, QStringLiteral("aucune catégorie de section n'a le numéro %1.").arg(*category));
        found[section->second] = *category;
    }

    // Reset and new values belong in one transaction; a reset committed alone would leave every
    // section on category 5.
    db::Transaction tx(conn);
    // The secondary run leaves ssv alone here and only switches it on below, for the sections
    // found.
    conn.execute(secondary ? QStringLiteral("UPDATE sektion SET ligaSekID = 5")
                           : QStringLiteral("UPDATE sektion SET ssv = 0, ligaID = 5"));
    {
        // The inner block ends the prepared statement before the commit.
        db::Statement set = conn.prepare(secondary
                                             ? QStringLiteral("UPDATE sektion SET ssv = -1, ligaSekID = ? WHERE sektionID = ?")
                                             : QStringLiteral("UPDATE sektion SET ssv = -1, ligaID = ? WHERE sektionID = ?"));
        for (const auto& [sektionID, category] : found)
            set.execute({category, sektionID});
    }
    tx.commit();

    // The primary list goes by ssv: all were reset to 0 and those found set to -1, so the rest had
    // no category in this file. The secondary list goes by value, so a section to which the file
    // gives 5 is not in it.
    result.protocol = QStringLiteral("Import réussi\r\n") + QString(20, QLatin1Char('*')) + QStringLiteral("\r\n\r\n")
        + (secondary ? QStringLiteral("Sections avec la catégorie secondaire:")
                     : QStringLiteral("Les sections suivantes n'ont pas pu être actualisées car elle manquent au fichier CSV:"))
        + QStringLiteral("\r\n\r\n") + sectionLines(conn, secondary ? QStringLiteral("ligaSekID <> 5") : QStringLiteral("ssv = 0"))
        + QStringLiteral("\r\n");
    return result;
}

// ---- Participant averages --------------------------------------------------------------------

QString averageExportLine(const db::Row& r)
{
    // The empty second field keeps the places: JahrA, JahrB, JahrC and durchschnitt land in fields
    // 4 to 7, where importParticipantAverages looks for them.
    return csvLine({textOf(r.at(0)), QString(), textOf(r.at(1)), numberText(r.at(2)), numberText(r.at(3)), numberText(r.at(4)),
                    numberText(r.at(5)), QString()});
}

int exportParticipantAverages(db::Connection& conn, const QString& path)
{
    int count = 0;
    shell::writeLinesAsMade(path, [&](shell::EncodedLines& lines) {
        lines << kAverageHeader;
        db::Statement st = conn.prepare(QStringLiteral(
            "SELECT verein, description, JahrA, JahrB, JahrC, durchschnitt FROM sektion ORDER BY verein, sektionID"));
        // Rows are written while the statement steps, and the count leaves out the header line.
        while (st.step()) {
            lines << averageExportLine(st.row());
            ++count;
        }
        return true;
    });
    return count;
}

AverageImportResult importParticipantAverages(db::Connection& conn, const QString& path)
{
    AverageImportResult result;
    bool none = false;
    const std::map<QString, qint64> sections = sectionsByClub(conn, none);
    if (none) {
        result.noSections = true;
        return result;
    }
    const QStringList lines = readCsvFile(path, false);
    const LineFailure fail(path);

    // Per section the counts the lines gave: JahrA, JahrB, JahrC, durchschnitt; a later non-empty
    // field replaces an earlier one, an empty one leaves it.
    std::map<qint64, std::array<std::optional<qint32>, 4>> found;
    for (int i = 0; i < lines.size(); ++i) {
        if (isCsvHeader(lines[i]))
            continue;
        const QStringList f = csvSplit(lines[i]);
        const auto section = sections.find(foldedKey(csvField(f, 1)));
        if (section == sections.end())
            continue;
        // The entry is made even if all four fields turn out empty; the update then keeps the
        // section's year counts and its average stays 0.
        auto& values = found[section->second];
        // In the order the columns are taken: JahrC, JahrB, JahrA, the average.
        for (const auto& [fieldNo, slot] : {std::pair{6, 2}, std::pair{5, 1}, std::pair{4, 0}, std::pair{7, 3}}) {
            const QString field = csvField(f, fieldNo);
            if (field.isEmpty())
                continue;
            const std::optional<qint32> n = csvWholeNumber(field);
            if (!n)
                fail(i + 1, QStringLiteral("le nombre « %1 » du champ %2 n'est pas un nombre entier.").arg(field).arg(fieldNo));
            values[size_t(slot)] = *n;
        }
    }

    db::Transaction tx(conn);
    // Only the average is reset; the year counts of sections that the file does not name stay as
    // they were.
    conn.execute(QStringLiteral("UPDATE sektion SET durchschnitt = 0"));
    {
        // For a missing count COALESCE falls back to the column: the old value for a year, the 0
        // just set for the average. A line with 12, empty, 15 and no average stores JahrA 12 and
        // JahrC 15, keeps JahrB and leaves durchschnitt 0.
        db::Statement set = conn.prepare(QStringLiteral(
            "UPDATE sektion SET JahrA = COALESCE(?, JahrA), JahrB = COALESCE(?, JahrB), JahrC = COALESCE(?, JahrC), "
            "durchschnitt = COALESCE(?, durchschnitt) WHERE sektionID = ?"));
        auto value = [](const std::optional<qint32>& v) { return v ? db::Value(*v) : db::Value(); };
        for (const auto& [sektionID, v] : found)
            set.execute({value(v[0]), value(v[1]), value(v[2]), value(v[3]), sektionID});
    }
    tx.commit();

    // The list goes by the stored value, so it holds sections missing from the file, those whose
    // average was empty and those given 0.
    result.protocol = QStringLiteral("Les sections suivantes ont la moyenne de participants=0:\r\n\r\n")
        + sectionLines(conn, QStringLiteral("durchschnitt = 0"));
    return result;
}

} // namespace exchange
