#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CObjectFileAction.h"
#include "AppEngine/GUIActions/CObjectFileLoader.h"

namespace Corvel::AppEngine::GUIActions
{

// "LoadObject": loads a model object from the file its path names (resolved against the
// root path list where it exists); a failed load is shown in an error box.
class CLoadObjectAction : public CObjectFileAction
{
public:
    using CObjectFileAction::CObjectFileAction;

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class CLoadObjectActionFactory;

    CObjectFileLoader m_Loader;
};

class CLoadObjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    CLoadObjectAction* CreateLoadObject(const Containers::IConstNamedAttributes& attributes);
    // The action of a load dialog: the object and its tags, no path of its own.
    static CLoadObjectAction* CreateEmbedded(const Containers::IConstNamedAttributes& attributes);

private:
    static CLoadObjectAction* CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                         const char* filePathStringId);
};

} // namespace Corvel::AppEngine::GUIActions
