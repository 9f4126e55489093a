/*
 * Feeds short skin markup strings to a model and checks what the COLLECTION, FOREACH, GROUP and
 * SCRIPT tags leave behind: objects under indexed names, counts, log messages and calls to the
 * script engine. Most tests make a fresh model, parse one body, then look objects up by ids such
 * as "pads[1].gain", and some change a count afterwards to see which objects come and go. Tests
 * that expect script calls set a journal factory on the model before parsing. The engines that
 * factory makes append to one list of strings in the factory, which the test reads back in call
 * order.
 */
#include "AppEngine/ModelTagsCollections.h"

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/IAppScriptEngineFactory.h"
#include "Containers/IConstValueIterator.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ICollection.h"
#include "DataModel/ICollectionItem.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using Messages = std::vector<std::string>;

// An engine that keeps what the SCRIPT tags hand it.
class CScriptJournalEngine : public IAppScriptEngine
{
public:
    // Only a reference is kept, so the list must be alive for as long as something is written to
    // it.
    explicit CScriptJournalEngine(Messages& journal) : m_Journal(journal) {}
    // Must not write to the journal. The tests declare the factory after the model, so the factory
    // and its list are destroyed first, and an entry written while the model is torn down would
    // touch a dead vector.
    void Disconnect() override {}
    bool SetObjectClass(const char* object, const char* className) override
    {
        m_Journal.push_back(std::string("class ") + object + "=" + className);
        return true;
    }
    // Adds one "declare" entry for each name in the dictionary. SetModel lists names the same way
    // under "bind", so a test can tell which of the two stages saw an object.
    bool DeclareModelClasses(const Runtime::IConstDynamicObjectsDictionary& objects,
                             Core::IMessageLog*) override
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNameIterator());
        for (names->First(); !names->IsEnd(); names->Next())
            m_Journal.push_back(std::string("declare ") + names->GetCurrent());
        return true;
    }
    bool SetModel(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog*) override
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNameIterator());
        for (names->First(); !names->IsEnd(); names->Next())
            m_Journal.push_back(std::string("bind ") + names->GetCurrent());
        return true;
    }
    bool AddScriptFile(const char* path, Core::IMessageLog*) override
    {
        m_Journal.push_back(std::string("file ") + path);
        return true;
    }
    bool AddScriptCode(const char* section, const char* code, Core::IMessageLog*, int) override
    {
        m_Journal.push_back(std::string("code ") + section + ":" + code);
        return true;
    }
    // These last three calls leave no trace in the journal, so a test that compares the whole list
    // sees only classes, declarations, bindings, files and code.
    bool LoadLibrary(const char*) override { return false; }
    Core::ICommand* CreateCommand(const char*, const char*, const char*, int) override { return nullptr; }
    bool Build(Core::IMessageLog*) override { return true; }

private:
    Messages& m_Journal;
};

// Keeps the journal outside the engine, so a test can read it without holding the engine itself.
// Engines from one factory share the list and add to it in turn. Create returns a plain new
// object, which its caller has to delete.
class CScriptJournalEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* Create(const SAppScriptEngineOptions*) override
    {
        return new CScriptJournalEngine(journal);
    }
    Messages journal;
};

// Typed lookups by name on top of the shared test model. The inherited constructors matter: some
// tests pass a list of required ids, such as "pads;pads[*].gain", and others pass nothing.
struct SCollectionsModel : Test::SModelTagsModel
{
    using Test::SModelTagsModel::SModelTagsModel;

