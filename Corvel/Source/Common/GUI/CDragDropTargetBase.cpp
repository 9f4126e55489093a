#include "GUI/CDragDropTargetBase.h"

#include <memory>

#include "GUI/EKeyCode.h"
#include "GUI/TTypeNameIterator.h"

namespace Corvel::GUI {

CDragDropTargetBase::CDragDropTargetBase() = default;
CDragDropTargetBase::~CDragDropTargetBase() = default;

bool CDragDropTargetBase::AcceptsDropAt(const Core::C2DPoint&) { return IsEnabled(); }

Containers::IConstValueIterator<const char*>* CDragDropTargetBase::GetTypes()
{
    return NewTypeNameIterator(m_AcceptedTypes);
}

DragDropOperation CDragDropTargetBase::ChooseOperation(int allowed, IMouseEvent& event)
{
    if ((allowed & kDragDropCopy) != 0 && event.IsModifierDown(kModifierOption))
        return kDragDropCopy;
    if ((allowed & kDragDropLink) != 0 && event.IsModifierDown(kModifierControl))
        return kDragDropLink;
    for (DragDropOperation preferred : {kDragDropMove, kDragDropCopy, kDragDropLink})
        if ((allowed & preferred) != 0)
            return preferred;
    return kDragDropNone;
}

DragDropOperation CDragDropTargetBase::Track(System::IClipboard* clipboard, IMouseEvent& event, int allowed)
{
    int supported = 0;
    for (const CReceiver& entry : m_Receivers)
        if (entry.receiver->CanLoadData(clipboard))
            supported |= entry.allowedOperations;
    const DragDropOperation operation = ChooseOperation(allowed & supported, event);
    StoreDropOperation(operation);
    if (!m_Dropping && operation != kDragDropNone)
        StoreDropping(true);
    return operation;
}

DragDropOperation CDragDropTargetBase::OnDragEnter(System::IClipboard* clipboard, IMouseEvent& event, int allowed)
{
    return Track(clipboard, event, allowed);
}

DragDropOperation CDragDropTargetBase::OnDragUpdate(System::IClipboard* clipboard, IMouseEvent& event, int allowed)
{
    return Track(clipboard, event, allowed);
}

void CDragDropTargetBase::OnDragExit()
{
    StoreDropOperation(kDragDropNone);
    StoreDropping(false);
}

DragDropOperation CDragDropTargetBase::OnPrepareDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed)
{
    return Track(clipboard, event, allowed);
}

DragDropOperation CDragDropTargetBase::OnPerformDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed)
{
    const DragDropOperation chosen = ChooseOperation(allowed, event);
    StoreDropOperation(chosen);
    m_DroppedEvent.Notify();
    bool loaded = false;
    for (const CReceiver& entry : m_Receivers)
        if (entry.receiver->CanLoadData(clipboard) && entry.receiver->LoadData(clipboard))
            loaded = true;
    const DragDropOperation result = loaded ? chosen : kDragDropNone;
    StoreDropOperation(result);
    StoreDropping(false);
    StoreDropOperation(kDragDropNone);
    return result;
}

bool CDragDropTargetBase::AddReceiver(IClipboardDataReceiver* receiver, int allowedOperations)
{
    if (receiver == nullptr)
        return false;
    m_Receivers.push_back(CReceiver{receiver, allowedOperations});
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> types(receiver->GetTypes());
    if (types != nullptr)
        for (types->First(); !types->IsEnd(); types->Next())
            m_AcceptedTypes.emplace(types->GetCurrent());
    return true;
}

bool CDragDropTargetBase::IsDropping() const { return m_Dropping; }

Core::IEventProvider& CDragDropTargetBase::GetDroppingChangedEvent() { return m_DroppingChangedEvent; }

DragDropOperation CDragDropTargetBase::GetDropOperation() const { return m_DropOperation; }

Core::IEventProvider& CDragDropTargetBase::GetDropOperationChangedEvent() { return m_DropOperationChangedEvent; }

Core::IEventProvider& CDragDropTargetBase::GetDroppedEvent() { return m_DroppedEvent; }

void CDragDropTargetBase::StoreDropOperation(DragDropOperation operation)
{
    if (operation == m_DropOperation)
        return;
    m_DropOperation = operation;
    m_DropOperationChangedEvent.Notify();
}

void CDragDropTargetBase::StoreDropping(bool dropping)
{
    if (dropping == m_Dropping)
        return;
    m_Dropping = dropping;
    m_DroppingChangedEvent.Notify();
}

} // namespace Corvel::GUI
