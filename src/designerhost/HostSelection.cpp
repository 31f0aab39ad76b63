/*
 * Serves the report's faces to a property browser over COM and carries selections both ways.
 * m_faces and m_objects run in parallel, so one index names a face and its automation object, and
 * m_selected holds such indexes. The browser counts, fetches and selects objects, and its choice
 * reaches the host through m_onSelect. The host passes its own selection in through setSelected,
 * which calls nothing back, so the two directions do not loop.
 */
#include "designerhost/HostSelection.h"

#include "platform/com/QObjectDispatch.h"

#include <algorithm>
#include <new>

namespace designerhost {

// The new object starts with a count of one, which is the caller's to release; null when memory
// runs out.
HostSelection* HostSelection::create(const std::vector<QObject*>& faces,
                                     std::function<void(const std::vector<QObject*>&)> onSelect)
{
    auto* s = new (std::nothrow) HostSelection;
    if (!s)
        return nullptr;
    s->m_faces = faces;
    s->m_onSelect = std::move(onSelect);
    // One automation object per face, so that the browser sees the same object every time.
    for (QObject* face : faces)
        s->m_objects.push_back(createDispatch(face));
    return s;
}

HostSelection::~HostSelection()
{
    // An entry may be null; it keeps its place in the list so that later indexes still match
    // m_faces.
    for (IDispatch* o : m_objects)
        if (o)
            o->Release();
}

HRESULT HostSelection::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISelectionContainer) {
        *ppv = static_cast<ISelectionContainer*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG HostSelection::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

std::vector<int> HostSelection::chosen(DWORD flags) const
{
    if (flags & GETOBJS_SELECTED)
        return m_selected;
    std::vector<int> all;
    for (int i = 0; i < int(m_objects.size()); ++i)
        all.push_back(i);
    return all;
}

HRESULT HostSelection::CountObjects(DWORD flags, ULONG* count)
{
    if (!count)
        return E_POINTER;
    *count = ULONG(chosen(flags).size());
    return S_OK;
}

HRESULT HostSelection::GetObjects(DWORD flags, ULONG count, IUnknown** objects)
{
    if (!objects)
        return E_POINTER;
    const std::vector<int> which = chosen(flags);
    // A caller may ask for fewer objects than are chosen, but a larger count is refused before
    // anything is written.
    if (count > which.size())
        return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i) {
        objects[i] = m_objects[std::size_t(which[i])];
        if (objects[i])
            objects[i]->AddRef();
    }
    return S_OK;
}

HRESULT HostSelection::SelectObjects(ULONG count, IUnknown** objects, DWORD)
{
    if (count && !objects)
        return E_POINTER;
    // Both lists are completed before anything is stored, so one unknown object leaves the old
    // selection in place and the host uncalled.
    std::vector<int> selected;
    std::vector<QObject*> faces;
    for (ULONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> object;
        if (!objects[i] || FAILED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object))))
            return E_INVALIDARG;
        const auto at = std::find(m_objects.begin(), m_objects.end(), object.get());
        if (at == m_objects.end())
            return E_INVALIDARG;
        selected.push_back(int(at - m_objects.begin()));
        faces.push_back(m_faces[std::size_t(at - m_objects.begin())]);
    }
    m_selected = selected;
    if (m_onSelect)
        m_onSelect(faces);
    return S_OK;
}

void HostSelection::setSelected(const std::vector<QObject*>& faces)
{
    m_selected.clear();
    for (QObject* face : faces) {
        // A face the container does not hold is skipped, not reported.
        const auto at = std::find(m_faces.begin(), m_faces.end(), face);
        if (at != m_faces.end())
            m_selected.push_back(int(at - m_faces.begin()));
    }
}

} // namespace designerhost
