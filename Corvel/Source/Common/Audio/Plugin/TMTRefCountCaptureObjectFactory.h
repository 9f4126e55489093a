#pragma once

#include <atomic>
#include <cstring>
#include <list>
#include <new>
#include <type_traits>

#include <pthread.h>

#include "Core/CCharString.h"
#include "Core/IRefCountItem.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "Core/StringHelpers.h"
#include "Core/TIArgCommand.h"
#include "Audio/Plugin/TMTCaptureObjectFactoryBase.h"
#include "DataModel/CaptureObjectKinds.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"
#include "System/CCriticalSection.h"
#include "System/CThread.h"

namespace Corvel::Audio::Plugin {

// What an input factory needs to know of each kind: the object a value is made of,
// the item that carries it to the audio thread, when an argument equals the current
// value, and how a reader's copy is made.
template <class IConstXInfo>
struct TRefCountFactoryKind;

template <>
struct TRefCountFactoryKind<DataModel::Objects::IConstStringInfo>
{
    using Value = const char*;
    // AdoptValue takes a new[] text.
    using Object = char;
    using Item = Core::MTRefCountItem<const char*, Core::CCharString>;

    // The item's text is never null (null is held as ""), so null never equals it.
    static bool Equals(const char* current, const char* value)
    {
        return value != nullptr && std::strcmp(current, value) == 0;
    }
    static const char* AsValue(char* object) { return object; }
    // The item's own copy; null gives "".
    static Item* NewCopy(const char* value) { return new (std::nothrow) Item(value); }
    static Item* NewAdopting(char* object)
    {
        Item* item = new (std::nothrow) Item(object, true);
        if (item == nullptr)
            delete[] object;
        return item;
    }
    static char* CreateCopy(const char* current) { return Core::DuplicateString(current); }
};

// Curves, surfaces and custom properties: the value is an object that the item owns.
template <class X>
struct TRefCountObjectKind
{
    using Value = const X&;
    using Object = X;
    using Item = Core::MTRefCountItem<const X&, Core::OwnedPtr<X>>;

    static const X& AsValue(X* object) { return *object; }
    // Takes the object over; deletes it when the item cannot be made.
    static Item* NewAdopting(X* object)
    {
        Item* item = new (std::nothrow) Item(object);
        if (item == nullptr)
            delete object;
        return item;
    }
    static X* CreateCopy(const X& current) { return current.Clone(); }
};

// Function objects compare by identity: only the current object itself is equal.
template <>
struct TRefCountFactoryKind<DataModel::Objects::IConstCurveInfo> : TRefCountObjectKind<Math::IFunction>
{
    static bool Equals(const Math::IFunction& current, const Math::IFunction& value) { return &current == &value; }
};

template <>
struct TRefCountFactoryKind<DataModel::Objects::IConstSurfaceInfo> : TRefCountObjectKind<Math::IBinaryFunction>
{
    static bool Equals(const Math::IBinaryFunction& current, const Math::IBinaryFunction& value)
    {
        return &current == &value;
    }
};

// The argument's own test, with the current value as the other value.
template <>
struct TRefCountFactoryKind<DataModel::Objects::IConstCustomPropertyInfo>
    : TRefCountObjectKind<DataModel::Objects::IDynamicPropertyValue>
{
    static bool Equals(const DataModel::Objects::IDynamicPropertyValue& current,
                       const DataModel::Objects::IDynamicPropertyValue& value)
    {
        return value.Equals(current);
    }
};

// The input side of a filter's string, curve, surface or custom property, shared by
// the writers (model, editor, state reader, delay-load handlers), each on its own
// thread, and the audio thread. A writer's SetValue makes the factory's own copy on
// the writer's thread and installs it as the current item; the audio thread takes the
// current item over with a reference (AcquireCurrentItem) instead of copying it.
// Replaced items wait in the retired list, oldest first, until only the list holds
// them, and are then freed by a writer or by ReleaseUnusedValues, never by the audio
// thread: every item the audio thread holds is also held by the factory or the list.
// Readers get copies (CreateValue) made under the shared lock.
//
// Locks: the shared lock (the plug-in core's parameter lock, which the audio thread
// only tries) guards the current item and the changed mark; the retired-items mutex
// guards the list and is never held together with the shared lock by the factory.
template <class T, class IConstXInfo, class CInfo>
class TMTRefCountCaptureObjectFactory : public TMTCaptureObjectFactoryBase<T, IConstXInfo, CInfo>
{
public:
    using Kind = TRefCountFactoryKind<IConstXInfo>;
    static_assert(std::is_same_v<T, typename Kind::Value>, "T is the kind's value type");
    using Object = typename Kind::Object;
    using Item = Core::IRefCountItem<T>;
    using Copy = typename Core::TValueCopy<T>::Type;
    // Run with every clone SetValue makes, before the clone becomes current (not for
    // strings).
    using PostCreateCallback = Core::TIArgCommand<Object*>;

