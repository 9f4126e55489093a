#include "Audio/VSTHost/CVSTPluginPropertyValue.h"

#include "Audio/PluginHost/InterfaceIDMatch.h"
#include "Audio/PluginHost/KeptPluginState.h"
#include "Audio/PluginHost/PluginSlotStreaming.h"
#include "Audio/PluginHost/RelocatePluginModule.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Audio/VSTHost/CVSTPluginFileChecker.h"
#include "Audio/VSTHost/CVSTStateData.h"
#include "Audio/VSTHost/VSTPluginFolders.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "System/CScopedLock.h"
#include "System/FileHelpers.h"
#include "System/IFindFileCheck.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <cstring>
#include <filesystem>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace Corvel::Audio::VSTHost {

namespace {

namespace fs = std::filesystem;
using DataModel::Objects::IDynamicPropertyValue;
using PluginHost::IAudioPluginPropertyValue;

[[maybe_unused]] const bool s_RegisteredAsValue = Runtime::RegisterObjectFactory(
    CVSTPluginPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CVSTPluginPropertyValue, IDynamicPropertyValue>::GetInstance());
[[maybe_unused]] const bool s_RegisteredAsSlot = Runtime::RegisterObjectFactory(
    CVSTPluginPropertyValue::kClassID, IAudioPluginPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CVSTPluginPropertyValue, IAudioPluginPropertyValue>::GetInstance());

// Plug-in folders nested deeper than this are not searched: a link loop or a huge tree
// must not stall a document load.
constexpr int kMaxSearchDepth = 16;

// Takes over a new[] text.
Core::CCharString Adopt(char* text)
{
    return text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
}

using PluginHost::IsID;

// Depth first through plain folders (never links, never ".vst" bundles) for a module
// file or ".vst" folder that has one of the names or, with a check, that the check accepts.
bool FindModuleInFolder(const fs::path& folder, const std::string& name, const std::string& bundleName,
                        System::IFindFileCheck* check, int depth, Core::CCharString& found)
{
    if (depth > kMaxSearchDepth)
        return false;
    std::error_code error;
    fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return false;
    for (const fs::directory_entry& entry : entries)
    {
        const std::string entryName = entry.path().filename().string();
        if (entry.is_symlink(error))
        {
            // A linked module is a candidate, judged by where it leads (see
            // RelocatePluginModule); a linked folder is not entered.
            if (entry.is_directory(error))
                continue;
        }
        else if (entry.is_directory(error))
        {
            // A ".vst" folder is a module itself: compared, never entered.
            if (entry.path().extension() != ".vst")
            {
                if (FindModuleInFolder(entry.path(), name, bundleName, check, depth + 1, found))
                    return true;
                continue;
            }
        }
        else if (!entry.is_regular_file(error))
            continue;
        const std::string folderText = folder.string();
        const bool matches = check != nullptr ? check->Check(folderText.c_str(), entryName.c_str())
                                              : entryName == name || entryName == bundleName;
        if (matches)
        {
            found = entry.path().string().c_str();
            return true;
        }
    }
    return false;
}

// The folder index where the module was found (path rewritten), or -1.
int FindModuleInList(const Core::CCharStringArray& folders, Core::CCharString& path, System::IFindFileCheck* check)
{
    try
    {
        const std::string name = Adopt(System::GetFileName(path.GetString())).GetString();
        // A saved path does not tell a module file from a ".vst" folder holding one.
        const std::string bundleName =
            std::string(Adopt(System::GetFileNameWithoutExtension(path.GetString())).GetString()) + ".vst";
        for (std::int32_t i = 0; i < folders.GetCount(); ++i)
        {
            Core::CCharString found;
            if (!folders[i].IsEmpty() && FindModuleInFolder(fs::path(folders[i].GetString()), name, bundleName, check, 0, found))
            {
                path = found;
                return i;
            }
        }
    }
    catch (const std::exception&) // out of memory or an unreadable name: not found
    {
    }
    return -1;
}

// The folders as the rule for document paths takes them; none when out of memory, so
// that nothing loads.
std::vector<std::string> VSTFolderTexts(const Core::CCharStringArray& folders)
{
    std::vector<std::string> texts;
    try
    {
        texts.reserve(static_cast<std::size_t>(folders.GetCount()));
        for (std::int32_t i = 0; i < folders.GetCount(); ++i)
            texts.emplace_back(folders[i].GetString());
    }
    catch (const std::bad_alloc&)
    {
        texts.clear();
    }
    return texts;
}

bool IsInsideVSTFolderList(const char* path, const Core::CCharStringArray& folders)
{
    return IsInsideFolders(path, VSTFolderTexts(folders));
}

// Names of the preferences' folder list, in the order they are tried.
constexpr const char* kVSTFolderPreferenceNames[] = {"vst_plugins_paths", "vst_plugins_paths_x64",
                                                     "vst_plugins_path", "vst_plugins_path_x64"};

// How a moved module is looked for.
struct CModuleSearch
{
    std::int32_t pluginID;
    const Core::CCharStringArray& folderList;
    std::vector<std::string> folderTexts;