    DataModel::ICollection* Collection(const char* name)
    {
        return Find<DataModel::ICollection>(name, IDs::kCollection);
    }
    // Asks for the read-only interface. A FOREACH answers this lookup but gives null from
    // Collection(), because its count can't be set.
    DataModel::IConstCollection* ConstCollection(const char* name)
    {
        return Find<DataModel::IConstCollection>(name, IDs::kConstCollection);
    }
    DataModel::IObjectsGroup* Group(const char* name)
    {
        return Find<DataModel::IObjectsGroup>(name, IDs::kObjectsGroup);
    }
    // True for an object of whatever kind under that exact name, since no interface is asked for.
    bool Has(const std::string& name) { return model.GetObjects().GetObject(name.c_str()) != nullptr; }
    // Finds the text anywhere inside a message, so a caller may give a full line or one word such
    // as "missing". The shorter the text, the more easily an unrelated message satisfies it.
    bool HasMessage(const std::string& text) const
    {
        for (const std::string& message : log.messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Each item makes "<item>.gain", a parameter whose default is the item's index.
const char kPads[] = R"(<PARAM id="$item_id$.gain" max="100" default="$item_index$"/>)";

std::string Pads(const std::string& attributes)
{
    return "<COLLECTION id=\"pads\" " + attributes + ">" + kPads + "</COLLECTION>";
}

// ---- COLLECTION ------------------------------------------------------------------------

struct SInitialCountCase
{
    const char* attributes;
    int expected;
};

// Both instantiations below run the same body, so broken attributes must still give a successful
// parse. When the limits conflict the maximum wins: count 4, minimum 5 and maximum 2 give 2. A
// maximum of -1 doesn't limit a count of 2, and a minimum of -7 doesn't change it.
class ModelTagsCollectionCount : public ::testing::TestWithParam<SInitialCountCase>
{
};

// Checks the count from both sides: each index below the expected one has its parameter, and the
// next index has none. With an expected count of 0 the loop is skipped and the check after it
// shows that pads[0].gain is absent.
TEST_P(ModelTagsCollectionCount, TheFirstItemsFollowCountWithinTheLimits)
{
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(Pads(GetParam().attributes))) << m.Log();
    DataModel::ICollection* pads = m.Collection("pads");
    ASSERT_NE(pads, nullptr);
    const int expected = GetParam().expected;
    EXPECT_EQ(pads->GetCount(), expected);
    for (int index = 0; index < expected; ++index)
    {
        const std::string gain = "pads[" + std::to_string(index) + "].gain";
        ASSERT_TRUE(m.Has(gain)) << gain;
        EXPECT_DOUBLE_EQ(m.Value(gain.c_str()), index);
    }
    EXPECT_FALSE(m.Has("pads[" + std::to_string(expected) + "].gain"));
    EXPECT_FALSE(m.Has("pads[].gain")) << "the pre-compile item is gone once the build is done";
}

// Count 5 is cut to the maximum 4, count 0 is raised to the minimum 2, count 3 has no limits to
// meet, and a collection without count starts with 0 items.
INSTANTIATE_TEST_SUITE_P(Cases, ModelTagsCollectionCount,
                         ::testing::Values(SInitialCountCase{R"(count="5" min_count="2" max_count="4")", 4},
                                           SInitialCountCase{R"(count="0" min_count="2")", 2},
                                           SInitialCountCase{R"(count="3")", 3}, SInitialCountCase{"", 0}));

// Broken or hostile count attributes still give a count within 0 and max_count.
INSTANTIATE_TEST_SUITE_P(HostileAttributes, ModelTagsCollectionCount,
                         ::testing::Values(SInitialCountCase{R"(count="abc")", 0},
                                           SInitialCountCase{R"(count="-5")", 0},
                                           SInitialCountCase{R"(count="4" min_count="5" max_count="2")", 2},
                                           SInitialCountCase{R"(count="99999999999" max_count="3")", 3},
                                           SInitialCountCase{R"(count="2" max_count="-1")", 2},
                                           SInitialCountCase{R"(count="2" min_count="-7")", 2}));

// The count is 0 so that no real item exists: only the pre-compile item, named with an empty
// index, can match the wildcard pads[*].gain and be declared to the engine.
TEST(ModelTagsCollections, ScriptsAreCompiledAgainstThePreCompileItemWhichIsThenRemoved)
{
    SCollectionsModel m;
    CScriptJournalEngineFactory engines;
    // Has to come before Parse, because SCRIPT tags need an engine while the markup is read;
    // without a factory the parse fails.
    m.model.SetScriptEngineFactory(&engines);
    ASSERT_TRUE(m.Parse(R"(<EXPOSED_OBJECTS object_ids="pads[*].gain"/><SCRIPT script="int a;"/>)" +
                        Pads(R"(count="0")")))
        << m.Log();
    // Counts entries instead of looking for one, so a second declaration of the same object fails
    // the test too.
    EXPECT_EQ(std::count(engines.journal.begin(), engines.journal.end(), "declare pads[].gain"), 1)
        << ::testing::PrintToString(engines.journal);
    EXPECT_EQ(std::count(engines.journal.begin(), engines.journal.end(), "bind pads[].gain"), 0)
        << "the pre-compile item is gone before the scripts bind the model";
    EXPECT_FALSE(m.Has("pads[].gain"));
    EXPECT_EQ(m.Collection("pads")->GetCount(), 0);
}

TEST(ModelTagsCollections, ShrinkingTakesTheLeavingItemsObjectsOutOfTheModel)
{
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(Pads(R"(count="4")"))) << m.Log();
    DataModel::ICollection* pads = m.Collection("pads");
    ASSERT_NE(pads, nullptr);
    DataModel::ICollectionItem* first = pads->GetItem(0);
    ASSERT_NE(first, nullptr);
    // An item finds its objects by the part of the name after "pads[0].", and must hand out the
    // very object the model holds, hence the pointer comparison.
    EXPECT_EQ(first->FindObject("gain"), m.model.GetObjects().GetObject("pads[0].gain"));
    EXPECT_EQ(first->FindObject("nothing"), nullptr);

    // Items leave from the end: going from 4 to 1 drops indexes 1, 2 and 3 and keeps 0.
    pads->SetCount(1);
    EXPECT_TRUE(m.Has("pads[0].gain"));
    for (const char* gone : {"pads[1].gain", "pads[2].gain", "pads[3].gain"})
        EXPECT_FALSE(m.Has(gone)) << gone;
    // Growing again must build the object anew under the name it had before.
    pads->SetCount(2);
    EXPECT_TRUE(m.Has("pads[1].gain"));
}

struct SCountWriteCase
{
    double written;
    int expected;
};

// The collection starts with 2 items and none of the cases ends at 2, so each write is a real
// change of the count.
class ModelTagsCollectionCountParam : public ::testing::TestWithParam<SCountWriteCase>
{
};

TEST_P(ModelTagsCollectionCountParam, WritingTheCountTruncatesThenClampsToTheLimits)
{
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(Pads(R"(count="2" min_count="1" max_count="8")"))) << m.Log();
    ISkinModel::ICaptureParam* count = m.Param("pads.count");
    ASSERT_NE(count, nullptr);
    EXPECT_DOUBLE_EQ(count->GetInfo().GetMinValue(), 1.0);
    EXPECT_DOUBLE_EQ(count->GetInfo().GetMaxValue(), 8.0);
    EXPECT_DOUBLE_EQ(count->GetInfo().GetDefaultValue(), 2.0);

