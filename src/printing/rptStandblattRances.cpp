/*
 * Lays out a page with the same block in two halves and writes the texts that depend on the run or
 * on looked-up limits. readRancesShooters() selects the shooters under the column names that the
 * fields of makeStandblattRances() bind to. prepareRancesSheet() sets the job's rows and margins
 * and adds a Format handler, which finds the limits through PassageLimits and writes titles,
 * barcodes and passage boxes for each page. Controls are reached by name, so the name tables must
 * match the layout. The handler refers to the report and the job, so both must outlive printing.
 */
#include "printing/rptStandblattRances.h"

#include "mainwindow/MainState.h"
#include "printing/PrintingState.h"
#include "printing/StandblattLayouts.h"
#include "reportengine/Fonts.h"

namespace printing {

using reportengine::Barcode;
using reportengine::CheckBox;
using reportengine::DataControl;
using reportengine::HAlign;
using reportengine::Recordset;
using reportengine::Report;
using reportengine::Section;
using reportengine::TextField;
using reportengine::VAlign;
using reportengine::cutToWidth;
using reportengine::qtFont;
using reportengine::valueText;

namespace {

// Limit row k goes into both boxes of entry k, upper half first. The fourth pair lies at 315, left
// of the first at 2680, so the boxes do not fill from left to right.
const char* const kBoxes[4][2] = {
    {"txtStich1", "txtStich1A"}, {"txtStich2", "txtStich2A"}, {"txtStich3", "txtStich3A"}, {"txtStich4", "txtStich4A"}};

// The fields each print line shows on both halves, by the index of its tick box.
const char* const kLineFields[6][2] = {
    {"txtSchuetze", "txtSchuetzeA"},             {"txtLizenz", "txtLizenzA"}, {"txtAlterskategorie", "txtAlterskategorieA"},
    {"txtGruppe", "txtGruppeA"},                 {"txtWaffe", "txtWaffeA"},   {"txtTitel", "txtTitelA"},
};

// Every text keeps to its box, whatever the length of a name.
TextField& rancesText(Section& d, const char* name, const char* data, float l, float t, float w, float h)
{
    TextField& f = d.addField(QString::fromLatin1(name), QString::fromLatin1(data), l, t, w, h);
    f.ShrinkTo = kSmallestText;
    return f;
}

TextField& rancesTitle(Section& d, const char* name, float l, float t, float w)
{
    // The query has no column "Titel": the box shows what the Format event writes.
    TextField& f = rancesText(d, name, "", l, t, w, 1000);
    f.font.size = 14.5f;
    f.Alignment = HAlign::Center;
    f.VerticalAlignment = VAlign::Middle;
    return f;
}

// Width of a box and also the width its exercise name is cut to, so a change here keeps both in
// step. The second box starts where the first ends: 2680 + 2370 = 5050.
constexpr float kPassageWidth = 2370;

TextField& passage(Section& d, const char* name, float l, float t)
{
    TextField& f = rancesText(d, name, "", l, t, kPassageWidth, 480);
    f.Alignment = HAlign::Center;
    return f;
}

CheckBox& rancesCheck(Section& d, const char* name, const char* data, const char* caption, float l, float t, float w, float h)
{
    CheckBox& c = d.add<CheckBox>(QString::fromLatin1(name), l, t, w, h);
    c.DataField = QString::fromLatin1(data);
    c.Caption = QString::fromLatin1(caption);
    return c;
}

Barcode& rancesBarcode(Section& d, const char* name, float t, float h)
{
    // The barcode fills the gap between the text columns, from 5150 to 7985. The group's box
    // beside it ends at 5051 in the upper half and 5102 in the lower, and the right column starts
    // at 8250, so widening either column or the barcode can make them overlap.
    Barcode& b = d.add<Barcode>(QString::fromLatin1(name), 5150, t, 2835, h);
    b.DataField = QStringLiteral("barcode");
    b.font = {QStringLiteral("Arial"), 8, false, false};
    return b;
}

// Jet's "&" treats Null as "".
QString rancesText(const char* column)
{
    // In SQL one null operand makes a whole || chain null: without this, a shooter with no first
    // name would lose his surname too.
    return QStringLiteral("IFNULL(%1, '')").arg(QLatin1String(column));
}

} // namespace

// The options are copied into the Initialize handler, so the report does not depend on the
// caller's object for them.
std::unique_ptr<Report> makeStandblattRances(const StandblattOptions& options)
{
    auto report = std::make_unique<Report>(QStringLiteral("Quillon Document"));
    Report& r = *report;
    r.ReportWidth = 10260;
    Section& d = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 11055);
    rancesBarcode(d, "Barcode1", 1843, 566);
    rancesTitle(d, "txtTitel", 2551, 250, 7600);
    rancesText(d, "txtSektion", "Description", 2551, 1276, 4252, 283);
    rancesText(d, "txtSchuetze", "Schuetze", 2551, 1559, 4252, 284);
    rancesText(d, "txtGruppe", "Gruppe", 2551, 1843, 2500, 283);
    rancesCheck(d, "chkCarte", "kk", "Carte", 2551, 2126, 992, 283);
    rancesCheck(d, "chkCouronne", "ka", "Couronne", 3600, 2126, 1276, 283);
    rancesText(d, "txtLizenz", "Liz", 8250, 1276, 1900, 283);
    rancesText(d, "txtAlterskategorie", "Jahrgang", 8250, 1559, 1900, 284);
    rancesText(d, "txtWaffe", "Waffe", 8250, 1843, 1900, 283);
    passage(d, "txtStich1", 2680, 2551);
    passage(d, "txtStich2", 5050, 2551);
    passage(d, "txtStich3", 7430, 2551);
    rancesBarcode(d, "Barcode3", 9213, 567);
    // From here on mostly the lower half. Its section, name, group, licence, age and weapon lines
    // sit 7370 twips below the upper ones (1276 to 8646), so a line moved in one half needs the
    // same move in the other.
    rancesTitle(d, "txtTitelA", 2551, 7654, 7654);
    rancesText(d, "txtSektionA", "Description", 2551, 8646, 4252, 283);
    rancesText(d, "txtGruppeA", "Gruppe", 2551, 9213, 2551, 283);
    rancesCheck(d, "CheckBox1", "kk", "Carte", 2551, 9496, 992, 284);
    rancesCheck(d, "CheckBox2", "ka", "Couronne", 3543, 9496, 1276, 284);
    rancesText(d, "txtLizenzA", "Liz", 8250, 8646, 1985, 283);
    rancesText(d, "txtAlterskategorieA", "Jahrgang", 8250, 8929, 1985, 284);
    rancesText(d, "txtWaffeA", "Waffe", 8250, 9213, 1985, 283);
    passage(d, "txtStich1A", 2680, 9930);
    passage(d, "txtStich2A", 5050, 9930);
    passage(d, "txtStich3A", 7430, 9930);
    rancesText(d, "txtSchuetzeA", "Schuetze", 2551, 8929, 4252, 284);
    d.add<DataControl>(QStringLiteral("DataSchuetzen"), 3118, 7087, 992, 283);
    passage(d, "txtStich4", 315, 2551);
    passage(d, "txtStich4A", 315, 9930);

