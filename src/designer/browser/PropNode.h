#pragma once

#include "designer/browser/ZkDispatch.h"

#include <vector>

// The rows of the property list: one `CPropNode` per row, held in ordered collections
// (`CPropNodes`). The list owns the root collection and hears of every change to it through
// `IPropNodesNotify`; a row tells the collection that holds it when its value changes.
namespace sarvik2 {

inline constexpr IID IID_IPropNode = makeGuid(0x9B339457, 0x15EF, 0x4AAE, 0xBC, 0x4E, 0x67, 0xCE, 0x01, 0x52, 0xC2, 0x25);
inline constexpr IID IID_IPropNodes = makeGuid(0x2343D451, 0xD29D, 0x4FDA, 0xBA, 0xF7, 0x29, 0xED, 0x26, 0x14, 0x4B, 0x63);

// Row types: which editor the row gets. PNT_BUTTON added to types 0-5 gives the row a "..." button.
enum : LONG {
    PNT_TEXT = 0,
    PNT_READONLY = 1,
    PNT_ENUM = 2,
    PNT_BOOL = 3,
    PNT_COLOR = 4,
    PNT_PREDEFINED = 5, // a list whose text may also be typed
    PNT_PICTURE = 6,
    PNT_FONT = 7,
    PNT_BUTTON = 0x10,
    PNT_HEADING = 0x0F00, // a category heading, made by the list only
};

class IPropNodes;
class CPropNodes;
class CZkPropertyValue;
class UIProxy;

class IPropNode : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* name) = 0;                      // 7
    virtual HRESULT put_Name(BSTR name) = 0;                       // 8
    virtual HRESULT get_Value(VARIANT* value) = 0;                 // 9
    virtual HRESULT put_Value(VARIANT value) = 0;                  // 10
    virtual HRESULT get_Category(BSTR* category) = 0;              // 11
    virtual HRESULT put_Category(BSTR category) = 0;               // 12
    virtual HRESULT get_Description(BSTR* description) = 0;        // 13
    virtual HRESULT put_Description(BSTR description) = 0;         // 14
    virtual HRESULT get_Nodes(IPropNodes** nodes) = 0;             // 15
    virtual HRESULT get_Type(LONG* type) = 0;                      // 16
    virtual HRESULT put_Type(LONG type) = 0;                       // 17
    virtual HRESULT ClearList() = 0;                               // 18
    virtual HRESULT AddListItem(VARIANT value, VARIANT text) = 0;  // 19
};

class IPropNodes : public IDispatch {
public:
    virtual HRESULT _NewEnum(IUnknown** enumerator) = 0;       // 7
    virtual HRESULT Item(VARIANT index, IPropNode** node) = 0; // 8
    virtual HRESULT get_Count(LONG* count) = 0;                // 9
    virtual HRESULT Add(IPropNode* node) = 0;                  // 10
    virtual HRESULT Remove(VARIANT index) = 0;                 // 11
};

// What the list hears from its root collection.
class IPropNodesNotify {
public:
    virtual void OnNodesChanged() = 0;             // 0
    virtual void OnNodeChanged(IPropNode* node) = 0; // 1

protected:
    ~IPropNodesNotify() = default;
};

class CPropNode final : public CZkDispatch<IPropNode> {
public:
    // Null when out of memory.
    static CPropNode* create();
    // The row behind an IPropNode of this library; null for any other object.
    static CPropNode* from(IPropNode* node);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Value(VARIANT* value) override;
    // Stores the value, then tells the collection that holds the row.
    HRESULT put_Value(VARIANT value) override;
    HRESULT get_Category(BSTR* category) override;
    HRESULT put_Category(BSTR category) override;
    HRESULT get_Description(BSTR* description) override;
    HRESULT put_Description(BSTR description) override;
    // The children, made on the first call.
    HRESULT get_Nodes(IPropNodes** nodes) override;
    HRESULT get_Type(LONG* type) override;
    // E_FAIL when the type would change under an editor already built for the old one.
    HRESULT put_Type(LONG type) override;
    HRESULT ClearList() override;
    // A copy of the value and its text (a text as it is, anything else converted; a null text
    // when it does not convert).
    HRESULT AddListItem(VARIANT value, VARIANT text) override;

