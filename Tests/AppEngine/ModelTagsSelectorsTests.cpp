/*
 * Builds small skin models from markup strings and checks the selector tags, which place one
 * parameter, string or property in front of a list of targets. Most tests append a selector to the
 * shared parameters, parse, and look up the selector by its id and its sub-objects as
 * "s.selected_index" and "s.is_target_valid". Writing the index picks the target that the selector
 * then reads or writes, so a test sets the index before it reads. The later tests cover clearing,
 * malformed lists and the tags that mark objects as persistent or exposed. Expected numbers come
 * from the defaults a=1, b=2 and c=3.
 */
#include "AppEngine/ModelTagsSelectors.h"

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using Corvel::Test::CNotificationCounter;
using Messages = std::vector<std::string>;
using SModel = Test::SModelTagsModel;

// Three parameters a, b and c with values 1, 2 and 3.
const std::string kParams = R"(<PARAM id="a" max="10" default="1"/>)"
                            R"(<PARAM id="b" max="10" default="2"/>)"
                            R"(<PARAM id="c" max="10" default="3"/>)";

// With the targets a;b;c the usable indexes are 0 to 2. A write of 7 is stored as 3, the list
// length, and a write of -5 as -1; both mean that no target is selected.
TEST(ModelTagsSelectors, ARequestPastTheEndStoresTheListLengthAndNegativeOnesMinusOne)
{
    SModel m;
    ASSERT_TRUE(m.Parse(kParams + R"(<PARAM_SELECTOR id="s" param_ids="a;b;c"/>)")) << m.Log();
    ISkinModel::ICaptureParam* selector = m.Param("s");
    ISkinModel::ICaptureParam* index = m.Param("s.selected_index");
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetValue(), -1.0) << "nothing is selected until something sets the index";
    // Counts on the selector's event, not the index's, so the steps below show that a change of
    // index is announced by the selector itself.
    CNotificationCounter changes(selector->GetValueChangedEvent());

    struct SStep
    {
        double written;
        double stored;
        int notifications;
    };
    // The steps share one model, so their order matters: 5 is stored as 3, which the write of 7
    // already left there, and an unchanged index sends no notification.
    const SStep steps[] = {{7.0, 3.0, 1}, {5.0, 3.0, 0}, {-5.0, -1.0, 1}};
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.written);
        index->SetValue(step.written);
        EXPECT_EQ(index->GetValue(), step.stored);
        EXPECT_EQ(changes.Take(), step.notifications);
        EXPECT_EQ(selector->GetValue(), 0.0) << "no target: the default descriptor's default";
    }
}

// The list names three identifiers but "m" belongs to no object. The weak link drops it without an
// error, so the targets are a and c, while the announced range of the index still comes from the
// three listed items.
TEST(ModelTagsSelectors, AWeakConstParamSelectorSkipsAMissingTargetSilently)
{
    SModel m;
    ASSERT_TRUE(m.Parse(kParams + R"(<CONST_PARAM_SELECTOR id="s" param_ids="a;m;c" weak_link="true"/>)"))
        << m.Log();
    EXPECT_EQ(m.Errors(), Messages{});
    ISkinModel::IConstCaptureParam* selector = m.ConstParam("s");
    ISkinModel::ICaptureParam* index = m.Param("s.selected_index");
    ISkinModel::IConstCaptureParam* valid = m.ConstParam("s.is_target_valid");
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(index, nullptr);
    ASSERT_NE(valid, nullptr);
    // A read-only selector answers to the const interface and gives null for the writable one. The
    // flag behaves the same way, while its index stays writable.
    EXPECT_EQ(m.Param("s"), nullptr) << "a read-only selector";
    EXPECT_EQ(m.Param("s.is_target_valid"), nullptr);

    const DataModel::Objects::IConstParamInfo& range = index->GetInfo();
    EXPECT_EQ(range.GetMinValue(), -1.0);
    EXPECT_EQ(range.GetMaxValue(), 2.0) << "every listed identifier counts";
    // The default in the info is 0, although an index that nothing has written reads -1 in the
    // first test. The info's default therefore does not tell whether a target is selected.
    EXPECT_EQ(range.GetDefaultValue(), 0.0);
    EXPECT_EQ(range.GetValueType(), DataModel::Objects::kParamInteger);
    EXPECT_STREQ(range.GetName(), "s.selected_index");
    EXPECT_EQ(valid->GetInfo().GetValueType(), DataModel::Objects::kParamBoolean);
    EXPECT_EQ(valid->GetInfo().GetMaxValue(), 1.0);

    index->SetValue(0.0);
    EXPECT_EQ(selector->GetValue(), m.Value("a"));
    EXPECT_EQ(valid->GetValue(), 1.0);
    // With "m" gone the targets move up: index 0 is a and index 1 is c, not the missing item.
    index->SetValue(1.0);
    EXPECT_EQ(selector->GetValue(), m.Value("c")) << "the missing identifier left no entry";
    // 2 lies within the announced maximum but equals the length of the real target list, so it
    // selects nothing and the flag drops to 0.
    index->SetValue(2.0);
    EXPECT_EQ(valid->GetValue(), 0.0);
}

