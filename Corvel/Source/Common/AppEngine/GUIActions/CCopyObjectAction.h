#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "AppEngine/GUIActions/CObjectDataProvider.h"

namespace Corvel::AppEngine::GUIActions
{

// "CopyObject": replaces the system clipboard's contents with a model object's data.
class CCopyObjectAction : public CBaseGUIAction
{
public:
    explicit CCopyObjectAction(const char* objectId) : m_ObjectId(objectId) {}

    // An object that the applicative type cannot express leaves the clipboard empty.
    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class CCopyObjectActionFactory;

    CObjectDataProvider m_Provider;
    Core::CCharString m_ObjectId;
};

class CCopyObjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::GUIActions
