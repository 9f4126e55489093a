/*
 * Holds the settings of a native file panel and runs it modally. The title goes straight to the
 * panel, while the other settings are kept as members between runs. Show passes on the package
 * setting, calls the subclass's RunModal and completes the chosen path. GetStartLocation and
 * GetNativeTypeList put the stored settings into the form a panel needs.
 */
#include "GUI/CFileDialog.h"

#include <cstring>

#include "GUI/DialogPath.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "System/PathHelpers.h"

namespace Corvel::GUI::Dialogs {

namespace {

using NativeUI::Detail::Sel;

// Takes over a new[] text of the path helpers.
Core::CCharString Adopt(char* text) { return text != nullptr ? Core::CCharString(text, true) : Core::CCharString(); }

} // namespace

CFileDialog::CFileDialog(void* panel) : m_pPanel(panel) {}

CFileDialog::~CFileDialog()
{
    // Gives up the reference taken over in the constructor; with a null panel the message does
    // nothing.
    NativeUI::objc_msgSend(static_cast<NativeUI::id>(m_pPanel), Sel("release"));
}

bool CFileDialog::Show(IWindow*, char** path)
{
    // Without a place for the result the panel is not shown at all.
    if (path == nullptr)
        return false;
    *path = nullptr;
    Private::CScopedAutoreleasePool pool;
    // Sent at each run, as the setter only stores the flag and may have been called since the last
    // one.
    NativeUI::objc_msgSend<void, NativeUI::BOOL>(static_cast<NativeUI::id>(m_pPanel),
                                                 Sel("setTreatsFilePackagesAsDirectories:"),
                                                 m_TreatPackagesAsDirectories ? NativeUI::YES : NativeUI::NO);
    if (!RunModal())
        return false;
    const char* chosen = NativeUI::objc_msgSend<const char*>(static_cast<NativeUI::id>(m_pPanel), Sel("URL"));
    if (chosen == nullptr)
        return false;
    *path = CompletePath(chosen).Detach();
    return true;
}

void CFileDialog::SetTitle(const char* utf8)
{
    if (utf8 == nullptr)
        return;
    Private::CScopedAutoreleasePool pool;
    NativeUI::objc_msgSend<void, const char*>(static_cast<NativeUI::id>(m_pPanel), Sel("setTitle:"), utf8);
}

void CFileDialog::SetInitialFolder(const char* path) { StoreDialogPath(m_InitialFolder, path); }

void CFileDialog::SetInitialFile(const char* path) { StoreDialogPath(m_InitialFile, path); }

void CFileDialog::SetFileTypes(const char* patterns)
{
    // Made before the parts are looked at: an empty text leaves an empty array, not none.
    if (m_pAllowedTypes == nullptr) {
        m_pAllowedTypes = std::make_unique<std::vector<Core::CCharString>>();
        m_pAllowedTypes->reserve(3);
    }
    if (patterns == nullptr || *patterns == '\0')
        return;
    const char* part = patterns;
    for (;;) {
        // Cuts the text at each ";" and strips "*.": "*.wav;*.aif" adds "wav" and "aif".
        const char* end = std::strchr(part, ';');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - part) : std::strlen(part);
        Core::CCharString type;
        type.AppendBytes(part, static_cast<std::int32_t>(length));
        type.Replace("*.", "");
        // Dropping the array stands for every type, and the types gathered so far go with it.
        // "*.*" ends here too, since stripping leaves "*", and so does a trailing ";", which
        // leaves an empty part.
        if (type.IsEmpty() || type == "*") {
            m_pAllowedTypes.reset();
            return;
        }
        m_pAllowedTypes->push_back(type);
        if (end == nullptr)
            return;
        part = end + 1;
    }
}

void CFileDialog::SetFileTypes(const char*, const char* patterns) { SetFileTypes(patterns); }

void CFileDialog::SetDefaultExtension(const char* extension)
{
    if (extension != nullptr)
        m_DefaultExtension = extension;
    else
        m_DefaultExtension.Clear();
}

void CFileDialog::SetTreatPackagesAsDirectories(bool treat) { m_TreatPackagesAsDirectories = treat; }

void CFileDialog::SetOpenDialog(bool) {}

void CFileDialog::GetStartLocation(Core::CCharString& folder, Core::CCharString& name) const
{
    folder = m_InitialFolder;
    name = m_InitialFile;
    // The stored pair is used as it is when there is no file, or when a bare name goes with a
    // folder. Otherwise the file's path is split and its folder replaces the initial one:
    // "/a/b.preset" gives "/a/" and "b.preset".
    if (m_InitialFile.IsEmpty() || (!m_InitialFolder.IsEmpty() && std::strchr(m_InitialFile.GetString(), '/') == nullptr))
        return;
    folder = Adopt(System::GetDirectoryPath(m_InitialFile.GetString()));
    name = Adopt(System::GetFileName(m_InitialFile.GetString()));
}

std::vector<const char*> CFileDialog::GetNativeTypeList() const
{
    std::vector<const char*> list;
    if (m_pAllowedTypes == nullptr)
        return list;
    // The pointers borrow the stored strings, so changing the file types makes an earlier list
    // invalid.
    for (const Core::CCharString& type : *m_pAllowedTypes)
        list.push_back(type.GetString());
    // An array without types still yields this null entry, which sets it apart from the empty list
    // that means every type.
    list.push_back(nullptr);
    return list;
}

// Appends the default extension when the last component has no dot. With "preset",
// "/a/my.presets/Lead" becomes "/a/my.presets/Lead.preset", while "/a/Lead.v2" stays unchanged
// because any dot in the name counts as an extension.
Core::CCharString CFileDialog::CompletePath(const char* chosen) const
{
    Core::CCharString path(chosen != nullptr ? chosen : "");
    // Only the file's own name counts: a folder such as "my.presets/" has no say.
    if (!m_DefaultExtension.IsEmpty() && path.Find('.', path.ReverseFind('/') + 1) < 0) {
        path.Append(".");
        path.Append(m_DefaultExtension);
    }
    return path;
}

} // namespace Corvel::GUI::Dialogs
