/*
 * Sends drag calls to the target under the pointer and remembers that target between calls in
 * m_pCurrent. Update and the two drop steps compare the target they are given with the remembered
 * one, so that a change gives the old target an exit and the new one an enter. Exit and Perform
 * clear the member before they call the target, so a call back into the tracker finds no current
 * target.
 */
#include "GUI/CDropTracker.h"

namespace Corvel::GUI {

void CDropTracker::SwitchTo(IDragDropTarget* target)
{
    // Entering the current target again sends it no exit, just another enter.
    if (m_pCurrent != nullptr && m_pCurrent != target) {
        IDragDropTarget* previous = m_pCurrent;
        m_pCurrent = nullptr;
        previous->OnDragExit();
    }
    m_pCurrent = target;
}

DragDropOperation CDropTracker::Enter(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event,
                                      int allowed)
{
    SwitchTo(target);
    return target != nullptr ? target->OnDragEnter(clipboard, event, allowed) : kDragDropNone;
}

DragDropOperation CDropTracker::Update(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event,
                                       int allowed)
{
    if (target != m_pCurrent)
        return Enter(target, clipboard, event, allowed);
    return target != nullptr ? target->OnDragUpdate(clipboard, event, allowed) : kDragDropNone;
}

void CDropTracker::Exit()
{
    IDragDropTarget* current = m_pCurrent;
    m_pCurrent = nullptr;
    if (current != nullptr)
        current->OnDragExit();
}

IDragDropTarget* CDropTracker::DropOn(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event,
                                      int allowed)
{
    if (target != m_pCurrent) {
        Exit();
        if (target == nullptr)
            return nullptr;
        m_pCurrent = target;
        // A drop may come to a target that no update has reached; it gets its enter here, and the
        // answer is dropped.
        target->OnDragEnter(clipboard, event, allowed);
    }
    // Returns the member, not the parameter: a target that calls Forget during its enter yields
    // null.
    return m_pCurrent;
}

DragDropOperation CDropTracker::Prepare(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event,
                                        int allowed)
{
    IDragDropTarget* current = DropOn(target, clipboard, event, allowed);
    if (current == nullptr)
        return kDragDropNone;
    const DragDropOperation answer = current->OnPrepareDrop(clipboard, event, allowed);
    // The target may change the tracker while it answers, so the member is cleared only if it
    // still names that target. No exit is sent.
    if (answer == kDragDropNone && m_pCurrent == current)
        m_pCurrent = nullptr;
    return answer;
}

DragDropOperation CDropTracker::Perform(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event,
                                        int allowed)
{
    IDragDropTarget* current = DropOn(target, clipboard, event, allowed);
    m_pCurrent = nullptr;
    return current != nullptr ? current->OnPerformDrop(clipboard, event, allowed) : kDragDropNone;
}

void CDropTracker::Forget(IDragDropTarget* target)
{
    if (m_pCurrent == target)
        m_pCurrent = nullptr;
}

} // namespace Corvel::GUI
