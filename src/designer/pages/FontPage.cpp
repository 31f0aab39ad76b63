/*
 * Runs the property page that edits a font: face, style, size, underline and strikeout, with a
 * sample that follows the edits. Keys and clicks in a SpecialCombo, an edit over an open list,
 * become command signals, which initialize() turns into WM_COMMAND messages and command() sorts by
 * control and code. load() reads the first object's font into a PropertyEntry and showEntry() puts
 * it in the boxes; an edit goes back into that entry through store(), which marks the field. On
 * PPM_APPLY the typed texts are checked first, then apply() writes the marked fields to the font
 * of each object in turn.
 */
#include "designer/pages/FontPage.h"

#include "designer/controls/FontSource.h"
#include "designer/framework/DialogTemplate.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/server/Design.h"
#include "designer/server/EngineInterfaces.h"
#include "platform/com/StdFont.h"
#include "platform/ui/UiServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

namespace sarvik2 {

namespace {

constexpr int kProperty = 1025, kFace = 1136, kStyle = 1137, kFontPageSize = 1026, kStrikeout = 1004, kUnderline = 1005,
              kScript = 1028, kFontSample = 1092;
// Point sizes offered for a face that is not a raster one. Row 0 of the size list also serves
// sizeInPixels() as the fallback for a text that is no number, so the order matters.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};

// Pairs a charSet with the string id of its name in the script box. fillScripts() adds no row for
// a charSet that is not in this table.
const struct {
    BYTE charSet;
    UINT stringId;
} kPageScripts[] = {
    {0, 700},   {136, 701}, {134, 702}, {129, 703}, {255, 704}, {128, 705}, {2, 706},   {163, 707}, {178, 708},
    {186, 709}, {238, 710}, {161, 711}, {177, 712}, {130, 713}, {77, 714},  {204, 715}, {222, 716}, {162, 717},
};

// Computes a * b / c rounded to the nearest whole number, through double so that the product
// cannot overflow an int. Converts both ways between pixels and points: at 96 pixels per inch, 16
// pixels give 16 * 72 / 96 = 12 points, and 10 points give 13.33, so 13 pixels. A zero divisor
// gives -1.
int mulDiv(int a, int b, int c)
{
    return c == 0 ? -1 : int(std::lround(double(a) * b / c));
}

// Face names compare as their ANSI bytes.
int compareFaces(const QString& a, const QString& b)
{
    // Case counts here: "Zapf" sorts before "arial", and "Arial" is not equal to "arial".
    // checkTypedFace() therefore tries a second search that ignores case.
    const QByteArray x = toAnsi(a), y = toAnsi(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Only raster faces are told apart; any other type counts as TrueType. The result is kept as the
// data of the face's row, where refillStylesAndSizes() reads it to choose between the face's own
// sizes and the standard ones.
int fontTypeOf(FontType type)
{
    return type == FontType::Raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE;
}

// Replaces the template's combo box `id` with a list-showing one of the same place and name.
template <class Combo>
Combo* replaceCombo(QWidget* dialog, int id)
{
    QWidget* old = dialogItem(dialog, id);
    if (!old)
        return nullptr;
    auto* combo = new Combo(dialog, id);
    combo->setGeometry(old->geometry());
    combo->setFont(old->font());
    // The new box enters the tab order right behind the old one and so takes over its stop once
    // the old one is gone.
    QWidget::setTabOrder(old, combo);
    // In the template's place among its controls: a label's access key finds it there.
    combo->stackUnder(old);
    // Deleted last, because the place, font, tab position and stacking above are all taken from
    // it.
    delete old;
    combo->show();
    return combo;
}

} // namespace

// SpecialCombo ---------------------------------------------------------------------------------

SpecialCombo::SpecialCombo(QWidget* parent, int id)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    // The control id travels as the object name; initialize() reads it back from there to address
    // the WM_COMMAND messages.
    setObjectName(QString::number(id));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit);
    layout->addWidget(m_list);
    // fitList() gives the list a fixed height of whole rows; the stretch takes up what is left
    // below it.
    layout->addStretch(1);
    setFocusProxy(m_edit);
    // Were the list a stop of its own, Tab would enter it and its first row would replace what
    // was typed.
    m_list->setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    // Typing leaves no row of the list chosen, the list showing where the text would stand; the
    // page looks the text up itself.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Clearing the row fires currentRowChanged, whose handler would empty the edit while the
        // person types in it. The flag makes that handler return at once.
        m_setting = true;
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        m_setting = false;
        if (const int row = text.isEmpty() ? -1 : findPrefix(text); row >= 0)
            m_list->scrollToItem(m_list->item(row), QAbstractItemView::PositionAtTop);
        emit command(CBN_EDITCHANGE);
    });
    // Reached with m_setting false when the person picks a row by mouse or through stepRow(). The
    // row's text goes into the edit before the signal, so whoever handles CBN_SELCHANGE already
    // reads the new text.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_setting)
            return;
        m_setting = true;
        m_edit->setText(row >= 0 ? m_list->item(row)->text() : QString());
        m_setting = false;
        emit command(CBN_SELCHANGE);
    });
}

