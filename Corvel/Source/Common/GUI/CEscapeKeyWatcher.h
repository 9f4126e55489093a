#pragma once

#include "Core/ICommand.h"
#include "Core/TArgCommand.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IWidget.h"

namespace Corvel::GUI
{

// Gives a window's content the keys until one of its controls takes the focus, and runs the
// command when Escape reaches the content: the platform hands unclaimed keys to the focused
// view only, so the window would never see it. Main thread only.
class CEscapeKeyWatcher
{
public:
    explicit CEscapeKeyWatcher(Core::ICommand& onEscape) : m_OnEscape(onEscape) {}
    ~CEscapeKeyWatcher() { Stop(); }
    CEscapeKeyWatcher(const CEscapeKeyWatcher&) = delete;
    CEscapeKeyWatcher& operator=(const CEscapeKeyWatcher&) = delete;

    // Watches that content (it outlives the watch or is let go first with Stop).
    void Watch(IWidget& content);
    void Stop();

private:
    void OnKeyDown(const IKeyEvent& key);

    Core::ICommand& m_OnEscape;
    IWidget* m_pContent = nullptr;
    Core::TArgCommand<CEscapeKeyWatcher, const IKeyEvent&> m_KeyCommand{this, &CEscapeKeyWatcher::OnKeyDown};
};

} // namespace Corvel::GUI
