#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

class frmmirel;

// The ranking of the last evaluation as a workbook: one worksheet whose columns and rows follow the
// profile's report type, taken from the evaluation's work tables.
namespace exchange {

// What a worksheet cell of a column holds: numbers and texts as the database gives them (dates
// as "dd.MM.yyyy" text), yes/no columns as booleans.
enum class CellKind { Value, YesNo };

struct RankingColumn {
    QString name;
    CellKind kind = CellKind::Value;
};

// One report type's worksheet: its name, its columns in order and the one query that selects its
// rows, in order, from the work tables, with its values.
struct RankingSheet {
    QString name;
    std::vector<RankingColumn> columns;
    QString sql;
    db::Params params = {};
};

// The worksheet of a report type (0 to 8); nothing for any other code. The groups by field take
// the field the profile names (profileFieldID; 0 for every field).
std::optional<RankingSheet> rankingSheet(int reportType, qint64 feldID = 0);

// The worksheet's rows as the work tables hold them now; one value per column.
std::vector<std::vector<db::Value>> rankingRows(db::Connection& conn, const RankingSheet& sheet);

// Writes the workbook of a report type into file: first under a temporary name beside it, then
// renamed over it, so an existing file is replaced only by a complete workbook. Throws db::DbError
// with what failed; a report type outside 0 to 8 writes nothing and leaves the file. auswID: the
// profile evaluated.
void writeRankingWorkbook(db::Connection& conn, int reportType, const QString& file, int auswID = 0);
// The same with the sheet's rows as they were read (by the evaluation that made them, inside its
// transaction).
void writeRankingWorkbook(const RankingSheet& sheet, const std::vector<std::vector<db::Value>>& rows, const QString& file);

// The click of the menu array "mnuDatExpExcel": entry 0 evaluates the selected profile and writes
// its workbook, entry 2 opens the day lists; other entries do nothing.
void mnuDatExpExcel_Click(frmmirel& w, int index);

} // namespace exchange
