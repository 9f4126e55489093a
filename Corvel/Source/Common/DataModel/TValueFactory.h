#pragma once

#include <type_traits>

#include "Core/CEventProvider.h"
#include "Core/StringHelpers.h"
#include "DataModel/TIValueFactory.h"
#include "DataModel/TValue.h"

namespace Corvel::Core {

// A TValue whose reads are copies owned by the reader (see TValueCopy). It takes no
// lock: whoever shares one between threads serialises its calls.
template <class T, class EventProvider = CEventProvider, class EqualFunctor = DefaultEqualFunctor<T>>
class TValueFactory : public virtual TIValueFactory<T>
{
public:
    using Copy = typename TIConstValueFactory<T>::Copy;
    using Holder = TValue<T, EventProvider, EqualFunctor>;

    TValueFactory() = default;
    TValueFactory(const TValueFactory&) = delete;
    TValueFactory& operator=(const TValueFactory&) = delete;

    IEventProvider& GetValueChangedEvent() const override { return m_Value.GetValueChangedEvent(); }

    // Null (texts, objects) while nothing is held, and for a held null text; a held
    // empty text gives a new one-byte text. An object whose clone fails gives null.
    Copy CreateValue() const override
    {
        if constexpr (std::is_same_v<T, const char*>)
            return DuplicateString(m_Value.GetValue());
        else if constexpr (std::is_reference_v<T>)
            return m_Value.HasValue() ? m_Value.GetValue().Clone() : nullptr;
        else
            return m_Value.GetValue();
    }

    void SetValue(T value) override { m_Value.SetValue(value); }

    // The held value itself, for owners that read or reference it under their own lock.
    Holder& GetHolder() { return m_Value; }
    const Holder& GetHolder() const { return m_Value; }

private:
    Holder m_Value;
};

} // namespace Corvel::Core
