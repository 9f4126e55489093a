/*
 * Turns model objects into script classes, global variables and the memory behind them.
 * AddObjectToTree files objects under their dotted identifiers, GenerateScriptClass derives and
 * registers a class for each distinct layout, and CreateScriptObjects builds the blocks and
 * registers the globals. Classes must be generated before objects are created, because creation
 * reads the globals, collection counts and shapes noted on the engine. Registration and creation
 * each compute child offsets from the proxy size and the sorted order of children, so the two must
 * change together. UpdateCollections later fits existing blocks to a new tree without rebuilding
 * what is kept.
 */
#include "AppEngineAngelScript/Model/ScriptModelBinding.h"

#include "AppEngine/FindTypedObject.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "AppEngineAngelScript/Model/CASCaptureCurveProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureCustomPropertyProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureParamProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureStringProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureSurfaceProxy.h"
#include "AppEngineAngelScript/Model/CASCollectionProxy.h"
#include "AppEngineAngelScript/Model/CASConstActionProxy.h"
#include "AppEngineAngelScript/Model/CASEventProviderProxy.h"
#include "AppEngineAngelScript/Model/CASObjectsGroupProxy.h"
#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "Core/IMessageLog.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

namespace Corvel::AppEngineAngelScript {

namespace {

namespace IDs = DataModel::ModelInterfaceIDs;

// "default" is a script keyword; the object is reachable as "defaultValue".
std::string ScriptName(const std::string& name)
{
    return name == "default" ? std::string("defaultValue") : name;
}

template <class T>
T* InterfaceOf(Runtime::IDynamicObject* object, const char* interfaceID)
{
    return object != nullptr ? static_cast<T*>(object->GetInterface(interfaceID)) : nullptr;
}

// True when the text is one script identifier (not a keyword, nothing else after it).
// The script engine stops compiling anything after a refused registration, so names
// taken from a skin are checked before they are registered.
bool IsScriptIdentifier(asIScriptEngine& scriptEngine, const std::string& name)
{
    // ParseToken reports only the first token, so its length must cover the whole text. For "a.b"
    // it finds the identifier "a" of length 1, and 1 against 3 rejects the name.
    AS_NAMESPACE_QUALIFIER asUINT length = 0;
    return !name.empty() &&
           scriptEngine.ParseToken(name.c_str(), name.size(), &length) == AS_NAMESPACE_QUALIFIER asTC_IDENTIFIER &&
           length == name.size();
}

// True when a global variable "type name" can be registered in the default
// namespace: the type exists and the name is an identifier that no type, variable or
// function uses yet.
bool CanDeclareGlobal(asIScriptEngine& scriptEngine, const std::string& type, const std::string& name)
{
    if (scriptEngine.GetTypeIdByDecl(type.c_str()) < 0 || !IsScriptIdentifier(scriptEngine, name) ||
        scriptEngine.GetTypeInfoByName(name.c_str()) != nullptr ||
        scriptEngine.GetGlobalPropertyIndexByName(name.c_str()) >= 0)
        return false;
    // Functions are compared by name and namespace, so one of the same name in another namespace
    // does not block the variable. A null namespace counts as the empty one on both sides.
    const char* defaultNamespace = scriptEngine.GetDefaultNamespace();
    const std::string space = defaultNamespace != nullptr ? defaultNamespace : "";
    for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < scriptEngine.GetGlobalFunctionCount(); ++i)
    {
        AS_NAMESPACE_QUALIFIER asIScriptFunction* function = scriptEngine.GetGlobalFunctionByIndex(i);
        const char* functionSpace = function != nullptr ? function->GetNamespace() : nullptr;
        if (function != nullptr && name == function->GetName() && space == (functionSpace != nullptr ? functionSpace : ""))
            return false;
    }
    return true;
}

// True when the handle property "type@ name" can be added to the class: the type
// exists and the name is an identifier that none of the class's methods uses.
bool CanDeclareProperty(asIScriptEngine& scriptEngine, const char* className, const std::string& type,
                        const std::string& name)
{
    if (scriptEngine.GetTypeIdByDecl(type.c_str()) < 0 || !IsScriptIdentifier(scriptEngine, name))
        return false;
    // The class is looked up by bare name, so the caller must have set the default namespace to
    // the one that holds it.
    AS_NAMESPACE_QUALIFIER asITypeInfo* owner = scriptEngine.GetTypeInfoByName(className);
    if (owner == nullptr)
        return false;
    // The methods include those the proxy registers itself: a child called "add" inside a writable
    // group gets no property, because the group already has a method of that name.
    for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < owner->GetMethodCount(); ++i)
        if (name == owner->GetMethodByIndex(i)->GetName())
            return false;
    return true;
}

