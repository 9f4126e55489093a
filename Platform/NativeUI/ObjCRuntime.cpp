#include "Platform/NativeUI/ObjCRuntime.h"

#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/TThreadHeapCache.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace NativeUI {

struct objc_selector
{
    std::string name;
};

struct Protocol
{
    std::string name;
};

// Held by objc_class, so they share its linkage.
struct MethodRecord
{
    IMP function;
    std::string types;
};

struct IvarRecord
{
    std::string name;
    std::string types;
};

struct objc_class
{
    std::string name;
    Class superclass = nullptr;
    std::unordered_map<SEL, MethodRecord> methods;
    std::vector<IvarRecord> ivars;
    std::vector<Protocol*> protocols;
    std::size_t ivarBase = 0; // slots the superclasses take
    bool registered = false;
    // The slots of an instance, fixed once the class is registered (variables are added
    // before); read without the lock by every instance creation.
    std::atomic<std::size_t> registeredSlots{static_cast<std::size_t>(-1)};
};

// Variables follow the header as pointer slots, the extra bytes follow the slots.
struct objc_object
{
    Class isa;
    std::atomic<std::int32_t> retainCount;
    std::size_t slotCount;
    std::size_t extraBytes;
    void** Slots() { return reinterpret_cast<void**>(this + 1); }
};

namespace {
using Detail::AsIMP;

struct Runtime
{
    std::shared_mutex lock;
    std::unordered_map<std::string, std::unique_ptr<objc_selector>> selectors;
    std::unordered_map<std::string, std::unique_ptr<Protocol>> protocols;
    std::unordered_map<std::string, Class> classes; // registered ones
    std::atomic<std::int64_t> liveObjects{0};
    // Advanced by every change of classes, methods or variables: the lookup caches of
    // every thread hold only answers of the current generation.
    std::atomic<std::uint64_t> generation{1};

    // Made on the image's first call, so it outlives the image's class registry and every
    // static object that made classes; at unload the classes still registered go with it.
    ~Runtime()
    {
        for (auto& entry : classes)
            delete entry.second;
    }
};

Runtime& TheRuntime()
{
    static Runtime runtime;
    return runtime;
}

std::size_t SlotTotal(Class cls)
{
    return cls == nullptr ? 0 : cls->ivarBase + cls->ivars.size();
}

bool FindSlot(Class cls, const char* name, std::size_t& slot)
{
    for (Class c = cls; c != nullptr; c = c->superclass)
        for (std::size_t i = 0; i < c->ivars.size(); ++i)
            if (c->ivars[i].name == name) {
                slot = c->ivarBase + i;
                return true;
            }
    return false;
}

// Exclusive access that ends by outdating every thread's cached lookups.
struct WriteLock
{
    explicit WriteLock(Runtime& r) : runtime(r), lock(r.lock) {}
    ~WriteLock() { runtime.generation.fetch_add(1, std::memory_order_release); }
    Runtime& runtime;
    std::unique_lock<std::shared_mutex> lock;
};

// Per-thread answers of method and variable lookups, direct-mapped: sends on the main
// thread take no lock once a class has answered a selector.
struct MethodCacheEntry
{
    Class cls = nullptr;
    SEL selector = nullptr;
    IMP function = nullptr;
};
struct SlotCacheEntry
{
    Class cls = nullptr;
    const char* name = nullptr;       // the caller's pointer
    const std::string* known = nullptr; // the variable's own name, to check the text
    std::size_t slot = 0;
};
struct LookupCache
{
    static constexpr std::size_t kSize = 512;
    std::uint64_t generation = 0;
    MethodCacheEntry methods[kSize];
    SlotCacheEntry slots[kSize];

