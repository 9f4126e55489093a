#pragma once

#include "AppEngine/IAppScriptEngineFactory.h"
#include "AppEngine/ICustomActionFactory.h"

namespace Corvel::AppEngine
{

// What the owner of a model build may add before the document is read: action
// types, preprocessor variables and the script engine factory.
class ICustomAppModel
{
public:
    // False for an empty name or one already registered; the refused factory is
    // destroyed when it was handed over owned.
    virtual bool RegisterActionType(const char* name, ICustomActionFactory* factory, bool owned) = 0;
    // Sets or replaces a variable; a null name is ignored.
    virtual void SetVariable(const char* name, const char* value) = 0;
    virtual ~ICustomAppModel() = default;
    virtual void SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
};

} // namespace Corvel::AppEngine
