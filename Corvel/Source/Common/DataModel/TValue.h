#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "Containers/TOwnership.h"
#include "Core/CEventProvider.h"
#include "DataModel/TIValue.h"

namespace Corvel::Core {

template <class T>
struct DefaultEqualFunctor
{
    bool operator()(const T& stored, const T& candidate) const { return stored == candidate; }
};

// The observable value holder behind every capture object. It stores and notifies
// only when the equality functor says the new value differs; the first value always
// counts as a change.
//
// Scalars live in an atomic: a holder over CMTEventProvider is published to other
// threads without a lock (one writer, any readers), and a plain field would be a
// data race. Loads and stores of lock-free scalars cost the same as plain ones.
template <class T, class EventProvider = CEventProvider, class EqualFunctor = DefaultEqualFunctor<T>>
class TValue : public virtual TIValue<T>
{
    static_assert(std::is_scalar_v<T> && std::atomic<T>::is_always_lock_free,
                  "scalar holder: text and object kinds have their own forms");

public:
    TValue() = default;
    // Starts with a value: a later SetValue of the same value is then no change.
    explicit TValue(T initial) : m_Value(initial), m_HasValue(true) {}
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    T GetValue() const override // audio thread
    {
        return m_Value.load(std::memory_order_acquire);
    }

    void SetValue(T value) override
    {
        if (m_HasValue && Equals(value))
            return;
        m_Value.store(value, std::memory_order_release);
        m_HasValue = true;
        m_ValueChangedEvent.Notify();
    }

    virtual bool Equals(T value) const
    {
        return EqualFunctor()(m_Value.load(std::memory_order_acquire), value);
    }

    // The provider itself, for owners that notify on the holder's behalf.
    EventProvider& GetEventProvider() const { return m_ValueChangedEvent; }

    // Writer's thread.
    bool HasValue() const { return m_HasValue; }

private:
    std::atomic<T> m_Value{};
    // Touched by the writer only.
    bool m_HasValue = false;
    mutable EventProvider m_ValueChangedEvent;
};

// Text kind: the holder keeps a private copy (null stays null and is a value of its
// own, distinct from the empty text).
template <class EventProvider, class EqualFunctor>
class TValue<const char*, EventProvider, EqualFunctor> : public virtual TIValue<const char*>
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;
    ~TValue() override
    {
        if (m_OwnsText)
            delete[] m_pText;
    }

    IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    const char* GetValue() const override { return m_pText; }

    void SetValue(const char* text) override
    {
        if (SetValueSilently(text))
            m_ValueChangedEvent.Notify();
    }

    virtual bool Equals(const char* text) const { return EqualFunctor()(m_pText, text); }

    // Stores as SetValue does but notifies nobody; true when the text was replaced.
    // Out of memory keeps the current text.
    virtual bool SetValueSilently(const char* text)
    {
        if (Equals(text))
            return false;
        // Copied before the old text is freed: the new one may point into it.
        char* copy = nullptr;
        if (text != nullptr)
        {
            const std::size_t size = std::strlen(text) + 1;
            copy = new (std::nothrow) char[size];
            if (copy == nullptr)
                return false;
            std::memcpy(copy, text, size);
        }
        Store(copy, true);
        return true;
    }

    // Holds the text itself, not a copy, and does not own it (the caller keeps it
    // alive); notifies when it differs from the held text by the functor.
    void ReferenceValue(const char* text)
    {
        const bool changed = !Equals(text);
        Store(const_cast<char*>(text), false);
        if (changed)
            m_ValueChangedEvent.Notify();
    }

    // Takes over a new[] text (null allowed) without copying or notifying.
    void AdoptValueSilently(char* text) { Store(text, true); }

    // Back to no text, without notifying.
    void Clear() { Store(nullptr, true); }

    EventProvider& GetEventProvider() const { return m_ValueChangedEvent; }

private:
    // Frees an owned previous text unless it is the new one.
    void Store(char* text, bool owned)
    {
        if (m_OwnsText && m_pText != text)
            delete[] m_pText;
        m_pText = text;
        m_OwnsText = owned;
    }

    char* m_pText = nullptr;
    bool m_OwnsText = false;
    mutable EventProvider m_ValueChangedEvent;
};

// Object kind (functions, binary functions, property values): the holder keeps an
// owned clone made by the object's own Clone. The functor compares the stored object
// (null while none is held) with the candidate.
template <class X, class EventProvider, class EqualFunctor>
class TValue<const X&, EventProvider, EqualFunctor> : public virtual TIValue<const X&>
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedEvent; }

    // Only once a value is held; capture objects store one when they are built.
    const X& GetValue() const override { return *m_Value.Get(); }

    bool HasValue() const { return m_Value.Get() != nullptr; }

    void SetValue(const X& value) override
    {
        if (Equals(value))
            return;
        const X* copy = value.Clone();
        if (copy == nullptr)
            return;
        m_Value.Set(copy, 1);
        m_ValueChangedEvent.Notify();
    }

    virtual bool Equals(const X& value) const { return EqualFunctor()(m_Value.Get(), value); }

    // Takes the object itself, not a clone, with the caller's owned flag (0: the
    // caller keeps it and must keep it alive), then notifies. The object already
    // held changes nothing; null is refused.
    void AdoptValue(const X* value, std::int32_t owned)
    {
        if (AdoptValueSilently(value, owned))
            m_ValueChangedEvent.Notify();
    }

    // Takes the object as AdoptValue does but notifies nobody; true when it was stored.
    bool AdoptValueSilently(const X* value, std::int32_t owned)
    {
        if (value == nullptr || value == m_Value.Get())
            return false;
        m_Value.Set(value, owned);
        return true;
    }

    // Holds the object itself without owning it (the caller keeps it alive); an owned
    // previous object is deleted. Notifies when it differs by the functor.
    void ReferenceValue(const X& value)
    {
        const bool changed = !Equals(value);
        m_Value.Set(&value, 0);
        if (changed)
            m_ValueChangedEvent.Notify();
    }

    // Back to no object, without notifying.
    void Clear() { m_Value.Release(); }

    EventProvider& GetEventProvider() const { return m_ValueChangedEvent; }

private:
    TOwnership<const X> m_Value;
    mutable EventProvider m_ValueChangedEvent;
};

} // namespace Corvel::Core
