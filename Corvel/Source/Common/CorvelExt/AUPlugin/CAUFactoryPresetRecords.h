#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Platform/AudioUnit/AudioUnitTypes.h"

namespace CorvelExt::AUPlugin
{

// The factory preset records handed to the host. A host may keep an array of record
// addresses from an earlier call, so records are only ever appended and stay valid
// (with their names) for the life of the instance; a preset whose number and name did
// not change keeps its record.
class CAUFactoryPresetRecords
{
public:
    CAUFactoryPresetRecords() = default;
    CAUFactoryPresetRecords(const CAUFactoryPresetRecords&) = delete;
    CAUFactoryPresetRecords& operator=(const CAUFactoryPresetRecords&) = delete;
    ~CAUFactoryPresetRecords();

    // The record for preset number (>= 0) with this name (null reads as empty); null
    // when memory runs out.
    const AUPreset* Provide(std::int32_t number, const char* name);
    // Every record made so far, the replaced ones included.
    std::int32_t GetRecordCount() const { return static_cast<std::int32_t>(m_Records.size()); }

private:
    struct CRecord
    {
        AUPreset preset;
        std::string name;
    };

    std::deque<CRecord> m_Records;
    // Newest record per preset number, null where none was made yet.
    std::vector<CRecord*> m_Current;
};

} // namespace CorvelExt::AUPlugin
