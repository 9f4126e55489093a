/*
 * Holds one element's parameter values and name, and saves and restores the values. They live in a
 * map under a lock until UseIndexedParameters switches to a fixed array of atomics, which is read
 * and written without locking. SaveState and RestoreState share one big-endian form: a count, then
 * an id and the value's bits per parameter. Restored values first pass RestorableValue, which fits
 * them to the range the unit describes.
 */
#include "Platform/AudioUnit/AUElement.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Platform/AudioUnit/AUBase.h"
#include "Platform/AudioUnit/AUStateWords.h"

namespace
{

using AUStateWords::AppendBigEndian;
using AUStateWords::ReadBigEndian;

// A saved value as the unit can take it: within the range it describes for the parameter,
// its default for NaN. False when nothing usable is left (NaN of an undescribed parameter).
bool RestorableValue(AUBase& unit, AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterValue& value)
{
    // Starts zeroed, so the flag tests below find nothing to release when the unit refuses the id
    // without filling the record.
    AudioUnitParameterInfo info{};
    const bool described = unit.GetParameterInfo(scope, id, info) == noErr;
    // The names were made for a host, which releases them.
    if ((info.flags & kAudioUnitParameterFlag_CFNameRelease) != 0)
    {
        if ((info.flags & kAudioUnitParameterFlag_HasCFNameString) != 0 && info.cfNameString != nullptr)
            CFRelease(info.cfNameString);
        // unitName is meaningful only with the custom unit, so it is left alone for the others.
        if (info.unit == kAudioUnitParameterUnit_CustomUnit && info.unitName != nullptr)
            CFRelease(info.unitName);
    }
    // Written as a negation so that a NaN limit also ends here, as does a minimum above the
    // maximum; std::clamp needs ordered limits. The value is then kept as saved unless it is NaN.
    if (!described || !(info.minValue <= info.maxValue))
        return !std::isnan(value);
    if (std::isnan(value))
        value = info.defaultValue;
    // The described default may itself be NaN.
    if (std::isnan(value))
        return false;
    // With a range of 0 to 1, a saved 1.5 comes back as 1.
    value = std::clamp(value, info.minValue, info.maxValue);
    return true;
}

} // namespace

AUElement::AUElement(AUBase& audioUnit) : m_AudioUnit(audioUnit)
{
}

AUElement::~AUElement()
{
    if (m_Name != nullptr)
        CFRelease(m_Name);
}

// Belongs in the setup, before other threads use the element, because the array is replaced
// without a lock. Values are not carried over from the map: each parameter starts at 0.
void AUElement::UseIndexedParameters(UInt32 numberParameters)
{
    m_IndexedValues = std::make_unique<std::atomic<AudioUnitParameterValue>[]>(numberParameters);
    for (UInt32 i = 0; i < numberParameters; ++i)
        m_IndexedValues[i].store(0.0f, std::memory_order_relaxed);
    m_IndexedCount = numberParameters;
    m_Indexed = true;
    std::lock_guard<std::mutex> lock(m_MapLock);
    m_MapValues.clear();
}

UInt32 AUElement::GetNumberOfParameters() const
{
    if (m_Indexed)
        return m_IndexedCount;
    std::lock_guard<std::mutex> lock(m_MapLock);
    return static_cast<UInt32>(m_MapValues.size());
}

// The caller provides room for GetNumberOfParameters ids. With indexed parameters the ids are the
// positions themselves, 0 up to the count less one.
void AUElement::GetParameterList(AudioUnitParameterID* outList) const
{
    if (outList == nullptr)
        return;
    if (m_Indexed)
    {
        for (UInt32 i = 0; i < m_IndexedCount; ++i)
            outList[i] = i;
        return;
    }
    std::lock_guard<std::mutex> lock(m_MapLock);
    for (const auto& entry : m_MapValues)
        *outList++ = entry.first;
}

bool AUElement::HasParameter(AudioUnitParameterID id) const
{
    if (m_Indexed)
        return id < m_IndexedCount;
    std::lock_guard<std::mutex> lock(m_MapLock);
    return m_MapValues.count(id) != 0;
}

OSStatus AUElement::GetParameter(AudioUnitParameterID id, AudioUnitParameterValue& outValue) const // audio thread
{
    if (m_Indexed)
    {
        if (id >= m_IndexedCount)
            return kAudioUnitErr_InvalidParameter;
        // Relaxed order is enough, as each value stands alone and publishes no other data.
        outValue = m_IndexedValues[id].load(std::memory_order_relaxed);
        return noErr;
    }
    std::lock_guard<std::mutex> lock(m_MapLock);
    const auto found = m_MapValues.find(id);
    if (found == m_MapValues.end())
        return kAudioUnitErr_InvalidParameter;
    outValue = found->second;
    return noErr;
}

OSStatus AUElement::SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value) // audio thread
{
    if (m_Indexed)
    {
        if (id >= m_IndexedCount)
            return kAudioUnitErr_InvalidParameter;
        m_IndexedValues[id].store(value, std::memory_order_relaxed);
        return noErr;
    }
    std::lock_guard<std::mutex> lock(m_MapLock);
    // An id not seen before is added here, whereas GetParameter refuses it; in map mode, setting a
    // value is what creates the parameter.
    m_MapValues[id] = value;
    return noErr;
}

void AUElement::SaveState(CFMutableDataRef data) const
{
    const UInt32 count = GetNumberOfParameters();
    std::vector<AudioUnitParameterID> ids(count);
    GetParameterList(ids.data());
    AppendBigEndian(data, count);
    for (const AudioUnitParameterID id : ids)
    {
        AudioUnitParameterValue value = 0.0f;
        GetParameter(id, value);
        AppendBigEndian(data, id);
        // Saves the bit pattern rather than a rounded number: 1.0 goes out as 0x3F800000 and
        // returns exactly.
        AppendBigEndian(data, std::bit_cast<UInt32>(value));
    }
}

// Returns the position after the last record, where a caller can go on reading, or null when the
// count is missing or too large.
const UInt8* AUElement::RestoreState(const UInt8* data, const UInt8* end, AudioUnitScope scope)
{
    UInt32 count = 0;
    if (data == nullptr || !ReadBigEndian(data, end, count))
        return nullptr;
    // A count the bytes cannot hold is refused before anything is set.
    if (static_cast<std::size_t>(end - data) / 8 < count)
        return nullptr;
    for (UInt32 i = 0; i < count; ++i)
    {
        UInt32 id = 0;
        UInt32 bits = 0;
        ReadBigEndian(data, end, id);
        ReadBigEndian(data, end, bits);
        auto value = std::bit_cast<AudioUnitParameterValue>(bits);
        // Both words are already read here, so skipping an unknown index or unusable value leaves
        // the next record in step.
        if ((!m_Indexed || id < m_IndexedCount) && RestorableValue(m_AudioUnit, scope, id, value))
            SetParameter(id, value);
    }
    return data;
}

CFStringRef AUElement::GetName() const
{
    std::lock_guard<std::mutex> lock(m_NameLock);
    // No reference is added for the caller; the element keeps its own.
    return m_Name;
}

void AUElement::SetName(CFStringRef name)
{
    // Retaining before the old name is released keeps the string alive when the same name is set
    // again. Null clears the name.
    if (name != nullptr)
        CFRetain(name);
    CFStringRef previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_NameLock);
        previous = m_Name;
        m_Name = name;
    }
    // Released outside the lock, since dropping the last reference frees the string and that work
    // need not hold up GetName.
    if (previous != nullptr)
        CFRelease(previous);
}
