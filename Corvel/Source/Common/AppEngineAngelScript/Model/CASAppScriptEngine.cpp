/*
 * Ties one model at a time to a script engine: Init registers the proxy types, DeclareModelClasses
 * generates script classes from a tree of the model's objects, and SetModel builds that tree again
 * and fills a proxy pool from it. DeclareModelClasses has to run before SetModel, because the pool
 * is sized by the object count it leaves behind. Commands are handed out empty by CreateCommand
 * and get their scripts in Build. Later edits of the model reach the scripts when the outermost
 * EndChange passes the bound tree and a fresh one to UpdateCollections. Disconnect drops the state
 * of the model but leaves the pools to ReleasePools.
 */
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"

#include "AppEngineAngelScript/CASCommand.h"
#include "AppEngineAngelScript/Model/CASCaptureCurveProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureCustomPropertyProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureParamProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureStringProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureSurfaceProxy.h"
#include "AppEngineAngelScript/Model/CASConstActionProxy.h"
#include "AppEngineAngelScript/Model/CASEventProviderProxy.h"
#include "AppEngineAngelScript/Model/CASObjectsGroupProxy.h"
#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "AppEngineAngelScript/Model/ScriptModelBinding.h"

#include <angelscript/scripthandle.h>

#include <cstring>
#include <memory>
#include <new>

namespace Corvel::AppEngineAngelScript {

namespace {

bool IsIdentifierCharacter(char c)
{
    // strchr also matches the terminator of its string, so without the first test a null character
    // would count as part of an identifier.
    return c != '\0' && std::strchr("qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM_1234567890", c) != nullptr;
}

// Every "this" that stands as a word of its own becomes the identifier.
std::string ReplaceThis(const std::string& code, const std::string& identifier)
{
    static constexpr char kThis[] = "this";
    static constexpr std::size_t kLength = sizeof(kThis) - 1;
    std::string result = code;
    std::size_t position = result.find(kThis);
    while (position != std::string::npos)
    {
        // With the identifier "body", "this.x + thisValue" becomes "body.x + thisValue": the first
        // match ends at a dot, the second at position 9 is followed by V and stays.
        const bool wordStart = position == 0 || !IsIdentifierCharacter(result[position - 1]);
        const std::size_t after = position + kLength;
        const bool wordEnd = after >= result.size() || !IsIdentifierCharacter(result[after]);
        std::size_t next = after;
        if (wordStart && wordEnd)
        {
            result.replace(position, kLength, identifier);
            // The search resumes behind the inserted text. An identifier that itself holds the
            // word "this" would otherwise be found and replaced again without end.
            next = position + identifier.size();
        }
        position = result.find(kThis, next);
    }
    return result;
}

// "ref@ getObjectById(const string &in)", generic whatever the library supports.
void GetObjectByIdGeneric(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    // The auxiliary pointer is the engine object that Init passed at registration. If it or the
    // argument is null, the script gets an empty handle.
    auto* engine = static_cast<CASAppScriptEngine*>(generic->GetAuxiliary());
    const auto* identifier = static_cast<const std::string*>(generic->GetArgObject(0));
    AS_NAMESPACE_QUALIFIER CScriptHandle handle;
    if (engine != nullptr && identifier != nullptr)
        handle = engine->GetObjectById(*identifier);
    generic->SetReturnObject(&handle);
}

} // namespace

// A command whose script arrives later. It and the engine point at each other while it is listed,
// and either may go first: its destructor clears the engine's entry, and the engine calls Unlist
// before dropping the entry. The engine does not delete it.
class CASAppScriptEngine::CPendingScriptCommand final : public AngelScriptEngine::CASCommand
{
public:
    explicit CPendingScriptCommand(CASAppScriptEngine* engine)
        : CASCommand(nullptr, false, nullptr), m_pEngine(engine)
    {
    }

    ~CPendingScriptCommand() override
    {
        if (m_pEngine != nullptr)
            m_pEngine->ForgetPendingCommand(this);
    }

