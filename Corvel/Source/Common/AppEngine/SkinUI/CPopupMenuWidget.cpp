/*
 * Remembers one parent of three possible kinds and resolves it to a native widget only when the
 * menu pops up. The Create methods go through the setters, which keep at most one parent pointer
 * set. Popup then finds the view and shows the menu with the capture held.
 */
#include "AppEngine/SkinUI/CPopupMenuWidget.h"

#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "GUI/IWindow.h"
#include "GUI/NativePlatform.h"

namespace Corvel::AppEngine
{

CPopupMenuWidget::~CPopupMenuWidget()
{
    Disconnect();
}

bool CPopupMenuWidget::CreateInObject(GUI::IObject* parent)
{
    // A null parent or an object of another kind gives null here, and the setter then clears all
    // three parents, so a failed call also drops an earlier parent.
    auto* light = dynamic_cast<GUI::ILightWidget*>(parent);
    SetParentLightWidget(light);
    return light != nullptr;
}

bool CPopupMenuWidget::CreateInWindow(GUI::IWindow* parent)
{
    SetParentWindow(parent);
    return parent != nullptr;
}

bool CPopupMenuWidget::CreateInWidget(GUI::IWidget* parent)
{
    SetParentWidget(parent);
    return parent != nullptr;
}

void CPopupMenuWidget::SetParentLightWidget(GUI::ILightWidget* parent)
{
    m_pParentLightWidget = parent;
    m_pParentWidget = nullptr;
    m_pParentWindow = nullptr;
}

void CPopupMenuWidget::SetParentWidget(GUI::IWidget* parent)
{
    m_pParentLightWidget = nullptr;
    m_pParentWidget = parent;
    m_pParentWindow = nullptr;
}

void CPopupMenuWidget::SetParentWindow(GUI::IWindow* parent)
{
    m_pParentLightWidget = nullptr;
    m_pParentWidget = nullptr;
    m_pParentWindow = parent;
}

void CPopupMenuWidget::Disconnect()
{
    m_Menu.DisconnectItems(true);
}

GUI::IWidget* CPopupMenuWidget::FindView() const
{
    // At most one pointer is set, so the order of these tests does not affect the result.
    if (m_pParentWidget != nullptr)
        return m_pParentWidget;
    if (m_pParentLightWidget != nullptr)
        return m_pParentLightWidget->GetNativeParent();
    if (m_pParentWindow != nullptr)
        return m_pParentWindow->GetContentWidget();
    return nullptr;
}

void CPopupMenuWidget::Popup()
{
    // Show returns only once the menu has closed, so the capture spans the whole choice. Without a
    // view it is still opened and closed, with nothing in between.
    m_Capture.BeginCapture();
    if (GUI::IWidget* view = FindView())
        Show(view, GUI::GetMouseScreenPosition());
    m_Capture.EndCapture();
}

int CPopupMenuWidget::Show(GUI::IWidget* view, const Core::C2DPoint& screenPosition)
{
    return m_Menu.Show(view, screenPosition);
}

} // namespace Corvel::AppEngine
