#pragma once

#include "platform/db/Connection.h"

#include <QtGlobal>

// The competition work tables: the engine's rankings of every evaluation of a competition kept
// side by side, told apart by subWettID, with their ranks numbered per evaluation. They run in the
// caller's transaction; every value is bound.
namespace evaluation::competition {

// Empties the four work tables and punktauszahlung.
void ClearWettkampfTabellen(db::Connection& conn);
// Copies the engine's resultat_auswertung and rangierung under the evaluation; akarte only when
// asked (report types 0 to 2).
void CopyWettkampfResultate(db::Connection& conn, qint64 subWettID, bool withAkarte);
// Copies the groups that have a result: those of the field the evaluation's profile names, when
// it names one, as its group list ranks them; each team (groupTeams) once, by its best-ranked group.
void CopyWettkampfGruppen(db::Connection& conn, qint64 subWettID);
// Copies the section ranking sektionsrangliste (built by CreateSektionsrangliste).
void CopyWettkampfSektionen(db::Connection& conn, qint64 subWettID);
// Numbers the evaluation's groups 1, 2, 3 … by result and keys (ties by group id).
void RankWettkampfGruppen(db::Connection& conn, qint64 subWettID);
// Numbers the evaluation's sections that compete, in one ranking, per strength class or per
// section category, as its prize table and profile ask (ties by section and exercise).
void RankWettkampfSektionen(db::Connection& conn, qint64 subWettID);

// The rows of one evaluation in a work table (resultat_bschiessen or rangierung_bschiessen) lie
// together: the tables are filled one evaluation after the other. The first and last row id among
// them, found through the evaluation's index alone, so that a reader can take the evaluation's rows
// in the table's order (rowid BETWEEN, the evaluation kept as a condition) instead of looking each
// row up through the index; 1 and 0 when it has none.
struct RowSpan {
    qint64 first = 1;
    qint64 last = 0;
};
RowSpan evaluationRows(db::Connection& conn, const QString& table, qint64 subWettID);

} // namespace evaluation::competition