    // Called once the engine no longer lists it.
    void Unlist() { m_pEngine = nullptr; }

private:
    CASAppScriptEngine* m_pEngine;
};

CASAppScriptEngine::CASAppScriptEngine(Core::IMessageLog* log)
    : m_BeginChangeCommand(this, &CASAppScriptEngine::BeginChange),
      m_EndChangeCommand(this, &CASAppScriptEngine::EndChange)
{
    m_Engine.SetMessageLog(log);
}

CASAppScriptEngine::~CASAppScriptEngine()
{
    // Pending commands let go of their scripts and the pools are released while the script engine
    // still exists; only then is it reset. Init tears down in the same order.
    Disconnect();
    ReleasePools();
    m_Engine.Reset();
    ClearPendingCommands();
}

bool CASAppScriptEngine::Init(const AppEngine::SAppScriptEngineOptions* options)
{
    Disconnect();
    ReleasePools();
    m_Engine.Reset();
    // Null options mean both features are on.
    const bool jit = options == nullptr || options->jitEnabled != 0;
    const bool garbageCollection = options == nullptr || options->garbageCollectionEnabled != 0;
    if (!m_Engine.Init(nullptr, garbageCollection, jit))
        return false;
    asIScriptEngine* engine = m_Engine.GetEngine();
    if (engine == nullptr)
        return false;

    // Each Register call stands to the left of &&, so it runs even after an earlier one failed.
    // Swapping the operands would skip all types after the first failure.
    bool registered = CASProxyBase::Register(engine, nullptr, kModelNamespace);
    registered = CASEventProviderProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstCaptureParamProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASCaptureParamProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstCaptureCurveProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASCaptureCurveProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstCaptureSurfaceProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASCaptureSurfaceProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstCaptureCustomPropertyProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASCaptureCustomPropertyProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstObjectsGroupProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASObjectsGroupProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstCaptureStringProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASCaptureStringProxy::Register(engine, nullptr, kModelNamespace) && registered;
    registered = CASConstActionProxy::Register(engine, nullptr, kModelNamespace) && registered;

    // The engine keeps this as the function's auxiliary pointer, so the object must stay at its
    // address for as long as scripts can call the function.
    engine->RegisterGlobalFunction("ref@ getObjectById(const string &in)", asFUNCTION(GetObjectByIdGeneric),
                                   AS_NAMESPACE_QUALIFIER asCALL_GENERIC, this);
    return registered;
}

void CASAppScriptEngine::Disconnect()
{
    // Clearing the flag lets the next Build compile the module again.
    m_Built = false;
    ClearPendingCommands();
    // The pool is detached but kept: a later SetModel retires it, or ReleasePools releases it.
    if (m_pPool != nullptr)
        m_pPool->DetachAll();
    m_ObjectCount = 0;
    m_pModel = nullptr;
    m_pBoundTree.reset();
    m_Collections.clear();
    m_CollectionShapes.clear();
    m_Globals.clear();
    m_ObjectClasses.clear();
    m_Definitions.clear();
    m_DeclaredClasses.clear();
}

bool CASAppScriptEngine::SetObjectClass(const char* objectPath, const char* className)
{
    if (objectPath == nullptr || className == nullptr)
        return false;
    // The first class set for a path wins. A second call for the same path changes nothing and
    // returns false.
    return m_ObjectClasses.emplace(objectPath, className).second;
}

// Builds a new tree from the dictionary's current content, without touching the bound tree. Names
// that are null or lead to no object are skipped; without a name iterator the result is a bare
// root.
std::unique_ptr<SModelTreeNode>
CASAppScriptEngine::BuildTree(const Runtime::IConstDynamicObjectsDictionary& objects)
{
    auto root = std::make_unique<SModelTreeNode>();
    root->root = true;
    // Objects by name: the name and object iterators need not walk in the same order.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNameIterator());
    if (names == nullptr)
        return root;
    for (names->First(); !names->IsEnd(); names->Next())
    {
        const char* name = names->GetCurrent();
        if (name == nullptr)
            continue;
        if (Runtime::IDynamicObject* object = objects.GetObject(name))
            AddObjectToTree(*this, *root, name, object);
    }
    return root;
}

bool CASAppScriptEngine::DeclareModelClasses(const Runtime::IConstDynamicObjectsDictionary& objects,
                                             Core::IMessageLog* log)
{
    std::unique_ptr<SModelTreeNode> root = BuildTree(objects);
    std::string className;
    // SetModel takes this count as the capacity of the proxy pool, so it must come from the same
    // set of objects.
    m_ObjectCount = GenerateScriptClass(*this, *root, className, log);
    return true;
}

bool CASAppScriptEngine::SetModel(const Runtime::IConstDynamicObjectsDictionary& objects,
                                  Core::IMessageLog* log)
{
    // Only the address is kept. EndChange and GetObjectHandle read the dictionary through it, so
    // it must live until Disconnect or the next SetModel.
    m_pModel = &objects;
    std::unique_ptr<SModelTreeNode> root = BuildTree(objects);
    // Detaches the previous model's proxies and drops their tree before a new pool takes the place
    // of the old one.
    RetirePool();
    m_pPool =
        new (std::nothrow) CASProxyPool(static_cast<std::size_t>(m_ObjectCount > 0 ? m_ObjectCount : 0));
    if (m_pPool != nullptr)
    {
        m_pPool->MarkInitialised();
        m_pPool->SetScriptObject(CreateScriptObjects(*this, *root, m_pPool, log));
        // The tree is kept beside the pool made from it, as EndChange needs both. If the pool
        // could not be allocated, there is no bound tree either and EndChange updates nothing.
        m_pBoundTree = std::move(root);
    }
    // These tables serve the declaration and binding of one model. Emptying them here means object
    // classes have to be set again before the next declaration.
    m_Globals.clear();
    m_ObjectClasses.clear();
    m_Definitions.clear();
    m_DeclaredClasses.clear();
    return true;
}

bool CASAppScriptEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    return m_Engine.AddScriptFile(path, log);
}

