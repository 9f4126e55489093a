#pragma once

#include "AppEngineAngelScript/IASScript.h"
#include "Core/CRandomGenerator.h"
#include "Core/IRefCountItem.h"

#include <angelscript.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

BEGIN_AS_NAMESPACE
class CScriptAny;
class CScriptBuilder;
END_AS_NAMESPACE

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::AngelScriptEngine {

struct SScriptMemoryAccount;
struct SRunWatch;

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
using asIScriptContext = AS_NAMESPACE_QUALIFIER asIScriptContext;
using asIScriptModule = AS_NAMESPACE_QUALIFIER asIScriptModule;
using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;

// The script type "bytecode": a counted holder of one compiled snippet, which it owns.
using BytecodeItem = Core::IRefCountItem<IASScript*>;

// Owner of one script engine with its single execution context, its script builder
// and the module that builder fills. It registers the standard add-ons, the
// framework's add-ons and the global script functions, routes compiler messages and
// script exceptions to a message log, and compiles and runs snippets.
//
// Every engine made here belongs to a skin, whose scripts come from files users
// share: scripts get no shell access, and the file and file-system types only reach
// the folders that the owner allows with SetScriptFolders (none until it does).
// Script files, and the files their "#include" names, must lie in those folders too;
// until the owner names any, a file that the owner adds itself vouches for its own
// folder, and only for includes.
// One thread at a time; scripts run on the calling thread, except the script threads
// that scripts start, which end before the engine is released.
class CASEngine
{
public:
    class CASScript;

    CASEngine();
    virtual ~CASEngine();
    CASEngine(const CASEngine&) = delete;
    CASEngine& operator=(const CASEngine&) = delete;

    // One incremental step, or a full cycle, of the engine's garbage collector.
    virtual void CollectGarbageStep();
    virtual void CollectGarbageFull();

    // Releases context, engine and builder; snippets and "bytecode" items made by
    // this engine must be gone by then.
    void Reset();
    void SetMessageLog(Core::IMessageLog* log);

    // Creates the whole engine anew. The log (when not null) receives the messages
    // of the registrations only; the log set before is back in place afterwards.
    // Asking for the JIT attaches the script JIT compiler; where it cannot attach, the
    // log says why once and scripts run in the virtual machine. A test switch
    // (asCJITCompiler::IsForced) attaches it to every engine all the same.
    bool Init(Core::IMessageLog* log, bool automaticGarbageCollection, bool jit);

    // How long one script run on the engine's owner thread (the thread that called
    // Init) may take before it is stopped with an error naming the script: a skin's
    // script must not freeze the thread that runs the editor. Nested runs share the
    // budget of the outermost one; script threads have none. Kept across Init.
    static constexpr std::chrono::milliseconds kDefaultScriptTimeBudget{5000};
    void SetScriptTimeBudget(std::chrono::milliseconds budget) { m_TimeBudgetMs.store(budget.count()); }
    std::chrono::milliseconds GetScriptTimeBudget() const
    {
        return std::chrono::milliseconds(m_TimeBudgetMs.load());
    }

    // How many bytes the script library may hold for the runs of this engine on its
    // owner thread, script objects and arrays that the library loses included; a run
    // that finds more in use is stopped with an error naming the script, so that what
    // a script leaks stays bounded. Kept across Init.
    static constexpr std::int64_t kDefaultScriptMemoryBudget = 128 * 1024 * 1024;
    void SetScriptMemoryBudget(std::int64_t bytes) { m_MemoryBudget.store(bytes); }
    std::int64_t GetScriptMemoryBudget() const { return m_MemoryBudget.load(); }
    // The bytes so held now.
    std::int64_t GetScriptMemoryInUse() const;

    // Operations that take a log use it (when not null) for their own duration.
    bool AddScriptFile(const char* path, Core::IMessageLog* log);
    bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log, int lineOffset);
    bool Build(Core::IMessageLog* log);

    // New snippets that the caller deletes; null when compilation fails.
    IASScript* CompileScript(const char* code, Core::IMessageLog* log, const char* sectionName,
                             int firstLine);
    IASScript* CompileExpression(const char* code, int typeId, Core::IMessageLog* log);

    // Runs a snippet that returns a string; on success the output is a new[] copy
    // that the caller frees. The output is null on failure.
    bool EvaluateToString(const char* code, char*& output, Core::IMessageLog* log);

    // Compiles the snippet as a function of the given return type and runs it once on
    // the context (a new one when null; nested when it is the running one). Copies the
    // return value to the result address when both are given. The execution result
    // (0 when finished), or -1.
    static int ExecuteCode(asIScriptEngine* engine, const char* code, void* result, int typeId,
                           asIScriptModule* module, asIScriptContext* context);

    // Registers one optional library's bindings into an engine; its results are not
    // checked.
    using LibraryLoader = void (*)(asIScriptEngine* engine);

    // The optional libraries ("Cv::Graphics", "Cv::GUI", "OpenGL") live in layers above
    // the engine, which put their loaders here, for every engine of the process, before
    // any engine asks for them. A null loader takes the name's away. False for any other
    // name.
    static bool SetLibraryLoader(const char* name, LibraryLoader loader);
    static LibraryLoader GetLibraryLoader(const char* name);

    // Registers an optional library the first time it is asked for since the last
    // initialisation and answers true, then and afterwards. A library without a loader
    // answers false and says so once per initialisation. Any other name answers false.
    bool LoadLibrary(const char* name);

    asIScriptEngine* GetEngine() const { return m_pEngine; }
    asIScriptModule* GetModule() const { return m_pModule; }

private:
    class CLogScope;

    static asIScriptFunction* CompileLocalFunction(asIScriptEngine* engine, const char* code, int typeId,
                                                   asIScriptModule* module, const char* sectionName,
                                                   int firstLine);
    static void OnMessage(const AS_NAMESPACE_QUALIFIER asSMessageInfo* message, void* engine);
    static void OnException(asIScriptContext* context, void* engine);
    static asIScriptContext* OnRequestContext(asIScriptEngine* engine, void* self);
    static void OnReturnContext(asIScriptEngine* engine, asIScriptContext* context, void* self);
    // Gives the context a watch that stops runs over the time budget; armed at once
    // when asked.
    void WatchContext(asIScriptContext& context, bool armed);
    void ReportOverrun(asIScriptContext& context, const std::string& what);
    // Logs, once, why the watched run was stopped; true when it is stopped.
    bool ReportStop(SRunWatch& watch);
    // False, with the reason logged, when the watched run is over a budget before it starts.
    static bool MayStartRun(SRunWatch* watch, bool nested);
    // The execution result, with the reason logged when the watched run was stopped over a budget.
    static int SettleRun(SRunWatch* watch, int status);
    static int OnInclude(const char* include, const char* from,
                         AS_NAMESPACE_QUALIFIER CScriptBuilder* builder, void* engine);

    // Shared by CompileScript and CompileExpression; a type id of 0 is no return value.
    IASScript* CompileSnippet(const char* code, int typeId, Core::IMessageLog* log, const char* sectionName,
                              int firstLine);
    bool RegisterGlobalFunctions();
    bool StartModule();
    void Log(int type, const std::string& text);
    // The context to run a snippet on: the engine's own, unless the caller runs on
    // another context of this engine (a script thread), which gets null (a fresh
    // context) since the engine's may be busy on its owner's thread.
    asIScriptContext* ContextForRun() const;
    // Runs a compiled snippet; shared by IASScript and the script functions.
    bool RunScript(CASScript& script, asIScriptContext* context, void* result, int typeId, bool* typeMatches);

    // Script functions.
    void ScriptPrint(const std::string& text);
    double ScriptRand(double min, double max);
    bool ScriptExec(const std::string& code);
    bool ScriptExecBytecode(BytecodeItem* item);
    BytecodeItem* ScriptCompile(const std::string& code);
    AS_NAMESPACE_QUALIFIER CScriptAny* ScriptEval(const std::string& code);
    AS_NAMESPACE_QUALIFIER CScriptAny* ScriptEvalBytecode(BytecodeItem* item);
    BytecodeItem* ScriptCompileEval(const std::string& code);

    asIScriptEngine* m_pEngine = nullptr;
    asIScriptContext* m_pContext = nullptr;
    asIScriptModule* m_pModule = nullptr;
    std::unique_ptr<AS_NAMESPACE_QUALIFIER CScriptBuilder> m_pBuilder;
    // Script threads print and report compile errors while the owner uses the engine:
    // the current log is swapped and written under this lock.
    std::mutex m_LogLock;
    Core::IMessageLog* m_pMessageLog = nullptr;
    // Folders of the files added with AddScriptFile while the owner allows none.
    std::vector<std::string> m_ScriptFileFolders;
    // What LoadLibrary did for each optional library since the last initialisation.
    enum class ELibraryState : unsigned char
    {
        kNotAsked,
        kUnavailable,
        kLoaded
    };
    static constexpr int kLibraryCount = 3;
    ELibraryState m_Libraries[kLibraryCount] = {};
    std::atomic<std::chrono::milliseconds::rep> m_TimeBudgetMs{kDefaultScriptTimeBudget.count()};
    std::atomic<std::int64_t> m_MemoryBudget{kDefaultScriptMemoryBudget};
    SScriptMemoryAccount* m_pMemory = nullptr;
    // The watches of the contexts the library took for itself on the owner's thread, innermost first.
    SRunWatch* m_pRequestedWatches = nullptr;
    // Read by script threads asking the engine for a context.
    std::atomic<std::thread::id> m_OwnerThread;
    int m_AnyTypeId = 0;
    int m_StringTypeId = 0;
    Core::CRandomGenerator m_Random;
};

} // namespace Corvel::AngelScriptEngine
