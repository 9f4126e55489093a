#include "AppEngine/ModelTagsCollections.h"

#include "AppEngine/CForEachSkinCollection.h"
#include "AppEngine/CGroupModelListener.h"
#include "AppEngine/CSkinCollection.h"
#include "AppEngine/CSkinModelCollectionItemFactory.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/IAppScriptEngine.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/SkinModelText.h"
#include "AppEngine/SkinParserLimits.h"
#include "AppEngine/TConnectByRefWithIdCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CObjectsGroup.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
namespace Objects = DataModel::Objects;

bool IsEmpty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

using SkinModelText::SplitList;

// The parts of the parser's preprocessor state that the items of a collection see.
int ReadContextFlags(const IConstNamedAttributes& attributes)
{
    int flags = CSkinParser::kContextPaths;
    if (!Containers::IsAttributeFalse(attributes, "import_variables"))
        flags |= CSkinParser::kContextVariables;
    if (Containers::IsAttributeTrue(attributes, "import_templates"))
        flags |= CSkinParser::kContextTemplates;
    if (Containers::IsAttributeTrue(attributes, "import_defines"))
        flags |= CSkinParser::kContextDefinitions;
    return flags;
}

// Sets the first count of a COLLECTION at the build step that sets up collections.
// A count refused inside the items, however deep, fails the command of the outermost
// collection, whose factory's log is the skin's.
class CCollectionCountCommand : public Core::TIReturnCommand<bool>
{
public:
    CCollectionCountCommand(CSkinCollection* collection, std::int32_t count, CSkinModelFactory& factory)
        : m_pCollection(collection), m_Count(count), m_Factory(factory)
    {
    }
    bool Execute() override
    {
        const bool refusedAround = CSkinCollectionBase::ExchangeNestedCountRefused(false);
        m_pCollection->SetCount(m_Count);
        const bool refused = CSkinCollectionBase::ExchangeNestedCountRefused(refusedAround);
        if (!refused)
            return true;
        CSkinCollectionBase::ExchangeNestedCountRefused(true);
        m_Factory.LogError(std::string("COLLECTION: the items of '") + m_pCollection->GetIdentifier() +
                           "' and of the collections nested in them would make more than " +
                           std::to_string(SkinParserLimits::kMaxNestedItemBuilds) +
                           " item builds; the nested collections that ask for more have no items");
        return false;
    }

private:
    CSkinCollection* m_pCollection;
    std::int32_t m_Count;
    CSkinModelFactory& m_Factory;
};

void QueuePreCompile(CSkinModelFactory& factory, CSkinCollectionBase* collection)
{
    factory.AddCollectionToPreCompile(collection);
}

// The ".count" parameter of a COLLECTION: its metadata also ranks it before the
// other persistent values, so that the items exist when their values are loaded.
bool AddPersistencePriority(Objects::CParamInfo& info)
{
    Objects::CMTSharedMetadata metadata;
    if (const Runtime::IClonableNamedObjectsFactory* existing = info.GetMetadata())
        if (!metadata.AddObjectsFactory(*existing))
            return false;
    Objects::CParamInfo priority;
    priority.SetValueType(Objects::kParamBoolean);
    priority.SetName("Priority");
    priority.SetMinValue(0.0);
    priority.SetMaxValue(1.0);
    priority.SetDefaultValue(1.0);
    priority.SetValueToText(new (std::nothrow) Objects::CEnumToText("Off;On", 0), true);
    if (metadata.AddParamItem("persistence_priority", priority) == nullptr)
        return false;
    info.SetMetadata(&metadata);
    return true;
}