// Lets the arrow and page keys move through the list while the focus stays in the edit. Returning
// true keeps a key from the edit; false lets the edit handle it as usual.
bool SpecialCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Shift, Ctrl or Alt stay with the edit. The keypad flag is let through, so
        // arrows from the numeric keypad work too.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // One row less than fits, so a row of the old view stays in sight: 80 pixels of rows 16
        // high make 5 - 1 = 4. The inner max avoids a division by zero or less when the list is
        // empty, the outer one keeps a step of at least 1.
        const int page = std::max(1, m_list->viewport()->height() / std::max(1, m_list->sizeHintForRow(0)) - 1);
        switch (key->key()) {
        case Qt::Key_Up: stepRow(-1); return true;
        case Qt::Key_Down: stepRow(1); return true;
        case Qt::Key_PageUp: stepRow(-page); return true;
        case Qt::Key_PageDown: stepRow(page); return true;
        default: return false;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Only a move by the keyboard: a click elsewhere (on Cancel too) is no leaving that asks
        // anything, and a window taking the focus (a message box) is none either.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            emit command(CBN_KILLFOCUS);
    }
    return false;
}

// Moves the choice as a key press does. The final setCurrentRow() runs without m_setting, so the
// constructor's handler copies the text and emits CBN_SELCHANGE; setCurrentIndex() would do the
// first but stay silent.
void SpecialCombo::stepRow(int step)
{
    if (count() == 0)
        return;
    const int now = currentIndex();
    // With no row chosen any step lands on the first row. Otherwise the target is held within the
    // list: from row 13 of 15, a page step of 4 stops at row 14.
    const int row = now < 0 ? 0 : std::clamp(now + step, 0, count() - 1);
    if (row == now)
        return;
    if (m_list->currentRow() == row) {
        // The row is current but not chosen (typing cleared the choice): chosen again below.
        m_setting = true;
        // Setting the row that is already current would fire no currentRowChanged, and the choice
        // would reach neither the edit nor the page. Leaving it first, silently, makes the next
        // call a real change.
        m_list->setCurrentRow(-1);
        m_setting = false;
    }
    m_list->setCurrentRow(row);
    m_edit->selectAll();
}

// Gives the list a height of whole rows, so that none is cut off at the bottom. With a height of
// 120, an edit of 22, spacing 1 and a frame of 2 in all, the room is 97; rows of 16 fit 95 / 16 =
// 5 times, and the list becomes 5 * 16 + 2 = 82 high. When not even one row fits, the list takes
// the room there is.
void SpecialCombo::fitList()
{
    const int spacing = layout() ? layout()->spacing() : 0;
    const int room = height() - m_edit->sizeHint().height() - spacing;
    const int frame = 2 * m_list->frameWidth();
    const int row = std::max(1, m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height() + 4);
    const int rows = std::max(1, (room - frame) / row);
    m_list->setFixedHeight(std::max(0, std::min(room, rows * row + frame)));
}

void SpecialCombo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitList();
}

void SpecialCombo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Fitted again on showing, since the row height may have been measured before rows or the
    // final font were there.
    fitList();
}

int SpecialCombo::count() const
{
    return m_list->count();
}

QString SpecialCombo::itemText(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    return item ? item->text() : QString();
}

QVariant SpecialCombo::itemData(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    return item ? item->data(Qt::UserRole) : QVariant();
}

int SpecialCombo::insertItem(int row, const QString& text, const QVariant& data)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, data);
    m_setting = true;
    m_list->insertItem(row, item);
    m_setting = false;
    return row;
}

