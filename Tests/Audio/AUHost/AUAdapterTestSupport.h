#pragma once

// Shared by the adapter, state and preset file tests: fake units with one parameter whose
// value the class info carries, partial streams, scratch folders.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Audio/AUHost/CAUComponentID.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/AUHost/Fakes/CFakeAudioUnit.h"
#include "Tests/Support/MemoryStreamHelpers.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Audio::AUHost::AdapterTest {

inline constexpr AudioUnitParameterID kLevel = 3;

// A fake effect of its own subtype (names and configurations stay per subtype), with the
// parameter kLevel in 0..10.
inline FakeAU::CFakeAudioUnitConfig MakeConfig(const char* subType, const char* name = "Acme Audio: Fake Unit")
{
    FakeAU::CFakeAudioUnitConfig config;
    config.description = CAUComponentID{CAUComponentID::Code("aufx"), CAUComponentID::Code(subType),
                                        CAUComponentID::Code("Acme")}
                             .ToDescription();
    config.name = name;
    FakeAU::FakeParameter level;
    level.id = kLevel;
    level.name = "Level";
    level.maxValue = 10.0f;
    level.defaultValue = 1.0f;
    config.parameters.push_back(level);
    return config;
}

inline CAUComponentID IDOf(const FakeAU::CFakeAudioUnitConfig& config)
{
    return {config.description.componentType, config.description.componentSubType,
            config.description.componentManufacturer};
}

inline AudioUnitParameterValue Level(AudioUnit unit)
{
    AudioUnitParameterValue value = -1.0f;
    AudioUnitGetParameter(unit, kLevel, kAudioUnitScope_Global, 0, &value);
    return value;
}

inline bool SetLevel(AudioUnit unit, AudioUnitParameterValue value)
{
    return AudioUnitSetParameter(unit, kLevel, kAudioUnitScope_Global, 0, value, 0) == noErr;
}

using CPartialStream = Corvel::Test::CPartialMemStream;
using Corvel::Test::ReadDataBytes;

// Copies the six values of a saved state that the stream holds.
inline void CopyState(const Serialization::IReadDataStream& from, Serialization::CMemDataObject& to)
{
    std::int32_t number = 0;
    for (const char* name : {"version", "auId.type", "auId.subType", "auId.manufacturer"})
        if (from.ReadInt32(name, number))
            to.WriteInt32(name, number);
    bool bypassed = false;
    if (from.ReadBool("bypassed", bypassed))
        to.WriteBool("bypassed", bypassed);
    std::string chunk;
    if (ReadDataBytes(from, "chunk", chunk))
        to.WriteData("chunk", chunk.data(), chunk.size());
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A temporary folder, removed with everything in it.
class CScratch : public Corvel::Test::CTemporaryFolder
{
public:
    bool Ok() const { return !Folder().empty(); }
    const std::string& Folder() const { return CTemporaryFolder::Path(); }
    std::string Path(const std::string& name) const { return *this / name; }
    // Makes the folders of a relative path.
    bool MakeFolders(const std::string& relative) const
    {
        std::error_code error;
        std::filesystem::create_directories(*this / relative, error);
        return !error;
    }
};

inline bool HavePlistlib()
{
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

} // namespace Corvel::Audio::AUHost::AdapterTest
