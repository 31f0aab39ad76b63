#include "designer/browser/UIProxy.h"

#include <QWidget> // before the buttons, whose drop-down holds a QPointer<QWidget>

#include "designer/controls/Buttons.h"

namespace sarvik2 {

UIProxy::UIProxy(ILightTool* valueTool, ZkButton* buttonTool)
    : m_valueTool(valueTool)
    , m_buttonTool(buttonTool)
{
}

UIProxy::~UIProxy()
{
    if (m_valueTool)
        m_valueTool->Release();
    if (m_buttonTool)
        m_buttonTool->Release();
}

} // namespace sarvik2
