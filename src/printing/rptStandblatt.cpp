/*
 * Lays out a sheet with the shooter's text on two halves and completes it while it is being
 * formatted. makeStandblatt() sets the fixed layout; prepareBlankSheet() gives it the job's rows
 * and margins and adds a Format handler. For the current row the handler asks CrownLimits for the
 * limits and puts them into a fresh makeProgramme() list, whose place depends on how many there
 * are. The handler holds references to the report and the job, so both must live until printing is
 * done.
 */
#include "printing/rptStandblatt.h"

#include "mainwindow/MainState.h"
#include "printing/StandblattLayouts.h"

namespace printing {

using reportengine::Barcode;
using reportengine::CheckBox;
using reportengine::DataControl;
using reportengine::HAlign;
using reportengine::Label;
using reportengine::Recordset;
using reportengine::Report;
using reportengine::Section;
using reportengine::SubReport;
using reportengine::TextField;

namespace {

// The 29.7 cm sheet is the 20.2 cm sheet 4925 twips longer below the shooter's text.
constexpr float kLongSheet = 4925;
// Each limit row takes 400 twips; the list grows upwards from its bottom edge.
constexpr float kLimitRow = 400;
constexpr float kListTop = 9775;
// The list's height before rows are added. Its bottom edge, 9775 + 142 = 9917, lies 108 twips
// above the boxes at 10025 and stays there however many rows come in.
constexpr float kListHeight = 142;

TextField& field(Section& s, const char* name, const char* data, float l, float t, float w, float h, float size,
                 HAlign align = HAlign::Left)
{
    TextField& f = s.addField(QString::fromLatin1(name), QString::fromLatin1(data), l, t, w, h);
    f.font.size = size;
    f.Alignment = align;
    return f;
}

// The caption is decoded as UTF-8, so it may hold accented letters; the control and column names
// go through Latin-1 and should stay ASCII.
CheckBox& box(Section& s, const char* name, const char* data, const char* caption, float l, float t, float w)
{
    CheckBox& c = s.add<CheckBox>(QString::fromLatin1(name), l, t, w, 200);
    c.DataField = QString::fromLatin1(data);
    c.Caption = QString::fromUtf8(caption);
    c.font = {QStringLiteral("Tahoma"), 7, false, false};
    return c;
}

Barcode& sheetBarcode(Section& s, const char* name, float l, float t)
{
    Barcode& b = s.add<Barcode>(QString::fromLatin1(name), l, t, 1701, 425);
    b.DataField = QStringLiteral("barcode");
    b.Caption = QStringLiteral("121929");
    b.font = {QStringLiteral("Arial"), 8, false, false};
    return b;
}

} // namespace

// Both columns bind the same data, the right one 2070 twips further along (135 to 2205, 585 to
// 2655). That is also the step between the two text fields of the sheet (225 to 2295), so one
// record fills a line on both halves.
std::unique_ptr<Report> makeProgramme()
{
    auto report = std::make_unique<Report>(QStringLiteral("rptProgramme"));
    Report& r = *report;
    r.ReportWidth = 4200;
    Section& d = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 450);
    d.add<DataControl>(QStringLiteral("dataProgramme"), 2970, 1125, 480, 480);
    // The exercise's name keeps to its line, above the limits.
    field(d, "Field1", "description", 135, 0, 1935, 225, 9).ShrinkTo = kSmallestText;
    // The card limit is right-aligned up to 495 and the crown limit starts at 585, so both numbers
    // close up to the slash between them.
    field(d, "Field2", "Karte", 135, 225, 360, 225, 8, HAlign::Right);
    field(d, "Field3", "Kranz", 585, 225, 495, 225, 8);
    d.addLabel(QStringLiteral("Label1"), QStringLiteral("/"), 495, 225, 90, 225).font.size = 8;
    field(d, "Field4", "description", 2205, 0, 1935, 225, 9).ShrinkTo = kSmallestText;
    field(d, "Field5", "Karte", 2205, 225, 360, 225, 8, HAlign::Right);
    field(d, "Field6", "Kranz", 2655, 225, 495, 225, 8);
    d.addLabel(QStringLiteral("Label2"), QStringLiteral("/"), 2565, 225, 90, 225).font.size = 8;
    r.initialize();
    return report;
}

std::unique_ptr<Report> makeStandblatt()
{
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Imprimer feuilles de stand"));
    Report& r = *report;
    r.ReportWidth = 4275;
    Section& d = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 10875);
    d.add<DataControl>(QStringLiteral("dataSchuetzen"), 2565, 2205, 480, 480);
    field(d, "Field1", "sPrint", 225, 135, 1935, 6570, 9);
    field(d, "Field2", "sPrint", 2295, 135, 1935, 6570, 9);
    d.add<SubReport>(QStringLiteral("subProgramm"), 142, kListTop, 4110, kListHeight);
    box(d, "CheckBox1", "kk", "Carte", 283, 10025, 992);
    box(d, "CheckBox2", "ka", "Couronne", 1134, 10025, 992);
    box(d, "CheckBox3", "kk", "Carte", 2409, 10025, 750);
    box(d, "CheckBox4", "ka", "Couronne", 3200, 10025, 992);
    sheetBarcode(d, "Barcode1", 283, 10275);
    sheetBarcode(d, "Barcode3", 2409, 10275);
    Label& tireur = d.addLabel(QStringLiteral("Label1"), QStringLiteral("Le Tireur:"), 283, 10700, 1276, 195);
    tireur.font = {QStringLiteral("Tahoma"), 8.5f, false, false};
    // Assigned before initialize(), so that the handler is in place by then. Its reference to the
    // report stays valid after the return, because moving the unique_ptr does not move the Report.
    r.Initialize = [&r] {
        // Without barcode printing the sheet has no barcodes.
        r.control<Barcode>(QStringLiteral("Barcode1")).Visible = gPrintBarcode;
        r.control<Barcode>(QStringLiteral("Barcode3")).Visible = gPrintBarcode;
    };
    r.initialize();
    return report;
}

