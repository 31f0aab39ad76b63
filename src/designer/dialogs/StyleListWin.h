#pragma once

#include "designer/controls/OwnerListBox.h"

#include <QImage>

#include <vector>

namespace sarvik2 {

class CStyleSheetRule;

// The Styles page's list of styles: one entry per named style, each holding its rule, with a mark
// before the selected one.
class CStyleListWin : public ZkOwnerListBox {
public:
    static constexpr UINT kSelectionBitmap = 132;

    CStyleListWin();
    ~CStyleListWin() override;

    // Appends the style's name with the rule behind it; false when the entry could not be made.
    bool AddStyle(const OLECHAR* name, CStyleSheetRule* rule);
    // Removes the entry and forgets its rule.
    void DeleteStyle(int index);
    void RemoveAllStyles();
    // The rule of an entry; null outside the list.
    CStyleSheetRule* RuleAt(int index) const;
    // The entry that holds the rule; -1 when none does.
    int IndexOf(const CStyleSheetRule* rule) const;

    void DrawEntry(HDC dc, const Entry* entry, const RECT* r, BOOL disabled, BOOL focused, BOOL selected) override;
    void MeasureItem(MEASUREITEMSTRUCT* mis) override;

    // The height the entries are drawn in: the measured one, at least 15 pixels.
    int entryHeight() const { return m_entryHeight; }
    const QImage& selectionBitmap() const { return m_selectionBitmap; }

private:
    // Entry data are too narrow for a pointer: the rules stand beside the entries, in their order.
    std::vector<CStyleSheetRule*> m_rules;
    QImage m_selectionBitmap;
    int m_entryHeight = 15;
};

} // namespace sarvik2