// Without "weak_link" the same lookup is a link error, and no other selector has weak links.
TEST(ModelTagsSelectors, AMissingOrMistypedTargetFailsTheBuildWithTheLookupsMessage)
{
    struct SCase
    {
        const char* markup;
        const char* message;
    };
    // The first three cases show where a weak link does not apply: the attribute is absent, its
    // value "yes" does not count as true, or the tag is the writable PARAM_SELECTOR. The others
    // name objects that exist but have the wrong kind; "f" is a formula parameter, which can be
    // read but not written, so PARAM_SELECTOR refuses it.
    const SCase cases[] = {
        {R"(<CONST_PARAM_SELECTOR id="s" param_ids="a;m"/>)",
         "0:m: Unknown identifier (object does not exist)."},
        {R"(<CONST_PARAM_SELECTOR id="s" param_ids="m" weak_link="yes"/>)",
         "0:m: Unknown identifier (object does not exist)."},
        {R"(<PARAM_SELECTOR id="s" param_ids="m" weak_link="true"/>)",
         "0:m: Unknown identifier (object does not exist)."},
        {R"(<PARAM_SELECTOR id="s" param_ids="f"/>)",
         "0:f: Unknown parameter identifier (wrong object type)."},
        {R"(<STRING_SELECTOR id="s" string_ids="a"/>)",
         "0:a: Unknown string identifier (wrong object type)."},
        {R"(<CONST_STRING_SELECTOR id="s" string_ids="a"/>)",
         "0:a: Unknown read only string identifier (wrong object type)."},
        {R"(<PROPERTY_SELECTOR id="s" object_ids="t"/>)",
         "0:t: Unknown custom property identifier (wrong object type)."},
        {R"(<CONST_PROPERTY_SELECTOR id="s" object_ids="a"/>)",
         "0:a: Unknown read only custom property identifier (wrong object type)."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        EXPECT_FALSE(m.Parse(kParams + R"(<FORMULA_PARAM id="f" formula="1"/><STRING id="t"/>)" + c.markup));
        // Compares the whole list of errors, so a second message for the same target would fail
        // too. In "a;m" the valid "a" must add nothing.
        EXPECT_EQ(m.Errors(), Messages{c.message});
        EXPECT_NE(m.model.GetObjects().GetObject("s"), nullptr) << "the selector stays";
    }
}

// Runs each of the six selector tags once and checks three things: the interface it answers to,
// the maximum of its index, and whether it has a target-valid flag.
TEST(ModelTagsSelectors, EachTagRegistersItsKindAndAnIndexOverItsList)
{
    struct SCase
    {
        const char* markup;
        const char* interfaceID;
        const char* notInterfaceID; // the writable kind a read-only selector must not answer
        // The number of listed items minus one, repeats and empty items included: "t;u;t" gives 2,
        // "p;;q" also gives 2, and a single "t" gives 0.
        double maximum;
    };
    const SCase cases[] = {
        {R"(<CONST_PARAM_SELECTOR id="s" param_ids="a;f"/>)", IDs::kConstParam, IDs::kParam, 1.0},
        {R"(<PARAM_SELECTOR id="s" param_ids="a;b;c"/>)", IDs::kParam, nullptr, 2.0},
        {R"(<CONST_STRING_SELECTOR id="s" string_ids="t;u;t"/>)", IDs::kConstString, IDs::kString, 2.0},
        {R"(<STRING_SELECTOR id="s" string_ids="t"/>)", IDs::kString, nullptr, 0.0},
        {R"(<CONST_PROPERTY_SELECTOR id="s" object_ids="p;q"/>)", IDs::kConstCustomProperty,
         IDs::kCustomProperty, 1.0},
        {R"(<PROPERTY_SELECTOR id="s" object_ids="p;;q"/>)", IDs::kCustomProperty, nullptr, 2.0},
    };
    const std::string targets = kParams +
                                R"(<FORMULA_PARAM id="f" formula="1"/>)"
                                R"(<STRING id="t"/><STRING id="u"/><PROPERTY id="p"/><PROPERTY id="q"/>)";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        const bool parsed = m.Parse(targets + c.markup);
        // An empty item is an identifier too, which nothing names.
        const bool hasEmptyItem = std::string(c.markup).find(";;") != std::string::npos;
        // "p;;q" holds an empty item between two separators, and its lookup fails the parse. The
        // checks below still run for that case, because the selector and its index are expected
        // even after the failure.
        EXPECT_EQ(parsed, !hasEmptyItem) << m.Log();
        // The interface differs from case to case and nothing is called on it, so void is enough
        // to ask whether the object answers to that ID.
        EXPECT_NE(m.Find<void>("s", c.interfaceID), nullptr);
        if (c.notInterfaceID != nullptr)
        {
            EXPECT_EQ(m.Find<void>("s", c.notInterfaceID), nullptr);
        }
        ISkinModel::ICaptureParam* index = m.Param("s.selected_index");
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->GetInfo().GetMaxValue(), c.maximum);
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test. Of the six tags, CONST_PARAM_SELECTOR alone brings a target-valid object.
        EXPECT_EQ(m.model.GetObjects().GetObject("s.is_target_valid") != nullptr,
                  std::string(c.markup).rfind("<CONST_PARAM_SELECTOR", 0) == 0);
    }
}

