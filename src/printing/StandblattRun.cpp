/*
 * Carries out a stand-sheet print run, from the margin check to the call of the layout registered
 * for the sheet type. runStandblatt stores the options, fills the work columns and the label
 * table, marks the chosen shooters and reads their rows, all in one transaction. The order
 * matters: the shooter query reads the group names and label rows that prepareLabelWork has just
 * written. A batch then passes an age check, and after that the layout prints from rows already in
 * memory. The registry of layouts is shared by the whole process and must be filled before a run
 * can print.
 */
#include "printing/StandblattRun.h"

#include "app/Numbers.h"
#include "evaluation/EvaluationRun.h"
#include "mainwindow/WaitCursor.h"
#include "platform/ui/UiServices.h"
#include "printing/PrintingState.h"

#include <map>

namespace printing {

namespace {

// `rows` may be empty, and the run then falls back to readShooters; `print` is never empty,
// because setSheetLayout removes the entry instead of storing an empty layout.
struct RegisteredLayout {
    SheetLayout print;
    SheetRows rows;
};

// The map is created on the first call, so layouts can register at any moment of program start
// without depending on the order in which globals are built.
std::map<int, RegisteredLayout>& sheetLayouts()
{
    static std::map<int, RegisteredLayout> m;
    return m;
}

const QString kInterrupted = QStringLiteral("L'impression a été interrompue. Renchérissement d'imprimeur!");

// Counts the lines the age check adds while passing them on.
class CountingProtocol : public evaluation::Protocol {
public:
    // Keeps a reference, so the target protocol must outlive this object.
    explicit CountingProtocol(evaluation::Protocol& to)
        : m_to(to)
    {
    }
    // Clears the target list but leaves the count, which covers the whole life of the object.
    void clearProtocol() override { m_to.clearProtocol(); }
    void addProtocolLine(const QString& line) override
    {
        ++lines;
        m_to.addProtocolLine(line);
    }
    int lines = 0;

private:
    evaluation::Protocol& m_to;
};

// The text ends in "AS ", so the caller must append the alias at once. The column name is pasted
// into the SQL and therefore has to be a fixed name from the code. A Null flag falls into ELSE and
// prints as empty.
QString flagX(const char* column)
{
    return QStringLiteral("CASE WHEN schuetzen.%1 <> 0 THEN 'X' ELSE '' END AS ").arg(QLatin1String(column));
}

} // namespace

// A second registration for a type replaces the first, and an empty layout removes the type.
void setSheetLayout(int sheetType, SheetLayout layout, SheetRows rows)
{
    if (layout)
        sheetLayouts()[sheetType] = {std::move(layout), std::move(rows)};
    else
        sheetLayouts().erase(sheetType);
}

void prepareLabelWork(db::Connection& conn, int uebungId, int copies)
{
    // Clears the names of an earlier exercise for all shooters first; the next update touches
    // group members only.
    conn.execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = ' '"));
    if (uebungId != 0) {
        // This fragment is used twice in the statement, once to fetch the name and once in EXISTS,
        // so `uebungId` is bound twice. Without the EXISTS condition, shooters outside a group
        // would get Null in place of the blank.
        const QString member = QStringLiteral(
            "FROM gruppendefinition d JOIN gruppen g ON g.gruppenid = d.gruppenid JOIN feld f ON f.feldID = g.feldid"
            " WHERE f.uebungid = ? AND d.userid = schuetzen.UserID");
        conn.execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = (SELECT NAMETEXT(g.gruppenname) ") + member
                         + QStringLiteral(" ORDER BY g.gruppenid LIMIT 1) WHERE EXISTS (SELECT 1 ") + member
                         + QStringLiteral(")"),
                     {uebungId, uebungId});
    }
    // The shooter query joins `etikette` without a condition, so its row count multiplies the
    // result: 3 copies return each shooter three times, and 0 copies return nobody. Each insert
    // takes its row from `liga` 1; if that row does not exist, the table stays empty and so does
    // the query.
    conn.execute(QStringLiteral("DELETE FROM etikette"));
    for (int i = 0; i < copies; ++i)
        conn.execute(QStringLiteral("INSERT INTO etikette (anzahl) SELECT ligaID FROM liga WHERE ligaID = 1"));
}

// A single shooter is chosen by `UserID` alone and the batch fields are ignored. Each condition
// adds its value in the same step, which keeps the values in the order of the question marks. A
// batch with no field set gives an empty condition and so selects all shooters.
ShooterQuery shooterCondition(const ShooterFilter& f)
{
    ShooterQuery q;
    QStringList parts;
    if (f.single) {
        parts << QStringLiteral("schuetzen.UserID = ?");
        q.params.emplace_back(f.userId);
    } else {
        if (f.sektionId != 0) {
            parts << QStringLiteral("schuetzen.sektionID = ?");
            q.params.emplace_back(f.sektionId);
        }
        if (!f.typ.isEmpty()) {
            parts << QStringLiteral("schuetzen.typ = ?");
            q.params.push_back(f.typ);
        }
        if (f.jung)
            parts << QStringLiteral("schuetzen.jung <> 0");
        if (f.lizenz)
            parts << QStringLiteral("schuetzen.lizenz <> 0");
    }
    q.sql = parts.join(QStringLiteral(" AND "));
    return q;
}

// Needs prepareLabelWork to have run, since `etikette` is part of the FROM list. The joins are
// inner joins: a shooter whose section, weapon or age category has no matching row does not
// appear. The quoted aliases keep the three `description` columns apart, and sPrint looks two of
// them up by exactly these names.
ShooterQuery shooterQuery(const ShooterFilter& filter)
{
    ShooterQuery q = shooterCondition(filter);
    QString sql = QStringLiteral(
        "SELECT sektion.description AS \"sektion.description\", schuetzen.namen, schuetzen.vorname,"
        " schuetzen.adresse, schuetzen.Ort, schuetzen.geb,"
        " CASE WHEN schuetzen.mann <> 0 THEN 'Monsieur' ELSE 'Madame' END AS Anrede,"
        " schuetzen.lizenzNo, schuetzen.sektionID, schuetzen.typ, schuetzen.jung, schuetzen.gruppenEt,"
        " schuetzen.lizenz, gewehr.description AS \"gewehr.description\","
        " altersstufen.description AS \"altersstufen.description\", altersstufen.kurz, gewehr.kategorieID,"
        " altersstufen.alterID, schuetzen.UserID, schuetzen.einteilung, schuetzen.grade, ");
    sql += flagX("pflichtig300m") + QStringLiteral("pf300m, ") + flagX("beitragop300m") + QStringLiteral("beiop300m, ")
        + flagX("beitragfs300m") + QStringLiteral("beifs300m, ") + flagX("pflichtig25m") + QStringLiteral("pf25m, ")
        + flagX("beitragop25m") + QStringLiteral("beiop25m, ") + flagX("beitragfs25m") + QStringLiteral("beifs25m, ")
        + flagX("subof") + QStringLiteral("subof25m, ") + flagX("beitragop50m") + QStringLiteral("beiop50m, ")
        + flagX("beitragfs50m") + QStringLiteral("beifs50m, ");
    sql += QStringLiteral(
        "schuetzen.AHVA, schuetzen.AHVB, schuetzen.AHVC, schuetzen.AHVD, schuetzen.alterskatid, schuetzen.barcode,"
        " schuetzen.kk, schuetzen.ka"
        " FROM etikette, sektion JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
        " JOIN gewehr ON gewehr.gewehrID = schuetzen.gewehrID"
        " JOIN altersstufen ON schuetzen.alterskatid = altersstufen.alterID");
    if (!q.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + q.sql;
    sql += QStringLiteral(" ORDER BY sektion.description COLLATE VANTREL_SORT, schuetzen.namen COLLATE VANTREL_SORT,"
                          " schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb");
    q.sql = sql;
    return q;
}

std::vector<db::Row> readShooters(db::Connection& conn, const StandblattOptions& options, const ShooterFilter& filter)
{
    const ShooterQuery q = shooterQuery(filter);
    std::vector<db::Row> rows = conn.query(q.sql, q.params);
    // Also guards rows.front() below, which needs at least one row.
    if (rows.empty())
        return rows;
    // One list of names is shared by all result rows. The two added names must stay in the order
    // in which the values are appended below.
    auto names = std::make_shared<QStringList>(rows.front().columnNames());
    *names << QStringLiteral("sPrint") << QStringLiteral("AHVNR");
    std::vector<db::Row> out;
    out.reserve(rows.size());
    for (db::Row& r : rows) {
        std::vector<db::Value> values = r.values();
        values.emplace_back(sPrint(options, r));
        values.emplace_back(AHVNR(r));
        out.emplace_back(names, std::move(values));
    }
    return out;
}

RunOutcome runStandblatt(db::Connection& conn, const StandblattOptions& options, const ShooterFilter& filter,
                         StandblattHost& host)
{
    // Set before the margin check, so a refused run also changes the title.
    gStandblattTitel = options.title;
    host.clearProtocol();
    // Checked before the database is touched: a refused run stores no options and leaves the marks
    // as they were.
    if (!marginTwips(options.randLinks) || !marginTwips(options.randOben)) {
        ui::Ui().msgBox(QStringLiteral("Marge latérale en (mm)!"), ui::Icon::Information);
        return RunOutcome::Refused;
    }

    StandblattJob job{conn, options, filter, {}};
    int ageLines = 0;
    {
        // The block limits the wait cursor to the database work and the age check; it is gone
        // before the layout may open a printer dialog.
        mainwindow::WaitCursor hourglass(true);
        try {
            // One transaction: another station's run waits instead of mixing group names and marks.
            db::Transaction tx(conn);
            savePrintOptions(conn, options);
            prepareLabelWork(conn, options.uebungId);
            const ShooterQuery cond = shooterCondition(filter);
            // Marks left by the previous run are removed from all shooters before the chosen ones
            // are set.
            conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = 0"));
            conn.execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1")
                             + (cond.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.sql),
                         cond.params);
            // The rows are read before the commit, so they match the group names and marks written
            // above.
            const auto registered = sheetLayouts().find(options.sheetType);
            if (registered != sheetLayouts().end() && registered->second.rows)
                job.rows = registered->second.rows(conn, options, filter);
            else
                job.rows = readShooters(conn, options, filter);
            // From here the options and marks are kept, even if the age check or the layout then
            // prevents printing.
            tx.commit();
            // A line added by the check is taken as a shooter without a category, and a single one
            // stops the whole batch.
            if (!filter.single) {
                CountingProtocol counting(host);
                evaluation::CheckAlterskategorie(conn, counting);
                ageLines = counting.lines;
            }
        } catch (const std::exception&) {
            ui::Ui().msgBox(kInterrupted, ui::Icon::Critical);
            return RunOutcome::NothingPrinted;
        }
    }

    if (ageLines > 0) {
        ui::Ui().msgBox(QStringLiteral("La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance!"),
                        ui::Icon::Information);
        host.showEvaluationPage();
        ui::Ui().msgBox(QStringLiteral("Tous les tireurs n'ont pas pu être attribués à une catégorie d'âge. Impression interrompue.\r\n"
                                       "Passez à la fenêtre Evaluation et contrôlez les tireurs sous Information évaluation!"),
                        ui::Icon::Information);
        return RunOutcome::NothingPrinted;
    }

    // NoSheet ends here without a message; the options and marks have been stored all the same.
    if (options.sheetType < Blank297 || options.sheetType > Rances)
        return RunOutcome::NothingPrinted;
    const auto it = sheetLayouts().find(options.sheetType);
    if (it == sheetLayouts().end()) {
        ui::Ui().msgBox(QStringLiteral("Ce type de feuille de stand ne peut pas encore être imprimé."), ui::Icon::Information);
        return RunOutcome::NothingPrinted;
    }
    // Has its own handler, because the work above is already committed and a failing layout cannot
    // undo it.
    try {
        return it->second.print(job) ? RunOutcome::Printed : RunOutcome::NothingPrinted;
    } catch (const std::exception&) {
        ui::Ui().msgBox(kInterrupted, ui::Icon::Critical);
        return RunOutcome::NothingPrinted;
    }
}

} // namespace printing
