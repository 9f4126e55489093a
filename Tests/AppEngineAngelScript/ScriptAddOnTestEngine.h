#pragma once

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <angelscript.h>
#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scripthandle.h>
#include <angelscript/scriptstdstring.h>

#include <gtest/gtest.h>

#include "AppEngineAngelScript/ScriptCallingConvention.h"

namespace Corvel::AngelScriptEngine::TestSupport {

// A bare engine with the script engine's settings and the standard add-ons the
// framework's add-ons build on, registered in the script engine's order, plus
// "record", through which scripts report values.
// The add-on under test is registered with Register, in the native or the generic
// calling convention as the test asks.
class CAddOnTestEngine
{
public:
    explicit CAddOnTestEngine(bool generic) : m_Generic(generic)
    {
        static const bool s_Prepared = []
        {
            asPrepareMultithread(nullptr);
            std::atexit([] { asUnprepareMultithread(); });
            return true;
        }();
        (void)s_Prepared;
        m_Engine = asCreateScriptEngine();
        m_Engine->SetMessageCallback(asFUNCTION(OnMessage), this, asCALL_CDECL);
        // The script engine's language settings: declarations such as "const string& file"
        // need unsafe references, and single quotes make character values.
        m_Engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1);
        m_Engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
        m_Engine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
        m_Engine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, 1);
        m_Engine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2);
        RegisterStdString(m_Engine);
        RegisterScriptArray(m_Engine, true);
        RegisterScriptHandle(m_Engine);
        RegisterScriptAny(m_Engine);
        RegisterScriptDictionary(m_Engine);
        m_Engine->RegisterGlobalFunction("void record(string)", asFUNCTION(OnRecord), asCALL_GENERIC, this);
    }

    ~CAddOnTestEngine()
    {
        if (m_Context != nullptr)
            m_Context->Release();
        m_Engine->ShutDownAndRelease();
    }

    CAddOnTestEngine(const CAddOnTestEngine&) = delete;
    CAddOnTestEngine& operator=(const CAddOnTestEngine&) = delete;

    asIScriptEngine* Engine() const { return m_Engine; }

    template <typename Registration, typename... Args> int Register(Registration registration, Args... args)
    {
        ForceGenericCallingConvention(m_Generic);
        const int result = registration(m_Engine, args...);
        ForceGenericCallingConvention(false);
        return result;
    }

    // Builds the code as a fresh module; the compiler's messages stay in Messages().
    bool Build(const std::string& code)
    {
        m_Module = m_Engine->GetModule("test", asGM_ALWAYS_CREATE);
        m_Module->AddScriptSection("test", code.c_str(), code.size());
        return m_Module->Build() >= 0;
    }

    // Runs a function of the module on the test's context; the execution result. The
    // context keeps the return value and the exception until the next run.
    int Run(const char* declaration)
    {
        asIScriptFunction* function =
            m_Module != nullptr ? m_Module->GetFunctionByDecl(declaration) : nullptr;
        if (function == nullptr)
        {
            ADD_FAILURE() << "no function " << declaration;
            return asNO_FUNCTION;
        }
        if (m_Context == nullptr)
            m_Context = m_Engine->CreateContext();
        m_Context->Prepare(function);
        const int result = m_Context->Execute();
        m_Exception = result == asEXECUTION_EXCEPTION ? m_Context->GetExceptionString() : "";
        return result;
    }

    asIScriptContext* Context() const { return m_Context; }
    const std::string& Exception() const { return m_Exception; }

    std::vector<std::string> Records() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Records;
    }
    std::vector<std::string> Messages() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Messages;
    }

private:
    static void OnMessage(const asSMessageInfo* message, void* self)
    {
        auto* engine = static_cast<CAddOnTestEngine*>(self);
        std::lock_guard lock(engine->m_Mutex);
        engine->m_Messages.emplace_back(message->message);
    }

    // Scripts on other threads record too.
    static void OnRecord(asIScriptGeneric* generic)
    {
        auto* engine = static_cast<CAddOnTestEngine*>(generic->GetAuxiliary());
        std::lock_guard lock(engine->m_Mutex);
        engine->m_Records.push_back(*static_cast<const std::string*>(generic->GetArgObject(0)));
    }

    bool m_Generic;
    asIScriptEngine* m_Engine = nullptr;
    asIScriptModule* m_Module = nullptr;
    asIScriptContext* m_Context = nullptr;
    std::string m_Exception;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Records;
    std::vector<std::string> m_Messages;
};

// Every add-on suite runs in both conventions.
inline std::string ConventionName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Generic" : "Native";
}

} // namespace Corvel::AngelScriptEngine::TestSupport