    // The options come from the run, whichever dialog started it.
    r.Initialize = [&r, options] {
        r.control<Barcode>(QStringLiteral("Barcode1")).Visible = gPrintBarcode;
        r.control<Barcode>(QStringLiteral("Barcode3")).Visible = gPrintBarcode;
        // The flags in druck follow the order of kLineFields: druck[0] shows or hides the
        // shooter's name on both halves. The section and the card and crown boxes are not in that
        // table, so no flag hides them here.
        for (int line = 0; line < 6; ++line)
            for (const char* name : kLineFields[line])
                r.find(QString::fromLatin1(name))->Visible = options.druck[size_t(line)];
    };
    r.initialize();
    return report;
}

// The joins are inner ones, so a shooter gets a page only with a matching section, weapon and age
// category. The weapon and age category ids are selected for the limit lookup in the Format
// handler.
std::vector<db::Row> readRancesShooters(db::Connection& conn, const StandblattOptions&, const ShooterFilter& filter)
{
    const ShooterQuery cond = shooterCondition(filter);
    QString sql = QStringLiteral("SELECT schuetzen.UserID, schuetzen.sektionID, sektion.description, ")
        + rancesText("schuetzen.namen") + QStringLiteral(" || ' ' || ") + rancesText("schuetzen.vorname")
        + QStringLiteral(" AS Schuetze, 'Grp: ' || ") + rancesText("schuetzen.gruppenEt") + QStringLiteral(" AS Gruppe, 'Lic. Nr: ' || ")
        + rancesText("schuetzen.lizenzNo") + QStringLiteral(" AS Liz, ") + rancesText("substr(schuetzen.geb, 1, 4)")
        + QStringLiteral(" || '       ' || ") + rancesText("altersstufen.kurz")
        + QStringLiteral(" AS Jahrgang, gewehr.description AS Waffe, schuetzen.ka, schuetzen.kk, schuetzen.barcode,"
                         " gewehr.gewehrID, schuetzen.alterskatid, schuetzen.jung, schuetzen.typ, schuetzen.lizenz"
                         " FROM sektion JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
                         " JOIN gewehr ON gewehr.gewehrID = schuetzen.gewehrID"
                         " JOIN altersstufen ON altersstufen.alterID = schuetzen.alterskatid");
    // The condition brings the only placeholders of the statement, so cond.params fits them as it
    // stands. An empty condition keeps each shooter the joins let through.
    if (!cond.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond.sql;
    // Schuetze is the name and first name joined above, so a single sort key orders by both.
    sql += QStringLiteral(" ORDER BY sektion.description COLLATE VANTREL_SORT, Schuetze COLLATE VANTREL_SORT");
    return conn.query(sql, cond.params);
}

// Unlike CrownLimits this does not test mfach, so exercises without multiple entry count too. The
// order decides what is printed, since only the first four rows find a box.
PassageLimits::PassageLimits(db::Connection& conn)
    : m_query(conn.prepare(QStringLiteral(
          "SELECT uebungen.uebungID, gewehr.gewehrID, kranz.alterID, uebungen.description, kranz.kranz, kranz.karte"
          " FROM gewehr JOIN kategorie ON gewehr.kategorieID = kategorie.KategorieID"
          " JOIN kranz ON kategorie.KategorieID = kranz.kategorieID"
          " JOIN programme ON programme.progID = kranz.progID"
          " JOIN uebungen ON programme.progID = uebungen.progID"
          " WHERE gewehr.gewehrID = ? AND kranz.alterID = ?"
          " ORDER BY uebungen.description COLLATE VANTREL_SORT, uebungen.uebungID")))
{
}

std::vector<db::Row> PassageLimits::rows(const db::Value& gewehrId, const db::Value& alterskatId)
{
    std::vector<db::Row> out;
    m_query.reset();
    // The values must come in the order of the two placeholders, weapon then age category. A null
    // equals nothing in SQL, so it gives no rows and needs no check beforehand.
    m_query.bindAll({gewehrId, alterskatId});
    while (m_query.step())
        out.push_back(m_query.row());
    m_query.reset();
    return out;
}

std::unique_ptr<Report> prepareRancesSheet(StandblattJob& job)
{
    std::unique_ptr<Report> report = makeStandblattRances(job.options);
    Report& r = *report;
    r.dataControl()->setRows(job.rows);
    // Both margins are the page's on this sheet.
    const SheetMargins margins = sheetMargins(job.options);
    r.PageMargins.MarginTop = margins.top;
    r.PageMargins.MarginLeft = margins.left;

    auto limits = std::make_shared<PassageLimits>(job.conn);
    const Recordset& rs = r.dataControl()->recordset();
    // Measured at the size where ShrinkTo stops, and copied into the handler because this local is
    // gone when the pages are formatted.
    const QFontMetricsF smallest(qtFont({QString(), kSmallestText}, r.Normal));
    r.Detail().Format = [&r, &rs, &job, limits, smallest] {
        const StandblattOptions& o = job.options;
        for (const char* name : {"Barcode1", "Barcode3"}) {
            auto& b = r.control<Barcode>(QString::fromLatin1(name));
            b.Caption = sheetBarcode(o, b.Caption);
        }
        // Read while the page is formatted, so the title of that moment is printed, not the one at
        // preparation.
        r.control<TextField>(QStringLiteral("txtTitel")).Text = gStandblattTitel;
        r.control<TextField>(QStringLiteral("txtTitelA")).Text = gStandblattTitel;
        // Without fusszeile this stays empty and the loop below blanks all the passage boxes. The
        // card and crown boxes are left alone, unlike on the blank sheet.
        std::vector<db::Row> rows;
        if (o.fusszeile)
            rows = limits->rows(rs.Fields(QStringLiteral("gewehrID")), rs.Fields(QStringLiteral("alterskatid")));
        // Every box is written on every page, so nothing carries over from the shooter before.
        for (size_t k = 0; k < 4; ++k) {
            // Stays empty where there are fewer limits than boxes: with two rows, the third and
            // fourth pairs are written blank.
            QString value;
            if (k < rows.size()) {
                // The second line is card, slash, crown: karte 52 and kranz 55 give "52/55".
                const db::Row& row = rows[k];
                // A name too long for one line of the box even in the smallest size is cut, so
                // that the limits keep the line below it.
                value = cutToWidth(valueText(row.value(u"description")), smallest, kPassageWidth)
                        + QStringLiteral("\r\n") + valueText(row.value(u"karte")) + QLatin1Char('/')
                        + valueText(row.value(u"kranz"));
            }
            for (const char* name : kBoxes[k])
                r.control<TextField>(QString::fromLatin1(name)).Text = value;
        }
    };
    return report;
}

bool printRancesSheet(StandblattJob& job)
{
    // The report lives here until printSheets() returns, and the caller's job outlasts it, as the
    // Format handler requires.
    std::unique_ptr<Report> report = prepareRancesSheet(job);
    return printSheets(*report, job, true);
}

} // namespace printing
