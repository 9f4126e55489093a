#pragma once
#include "GUI/IDragDropTarget.h"

namespace Corvel::GUI {

// The target under a drag: entering another one exits the previous one first.
class CDropTracker
{
public:
    DragDropOperation Enter(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event, int allowed);
    DragDropOperation Update(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event, int allowed);
    void Exit();
    // A target answering none is forgotten.
    DragDropOperation Prepare(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event, int allowed);
    // The target is forgotten after it performed.
    DragDropOperation Perform(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event, int allowed);
    IDragDropTarget* GetCurrent() const { return m_pCurrent; }
    // Forgets the target without a word to it (it is going away).
    void Forget(IDragDropTarget* target);

private:
    void SwitchTo(IDragDropTarget* target);
    // The target a drop goes to: a new one is entered first; null for none.
    IDragDropTarget* DropOn(IDragDropTarget* target, System::IClipboard* clipboard, IMouseEvent& event, int allowed);

    IDragDropTarget* m_pCurrent = nullptr;
};

} // namespace Corvel::GUI