    bool IsInsideFolders(const char* path) const { return VSTHost::IsInsideFolders(path, folderTexts); }
    Core::CCharStringArray GetFolders() const { return folderList; }
    int Find(const Core::CCharStringArray& folders, Core::CCharString& path, System::IFindFileCheck* check) const
    {
        return FindModuleInList(folders, path, check);
    }
    CVSTPluginFileChecker MakeChecker(const char* missingPath) const { return {missingPath, pluginID}; }
};

} // namespace

void FormatUnsignedDecimal(std::int32_t value, Core::CCharString& text, bool replace)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << static_cast<std::uint32_t>(value);
    if (replace)
        text = stream.str().c_str();
    else
        text.Append(stream.str().c_str());
}

CVSTPluginPropertyValue::CVSTPluginPropertyValue() = default;

CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other)
    : CAudioPluginPropertyValue(other)
    , m_Path(other.m_Path)
    , m_PluginName(other.m_PluginName)
    , m_PluginID(other.m_PluginID)
    , m_pKeptState(other.m_pKeptState != nullptr ? PluginHost::DuplicateKeptState(*other.m_pKeptState) : nullptr)
    , m_AutoScaleEditor(other.m_AutoScaleEditor)
{
    const System::CScopedLock guard(other.m_PreferencesLock);
    m_pPreferencesFolders = other.m_pPreferencesFolders;
}

CVSTPluginPropertyValue::~CVSTPluginPropertyValue()
{
    m_pKeptState.reset();
}

const void* CVSTPluginPropertyValue::GetInterface(const char* interfaceID) const
{
    return const_cast<CVSTPluginPropertyValue*>(this)->GetInterface(interfaceID);
}

void* CVSTPluginPropertyValue::GetInterface(const char* interfaceID)
{
    if (IsID(interfaceID, kClassID))
        return this;
    if (IsID(interfaceID, PluginHost::IPluginEditorScaling::kInterfaceID))
        return static_cast<PluginHost::IPluginEditorScaling*>(this);
    return CAudioPluginPropertyValue::GetInterface(interfaceID);
}

