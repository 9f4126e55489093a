#include "AppEngine/SkinUI/CWindowController.h"

#include "Core/C2DPoint.h"
#include "Core/TReturnCommand.h"
#include "GUI/CWindowBase.h"
#include "GUI/IWindow.h"

#include <cmath>
#include <limits>
#include <new>

namespace Corvel::AppEngine
{

namespace
{

bool IsSet(double position)
{
    return position != CWindowController::kUnsetPosition;
}

// Halves away from zero, held inside the coordinate range.
int ToCoordinate(double position)
{
    const double rounded = std::round(position);
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

} // namespace

CWindowController::CWindowController(GUI::IWindow* window) : m_pWindow(window)
{
    m_OpenList.SetActive(false);
    if (m_pWindow == nullptr)
        return;
    m_pWindow->GetClosedEvent().Connect(m_ClosedCommand);
    m_pWindow->GetVisibilityChangedEvent().Connect(m_VisibilityCommand);
    m_pWindow->GetFrameChangedEvent().Connect(m_MovedCommand);
}

CWindowController::~CWindowController()
{
    Disconnect();
}

void CWindowController::Disconnect()
{
    if (m_pWindow == nullptr)
        return;
    m_pWindow->GetClosedEvent().DisconnectAll(&m_ClosedCommand);
    m_pWindow->GetVisibilityChangedEvent().DisconnectAll(&m_VisibilityCommand);
    m_pWindow->GetFrameChangedEvent().DisconnectAll(&m_MovedCommand);
    m_pWindow = nullptr;
}

void CWindowController::SetVisible(bool visible)
{
    if (m_pWindow == nullptr)
        return;
    if (visible && m_Opened)
    {
        if (!m_pWindow->IsCreated())
        {
            // Made hidden: the window shows once its content and place are set.
            m_NotifyVisibility = false;
            m_pWindow->SetVisible(false);
            m_NotifyVisibility = true;
        }
        m_OpenList.SetActive(true);
        m_OpenList.Execute();
        if (m_pWindow == nullptr)
            return;
        if (m_pWindow->IsCreated())
        {
            m_Tracking = true;
            Place();
        }
    }
    if (m_pWindow->IsCreated())
        SetNativeModal(visible && m_Modal);
    m_pWindow->SetVisible(visible);
    if (!visible && m_ResetPositionOnClose)
        ResetPositions();
}

bool CWindowController::IsVisible() const
{
    return m_pWindow != nullptr && m_pWindow->IsVisible();
}

void CWindowController::SetModal(bool modal)
{
    if (modal == m_Modal)
        return;
    m_Modal = modal;
    if (m_pWindow != nullptr && m_pWindow->IsCreated())
        SetNativeModal(m_pWindow->IsVisible() && m_Modal);
}

void CWindowController::SetHPosition(double x)
{
    if (x == m_HPosition)
        return;
    m_HPosition = x;
    ApplyPosition(m_HPositionChanged);
}

void CWindowController::SetVPosition(double y)
{
    if (y == m_VPosition)
        return;
    m_VPosition = y;
    ApplyPosition(m_VPositionChanged);
}

void CWindowController::ApplyPosition(Core::CEventProvider& changed)
{
    if (m_pWindow != nullptr && m_Opened && m_pWindow->IsCreated())
        Place();
    // The stored value changed whether or not the window's move reports it: the move
    // notification compares with what is stored and would stay silent.
    changed.Notify();
}

bool CWindowController::OnWindowOpened()
{
    if (m_pWindow == nullptr)
        return false;
    m_Opened = true;
    SetVisible(m_pWindow->IsVisible());
    return m_pWindow != nullptr && m_pWindow->IsCreated();
}

Core::TIReturnCommand<bool>* CWindowController::CreateOpenedCommand()
{
    return new (std::nothrow) Core::TReturnCommand<CWindowController, bool>(this, &CWindowController::OnWindowOpened);
}

void CWindowController::OnWindowClosed()
{
    // The content goes with the native window: it is opened again at the next showing.
    m_OpenList.Reset();
    m_OpenList.SetActive(false);
    m_Opened = false;
    m_Tracking = false;
}

void CWindowController::OnVisibilityChanged()
{
    // The hiding that precedes a first showing is the controller's own: it keeps the
    // positions the showing is about to apply.
    if (!m_NotifyVisibility)
        return;
    if (m_pWindow != nullptr && !m_pWindow->IsVisible() && m_ResetPositionOnClose)
        ResetPositions();
    m_VisibilityChanged.Notify();
}

void CWindowController::OnWindowMoved()
{
    if (!m_Tracking || m_pWindow == nullptr)
        return;
    const Core::C2DPoint position = m_pWindow->GetPosition();
    if (double(position.x) != m_HPosition)
    {
        m_HPosition = position.x;
        m_HPositionChanged.Notify();
    }
    if (double(position.y) != m_VPosition)
    {
        m_VPosition = position.y;
        m_VPositionChanged.Notify();
    }
}

void CWindowController::Place()
{
    const Core::C2DPoint current = m_pWindow->GetPosition();
    const Core::C2DPoint target(IsSet(m_HPosition) ? ToCoordinate(m_HPosition) : current.x,
                                IsSet(m_VPosition) ? ToCoordinate(m_VPosition) : current.y);
    if (target.x != current.x || target.y != current.y)
        m_pWindow->SetPosition(target);
}

void CWindowController::ResetPositions()
{
    if (m_HPosition != kUnsetPosition)
    {
        m_HPosition = kUnsetPosition;
        m_HPositionChanged.Notify();
    }
    if (m_VPosition != kUnsetPosition)
    {
        m_VPosition = kUnsetPosition;
        m_VPositionChanged.Notify();
    }
}

void CWindowController::SetNativeModal(bool modal)
{
    if (auto* window = dynamic_cast<GUI::CWindowBase*>(m_pWindow))
        window->SetModal(modal);
}

} // namespace Corvel::AppEngine
