/*
 * Turns the ranking of an evaluation into an xlsx workbook. A report type picks a sheet
 * description, which pairs a list of headings with one query; the query's rows are read from the
 * work tables and libxlsxwriter writes them out as cells. Headings and selected columns are
 * matched by position alone, so a change to one list needs the same change in the other. The menu
 * command asks for the file, runs the evaluation, collects the rows while that run is still
 * active, and writes them after it has returned. The target file is replaced at the very end, by a
 * finished work file.
 */
#include "exchange/ExcelExport.h"

#include "app/AppSettings.h"
#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "evaluation/SectionRanking.h"
#include "evaluation/groups/GroupResults.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Maintenance.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"
#include "reports/EvaluateCommand.h"
#include "reports/frmTagesliste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <xlsxwriter.h>

namespace exchange {

namespace {

// Headings go through fromLatin1, so a name typed here with an accent in a UTF-8 source would come
// out garbled; the names in use are plain ASCII.
RankingColumn col(const char* name, CellKind kind = CellKind::Value)
{
    return {QString::fromLatin1(name), kind};
}

// "First" of the member sections is the section of the group's first entered member: the one
// MIN() picks (SQLite takes the bare columns of a lone MIN() from that row). Fully tied groups come
// in the group ranking list's order, by id. %1: a condition on the field, or none.
const QString kGroupsByField = QStringLiteral(
    "SELECT programm, Feldname, gruppenname, resultat, sektionsname, sort1, sort2, sort3, sort4 FROM ("
    " SELECT uebungen.description AS programm, feld.Feldname AS Feldname,"
    " NAMETEXT(gruppen.gruppenname) AS gruppenname,"
    " gruppen.resultatgrp AS resultat, sektion.description AS sektionsname, gruppen.sort1 AS sort1,"
    " gruppen.sort2 AS sort2, gruppen.sort3 AS sort3, gruppen.sort4 AS sort4,"
    " gruppen.gruppenid AS gruppenid, MIN(gruppendefinition.gruppendefid) AS firstMember"
    " FROM uebungen INNER JOIN feld ON uebungen.uebungID = feld.uebungid"
    " INNER JOIN gruppen ON feld.feldID = gruppen.feldid"
    " INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid"
    " INNER JOIN schuetzen ON gruppendefinition.userid = schuetzen.UserID"
    " INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID%1"
    " GROUP BY uebungen.description, feld.Feldname, gruppen.gruppenname, gruppen.resultatgrp, gruppen.sort1,"
    " gruppen.sort2, gruppen.sort3, gruppen.sort4"
    " HAVING gruppen.resultatgrp > 0)"
    " ORDER BY resultat DESC, sort1 DESC, sort2 DESC, sort3 DESC, sort4 DESC, gruppenid");

// Equal places keep the order in which the evaluation ranked them.
const QString kShooterRanking = QStringLiteral(
    "SELECT rangierung.rang, rangierung.resultat, schuetzen.namen, schuetzen.vorname, schuetzen.adresse,"
    " schuetzen.Ort, schuetzen.geb, schuetzen.mann, schuetzen.frau, sektion.description"
    " FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
    " INNER JOIN rangierung ON schuetzen.UserID = rangierung.UserID"
    " ORDER BY rangierung.rang, rangierung.rowid");

// A shooter's results stay together, in the order the evaluation wrote them.
const QString kResultsRanking = QStringLiteral(
    "SELECT uebungen.description, uebungen.Datum, rangierung.rang, schuetzen.mann, schuetzen.namen,"
    " schuetzen.vorname, schuetzen.adresse, schuetzen.Ort, schuetzen.geb, altersstufen.kurz, sektion.verein,"
    " sektion.description, gewehr.description, resultat_auswertung.resultatber, resultat_auswertung.oldwert,"
    " resultat_auswertung.kranz, resultat_auswertung.karte"
    " FROM resultat_auswertung"
    " INNER JOIN uebungen ON uebungen.uebungID = resultat_auswertung.uebungID"
    " INNER JOIN gewehr ON gewehr.gewehrID = resultat_auswertung.gewehrID"
    " INNER JOIN schuetzen ON schuetzen.UserID = resultat_auswertung.userID"
    " INNER JOIN altersstufen ON schuetzen.alterskatid = altersstufen.alterID"
    " INNER JOIN rangierung ON schuetzen.UserID = rangierung.UserID"
    " INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
    " ORDER BY rangierung.rang, rangierung.rowid, resultat_auswertung.rowid");

// The sort order is appended by a function call while the constants of this file are being set up,
// so sectionRankingOrder has to work before main() starts. It receives the table name because the
// query joins several tables.
const QString kExcelSectionRanking = QStringLiteral(
    "SELECT uebungen.description, uebungen.Datum, sektion.description, sektion.verein, liga.description,"
    " sektionsrangliste.sk, sektion.JahrA, sektion.JahrB, sektion.JahrC, sektion.durchschnitt,"
    " sektionsrangliste.sektion, sektionsrangliste.anzschuetzen, sektionsrangliste.anzPflicht,"
    " sektionsrangliste.sumPflicht, sektionsrangliste.anzmin, sektionsrangliste.sumNoPflicht,"
    " sektionsrangliste.proNoPflicht, sektionsrangliste.sorta"
    " FROM sektionsrangliste"
    " INNER JOIN sektion ON sektion.sektionID = sektionsrangliste.sektionID"
    " INNER JOIN liga ON liga.ligaID = sektion.ligaID"
    " INNER JOIN uebungen ON uebungen.uebungID = sektionsrangliste.uebungid"
    " ORDER BY ") + evaluation::sectionRankingOrder(QStringLiteral("sektionsrangliste"));

// Ranked groups are matched with the groups by name, as the group ranking names them (a stored name
// as the user reads it); the groups one name matches follow each other by id.
const QString kGroupRanking = QStringLiteral(
    "SELECT rang, gruppenname, resultat, Feldname, sektionsname FROM ("
    " SELECT gruppenrang.rang AS rang, NAMETEXT(gruppen.gruppenname) AS gruppenname, gruppenrang.resultat AS resultat,"
    " feld.Feldname AS Feldname, sektion.description AS sektionsname, gruppen.gruppenid AS gruppenid,"
    " MIN(gruppendefinition.gruppendefid) AS firstMember"
    " FROM gruppenrang INNER JOIN gruppen"
    " ON gruppenrang.gruppenname = NAMETEXT(gruppen.gruppenname) COLLATE VANTREL_NOCASE"
    " INNER JOIN feld ON feld.feldID = gruppen.feldid"
    " INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid"
    " INNER JOIN schuetzen ON gruppendefinition.userid = schuetzen.UserID"
    " INNER JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
    " GROUP BY gruppenrang.rang, gruppenrang.gruppenname, gruppenrang.resultat, feld.Feldname)"
    " ORDER BY rang, gruppenid");

// The groups the group list ranks: those of the field the profile names, when it names one.
RankingSheet groupsByField(qint64 feldID)
{
    // The text put in for %1 and the bound values must agree. With feldID 7 the query gains "
    // WHERE feld.feldID = ?" and one value, 7; with 0 it gains nothing and binds nothing. The
    // condition lands behind the last join and before GROUP BY, so it limits the groups before
    // they are formed.
    return {QStringLiteral("Rangliste"),
            {col("programm"), col("Feldname"), col("gruppenname"), col("resultat"), col("sektionsname"), col("sort1"),
             col("sort2"), col("sort3"), col("sort4")},
            kGroupsByField.arg(feldID != 0 ? QStringLiteral(" WHERE feld.feldID = ?") : QString()),
            feldID != 0 ? db::Params{feldID} : db::Params{}};
}

// Ten headings for ten selected columns. The birth column geb is headed "geboren", and the
// section's description "sektionsname".
RankingSheet shooterRanking()
{
    return {QStringLiteral("Rangliste"),
            {col("rang"), col("resultat"), col("namen"), col("vorname"), col("adresse"), col("Ort"), col("geboren"),
             col("mann", CellKind::YesNo), col("frau", CellKind::YesNo), col("sektionsname")},
            kShooterRanking};
}

// One row per result, not per shooter: a shooter with three results fills three rows, each
// repeating his rank and address. The heading "resultat" stands over resultatber and "anhang" over
// oldwert. The inner joins drop a result whose weapon, age class or section row does not exist.
RankingSheet resultsRanking()
{
    return {QStringLiteral("rangliste"),
            {col("programm"), col("datum"), col("rang"), col("mann", CellKind::YesNo), col("namen"), col("vorname"),
             col("adresse"), col("ort"), col("geboren"), col("kurz"), col("verein"), col("sektionsname"), col("waffe"),
             col("resultat"), col("anhang"), col("kranz", CellKind::YesNo), col("karte", CellKind::YesNo)},
            kResultsRanking};
}

// Several headings differ from the columns beneath them: "sektionsnummer" shows sektion.verein,
// "klasse" shows sk, "teilnehmerschnitt" shows durchschnitt, and "resultat" shows
// sektionsrangliste.sektion. Check the position, not the name, when inserting a column.
RankingSheet sectionRanking()
{
    return {QStringLiteral("rangliste"),
            {col("programm"), col("datum"), col("sektionsname"), col("sektionsnummer"), col("kategorie"),
             col("klasse"), col("JahrA"), col("JahrB"), col("JahrC"), col("teilnehmerschnitt"), col("resultat"),
             col("anzschuetzen"), col("anzPflicht"), col("sumPflicht"), col("anzmin"), col("sumNoPflicht"),
             col("proNoPflicht"), col("sorta")},
            kExcelSectionRanking};
}

// The inner query also yields gruppenid and firstMember, which serve the sorting and the choice of
// the section; the outer one leaves them out, so five headings are enough.
RankingSheet groupRanking()
{
    return {QStringLiteral("Rangliste"),
            {col("rang"), col("gruppenname"), col("resultat"), col("Feldname"), col("sektionsname")},
            kGroupRanking};
}

// Both texts go in through a single arg() call, so a percent sign with a digit inside the
// library's message is not taken for a placeholder.
QString excelFailureText(const char* step, lxw_error error)
{
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(step), QString::fromUtf8(lxw_strerror(error)));
}

// Writes the sheet into path; "" when done, else what failed. The workbook is always closed.
QString writeWorkbook(const QString& path, const RankingSheet& sheet, const std::vector<std::vector<db::Value>>& rows)
{
    // workbook_new only sets up the book in memory. The file itself is made in workbook_close, so
    // a folder that cannot be written to shows up there and not here.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return QStringLiteral("Le classeur n'a pas pu être créé");
    // Holds the first failure only. The later steps test it before they set it, so the message
    // names the cause and not a consequence.
    QString failure;
    // The library returns null for a sheet name it does not accept. The loops below then do
    // nothing because they test ws, but the book still reaches workbook_close, which frees it.
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!ws)
        failure = QStringLiteral("La feuille %1 n'a pas pu être créée").arg(sheet.name);
    // Takes the result of a cell call and keeps the first error; successes and later errors change
    // nothing.
    const auto note = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && failure.isEmpty())
            failure = excelFailureText("Cellule", e);
    };
    // The headings take sheet row 0, which Excel shows as row 1.
    for (size_t c = 0; ws && c < sheet.columns.size(); ++c)
        note(worksheet_write_string(ws, 0, lxw_col_t(c), sheet.columns[c].name.toUtf8().constData(), nullptr));
    // The failure is tested once per row: after a bad cell the rest of its row is still tried,
    // then no further row is begun.
    for (size_t r = 0; ws && failure.isEmpty() && r < rows.size(); ++r) {
        // Shifted by one for the headings: rows[0] goes to index 1, shown by Excel as row 2.
        const lxw_row_t row = lxw_row_t(r + 1);
        // Stops at the shorter of the two lists, so a row with fewer values than headings is not
        // read past its end.
        for (size_t c = 0; c < sheet.columns.size() && c < rows[r].size(); ++c) {
            const db::Value& v = rows[r][c];
            const lxw_col_t column = lxw_col_t(c);
            // An empty value leaves the cell blank. Written out, a missing yes/no would look like
            // FALSE and a missing number like 0.
            if (v.isNullOrEmpty())
                continue;
            // The column's kind is asked before the value's type: a yes/no value stored as a
            // number would otherwise be written by the number branch and appear as a plain 1 or 0.
            if (sheet.columns[c].kind == CellKind::YesNo)
                note(worksheet_write_boolean(ws, row, column, v.toBool() ? 1 : 0, nullptr));
            else if (v.isNumber())
                note(worksheet_write_number(ws, row, column, v.toDouble(), nullptr));
            else if (v.isDateTime())
                note(worksheet_write_string(ws, row, column,
                                            v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")).toUtf8().constData(),
                                            nullptr));
            else
                note(worksheet_write_string(ws, row, column, v.toString().toUtf8().constData(), nullptr));
        }
    }
    // Writes the file and frees the book with its sheets, also after an earlier failure, so
    // neither book nor ws may be used from here on.
    const lxw_error closed = workbook_close(book);
    if (failure.isEmpty() && closed != LXW_NO_ERROR)
        failure = excelFailureText("Le classeur n'a pas pu être écrit", closed);
    return failure;
}

} // namespace

