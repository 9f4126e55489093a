#pragma once
#include "GUI/IKeyboardTarget.h"
#include "GUI/IWindowProc.h"

namespace Corvel::GUI {

// The keyboard target a native widget or window starts with: keys and focus changes keep
// the platform's own handling, and every key counts as handled.
class CNativeKeyboardTarget : public IKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc* handler) : m_Handler(handler) {}

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnKeyCharacter(const IKeyEvent& event) override;
    bool IsKeyHandled(const IKeyEvent& event) override;
    void OnFocusGained(const IEvent& event) override;
    void OnFocusLost(const IEvent& event) override;

private:
    IWindowProc* m_Handler;
};

} // namespace Corvel::GUI
