/*
 * Feeds small pieces of skin markup through the parser and the model factory into a skin model,
 * then checks the actions, action triggers and timers that come out. A test fires a timer period
 * by hand; the trigger on that timer's elapsed event runs its action, and the counting script
 * engine records the run. Asynchronous triggers need a drain of the manual invoker in between.
 * Failures are read from two places, the parser's result and the error messages in the recording
 * log.
 */
#include "AppEngine/ModelTagsActions.h"

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IAppScriptEngineFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "System/ITimerProvider.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using Messages = std::vector<std::string>;

// Timers that tick when the test fires the period they were registered with.
class CPeriodTimers : public System::ITimerProvider
{
public:
    // Keyed by command, so registering a command again replaces its period and does not add a
    // second timer.
    void AddTimer(int periodMs, Core::ICommand* command) override { timers[command] = periodMs; }
    // The entry goes before the command is deleted, so the map never holds a dangling pointer.
    // With destroy set, the command is deleted even if it was not registered.
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        timers.erase(command);
        if (destroy)
            delete command;
    }
    // Ticks the timers registered with exactly this period and simulates no passing time: Fire(2)
    // does not tick a 1 ms timer twice.
    void Fire(int periodMs)
    {
        // The due commands are collected first because running one may add or remove timers, which
        // would disturb a loop over the map itself.
        std::vector<Core::ICommand*> due;
        for (const auto& [command, period] : timers)
            if (period == periodMs)
                due.push_back(command);
        for (Core::ICommand* command : due)
            command->Execute();
    }
    std::map<Core::ICommand*, int> timers;
};

using Test::CCountingEngine;
using Test::CCountingEngineFactory;


// A skin model with timers, an invoker and (unless told otherwise) a script engine.
struct SActionModel
{
    explicit SActionModel(bool withEngine = true)
    {
        // Asks for every object. With a narrower set the factory skips what nobody requires, as
        // the tests with their own factory show.
        factory.RequireObjects("*");
        if (withEngine)
            model.SetScriptEngineFactory(&engines);
    }
    bool Parse(const std::string& body)
    {
        // The enclosing MODEL element makes the build part of this call, so the result also covers
        // identifiers that are resolved only then. Tests that need the state before a build call
        // the parser directly.
        return parser.ParseString(("<MODEL>" + body + "</MODEL>").c_str());
    }
    Messages Errors() const
    {
        Messages errors;
        // Error entries are those that start with "0:"; rfind with position 0 matches only at the
        // start, so the same characters later in a message do not count.
        for (const std::string& message : log.messages)
            if (message.rfind("0:", 0) == 0)
                errors.push_back(message);
        return errors;
    }
    std::string Log() const { return ::testing::PrintToString(log.messages); }
    Runtime::IDynamicObject* Object(const char* id) { return model.GetObjects().GetObject(id); }
    // Null when the identifier is unknown, and also when its object is not a writable param.
    ISkinModel::ICaptureParam* Param(const char* id)
    {
        Runtime::IDynamicObject* object = Object(id);
        return object == nullptr ? nullptr
                                 : static_cast<ISkinModel::ICaptureParam*>(object->GetInterface(IDs::kParam));
    }
    // Scripts are numbered in the order their engines were made. The -1 keeps a script that was
    // never made apart from one that was made and has not run.
    int Runs(std::size_t script) const
    {
        return script < engines.made.size() ? engines.made[script].runs : -1;
    }

    // The model and its factory are given pointers to the members above them. Being declared last
    // they are destroyed first, so the model can still unregister its timers from the provider.
    CCountingEngineFactory engines;
    AppEngine::Test::CRecordingLog log;
    CPeriodTimers timers;
    Corvel::Test::CManualThreadInvoker invoker;
    CSkinParser parser{&log};
    CSkinModel model{&log, &timers, &invoker};
    CSkinModelFactory factory{&log, &parser, &model};
};

// Three timers ticking at 1, 2 and 3 ms, and a script action counting its runs.
constexpr char kEventsAndAction[] = R"(<TIMER id="e1" refresh_time_ms="1"/>)"
                                    R"(<TIMER id="e2" refresh_time_ms="2"/>)"
                                    R"(<TIMER id="e3" refresh_time_ms="3"/>)"
                                    R"(<ACTION id="act" type="Script" script="count"/>)";

