/*
 * Checks how the model factory builds a model: the order of its steps, the command lists run
 * between them, the hand-over to a target model, the variables it sets and the registry of action
 * types. Tests queue journal commands in the factory's lists, or create actions that queue link
 * commands themselves, then run the build and read back the journal, the log and the model.
 * Ownership is checked through counters raised by destructors, so a counter must still exist when
 * the objects that use it go.
 */
#include "AppEngine/CSkinModelFactory.h"

#include "AppEngine/CSequenceAction.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ProcessScriptEngineFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::CSkinModelFactory;
using AppEngine::Test::CRecordingLog;
using IConstAction = DataModel::Objects::IConstAction;

// A command of a build list that records its run and answers a fixed result.
class CJournalCommand : public CSkinModelFactory::Command
{
public:
    // The counter is optional; it lets a test see the destruction of a command that was not run.
    CJournalCommand(std::vector<std::string>& journal, std::string name, bool result, int* destroyed = nullptr)
        : m_Journal(journal), m_Name(std::move(name)), m_Result(result), m_pDestroyed(destroyed)
    {
    }
    ~CJournalCommand() override
    {
        if (m_pDestroyed != nullptr)
            ++*m_pDestroyed;
    }
    bool Execute() override
    {
        m_Journal.push_back(m_Name);
        return m_Result;
    }

private:
    std::vector<std::string>& m_Journal;
    std::string m_Name;
    bool m_Result;
    int* m_pDestroyed;
};

// A factory of no use but its lifetime.
class CCountedActionFactory : public AppEngine::ICustomActionFactory
{
public:
    explicit CCountedActionFactory(int& destroyed) : m_Destroyed(destroyed) {}
    ~CCountedActionFactory() override { ++m_Destroyed; }
    // The clone raises the same counter, so a test's count covers originals and clones alike. The
    // log is not carried over.
    ICustomActionFactory* Clone() const override { return new CCountedActionFactory(m_Destroyed); }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return std::exchange(m_pLog, log); }
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes&) override { return nullptr; }
    Core::IMessageLog* m_pLog = nullptr;

private:
    int& m_Destroyed;
};

// A log entry is a number, a colon and the text. Searching with rfind at position 0 tests just the
// start, so a "2:" later in a message does not count.
std::vector<std::string> InfoMessages(const CRecordingLog& log)
{
    std::vector<std::string> infos;
    for (const std::string& message : log.messages)
        if (message.rfind("2:", 0) == 0)
            infos.push_back(message.substr(2));
    return infos;
}

class SkinModelFactoryTest : public ::testing::Test
{
protected:
    SkinModelFactoryTest() : parser(&log), model(&log, nullptr, nullptr) {}

    // The log comes first because the parser and the model get its address, and members are
    // destroyed in reverse order.
    CRecordingLog log;
    AppEngine::CSkinParser parser;
    AppEngine::CSkinModel model;
};

TEST_F(SkinModelFactoryTest, EmptyModelRunsEveryBuildStepInOrderAndEnablesTheModel)
{
    CSkinModelFactory factory(&log, &parser, &model);
    // There is no call to Build: parsing the document is enough to make the factory attached to
    // the parser run it.
    ASSERT_TRUE(parser.ParseString("<MODEL/>"));
    EXPECT_EQ(InfoMessages(log), (std::vector<std::string>{"Pre-Linking objects (managing dynamic collections)...",
                                                          "Pre-Compiling Collections...",
                                                          "Storing objects information...",
                                                          "Setting up collections count...", "Linking objects...",
                                                          "Executing Post Build Commands", "Cleaning..."}));
    EXPECT_TRUE(model.IsEnabled());
}

// Stands for the script layer's factory, which installs itself when it is loaded.
class CNoEngineFactory : public AppEngine::IAppScriptEngineFactory
{
public:
    AppEngine::IAppScriptEngine* Create(const AppEngine::SAppScriptEngineOptions*) override { return nullptr; }
};

TEST_F(SkinModelFactoryTest, TopLevelModelsGetTheProcessScriptEngineFactoryWorkerModelsDoNot)
{
    CNoEngineFactory engines;
    // The engine factory is one setting for the whole process, and engines is a local object, so
    // the previous value must be put back at the end. The checks in between are EXPECTs, which do
    // not leave the function early.
    AppEngine::IAppScriptEngineFactory* previous = AppEngine::GetProcessScriptEngineFactory();
    AppEngine::SetProcessScriptEngineFactory(&engines);
    {
        CSkinModelFactory factory(&log, &parser, &model);
        // The setter answers with the factory set before, which is how it is read here. Passing
        // null also clears it, so the next block starts with nothing set on model and sees just
        // what the worker does.
        EXPECT_EQ(model.SetScriptEngineFactory(nullptr), &engines);
    }
    {
        AppEngine::CSkinModel target(&log, nullptr, nullptr);
        CSkinModelFactory worker(&log, &parser, &model, &target);
        EXPECT_EQ(model.SetScriptEngineFactory(nullptr), nullptr);
        EXPECT_EQ(target.SetScriptEngineFactory(nullptr), nullptr);
    }
    AppEngine::SetProcessScriptEngineFactory(previous);
}