bool StartModelCollection(CSkinModelFactory& factory, CPendingCollections& pending,
                          const IConstNamedAttributes& attributes)
{
    pending.collection = nullptr;
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
    {
        factory.LogError("Cannot create collection, id field is empty.");
        return false;
    }
    ISkinModel* model = factory.GetModel();
    if (model == nullptr)
        return false;
    pending.collectionFlags = ReadContextFlags(attributes);
    auto* collection = new (std::nothrow) CSkinCollection(id);
    if (collection == nullptr)
        return false;
    if (const char* itemName = attributes.GetValue("item_name"))
        collection->SetItemName(itemName);
    // The model owns it from here, entered or not.
    model->AddCollection(id, collection, nullptr, 1);
    pending.collection = collection;
    pending.forEach = nullptr;

    const std::string countPath = PropertyPath(id, "count");
    if (Containers::IsAttributeTrue(attributes, "persistent"))
        factory.RequirePersistent(id);
    if (!factory.IsPreParsed() && Containers::IsAttributeTrue(attributes, "exposed"))
    {
        if (ISkinModelExposure* exposed = factory.GetExposedPaths())
        {
            exposed->Require(id);
            exposed->Require(countPath.c_str());
        }
    }

    const std::int32_t count = Containers::GetIntAttribute(attributes, "count", 0);
    // Negative limits mean none, as for the collection itself; the first count and
    // the ".count" range then agree with what the collection accepts later.
    const std::int32_t minCount = std::max(Containers::GetIntAttribute(attributes, "min_count", 0), 0);
    std::int32_t maxCount = Containers::GetIntAttribute(attributes, "max_count", INT_MAX);
    if (maxCount < 0)
        maxCount = INT_MAX;
    collection->SetCountLimits(minCount, maxCount);
    const std::int32_t initial = std::min(std::max(count, minCount), maxCount);

    using CCountParam = TParamPropertyWrapper<CSkinCollection, std::int32_t>;
    CCountParam* created = nullptr;
    const bool result = ExposeProperty(
        factory, countPath,
        [&]
        {
            created = new (std::nothrow)
                CCountParam(collection, &CSkinCollection::GetCount, &CSkinCollection::SetCount,
                            &collection->GetCountChangedEvent());
            return created;
        },
        [&](Objects::CParamInfo& info)
        {
            MakeIntegerPropertyInfo(info, minCount, maxCount, initial, nullptr);
            const bool read = factory.ReadParamInfo(info, attributes, "count");
            return AddPersistencePriority(info) && read;
        });
    if (result && created != nullptr)
        collection->SetCountInfo(&created->GetInfo());

    QueuePreCompile(factory, collection);
    if (auto* command = new (std::nothrow) CCollectionCountCommand(collection, initial, factory))
        factory.GetCollectionCountCommands().emplace_back(command);
    return result;
}

