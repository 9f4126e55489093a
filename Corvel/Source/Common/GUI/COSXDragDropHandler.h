#pragma once
#include <vector>

#include "Core/C2DPoint.h"
#include "GUI/CDragDropRegistry.h"
#include "GUI/CDropTracker.h"
#include "GUI/TWeakHandle.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI::Private {

// The drag and drop of one native widget: starts a platform dragging session from the
// source under the press once the pointer leaves the 2-pixel box around it, and answers
// the view's dragging-destination messages through the target under the pointer.
// Sources and targets are borrowed and must be removed before they go.
class COSXDragDropHandler
{
public:
    COSXDragDropHandler();
    ~COSXDragDropHandler();
    COSXDragDropHandler(const COSXDragDropHandler&) = delete;
    COSXDragDropHandler& operator=(const COSXDragDropHandler&) = delete;

    void SetView(NativeUI::id view);
    bool AddSource(IDragDropSource* source);
    bool RemoveSource(IDragDropSource* source);
    bool AddTarget(IDragDropTarget* target);
    bool RemoveTarget(IDragDropTarget* target);

    bool OnMouseDown(IMouseEvent& event);
    void OnMouseUp();
    // True when a dragging session started.
    bool OnMouseDrag(IMouseEvent& event);

    unsigned long DraggingEntered(NativeUI::id view, NativeUI::SEL selector, NativeUI::id draggingInfo);
    unsigned long DraggingUpdated(NativeUI::id view, NativeUI::SEL selector, NativeUI::id draggingInfo);
    void DraggingExited(NativeUI::id view, NativeUI::SEL selector, NativeUI::id draggingInfo);
    NativeUI::BOOL PrepareForDragOperation(NativeUI::id view, NativeUI::SEL selector, NativeUI::id draggingInfo);
    NativeUI::BOOL PerformDragOperation(NativeUI::id view, NativeUI::SEL selector, NativeUI::id draggingInfo);

    // The platform ended the session this handler started.
    void EndDragSession(DragDropOperation operation);

    const CDragDropRegistry& GetRegistry() const { return m_Registry; }
    IDragDropSource* GetCurrentSource() const { return m_pCurrentSource; }
    const CDropTracker& GetTracker() const { return m_Tracker; }

private:
    using TrackerStep = DragDropOperation (CDropTracker::*)(IDragDropTarget*, System::IClipboard*, IMouseEvent&, int);
    // The tracker's step with the target under the dragging location; false without one.
    bool StepTarget(NativeUI::id view, NativeUI::id draggingInfo, TrackerStep step, DragDropOperation& answer);
    void RegisterTargetTypes(const std::vector<IDragDropTarget*>& targets);
    void ForgetProvidersOf(IDragDropSource* source);

    CDragDropRegistry m_Registry;
    NativeUI::id m_View = nullptr;
    CDropTracker m_Tracker;
    IDragDropSource* m_pCurrentSource = nullptr;
    Core::C2DPoint m_PressPoint;
    // The source of the running session; the press's source may be forgotten first.
    IDragDropSource* m_pSessionSource = nullptr;
    // What the native objects made for sessions reach this handler and the sources through.
    TWeakHandle<COSXDragDropHandler>* m_pSelf;
    std::vector<TWeakHandle<IClipboardDataProvider>*> m_Providers;
};

// The platform's operation masks and the toolkit's operations, both ways.
int OSXAllowedOperationsFromMask(unsigned long mask);
unsigned long OSXMaskFromAllowedOperations(int allowed);
unsigned long OSXDragOperationToPlatform(DragDropOperation operation);
DragDropOperation OSXDragOperationFromPlatform(unsigned long operation);

} // namespace Corvel::GUI::Private
