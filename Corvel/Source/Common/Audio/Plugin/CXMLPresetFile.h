#pragma once

#include <cstdint>
#include <vector>

#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Core/CCharString.h"

namespace Corvel::Audio::Plugin
{

class CAudioPluginInternalsBase;

// One ".preset" file of the preset lists; loading it goes through the internals that
// scanned it.
class CXMLPresetFile : public IPreset
{
public:
    // The owner is not owned and outlives the preset.
    explicit CXMLPresetFile(CAudioPluginInternalsBase* owner) : m_pOwner(owner) {}
    CXMLPresetFile(const CXMLPresetFile&) = delete;
    CXMLPresetFile& operator=(const CXMLPresetFile&) = delete;
    ~CXMLPresetFile() override = default;

    // The file name without its extension.
    const char* GetName() const override { return m_Name.GetString(); }
    void Load() override { Load(nullptr); }
    // Makes the file the current preset, at its own index, and restores its state;
    // context null reads it as a preset. False when the file did not load. Holds the
    // owner's presets lock throughout, so that no refresh destroys the preset meanwhile.
    virtual bool Load(const char* context);

    // Stores both and derives the name.
    void SetFile(std::int32_t index, const char* path);
    const char* GetFilePath() const { return m_FilePath.GetString(); }
    // In the combined numbering; -1 until set.
    std::int32_t GetIndex() const { return m_Index; }

private:
    CAudioPluginInternalsBase* m_pOwner;
    Core::CCharString m_FilePath;
    Core::CCharString m_Name;
    std::int32_t m_Index = -1;
};

// The files of one preset list, owned; indexed like an array so that a vector adapter
// can show them as presets.
class CXMLPresetFileList
{
public:
    CXMLPresetFileList() = default;
    CXMLPresetFileList(const CXMLPresetFileList&) = delete;
    CXMLPresetFileList& operator=(const CXMLPresetFileList&) = delete;
    ~CXMLPresetFileList() { Clear(); }

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Files.size()); }
    CXMLPresetFile*& operator[](std::int32_t index) { return m_Files[static_cast<std::size_t>(index)]; }
    CXMLPresetFile* operator[](std::int32_t index) const { return m_Files[static_cast<std::size_t>(index)]; }
    // Takes ownership.
    void Append(CXMLPresetFile* file);
    void Clear();

private:
    std::vector<CXMLPresetFile*> m_Files;
};

} // namespace Corvel::Audio::Plugin
