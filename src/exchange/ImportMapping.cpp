/*
 * Reads the semicolon-separated translation files beside the program, loads lists of database
 * entries through a query, and uses both to fill the id and text cells of grid rows. prefillRows
 * asks prefillEntry for an index into the list and copies the id and the text found there into two
 * neighbouring cells; allMapped later looks at the text cell alone. A list's ids and texts run in
 * parallel, so one index has to fit both.
 */
#include "exchange/ImportMapping.h"

#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

ImportFailure::ImportFailure(const QString& detail)
    : std::runtime_error(detail.toStdString())
    , m_detail(detail)
{
}

QString ImportFailure::message() const
{
    return kImportFailed + QStringLiteral("\r\n") + m_detail;
}

QString mappingField(const QString& line, int n)
{
    // The split keeps empty fields, so "a;;b" gives "" for field 2 and "b" for field 3.
    const QStringList fields = line.split(QLatin1Char(';'));
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
}

std::vector<MappingPair> readMappingFile(const QString& fileName)
{
    const QString path = QDir(shell::programFolder()).filePath(fileName);
    if (!QFileInfo(path).isFile())
        throw ImportFailure(QStringLiteral("Le fichier de correspondance %1 est introuvable.").arg(fileName));
    QStringList lines;
    try {
        lines = shell::readLines(path, shell::Encoding::Windows1252);
    } catch (const shell::FileError& e) {
        // The import window catches ImportFailure and db::DbError, so a file error is turned into
        // the former here.
        throw ImportFailure(e.message());
    }
    std::vector<MappingPair> pairs;
    pairs.reserve(size_t(lines.size()));
    for (const QString& line : lines)
        pairs.push_back({mappingField(line, 1), mappingField(line, 2)});
    return pairs;
}

int prefillEntry(const QString& fileText, const QStringList& entries, const std::vector<MappingPair>& pairs)
{
    const int direct = int(entries.indexOf(fileText));
    if (direct >= 0)
        return direct;
    int chosen = -1;
    for (const MappingPair& p : pairs) {
        if (p.fileText != fileText)
            continue;
        // A pair whose counterpart is not in the list leaves an earlier choice standing.
        if (const int i = int(entries.indexOf(p.dbText)); i >= 0)
            chosen = i;
    }
    return chosen;
}

MappingList mappingList(db::Connection& conn, const QString& sql, const db::Params& params, bool createEntry)
{
    MappingList list;
    if (createEntry) {
        // kCreateNew takes index 0; chooseWertung relies on that when it compares database values
        // for higher indexes only.
        list.ids.push_back(0);
        list.texts << kCreateNew;
    }
    for (const db::Row& r : conn.query(sql, params)) {
        list.ids.push_back(r.at(0).toInt());
        list.texts << r.at(1).toString();
    }
    return list;
}

void prefillRows(std::vector<QStringList>& rows, const MappingList& list, int textCol, int idCol,
                 const std::vector<MappingPair>& pairs)
{
    for (QStringList& row : rows)
        if (const int i = prefillEntry(row.value(textCol), list.texts, pairs); i >= 0) {
            // Both target cells must exist before they are assigned: with idCol 13, a row of 13
            // cells grows to 15.
            while (row.size() <= idCol + 1)
                row << QString();
            row[idCol] = QString::number(list.ids[size_t(i)]);
            row[idCol + 1] = list.texts.at(i);
        }
}

bool allMapped(const std::vector<QStringList>& rows, int idCol)
{
    for (const QStringList& row : rows)
        if (row.value(idCol + 1).isEmpty())
            return false;
    return true;
}

} // namespace exchange
