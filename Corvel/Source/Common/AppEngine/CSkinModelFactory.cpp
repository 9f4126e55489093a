/*
 * Turns parsed MODEL markup into a linked model. The constructor ties a log, a parser and a model
 * together and registers the tag handlers; during the parse, objects are added to the model and
 * work that depends on other objects is queued as commands. The MODEL end tag calls Build, which
 * goes through the phases in a fixed order: pre-link, pre-compile, storing and scripts, collection
 * counts, links, post-build, cleanup. When a target model is set, the objects are entered there
 * too. What is required or exposed is asked of the lookup model, whose pointers ReadLookupModel
 * caches.
 */
#include "AppEngine/CSkinModelFactory.h"


#include "AppEngine/CAppObjectsDictionary.h"
#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CCustomActionWrapper.h"
#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CLoadURLAction.h"
#include "AppEngine/CPCAnalyzeAction.h"
#include "AppEngine/CPCProjectAction.h"
#include "AppEngine/CPCSynthesizeAction.h"
#include "AppEngine/CScanDirectoryAction.h"
#include "AppEngine/CSequenceAction.h"
#include "AppEngine/CSkinCollectionBase.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/CSkinParserContext.h"
#include "AppEngine/ModelTagsActions.h"
#include "AppEngine/ModelTagsCollections.h"
#include "AppEngine/ModelTagsLinks.h"
#include "AppEngine/ModelTagsParams.h"
#include "AppEngine/ModelTagsSelectors.h"
#include "AppEngine/ModelTagsWorker.h"
#include "AppEngine/ProcessScriptEngineFactory.h"
#include "Core/TIArgReturnCommand.h"
#include "DataModel/IConstCollection.h"

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <new>

namespace Corvel::AppEngine
{

namespace
{

// Opens the model at the start tag. The itemBuild argument is false here; builds of collection
// items call ReadModelAttributes directly with their own value.
class CModelStartHandler : public CSkinParser::StartCommand
{
public:
    explicit CModelStartHandler(CSkinModelFactory& factory) : m_Factory(factory) {}
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        m_Factory.ReadModelAttributes(attributes, false);
        return true;
    }

private:
    CSkinModelFactory& m_Factory;
};

// Builds at the end tag, when the elements inside MODEL have been handled and have queued their
// commands. The result of the build becomes the result of the tag.
class CModelEndHandler : public CSkinParser::EndCommand
{
public:
    explicit CModelEndHandler(CSkinModelFactory& factory) : m_Factory(factory) {}
    bool Execute() override { return m_Factory.Build(); }

private:
    CSkinModelFactory& m_Factory;
};

// Runs every command of the list in order, ANDing the results, then destroys them.
bool RunAndEmpty(CSkinModelFactory::CommandList& commands)
{
    bool result = true;
    // Execute stands to the left of &&, so a command still runs after an earlier one failed: false
    // followed by true means two runs and a false result.
    for (auto& command : commands)
        result = command->Execute() && result;
    commands.clear();
    return result;
}

} // namespace

CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                     ISkinModel* targetModel)
    : m_pLog(log), m_pParser(parser), m_pModel(model), m_pTargetModel(targetModel)
{
    // Fills the cached lookup pointers before tags are registered, since CreateActionOfType
    // refuses to work without the link model.
    ReadLookupModel();
    // Top-level models make their script engine on first use; worker models have none.
    if (m_pTargetModel == nullptr && m_pModel != nullptr)
        if (IAppScriptEngineFactory* factory = GetProcessScriptEngineFactory())
            m_pModel->SetScriptEngineFactory(factory);
    if (m_pParser != nullptr)
    {
        if (CSkinParserContext* context = m_pParser->CreateContext(CSkinParser::kContextVariables))
        {
            // The variables are copied because the context was made for this call and is deleted
            // right after.
            m_Variables.CopyFrom(context->GetVariables());
            delete context;
        }
    }
    // Printed with "%f", DBL_MAX takes 309 digits, a point and six decimals, 316 characters in
    // all, so the buffer must stay larger than that.
    char text[400];
    std::snprintf(text, sizeof text, "%f", DBL_MAX);
    m_Variables.SetValue("_PARAM_MAX_", text);
    std::snprintf(text, sizeof text, "%llu", 9007199254740992ULL);
    m_Variables.SetValue("_PARAM_MAX_INT_", text);
    m_Variables.SetValue("_TSKML_VERSION_", "2.7.4");

    // The model action types; each entry owns its factory.
    const auto addBuiltIn = [this](const char* name, ICustomActionFactory* factory)
    {
        // A failed allocation arrives here as null; that type is then left out and construction
        // goes on.
        if (factory == nullptr)
            return;
        factory->SetMessageLog(m_pLog);
        // The entry records this factory as its owner, and CreateActionOfType later adds the
        // action to the owner's model.
        m_BuiltInActionTypes.Add(name, factory, true, this);
    };
    addBuiltIn("PCAnalyze", new (std::nothrow) ModelActions::CPCAnalyzeActionFactory);
    addBuiltIn("PCSynthesize", new (std::nothrow) ModelActions::CPCSynthesizeActionFactory);
    addBuiltIn("PCProject", new (std::nothrow) ModelActions::CPCProjectActionFactory);
    addBuiltIn("ScanDirectory", new (std::nothrow) ModelActions::CScanDirectoryActionFactory);
    addBuiltIn("Sequence", new (std::nothrow) ModelActions::CSequenceActionFactory);
    addBuiltIn("LoadURL", new (std::nothrow) ModelActions::CLoadURLActionFactory);
    RegisterModelTags();
}

CSkinModelFactory::~CSkinModelFactory()
{
    m_ApplicationActionTypes.Clear();
    m_BuiltInActionTypes.Clear();
    // Commands of a build that never ran are destroyed rather than leaked.
    m_PreLinkCommands.clear();
    m_CollectionCountCommands.clear();
    m_LinkCommands.clear();
    m_PostBuildCommands.clear();
}

void CSkinModelFactory::ReadLookupModel()
{
    ISkinModel* lookup = GetLookupModel();
    // Reset before the null check, so that without a lookup model no pointer into an earlier one
    // remains.
    m_pLookupDictionary = nullptr;
    m_pRequiredObjects = nullptr;
    m_pExposedPaths = nullptr;
    m_pLinkModel.reset();
    if (lookup == nullptr)
        return;
    // Stays null when the model's dictionary does not implement IAppObjectsDictionary.
    m_pLookupDictionary = dynamic_cast<IAppObjectsDictionary*>(&lookup->GetObjects());
    m_pRequiredObjects = lookup->GetRequiredObjects();
    m_pExposedPaths = lookup->GetExposedPaths();
    m_pLinkModel.reset(new (std::nothrow) CLinkAppModel(*lookup));
}

bool CSkinModelFactory::RegisterActionType(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (factory != nullptr)
        factory->SetMessageLog(m_pLog);
    return m_ApplicationActionTypes.Add(name, factory, owned, this);
}

bool CSkinModelFactory::RegisterGUIActionType(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (factory != nullptr)
        factory->SetMessageLog(m_pLog);
    // Goes to the same registry as the built-in types, so UnregisterActionType, which works on the
    // application types, does not remove it.
    return m_BuiltInActionTypes.Add(name, factory, owned, this);
}

bool CSkinModelFactory::UnregisterActionType(const char* name)
{
    return m_ApplicationActionTypes.Remove(name);
}

const CActionTypeRegistry::Entry* CSkinModelFactory::FindActionType(const char* name) const
{
    // Application types come first, so one registered as "Sequence" hides the built-in of that
    // name, and unregistering it brings the built-in back.
    const CActionTypeRegistry::Entry* entry = m_ApplicationActionTypes.Find(name);
    return entry != nullptr ? entry : m_BuiltInActionTypes.Find(name);
}

