#pragma once

#include "AppEngine/IAppScriptEngineFactory.h"

namespace Corvel::AppEngineAngelScript {

// Makes skin models' script engines. One instance serves the whole process; it is
// installed at load time as the skin model factories' engine factory.
class CASAppScriptEngineFactory : public AppEngine::IAppScriptEngineFactory
{
public:
    AppEngine::IAppScriptEngine* Create(const AppEngine::SAppScriptEngineOptions* options) override;

    static CASAppScriptEngineFactory& GetInstance();
};

} // namespace Corvel::AppEngineAngelScript