// The item index of a key "[n]"; false for an empty or non-decimal text, and for an
// index past both the collection's count and its number of item keys: a skin's
// identifier must not make the binding allocate an item table of its choosing.
bool ParseElementIndex(const std::string& key, const SModelTreeNode& node, std::size_t& index)
{
    // The shortest valid key is a bracket, one digit and a bracket, so "[]" stops here.
    if (key.size() < 3)
        return false;
    // The range excludes both brackets. For "[12]" it covers "12"; for "[1x]" parsing stops at the
    // x, short of the end, and the key is refused.
    const char* first = key.data() + 1;
    const char* last = key.data() + key.size() - 1;
    long long parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last || parsed < 0)
        return false;
    // The larger of the two numbers is the limit. With 2 item keys and a collection count of 5,
    // index 4 is accepted and 5 is refused. A negative count is treated as 0.
    std::size_t limit = node.elements.size();
    if (const auto* collection = InterfaceOf<DataModel::IConstCollection>(node.object, IDs::kConstCollection))
        limit = std::max(limit, static_cast<std::size_t>(std::max(collection->GetCount(), 0)));
    if (static_cast<unsigned long long>(parsed) >= limit)
        return false;
    index = static_cast<std::size_t>(parsed);
    return true;
}

// Zero-filled memory the pool frees with delete[]; null when out of memory.
char* NewBlock(CASProxyPool* pool, std::size_t size)
{
    // The parentheses zero the memory, so child pointers not yet written read as null.
    char* block = new (std::nothrow) char[size]();
    if (block != nullptr)
        pool->AddBuffer(block);
    return block;
}

// What a collection proxy is built with: its items' block count and the engine's
// change commands.
struct SCollectionSetup
{
    // Comes from the count noted for the collection's path when its class was generated, or 0 when
    // none was noted.
    std::size_t elementCapacity;
    Core::ICommand* beginChange;
    Core::ICommand* endChange;
};

