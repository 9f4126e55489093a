#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CObjectFileAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "SaveObject": saves a model object to the file its path names, a relative path going
// under the preferred root or else the first; a failed save is shown in an error box.
class CSaveObjectAction : public CObjectFileAction
{
public:
    using CObjectFileAction::CObjectFileAction;

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    // Execute's work: true when the object was written; otherwise the error box is shown.
    bool Save();

private:
    friend class CSaveObjectActionFactory;

    Core::CCharString m_ApplicativeType;
    Core::CCharString m_SaveContext;
    Runtime::IDynamicObject* m_pObject = nullptr; // not owned
};

class CSaveObjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    // The action of a save dialog: the object and its tags, no path of its own.
    static CSaveObjectAction* CreateEmbedded(const Containers::IConstNamedAttributes& attributes);

private:
    static CSaveObjectAction* CreateFrom(const Containers::IConstNamedAttributes& attributes,
                                         const char* filePathStringId);
};

} // namespace Corvel::AppEngine::GUIActions
