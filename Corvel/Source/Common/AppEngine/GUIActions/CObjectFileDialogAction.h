#pragma once

#include "AppEngine/GUIActions/CObjectFileAction.h"
#include "AppEngine/GUIActions/IDialogProvider.h"

#include <memory>

namespace Corvel::AppEngine::GUIActions
{

// What the object load and save dialogs share: their panel's settings, the load or save
// action they run on the chosen file, and the result parameter.
class CObjectFileDialogAction : public CBaseGUIAction
{
public:
    // Takes over the embedded action.
    explicit CObjectFileDialogAction(CObjectFileAction* embedded);

    // The embedded action's objects, then the result parameter.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

    void ReadSettings(const Containers::IConstNamedAttributes& attributes);

protected:
    // Prepares and shows the dialog (a missing default folder is made first); true with
    // the chosen path when the user accepted one. A missing dialog counts as cancelled.
    bool Show(IFileDialog* dialog, Core::CCharString& chosen) const;
    // A plain value set, no edit gesture.
    void SetResult(bool success);
    const Core::CCharString& GetFileTypes() const { return m_FileTypes; }

private:
    bool m_PackagesAsFolders = true;
    Core::CCharString m_Title;
    Core::CCharString m_DefaultPath;
    Core::CCharString m_ResultParamId;
    std::unique_ptr<CObjectFileAction> m_pEmbedded;
    Core::CCharString m_FileTypes{"*"};
    IParam* m_pResultParam = nullptr; // not owned
};

} // namespace Corvel::AppEngine::GUIActions