// Constructs the proxy of the node's kind at the start of the block, when the object
// answers the kind's interface.
void ConstructProxy(CASAppScriptEngine& engine, const SModelTreeNode& node, CASProxyPool* pool, char* block,
                    const SCollectionSetup& collectionSetup)
{
    Runtime::IDynamicObject* object = node.object;
    // The block was sized by GetProxySize for this kind, so each case has to construct the class
    // measured there. Where the object does not answer the interface, nothing is constructed and
    // the block stays zeroed.
    switch (node.kind)
    {
    case kProxyParam:
        if (auto* param = InterfaceOf<CASCaptureParamProxy::ICaptureParam>(object, IDs::kParam))
            new (block) CASCaptureParamProxy(pool, param);
        break;
    case kProxyConstParam:
        if (auto* param =
                InterfaceOf<CASConstCaptureParamProxy::IConstCaptureParam>(object, IDs::kConstParam))
            new (block) CASConstCaptureParamProxy(pool, param);
        break;
    case kProxyString:
        if (auto* string = InterfaceOf<CASCaptureStringProxy::ICaptureString>(object, IDs::kString))
            new (block) CASCaptureStringProxy(pool, string);
        break;
    case kProxyConstString:
        if (auto* string =
                InterfaceOf<CASConstCaptureStringProxy::IConstCaptureString>(object, IDs::kConstString))
            new (block) CASConstCaptureStringProxy(pool, string);
        break;
    case kProxyCurve:
        if (auto* curve = InterfaceOf<DataModel::Objects::ICaptureCurve>(object, IDs::kCurve))
            new (block) CASCaptureCurveProxy(pool, curve);
        break;
    case kProxyConstCurve:
        if (auto* curve = InterfaceOf<DataModel::Objects::IConstCaptureCurve>(object, IDs::kConstCurve))
            new (block) CASConstCaptureCurveProxy(pool, curve);
        break;
    case kProxySurface:
        if (auto* surface = InterfaceOf<DataModel::Objects::ICaptureSurface>(object, IDs::kSurface))
            new (block) CASCaptureSurfaceProxy(pool, surface);
        break;
    case kProxyConstSurface:
        if (auto* surface = InterfaceOf<DataModel::Objects::IConstCaptureSurface>(object, IDs::kConstSurface))
            new (block) CASConstCaptureSurfaceProxy(pool, surface);
        break;
    // Property and group proxies take the object itself, with no interface test at this point.
    case kProxyProperty:
        new (block) CASCaptureCustomPropertyProxy(pool, object);
        break;
    case kProxyConstProperty:
        new (block) CASConstCaptureCustomPropertyProxy(pool, object);
        break;
    case kProxyGroup:
        new (block) CASObjectsGroupProxy(pool, object, &engine);
        break;
    case kProxyConstGroup:
        new (block) CASConstObjectsGroupProxy(pool, object, &engine);
        break;
    case kProxyAction:
        if (auto* action = InterfaceOf<DataModel::Objects::IConstAction>(object, IDs::kConstAction))
            new (block) CASConstActionProxy(pool, action);
        break;
    case kProxyCollection:
        if (auto* collection = InterfaceOf<DataModel::IConstCollection>(object, IDs::kConstCollection))
            new (block) CASCollectionProxy(pool, collection, collectionSetup.elementCapacity,
                                           collectionSetup.beginChange, collectionSetup.endChange);
        break;
    case kProxyEvent:
        if (auto* provider =
                InterfaceOf<Core::IEventProvider>(object, AppEngine::LookupKinds::kEventProviderID))
            new (block) CASEventProviderProxy(pool, provider);
        break;
    // Kind 0, an object that answers none of the known interfaces, still gets a plain proxy, so
    // that its children can be reached through it.
    default:
        new (block) CASProxyBase(pool);
        break;
    }
}

// The child pointers that follow the proxy in a node's block.
void** ChildPointers(void* block, std::int32_t kind)
{
    // Must match the first property offset used in RegisterScriptClass. Proxy classes have virtual
    // functions, so their size is a multiple of the pointer alignment and no padding is needed
    // before the pointers.
    return reinterpret_cast<void**>(static_cast<char*>(block) + CASProxyBase::GetProxySize(kind));
}

// What a block's layout and its class depend on: the kinds and names of the subtree.
// Items of collections inside it are not part of it: they live in their own pools and
// are checked against their own collection's shape.
std::string ShapeOf(const SModelTreeNode& node)
{
    // A writable group with one parameter "a" gives "11{a:1{};}". Children come from a sorted map,
    // so the order in which objects were added does not affect the text.
    std::string shape = std::to_string(node.kind) + "{";
    for (const auto& [name, child] : node.children)
        shape += name + ":" + ShapeOf(*child) + ";";
    return shape + "}";
}

