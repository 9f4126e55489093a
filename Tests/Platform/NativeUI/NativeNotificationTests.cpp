/*
 * Checks who hears a posted notification, in what order, and what happens when observers are added
 * or removed during a post. Observers of a class made at run time write what they hear to g_Heard,
 * which is emptied between posts. The single test builds on the state left by its earlier posts,
 * so its steps cannot be reordered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

std::vector<std::string> g_Heard;

void Heard(id self, SEL, id notification)
{
    const char* name = objc_msgSend<const char*>(notification, Sel("name"));
    const id object = objc_msgSend<id>(notification, Sel("object"));
    (void)self;
    // The sign tells whether an object came along: "A+" is A with an object, "A-" is A with null.
    g_Heard.push_back(std::string(name) + (object != nullptr ? "+" : "-"));
}

// Adds a second observer and removes itself while a post runs.
id g_Center = nullptr;
// Global because Meddle, called by the center, has no other way to reach it.
id g_Late = nullptr;
void Meddle(id self, SEL, id)
{
    g_Heard.push_back("meddle");
    // Null name and null object match every post, so from the next one on the late observer hears
    // everything.
    objc_msgSend<void, id, SEL, const char*, id>(g_Center, Sel("addObserver:selector:name:object:"), g_Late,
                                                  Sel("heard:"), nullptr, nullptr);
    objc_msgSend<void, id>(g_Center, Sel("removeObserver:"), self);
}

Class ObserverClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NotificationTestsObserver", 0);
        class_addMethod(c, Sel("heard:"), reinterpret_cast<IMP>(&Heard), "v@:@");
        class_addMethod(c, Sel("meddle:"), reinterpret_cast<IMP>(&Meddle), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

} // namespace

TEST(NativeNotification, ObserversHearTheirNameAndObjectInOrderAndChangesWaitForTheNextPost)
{
    g_Heard.clear();
    g_Center = NativeUIDefaultNotificationCenter();
    id first = objc_alloc(ObserverClass());
    id every = objc_alloc(ObserverClass());
    id meddler = objc_alloc(ObserverClass());
    g_Late = objc_alloc(ObserverClass());
    id object = objc_alloc(NativeUIRootClass());
    auto add = [](id observer, const char* selector, const char* name, id of) {
        objc_msgSend<void, id, SEL, const char*, id>(g_Center, Sel("addObserver:selector:name:object:"), observer,
                                                      Sel(selector), name, of);
    };
    add(first, "heard:", "A", object);
    add(meddler, "meddle:", "A", nullptr);
    add(every, "heard:", nullptr, nullptr);

    // Heard in the order of adding: first, meddler, every. The late observer joined during this
    // post, so it is not called.
    NativeUIPostNotification("A", object);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"A+", "meddle", "A+"})) << "the late observer waits";
    g_Heard.clear();
    // A null object does not match the one "first" asked for, which leaves "every" and the late
    // observer.
    NativeUIPostNotification("A", nullptr);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"A-", "A-"})) << "another object: not the first; the meddler is gone";
    g_Heard.clear();
    // Removing by a name leaves an observation of every name; removing by the observer takes all.
    objc_msgSend<void, id, const char*, id>(g_Center, Sel("removeObserver:name:object:"), every, "A", nullptr);
    objc_msgSend<void, id, const char*, id>(g_Center, Sel("removeObserver:name:object:"), first, "A", nullptr);
    NativeUIPostNotification("A", object);
    NativeUIPostNotification("B", object);
    // The two observers without a name, "every" and the late one, hear both posts.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"A+", "A+", "B+", "B+"}));
    for (id o : {first, every, meddler, g_Late}) {
        // Removed before its release, so the center has no observation left of an object that may
        // be gone.
        objc_msgSend<void, id>(g_Center, Sel("removeObserver:"), o);
        objc_msgSend(o, Sel("release"));
    }
    g_Heard.clear();
    NativeUIPostNotification("A", object);
    EXPECT_TRUE(g_Heard.empty());
    objc_msgSend(object, Sel("release"));
}
