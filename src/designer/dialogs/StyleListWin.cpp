/*
 * Draws the list of style names and ties each entry to its rule through m_rules, a vector kept in
 * step with the entries. Adding, deleting and clearing change both together; a string added or
 * removed any other way would leave later names with the wrong rules. MeasureItem settles the
 * height that DrawEntry centres in.
 */
#include "designer/dialogs/StyleListWin.h"

#include "designer/controls/LightTool.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace sarvik2 {

CStyleListWin::CStyleListWin()
    : m_selectionBitmap(LoadBitmapResource(kSelectionBitmap))
{
}

CStyleListWin::~CStyleListWin() = default;

bool CStyleListWin::AddStyle(const OLECHAR* name, CStyleSheetRule* rule)
{
    int at = -1;
    if (!AddString(name, 0, &at) || at < 0)
        return false;
    // The rule goes where AddString put the name: with two rules and at = 1 it lands between them.
    // The clamp keeps the position within the vector.
    m_rules.insert(m_rules.begin() + std::min<std::ptrdiff_t>(at, std::ptrdiff_t(m_rules.size())), rule);
    return true;
}

void CStyleListWin::DeleteStyle(int index)
{
    if (index < 0 || index >= int(m_rules.size()))
        return;
    DeleteString(index);
    // Only the pointer is dropped; the rule itself is not deleted.
    m_rules.erase(m_rules.begin() + index);
}

void CStyleListWin::RemoveAllStyles()
{
    ResetContent();
    m_rules.clear();
}

CStyleSheetRule* CStyleListWin::RuleAt(int index) const
{
    return index >= 0 && index < int(m_rules.size()) ? m_rules[size_t(index)] : nullptr;
}

int CStyleListWin::IndexOf(const CStyleSheetRule* rule) const
{
    const auto it = std::find(m_rules.begin(), m_rules.end(), rule);
    return it == m_rules.end() ? -1 : int(it - m_rules.begin());
}

void CStyleListWin::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    ZkOwnerListBox::MeasureItem(mis);
    // The list keeps the measured height; only the drawing centres in at least 15 pixels, the
    // height the mark needs.
    m_entryHeight = std::max(mis ? int(mis->itemHeight) : GetItemHeight(), 15);
}

void CStyleListWin::DrawEntry(HDC dc, const Entry* e, const RECT* r, BOOL disabled, BOOL focused, BOOL selected)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !e || !r)
        return;
    COLORREF text = disabled ? RGB(0x80, 0x80, 0x80) : GetSysColor(COLOR_WINDOWTEXT);
    const bool highlighted = selected && focused;
    if (highlighted)
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    p->fillRect(toQRect(*r), fromColorRef(GetSysColor(COLOR_WINDOW)));
    p->save();
    if (dc->font())
        p->setFont(*dc->font());
    const QFontMetrics metrics(p->font());
    const QString name = QString::fromUtf16(e->text ? e->text : u"");
    const int x = r->left + 15;
    const int y = r->top + (m_entryHeight - metrics.height() + 1) / 2;
    // QRect's corners are inclusive, hence each -1. With left 0 and a name 40 pixels wide, the
    // highlight covers 13 to 58, clear of the mark at 1 to 9.
    if (highlighted)
        p->fillRect(QRect(QPoint(x - 2, r->top), QPoint(x + metrics.horizontalAdvance(name) + 4 - 1, r->bottom - 1)),
                    fromColorRef(GetSysColor(COLOR_HIGHLIGHT)));
    p->setPen(fromColorRef(text));
    p->drawText(QPoint(x, y + metrics.ascent()), name);
    p->restore();
    if (selected && !m_selectionBitmap.isNull())
        p->drawImage(QPoint(r->left + 1, r->top + (m_entryHeight - 11) / 2 + 1), m_selectionBitmap, QRect(0, 0, 9, 11));
}

} // namespace sarvik2