// Gives the item its script object in its own pool, growing the collection for an
// index past its count. An item of another shape than the one its collection's class
// was made for stays without one: the class would misread its block.
void CreateElement(CASAppScriptEngine& engine, CASCollectionProxy& collection, SModelTreeNode& element,
                   std::size_t index, const std::string* shape, Core::IMessageLog* log)
{
    // A null shape means none was noted for the path, and the item is then accepted unchecked.
    if (shape != nullptr && ShapeOf(element) != *shape)
        return;
    // Index 4 in a collection of 2 items grows it to 5, so the pool fetched next exists.
    if (index >= collection.GetElementCount())
        collection.Resize(index + 1);
    CASProxyPool* elementPool = collection.GetElementPool(index);
    // The mark makes UpdateCollections keep this item from now on. An item refused above stays
    // unmarked, so a later update tries it again.
    elementPool->MarkInitialised();
    elementPool->SetScriptObject(CreateScriptObjects(engine, element, elementPool, log));
}

} // namespace

// Cuts at dots and before each opening bracket: "a.b[0][1]" gives "a", "b", "[0]" and "[1]". Empty
// segments are dropped, so "a..b" reads like "a.b".
std::vector<std::string> SplitObjectIdentifier(const std::string& identifier)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= identifier.size())
    {
        // A last segment without a dot ends at the end of the text. The start then moves one past
        // the size, which ends the loop.
        std::size_t dot = identifier.find('.', start);
        if (dot == std::string::npos)
            dot = identifier.size();
        const std::string segment = identifier.substr(start, dot - start);
        start = dot + 1;
        if (segment.empty())
            continue;
        std::size_t partStart = 0;
        std::size_t bracket = segment.find('[');
        // A segment that begins with a bracket yields an empty first part, which AddObjectToTree
        // refuses.
        parts.push_back(segment.substr(0, bracket));
        while (bracket != std::string::npos)
        {
            partStart = bracket;
            bracket = segment.find('[', partStart + 1);
            parts.push_back(segment.substr(partStart, bracket == std::string::npos ? std::string::npos
                                                                                   : bracket - partStart));
        }
    }
    return parts;
}

void AddObjectToTree(CASAppScriptEngine& engine, SModelTreeNode& root, const std::string& identifier,
                     Runtime::IDynamicObject* object)
{
    // Walks down from the root and creates nodes that do not exist yet. Those in between may
    // receive their own object from another call, so parents and children can arrive in either
    // order.
    SModelTreeNode* current = &root;
    std::string path;
    for (const std::string& part : SplitObjectIdentifier(identifier))
    {
        // Giving up here leaves the nodes already made for earlier parts in the tree.
        if (part.empty())
            return;
        std::map<std::string, std::unique_ptr<SModelTreeNode>>* map = &current->children;
        std::string key = part;
        if (part.front() == '[')
        {
            // The first closing bracket must be the last character, so "[0]x" and an unclosed "[0"
            // are both refused.
            if (part.find(']') != part.size() - 1)
                return;
            map = &current->elements;
            // The index is left out of the path, so all items of a collection share one:
            // "list[0].a" and "list[3].a" both become "list[].a". The engine's class, count and
            // shape tables are looked up by this path.
            path += "[]";
        }
        else
        {
            if (!path.empty())
                path += '.';
            path += part;
            // Only the key takes the script name. The path keeps the model's spelling, so
            // "default" is stored under "defaultValue" with the path "default".
            key = ScriptName(part);
        }
        std::unique_ptr<SModelTreeNode>& child = (*map)[key];
        if (child == nullptr)
        {
            child = std::make_unique<SModelTreeNode>();
            const auto declared = engine.m_ObjectClasses.find(path);
            if (declared != engine.m_ObjectClasses.end())
                child->declaredClass = declared->second;
        }
        child->path = path;
        current = child.get();
    }
    // An identifier that is empty or made of dots alone has no parts, and the root must not
    // receive an object.
    if (current == &root)
        return;
    current->object = object;
    current->kind = CASProxyBase::GetKind(object);
}

