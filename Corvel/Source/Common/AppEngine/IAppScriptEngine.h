#pragma once

#include "AppEngine/IScriptLoader.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/IDynamicObjectsDictionary.h"

namespace Corvel::AppEngine
{

// The script engine of one skin model. Disconnect kills every script object; the
// compiled code stays until the engine is destroyed.
class IAppScriptEngine : public virtual Core::IDisconnect, public virtual IScriptLoader
{
public:
    ~IAppScriptEngine() override = default;
    // The script class of the object at a generic path ("pads[].gain"); the first
    // declaration of a path wins.
    virtual bool SetObjectClass(const char* objectPath, const char* className) = 0;
    // Declares the script classes of the objects a skin can reach.
    virtual bool DeclareModelClasses(const Runtime::IConstDynamicObjectsDictionary& objects,
                                     Core::IMessageLog* log) = 0;
    // Binds the model's objects to the script globals.
    virtual bool SetModel(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log) = 0;
};

} // namespace Corvel::AppEngine
