#include "GUI/CDirectoryMenuBuilder.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "Core/CStringTokenizer.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/IMessageLog.h"
#include "Core/INotify.h"
#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "GUI/CMenu.h"
#include "System/CSortedDirectoryWalker.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

namespace Corvel::AppEngine {

namespace {

using SelectCommand = Core::TArgCommand<CDirectoryMenuBuilder, int>;

// Names before their extension, so "a.wav" comes before "a b.wav".
constexpr int kSortByName = 1;

template <class Object, class Value>
void WriteCaptured(Object* object, Value value)
{
    if (object == nullptr)
        return;
    object->BeginCapture();
    object->SetValue(value);
    object->EndCapture();
}

// "*.wav" reads .wav; ".*" lets every file pass and ends the list.
template <class Visit>
void ForEachFileType(const char* text, Visit visit)
{
    const Core::CCharString source(text);
    Core::CStringTokenizer tokens(source, ';');
    for (tokens.First(); !tokens.IsEnd(); tokens.Next()) {
        Core::CCharString type(tokens.GetToken());
        type.Replace("*.", ".");
        if (type == ".*") {
            visit(nullptr);
            return;
        }
        if (!type.IsEmpty())
            visit(&type);
    }
}

void AppendItems(Core::CCharString& key, const Core::CCharStringArray& items)
{
    for (int i = 0; i < items.GetCount(); ++i)
        key.Append(items[i]);
}

} // namespace

GUI::IMenu* CDirectoryMenuBuilder::CreateMenu(const char* title)
{
    return new (std::nothrow) GUI::CMenu(title);
}

CDirectoryMenuBuilder::CDirectoryMenuBuilder(GUI::IMenu* menu, SubMenuFactory createSubMenu)
    : m_pMenu(menu)
    , m_CreateSubMenu(createSubMenu)
    , m_SelectionParamCommand(this, &CDirectoryMenuBuilder::OnSelectionParamChanged)
    , m_FilePathCommand(this, &CDirectoryMenuBuilder::OnFilePathChanged)
{
}

CDirectoryMenuBuilder::~CDirectoryMenuBuilder() = default;

void CDirectoryMenuBuilder::Configure(const Containers::IConstNamedAttributes& attributes)
{
    m_Folders.SetSize(0, true);
    m_FileTypes.clear();
    m_Roots.SetSize(0, true);
    System::SplitStringList(m_Folders, attributes.GetValue("directories"), ';');
    ForEachFileType(attributes.GetValue("file_types"), [&](const Core::CCharString* type) {
        if (type == nullptr)
            m_FileTypes.clear();
        else
            m_FileTypes.insert(*type);
    });
    System::SplitStringList(m_Roots, attributes.GetValue("root_path"), ';');
}

Core::CCharString CDirectoryMenuBuilder::GetConfigurationKey(const Containers::IConstNamedAttributes& attributes)
{
    Core::CCharStringArray folders;
    Core::CCharStringArray roots;
    System::SplitStringList(folders, attributes.GetValue("directories"), ';');
    System::SplitStringList(roots, attributes.GetValue("root_path"), ';');
    Core::CCharString types;
    ForEachFileType(attributes.GetValue("file_types"), [&](const Core::CCharString* type) {
        if (type == nullptr)
            types.Clear();
        else
            types.Append(*type);
    });

    Core::CCharString key("directories=[");
    AppendItems(key, folders);
    key.Append("]-filetypes=[");
    key.Append(types);
    key.Append("]-root_path=[");
    AppendItems(key, roots);
    key.Append("]");
    return key;
}

void CDirectoryMenuBuilder::SetFilePathString(FilePathString* string)
{
    Core::ICommand* command = &m_FilePathCommand;
    if (m_pFilePathString != nullptr)
        m_pFilePathString->GetValueChangedEvent().Disconnect(command, false);
    m_pFilePathString = string;
    OnFilePathChanged();
    if (m_pFilePathString != nullptr)
        m_pFilePathString->GetValueChangedEvent().Connect(m_FilePathCommand);
}

void CDirectoryMenuBuilder::SetFileNameString(FilePathString* string)
{
    m_pFileNameString = string;
}

void CDirectoryMenuBuilder::SetSelectionParam(DataModel::Objects::CCaptureParam* param)
{
    Core::ICommand* command = &m_SelectionParamCommand;
    if (m_pSelectionParam != nullptr)
        m_pSelectionParam->GetValueChangedEvent().Disconnect(command, false);
    m_pSelectionParam = param;
    if (m_pSelectionParam != nullptr)
        m_pSelectionParam->GetValueChangedEvent().Connect(m_SelectionParamCommand);
}

void CDirectoryMenuBuilder::SetRootIndexParam(RootIndexParam* param)
{
    m_pRootIndexParam = param;
}

void CDirectoryMenuBuilder::Disconnect()
{
    SetFilePathString(nullptr);
    m_pFileNameString = nullptr;
    SetSelectionParam(nullptr);
    m_pRootIndexParam = nullptr;
}

int CDirectoryMenuBuilder::GetRootFromParam() const
{
    return m_pRootIndexParam != nullptr ? static_cast<int>(m_pRootIndexParam->GetValue()) : -1;
}

void CDirectoryMenuBuilder::Refresh()
{
    Core::CCharString current;
    if (m_SelectedIndex >= 0 && m_SelectedIndex < GetEntryCount())
        current = m_Entries[static_cast<std::size_t>(m_SelectedIndex)].path;
    else
        m_SelectedIndex = -1;
    if (m_pFilePathString != nullptr) {
        current = m_pFilePathString->GetValue();
        System::NormalizePath(current);
    }

    if (m_pMenu != nullptr)
        m_pMenu->RemoveAllItems(false);
    m_RecordedMenu.ApplyTo(nullptr);
    m_Entries.clear();

    if (m_SubItemsFirst)
        m_RecordedMenu.ApplyTo(m_pMenu);
    SScan scan;
    for (int i = 0; i < m_Folders.GetCount() && m_pMenu != nullptr; ++i)
        ScanDirectory(m_Folders[i], m_pMenu, 0, scan);
    if (m_pMessageLog != nullptr) {
        if (scan.tooDeep)
            m_pMessageLog->Log(1, ("The file menu does not show folders more than " + std::to_string(kMaxDepth) +
                                   " levels deep")
                                      .c_str(),
                               0);
        if (scan.tooMany)
            m_pMessageLog->Log(
                1, ("The file menu stopped at " + std::to_string(kMaxItems) + " files and folders").c_str(), 0);
    }

    if (m_pSelectionParam != nullptr)
        m_pSelectionParam->GetInfo().SetMaxValue(static_cast<double>(GetEntryCount() - 1));

    const int found = FindEntry(current, GetRootFromParam());
    const int previous = m_SelectedIndex;
    m_SelectedIndex = -1;
    if (found != previous) {
        Select(found);
    } else if (found != -1 && m_CheckSelected) {
        CheckEntry(found, true);
        m_SelectedIndex = found;
    }

    if (!m_SubItemsFirst)
        m_RecordedMenu.ApplyTo(m_pMenu);
}

void CDirectoryMenuBuilder::ScanDirectory(const Core::CCharString& folder, GUI::IMenu* menu, int depth, SScan& scan)
{
    // One reading of the folder serves both passes, sub-folders first, then files; the
    // names stay the walker's while it lives.
    std::vector<const char*> folders;
    std::vector<const char*> files;
    System::CSortedDirectoryWalker walker(folder, kSortByName);
    for (walker.First(); !walker.IsEnd(); walker.Next())
        (walker.IsCurrentDirectory() ? folders : files).push_back(walker.GetCurrent());

    for (const char* name : folders) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (depth + 1 > kMaxDepth) {
            scan.tooDeep = true;
            break;
        }
        if (scan.items >= kMaxItems) {
            scan.tooMany = true;
            return;
        }
        GUI::IMenu* subMenu = m_CreateSubMenu != nullptr ? m_CreateSubMenu(name) : nullptr;
        if (subMenu == nullptr)
            continue;
        ++scan.items;
        menu->AddSubMenu(subMenu, true);
        Core::CCharString path(folder);
        System::AppendPathComponent(path, name);
        ScanDirectory(path, subMenu, depth + 1, scan);
    }

