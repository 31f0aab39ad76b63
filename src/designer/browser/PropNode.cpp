/*
 * Holds the rows of the property list with their values and choices, and carries change notices
 * upward. A row stored through put_Value reports to the target of its parent collection, while
 * Add, Remove and clear report to the collection's own target. References run downward only, from
 * collection to row and from row to child collection; the parent link is a plain pointer, which
 * detach clears when a row leaves.
 */
#include "designer/browser/PropNode.h"

#include "designer/browser/UIProxy.h"
#include "designer/browser/ZkPropertyBrowser.h"

#include <new>

namespace sarvik2 {

namespace {

constexpr CLSID CLSID_PropNode = makeGuid(0x8DC5C450, 0x032B, 0x42A4, 0x98, 0xF3, 0x21, 0xD4, 0x5E, 0x43, 0x38, 0x98);
constexpr CLSID CLSID_PropNodes = makeGuid(0x4F927072, 0x397F, 0x40F4, 0x80, 0xB7, 0xB2, 0x84, 0xC7, 0x3E, 0xC2, 0x5F);

ClassDescriptor gPropNodeClass = makeZkDescriptor(&CLSID_PropNode, &IID_IPropNode, "PropNode", "PropNode");
ClassDescriptor gPropNodesClass = makeZkDescriptor(&CLSID_PropNodes, &IID_IPropNodes, "PropNodes", "PropNodes");

} // namespace

// Kinds are never converted: a VT_I2 of 3 and a VT_I4 of 3 differ. Kinds not listed, VT_EMPTY
// among them, compare unequal even to themselves.
bool samePropValue(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_I2:
    case VT_BOOL:
        return a.iVal == b.iVal;
    case VT_I4:
        return a.lVal == b.lVal;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return a.punkVal == b.punkVal;
    case VT_R4:
        return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
        return a.dblVal == b.dblVal;
    case VT_CY:
        return a.cyVal.int64 == b.cyVal.int64;
    case VT_BSTR:
        // A null text equals only another null text, not an allocated text of length 0.
        if (!a.bstrVal || !b.bstrVal)
            return !a.bstrVal && !b.bstrVal;
        // Lengths are compared first, so the character compare stays inside both texts and covers
        // embedded nulls.
        return SysStringLen(a.bstrVal) == SysStringLen(b.bstrVal)
            && std::char_traits<OLECHAR>::compare(a.bstrVal, b.bstrVal, SysStringLen(a.bstrVal)) == 0;
    case VT_UI1:
        return a.bVal == b.bVal;
    default:
        return false;
    }
}

// ---- CPropNode

CPropNode::CPropNode()
    : CZkDispatch(&gPropNodeClass)
{
}

CPropNode::~CPropNode()
{
    releaseEditor();
    ClearList();
    if (m_children)
        m_children->Release();
    if (m_property)
        m_property->Release();
    SysFreeString(m_name);
    SysFreeString(m_description);
    SysFreeString(m_category);
}

CPropNode* CPropNode::create()
{
    return new (std::nothrow) CPropNode();
}

// The result is borrowed: the reference from QueryInterface is given back at once, so the row is
// good only while the caller's own reference to the node lasts.
CPropNode* CPropNode::from(IPropNode* node)
{
    if (!node)
        return nullptr;
    void* self = nullptr;
    if (FAILED(node->QueryInterface(CLSID_PropNode, &self)) || !self)
        return nullptr;
    // Goes back through IPropNode because that is the pointer QueryInterface stored in the void
    // pointer.
    auto* row = static_cast<CPropNode*>(static_cast<IPropNode*>(self));
    row->Release();
    return row;
}

HRESULT CPropNode::QueryInterface(REFIID riid, void** ppv)
{
    // The class id answers only inside the library, to tell its own rows from foreign ones.
    if (ppv && riid == CLSID_PropNode) {
        *ppv = static_cast<IPropNode*>(this);
        AddRef();
        return S_OK;
    }
    return CZkDispatch::QueryInterface(riid, ppv);
}