    // Subscribed before the write, so the counter sees every notification the write causes.
    Corvel::Test::CNotificationCounter changes(count->GetValueChangedEvent());
    count->SetValue(GetParam().written);
    EXPECT_EQ(m.Collection("pads")->GetCount(), GetParam().expected);
    EXPECT_DOUBLE_EQ(count->GetValue(), GetParam().expected);
    EXPECT_EQ(changes.GetCount(), 1) << "the collection's own event tells the change, once";
    // Looks at the last item. The index can't go below 0 here, since min_count is 1.
    EXPECT_TRUE(m.Has("pads[" + std::to_string(GetParam().expected - 1) + "].gain"));
}

// 9.7 becomes 9 and is then cut to 8; -3.0 is raised to 1; 4.9 becomes 4, where rounding would
// give 5.
INSTANTIATE_TEST_SUITE_P(Cases, ModelTagsCollectionCountParam,
                         ::testing::Values(SCountWriteCase{9.7, 8}, SCountWriteCase{-3.0, 1},
                                           SCountWriteCase{4.9, 4}));

// Attributes starting with "count." describe the count parameter itself. Here max_count is 6 while
// count.max is 5, and the parameter's range ends at 5.
TEST(ModelTagsCollections, TheCountParameterDescribesItselfAndLoadsFirst)
{
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(Pads(R"(count="3" max_count="6" count.max="5" count.name="Pads")"))) << m.Log();
    ISkinModel::ICaptureParam* count = m.Param("pads.count");
    ASSERT_NE(count, nullptr);
    EXPECT_DOUBLE_EQ(count->GetInfo().GetMaxValue(), 5.0) << "count.max overrides the range";
    EXPECT_STREQ(count->GetInfo().GetName(), "Pads");
    const Runtime::IClonableNamedObjectsFactory* metadata = count->GetInfo().GetMetadata();
    ASSERT_NE(metadata, nullptr);
    // The interface id passed to CreateObject must belong to the type in the cast, because
    // static_cast checks nothing at run time.
    auto* priority = static_cast<ISkinModel::IConstCaptureParam*>(
        metadata->CreateObject("persistence_priority", IDs::kConstParam, nullptr));
    ASSERT_NE(priority, nullptr);
    EXPECT_DOUBLE_EQ(priority->GetValue(), 1.0);
    EXPECT_STREQ(priority->GetInfo().GetName(), "Priority");
    // The object goes back to the factory that created it, with the same interface id. The checks
    // just before it are EXPECTs, so a failed one doesn't skip this call.
    metadata->DestroyObject(priority, IDs::kConstParam);
    // Compares addresses: the collection must give out the parameter's own info object, not an
    // equal copy.
    EXPECT_EQ(m.Collection("pads")->GetCountInfo(), &count->GetInfo());
}