// Works from the leaves up, since a class can only declare properties of types that are already
// registered. The class name comes back through the parameter, and the result is a count that
// callers add up.
int GenerateScriptClass(CASAppScriptEngine& engine, SModelTreeNode& node, std::string& className,
                        Core::IMessageLog* log)
{
    className.clear();
    std::vector<SScriptClassChild> listed;
    for (auto& [name, child] : node.children)
    {
        SScriptClassChild entry;
        entry.count = GenerateScriptClass(engine, *child, entry.className, log);
        entry.name = name;
        if (entry.count != 0 && !entry.className.empty() && !entry.name.empty())
            listed.push_back(std::move(entry));
    }
    SScriptClassElement element;
    if (!node.elements.empty())
    {
        // One item stands for the whole collection. Keys sort as text, so "[10]" comes before
        // "[2]". Items with another shape get no script object in CreateElement.
        auto& [key, first] = *node.elements.begin();
        element.count = GenerateScriptClass(engine, *first, element.className, log);
        element.key = key;
    }

    // The root becomes no class. Its children are noted as globals, and emplace keeps an entry
    // that already exists under the same name.
    if (node.root)
    {
        int total = 0;
        for (const SScriptClassChild& child : listed)
        {
            engine.m_Globals.emplace(child.name, child.className);
            total += child.count;
        }
        return total;
    }

    const char* kindName = CASProxyBase::GetKindName(node.kind);
    std::string name = kindName;
    std::string nameSpace = kModelNamespace;
    int count = 1;
    // A node without children or items needs no class of its own and uses the plain type of its
    // kind, with a count of 1.
    if (!listed.empty() || element.IsValid())
    {
        if (node.kind == kProxyCollection && element.IsValid() && !node.path.empty())
        {
            // Noted under the index-free path, where CreateScriptObjects and UpdateCollections
            // look them up when they build items.
            engine.m_Collections[node.path] = element.count;
            engine.m_CollectionShapes[node.path] = ShapeOf(*node.elements.begin()->second);
        }

        // The text doubles as the key for reuse: a writable group with a child "a" of class Foo
        // gives "Group{Foo a;}". Nodes with equal text share one class, wherever they are in the
        // tree.
        std::string declaration = std::string(kindName) + "{";
        if (element.IsValid())
            declaration += element.className + "[];";
        for (const SScriptClassChild& child : listed)
            declaration += child.className + " " + child.name + ";";
        declaration += "}";

        const auto defined = engine.m_Definitions.find(declaration);
        if (defined != engine.m_Definitions.end())
        {
            name = defined->second;
            count = element.IsValid() ? 1 : static_cast<int>(listed.size()) + 1;
        }
        else
        {
            // The counter keeps generated names apart; a group registered as number 3 is called
            // "_GroupClass3".
            ++engine.m_ClassCounter;
            name = "_" + std::string(kindName) + "Class" + std::to_string(engine.m_ClassCounter);
            engine.m_Definitions.emplace(declaration, name);
            count =
                RegisterScriptClass(engine.GetScriptEngine(), node.kind, name, nameSpace, listed, element);
        }

        asIScriptEngine* scriptEngine = engine.GetScriptEngine();
        const auto declared = engine.m_DeclaredClasses.find(node.declaredClass);
        // Checked only while the name has not been declared through this table. A name found there
        // was registered by an earlier node, so its existing type is no obstacle.
        if (!node.declaredClass.empty() && declared == engine.m_DeclaredClasses.end() && scriptEngine != nullptr &&
            (!IsScriptIdentifier(*scriptEngine, node.declaredClass) ||
             scriptEngine->GetTypeInfoByName(node.declaredClass.c_str()) != nullptr))
        {
            // A refused type registration would stop every script from compiling.
            if (log != nullptr)
                log->Log(1, (node.path + ": cannot declare the script class " + node.declaredClass).c_str(), 0);
        }
        else if (!node.declaredClass.empty())
        {
            if (declared == engine.m_DeclaredClasses.end())
            {
                // The first node to use a declared name registers a further type with the same
                // layout, outside the model namespace. The layout is recorded so that later nodes
                // can be compared with it.
                name = node.declaredClass;
                nameSpace.clear();
                engine.m_DeclaredClasses.emplace(name, declaration);
                count = RegisterScriptClass(engine.GetScriptEngine(), node.kind, name, nameSpace, listed,
                                            element);
            }
            else if (declared->second == declaration)
            {
                // An equal declaration means equal property offsets, so the class registered
                // earlier fits this node's block.
                name = node.declaredClass;
                nameSpace.clear();
            }
            else if (log != nullptr)
            {
                // On a mismatch the node keeps its generated class, because the declared one would
                // read its block with the wrong offsets.
                const std::string warning = node.path + " is incompatible with previous definition of " +
                                            node.declaredClass + ":\n" + declaration + "\nvs\n" +
                                            declared->second;
                log->Log(1, warning.c_str(), 0);
            }
        }
    }
    className = nameSpace.empty() ? name : nameSpace + "::" + name;
    return count;
}

