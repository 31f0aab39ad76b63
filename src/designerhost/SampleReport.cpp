/*
 * Builds a report from fixed data for the host to show, and the extra controls that sit in its
 * page header. makeSampleReport() lays out the sections and groups, binds fields to columns by
 * name, fills a hidden data control with rows and initializes the report last.
 * makeSampleKeptControls() makes the controls that are handed out beside the report; they refer to
 * their section by the name "PageHeader", so that name must stay the same in both functions.
 */
#include "designerhost/SampleReport.h"

#include "designerhost/HostDataControls.h"
#include "platform/db/Connection.h"
#include "reportengine/Report.h"

namespace designerhost {

std::unique_ptr<reportengine::Report> makeSampleReport()
{
    using namespace reportengine;
    auto report = std::make_unique<Report>(QStringLiteral("Sarvik2 sample"));
    // In twips, 567 to the centimetre. A4 is 11906 wide, so the two side margins leave 11906 - 2 *
    // 567 = 10772, the report width set next.
    report->PageMargins = {567, 567, 567, 567};
    report->ReportWidth = 10772;

    Section& header = report->addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 1134);
    Label& title = header.addLabel(QStringLiteral("lblTitle"), QStringLiteral("Sample report"), 0, 0, 6000, 450);
    title.font = {QStringLiteral("Arial"), 16, true, false};
    // The column titles start at 0, 3100, 5800 and 7200, the same lefts as the detail fields
    // below. Move both together, or titles and values no longer line up.
    header.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), 0, 680, 3000, 300).font.bold = true;
    header.addLabel(QStringLiteral("lblSection"), QStringLiteral("Section"), 3100, 680, 2600, 300).font.bold = true;
    Label& points = header.addLabel(QStringLiteral("lblPoints"), QStringLiteral("Points"), 5800, 680, 1200, 300);
    points.font.bold = true;
    points.Alignment = HAlign::Right;
    header.addLabel(QStringLiteral("lblPaid"), QStringLiteral("Paid"), 7200, 680, 800, 300).font.bold = true;
    header.addLine(QStringLiteral("linHeader"), 0, 1060, 10772, 1060);

    Section& detail = report->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 600);
    detail.addField(QStringLiteral("txtName"), QStringLiteral("name"), 0, 60, 3000, 300);
    detail.addField(QStringLiteral("txtSection"), QStringLiteral("section"), 3100, 60, 2600, 300);
    detail.addField(QStringLiteral("txtPoints"), QStringLiteral("points"), 5800, 60, 1200, 300).Alignment = HAlign::Right;
    CheckBox& paid = detail.add<CheckBox>(QStringLiteral("chkPaid"), 7200, 60, 300, 300);
    paid.DataField = QStringLiteral("paid");
    Barcode& code = detail.add<Barcode>(QStringLiteral("bcdNumber"), 8200, 30, 2500, 520);
    code.DataField = QStringLiteral("number");

    // Two group levels, the weapon outside the section; each header shows its value, each footer
    // closes it.
    auto group = [&](const QString& name, const QString& field, float indent, const QString& closing) {
        // For "Weapon" this makes WeaponHeader and WeaponFooter with the fields txtWeapon and
        // txtWeaponEnd. The column to group by is separate from the name: "Club" groups by
        // "section".
        Section& head = report->addGroup(name + QStringLiteral("Header"), name + QStringLiteral("Footer"), field, 400, 300);
        TextField& value = head.addField(QStringLiteral("txt") + name, field, indent, 60, 6000, 300);
        value.font.bold = true;
        TextField& end = head.Footer->addField(QStringLiteral("txt") + name + QStringLiteral("End"), field, indent, 0, 6000, 260);
        end.font.italic = true;
        // The formatter runs after this lambda has returned, so it holds its own copy of the
        // closing text. "End of %1" with the value Pistol gives "End of Pistol".
        end.OutputFormat = [closing](const db::Value& v) { return closing.arg(v.toString()); };
    };
    group(QStringLiteral("Weapon"), QStringLiteral("weapon"), 0, QStringLiteral("End of %1"));
    group(QStringLiteral("Club"), QStringLiteral("section"), 300, QStringLiteral("End of %1"));

    Section& footer = report->addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 500);
    footer.addLine(QStringLiteral("linFooter"), 0, 60, 10772, 60);
    // The band spans 120 to 440 and the label 150 to 430, so the text stays within it.
    Shape& band = footer.add<Shape>(QStringLiteral("shpBand"), 0, 120, 10772, 320);
    band.BackColor = 0xE8E8E8;
    footer.addLabel(QStringLiteral("lblFooter"), QStringLiteral("Printed by the Sarvik2 host"), 120, 150, 6000, 280);

    // Without size and invisible: it is there to supply the rows whose columns the fields name.
    auto& data = detail.add<DataControl>(QStringLiteral("datShooters"), 0, 0, 0, 0);
    data.Visible = false;
    // One list of column names, shared by all rows. Values match it by position, so the values of
    // each row below must keep this order.
    const auto names = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("name"), QStringLiteral("section"), QStringLiteral("points"), QStringLiteral("paid"),
                    QStringLiteral("number"), QStringLiteral("weapon")});
    // In the order of the groups: by weapon, then by section.
    const struct {
        const char* name;
        const char* section;
        int points;
        bool paid;
        const char* number;
        const char* weapon;
    } shooters[] = {
        {"Chantal Rossier", "Bulle", 89, true, "100236", "Pistol"},
        {"Elena Bianchi", "Locarno", 85, false, "100238", "Pistol"},
        {"Bruno Meier", "Spiez", 91, false, "100235", "Rifle"},
        {"Anna Keller", "Thun", 94, true, "100234", "Rifle"},
        {"Daniel Frei", "Thun", 87, true, "100237", "Rifle"},
    };
    // The five rows give two Weapon groups and four Club groups: Pistol with Bulle and Locarno,
    // Rifle with Spiez and Thun, where Thun holds two rows.
    std::vector<db::Row> rows;
    for (const auto& s : shooters)
        rows.emplace_back(names, std::vector<db::Value>{db::Value(s.name), db::Value(s.section), db::Value(s.points),
                                                        db::Value(s.paid), db::Value(s.number), db::Value(s.weapon)});
    data.setRows(std::move(rows));
    report->initialize();
    return report;
}

std::vector<HostKeptControl*> makeSampleKeptControls()
{
    // In the page header, right of the column titles.
    const QString header = QStringLiteral("PageHeader");
    // Placed two by two: 8200 + 1250 ends at 9450, before the second column at 9520, which ends at
    // 10770, within the report width. The frame's 380 + 600 = 980 stays above the header line at
    // 1060.
    std::vector<HostKeptControl*> kept{
        HostRdoControl::create({QStringLiteral("rdoClubs"), header, QRect(8200, 0, 1250, 300)}),
        HostOledbControl::create({QStringLiteral("oleResults"), header, QRect(9520, 0, 1250, 300)}),
        HostXmlControl::create({QStringLiteral("xmlRanking"), header, QRect(8200, 380, 1250, 300)}),
        HostFrameControl::create({QStringLiteral("fraRanges"), header, QRect(9520, 380, 1250, 600)},
                                 {{QStringLiteral("Rifle"), true}, {QStringLiteral("Pistol"), false},
                                  {QStringLiteral("Air"), true}}),
    };
    // A control that could not be created is null and is dropped, so the caller may get fewer than
    // four but can use each pointer without a test.
    std::erase(kept, nullptr);
    return kept;
}

} // namespace designerhost
