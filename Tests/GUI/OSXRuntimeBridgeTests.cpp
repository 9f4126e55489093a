/*
 * Checks the code that builds Objective-C classes at run time and lets their objects run C++
 * commands. Class names end in the load address of the image that makes them, so two loaded copies
 * of the same code can register their classes side by side. A target object receives an action
 * message and runs the command it was given; the menu variant first asks its menu for the sender's
 * index. Registered classes outlast a test, so the tests that register classes use different
 * names, while the objects are released where they were made.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "GUI/CObjCClassRegistry.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Tests/GUI/BareAppKitClasses.h"

using namespace Corvel;
using namespace Corvel::GUI::Private;
using NativeUI::objc_getClass;
using NativeUI::objc_msgSend;
using NativeUI::sel_registerName;

namespace {

std::string ImageSuffixOf(const void* address)
{
    // Works the suffix out from any address inside an image, so the expected value does not come
    // from the function under test. Sixty-four characters are ample for "_0x" and 16 digits.
    char text[64];
    std::snprintf(text, sizeof(text), "_%p", NativeUI::NativeUIImageBase(address));
    return text;
}

using NativeUI::Detail::Release;

struct CCounter
{
    int count = 0;
    // -2 means that the command has not run: -1 is what the menu answers for an unknown item, and
    // 0 is a real index.
    int lastIndex = -2;
    void Run() { ++count; }
    void Pick(int index) { lastIndex = index; }
};

// A menu that knows its items by address, answering "indexOfItem:" as a menu does.
long MenuIndexOfItem(id self, SEL, id item)
{
    // Stays null if m_first was not set, which is why a null item is ruled out before the
    // comparison; otherwise the two nulls would match as index 0.
    void* first = nullptr;
    NativeUI::object_getInstanceVariable(self, "m_first", &first);
    return item != nullptr && item == first ? 0 : -1;
}

} // namespace

TEST(OSXRuntimeBridge, UniqueNamesCarryThisImagesLoadAddress)
{
    // The function's own address picks the image it was loaded with.
    const std::string suffix = ImageSuffixOf(reinterpret_cast<const void*>(&OSXMakeUniqueClassName));
    EXPECT_EQ(OSXGetImageSuffix(), suffix);
    EXPECT_EQ(suffix.rfind("_0x", 0), 0u);
    char* name = OSXMakeUniqueClassName("CWidget");
    EXPECT_EQ(std::string(name), "CWidget" + suffix);
    // The name is a new array that the caller must free; a null base name gives null.
    delete[] name;
    EXPECT_EQ(OSXMakeUniqueClassName(nullptr), nullptr);
}

TEST(OSXRuntimeBridge, TwoLoadedCopiesBuildTheirOwnActionTargetAndRunTheirOwnCommand)
{
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("CORVEL_TEST_TMP");
    const fs::path dir = fs::path(tmp != nullptr ? tmp : fs::temp_directory_path().string()) / "native-class-probe";
    fs::create_directories(dir);
    // Two files, not two links: the loader maps one file once.
    const fs::path paths[2] = {dir / "ProbeA.so", dir / "ProbeB.so"};
    void* handles[2] = {};
    const char* (*send[2])() = {};
    int (*count[2])() = {};
    // Copies of the names, so they do not depend on memory of the libraries.
    std::string names[2];
    for (int i = 0; i < 2; ++i) {
        fs::copy_file(CORVEL_NATIVE_CLASS_PROBE, paths[i], fs::copy_options::overwrite_existing);
        // RTLD_LOCAL keeps each copy's symbols to itself, so that one does not end up using the
        // other's. RTLD_NOW makes an unresolved function fail here instead of at its first call.
        handles[i] = dlopen(paths[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handles[i], nullptr) << dlerror();
        send[i] = reinterpret_cast<const char* (*)()>(dlsym(handles[i], "NativeProbeSendAction"));
        count[i] = reinterpret_cast<int (*)()>(dlsym(handles[i], "NativeProbeActionCount"));
        ASSERT_TRUE(send[i] != nullptr && count[i] != nullptr);
    }
    // Two actions for the first copy and one for the second: with equal numbers, a mix-up of the
    // commands could go unseen.
    names[0] = send[0]();
    names[0] = send[0]();
    names[1] = send[1]();
    // send[i] lies inside copy i, so its address leads to that copy's load address.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(names[i], "COSXActionTarget" + ImageSuffixOf(reinterpret_cast<const void*>(send[i])));
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(count[0](), 2);
    EXPECT_EQ(count[1](), 1);
    for (void* handle : handles)
        dlclose(handle);
}

TEST(OSXRuntimeBridge, ActionTargetIsBuiltOnceAndRunsItsCommandOrNothing)
{
    CCounter counter;
    Core::TCommand<CCounter> command(&counter, &CCounter::Run);
    // The command lives on the stack, so the target must not delete it and must not be sent an
    // action once it is gone.
    id target = OSXCreateActionTarget(&command);
    Class cls = NativeUI::object_getClass(target);
    ASSERT_NE(cls, nullptr);
    // Kept for comparison after the second target is made: a class built again would show up as
    // another class or as added methods.
    const std::size_t methods = NativeUI::NativeUIMethodCount(cls);
    EXPECT_EQ(methods, 1u);

    id second = OSXCreateActionTarget(nullptr);
    EXPECT_EQ(NativeUI::object_getClass(second), cls) << "the second build finds the first class";
    EXPECT_EQ(NativeUI::NativeUIMethodCount(cls), methods);
    EXPECT_EQ(OSXFindClass(OSXGetClassName(cls)), cls);

    objc_msgSend<void, id>(target, OSXActionSelector(), nullptr);
    objc_msgSend<void, id>(second, OSXActionSelector(), target);
    EXPECT_EQ(counter.count, 1) << "a target without a command ignores the action";
    Release(target);
    Release(second);
}

TEST(OSXRuntimeBridge, MenuItemTargetPassesTheItemsIndexOnlyWithAMenu)
{
    // Instance variables can be added only between allocating and registering a class. The 3 is
    // the alignment as a power of two, 8 bytes for a pointer, and "q@:@" describes a 64-bit result
    // with self, selector and one object as arguments.
    Class menuClass = OSXAllocateClass("BridgeTestsMenu", nullptr);
    NativeUI::class_addIvar(menuClass, "m_first", sizeof(void*), 3, "@");
    NativeUI::class_addMethod(menuClass, sel_registerName("indexOfItem:"),
                              reinterpret_cast<NativeUI::IMP>(&MenuIndexOfItem), "q@:@");
    ASSERT_TRUE(OSXRegisterClass(menuClass));
    id menu = NativeUI::class_createInstance(menuClass, 0);
    // Any object will do as an item, since the menu compares addresses.
    id item = NativeUI::class_createInstance(menuClass, 0);
    NativeUI::object_setInstanceVariable(menu, "m_first", item);

    CCounter counter;
    Core::TArgCommand<CCounter, int> command(&counter, &CCounter::Pick);
    // Without a menu the command does not run and -2 remains. With one, the known item gives 0,
    // and the menu as its own sender gives -1: the command still runs for an unknown item.
    struct Case
    {
        id menu;
        id sender;
        int expected;
    } cases[] = {{nullptr, item, -2}, {menu, item, 0}, {menu, menu, -1}};
    for (const Case& c : cases) {
        counter.lastIndex = -2;
        id target = OSXCreateMenuItemTarget(&command, nullptr);
        OSXSetMenuItemTargetMenu(target, c.menu);
        objc_msgSend<void, id>(target, OSXMenuItemSelectedSelector(), c.sender);
        EXPECT_EQ(counter.lastIndex, c.expected);
        Release(target);
    }
    // Here the menu is given at creation. With no command, the message just has to pass without a
    // crash.
    id commandless = OSXCreateMenuItemTarget(nullptr, menu);
    objc_msgSend<void, id>(commandless, OSXMenuItemSelectedSelector(), item);
    Release(commandless);
    Release(item);
    Release(menu);
}

TEST(OSXRuntimeBridge, CastsAnswerOnlyForTheirClassAndItsSubclasses)
{
    Class view = BareAppKitClass("NSView");
    Class window = BareAppKitClass("NSWindow");
    // The superclass is looked up by name, so NSView has to exist before this call.
    Class button = OSXAllocateClass("BridgeTestsButton", "NSView");
    ASSERT_NE(button, nullptr);
    OSXRegisterClass(button);
    // Allocating is enough, as the casts go by an object's class and not by its content.
    id aView = NativeUI::objc_alloc(view);
    id aWindow = NativeUI::objc_alloc(window);
    id aButton = NativeUI::objc_alloc(button);
    EXPECT_EQ(OSXCastToView(aView), aView);
    EXPECT_EQ(OSXCastToView(aButton), aButton);
    EXPECT_EQ(OSXCastToView(aWindow), nullptr);
    EXPECT_EQ(OSXCastToView(nullptr), nullptr);
    EXPECT_EQ(OSXCastToWindow(aWindow), aWindow);
    EXPECT_EQ(OSXCastToWindow(aView), nullptr);
    EXPECT_EQ(OSXDynamicCast(aView, nullptr), nullptr);
    // An unknown superclass gives null instead of a class without a parent.
    EXPECT_EQ(OSXAllocateClass("BridgeTestsOrphan", "NoSuchSuperclass"), nullptr);
    EXPECT_EQ(OSXAllocateClass(nullptr, nullptr), nullptr);
    for (id object : {aView, aWindow, aButton})
        Release(object);
}

TEST(OSXRuntimeBridge, FlippedSubclassAnswersIsFlippedAndIsBuiltOnce)
{
    Class view = BareAppKitClass("NSView");
    Class flipped = OSXGetFlippedSubclass(view);
    ASSERT_NE(flipped, nullptr);
    // The superclass name follows the suffix, so flipped versions of different classes get
    // different names.
    EXPECT_EQ(std::string(OSXGetClassName(flipped)),
              "OSXGUIUtils_Flipped" + std::string(OSXGetImageSuffix()) + "_NSView");
    EXPECT_EQ(NativeUI::class_getSuperclass(flipped), view);
    EXPECT_EQ(OSXGetFlippedSubclass(view), flipped);
    EXPECT_EQ(OSXGetFlippedSubclass(nullptr), nullptr);

    // A plain view swapped into the flipped class answers from the new record.
    id object = NativeUI::objc_alloc(view);
    // Asked once before the swap, so that a remembered NO would show in the second answer.
    EXPECT_EQ(objc_msgSend<BOOL>(object, sel_registerName("isFlipped")), NativeUI::NO);
    // Returns the class the object had before. The object itself stays the same and still casts to
    // a view, since the flipped class derives from NSView.
    EXPECT_EQ(OSXSetObjectClass(object, flipped), view);
    EXPECT_EQ(objc_msgSend<BOOL>(object, sel_registerName("isFlipped")), NativeUI::YES);
    EXPECT_EQ(OSXCastToView(object), object);
    EXPECT_EQ(OSXSetObjectClass(nullptr, flipped), nullptr);
    Release(object);
}

TEST(OSXRuntimeBridge, ProtocolsAreAddedOnlyWhenTheRuntimeKnowsThem)
{
    Class cls = OSXAllocateClass("BridgeTestsDragSource", nullptr);
    // An unknown protocol is reported as false; once declared to the runtime, the next one can be
    // added to the same class.
    EXPECT_FALSE(OSXAddProtocol(cls, "NSNoSuchProtocol"));
    NativeUI::NativeUIDeclareProtocol("NSDraggingSource");
    EXPECT_TRUE(OSXAddProtocol(cls, "NSDraggingSource"));
    OSXRegisterClass(cls);
}

TEST(OSXRuntimeBridge, AutoreleaseScopeMakesAndReleasesItsPool)
{
    // Objects left by other tests may still be counted, so the changes are measured from here. The
    // one extra object inside the scope is the pool itself.
    const std::int64_t live = NativeUI::NativeUILiveObjectCount();
    {
        CScopedAutoreleasePool pool;
        EXPECT_EQ(NativeUI::NativeUILiveObjectCount(), live + 1);
    }
    EXPECT_EQ(NativeUI::NativeUILiveObjectCount(), live);
}

TEST(CObjCClassRegistry, FirstClassOfANameStaysAndIsFound)
{
    using GUI::CObjCClassRegistry;
    // Both are allocated before either is registered, because the runtime gives out no new class
    // for a name already registered.
    Class first = OSXAllocateClass("RegistryTestsTwin", nullptr);
    Class second = OSXAllocateClass("RegistryTestsTwin", nullptr);
    ASSERT_TRUE(first != nullptr && second != nullptr && first != second);
    EXPECT_TRUE(CObjCClassRegistry::RegisterClass(first));
    // True although the first class stays in place: the result says that the name is registered,
    // not that this very class is.
    EXPECT_TRUE(CObjCClassRegistry::RegisterClass(second));
    EXPECT_EQ(CObjCClassRegistry::FindClass("RegistryTestsTwin"), first);
    EXPECT_EQ(objc_getClass("RegistryTestsTwin"), first);
    EXPECT_FALSE(CObjCClassRegistry::RegisterClass(nullptr));
    EXPECT_EQ(CObjCClassRegistry::FindClass(nullptr), nullptr);
    EXPECT_EQ(CObjCClassRegistry::FindClass("RegistryTestsNobody"), nullptr);
    // The second stays unregistered and is not the registry's to dispose of.
    NativeUI::objc_disposeClassPair(second);
}