std::optional<RankingSheet> rankingSheet(int reportType, qint64 feldID)
{
    // Several report types share a sheet: 1, 6, 7 and 8 list shooters, 2 and 5 list results. Only
    // type 0 uses feldID. The -1 that exportExcel starts with ends in the default branch and gives
    // no sheet.
    switch (reportType) {
    case 0:
        return groupsByField(feldID);
    case 1:
    case 6:
    case 7:
    case 8:
        return shooterRanking();
    case 2:
    case 5:
        return resultsRanking();
    case 3:
        return sectionRanking();
    case 4:
        return groupRanking();
    default:
        return std::nullopt;
    }
}

std::vector<std::vector<db::Value>> rankingRows(db::Connection& conn, const RankingSheet& sheet)
{
    std::vector<std::vector<db::Value>> rows;
    // The rows belong to this loop alone, so their values can be moved out instead of copied.
    for (db::Row& r : conn.query(sheet.sql, sheet.params))
        rows.push_back(std::move(r.values()));
    return rows;
}

void writeRankingWorkbook(db::Connection& conn, int reportType, const QString& file, int auswID)
{
    // Reads the work tables at the moment of the call, so it must run while they still hold the
    // evaluation of auswID. The overload below does the file work.
    const std::optional<RankingSheet> sheet = rankingSheet(reportType, evaluation::profileFieldID(conn, auswID));
    if (!sheet)
        return;
    writeRankingWorkbook(*sheet, rankingRows(conn, *sheet), file);
}