    // Empties itself when the runtime changed since it was filled.
    void Refresh(std::uint64_t current)
    {
        if (generation == current)
            return;
        for (auto& entry : methods)
            entry = MethodCacheEntry{};
        for (auto& entry : slots)
            entry = SlotCacheEntry{};
        generation = current;
    }
    // Both pointers mixed by multiplication, the high bits taken: neighbouring classes and
    // selectors land far apart.
    static std::size_t Index(const void* a, const void* b)
    {
        const std::uint64_t x = reinterpret_cast<std::uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^
                                reinterpret_cast<std::uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(x >> 55) & (kSize - 1);
    }
};
// This thread's lookups, current for the given generation; null without a cache.
LookupCache* ThreadCache(std::uint64_t generation)
{
    LookupCache* cache = TThreadHeapCache<LookupCache>::Get();
    if (cache != nullptr)
        cache->Refresh(generation);
    return cache;
}

bool FindSlotWithName(Class cls, const char* name, std::size_t& slot, const std::string*& known)
{
    for (Class c = cls; c != nullptr; c = c->superclass)
        for (std::size_t i = 0; i < c->ivars.size(); ++i)
            if (c->ivars[i].name == name) {
                slot = c->ivarBase + i;
                known = &c->ivars[i].name;
                return true;
            }
    return false;
}

// The slot of a variable of the class; false when it has none of that name.
bool CachedSlot(Class cls, const char* name, std::size_t& slot)
{
    Runtime& runtime = TheRuntime();
    LookupCache* cache = ThreadCache(runtime.generation.load(std::memory_order_acquire));
    SlotCacheEntry* entry = cache != nullptr ? &cache->slots[LookupCache::Index(cls, name)] : nullptr;
    if (entry != nullptr && entry->cls == cls && entry->name == name && *entry->known == name) {
        slot = entry->slot;
        return true;
    }
    const std::string* known = nullptr;
    {
        std::shared_lock lock(runtime.lock);
        if (!FindSlotWithName(cls, name, slot, known))
            return false;
    }
    if (entry != nullptr)
        *entry = SlotCacheEntry{cls, name, known, slot};
    return true;
}

void DestroyObject(id object)
{
    object->~objc_object();
    std::free(object);
    TheRuntime().liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

// The root class's methods.
id RootInit(id self, SEL) { return self; }
id RootRetain(id self, SEL)
{
    self->retainCount.fetch_add(1, std::memory_order_relaxed);
    return self;
}
void RootRelease(id self, SEL)
{
    if (self->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        objc_msgSend(self, sel_registerName("dealloc"));
}
id RootAutorelease(id self, SEL) { return self; }
std::uint64_t RootRetainCount(id self, SEL)
{
    return static_cast<std::uint64_t>(self->retainCount.load(std::memory_order_relaxed));
}
void RootDealloc(id self, SEL) { DestroyObject(self); }
BOOL RootRespondsToSelector(id self, SEL, SEL selector)
{
    return class_respondsToSelector(object_getClass(self), selector) ? YES : NO;
}
BOOL RootIsKindOfClass(id self, SEL, Class cls)
{
    return class_isSubclassOf(object_getClass(self), cls) ? YES : NO;
}
Class RootClassMethod(id self, SEL) { return object_getClass(self); }

Class BuildRootClasses()
{
    Class root = objc_allocateClassPair(nullptr, "NSObject", 0);
    class_addMethod(root, sel_registerName("init"), AsIMP(&RootInit), "@@:");
    class_addMethod(root, sel_registerName("retain"), AsIMP(&RootRetain), "@@:");
    class_addMethod(root, sel_registerName("release"), AsIMP(&RootRelease), "v@:");
    class_addMethod(root, sel_registerName("autorelease"), AsIMP(&RootAutorelease), "@@:");
    class_addMethod(root, sel_registerName("retainCount"), AsIMP(&RootRetainCount), "Q@:");
    class_addMethod(root, sel_registerName("dealloc"), AsIMP(&RootDealloc), "v@:");
    class_addMethod(root, sel_registerName("respondsToSelector:"), AsIMP(&RootRespondsToSelector), "c@::");
    class_addMethod(root, sel_registerName("isKindOfClass:"), AsIMP(&RootIsKindOfClass), "c@:#");
    class_addMethod(root, sel_registerName("class"), AsIMP(&RootClassMethod), "#@:");
    objc_registerClassPair(root);
    Class pool = objc_allocateClassPair(root, "NSAutoreleasePool", 0);
    objc_registerClassPair(pool);
    return root;
}
} // namespace

SEL sel_registerName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Selectors live as long as the runtime: a thread's cache, keyed by the caller's text
    // pointer and checked against the text, never goes stale.
    struct Entry
    {
        const char* name;
        SEL selector;
    };
    struct Cache
    {
        Entry entries[256] = {};
    };
    Cache* cache = TThreadHeapCache<Cache>::Get();
    const auto key = reinterpret_cast<std::uintptr_t>(name);
    Entry* entry = cache != nullptr ? &cache->entries[(key ^ (key >> 8)) & 255] : nullptr;
    if (entry != nullptr && entry->name == name && entry->selector->name == name)
        return entry->selector;
    Runtime& runtime = TheRuntime();
    SEL selector = nullptr;
    {
        std::shared_lock lock(runtime.lock);
        auto found = runtime.selectors.find(name);
        if (found != runtime.selectors.end())
            selector = found->second.get();
    }
    if (selector == nullptr) {
        std::unique_lock lock(runtime.lock);
        auto& slot = runtime.selectors[name];
        if (!slot)
            slot.reset(new objc_selector{name});
        selector = slot.get();
    }
    if (entry != nullptr)
        *entry = Entry{name, selector};
    return selector;
}

const char* sel_getName(SEL selector)
{
    return selector == nullptr ? nullptr : selector->name.c_str();
}

Class NativeUIRootClass()
{
    static Class root = BuildRootClasses();
    return root;
}

Class objc_getClass(const char* name)
{
    if (name == nullptr)
        return nullptr;
    NativeUIRootClass();
    Runtime& runtime = TheRuntime();
    // A thread's answers by the caller's text pointer, checked against the text, for the
    // current generation only (classes come and go).
    // Names not registered are kept too (their text copied), since casts ask for them often.
    struct Entry
    {
        const char* name;
        Class cls;
        std::uint64_t generation;
        char missing[32];
    };
    struct Cache
    {
        Entry entries[64] = {};
    };
    Cache* cache = TThreadHeapCache<Cache>::Get();
    const std::uint64_t generation = runtime.generation.load(std::memory_order_acquire);
    const auto key = reinterpret_cast<std::uintptr_t>(name);
    Entry* entry = cache != nullptr ? &cache->entries[(key ^ (key >> 7)) & 63] : nullptr;
    if (entry != nullptr && entry->name == name && entry->generation == generation &&
        (entry->cls != nullptr ? entry->cls->name == name : std::strcmp(entry->missing, name) == 0))
        return entry->cls;
    Class cls = nullptr;
    {
        std::shared_lock lock(runtime.lock);
        auto found = runtime.classes.find(name);
        cls = found == runtime.classes.end() ? nullptr : found->second;
    }
    if (entry != nullptr && cls != nullptr) {
        *entry = Entry{name, cls, generation, {}};
    } else if (entry != nullptr && std::strlen(name) < sizeof(entry->missing)) {
        *entry = Entry{name, nullptr, generation, {}};
        std::strcpy(entry->missing, name);
    }
    return cls;
}

Class objc_allocateClassPair(Class superclass, const char* name, std::size_t)
{
    if (name == nullptr)
        return nullptr;
    Runtime& runtime = TheRuntime();
    WriteLock lock(runtime);
    if (runtime.classes.count(name) != 0)
        return nullptr;
    auto* cls = new objc_class;
    cls->name = name;
    cls->superclass = superclass;
    cls->ivarBase = SlotTotal(superclass);
    return cls;
}

void objc_registerClassPair(Class cls)
{
    if (cls == nullptr)
        return;
    Runtime& runtime = TheRuntime();
    WriteLock lock(runtime);
    if (cls->registered)
        return;
    if (runtime.classes.emplace(cls->name, cls).second) {
        cls->registered = true;
        cls->registeredSlots.store(SlotTotal(cls), std::memory_order_release);
    }
}

void objc_disposeClassPair(Class cls)
{
    if (cls == nullptr)
        return;
    Runtime& runtime = TheRuntime();
    {
        WriteLock lock(runtime);
        auto found = runtime.classes.find(cls->name);
        if (found != runtime.classes.end() && found->second == cls)
            runtime.classes.erase(found);
    }
    delete cls;
}

const char* class_getName(Class cls)
{
    return cls == nullptr ? "nil" : cls->name.c_str();
}

Class class_getSuperclass(Class cls)
{
    return cls == nullptr ? nullptr : cls->superclass;
}

bool class_addMethod(Class cls, SEL selector, IMP function, const char* types)
{
    if (cls == nullptr || selector == nullptr || function == nullptr)
        return false;
    Runtime& runtime = TheRuntime();
    WriteLock lock(runtime);
    return cls->methods.emplace(selector, MethodRecord{function, types != nullptr ? types : ""}).second;
}

IMP Detail::LookUpMethod(Class cls, SEL selector)
{
    if (selector == nullptr || cls == nullptr)
        return nullptr;
    Runtime& runtime = TheRuntime();
    LookupCache* cache = ThreadCache(runtime.generation.load(std::memory_order_acquire));
    MethodCacheEntry* entry = cache != nullptr ? &cache->methods[LookupCache::Index(cls, selector)] : nullptr;
    if (entry != nullptr && entry->cls == cls && entry->selector == selector)
        return entry->function;
    IMP function = nullptr;
    {
        std::shared_lock lock(runtime.lock);
        for (Class c = cls; c != nullptr && function == nullptr; c = c->superclass) {
            auto found = c->methods.find(selector);
            if (found != c->methods.end())
                function = found->second.function;
        }
    }
    if (entry != nullptr)
        *entry = MethodCacheEntry{cls, selector, function};
    return function;
}

IMP class_getMethodImplementation(Class cls, SEL selector)
{
    return Detail::LookUpMethod(cls, selector);
}

bool class_respondsToSelector(Class cls, SEL selector)
{
    return Detail::LookUpMethod(cls, selector) != nullptr;
}

std::size_t NativeUIMethodCount(Class cls)
{
    if (cls == nullptr)
        return 0;
    std::shared_lock lock(TheRuntime().lock);
    return cls->methods.size();
}

bool class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t, const char* types)
{
    if (cls == nullptr || name == nullptr || size > sizeof(void*))
        return false;
    Runtime& runtime = TheRuntime();
    WriteLock lock(runtime);
    std::size_t slot = 0;
    if (cls->registered || FindSlot(cls, name, slot))
        return false;
    cls->ivars.push_back(IvarRecord{name, types != nullptr ? types : ""});
    return true;
}