TEST(ModelTagsActions, OneTriggerPerEventIdentifierAllOnTheSameAction)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(std::string(kEventsAndAction) +
                        R"(<ACTION_TRIGGER event_ids="e1.elapsed;e2.elapsed;e3.elapsed" action_id="act"/>)"))
        << m.Log();
    // One script for three events: the triggers share the action and do not each compile their
    // own.
    ASSERT_EQ(m.engines.made.size(), 1u);
    EXPECT_EQ(m.engines.made[0].thisId, "act");
    // Each period ticks one timer, so the total grows by one: 1 after Fire(1), 2 after Fire(2) and
    // 3 after Fire(3). A trigger missing or doubled for any event shows at once.
    for (int period = 1; period <= 3; ++period)
    {
        m.timers.Fire(period);
        EXPECT_EQ(m.Runs(0), period) << "event e" << period;
    }
}

TEST(ModelTagsActions, EventIdsWinOverEventId)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(std::string(kEventsAndAction) +
                        R"(<ACTION_TRIGGER event_id="e1.elapsed" event_ids="e2.elapsed" action_id="act"/>)"))
        << m.Log();
    // With both attributes present the single event_id is ignored altogether, not added to the
    // list, so e1 runs nothing.
    m.timers.Fire(1);
    EXPECT_EQ(m.Runs(0), 0);
    m.timers.Fire(2);
    EXPECT_EQ(m.Runs(0), 1);
}

TEST(ModelTagsActions, TheConditionFormulaGatesTheAction)
{
    struct SCase
    {
        double k;
        int runs;
    };
    // The value 0.5 is there to show that anything other than zero lets the action run and that
    // the result is not cut down to a whole number first.
    for (const SCase& c : {SCase{0.0, 0}, SCase{0.5, 1}, SCase{1.0, 1}})
    {
        SCOPED_TRACE(c.k);
        SActionModel m;
        ASSERT_TRUE(
            m.Parse(std::string(kEventsAndAction) + R"(<PARAM id="k" max="1"/>)" +
                    R"(<ACTION_TRIGGER event_id="e1.elapsed" action_id="act" condition_formula="k"/>)"))
            << m.Log();
        ASSERT_NE(m.Param("k"), nullptr);
        // Set after the parse, so the formula has to use the value at the time of the event and
        // not the one from the build.
        m.Param("k")->SetValue(c.k);
        m.timers.Fire(1);
        EXPECT_EQ(m.Runs(0), c.runs);
    }
}

TEST(ModelTagsActions, EventsWhileTheModelIsDisabledRunTheActionOnceAfterwards)
{
    SActionModel m;
    ASSERT_TRUE(
        m.Parse(std::string(kEventsAndAction) + R"(<ACTION_TRIGGER event_id="e1.elapsed" action_id="act"/>)"))
        << m.Log();
    // While the model is disabled the three ticks are merged into one pending run. Enabling the
    // model performs it within SetEnabled, without another tick or a drain.
    m.model.SetEnabled(false);
    m.timers.Fire(1);
    m.timers.Fire(1);
    m.timers.Fire(1);
    EXPECT_EQ(m.Runs(0), 0);
    m.model.SetEnabled(true);
    EXPECT_EQ(m.Runs(0), 1);
}

TEST(ModelTagsActions, AnAsynchronousTriggerRunsOnTheModelsInvoker)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(std::string(kEventsAndAction) +
                        R"(<ACTION_TRIGGER event_id="e1.elapsed" action_id="act" async="true"/>)"))
        << m.Log();
    // The tick only queues the run; the count stays at 0 until the invoker is drained.
    m.timers.Fire(1);
    EXPECT_EQ(m.Runs(0), 0);
    m.invoker.Drain();
    EXPECT_EQ(m.Runs(0), 1);
}

TEST(ModelTagsActions, AQueuedRunAfterTheModelWasEmptiedDoesNothing)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(std::string(kEventsAndAction) +
                        R"(<ACTION_TRIGGER event_id="e1.elapsed" script="later" async="1"/>)"))
        << m.Log();
    // Script 0 belongs to "act" from the shared markup and script 1 to the trigger, hence Runs(1)
    // below.
    ASSERT_EQ(m.engines.made.size(), 2u);
    m.timers.Fire(1);
    // Emptied between queueing and running, so the queued command must not rely on the trigger or
    // the action still being there. The run count remains readable because the engine factory
    // belongs to the test.
    m.model.RemoveAll();
    m.invoker.Drain();
    EXPECT_EQ(m.Runs(1), 0);
}

