#pragma once
// The run-time classes a drag from a native widget is made of: the dragging source, which
// gives the session its operation mask and reports its end to the handler, and the data
// provider, which writes a type's data only when a receiver asks for it. Both reach the
// handler and the source through weak handles, so a handler or source that went first is
// simply not called.
#include "GUI/IClipboardDataProvider.h"
#include "GUI/TWeakHandle.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI::Private {

class COSXDragDropHandler;

NativeUI::Class OSXDraggingSourceClass();
NativeUI::Class OSXDataProviderClass();
// New objects (count 1) that hold a share of the handle.
NativeUI::id OSXCreateDraggingSource(TWeakHandle<COSXDragDropHandler>* handler, unsigned long mask);
NativeUI::id OSXCreateDataProvider(TWeakHandle<IClipboardDataProvider>* provider);

} // namespace Corvel::GUI::Private
