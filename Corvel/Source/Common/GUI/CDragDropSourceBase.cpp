#include "GUI/CDragDropSourceBase.h"

#include <memory>

#include "GUI/TTypeNameIterator.h"

namespace Corvel::GUI {

CDragDropSourceBase::CDragDropSourceBase() = default;
CDragDropSourceBase::~CDragDropSourceBase() = default;

bool CDragDropSourceBase::AcceptsDragAt(const Core::C2DPoint&) { return IsEnabled(); }

Graphics::I2DGraphics* CDragDropSourceBase::GetDragImage() { return m_pDragImage; }

Core::C2DPoint CDragDropSourceBase::GetDragImageOffset() { return {}; }

Containers::IConstValueIterator<const char*>* CDragDropSourceBase::GetTypes()
{
    return NewTypeNameIterator(m_Providers);
}

bool CDragDropSourceBase::HasType(const char* type)
{
    return m_Providers.find(Core::CCharString(type)) != m_Providers.end();
}

void CDragDropSourceBase::SaveDataForType(System::IClipboard* clipboard, const char* type)
{
    const auto found = m_Providers.find(Core::CCharString(type));
    if (found != m_Providers.end())
        found->second->SaveDataForType(clipboard, type);
}

int CDragDropSourceBase::BeginDrag(const Core::C2DPoint&, IMouseEvent&)
{
    StoreDragOperation(kDragDropNone);
    StoreDragging(true);
    return m_AllowedOperations;
}

void CDragDropSourceBase::SetDragOperation(DragDropOperation operation) { StoreDragOperation(operation); }

void CDragDropSourceBase::EndDrag(DragDropOperation operation)
{
    StoreDragOperation(operation);
    if (operation == kDragDropMove && (m_AllowedOperations & kDragDropMove) != 0) {
        // A command may add further moved commands; those wait for the next move.
        const std::vector<Core::ICommand*> commands = m_MovedCommands;
        for (Core::ICommand* command : commands)
            command->Execute();
    }
    StoreDragging(false);
    StoreDragOperation(kDragDropNone);
}

bool CDragDropSourceBase::AddProvider(IClipboardDataProvider* provider)
{
    if (provider == nullptr)
        return false;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> types(provider->GetTypes());
    if (types == nullptr)
        return false;
    bool added = false;
    for (types->First(); !types->IsEnd(); types->Next())
        added = m_Providers.emplace(Core::CCharString(types->GetCurrent()), provider).second || added;
    return added;
}

void CDragDropSourceBase::AddMovedCommand(Core::ICommand* command)
{
    if (command != nullptr)
        m_MovedCommands.push_back(command);
}

void CDragDropSourceBase::SetDragImage(Graphics::I2DGraphics* image) { m_pDragImage = image; }

void CDragDropSourceBase::SetAllowedOperations(int operations) { m_AllowedOperations = operations; }

bool CDragDropSourceBase::IsDragging() const { return m_Dragging; }

Core::IEventProvider& CDragDropSourceBase::GetDraggingChangedEvent() { return m_DraggingChangedEvent; }

DragDropOperation CDragDropSourceBase::GetDragOperation() const { return m_DragOperation; }

Core::IEventProvider& CDragDropSourceBase::GetDragOperationChangedEvent() { return m_DragOperationChangedEvent; }

void CDragDropSourceBase::StoreDragOperation(DragDropOperation operation)
{
    if (operation == m_DragOperation)
        return;
    m_DragOperation = operation;
    m_DragOperationChangedEvent.Notify();
}

void CDragDropSourceBase::StoreDragging(bool dragging)
{
    if (dragging == m_Dragging)
        return;
    m_Dragging = dragging;
    m_DraggingChangedEvent.Notify();
}

} // namespace Corvel::GUI
