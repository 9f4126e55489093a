#pragma once

#include "AppEngine/IAppScriptEngine.h"

namespace Corvel::AppEngine
{

// The two switches a model hands to its engine factory.
struct SAppScriptEngineOptions
{
    unsigned char jitEnabled = 1;
    unsigned char garbageCollectionEnabled = 1;
};

// Makes a skin model's script engine on first use.
class IAppScriptEngineFactory
{
public:
    // Null options mean both switches on. The caller owns the engine; null when it
    // could not be initialised.
    virtual IAppScriptEngine* Create(const SAppScriptEngineOptions* options) = 0;
    virtual ~IAppScriptEngineFactory() = default;
};

} // namespace Corvel::AppEngine