TEST(ModelTagsActions, ATriggerScriptIsOneSharedNamelessAction)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(std::string(kEventsAndAction) +
                        R"(<ACTION_TRIGGER event_ids="e1.elapsed;e2.elapsed" script="tick"/>)"))
        << m.Log();
    // The action "act" and the trigger's script make two; a script for each of the two events
    // would make three.
    ASSERT_EQ(m.engines.made.size(), 2u);
    EXPECT_EQ(m.engines.made[1].code, "tick");
    EXPECT_EQ(m.engines.made[1].thisId, "(none)");
    m.timers.Fire(1);
    m.timers.Fire(2);
    EXPECT_EQ(m.Runs(1), 2);
    EXPECT_EQ(m.Runs(0), 0);
}

TEST(ModelTagsActions, ATriggerScriptWithoutEngineIsReportedButTheTagSucceeds)
{
    // The missing engine costs the trigger only its action, so the parse still succeeds. For an
    // ACTION element of type Script the same message comes with a failed parse.
    SActionModel m(false);
    ASSERT_TRUE(m.Parse(R"(<TIMER id="e1" refresh_time_ms="1"/>)"
                        R"(<ACTION_TRIGGER event_id="e1.elapsed" script="tick"/>)"))
        << m.Log();
    EXPECT_EQ(m.Errors(), Messages{"0:no script engine available, cannot use script actions."});
    m.timers.Fire(1); // a trigger without action: nothing happens
}

TEST(ModelTagsActions, AnInvalidConditionFailsTheTagButTheTriggersStillExist)
{
    SActionModel m;
    EXPECT_FALSE(
        m.Parse(std::string(kEventsAndAction) +
                R"(<ACTION_TRIGGER event_id="e1.elapsed" action_id="act" condition_formula="(("/>)"));
    EXPECT_EQ(m.Errors(), Messages{"0:Cannot create action trigger, invalid condition formula."}) << m.Log();
    // The trigger was made before the condition was refused, and it stays connected without one,
    // so this tick counts.
    m.timers.Fire(1);
    EXPECT_EQ(m.Runs(0), 1) << "the trigger runs without a condition";
}

TEST(ModelTagsActions, MalformedElementsAreReportedAndFail)
{
    struct SCase
    {
        const char* markup;
        const char* message;
    };
    // Each markup must give exactly one error, and the message is compared as a whole, so a change
    // of wording in the program has to be repeated here. Type and function names are
    // case-sensitive: "script" and "openurl" are refused where "Script" and "OpenUrl" are known.
    const SCase cases[] = {
        {R"(<ACTION_TRIGGER event_id="e"/>)",
         "Cannot create action trigger: empty 'action_id' and 'script' attributes."},
        {R"(<ACTION_TRIGGER event_id="e" action_id="" script=""/>)",
         "Cannot create action trigger: empty 'action_id' and 'script' attributes."},
        {R"(<ACTION_TRIGGER action_id="a"/>)", "Cannot create action trigger: 'event_id' field is empty."},
        {R"(<ACTION_TRIGGER action_id="a" event_id="" event_ids=""/>)",
         "Cannot create action trigger: 'event_id' field is empty."},
        {R"(<TIMER refresh_time_ms="5"/>)", "Cannot create timer, id field is empty."},
        {R"(<TIMER id=""/>)", "Cannot create timer, id field is empty."},
        {R"(<ACTION id="a"/>)", ": unkown action type"},
        {R"(<ACTION id="a" type="Nope"/>)", "Nope: unkown action type"},
        {R"(<ACTION id="a" type="script"/>)", "script: unkown action type"},
        {R"(<ACTION type="Script" script="x"/>)", "cannot create script action, id field is empty"},
        {R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="'x'"/>)",
         "Cannot create action, id field is empty."},
        {R"(<FUNCTION_INVOKE_ACTION id="f" arg_url="'x'"/>)",
         "Cannot create action, 'function' field is empty."},
        {R"(<FUNCTION_INVOKE_ACTION id="f" function="openurl" arg_url="'x'"/>)", "openurl: unkown function"},
        {R"(<FUNCTION_INVOKE_ACTION id="f" function="OpenUrl"/>)",
         "Cannot create action, 'arg_url' field is empty."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SActionModel m;
        EXPECT_FALSE(m.Parse(c.markup));
        EXPECT_EQ(m.Errors(), Messages{std::string("0:") + c.message}) << m.Log();
    }
}

// Each element is complete in itself; what fails is looking up the named object once the model is
// built. The message only has to contain the missing identifier, its wording is left open.
TEST(ModelTagsActions, UnknownActionOrEventFailTheBuildNotTheTag)
{
    struct SCase
    {
        const char* markup;
        const char* missing;
    };
    const SCase cases[] = {
        {R"(<TIMER id="e1"/><ACTION_TRIGGER event_id="e1.elapsed" action_id="nothing"/>)", "nothing"},
        {R"(<ACTION id="a" type="Script" script="s"/><ACTION_TRIGGER event_id="nowhere" action_id="a"/>)",
         "nowhere"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SActionModel m;
        EXPECT_FALSE(m.Parse(c.markup));
        const Messages errors = m.Errors();
        ASSERT_EQ(errors.size(), 1u) << m.Log();
        EXPECT_NE(errors[0].find(c.missing), std::string::npos) << errors[0];
    }
}

TEST(ModelTagsActions, AScriptActionWithoutEngineIsReported)
{
    SActionModel m(false);
    EXPECT_FALSE(m.Parse(R"(<ACTION id="s" type="Script" script="x"/>)"));
    EXPECT_EQ(m.Errors(), Messages{"0:no script engine available, cannot use script actions."});
    // The failed element leaves no half-made object under its identifier.
    EXPECT_EQ(m.Object("s"), nullptr);
}

TEST(ModelTagsActions, AScriptActionIsAnEnabledActionRunningItsScript)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(R"(<ACTION id="s" type="Script" script="go" enabled="false"/>)")) << m.Log();
    Runtime::IDynamicObject* object = m.Object("s");
    ASSERT_NE(object, nullptr);
    // The cast depends on asking for the ID that belongs to the same type, which TLookupKind
    // supplies.
    auto* action = static_cast<DataModel::Objects::IConstAction*>(
        object->GetInterface(TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID()));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->IsEnabled()) << "the enabled attribute is read";
    ASSERT_EQ(m.engines.made.size(), 1u);
    EXPECT_EQ(m.engines.made[0].code, "go");
}

