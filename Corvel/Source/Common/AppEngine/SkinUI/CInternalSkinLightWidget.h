#pragma once

#include "AppEngine/SkinUI/CSkinWidgetMouseTarget.h"
#include "AppEngine/SkinUI/GraphicsWrapper.h"
#include "GUI/CLightWidget.h"

#include <cstdint>

namespace Corvel::AppEngine {

// The root light widget of a skin widget: it draws the skin's background (none at first)
// behind the skin and runs the skin's right-click action. Main thread only.
class CInternalSkinLightWidget : public GUI::CLightWidget
{
public:
    CInternalSkinLightWidget();
    ~CInternalSkinLightWidget() override;

    // Not owned; null shows nothing behind the skin.
    void SetBackground(Graphics::I2DGraphics* background);
    Graphics::I2DGraphics* GetBackground() const { return m_Background.GetWrapped(); }

    void SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned);
    DataModel::Objects::IConstAction* GetRightClickAction() { return m_MouseTarget.GetRightClickAction(); }

    Graphics::I2DGraphics* GetGraphics() override { return &m_Background; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseTarget; }

private:
    GraphicsWrapper m_Background;
    CSkinWidgetMouseTarget m_MouseTarget{CLightWidget::GetMouseTarget()};
};

} // namespace Corvel::AppEngine