    TMTRefCountCaptureObjectFactory() = default;

    // An item still held by the audio thread outlives the factory until it is released.
    ~TMTRefCountCaptureObjectFactory() override
    {
        if (Item* current = m_pCurrentItem.exchange(nullptr))
            current->Release();
        m_RetiredMutex.Lock();
        for (Item* item : m_RetiredItems)
            item->Release();
        m_RetiredItems.clear();
        m_RetiredMutex.Unlock();
        delete m_pPostCreateCallback;
    }

    // A copy of the current value that the caller owns: texts a new[] array (an empty
    // text gives "", never null), objects a clone. Null before the first value.
    Copy CreateValue() const override
    {
        this->LockShared();
        const Item* current = m_pCurrentItem.load();
        Copy copy = current != nullptr ? Kind::CreateCopy(current->Get()) : nullptr;
        this->UnlockShared();
        return copy;
    }

    // The descriptor's text of the current value; null before the first value.
    char* GetValueAsText() const override
    {
        this->LockShared();
        const Item* current = m_pCurrentItem.load();
        char* text = current != nullptr ? DataModel::TCaptureObjectKind<IConstXInfo>::ToText(this->m_Info, current->Get())
                                        : nullptr;
        this->UnlockShared();
        return text;
    }

    // Installs the factory's own copy of the value unless it equals the current one;
    // then frees the retired items nobody uses and, after every lock is released,
    // notifies the value-changed listeners on this thread. Out of memory changes nothing.
    void SetValue(T value) override
    {
        std::list<Item*> slot;
        if (!ReserveSlot(slot))
            return;
        if (IsCurrentValue(value))
        {
            m_RetiredMutex.Lock();
            ReleaseUnusedLocked();
            m_RetiredMutex.Unlock();
            return;
        }
        typename Kind::Item* item = NewCopy(value);
        if (item != nullptr)
            Install(item, slot);
    }

    // Takes over the caller's object (a new[] text for strings; null is refused for
    // the other kinds). An object equal to the current value is not used: it is retired
    // at once, so it is freed the way replaced values are, and nobody is notified.
    void AdoptValue(Object* object)
    {
        if constexpr (!std::is_same_v<T, const char*>)
        {
            if (object == nullptr)
                return;
        }
        std::list<Item*> slot;
        if (!ReserveSlot(slot))
        {
            if constexpr (std::is_same_v<T, const char*>)
                delete[] object;
            else
                delete object;
            return;
        }
        const bool equal = IsCurrentValue(Kind::AsValue(object));
        typename Kind::Item* item = Kind::NewAdopting(object);
        if (item == nullptr)
            return;
        if (!equal)
        {
            Install(item, slot);
            return;
        }
        m_RetiredMutex.Lock();
        slot.front() = item;
        m_RetiredItems.splice(m_RetiredItems.end(), slot);
        ReleaseUnusedLocked();
        m_RetiredMutex.Unlock();
    }

    // Owned; replaces (and deletes) a previous callback.
    void SetPostCreateCallback(PostCreateCallback* callback)
    {
        if (callback != m_pPostCreateCallback)
            delete m_pPostCreateCallback;
        m_pPostCreateCallback = callback;
    }