bool class_isSubclassOf(Class cls, Class ancestor)
{
    if (ancestor == nullptr)
        return false;
    for (Class c = cls; c != nullptr; c = c->superclass)
        if (c == ancestor)
            return true;
    return false;
}

Protocol* objc_getProtocol(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Runtime& runtime = TheRuntime();
    std::shared_lock lock(runtime.lock);
    auto found = runtime.protocols.find(name);
    return found == runtime.protocols.end() ? nullptr : found->second.get();
}

Protocol* NativeUIDeclareProtocol(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Runtime& runtime = TheRuntime();
    WriteLock lock(runtime);
    auto& slot = runtime.protocols[name];
    if (!slot)
        slot.reset(new Protocol{name});
    return slot.get();
}

bool class_addProtocol(Class cls, Protocol* protocol)
{
    if (cls == nullptr || protocol == nullptr)
        return false;
    WriteLock lock(TheRuntime());
    if (std::find(cls->protocols.begin(), cls->protocols.end(), protocol) != cls->protocols.end())
        return false;
    cls->protocols.push_back(protocol);
    return true;
}

bool class_conformsToProtocol(Class cls, Protocol* protocol)
{
    std::shared_lock lock(TheRuntime().lock);
    for (Class c = cls; c != nullptr; c = c->superclass)
        if (std::find(c->protocols.begin(), c->protocols.end(), protocol) != c->protocols.end())
            return true;
    return false;
}

