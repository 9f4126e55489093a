/*
 * Holds a sound as a property value and offers it at a requested sample rate. The loaded data
 * stays as it was read, a converted version is made from it when the rates differ, and m_pCurrent
 * points at the one on offer or is null. SetSampleRate and DeSerialize both end in
 * UpdateConvertedData, which makes that choice. Clones share the two holders by reference count,
 * while Serialize writes the loaded data and not the converted one.
 */
#include "Audio/PluginHost/CAudioDataPropertyValue.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/InterfaceIDMatch.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <new>

namespace Corvel::Audio {

namespace {

using DataModel::Objects::IDynamicPropertyValue;

[[maybe_unused]] const bool s_AudioDataFactoryRegistered = Runtime::RegisterObjectFactory(
    CAudioDataPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CAudioDataPropertyValue, IDynamicPropertyValue>::GetInstance());

using PluginHost::IsID;

// Takes the data over: if no holder can be made the data is deleted here, so the caller must not
// touch it after a null result.
CAudioDataPropertyValue::Holder* NewHolder(DSP::IAudioData* data)
{
    auto* holder = new (std::nothrow) CAudioDataPropertyValue::Holder(data);
    if (holder == nullptr)
        delete data;
    return holder;
}

} // namespace

bool AudioDataEqual(const DSP::IAudioData* a, const DSP::IAudioData* b)
{
    // Two missing sounds are equal; a missing one and a present one are not.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->GetSampleRate() == b->GetSampleRate() && a->GetSamplesCount() == b->GetSamplesCount() &&
           DSP::AreAudioStreamsEqual(a->GetChannels(), b->GetChannels(), a->GetSamplesCount());
}

// Takes over the caller's reference to loaded: there is no AddRef here, but ReleaseHolders gives
// one back. The target starts at the data's own rate, so no conversion is due.
CAudioDataPropertyValue::CAudioDataPropertyValue(Holder* loaded, bool autoResample)
    : m_pLoaded(loaded)
    , m_pCurrent(loaded != nullptr ? &loaded->Get() : nullptr)
    , m_TargetRate(loaded != nullptr ? loaded->Get().GetSampleRate() : 0.0)
    , m_AutoResample(autoResample)
{
}

CAudioDataPropertyValue::~CAudioDataPropertyValue() { ReleaseHolders(); }

void CAudioDataPropertyValue::ReleaseHolders()
{
    if (m_pConverted != nullptr)
        m_pConverted->Release();
    if (m_pLoaded != nullptr)
        m_pLoaded->Release();
    m_pConverted = nullptr;
    m_pLoaded = nullptr;
    // It points into one of the two holders, so it must not outlive them.
    m_pCurrent = nullptr;
}

const void* CAudioDataPropertyValue::GetInterface(const char* interfaceID) const
{
    return const_cast<CAudioDataPropertyValue*>(this)->GetInterface(interfaceID);
}

void* CAudioDataPropertyValue::GetInterface(const char* interfaceID)
{
    if (IsID(interfaceID, kClassID))
        return this;
    // Null when nothing is loaded or the last conversion failed, so callers have to check.
    if (IsID(interfaceID, kAudioDataInterfaceID))
        return m_pCurrent;
    // Offered with automatic resampling on, so that without it a caller finds no rate to set
    // through this interface. The cast picks the right base before the type is lost in void*.
    if (IsID(interfaceID, DSP::ISampleRate::kInterfaceID) && m_AutoResample)
        return static_cast<DSP::ISampleRate*>(this);
    return nullptr;
}

DataModel::Objects::IDynamicPropertyValue* CAudioDataPropertyValue::Clone() const
{
    auto* clone = new (std::nothrow) CAudioDataPropertyValue();
    if (clone == nullptr)
        return nullptr;
    // Each clone needs its own references, since its destructor releases both holders. A later
    // rate change in the clone swaps its pointers and leaves this value's data alone.
    if (m_pLoaded != nullptr)
        m_pLoaded->AddRef();
    if (m_pConverted != nullptr)
        m_pConverted->AddRef();
    clone->m_pLoaded = m_pLoaded;
    clone->m_pConverted = m_pConverted;
    // The same data as this value: after a failed conversion that is none, not the
    // loaded data at a rate the clone claims not to have.
    clone->m_pCurrent = m_pCurrent;
    clone->m_TargetRate = m_TargetRate;
    clone->m_AutoResample = m_AutoResample;
    return clone;
}

bool CAudioDataPropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    if (other.GetInterface(kClassID) == nullptr)
        return false;
    // Compares the data on offer, so two values loaded from the same sound differ when their
    // target rates do.
    return AudioDataEqual(m_pCurrent, static_cast<const DSP::IAudioData*>(other.GetInterface(kAudioDataInterfaceID)));
}

