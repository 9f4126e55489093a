#pragma once

#include "AppEngine/SkinUI/CWidgetOpenList.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "Core/TIReturnCommand.h"
#include "DataModel/IDisconnect.h"

namespace Corvel::GUI
{
class IWindow;
}

namespace Corvel::AppEngine
{

// Follows one skin window: applies the skin's visibility, modality and position when the
// window opens and shows, tracks the user's moves, and backs the window's exposed
// objects. The window is not owned; Disconnect forgets it. Main thread only.
class CWindowController : public Core::IDisconnect
{
public:
    // A position that was never set (2^53): the window keeps its own coordinate.
    static constexpr double kUnsetPosition = 9007199254740992.0;

    explicit CWindowController(GUI::IWindow* window);
    ~CWindowController() override;
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;

    void Disconnect() override;

    void SetVisible(bool visible);
    // The window's own visibility; false without a window.
    bool IsVisible() const;
    void SetModal(bool modal);
    bool IsModal() const { return m_Modal; }
    void SetHPosition(double x);
    double GetHPosition() const { return m_HPosition; }
    void SetVPosition(double y);
    double GetVPosition() const { return m_VPosition; }
    void SetResetPositionOnClose(bool reset) { m_ResetPositionOnClose = reset; }
    bool GetResetPositionOnClose() const { return m_ResetPositionOnClose; }
    bool IsOpened() const { return m_Opened; }

    // What the content of the window queues its openings on; inactive until shown.
    CWidgetOpenList& GetOpenList() { return m_OpenList; }
    Core::IEventProvider& GetHPositionChangedEvent() { return m_HPositionChanged; }
    Core::IEventProvider& GetVPositionChangedEvent() { return m_VPositionChanged; }
    Core::IEventProvider& GetVisibilityChangedEvent() { return m_VisibilityChanged; }

    // Run by the parent's open list; true once the native window exists.
    bool OnWindowOpened();
    // Owned by the caller: the entry of the parent's open list that runs OnWindowOpened.
    Core::TIReturnCommand<bool>* CreateOpenedCommand();

    void OnWindowClosed();
    void OnVisibilityChanged();
    void OnWindowMoved();

private:
    // Moves the window to the set positions, keeping its own coordinate for an unset one.
    void Place();
    void ApplyPosition(Core::CEventProvider& changed);
    void ResetPositions();
    void SetNativeModal(bool modal);

    GUI::IWindow* m_pWindow;
    CWidgetOpenList m_OpenList;
    double m_HPosition = kUnsetPosition;
    double m_VPosition = kUnsetPosition;
    bool m_Modal = false;
    bool m_ResetPositionOnClose = false;
    bool m_Opened = false;
    bool m_Tracking = false;
    bool m_NotifyVisibility = true;
    Core::CEventProvider m_HPositionChanged;
    Core::CEventProvider m_VPositionChanged;
    Core::CEventProvider m_VisibilityChanged;
    Core::TCommand<CWindowController> m_ClosedCommand{this, &CWindowController::OnWindowClosed};
    Core::TCommand<CWindowController> m_VisibilityCommand{this, &CWindowController::OnVisibilityChanged};
    Core::TCommand<CWindowController> m_MovedCommand{this, &CWindowController::OnWindowMoved};
};

} // namespace Corvel::AppEngine