// The two omissions end differently. Without an id nothing can be registered, so no object
// appears; with an id but no list the selector is created, yet it gets no index.
TEST(ModelTagsSelectors, SelectorTagsWithoutIdOrListAreReported)
{
    struct SCase
    {
        const char* markup;
        const char* message;
        bool created;
    };
    // An attribute that is present but empty counts as missing. A tag that lacks both id and list
    // reports the id alone, and a list under another tag's attribute name, such as param_ids on a
    // string selector, does not count as a list.
    const SCase cases[] = {
        {R"(<CONST_PARAM_SELECTOR param_ids="a"/>)", "0:Cannot create param selector, id field is empty.",
         false},
        {R"(<PARAM_SELECTOR id="" param_ids="a"/>)", "0:Cannot create param selector, id field is empty.",
         false},
        {R"(<CONST_STRING_SELECTOR string_ids="a"/>)", "0:Cannot create string selector, id field is empty.",
         false},
        {R"(<STRING_SELECTOR string_ids="a"/>)", "0:Cannot create string selector, id field is empty.",
         false},
        {R"(<CONST_PROPERTY_SELECTOR/>)", "0:Cannot create property selector, id field is empty.", false},
        {R"(<PROPERTY_SELECTOR object_ids="a"/>)", "0:Cannot create property selector, id field is empty.",
         false},
        {R"(<CONST_PARAM_SELECTOR id="s"/>)", "0:Cannot create param selector, param_ids field is empty.",
         true},
        {R"(<PARAM_SELECTOR id="s" param_ids=""/>)",
         "0:Cannot create param selector, param_ids field is empty.", true},
        {R"(<CONST_STRING_SELECTOR id="s" param_ids="a"/>)",
         "0:Cannot create string selector, string_ids field is empty.", true},
        {R"(<STRING_SELECTOR id="s"/>)", "0:Cannot create string selector, string_ids field is empty.", true},
        {R"(<CONST_PROPERTY_SELECTOR id="s" object_ids=""/>)",
         "0:Cannot create property selector, object_ids field is empty.", true},
        {R"(<PROPERTY_SELECTOR id="s"/>)", "0:Cannot create property selector, object_ids field is empty.",
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        // The shared parameters are left out here, so "a" names nothing. The single expected
        // message shows that the id or list check ends the work before any target is looked up.
        EXPECT_FALSE(m.Parse(c.markup));
        EXPECT_EQ(m.Errors(), Messages{c.message});
        EXPECT_EQ(m.model.GetObjects().GetObject("s") != nullptr, c.created);
        EXPECT_EQ(m.model.GetObjects().GetObject("s.selected_index"), nullptr);
    }
}

// Nothing refers to the selector: nothing is built and nothing is wrong.
TEST(ModelTagsSelectors, AnUnreferencedSelectorSucceedsWithoutCreatingAnything)
{
    // The required set names the three parameters but neither selector. The lists contain
    // "nowhere" and "x", which no object has, so building either selector would report an error
    // and fail the test.
    SModel m("a;b;c");
    ASSERT_TRUE(m.Parse(kParams + R"(<PARAM_SELECTOR id="s" param_ids="a;b;nowhere"/>)"
                                  R"(<CONST_STRING_SELECTOR id="t" string_ids="x"/>)"))
        << m.Log();
    EXPECT_EQ(m.Errors(), Messages{});
    EXPECT_EQ(m.model.GetObjects().GetObject("s"), nullptr);
    EXPECT_EQ(m.model.GetObjects().GetObject("t"), nullptr);
}

// After the pre-parse pass only what the document uses is built: a link to the index
// brings its selector and the selector's targets, an unused selector builds nothing
// and is no failure.
TEST(ModelTagsSelectors, APreParsedDocumentBuildsTheSelectorsItUses)
{
    // The factory's own Parse takes a path, unlike the string parse used by the other tests, so
    // the document has to exist on disk.
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder.MakeFile(
        "model.xml", "<MODEL>" + kParams +
                         R"(<PARAM id="choice" max="5"/><PARAM_LINK from="choice" to="s.selected_index"/>)"
                         R"(<PARAM_SELECTOR id="s" param_ids="a;b"/>)"
                         R"(<PARAM_SELECTOR id="unused" param_ids="c"/></MODEL>)");
    // Null keeps the constructor from requiring anything. What gets built then follows from the
    // document itself, read by the parse with pre-parse switched on below.
    SModel m(nullptr);
    ASSERT_TRUE(m.factory.Parse(path.c_str(), true)) << m.Log();
    EXPECT_EQ(m.Errors(), Messages{});
    EXPECT_EQ(m.model.GetObjects().GetObject("unused"), nullptr);
    ISkinModel::ICaptureParam* selector = m.Param("s");
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(m.Param("s.selected_index"), nullptr);

    // The value travels through the link: choice becomes 1, the index follows, and the selector
    // reads its second target, b. This shows that the index, the selector and its targets were all
    // built from that one reference.
    m.Param("choice")->SetValue(1.0);
    EXPECT_EQ(m.Param("s.selected_index")->GetValue(), 1.0);
    EXPECT_EQ(selector->GetValue(), m.Value("b"));
}

TEST(ModelTagsSelectors, SubObjectsAreBuiltOnlyWhenRequired)
{
    // The flag is required but the index is not. The index must stay absent, and the flag must
    // still work without it, reading 0 because nothing is selected.
    SModel m("a;b;s;s.is_target_valid");
    ASSERT_TRUE(m.Parse(kParams + R"(<CONST_PARAM_SELECTOR id="s" param_ids="a;b"/>)")) << m.Log();
    EXPECT_EQ(m.model.GetObjects().GetObject("s.selected_index"), nullptr);
    ASSERT_NE(m.ConstParam("s.is_target_valid"), nullptr);
    EXPECT_EQ(m.ConstParam("s.is_target_valid")->GetValue(), 0.0);
}

// The index parameter truncates what it is given; the target-valid parameter announces
// itself with it.
TEST(ModelTagsSelectors, WritingTheIndexParameterTruncatesAndAnnouncesTheTargetValidFlag)
{
    SModel m;
    ASSERT_TRUE(m.Parse(kParams + R"(<CONST_PARAM_SELECTOR id="s" param_ids="a;b"/>)")) << m.Log();
    ISkinModel::ICaptureParam* index = m.Param("s.selected_index");
    ISkinModel::IConstCaptureParam* valid = m.ConstParam("s.is_target_valid");
    ISkinModel::IConstCaptureParam* selector = m.ConstParam("s");
    ASSERT_NE(index, nullptr);
    ASSERT_NE(valid, nullptr);
    CNotificationCounter validChanges(valid->GetValueChangedEvent());

    struct SStep
    {
        double written;
        double stored;
        double valid;
        const char* value; // the parameter the selector reads, or null for none
    };
    // The fraction is cut off towards zero: 1.9 becomes 1, and -0.5 becomes 0 and selects a, where
    // rounding down would have given -1 and no target. With two targets, 2 is the list length and
    // selects nothing.
    const SStep steps[] = {
        {1.9, 1.0, 1.0, "b"},
        {-0.5, 0.0, 1.0, "a"},
        {2.0, 2.0, 0.0, nullptr},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.written);
        index->SetValue(step.written);
        EXPECT_EQ(index->GetValue(), step.stored);
        EXPECT_EQ(valid->GetValue(), step.valid);
        // The flag stays at 1 from the first step to the second and still notifies. Its
        // announcement follows the change of the stored index, which goes from -1 to 1, 0 and 2,
        // and not a change of its own value.
        EXPECT_EQ(validChanges.Take(), 1);
        EXPECT_EQ(selector->GetValue(), step.value != nullptr ? m.Value(step.value) : 0.0);
    }
    // The flag shares the capture state of the index, so someone who listens to the flag alone can
    // still tell that a gesture is running. The begin is paired with an end to leave no gesture
    // open.
    index->BeginCapture();
    EXPECT_TRUE(valid->IsCaptured()) << "the gesture on the index is the flag's too";
    index->EndCapture();
}

