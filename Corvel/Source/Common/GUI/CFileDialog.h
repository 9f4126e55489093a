#pragma once
#include <memory>
#include <vector>

#include "Core/CCharString.h"

namespace Corvel::GUI {
class IWindow;
}

namespace Corvel::GUI::Dialogs {

// The settings and the modal run shared by the open and the save dialog. All operations but
// Show only store settings; they persist between runs. Main thread only.
class CFileDialog
{
public:
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // True when the user accepted: `*path` is then the chosen path as a new[] text the caller
    // frees with delete[]; otherwise null. The owner is unused.
    bool Show(IWindow* owner, char** path);

    // No title for null.
    void SetTitle(const char* utf8);
    // Null clears them; a path is normalised.
    void SetInitialFolder(const char* path);
    // May be a full path: the panel then opens in its folder with its name proposed.
    void SetInitialFile(const char* path);
    // ";"-separated patterns such as "*.preset"; each call adds to the allowed types, and "*"
    // or an empty part allows every type from then on.
    void SetFileTypes(const char* patterns);
    // The description is not shown on this platform.
    void SetFileTypes(const char* description, const char* patterns);
    // Added to a chosen name whose last component has no extension.
    void SetDefaultExtension(const char* extension);
    void SetTreatPackagesAsDirectories(bool treat);
    // Callers say whether they open (true) or save; it changes nothing on this platform.
    void SetOpenDialog(bool open);

    // The stored settings. Null allowed types: every type.
    const std::vector<Core::CCharString>* GetAllowedTypes() const { return m_pAllowedTypes.get(); }
    const Core::CCharString& GetInitialFolder() const { return m_InitialFolder; }
    const Core::CCharString& GetInitialFile() const { return m_InitialFile; }
    const Core::CCharString& GetDefaultExtension() const { return m_DefaultExtension; }
    bool GetTreatPackagesAsDirectories() const { return m_TreatPackagesAsDirectories; }

    // The folder and the file name the panel opens on: a full-path initial file, or one with
    // no initial folder, gives its own folder (with the final "/") and its last component.
    void GetStartLocation(Core::CCharString& folder, Core::CCharString& name) const;
    // The path Show hands back for the panel's choice, with the default extension added.
    Core::CCharString CompletePath(const char* chosen) const;

protected:
    // Takes over a panel of count 1 (null without a display) and releases it at the end.
    explicit CFileDialog(void* panel);
    // Runs the panel modally on the start location; true when the user pressed OK.
    virtual bool RunModal() = 0;
    void* GetPanel() const { return m_pPanel; }
    // The allowed types as the panels take them: null-terminated, empty for every type (the
    // caller then passes null); valid while the settings stay.
    std::vector<const char*> GetNativeTypeList() const;

private:
    void* m_pPanel;
    std::unique_ptr<std::vector<Core::CCharString>> m_pAllowedTypes;
    Core::CCharString m_InitialFolder;
    Core::CCharString m_InitialFile;
    Core::CCharString m_DefaultExtension;
    bool m_TreatPackagesAsDirectories = true;
};

} // namespace Corvel::GUI::Dialogs
