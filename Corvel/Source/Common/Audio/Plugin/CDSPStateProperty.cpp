#include "Audio/Plugin/CDSPStateProperty.h"

#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CDSPStatePropertyValue.h"
#include "Serialization/CXmlBaseDataObject.h"
#include "Serialization/ISerializable.h"
#include "System/CCriticalSection.h"

namespace Corvel::Audio::Plugin {

using DataModel::Objects::IDynamicPropertyValue;

class CDSPStateProperty::CDSPLockScope
{
public:
    explicit CDSPLockScope(System::CCriticalSection* lock) : m_pLock(lock)
    {
        if (m_pLock != nullptr)
            m_pLock->Lock();
    }
    ~CDSPLockScope()
    {
        if (m_pLock != nullptr)
            m_pLock->Unlock();
    }
    CDSPLockScope(const CDSPLockScope&) = delete;
    CDSPLockScope& operator=(const CDSPLockScope&) = delete;

private:
    System::CCriticalSection* m_pLock;
};

CDSPStateProperty::CDSPStateProperty(DSP::IFilter* filter, System::CCriticalSection* lock)
    : m_pFilter(filter), m_pDSPLock(lock)
{
    const CDSPStatePropertyValue empty;
    SetValue(empty);
}

CDSPStateProperty::~CDSPStateProperty() = default;

const IDynamicPropertyValue& CDSPStateProperty::GetValue() const
{
    const IDynamicPropertyValue& current = GetStoredValue();
    Serialization::ISerializable* state = m_pFilter != nullptr ? m_pFilter->GetDSPState() : nullptr;
    if (state == nullptr)
        return current;
    // The property owns its current value: refreshing it in place is no change of value.
    auto* document = static_cast<Serialization::IWriteDataStream*>(
        const_cast<IDynamicPropertyValue&>(current).GetInterface(CDSPStatePropertyValue::kWriteStreamID));
    if (document == nullptr)
        return current;
    // What the state object leaves out now must not survive from an earlier write.
    if (auto* xml = dynamic_cast<Serialization::CXmlBaseDataObject*>(document))
        xml->Clear();
    CDSPLockScope scope(m_pDSPLock);
    state->Serialize(*document);
    return current;
}

void CDSPStateProperty::ApplyValue(const IDynamicPropertyValue& value)
{
    Serialization::ISerializable* state = m_pFilter != nullptr ? m_pFilter->GetDSPState() : nullptr;
    if (state != nullptr)
    {
        const auto* document =
            static_cast<const Serialization::IReadDataStream*>(value.GetInterface(CDSPStatePropertyValue::kReadStreamID));
        if (document != nullptr)
        {
            CDSPLockScope scope(m_pDSPLock);
            state->DeSerialize(*document);
        }
    }
    CCaptureCustomProperty::ApplyValue(value);
}

} // namespace Corvel::Audio::Plugin
