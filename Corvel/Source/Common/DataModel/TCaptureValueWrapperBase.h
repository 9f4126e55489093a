#pragma once

#include <optional>
#include <type_traits>

#include "Core/CEventProvider.h"
#include "Core/StringHelpers.h"
#include "DataModel/CCapture.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel {

// What every property wrapper shares, read-only or writable, whole property or one
// field: the embedded descriptor, the value-changed event and the capture state. The
// event and the capture state are the creator's when given (then neither owned nor
// watched, and they must outlive the wrapper), else the wrapper's own. The value itself
// lives in the host: derived wrappers read it on every GetValue.
template <class IConstInfo, class CInfo>
class TCaptureValueWrapperBase
    : public virtual TIConstCaptureObject<typename TCaptureObjectKind<IConstInfo>::Value, IConstInfo>
{
public:
    using ValueType = typename TCaptureObjectKind<IConstInfo>::Value;

    TCaptureValueWrapperBase(const TCaptureValueWrapperBase&) = delete;
    TCaptureValueWrapperBase& operator=(const TCaptureValueWrapperBase&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return *m_pValueChangedEvent; }

    const IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstInfo& GetInfo() const override { return m_Info; }
    // The writable face, into which the creator copies the configured descriptor.
    CInfo& GetInfo() { return m_Info; }

    char* GetValueAsText() const override
    {
        if constexpr (std::is_same_v<ValueType, double>)
            return FormatValueWithUnit(m_Info, this->GetValue());
        else
            // A null text stays null: no text is not the empty text.
            return Core::DuplicateString(this->GetValue());
    }

    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_pCapture->GetCaptureBegunEvent(); }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_pCapture->GetCaptureEndedEvent(); }
    bool IsCaptured() const override { return m_pCapture->IsCaptured(); }

protected:
    TCaptureValueWrapperBase(Core::IEventProvider* valueChangedEvent, Core::IConstCapture* capture)
        : m_pValueChangedEvent(valueChangedEvent), m_pCapture(capture)
    {
        if (m_pValueChangedEvent == nullptr)
            m_pValueChangedEvent = &m_OwnedEventProvider.emplace();
        if (m_pCapture == nullptr)
            m_pCapture = &m_OwnedCapture.emplace();
    }
    ~TCaptureValueWrapperBase() override = default;

    // A creator's provider is the host's own event, which the host raises itself.
    void NotifyOwnedEvent()
    {
        if (m_OwnedEventProvider.has_value())
            m_OwnedEventProvider->Notify();
    }

    // Null when the creator gave the capture state.
    Core::CCapture* GetOwnedCapture() { return m_OwnedCapture.has_value() ? &*m_OwnedCapture : nullptr; }

    CInfo m_Info;

private:
    Core::IEventProvider* m_pValueChangedEvent;
    Core::IConstCapture* m_pCapture;
    // Held in place rather than on the heap; declared so that the provider goes first,
    // then the capture state, then the descriptor.
    std::optional<Core::CCapture> m_OwnedCapture;
    std::optional<Core::CEventProvider> m_OwnedEventProvider;
};

} // namespace Corvel::DataModel
