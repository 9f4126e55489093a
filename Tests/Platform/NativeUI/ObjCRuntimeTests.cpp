#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "Platform/NativeUI/ObjCRuntime.h"

using namespace NativeUI;

namespace {

// Each test names its classes apart: the runtime's table is process-wide.
std::string Unique(const char* base)
{
    static int serial = 0;
    return std::string(base) + "_" + std::to_string(++serial);
}

int Answer(id, SEL) { return 1; }
int SubAnswer(id self, SEL selector)
{
    objc_super super{self, class_getSuperclass(object_getClass(self))};
    return 10 + objc_msgSendSuper<int>(&super, selector);
}
int OtherAnswer(id, SEL) { return 2; }
int g_Deallocs = 0;
void CountingDealloc(id self, SEL selector)
{
    ++g_Deallocs;
    objc_super super{self, NativeUIRootClass()};
    objc_msgSendSuper(&super, selector);
}

Class MakeClass(Class superclass, const std::string& name)
{
    Class cls = objc_allocateClassPair(superclass, name.c_str(), 0);
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

TEST(ObjCRuntime, SendsFindMethodsUpTheChainAndSuperSendsStartAtTheGivenClass)
{
    const SEL answer = sel_registerName("answer");
    Class base = MakeClass(NativeUIRootClass(), Unique("Base"));
    ASSERT_TRUE(class_addMethod(base, answer, reinterpret_cast<IMP>(&Answer), "i@:"));
    EXPECT_FALSE(class_addMethod(base, answer, reinterpret_cast<IMP>(&OtherAnswer), "i@:"))
        << "a selector's first method stays";
    Class middle = MakeClass(base, Unique("Middle"));
    Class leaf = MakeClass(middle, Unique("Leaf"));
    class_addMethod(leaf, answer, reinterpret_cast<IMP>(&SubAnswer), "i@:");

    id inherited = objc_msgSend<id>(objc_alloc(middle), sel_registerName("init"));
    id overriding = objc_alloc(leaf);
    EXPECT_EQ(objc_msgSend<int>(inherited, answer), 1);
    EXPECT_EQ(objc_msgSend<int>(overriding, answer), 11);
    EXPECT_EQ(objc_msgSend<int>(nullptr, answer), 0) << "a null receiver answers zero";
    EXPECT_EQ(objc_msgSend<int>(inherited, sel_registerName("noSuchSelector")), 0);

    const auto respondsTo = [](id object, SEL selector) {
        return objc_msgSend<BOOL, SEL>(object, sel_registerName("respondsToSelector:"), selector);
    };
    const auto isKindOf = [](id object, Class cls) {
        return objc_msgSend<BOOL, Class>(object, sel_registerName("isKindOfClass:"), cls);
    };
    EXPECT_EQ(respondsTo(overriding, answer), YES);
    EXPECT_EQ(respondsTo(inherited, answer), YES);
    EXPECT_EQ(respondsTo(inherited, sel_registerName("noSuchSelector")), NO);
    EXPECT_EQ(isKindOf(overriding, base), YES);
    EXPECT_EQ(isKindOf(inherited, leaf), NO);
    EXPECT_EQ(NativeUIMethodCount(base), 1u);

    objc_msgSend(inherited, sel_registerName("release"));
    objc_msgSend(overriding, sel_registerName("release"));
}

TEST(ObjCRuntime, NamedPointerVariablesFollowTheChainAndSurviveAClassSwap)
{
    Class base = objc_allocateClassPair(NativeUIRootClass(), Unique("WithOwner").c_str(), 0);
    ASSERT_TRUE(class_addIvar(base, "m_owner", sizeof(void*), 3, "^v"));
    EXPECT_FALSE(class_addIvar(base, "m_owner", sizeof(void*), 3, "^v")) << "one variable per name";
    EXPECT_FALSE(class_addIvar(base, "m_wide", 16, 4, "{?=dd}")) << "only pointer-sized slots";
    objc_registerClassPair(base);
    EXPECT_FALSE(class_addIvar(base, "m_late", sizeof(void*), 3, "^v")) << "no variable after registration";
    Class derived = objc_allocateClassPair(base, Unique("WithMenu").c_str(), 0);
    ASSERT_TRUE(class_addIvar(derived, "m_menu", sizeof(void*), 3, "@"));
    objc_registerClassPair(derived);

    int owner = 0;
    int menu = 0;
    id object = class_createInstance(derived, 0);
    void* value = &owner;
    ASSERT_TRUE(object_getInstanceVariable(object, "m_owner", &value));
    EXPECT_EQ(value, nullptr) << "variables start null";
    ASSERT_TRUE(object_setInstanceVariable(object, "m_owner", &owner));
    ASSERT_TRUE(object_setInstanceVariable(object, "m_menu", &menu));
    EXPECT_FALSE(object_setInstanceVariable(object, "m_missing", &menu));

    // Swapped to the superclass, the object keeps the variables that class names.
    EXPECT_EQ(object_setClass(object, base), derived);
    EXPECT_EQ(object_getClass(object), base);
    ASSERT_TRUE(object_getInstanceVariable(object, "m_owner", &value));
    EXPECT_EQ(value, &owner);
    EXPECT_FALSE(object_getInstanceVariable(object, "m_menu", &value));
    object_setClass(object, derived);
    ASSERT_TRUE(object_getInstanceVariable(object, "m_menu", &value));
    EXPECT_EQ(value, &menu);
    EXPECT_EQ(object_setClass(nullptr, base), nullptr);
    objc_msgSend(object, sel_registerName("release"));
}

TEST(ObjCRuntime, ObjectsAreCountedAndDeallocatedAtTheLastRelease)
{
    Class cls = MakeClass(NativeUIRootClass(), Unique("Counted"));
    class_addMethod(cls, sel_registerName("dealloc"), reinterpret_cast<IMP>(&CountingDealloc), "v@:");
    const std::int64_t live = NativeUILiveObjectCount();
    g_Deallocs = 0;
    id object = objc_alloc(cls);
    EXPECT_EQ(NativeUILiveObjectCount(), live + 1);
    EXPECT_EQ(objc_msgSend<id>(object, sel_registerName("retain")), object);
    EXPECT_EQ(objc_msgSend<std::uint64_t>(object, sel_registerName("retainCount")), 2u);
    // Pools release nothing: an autoreleased object lives until it is released.
    id pool = objc_msgSend<id>(objc_alloc(objc_getClass("NSAutoreleasePool")), sel_registerName("init"));
    EXPECT_EQ(objc_msgSend<id>(object, sel_registerName("autorelease")), object);
    objc_msgSend(pool, sel_registerName("release"));
    EXPECT_EQ(objc_msgSend<std::uint64_t>(object, sel_registerName("retainCount")), 2u);
    objc_msgSend(object, sel_registerName("release"));
    EXPECT_EQ(g_Deallocs, 0);
    objc_msgSend(object, sel_registerName("release"));
    EXPECT_EQ(g_Deallocs, 1);
    EXPECT_EQ(NativeUILiveObjectCount(), live);
}

TEST(ObjCRuntime, ClassNamesAreTakenOnceAndDisposingFreesTheName)
{
    const std::string name = Unique("Named");
    Class first = objc_allocateClassPair(NativeUIRootClass(), name.c_str(), 0);
    Class rival = objc_allocateClassPair(NativeUIRootClass(), name.c_str(), 0);
    ASSERT_NE(rival, nullptr) << "unregistered pairs do not hold the name";
    EXPECT_EQ(objc_getClass(name.c_str()), nullptr);
    objc_registerClassPair(first);
    objc_registerClassPair(rival);
    EXPECT_EQ(objc_getClass(name.c_str()), first);
    EXPECT_EQ(objc_allocateClassPair(NativeUIRootClass(), name.c_str(), 0), nullptr);
    objc_disposeClassPair(rival);
    EXPECT_EQ(objc_getClass(name.c_str()), first) << "disposing a rival leaves the holder";
    objc_disposeClassPair(first);
    EXPECT_EQ(objc_getClass(name.c_str()), nullptr);
    EXPECT_EQ(objc_getClass(nullptr), nullptr);
    EXPECT_STREQ(class_getName(objc_getClass("NSObject")), "NSObject");
}

TEST(ObjCRuntime, SelectorsAndProtocolsAreInterned)
{
    EXPECT_EQ(sel_registerName("drawRect:"), sel_registerName(std::string("drawRect:").c_str()));
    EXPECT_STREQ(sel_getName(sel_registerName("drawRect:")), "drawRect:");
    EXPECT_EQ(sel_registerName(nullptr), nullptr);
    EXPECT_EQ(objc_getProtocol("NSUnknownProtocolForTests"), nullptr);
    Protocol* protocol = NativeUIDeclareProtocol("NSDraggingSourceForTests");
    EXPECT_EQ(objc_getProtocol("NSDraggingSourceForTests"), protocol);
    Class cls = MakeClass(NativeUIRootClass(), Unique("Source"));
    EXPECT_TRUE(class_addProtocol(cls, protocol));
    EXPECT_FALSE(class_addProtocol(cls, protocol));
    EXPECT_TRUE(class_conformsToProtocol(MakeClass(cls, Unique("SubSource")), protocol));
}

TEST(ObjCRuntime, ImageBaseIsTheLoadersBaseOfTheImageHoldingTheAddress)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&Answer), &info), 0);
    EXPECT_EQ(NativeUIImageBase(reinterpret_cast<const void*>(&Answer)), info.dli_fbase);
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&dladdr), &info), 0);
    EXPECT_NE(NativeUIImageBase(reinterpret_cast<const void*>(&dladdr)),
              NativeUIImageBase(reinterpret_cast<const void*>(&Answer)));
    EXPECT_EQ(NativeUIImageBase(nullptr), nullptr);
}
