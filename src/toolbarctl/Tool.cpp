/*
 * Implements the COM objects through which a caller reads and changes the tools of a toolbar
 * control. Setters of Tool pass a small function to change, which applies it and rebuilds the
 * bands concerned. Tools works on one band's list or on the control's master list, depending on
 * whether it was given a band, and ToolList edits a tool's list entries. User actions arrive
 * through clicked, arrowPressed, listChosen and textCommitted, which fire events. A tool taken off
 * a list gets forget before it is released, and from then on changes only itself.
 */
#include "toolbarctl/ToolbarControl.h"

namespace toolbarctl {

namespace {

// An index VARIANT (VT_I2 or VT_I4, also by reference) as a whole number.
bool indexOf(const VARIANT* v, LONG* index)
{
    if (!v)
        return false;
    Variant value;
    // VariantCopyInd follows a VARIANT passed by reference, so only the two plain types are left
    // to tell apart. Other types are refused, a string of digits included.
    if (FAILED(VariantCopyInd(&value, v)))
        return false;
    if (value.vt == VT_I2)
        *index = value.iVal;
    else if (value.vt == VT_I4)
        *index = value.lVal;
    else
        return false;
    return true;
}

} // namespace

// ---- ToolList

ToolList::ToolList(Tool* tool)
    : m_tool(tool)
{
    // A caller may keep the list longer than the tool it came from, so the list holds the tool
    // until its destructor.
    m_tool->AddRef();
}

ToolList::~ToolList()
{
    m_tool->Release();
}





HRESULT ToolList::AddItem(BSTR text)
{
    const QString item = bstrToQString(text);
    // Goes through change so that an item added to a master tool also reaches the tools with its
    // id.
    m_tool->change([&](Tool* t) { t->m_record.list << item; });
    return S_OK;
}

HRESULT ToolList::Clear()
{
    // The index has to go with the entries it pointed into; the record's text stays as it was.
    m_tool->change([](Tool* t) {
        t->m_record.list.clear();
        t->m_listIndex = -1;
    });
    return S_OK;
}

// ---- Tool

Tool::Tool(ToolbarControl* control, Band* band, const ToolRecord& record)
    : ControlObject(&IID_ITool)
    , m_control(control)
    , m_band(band)
    , m_record(record)
{
    // From here on m_tag is what counts, since a tag set later can be another kind of VARIANT.
    // saved works hasTag and tag out of it again.
    if (record.hasTag)
        m_tag = Variant::fromI4(record.tag);
    m_record.hasTag = false;
}

Tool::~Tool()
{
    if (m_custom)
        m_custom->Release();
}

void Tool::forget()
{
    // Without a control, change touches only this object and no event is fired, so the setters
    // still work for a caller who kept a reference.
    m_control = nullptr;
    m_band = nullptr;
    // A custom face holds the tool it was attached to, as the tool holds the face: a tool that
    // leaves its control has its face let go of it (the caller's reference keeps it until then).
    if (m_custom)
        m_custom->Attach(nullptr);
}

// Applies f to this tool first. A tool without a band is a master: f then also runs on each tool
// the control returns for its id, and the bands of those are rebuilt. A tool in a band changes
// alone, and only its own band is rebuilt. As f can run several times, it must work on the Tool it
// is handed and must not use up what it captured.
template <class F>
void Tool::change(F f)
{
    f(this);
    if (!m_control)
        return;
    if (!m_band) {
        for (Tool* t : m_control->toolsWithId(m_record.id)) {
            f(t);
            if (t->m_band)
                t->m_band->rebuild();
        }
    } else {
        m_band->rebuild();
    }
}





HRESULT Tool::get_ToolID(LONG* id)
{
    if (!id)
        return E_POINTER;
    *id = m_record.id;
    return S_OK;
}

HRESULT Tool::put_Description(const OLECHAR* text)
{
    const QString d = text ? QString::fromUtf16(text) : QString();
    change([&](Tool* t) { t->m_record.description = d; });
    return S_OK;
}

HRESULT Tool::get_Enabled(VARIANT_BOOL* enabled)
{
    if (!enabled)
        return E_POINTER;
    *enabled = vb(m_record.enabled);
    return S_OK;
}

HRESULT Tool::put_Enabled(VARIANT_BOOL enabled)
{
    change([&](Tool* t) { t->m_record.enabled = enabled != 0; });
    return S_OK;
}

HRESULT Tool::get_Checked(VARIANT_BOOL* checked)
{
    if (!checked)
        return E_POINTER;
    *checked = vb(m_record.checked);
    return S_OK;
}

HRESULT Tool::put_Checked(VARIANT_BOOL checked)
{
    change([&](Tool* t) { t->m_record.checked = checked != 0; });
    return S_OK;
}

HRESULT Tool::put_Caption(BSTR caption)
{
    const QString c = bstrToQString(caption);
    change([&](Tool* t) { t->m_record.caption = c; });
    return S_OK;
}

HRESULT Tool::put_Style(LONG style)
{
    // The style, like the sub-band's name below, is kept outside m_record, so saved does not carry
    // it.
    change([&](Tool* t) { t->m_style = style; });
    return S_OK;
}

HRESULT Tool::put_SubBand(BSTR band)
{
    const QString name = bstrToQString(band);
    change([&](Tool* t) { t->m_subBand = name; });
    return S_OK;
}

// Opens the band named by put_SubBand at the given point. Names are compared without regard to
// case, the first match wins, and nothing happens when there is none.
void Tool::dropSubBand(const QPoint& at)
{
    if (!m_control || m_subBand.isEmpty())
        return;
    for (Band* b : m_control->bands())
        if (b->record().name.compare(m_subBand, Qt::CaseInsensitive) == 0) {
            // Held over the call, so the pointer stays valid if the control lets go of the band
            // meanwhile. Returning right after it also keeps the loop off a list that may have
            // changed.
            b->AddRef();
            Variant none;
            // VT_ERROR with this code is how COM passes an optional argument that was left out.
            none.vt = VT_ERROR;
            none.scode = DISP_E_PARAMNOTFOUND;
            b->PopupMenu(none, Variant::fromI4(at.x()), Variant::fromI4(at.y()));
            b->Release();
            return;
        }
}

HRESULT Tool::get_ControlType(LONG* kind)
{
    if (!kind)
        return E_POINTER;
    *kind = m_record.type;
    return S_OK;
}

HRESULT Tool::put_ControlType(LONG kind)
{
    change([&](Tool* t) { t->m_record.type = kind; });
    return S_OK;
}

// A null custom takes the face away. An object without ICustomTool2 is refused and the old face
// stays.
HRESULT Tool::put_Custom(IUnknown* custom)
{
    ICustomTool2* face = nullptr;
    if (custom && FAILED(custom->QueryInterface(IID_ICustomTool2, reinterpret_cast<void**>(&face))))
        return E_NOINTERFACE;
    change([&](Tool* t) {
        // Each tool holds its own reference. The new one is taken before the old one is released,
        // since both may be the same object.
        if (face)
            face->AddRef();
        if (t->m_custom)
            t->m_custom->Release();
        t->m_custom = face;
    });
    // Gives back the reference QueryInterface took; the tools have theirs by now.
    if (face)
        face->Release();
    return S_OK;
}

HRESULT Tool::put_Width(LONG pixels)
{
    change([&](Tool* t) { t->m_record.width = pixels; });
    return S_OK;
}

HRESULT Tool::put_Height(LONG pixels)
{
    change([&](Tool* t) { t->m_record.height = pixels; });
    return S_OK;
}

// A null QString is swapped for an empty one before the conversion, so a text never set reads the
// same as an empty one.
HRESULT Tool::get_Text(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = bstrFromQString(m_record.text.isNull() ? QStringLiteral("") : m_record.text);
    return S_OK;
}

HRESULT Tool::put_Text(BSTR text)
{
    const QString s = bstrToQString(text);
    change([&](Tool* t) { t->m_record.text = s; });
    return S_OK;
}

HRESULT Tool::get_ListIndex(SHORT* index)
{
    if (!index)
        return E_POINTER;
    *index = m_listIndex;
    return S_OK;
}

HRESULT Tool::put_ListIndex(SHORT index)
{
    change([&](Tool* t) {
        // Checked against each tool's own list. With three entries, 2 selects the last and copies
        // its text, while 3 gives -1 and leaves the text alone. No event is fired here; that
        // happens in listChosen.
        t->m_listIndex = index >= 0 && index < t->m_record.list.size() ? index : SHORT(-1);
        if (t->m_listIndex >= 0)
            t->m_record.text = t->m_record.list[t->m_listIndex];
    });
    return S_OK;
}

HRESULT Tool::get_List(IToolList** list)
{
    if (!list)
        return E_POINTER;
    *list = new ToolList(this);
    return S_OK;
}

HRESULT Tool::get_Visible(VARIANT_BOOL* visible)
{
    if (!visible)
        return E_POINTER;
    *visible = vb(m_record.visible);
    return S_OK;
}

HRESULT Tool::put_Visible(VARIANT_BOOL visible)
{
    change([&](Tool* t) { t->m_record.visible = visible != 0; });
    return S_OK;
}

HRESULT Tool::put_hWndHosted(HWND window)
{
    change([&](Tool* t) { t->m_hosted = window; });
    return S_OK;
}

HRESULT Tool::get_TagVariant(VARIANT* tag)
{
    if (!tag)
        return E_POINTER;
    return VariantCopy(tag, &m_tag);
}

HRESULT Tool::put_TagVariant(VARIANT tag)
{
    change([&](Tool* t) { VariantCopy(&t->m_tag, &tag); });
    return S_OK;
}

// Only a VT_I4 tag fits the record: a string or a VT_I2 tag comes out with hasTag false and tag 0.
ToolRecord Tool::saved() const
{
    ToolRecord r = m_record;
    r.hasTag = m_tag.vt == VT_I4;
    r.tag = r.hasTag ? m_tag.lVal : 0;
    return r;
}

void Tool::clicked()
{
    if (m_control)
        m_control->events().fire(DISPID_ToolClick, {Variant::fromDispatch(this)});
}

void Tool::arrowPressed()
{
    if (m_control)
        m_control->events().fire(DISPID_ToolDropDown, {Variant::fromDispatch(this)});
}

// Writes the fields directly and not through change, so no band is rebuilt and other tools with
// this id keep their text. The fields are set before the event, so a handler already reads the new
// choice.
void Tool::listChosen(int index, const QString& text)
{
    m_listIndex = SHORT(index);
    m_record.text = text;
    if (m_control)
        m_control->events().fire(DISPID_ComboSelChange, {Variant::fromDispatch(this)});
}

void Tool::textCommitted(const QString& text)
{
    m_record.text = text;
    if (m_control)
        m_control->events().fire(DISPID_TextChange, {Variant::fromDispatch(this)});
}

// ---- Tools

Tools::Tools(ToolbarControl* control, Band* band)
    : m_control(control)
    , m_band(band)
{
    // Both are held so that the pointers stay valid while the caller keeps the collection. The
    // band may still lose its control in that time, which list checks.
    m_control->AddRef();
    if (m_band)
        m_band->AddRef();
}

Tools::~Tools()
{
    if (m_band)
        m_band->Release();
    m_control->Release();
}





// Null means the band no longer has a control. Callers ask anew each time, as that can happen
// between two calls.
std::vector<Tool*>* Tools::list() const
{
    if (m_band)
        return m_band->control() ? &m_band->tools() : nullptr;
    return &m_control->masters();
}

// The index counts from 0. An unusable VARIANT gives E_INVALIDARG, a number outside the list
// DISP_E_BADINDEX, and *tool is null in both cases.
HRESULT Tools::get_Item(VARIANT* index, ITool** tool)
{
    if (!tool)
        return E_POINTER;
    *tool = nullptr;
    LONG i = 0;
    std::vector<Tool*>* tools = list();
    if (!tools || !indexOf(index, &i))
        return E_INVALIDARG;
    if (i < 0 || i >= LONG(tools->size()))
        return DISP_E_BADINDEX;
    *tool = (*tools)[std::size_t(i)];
    (*tool)->AddRef();
    return S_OK;
}

HRESULT Tools::get_Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    // A band without a control counts as empty here, whereas Add and RemoveAll fail on it.
    std::vector<Tool*>* tools = list();
    *count = tools ? SHORT(tools->size()) : SHORT(0);
    return S_OK;
}

