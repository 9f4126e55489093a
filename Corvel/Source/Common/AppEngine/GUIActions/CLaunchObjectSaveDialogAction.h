#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CObjectFileDialogAction.h"
#include "AppEngine/GUIActions/CSaveObjectAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "DisplayObjectSaveDialog": asks for a file in a save panel, then saves the model
// object to it as "SaveObject" does. The result is 1 only when the object was written.
class CLaunchObjectSaveDialogAction : public CObjectFileDialogAction
{
public:
    // Takes over the embedded save action.
    explicit CLaunchObjectSaveDialogAction(CSaveObjectAction* save);

    void Execute() override;
    // The default extension comes from the file types first.
    bool Connect(IAppModelConnect& model) override;

private:
    CSaveObjectAction& m_Save; // the embedded action
    Core::CCharString m_DefaultExtension;
};

class CLaunchObjectSaveDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    CLaunchObjectSaveDialogAction* CreateSaveDialog(const Containers::IConstNamedAttributes& attributes);
};

} // namespace Corvel::AppEngine::GUIActions
