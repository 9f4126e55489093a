/*
 * Drives the event, action, collection and group proxies from scripts and checks both what a
 * script sees and what reaches the model objects behind them. Most fixtures build proxies in a
 * pool, register them as script globals, build a small module and then run snippets; DetachAll
 * plays the part of the model going away. Members are destroyed in reverse order of declaration,
 * so the pool owner stands after the model objects its proxies refer to. The last fixture goes
 * through the whole application engine, which group operations need to give out members and keys.
 */
#include "Tests/AppEngineAngelScript/Model/StructureProxiesTestSupport.h"

#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "Core/TCommand.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/CObjectsGroup.h"
#include "DataModel/IValueSerialize.h"
#include "DataModel/ModelInterfaceIDs.h"

#include "Tests/Support/CCountingCommand.h"

#include <angelscript/scriptdictionary.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngineAngelScript {
namespace {

using namespace StructureTest;
using DataModel::Objects::CAction;
using DataModel::Objects::CCaptureParam;
namespace IDs = DataModel::ModelInterfaceIDs;
using Strings = std::vector<std::string>;
using Test::CCountingCommand;

// Counts its executions.
// ---------------------------------------------------------------------------------
// Cv::Event

constexpr const char* kEventScript = R"(
string trace;
void a() { trace += "a"; }
void b() { trace += "b"; }
void fail() { int zero = 0; trace += "" + (1 / zero); }
class Named { string name; Named(const string &in n) { name = n; } void hit() { trace += name; } }
Named x("x");
Named y("y");
Cv::Event@ kept;
void swap() { trace += "s"; ev -= swap; ev += a; }
)";

// Notifies the provider when a script calls "raise()".
struct CRaiser
{
    void Raise() { provider->Notify(); }
    Core::CEventProvider* provider;
};

class EventProxy : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripts.Ready());
        event = MakeProxy<CASEventProviderProxy>(*owner.pool, &provider);
        // The probe shares the event's pool, so its flag tells when the whole pool is destroyed.
        probe = MakeProxy<CDestroyProbe>(*owner.pool, &destroyed);
        ASSERT_TRUE(scripts.AddGlobal("Cv::Event ev", event));
        AngelScriptEngine::ForceGenericCallingConvention(GetParam());
        // The result is checked only after the switch is set back; an assertion here would leave
        // SetUp early and keep the generic convention on for later tests.
        const int registered = AngelScriptEngine::RegisterScriptFunctions(
            *scripts.Engine(), {CORVEL_SCRIPT_AUX_METHOD(CRaiser, Raise, "void raise()")}, &raiser);
        AngelScriptEngine::ForceGenericCallingConvention(false);
        ASSERT_GE(registered, 0);
        ASSERT_TRUE(scripts.Build(kEventScript)) << scripts.Log();
    }

    // The reference count of a module function, read without changing it.
    int References(const char* name)
    {
        AS_NAMESPACE_QUALIFIER asIScriptFunction* function =
            scripts.Harness().engine.GetModule()->GetFunctionByName(name);
        // AddRef returns the raised count, so with 3 references it gives 4, the release puts it
        // back and 3 is returned.
        const int count = function->AddRef();
        function->Release();
        return count - 1;
    }

    // Declared first: the pool may go with the script engine's last handle.
    bool destroyed = false;
    CStructureScripts scripts{GetParam()};
    Core::CEventProvider provider;
    CRaiser raiser{&provider};
    // Declared after the provider, so it goes first and detaches the event proxy while the
    // provider it listens to still exists.
    CPoolOwner owner;
    CASEventProviderProxy* event = nullptr;
    CDestroyProbe* probe = nullptr;
};

TEST_P(EventProxy, NullAndUnknownCallbacksChangeNothing)
{
    // Null, a function not in the list and a delegate not in the list are ignored without an
    // exception; with no entry the proxy does not listen to the provider either.
    EXPECT_TRUE(scripts.Run("ev += null; ev -= a; ev -= Cv::CallbackFunc(x.hit);"));
    EXPECT_EQ(event->GetCallbackCount(), 0u);
    EXPECT_EQ(provider.GetListenerCount(), 0u);

    EXPECT_TRUE(scripts.Run("ev += a; ev -= b; ev -= null; ev -= Cv::CallbackFunc(x.hit);"));
    EXPECT_EQ(event->GetCallbackCount(), 1u);
    EXPECT_EQ(provider.GetListenerCount(), 1u);
    EXPECT_TRUE(scripts.TakeExceptions().empty());
}