// Adds at the end, or in the order of compareFaces() when sorted. A text equal to one already
// there goes behind it; duplicates are kept. Sorting expects the rows so far to be in that order
// too.
int SpecialCombo::addItem(const QString& text, const QVariant& data, bool sorted)
{
    int row = count();
    if (sorted) {
        row = 0;
        while (row < count() && compareFaces(itemText(row), text) <= 0)
            ++row;
    }
    return insertItem(row, text, data);
}

void SpecialCombo::clear()
{
    m_setting = true;
    m_list->clear();
    m_edit->clear();
    m_setting = false;
}

// A row counts as chosen only when it is both current and selected, because the list can keep a
// current row without a selection. -1 means that the edit's text stands for itself.
int SpecialCombo::currentIndex() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? m_list->row(item) : -1;
}

// Chooses a row without emitting a command, so the caller must do whatever CBN_SELCHANGE would
// have brought. A row outside the list clears the choice but leaves the text in the edit alone;
// callers that want another text follow with setEditText().
void SpecialCombo::setCurrentIndex(int row)
{
    m_setting = true;
    if (row < 0 || row >= count()) {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    } else {
        m_list->setCurrentRow(row);
        // The same text is not set again: the cursor stays where the person types.
        if (m_edit->text() != itemText(row))
            m_edit->setText(itemText(row));
    }
    m_setting = false;
}

QString SpecialCombo::editText() const
{
    return m_edit->text();
}

void SpecialCombo::setEditText(const QString& text)
{
    m_setting = true;
    m_edit->setText(text);
    m_setting = false;
}

// Finds the first row that begins with the text, ignoring case. An empty text matches row 0, so
// callers taking typed text test for empty first.
int SpecialCombo::findPrefix(const QString& text) const
{
    for (int row = 0; row < count(); ++row)
        if (itemText(row).startsWith(text, Qt::CaseInsensitive))
            return row;
    return -1;
}

int SpecialCombo::findText(const QString& text, Qt::CaseSensitivity cs) const
{
    for (int row = 0; row < count(); ++row)
        if (QString::compare(itemText(row), text, cs) == 0)
            return row;
    return -1;
}

int FaceNameCombo::findFace(const QString& face) const
{
    for (int row = 0; row < count(); ++row)
        if (compareFaces(itemText(row), face) == 0)
            return row;
    return -1;
}

// CFontPage ------------------------------------------------------------------------------------

IUnknown* CFontPage::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) CFontPage);
}

CFontPage::CFontPage()
    : CPropertyPage(pageClassEntry("ZkQnFontPage"))
{
}

// Null until load() has found an object with IDispatch, and null again while a new load runs.
const CFontPage::PropertyEntry* CFontPage::currentEntry() const
{
    return m_current;
}

// Builds the page's controls once per dialog. The pixels per inch must be known before
// refillStylesAndSizes(), which computes sizes with them.
void CFontPage::initialize()
{
    QWidget* dialog = hWnd();
    m_face = replaceCombo<FaceNameCombo>(dialog, kFace);
    m_style = replaceCombo<SpecialCombo>(dialog, kStyle);
    m_size = replaceCombo<SpecialCombo>(dialog, kFontPageSize);
    if (!m_face || !m_style || !m_size)
        return;
    // The same 31 characters to which the face is cut wherever it is read from the edit.
    m_face->edit()->setMaxLength(31);
    for (SpecialCombo* combo : {static_cast<SpecialCombo*>(m_face), m_style, m_size}) {
        const int id = combo->objectName().toInt();
        // Packed as PageDialogProc() takes it apart: the id in the low word, the notification code
        // in the high one.
        QObject::connect(combo, &SpecialCombo::command, dialog, [this, id](unsigned code) {
            SendMessage(WM_COMMAND, MAKEWPARAM(unsigned(id), code), 0);
        });
    }
    m_pixelsPerInch = screenPixelsPerInchY();
    for (const InstalledFace& face : fontsource::faces())
        m_face->addItem(face.family, fontTypeOf(face.type), true);
    // With no faces there is nothing to choose from, so the boxes are disabled. checkTypedFace()
    // lets an empty face list pass, so it does not block applying.
    if (m_face->count() == 0) {
        for (int id : {kFace, kStyle, kFontPageSize, kStrikeout, kUnderline})
            if (QWidget* w = item(id))
                w->setEnabled(false);
        return;
    }
    refillStylesAndSizes();
}

