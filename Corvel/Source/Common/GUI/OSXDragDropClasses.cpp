/*
 * Builds two Objective-C classes at run time and creates their objects for a drag. Each object
 * keeps its data in instance variables found by name, and the method functions read them back
 * through Variable. The source answers the session's questions from a stored mask and passes the
 * end of the drag to its handler; the provider opens the receiver's pasteboard as a clipboard and
 * lets the data source write to it. Creating an object retains the weak handle, and its clean-up
 * releases it once.
 */
#include "GUI/OSXDragDropClasses.h"

#include <cstdint>
#include <new>

#include "Core/CCharString.h"
#include "GUI/COSXDragDropHandler.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeDragging.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativePasteboard.h"
#include "System/CClipboard.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

namespace {

using NativeUI::Detail::AsIMP;
using NativeUI::Detail::Variable;

const char* const g_SourceVariable = "ObjCDraggingSourceClass_source";
const char* const g_MaskVariable = "ObjCDraggingSourceClass_allowedOperations";
const char* const g_ProviderVariable = "ObjCDataProviderClass_provider";

using HandlerHandle = TWeakHandle<COSXDragDropHandler>;
using ProviderHandle = TWeakHandle<IClipboardDataProvider>;

// The superclass is taken from the class that defines the calling method, not from the object's
// own class. For an object of a subclass, the latter would lead back to the same dealloc and never
// end.
void SuperDealloc(id self, Class cls)
{
    Class superclass = class_getSuperclass(cls);
    if (superclass != nullptr && class_respondsToSelector(superclass, sel_registerName("dealloc"))) {
        objc_super super{self, superclass};
        objc_msgSendSuper(&super, sel_registerName("dealloc"));
    }
}

unsigned long SourceMask(id self, SEL, id, long)
{
    const auto* mask = Variable<std::uint64_t>(self, g_MaskVariable);
    // Without a stored mask, 0 allows no operation.
    return mask != nullptr ? *mask : 0;
}

void SourceIgnorePoint(id, SEL, id, CGPoint) {}

void SourceEnded(id self, SEL, id, CGPoint, unsigned long operation)
{
    auto* handle = Variable<HandlerHandle>(self, g_SourceVariable);
    // The handle can outlive the handler, so the handler itself is tested too before it is told
    // the result.
    if (handle != nullptr && handle->Get() != nullptr)
        handle->Get()->EndDragSession(OSXDragOperationFromPlatform(operation));
}

// NO lets the modifier keys go on choosing the operation during the drag.
BOOL SourceIgnoreModifiers(id, SEL, id) { return NO; }

// Frees the mask, gives back the share of the handle and clears both variables. The superclass
// comes last, because the object's memory is gone after it.
void SourceDealloc(id self, SEL)
{
    delete Variable<std::uint64_t>(self, g_MaskVariable);
    object_setInstanceVariable(self, g_MaskVariable, nullptr);
    if (auto* handle = Variable<HandlerHandle>(self, g_SourceVariable))
        handle->Release();
    object_setInstanceVariable(self, g_SourceVariable, nullptr);
    SuperDealloc(self, OSXDraggingSourceClass());
}

void BuildSourceClass(Class cls)
{
    OSXAddProtocol(cls, "NSDraggingSource");
    // The size is in bytes, but the alignment is a base-two logarithm: 3 means 8 bytes. Both
    // variables hold pointers, the mask one to a number on the heap. They must be added before the
    // class is registered.
    class_addIvar(cls, g_SourceVariable, 8, 3, "^v");
    class_addIvar(cls, g_MaskVariable, 8, 3, "^Q");
    class_addMethod(cls, sel_registerName("draggingSession:sourceOperationMaskForDraggingContext:"), AsIMP(&SourceMask),
                    "Q@:@q");
    class_addMethod(cls, sel_registerName("draggingSession:willBeginAtPoint:"), AsIMP(&SourceIgnorePoint),
                    "v@:@{CGPoint=dd}");
    class_addMethod(cls, sel_registerName("draggingSession:movedToPoint:"), AsIMP(&SourceIgnorePoint),
                    "v@:@{CGPoint=dd}");
    class_addMethod(cls, sel_registerName("draggingSession:endedAtPoint:operation:"), AsIMP(&SourceEnded),
                    "v@:@{CGPoint=dd}Q");
    class_addMethod(cls, sel_registerName("ignoreModifierKeysForDraggingSession:"), AsIMP(&SourceIgnoreModifiers),
                    "c@:@");
    class_addMethod(cls, sel_registerName("dealloc"), AsIMP(&SourceDealloc), "v@:");
}

// Runs when a receiver asks for one type. A provider that is gone, a missing type or a pasteboard
// without a store leaves the pasteboard unwritten.
void ProviderProvide(id self, SEL, id pasteboard, id, const char* type)
{
    auto* handle = Variable<ProviderHandle>(self, g_ProviderVariable);
    IClipboardDataProvider* provider = handle != nullptr ? handle->Get() : nullptr;
    if (provider == nullptr || type == nullptr)
        return;
    std::shared_ptr<Platform::CPasteboard> store = NativeUIPasteboardStore(pasteboard);
    if (store == nullptr)
        return;
    System::CClipboard clipboard(std::move(store));
    Core::CCharString name(System::PasteboardTypeToFormatName(type), true);
    // A type without a portable format name is offered under its platform name, so the provider
    // can still recognise its own types.
    if (name.IsEmpty())
        name = type;
    provider->SaveDataForType(&clipboard, name);
}

// Clearing the variable after the release makes a second call harmless: ProviderFinished usually
// comes first and ProviderDealloc then finds nothing to release.
void ClearProvider(id self)
{
    if (auto* handle = Variable<ProviderHandle>(self, g_ProviderVariable))
        handle->Release();
    object_setInstanceVariable(self, g_ProviderVariable, nullptr);
}

void ProviderFinished(id self, SEL, id) { ClearProvider(self); }

void ProviderDealloc(id self, SEL)
{
    ClearProvider(self);
    SuperDealloc(self, OSXDataProviderClass());
}

void BuildProviderClass(Class cls)
{
    OSXAddProtocol(cls, "NSPasteboardItemDataProvider");
    class_addIvar(cls, g_ProviderVariable, 8, 3, "^v");
    class_addMethod(cls, sel_registerName("pasteboard:item:provideDataForType:"), AsIMP(&ProviderProvide), "v@:@@*");
    OSXAddObjectArgMethod(cls, sel_registerName("pasteboardFinishedWithDataProvider:"), &ProviderFinished);
    class_addMethod(cls, sel_registerName("dealloc"), AsIMP(&ProviderDealloc), "v@:");
}

Class FindOrBuildDragClass(const char* name, void (*build)(Class))
{
    // The platform declares its protocols with the classes that speak them.
    NativeUIDraggingItemClass();
    NativeUIPasteboardItemClass();
    Core::CCharString unique(OSXMakeUniqueClassName(name), true);
    return OSXFindOrBuildClass(unique, nullptr, build);
}

} // namespace

