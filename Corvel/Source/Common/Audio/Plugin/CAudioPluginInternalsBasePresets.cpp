/*
 * Keeps the lists of preset files, tracks the current preset, and saves, loads and switches
 * presets. One overall index numbers the factory presets first and the user presets after them,
 * and the folders directly inside the user folder form the banks that program changes address.
 * InitPresets scans the factory folder; each refresh scans the user folder again and then finds
 * the current index anew from the stored path. Some methods call others while holding the presets
 * lock, so that lock has to be re-entrant.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/IAudioPluginStaticSettings.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/CXmlDataObject.h"
#include "System/CScopedLock.h"
#include "System/CSortedDirectoryWalker.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// Includes the dot, because IsPresetFileName compares from the last dot onwards.
constexpr const char* kPresetExtension = ".preset";
constexpr const char* kDefaultPresetName = "Default";
constexpr const char* kDefaultPresetFile = "Default.preset";
// The context a document gets when the caller names none.
constexpr const char* kPresetContext = "Preset";
// The context of the "Default" preset, used by SaveDefaultPreset and by LoadInitialState.
constexpr const char* kInitContext = "Init";
// The walker's order by the name before its extension.
constexpr int kSortByName = 1;

// A preset file is named "<name>.preset", the extension compared with case.
bool IsPresetFileName(const char* name)
{
    // Only the last dot counts: "a.b.preset" passes, while "a.preset.bak" and "a.PRESET" do not.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, kPresetExtension) == 0;
}

// The folder, normalised, with one "/" after it; empty for no folder.
Core::CCharString RootPrefix(const char* folder)
{
    Core::CCharString root(folder != nullptr ? folder : "");
    if (root.IsEmpty())
        return root;
    System::NormalizePath(root);
    // The closing slash keeps a folder from matching a longer name: "/p/User/" is no prefix of
    // "/p/UserOld/x.preset".
    root.Append("/");
    return root;
}

// Folds only the letters A to Z; all other bytes have to be equal. A text shorter than the prefix
// fails at its terminating zero, so nothing is read past its end.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        unsigned char a = static_cast<unsigned char>(*text);
        unsigned char b = static_cast<unsigned char>(*prefix);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// The user presets folder joined with "Default.preset", normalised; empty without a
// user folder, so that no relative "Default.preset" is ever written or deleted.
Core::CCharString DefaultPresetPath(const IAudioPluginDataPath& paths)
{
    Core::CCharString path(paths.GetUserPresetsFolderPath());
    if (path.IsEmpty())
        return path;
    System::AppendPathComponent(path, kDefaultPresetFile);
    System::NormalizePath(path);
    return path;
}

// A preset document: root "Preset", attribute layout, read and written in a context.
class CPresetDocument
{
public:
    explicit CPresetDocument(const char* context) : m_Document("Preset", 0)
    {
        m_Context.SetValue("ApplicativeContext", context != nullptr ? context : kPresetContext);
        m_Document.SetContext(&m_Context);
    }

    Serialization::CXmlDataObject& Get() { return m_Document; }

private:
    // Declared before the document, which is given a pointer to it, so the context is built first
    // and destroyed last.
    Containers::CNamedAttributes m_Context;
    Serialization::CXmlDataObject m_Document;
};

} // namespace

// The factory list is filled here and RefreshPresets leaves it alone, so its size stays the offset
// at which the user indices begin.
void CAudioPluginInternalsBase::InitPresets()
{
    const IAudioPluginDataPath& paths = m_StaticSettings.GetFilePaths();
    const char* factoryFolder = paths.GetFactoryPresetsFolderPath();
    {
        System::CScopedLock presets(m_PresetsLock);
        ScanPresetsFolder(factoryFolder, m_FactoryPresetsFolder, m_FactoryPresetFiles, 0, nullptr);
    }

    // Undecided, the option follows where the last factory "Default" lies: in a
    // sub-folder whose name begins with "Factory", the factory presets have moved there.
    if (m_Options.factoryPresetsSubfolder == 2)
    {
        m_Options.factoryPresetsSubfolder = 0;
        // Goes backwards because a scan lists a folder's own files after those of its sub-folders.
        // A "Default" directly in the factory folder is therefore met first and leaves the option
        // at 0.
        for (std::int32_t i = m_FactoryPresetFiles.GetCount() - 1; i >= 0; --i)
        {
            const CXMLPresetFile* preset = m_FactoryPresetFiles[i];
            if (std::strcmp(preset->GetName(), kDefaultPresetName) != 0)
                continue;
            Core::CCharString relative(preset->GetFilePath());
            const Core::CCharString root(factoryFolder);
            // A relative path such as "Factory Bank/Default.preset" sets the option to 1, while
            // "Pads/Default.preset" leaves it at 0.
            if (!root.IsEmpty() && System::MakeRelativePath(relative, root.GetString()) &&
                std::strncmp(relative.GetString(), "Factory", 7) == 0)
                m_Options.factoryPresetsSubfolder = 1;
            break;
        }
    }
    RefreshPresets();
}

// Fills the folder tree and the flat list together and returns the number of presets added. With
// groups given, each direct sub-folder and then the folder's own files become a bank, noted by its
// first overall index. With base 4, a sub-folder holding 2 presets, an empty one and 3 files of
// its own, the groups are 4, 6 and 6, and the result is 5.
std::int32_t CAudioPluginInternalsBase::ScanPresetsFolder(const char* folderPath, CPresetFolder& node,
                                                          CXMLPresetFileList& list, std::int32_t base,
                                                          std::vector<std::int32_t>* groups)
{
    if (folderPath == nullptr || *folderPath == '\0')
        return 0;
    System::CSortedDirectoryWalker walker(folderPath, kSortByName);
    std::int32_t count = 0;

    // Sub-folders first, so that the flat list holds a folder's sub-folders before its
    // own files.
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const char* name = walker.GetCurrent();
        if (!walker.IsCurrentDirectory() || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::int32_t position = node.GetSubFolders().GetCount();
        node.SetSubFolderCount(position + 1);
        // The count is read back because growing the array may fail. The remaining sub-folders are
        // then left out, but the folder's own files are still scanned.
        if (node.GetSubFolders().GetCount() != position + 1)
            break;
        CPresetFolder& child = node.GetSubFolder(position);
        child.SetName(name);
        Core::CCharString subFolder(folderPath);
        System::AppendPathComponent(subFolder, name);
        // Deeper folders get no banks of their own, hence the null groups; their presets belong to
        // the bank of the sub-folder above. The base is passed on unchanged, since the shared list
        // already supplies the growing position.
        const std::int32_t found = ScanPresetsFolder(subFolder.GetString(), child, list, base, nullptr);
        // Here count does not yet include this sub-folder, so it marks where its presets begin. An
        // empty sub-folder still takes a bank number.
        if (groups != nullptr)
            groups->push_back(base + count);
        count += found;
    }

    bool groupAdded = false;
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const char* name = walker.GetCurrent();
        if (walker.IsCurrentDirectory() || !IsPresetFileName(name))
            continue;
        // Opened at the first preset file, so a folder without preset files of its own adds no
        // bank for them.
        if (groups != nullptr && !groupAdded)
        {
            groups->push_back(base + count);
            groupAdded = true;
        }
        auto* preset = new (std::nothrow) CXMLPresetFile(this);
        if (preset == nullptr)
            break;
        Core::CCharString path(folderPath);
        System::AppendPathComponent(path, name);
        const std::int32_t position = list.GetCount();
        // The preset is told its overall index, whereas the folder node below stores the position
        // in this list, without the base.
        preset->SetFile(base + position, path.GetString());
        list.Append(preset);
        if (list.GetCount() != position + 1)
            break;
        const std::int32_t item = node.GetItems().GetCount();
        node.SetItemCount(item + 1);
        node.GetItem(item) = position;
        ++count;
    }
    return count;
}

// Rebuilds the user side from disk. Pointers into the user list do not survive this, so whoever
// uses one has to hold the presets lock meanwhile.
void CAudioPluginInternalsBase::RefreshPresets()
{
    {
        System::CScopedLock presets(m_PresetsLock);
        // Dropped before the list is cleared, because it may point to a user preset that is about
        // to be destroyed.
        m_pDefaultPreset = nullptr;
        m_UserPresetFiles.Clear();
        m_UserPresetsFolder.SetSubFolderCount(0);
        m_UserPresetsFolder.SetItemCount(0);
        m_UserPresetGroups.clear();
        ScanPresetsFolder(m_StaticSettings.GetFilePaths().GetUserPresetsFolderPath(), m_UserPresetsFolder,
                          m_UserPresetFiles, m_FactoryPresetFiles.GetCount(), &m_UserPresetGroups);

        // Only a "Default" lying directly in the user folder stands for the user.
        const auto& rootItems = m_UserPresetsFolder.GetItems();
        for (std::int32_t i = 0; i < rootItems.GetCount() && m_pDefaultPreset == nullptr; ++i)
        {
            CXMLPresetFile* preset = m_UserPresetFiles[rootItems.GetAt(i)];
            if (std::strcmp(preset->GetName(), kDefaultPresetName) == 0)
                m_pDefaultPreset = preset;
        }
        // Falls back to the factory presets, again from the end, so that a file directly in the
        // factory folder wins over one in a sub-folder.
        for (std::int32_t i = m_FactoryPresetFiles.GetCount() - 1; i >= 0 && m_pDefaultPreset == nullptr; --i)
        {
            if (std::strcmp(m_FactoryPresetFiles[i]->GetName(), kDefaultPresetName) == 0)
                m_pDefaultPreset = m_FactoryPresetFiles[i];
        }
    }
    // Files may have come or gone and shifted the numbering, so the index is found again from the
    // path.
    LookUpCurrentPresetIndex();
}

// Hands out a duplicate made under the lock, so the caller holds no pointer into a string that
// another thread may replace.
char* CAudioPluginInternalsBase::GetCurrentPresetName() const
{
    System::CScopedLock presets(const_cast<System::CCriticalSection&>(m_PresetsLock));
    return m_CurrentPresetName.Duplicate();
}

char* CAudioPluginInternalsBase::GetCurrentPresetFilePath() const
{
    System::CScopedLock presets(const_cast<System::CCriticalSection&>(m_PresetsLock));
    return m_CurrentPresetFilePath.Duplicate();
}

std::int32_t CAudioPluginInternalsBase::GetCurrentPresetBank() const
{
    System::CScopedLock presets(const_cast<System::CCriticalSection&>(m_PresetsLock));
    return m_CurrentPresetBank;
}

std::vector<std::int32_t> CAudioPluginInternalsBase::GetUserPresetGroups() const
{
    System::CScopedLock presets(const_cast<System::CCriticalSection&>(m_PresetsLock));
    return m_UserPresetGroups;
}

// Null and an empty path both mean no current preset file: the index becomes -1 and the bank 0,
// while the name stays as it was.
void CAudioPluginInternalsBase::SetCurrentPresetFilePath(const char* path)
{
    {
        System::CScopedLock presets(m_PresetsLock);
        m_CurrentPresetFilePath = path != nullptr ? path : "";
    }
    LookUpCurrentPresetIndex();
}

// Turns the stored path into an overall index, or -1 when it is not found. The folder prefix picks
// the list without regard to case, but the whole path then has to match exactly. With 4 factory
// presets, the third user preset gets 4 + 2 = 6.
void CAudioPluginInternalsBase::LookUpCurrentPresetIndex()
{
    std::int32_t index = -1;
    {
        System::CScopedLock presets(m_PresetsLock);
        if (!m_CurrentPresetFilePath.IsEmpty())
        {
            const IAudioPluginDataPath& paths = m_StaticSettings.GetFilePaths();
            const Core::CCharString roots[] = {RootPrefix(paths.GetFactoryPresetsFolderPath()),
                                               RootPrefix(paths.GetUserPresetsFolderPath())};
            const CXMLPresetFileList* lists[] = {&m_FactoryPresetFiles, &m_UserPresetFiles};
            const std::int32_t offsets[] = {0, m_FactoryPresetFiles.GetCount()};
            const char* current = m_CurrentPresetFilePath.GetString();
            for (int r = 0; r < 2; ++r)
            {
                // An empty folder would be "/", the prefix of every path.
                if (roots[r].IsEmpty() || !StartsWithNoCase(current, roots[r].GetString()))
                    continue;
                const CXMLPresetFileList& list = *lists[r];
                for (std::int32_t i = 0; i < list.GetCount(); ++i)
                {
                    if (std::strcmp(list[i]->GetFilePath(), current) == 0)
                    {
                        index = offsets[r] + i;
                        break;
                    }
                }
                break;
            }
        }
    }
    SelectPresetIndex(index);
}

// Stores the index and works out the name and the bank from it. An index at or past the total
// keeps the old name, so one found before the lists shrank is not used to read them.
void CAudioPluginInternalsBase::SelectPresetIndex(std::int32_t index)
{
    {
        System::CScopedLock presets(m_PresetsLock);
        m_CurrentPresetIndex.store(index);
        const std::int32_t factoryCount = m_FactoryPresetFiles.GetCount();
        const std::int32_t total = factoryCount + m_UserPresetFiles.GetCount();
        std::int32_t bank = 0;
        if (index < 0)
        {
            // A preset file that is in neither list still shows a name, taken from its path.
            if (!m_CurrentPresetFilePath.IsEmpty())
            {
                if (char* name = System::GetFileNameWithoutExtension(m_CurrentPresetFilePath.GetString()))
                    m_CurrentPresetName.AdoptBuffer(name);
            }
        }
        else if (index < factoryCount)
            m_CurrentPresetName = m_FactoryPresetFiles[index]->GetName();
        else if (index < total)
        {
            m_CurrentPresetName = m_UserPresetFiles[index - factoryCount]->GetName();
            // The bank is the number of groups that begin at or before the index. With groups at 4
            // and 6, index 5 lies in bank 1 and index 7 in bank 2; factory presets stay in bank 0.
            for (const std::int32_t first : m_UserPresetGroups)
                bank += first <= index ? 1 : 0;
        }
        m_CurrentPresetBank = bank;
    }
    // Sent after this method's own lock is released, though a caller such as SelectPreset may
    // still hold it.
    m_PresetChangedEvent.Notify();
}

// Takes no lock: the caller must hold the presets lock for as long as it uses the pointer.
CXMLPresetFile* CAudioPluginInternalsBase::GetPresetAt(std::int32_t index) const
{
    const std::int32_t factoryCount = m_FactoryPresetFiles.GetCount();
    if (index < 0)
        return nullptr;
    if (index < factoryCount)
        return m_FactoryPresetFiles[index];
    if (index - factoryCount < m_UserPresetFiles.GetCount())
        return m_UserPresetFiles[index - factoryCount];
    return nullptr;
}

bool CAudioPluginInternalsBase::SelectPreset(std::int32_t index)
{
    // Held while the preset loads, so that no refresh destroys it meanwhile.
    System::CScopedLock presets(m_PresetsLock);
    const std::int32_t total = m_FactoryPresetFiles.GetCount() + m_UserPresetFiles.GetCount();
    // An index outside the range goes to the other end and not to a remainder: with 12 presets, 12
    // and 14 both become 0, and -1 becomes 11.
    if (index >= total)
        index = 0;
    else if (index < 0)
        index = total > 0 ? total - 1 : 0;
    if (CXMLPresetFile* preset = GetPresetAt(index))
        return preset->Load(nullptr);
    // With no presets the index is 0 here and there is nothing to load, but listeners are still
    // notified.
    SelectPresetIndex(index);
    return false;
}

// From index 0 this asks for -1, which SelectPreset turns into the last preset; from -1, with none
// selected, it ends there too.
bool CAudioPluginInternalsBase::SelectPreviousPreset()
{
    return SelectPreset(GetCurrentPresetIndex() - 1);
}

bool CAudioPluginInternalsBase::SelectNextPreset()
{
    return SelectPreset(GetCurrentPresetIndex() + 1);
}

// Bank 0 is the factory list, and bank n is the n-th user group. With 4 factory presets, groups at
// 4 and 6 and 9 presets in all, bank 1 program 1 selects 4 + 1 = 5. Bank 2 program 3 does nothing,
// because that bank holds only 9 - 6 = 3 presets.
void CAudioPluginInternalsBase::ApplyProgramChange(std::int32_t bank, std::int32_t program)
{
    if (bank < 0 || program < 0)
        return;
    std::int32_t target = -1;
    {
        System::CScopedLock presets(m_PresetsLock);
        std::int32_t start = 0;
        std::int32_t end = m_FactoryPresetFiles.GetCount();
        if (bank >= 1)
        {
            // Banks are counted from a fresh scan, as the user folder may have changed. This takes
            // the presets lock a second time on the same thread.
            RefreshPresets();
            const auto groups = static_cast<std::int32_t>(m_UserPresetGroups.size());
            if (bank > groups)
                return;
            start = m_UserPresetGroups[static_cast<std::size_t>(bank - 1)];
            end = bank < groups ? m_UserPresetGroups[static_cast<std::size_t>(bank)]
                                : m_FactoryPresetFiles.GetCount() + m_UserPresetFiles.GetCount();
        }
        if (program < end - start)
            target = start + program;
    }
    if (target >= 0)
        SelectPreset(target);
}

// The path must not be null; SavePresetFile replaces a null one with an empty string beforehand.
void CAudioPluginInternalsBase::ReportPresetNotSaved(const char* path)
{
    Core::IMessageLog* log = m_pPresetsLog.load();
    if (log == nullptr)
        return;
    Core::CCharString text("The preset was not saved: \"");
    text.Append(path);
    text.Append("\".");
    log->Log(0, text.GetString(), 0);
}

// Returns true only when the file has been written. A null or empty path counts as a failed save:
// it is reported and nothing is written.
bool CAudioPluginInternalsBase::SavePresetFile(const char* path, const char* context)
{
    if (path == nullptr)
        path = "";
    Core::CCharString normalized(path);
    System::NormalizePath(normalized);
    // Saving to the default preset's path without naming a context counts as an "Init" save, just
    // as SaveDefaultPreset does it.
    if (context == nullptr && !normalized.IsEmpty() &&
        normalized == DefaultPresetPath(m_StaticSettings.GetFilePaths()))
        context = kInitContext;

    // The new name and path go into the document an "Init" context writes; a save that
    // fails gives them back.
    Core::CCharString previousName;
    Core::CCharString previousPath;
    {
        System::CScopedLock presets(m_PresetsLock);
        previousName = m_CurrentPresetName;
        previousPath = m_CurrentPresetFilePath;
        char* name = System::GetFileNameWithoutExtension(normalized.GetString());
        if (name != nullptr)
            m_CurrentPresetName.AdoptBuffer(name);
        m_CurrentPresetFilePath = path;
    }

    bool saved = false;
    {
        CPresetDocument document(context);
        // With saveState off, Serialize is not called and the document is written without the
        // state, which is not a failure.
        const bool written = !m_Options.saveState || Serialize(document.Get());
        saved = written && !normalized.IsEmpty() && document.Get().SaveFile(path);
    }

    if (!saved)
    {
        {
            System::CScopedLock presets(m_PresetsLock);
            m_CurrentPresetName = previousName;
            m_CurrentPresetFilePath = previousPath;
        }
        ReportPresetNotSaved(path);
    }
    // After a success this lists the new file and finds its index; after a failure it works from
    // the restored path.
    RefreshPresets();
    m_PresetChangedEvent.Notify();
    return saved;
}

// The -1 says that the index is not known and has to be looked up from the path.
bool CAudioPluginInternalsBase::LoadPresetFile(const char* path, const char* context)
{
    return LoadPresetFileAtIndex(path, context, -1);
}

bool CAudioPluginInternalsBase::LoadPresetFileAtIndex(const char* path, const char* context,
                                                      std::int32_t index)
{
    if (path == nullptr || *path == '\0')
        return false;
    // The file is read before anything changes, so one that cannot be loaded leaves the current
    // preset as it was.
    CPresetDocument document(context);
    if (!document.Get().LoadFile(path))
        return false;
    {
        System::CScopedLock presets(m_PresetsLock);
        m_CurrentPresetFilePath = path;
    }
    // Settled before DeSerialize, so the index, name and bank already follow the new path while
    // the state is being read.
    if (index >= 0)
        SelectPresetIndex(index);
    else
        LookUpCurrentPresetIndex();
    DeSerialize(document.Get());
    m_PresetChangedEvent.Notify();
    return true;
}

// Without a user folder the path is empty, so the save fails and is reported.
bool CAudioPluginInternalsBase::SaveDefaultPreset()
{
    const Core::CCharString path = DefaultPresetPath(m_StaticSettings.GetFilePaths());
    return SavePresetFile(path.GetString(), kInitContext);
}

bool CAudioPluginInternalsBase::LoadInitialState()
{
    {
        // Held while the preset loads, since a refresh on another thread could destroy it.
        System::CScopedLock presets(m_PresetsLock);
        if (m_pDefaultPreset != nullptr)
        {
            m_pDefaultPreset->Load(kInitContext);
            return true;
        }
    }
    // The model is off while the defaults are written and comes back on only if it was on before,
    // so a disabled model stays disabled.
    const bool modelEnabled = m_pModel != nullptr && m_pModel->IsEnabled();
    if (modelEnabled)
        m_pModel->SetEnabled(false);
    ResetInputsToDefaults();
    if (modelEnabled)
        m_pModel->SetEnabled(true);
    return true;
}

void CAudioPluginInternalsBase::ResetDefaultPreset()
{
    const Core::CCharString path = DefaultPresetPath(m_StaticSettings.GetFilePaths());
    // A missing file is as good as a deleted one.
    if (!path.IsEmpty())
        std::remove(path.GetString());
    // Drops the entry of the deleted file; a factory "Default" becomes the default preset if there
    // is one.
    RefreshPresets();
}

} // namespace Corvel::Audio::Plugin
