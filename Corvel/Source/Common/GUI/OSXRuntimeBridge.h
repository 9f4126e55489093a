#pragma once
// Classes made at run time under names unique to the loaded image, and the few run-time
// classes every native control needs: action targets, menu-item targets, flipped views.
#include "Core/ICommand.h"
#include "Core/TIArgCommand.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI::Private {

using NativeUI::BOOL;
using NativeUI::Class;
using NativeUI::id;
using NativeUI::SEL;

using ObjectArgMethod = void (*)(id self, SEL selector, id argument);
using VoidMethod = void (*)(id self, SEL selector);
using BoolMethod = BOOL (*)(id self, SEL selector);

// new[] copy of the name followed by the image suffix; null for null.
char* OSXMakeUniqueClassName(const char* name);
// The image suffix itself ("_" and the image's load address).
const char* OSXGetImageSuffix();
Class OSXFindClass(const char* name);
Class OSXAllocateClass(const char* name, const char* superclassName);
bool OSXRegisterClass(Class cls);
bool OSXAddProtocol(Class cls, const char* protocolName);
const char* OSXGetClassName(Class cls);
Class OSXSetObjectClass(id object, Class cls);
id OSXDynamicCast(id object, Class cls);
id OSXCastToView(id object);
id OSXCastToWindow(id object);
id OSXCastToCursor(id object);
id OSXCastToEvent(id object);
id OSXCastToFont(id object);
bool OSXAddObjectArgMethod(Class cls, SEL selector, ObjectArgMethod function);
bool OSXAddVoidMethod(Class cls, SEL selector, VoidMethod function);
bool OSXAddBoolMethod(Class cls, SEL selector, BoolMethod function);
// The class made before under the unique name, else a new one (of the root object class
// when no superclass is named) that `build` fills before it is registered.
Class OSXFindOrBuildClass(const char* uniqueName, const char* superclassName, void (*build)(Class cls));

// Makes the target the owning control sets with the action "onAction:"; the command is
// borrowed.
id OSXCreateActionTarget(Core::ICommand* command);
// Runs the command with the chosen item's index in the menu; both are borrowed.
id OSXCreateMenuItemTarget(Core::TIArgCommand<int>* command, id menu);
void OSXSetMenuItemTargetMenu(id target, id menu);
// A subclass of the class answering "isFlipped" YES: a top-left origin.
Class OSXGetFlippedSubclass(Class cls);

// The selectors of the layer's own run-time methods.
SEL OSXActionSelector();
SEL OSXMenuItemSelectedSelector();

class CScopedAutoreleasePool
{
public:
    CScopedAutoreleasePool();
    ~CScopedAutoreleasePool();
    CScopedAutoreleasePool(const CScopedAutoreleasePool&) = delete;
    CScopedAutoreleasePool& operator=(const CScopedAutoreleasePool&) = delete;

private:
    id m_Pool;
};

} // namespace Corvel::GUI::Private
