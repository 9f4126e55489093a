/*
 * Forwards the background and the right-click action to two member objects, and disconnects the
 * graphics in the destructor body, while the members behind them still exist.
 */
#include "AppEngine/SkinUI/CInternalSkinLightWidget.h"

namespace Corvel::AppEngine {

CInternalSkinLightWidget::CInternalSkinLightWidget()
{
    ConnectGraphics();
}

CInternalSkinLightWidget::~CInternalSkinLightWidget()
{
    DisconnectGraphics();
}

void CInternalSkinLightWidget::SetBackground(Graphics::I2DGraphics* background)
{
    m_Background.SetWrapped(background);
}

void CInternalSkinLightWidget::SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned)
{
    m_MouseTarget.SetRightClickAction(action, owned);
}

} // namespace Corvel::AppEngine