TEST_P(EventProxy, RemovalTakesTheLatestMatchAndTheListenerStaysUntilEmpty)
{
    // The count need not start at zero, so only differences from this starting value mean
    // something.
    const int before = References("a");
    ASSERT_TRUE(scripts.Run("ev += a; ev += b; ev += a;"));
    // The same function twice makes two entries, each with a reference of its own.
    EXPECT_EQ(References("a"), before + 2);
    ASSERT_TRUE(scripts.Run("raise();"));
    EXPECT_TRUE(scripts.Holds("trace == \"aba\""));

    // Were the oldest "a" removed, the order would be "ba".
    ASSERT_TRUE(scripts.Run("trace = \"\"; ev -= a; raise();"));
    // From a, b, a the last entry is taken out, which leaves a, b and gives up one of the two
    // references.
    EXPECT_TRUE(scripts.Holds("trace == \"ab\""));
    EXPECT_EQ(References("a"), before + 1);
    EXPECT_EQ(provider.GetListenerCount(), 1u);

    ASSERT_TRUE(scripts.Run("ev -= a;"));
    EXPECT_EQ(provider.GetListenerCount(), 1u);
    ASSERT_TRUE(scripts.Run("ev -= b;"));
    // One listener served all three entries; it is withdrawn only with the last of them.
    EXPECT_EQ(provider.GetListenerCount(), 0u);
    EXPECT_EQ(References("a"), before);
}

TEST_P(EventProxy, DelegatesAreToldApartByTheirObject)
{
    // Both delegates wrap the same method, so a match by function alone would take out the later
    // entry, y.hit, and the trace would read x.
    ASSERT_TRUE(scripts.Run("ev += Cv::CallbackFunc(x.hit); ev += Cv::CallbackFunc(y.hit);"
                            "ev -= Cv::CallbackFunc(x.hit); raise();"));
    EXPECT_TRUE(scripts.Holds("trace == \"y\""));
    // A new delegate of the same method on the same object is the same callback.
    ASSERT_TRUE(scripts.Run("ev -= Cv::CallbackFunc(y.hit);"));
    EXPECT_EQ(event->GetCallbackCount(), 0u);
    EXPECT_EQ(provider.GetListenerCount(), 0u);
}

TEST_P(EventProxy, CallbacksRunOnlyNestedInARunningScript)
{
    ASSERT_TRUE(scripts.Run("ev += a; ev += b;"));
    // Raised from C++ with no script active, the event runs no callback, although the proxy is
    // listening.
    provider.Notify();
    EXPECT_TRUE(scripts.Holds("trace == \"\""));

    // raise() runs inside the script, and its callbacks finish before it returns, so their trace
    // lands between the brackets.
    ASSERT_TRUE(scripts.Run("trace += \"<\"; raise(); trace += \">\";"));
    EXPECT_TRUE(scripts.Holds("trace == \"<ab>\""));
}

TEST_P(EventProxy, AFailingCallbackKeepsTheOthersAndTheScriptRunning)
{
    // fail is added first, so the a after it shows that the pass goes on. Its division by zero is
    // logged, but does not end the calling script, whose last statement still adds its mark.
    ASSERT_TRUE(scripts.Run("ev += fail; ev += a; raise(); trace += \"!\";"));
    EXPECT_TRUE(scripts.Holds("trace == \"a!\""));
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Divide by zero"});
}

TEST_P(EventProxy, CallbacksMayChangeTheListDuringAPass)
{
    // "swap" removes itself and adds "a": the new entry waits for the next event.
    ASSERT_TRUE(scripts.Run("ev += swap; ev += b; raise(); raise();"));
    // First pass over swap, b: swap writes s, removes itself and appends a, then b writes b. The
    // second pass over b, a writes ba, which makes sbba in all.
    EXPECT_TRUE(scripts.Holds("trace == \"sbba\""));
}