TEST(ModelTagsActions, AnUnreferencedScriptActionCreatesNothing)
{
    // A required set without "s": the action is skipped, the tag succeeds.
    AppEngine::Test::CRecordingLog log;
    CSkinParser parser(&log);
    CSkinModel model(&log, nullptr, nullptr);
    CCountingEngineFactory engines;
    // An engine is available, so the empty list below means that the script was skipped and not
    // that it could not be compiled.
    model.SetScriptEngineFactory(&engines);
    CSkinModelFactory factory(&log, &parser, &model);
    factory.RequireObjects("other");
    ASSERT_TRUE(parser.ParseString(R"(<MODEL><ACTION id="s" type="Script" script="go"/></MODEL>)"))
        << ::testing::PrintToString(log.messages);
    EXPECT_EQ(model.GetObjects().GetObject("s"), nullptr);
    EXPECT_TRUE(engines.made.empty());
}

TEST(ModelTagsActions, AScriptActionOfAPreCompileItemHasNoCommand)
{
    SActionModel m;
    const Containers::CNamedAttributes none;
    // The attributes are empty because only the flag matters: true marks the item as one that is
    // only pre-compiled.
    m.factory.ReadModelAttributes(none, true);
    // Outside MODEL, so that the item flag stays as set.
    ASSERT_TRUE(m.parser.ParseString(R"(<ACTION id="s" type="Script" script="go"/>)")) << m.Log();
    Runtime::IDynamicObject* object = m.Object("s");
    // The action object exists even so, and its identifier can still be found.
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(m.engines.made.empty()) << "no script compiled for the item that is only pre-compiled";
    auto* action = static_cast<DataModel::Objects::IConstAction*>(
        object->GetInterface(TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID()));
    ASSERT_NE(action, nullptr);
    action->Execute(); // a command-less action does nothing
}

TEST(ModelTagsActions, AnUnknownActionTypeStillRecordsPersistence)
{
    // Outside MODEL no build runs, so the recorded set is still there to read.
    SActionModel m;
    EXPECT_FALSE(m.parser.ParseString(R"(<ACTION id="scan" type="NotAnActionType" persistent="true"/>)"));
    EXPECT_EQ(m.Errors(), Messages{"0:NotAnActionType: unkown action type"}) << m.Log();
    // The persistent attribute is recorded although the element fails on its type, so the failure
    // must not return before that step.
    EXPECT_TRUE(m.factory.GetPersistentObjects().IsRequired("scan"));
}

