#pragma once

#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/CProductInfo.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"

namespace Corvel::AppEngine
{

// A utility window whose whole content is a skin widget showing an About skin: the skin
// sees the product's name, version, copyright and comment as the variables
// "SOFTWARE_NAME", "SOFTWARE_VERSION", "SOFTWARE_COPYRIGHT" and "SOFTWARE_COMMENT", and
// can close the window through its "CloseWindow" action. The window's content takes the
// skin's size. Main thread only.
class CGUISkinAboutDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    CGUISkinAboutDialog(const char* skinPath, double scale);
    ~CGUISkinAboutDialog() override;
    CGUISkinAboutDialog(const CGUISkinAboutDialog&) = delete;
    CGUISkinAboutDialog& operator=(const CGUISkinAboutDialog&) = delete;

    void SetProductInfo(const DataModel::Objects::IConstProductInfo& info);
    // A further variable of the skin, set before the window is made.
    void SetVariable(const char* name, const char* value);
    CGUISkinWidget& GetSkinWidget() { return m_SkinWidget; }

    // A titled, closable utility panel.
    bool CreateWithNativeParent(void* parentWindow) override { return CreatePanel(parentWindow); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    // False when the skin could not be loaded: the window then has no content.
    bool OnCreate(const GUI::IEvent& event) override;

private:
    void FollowSkinSize();

    Core::CCharString m_SkinPath;
    double m_Scale;
    DataModel::Objects::CProductInfo m_ProductInfo;
    Core::TCommand<CGUISkinAboutDialog> m_SizeCommand{this, &CGUISkinAboutDialog::FollowSkinSize};
    CGUISkinWidget m_SkinWidget;
};

} // namespace Corvel::AppEngine
