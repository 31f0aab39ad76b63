#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QComboBox;

// What the evaluation-profile editors share: the report types, the enabling rules of the profile
// dialog per report type, and the handling of lists whose entries carry a code.
namespace records {

// A report type as the profile dialog lists it: its code (auswertung.report), its label, and the
// picture of its node in the evaluation tree.
struct ReportType {
    int code;
    QString label;
    int image;
};
// The nine types in the order of the dialog's list; the first one is a new profile's.
const std::vector<ReportType>& reportTypes();
// The label of a code; "" for an unknown one.
QString reportLabel(int code);

// What choosing a report type does to one control of the profile dialog.
struct ControlRule {
    enum class Enable { On, Off, Keep } enable = Enable::Keep;
    enum class Preset { None, First, Clear, Empty, Text } preset = Preset::None;
    QString text; // Preset::Text
};
// The controls the rule table names, in the table's order.
const QStringList& reportRuleControls();
// The rule of a control (one of reportRuleControls()) for a report type (code 0 to 8).
ControlRule reportRule(const QString& control, int reportType);

// ---- lists whose entries carry a code as item data

// Selects the first entry carrying this code; leaves the list as it was when none does.
bool selectCode(QComboBox* list, qint64 code);
// The code of the chosen entry; none when no entry is chosen.
std::optional<qint64> codeOf(const QComboBox* list);
// The stored value of a code list: none for Null.
std::optional<qint64> storedCode(const db::Value& value);
// Appends an entry with its code.
void addCoded(QComboBox* list, const QString& text, qint64 code);

// The text of an exercise entry: description, " (Date du tir: ", date, ")".
QString exerciseText(const db::Value& description, const db::Value& date, const QString& dateLabel);

} // namespace records