TEST_P(EventProxy, ADeadHandleRaisesAndItsReleaseFreesThePool)
{
    ASSERT_TRUE(scripts.Run("@kept = ev; ev += a;"));
    const int before = References("b");
    owner.pool->DetachAll();
    EXPECT_EQ(provider.GetListenerCount(), 0u);
    EXPECT_EQ(event->GetCallbackCount(), 0u);

    // The script's handle keeps the pool after its creator let it go.
    owner.pool->Release();
    // Cleared by hand so that the owner's destructor does not release the same reference twice.
    owner.pool = nullptr;
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(scripts.Run("kept += b;"));
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Dead object access"});
    EXPECT_FALSE(scripts.Run("kept -= b;"));
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Dead object access"});
    // The refused callback's reference was given back.
    EXPECT_EQ(References("b"), before);

    ASSERT_TRUE(scripts.Run("@kept = null;"));
    EXPECT_TRUE(destroyed);
}

// testing::Bool() yields false and true; true selects the generic wrappers.
INSTANTIATE_TEST_SUITE_P(Conventions, EventProxy, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

// Every structure type, under its own name in "Cv" and under a declared name in no
// namespace, has its whole table of operations and the casts a named type gets.
TEST(StructureRegistration, TypesHaveTheirOperationsInAndOutsideCv)
{
    using Registration = bool (*)(asIScriptEngine*, const char*, const char*);
    // methods lists names in registration order, since the comparison below goes by method index;
    // an addition or a reordering in a Register function has to be repeated here.
    const struct
    {
        Registration registration;
        const char* declared;
        const char* type;
        std::vector<std::string> methods;
    } cases[] = {
        {&CASEventProviderProxy::Register, "DeclaredEvent", "Cv::Event", {"opAddAssign", "opSubAssign"}},
        {&CASConstActionProxy::Register, "DeclaredAction", "Cv::Action", {"opCall"}},
        {&CASConstObjectsGroupProxy::Register,
         "DeclaredConstGroup",
         "Cv::ConstGroup",
         {"SaveTo", "opIndex", "getKeys"}},
        {&CASObjectsGroupProxy::Register,
         "DeclaredGroup",
         "Cv::Group",
         {"SaveTo", "opIndex", "getKeys", "opImplCast", "LoadFrom", "opAssign", "add", "remove"}},
    };
    CStructureScripts scripts(false);
    asIScriptEngine* engine = scripts.Engine();
    for (const auto& c : cases)
    {
        EXPECT_FALSE(c.registration(nullptr, c.declared, "")) << c.type;
        EXPECT_TRUE(c.registration(engine, c.declared, "")) << c.type;
        // Every type converts to Cv::Object first; a declared one also to its kind.
        std::vector<std::string> own = {"opImplCast"};
        own.insert(own.end(), c.methods.begin(), c.methods.end());
        std::vector<std::string> declared = own;
        // The second cast comes last: DeclaredAction, for example, has opImplCast, opCall,
        // opImplCast, while Cv::Action has just the first two.
        declared.push_back("opImplCast");
        for (const auto& [name, expected] :
             {std::pair{std::string(c.type), own}, std::pair{std::string(c.declared), declared}})
        {
            AS_NAMESPACE_QUALIFIER asITypeInfo* type = engine->GetTypeInfoByDecl(name.c_str());
            ASSERT_NE(type, nullptr) << name;
            std::vector<std::string> methods;
            for (AS_NAMESPACE_QUALIFIER asUINT index = 0; index < type->GetMethodCount(); ++index)
                methods.emplace_back(type->GetMethodByIndex(index)->GetName());
            EXPECT_EQ(methods, expected) << name;
        }
    }
    EXPECT_NE(engine->GetTypeInfoByDecl("Cv::CallbackFunc"), nullptr);
    EXPECT_TRUE(scripts.Harness().Messages(0).empty()) << scripts.Log();
}

// ---------------------------------------------------------------------------------
// Cv::Action

class ActionProxy : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripts.Ready());
        ASSERT_TRUE(
            scripts.AddGlobal("Cv::Action act", MakeProxy<CASConstActionProxy>(*owner.pool, &action)));
    }

    CStructureScripts scripts{GetParam()};
    CCountingCommand* command = new CCountingCommand();
    CAction action{command};
    CPoolOwner owner;
};