int RegisterScriptClass(asIScriptEngine* scriptEngine, std::int32_t kind, const std::string& name,
                        const std::string& nameSpace, const std::vector<SScriptClassChild>& children,
                        const SScriptClassElement& element)
{
    // Counted before the engine test, so the result is the same with or without a script engine.
    int count = 1;
    for (const SScriptClassChild& child : children)
        count += child.count;
    if (scriptEngine == nullptr)
        return count;

    const char* type = name.c_str();
    const char* space = nameSpace.c_str();
    // The kind's own Register creates the script type. The child properties below can be added
    // only after that.
    switch (kind)
    {
    case kProxyParam:
        CASCaptureParamProxy::Register(scriptEngine, type, space);
        break;
    case kProxyConstParam:
        CASConstCaptureParamProxy::Register(scriptEngine, type, space);
        break;
    case kProxyString:
        CASCaptureStringProxy::Register(scriptEngine, type, space);
        break;
    case kProxyConstString:
        CASConstCaptureStringProxy::Register(scriptEngine, type, space);
        break;
    case kProxyCurve:
        CASCaptureCurveProxy::Register(scriptEngine, type, space);
        break;
    case kProxyConstCurve:
        CASConstCaptureCurveProxy::Register(scriptEngine, type, space);
        break;
    case kProxySurface:
        CASCaptureSurfaceProxy::Register(scriptEngine, type, space);
        break;
    case kProxyConstSurface:
        CASConstCaptureSurfaceProxy::Register(scriptEngine, type, space);
        break;
    case kProxyProperty:
        CASCaptureCustomPropertyProxy::Register(scriptEngine, type, space);
        break;
    case kProxyConstProperty:
        CASConstCaptureCustomPropertyProxy::Register(scriptEngine, type, space);
        break;
    case kProxyGroup:
        CASObjectsGroupProxy::Register(scriptEngine, type, space);
        break;
    case kProxyConstGroup:
        CASConstObjectsGroupProxy::Register(scriptEngine, type, space);
        break;
    case kProxyAction:
        CASConstActionProxy::Register(scriptEngine, type, space);
        break;
    case kProxyCollection:
        CASCollectionProxy::Register(scriptEngine, type, element.className.c_str(), space);
        break;
    case kProxyEvent:
        CASEventProviderProxy::Register(scriptEngine, type, space);
        break;
    default:
        CASProxyBase::Register(scriptEngine, type, space);
        break;
    }

    // Children lie behind the proxy in list order: with 8-byte pointers the third child is 16
    // bytes past the proxy's end.
    std::size_t offset = CASProxyBase::GetProxySize(kind);
    for (const SScriptClassChild& child : children)
    {
        // Child class names already carry their namespace, but the owning type is given by bare
        // name and is found only in its own namespace.
        CProxyNamespaceScope scope(*scriptEngine, space);
        const std::string declaration = child.className + "@ " + child.name;
        if (CanDeclareProperty(*scriptEngine, type, child.className, child.name))
            scriptEngine->RegisterObjectProperty(type, declaration.c_str(), static_cast<int>(offset));
        // Advances for a refused property too, since creation writes a pointer for each child and
        // later offsets would otherwise slip.
        offset += sizeof(void*);
    }
    return count;
}