// Rebuilds both lists for the chosen face while keeping what the two edits show. clear() empties
// the edits as well, so each text is taken before it and put back after it. No command is emitted,
// so nothing is stored by this.
void CFontPage::refillStylesAndSizes()
{
    const QString style = m_style->editText().left(19);
    m_style->clear();
    for (UINT id = 2517; id <= 2520; ++id)
        m_style->addItem(loadString(id), {}, false);
    m_style->setCurrentIndex(style.isEmpty() ? -1 : m_style->findPrefix(style));
    if (m_style->currentIndex() < 0)
        m_style->setEditText(style);

    const QString size = m_size->editText();
    m_size->clear();
    // Keeps the rows in ascending points and attaches the pixel height as data. For a raster face
    // that is the exact height it comes in, which rounding to points would lose.
    auto addSize = [this](int points, int pixels) {
        int row = 0;
        while (row < m_size->count() && m_size->itemText(row).toInt() <= points)
            ++row;
        m_size->insertItem(row, QString::number(points), pixels);
    };
    const int faceRow = m_face->currentIndex();
    std::optional<InstalledFace> face;
    if (faceRow >= 0 && m_face->itemData(faceRow).toInt() == RASTER_FONTTYPE)
        face = fontsource::face(m_face->itemText(faceRow));
    if (face) {
        for (int pixels : face->pixelSizes)
            addSize(mulDiv(pixels, 72, m_pixelsPerInch), pixels);
    } else {
        for (int points : kStandardSizes)
            addSize(points, mulDiv(m_pixelsPerInch, points, 72));
    }
    // The size whole: a row that only begins with it ("20" for "2") is another size.
    const int row = size.isEmpty() ? -1 : m_size->findText(size.trimmed(), Qt::CaseSensitive);
    m_size->setCurrentIndex(row);
    if (row < 0)
        m_size->setEditText(size);
}

void CFontPage::takeSelectedFace()
{
    const int row = m_face->currentIndex();
    if (row >= 0)
        m_face->setEditText(m_face->itemText(row));
    refillStylesAndSizes();
}

// A chosen row gives its stored pixels. A typed size is converted: 10.5 at 96 pixels per inch is
// 14. A text that is no positive number falls back to the first row, and to 0 when the list is
// empty, so the sample can be drawn at any moment of typing.
int CFontPage::sizeInPixels() const
{
    const int row = m_size->currentIndex();
    if (row >= 0)
        return m_size->itemData(row).toInt();
    bool ok = false;
    const double points = m_size->editText().trimmed().toDouble(&ok);
    if (!ok || !(points > 0))
        return m_size->itemData(0).toInt();
    return int(std::lround(m_pixelsPerInch * points / 72));
}

QString CFontPage::styleText() const
{
    const int row = m_style->currentIndex();
    return row >= 0 ? m_style->itemText(row) : m_style->editText();
}

void CFontPage::sample()
{
    auto* label = qobject_cast<QLabel*>(item(kFontSample));
    if (!label)
        return;
    const QString style = styleText();
    LOGFONTA lf{};
    // A negative height asks for the height of the characters themselves, without the internal
    // leading, which is what a point size measures.
    lf.lfHeight = -sizeInPixels();
    lf.lfWeight = style == loadString(2518) || style == loadString(2520) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style == loadString(2519) || style == loadString(2520);
    auto checked = [this](int id) {
        auto* box = qobject_cast<QAbstractButton*>(item(id));
        return BYTE(box && box->isChecked());
    };
    lf.lfUnderline = checked(kUnderline);
    lf.lfStrikeOut = checked(kStrikeout);
    const QByteArray face = toAnsi(m_face->editText().left(31));
    std::memcpy(lf.lfFaceName, face.constData(), size_t(face.size()));
    label->setFont(qFontFromLogFont(lf, m_pixelsPerInch));
}

