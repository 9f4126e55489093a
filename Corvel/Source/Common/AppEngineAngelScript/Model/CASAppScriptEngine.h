#pragma once

#include "AppEngine/IAppScriptEngine.h"
#include "AppEngine/IAppScriptEngineFactory.h"
#include "AppEngineAngelScript/CASEngine.h"
#include "Core/TCommand.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

BEGIN_AS_NAMESPACE
class CScriptHandle;
END_AS_NAMESPACE

namespace Corvel::AppEngineAngelScript {

class CASProxyPool;
struct SModelTreeNode;

// The script engine of one skin model: the bare engine plus the script types of the
// model's objects ("Cv::Param", ...), one global variable per top-level name of the
// model, "getObjectById", and the snippets of the skin's actions compiled into
// commands. Used on the thread that reads the skin and runs its GUI; no locks.
// Commands it creates belong to their callers and must be gone before the engine is
// initialised again or destroyed.
class CASAppScriptEngine : public virtual AppEngine::IAppScriptEngine
{
public:
    explicit CASAppScriptEngine(Core::IMessageLog* log);
    ~CASAppScriptEngine() override;
    CASAppScriptEngine(const CASAppScriptEngine&) = delete;
    CASAppScriptEngine& operator=(const CASAppScriptEngine&) = delete;

    // Starts over: a fresh engine with the model types registered. Null options turn
    // the JIT and automatic garbage collection on.
    bool Init(const AppEngine::SAppScriptEngineOptions* options);

    void Disconnect() override;

    bool SetObjectClass(const char* objectPath, const char* className) override;
    bool DeclareModelClasses(const Runtime::IConstDynamicObjectsDictionary& objects,
                             Core::IMessageLog* log) override;
    bool SetModel(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log) override;

    bool AddScriptFile(const char* path, Core::IMessageLog* log) override;
    bool AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log,
                       int lineOffset) override;
    bool LoadLibrary(const char* name) override;
    Core::ICommand* CreateCommand(const char* code, const char* thisObjectId, const char* sectionName,
                                  int firstLine) override;
    bool Build(Core::IMessageLog* log) override;

    // Collection changes nest; the outermost end brings the collections' script
    // objects up to date with the bound model.
    void BeginChange();
    void EndChange();

    // The script object bound under the identifier ("dsp.rate"), as "getObjectById"
    // gives it; null before the module exists, for unknown identifiers and for
    // identifiers through collection items.
    AS_NAMESPACE_QUALIFIER CScriptHandle GetObjectById(const std::string& identifier);
    // The same for a model object, found by its identifier in the bound model.
    AS_NAMESPACE_QUALIFIER CScriptHandle GetObjectHandle(const Runtime::IDynamicObject* object);

    // The bound model's objects; null when none is bound.
    const Runtime::IConstDynamicObjectsDictionary* GetModel() const { return m_pModel; }
    AngelScriptEngine::CASEngine& GetEngine() { return m_Engine; }
    asIScriptEngine* GetScriptEngine() const { return m_Engine.GetEngine(); }
    int GetChangeDepth() const { return m_ChangeDepth; }

private:
    // The commands it hands out; one still pending forgets itself here when its owner
    // destroys it before the build that would compile it.
    class CPendingScriptCommand;

    struct PendingCommand
    {
        std::string thisObjectId;
        std::string code;
        std::string sectionName;
        int firstLine = 0;
        CPendingScriptCommand* command = nullptr;
    };

    friend class CPendingScriptCommand;
    friend void AddObjectToTree(CASAppScriptEngine& engine, SModelTreeNode& root,
                                const std::string& identifier, Runtime::IDynamicObject* object);
    friend int GenerateScriptClass(CASAppScriptEngine& engine, SModelTreeNode& node, std::string& className,
                                   Core::IMessageLog* log);
    friend void* CreateScriptObjects(CASAppScriptEngine& engine, SModelTreeNode& node, CASProxyPool* pool,
                                     Core::IMessageLog* log);
    friend void UpdateCollections(CASAppScriptEngine& engine, SModelTreeNode& layout, SModelTreeNode& node,
                                  CASProxyPool* pool, void* block, Core::IMessageLog* log);

    // A tree of every entry of the dictionary.
    std::unique_ptr<SModelTreeNode> BuildTree(const Runtime::IConstDynamicObjectsDictionary& objects);
    void ForgetPendingCommand(const CPendingScriptCommand* command);
    void ClearPendingCommands();
    // Kills the pool's proxies and keeps its memory until the next Init: the globals
    // registered over its blocks stay in the script engine until then.
    void RetirePool();
    void ReleasePools();

    int m_ClassCounter = 0;
    std::unordered_map<std::string, std::string> m_Globals;
    std::unordered_map<std::string, int> m_Collections;
    // A collection's generic path to the shape of the item its class was made from.
    std::unordered_map<std::string, std::string> m_CollectionShapes;
    std::unordered_map<std::string, std::string> m_ObjectClasses;
    std::unordered_map<std::string, std::string> m_Definitions;
    std::unordered_map<std::string, std::string> m_DeclaredClasses;
    AngelScriptEngine::CASEngine m_Engine;
    CASProxyPool* m_pPool = nullptr;
    int m_ObjectCount = 0;
    const Runtime::IConstDynamicObjectsDictionary* m_pModel = nullptr;
    Core::TCommand<CASAppScriptEngine> m_BeginChangeCommand;
    Core::TCommand<CASAppScriptEngine> m_EndChangeCommand;
    int m_ChangeDepth = 0;
    std::vector<PendingCommand> m_PendingCommands;
    bool m_Built = false;
    // The tree the bound pool's blocks were laid out from (collection items added as
    // they get their blocks): a later model walk finds each block's children by name.
    std::unique_ptr<SModelTreeNode> m_pBoundTree;
    // Pools of earlier bindings, detached, released with the script engine.
    std::vector<CASProxyPool*> m_RetiredPools;
};

} // namespace Corvel::AppEngineAngelScript
