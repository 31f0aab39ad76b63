/*
 * Checks how a control's font is settled against the report's Normal font, and which column names
 * a data control's recordset reports. The font tests pass small tables of cases straight to
 * resolvedFont and qtFont and need no database. The recordset test drives one DataControl through
 * successive sources, each replacing the rows and columns of the one before.
 */
#include "reportengine/Fonts.h"
#include "reportengine/Report.h"
#include "support/TestEnv.h"

#include <QFont>

namespace reportengine {

namespace {

TEST(ReportEngineFont, UnderlineAndStrikeoutReachTheFontThatPrints)
{
    const Font normal{QStringLiteral("Arial"), 10};
    const struct {
        bool underline, strikeout;
    } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& row : rows) {
        // The font names its own face and normal is plain, so the bold expected below can come
        // only from here.
        Font f{QStringLiteral("Arial"), 12, true, false};
        f.underline = row.underline;
        f.strikeout = row.strikeout;
        const QFont q = qtFont(f, normal);
        EXPECT_EQ(q.underline(), row.underline);
        EXPECT_EQ(q.strikeOut(), row.strikeout);
        EXPECT_TRUE(q.bold());
    }
    EXPECT_FALSE(qtFont(Font{}, normal).underline()) << "a layout's font is plain unless it says so";
}

TEST(ReportEngineFont, AControlNamingNoFaceTakesNormalsFaceBoldAndItalic)
{
    const Font normal{QStringLiteral("Times New Roman"), 12, true, true};
    const struct {
        Font own;
        QString name;
        float size;
        bool bold, italic;
    } rows[] = {
        {Font{}, "Times New Roman", 12, true, true},
        {Font{QString(), 8, false, false}, "Times New Roman", 8, true, true},
        {Font{QStringLiteral("Arial"), 0, false, false}, "Arial", 12, false, false}, // its own face: its own style
        {Font{QStringLiteral("Arial"), 9, true, false}, "Arial", 9, true, false},
    };
    for (const auto& row : rows) {
        // Face and size fall back separately: an empty name takes Normal's face together with its
        // bold and italic, even over the control's own false flags, while a size of 0 takes
        // Normal's size. So an unnamed font of size 8 gives Times New Roman 8, bold and italic,
        // and Arial of size 0 gives Arial 12, plain.
        const Font r = resolvedFont(row.own, normal);
        EXPECT_EQ(r.name, row.name);
        EXPECT_EQ(r.size, row.size);
        EXPECT_EQ(r.bold, row.bold) << row.own.name.toStdString();
        EXPECT_EQ(r.italic, row.italic) << row.own.name.toStdString();
        EXPECT_EQ(qtFont(row.own, normal).bold(), row.bold);
    }
    // The default "Normal" leaves every layout as it printed.
    const Report report(QStringLiteral("plain"));
    EXPECT_FALSE(resolvedFont(Font{}, report.Normal).bold);
    EXPECT_FALSE(resolvedFont(Font{}, report.Normal).italic);
}

class RecordsetFields : public testenv::UiTest {};

TEST_F(RecordsetFields, AreTheQueryColumnsAlsoForAnEmptyResult)
{
    auto conn = db::Connection::open(testenv::emptyDatabase(), db::Connection::Mode::ReadOnly);
    Report report(QStringLiteral("Fields"));
    Section& detail = report.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 300);
    auto& data = detail.add<DataControl>(QStringLiteral("datRows"), 0, 0, 0, 0);
    // conn keeps ownership; declared before report, it is destroyed after it.
    data.Connection = conn.get();
    EXPECT_TRUE(data.recordset().FieldNames().isEmpty());

    // The alias id, not the table's alterID, is the name expected back.
    data.setSource(QStringLiteral("SELECT alterID AS id, description FROM altersstufen WHERE alterID > ?"), {db::Value(0)});
    EXPECT_GT(data.recordset().RecordCount(), 0);
    EXPECT_EQ(data.recordset().FieldNames(), (QStringList{"id", "description"}));

    // No row matches, so the names cannot be read off a first row.
    data.setSource(QStringLiteral("SELECT kurz, von, bis FROM altersstufen WHERE alterID < 0"));
    EXPECT_EQ(data.recordset().RecordCount(), 0);
    EXPECT_EQ(data.recordset().FieldNames(), (QStringList{"kurz", "von", "bis"}));

    // Rows given directly name their own columns.
    data.setRows({db::Row(std::make_shared<const QStringList>(QStringList{"a", "b"}), {db::Value(1), db::Value(2)})});
    EXPECT_EQ(data.recordset().FieldNames(), (QStringList{"a", "b"}));
}

} // namespace

} // namespace reportengine