// The constructor argument lists the required ids, separated by semicolons. "pads.count" isn't
// among them, so the parameter is missing and the collection has no count info to give.
TEST(ModelTagsCollections, TheCountParameterIsMadeOnlyWhenRequired)
{
    SCollectionsModel m("pads;pads[*].gain");
    ASSERT_TRUE(m.Parse(Pads(R"(count="2")"))) << m.Log();
    EXPECT_NE(m.Collection("pads"), nullptr) << "a collection is made whether required or not";
    EXPECT_EQ(m.Param("pads.count"), nullptr);
    EXPECT_EQ(m.Collection("pads")->GetCountInfo(), nullptr);
    EXPECT_TRUE(m.Has("pads[1].gain"));
}

TEST(ModelTagsCollections, AnEmptyIdFailsAndItsContentIsDiscarded)
{
    SCollectionsModel m;
    EXPECT_FALSE(
        m.Parse(R"(<COLLECTION count="2">)" + std::string(kPads) + R"(</COLLECTION><PARAM id="after"/>)"));
    EXPECT_TRUE(m.HasMessage("0:Cannot create collection, id field is empty.")) << m.Log();
    EXPECT_TRUE(m.Has("after")) << "reading goes on after the failed element";
    // These are the names that items, and the pre-compile item, would have with an empty
    // collection id. An anonymous FOREACH does make such names, so their absence here shows that
    // the content was dropped.
    EXPECT_FALSE(m.Has("[0].gain"));
    EXPECT_FALSE(m.Has("[].gain"));
}

// An object tag without id is reported by its name wherever it stands: at the top
// of the model, in a collection's items and in a foreach's.
TEST(ModelTagsCollections, AnObjectWithoutIdIsReportedInsideAndOutsideCollections)
{
    struct SCase
    {
        const char* tag;
        const char* message;
    };
    // The message names the kind of object, not the tag: PARAM is reported as "parameter" and
    // SURFACE_FROM_CURVE_OVER_TIME as "surface".
    const SCase tags[] = {
        {"<STRING/>", "0:Cannot create string, id field is empty."},
        {"<PARAM/>", "0:Cannot create parameter, id field is empty."},
        {"<CURVE/>", "0:Cannot create curve, id field is empty."},
        {"<SURFACE_FROM_CURVE_OVER_TIME/>", "0:Cannot create surface, id field is empty."},
        {"<TIMER/>", "0:Cannot create timer, id field is empty."},
    };
    for (const SCase& c : tags)
    {
        // Five tags in three places make 15 bodies. The nested places use a count of 2, so their
        // content belongs to real items.
        const std::string places[] = {
            c.tag,
            std::string(R"(<COLLECTION id="c2" count="2">)") + c.tag + "</COLLECTION>",
            std::string(R"(<COLLECTION id="src" count="2"/><FOREACH id="f" collection_id="src">)") + c.tag +
                "</FOREACH>",
        };
        for (const std::string& body : places)
        {
            // A new model for each body, so an error logged for one can't satisfy the check for
            // the next.
            SCollectionsModel m;
            EXPECT_FALSE(m.Parse(body)) << body;
            bool named = false;
            for (const std::string& error : m.Errors())
                named = named || error.find(c.message) != std::string::npos;
            EXPECT_TRUE(named) << body << " " << m.Log();
        }
    }
}