    for (const char* name : files) {
        Core::CCharString path(folder);
        System::AppendPathComponent(path, name);
        const Core::CCharString extension(System::GetFileExtension(path), true);
        if (!m_FileTypes.empty() && m_FileTypes.find(extension) == m_FileTypes.end())
            continue;
        SEntry entry;
        entry.title.AdoptBuffer(System::GetFileNameWithoutExtension(path));
        if (entry.title.IsEmpty())
            continue;
        if (scan.items >= kMaxItems) {
            scan.tooMany = true;
            return;
        }
        ++scan.items;
        const int index = GetEntryCount();
        entry.rootIndex = System::MakePathRelativeToList(m_Roots, path);
        entry.path = std::move(path);
        auto* action = new DataModel::Objects::CAction(
            new Core::TArgCommandWrapper<SelectCommand>(SelectCommand(this, &CDirectoryMenuBuilder::Select), index));
        action->GetInfo().SetName(entry.title);
        entry.itemIndex = menu->AddItem(action, true, nullptr);
        entry.menu = menu;
        m_Entries.push_back(std::move(entry));
    }
}

int CDirectoryMenuBuilder::FindEntry(const char* path, int root) const
{
    int anyRoot = -1;
    for (int i = 0; i < GetEntryCount(); ++i) {
        const SEntry& entry = m_Entries[static_cast<std::size_t>(i)];
        if (!(entry.path == path))
            continue;
        if (root == -1 || entry.rootIndex == root)
            return i;
        if (anyRoot == -1)
            anyRoot = i;
    }
    return anyRoot;
}

