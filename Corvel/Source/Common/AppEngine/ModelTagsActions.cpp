#include "AppEngine/ModelTagsActions.h"

#include "AppEngine/CActionTrigger.h"
#include "AppEngine/CAppEngineTimer.h"
#include "AppEngine/COpenUrlFunctionWrapperCommand.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/FormulaBindings.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/SkinModelText.h"
#include "AppEngine/TConnectByRefWithIdCommand.h"
#include "AppEngine/TSetObjectCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/TParametrizedCaptureObject.h"
#include "Math/TParametrizedFunctionFormulaBuilder.h"

#include <cstring>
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

constexpr char kNoScriptEngine[] = "no script engine available, cannot use script actions.";

using SkinModelText::Text;

// Every item of a ";"-separated list, empty ones included.
std::vector<std::string> SplitItems(const char* list)
{
    std::vector<std::string> items;
    std::string item;
    for (const char* c = list != nullptr ? list : ""; *c != '\0'; ++c)
    {
        if (*c == ';')
        {
            items.push_back(item);
            item.clear();
        }
        else
            item += *c;
    }
    items.push_back(item);
    return items;
}

// What a script refers to must be reachable from the script engine.
void ExposeRequiredObjects(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    if (factory.IsPreParsed())
        return;
    if (ISkinModelExposure* exposed = factory.GetExposedPaths())
        factory.RequireObjects(attributes.GetValue("requires"), exposed);
}

// The command of a script snippet, named after "thisId" and placed at the element's
// line; null while building a collection's pre-compile item.
Core::ICommand* CreateScriptCommand(CSkinModelFactory& factory, IAppScriptEngine& engine, const char* script,
                                    const char* thisId)
{
    if (factory.IsItemBuild())
        return nullptr;
    CSkinParser* parser = factory.GetParser();
    const char* document = parser != nullptr ? parser->GetCurrentDocumentPath() : nullptr;
    const int line = parser != nullptr ? parser->GetCurrentLineNumber() - 1 : 0;
    return engine.CreateCommand(script != nullptr ? script : "", thisId, document, line);
}

template <class Object, class Setter>
void QueueLookup(CSkinModelFactory& factory, const char* identifier, Setter set)
{
    if (auto* command =
            new (std::nothrow) TSetObjectCommand<Object>(factory.GetLookupDictionary(), identifier, set))
        factory.GetLinkCommands().emplace_back(command);
}

bool OnFunctionInvokeAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
    {
        factory.LogError("Cannot create action, id field is empty.");
        return false;
    }
    if (!IsObjectRequired(factory, id))
        return true;
    const char* function = attributes.GetValue("function");
    if (Core::IsEmptyString(function))
    {
        factory.LogError("Cannot create action, 'function' field is empty.");
        return false;
    }
    if (std::strcmp(function, "OpenUrl") != 0)
    {
        factory.LogError(std::string(function) + ": unkown function");
        return false;
    }
    const char* url = attributes.GetValue("arg_url");
    if (url == nullptr)
    {
        factory.LogError("Cannot create action, 'arg_url' field is empty.");
        return false;
    }
    ISkinModel* model = factory.GetModel();
    auto* command = new (std::nothrow) COpenUrlFunctionWrapperCommand;
    if (command == nullptr)
        return false;
    // The action below owns the command.
    auto* action = new (std::nothrow) Objects::CAction(command, 1);
    if (action == nullptr)
    {
        delete command;
        return false;
    }
    model->AddDisconnectable(command, 0);

    const std::size_t length = std::strlen(url);
    if (length >= 2 && url[0] == '\'' && url[length - 1] == '\'')
    {
        auto* literal = new (std::nothrow) Objects::CCaptureString;
        if (literal != nullptr)
        {
            literal->SetValue(std::string(url + 1, length - 2).c_str());
            model->AdoptObject(new (std::nothrow)
                                   CoreUtilities::TDestroyAdapter<Objects::CCaptureString>(literal));
            command->Connect(literal);
        }
    }
    else
    {
        QueueLookup<LookupKinds::IConstString>(
            factory, url, [command](LookupKinds::IConstString* string) { command->Connect(string); });
    }
    return model->AddAction(id, action, factory.GetRequiredObjects(), 1);
}

bool OnScriptAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    IAppScriptEngine* engine = factory.GetScriptEngine();
    if (engine == nullptr)
    {
        factory.LogError(kNoScriptEngine);
        return false;
    }
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
    {
        factory.LogError("cannot create script action, id field is empty");
        return false;
    }
    ExposeRequiredObjects(factory, attributes);
    if (!IsObjectRequired(factory, id))
        return true;
    Core::ICommand* command = CreateScriptCommand(factory, *engine, attributes.GetValue("script"), id);
    auto* action = new (std::nothrow) Objects::CAction(command, 1);
    if (action == nullptr)
    {
        delete command;
        return false;
    }
    factory.ExposeEnabledState(*action, attributes, nullptr);
    factory.ReadObjectMetadata(action->GetInfo(), attributes, nullptr);
    if (!factory.GetModel()->AddDisconnectableAction(id, action, factory.GetRequiredObjects(), 1))
        return false;
    ReadPersistentAndExposed(factory, attributes, id);
    return true;
}