HRESULT Tools::Add(LONG id, const OLECHAR* name, ITool** tool)
{
    if (tool)
        *tool = nullptr;
    std::vector<Tool*>* tools = list();
    if (!tools)
        return E_FAIL;
    ToolRecord record;
    record.id = id;
    record.name = name ? QString::fromUtf16(name) : QString();
    Tool* added = nullptr;
    // A band takes the tool even if it already has one with this id, and the control is asked for
    // a master from the same record. In the master list a second tool with the id is refused.
    if (m_band) {
        added = new Tool(m_control, m_band, record);
        tools->push_back(added);
        m_control->masterFor(record);
        m_band->rebuild();
    } else {
        if (m_control->findMaster(id))
            return E_INVALIDARG;
        added = m_control->masterFor(record);
    }
    // The caller's reference comes on top of the one the list keeps, which Remove and RemoveAll
    // release.
    if (tool) {
        *tool = added;
        added->AddRef();
    }
    return S_OK;
}

HRESULT Tools::Remove(VARIANT* index)
{
    LONG i = 0;
    std::vector<Tool*>* tools = list();
    if (!tools || !indexOf(index, &i))
        return E_INVALIDARG;
    if (i < 0 || i >= LONG(tools->size()))
        return DISP_E_BADINDEX;
    // The order matters: off the list, then forget, then Release, which may destroy the tool. The
    // rebuild comes last, when the band no longer lists it.
    Tool* gone = (*tools)[std::size_t(i)];
    tools->erase(tools->begin() + i);
    gone->forget();
    gone->Release();
    if (m_band)
        m_band->rebuild();
    return S_OK;
}

HRESULT Tools::RemoveAll()
{
    std::vector<Tool*>* tools = list();
    if (!tools)
        return E_FAIL;
    // The list is emptied before the first tool is let go, so whatever forget or Release sets off
    // finds no tool that is on its way out.
    for (Tool* t : std::exchange(*tools, {})) {
        t->forget();
        t->Release();
    }
    if (m_band)
        m_band->rebuild();
    return S_OK;
}

HRESULT Tools::get_ItemById(LONG id, ITool** tool)
{
    if (!tool)
        return E_POINTER;
    *tool = nullptr;
    std::vector<Tool*>* tools = list();
    if (!tools)
        return E_FAIL;
    // Ids may repeat within a band; the first tool in order is returned.
    for (Tool* t : *tools)
        if (t->record().id == id) {
            *tool = t;
            t->AddRef();
            return S_OK;
        }
    return DISP_E_BADINDEX;
}

} // namespace toolbarctl
