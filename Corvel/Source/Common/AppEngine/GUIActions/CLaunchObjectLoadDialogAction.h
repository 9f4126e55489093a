#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CLoadObjectAction.h"
#include "AppEngine/GUIActions/CObjectFileDialogAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "DisplayObjectLoadDialog": asks for a file in an open panel, then loads the model
// object from it as "LoadObject" does.
class CLaunchObjectLoadDialogAction : public CObjectFileDialogAction
{
public:
    // Takes over the embedded load action.
    explicit CLaunchObjectLoadDialogAction(CLoadObjectAction* load);

    void Execute() override;

private:
    CLoadObjectAction& m_Load; // the embedded action
};

class CLaunchObjectLoadDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
