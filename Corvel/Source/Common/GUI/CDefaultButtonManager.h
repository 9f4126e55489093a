#pragma once
#include <memory>
#include <vector>

#include "Core/ICommand.h"
#include "GUI/IButton.h"

namespace Corvel::GUI {

// A window's default button: a registered button whose focus changes becomes the default.
// Buttons are borrowed; one destroyed before the manager is forgotten as it goes.
class CDefaultButtonManager
{
public:
    // Makes its manager's default the button whose focus changed.
    class CButtonFocusCommand : public Core::ICommand
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager* manager, IButton* button) : m_Manager(manager), m_Button(button) {}
        void Execute() override { m_Manager->SetDefaultButton(m_Button); }

    private:
        CDefaultButtonManager* m_Manager;
        IButton* m_Button;
    };

    CDefaultButtonManager() = default;
    virtual ~CDefaultButtonManager();
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;

    // Registers the button without looking for an earlier entry (null is ignored).
    void AddButton(IButton* button);
    // Null only clears the default; else registers the button when new, tells the current
    // default false (even when it is this button) and the button true.
    void SetDefaultButton(IButton* button);
    IButton* GetDefaultButton() const { return m_Default; }
    // Disconnects from every button and forgets them and the default; the buttons keep
    // their look.
    void RemoveAllButtons();

private:
    // Forgets a button that is being destroyed while still registered.
    class CButtonDeletingCommand : public Core::ICommand
    {
    public:
        CButtonDeletingCommand(CDefaultButtonManager* manager, IButton* button) : m_Manager(manager), m_Button(button)
        {
        }
        void Execute() override { m_Manager->ForgetButton(m_Button); }

    private:
        CDefaultButtonManager* m_Manager;
        IButton* m_Button;
    };

    // The button's events are kept apart from it: they still exist while the widget root
    // announces its destruction, when the button's own part is already gone.
    struct Entry
    {
        IButton* button;
        Core::IEventProvider* focusEvent;
        Core::IEventProvider* deletingEvent;
        Core::ICommand* focusCommand;                     // owned, connected to focusEvent
        std::unique_ptr<CButtonDeletingCommand> deleting; // connected to deletingEvent
    };

    void ForgetButton(IButton* button);

    IButton* m_Default = nullptr;
    std::vector<Entry> m_Buttons;
    // Commands of forgotten buttons, kept until no notification can still be running them.
    std::vector<std::unique_ptr<CButtonDeletingCommand>> m_Retired;
};

} // namespace Corvel::GUI
