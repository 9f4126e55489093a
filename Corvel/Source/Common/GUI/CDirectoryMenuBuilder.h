#pragma once
#include <set>
#include <vector>

#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "DataModel/IDisconnect.h"
#include "Core/TCommand.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TICaptureObject.h"
#include "GUI/CFakeMenu.h"

namespace Corvel::Containers {
class IConstNamedAttributes;
}
namespace Corvel::Core {
class IMessageLog;
}
namespace Corvel::DataModel::Objects {
class CCaptureParam;
}

namespace Corvel::AppEngine {

// Fills a menu with the files under one or more folders (a sub-menu per sub-folder, an
// item per file that passes the filter) and keeps the selected file in data-model
// objects, both ways. Items recorded in the recorded menu are replayed before or after
// the files at every rebuild. Item actions point at the builder: it outlives its items.
class CDirectoryMenuBuilder : public virtual Core::IDisconnect
{
public:
    using FilePathString = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    using RootIndexParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
    // Makes the menu of a sub-folder, titled with its name; the builder hands it to the
    // menu that holds it, owned. The builder's own makes a CMenu.
    using SubMenuFactory = GUI::IMenu* (*)(const char* title);
    static GUI::IMenu* CreateMenu(const char* title);

    // A scan goes no deeper than this many folder levels below a folder to scan, and
    // lists at most this many files and sub-folders in all: a folder list that names a
    // home folder must not freeze the editor.
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxItems = 65536;

    explicit CDirectoryMenuBuilder(GUI::IMenu* menu, SubMenuFactory createSubMenu = &CreateMenu);
    CDirectoryMenuBuilder(const CDirectoryMenuBuilder&) = delete;
    CDirectoryMenuBuilder& operator=(const CDirectoryMenuBuilder&) = delete;
    ~CDirectoryMenuBuilder() override;

    // "directories", "file_types" and "root_path", each a list separated by ";".
    void Configure(const Containers::IConstNamedAttributes& attributes);
    // The text that tells configurations apart (builders shared per configuration).
    static Core::CCharString GetConfigurationKey(const Containers::IConstNamedAttributes& attributes);

    void SetFilePathString(FilePathString* string);
    FilePathString* GetFilePathString() const { return m_pFilePathString; }
    void SetFileNameString(FilePathString* string);
    void SetSelectionParam(DataModel::Objects::CCaptureParam* param);
    void SetRootIndexParam(RootIndexParam* param);
    // Where a scan that stops at a bound says so (not owned; null: nowhere).
    void SetMessageLog(Core::IMessageLog* log) { m_pMessageLog = log; }

    void Refresh();
    void Select(int index);
    void Disconnect() override;

    int GetSelectedIndex() const { return m_SelectedIndex; }
    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }

    bool m_CheckSelected = true;
    bool m_SubItemsFirst = false;
    // The skin's own items of the file menu.
    CFakeMenu m_RecordedMenu;

private:
    struct SEntry
    {
        Core::CCharString path;
        Core::CCharString title;
        int itemIndex = -1;
        GUI::IMenu* menu = nullptr;
        int rootIndex = -1;
    };
    struct SScan
    {
        int items = 0;
        bool tooDeep = false;
        bool tooMany = false;
    };

    void ScanDirectory(const Core::CCharString& folder, GUI::IMenu* menu, int depth, SScan& scan);
    int FindEntry(const char* path, int root) const;
    int GetRootFromParam() const;
    void CheckEntry(int index, bool checked);
    void OnSelectionParamChanged();
    void OnFilePathChanged();

    Core::CCharStringArray m_Folders;
    std::set<Core::CCharString> m_FileTypes;
    Core::CCharStringArray m_Roots;
    GUI::IMenu* m_pMenu;
    SubMenuFactory m_CreateSubMenu;
    Core::TCommand<CDirectoryMenuBuilder> m_SelectionParamCommand;
    Core::TCommand<CDirectoryMenuBuilder> m_FilePathCommand;
    std::vector<SEntry> m_Entries;
    FilePathString* m_pFilePathString = nullptr;
    FilePathString* m_pFileNameString = nullptr;
    DataModel::Objects::CCaptureParam* m_pSelectionParam = nullptr;
    RootIndexParam* m_pRootIndexParam = nullptr;
    Core::IMessageLog* m_pMessageLog = nullptr;
    int m_SelectedIndex = -1;
};

} // namespace Corvel::AppEngine
