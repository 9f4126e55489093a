#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CObjectFileDialogSettings.h"
#include "AppEngine/GUIActions/CSaveObjectAction.h"

#include <memory>

namespace Corvel::AppEngine::GUIActions
{

// "DisplayObjectSaveDialog": asks for a file in a save panel, then saves the model
// object to it as "SaveObject" does. The result is 1 only when the object was written.
class CLaunchObjectSaveDialogAction : public CBaseGUIAction
{
public:
    // Takes over the embedded save action.
    CLaunchObjectSaveDialogAction(const CObjectFileDialogSettings& settings, CSaveObjectAction* save);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

private:
    CObjectFileDialogSettings m_Settings;
    std::unique_ptr<CSaveObjectAction> m_pSave;
    Core::CCharString m_DefaultExtension;
    IParam* m_pResultParam = nullptr; // not owned
};

class CLaunchObjectSaveDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    CLaunchObjectSaveDialogAction* CreateSaveDialog(const Containers::IConstNamedAttributes& attributes);
};

} // namespace Corvel::AppEngine::GUIActions