// Exercises and limits meet through progID, so two multiple-entry exercises with the same progID
// each get their own lines. The category test is one OR: a limit that meets both sides of it still
// comes out once, and a null ?3 leaves the decision to ?1. The connection must know the collation
// VANTREL_SORT.
CrownLimits::CrownLimits(db::Connection& conn)
    : m_query(conn.prepare(QStringLiteral(
          "SELECT kranz.progID, kranz.kategorieID, kranz.alterID, kranz.kranz, kranz.karte, kategorie.kategorie,"
          " uebungen.mfach, uebungen.description"
          " FROM uebungen JOIN kranz ON uebungen.progID = kranz.progID"
          " JOIN kategorie ON kategorie.KategorieID = kranz.kategorieID"
          " WHERE uebungen.mfach <> 0 AND kranz.alterID = ?2"
          " AND (kranz.kategorieID = ?1 OR kategorie.kategorie = ?3)"
          " ORDER BY uebungen.description COLLATE VANTREL_SORT, uebungen.uebungID")))
{
}

std::vector<db::Row> CrownLimits::rows(const db::Value& kategorie, const db::Value& alter, const db::Value& typ)
{
    std::vector<db::Row> out;
    // A weapon without category or a shooter without age category has no limits.
    if (kategorie.isNullOrEmpty() || alter.isNullOrEmpty())
        return out;
    // The statement is reused by each call, so it is reset before new values are bound. This also
    // clears a run that an exception in the loop ended before the reset below.
    m_query.reset();
    m_query.bindAll({kategorie, alter, typ});
    while (m_query.step())
        out.push_back(m_query.row());
    m_query.reset();
    return out;
}

std::unique_ptr<Report> prepareBlankSheet(StandblattJob& job)
{
    std::unique_ptr<Report> report = makeStandblatt();
    Report& r = *report;
    const StandblattOptions& o = job.options;
    r.dataControl()->setRows(job.rows);
    const SheetMargins margins = sheetMargins(o);
    // These are all the controls of the sheet but the data control. One added to makeStandblatt()
    // has to be named here too, to be shifted with the rest.
    shiftRight(r, margins,
               {QStringLiteral("Field1"), QStringLiteral("Field2"), QStringLiteral("CheckBox1"), QStringLiteral("CheckBox2"),
                QStringLiteral("CheckBox3"), QStringLiteral("CheckBox4"), QStringLiteral("subProgramm"),
                QStringLiteral("Label1"), QStringLiteral("Barcode1"), QStringLiteral("Barcode3")});

    Section& detail = r.Detail();
    auto& list = r.control<SubReport>(QStringLiteral("subProgramm"));
    if (o.sheetType == Blank297) {
        detail.Height += kLongSheet;
        for (const char* name : {"subProgramm", "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "Label1",
                                 "Barcode1", "Barcode3"})
            r.find(QString::fromLatin1(name))->Top += kLongSheet;
    }
    // Taken after the move for the long sheet, as the fixed edge for each list: 9917, or 9917 +
    // 4925 = 14842.
    const float listBottom = list.Top + list.Height;

    // Shared ownership keeps the prepared statement alive in the handler after this function has
    // returned.
    auto limits = std::make_shared<CrownLimits>(job.conn);
    auto& barcode1 = r.control<Barcode>(QStringLiteral("Barcode1"));
    auto& barcode3 = r.control<Barcode>(QStringLiteral("Barcode3"));
    const Recordset& rs = r.dataControl()->recordset();
    detail.Format = [&r, &list, &barcode1, &barcode3, &rs, limits, listBottom, &job] {
        const StandblattOptions& o = job.options;
        std::vector<db::Row> rows = limits->rows(rs.Fields(QStringLiteral("kategorieID")),
                                                 rs.Fields(QStringLiteral("alterID")), rs.Fields(QStringLiteral("typ")));
        // Each sheet gets the room of its own limit rows, growing upwards from the list's bottom.
        const float n = float(rows.size());
        // Worked out from the fixed edge, so nothing is left from the sheet before: on the short
        // sheet three limits give top 9917 - 142 - 1200 = 8575 and height 1342, none give 9775 and
        // 142.
        list.Top = listBottom - kListHeight - kLimitRow * n;
        list.Height = kListHeight + kLimitRow * n;
        list.Report = makeProgramme();
        // Rows stack at the room they are given, so that the last one ends at the list's bottom
        // edge and never on the boxes below (the two lines of a row take less than 400 twips).
        list.Report->Detail().Height = kLimitRow;
        // The rows are moved away here, so their number has to be read before.
        list.Report->dataControl()->setRows(std::move(rows));
        barcode1.Caption = sheetBarcode(o, barcode1.Caption);
        barcode3.Caption = sheetBarcode(o, barcode3.Caption);
        // The list report is new on each sheet, so its fields must be hidden each time; the boxes
        // belong to the sheet itself.
        if (!o.fusszeile) {
            for (const char* name : {"Field1", "Field2", "Field3", "Field4", "Field5", "Field6", "Label1", "Label2"})
                list.Report->find(QString::fromLatin1(name))->Visible = false;
            for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
                r.find(QString::fromLatin1(name))->Visible = false;
        }
    };
    return report;
}

bool printBlankSheet(StandblattJob& job)
{
    std::unique_ptr<Report> report = prepareBlankSheet(job);
    return printSheets(*report, job, true);
}

} // namespace printing