HRESULT CPropNode::get_Name(BSTR* name)
{
    return zkCopyOut(m_name, name);
}

HRESULT CPropNode::put_Name(BSTR name)
{
    return zkStore(&m_name, name);
}

HRESULT CPropNode::get_Value(VARIANT* value)
{
    if (!value)
        return E_POINTER;
    // The caller's variant may be uninitialised, and VariantCopy clears its destination before
    // writing.
    VariantInit(value);
    return VariantCopy(value, &m_value);
}

HRESULT CPropNode::put_Value(VARIANT value)
{
    const HRESULT hr = VariantCopy(&m_value, &value);
    if (FAILED(hr))
        return hr;
    // Told after the store, so the target reads the new value from the row; an equal value is
    // reported too. A row without a parent, or whose parent has no target, just keeps the value.
    if (m_parent && m_parent->target())
        m_parent->target()->OnNodeChanged(this);
    return S_OK;
}

HRESULT CPropNode::get_Category(BSTR* category)
{
    return zkCopyOut(m_category, category);
}

HRESULT CPropNode::put_Category(BSTR category)
{
    return zkStore(&m_category, category);
}

HRESULT CPropNode::get_Description(BSTR* description)
{
    return zkCopyOut(m_description, description);
}

HRESULT CPropNode::put_Description(BSTR description)
{
    return zkStore(&m_description, description);
}

// A new collection starts without a target, so changes below this row go unreported until
// setTarget is called on it.
CPropNodes* CPropNode::ensureChildren()
{
    if (!m_children)
        m_children = CPropNodes::create();
    return m_children;
}

bool CPropNode::hasChildren() const
{
    return m_children && m_children->count() > 0;
}

HRESULT CPropNode::get_Nodes(IPropNodes** nodes)
{
    if (!nodes)
        return E_POINTER;
    *nodes = nullptr;
    CPropNodes* children = ensureChildren();
    if (!children)
        return E_OUTOFMEMORY;
    children->AddRef();
    *nodes = children;
    return S_OK;
}

HRESULT CPropNode::get_Type(LONG* type)
{
    if (!type)
        return E_POINTER;
    *type = m_type;
    return S_OK;
}

HRESULT CPropNode::put_Type(LONG type)
{
    // The button flag counts as part of the type: going from 0 to 0x10 is refused while an editor
    // exists, but setting the same type again succeeds.
    if (type != m_type && m_editor)
        return E_FAIL;
    m_type = type;
    return S_OK;
}

bool CPropNode::hasButton() const
{
    // The base type has the flag masked off, so 0x12 is an enum row (2) with a button, and 6 has
    // one without the flag.
    return (m_type & PNT_BUTTON) != 0 || baseType() == PNT_PICTURE || baseType() == PNT_FONT;
}

void CPropNode::setEditor(UIProxy* editor)
{
    // The member is switched before the old editor is released, so code run by that release
    // already finds the new one.
    if (UIProxy* old = std::exchange(m_editor, editor))
        old->Release();
}

void CPropNode::setPropertyValue(CZkPropertyValue* property)
{
    // Counted before the old one is released, so setting the same property again cannot destroy it
    // in between.
    if (property)
        property->AddRef();
    if (CZkPropertyValue* old = std::exchange(m_property, property))
        old->Release();
}

HRESULT CPropNode::ClearList()
{
    for (BSTR text : m_listTexts)
        SysFreeString(text);
    m_listTexts.clear();
    m_listValues.clear();
    return S_OK;
}