// Lists the scripts of the face whose name stands in the edit. A name on the way to a longer one
// usually matches no face and leaves the box empty, and selectScript() then does nothing.
void CFontPage::fillScripts()
{
    auto* scripts = qobject_cast<QComboBox*>(item(kScript));
    if (!scripts)
        return;
    scripts->clear();
    const std::optional<InstalledFace> face = fontsource::face(m_face->editText().left(31));
    if (!face)
        return;
    // A face may name one charSet under several scripts; it gets a single row.
    QList<BYTE> seen;
    for (const FontScript& script : fontsource::scriptsOf(*face)) {
        if (seen.contains(script.charSet))
            continue;
        seen << script.charSet;
        for (const auto& row : kPageScripts)
            if (row.charSet == script.charSet) {
                const QString name = loadString(row.stringId);
                int at = 0;
                while (at < scripts->count() && QString::compare(scripts->itemText(at), name, Qt::CaseInsensitive) <= 0)
                    ++at;
                scripts->insertItem(at, name, int(row.charSet));
            }
    }
}

void CFontPage::selectScript()
{
    auto* scripts = qobject_cast<QComboBox*>(item(kScript));
    if (!scripts || scripts->count() == 0)
        return;
    // Falls back to the first row when there is no entry or the face lacks the entry's charSet.
    // The entry itself keeps its charSet.
    const int row = m_current ? scripts->findData(int(m_current->charSet)) : -1;
    scripts->setCurrentIndex(row < 0 ? 0 : row);
}

// The whole name is needed, in any case: "bold" finds the "Bold" row, "bo" gives -1.
int CFontPage::typedStyleRow() const
{
    const QString typed = m_style->editText().trimmed();
    return typed.isEmpty() ? -1 : m_style->findText(typed, Qt::CaseInsensitive);
}

// Weight and both flags are reset first, so going from bold to italic leaves no bold behind. The
// comparison is exact, which is why callers pass a row's own text, not the typed one. Any other
// text comes out as the regular style.
void CFontPage::storeStyle(PropertyEntry& e, const QString& style)
{
    e.weight = 400;
    e.bold = e.italic = FALSE;
    if (style == loadString(2520)) {
        e.italic = e.bold = TRUE;
        e.weight = 700;
    } else if (style == loadString(2518)) {
        e.bold = TRUE;
        e.weight = 700;
    } else if (style == loadString(2519)) {
        e.italic = TRUE;
    }
}

// Takes the state of one control into the current entry and marks its field; apply() writes only
// marked fields. The mark is set even when the typed text gives no usable value, and that is what
// makes checkTypedSize() and checkTypedStyle() look at the box later.
void CFontPage::store(int id)
{
    if (!m_current)
        return;
    PropertyEntry& e = *m_current;
    e.changed = true;
    switch (id) {
    case kFace:
        e.fields |= FaceField;
        e.face = m_face->editText().left(31);
        break;
    case kStyle:
        // A text on the way to a style's name ("Bo") is no style: OK takes what the box shows then.
        e.fields |= StyleField;
        if (const int row = typedStyleRow(); row >= 0)
            storeStyle(e, m_style->itemText(row));
        break;
    case kFontPageSize:
        // What the box shows is taken again when it is confirmed: a keystroke on the way (the "1"
        // of an erased "14") is never what is written.
        e.fields |= SizeField;
        // Sizes are held as CY, in ten-thousandths of a point: 10.5 becomes 105000.
        if (const std::optional<double> points = typedSize())
            e.size.int64 = std::llround(*points * 10000);
        break;
    case kUnderline:
    case kStrikeout: {
        auto* under = qobject_cast<QAbstractButton*>(item(kUnderline));
        auto* strike = qobject_cast<QAbstractButton*>(item(kStrikeout));
        // Both boxes are read, but only the one clicked is marked, so the other attribute of each
        // font stays as it is.
        e.fields |= id == kUnderline ? UnderlineField : StrikeoutField;
        e.underline = under && under->isChecked();
        e.strikethrough = strike && strike->isChecked();
        break;
    }
    default:
        break;
    }
    SetDirty();
}