// 30 items of 100,000 items each ask for 3,000,000 item builds: the inner counts are
// refused and the skin's log says so, while a product within the cap is built.
TEST(ModelTagsCollections, NestedCountsWhoseProductIsTooLargeAreRefused)
{
    SCollectionsModel m;
    EXPECT_FALSE(m.Parse(R"(<COLLECTION id="pads" count="30">)"
                         R"(<COLLECTION id="$item_id$.steps" count="100000"><PARAM id="$item_id$.v"/></COLLECTION>)"
                         R"(</COLLECTION>)"));
    EXPECT_TRUE(m.HasMessage("0:COLLECTION: the items of 'pads' and of the collections nested in them would make "
                             "more than 2000000 item builds; the nested collections that ask for more have no items"))
        << m.Log();
    // A refused collection still exists, only without items. Looking at the last outer item, 29,
    // also shows that the outer count of 30 was honoured.
    ASSERT_NE(m.Collection("pads[29].steps"), nullptr);
    EXPECT_EQ(m.Collection("pads[29].steps")->GetCount(), 0);

    // 3 outer items with 4 inner ones make 12 builds, far below the cap.
    SCollectionsModel within;
    EXPECT_TRUE(within.Parse(R"(<COLLECTION id="pads" count="3">)"
                             R"(<COLLECTION id="$item_id$.steps" count="4"/></COLLECTION>)"))
        << within.Log();
    EXPECT_EQ(within.Collection("pads[2].steps")->GetCount(), 4);
}

// The inner collection's id uses the outer item's $item_id$, while item_name="step" lets its
// content use $step_id$. Outer item 1 gives "pads[1].steps", and inner item 2 then gives
// "pads[1].steps[2].v".
TEST(ModelTagsCollections, NestedCollectionsRegisterTheirItemsInTheSkinsModel)
{
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(
        R"(<COLLECTION id="pads" count="2">)"
        R"(<COLLECTION id="$item_id$.steps" item_name="step" count="3"><PARAM id="$step_id$.v"/></COLLECTION>)"
        R"(</COLLECTION>)"))
        << m.Log();
    EXPECT_TRUE(m.Has("pads[1].steps[2].v")) << m.Log();
    ASSERT_NE(m.Collection("pads[1].steps"), nullptr);
    // Shrinks the inner collection of item 1 only; the last check of the test shows that item 0
    // still has its three steps.
    m.Collection("pads[1].steps")->SetCount(1);
    EXPECT_FALSE(m.Has("pads[1].steps[2].v"));
    m.Collection("pads")->SetCount(1);
    EXPECT_FALSE(m.Has("pads[1].steps"));
    EXPECT_FALSE(m.Has("pads[1].steps[0].v")) << "the inner items leave with the outer one";
    EXPECT_TRUE(m.Has("pads[0].steps[2].v"));
}

// ---- FOREACH ---------------------------------------------------------------------------

TEST(ModelTagsCollections, AForEachHasAsManyItemsAsItsSmallestSource)
{
    // The sources have 3 and 5 items, so F has 3. Each source has its own placeholder, named after
    // its id, which is how item 0 gets the text "A[0]+B[0]".
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(R"(<COLLECTION id="A" count="3"/><COLLECTION id="B" count="5"/>)"
                        R"(<FOREACH id="F" collection_id="A;B">)"
                        R"(<STRING id="$item_id$.pair" default="$A_item_id$+$B_item_id$"/></FOREACH>)"))
        << m.Log();
    DataModel::IConstCollection* f = m.ConstCollection("F");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m.Collection("F"), nullptr) << "a FOREACH count cannot be set";
    EXPECT_EQ(f->GetCount(), 3);
    ASSERT_NE(m.String("F[0].pair"), nullptr);
    EXPECT_STREQ(m.String("F[0].pair")->GetValue(), "A[0]+B[0]");
    EXPECT_TRUE(m.Has("F[2].pair"));
    EXPECT_FALSE(m.Has("F[3].pair"));

    ASSERT_EQ(m.Param("F.count"), nullptr) << "read-only";
    ISkinModel::IConstCaptureParam* count = m.ConstParam("F.count");
    ASSERT_NE(count, nullptr);
    EXPECT_DOUBLE_EQ(count->GetValue(), 3.0);
    // The parameter was fetched before this change and must follow it: the smaller source now has
    // 1 item, so F drops to 1 and F[1] leaves the model.
    m.Collection("A")->SetCount(1);
    EXPECT_DOUBLE_EQ(count->GetValue(), 1.0);
    EXPECT_FALSE(m.Has("F[1].pair"));
}

