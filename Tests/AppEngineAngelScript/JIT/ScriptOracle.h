#pragma once

#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <angelscript.h>
#include <angelscript/scriptstdstring.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Corvel::Test {

// What one call of a script function left behind.
struct SScriptOutcome
{
    int state = -1;
    std::string exception;
    std::string exceptionFunction;
    int exceptionLine = 0;
    std::uint64_t value = 0;
    std::string printed;

    bool operator==(const SScriptOutcome&) const = default;
};

inline std::string Describe(const SScriptOutcome& o)
{
    return "state " + std::to_string(o.state) + " value " + std::to_string(o.value) + " exception '" + o.exception +
           "' in " + o.exceptionFunction + ":" + std::to_string(o.exceptionLine) + " printed '" + o.printed + "'";
}

// One engine without and one with the JIT, built from the same script; the virtual
// machine's run is the oracle for the native one.
class CScriptOracle
{
public:
    using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
    using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;
    using Registrar = std::function<void(asIScriptEngine*, std::string* printed)>;

    explicit CScriptOracle(const Registrar& registrar = {})
    {
        for (int i = 0; i < 2; ++i)
        {
            m_Engines[i] = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
            m_Engines[i]->SetMessageCallback(asFUNCTION(OnMessage), &m_Messages, AS_NAMESPACE_QUALIFIER asCALL_CDECL);
            RegisterStdString(m_Engines[i]);
            if (registrar)
                registrar(m_Engines[i], &m_Printed[i]);
        }
        m_Attached = asCJITCompiler::Attach(m_Engines[1]).empty();
    }
    ~CScriptOracle()
    {
        for (asIScriptEngine* engine : m_Engines)
            engine->ShutDownAndRelease();
    }
    CScriptOracle(const CScriptOracle&) = delete;
    CScriptOracle& operator=(const CScriptOracle&) = delete;

    bool Attached() const { return m_Attached; }
    asIScriptEngine* Engine(bool jit) { return m_Engines[jit ? 1 : 0]; }
    const std::string& Messages() const { return m_Messages; }

    // Both engines build the script; false when either refuses it.
    bool Build(const std::string& code)
    {
        bool built = true;
        for (asIScriptEngine* engine : m_Engines)
        {
            auto* module = engine->GetModule("oracle", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
            built = module->AddScriptSection("script", code.c_str()) >= 0 && module->Build() >= 0 && built;
        }
        return built;
    }

    // Calls the function with the arguments' bit patterns, in one engine.
    SScriptOutcome Run(bool jit, const char* declaration, const std::vector<std::uint64_t>& arguments)
    {
        SScriptOutcome outcome;
        asIScriptEngine* engine = Engine(jit);
        std::string& printed = m_Printed[jit ? 1 : 0];
        printed.clear();
        asIScriptFunction* function = engine->GetModule("oracle")->GetFunctionByDecl(declaration);
        if (function == nullptr)
            return outcome;
        auto* context = engine->CreateContext();
        context->Prepare(function);
        for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < arguments.size() && i < function->GetParamCount(); ++i)
        {
            int typeId = 0;
            function->GetParam(i, &typeId);
            const std::uint64_t bits = arguments[i];
            if (typeId == AS_NAMESPACE_QUALIFIER asTYPEID_FLOAT)
            {
                float f = 0;
                const auto low = static_cast<std::uint32_t>(bits);
                std::memcpy(&f, &low, sizeof f);
                context->SetArgFloat(i, f);
            }
            else if (typeId == AS_NAMESPACE_QUALIFIER asTYPEID_DOUBLE)
            {
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                context->SetArgDouble(i, d);
            }
            else
                switch (engine->GetSizeOfPrimitiveType(typeId))
                {
                case 1: context->SetArgByte(i, static_cast<AS_NAMESPACE_QUALIFIER asBYTE>(bits)); break;
                case 2: context->SetArgWord(i, static_cast<AS_NAMESPACE_QUALIFIER asWORD>(bits)); break;
                case 4: context->SetArgDWord(i, static_cast<AS_NAMESPACE_QUALIFIER asDWORD>(bits)); break;
                default: context->SetArgQWord(i, bits); break;
                }
        }
        outcome.state = context->Execute();
        if (outcome.state == AS_NAMESPACE_QUALIFIER asEXECUTION_EXCEPTION)
        {
            outcome.exception = context->GetExceptionString();
            outcome.exceptionLine = context->GetExceptionLineNumber();
            if (asIScriptFunction* where = context->GetExceptionFunction())
                outcome.exceptionFunction = where->GetName();
        }
        else if (outcome.state == AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED)
        {
            const int typeId = function->GetReturnTypeId();
            if (typeId == AS_NAMESPACE_QUALIFIER asTYPEID_FLOAT)
            {
                const float f = context->GetReturnFloat();
                std::uint32_t low = 0;
                std::memcpy(&low, &f, sizeof low);
                outcome.value = low;
            }
            else if (typeId == AS_NAMESPACE_QUALIFIER asTYPEID_DOUBLE)
            {
                const double d = context->GetReturnDouble();
                std::memcpy(&outcome.value, &d, sizeof d);
            }
            else if (typeId != AS_NAMESPACE_QUALIFIER asTYPEID_VOID && engine->GetSizeOfPrimitiveType(typeId) > 0)
                switch (engine->GetSizeOfPrimitiveType(typeId))
                {
                case 1: outcome.value = context->GetReturnByte(); break;
                case 2: outcome.value = context->GetReturnWord(); break;
                case 4: outcome.value = context->GetReturnDWord(); break;
                default: outcome.value = context->GetReturnQWord(); break;
                }
        }
        context->Release();
        outcome.printed = printed;
        return outcome;
    }

private:
    static void OnMessage(const AS_NAMESPACE_QUALIFIER asSMessageInfo* message, void* log)
    {
        if (message->type == AS_NAMESPACE_QUALIFIER asMSGTYPE_ERROR)
            *static_cast<std::string*>(log) += std::string(message->message) + " (" + std::to_string(message->row) +
                                              ")\n";
    }

    asIScriptEngine* m_Engines[2] = {};
    std::string m_Printed[2];
    std::string m_Messages;
    bool m_Attached = false;
};

} // namespace Corvel::Test