bool CASAppScriptEngine::AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log,
                                       int lineOffset)
{
    return m_Engine.AddScriptSection(sectionName, code, log, lineOffset);
}

bool CASAppScriptEngine::LoadLibrary(const char* name)
{
    return m_Engine.LoadLibrary(name);
}

// Queues the code and returns a command without a script; Build supplies it. The texts are copied,
// so the caller's strings may go after the call, and null texts count as empty. With an object id
// given, "this" in the code is replaced by that id right away.
Core::ICommand* CASAppScriptEngine::CreateCommand(const char* code, const char* thisObjectId,
                                                  const char* sectionName, int firstLine)
{
    auto* command = new (std::nothrow) CPendingScriptCommand(this);
    if (command == nullptr)
        return nullptr;
    PendingCommand pending;
    pending.thisObjectId = thisObjectId != nullptr ? thisObjectId : "";
    pending.code = code != nullptr ? code : "";
    if (!pending.thisObjectId.empty())
        pending.code = ReplaceThis(pending.code, pending.thisObjectId);
    pending.sectionName = sectionName != nullptr ? sectionName : "";
    pending.firstLine = firstLine;
    pending.command = command;
    m_PendingCommands.push_back(std::move(pending));
    return command;
}

bool CASAppScriptEngine::Build(Core::IMessageLog* log)
{
    if (!m_Built)
    {
        const bool built = m_Engine.Build(log);
        // Records that the build has run, whatever its result. Later calls go straight to the
        // pending commands until Disconnect clears the flag, so commands can be added after the
        // first Build.
        m_Built = true;
        if (!built)
            return false;
    }
    bool compiled = true;
    for (PendingCommand& pending : m_PendingCommands)
    {
        // An entry is null when its command was destroyed before the build.
        if (pending.command == nullptr || pending.command->HasScript())
            continue;
        AngelScriptEngine::IASScript* script =
            m_Engine.CompileScript(pending.code.c_str(), log, pending.sectionName.c_str(), pending.firstLine);
        // One script that fails to compile does not stop the others; it only turns the final
        // result to false.
        pending.command->SetScript(script, true);
        if (script == nullptr)
            compiled = false;
        pending.thisObjectId.clear();
        pending.code.clear();
    }
    // Cuts the link back before the list is emptied. These commands may outlive the engine, and
    // their destructors would otherwise call into it.
    for (PendingCommand& pending : m_PendingCommands)
        if (pending.command != nullptr)
            pending.command->Unlist();
    m_PendingCommands.clear();
    return compiled;
}

void CASAppScriptEngine::BeginChange()
{
    ++m_ChangeDepth;
}

void CASAppScriptEngine::EndChange()
{
    // Changes may nest, and only the end of the outermost one updates. From depth 0, two begins
    // give 2; the first end leaves 1 and returns, the second reaches 0 and rebuilds. Each
    // BeginChange therefore needs its EndChange.
    --m_ChangeDepth;
    if (m_ChangeDepth != 0 || m_pModel == nullptr)
        return;
    std::unique_ptr<SModelTreeNode> root = BuildTree(*m_pModel);
    if (m_pPool != nullptr && m_pBoundTree != nullptr)
        UpdateCollections(*this, *m_pBoundTree, *root, m_pPool, m_pPool->GetScriptObject(), nullptr);
}