bool OnAction(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* type = attributes.GetValue("type");
    if (type != nullptr && std::strcmp(type, "Script") == 0)
        return OnScriptAction(factory, attributes);

    const CActionTypeRegistry::Entry* entry = type != nullptr ? factory.FindActionType(type) : nullptr;
    const bool result = entry != nullptr && factory.CreateActionOfType(*entry, attributes);
    const char* id = attributes.GetValue("id");
    if (!Core::IsEmptyString(id))
        ReadPersistentAndExposed(factory, attributes, id);
    if (entry == nullptr)
        factory.LogError(Text(type) + ": unkown action type");
    return result;
}

bool OnActionTrigger(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* actionId = attributes.GetValue("action_id");
    const char* script = attributes.GetValue("script");
    if (Core::IsEmptyString(actionId) && Core::IsEmptyString(script))
    {
        factory.LogError("Cannot create action trigger: empty 'action_id' and 'script' attributes.");
        return false;
    }
    const char* events = attributes.GetValue("event_ids");
    if (Core::IsEmptyString(events))
        events = attributes.GetValue("event_id");
    if (Core::IsEmptyString(events))
    {
        factory.LogError("Cannot create action trigger: 'event_id' field is empty.");
        return false;
    }
    ISkinModel* model = factory.GetModel();
    bool result = true;

    Objects::CAction* scriptAction = nullptr;
    if (script != nullptr)
    {
        if (IAppScriptEngine* engine = factory.GetScriptEngine())
        {
            ExposeRequiredObjects(factory, attributes);
            Core::ICommand* command = CreateScriptCommand(factory, *engine, script, nullptr);
            scriptAction = new (std::nothrow) Objects::CAction(command, 1);
            if (scriptAction == nullptr)
                delete command;
            model->AddDisconnectable(scriptAction, 1);
        }
        else
            factory.LogError(kNoScriptEngine);
    }

    Objects::CFormulaCaptureParam* condition = nullptr;
    if (const char* formula = attributes.GetValue("condition_formula"))
    {
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> compiled(
            Math::ParseParametrizedConstantFormula(formula));
        if (compiled)
        {
            condition = new (std::nothrow) Objects::CFormulaCaptureParam(compiled.get());
            if (condition != nullptr)
            {
                compiled.release();
                QueueFormulaBindings(factory, *condition);
                model->AddDisconnectable(condition, 1);
            }
        }
        else
        {
            factory.LogError("Cannot create action trigger, invalid condition formula.");
            result = false;
        }
    }

    const bool asynchronous = Containers::IsAttributeTrue(attributes, "async");
    for (const std::string& event : SplitItems(events))
    {
        auto* trigger =
            new (std::nothrow) CActionTrigger(model->GetThreadInvoker(), factory.GetActionTriggerContext());
        if (trigger == nullptr)
            return false;
        model->AddLink(trigger, 1);
        trigger->SetAsynchronous(asynchronous);
        trigger->SetCondition(condition);
        if (scriptAction != nullptr)
            trigger->SetAction(scriptAction);
        else if (!Core::IsEmptyString(actionId))
            QueueLookup<Objects::IConstAction>(
                factory, actionId, [trigger](Objects::IConstAction* action) { trigger->SetAction(action); });
        QueueLookup<Core::IEventProvider>(factory, event.c_str(),
                                          [trigger](Core::IEventProvider* provider)
                                          { trigger->ConnectEvent(provider); });
    }
    return result;
}

bool OnTimer(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
    {
        factory.LogError("Cannot create timer, id field is empty.");
        return false;
    }
    ISkinModel* model = factory.GetModel();
    auto* timer = new (std::nothrow) CAppEngineTimer(model->GetTimerProvider());
    if (timer == nullptr)
        return false;
    auto* owner = new (std::nothrow) CoreUtilities::TDestroyAdapter<CAppEngineTimer>(timer);
    if (owner == nullptr)
    {
        delete timer;
        return false;
    }
    // Adopted first, so the timer outlives everything that refers to it.
    model->AdoptObject(owner);
    factory.ExposeEnabledState(*timer, attributes, nullptr);
    factory.ExposeRefreshTime(*timer, attributes, nullptr);
    const std::string elapsed = std::string(id) + ".elapsed";
    model->AddEventProvider(elapsed.c_str(), &timer->GetElapsedEvent(), factory.GetRequiredObjects(), 0);
    return true;
}

constexpr SModelTag kActionTags[] = {
    {"FUNCTION_INVOKE_ACTION", &OnFunctionInvokeAction},
    {"ACTION", &OnAction},
    {"ACTION_TRIGGER", &OnActionTrigger},
    {"TIMER", &OnTimer},
};

} // namespace

void RegisterActionTags(CSkinModelFactory& factory, CSkinParser& parser)
{
    RegisterModelTagHandlers(factory, parser, kActionTags, sizeof(kActionTags) / sizeof(kActionTags[0]));
}

} // namespace Corvel::AppEngine
