#include "AppEngine/ProcessScriptEngineFactory.h"

#include <atomic>

namespace Corvel::AppEngine {

namespace {

std::atomic<IAppScriptEngineFactory*>& ProcessFactory()
{
    static std::atomic<IAppScriptEngineFactory*> factory{nullptr};
    return factory;
}

} // namespace

void SetProcessScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    ProcessFactory().store(factory);
}

IAppScriptEngineFactory* GetProcessScriptEngineFactory()
{
    return ProcessFactory().load();
}

} // namespace Corvel::AppEngine
