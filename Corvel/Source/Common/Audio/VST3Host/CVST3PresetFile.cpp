/*
 * Reads and writes .vstpreset files for one component and its controller. Load brackets the
 * restore with BeginRestore and EndRestore on the parameter adapter, and Save first flushes the
 * processor's parameter changes. Adapter and processor are optional, but without a component both
 * methods return false.
 */
#include "Audio/VST3Host/CVST3PresetFile.h"

#include <cstdio>

#include "Audio/VST3Host/CVST3AudioProcessor.h"
#include "Audio/VST3Host/CVST3HostParamsAdapter.h"
#include "Audio/VST3Host/VST3PluginFolders.h"
#include "Platform/VST3/CFileStream.h"
#include "Platform/VST3/CPresetFile.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::VST3Host {

CVST3PresetFile::CVST3PresetFile(const VST3::Iid& classId, VST3::IComponent* component,
                                 VST3::IEditController* controller)
    : m_ClassId(classId), m_pComponent(component), m_pController(controller), m_DefaultFolder(GetVST3PluginsFolder())
{
    // Without a plug-in folder, "presets" would be a relative path and depend on the working
    // directory.
    if (m_DefaultFolder.IsEmpty())
        return;
    Core::CCharString presets(m_DefaultFolder);
    System::AppendPathComponent(presets, "presets");
    // Tested once, here: a presets folder created later is not picked up by this object.
    if (System::IsDirectory(presets))
        m_DefaultFolder = presets;
}

const char* CVST3PresetFile::GetFileTypes() const
{
    return "*.vstpreset";
}

const char* CVST3PresetFile::GetDefaultFolder() const
{
    return m_DefaultFolder.GetString();
}

bool CVST3PresetFile::Load(const char* path)
{
    if (m_pComponent == nullptr || path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    VST3::CFileStream stream(file);
    // Even a refused file may have restored the component before the controller refused.
    if (m_pParameters != nullptr)
        m_pParameters->BeginRestore();
    const bool loaded = VST3::CPresetFile::LoadPreset(&stream, m_ClassId, m_pComponent, m_pController);
    // Runs whether or not the load succeeded, so that each BeginRestore gets its end.
    if (m_pParameters != nullptr)
        m_pParameters->EndRestore();
    stream.release();
    return loaded;
}

bool CVST3PresetFile::Save(const char* path)
{
    if (m_pComponent == nullptr || path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    VST3::CFileStream stream(file);
    // Must come before SavePreset, so that changes still waiting in the processor are passed on
    // before the component's state is written.
    if (m_pProcessor != nullptr)
        m_pProcessor->FlushParameterChanges();
    const bool saved = VST3::CPresetFile::SavePreset(&stream, m_ClassId, m_pComponent, m_pController);
    // Buffered data reaches the disk only here: a full disk shows up as a failed close.
    const bool closed = stream.Close();
    stream.release();
    return saved && closed;
}

void CVST3PresetFile::Detach()
{
    // The pointers are cleared, not released. From here on, the null component makes Load and Save
    // return false before they open a file.
    m_pComponent = nullptr;
    m_pController = nullptr;
    m_pParameters = nullptr;
    m_pProcessor = nullptr;
}

} // namespace Corvel::Audio::VST3Host