TEST_F(SkinModelFactoryTest, FailingLinkStillRunsEveryLaterCommandButFailsTheBuild)
{
    CSkinModelFactory factory(&log, &parser, &model);
    std::vector<std::string> journal;
    int countDestroyed = 0;
    factory.GetPreLinkCommands().emplace_back(new CJournalCommand(journal, "prelink", true));
    factory.GetCollectionCountCommands().emplace_back(
        new CJournalCommand(journal, "count", true, &countDestroyed));
    // A failed command makes Build return false but ends neither its own list nor the ones after
    // it: link2 and post still run.
    factory.GetLinkCommands().emplace_back(new CJournalCommand(journal, "link1", false));
    factory.GetLinkCommands().emplace_back(new CJournalCommand(journal, "link2", true));
    factory.GetPostBuildCommands().emplace_back(new CJournalCommand(journal, "post", true));

    EXPECT_FALSE(factory.Build());
    EXPECT_EQ(journal, (std::vector<std::string>{"prelink", "count", "link1", "link2", "post"}));
    // Build empties the lists it has worked through, and the count command is destroyed along with
    // its list.
    EXPECT_TRUE(factory.GetLinkCommands().empty());
    EXPECT_TRUE(factory.GetPostBuildCommands().empty());
    EXPECT_EQ(countDestroyed, 1);
}

TEST_F(SkinModelFactoryTest, CollectionCountsRunOnlyAfterAFlawlessStart)
{
    CSkinModelFactory factory(&log, &parser, &model);
    std::vector<std::string> journal;
    int countDestroyed = 0;
    // The failure comes before the collection counts, so the count command is skipped, while the
    // link command still runs.
    factory.GetPreLinkCommands().emplace_back(new CJournalCommand(journal, "prelink", false));
    factory.GetCollectionCountCommands().emplace_back(
        new CJournalCommand(journal, "count", true, &countDestroyed));
    factory.GetLinkCommands().emplace_back(new CJournalCommand(journal, "link", true));

    EXPECT_FALSE(factory.Build());
    EXPECT_EQ(journal, (std::vector<std::string>{"prelink", "link"}));
    EXPECT_EQ(countDestroyed, 1) << "destroyed unexecuted";
}

TEST_F(SkinModelFactoryTest, CommandsOfABuildThatNeverRanAreDestroyed)
{
    // Both outlive the factory's block, because the commands raise the counter from their
    // destructors as the factory goes.
    int destroyed = 0;
    std::vector<std::string> journal;
    {
        CSkinModelFactory factory(&log, &parser, &model);
        factory.GetLinkCommands().emplace_back(new CJournalCommand(journal, "link", true, &destroyed));
        factory.GetPostBuildCommands().emplace_back(new CJournalCommand(journal, "post", true, &destroyed));
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SkinModelFactoryTest, TargetModelReceivesTheObjectsAndTheirPersistenceWithoutPreCompiling)
{
    AppEngine::CSkinModel target(&log, nullptr, nullptr);
    CSkinModelFactory factory(&log, &parser, &model, &target);
    EXPECT_EQ(factory.GetLookupModel(), &target);
    // The objects are put into model, while the paths come from two places: the persistent one
    // from the factory, the exposed one from the target.
    model.AddCaptureParam("gain", new DataModel::Objects::CCaptureParam, nullptr, 1);
    model.AddCaptureParam("pan", new DataModel::Objects::CCaptureParam, nullptr, 1);
    factory.GetPersistentObjects().Require("gain");
    target.GetExposedPaths()->Require("pan");

    EXPECT_TRUE(factory.Build());
    const std::vector<std::string> infos = InfoMessages(log);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Pre-Compiling Collections..."), 0);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Storing objects information..."), 1);
    // The results are looked up in the target: "gain" is in its persistent set, while "pan",
    // required only as exposed, is not. The source model's own persistent set stays without
    // "gain".
    EXPECT_NE(target.GetObjects().GetObject("gain"), nullptr);
    EXPECT_NE(target.GetPersistentObjects().GetObject("gain"), nullptr);
    EXPECT_EQ(target.GetPersistentObjects().GetObject("pan"), nullptr);
    EXPECT_NE(target.GetExposedObjects().GetObject("pan"), nullptr);
    EXPECT_EQ(model.GetPersistentObjects().GetObject("gain"), nullptr);
    EXPECT_TRUE(factory.GetPersistentObjects().IsRequired("gain") == false) << "cleaned after the build";
}