bool StartModelForEach(CSkinModelFactory& factory, CPendingCollections& pending,
                       const IConstNamedAttributes& attributes)
{
    pending.forEach = nullptr;
    const char* sources = attributes.GetValue("collection_id");
    if (sources == nullptr)
    {
        factory.LogError("Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    ISkinModel* model = factory.GetModel();
    if (model == nullptr)
        return false;
    pending.forEachFlags = ReadContextFlags(attributes);
    const char* id = Core::NonNullString(attributes.GetValue("id"));
    auto* collection = new (std::nothrow) CForEachSkinCollection(id);
    if (collection == nullptr)
        return false;
    if (const char* itemName = attributes.GetValue("item_name"))
        collection->SetItemName(itemName);
    if (!IsEmpty(id))
        model->AddConstCollection(id, collection, nullptr, 1);
    else
        model->AddDisconnectable(collection, 1);
    pending.forEach = collection;
    pending.collection = nullptr;

    bool result = true;
    if (!IsEmpty(id))
    {
        const std::string countPath = PropertyPath(id, "count");
        if (Containers::IsAttributeTrue(attributes, "exposed"))
            if (ISkinModelExposure* exposed = factory.GetExposedPaths())
                exposed->Require(countPath.c_str());
        using CCountParam = TConstParamPropertyWrapper<CForEachSkinCollection, std::int32_t>;
        result = ExposeProperty(
            factory, countPath,
            [&]
            {
                return new (std::nothrow) CCountParam(collection, &CForEachSkinCollection::GetCount,
                                                      &collection->GetCountChangedEvent());
            },
            [&](Objects::CParamInfo& info)
            {
                MakeIntegerPropertyInfo(info, 0.0, INT_MAX, collection->GetCount(), nullptr);
                return true;
            });
    }

    using CSourceCommand =
        TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>;
    for (const std::string& source : SplitList(sources))
    {
        if (auto* command = new (std::nothrow)
                CSourceCommand(factory.GetLookupDictionary(), collection,
                               &CForEachSkinCollection::ConnectSource, source.c_str(), nullptr))
            factory.GetPreLinkCommands().emplace_back(command);
    }
    QueuePreCompile(factory, collection);
    return result;
}

class CCollectionStart : public CSkinParser::StartCommand
{
public:
    CCollectionStart(CSkinModelFactory& factory, std::shared_ptr<CPendingCollections> pending, bool forEach)
        : m_Factory(factory), m_pPending(std::move(pending)), m_ForEach(forEach)
    {
    }

    bool Execute(const IConstNamedAttributes& attributes) override
    {
        return StartPendingCollection(m_Factory, *m_pPending, attributes, m_ForEach);
    }

private:
    CSkinModelFactory& m_Factory;
    std::shared_ptr<CPendingCollections> m_pPending;
    bool m_ForEach;
};

class CCollectionEnd : public CSkinParser::EndCommand
{
public:
    CCollectionEnd(CSkinModelFactory& factory, std::shared_ptr<CPendingCollections> pending, bool forEach)
        : m_Factory(factory), m_pPending(std::move(pending)), m_ForEach(forEach)
    {
    }

    bool Execute() override
    {
        CSkinParser* parser = m_Factory.GetParser();
        if (parser == nullptr)
            return false;
        void* caller = nullptr;
        std::unique_ptr<IParsedTemplate> content(parser->StopRecordingContent(caller));
        int flags = CSkinParser::kContextPaths;
        CSkinCollectionBase* collection = TakePendingCollection(*m_pPending, m_ForEach, flags);
        if (!content || collection == nullptr)
            return true;

        auto* factory = new (std::nothrow) CSkinModelCollectionItemFactory(
            m_Factory.GetLookupModel(), content.get(), parser->CreateContext(flags));
        if (factory == nullptr)
            return false;
        content.release();
        factory->AddActionTypes(m_Factory.GetApplicationActionTypes());
        factory->SetDeclaringLog(m_Factory.GetMessageLog());
        collection->SetItemFactory(factory);
        return true;
    }

private:
    CSkinModelFactory& m_Factory;
    std::shared_ptr<CPendingCollections> m_pPending;
    bool m_ForEach;
};

// ---- GROUP ---------------------------------------------------------------------------

// Empties the group when the model is cleared: its members are objects of the model,
// which are destroyed before the group.
class CGroupMembersRelease : public Core::IDisconnect
{
public:
    explicit CGroupMembersRelease(DataModel::IObjectsGroup* group) : m_pGroup(group) {}
    void Disconnect() override
    {
        if (m_pGroup != nullptr)
            m_pGroup->RemoveAllObjects();
        m_pGroup = nullptr;
    }

private:
    DataModel::IObjectsGroup* m_pGroup;
};

// Starts a wildcard member listener at link time, when the objects it matches exist.
class CStartGroupListenerCommand : public Core::TIReturnCommand<bool>
{
public:
    explicit CStartGroupListenerCommand(CGroupModelListener* listener) : m_pListener(listener) {}
    bool Execute() override { return m_pListener->Connect(); }

private:
    CGroupModelListener* m_pListener;
};

bool OnGroup(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id))
    {
        factory.LogError("Cannot create group, id field is empty.");
        return false;
    }
    if (!IsObjectRequired(factory, id))
        return true;
    ISkinModel* model = factory.GetModel();
    if (model == nullptr)
        return false;
    auto* group = new (std::nothrow) DataModel::CObjectsGroup;
    if (group == nullptr)
        return false;
    bool result = true;
    if (auto* info = dynamic_cast<DataModel::CObjectInfo*>(&group->GetInfo()))
        result = factory.ReadObjectMetadata(*info, attributes, "");

    const std::vector<std::string> identifiers = SplitList(attributes.GetValue("object_ids"));
    const std::vector<std::string> aliases = SplitList(attributes.GetValue("object_aliases"));
    using CMemberCommand = TConnectByRefWithIdCommand<DataModel::CObjectsGroup, Runtime::IDynamicObject, bool,
                                                      Runtime::IDynamicObject*>;
    for (std::size_t index = 0; index < identifiers.size(); ++index)
    {
        const std::string& identifier = identifiers[index];
        const char* alias = index < aliases.size() ? aliases[index].c_str() : nullptr;
        if (alias != nullptr && alias[0] == '\0')
        {
            factory.LogError("Cannot create group with empty alias.");
            result = false;
            alias = nullptr;
        }
        if (identifier.find('*') == std::string::npos)
        {
            if (auto* command = new (std::nothrow)
                    CMemberCommand(factory.GetLookupDictionary(), group, &DataModel::CObjectsGroup::AddObject,
                                   identifier.c_str(), alias))
                factory.GetLinkCommands().emplace_back(command);
            continue;
        }
        auto* listener = new (std::nothrow)
            CGroupModelListener(factory.GetLookupDictionary(), group, identifier.c_str(), alias);
        if (listener == nullptr)
        {
            result = false;
            continue;
        }
        model->AddDisconnectable(listener, 1);
        if (auto* command = new (std::nothrow) CStartGroupListenerCommand(listener))
            factory.GetLinkCommands().emplace_back(command);
    }

    model->AddGroup(id, group, factory.GetRequiredObjects(), 1);
    // After the listeners, so that none adds a member back.
    if (auto* release = new (std::nothrow) CGroupMembersRelease(group))
        model->AddDisconnectable(release, 1);
    if (Containers::IsAttributeTrue(attributes, "persistent"))
        factory.RequirePersistent(id);
    if (!factory.IsPreParsed() && Containers::IsAttributeTrue(attributes, "exposed"))
        if (ISkinModelExposure* exposed = factory.GetExposedPaths())
            exposed->Require(id);
    return result;
}