TEST(ModelTagsCollections, AForEachWithoutSourceListFailsAndAnUnknownSourceIsReported)
{
    SCollectionsModel m;
    EXPECT_FALSE(m.Parse(R"(<FOREACH id="F"><PARAM id="$item_id$.x"/></FOREACH>)"));
    EXPECT_TRUE(m.HasMessage("0:Cannot create \"foreach\" collection, collection_id field is empty."))
        << m.Log();

    // Unlike a missing source list, an unknown source still leaves the collection in the model,
    // with no items.
    SCollectionsModel unknown;
    EXPECT_FALSE(
        unknown.Parse(R"(<FOREACH id="F" collection_id="nowhere"><PARAM id="$item_id$.x"/></FOREACH>)"));
    EXPECT_FALSE(unknown.Errors().empty());
    ASSERT_NE(unknown.ConstCollection("F"), nullptr);
    EXPECT_EQ(unknown.ConstCollection("F")->GetCount(), 0);
}

// An id is optional for a FOREACH, whereas a COLLECTION without one is an error. The names then
// start at the bracket, as in "[0].x".
TEST(ModelTagsCollections, AnAnonymousForEachNamesItsItemsByIndex)
{
    SCollectionsModel m;
    ASSERT_TRUE(m.Parse(R"(<COLLECTION id="A" count="2"/>)"
                        R"(<FOREACH collection_id="A"><PARAM id="$item_id$.x"/></FOREACH>)"))
        << m.Log();
    EXPECT_TRUE(m.Has("[0].x"));
    EXPECT_TRUE(m.Has("[1].x"));
}

// ---- GROUP -----------------------------------------------------------------------------

TEST(ModelTagsCollections, AWildcardGroupFollowsTheItemsOfACollection)
{
    // The star in the alias takes the index matched by the star in the id, so pads[1].gain is the
    // member gain1.
    SCollectionsModel m;
    ASSERT_TRUE(
        m.Parse(Pads(R"(count="2")") + R"(<GROUP id="g" object_ids="pads[*].gain" object_aliases="gain*"/>)"))
        << m.Log();
    DataModel::IObjectsGroup* group = m.Group("g");
    ASSERT_NE(group, nullptr);
    // The same reference is used after both count changes, so the dictionary must be a live view
    // and not a snapshot.
    const Runtime::IConstDynamicObjectsDictionary& members = group->GetObjects();
    EXPECT_NE(members.GetObject("gain0"), nullptr);
    EXPECT_NE(members.GetObject("gain1"), nullptr);

    m.Collection("pads")->SetCount(1);
    EXPECT_NE(members.GetObject("gain0"), nullptr);
    EXPECT_EQ(members.GetObject("gain1"), nullptr);
    m.Collection("pads")->SetCount(3);
    EXPECT_NE(members.GetObject("gain2"), nullptr);
}

