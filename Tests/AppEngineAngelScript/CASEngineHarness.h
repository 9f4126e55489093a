#pragma once

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "Core/CMemMessageLog.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvel::Test {

// Runs a snippet as the body of a function returning bool: its result, false also when
// it does not compile or finish.
inline bool CheckScript(AngelScriptEngine::CASEngine& engine, const std::string& code)
{
    std::unique_ptr<AngelScriptEngine::IASScript> script(
        engine.CompileExpression(code.c_str(), AS_NAMESPACE_QUALIFIER asTYPEID_BOOL, nullptr));
    bool result = false;
    return script != nullptr && script->Evaluate(&result, AS_NAMESPACE_QUALIFIER asTYPEID_BOOL, nullptr) &&
           result;
}

// True when the statements compile and run to their end.
inline bool RunScript(AngelScriptEngine::CASEngine& engine, const std::string& code)
{
    std::unique_ptr<AngelScriptEngine::IASScript> script(engine.CompileScript(code.c_str(), nullptr, nullptr, 0));
    return script != nullptr && script->Execute(nullptr);
}

// The texts logged with the type (0 error, 1 warning, 2 information), in order.
inline std::vector<std::string> LoggedTexts(const CoreUtilities::CMemMessageLog& log, int type)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < log.Count(); ++i)
        if (log.GetMessageType(i) == type)
            texts.emplace_back(log.GetMessageText(i));
    return texts;
}

// An initialised script engine whose messages go to a memory log, with helpers that
// run a snippet as the body of a function. generic makes the framework's own
// registrations use the generic calling convention.
class CASEngineHarness
{
public:
    explicit CASEngineHarness(bool generic = false)
    {
        AngelScriptEngine::ForceGenericCallingConvention(generic);
        initialised = engine.Init(&log, true, false);
        AngelScriptEngine::ForceGenericCallingConvention(false);
        engine.SetMessageLog(&log);
    }

    // The snippet's boolean result; false also when it does not compile or finish.
    bool Check(const std::string& code) { return CheckScript(engine, code); }

    // True when the statements compile and run to their end.
    bool Run(const std::string& code) { return RunScript(engine, code); }

    // The texts logged with the type (0 error, 1 warning, 2 information), in order.
    std::vector<std::string> Messages(int type) const { return LoggedTexts(log, type); }

    CoreUtilities::CMemMessageLog log;
    AngelScriptEngine::CASEngine engine;
    bool initialised = false;
};

} // namespace Corvel::Test