// ---- SCRIPT and SCRIPT_OBJECT_CLASS ---------------------------------------------------

bool AddScriptFile(CSkinModelFactory& factory, CSkinParser& parser, IAppScriptEngine& engine,
                   const IConstNamedAttributes& attributes)
{
    const std::unique_ptr<char[]> path(parser.GetDerivedPathAttribute(attributes, "src", nullptr, nullptr));
    if (!path)
        return true;
    // The skin's own files only, as for its includes: the script is left out.
    if (!parser.IsAllowedDocumentPath(Core::CCharString(path.get())))
    {
        factory.LogError(std::string("SCRIPT: '") + path.get() + "' lies outside the skin's folder and is not read");
        return true;
    }
    if (!Containers::IsAttributeTrue(attributes, "preprocess"))
        return engine.AddScriptFile(path.get(), factory.GetMessageLog());

    char* buffer = nullptr;
    // The loader has reported why; the script is left out.
    if (!CSkinModelFactory::LoadTextFile(path.get(), buffer, factory.GetMessageLog()))
        return true;
    const std::unique_ptr<char[]> text(buffer);
    const std::string previous = Core::NonNullString(parser.GetCurrentDocumentPath());
    parser.SetCurrentFile(path.get());
    const std::unique_ptr<char[]> expanded(parser.ExpandText(text ? text.get() : ""));
    parser.SetCurrentFile(previous.c_str());
    const std::string section = factory.NextScriptSectionName(path.get());
    return engine.AddScriptCode(section.c_str(), expanded ? expanded.get() : "", factory.GetMessageLog(), 0);
}