// Returns the node's block: the proxy first, then one pointer per child. Children share the given
// pool, while collection items use their own. Null means there was no engine, no pool, no memory
// or an empty root.
void* CreateScriptObjects(CASAppScriptEngine& engine, SModelTreeNode& node, CASProxyPool* pool,
                          Core::IMessageLog* log)
{
    asIScriptEngine* scriptEngine = engine.GetScriptEngine();
    if (scriptEngine == nullptr || pool == nullptr)
        return nullptr;

    if (node.root)
    {
        if (node.children.empty())
            return nullptr;
        // The root has no proxy, so its block is just the array of its children's blocks.
        char* array = NewBlock(pool, node.children.size() * sizeof(void*));
        if (array == nullptr)
            return nullptr;
        void** globals = reinterpret_cast<void**>(array);
        std::size_t index = 0;
        for (auto& [name, child] : node.children)
        {
            void* block = CreateScriptObjects(engine, *child, pool, log);
            const auto global = engine.m_Globals.find(name);
            if (block != nullptr && global != engine.m_Globals.end())
            {
                const std::string declaration = global->second + " " + name;
                // The engine keeps the address of the block and does not copy it, so the pool has
                // to live as long as scripts can use the global.
                const bool registered = CanDeclareGlobal(*scriptEngine, global->second, name) &&
                                        scriptEngine->RegisterGlobalProperty(declaration.c_str(), block) >= 0;
                if (!registered && log != nullptr)
                    log->Log(0, (declaration + ": cannot create script object;").c_str(), 0);
            }
            // Null blocks take a slot as well, so positions keep matching the order of children
            // that UpdateCollections walks.
            globals[index++] = block;
        }
        return array;
    }

    char* block =
        NewBlock(pool, CASProxyBase::GetProxySize(node.kind) + node.children.size() * sizeof(void*));
    if (block == nullptr)
        return nullptr;
    SCollectionSetup collectionSetup{0, &engine.m_BeginChangeCommand, &engine.m_EndChangeCommand};
    if (node.kind == kProxyCollection)
    {
        const auto found = engine.m_Collections.find(node.path);
        // The count is signed, so only a positive one is converted. Otherwise the capacity stays
        // 0.
        if (found != engine.m_Collections.end() && found->second > 0)
            collectionSetup.elementCapacity = static_cast<std::size_t>(found->second);
    }
    ConstructProxy(engine, node, pool, block, collectionSetup);

    // ConstructProxy builds nothing when the object lacks the collection interface. The zeroed
    // block then reports kind 0, and the items are skipped.
    if (node.kind == kProxyCollection &&
        reinterpret_cast<CASProxyBase*>(block)->GetProxyKind() == kProxyCollection)
    {
        auto* collection = reinterpret_cast<CASCollectionProxy*>(block);
        const auto shape = engine.m_CollectionShapes.find(node.path);
        const std::string* elementShape = shape != engine.m_CollectionShapes.end() ? &shape->second : nullptr;
        // Starts from the number of keys. Sparse keys may hold higher indexes, for which
        // CreateElement grows the collection.
        collection->Resize(node.elements.size());
        for (auto& [key, element] : node.elements)
        {
            std::size_t index = 0;
            if (ParseElementIndex(key, node, index))
                CreateElement(engine, *collection, *element, index, elementShape, log);
        }
    }

    void** children = ChildPointers(block, node.kind);
    std::size_t index = 0;
    // Same sorted order as at registration, so each pointer lands at the offset of its property.
    for (auto& [name, child] : node.children)
        children[index++] = CreateScriptObjects(engine, *child, pool, log);
    return block;
}