// Aliases pair with ids by position. "a;b" with the single alias "first" names a "first", and b,
// with no alias at its place, keeps its id. A member with an alias can't also be found by its own
// id.
TEST(ModelTagsCollections, GroupMembersTakeTheAliasAtTheirPlaceOrTheirOwnId)
{
    SCollectionsModel m;
    ASSERT_TRUE(
        m.Parse(R"(<PARAM id="a"/><PARAM id="b"/><GROUP id="g" object_ids="a;b" object_aliases="first"/>)"))
        << m.Log();
    DataModel::IObjectsGroup* group = m.Group("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetObjects().GetObject("first"), m.model.GetObjects().GetObject("a"));
    EXPECT_EQ(group->GetObjects().GetObject("b"), m.model.GetObjects().GetObject("b"));
    EXPECT_EQ(group->GetObjects().GetObject("a"), nullptr);
}

// The message may be only part of the logged line, as the body with the unknown id shows by
// looking for nothing but that id.
struct SGroupFailure
{
    const char* body;
    const char* message;
};

class ModelTagsGroupFailures : public ::testing::TestWithParam<SGroupFailure>
{
};

TEST_P(ModelTagsGroupFailures, AreReportedAndFailTheParse)
{
    SCollectionsModel m;
    EXPECT_FALSE(m.Parse(std::string(R"(<PARAM id="a"/><PARAM id="b"/>)") + GetParam().body));
    EXPECT_TRUE(m.HasMessage(GetParam().message)) << m.Log();
}

// In ";x" the first alias is present but empty, which is an error, whereas a list that is merely
// too short falls back to the member's id.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelTagsGroupFailures,
    ::testing::Values(SGroupFailure{R"(<GROUP object_ids="a"/>)",
                                    "0:Cannot create group, id field is empty."},
                      SGroupFailure{R"(<GROUP id="g" object_ids="a;b" object_aliases=";x"/>)",
                                    "0:Cannot create group with empty alias."},
                      SGroupFailure{R"(<GROUP id="g" object_ids="a;missing"/>)", "missing"}));

// Only "a" is required here, so the group is left out although its tag is valid and its member
// exists.
TEST(ModelTagsCollections, AGroupNothingRequiresIsNotMade)
{
    SCollectionsModel m("a");
    ASSERT_TRUE(m.Parse(R"(<PARAM id="a"/><GROUP id="g" object_ids="a"/>)")) << m.Log();
    EXPECT_EQ(m.Group("g"), nullptr);
}

// ---- SCRIPT ----------------------------------------------------------------------------

TEST(ModelTagsCollections, InlineScriptsAreSectionsOfTheirDocumentCountedFromOne)
{
    // The numbers go up across the SCRIPT tags of one document. The whole journal is compared, so
    // entries must come in tag order with nothing added. SCRIPT_OBJECT_CLASS passes its two names
    // on, although the markup makes no object called "pads".
    SCollectionsModel m;
    CScriptJournalEngineFactory engines;
    m.model.SetScriptEngineFactory(&engines);
    ASSERT_TRUE(m.Parse(R"(<SCRIPT script="int a;"/><SCRIPT script="int b;"/>)"
                        R"(<SCRIPT_OBJECT_CLASS object_id="pads" class_name="Pads"/>)"))
        << m.Log();
    // The path may be null, and building a std::string from a null pointer is undefined, so null
    // becomes an empty prefix.
    const std::string document =
        m.parser.GetCurrentDocumentPath() != nullptr ? m.parser.GetCurrentDocumentPath() : "";
    EXPECT_EQ(engines.journal, (Messages{"code " + document + "#1:int a;", "code " + document + "#2:int b;",
                                         "class pads=Pads"}));
}

TEST(ModelTagsCollections, ScriptFilesGoToTheEngineByPathOrPreprocessedAsSections)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder.MakeFile("skin/a.as", "int $v$;");
    folder.MakeFile("outside/secret.as", "int secret;");
    // A relative link target is resolved from the folder that holds the link, so skin/link_out
    // leads to the outside folder next to skin. A failure to create the link throws and fails the
    // test.
    std::filesystem::create_symlink("../outside", folder / "skin/link_out");
    struct SCase
    {
        const char* element;
        // True in each case, including those that log an error: a script file that is missing or
        // refused doesn't fail the parse.
        bool parsed;
        std::vector<std::string> journal;
        bool error;
    };
    const SCase cases[] = {
        {R"(<SCRIPT src="a.as" preprocess="true"/>)", true, {"code " + path + "#1:int x;"}, false},
        {R"(<SCRIPT src="a.as"/>)", true, {"file " + path}, false},
        {R"(<SCRIPT src="a.as" preprocess="false"/>)", true, {"file " + path}, false},
        {R"(<SCRIPT src="missing.as" preprocess="1"/>)", true, {}, true},
        {R"(<SCRIPT src="" script=""/>)", true, {}, false},
        // Outside the skin's folder, by its text or through a link: never read.
        {R"(<SCRIPT src="../outside/secret.as"/>)", true, {}, true},
        {R"(<SCRIPT src="link_out/secret.as"/>)", true, {}, true},
        {R"(<SCRIPT src="link_out/secret.as" preprocess="true"/>)", true, {}, true},
        {R"(<SCRIPT src="/etc/hostname"/>)", true, {}, true},
    };
    for (const SCase& c : cases)
    {
        SCollectionsModel m;
        CScriptJournalEngineFactory engines;
        m.model.SetScriptEngineFactory(&engines);
        // Set before Parse, since a relative src is looked up from this folder.
        m.parser.SetRootPath((folder / "skin").c_str());
        // The variable gives $v$ its value, so the preprocessed file reaches the engine as "int
        // x;". Without preprocessing the engine gets only the path and the file's text isn't in
        // the journal.
        EXPECT_EQ(m.Parse(std::string(R"(<VARIABLE id="v" value="x"/>)") + c.element), c.parsed) << c.element;
        EXPECT_EQ(engines.journal, c.journal) << c.element << m.Log();
        EXPECT_EQ(!m.Errors().empty(), c.error) << c.element << m.Log();
    }
}