// The outer list mixes a formula parameter, a plain parameter and another selector, all of which a
// CONST_PARAM_SELECTOR accepts. "f" computes a*4, so with a=1 the outer selector reads 4, then 1,
// and then whatever the inner one has selected.
TEST(ModelTagsSelectors, AReadOnlySelectorTakesWritableAndReadOnlyObjectsAndOtherSelectors)
{
    SModel m;
    ASSERT_TRUE(m.Parse(kParams + R"(<FORMULA_PARAM id="f" formula="a*4"/>)"
                                  R"(<PARAM_SELECTOR id="inner" param_ids="b;c"/>)"
                                  R"(<CONST_PARAM_SELECTOR id="outer" param_ids="f;a;inner"/>)"))
        << m.Log();
    ISkinModel::ICaptureParam* innerIndex = m.Param("inner.selected_index");
    ISkinModel::ICaptureParam* outerIndex = m.Param("outer.selected_index");
    ISkinModel::IConstCaptureParam* outer = m.ConstParam("outer");
    ASSERT_NE(innerIndex, nullptr);
    ASSERT_NE(outerIndex, nullptr);
    ASSERT_NE(outer, nullptr);

    outerIndex->SetValue(0.0);
    EXPECT_EQ(outer->GetValue(), 4.0 * m.Value("a"));
    outerIndex->SetValue(1.0);
    EXPECT_EQ(outer->GetValue(), m.Value("a"));
    // The inner index is set first so that the inner selector already stands for c when the outer
    // one turns to it. Otherwise the outer selector would read an inner one without a target.
    innerIndex->SetValue(1.0);
    outerIndex->SetValue(2.0);
    EXPECT_EQ(outer->GetValue(), m.Value("c"));

    // Through both: a write to the inner target reaches the outer selector's listeners.
    CNotificationCounter changes(outer->GetValueChangedEvent());
    m.Param("c")->SetValue(7.0);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(outer->GetValue(), 7.0);
}