IDynamicPropertyValue* CVSTPluginPropertyValue::Clone() const
{
    try
    {
        return new CVSTPluginPropertyValue(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

Core::CCharString CVSTPluginPropertyValue::GetPluginName() const
{
    return PluginHost::GetSlotPluginName(GetHeldPlugin(), m_PluginName, m_Path.GetString());
}

void CVSTPluginPropertyValue::ReloadPlugin()
{
    if (m_Path.IsEmpty())
        return;
    // A held plug-in's module was accepted when it loaded; a missing one named by a
    // document loads only from the plug-in folders.
    const bool mayLoad = HasPlugin() || IsInsideVSTFolderList(m_Path.GetString(), GetFolderList());
    const Core::CCharString path(m_Path);
    const std::int32_t pluginID = m_PluginID;
    AttachVSTAdapter(nullptr, path.GetString(), pluginID);
    if (mayLoad)
        LoadVSTPlugin(path.GetString(), pluginID);
}

void CVSTPluginPropertyValue::ConnectPreferences(const Runtime::INamedObjectsFactory& preferences)
{
    {
        const System::CScopedLock guard(m_PreferencesLock);
        if (m_pPreferencesFolders != nullptr)
            return;
    }
    using ConstString = DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    const char* interfaceID = DataModel::ModelInterfaceIDs::kConstString;
    for (const char* name : kVSTFolderPreferenceNames)
    {
        // Looked up without our lock: the lookup waits for the preferences' own thread.
        void* object = preferences.CreateObject(name, interfaceID, nullptr);
        if (object == nullptr)
            continue;
        std::shared_ptr<const Core::CCharString> folders;
        try
        {
            const char* text = static_cast<ConstString*>(object)->GetValue();
            folders = std::make_shared<const Core::CCharString>(text != nullptr ? text : "");
        }
        catch (const std::bad_alloc&) // not connected: the system's folders stay
        {
        }
        preferences.DestroyObject(object, interfaceID);
        const System::CScopedLock guard(m_PreferencesLock);
        if (m_pPreferencesFolders == nullptr)
            m_pPreferencesFolders = std::move(folders);
        return;
    }
}

void CVSTPluginPropertyValue::DisconnectPreferences()
{
    std::shared_ptr<const Core::CCharString> released;
    const System::CScopedLock guard(m_PreferencesLock);
    released.swap(m_pPreferencesFolders);
}

bool CVSTPluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Every write is attempted; a failed one leaves the rest of the slot saved.
    SaveCommonAttributes(stream);
    const Serialization::ISerialize* state = PluginHost::GetStateToSave(GetHeldPlugin(), m_pKeptState);
    PluginHost::WritePluginSlot(
        stream, kTypeName, MakeStoredPath(m_Path.GetString(), GetFolderList()).GetString(),
        [this](Serialization::IWriteDataStream& out) { out.WriteInt32("pluginID", m_PluginID); }, state,
        GetStateObjectName(m_PluginID).GetString(), GetPluginName().GetString(), m_AutoScaleEditor);
    return true;
}

bool CVSTPluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    bool changed = LoadCommonAttributes(stream);

    if (!stream.ReadBool("autoScaleEditor", m_AutoScaleEditor) && !partial)
        m_AutoScaleEditor = false;

    char* text = nullptr;
    if (stream.ReadString("type", text))
        Adopt(text);

    std::int32_t pluginID = partial ? m_PluginID : 0;
    text = nullptr;
    const bool pathRead = stream.ReadString("path", text);
    const Core::CCharString storedPath = Adopt(pathRead ? text : nullptr);
    const bool idRead = stream.ReadInt32("pluginID", pluginID);

    if (pathRead || idRead)
    {
        const Core::CCharStringArray folders = GetFolderList();
        const Core::CCharString fullPath = pathRead ? ResolveStoredPath(storedPath.GetString(), folders) : m_Path;
        if (!(fullPath == m_Path) || pluginID != m_PluginID)
        {
            if (fullPath.IsEmpty())
            {
                // No module named: the slot is empty, with nothing to keep.
                ReleasePlugin();
                m_pKeptState.reset();
                m_Path.Clear();
                if (pluginID != m_PluginID)
                    m_PluginName.Clear();
                m_PluginID = pluginID;
            }
            else
            {
                const Core::CCharString modulePath = RelocateModule(fullPath, pluginID, folders);
                LoadStoredVSTPlugin(modulePath.GetString(), pluginID, folders);
            }
            // The plug-in was made afresh with the settings just read.
            changed = false;
        }
    }

    if (HasPlugin() && changed && GetRequestedConfig().sampleRate > 0.0)
        ReloadPlugin();

    return PluginHost::ReadPluginSlotState(stream, pathRead, [this, &stream] { return ReadState(stream); },
                                           m_PluginName);
}

bool CVSTPluginPropertyValue::ReadState(const Serialization::IReadDataStream& stream)
{
    Serialization::IDeSerialize* target = GetHeldPlugin();
    if (target == nullptr)
        target = m_pKeptState.get();
    return PluginHost::ReadPluginState(stream, target, GetStateObjectName(m_PluginID).GetString());
}

bool CVSTPluginPropertyValue::LoadVSTPlugin(const char* modulePath, std::int32_t pluginID)
{
    CVSTPluginAdapter* adapter =
        modulePath != nullptr && *modulePath != '\0' ? CreateVSTPluginAdapter(modulePath, pluginID) : nullptr;
    return InstallLoaded(adapter, modulePath, pluginID);
}

bool CVSTPluginPropertyValue::LoadStoredVSTPlugin(const char* modulePath, std::int32_t pluginID,
                                                  const Core::CCharStringArray& folders)
{
    if (IsInsideVSTFolderList(modulePath, folders))
        return LoadVSTPlugin(modulePath, pluginID);
    return InstallLoaded(nullptr, modulePath, pluginID);
}

bool CVSTPluginPropertyValue::InstallLoaded(CVSTPluginAdapter* adapter, const char* modulePath,
                                            std::int32_t pluginID)
{
    // The plug-in made may not be the one asked for (a plain module ignores the shell id).
    const std::int32_t resultID = adapter != nullptr ? adapter->GetUniqueID() : pluginID;
    // Another plug-in's state must not reach the new one.
    if (adapter != nullptr && resultID != m_PluginID)
        m_pKeptState.reset();
    if (resultID != m_PluginID)
        m_PluginName.Clear();
    AttachVSTAdapter(adapter, modulePath, resultID);
    return HasPlugin();
}

void CVSTPluginPropertyValue::AttachVSTAdapter(CVSTPluginAdapter* adapter, const char* modulePath,
                                               std::int32_t pluginID)
{
    // The path may be our own.
    const Core::CCharString path(modulePath != nullptr ? modulePath : "");
    if (adapter == nullptr)
        PluginHost::KeepPluginState(m_pKeptState, GetHeldPlugin(), pluginID == m_PluginID);
    m_Path = path;
    m_PluginID = pluginID;
    ReleasePlugin();
    if (adapter == nullptr)
        return;

    m_PluginID = adapter->GetUniqueID();
    m_PluginName = adapter->GetProductInfo().GetName();
    if (!SetPlugin(adapter))
        return;
    // PreparePlugin does nothing until the slot knows a sample rate.
    PreparePlugin(!PluginHost::HoldsKeptState(m_pKeptState));
    PluginHost::ReplayKeptState(m_pKeptState, GetHeldPlugin());
}

bool CVSTPluginPropertyValue::LocateVSTPlugin(const char* modulePath)
{
    if (modulePath == nullptr || *modulePath == '\0')
        return false;
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(modulePath, m_PluginID);
    if (adapter == nullptr)
        return false;
    if (adapter->GetUniqueID() != m_PluginID)
    {
        delete adapter;
        return false;
    }
    AttachVSTAdapter(adapter, modulePath, m_PluginID);
    return true;
}

Core::CCharString CVSTPluginPropertyValue::GetStateObjectName(std::int32_t pluginID)
{
    Core::CCharString name("plugin");
    FormatUnsignedDecimal(pluginID, name, false);
    return name;
}

Core::CCharStringArray CVSTPluginPropertyValue::GetFolderList() const
{
    Core::CCharStringArray list;
    std::shared_ptr<const Core::CCharString> preferred;
    {
        const System::CScopedLock guard(m_PreferencesLock);
        preferred = m_pPreferencesFolders;
    }
    try
    {
        if (preferred != nullptr)
        {
            System::SplitStringList(list, preferred->GetString(), ';');
            return list;
        }
        const std::vector<std::string> folders = GetVSTPluginFolders();
        list.Resize(static_cast<std::int32_t>(folders.size()), nullptr);
        for (std::size_t i = 0; i < folders.size(); ++i)
        {
            Core::CCharString folder(folders[i].c_str());
            System::NormalizePath(folder);
            list[static_cast<std::int32_t>(i)] = folder;
        }
    }
    catch (const std::bad_alloc&) // no folders, so nothing loads from a document
    {
        list.Resize(0, nullptr);
    }
    return list;
}

Core::CCharString CVSTPluginPropertyValue::MakeStoredPath(const char* modulePath, const Core::CCharStringArray& folders)
{
    if (modulePath == nullptr || *modulePath == '\0')
        return Core::CCharString();
    Core::CCharString path(modulePath);
    System::NormalizePath(path);
    // Compared with case: another case is another folder here, and a path saved relative
    // to it would name another module when read back.
    for (std::int32_t i = 0; i < folders.GetCount(); ++i)
    {
        Core::CCharString folder = folders[i];
        System::EnsureTrailingSlash(folder);
        if (folder.GetLength() > 1 && std::strncmp(path.GetString(), folder.GetString(), folder.GetLength()) == 0)
        {
            const Core::CCharString inside(path.GetString() + folder.GetLength());
            path = inside;
            break;
        }
    }
    Core::CCharString stored = Adopt(System::GetDirectoryPath(path.GetString()));
    const Core::CCharString name = Adopt(System::GetFileNameWithoutExtension(path.GetString()));
    System::AppendPathComponent(stored, name.GetString());
    System::ConvertBackslashes(stored);
    return stored;
}

Core::CCharString CVSTPluginPropertyValue::ResolveStoredPath(const char* storedPath,
                                                             const Core::CCharStringArray& folders)
{
    if (storedPath == nullptr || *storedPath == '\0')
        return Core::CCharString();
    Core::CCharString path(storedPath);
    System::NormalizePath(path);
    // The saved path has no extension: a plain module, else a ".vst" folder holding one.
    Core::CCharString bundle(path);
    bundle.Append(".vst");
    path.Append(".");
    path.Append(kFileExtension);
    if (System::IsAbsolutePath(path.GetString()))
        return System::FileExists(path.GetString()) || !System::FileExists(bundle.GetString()) ? path : bundle;
    for (const Core::CCharString* candidate : {&path, &bundle})
    {
        Core::CCharString resolved(*candidate);
        if (System::ResolvePathInList(folders, resolved, true, -1) >= 0)
            return resolved;
    }
    // Not installed anywhere: under the first folder, where the search starts from its
    // name. A path that climbs out of the folders stays relative and never loads.
    System::ResolvePathInList(folders, path, false, -1);
    return path;
}

Core::CCharString CVSTPluginPropertyValue::RelocateModule(const Core::CCharString& modulePath, std::int32_t pluginID,
                                                          const Core::CCharStringArray& folders)
{
    return PluginHost::RelocatePluginModule(modulePath, GetVSTRelocationCache(),
                                            CModuleSearch{pluginID, folders, VSTFolderTexts(folders)});
}

} // namespace Corvel::Audio::VSTHost