TEST_P(ActionProxy, CallingRunsTheActionOnlyWhileEnabled)
{
    ASSERT_TRUE(scripts.Run("act(); act();"));
    EXPECT_EQ(command->m_Count, 2);

    action.SetEnabled(false);
    // A disabled action is no error: the call does nothing and the script goes on.
    EXPECT_TRUE(scripts.Run("act();"));
    EXPECT_EQ(command->m_Count, 2);
    EXPECT_TRUE(scripts.TakeExceptions().empty());

    owner.pool->DetachAll();
    // Enabled again, so that only the dead proxy can be the reason for the refusal.
    action.SetEnabled(true);
    EXPECT_FALSE(scripts.Run("act();"));
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Dead object access"});
    EXPECT_EQ(command->m_Count, 2);
}

INSTANTIATE_TEST_SUITE_P(Conventions, ActionProxy, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

// ---------------------------------------------------------------------------------
// Collections

// A collection proxy whose items are actions: each element pool holds the item's
// action proxy, which is the item's script object.
class CollectionProxy : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripts.Ready());
        // The proxy listens to the collection's two events and runs begin on the announcement of a
        // new count and end once the change is done; here both commands just count.
        proxy = MakeProxy<CASCollectionProxy>(*owner.pool, &collection, 2u, &begin, &end);
        ASSERT_TRUE(scripts.AddGlobal("Cv::Items items", proxy));
        // The function reads through a const handle, to show that both index operators lead to the
        // same script object.
        ASSERT_TRUE(scripts.Build(
            "Cv::Action@ kept;"
            "bool sameThroughConst() { const Cv::Items@ view = items; return @view[1] is @items[1]; }"));
        Fill(3);
    }

    // Gives the collection that many items, each with its initialised element.
    void Fill(std::size_t count)
    {
        // Sets the count and the elements directly, without the collection's events, so begin and
        // end are not run.
        collection.count = static_cast<std::int32_t>(count);
        proxy->Resize(count);
        // Grows only: actions of earlier items stay where they are, and the pointers the proxies
        // hold survive the vector's growth because each action is allocated on its own.
        while (actions.size() < count)
            actions.push_back(std::make_unique<CAction>(new CCountingCommand()));
        for (std::size_t index = 0; index < count; ++index)
        {
            CASProxyPool* element = proxy->GetElementPool(index);
            // Elements from an earlier call keep their objects; Fill(5) after Fill(3) only sets up
            // items 3 and 4.
            if (element->IsInitialised())
                continue;
            // The action proxy lives in the element's own pool, so removing one item can kill its
            // proxy without touching the others. The mark comes last, when the object is in place.
            element->SetScriptObject(MakeProxy<CASConstActionProxy>(*element, actions[index].get()));
            element->MarkInitialised();
        }
    }

    int Calls(std::size_t index) const
    {
        return static_cast<const CCountingCommand*>(actions[index]->GetCommand())->m_Count;
    }

    bool destroyed = false;
    CStructureScripts scripts{GetParam()};
    CScriptTestCollection collection;
    CCountingCommand beginCount;
    CCountingCommand endCount;
    Core::TCommand<CCountingCommand> begin{&beginCount, &CCountingCommand::Execute};
    Core::TCommand<CCountingCommand> end{&endCount, &CCountingCommand::Execute};
    std::vector<std::unique_ptr<CAction>> actions;
    // Declared after the collection, the commands and the actions, so the proxy is detached before
    // what it refers to is destroyed.
    CPoolOwner owner;
    CASCollectionProxy* proxy = nullptr;
};

TEST_P(CollectionProxy, IndexReachesTheItemsScriptObjectWithinTheCount)
{
    ASSERT_TRUE(scripts.Run("items[0](); items[2](); items[2]();"));
    EXPECT_EQ(Calls(0), 1);
    EXPECT_EQ(Calls(1), 0);
    EXPECT_EQ(Calls(2), 2);
    EXPECT_TRUE(scripts.Holds("sameThroughConst()")) << scripts.Log();

    // 3 is the first index past three items, and 4294967295 the largest uint, which a signed
    // 32-bit comparison would take for -1.
    for (const char* index : {"3", "4294967295"})
    {
        EXPECT_FALSE(scripts.Run(std::string("items[") + index + "]();")) << index;
        EXPECT_EQ(scripts.TakeExceptions(), Strings{"Index out of bounds"}) << index;
    }

    // An item whose script object is not there yet.
    proxy->Resize(4);
    // The element exists but has no object, which is told apart from an index past the end.
    EXPECT_FALSE(scripts.Run("items[3]();"));
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Uninitialized element at Index"});
}

