#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CLoadObjectAction.h"
#include "AppEngine/GUIActions/CObjectFileDialogSettings.h"

#include <memory>

namespace Corvel::AppEngine::GUIActions
{

// "DisplayObjectLoadDialog": asks for a file in an open panel, then loads the model
// object from it as "LoadObject" does.
class CLaunchObjectLoadDialogAction : public CBaseGUIAction
{
public:
    // Takes over the embedded load action.
    CLaunchObjectLoadDialogAction(const CObjectFileDialogSettings& settings, CLoadObjectAction* load);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

private:
    CObjectFileDialogSettings m_Settings;
    std::unique_ptr<CLoadObjectAction> m_pLoad;
    IParam* m_pResultParam = nullptr; // not owned
};

class CLaunchObjectLoadDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
