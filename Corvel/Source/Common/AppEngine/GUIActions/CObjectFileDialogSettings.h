#pragma once

#include "AppEngine/GUIActions/IDialogProvider.h"
#include "Core/CCharString.h"
#include "Core/IConstNamedAttributes.h"

namespace Corvel::AppEngine::GUIActions
{

// What the object load and save dialogs read from their element and how they run their
// panel.
class CObjectFileDialogSettings
{
public:
    void Read(const Containers::IConstNamedAttributes& attributes);

    // Prepares and shows the dialog (a missing default folder is made first); true with
    // the chosen path when the user accepted one.
    bool Show(IFileDialog& dialog, Core::CCharString& chosen) const;

    const Core::CCharString& GetResultParamId() const { return m_ResultParamId; }
    const Core::CCharString& GetFileTypes() const { return m_FileTypes; }

private:
    bool m_PackagesAsFolders = true;
    Core::CCharString m_Title;
    Core::CCharString m_DefaultPath;
    Core::CCharString m_ResultParamId;
    Core::CCharString m_FileTypes{"*"};
};

} // namespace Corvel::AppEngine::GUIActions
