#include "AppEngineAngelScript/Model/CASAppScriptEngineFactory.h"

#include "AppEngine/ProcessScriptEngineFactory.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"

#include <new>

namespace Corvel::AppEngineAngelScript {

AppEngine::IAppScriptEngine*
CASAppScriptEngineFactory::Create(const AppEngine::SAppScriptEngineOptions* options)
{
    auto* engine = new (std::nothrow) CASAppScriptEngine(nullptr);
    if (engine == nullptr)
        return nullptr;
    if (!engine->Init(options))
    {
        delete engine;
        return nullptr;
    }
    // The keyboard, mouse and cursor library may be missing from a build; skins
    // then run without it.
    engine->LoadLibrary("Cv::GUI");
    return engine;
}

CASAppScriptEngineFactory& CASAppScriptEngineFactory::GetInstance()
{
    static CASAppScriptEngineFactory instance;
    return instance;
}

namespace {

// Skin models built from now on get their script engines from here.
const bool kFactoryInstalled = []
{
    AppEngine::SetProcessScriptEngineFactory(&CASAppScriptEngineFactory::GetInstance());
    return true;
}();

} // namespace

} // namespace Corvel::AppEngineAngelScript
