/*
 * Holds the report types and a compact rule table as static data, and turns one table cell into a
 * ControlRule when asked. reportRule finds the row naming the control, takes the cell at the
 * report type's code and has parseCell decode it. The tables are built on first use and then only
 * read. The remaining helpers keep an integer code in a list entry's item data, so that editors
 * can select and read entries by code, whatever their order or label.
 */
#include "records/AuswertungTables.h"

#include "app/Converters.h"

#include <QComboBox>
#include <map>

namespace records {

const std::vector<ReportType>& reportTypes()
{
    static const std::vector<ReportType> table = {
        {5, QStringLiteral("Rapport FST"), 33},
        {0, QStringLiteral("Classement par groupes"), 10},
        {4, QStringLiteral("Classement par groupes à colonnes multiples"), 32},
        {8, QStringLiteral("Classement de grade d'ajustement à colonnes multiples"), 12},
        {6, QStringLiteral("Classement à colonnes multiples simplement"), 12},
        {1, QStringLiteral("Classement à colonnes multiples"), 12},
        {7, QStringLiteral("Classement de grade d'ajustement"), 6},
        {2, QStringLiteral("Classement individuel"), 6},
        {3, QStringLiteral("Classement par sections"), 29},
    };
    return table;
}

// Searches by code because the list order differs from the codes: code 4 stands at index 2, so
// indexing with the code would give the wrong label.
QString reportLabel(int code)
{
    for (const ReportType& t : reportTypes())
        if (t.code == code)
            return t.label;
    return {};
}

namespace {

// One row per control (or controls that share a row), one cell per report type 0 to 8:
// "+" on, "-" off, "." as it was; then "F" first entry, "C" unticked, "E" emptied, "=text".
struct RuleRow {
    QStringList controls;
    const char* cells[9];
};

const std::vector<RuleRow>& ruleRows()
{
    auto L = [](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names)
            out << QString::fromUtf8(n);
        return out;
    };
    // A cell's position is the report type's code, not its place in reportTypes(): the sixth cell
    // of txtAbbrechen, "-=99999", belongs to code 5. A new row needs all nine cells, since a
    // missing one would be a null pointer.
    static const std::vector<RuleRow> rows = {
        {L({"cboStreich"}), {"-=0", "+", "-=0", "-=0", "+=0", "-=0", "+", "-=0", "+"}},
        {L({"txtpro"}), {"-=0", "+", "-=0", "-=0", "+=0", "-=0", "+", "-=0", "+"}},
        {L({"cboStellen"}), {"+", "+", "+", "-", "+", "-", "+", "+", "+"}},
        {L({"cboDivisor"}), {"-F", "+", "-F", "-F", "+F", "-F", "+F", "-F", "+"}},
        {L({"txtAbbrechen"}), {"+", "+", "+", "-", "+", "-=99999", "+", "+", "+"}},
        {L({"chkStatistik"}), {"-C", "+", "+", ".", "-C", "-C", "-C", ".", "."}},
        {L({"chkDetail"}), {"+", "+", "-C", "+", "+C", "-C", "+", "+C", "-C"}},
        {L({"chkRang"}), {"-C", "+", "+", "-C", "-C", "-C", "+", "+", "+"}},
        {L({"chkNull"}), {"-C", "+", "+", "-C", "-C", "-C", "+", "+", "+"}},
        {L({"chkSumme"}), {"-C", "-", "-C", "-C", "-C", "-C", "+", "-C", "+"}},
        {L({"chkWohnort"}), {"-", "+", "+", "-", "-", "-", "+", "-", "-"}},
        {L({"chkTyp"}), {"-", "+", "+", "-", "+", "-", "+", "-", "-"}},
        {L({"chkTiefschuss"}), {"-", "-", "+", "-", "-", "-", "-", "-", "-"}},
        {L({"cboSchuetzen"}), {"-F", "+", "+F", "+F", "-F", "-F", "+", "+F", "+"}},
        {L({"chkweiblich", "chkMännlich"}), {"-", "+", "+", "-", "-", "-", "+", "+", "+"}},
        {L({"cboTyp"}), {"-F", "+", "+", "+", "-F", "-F", "+", "+", "+"}},
        {L({"cboAlter"}), {"-F", "+", "+", "-F", "-F", "-F", "+", "+", "+"}},
        {L({"cboSektion"}), {"-F", "+", "+F", "-F", "-F", "-F", "+", "+F", "+"}},
        {L({"cboKategorie"}), {"-F", "+F", "+", "-F", "-F", "-F", "+F", "+", "+F"}},
        {L({"cboPlatz"}), {"-F", "+", "+", "+", "-F", "-F", "+", "+", "+"}},
        {L({"txtKanton", "txtBezirk", "txtAmt"}), {"-E", "+", "+", "+", "-E", "-E", "+", "+", "+"}},
    };
    return rows;
}

// The first character sets the enabling and the rest the preset, so "-=0" gives Off with the text
// "0" and "+F" gives On with the first entry. The cell must not be empty, because its first
// character is read straight away.
ControlRule parseCell(const QString& cell)
{
    ControlRule r;
    const QChar e = cell.at(0);
    r.enable = e == u'+' ? ControlRule::Enable::On : e == u'-' ? ControlRule::Enable::Off : ControlRule::Enable::Keep;
    const QString rest = cell.mid(1);
    if (rest == u"F")
        r.preset = ControlRule::Preset::First;
    else if (rest == u"C")
        r.preset = ControlRule::Preset::Clear;
    else if (rest == u"E")
        r.preset = ControlRule::Preset::Empty;
    else if (rest.startsWith(u'=')) {
        r.preset = ControlRule::Preset::Text;
        r.text = rest.mid(1);
    }
    return r;
}

} // namespace

// Flattens the rows once, so controls sharing a row appear as separate names, such as chkweiblich
// followed by chkMännlich.
const QStringList& reportRuleControls()
{
    static const QStringList names = [] {
        QStringList out;
        for (const RuleRow& row : ruleRows())
            out << row.controls;
        return out;
    }();
    return names;
}

ControlRule reportRule(const QString& control, int reportType)
{
    // The code indexes a nine-cell array, so anything outside 0 to 8 gets the default rule, Keep
    // without a preset; a control that no row names ends the same way.
    if (reportType < 0 || reportType > 8)
        return {};
    for (const RuleRow& row : ruleRows())
        if (row.controls.contains(control))
            return parseCell(QString::fromUtf8(row.cells[reportType]));
    return {};
}

bool selectCode(QComboBox* list, qint64 code)
{
    const int i = list->findData(QVariant(qlonglong(code)));
    if (i < 0)
        return false;
    list->setCurrentIndex(i);
    return true;
}

std::optional<qint64> codeOf(const QComboBox* list)
{
    // Zero can be a real code, such as report type 0, so a missing choice needs nullopt.
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toLongLong();
}

std::optional<qint64> storedCode(const db::Value& value)
{
    if (value.isNullOrEmpty())
        return std::nullopt;
    return value.toInt();
}

void addCoded(QComboBox* list, const QString& text, qint64 code)
{
    list->addItem(text, QVariant(qlonglong(code)));
}

// The label brings the opening bracket and the return line adds the closing one; without a date
// both stay, with nothing between label and bracket.
QString exerciseText(const db::Value& description, const db::Value& date, const QString& dateLabel)
{
    const QString day = date.isNullOrEmpty() ? QString() : ShortDate(date.toDateTime().date());
    return NullToText(description) + dateLabel + day + QLatin1Char(')');
}

} // namespace records
