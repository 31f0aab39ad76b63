// Group headers and footers: printed at each break of their field or an outer group's, nested in
// the order of their headers, and again in the new order once a header and its footer are moved.
#include "reportengine/Report.h"
#include "support/PdfTools.h"

namespace reportengine {
using testenv::PdfWord;

namespace {

// Rows of (section, weapon, name) in the order of the two groups.
std::vector<db::Row> shooterRows()
{
    const auto names = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("section"), QStringLiteral("weapon"), QStringLiteral("name")});
    const char* rows[][3] = {
        {"Thun", "Gewehr", "Keller"},
        {"Thun", "Gewehr", "Frei"},
        {"Thun", "Pistole", "Meier"},
        {"Spiez", "Pistole", "Rossier"},
    };
    std::vector<db::Row> out;
    for (const auto& r : rows)
        out.emplace_back(names, std::vector<db::Value>{db::Value(r[0]), db::Value(r[1]), db::Value(r[2])});
    return out;
}

class GroupSections : public testenv::PrinterTest {
protected:
    // A detail with the name; a group on the section outside a group on the weapon. Each header
    // prints "<tag>+<value>", each footer "<tag>-<value>".
    void SetUp() override
    {
        testenv::PrinterTest::SetUp();
        report = std::make_unique<Report>(QStringLiteral("Gruppen"));
        report->ReportWidth = 9000;
        report->PageMargins = {1000, 700, 700, 700};
        Section& detail = report->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 300);
        detail.addField(QStringLiteral("txtName"), QStringLiteral("name"), 0, 0, 3000, 270);
        detail.add<DataControl>(QStringLiteral("data"), 0, 0, 0, 0).setRows(shooterRows());
        report->addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 300);
        sectionHeader = &group(QStringLiteral("S"), QStringLiteral("section"));
        weaponHeader = &group(QStringLiteral("W"), QStringLiteral("weapon"));
    }

    Section& group(const QString& tag, const QString& field)
    {
        Section& header = report->addGroup(tag + QStringLiteral("Header"), tag + QStringLiteral("Footer"), field, 300, 300);
        header.addField(tag + QStringLiteral("h"), field, 0, 0, 3000, 270).OutputFormat = [tag](const db::Value& v) {
            return tag + QLatin1Char('+') + v.toString();
        };
        header.Footer->addField(tag + QStringLiteral("f"), field, 0, 0, 3000, 270).OutputFormat =
            [tag](const db::Value& v) { return tag + QLatin1Char('-') + v.toString(); };
        return header;
    }

    // The printed words from top to bottom, each band's one word; checks the 300-twip steps.
    QStringList printedOrder()
    {
        report->PrintOut(false);
        const std::vector<PdfWord> words = testenv::pdfWords(lastPdf());
        QStringList order;
        double top = 0;
        for (const PdfWord& w : words) {
            if (!order.isEmpty()) {
                EXPECT_NEAR(w.top - top, 300, 20) << w.text.toStdString();
            }
            top = w.top;
            order << w.text;
        }
        return order;
    }

    QStringList sectionNames() const
    {
        QStringList names;
        for (const auto& s : report->sections())
            names << s->Name;
        return names;
    }

    std::unique_ptr<Report> report;
    Section* sectionHeader = nullptr;
    Section* weaponHeader = nullptr;
};

} // namespace

TEST_F(GroupSections, AGroupsHeaderAndFooterStandAroundTheDetailInnermostNearest)
{
    EXPECT_EQ(sectionNames(), (QStringList{QStringLiteral("SHeader"), QStringLiteral("WHeader"), QStringLiteral("Detail"),
                                           QStringLiteral("WFooter"), QStringLiteral("SFooter"),
                                           QStringLiteral("PageFooter")}));
    EXPECT_EQ(sectionHeader->kind(), Section::Kind::GroupHeader);
    EXPECT_EQ(sectionHeader->DataField, QStringLiteral("section"));
    EXPECT_EQ(sectionHeader->Footer, report->section(QStringLiteral("SFooter")));
    EXPECT_EQ(sectionHeader->Footer->kind(), Section::Kind::GroupFooter);
}

TEST_F(GroupSections, HeadersOpenAndFootersCloseEachValueNestedInHeaderOrder)
{
    int sectionFormats = 0;
    sectionHeader->Format = [&] { ++sectionFormats; };
    EXPECT_EQ(printedOrder().join(QLatin1Char(' ')),
              QStringLiteral("S+Thun W+Gewehr Keller Frei W-Gewehr W+Pistole Meier W-Pistole S-Thun "
                             "S+Spiez W+Pistole Rossier W-Pistole S-Spiez"));
    EXPECT_EQ(sectionFormats, 2);
}

TEST_F(GroupSections, MovingAGroupsSectionsChangesTheNesting)
{
    // What the Group Order dialog does for the order (weapon, section): the headers renumbered
    // from the first header's place, the footers mirrored from the first footer's.
    ASSERT_TRUE(report->moveSection(*weaponHeader, 0));
    ASSERT_TRUE(report->moveSection(*sectionHeader, 1));
    ASSERT_TRUE(report->moveSection(*sectionHeader->Footer, 3));
    ASSERT_TRUE(report->moveSection(*weaponHeader->Footer, 4));
    EXPECT_EQ(sectionNames(), (QStringList{QStringLiteral("WHeader"), QStringLiteral("SHeader"), QStringLiteral("Detail"),
                                           QStringLiteral("SFooter"), QStringLiteral("WFooter"),
                                           QStringLiteral("PageFooter")}));
    // The rows stay in the data control's order: Spiez's pistol is a new section within the
    // pistols, and Thun's Gewehr and Pistole are two weapons.
    EXPECT_EQ(printedOrder().join(QLatin1Char(' ')),
              QStringLiteral("W+Gewehr S+Thun Keller Frei S-Thun W-Gewehr W+Pistole S+Thun Meier S-Thun "
                             "S+Spiez Rossier S-Spiez W-Pistole"));
}

TEST_F(GroupSections, AMoveOutsideTheSectionsOrOfAnotherReportsSectionDoesNothing)
{
    Report other(QStringLiteral("Andere"));
    Section& foreign = other.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 100);
    const QStringList before = sectionNames();
    EXPECT_FALSE(report->moveSection(*sectionHeader, -1));
    EXPECT_FALSE(report->moveSection(*sectionHeader, int(report->sections().size())));
    EXPECT_FALSE(report->moveSection(foreign, 0));
    EXPECT_EQ(sectionNames(), before);
    EXPECT_TRUE(report->moveSection(*sectionHeader, int(report->sections().size()) - 1));
    EXPECT_EQ(sectionNames().last(), QStringLiteral("SHeader"));
}

TEST_F(GroupSections, AGroupWithoutFooterOrHiddenPrintsWhatItHas)
{
    weaponHeader->Footer = nullptr;
    sectionHeader->Footer->Visible = false;
    EXPECT_EQ(printedOrder().join(QLatin1Char(' ')),
              QStringLiteral("S+Thun W+Gewehr Keller Frei W+Pistole Meier S+Spiez W+Pistole Rossier"));
}

TEST_F(GroupSections, AReportWithoutRowsPrintsNoGroup)
{
    report->dataControl()->setRows({});
    report->section(QStringLiteral("Detail"))->addLabel(QStringLiteral("lbl"), QStringLiteral("Leer"), 3000, 0, 2000, 270);
    report->PrintOut(false);
    const auto words = testenv::pdfWords(lastPdf());
    EXPECT_TRUE(words.empty()) << testenv::pdfPageText(words, 1).toStdString();
}

} // namespace reportengine