TEST_P(CollectionProxy, ShrinkingKillsTheItemsThatGoAtOnce)
{
    Fill(5);
    // Placed in item 4's own pool, to see when that pool is destroyed and not just detached.
    MakeProxy<CDestroyProbe>(*proxy->GetElementPool(4), &destroyed);
    ASSERT_TRUE(scripts.Run("@kept = items[4];"));

    // Only the announcement, while the collection still counts 5: items 2 to 4 have to die now,
    // before the change to the model itself.
    collection.willChange.Notify(2);
    EXPECT_EQ(beginCount.m_Count, 1);
    EXPECT_EQ(endCount.m_Count, 0);
    EXPECT_EQ(proxy->GetElementCount(), 2u);
    EXPECT_FALSE(scripts.Run("kept();"));
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Dead object access"});
    EXPECT_EQ(Calls(4), 0);
    EXPECT_FALSE(destroyed);
    collection.count = 2;
    collection.changed.Notify();
    EXPECT_EQ(endCount.m_Count, 1);

    // The items that stay keep their objects.
    ASSERT_TRUE(scripts.Run("items[1]();"));
    EXPECT_EQ(Calls(1), 1);
    ASSERT_TRUE(scripts.Run("@kept = null;"));
    EXPECT_TRUE(destroyed);
}

TEST_P(CollectionProxy, GrowingCreatesNoElementBeforeTheChangeHasEnded)
{
    collection.ChangeCount(6);
    EXPECT_EQ(beginCount.m_Count, 1);
    EXPECT_EQ(endCount.m_Count, 1);
    // Still three: the proxy shrinks by itself but leaves growing to a later Resize from outside,
    // as the objects of new items may not be in the model yet.
    EXPECT_EQ(proxy->GetElementCount(), 3u);
}

TEST_P(CollectionProxy, ADisconnectedCollectionHasNoItemsAndNoListeners)
{
    owner.pool->DetachAll();
    EXPECT_EQ(proxy->GetElementCount(), 0u);
    EXPECT_EQ(collection.willChange.GetListenerCount(), 0u);
    EXPECT_EQ(collection.changed.GetListenerCount(), 0u);
    EXPECT_FALSE(scripts.Run("items[0]();"));
    // A disconnected collection reports an index past the end and not a dead object, because it
    // has no elements left.
    EXPECT_EQ(scripts.TakeExceptions(), Strings{"Index out of bounds"});
    collection.ChangeCount(1);
    EXPECT_EQ(beginCount.m_Count, 0);
}

