#include "GUI/OSXRuntimeBridge.h"

#include <cstring>
#include <mutex>

#include "Core/CCharString.h"
#include "GUI/CObjCClassRegistry.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

namespace {
const SEL g_ActionSelector = sel_registerName("onAction:");
const SEL g_MenuItemSelectedSelector = sel_registerName("menuItemSelected:");
const char* const g_CallbackVariable = "m_callbackMember";
const char* const g_MenuVariable = "m_hMenuMember";

Core::CCharString MakeEncoding(std::initializer_list<const char*> parts)
{
    Core::CCharString encoding;
    for (const char* part : parts)
        encoding.Append(part);
    return encoding;
}

const Core::CCharString& ObjectArgEncoding()
{
    static const Core::CCharString encoding = MakeEncoding({"v", "@:", "@"});
    return encoding;
}

const Core::CCharString& VoidEncoding()
{
    static const Core::CCharString encoding = MakeEncoding({"v", "@:"});
    return encoding;
}

const Core::CCharString& BoolEncoding()
{
    static const Core::CCharString encoding = MakeEncoding({"c", "@:"});
    return encoding;
}

void ActionTargetOnAction(id self, SEL, id)
{
    void* command = nullptr;
    object_getInstanceVariable(self, g_CallbackVariable, &command);
    if (command != nullptr)
        static_cast<Core::ICommand*>(command)->Execute();
}

void MenuItemTargetSelected(id self, SEL, id item)
{
    void* command = nullptr;
    void* menu = nullptr;
    object_getInstanceVariable(self, g_CallbackVariable, &command);
    object_getInstanceVariable(self, g_MenuVariable, &menu);
    if (menu == nullptr || command == nullptr)
        return;
    const auto index = static_cast<std::int32_t>(
        objc_msgSend<long, id>(static_cast<id>(menu), sel_registerName("indexOfItem:"), item));
    static_cast<Core::TIArgCommand<int>*>(command)->Execute(index);
}

BOOL FlippedIsFlipped(id, SEL) { return YES; }

// Find-or-build: the class made before under the unique name, else a new one that
// `build` fills before it is registered.
template <class Build>
Class FindOrBuild(const char* uniqueName, const char* superclassName, Build build)
{
    if (Class found = OSXFindClass(uniqueName))
        return found;
    Class cls = OSXAllocateClass(uniqueName, superclassName);
    // A racing builder may have registered the name in between.
    if (cls == nullptr)
        return OSXFindClass(uniqueName);
    build(cls);
    OSXRegisterClass(cls);
    // A racing builder may have recorded its own class first: use that one.
    Class recorded = OSXFindClass(uniqueName);
    if (recorded != cls) {
        objc_disposeClassPair(cls);
        return recorded;
    }
    return cls;
}

Class ActionTargetClass()
{
    Core::CCharString name(OSXMakeUniqueClassName("COSXActionTarget"), true);
    return FindOrBuild(name, nullptr, [](Class cls) {
        OSXAddObjectArgMethod(cls, g_ActionSelector, &ActionTargetOnAction);
        class_addIvar(cls, g_CallbackVariable, sizeof(void*), 3, "^v");
    });
}

Class MenuItemTargetClass()
{
    Core::CCharString name(OSXMakeUniqueClassName("CPopupMenu_CMenuItemTarget"), true);
    return FindOrBuild(name, nullptr, [](Class cls) {
        OSXAddObjectArgMethod(cls, g_MenuItemSelectedSelector, &MenuItemTargetSelected);
        class_addIvar(cls, g_CallbackVariable, sizeof(void*), 3, "^v");
        class_addIvar(cls, g_MenuVariable, sizeof(void*), 3, "@");
    });
}
} // namespace

const char* OSXGetImageSuffix()
{
    static const Core::CCharString suffix = [] {
        Core::CCharString text;
        text.Reserve(50);
        text.Format("_%p", NativeUIImageBase(reinterpret_cast<const void*>(&OSXGetImageSuffix)));
        return text;
    }();
    return suffix;
}

char* OSXMakeUniqueClassName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* suffix = OSXGetImageSuffix();
    const std::size_t nameLength = std::strlen(name);
    const std::size_t suffixLength = std::strlen(suffix);
    char* unique = new char[nameLength + suffixLength + 1];
    std::memcpy(unique, name, nameLength);
    std::memcpy(unique + nameLength, suffix, suffixLength + 1);
    return unique;
}

Class OSXFindClass(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (Class cls = objc_getClass(name))
        return cls;
    return CObjCClassRegistry::FindClass(name);
}