void writeRankingWorkbook(const RankingSheet& sheet, const std::vector<std::vector<db::Value>>& rows, const QString& file)
{
    const QFileInfo target(file);
    // For Liste.xlsx the work file is .Liste.xlsx.part in the same folder. Being in the same
    // folder keeps both on one file system, where a rename can replace the target.
    const QString work = target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"));
    // Clears what an interrupted export may have left. The result is ignored, as normally there is
    // nothing to remove.
    QFile::remove(work);
    const QString failure = writeWorkbook(work, sheet, rows);
    if (!failure.isEmpty()) {
        QFile::remove(work);
        // The message names the file the user chose, not the work file, which he has never seen.
        throw db::DbError(QStringLiteral("%1 (%2)").arg(failure, QDir::toNativeSeparators(file)));
    }
    try {
        // The order counts: the work file goes through syncFile before it takes over the target's
        // name.
        db::syncFile(work);
        db::replaceFile(work, file);
    } catch (...) {
        // Whatever was thrown, the work file goes and the same exception travels on to the caller.
        QFile::remove(work);
        throw;
    }
}

namespace {

// The profile of the selected node of the evaluation tree (its parent for an exercise node).
int excelSelectedProfile(const frmmirel& w)
{
    // Looks one level up at most. The answer is 0 when nothing is selected, or when a node that is
    // no profile has no parent.
    QTreeWidgetItem* node = mainwindow::selectedItem(w.treAuswertung);
    if (node && !mainwindow::itemKey(node).startsWith(mainwindow::keys::Ausw))
        node = node->parent();
    return node ? int(mainwindow::itemTag(node)) : 0;
}

void exportExcel(frmmirel& w)
{
    if (!gConnection)
        return;
    // An own share of the connection keeps it alive through the dialog and the evaluation, even if
    // gConnection is reset meanwhile.
    const std::shared_ptr<db::Connection> conn = gConnection;
    const QString file = ui::Ui().saveFile(QStringLiteral("Liaison à la banque de données"), LastPathOrAblage(),
                                           QStringLiteral("Excel Tabelle (*.xlsx)"));
    if (file.isEmpty())
        return;

    // The report type and the field are read before the evaluation, from the profile it will evaluate.
    int reportType = -1;
    qint64 field = 0;
    try {
        // With no profile selected, reportType stays -1 and field 0; the evaluation is still
        // called, but no workbook follows.
        if (const int auswID = excelSelectedProfile(w)) {
            const db::Value report
                = conn->scalar(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {auswID});
            // Accepts whole numbers only: 2.5 differs from its integer form, so reportType stays
            // -1 instead of becoming a neighbouring type.
            if (!report.isNullOrEmpty() && report.toDouble() == double(report.toInt()))
                reportType = int(report.toInt());
            field = evaluation::profileFieldID(*conn, auswID);
        }
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return;
    }

    // Lets waiting events, such as the repaint behind the closed dialog, run before the evaluation
    // begins.
    ui::Ui().processEvents();
    // The rows are read by the run that made them, inside its transaction: another station's run
    // after it cannot put its own ranking into this workbook.
    const std::optional<RankingSheet> sheet = rankingSheet(reportType, field);
    std::vector<std::vector<db::Value>> rows;
    bool runMade = false;
    // The callback reads through the connection it is handed, not through conn, and fills rows for
    // use after the run. It captures by reference, which holds because Evaluate is called and
    // finished within this scope.
    reports::Evaluate(w, &runMade, [&](db::Connection& c) {
        if (sheet)
            rows = rankingRows(c, *sheet);
    });
    // The report page is shown whatever became of the evaluation; the workbook is decided on
    // afterwards.
    w.showPage(8);
    if (w.WebReport)
        w.WebReport->setFocus();

    // A refused or stopped evaluation leaves older work tables: nothing of them is exported.
    if (!runMade || !sheet)
        return;
    // Works only on the rows in memory. If the file cannot be written, the evaluation and its page
    // stay as they are and only the message tells of it.
    try {
        writeRankingWorkbook(*sheet, rows, file);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("L'exportation Excel a échoué: ") + e.message(), ui::Icon::Critical,
                        ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
}

} // namespace

void mnuDatExpExcel_Click(frmmirel& w, int index)
{
    if (index == 0)
        exportExcel(w);
    else if (index == 2)
        reports::mnuDatExpExcel2_Click(w);
}

} // namespace exchange
