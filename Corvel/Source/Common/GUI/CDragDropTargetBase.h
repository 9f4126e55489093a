#pragma once
#include <set>
#include <vector>

#include "Core/CCharString.h"
#include "Core/CEnable.h"
#include "Core/CEventProvider.h"
#include "GUI/IClipboardDataReceiver.h"
#include "GUI/IDragDropTarget.h"

namespace Corvel::GUI {

// A drop target over data receivers, each with the operations it allows. It accepts the
// types of all its receivers and offers the operations of those that can load the data.
class CDragDropTargetBase : public Core::CEnable, public virtual IDragDropTarget
{
public:
    CDragDropTargetBase();
    ~CDragDropTargetBase() override;
    CDragDropTargetBase(const CDragDropTargetBase&) = delete;
    CDragDropTargetBase& operator=(const CDragDropTargetBase&) = delete;

    bool AcceptsDropAt(const Core::C2DPoint& point) override;
    Containers::IConstValueIterator<const char*>* GetTypes() override;
    DragDropOperation OnDragEnter(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;
    DragDropOperation OnDragUpdate(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;
    void OnDragExit() override;
    DragDropOperation OnPrepareDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;
    DragDropOperation OnPerformDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;

    // Borrowed.
    bool AddReceiver(IClipboardDataReceiver* receiver, int allowedOperations);
    bool IsDropping() const;
    Core::IEventProvider& GetDroppingChangedEvent();
    DragDropOperation GetDropOperation() const;
    Core::IEventProvider& GetDropOperationChangedEvent();
    Core::IEventProvider& GetDroppedEvent();

    // Copy with Option, else link with Control, else move, copy, link: the first allowed.
    static DragDropOperation ChooseOperation(int allowed, IMouseEvent& event);

private:
    struct CReceiver
    {
        IClipboardDataReceiver* receiver;
        int allowedOperations;
    };

    DragDropOperation Track(System::IClipboard* clipboard, IMouseEvent& event, int allowed);
    void StoreDropOperation(DragDropOperation operation);
    void StoreDropping(bool dropping);

    std::vector<CReceiver> m_Receivers;
    std::set<Core::CCharString> m_AcceptedTypes;
    DragDropOperation m_DropOperation = kDragDropNone;
    bool m_Dropping = false;
    Core::CEventProvider m_DroppingChangedEvent;
    Core::CEventProvider m_DropOperationChangedEvent;
    Core::CEventProvider m_DroppedEvent;
};

} // namespace Corvel::GUI
