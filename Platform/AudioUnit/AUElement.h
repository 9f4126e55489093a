#pragma once

// An element of a unit's scope: its parameter values and its name. Indexed parameters
// (ids 0..n-1) are plain atomics, read and written from any thread without a lock;
// parameters found by id are made on first set and guarded by a lock (not for the
// render thread).

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CFData.h"

class AUBase;
class AUIOElement;

class AUElement
{
public:
    explicit AUElement(AUBase& audioUnit);
    AUElement(const AUElement&) = delete;
    AUElement& operator=(const AUElement&) = delete;
    virtual ~AUElement();

    AUBase& GetAudioUnit() const { return m_AudioUnit; }
    virtual AUIOElement* AsIOElement() { return nullptr; }

    // Switches to numberParameters indexed parameters, all 0. Not while rendering.
    void UseIndexedParameters(UInt32 numberParameters);
    bool UsesIndexedParameters() const { return m_Indexed; }
    UInt32 GetNumberOfParameters() const;
    // Ids in ascending order; outList holds GetNumberOfParameters entries.
    void GetParameterList(AudioUnitParameterID* outList) const;
    bool HasParameter(AudioUnitParameterID id) const;
    // kAudioUnitErr_InvalidParameter for an id the element does not have.
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitParameterValue& outValue) const; // audio thread (indexed)
    // Indexed: kAudioUnitErr_InvalidParameter beyond the count; by id: made when missing.
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value); // audio thread (indexed)

    // Parameter values as big-endian (count, then id and value bits per parameter).
    void SaveState(CFMutableDataRef data) const;
    // Reads what SaveState wrote from [data, end); sets the parameters the element has
    // (indexed) or any (by id). A value the unit describes in scope (GetParameterInfo) is
    // kept within its range, NaN becoming its default; a NaN of an undescribed parameter
    // leaves the value alone. Returns the first byte after, or null when truncated.
    const UInt8* RestoreState(const UInt8* data, const UInt8* end, AudioUnitScope scope);

    // The element's name (retained); null when it has none.
    CFStringRef GetName() const;
    // Retains the name (null clears it).
    void SetName(CFStringRef name);
    bool HasName() const { return GetName() != nullptr; }

private:
    AUBase& m_AudioUnit;
    bool m_Indexed = false;
    UInt32 m_IndexedCount = 0;
    std::unique_ptr<std::atomic<AudioUnitParameterValue>[]> m_IndexedValues;
    mutable std::mutex m_MapLock;
    std::map<AudioUnitParameterID, AudioUnitParameterValue> m_MapValues;
    mutable std::mutex m_NameLock;
    CFStringRef m_Name = nullptr;
};