// The quotes decide: a value enclosed in single quotes is taken literally, anything else is the
// identifier of a string that must exist when the model is built.
TEST(ModelTagsActions, AUrlActionTakesALiteralOrAStringIdentifier)
{
    struct SCase
    {
        const char* markup;
        bool parses;
    };
    const SCase cases[] = {
        {R"(<FUNCTION_INVOKE_ACTION id="f" function="OpenUrl" arg_url="'https://example.org'"/>)", true},
        {R"(<FUNCTION_INVOKE_ACTION id="f" function="OpenUrl" arg_url="''"/>)", true},
        {R"(<STRING id="u"/><FUNCTION_INVOKE_ACTION id="f" function="OpenUrl" arg_url="u"/>)", true},
        // One quote is an identifier, and no string has it.
        {R"(<FUNCTION_INVOKE_ACTION id="f" function="OpenUrl" arg_url="'"/>)", false},
        {R"(<FUNCTION_INVOKE_ACTION id="f" function="OpenUrl" arg_url="nowhere"/>)", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SActionModel m;
        EXPECT_EQ(m.Parse(c.markup), c.parses) << m.Log();
        Runtime::IDynamicObject* object = m.Object("f");
        // Checked for the failing cases too: the action is added when its element is read, and the
        // string is looked up later, so a failed build still leaves the action in the model.
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object->GetInterface(TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID()),
                  nullptr);
    }
}

// One TIMER element yields three objects under its name: the elapsed event and two params that
// control the running timer.
TEST(ModelTagsActions, ATimerIsReachedThroughItsElapsedEventAndSubObjects)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(R"(<TIMER id="t" refresh_time_ms="40"/>)")) << m.Log();
    EXPECT_EQ(m.Object("t"), nullptr) << "the timer itself has no identifier";
    Runtime::IDynamicObject* elapsed = m.Object("t.elapsed");
    ASSERT_NE(elapsed, nullptr);
    EXPECT_NE(elapsed->GetInterface(LookupKinds::kEventProviderID), nullptr);
    ASSERT_EQ(m.timers.timers.size(), 1u);
    EXPECT_EQ(m.timers.timers.begin()->second, 40) << "enabled by default with its period";

    ISkinModel::ICaptureParam* enabled = m.Param("t.enabled");
    ISkinModel::ICaptureParam* period = m.Param("t.refresh_time_ms");
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(period, nullptr);
    EXPECT_DOUBLE_EQ(enabled->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(period->GetValue(), 40.0);
    // A new period takes effect at once: the single registration changes from 40 to 15.
    period->SetValue(15.0);
    EXPECT_EQ(m.timers.timers.begin()->second, 15);
    // Disabling removes the registration, so the provider is left with no command to tick.
    enabled->SetValue(0.0);
    EXPECT_TRUE(m.timers.timers.empty());
}

TEST(ModelTagsActions, ADisabledTimerIsNotRegisteredAndUnnamedSubObjectsAreNotMade)
{
    AppEngine::Test::CRecordingLog log;
    CPeriodTimers timers;
    CSkinParser parser(&log);
    CSkinModel model(&log, &timers, nullptr);
    CSkinModelFactory factory(&log, &parser, &model);
    // Only the event is required, so the two control params are not made. The event itself exists
    // although the timer is disabled and has no registration.
    factory.RequireObjects("t.elapsed");
    ASSERT_TRUE(parser.ParseString(R"(<MODEL><TIMER id="t" enabled="false"/></MODEL>)"))
        << ::testing::PrintToString(log.messages);
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_NE(model.GetObjects().GetObject("t.elapsed"), nullptr);
    EXPECT_EQ(model.GetObjects().GetObject("t.enabled"), nullptr);
    EXPECT_EQ(model.GetObjects().GetObject("t.refresh_time_ms"), nullptr);
}

TEST(ModelTagsActions, EmptyingTheModelStopsItsTimers)
{
    SActionModel m;
    ASSERT_TRUE(m.Parse(kEventsAndAction)) << m.Log();
    EXPECT_EQ(m.timers.timers.size(), 3u);
    // The provider outlives the model's contents, so a command left registered here would be
    // ticked after its timer is gone.
    m.model.RemoveAll();
    EXPECT_TRUE(m.timers.timers.empty());
}

} // namespace
} // namespace Corvel::AppEngine