bool OnScript(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* source = attributes.GetValue("src");
    const char* script = attributes.GetValue("script");
    if (source == nullptr && script == nullptr)
    {
        factory.LogError("SCRIPT: missing mandatory src attribute.");
        return false;
    }
    ISkinModel* lookup = factory.GetLookupModel();
    IAppScriptEngine* engine = lookup != nullptr ? lookup->GetScriptEngine() : nullptr;
    if (engine == nullptr)
    {
        factory.LogWarning("SCRIPT: current engine does not supports scripts.");
        return false;
    }
    if (factory.GetTargetModel() != nullptr)
    {
        factory.LogError("cannot use SCRIPT tag inside of a collection - tag is ignored.");
        return false;
    }
    if (!factory.IsPreParsed())
        if (ISkinModelExposure* exposed = factory.GetExposedPaths())
            factory.RequireObjects(attributes.GetValue("requires"), exposed);

    CSkinParser* parser = factory.GetParser();
    if (parser == nullptr)
        return false;
    if (IsEmpty(script))
    {
        if (IsEmpty(source))
            return true;
        return AddScriptFile(factory, *parser, *engine, attributes);
    }
    const std::string section = factory.NextScriptSectionName(parser->GetCurrentDocumentPath());
    return engine->AddScriptCode(section.c_str(), script, factory.GetMessageLog(),
                                 parser->GetCurrentLineNumber() - 1);
}

bool OnScriptObjectClass(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    ISkinModel* lookup = factory.GetLookupModel();
    IAppScriptEngine* engine = lookup != nullptr ? lookup->GetScriptEngine() : nullptr;
    // Without an engine there is no script proxy to give a class to.
    if (engine == nullptr)
    {
        factory.LogWarning("SCRIPT_OBJECT_CLASS: current engine does not supports scripts.");
        return false;
    }
    return engine->SetObjectClass(attributes.GetValue("object_id"), attributes.GetValue("class_name"));
}

const SModelTag kCollectionTags[] = {
    {"GROUP", OnGroup},
    {"SCRIPT", OnScript},
    {"SCRIPT_OBJECT_CLASS", OnScriptObjectClass},
};

} // namespace

bool StartPendingCollection(CSkinModelFactory& factory, CPendingCollections& pending,
                            const IConstNamedAttributes& attributes, bool forEach)
{
    // The content is recorded whatever follows: the end tag expects it.
    if (CSkinParser* parser = factory.GetParser())
        parser->StartRecordingContent(&pending);
    return forEach ? StartModelForEach(factory, pending, attributes)
                   : StartModelCollection(factory, pending, attributes);
}

CSkinCollectionBase* TakePendingCollection(CPendingCollections& pending, bool forEach, int& contextFlags)
{
    CSkinCollectionBase* collection = nullptr;
    if (forEach)
    {
        collection = pending.forEach;
        contextFlags = pending.forEachFlags;
        pending.forEach = nullptr;
    }
    else
    {
        collection = pending.collection;
        contextFlags = pending.collectionFlags;
        pending.collection = nullptr;
    }
    return collection;
}

void RegisterCollectionTags(CSkinModelFactory& factory, CSkinParser& parser)
{
    RegisterModelTagHandlers(factory, parser, kCollectionTags, sizeof(kCollectionTags) / sizeof(kCollectionTags[0]));
    auto pending = std::make_shared<CPendingCollections>();
    for (const bool forEach : {false, true})
    {
        const char* name = forEach ? "FOREACH" : "COLLECTION";
        if (auto* start = new (std::nothrow) CCollectionStart(factory, pending, forEach))
            parser.RegisterElementStart(name, start);
        if (auto* end = new (std::nothrow) CCollectionEnd(factory, pending, forEach))
            parser.RegisterElementEnd(name, end);
    }
}

} // namespace Corvel::AppEngine
