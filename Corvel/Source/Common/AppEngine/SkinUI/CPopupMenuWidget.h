#pragma once

#include "DataModel/CCapture.h"
#include "DataModel/IDisconnect.h"
#include "GUI/CPopupMenu.h"
#include "GUI/IChildCreate.h"

namespace Corvel::GUI
{
class ILightWidget;
}

namespace Corvel::AppEngine
{

// A skin's context menu: pops up at the mouse over the native view of its parent, a
// light widget, a native widget or a window (each setter clears the other two). Its
// capture is held while the menu is shown, so that what the menu runs is one gesture.
class CPopupMenuWidget : public GUI::IChildCreate, public virtual Core::IDisconnect
{
public:
    CPopupMenuWidget() = default;
    ~CPopupMenuWidget() override;
    CPopupMenuWidget(const CPopupMenuWidget&) = delete;
    CPopupMenuWidget& operator=(const CPopupMenuWidget&) = delete;

    // The object is taken as a light widget; false when it is none.
    bool CreateInObject(GUI::IObject* parent) override;
    bool CreateInWindow(GUI::IWindow* parent) override;
    bool CreateInWidget(GUI::IWidget* parent) override;
    void SetParentLightWidget(GUI::ILightWidget* parent);
    void SetParentWidget(GUI::IWidget* parent);
    void SetParentWindow(GUI::IWindow* parent);

    // Releases the connections of the menu's items.
    void Disconnect() override;

    // The native widget the menu shows over, null when the parent has none.
    GUI::IWidget* FindView() const;
    // Shows the menu at the mouse and returns once it closes; nothing without a view.
    void Popup();

    GUI::CPopupMenu& GetMenu() { return m_Menu; }
    Core::CCapture& GetCapture() { return m_Capture; }

protected:
    // The modal show itself, for tests that answer it.
    virtual int Show(GUI::IWidget* view, const Core::C2DPoint& screenPosition);

private:
    GUI::CPopupMenu m_Menu;
    Core::CCapture m_Capture;
    GUI::ILightWidget* m_pParentLightWidget = nullptr;
    GUI::IWidget* m_pParentWidget = nullptr;
    GUI::IWindow* m_pParentWindow = nullptr;
};

} // namespace Corvel::AppEngine
