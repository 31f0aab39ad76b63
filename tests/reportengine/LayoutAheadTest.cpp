// Rows laid out on a thread of their own while the pages are painted (Report::LayoutAhead): the same
// pages as laid out between the pages, and an error on either side ends the printout as it does there.
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QImage>

namespace reportengine {

namespace {

// A list of several pages with every kind of control: page header and numbered footer, a group on
// the section with header and footer, a detail with a bold field, a checkbox, a line, a band behind
// it, a turned label, a barcode on some rows, and a growing text that is cut across pages.
class LayoutAhead : public testenv::PrinterTest {
protected:
    std::unique_ptr<Report> list(bool ahead, QStringList* formatted = nullptr)
    {
        auto r = std::make_unique<Report>(QStringLiteral("Liste"));
        r->ReportWidth = 9000;
        r->PageMargins = {1000, 700, 700, 700};
        r->LayoutAhead = ahead;
        Section& header = r->addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 600);
        header.addLabel(QStringLiteral("Title"), QStringLiteral("Liste de contrôle"), 0, 0, 5000, 400).font.size = 16;
        header.addLine(QStringLiteral("Rule"), 0, 500, 9000, 500);
        Section& detail = r->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 600);
        auto& data = detail.add<DataControl>(QStringLiteral("data"), 0, 0, 0, 0);
        detail.add<Shape>(QStringLiteral("Band"), 0, 0, 9000, 300).BackColor = 0xEEEEEE;
        detail.addField(QStringLiteral("Name"), QStringLiteral("name"), 0, 0, 2500, 283);
        TextField& points = detail.addField(QStringLiteral("Points"), QStringLiteral("points"), 2500, 0, 900, 283);
        points.Alignment = HAlign::Right;
        points.font.bold = true;
        detail.add<CheckBox>(QStringLiteral("Paid"), 3500, 0, 300, 283).DataField = QStringLiteral("paid");
        Label& turned = detail.addLabel(QStringLiteral("Turned"), QStringLiteral("Vu"), 3900, 0, 283, 600);
        turned.Turned = true;
        TextField& note = detail.addField(QStringLiteral("Note"), QStringLiteral("note"), 4300, 0, 2500, 283);
        note.CanGrow = true;
        Barcode& code = detail.add<Barcode>(QStringLiteral("Code"), 7000, 0, 1900, 400);
        code.font.size = 8;
        Label& remark = detail.addLabel(QStringLiteral("Remark"), QString(), 0, 300, 2500, 283);
        detail.Format = [&data, &code, &remark, formatted] {
            const QString name = data.recordset().Fields(QStringLiteral("name")).toString();
            code.Visible = data.recordset().Fields(QStringLiteral("points")).toInt() % 5 == 0;
            code.Caption = QString::number(data.recordset().Fields(QStringLiteral("points")).toInt());
            remark.Caption = name.size() % 2 ? QStringLiteral("impair") : QString();
            if (formatted)
                *formatted << name;
        };
        Section& group = r->addGroup(QStringLiteral("SectionHeader"), QStringLiteral("SectionFooter"),
                                     QStringLiteral("section"), 400, 300);
        group.addField(QStringLiteral("SectionName"), QStringLiteral("section"), 0, 0, 4000, 300).font.bold = true;
        group.Footer->addLine(QStringLiteral("SectionRule"), 0, 100, 4000, 100);
        Section& footer = r->addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 400);
        Label& page = footer.addLabel(QStringLiteral("Page"), QString(), 0, 100, 2000, 250);
        Report* report = r.get();
        footer.Format = [&page, report] { page.Caption = QStringLiteral("Page ") + QString::number(report->CurrentPage); };

        const auto names = std::make_shared<const QStringList>(QStringList{
            QStringLiteral("section"), QStringLiteral("name"), QStringLiteral("points"), QStringLiteral("paid"),
            QStringLiteral("note")});
        std::vector<db::Row> rows;
        for (int i = 0; i < 90; ++i) {
            QString note;
            if (i % 7 == 3)
                for (int k = 0; k < 40; ++k)
                    note += QStringLiteral("ligne%1 ").arg(k);
            else
                note = QStringLiteral("Müller-%1").arg(i % 11);
            rows.emplace_back(names, std::vector<db::Value>{db::Value(QStringLiteral("Section %1").arg(i / 25)),
                                                            db::Value(QStringLiteral("Tireur%1").arg(i)),
                                                            db::Value(qint64(80 + i % 17)), db::Value(i % 3 == 0),
                                                            db::Value(note)});
        }
        data.setRows(std::move(rows));
        return r;
    }
};

TEST_F(LayoutAhead, PagesAreThoseLaidOutBetweenThePages)
{
    QStringList here;
    QStringList ahead;
    auto r = list(false, &here);
    r->PrintOut(false);
    const QString first = lastPdf();
    const int pages = r->pageCount();
    auto a = list(true, &ahead);
    a->PrintOut(false);
    const QString second = lastPdf();
    ASSERT_NE(first, second);
    ASSERT_GE(pages, 4);
    EXPECT_EQ(a->pageCount(), pages);
    EXPECT_EQ(ahead, here);
    const auto words = testenv::pdfWords(first);
    const auto wordsAhead = testenv::pdfWords(second);
    ASSERT_EQ(wordsAhead.size(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(wordsAhead[i].text, words[i].text) << i;
        EXPECT_EQ(wordsAhead[i].page, words[i].page) << i;
        EXPECT_EQ(wordsAhead[i].left, words[i].left) << i;
        EXPECT_EQ(wordsAhead[i].top, words[i].top) << i;
    }
    EXPECT_NE(testenv::findWord(words, QStringLiteral("ligne39")), nullptr);
    const auto images = testenv::pdfPages(first, 72);
    const auto imagesAhead = testenv::pdfPages(second, 72);
    ASSERT_EQ(images.size(), size_t(pages));
    ASSERT_EQ(imagesAhead.size(), images.size());
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(imagesAhead[i] == images[i]) << "page " << i + 1;
}

// An error in a row's Format ends the printout with that error, and no row after the failing one is
// laid out; so does an error in the page footer's Format while the rows are still laid out ahead.
TEST_F(LayoutAhead, AnErrorEndsThePrintoutOnEitherSide)
{
    for (const bool ahead : {false, true}) {
        QStringList formatted;
        auto r = list(ahead, &formatted);
        Section& detail = r->Detail();
        const auto format = detail.Format;
        detail.Format = [&] {
            format();
            if (formatted.size() == 30)
                throw EngineError(QStringLiteral("Ligne 30"));
        };
        try {
            r->PrintOut(false);
            ADD_FAILURE() << "no error, ahead " << ahead;
        } catch (const EngineError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Ligne 30")) << ahead;
        }
        EXPECT_EQ(formatted.size(), 30) << ahead;
    }
    // The painting fails on the second page while the rows are still being laid out.
    QStringList formatted;
    auto r = list(true, &formatted);
    Section& footer = *r->section(QStringLiteral("PageFooter"));
    const auto format = footer.Format;
    Report* report = r.get();
    footer.Format = [format, report] {
        format();
        if (report->CurrentPage == 2)
            throw EngineError(QStringLiteral("Pied"));
    };
    try {
        r->PrintOut(false);
        ADD_FAILURE() << "no error from the footer";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Pied"));
    }
}

} // namespace

} // namespace reportengine
