/*
 * Carries edits outward in two hops: a property list calls an IPropSheetTarget, and the receiver
 * of an IPropGridTarget gets the same calls plus two more about the chosen object and modal state.
 * With no reference counts, whoever holds a target pointer must drop it before the implementing
 * object goes away.
 */
#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

// The property grid's call-backs: what its list raises (IPropSheetTarget) and what the grid
// passes on to the designer (IPropGridTarget). Plain interfaces without reference counts.
namespace sarvik2 {

class IPropNode;

class IPropSheetTarget {
public:
    virtual HRESULT BeforeChange(IPropNode* node, VARIANT* newValue, VARIANT_BOOL* cancel) = 0; // 0
    virtual HRESULT AfterChange(IPropNode* node) = 0;                                          // 1
    virtual HRESULT ButtonClick(IPropNode* node) = 0;                                          // 2
    virtual HRESULT GetDisplayText(IPropNode* node, VARIANT* value, BSTR* text) = 0;           // 3
    virtual HRESULT BeforeDropDown(IPropNode* node) = 0;                                       // 4
    virtual HRESULT SelectionChanged(BSTR name, BSTR description) = 0;                         // 5
    virtual HRESULT Activate(BOOL active) = 0;                                                 // 6
    virtual HRESULT GetPrinterDC(HDC* dc) = 0;                                                 // 7

protected:
    // Protected and not virtual, so nobody can delete an implementer through this interface.
    ~IPropSheetTarget() = default;
};

// The slot numbers continue from the base, so a method added there moves both of these.
class IPropGridTarget : public IPropSheetTarget {
public:
    virtual HRESULT ObjectSelected(IDispatch* object) = 0; // 8
    virtual HRESULT ModalState(BOOL modal) = 0;            // 9

protected:
    ~IPropGridTarget() = default;
};

} // namespace sarvik2
