#pragma once

#include "AppEngineAngelScript/Model/CASCollectionProxy.h"
#include "AppEngineAngelScript/Model/CASConstActionProxy.h"
#include "AppEngineAngelScript/Model/CASEventProviderProxy.h"
#include "AppEngineAngelScript/Model/CASObjectsGroupProxy.h"
#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"
#include "Tests/AppEngineAngelScript/Model/ScriptTestCollection.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngineAngelScript::StructureTest {

using Test::CScriptTestCollection;

// Builds a proxy the way the model binding does: in place, at the start of a zeroed
// array-new buffer that the pool takes over.
template <class T, class... A> T* MakeProxy(CASProxyPool& pool, A&&... arguments)
{
    char* buffer = new char[sizeof(T)]();
    pool.AddBuffer(buffer);
    return new (buffer) T(&pool, std::forward<A>(arguments)...);
}

// A pool the test owns one reference of; it detaches and gives that reference back
// when it goes, unless the test did already.
class CPoolOwner
{
public:
    explicit CPoolOwner(std::size_t capacity = 4) : pool(new CASProxyPool(capacity)) {}
    ~CPoolOwner() { Release(); }
    CPoolOwner(const CPoolOwner&) = delete;
    CPoolOwner& operator=(const CPoolOwner&) = delete;

    void Release()
    {
        if (pool == nullptr)
            return;
        pool->DetachAll();
        pool->Release();
        pool = nullptr;
    }

    CASProxyPool* pool;
};

// Tells when its pool destroys it.
class CDestroyProbe : public CASProxyBase
{
public:
    CDestroyProbe(CASProxyPool* pool, bool* destroyed) : CASProxyBase(pool), m_pDestroyed(destroyed) {}
    void Destroy() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

// A bare script engine with the structure proxy types registered in "Cv" (with the
// generic wrappers when asked), a script module of test functions, and helpers that
// run snippets and read the exceptions they raised.
class CStructureScripts
{
public:
    explicit CStructureScripts(bool generic) : m_Harness(generic)
    {
        AngelScriptEngine::ForceGenericCallingConvention(generic);
        asIScriptEngine* engine = Engine();
        CASProxyBase::Register(engine, nullptr, "Cv");
        CASEventProviderProxy::Register(engine, nullptr, "Cv");
        CASConstActionProxy::Register(engine, nullptr, "Cv");
        CASConstObjectsGroupProxy::Register(engine, nullptr, "Cv");
        CASObjectsGroupProxy::Register(engine, nullptr, "Cv");
        CASCollectionProxy::Register(engine, "Items", "Cv::Action", "Cv");
        AngelScriptEngine::ForceGenericCallingConvention(false);
    }

    asIScriptEngine* Engine() const { return m_Harness.engine.GetEngine(); }
    bool Ready() const { return m_Harness.initialised; }

    // A model object seen by scripts as a global of the proxy's type.
    bool AddGlobal(const std::string& declaration, void* proxy)
    {
        return Engine()->RegisterGlobalProperty(declaration.c_str(), proxy) >= 0;
    }

    bool Build(const std::string& code)
    {
        return m_Harness.engine.AddScriptSection("structure", code.c_str(), nullptr, 0) &&
               m_Harness.engine.Build(nullptr);
    }

    bool Run(const std::string& code) { return m_Harness.Run(code); }
    // True when the expression evaluates to true.
    bool Holds(const std::string& expression) { return m_Harness.Check("return " + expression + ";"); }

    // The script exceptions reported since the last call, without their places.
    std::vector<std::string> TakeExceptions()
    {
        std::vector<std::string> exceptions;
        const std::string prefix = "Exception: ";
        for (const std::string& text : m_Harness.Messages(0))
            if (text.compare(0, prefix.size(), prefix) == 0)
                exceptions.push_back(text.substr(prefix.size(), text.find(" in ") - prefix.size()));
        std::vector<std::string> fresh(exceptions.begin() +
                                           static_cast<std::ptrdiff_t>(std::min(m_Seen, exceptions.size())),
                                       exceptions.end());
        m_Seen = exceptions.size();
        return fresh;
    }

    // Every message so far, for failure reports.
    std::string Log() const
    {
        std::string text;
        for (int type = 0; type < 3; ++type)
            for (const std::string& message : m_Harness.Messages(type))
                text += message + "\n";
        return text;
    }

    Test::CASEngineHarness& Harness() { return m_Harness; }

private:
    Test::CASEngineHarness m_Harness;
    std::size_t m_Seen = 0;
};

} // namespace Corvel::AppEngineAngelScript::StructureTest