Class OSXDraggingSourceClass()
{
    // Built on the first call and kept, so all sources share one class; SourceDealloc also needs
    // this same class to find its superclass.
    static const Class cls = FindOrBuildDragClass("ObjCDraggingSourceClass", &BuildSourceClass);
    return cls;
}

Class OSXDataProviderClass()
{
    static const Class cls = FindOrBuildDragClass("ObjCDataProviderClass", &BuildProviderClass);
    return cls;
}

id OSXCreateDraggingSource(TWeakHandle<COSXDragDropHandler>* handler, unsigned long mask)
{
    // The mask is copied before anything else is made, so a failed allocation returns null with no
    // object to release and no share of the handle taken.
    auto* stored = new (std::nothrow) std::uint64_t(mask);
    if (stored == nullptr)
        return nullptr;
    id source = objc_msgSend<id>(objc_alloc(OSXDraggingSourceClass()), sel_registerName("init"));
    // This share is the one SourceDealloc gives back. A null handler is allowed; the end of the
    // drag is then reported to nobody.
    if (handler != nullptr)
        handler->Retain();
    object_setInstanceVariable(source, g_SourceVariable, handler);
    object_setInstanceVariable(source, g_MaskVariable, stored);
    return source;
}

id OSXCreateDataProvider(TWeakHandle<IClipboardDataProvider>* provider)
{
    id object = objc_msgSend<id>(objc_alloc(OSXDataProviderClass()), sel_registerName("init"));
    // Balanced by ClearProvider, either when the pasteboard has finished or when the object is
    // destroyed.
    if (provider != nullptr)
        provider->Retain();
    object_setInstanceVariable(object, g_ProviderVariable, provider);
    return object;
}

} // namespace Corvel::GUI::Private