// Follows the parts of the identifier through memory: the first names a global property of the
// engine, each further one a property of the object reached so far. current holds the address and
// typeId its type, and both advance together. Any part that is not found, or a null on the way,
// gives an empty handle. The part "default" is looked up as "defaultValue".
AS_NAMESPACE_QUALIFIER CScriptHandle CASAppScriptEngine::GetObjectById(const std::string& identifier)
{
    AS_NAMESPACE_QUALIFIER CScriptHandle result;
    asIScriptEngine* engine = m_Engine.GetEngine();
    if (engine == nullptr || m_Engine.GetModule() == nullptr)
        return result;

    void* current = nullptr;
    int typeId = 0;
    bool first = true;
    for (const std::string& part : SplitObjectIdentifier(identifier))
    {
        // Names are bound as AddObjectToTree stores them.
        const std::string name = part == "default" ? std::string("defaultValue") : part;
        if (first)
        {
            first = false;
            const int index = engine->GetGlobalPropertyIndexByName(name.c_str());
            if (index < 0 || engine->GetGlobalPropertyByIndex(index, nullptr, nullptr, &typeId, nullptr,
                                                              nullptr, &current) < 0)
                return result;
        }
        else
        {
            // A primitive has no type info, so a path that tries to go on past a number ends here.
            AS_NAMESPACE_QUALIFIER asITypeInfo* type = engine->GetTypeInfoById(typeId);
            if (type == nullptr)
                return result;
            bool found = false;
            for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < type->GetPropertyCount() && !found; ++i)
            {
                const char* propertyName = nullptr;
                int propertyTypeId = 0;
                int offset = 0;
                if (type->GetProperty(i, &propertyName, &propertyTypeId, nullptr, nullptr, &offset) < 0 ||
                    propertyName == nullptr || name != propertyName)
                    continue;
                found = true;
                typeId = propertyTypeId;
                char* address = static_cast<char*>(current) + offset;
                // A handle property stores a pointer to its object, so it is followed; an object
                // held in place is already at the address. For parts a and b, with b a handle at
                // offset 16, current becomes the pointer stored at a + 16.
                current = (propertyTypeId & AS_NAMESPACE_QUALIFIER asTYPEID_OBJHANDLE) != 0
                              ? *reinterpret_cast<void**>(address)
                              : address;
            }
            if (!found)
                return result;
        }
        if (current == nullptr)
            return result;
    }
    // first is still true when the identifier gave no parts. The mask turns away paths that end at
    // a primitive, which a handle cannot refer to.
    if (first || (typeId & (AS_NAMESPACE_QUALIFIER asTYPEID_OBJHANDLE |
                            AS_NAMESPACE_QUALIFIER asTYPEID_MASK_OBJECT)) == 0)
        return result;
    AS_NAMESPACE_QUALIFIER asITypeInfo* type = engine->GetTypeInfoById(typeId);
    // Only reference types can be held by a handle, which counts references to its object. A value
    // type leaves the result empty.
    if (type != nullptr && (type->GetFlags() & AS_NAMESPACE_QUALIFIER asOBJ_REF) != 0)
        result.Set(current, type);
    return result;
}

// Finds the name under which the model lists this very object, comparing pointers, and resolves it
// by GetObjectById. The walk covers the dictionary's own entries only, and its cost grows with
// their number. Without a match the identifier stays empty.
AS_NAMESPACE_QUALIFIER CScriptHandle
CASAppScriptEngine::GetObjectHandle(const Runtime::IDynamicObject* object)
{
    std::string identifier;
    if (m_pModel != nullptr && object != nullptr)
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_pModel->NewNameIterator());
        if (names != nullptr)
            for (names->First(); !names->IsEnd(); names->Next())
            {
                const char* name = names->GetCurrent();
                if (name != nullptr && m_pModel->GetObject(name) == object)
                {
                    identifier = name;
                    break;
                }
            }
    }
    return GetObjectById(identifier);
}

void CASAppScriptEngine::ForgetPendingCommand(const CPendingScriptCommand* command)
{
    // The entry is blanked, not erased, so the list keeps its shape; the loops over it test for
    // null.
    for (PendingCommand& pending : m_PendingCommands)
        if (pending.command == command)
            pending.command = nullptr;
}

void CASAppScriptEngine::ClearPendingCommands()
{
    for (PendingCommand& pending : m_PendingCommands)
    {
        if (pending.command == nullptr)
            continue;
        // The commands live on with whoever holds them, but without a script and without a link to
        // this engine.
        pending.command->SetScript(nullptr, false);
        pending.command->Unlist();
    }
    m_PendingCommands.clear();
}

// Sets the current pool aside for a new model. Its proxies are detached from the old model at
// once, while its release waits for ReleasePools. The bound tree goes too, since it describes only
// that pool.
void CASAppScriptEngine::RetirePool()
{
    if (m_pPool == nullptr)
        return;
    m_pPool->DetachAll();
    m_RetiredPools.push_back(m_pPool);
    m_pPool = nullptr;
    m_pBoundTree.reset();
}

// Gives up the current pool and all retired ones. Both callers run it before resetting the script
// engine, and clearing the pointer and the list keeps a repeated call from releasing a pool twice.
void CASAppScriptEngine::ReleasePools()
{
    if (m_pPool != nullptr)
        m_pPool->Release();
    m_pPool = nullptr;
    for (CASProxyPool* pool : m_RetiredPools)
        pool->Release();
    m_RetiredPools.clear();
    m_pBoundTree.reset();
}

} // namespace Corvel::AppEngineAngelScript