// Shows the entry in the boxes. The face comes first, because takeSelectedFace() rebuilds the
// style and size lists in which the rows are looked up next; the sample comes last, as it reads
// the other boxes.
void CFontPage::showEntry()
{
    if (!m_current || !m_face)
        return;
    const PropertyEntry& e = *m_current;
    const int face = m_face->findFace(e.face);
    if (face >= 0) {
        m_face->setCurrentIndex(face);
        takeSelectedFace();
    }
    // The control's own size, to its fraction of a point: a row is chosen only when it is that
    // size, never one that merely begins with it ("20" for a 2 pt font).
    const QString size = QString::number(double(e.size.int64) / 10000, 'g', 12);
    const int sizeRow = m_size->findText(size, Qt::CaseSensitive);
    m_size->setCurrentIndex(sizeRow);
    if (sizeRow < 0)
        m_size->setEditText(size);
    const UINT styleId = e.bold && e.italic ? 2520 : e.bold ? 2518 : e.italic ? 2519 : 2517;
    const int styleRow = m_style->findPrefix(loadString(styleId));
    m_style->setCurrentIndex(styleRow);
    if (styleRow < 0)
        m_style->setEditText(loadString(styleId));
    if (auto* box = qobject_cast<QAbstractButton*>(item(kUnderline)))
        box->setChecked(e.underline);
    if (auto* box = qobject_cast<QAbstractButton*>(item(kStrikeout)))
        box->setChecked(e.strikethrough);
    fillScripts();
    selectScript();
    sample();
}

// Reads the first object only; its font stands for all of them in the boxes. When the font cannot
// be read, the entry is still shown with its initial values.
void CFontPage::load()
{
    auto* properties = qobject_cast<QComboBox*>(item(kProperty));
    if (properties)
        properties->clear();
    // While this is null, showEntry() and store() return at once, so commands from boxes being
    // refilled meanwhile change no entry.
    m_current = nullptr;
    int position = 0;
    IUnknown* object = FirstObject(&position);
    ComPtr<IDispatch> dispatch;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
        return;
    // Earlier entries stay allocated until the page goes.
    m_entries.push_back(std::make_unique<PropertyEntry>());
    // The entries are held by unique_ptr, so this reference and m_current stay valid when the
    // vector grows.
    PropertyEntry& e = *m_entries.back();
    e.name = QStringLiteral("Font");
    e.dispid = DISPID_FONT;
    IUnknown* value = nullptr;
    if (GetDispatchProperty(dispatch.get(), e.dispid, VT_UNKNOWN, &value) && value) {
        ComPtr<IFont> font;
        if (SUCCEEDED(value->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))) && font) {
            BStr name;
            font->get_Name(&name);
            e.face = name.toQString();
            font->get_Size(&e.size);
            font->get_Bold(&e.bold);
            font->get_Italic(&e.italic);
            font->get_Strikethrough(&e.strikethrough);
            font->get_Underline(&e.underline);
            font->get_Weight(&e.weight);
            font->get_Charset(&e.charSet);
        }
    }
    if (value)
        value->Release();
    if (properties) {
        properties->addItem(e.name);
        properties->setCurrentIndex(0);
    }
    m_current = &e;
    showEntry();
}

// Changes each object's font in place: the font object is fetched from the property and written
// through IFont, and the property itself is not set again. An object without a readable font is
// passed over.
void CFontPage::apply()
{
    int position = 0;
    for (IUnknown* object = FirstObject(&position); object; object = NextObject(&position)) {
        ComPtr<IDispatch> dispatch;
        if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
            return;
        for (const auto& entry : m_entries) {
            if (!entry->changed)
                continue;
            IUnknown* value = nullptr;
            if (!GetDispatchProperty(dispatch.get(), entry->dispid, VT_UNKNOWN, &value) || !value)
                continue;
            // Only what was edited: over several controls each keeps the rest of its own font
            // (a bold one stays bold when only the size changes).
            ComPtr<IFont> font;
            if (SUCCEEDED(value->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))) && font) {
                const unsigned fields = entry->fields;
                if (fields & FaceField)
                    font->put_Name(BStr(entry->face).get());
                if (fields & SizeField)
                    font->put_Size(entry->size);
                if (fields & StyleField) {
                    font->put_Bold(entry->bold);
                    font->put_Italic(entry->italic);
                }
                if (fields & StrikeoutField)
                    font->put_Strikethrough(entry->strikethrough);
                if (fields & UnderlineField)
                    font->put_Underline(entry->underline);
                // The weight follows the bold flag because a font may adjust its weight when bold
                // is set; written last, the entry's 400 or 700 stands.
                if (fields & StyleField)
                    font->put_Weight(entry->weight);
                // The script goes with the face it was read with.
                if (fields & FaceField)
                    font->put_Charset(entry->charSet);
            }
            value->Release();
        }
    }
}