bool CAudioDataPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    stream.WriteBool("autoResample", m_AutoResample);
    if (m_pLoaded == nullptr)
        return stream.WriteBool("isNull", true);
    const bool wroteFlag = stream.WriteBool("isNull", false);
    return WriteAudioData(stream, m_pLoaded->Get()) && wroteFlag;
}

bool CAudioDataPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool ok = stream.ReadBool("autoResample", m_AutoResample) || stream.IsPartial();
    // Preset from the present state, so a partial stream without the flag keeps a loaded value
    // loaded.
    bool isNull = m_pLoaded == nullptr;
    const bool found = stream.ReadBool("isNull", isNull) || stream.IsPartial();
    CAudioData* data = nullptr;
    bool result = ok && found;
    if (!isNull)
    {
        data = ReadAudioData(stream, m_pLoaded != nullptr ? &m_pLoaded->Get() : nullptr);
        result = data != nullptr;
    }
    // Must come after the read, which may draw on the loaded data. If the read gave null, the
    // value ends up empty.
    ReleaseHolders();
    if (data != nullptr)
    {
        m_pLoaded = NewHolder(data);
        if (m_pLoaded == nullptr)
            return false;
        m_pCurrent = &m_pLoaded->Get();
        // A target set earlier survives when resampling is on: with target 48000, data at 44100 is
        // converted below. With it off, the target becomes 44100 and the data is offered as read.
        if (m_TargetRate == 0.0 || !m_AutoResample)
            m_TargetRate = data->GetSampleRate();
        UpdateConvertedData();
    }
    return result;
}

void CAudioDataPropertyValue::SetSampleRate(double sampleRate)
{
    if (sampleRate == m_TargetRate)
        return;
    m_TargetRate = sampleRate;
    UpdateConvertedData();
}

void CAudioDataPropertyValue::UpdateConvertedData()
{
    // Without data the new target is merely remembered, for use by a later DeSerialize.
    if (m_pLoaded == nullptr)
        return;
    const DSP::IAudioData& loaded = m_pLoaded->Get();
    if (m_TargetRate != 0.0 && m_TargetRate != loaded.GetSampleRate())
    {
        if (m_pConverted != nullptr && m_pConverted->Get().GetSampleRate() == m_TargetRate)
        {
            m_pCurrent = &m_pConverted->Get();
            return;
        }
        if (m_pConverted != nullptr)
            m_pConverted->Release();
        m_pConverted = nullptr;
        // Cleared before the attempt, so a failed conversion offers no data instead of data at the
        // wrong rate.
        m_pCurrent = nullptr;
        // Starts from the loaded data each time, so going from 44100 to 48000 and then to 96000
        // does not pile up conversion losses.
        CAudioData* converted = ResampleAudioData(loaded, 1, m_TargetRate);
        if (converted != nullptr)
        {
            m_pConverted = NewHolder(converted);
            m_pCurrent = m_pConverted != nullptr ? &m_pConverted->Get() : nullptr;
        }
        return;
    }
    // Reached when the target is 0 or equals the loaded rate, where the loaded data serves
    // directly and the converted version is no longer needed.
    if (m_pConverted != nullptr)
        m_pConverted->Release();
    m_pConverted = nullptr;
    m_pCurrent = &m_pLoaded->Get();
}

} // namespace Corvel::Audio