id class_createInstance(Class cls, std::size_t extraBytes)
{
    if (cls == nullptr)
        return nullptr;
    std::size_t slots = 0;
    slots = cls->registeredSlots.load(std::memory_order_acquire);
    if (slots == static_cast<std::size_t>(-1)) {
        std::shared_lock lock(TheRuntime().lock);
        slots = SlotTotal(cls);
    }
    void* memory = std::calloc(1, sizeof(objc_object) + slots * sizeof(void*) + extraBytes);
    if (memory == nullptr)
        return nullptr;
    id object = new (memory) objc_object{cls, {1}, slots, extraBytes};
    TheRuntime().liveObjects.fetch_add(1, std::memory_order_relaxed);
    return object;
}

id objc_alloc(Class cls)
{
    return class_createInstance(cls, 0);
}

Class object_getClass(id object)
{
    return object == nullptr ? nullptr : object->isa;
}

Class object_setClass(id object, Class cls)
{
    if (object == nullptr)
        return nullptr;
    Class previous = object->isa;
    object->isa = cls;
    return previous;
}

bool object_getInstanceVariable(id object, const char* name, void** value)
{
    if (object == nullptr || name == nullptr)
        return false;
    std::size_t slot = 0;
    // A swapped class may name variables the object was not made with.
    if (!CachedSlot(object->isa, name, slot) || slot >= object->slotCount)
        return false;
    if (value != nullptr)
        *value = object->Slots()[slot];
    return true;
}

bool object_setInstanceVariable(id object, const char* name, void* value)
{
    if (object == nullptr || name == nullptr)
        return false;
    std::size_t slot = 0;
    if (!CachedSlot(object->isa, name, slot) || slot >= object->slotCount)
        return false;
    object->Slots()[slot] = value;
    return true;
}

void* object_getIndexedIvars(id object)
{
    return object == nullptr ? nullptr : object->Slots() + object->slotCount;
}

long NativeUIVariableSlot(Class cls, const char* name)
{
    if (cls == nullptr || name == nullptr)
        return -1;
    std::shared_lock lock(TheRuntime().lock);
    for (std::size_t i = 0; i < cls->ivars.size(); ++i)
        if (cls->ivars[i].name == name)
            return static_cast<long>(cls->ivarBase + i);
    return -1;
}

void** NativeUIObjectSlot(id object, long slot)
{
    if (object == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= object->slotCount)
        return nullptr;
    return object->Slots() + slot;
}

void NativeUIKeepForever(id object)
{
    if (object != nullptr)
        TheRuntime().liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

std::int64_t NativeUILiveObjectCount()
{
    return TheRuntime().liveObjects.load(std::memory_order_relaxed);
}

void* NativeUIImageBase(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

} // namespace NativeUI