std::optional<double> CFontPage::typedSize() const
{
    // The font dialog's bounds: a font of 0 points or of thousands is no choice a person makes.
    constexpr double kLargest = 1638;
    bool ok = false;
    const double points = m_size->editText().trimmed().toDouble(&ok);
    if (!ok || !(points >= 1 && points <= kLargest))
        return std::nullopt;
    return points;
}

// Returns true when the size may be written. A size nobody edited is not questioned, so a control
// whose own size lies outside the bounds can still have its other fields changed.
bool CFontPage::checkTypedSize()
{
    m_sizeCheckDue = false;
    if (!m_current || !(m_current->fields & SizeField) || !m_size->isEnabled())
        return true;
    if (const std::optional<double> points = typedSize()) {
        m_current->size.int64 = std::llround(*points * 10000);
        m_sizeTyped = false;
        return true;
    }
    refuse(m_size, QStringLiteral("Size must be a number between 1 and 1638."));
    return false;
}

// Follows checkTypedSize(), and besides puts the name in the list's spelling: "bold" becomes
// "Bold", with its row chosen and the sample redrawn.
bool CFontPage::checkTypedStyle()
{
    m_styleCheckDue = false;
    if (!m_current || !(m_current->fields & StyleField) || !m_style->isEnabled())
        return true;
    if (const int row = typedStyleRow(); row >= 0) {
        if (m_style->currentIndex() != row) {
            m_style->setCurrentIndex(row);
            sample();
        }
        storeStyle(*m_current, m_style->itemText(row));
        m_styleTyped = false;
        return true;
    }
    refuse(m_style,
           QStringLiteral("There is no style of this font with that name.\nChoose a style from the list of styles."));
    return false;
}

void CFontPage::keepTyping(SpecialCombo* box, int row)
{
    // The text stays as typed with the cursor where it was, nothing of it chosen: a name typed on
    // the way to a longer one ("Bold" of "Bold Italic") would be replaced by the next key.
    const QString typed = box->editText();
    const int at = box->edit()->cursorPosition();
    box->setCurrentIndex(row);
    box->setEditText(typed);
    box->edit()->setCursorPosition(at);
}

