#pragma once

#include "designer/controls/LightTool.h"

// The in-place editor of one row of the property list: the tool of its value cell and, for rows
// with one, the "..." button beside it. Both tools keep the row as their user data.
namespace sarvik2 {

class ZkButton;

class UIProxy final : public ComCounted<IUnknown> {
public:
    // Takes over one reference of the value tool and the button (which may be null).
    UIProxy(ILightTool* valueTool, ZkButton* buttonTool);

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    ILightTool* valueTool() const { return m_valueTool; }
    ZkButton* buttonTool() const { return m_buttonTool; }

private:
    ~UIProxy() override;

    ILightTool* m_valueTool;
    ZkButton* m_buttonTool;
};

// The tool id of a row's button: the row's index with this bit set.
inline constexpr WORD kEditorButtonBit = 0x4000;

} // namespace sarvik2