TEST_F(SkinModelFactoryTest, BuiltInVariablesAreSetOverTheParsersOwn)
{
    // The parser already holds a value for a built-in name and one of its own; the factory's
    // constructor replaces the first and keeps the second.
    parser.SetVariable("_TSKML_VERSION_", "0");
    parser.SetVariable("mine", "kept");
    CSkinModelFactory factory(&log, &parser, &model);
    const Containers::CNamedAttributes& variables = factory.GetVariables();
    EXPECT_STREQ(variables.GetValue("_TSKML_VERSION_"), "2.7.4");
    EXPECT_STREQ(variables.GetValue("_PARAM_MAX_INT_"), "9007199254740992");
    EXPECT_STREQ(variables.GetValue("mine"), "kept");
    const std::string max = variables.GetValue("_PARAM_MAX_");
    // There are 309 digits before the point, then ".000000" with 7 characters: 316 in all.
    EXPECT_EQ(max.size(), 309u + 7u);
    EXPECT_EQ(max.substr(0, 6), "179769");
    EXPECT_EQ(max.substr(309), ".000000");

    factory.SetVariable(nullptr, "ignored");
    factory.SetVariable("mine", "replaced");
    EXPECT_STREQ(variables.GetValue("mine"), "replaced");
}

TEST_F(SkinModelFactoryTest, ActionTypeRegistrationKeepsTheFirstAndDestroysRefusedOwnedFactories)
{
    int destroyed = 0;
    int notOwnedDestroyed = 0;
    // Lives outside the block, so the final check can tell that the factory did not destroy what
    // it does not own.
    CCountedActionFactory notOwned(notOwnedDestroyed);
    {
        CSkinModelFactory factory(&log, &parser, &model);
        auto* first = new CCountedActionFactory(destroyed);
        EXPECT_TRUE(factory.RegisterActionType("Probe", first, true));
        EXPECT_EQ(first->m_pLog, &log) << "registered factories speak to the build's log";
        // The name is taken, so the call fails. As the object was passed as owned, it is destroyed
        // at once and not left to the caller: destroyed is 1.
        EXPECT_FALSE(factory.RegisterActionType("Probe", new CCountedActionFactory(destroyed), true));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(factory.FindActionType("Probe")->factory, first);

        EXPECT_FALSE(factory.RegisterActionType("", &notOwned, false));
        EXPECT_FALSE(factory.UnregisterActionType("Never"));
        EXPECT_FALSE(factory.UnregisterActionType(nullptr));

        EXPECT_NE(factory.FindActionType("Sequence"), nullptr) << "a built-in type";
        // Application types have a registry of their own, so the name is free there although a
        // built-in type bears it. Unregistering brings the built-in one back into view and
        // destroys the owned factory: destroyed goes from 1 to 2, and to 3 when "Probe" goes with
        // the block.
        EXPECT_TRUE(factory.RegisterActionType("Sequence", new CCountedActionFactory(destroyed), true));
        EXPECT_EQ(factory.FindActionType("Sequence")->factory,
                  factory.GetApplicationActionTypes().Find("Sequence")->factory)
            << "application types are looked up first";
        EXPECT_TRUE(factory.UnregisterActionType("Sequence"));
        EXPECT_EQ(destroyed, 2);
        EXPECT_NE(factory.FindActionType("Sequence"), nullptr);
    }
    EXPECT_EQ(destroyed, 3) << "the registry destroys what it owns";
    EXPECT_EQ(notOwnedDestroyed, 0);
}

TEST(ActionTypeRegistry, CopiesAreOwnedClonesWithoutOwner)
{
    int destroyed = 0;
    CRecordingLog log;
    AppEngine::CSkinModel model(&log, nullptr, nullptr);
    CSkinModelFactory factory(&log, nullptr, &model);
    factory.RegisterActionType("Probe", new CCountedActionFactory(destroyed), true);
    {
        // The copy holds clones, not the original factories, and its entries have no owner.
        AppEngine::CActionTypeRegistry copy(&factory.GetApplicationActionTypes());
        const AppEngine::CActionTypeRegistry::Entry* entry = copy.Find("Probe");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->owner, nullptr);
        EXPECT_NE(entry->factory, factory.FindActionType("Probe")->factory);
        copy.AddClonesOf(factory.GetApplicationActionTypes());
        EXPECT_EQ(copy.GetCount(), 1u) << "names present are skipped";

        // A registry copied without owner creates nothing.
        EXPECT_FALSE(factory.CreateActionOfType(*entry, Containers::CNamedAttributes()));

        AppEngine::CSkinModel other(&log, nullptr, nullptr);
        CSkinModelFactory otherFactory(&log, nullptr, &other);
        // Registers the copy's own clone without giving it away, so copy must outlive
        // otherFactory; being declared earlier, it does.
        copy.RegisterInto(otherFactory);
        EXPECT_EQ(otherFactory.FindActionType("Probe")->factory, entry->factory);
        EXPECT_FALSE(otherFactory.FindActionType("Probe")->owned);
    }
    // The original stays registered in factory until the end of the test and is not counted yet.
    EXPECT_EQ(destroyed, 1) << "only the copy's own clone";
}