    BSTR nameKey() const { return m_name; }
    QString name() const { return bstrToQString(m_name); }
    BSTR categoryKey() const { return m_category; }
    BSTR descriptionKey() const { return m_description; }
    const VARIANT& value() const { return m_value; }
    // Stores the value without telling anyone.
    void setValue(const VARIANT& value) { VariantCopy(&m_value, &value); }
    LONG type() const { return m_type; }
    LONG baseType() const { return m_type & ~PNT_BUTTON; }
    // A "..." button: the flag, or a picture or font row.
    bool hasButton() const;

    // Null until children were asked for.
    CPropNodes* children() const { return m_children; }
    // Makes the children collection when there is none; null when out of memory.
    CPropNodes* ensureChildren();
    bool hasChildren() const;
    CPropNodes* parent() const { return m_parent; }
    void setParent(CPropNodes* parent) { m_parent = parent; }

    bool expanded = false;
    bool visible = false;

    UIProxy* editor() const { return m_editor; }
    // Takes over the caller's reference; the old editor is released.
    void setEditor(UIProxy* editor);
    void releaseEditor() { setEditor(nullptr); }

    CZkPropertyValue* propertyValue() const { return m_property; }
    // Keeps a reference of its own.
    void setPropertyValue(CZkPropertyValue* property);

    int listCount() const { return int(m_listValues.size()); }
    const VARIANT& listValue(int i) const { return m_listValues[std::size_t(i)]; }
    BSTR listText(int i) const { return m_listTexts[std::size_t(i)]; }
    // The text of the first list value equal to `value`; null when none is.
    BSTR listTextOf(const VARIANT& value) const;

private:
    CPropNode();
    ~CPropNode() override;

    BSTR m_name = nullptr;
    VARIANT m_value;
    BSTR m_description = nullptr;
    BSTR m_category = nullptr;
    CPropNodes* m_children = nullptr;
    CPropNodes* m_parent = nullptr;
    UIProxy* m_editor = nullptr;
    CZkPropertyValue* m_property = nullptr;
    LONG m_type = PNT_TEXT;
    std::vector<VARIANT> m_listValues;
    std::vector<BSTR> m_listTexts;
};

class CPropNodes final : public CZkDispatch<IPropNodes> {
public:
    static CPropNodes* create();

    HRESULT _NewEnum(IUnknown** enumerator) override;
    // By position (VT_I2, VT_I4 or a reference to one) or by name (exact); E_FAIL when nothing
    // matches.
    HRESULT Item(VARIANT index, IPropNode** node) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT Add(IPropNode* node) override;
    HRESULT Remove(VARIANT index) override;

    int count() const { return m_nodes.count(); }
    CPropNode* at(int index) const { return m_nodes.at(index); }
    // Appends with a reference of the collection's own and makes the collection the row's parent;
    // no notification.
    HRESULT append(CPropNode* node);
    // Empties the collection (every row's parent link cleared and released), then tells the target.
    void clear();

    IPropNodesNotify* target() const { return m_target; }
    void setTarget(IPropNodesNotify* target) { m_target = target; }

private:
    CPropNodes();
    ~CPropNodes() override;
    int find(const VARIANT& index) const;
    void detach(CPropNode* node);

    ZkElements<CPropNode> m_nodes;
    IPropNodesNotify* m_target = nullptr;
};

// Whether two values are the same for a list: same kind and equal contents (16-bit, 32-bit,
// object, float, double and date, currency, text compared with case, byte).
bool samePropValue(const VARIANT& a, const VARIANT& b);

} // namespace sarvik2
