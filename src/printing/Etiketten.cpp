/*
 * Turns the choices of the label dialogs into label text, previews and printed sheets. Both print
 * functions take the same path: read the rows in one transaction, fill a report, then show the
 * printer dialog and print. They differ in how a label finds its place: the single-shooter print
 * writes one text into chosen positions of the sheet, while the print for many binds the rows to
 * the report and computes the text for each row. An exception in any of these stages gives the
 * same message and the result false.
 */
#include "printing/Etiketten.h"

#include "app/Numbers.h"
#include "mainwindow/WaitCursor.h"
#include "platform/ui/UiServices.h"
#include "printing/StandblattRun.h"
#include "printing/rptEinzelEtikette.h"
#include "printing/rptEtikette.h"

namespace printing {

namespace {

const QString kLabelsInterrupted = QStringLiteral("L'impression a été interrompue!");
// Lines on a printed label end with CR alone, those of the preview with CR and LF.
const QChar kCR = QLatin1Char('\r');
const QString kCRLF = QStringLiteral("\r\n");

// Shares its name with the public labelText. The order of the arguments picks the overload: the
// row first reads one column, the ticked lines first build the whole label.
QString labelText(const db::Row& row, const char* column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

// The previews differ only in the word before the licence number.
QString preview(const LabelLines& on, const QString& licenceWord)
{
    // The sample begins with an empty line, even when no option is ticked.
    QString t = kCRLF;
    auto add = [&t](const char* line) { t += QString::fromUtf8(line) + kCRLF; };
    if (on[LabelSpecial])
        add("   Abl:       Ziel:       Pkt:       Mou:");
    if (on[LabelSection])
        add("   Section modèle");
    if (on[LabelGroup])
        add("   Groupe: groupe modèle");
    // This option brings its own section line, so with LabelSection ticked as well the section
    // shows twice, as it does on the printed label.
    if (on[LabelLicence]) {
        add("   Section: section modèle");
        t += QStringLiteral("   ") + licenceWord + QStringLiteral(": 129233") + kCRLF;
    }
    if (on[LabelTitle])
        add("   Monsieur");
    if (on[LabelName])
        add("   Modèle Jean");
    if (on[LabelAddress]) {
        add("   Adresse modèle 20");
        add("   6299 Modèle");
    }
    // The line end before the date closes an empty line, and none follows the date.
    if (on[LabelBirth])
        t += kCRLF + QStringLiteral("   22.10.1958");
    return t;
}

void tellInterrupted()
{
    ui::Ui().msgBox(kLabelsInterrupted, ui::Icon::Critical);
}

void applyFont(reportengine::Control& c, const LabelFont& font)
{
    c.font.name = font.name;
    c.font.size = float(font.size);
    c.font.bold = font.bold;
    c.font.italic = font.italic;
}

// The work data and the rows; a failure is told once and nothing is printed.
bool readRows(db::Connection& conn, const LabelRequest& request, const ShooterFilter& filter,
              std::vector<db::Row>& rows)
{
    try {
        // rows is assigned only once the whole read has succeeded, so after a failure it is as the
        // caller passed it.
        rows = readLabelRows(conn, request, filter);
        return true;
    } catch (const std::exception&) {
        tellInterrupted();
        return false;
    }
}

// The printer dialog, then the report; the report goes with the caller's pointer on every path.
bool printReport(reportengine::Report& report, QWidget* owner)
{
    try {
        // Cancelling the printer dialog is no failure, so it returns false without a message.
        if (!report.OutputPrinter.ShowPrinterDialog(owner))
            return false;
        // Created only after the printer dialog has closed, so the wait cursor covers the printing
        // and not the user's choice.
        mainwindow::WaitCursor hourglass(true);
        return report.PrintOut(false);
    } catch (const std::exception&) {
        tellInterrupted();
        return false;
    }
}

} // namespace

// Matches what einzelEtikettePreview gives for kLabelLinesAtStart, except for the blanks and line
// end after the date. Both dialogs open with it, so the address-label dialog also shows "License"
// until the first click.
const QString kLabelPreviewAtStart = QStringLiteral(
    "\r\n   Groupe: groupe modèle\r\n   Section: section modèle\r\n   License: 129233\r\n   Modèle Jean\r\n\r\n"
    "   22.10.1958   \r\n");

QString labelText(const LabelLines& on, const db::Row& row)
{
    // The order of the ifs sets the order on the label, not the index of the option. With the
    // options ticked at the start, a label reads group, section, licence, name, an empty line and
    // the birth date.
    QString t;
    auto line = [&t](const QString& s) { t += s + kCR; };
    if (on[LabelSpecial])
        line(QStringLiteral("Abl:        Ziel:        Pkt:        Mou:"));
    if (on[LabelSection])
        line(labelText(row, "description"));
    if (on[LabelGroup])
        line(QStringLiteral("Groupe: ") + labelText(row, "gruppenEt"));
    if (on[LabelLicence]) {
        line(QStringLiteral("Section: ") + labelText(row, "description"));
        line(QStringLiteral("License: ") + labelText(row, "lizenzNo"));
    }
    if (on[LabelTitle])
        line(labelText(row, "Anrede"));
    if (on[LabelName])
        line(labelText(row, "namen") + QLatin1Char(' ') + labelText(row, "vorname"));
    if (on[LabelAddress]) {
        // A Null address or place takes no line, so what follows moves up. A text that is empty
        // but not Null still takes one.
        if (!row.value(u"adresse").isNull())
            line(labelText(row, "adresse"));
        if (!row.value(u"Ort").isNull())
            line(labelText(row, "Ort"));
    }
    if (on[LabelBirth]) {
        const db::Value geb = row.value(u"geb");
        // A missing or unreadable date gives an empty text, but both line ends are still written,
        // so the label has the same number of lines with or without a date.
        const QDateTime d = geb.isNullOrEmpty() ? QDateTime() : geb.toDateTime();
        t += kCR;
        line(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }
    return t;
}

QString einzelEtikettePreview(const LabelLines& lines)
{
    return preview(lines, QStringLiteral("License"));
}

QString etikettenPreview(const LabelLines& lines)
{
    return preview(lines, QStringLiteral("Lizenz"));
}

void chooseLabelFont(LabelFont& font)
{
    // The font dialog works on this copy, so font changes only in the last line, when everything
    // has been accepted.
    ui::FontChoice choice{font.name, double(font.size), font.bold, font.italic};
    if (!ui::Ui().chooseFont(choice))
        return;
    qint16 size = 0;
    try {
        // Halves go to the even number: 9.5 becomes 10, and 10.5 becomes 10 as well.
        size = CInt(choice.size);
    } catch (const ConversionError&) {
        return; // a size beyond any printer's fonts: the font stays as it was
    }
    // A size such as 0.4 rounds to 0 and is refused. The name and style chosen with it are dropped
    // too, because the four values are taken together.
    if (size <= 0)
        return;
    font = {choice.name, size, choice.bold, choice.italic};
}

LabelPlacement placeLabel(const LabelSheet& freePositions, bool twice)
{
    LabelPlacement p;
    int count = 0;
    for (bool f : freePositions)
        count += f ? 1 : 0;
    // Tested before the check for none at all, so a full sheet with double printing asks for two
    // free labels, not one.
    if (twice && count < 2) {
        p.message = QStringLiteral("Deux étiquettes au moins doivent être libres!");
        return p;
    }
    if (count == 0) {
        p.message = QStringLiteral("Une étiquette au moins doit être libre!");
        return p;
    }
    const size_t copies = twice ? 2 : 1;
    // Takes the lowest free positions and stops when there are enough. With indexes 4, 7 and 9
    // free, double printing gives positions 5 and 8, single printing only 5.
    for (int i = 0; i < 24 && p.positions.size() < copies; ++i)
        if (freePositions[size_t(i)])
            p.positions.push_back(i + 1);
    return p;
}

std::vector<db::Row> readLabelRows(db::Connection& conn, const LabelRequest& request, const ShooterFilter& filter)
{
    const ShooterQuery cond = shooterCondition(filter);
    // etikette has no join condition, so each shooter comes once for each of its rows: with two
    // rows there, 40 shooters give 80 labels. Columns are named because labelText looks them up by
    // these names.
    QString sql = QStringLiteral(
        "SELECT sektion.description AS description, schuetzen.namen AS namen, schuetzen.vorname AS vorname,"
        " schuetzen.adresse AS adresse, schuetzen.Ort AS Ort, schuetzen.geb AS geb,"
        " CASE WHEN schuetzen.mann <> 0 THEN 'Monsieur' ELSE 'Madame' END AS Anrede,"
        " schuetzen.lizenzNo AS lizenzNo, schuetzen.sektionID AS sektionID, schuetzen.typ AS typ,"
        " schuetzen.jung AS jung, schuetzen.gruppenEt AS gruppenEt, schuetzen.lizenz AS lizenz"
        " FROM etikette, sektion JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID");
    // An empty condition means no WHERE, so the shooters of all sections come.
    if (!cond.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond.sql;
    // The copies of a shooter share the sort key and follow one another.
    sql += QStringLiteral(" ORDER BY sektion.description COLLATE VANTREL_SORT, schuetzen.namen COLLATE VANTREL_SORT,"
                          " schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb, schuetzen.UserID, etikette.rowid");
    // Another station's print waits instead of mixing its group names into these labels.
    db::Transaction tx(conn);
    // Must run before the query, which reads the etikette rows and the gruppenEt names written
    // here.
    prepareLabelWork(conn, request.uebungId, request.twice ? 2 : 1);
    std::vector<db::Row> rows = conn.query(sql, cond.params);
    // Committed only after the rows are read, so they belong to the group names and copies
    // prepared for this request.
    tx.commit();
    return rows;
}

bool printEinzelEtikette(db::Connection& conn, const LabelRequest& request, qint64 userId,
                         const LabelSheet& freePositions, QWidget* owner)
{
    // Checked before the database is touched, so a sheet without enough room changes no work data.
    const LabelPlacement placement = placeLabel(freePositions, request.twice);
    if (!placement.message.isEmpty()) {
        ui::Ui().msgBox(placement.message, ui::Icon::Information);
        return false;
    }
    ShooterFilter filter;
    filter.userId = userId;
    std::vector<db::Row> rows;
    {
        // The block ends the wait cursor before any later message or the printer dialog appears.
        mainwindow::WaitCursor hourglass(true);
        if (!readRows(conn, request, filter, rows))
            return false;
    }
    std::unique_ptr<reportengine::Report> report;
    try {
        report = makeEinzelEtikette();
        // Every label gets the font, though at most two get a text, so the report must hold Label1
        // to Label24.
        for (int n = 1; n <= 24; ++n)
            applyFont(report->control<reportengine::Label>(QStringLiteral("Label%1").arg(n)), request.font);
        if (!rows.empty()) {
            // Double printing yields two rows for the shooter. The first is enough, since its text
            // goes to both positions.
            const QString label = labelText(request.lines, rows.front());
            for (int position : placement.positions)
                report->control<reportengine::Label>(QStringLiteral("Label%1").arg(position)).Caption = label;
        }
    } catch (const std::exception&) {
        tellInterrupted();
        return false;
    }
    return printReport(*report, owner);
}

bool printEtiketten(db::Connection& conn, const LabelRequest& request, const ShooterFilter& filter, QWidget* owner)
{
    std::vector<db::Row> rows;
    {
        mainwindow::WaitCursor hourglass(true);
        if (!readRows(conn, request, filter, rows))
            return false;
    }
    std::unique_ptr<reportengine::Report> report;
    try {
        report = makeEtikette();
        auto& data = report->control<reportengine::DataControl>(QStringLiteral("DataControl1"));
        data.Connection = &conn;
        const LabelLines lines = request.lines;
        // The report's field takes its text from this computed column. The lambda holds its own
        // copy of the ticked lines, so it does not depend on the request. Double printing needs
        // nothing here, as the second copy is a row of its own.
        data.addDerived(QStringLiteral("sPrint"), [lines](const db::Row& row) { return db::Value(labelText(lines, row)); });
        // rows is empty of use after this, as its contents now belong to the data control.
        data.setRows(std::move(rows));
        applyFont(report->control<reportengine::TextField>(QStringLiteral("Field1")), request.font);
    } catch (const std::exception&) {
        tellInterrupted();
        return false;
    }
    return printReport(*report, owner);
}

std::vector<std::pair<int, QString>> groupExercises(db::Connection& conn)
{
    std::vector<std::pair<int, QString>> out;
    // The inner joins drop exercises without a group, and the GROUP BY folds the rest: an exercise
    // with two fields of three groups each joins to six rows but is listed once.
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT uebungen.uebungID, uebungen.description FROM uebungen"
             " JOIN feld ON uebungen.uebungID = feld.uebungid JOIN gruppen ON feld.feldID = gruppen.feldid"
             " GROUP BY uebungen.uebungID, uebungen.description ORDER BY uebungen.description COLLATE VANTREL_SORT")))
        out.emplace_back(r.value(u"uebungID").toInt(), r.value(u"description").toString());
    return out;
}

} // namespace printing
