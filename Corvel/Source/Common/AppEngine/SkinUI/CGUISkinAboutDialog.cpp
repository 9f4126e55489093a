/*
 * Builds the window's content when the native window is created: OnCreate sets the title, hands
 * the product data to the skin as variables, registers the close action, loads the skin file and
 * attaches the skin widget to the content. The constructor and SetProductInfo only store what
 * OnCreate will use, so the product has to be set before the window is made. Afterwards each size
 * change of the skin widget reaches the content through FollowSkinSize.
 */
#include "AppEngine/SkinUI/CGUISkinAboutDialog.h"

#include "AppEngine/CSkinModelFactory.h"
#include "DataModel/CAction.h"
#include "GUI/ISystemObjectDestroy.h"
#include "System/TAsyncCommand.h"

#include <new>
#include <string>

namespace Corvel::AppEngine
{

CGUISkinAboutDialog::CGUISkinAboutDialog(const char* skinPath, double scale)
    : GUI::CWidgetEventsTarget(GUI::CWindow::GetEventsTarget()), m_SkinPath(skinPath), m_Scale(scale)
{
    m_SkinWidget.GetSizeChangedEvent().Connect(m_SizeCommand);
}

CGUISkinAboutDialog::~CGUISkinAboutDialog()
{
    // Disconnected before the unload, so that a size change it causes no longer reaches
    // FollowSkinSize.
    m_SkinWidget.GetSizeChangedEvent().DisconnectAll(&m_SizeCommand);
    m_SkinWidget.UnloadSkin();
}

void CGUISkinAboutDialog::SetProductInfo(const DataModel::Objects::IConstProductInfo& info)
{
    m_ProductInfo = DataModel::Objects::CProductInfo(info);
}

void CGUISkinAboutDialog::SetVariable(const char* name, const char* value)
{
    m_SkinWidget.GetLoader().GetHandler().GetModelFactory().SetVariable(name, value);
}

void CGUISkinAboutDialog::FollowSkinSize()
{
    // Before the native window exists there is no content to size.
    if (GUI::IWidget* content = GetContentWidget())
        content->SetSize(m_SkinWidget.GetSize());
}

bool CGUISkinAboutDialog::OnCreate(const GUI::IEvent& event)
{
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    SetTitle((std::string("About ") + m_ProductInfo.GetName()).c_str());
    GUI::IWidget* content = GetContentWidget();
    if (content == nullptr)
        return false;

    // Has to come before the variables and the action are set: unloading empties the skin model,
    // and an action added earlier would go with it.
    m_SkinWidget.UnloadSkin();
    SetVariable("SOFTWARE_NAME", m_ProductInfo.GetName());
    SetVariable("SOFTWARE_VERSION", m_ProductInfo.GetVersion());
    SetVariable("SOFTWARE_COPYRIGHT", m_ProductInfo.GetCopyright());
    SetVariable("SOFTWARE_COMMENT", m_ProductInfo.GetComment());

    // Posted, so that the window goes once the event that ran the action is handled.
    auto* close = new (std::nothrow) Core::TAsyncCommand<GUI::ISystemObjectDestroy>(
        this, &GUI::ISystemObjectDestroy::DestroyNativeObject, &GetThreadInvoker());
    auto* action = close != nullptr ? new (std::nothrow) DataModel::Objects::CAction(close, 1) : nullptr;
    if (action == nullptr)
    {
        // No action took the command over, so it is still ours to delete; it is null when its own
        // allocation failed.
        delete close;
        return false;
    }
    m_SkinWidget.GetSkinUI().GetSkinModel().AddAction("CloseWindow", action, nullptr, 1);

    if (!m_SkinWidget.LoadSkinFile(m_SkinPath.GetString(), m_Scale))
        return false;
    return m_SkinWidget.Attach(content);
}

} // namespace Corvel::AppEngine