// Uses one parameter selector and one string selector, and writes through both before and after a
// target is chosen.
TEST(ModelTagsSelectors, AWritableSelectorWritesTheSelectedTargetOnly)
{
    SModel m;
    ASSERT_TRUE(m.Parse(kParams + R"(<STRING id="t" default="x"/><STRING id="u" default="y"/>)"
                                  R"(<PARAM_SELECTOR id="s" param_ids="a;b"/>)"
                                  R"(<STRING_SELECTOR id="ts" string_ids="t;u"/>)"))
        << m.Log();
    ISkinModel::ICaptureParam* selector = m.Param("s");
    ISkinModel::ICaptureString* strings = m.String("ts");
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(strings, nullptr);
    // Both indexes are still at -1, so these writes have no target. They must be dropped rather
    // than fall through to the first listed object.
    selector->SetValue(9.0);
    strings->SetValue("dropped");
    EXPECT_EQ(m.Value("a"), 1.0);
    EXPECT_STREQ(m.String("t")->GetValue(), "x");

    m.Param("s.selected_index")->SetValue(1.0);
    m.Param("ts.selected_index")->SetValue(0.0);
    // The same 9 that was dropped above now reaches b, the second target, and a keeps its 1. The
    // string goes to "t" by way of the text setter, which also reports success.
    selector->SetValue(9.0);
    EXPECT_TRUE(strings->SetValueFromText("written"));
    EXPECT_EQ(m.Value("b"), 9.0);
    EXPECT_EQ(m.Value("a"), 1.0);
    EXPECT_STREQ(m.String("t")->GetValue(), "written");
    EXPECT_STREQ(m.String("u")->GetValue(), "y");
}