// The layout tree describes how the existing blocks were built, and the node tree is the new
// state. Memory is walked by the layout alone; the new tree only supplies objects and items.
void UpdateCollections(CASAppScriptEngine& engine, SModelTreeNode& layout, SModelTreeNode& node,
                       CASProxyPool* pool, void* block, Core::IMessageLog* log)
{
    if (engine.GetScriptEngine() == nullptr || block == nullptr)
        return;

    if (layout.root)
    {
        void** globals = static_cast<void**>(block);
        std::size_t index = 0;
        for (auto& [name, child] : layout.children)
        {
            // A child missing from the new tree keeps its block untouched, and the index still
            // moves on to stay in step with the slots.
            const auto current = node.children.find(name);
            if (current != node.children.end())
                UpdateCollections(engine, *child, *current->second, pool, globals[index], log);
            ++index;
        }
        return;
    }

    auto* proxy = static_cast<CASProxyBase*>(block);
    // The proxy in the block must be a collection and the new object must answer that interface
    // too. Otherwise the items and their layout stay as they are.
    if (proxy->GetProxyKind() == kProxyCollection &&
        InterfaceOf<DataModel::IConstCollection>(node.object, IDs::kConstCollection) != nullptr)
    {
        auto* collection = static_cast<CASCollectionProxy*>(proxy);
        const auto shape = engine.m_CollectionShapes.find(node.path);
        const std::string* elementShape = shape != engine.m_CollectionShapes.end() ? &shape->second : nullptr;
        // Read before the resize, so that items added by it are not taken for ones that already
        // had objects.
        const std::size_t noted = collection->GetElementCount();
        collection->Resize(node.elements.size());
        std::map<std::string, std::unique_ptr<SModelTreeNode>> laidOut;
        for (auto& [key, element] : node.elements)
        {
            std::size_t index = 0;
            if (!ParseElementIndex(key, node, index))
                continue;
            // Both bounds matter: the item must have existed before the resize and still exist
            // after it. One that fails either test, or was never initialised, goes to
            // CreateElement.
            if (index < noted && index < collection->GetElementCount() &&
                collection->GetElementPool(index)->IsInitialised())
            {
                // The item keeps its objects; only collections inside it may change.
                const auto previous = layout.elements.find(key);
                // Without a recorded layout the item's block cannot be walked, so it is left
                // alone.
                if (previous == layout.elements.end())
                    continue;
                CASProxyPool* elementPool = collection->GetElementPool(index);
                UpdateCollections(engine, *previous->second, *element, elementPool,
                                  elementPool->GetScriptObject(), log);
                // The old layout is carried over, not the new node, because it is what matches the
                // block that was kept.
                laidOut[key] = std::move(previous->second);
            }
            else
            {
                CreateElement(engine, *collection, *element, index, elementShape, log);
                // Moves the item out of the new tree, which leaves a null entry there, so the
                // caller cannot use that tree's items afterwards.
                laidOut[key] = std::move(element);
            }
        }
        // Layouts of items that were not carried over are dropped here, so the tree again
        // describes what the collection holds.
        layout.elements = std::move(laidOut);
    }

    // The offset depends on the kind the block was sized for, which is the layout's kind even if
    // the new object has another.
    void** children = ChildPointers(block, layout.kind);
    std::size_t index = 0;
    for (auto& [name, child] : layout.children)
    {
        const auto current = node.children.find(name);
        if (current != node.children.end())
            UpdateCollections(engine, *child, *current->second, pool, children[index], log);
        ++index;
    }
}

} // namespace Corvel::AppEngineAngelScript
