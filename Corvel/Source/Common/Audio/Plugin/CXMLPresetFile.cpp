#include "Audio/Plugin/CXMLPresetFile.h"

#include <new>

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "System/CScopedLock.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin
{

bool CXMLPresetFile::Load(const char* context)
{
    if (m_pOwner == nullptr)
        return false;
    // A refresh on another thread (a bank program change) destroys every user preset:
    // none may run while this one reads its own path and index.
    System::CScopedLock presets(m_pOwner->GetPresetsLock());
    return m_pOwner->LoadPresetFileAtIndex(m_FilePath.GetString(), context, m_Index);
}

void CXMLPresetFile::SetFile(std::int32_t index, const char* path)
{
    m_Index = index;
    m_FilePath = path;
    char* name = System::GetFileNameWithoutExtension(m_FilePath.GetString());
    if (name != nullptr)
        m_Name.AdoptBuffer(name);
    else
        m_Name.Clear();
}

void CXMLPresetFileList::Append(CXMLPresetFile* file)
{
    try
    {
        m_Files.push_back(file);
    }
    catch (const std::bad_alloc&)
    {
        delete file;
    }
}

void CXMLPresetFileList::Clear()
{
    for (CXMLPresetFile* file : m_Files)
        delete file;
    m_Files.clear();
}

} // namespace Corvel::Audio::Plugin