INSTANTIATE_TEST_SUITE_P(Conventions, CollectionProxy, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

TEST(CollectionProxyRegistration, ElementOperatorsOnlyWithAnElementType)
{
    CStructureScripts scripts(false);
    asIScriptEngine* engine = scripts.Engine();
    EXPECT_FALSE(CASCollectionProxy::Register(nullptr, "Bare", "Cv::Action", "Cv"));
    // An empty or a null element type gives a collection without index operators; a null type name
    // gives the default, Cv::Collection.
    EXPECT_TRUE(CASCollectionProxy::Register(engine, "Bare", "", "Cv"));
    EXPECT_TRUE(CASCollectionProxy::Register(engine, nullptr, nullptr, "Cv"));
    const struct
    {
        const char* type;
        AS_NAMESPACE_QUALIFIER asUINT methods;
    } cases[] = {{"Cv::Items", 3}, {"Cv::Bare", 1}, {"Cv::Collection", 1}};
    for (const auto& c : cases)
    {
        AS_NAMESPACE_QUALIFIER asITypeInfo* type = engine->GetTypeInfoByDecl(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        // The two index operators beside the cast to Cv::Object.
        EXPECT_EQ(type->GetMethodCount(), c.methods) << c.type;
    }
    // Index 0 is the cast to Cv::Object, so the operators follow at 1 and 2; the const one returns
    // a const reference.
    EXPECT_STREQ(engine->GetTypeInfoByDecl("Cv::Items")->GetMethodByIndex(1)->GetDeclaration(true, true),
                 "Cv::Action& Cv::Items::opIndex(uint)");
    EXPECT_STREQ(engine->GetTypeInfoByDecl("Cv::Items")->GetMethodByIndex(2)->GetDeclaration(true, true),
                 "const Cv::Action& Cv::Items::opIndex(uint) const");
}

// ---------------------------------------------------------------------------------
// Groups without an application engine

// A model whose parameters are written and read through the factory's serializers.
class CGroupModel
{
public:
    CCaptureParam* AddParam(const char* name, double value)
    {
        auto* param = new CCaptureParam();
        param->GetInfo().SetMaxValue(1.0);
        param->SetValue(value);
        // The model stores the factory's wrapper around the parameter, which makes its value
        // serialisable; the bare parameter is returned so that tests can read it directly.
        EXPECT_TRUE(m_Objects.AddObject(name, m_Factory.CreateValueDeSerializer(param, 1, 0), 1));
        return param;
    }

    // A group with the given members of this model, as the model would hold it.
    Runtime::IDynamicObject* AddGroup(const char* name, DataModel::CObjectsGroup& group,
                                      std::initializer_list<const char*> members)
    {
        // Members keep their own identifier as the alias and must already be in the model.
        for (const char* member : members)
            EXPECT_TRUE(group.AddObject(member, m_Objects.GetObject(member)));
        Runtime::IDynamicObject* object = m_Factory.CreateObjectsGroupDeSerializer(&group, 0, 0);
        EXPECT_TRUE(m_Objects.AddObject(name, object, 1));
        return object;
    }

    Runtime::CDynamicObjectsDictionary& Objects() { return m_Objects; }

private:
    DataModel::CModelSerializationFactory m_Factory;
    Runtime::CDynamicObjectsDictionary m_Objects;
};

// Writes what the real group writes, then reports failure.
class CFailingSerializer : public Serialization::IValueSerialize
{
public:
    explicit CFailingSerializer(const Serialization::IValueSerialize* real) : m_pReal(real) {}
    bool Serialize(Serialization::IWriteDataHolder& holder) const override
    {
        // The data is already written when false is returned, so a caller that ignored the answer
        // would copy the value and be caught.
        m_pReal->Serialize(holder);
        return false;
    }

private:
    const Serialization::IValueSerialize* m_pReal;
};

class GroupProxy : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scripts.Ready());
        // The two groups share the alias Level but lead to different parameters: Level at 0.5 in
        // the source and Gain at 0.0 in the target. A copy by alias therefore shows as Gain
        // becoming 0.5.
        sourceLevel = model.AddParam("Level", 0.5);
        targetLevel = model.AddParam("Gain", 0.0);
        Runtime::IDynamicObject* source = model.AddGroup("Source", sourceGroup, {"Level"});
        // The target knows the same member under the same alias.
        targetGroup.AddObject("Level", model.Objects().GetObject("Gain"));
        Runtime::IDynamicObject* target = model.AddGroup("Target", targetGroup, {});
        // Answers as a group with the source's members, but its serializer reports failure.
        failing.AddInterface<DataModel::IConstObjectsGroup>(&sourceGroup, 0, IDs::kConstObjectsGroup);
        failing.AddInterface<Serialization::IValueSerialize>(
            new CFailingSerializer(
                static_cast<Serialization::IValueSerialize*>(source->GetInterface(IDs::kValueSerialize))),
            1, IDs::kValueSerialize);
        ASSERT_TRUE(scripts.AddGlobal("Cv::ConstGroup source",
                                      MakeProxy<CASConstObjectsGroupProxy>(*owner.pool, source, nullptr)));
        ASSERT_TRUE(scripts.AddGlobal("Cv::ConstGroup failing",
                                      MakeProxy<CASConstObjectsGroupProxy>(*owner.pool, &failing, nullptr)));
        targetProxy = MakeProxy<CASObjectsGroupProxy>(*owner.pool, target, nullptr);
        ASSERT_TRUE(scripts.AddGlobal("Cv::Group target", targetProxy));
        bare.AddInterface<DataModel::IObjectsGroup>(&targetGroup, 0, IDs::kObjectsGroup);
        ASSERT_TRUE(scripts.AddGlobal("Cv::Group bare",
                                      MakeProxy<CASObjectsGroupProxy>(*owner.pool, &bare, nullptr)));
        // A module global, so that content saved by one snippet is there for the next.
        ASSERT_TRUE(scripts.Build("dictionary saved;"));
    }

    CStructureScripts scripts{GetParam()};
    CGroupModel model;
    DataModel::CObjectsGroup sourceGroup;
    DataModel::CObjectsGroup targetGroup;
    Runtime::CDynamicObject failing;
    Runtime::CDynamicObject bare;
    CCaptureParam* sourceLevel = nullptr;
    CCaptureParam* targetLevel = nullptr;
    // Declared after the model, the groups and the two dynamic objects, so the proxies are
    // detached before any of these goes.
    CPoolOwner owner;
    CASObjectsGroupProxy* targetProxy = nullptr;
};