void CFontPage::refuse(SpecialCombo* box, const QString& message)
{
    ui::Ui().msgBox(message, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Font"));
    // The frame takes the keys again even where no window manager gives it them back.
    box->window()->activateWindow();
    // This reason is not one of the three that emit CBN_KILLFOCUS, so bringing the focus back sets
    // off no further check in the box that loses it.
    box->edit()->setFocus(Qt::OtherFocusReason);
    box->edit()->selectAll();
}

bool CFontPage::stillInFront(bool& checkDue) const
{
    // Left for another page of the frame, the page is not told behind it: OK or Apply tells, and
    // the frame brings the page back to the front for it.
    if (m_size->isVisible())
        return true;
    // Cleared through the reference so that a later leaving can schedule the check again. The
    // typed flag stays set for OK or Apply.
    checkDue = false;
    return false;
}

// Chooses the row of a size typed in full, such as "12", and redraws the sample. For "1", with no
// such row, the sample keeps its last size.
void CFontPage::followTypedSize()
{
    const QString typed = m_size->editText().trimmed();
    const int row = typed.isEmpty() ? -1 : m_size->findText(typed, Qt::CaseSensitive);
    if (row < 0)
        return;
    m_size->setCurrentIndex(row);
    sample();
}

// Looks for the exact name first, then for one differing only in case, so two faces that differ in
// case are not mixed up. An empty box is refused like an unknown name.
bool CFontPage::checkTypedFace()
{
    m_faceCheckDue = false;
    if (!m_faceTyped || m_face->count() == 0 || !m_face->isEnabled())
        return true;
    const QString typed = m_face->editText().left(31);
    int row = m_face->findFace(typed);
    if (row < 0)
        row = m_face->findText(typed, Qt::CaseInsensitive);
    if (row >= 0) {
        if (m_face->currentIndex() != row || m_face->editText() != m_face->itemText(row)) {
            m_face->setCurrentIndex(row);
            // setCurrentIndex() emits nothing, so the command is called directly; it rebuilds the
            // lists, sample and scripts and stores the face in the list's spelling.
            command(kFace, CBN_SELCHANGE);
        }
        m_faceTyped = false;
        return true;
    }
    refuse(m_face, QStringLiteral("There is no font with that name.\nChoose a font from the list of fonts."));
    return false;
}

// Sorts the notifications of the controls. For a choice in a list the typed flag is dropped first,
// as a row's text needs no check. For typing it is set, and the text is stored even when
// incomplete; the checks before apply() keep such a text from being written.
void CFontPage::command(int id, unsigned code)
{
    if (!m_face)
        return;
    if ((id == kStrikeout || id == kUnderline) && code == BN_CLICKED) {
        store(id);
        sample();
    } else if (id == kProperty && code == CBN_SELCHANGE) {
        showEntry();
    } else if (id == kFontPageSize && code == CBN_SELCHANGE) {
        m_sizeTyped = false;
        sample();
        store(id);
    } else if (id == kFontPageSize && code == CBN_EDITCHANGE) {
        m_sizeTyped = true;
        followTypedSize();
        store(id);
    } else if (id == kFontPageSize && code == CBN_KILLFOCUS) {
        if (m_sizeTyped && !typedSize() && !m_sizeCheckDue) {
            m_sizeCheckDue = true;
            // Waits for the event loop, so the message box does not open in the middle of the
            // focus change. With the window as context the call is dropped if the window goes
            // first. The due flag prevents a second timer and is cleared by any check made
            // meanwhile, which turns this one into nothing.
            QTimer::singleShot(0, hWnd(), [this] {
                if (m_sizeCheckDue && stillInFront(m_sizeCheckDue))
                    checkTypedSize();
            });
        }
    } else if (id == kFace && code == CBN_SELCHANGE) {
        m_faceTyped = false;
        // The lists must be rebuilt before sample(), which takes its size from them.
        takeSelectedFace();
        sample();
        fillScripts();
        selectScript();
        store(id);
    } else if (id == kFace && code == CBN_KILLFOCUS) {
        // Unlike size and style, a typed face is checked on leaving even when it exists, as the
        // check also corrects its case.
        if (m_faceTyped && !m_faceCheckDue) {
            // Told once the focus has arrived where the key sent it, and brought back from there.
            m_faceCheckDue = true;
            QTimer::singleShot(0, hWnd(), [this] {
                if (m_faceCheckDue && stillInFront(m_faceCheckDue))
                    checkTypedFace();
            });
        }
    } else if (id == kFace && code == CBN_EDITCHANGE) {
        m_faceTyped = true;
        const int row = m_face->findFace(m_face->editText().left(31));
        // Only a complete name switches the lists and the sample; until then they stay with the
        // previous face.
        if (row >= 0) {
            keepTyping(m_face, row);
            refillStylesAndSizes();
            sample();
        }
        fillScripts();
        selectScript();
        store(id);
    } else if (id == kStyle && code == CBN_SELCHANGE) {
        m_styleTyped = false;
        sample();
        store(id);
    } else if (id == kStyle && code == CBN_KILLFOCUS) {
        if (m_styleTyped && typedStyleRow() < 0 && !m_styleCheckDue) {
            m_styleCheckDue = true;
            QTimer::singleShot(0, hWnd(), [this] {
                if (m_styleCheckDue && stillInFront(m_styleCheckDue))
                    checkTypedStyle();
            });
        }
    } else if (id == kStyle && code == CBN_EDITCHANGE) {
        m_styleTyped = true;
        const int row = typedStyleRow();
        if (row >= 0) {
            keepTyping(m_style, row);
            sample();
        } else {
            // A text that names no style leaves no row chosen.
            m_style->setCurrentIndex(-1);
        }
        store(id);
    }
}

LRESULT CFontPage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initialize();
        return 1;
    case WM_COMMAND:
        command(int(wParam & 0xFFFF), unsigned(wParam >> 16));
        return 0;
    case PPM_LOAD:
        load();
        return 1;
    case PPM_APPLY:
        if (IsPageDirty() == S_OK) {
            // A face no font has, a size that is no number or a style the face lacks is not
            // written: the frame stays open on the page.
            if (!checkTypedFace() || !checkTypedSize() || !checkTypedStyle()) {
                // The caller learns of the refusal only through this result; the return value is 1
                // either way, meaning that the message was handled.
                if (lParam)
                    *reinterpret_cast<HRESULT*>(lParam) = E_FAIL;
                return 1;
            }
            apply();
        }
        return 1;
    default:
        return 0;
    }
}

} // namespace sarvik2