HRESULT CPropNode::AddListItem(VARIANT value, VARIANT text)
{
    BSTR shown = nullptr;
    if (text.vt == VT_BSTR) {
        // A null text is stored as null; only a failed copy of a real one is an error.
        if (text.bstrVal && !(shown = SysAllocStringLen(text.bstrVal, SysStringLen(text.bstrVal))))
            return E_OUTOFMEMORY;
    } else {
        VARIANT converted;
        if (SUCCEEDED(VariantChangeType(&converted, &text, 0, VT_BSTR)) && converted.vt == VT_BSTR) {
            shown = converted.bstrVal;
            converted.vt = VT_EMPTY; // the text is ours now
        }
    }
    try {
        m_listValues.push_back(value);
    } catch (const std::bad_alloc&) {
        SysFreeString(shown);
        return E_OUTOFMEMORY;
    }
    // Value i and text i belong together, so when the text cannot be added the value just pushed
    // is taken off again.
    try {
        m_listTexts.push_back(shown);
    } catch (const std::bad_alloc&) {
        m_listValues.pop_back();
        SysFreeString(shown);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// The text still belongs to the row and lasts until ClearList. Null can also mean that the
// matching item has no text.
BSTR CPropNode::listTextOf(const VARIANT& value) const
{
    for (std::size_t i = 0; i < m_listValues.size(); ++i)
        if (samePropValue(m_listValues[i], value))
            return m_listTexts[i];
    return nullptr;
}

// ---- CPropNodes

CPropNodes::CPropNodes()
    : CZkDispatch(&gPropNodesClass)
{
}

CPropNodes::~CPropNodes()
{
    // The rows may outlive the collection; they must not call back into it.
    for (int i = 0; i < m_nodes.count(); ++i)
        detach(m_nodes.at(i));
}

CPropNodes* CPropNodes::create()
{
    return new (std::nothrow) CPropNodes();
}

void CPropNodes::detach(CPropNode* node)
{
    // A row appended to another collection since then has that one as parent, and its link must
    // stay.
    if (node && node->parent() == this)
        node->setParent(nullptr);
}

HRESULT CPropNodes::_NewEnum(IUnknown** enumerator)
{
    if (enumerator)
        *enumerator = nullptr;
    return E_NOTIMPL;
}

int CPropNodes::find(const VARIANT& index) const
{
    return zkLookup(index, count(), [this](int i) { return at(i)->nameKey(); }, false);
}

HRESULT CPropNodes::Item(VARIANT index, IPropNode** node)
{
    if (!node)
        return E_FAIL;
    *node = nullptr;
    const int at = find(index);
    if (at < 0)
        return E_FAIL;
    CPropNode* row = m_nodes.at(at);
    row->AddRef();
    *node = row;
    return S_OK;
}

HRESULT CPropNodes::get_Count(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = LONG(m_nodes.count());
    return S_OK;
}

HRESULT CPropNodes::append(CPropNode* node)
{
    // The reference is taken first and undone on failure; the parent is set only once the row is
    // in.
    node->AddRef();
    if (FAILED(m_nodes.append(node))) {
        node->Release();
        return E_OUTOFMEMORY;
    }
    node->setParent(this);
    return S_OK;
}

HRESULT CPropNodes::Add(IPropNode* node)
{
    // Null and foreign nodes are refused, since the collection works with CPropNode members
    // directly.
    CPropNode* row = CPropNode::from(node);
    if (!row)
        return DISP_E_BADINDEX;
    const HRESULT hr = append(row);
    if (FAILED(hr))
        return hr;
    if (m_target)
        m_target->OnNodesChanged();
    return S_OK;
}

HRESULT CPropNodes::Remove(VARIANT index)
{
    const int at = find(index);
    if (at < 0)
        return DISP_E_BADINDEX;
    // Must precede the removal, which gives up the collection's reference and may destroy the row.
    detach(m_nodes.at(at));
    m_nodes.removeAt(at);
    if (m_target)
        m_target->OnNodesChanged();
    return S_OK;
}

// Sends a single notice however many rows go, and sends it even when the collection was already
// empty.
void CPropNodes::clear()
{
    for (int i = 0; i < m_nodes.count(); ++i)
        detach(m_nodes.at(i));
    m_nodes.clear();
    if (m_target)
        m_target->OnNodesChanged();
}

} // namespace sarvik2
