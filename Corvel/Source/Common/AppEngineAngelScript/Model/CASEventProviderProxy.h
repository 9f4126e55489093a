#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "Core/IEventProvider.h"
#include "Core/TCommand.h"

#include <vector>

namespace Corvel::AppEngineAngelScript {

// "Cv::Event": an event provider that scripts add callbacks to. Callbacks run only
// for events raised while a script runs on the same thread, nested in it.
class CASEventProviderProxy : public CASProxyBase
{
public:
    CASEventProviderProxy(CASProxyPool* pool, Core::IEventProvider* provider);
    void Disconnect() override;
    void Destroy() override;

    CASEventProviderProxy& AddCallback(AS_NAMESPACE_QUALIFIER asIScriptFunction* callback);
    CASEventProviderProxy& RemoveCallback(AS_NAMESPACE_QUALIFIER asIScriptFunction* callback);
    std::size_t GetCallbackCount() const { return m_Callbacks.size(); }

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    void OnEvent();
    void DropCallbacks();
    // False, after raising "Dead object access", on a dead proxy (the callback's
    // reference is then given back), and for a null callback.
    bool AcceptsCallback(AS_NAMESPACE_QUALIFIER asIScriptFunction* callback);

    Core::IEventProvider* m_pProvider = nullptr;
    Core::TCommand<CASEventProviderProxy> m_Listener;
    std::vector<AS_NAMESPACE_QUALIFIER asIScriptFunction*> m_Callbacks;
};

} // namespace Corvel::AppEngineAngelScript
