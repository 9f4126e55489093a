#pragma once

#include <cstdint>

#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Core/CEventProvider.h"

namespace Corvel::Test
{

// A widget that receives a skin and keeps none of the SKIN element's settings: no native
// or light root, no window loaded, no right-click action. A test names its skin data and
// overrides what it watches.
class CNullSkinWidget : public AppEngine::ISkinWidget
{
public:
    GUI::IWidget* GetNativeWidget() override { return nullptr; }
    GUI::ILightWidget* GetRootLightWidget() override { return nullptr; }
    void SetAuthor(const char*) override {}
    void SetComment(const char*) override {}
    void SetName(const char*) override {}
    void SetLanguageVersion(const char*) override {}
    void SetEngineVersion(const char*) override {}
    void SetShowInfo(bool) override {}
    void SetShowWarnings(bool) override {}
    void SetShowMessages(bool) override {}
    void SetLogFilePath(const char*) override {}
    void SetRefreshPriority(std::int32_t) override {}
    bool IsWindowLoaded() const override { return false; }
    Core::IEventProvider& GetWindowLoadedEvent() override { return m_Loaded; }
    void SetBackground(Graphics::I2DGraphics*) override {}
    void SetWindowOpacity(double) override {}
    double GetWindowOpacity() const override { return 1.0; }
    void SetRightClickAction(DataModel::Objects::IConstAction*, std::int32_t) override {}
    void SetRightClickAction(DataModel::Objects::IConstAction*) override {}
    DataModel::Objects::IConstAction* GetRightClickAction() override { return nullptr; }

private:
    Core::CEventProvider m_Loaded;
};

} // namespace Corvel::Test
