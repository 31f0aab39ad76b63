#pragma once

#include "platform/com/PropertyBrowsing.h"

#include <functional>
#include <vector>

class QObject;

namespace designerhost {

using namespace com;

// The host's objects as a property browser asks for them: every face of the report, and the faces
// the host has selected. Choosing objects in the browser moves the host's selection.
class HostSelection final : public com::ISelectionContainer {
public:
    // The faces (not owned; they outlive the container) and what to call when the browser selects.
    static HostSelection* create(const std::vector<QObject*>& faces,
                                 std::function<void(const std::vector<QObject*>&)> onSelect);

    com::HRESULT QueryInterface(com::REFIID riid, void** ppv) override;
    com::ULONG AddRef() override { return ++m_refs; }
    com::ULONG Release() override;

    com::HRESULT CountObjects(com::DWORD flags, com::ULONG* count) override;
    com::HRESULT GetObjects(com::DWORD flags, com::ULONG count, com::IUnknown** objects) override;
    com::HRESULT SelectObjects(com::ULONG count, com::IUnknown** objects, com::DWORD flags) override;

    // The faces the host shows as selected.
    void setSelected(const std::vector<QObject*>& faces);

private:
    HostSelection() = default;
    ~HostSelection() override;
    // The indexes of the faces that `flags` names.
    std::vector<int> chosen(com::DWORD flags) const;

    com::ULONG m_refs = 1;
    std::vector<QObject*> m_faces;
    std::vector<com::IDispatch*> m_objects; // one per face, made once
    std::vector<int> m_selected;
    std::function<void(const std::vector<QObject*>&)> m_onSelect;
};

} // namespace designerhost
