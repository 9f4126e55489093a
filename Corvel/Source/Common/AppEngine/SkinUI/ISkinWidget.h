#pragma once

#include <cstdint>

namespace Corvel::Core
{
class IEventProvider;
}

namespace Corvel::DataModel::Objects
{
class IConstAction;
}

namespace Corvel::Graphics
{
class I2DGraphics;
}

namespace Corvel::GUI
{
class ILightWidget;
class IWidget;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

class ISkinUI;

// The type identifier under which a skin model holds the widget that receives the skin.
inline constexpr char kSkinWidgetInterfaceID[] = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

// The widget that receives a skin: the skin's root and its skin data, the settings
// of the SKIN element (report, descriptive texts, refresh priority, background,
// window opacity, right-click action) and the window-loaded state.
class ISkinWidget
{
public:
    virtual ~ISkinWidget() = default;
    // Null for a widget without a native part of its own.
    virtual GUI::IWidget* GetNativeWidget() = 0;
    virtual GUI::ILightWidget* GetRootLightWidget() = 0;
    virtual void SetAuthor(const char* text) = 0;
    virtual void SetComment(const char* text) = 0;
    virtual void SetName(const char* text) = 0;
    virtual void SetLanguageVersion(const char* text) = 0;
    virtual void SetEngineVersion(const char* text) = 0;
    virtual void SetShowInfo(bool show) = 0;
    virtual void SetShowWarnings(bool show) = 0;
    virtual void SetShowMessages(bool show) = 0;
    virtual void SetLogFilePath(const char* path) = 0;
    virtual ISkinUI& GetSkinUI() = 0;
    virtual const ISkinUI& GetSkinUI() const = 0;
    // 0 low (main run loop), 1 normal, 2 high (a timer thread of its own).
    virtual void SetRefreshPriority(std::int32_t priority) = 0;
    virtual bool IsWindowLoaded() const = 0;
    virtual Core::IEventProvider& GetWindowLoadedEvent() = 0;
    // Not owned; null shows nothing behind the skin.
    virtual void SetBackground(Graphics::I2DGraphics* background) = 0;
    // 0..1.
    virtual void SetWindowOpacity(double opacity) = 0;
    virtual double GetWindowOpacity() const = 0;
    virtual void SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned) = 0;
    virtual void SetRightClickAction(DataModel::Objects::IConstAction* action) = 0;
    virtual DataModel::Objects::IConstAction* GetRightClickAction() = 0;
};

} // namespace Corvel::AppEngine
