#pragma once
#include "GUI/IKeyboardTarget.h"

namespace Corvel::GUI {

// Forwards every key and focus event to a borrowed delegate (may be null: then events are
// ignored and no key is handled).
class CKeyboardTarget : public IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* delegate = nullptr) : m_Delegate(delegate) {}

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnKeyCharacter(const IKeyEvent& event) override;
    bool IsKeyHandled(const IKeyEvent& event) override;
    void OnFocusGained(const IEvent& event) override;
    void OnFocusLost(const IEvent& event) override;

private:
    IKeyboardTarget* m_Delegate;
};

} // namespace Corvel::GUI