Class OSXAllocateClass(const char* name, const char* superclassName)
{
    if (name == nullptr)
        return nullptr;
    Class superclass = nullptr;
    if (superclassName != nullptr) {
        superclass = objc_getClass(superclassName);
        if (superclass == nullptr)
            return nullptr;
    } else {
        superclass = objc_getClass("NSObject");
        // One plain object first, once per image, as the platform's runtime wants its
        // root class initialised before subclasses are made.
        static std::once_flag rootUsed;
        std::call_once(rootUsed, [superclass] {
            id object = objc_msgSend<id>(objc_alloc(superclass), sel_registerName("init"));
            objc_msgSend(object, sel_registerName("release"));
        });
    }
    return objc_allocateClassPair(superclass, name, 0);
}

bool OSXRegisterClass(Class cls)
{
    return CObjCClassRegistry::RegisterClass(cls);
}

bool OSXAddProtocol(Class cls, const char* protocolName)
{
    Protocol* protocol = objc_getProtocol(protocolName);
    return protocol != nullptr && class_addProtocol(cls, protocol);
}

const char* OSXGetClassName(Class cls)
{
    return class_getName(cls);
}

Class OSXSetObjectClass(id object, Class cls)
{
    return object == nullptr ? nullptr : object_setClass(object, cls);
}

id OSXDynamicCast(id object, Class cls)
{
    if (object == nullptr || cls == nullptr)
        return nullptr;
    return objc_msgSend<BOOL, Class>(object, sel_registerName("isKindOfClass:"), cls) ? object : nullptr;
}

id OSXCastToView(id object) { return OSXDynamicCast(object, objc_getClass("NSView")); }
id OSXCastToWindow(id object) { return OSXDynamicCast(object, objc_getClass("NSWindow")); }
id OSXCastToCursor(id object) { return OSXDynamicCast(object, objc_getClass("NSCursor")); }
id OSXCastToEvent(id object) { return OSXDynamicCast(object, objc_getClass("NSEvent")); }
id OSXCastToFont(id object) { return OSXDynamicCast(object, objc_getClass("NSFont")); }

bool OSXAddObjectArgMethod(Class cls, SEL selector, ObjectArgMethod function)
{
    return class_addMethod(cls, selector, reinterpret_cast<IMP>(function), ObjectArgEncoding());
}

bool OSXAddVoidMethod(Class cls, SEL selector, VoidMethod function)
{
    return class_addMethod(cls, selector, reinterpret_cast<IMP>(function), VoidEncoding());
}

bool OSXAddBoolMethod(Class cls, SEL selector, BoolMethod function)
{
    return class_addMethod(cls, selector, reinterpret_cast<IMP>(function), BoolEncoding());
}

id OSXCreateActionTarget(Core::ICommand* command)
{
    id target = class_createInstance(ActionTargetClass(), 0);
    object_setInstanceVariable(target, g_CallbackVariable, command);
    return target;
}

id OSXCreateMenuItemTarget(Core::TIArgCommand<int>* command, id menu)
{
    id target = class_createInstance(MenuItemTargetClass(), 0);
    object_setInstanceVariable(target, g_MenuVariable, menu);
    object_setInstanceVariable(target, g_CallbackVariable, command);
    return target;
}

void OSXSetMenuItemTargetMenu(id target, id menu)
{
    object_setInstanceVariable(target, g_MenuVariable, menu);
}

Class OSXGetFlippedSubclass(Class cls)
{
    if (cls == nullptr)
        return nullptr;
    Core::CCharString name(OSXMakeUniqueClassName("OSXGUIUtils_Flipped"), true);
    name.Append("_");
    name.Append(class_getName(cls));
    return FindOrBuild(name, class_getName(cls), [](Class flipped) {
        OSXAddBoolMethod(flipped, sel_registerName("isFlipped"), &FlippedIsFlipped);
    });
}

Class OSXFindOrBuildClass(const char* uniqueName, const char* superclassName, void (*build)(Class cls))
{
    return FindOrBuild(uniqueName, superclassName, build);
}

SEL OSXActionSelector() { return g_ActionSelector; }
SEL OSXMenuItemSelectedSelector() { return g_MenuItemSelectedSelector; }

CScopedAutoreleasePool::CScopedAutoreleasePool()
    : m_Pool(objc_msgSend<id>(objc_alloc(objc_getClass("NSAutoreleasePool")), sel_registerName("init")))
{
}

CScopedAutoreleasePool::~CScopedAutoreleasePool()
{
    objc_msgSend(m_Pool, sel_registerName("release"));
}

} // namespace Corvel::GUI::Private