TEST(ModelTagsCollections, APersistentCollectionsCountIsSavedAndRestored)
{
    const std::string markup = Pads(R"(count="1" persistent="true")");
    // Lives outside the inner scope, so the first model is already destroyed when the second one
    // loads the state.
    CModelState state;
    {
        SCollectionsModel first;
        ASSERT_TRUE(first.Parse(markup)) << first.Log();
        first.Collection("pads")->SetCount(3);
        first.model.SaveStateTo(state, nullptr, false);
    }
    SCollectionsModel second;
    ASSERT_TRUE(second.Parse(markup));
    // The markup's own count applies until the state is loaded, which shows that the 3 checked
    // below comes from the state.
    EXPECT_EQ(second.Collection("pads")->GetCount(), 1);
    second.model.LoadStateFrom(state);
    EXPECT_EQ(second.Collection("pads")->GetCount(), 3);
    EXPECT_TRUE(second.Has("pads[2].gain"));
}

// There is no engine in either parse, yet a SCRIPT without src or script must be reported for the
// missing attribute and not for the engine.
TEST(ModelTagsCollections, ScriptFailuresAreReported)
{
    SCollectionsModel m;
    m.model.SetScriptEngineFactory(nullptr);
    EXPECT_FALSE(m.Parse(R"(<SCRIPT/>)"));
    EXPECT_TRUE(m.HasMessage("0:SCRIPT: missing mandatory src attribute.")) << m.Log();
    EXPECT_FALSE(m.Parse(R"(<SCRIPT script="int a;"/>)"));
    EXPECT_TRUE(m.HasMessage("1:SCRIPT: current engine does not supports scripts.")) << m.Log();
}

TEST(ModelTagsCollections, AScriptInsideACollectionItemIsIgnored)
{
    // An item builds into its own model with the skin's model as target.
    AppEngine::Test::CRecordingLog log;
    CSkinParser parser(&log);
    CSkinModel parent(&log, nullptr, nullptr);
    CScriptJournalEngineFactory engines;
    parent.SetScriptEngineFactory(&engines);
    // The item's model has no log of its own; the message is expected in the log given to the
    // factory.
    CSkinModel item(nullptr, nullptr, nullptr);
    CSkinModelFactory factory(&log, &parser, &item, &parent);
    // The parser must know the tags before it reads the markup. Though the message calls the tag
    // ignored, the parse still returns false.
    factory.RegisterModelTags();
    EXPECT_FALSE(parser.ParseString(R"(<MODEL><SCRIPT script="int a;"/></MODEL>)"));
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(),
                        "0:cannot use SCRIPT tag inside of a collection - tag is ignored."),
              log.messages.end())
        << ::testing::PrintToString(log.messages);
    EXPECT_TRUE(engines.journal.empty());

    // Within a real collection the item's code never reaches the engine either.
    SCollectionsModel m;
    // Reuses the factory from the first half. Its journal was just checked to be empty, so an
    // entry found below can only come from this parse.
    m.model.SetScriptEngineFactory(&engines);
    EXPECT_FALSE(m.Parse(
        R"(<COLLECTION id="c" count="2"><SCRIPT script="int a;"/><PARAM id="$item_id$.x"/></COLLECTION>)"));
    EXPECT_TRUE(engines.journal.empty()) << ::testing::PrintToString(engines.journal);
}

} // namespace
} // namespace Corvel::AppEngine
