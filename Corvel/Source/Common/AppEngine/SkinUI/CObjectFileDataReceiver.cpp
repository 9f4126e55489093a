/*
 * Takes a file URL from the clipboard, filters it by extension and loads a model object from the
 * file. CanLoadData applies the filter; LoadData does not repeat it and fails only on an
 * unreadable path or a failed load. After a load, the path and name go to whichever of the two
 * model strings are set.
 */
#include "AppEngine/SkinUI/CObjectFileDataReceiver.h"

#include "Core/CStringTokenizer.h"
#include "GUI/OSXPasteboardUtils.h"
#include "GUI/TTypeNameIterator.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <cstring>

namespace Corvel::AppEngine
{

namespace
{

constexpr char kFileURLType[] = "public.file-url";

// The dropped file's path; false when the data holds none.
bool ReadDroppedPath(System::IClipboard* clipboard, Core::CCharString& path)
{
    char* text = nullptr;
    if (clipboard == nullptr || !GUI::ReadFilePathFromPasteboard(clipboard, text) || text == nullptr)
        return false;
    path.AdoptBuffer(text);
    return !path.IsEmpty();
}

// Whether the item is one of the separated list's items, whole and case-sensitive.
bool IsListItem(const Core::CCharString& list, char separator, const char* item)
{
    // Whole items are compared, so "*.wa" does not match a list that holds "*.wav".
    Core::CStringTokenizer items(list, separator);
    for (items.First(); !items.IsEnd(); items.Next())
        if (std::strcmp(items.GetToken().GetString(), item) == 0)
            return true;
    return false;
}

} // namespace

CObjectFileDataReceiver::CObjectFileDataReceiver()
{
    m_Types[0] = kFileURLType;
}

Containers::IConstValueIterator<const char*>* CObjectFileDataReceiver::GetTypes()
{
    return GUI::NewTypeNameIterator(m_Types);
}

void CObjectFileDataReceiver::SetRootFolders(const char* folders)
{
    // Empties the list first, so the folders of an earlier call do not stay in it.
    m_RootFolders.SetSize(0, true);
    System::SplitStringList(m_RootFolders, folders, ',');
}

bool CObjectFileDataReceiver::CanLoadData(System::IClipboard* clipboard)
{
    if (clipboard == nullptr || !GUI::HasFileURLData(clipboard))
        return false;
    // Without a filter the path is not read here, so an unreadable one only shows up in LoadData.
    if (m_FileTypes.IsEmpty() || std::strcmp(m_FileTypes.GetString(), "*.*") == 0)
        return true;
    Core::CCharString path;
    if (!ReadDroppedPath(clipboard, path))
        return false;
    // An extension of ".wav" gives the pattern "*.wav", which is found in "*.aif,*.wav"; ".WAV"
    // gives "*.WAV", which is not.
    Core::CCharString pattern("*");
    pattern.Append(Core::CCharString(System::GetFileExtension(path.GetString()), true).GetString());
    return IsListItem(m_FileTypes, ',', pattern.GetString());
}

bool CObjectFileDataReceiver::LoadData(System::IClipboard* clipboard)
{
    Core::CCharString path;
    if (!ReadDroppedPath(clipboard, path))
        return false;
    System::NormalizePath(path);
    // A relative form would be resolved against the working folder, not the root.
    if (!m_Loader.LoadFromFile(path.GetString()))
        return false;
    // Reached only after a successful load, so a failed drop leaves both strings at their old
    // values.
    if (m_pFilePathString != nullptr)
    {
        // A copy is made relative, because the full path is still needed for the file name below.
        Core::CCharString shown(path);
        System::MakePathRelativeToList(m_RootFolders, shown);
        m_pFilePathString->SetValue(shown.GetString());
    }
    if (m_pFileNameString != nullptr)
    {
        const Core::CCharString name(System::GetFileNameWithoutExtension(path.GetString()), true);
        m_pFileNameString->SetValue(name.GetString());
    }
    return true;
}

} // namespace Corvel::AppEngine
