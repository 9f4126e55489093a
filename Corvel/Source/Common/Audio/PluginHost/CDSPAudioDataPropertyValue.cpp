/*
 * Presents embedded audio samples as a property value that can be written, compared and cloned,
 * while reading is refused. Equals reaches the other value's samples through the audio-data
 * interface, so it can compare values of different classes and gives false for one without audio
 * data. Clone leaves this class behind: it copies the samples, puts them in a holder and wraps
 * that in a CAudioDataPropertyValue.
 */
#include "Audio/PluginHost/CDSPAudioDataPropertyValue.h"

#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioDataPropertyValue.h"
#include "Audio/PluginHost/InterfaceIDMatch.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"

#include <cstring>
#include <new>

namespace Corvel::Audio {

namespace {

using DataModel::Objects::IDynamicPropertyValue;

[[maybe_unused]] const bool s_DSPAudioDataFactoryRegistered = Runtime::RegisterObjectFactory(
    CDSPAudioDataPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CDSPAudioDataPropertyValue, IDynamicPropertyValue>::GetInstance());

using PluginHost::IsID;

} // namespace

const void* CDSPAudioDataPropertyValue::GetInterface(const char* interfaceID) const
{
    return const_cast<CDSPAudioDataPropertyValue*>(this)->GetInterface(interfaceID);
}

void* CDSPAudioDataPropertyValue::GetInterface(const char* interfaceID)
{
    if (IsID(interfaceID, kClassID))
        return this;
    // Points into this object, so the interface is valid only as long as the value lives. The cast
    // selects the IAudioData part before the type is lost in void*.
    if (IsID(interfaceID, CAudioDataPropertyValue::kAudioDataInterfaceID))
        return static_cast<DSP::IAudioData*>(&m_Data);
    return nullptr;
}

IDynamicPropertyValue* CDSPAudioDataPropertyValue::Clone() const
{
    // The copy owns all its samples, so the clone outlives this value.
    auto* copy = new (std::nothrow) CAudioData(m_Data);
    if (copy == nullptr)
        return nullptr;
    auto* holder = new (std::nothrow) CAudioDataPropertyValue::Holder(static_cast<DSP::IAudioData*>(copy));
    // Until the holder exists the copy belongs to this function; afterwards the holder's reference
    // covers it, hence delete here and Release below.
    if (holder == nullptr)
    {
        delete copy;
        return nullptr;
    }
    auto* value = new (std::nothrow) CAudioDataPropertyValue(holder, true);
    if (value == nullptr)
        holder->Release();
    return value;
}

bool CDSPAudioDataPropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    const auto* data = static_cast<const DSP::IAudioData*>(other.GetInterface(CAudioDataPropertyValue::kAudioDataInterfaceID));
    return data != nullptr && AudioDataEqual(&m_Data, data);
}

bool CDSPAudioDataPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteAudioData(stream, m_Data);
}

// Fails without touching the stream or m_Data.
bool CDSPAudioDataPropertyValue::DeSerialize(const Serialization::IReadDataStream&) { return false; }

} // namespace Corvel::Audio
