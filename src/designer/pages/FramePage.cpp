/*
 * Edits one flag for each pane of a frame control, using a combo box of pane names and one check
 * box. Loading reads names and flags from the first selected object into the combo box and
 * m_closeBorder. After that, choosing a pane copies its flag into the check box, and clicking the
 * check box copies it back. Applying writes the vector to that object's panes by index. Changes
 * count as edits only while m_loading is zero.
 */
#include "designer/pages/FramePage.h"

#include "designer/server/EngineInterfaces.h"

#include <QCheckBox>
#include <QComboBox>

#include <new>

namespace sarvik2 {

namespace {

constexpr int kPaneList = 1058;
constexpr int kCloseBorder = 3001;

// The object's panes with their count; null when any of it is missing.
ComPtr<IQnPanes> framePanes(IUnknown* object, SHORT* count)
{
    // A failure up to this point returns before *count is written, so callers start their count at
    // 0.
    ComPtr<IQnFrameControl> frame;
    if (!object || FAILED(object->QueryInterface(IID_IQnFrameControl, reinterpret_cast<void**>(&frame))) || !frame)
        return {};
    ComPtr<IQnPanes> panes;
    *count = 0;
    if (FAILED(frame->get_Panes(&panes)) || !panes || FAILED(panes->get_Count(count)))
        return {};
    return panes;
}

ComPtr<IQnPane> paneAt(IQnPanes* panes, int index)
{
    Variant at = Variant::fromI4(index);
    ComPtr<IQnPane> pane;
    if (FAILED(panes->get_Item(&at, &pane)))
        return {};
    return pane;
}

} // namespace

IUnknown* CFramePage::create(IUnknown*)
{
    // If the allocation fails the cast keeps the null pointer, so the caller receives null and no
    // exception.
    return static_cast<IPropertyPage2*>(new (std::nothrow) CFramePage);
}

CFramePage::CFramePage()
    : CPropertyPage(pageClassEntry("ZkFramePage"))
{
}

int CFramePage::selectedPane() const
{
    auto* list = qobject_cast<QComboBox*>(item(kPaneList));
    if (!list || list->currentIndex() < 0)
        return -1;
    // The item data holds the pane index; the row number would be wrong because the rows are
    // sorted by name.
    return list->currentData().toInt();
}

void CFramePage::load()
{
    int position = 0;
    SHORT count = 0;
    const ComPtr<IQnPanes> panes = framePanes(FirstObject(&position), &count);
    if (!panes)
        return;
    auto* list = qobject_cast<QComboBox*>(item(kPaneList));
    auto* box = qobject_cast<QCheckBox*>(item(kCloseBorder));
    if (!list || !box)
        return;
    // Raised only after the last early return, so the decrement at the end always balances it.
    ++m_loading;
    // Flags only for the panes read: apply writes back nothing it did not load.
    m_closeBorder.clear();
    // A negative count would turn into a huge size_t, hence the lower bound of 0.
    m_closeBorder.reserve(size_t(std::max<SHORT>(count, 0)));
    list->clear();
    bool complete = true;
    for (int i = 0; i < count && complete; ++i) {
        ComPtr<IQnPane> pane = paneAt(panes.get(), i);
        BStr name;
        VARIANT_BOOL close = VARIANT_FALSE;
        if (!pane || FAILED(pane->get_Name(&name)) || FAILED(pane->get_CloseBorder(&close))) {
            complete = false;
            break;
        }
        // The list sorts by name; the entry keeps the index of its pane.
        const QString text = name.toQString();
        int at = 0;
        // Equal names compare as 0 and are passed over, so they stay in pane order. Panes Tree,
        // grid, Map end up as rows grid, Map, Tree carrying the indexes 1, 2, 0.
        while (at < list->count() && QString::compare(list->itemText(at), text, Qt::CaseInsensitive) <= 0)
            ++at;
        list->insertItem(at, text, i);
        m_closeBorder.push_back(close == VARIANT_TRUE ? 1 : 0);
    }
    if (complete && count > 0) {
        list->setCurrentIndex(0);
        box->setChecked(m_closeBorder[size_t(list->itemData(0).toInt())] == 1);
    }
    --m_loading;
}

void CFramePage::apply()
{
    int position = 0;
    SHORT count = 0;
    const ComPtr<IQnPanes> panes = framePanes(FirstObject(&position), &count);
    if (!panes)
        return;
    // Loading stops at the first pane it cannot read, so entry i always belongs to pane i. The
    // second bound keeps a pane added since then from reading past the vector.
    for (int i = 0; i < count && size_t(i) < m_closeBorder.size(); ++i)
        if (ComPtr<IQnPane> pane = paneAt(panes.get(), i))
            pane->put_CloseBorder(m_closeBorder[size_t(i)] == 1 ? VARIANT_TRUE : VARIANT_FALSE);
}

LRESULT CFramePage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_COMMAND: {
        if (m_loading == 0 && IsChangeNotification(wParam, reinterpret_cast<QWidget*>(lParam)))
            SetDirty();
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16);
        auto* box = qobject_cast<QCheckBox*>(item(kCloseBorder));
        const int pane = selectedPane();
        if (id == kPaneList && code == CBN_SELCHANGE && box && pane >= 0 && size_t(pane) < m_closeBorder.size())
            box->setChecked(m_closeBorder[size_t(pane)] == 1);
        else if (id == kCloseBorder && box && pane >= 0 && size_t(pane) < m_closeBorder.size())
            m_closeBorder[size_t(pane)] = box->isChecked() ? 1 : 0;
        return 0;
    }
    case PPM_LOAD:
        load();
        return 1;
    case PPM_APPLY:
        apply();
        return 1;
    default:
        return 0;
    }
}

} // namespace sarvik2