TEST_P(GroupProxy, AssignmentCopiesThroughMemoryOnlyWhatWasWrittenWhole)
{
    // The assignment itself raises nothing; the content reported as failed is thrown away and Gain
    // stays at 0.0.
    ASSERT_TRUE(scripts.Run("target = failing;"));
    EXPECT_DOUBLE_EQ(targetLevel->GetValue(), 0.0);

    ASSERT_TRUE(scripts.Run("target = source;"));
    EXPECT_DOUBLE_EQ(targetLevel->GetValue(), 0.5);
    EXPECT_TRUE(scripts.TakeExceptions().empty());
}

TEST_P(GroupProxy, SavedContentLoadsBackIntoAnotherGroup)
{
    EXPECT_TRUE(scripts.Holds("source.SaveTo(saved)")) << scripts.Log();
    EXPECT_TRUE(scripts.Holds("target.LoadFrom(saved)"));
    EXPECT_DOUBLE_EQ(targetLevel->GetValue(), 0.5);
    // A group without value serialisation answers false and leaves the dictionary.
    EXPECT_TRUE(scripts.Holds("!bare.SaveTo(saved) && saved.getSize() > 0"));
    EXPECT_TRUE(scripts.Holds("!bare.LoadFrom(saved)"));
    EXPECT_TRUE(scripts.TakeExceptions().empty());
    // Outside a running script there is no engine to build the dictionary with.
    AS_NAMESPACE_QUALIFIER CScriptDictionary* dictionary =
        AS_NAMESPACE_QUALIFIER CScriptDictionary::Create(scripts.Engine());
    EXPECT_FALSE(targetProxy->SaveTo(*dictionary));
    EXPECT_FALSE(targetProxy->LoadFrom(*dictionary));
    dictionary->Release();
}

TEST_P(GroupProxy, RemovalNeedsAnAlias)
{
    ASSERT_TRUE(scripts.Run("target.remove(\"\");")) << scripts.Log();
    EXPECT_EQ(targetGroup.GetObjects().GetObject("Level"), model.Objects().GetObject("Gain"));
    ASSERT_TRUE(scripts.Run("target.remove(\"Level\");"));
    EXPECT_EQ(targetGroup.GetObjects().GetObject("Level"), nullptr);
}

TEST_P(GroupProxy, WithoutAnEngineMembersAndKeysAreNullAndAddFails)
{
    // Looking up a member, listing keys and adding depend on the application engine, which this
    // fixture lacks; they answer null or false and raise nothing.
    EXPECT_TRUE(scripts.Holds("source[\"Level\"] is null"));
    EXPECT_TRUE(scripts.Holds("source.getKeys() is null"));
    EXPECT_TRUE(scripts.Holds("!target.add(\"Level\", \"\")"));
    EXPECT_TRUE(scripts.TakeExceptions().empty());
}

TEST_P(GroupProxy, EveryOperationOfADeadGroupRaises)
{
    owner.pool->DetachAll();
    // One snippet for each operation, since the first exception ends the script and would hide the
    // rest.
    const char* operations[] = {
        "dictionary d; source.SaveTo(d);",
        "dictionary d; target.LoadFrom(d);",
        "ref@ r = source[\"Level\"];",
        "source.getKeys();",
        "target = source;",
        "target.add(\"Level\", \"\");",
        "target.remove(\"Level\");",
    };
    for (const char* operation : operations)
    {
        EXPECT_FALSE(scripts.Run(operation)) << operation;
        EXPECT_EQ(scripts.TakeExceptions(), Strings{"Dead object access"}) << operation;
    }
    EXPECT_EQ(targetGroup.GetObjects().GetObject("Level"), model.Objects().GetObject("Gain"));
}

