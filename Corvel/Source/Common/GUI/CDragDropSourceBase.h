#pragma once
#include <map>
#include <vector>

#include "Core/CCharString.h"
#include "Core/CEnable.h"
#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "GUI/IDragDropSource.h"

namespace Corvel::GUI {

// A drag source over data providers, the first provider of a type serving it. Its
// dragging flag and operation follow the drag; the moved commands run when data it
// allowed to move was moved.
class CDragDropSourceBase : public Core::CEnable, public virtual IDragDropSource
{
public:
    CDragDropSourceBase();
    ~CDragDropSourceBase() override;
    CDragDropSourceBase(const CDragDropSourceBase&) = delete;
    CDragDropSourceBase& operator=(const CDragDropSourceBase&) = delete;

    bool AcceptsDragAt(const Core::C2DPoint& point) override;
    Graphics::I2DGraphics* GetDragImage() override;
    Core::C2DPoint GetDragImageOffset() override;
    Containers::IConstValueIterator<const char*>* GetTypes() override;
    bool HasType(const char* type) override;
    void SaveDataForType(System::IClipboard* clipboard, const char* type) override;
    int BeginDrag(const Core::C2DPoint& pressPoint, IMouseEvent& event) override;
    void SetDragOperation(DragDropOperation operation) override;
    void EndDrag(DragDropOperation operation) override;

    // Borrowed; true when the provider brought a type not served yet.
    bool AddProvider(IClipboardDataProvider* provider);
    // Borrowed; run in addition order after a move.
    void AddMovedCommand(Core::ICommand* command);
    // Borrowed; may be null.
    void SetDragImage(Graphics::I2DGraphics* image);
    void SetAllowedOperations(int operations);
    bool IsDragging() const;
    Core::IEventProvider& GetDraggingChangedEvent();
    DragDropOperation GetDragOperation() const;
    Core::IEventProvider& GetDragOperationChangedEvent();

private:
    void StoreDragOperation(DragDropOperation operation);
    void StoreDragging(bool dragging);

    std::map<Core::CCharString, IClipboardDataProvider*> m_Providers;
    std::vector<Core::ICommand*> m_MovedCommands;
    DragDropOperation m_DragOperation = kDragDropNone;
    bool m_Dragging = false;
    Core::CEventProvider m_DraggingChangedEvent;
    Core::CEventProvider m_DragOperationChangedEvent;
    Graphics::I2DGraphics* m_pDragImage = nullptr;
    int m_AllowedOperations = kDragDropCopy | kDragDropMove;
};

} // namespace Corvel::GUI
