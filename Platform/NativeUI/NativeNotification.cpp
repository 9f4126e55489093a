/*
 * Keeps one process-wide list of observers and delivers a posted notification synchronously, by
 * sending each matching observer its selector in list order. The two runtime classes are
 * registered on first use with the plain functions here as their method bodies, and the centre
 * object holds no state of its own. While a post is running, a removal just marks the entry;
 * marked entries are erased when the outermost post has finished, so the indices used during
 * delivery stay valid.
 */
#include "Platform/NativeUI/NativeNotification.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace NativeUI {

const char* const NSViewFrameDidChangeNotification = "NSViewFrameDidChangeNotification";
const char* const NSWindowDidResizeNotification = "NSWindowDidResizeNotification";
const char* const NSWindowDidMoveNotification = "NSWindowDidMoveNotification";
const char* const NSWindowWillCloseNotification = "NSWindowWillCloseNotification";
const char* const NSWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
const char* const NSWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";

namespace {

using Detail::Sel;

struct Observation
{
    id observer;
    SEL selector;
    std::string name; // empty: every name
    id object;        // null: every object
    bool removed;
};

// The centre's list; additions during a post wait for the next one.
std::vector<Observation>& Observations()
{
    static std::vector<Observation> list;
    return list;
}
// Depth of nested posts rather than a flag: an observer may post again from its method, and the
// inner post must not unlock the list for the outer one.
int g_Posting = 0;

void Sweep()
{
    // Erasing now would shift entries under the loop in Post: with a count of 3 and entry 0
    // erased, index 2 would lie past the end.
    if (g_Posting != 0)
        return;
    auto& list = Observations();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Observation& o) { return o.removed; }), list.end());
}

struct NotificationData
{
    // Borrowed from the poster, so an observer that needs the name after the post has to copy it.
    const char* name;
    id object;
};

const char* NotificationName(id self, SEL) { return static_cast<NotificationData*>(object_getIndexedIvars(self))->name; }
id NotificationObject(id self, SEL) { return static_cast<NotificationData*>(object_getIndexedIvars(self))->object; }

Class NotificationClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NSNotification", 0);
        // The runtime refuses a second class of the same name, so a null pair means taking the one
        // already registered.
        if (c == nullptr)
            return objc_getClass("NSNotification");
        class_addMethod(c, Sel("name"), reinterpret_cast<IMP>(&NotificationName), "*@:");
        class_addMethod(c, Sel("object"), reinterpret_cast<IMP>(&NotificationObject), "@@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

void AddObserver(id, SEL, id observer, SEL selector, const char* name, id object)
{
    if (observer == nullptr || selector == nullptr)
        return;
    // A null name becomes the empty string that Post matches with every name. Duplicates are not
    // filtered: adding the same observer twice gives two calls per post.
    Observations().push_back({observer, selector, name != nullptr ? name : "", object, false});
}

void RemoveObserverNamed(id, SEL, id observer, const char* name, id object)
{
    // Null arguments act as wildcards here, but a given name does not reach entries stored for
    // every name: removing "A" leaves an entry whose name is empty.
    for (Observation& o : Observations())
        if (o.observer == observer && (name == nullptr || o.name == name) && (object == nullptr || o.object == object))
            o.removed = true;
    Sweep();
}

void RemoveObserver(id self, SEL selector, id observer) { RemoveObserverNamed(self, selector, observer, nullptr, nullptr); }

void Post(id, SEL, const char* name, id object)
{
    if (name == nullptr)
        return;
    // The extra bytes behind the instance hold the NotificationData, where the two getters find
    // it.
    id notification = class_createInstance(NotificationClass(), sizeof(NotificationData));
    *static_cast<NotificationData*>(object_getIndexedIvars(notification)) = NotificationData{name, object};
    ++g_Posting;
    // Observers added by an observer wait for the next post.
    const std::size_t count = Observations().size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because an observer may add entries during the call and the vector may then move
        // its storage. Reading it at each turn also means that an observer removed earlier in this
        // post is skipped.
        const Observation o = Observations()[i];
        if (!o.removed && (o.name.empty() || o.name == name) && (o.object == nullptr || o.object == object))
            objc_msgSend<void, id>(o.observer, o.selector, notification);
    }
    --g_Posting;
    Sweep();
    objc_msgSend(notification, Sel("release"));
}

Class CenterClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NSNotificationCenter", 0);
        if (c == nullptr)
            return objc_getClass("NSNotificationCenter");
        // In the type strings "*" is a C string and "@" an object, so the name must be passed as a
        // char pointer, not as a string object.
        class_addMethod(c, Sel("addObserver:selector:name:object:"), reinterpret_cast<IMP>(&AddObserver), "v@:@:*@");
        class_addMethod(c, Sel("removeObserver:"), reinterpret_cast<IMP>(&RemoveObserver), "v@:@");
        class_addMethod(c, Sel("removeObserver:name:object:"), reinterpret_cast<IMP>(&RemoveObserverNamed), "v@:@*@");
        class_addMethod(c, Sel("postNotificationName:object:"), reinterpret_cast<IMP>(&Post), "v@:*@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

} // namespace

id NativeUIDefaultNotificationCenter()
{
    // Lives as long as the process: observers may still be removed during exit.
    static id const center = [] {
        id made = objc_alloc(CenterClass());
        NativeUIKeepForever(made);
        return made;
    }();
    return center;
}

void NativeUIPostNotification(const char* name, id object)
{
    objc_msgSend<void, const char*, id>(NativeUIDefaultNotificationCenter(), Sel("postNotificationName:object:"), name,
                                        object);
}

} // namespace NativeUI