    // From now on retired values are freed only on that thread.
    void SetOwnerThread(pthread_t thread)
    {
        m_RetiredMutex.Lock();
        m_OwnerThread = thread;
        m_OwnerThreadSet = true;
        m_RetiredMutex.Unlock();
    }

    // Any thread may free retired values again.
    void ClearOwnerThread()
    {
        m_RetiredMutex.Lock();
        m_OwnerThreadSet = false;
        m_RetiredMutex.Unlock();
    }

    // Frees, oldest first, every retired item that only the list still holds; nothing
    // off the owner thread when one is set.
    void ReleaseUnusedValues()
    {
        m_RetiredMutex.Lock();
        ReleaseUnusedLocked();
        m_RetiredMutex.Unlock();
    }

    // Calls visit with each replaced value that still waits in the retired list, oldest
    // first, under the list's lock.
    template <class Visit> void VisitRetiredValues(Visit&& visit)
    {
        m_RetiredMutex.Lock();
        for (Item* item : m_RetiredItems)
            visit(item->Get());
        m_RetiredMutex.Unlock();
    }

    // The audio thread's pickup (with IsValueChanged and ClearValueChanged), under the
    // shared lock it took with a try-lock. Adds the caller's reference to the current
    // item (null before the first value); the caller releases it. Neither allocates nor waits.
    Item* AcquireCurrentItem() // audio thread
    {
        Item* current = m_pCurrentItem.load();
        if (current != nullptr)
            current->AddRef();
        return current;
    }

private:
    // The list node that will carry the replaced item, allocated before anything
    // changes so that retiring it cannot fail.
    static bool ReserveSlot(std::list<Item*>& slot)
    {
        try
        {
            slot.push_back(nullptr);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    // Under the shared lock, so that no other writer retires and frees the current
    // item while it is compared.
    bool IsCurrentValue(T value) const
    {
        this->LockShared();
        const Item* current = m_pCurrentItem.load();
        const bool equal = current != nullptr && Kind::Equals(current->Get(), value);
        this->UnlockShared();
        return equal;
    }

    typename Kind::Item* NewCopy(T value)
    {
        if constexpr (std::is_same_v<T, const char*>)
        {
            return Kind::NewCopy(value);
        }
        else
        {
            Object* clone = value.Clone();
            if (clone == nullptr)
                return nullptr;
            if (m_pPostCreateCallback != nullptr)
                m_pPostCreateCallback->Execute(clone);
            return Kind::NewAdopting(clone);
        }
    }

    void Install(Item* item, std::list<Item*>& slot)
    {
        this->LockShared();
        Item* previous = m_pCurrentItem.exchange(item);
        this->m_Changed.store(true);
        this->UnlockShared();

        m_RetiredMutex.Lock();
        if (previous != nullptr)
        {
            // The factory's reference moves to the list.
            slot.front() = previous;
            m_RetiredItems.splice(m_RetiredItems.end(), slot);
        }
        ReleaseUnusedLocked();
        m_RetiredMutex.Unlock();

        this->m_ValueChangedEvent.Notify();
    }

    // A retired item is never acquired again, so a count of 1 can only be the list's.
    void ReleaseUnusedLocked()
    {
        if (m_OwnerThreadSet &&
            !System::CThread::IsSameThread(m_OwnerThread, System::CThread::GetCurrentThreadId()))
            return;
        for (auto entry = m_RetiredItems.begin(); entry != m_RetiredItems.end();)
        {
            if ((*entry)->GetRefCount() == 1)
            {
                (*entry)->Release();
                entry = m_RetiredItems.erase(entry);
            }
            else
            {
                ++entry;
            }
        }
    }

    // The factory holds one reference to the current item.
    std::atomic<Item*> m_pCurrentItem{nullptr};
    System::CCriticalSection m_RetiredMutex;
    // Each entry holds one reference.
    std::list<Item*> m_RetiredItems;
    pthread_t m_OwnerThread{};
    bool m_OwnerThreadSet = false;
    PostCreateCallback* m_pPostCreateCallback = nullptr;
};

} // namespace Corvel::Audio::Plugin
