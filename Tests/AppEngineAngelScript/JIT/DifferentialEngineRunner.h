#pragma once

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/IASScript.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"
#include "Core/IMessageLog.h"

#include "DifferentialRunner.h"

#include <memory>
#include <string>

// Runs a script the way skins run theirs: through the project's script engine, with its
// add-ons, its run limit and its message log, once with the JIT asked for and once
// without. A run shows what the script printed and the engine logged, in order, whether
// main finished, every global and the live-object count.
namespace Corvel::Test::Differential {

// Writes the engine's messages (prints, exceptions, compiler errors) into the current
// run, between what the probes print.
class CRunTextLog : public Core::IMessageLog
{
public:
    void Log(int type, const char* text, unsigned int) override
    {
        if (CurrentRun() != nullptr)
            CurrentRun()->text += "[" + std::to_string(type) + " " + (text != nullptr ? text : "") + "] ";
    }
};

// One project engine, made anew for every script as the skin parser makes its own.
class CProjectEngine
{
public:
    explicit CProjectEngine(bool jit) : m_Jit(jit) {}

    // Whether the last run's engine had the compiler attached.
    bool Attached() const { return m_Attached; }

    std::string Run(const std::string& script)
    {
        SRunState state;
        CurrentRun() = &state;
        std::string out;
        // The test switch of the JIT suite's other runs must not attach it where not asked.
        const bool forced = asCJITCompiler::IsForced();
        asCJITCompiler::SetForced(false);
        const bool ready = m_Engine.Init(nullptr, true, m_Jit);
        asCJITCompiler::SetForced(forced);
        if (!ready)
            out = "no engine";
        else
        {
            AS_NAMESPACE_QUALIFIER asIScriptEngine* engine = m_Engine.GetEngine();
            m_Attached = engine->GetJITCompiler() != nullptr;
            RegisterProbes(engine, ERegistration::Native);
            m_Engine.SetMessageLog(&m_Log);
            if (!m_Engine.AddScriptSection("script", script.c_str(), nullptr, 0) || !m_Engine.Build(nullptr))
                out = "build failed: " + state.text;
            else
            {
                std::unique_ptr<AngelScriptEngine::IASScript> run(m_Engine.CompileScript("main();", nullptr, "run", 0));
                if (run == nullptr)
                    out = "no main: " + state.text;
                else
                {
                    const bool finished = run->Execute(nullptr);
                    out = std::string(finished ? "finished" : "stopped") + "\nprinted " + state.text;
                }
                run.reset();
                out += "\nglobals " + CEngine::Globals(m_Engine.GetModule());
                engine->GarbageCollect();
                out += "\nlive " + std::to_string(state.liveObjects);
            }
        }
        m_Engine.Reset();
        CurrentRun() = nullptr;
        return out;
    }

private:
    bool m_Jit;
    bool m_Attached = false;
    CRunTextLog m_Log;
    AngelScriptEngine::CASEngine m_Engine;
};

// The project's engine with the JIT and without: both must show the same.
class CProjectRunner
{
public:
    // Empty when the JIT engine has its compiler, else why not.
    std::string Refusal()
    {
        m_Jit.Run("void main() {}");
        return m_Jit.Attached() ? std::string() : "the JIT does not attach to the project's engine";
    }

    // Empty when both runs agree and the script built, else the script and both runs.
    std::string Compare(const std::string& script)
    {
        const std::string vm = m_VM.Run(script);
        if (vm.rfind("build failed", 0) == 0 || vm.rfind("no ", 0) == 0)
            return "script:\n" + script + "\n" + vm;
        const std::string jit = m_Jit.Run(script);
        if (jit != vm)
            return "script:\n" + script + "\nJIT off:\n" + vm + "\nJIT on:\n" + jit;
        return {};
    }

    std::string RunInVM(const std::string& script) { return m_VM.Run(script); }
    std::string RunInJIT(const std::string& script) { return m_Jit.Run(script); }

private:
    CProjectEngine m_VM{false};
    CProjectEngine m_Jit{true};
};

} // namespace Corvel::Test::Differential
