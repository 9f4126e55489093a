#pragma once

// Shared by the adapter, state and preset file tests: fake units with one parameter whose
// value the class info carries, partial streams, scratch folders.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Audio/AUHost/CAUComponentID.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/AUHost/Fakes/CFakeAudioUnit.h"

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

// A memory stream that says it holds only part of a state.
class CPartialStream : public Serialization::CMemDataObject
{
public:
    bool IsPartial() const override { return true; }
};

// Binary data as bytes; false when the value is missing.
inline bool ReadBytes(const Serialization::IReadDataStream& stream, const char* name, std::string& bytes)
{
    void* data = nullptr;
    std::uint64_t size = 0;
    if (!stream.ReadData64(name, data, size))
        return false;
    bytes.assign(static_cast<const char*>(data), size);
    delete[] static_cast<char*>(data);
    return true;
}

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
    if (ReadBytes(from, "chunk", chunk))
        to.WriteData("chunk", chunk.data(), chunk.size());
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A temporary folder, removed with everything in it.
class CScratch
{
public:
    CScratch()
    {
        char pattern[] = "/tmp/auadapter-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_Folder = pattern;
    }
    ~CScratch()
    {
        if (!m_Folder.empty())
            Remove(m_Folder);
    }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

    bool Ok() const { return !m_Folder.empty(); }
    const std::string& Folder() const { return m_Folder; }
    std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
    // Makes the folders of a relative path, one by one.
    bool MakeFolders(const std::string& relative) const
    {
        std::string path = m_Folder;
        std::size_t start = 0;
        while (start < relative.size())
        {
            const std::size_t end = relative.find('/', start);
            path += "/" + relative.substr(start, end - start);
            if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return true;
    }

private:
    static void Remove(const std::string& path)
    {
        if (DIR* folder = opendir(path.c_str()))
        {
            while (dirent* entry = readdir(folder))
            {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    Remove(path + "/" + name);
            }
            closedir(folder);
            rmdir(path.c_str());
        }
        else
            std::remove(path.c_str());
    }

    std::string m_Folder;
};

inline bool HavePlistlib()
{
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

} // namespace Corvel::Audio::AUHost::AdapterTest
