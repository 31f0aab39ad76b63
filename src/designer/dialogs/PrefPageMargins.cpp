/*
 * Edits margins, gutter, mirroring and vertical alignment directly in the shared settings record.
 * A field change passes two checks, first that the text is a number and then Refusal(), and only a
 * value that passes both is stored. Each stored change is followed by a refresh message to the
 * record's owner, while the preview reads the same record by pointer and needs no copy of the
 * values. Field ids, the member table, the name table and the field array share one order, so an
 * id less 300 indexes them all.
 */
#include "designer/dialogs/PrefPageMargins.h"

#include "designer/dialogs/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>

namespace sarvik2 {

namespace {

constexpr float kMarginStep = 360.0f;

// The member each field edits, by field id from 300.
float PageSettingsRecord::* const kMembers[5] = {
    &PageSettingsRecord::topMargin,  &PageSettingsRecord::bottomMargin, &PageSettingsRecord::leftMargin,
    &PageSettingsRecord::rightMargin, &PageSettingsRecord::gutter,
};

// The names of the fields in messages, by field id from 300.
const char* const kFieldNames[5] = {"top margin", "bottom margin", "left margin", "right margin", "gutter"};

// Drops the fraction, so messages show whole twips: 1440.5 appears as 1440.
QString marginText(float value)
{
    return QString::number(long(value));
}

} // namespace

QString CPrefPageMargins::Refusal(const PageSettingsRecord& record, int id, float value)
{
    if (id < kTopField || id > kGutterField)
        return QString();
    const int index = id - kTopField;
    const QString name = QLatin1String(kFieldNames[index]);
    if (value < 0)
        return QStringLiteral("The %1 cannot be negative: type 0 or more.").arg(name);
    // The value is tried in a copy, so the sums below mix it with the other stored values while
    // the record itself stays as it was.
    PageSettingsRecord r = record;
    r.*kMembers[index] = value;
    // The limits follow the paper as printed: a 12240 by 15840 pair in landscape is 15840 wide and
    // 12240 high.
    const PaperExtent paper = printedPaper(r);
    const bool across = id == kLeftField || id == kRightField || id == kGutterField;
    // A sum equal to the width is refused too, as it leaves no text area. On paper 12240 wide with
    // a right margin of 1440 and a gutter of 1400, a left margin of 9400 adds up to 12240 and is
    // refused, while 9399 passes. A width of 0 or less skips the test.
    if (across && paper.width > 0 && double(r.leftMargin) + r.rightMargin + r.gutter >= paper.width)
        return QStringLiteral("The left margin (%1), the right margin (%2) and the gutter (%3) leave no room across the "
                              "paper, which is %4 twips wide: type a smaller %5.")
            .arg(marginText(r.leftMargin), marginText(r.rightMargin), marginText(r.gutter), QString::number(paper.width), name);
    // The gutter takes no part here, as it uses up width and not height.
    if (!across && paper.height > 0 && double(r.topMargin) + r.bottomMargin >= paper.height)
        return QStringLiteral("The top margin (%1) and the bottom margin (%2) leave no room down the paper, which is %3 "
                              "twips high: type a smaller %4.")
            .arg(marginText(r.topMargin), marginText(r.bottomMargin), QString::number(paper.height), name);
    return QString();
}

CPrefPageMargins::CPrefPageMargins(PageSettingsRecord* record)
    : FDialog(kDialogId)
    , m_record(record)
{
}

FSpinEdit* CPrefPageMargins::field(int id)
{
    return id >= kTopField && id <= kGutterField ? &m_fields[id - kTopField] : nullptr;
}

LRESULT CPrefPageMargins::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The preview gets the record before it takes over its window, so it has something to draw
        // from its first paint.
        m_preview.SetRecord(m_record);
        m_preview.Subclass(item(kPreviewId));
        // Field and placeholder ids run in parallel: i = 4 puts field 304, the gutter, at place
        // 3022.
        for (int i = 0; i < 5; ++i)
            CreatePageField(*this, m_fields[i], kTopField + i, kFirstPlace + i, kMarginStep);
        if (QWidget* top = m_fields[0].hWnd())
            top->setFocus();
        for (int i = 0; i < 5; ++i)
            m_fields[i].SetValue(m_record->*kMembers[i]);
        if (auto* mirror = qobject_cast<QCheckBox*>(item(kMirrorId)))
            mirror->setChecked(m_record->mirrorMargins != 0);
        if (auto* alignment = qobject_cast<QComboBox*>(item(kAlignmentId)))
            alignment->setCurrentIndex(int(m_record->verticalAlignment));
        // The first field keeps the focus.
        return 0;
    }
    case WM_COMMAND: {
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        if (id >= kTopField && id <= kGutterField && code == EN_CHANGE) {
            FSpinEdit& field = m_fields[id - kTopField];
            float& member = m_record->*kMembers[id - kTopField];
            // Tested before GetValue(), so that a text without a number never reaches the range
            // check.
            if (!field.HasNumber()) {
                m_refusal.Refuse(*this, *m_record, field, member,
                                 QStringLiteral("The %1 must be a number: type 0 or more.")
                                     .arg(QLatin1String(kFieldNames[id - kTopField])));
                return 1;
            }
            const float value = field.GetValue();
            if (const QString why = Refusal(*m_record, id, value); !why.isEmpty()) {
                // The member has not been written yet, so it still passes on the last accepted
                // value.
                m_refusal.Refuse(*this, *m_record, field, member, why);
                return 1;
            }
            // Stored before the refresh is sent, because the owner's repaint reads the record.
            member = value;
            SendPageRefresh(*m_record);
            return 1;
        }
        if (id == kAlignmentId && code == CBN_SELCHANGE) {
            if (auto* alignment = qobject_cast<QComboBox*>(item(kAlignmentId)))
                m_record->verticalAlignment = alignment->currentIndex();
            SendPageRefresh(*m_record);
            return 1;
        }
        if (id == kMirrorId && code == BN_CLICKED) {
            auto* mirror = qobject_cast<QCheckBox*>(item(kMirrorId));
            // Mirroring is stored as -1 or 0; a missing check box counts as off.
            m_record->mirrorMargins = mirror && mirror->isChecked() ? -1 : 0;
            SendPageRefresh(*m_record);
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