void CSkinModelFactory::SetVariable(const char* name, const char* value)
{
    if (name != nullptr)
        m_Variables.SetValue(name, value);
}

void CSkinModelFactory::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    if (ISkinModel* lookup = GetLookupModel())
        lookup->SetScriptEngineFactory(factory);
}

void CSkinModelFactory::SetTargetModel(ISkinModel* model)
{
    m_pTargetModel = model;
    // The cached dictionary, path sets and link model belong to the previous lookup model and must
    // be read again.
    ReadLookupModel();
}

IAppScriptEngine* CSkinModelFactory::GetScriptEngine()
{
    ISkinModel* lookup = GetLookupModel();
    return lookup != nullptr ? lookup->GetScriptEngine() : nullptr;
}

IAppScriptEngine* CSkinModelFactory::GetCreatedScriptEngine() const
{
    ISkinModel* lookup = GetLookupModel();
    return lookup != nullptr ? lookup->GetCreatedScriptEngine() : nullptr;
}

// The handlers keep a reference to this factory, so the parser must not handle tags any more once
// the factory is destroyed. Without a parser nothing is registered.
void CSkinModelFactory::RegisterModelTags()
{
    if (m_pParser == nullptr)
        return;
    m_pParser->SetReportUnknownTags(true);
    m_pParser->RegisterElementStart("MODEL", new (std::nothrow) CModelStartHandler(*this));
    m_pParser->RegisterElementEnd("MODEL", new (std::nothrow) CModelEndHandler(*this));
    RegisterLinkTags(*this, *m_pParser);
    RegisterValueObjectTags(*this, *m_pParser);
    RegisterActionTags(*this, *m_pParser);
    RegisterSelectorTags(*this, *m_pParser);
    RegisterCollectionTags(*this, *m_pParser);
    RegisterWorkerModelTag(*this, *m_pParser);
}

void CSkinModelFactory::AddCollectionToPreCompile(DataModel::IConstCollection* collection)
{
    if (collection != nullptr)
        m_CollectionsToPreCompile.push_back(collection);
}

