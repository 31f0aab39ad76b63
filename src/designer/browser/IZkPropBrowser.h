#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

class QKeyEvent;

// The property window as the designer's client sees it (the designer object's CreatePropBrowser
// hands it out): it makes its window in the client's frame, takes a selection container and shows
// and edits the properties of the selected objects.
namespace sarvik2 {

class IPropNode;
class IPropNodes;

inline constexpr IID IID_IZkPropBrowser = makeGuid(0x342220D3, 0x3EA0, 0x4A52, 0xA2, 0xC4, 0xA4, 0xBA, 0x78, 0xBD, 0x19, 0x28);

class IZkPropBrowser : public IUnknown {
public:
    virtual HRESULT GetWindow(HWND* window) = 0;                 // 3
    virtual HRESULT Create(HWND parent) = 0;                     // 4
    virtual HRESULT Destroy() = 0;                               // 5
    virtual HRESULT SetSelectionContainer(IUnknown* container) = 0; // 6
    virtual HRESULT IsEditing(BOOL* editing) = 0;                // 7
    virtual HRESULT EndEdit() = 0;                               // 8
    virtual HRESULT SetOptions(LONG flags) = 0;                  // 9
    virtual HRESULT GetNodes(IPropNodes** nodes) = 0;            // 10
    virtual HRESULT CreateNode(IPropNode** node) = 0;            // 11
    virtual HRESULT AddNode(IPropNode* node) = 0;                // 12
    virtual HRESULT Refresh(LONG ignored) = 0;                   // 13
    virtual HRESULT SetSorted(BOOL sorted) = 0;                  // 14
    virtual HRESULT PropertyChanged(DISPID dispId) = 0;          // 15
    virtual HRESULT TranslateAccelerator(QKeyEvent* message) = 0; // 16
};

// Options of SetOptions.
enum : LONG {
    PGO_SELECTOR = 0x1,
    PGO_TOOLBAR = 0x2,
    PGO_DESCRIPTION = 0x4,
    PGO_BORDER = 0x8,
};

} // namespace sarvik2