// Creating the action of an ACTION element through a registered type.
class CreateActionOfTypeTest : public ::testing::Test
{
protected:
    CreateActionOfTypeTest() : model(&log, nullptr, nullptr), factory(&log, nullptr, &model)
    {
        model.AddAction("a", new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++runs; }), 1),
                        nullptr, 1);
        // Starts each test with an empty log, since the tests compare the whole list of messages.
        log.messages.clear();
    }

    bool Create(std::vector<std::pair<const char*, const char*>> pairs)
    {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : pairs)
            attributes.SetValue(name, value);
        // Sequence is a built-in type, so the result of FindActionType is used unchecked. The
        // attributes are gone when this returns, before Build does the linking.
        return factory.CreateActionOfType(*factory.FindActionType("Sequence"), attributes);
    }

    // Gives null for an unknown identifier. The cast fits only because the interface ID asked for
    // belongs to that same type.
    IConstAction* Find(const char* identifier)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(identifier);
        return object ? static_cast<IConstAction*>(object->GetInterface(DataModel::ModelInterfaceIDs::kConstAction))
                      : nullptr;
    }

    CRecordingLog log;
    AppEngine::CSkinModel model;
    CSkinModelFactory factory;
    int runs = 0;
};

TEST_F(CreateActionOfTypeTest, ElementWithoutIdCreatesNothing)
{
    // The type's factory has its say before the id is reported: with action_ids present the
    // missing id is logged, with both absent only action_ids is.
    EXPECT_FALSE(Create({{"action_ids", "a"}}));
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"0:Cannot create action of type Sequence: id field is empty."}));

    log.messages.clear();
    EXPECT_FALSE(Create({}));
    EXPECT_EQ(log.messages, (std::vector<std::string>{"0:cannot create action: action_ids attribute should be a "
                                                      "valid list of actions identifiers"}))
        << "only the factory's message";
    EXPECT_TRUE(factory.GetLinkCommands().empty());
}

TEST_F(CreateActionOfTypeTest, ActionNothingRefersToIsDroppedUnconnected)
{
    // The result is true although nothing is entered: "seq" is not among the required objects, so
    // the action is dropped and no link command is queued.
    EXPECT_TRUE(Create({{"id", "seq"}, {"action_ids", "a;missing"}}));
    EXPECT_TRUE(factory.GetLinkCommands().empty());
    EXPECT_EQ(Find("seq"), nullptr);
    EXPECT_TRUE(log.messages.empty()) << "never connected, so nothing about 'missing'";
}

TEST_F(CreateActionOfTypeTest, RequiredActionIsEnteredDescribedAndLinkedByTheBuild)
{
    // Must come before Create, which keeps an action only if something requires it.
    model.GetRequiredObjects()->Require("seq");
    model.GetRequiredObjects()->Require("off");
    model.GetRequiredObjects()->Require("off.enabled");
    ASSERT_TRUE(Create({{"id", "seq"}, {"action_ids", "a;a"}, {"name", "Twice"}}));
    ASSERT_TRUE(Create({{"id", "off"}, {"action_ids", "a"}, {"enabled", "0"}}));
    EXPECT_EQ(factory.GetLinkCommands().size(), 2u);
    IConstAction* sequence = Find("seq");
    ASSERT_NE(sequence, nullptr);
    EXPECT_STREQ(sequence->GetInfo().GetName(), "Twice");

    // Creating only queues the link command. Until Build runs it, the sequence has no actions to
    // call.
    sequence->Execute();
    EXPECT_EQ(runs, 0) << "not linked yet";
    EXPECT_TRUE(factory.Build());
    sequence->Execute();
    // The list "a;a" names the same action twice and duplicates are kept, so one run adds 2.
    EXPECT_EQ(runs, 2);

    IConstAction* off = Find("off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_NE(model.GetObjects().GetObject("off.enabled"), nullptr) << "the switch a skin refers to";
    // A disabled action ignores Execute, so runs stays at 2 even though the build has linked it.
    off->Execute();
    EXPECT_EQ(runs, 2);
}

} // namespace
