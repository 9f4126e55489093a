#pragma once

namespace Corvel::GUI
{
class ILightWidget;
class IWidget;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

class ISkinUI;

// The widget that receives a skin: the skin's root and its skin data.
class ISkinWidget
{
public:
    virtual ~ISkinWidget() = default;
    // Null for a widget without a native part of its own.
    virtual GUI::IWidget* GetNativeWidget() = 0;
    virtual GUI::ILightWidget* GetRootLightWidget() = 0;
    virtual ISkinUI& GetSkinUI() = 0;
    virtual const ISkinUI& GetSkinUI() const = 0;
};

} // namespace Corvel::AppEngine