INSTANTIATE_TEST_SUITE_P(Conventions, GroupProxy, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

// ---------------------------------------------------------------------------------
// Groups bound by the application engine

class GroupProxyInEngine : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        model.AddParam("Level", 0.5);
        model.AddParam("Gain", 0.25);
        model.AddGroup("Voices", voices, {});
        AngelScriptEngine::ForceGenericCallingConvention(GetParam());
        // The && chain stops at the first step that fails. Its result is kept and the switch set
        // back before the assertion can leave SetUp.
        const bool bound = engine.Init(nullptr) && engine.DeclareModelClasses(model.Objects(), &log) &&
                           engine.SetModel(model.Objects(), &log) && engine.Build(&log);
        AngelScriptEngine::ForceGenericCallingConvention(false);
        ASSERT_TRUE(bound) << Messages();
    }

    void TearDown() override { engine.Disconnect(); }

    bool Holds(const std::string& expression)
    {
        std::unique_ptr<AngelScriptEngine::IASScript> script(engine.GetEngine().CompileExpression(
            ("return " + expression + ";").c_str(), AS_NAMESPACE_QUALIFIER asTYPEID_BOOL, &log));
        bool result = false;
        // A compile error, an exception and a false result all give false. Tests therefore write a
        // negative as ! inside the expression, so that a script that does not compile cannot pass.
        return script != nullptr && script->Evaluate(&result, AS_NAMESPACE_QUALIFIER asTYPEID_BOOL, &log) &&
               result;
    }

    std::string Messages() const
    {
        std::string text;
        for (unsigned int index = 0; index < log.Count(); ++index)
            text += std::string(log.GetMessageText(index)) + "\n";
        return text;
    }

    CoreUtilities::CMemMessageLog log;
    CGroupModel model;
    DataModel::CObjectsGroup voices;
    // Declared last, so it is destroyed before the log and the model it works with.
    CASAppScriptEngine engine{&log};
};

TEST_P(GroupProxyInEngine, AnEmptyGroupHasAnEmptyKeyArray)
{
    // Empty and not null: null is the answer without an application engine.
    EXPECT_TRUE(Holds("Voices.getKeys() !is null && Voices.getKeys().length() == 0")) << Messages();
    EXPECT_TRUE(Holds("Voices[\"Level\"] is null")) << Messages();
}

TEST_P(GroupProxyInEngine, AddedMembersAreReachedAsGetObjectByIdGivesThem)
{
    // Refused: no identifier, or one the bound model does not hold.
    EXPECT_TRUE(Holds("!Voices.add(\"\", \"x\") && !Voices.add(\"Nowhere\", \"\")")) << Messages();
    EXPECT_EQ(voices.GetObjects().GetObject("x"), nullptr);

    // An empty alias makes the identifier the alias, so Level is stored as Level; Gain is stored
    // as volume.
    ASSERT_TRUE(Holds("Voices.add(\"Level\", \"\") && Voices.add(\"Gain\", \"volume\")")) << Messages();
    EXPECT_EQ(voices.GetObjects().GetObject("Level"), model.Objects().GetObject("Level"));
    EXPECT_EQ(voices.GetObjects().GetObject("volume"), model.Objects().GetObject("Gain"));
    EXPECT_TRUE(Holds("Voices[\"Level\"] !is null && Voices[\"Level\"] == getObjectById(\"Level\")"))
        << Messages();
    EXPECT_TRUE(Holds("Voices[\"volume\"] == getObjectById(\"Gain\")")) << Messages();
    // Members are found by alias only: Gain was added as volume, so its identifier finds nothing.
    EXPECT_TRUE(Holds("Voices[\"\"] is null && Voices[\"Gain\"] is null")) << Messages();
    EXPECT_TRUE(Holds("Voices.getKeys().length() == 2 && Voices.getKeys().find(\"volume\") >= 0"))
        << Messages();
    // An alias already taken keeps its member; the answer is still true.
    EXPECT_TRUE(Holds("Voices.add(\"Gain\", \"Level\")")) << Messages();
    EXPECT_EQ(voices.GetObjects().GetObject("Level"), model.Objects().GetObject("Level"));
}

INSTANTIATE_TEST_SUITE_P(Conventions, GroupProxyInEngine, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

} // namespace
} // namespace Corvel::AppEngineAngelScript