void CDirectoryMenuBuilder::CheckEntry(int index, bool checked)
{
    if (index < 0 || index >= GetEntryCount())
        return;
    const SEntry& entry = m_Entries[static_cast<std::size_t>(index)];
    if (entry.itemIndex >= 0 && entry.menu != nullptr)
        entry.menu->SetItemChecked(entry.itemIndex, checked);
}

void CDirectoryMenuBuilder::Select(int index)
{
    if (index >= 0 && index < GetEntryCount()) {
        const SEntry& entry = m_Entries[static_cast<std::size_t>(index)];
        WriteCaptured(m_pRootIndexParam, static_cast<double>(entry.rootIndex));
        // Both set aside while written, so that our own writes do not come back as a
        // second selection (and a second gesture on every object).
        FilePathString* path = std::exchange(m_pFilePathString, nullptr);
        WriteCaptured(path, entry.path.GetString());
        m_pFilePathString = path;
        WriteCaptured(m_pFileNameString, entry.title.GetString());
        DataModel::Objects::CCaptureParam* selection = std::exchange(m_pSelectionParam, nullptr);
        WriteCaptured(selection, static_cast<double>(index));
        m_pSelectionParam = selection;
    }
    if (m_CheckSelected && index != m_SelectedIndex) {
        CheckEntry(m_SelectedIndex, false);
        CheckEntry(index, true);
        m_SelectedIndex = index;
    }
}

void CDirectoryMenuBuilder::OnSelectionParamChanged()
{
    if (m_pSelectionParam == nullptr)
        return;
    const int value = static_cast<int>(m_pSelectionParam->GetValue());
    if (value < 0 || value >= GetEntryCount())
        return;
    Select(value);
    if (m_pMenu == nullptr)
        return;
    // Menus hand out their own providers, which notify.
    if (auto* event = dynamic_cast<Core::INotify*>(&m_pMenu->GetItemSelectedEvent()))
        event->Notify();
}

void CDirectoryMenuBuilder::OnFilePathChanged()
{
    if (m_pFilePathString == nullptr)
        return;
    Core::CCharString value(m_pFilePathString->GetValue());
    System::NormalizePath(value);
    if (m_SelectedIndex < 0 || m_SelectedIndex >= GetEntryCount() ||
        !(m_Entries[static_cast<std::size_t>(m_SelectedIndex)].path == value))
        Select(FindEntry(value, GetRootFromParam()));
}

} // namespace Corvel::AppEngine