// The model detaches its selectors before it destroys anything.
TEST(ModelTagsSelectors, ClearingTheModelDisconnectsItsSelectors)
{
    SModel m;
    ASSERT_TRUE(m.Parse(kParams + R"(<PARAM_SELECTOR id="s" param_ids="a;b"/>)")) << m.Log();
    ISkinModel::ICaptureParam* selector = m.Param("s");
    ISkinModel::ICaptureParam* index = m.Param("s.selected_index");
    index->SetValue(1.0);
    // Index 1 has made b the selected target, so before the clear a change of b would be counted
    // here.
    CNotificationCounter changes(selector->GetValueChangedEvent());

    // The pointers taken earlier and the lookup of b are used after this call: the parameters and
    // the selector can still be reached, but the links between them are gone.
    m.model.Clear();
    EXPECT_EQ(index->GetValue(), -1.0);
    m.Param("b")->SetValue(5.0);
    EXPECT_EQ(changes.Take(), 0) << "no longer relayed";
    // The rule from the first test still holds with an empty list: a request past the end is
    // stored as the list length, which is now 0. Index 0 therefore selects nothing, and the write
    // of 3 below changes neither a nor b.
    index->SetValue(1.0);
    EXPECT_EQ(index->GetValue(), 0.0) << "the list is empty";
    selector->SetValue(3.0);
    EXPECT_EQ(m.Value("a"), 1.0);
    EXPECT_EQ(m.Value("b"), 5.0);
}