// Runs the phases and returns false if one of them failed. A failure does not stop the build:
// later phases mostly still run, and each keeps the earlier result by ANDing it in. Only a missing
// model or lookup model ends it at once, after cleaning up.
bool CSkinModelFactory::Build()
{
    bool result = true;
    ISkinModel* lookup = GetLookupModel();
    if (m_pModel == nullptr || lookup == nullptr)
    {
        Clean();
        return false;
    }

    // The objects enter the target model under their own names before any command runs, so that
    // the later phases can find them there.
    if (m_pTargetModel != nullptr)
    {
        Runtime::IDynamicObjectsDictionary& target = m_pTargetModel->GetObjects();
        const Runtime::IConstDynamicObjectsDictionary& objects = m_pModel->GetObjects();
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNameIterator());
        for (names->First(); !names->IsEnd(); names->Next())
            target.AddObject(names->GetCurrent(), objects.GetObject(names->GetCurrent()), 0);
    }

    LogInfo("Pre-Linking objects (managing dynamic collections)...");
    result = RunAndEmpty(m_PreLinkCommands) && result;

    if (m_pTargetModel == nullptr || m_ItemBuild)
    {
        LogInfo("Pre-Compiling Collections...");
        // Each collection is pre-compiled even after another failed, because the call comes before
        // the earlier result in the condition.
        for (DataModel::IConstCollection* collection : m_CollectionsToPreCompile)
            result = collection->PreCompile() && result;
        IAppScriptEngine* engine = lookup->GetCreatedScriptEngine();
        if (engine != nullptr && m_pTargetModel == nullptr)
        {
            LogInfo("Pre-Compiling Script Model...");
            // A temporary dictionary for declaring the script classes: the objects whose names are
            // exposed paths, plus those the lookup model already exposes. It is filled while the
            // pre-compile items are still connected, so their objects can take part; the items are
            // dropped further down.
            CAppObjectsDictionary scriptObjects;
            const Runtime::IConstDynamicObjectsDictionary& all = lookup->GetObjects();
            std::unique_ptr<Containers::IConstValueIterator<const char*>> names(all.NewNameIterator());
            for (names->First(); !names->IsEnd(); names->Next())
                if (m_pExposedPaths != nullptr && m_pExposedPaths->IsRequired(names->GetCurrent()))
                    scriptObjects.AddObject(names->GetCurrent(), all.GetObject(names->GetCurrent()), 0);
            const Runtime::IConstDynamicObjectsDictionary& exposed = lookup->GetExposedObjects();
            names.reset(exposed.NewNameIterator());
            for (names->First(); !names->IsEnd(); names->Next())
                scriptObjects.AddObject(names->GetCurrent(), exposed.GetObject(names->GetCurrent()), 0);
            result = engine->DeclareModelClasses(scriptObjects, m_pLog) && result;
        }
        // An item build leaves the pre-compile items of its own collections in place.
        if (!m_ItemBuild)
        {
            // All pre-compile items let go of each other before any is destroyed.
            for (DataModel::IConstCollection* collection : m_CollectionsToPreCompile)
                if (auto* skinCollection = dynamic_cast<CSkinCollectionBase*>(collection))
                    skinCollection->DisconnectPreCompileItem();
            for (DataModel::IConstCollection* collection : m_CollectionsToPreCompile)
                if (auto* skinCollection = dynamic_cast<CSkinCollectionBase*>(collection))
                    skinCollection->RemovePreCompileItem();
        }
        // The pointers are not owned and serve a single build; keeping them would pre-compile the
        // same collections again next time.
        m_CollectionsToPreCompile.clear();
    }

    // An item build skips storing and script compilation and goes on to linking.
    if (!m_ItemBuild)
    {
        LogInfo("Storing objects information...");
        const Runtime::IConstDynamicObjectsDictionary& objects = m_pModel->GetObjects();
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNameIterator());
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* identifier = names->GetCurrent();
            Runtime::IDynamicObject* object = objects.GetObject(identifier);
            // Persistent paths are gathered by this factory, while exposed paths belong to the
            // lookup model. Both are matched against the identifiers of this factory's own model,
            // not those of the target.
            if (m_PersistentObjects.IsRequired(identifier))
                lookup->AddPersistentObject(identifier, object, true);
            if (m_pExposedPaths != nullptr && m_pExposedPaths->IsRequired(identifier))
                lookup->AddExposedObject(identifier, object);
        }
        // Without a created engine the script steps are skipped and do not count as a failure.
        if (IAppScriptEngine* engine = lookup->GetCreatedScriptEngine())
        {
            if (m_pTargetModel == nullptr)
            {
                LogInfo("Building Script Model...");
                // The engine gets its model before the scripts are compiled, and after the loop
                // above has completed the exposed objects. A build with a target model leaves the
                // engine's model as it is and just compiles.
                result = engine->SetModel(lookup->GetExposedObjects(), nullptr) && result;
            }
            LogInfo("Compiling Scripts...");
            result = engine->Build(m_pLog) && result;
        }
    }

    LogInfo("Setting up collections count...");
    // Unlike the other queues, this one runs only if nothing has failed so far. After a script
    // error, for example, the count commands are destroyed unrun by the clear below, while the
    // link commands still execute.
    if (result && !m_ItemBuild)
        result = RunAndEmpty(m_CollectionCountCommands) && result;
    m_CollectionCountCommands.clear();

    LogInfo("Linking objects...");
    // Includes the action connections queued by CreateActionOfType, which can resolve references
    // to objects declared later in the markup, since by now the model is filled.
    result = RunAndEmpty(m_LinkCommands) && result;

    LogInfo("Executing Post Build Commands");
    result = RunAndEmpty(m_PostBuildCommands) && result;

    LogInfo("Cleaning...");
    Clean();

    // Comes last, so the model is not enabled here before its links are made and the post-build
    // commands have run.
    if (m_EnableAfterBuild && !m_ItemBuild)
        m_pModel->SetEnabled(true);
    return result;
}

void CSkinModelFactory::Clean()
{
    // The storing phase of Build reads these paths, so cleaning has to wait until after it.
    m_PersistentObjects.Clear();
    m_PreParsed = false;
    // Section numbers start again at 1 for the next build.
    m_ScriptSectionCounters.clear();
    m_PreLinkCommands.clear();
    m_CollectionCountCommands.clear();
    m_LinkCommands.clear();
}

// Creates an action through the entry's factory and adds it to the model of the entry's owner,
// which may be another factory than this one. An action whose id nobody requires counts as success
// but is dropped.
bool CSkinModelFactory::CreateActionOfType(const CActionTypeRegistry::Entry& entry,
                                           const Containers::IConstNamedAttributes& attributes)
{
    CSkinModelFactory* owner = entry.owner;
    if (owner == nullptr || entry.factory == nullptr || owner->m_pModel == nullptr ||
        owner->m_pLinkModel == nullptr)
        return false;
    // The factory speaks about its own attributes before the id is looked at.
    ICustomAction* action = entry.factory->Create(attributes);
    if (action == nullptr)
        return false;
    std::unique_ptr<CCustomActionWrapper> wrapper(new (std::nothrow) CCustomActionWrapper(action));
    if (!wrapper)
    {
        // Without a wrapper nothing else would free the action. On the later returns the wrapper
        // takes care of it.
        delete action;
        return false;
    }
    const char* identifier = attributes.GetValue("id");
    if (identifier == nullptr || identifier[0] == '\0')
    {
        owner->LogError(std::string("Cannot create action of type ") + entry.name.GetString() +
                        ": id field is empty.");
        return false;
    }
    if (owner->m_pRequiredObjects == nullptr || !owner->m_pRequiredObjects->IsRequired(identifier))
        return true; // nothing refers to it
    auto* connect = new (std::nothrow) CCustomActionConnect(owner->m_pLog, *owner->m_pLinkModel, *action);
    if (connect == nullptr)
        return false;
    // Connecting waits for the link phase. The command refers to the action itself, so the action
    // has to stay alive until then.
    owner->m_LinkCommands.emplace_back(connect);
    bool result = owner->ExposeEnabledState(*wrapper, attributes, nullptr);
    result = owner->ReadObjectMetadata(wrapper->GetInfo(), attributes, nullptr) && result;
    // AddAction stands to the left of &&, so the action joins the model even if its state or
    // metadata could not be read; the result then still reports the failure. The model takes over
    // the wrapper with release.
    return owner->m_pModel->AddAction(identifier, wrapper.release(), nullptr, 1) && result;
}

std::string CSkinModelFactory::NextScriptSectionName(const char* path)
{
    const std::string file = path != nullptr ? path : "";
    // A new name starts from 0, so "a.js" gives "a.js#1" and then "a.js#2". A null path counts as
    // empty and gives "#1".
    const int counter = ++m_ScriptSectionCounters[file];
    return file + "#" + std::to_string(counter);
}

// Logs with type 0, the type that CSkinModelCollectionItemFactory counts after a build: one such
// message fails the item. Warnings use type 1 and progress messages type 2, and neither does that.
// Without a log the text is dropped.
void CSkinModelFactory::LogError(const std::string& text) const
{
    if (m_pLog != nullptr)
        m_pLog->Log(0, text.c_str(), 0);
}

void CSkinModelFactory::LogWarning(const std::string& text) const
{
    if (m_pLog != nullptr)
        m_pLog->Log(1, text.c_str(), 0);
}

void CSkinModelFactory::LogInfo(const std::string& text) const
{
    if (m_pLog != nullptr)
        m_pLog->Log(2, text.c_str(), 0);
}

} // namespace Corvel::AppEngine
