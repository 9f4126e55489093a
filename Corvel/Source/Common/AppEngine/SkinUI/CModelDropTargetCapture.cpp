/*
 * Keeps a capture open around the base class's drag handling. Begin and End check IsCaptured
 * first, so handlers can call them in whatever order the events arrive without opening or closing
 * the capture twice. Entry and update close it again when the base answers with no operation;
 * exit, a performed drop and destruction close it too.
 */
#include "AppEngine/SkinUI/CModelDropTargetCapture.h"

namespace Corvel::AppEngine
{

CModelDropTargetCapture::~CModelDropTargetCapture()
{
    End();
}

void CModelDropTargetCapture::Begin()
{
    if (!IsCaptured())
        BeginCapture();
}

void CModelDropTargetCapture::End()
{
    if (IsCaptured())
        EndCapture();
}

GUI::DragDropOperation CModelDropTargetCapture::OnDragEnter(System::IClipboard* clipboard, GUI::IMouseEvent& event,
                                                            int allowed)
{
    Begin();
    const GUI::DragDropOperation operation = GUI::CDragDropTargetBase::OnDragEnter(clipboard, event, allowed);
    if (operation == GUI::kDragDropNone)
        End();
    return operation;
}

GUI::DragDropOperation CModelDropTargetCapture::OnDragUpdate(System::IClipboard* clipboard, GUI::IMouseEvent& event,
                                                             int allowed)
{
    // Reopens the gesture when an earlier entry or update ended it with no operation, as happens
    // when the mouse moves from a refusing spot to an accepting one.
    Begin();
    const GUI::DragDropOperation operation = GUI::CDragDropTargetBase::OnDragUpdate(clipboard, event, allowed);
    if (operation == GUI::kDragDropNone)
        End();
    return operation;
}

void CModelDropTargetCapture::OnDragExit()
{
    GUI::CDragDropTargetBase::OnDragExit();
    End();
}

GUI::DragDropOperation CModelDropTargetCapture::OnPrepareDrop(System::IClipboard* clipboard, GUI::IMouseEvent& event,
                                                              int allowed)
{
    // The capture stays open past this call, so the drop that follows falls into the same gesture.
    Begin();
    return GUI::CDragDropTargetBase::OnPrepareDrop(clipboard, event, allowed);
}

GUI::DragDropOperation CModelDropTargetCapture::OnPerformDrop(System::IClipboard* clipboard, GUI::IMouseEvent& event,
                                                              int allowed)
{
    Begin();
    const GUI::DragDropOperation operation = GUI::CDragDropTargetBase::OnPerformDrop(clipboard, event, allowed);
    End();
    return operation;
}

} // namespace Corvel::AppEngine