// Lists a skin may get wrong: each builds, reads end, and writes land nowhere unexpected.
TEST(ModelTagsSelectors, HostileTargetListsNeitherCrashNorRecurse)
{
    std::string many;
    // Builds "a;a;...;a" with 2000 items and no separator at either end, since an empty item would
    // count as an identifier of its own.
    for (int i = 0; i < 2000; ++i)
        many += i == 0 ? "a" : ";a";
    struct SCase
    {
        std::string markup;
        bool parses;
        double maximum;
        double firstValue; // what "s" reads with index 0
    };
    // The maximum counts the listed items even where a target was refused: "s;a" gives 1 although
    // a alone is linked. ";;" holds three empty identifiers, so its maximum is 2, and it parses
    // just when the weak link is on. A name repeated 2000 times stays 2000 entries, which gives
    // 1999.
    const SCase cases[] = {
        // Itself as a target: refused, so "a" moves up to index 0.
        {R"(<PARAM_SELECTOR id="s" param_ids="s;a"/>)", true, 1.0, 1.0},
        // Two selectors standing for each other read as no target.
        {R"(<PARAM_SELECTOR id="s" param_ids="r"/><PARAM_SELECTOR id="r" param_ids="s"/>)", true, 0.0, 0.0},
        {R"(<CONST_PARAM_SELECTOR id="s" param_ids=";;" weak_link="1"/>)", true, 2.0, 0.0},
        {R"(<CONST_PARAM_SELECTOR id="s" param_ids=";;"/>)", false, 2.0, 0.0},
        {R"(<CONST_PARAM_SELECTOR id="s" param_ids=")" + many + R"("/>)", true, 1999.0, 1.0},
    };
    for (const SCase& c : cases)
    {
        // Cuts the trace to 80 characters, because the markup with 2000 items would flood a
        // failure message.
        SCOPED_TRACE(c.markup.substr(0, 80));
        SModel m;
        EXPECT_EQ(m.Parse(kParams + c.markup), c.parses) << m.Log();
        ISkinModel::IConstCaptureParam* selector = m.ConstParam("s");
        ISkinModel::ICaptureParam* index = m.Param("s.selected_index");
        ASSERT_NE(selector, nullptr);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->GetInfo().GetMaxValue(), c.maximum);
        // "r" exists in the case with two mutual selectors alone. Its index has to be 0 as well,
        // so that each selector really points at the other and a read could go round in a circle.
        if (ISkinModel::ICaptureParam* other = m.Param("r.selected_index"))
            other->SetValue(0.0);
        index->SetValue(0.0);
        EXPECT_EQ(selector->GetValue(), c.firstValue);
        // The lookup gives null for the read-only selectors, so the write is tried on the writable
        // ones. No list here contains b, which must therefore still hold its default of 2.
        if (ISkinModel::ICaptureParam* writable = m.Param("s"))
            writable->SetValue(4.0);
        EXPECT_EQ(m.Value("b"), 2.0);
    }
}

TEST(ModelTagsSelectors, PersistentListsMarkTheirObjectsWhicheverTagMadeThem)
{
    struct SCase
    {
        const char* markup;
        std::vector<const char*> persistent;
        std::vector<const char*> notPersistent;
    };
    // The tags differ in name but mark objects the same way: PERSISTENT_OBJECTS marks parameters
    // too, and PERSISTENT_PARAMS without a list is accepted and marks nothing. The marking does
    // not depend on order, as "late" is listed before its PARAM tag.
    const std::vector<SCase> cases = {
        {R"(<PERSISTENT_PARAMS param_ids="a;c"/>)", {"a", "c"}, {"b"}},
        {R"(<PERSISTENT_OBJECTS object_ids="b"/>)", {"b"}, {"a", "c"}},
        // "param_ids" wins over "object_ids".
        {R"(<PERSISTENT_OBJECTS param_ids="a" object_ids="b"/>)", {"a"}, {"b", "c"}},
        // Listed before the objects exist.
        {R"(<PERSISTENT_PARAMS param_ids="late"/><PARAM id="late"/>)", {"late"}, {"a"}},
        {R"(<PERSISTENT_PARAMS/>)", {}, {"a", "b", "c"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        EXPECT_TRUE(m.Parse(kParams + c.markup)) << m.Log();
        for (const char* id : c.persistent)
            EXPECT_NE(m.model.GetPersistentObjects().GetObject(id), nullptr) << id;
        for (const char* id : c.notPersistent)
            EXPECT_EQ(m.model.GetPersistentObjects().GetObject(id), nullptr) << id;
    }
}

TEST(ModelTagsSelectors, ExposedObjectsAreExposedByTheBuild)
{
    SModel m;
    // The second tag has no list. It must neither fail the parse nor undo what the first tag
    // exposed.
    ASSERT_TRUE(m.Parse(kParams + R"(<EXPOSED_OBJECTS object_ids="a;c"/><EXPOSED_OBJECTS/>)")) << m.Log();
    EXPECT_NE(m.model.GetExposedObjects().GetObject("a"), nullptr);
    EXPECT_NE(m.model.GetExposedObjects().GetObject("c"), nullptr);
    EXPECT_EQ(m.model.GetExposedObjects().GetObject("b"), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine
