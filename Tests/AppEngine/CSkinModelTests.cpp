/*
 * Drives a skin model through its public calls: adding parameters, strings, curves, groups,
 * proxies and links, then filtering, enabling, persisting, clearing and emptying. Adding one
 * object makes the model enter further ones under derived names, such as "gain.min" beside "gain",
 * and a listener on the object dictionary records them in order for the tests to compare. The
 * trailing 0 or 1 of calls such as AddParam and AddLink tells whether the model takes ownership.
 * Clear ends connections and watches but keeps the objects readable, while RemoveAll also lets go
 * of them. Later tests use a fake metadata set that counts what the model borrows and returns.
 */
#include "AppEngine/CSkinModel.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/SkinModelAttributes.h"
#include "Containers/TStdConstValueIterator.h"
#include "Core/CEventProvider.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Core/ICommand.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamTimerProxy.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CObjectsGroup.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ICollection.h"
#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IDisconnectAndPause.h"
#include "DataModel/IValueChangedEventProvider.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TArgEventProvider.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Support/CCountedCollection.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

// Copies the name out of the entry, so the list stays valid after entries are removed from the
// dictionary.
class CAddedNames : public Core::TIArgCommand<Entry&>
{
public:
    void Execute(Entry& entry) override { names.emplace_back(entry.name); }
    std::vector<std::string> names;
};

// Records every object entered, in entry order.
struct SModelFixture
{
    // Connects before a test can add anything, so the recorded names start with the first object
    // entered.
    SModelFixture() : model(&log, nullptr, nullptr)
    {
        model.GetObjects().GetObjectAddedEvent().Connect(added);
    }
    // The listener is declared after the model and therefore destroyed before it. It has to be
    // disconnected here, or the dictionary would keep a pointer to a dead command while the model
    // is torn down.
    ~SModelFixture() { model.GetObjects().GetObjectAddedEvent().DisconnectAll(&added); }

    // Gives null both for an unknown name and for an object that does not answer the interface.
    // The pointer travels as void*, so T must be exactly the type registered under interfaceID;
    // the compiler cannot notice a mismatch.
    template <class T> T* Find(const char* name, const char* interfaceID)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(name);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetInterface(interfaceID));
    }
    // This helper and the two after it tie an interface type to its ID, so a test cannot pair them
    // wrongly. Tests that dereference the result directly count on the name being present.
    ISkinModel::IConstCaptureParam* ConstParam(const char* name)
    {
        return Find<ISkinModel::IConstCaptureParam>(name, IDs::kConstParam);
    }
    ISkinModel::IConstCaptureString* ConstString(const char* name)
    {
        return Find<ISkinModel::IConstCaptureString>(name, IDs::kConstString);
    }
    DataModel::Objects::IConstAction* Action(const char* name)
    {
        return Find<DataModel::Objects::IConstAction>(name, IDs::kConstAction);
    }

    // Declared before the model, which holds its address, so that it is destroyed after it.
    CoreUtilities::CMemMessageLog log;
    CSkinModel model;
    CAddedNames added;
};

// Returns a heap object that has no owner yet: the caller hands it to the model with a trailing 1
// or keeps it in a unique_ptr. "Gain" is the name in the description, not the identifier, so the
// tests meet both "gain.capturing", built from the identifier, and "Gain Default", built from this
// name.
CCaptureParam* NewGain(double minimum, double maximum, double defaultValue)
{
    auto* gain = new CCaptureParam;
    auto& info = gain->GetInfo();
    info.SetName("Gain");
    info.SetUnit("dB");
    info.SetMinValue(minimum);
    info.SetMaxValue(maximum);
    info.SetDefaultValue(defaultValue);
    return gain;
}

// The expected list shows the nesting. The parts of the description come first, and a part that
// has a value is followed at once by its own "value_changed". "text_value" is a string, so it also
// gets the length, default and capturing objects of a string. The parameter's own "value_changed"
// comes last, after the gesture and reset actions. Skins and filters address these names, so a
// renamed or moved entry shows up here.
TEST(CSkinModel, WritableParamGetsMetaObjectsInOrder)
{
    SModelFixture f;
    ASSERT_TRUE(f.model.AddParam("gain", NewGain(0, 10, 5), nullptr, 1));
    const std::vector<std::string> expected = {"gain",
                                               "gain.info",
                                               "gain.default",
                                               "gain.default.value_changed",
                                               "gain.min",
                                               "gain.min.value_changed",
                                               "gain.max",
                                               "gain.max.value_changed",
                                               "gain.unit",
                                               "gain.unit.value_changed",
                                               "gain.name",
                                               "gain.name.value_changed",
                                               "gain.text_value",
                                               "gain.text_value.value_changed",
                                               "gain.text_value.length",
                                               "gain.text_value.length.value_changed",
                                               "gain.text_value.default",
                                               "gain.text_value.default.value_changed",
                                               "gain.text_value.capturing",
                                               "gain.text_value.capturing.value_changed",
                                               "gain.capturing",
                                               "gain.capturing.value_changed",
                                               "gain.BeginCapture",
                                               "gain.EndCapture",
                                               "gain.ResetValue",
                                               "gain.value_changed"};
    EXPECT_EQ(f.added.names, expected);
    EXPECT_EQ(f.log.Count(), 0u);
}

TEST(CSkinModel, DuplicateParamIsRefusedLoggedOnceAndGetsNoMetaObjects)
{
    SModelFixture f;
    ASSERT_TRUE(f.model.AddParam("gain", NewGain(0, 1, 0), nullptr, 1));
    // The first add has already entered the parameter with its derived objects. An unchanged size
    // afterwards proves that the refusal came before a second round of them was tried; otherwise
    // the log would also hold a message for each taken name.
    const std::size_t before = f.added.names.size();

    // Owned, so the refused object stays adopted (the sanitizer sees it freed).
    EXPECT_FALSE(f.model.AddParam("gain", NewGain(0, 1, 0), nullptr, 1));

    EXPECT_EQ(f.added.names.size(), before);
    ASSERT_EQ(f.log.Count(), 1u);
    EXPECT_EQ(f.log.GetMessageType(0), 0);
    EXPECT_STREQ(f.log.GetMessageText(0),
                 "'gain' : this object identifier already exists, use another identifier.");
}

// A false result does not mean that nothing was added. The parameter goes in, one derived name
// turns out to be taken, the remaining ones are still made, and the call reports failure at the
// end. A caller that must undo such an add has to remove the object itself.
TEST(CSkinModel, TakenMetaIdentifierFailsTheAddButKeepsTheObject)
{
    CCaptureString taken("x"); // outlives the model, which holds its meta objects
    SModelFixture f;
    ASSERT_TRUE(f.model.AddConstString("gain.unit", &taken, nullptr, 0));
    // Starts the message count at zero for the call under test.
    f.log.Clear();

    EXPECT_FALSE(f.model.AddParam("gain", NewGain(0, 1, 0), nullptr, 1));

    EXPECT_NE(f.model.GetObjects().GetObject("gain"), nullptr);
    // The other meta objects are still made.
    EXPECT_NE(f.model.GetObjects().GetObject("gain.name"), nullptr);
    EXPECT_NE(f.model.GetObjects().GetObject("gain.value_changed"), nullptr);
    // One message, although "gain.unit.value_changed" is taken as well by the string added first:
    // once "gain.unit" is refused, its own derived objects are not attempted.
    EXPECT_EQ(f.log.Count(), 1u);
}

// Being filtered out is not a failure, so the call returns true although "gain" itself is not
// entered. The trailing 1 still applies to the rejected parameter: the model has to keep it alive,
// because "gain.info" refers to its description and is read below.
TEST(CSkinModel, ExactFilterEntersOnlyTheRequiredMetaObjectAndStillAdopts)
{
    SModelFixture f;
    CSkinModelExposure filter(false);
    filter.Require("gain.info");

    EXPECT_TRUE(f.model.AddParam("gain", NewGain(0, 1, 0), &filter, 1));

    EXPECT_EQ(f.added.names, std::vector<std::string>{"gain.info"});
    Runtime::IDynamicObject* info = f.model.GetObjects().GetObject("gain.info");
    ASSERT_NE(info, nullptr);
    auto* described = static_cast<const DataModel::Objects::IConstParamInfo*>(
        info->GetInterface("{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}"));
    ASSERT_NE(described, nullptr);
    EXPECT_STREQ(described->GetName(), "Gain");
}

TEST(CSkinModel, ReadOnlyDescriptionObjectsOfAParameter)
{
    SModelFixture f;
    // The pointer stays usable after the add, because the model owns the parameter until it is
    // emptied or destroyed. The last check changes the description through it.
    CCaptureParam* gain = NewGain(0, 10, 4);
    ASSERT_TRUE(f.model.AddConstParam("gain", gain, nullptr, 1));

    struct Case
    {
        const char* name;
        double value, minimum, maximum, defaultValue;
        const char* descriptionName;
    };
    // The default keeps the range of the parameter, 0 to 10. The read-only minimum and maximum
    // have a range that collapses to their own value, so "gain.max" reports 10 as value, minimum,
    // maximum and default alike.
    const Case cases[] = {{"gain.default", 4, 0, 10, 4, "Gain Default"},
                          {"gain.min", 0, 0, 0, 0, "Gain Min"},
                          {"gain.max", 10, 10, 10, 10, "Gain Max"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* part = f.ConstParam(c.name);
        ASSERT_NE(part, nullptr);
        EXPECT_DOUBLE_EQ(part->GetValue(), c.value);
        EXPECT_DOUBLE_EQ(part->GetInfo().GetMinValue(), c.minimum);
        EXPECT_DOUBLE_EQ(part->GetInfo().GetMaxValue(), c.maximum);
        EXPECT_DOUBLE_EQ(part->GetInfo().GetDefaultValue(), c.defaultValue);
        EXPECT_STREQ(part->GetInfo().GetName(), c.descriptionName);
    }

    auto* name = f.ConstString("gain.name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->GetValue(), "Gain");
    EXPECT_STREQ(name->GetInfo().GetDefaultText(), "Gain");
    auto* unit = f.ConstString("gain.unit");
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->GetValue(), "dB");

    // A read-only parameter has no gesture or reset actions.
    EXPECT_EQ(f.model.GetObjects().GetObject("gain.ResetValue"), nullptr);
    EXPECT_EQ(f.model.GetObjects().GetObject("gain.BeginCapture"), nullptr);

    // The description objects follow later changes of the description.
    gain->GetInfo().SetMaxValue(20);
    // The new maximum of 20 is read without adding anything again, so the object gives the current
    // description and not a value taken when it was made.
    EXPECT_DOUBLE_EQ(f.ConstParam("gain.max")->GetValue(), 20);
}

TEST(CSkinModel, TextValueFollowsTheParameterWhileEnabled)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 10, 0);
    ASSERT_TRUE(f.model.AddParam("gain", gain, nullptr, 1));
    // Enabled before the value changes, since the text is expected to follow the parameter on an
    // enabled model.
    f.model.SetEnabled(true);

    gain->SetValue(3);
    auto* text = f.ConstString("gain.text_value");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetValue(), nullptr);
    // Searches for the digit alone, so the test does not depend on how many decimals or which unit
    // the text carries.
    EXPECT_NE(std::string(text->GetValue()).find('3'), std::string::npos) << text->GetValue();
    EXPECT_STREQ(text->GetInfo().GetName(), "Gain Value");
}

// The same length object is read twice, which shows that it follows the string: "abc" gives 3, and
// after SetValue(nullptr) it gives 0 where a plain strlen on the null pointer would be undefined.
TEST(CSkinModel, StringLengthCountsBytesAndNullIsZero)
{
    SModelFixture f;
    auto* text = new CCaptureString("abc");
    ASSERT_TRUE(f.model.AddString("label", text, nullptr, 1));
    auto* length = f.ConstParam("label.length");
    ASSERT_NE(length, nullptr);
    EXPECT_DOUBLE_EQ(length->GetValue(), 3);
    text->SetValue(nullptr);
    EXPECT_DOUBLE_EQ(length->GetValue(), 0);
}

TEST(CSkinModel, CapturingFiresAtBeginAndEndAndActionsDriveTheGesture)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 10, 2);
    ASSERT_TRUE(f.model.AddParam("gain", gain, nullptr, 1));
    auto* capturing = f.ConstParam("gain.capturing");
    ASSERT_NE(capturing, nullptr);
    // This name starts with the identifier "gain", in lower case, unlike the description parts,
    // which start with the description's "Gain".
    EXPECT_STREQ(capturing->GetInfo().GetName(), "gain Capturing");
    int fired = 0;
    Corvel::Test::CLambdaCommand counter([&fired] { ++fired; });
    capturing->GetValueChangedEvent().Connect(counter);

    // The actions are run the way a skin would run them, and the parameter is asked directly
    // whether it is captured. The capturing object goes 0, 1, 0, and its event fires once per
    // step, hence 2 in total.
    f.Action("gain.BeginCapture")->Execute();
    EXPECT_TRUE(gain->IsCaptured());
    EXPECT_DOUBLE_EQ(capturing->GetValue(), 1);
    f.Action("gain.EndCapture")->Execute();
    EXPECT_FALSE(gain->IsCaptured());
    EXPECT_DOUBLE_EQ(capturing->GetValue(), 0);
    EXPECT_EQ(fired, 2);
    // The counter is a local made after the fixture and dies first, so it must leave the event
    // before the test ends. It also leaves before the reset below, which is not part of the count.
    capturing->GetValueChangedEvent().DisconnectAll(&counter);

    // Moves the value away from the default, so that the reset has something to restore: 7 goes
    // back to the default of 2.
    gain->SetValue(7);
    f.Action("gain.ResetValue")->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 2);
    EXPECT_STREQ(f.Action("gain.ResetValue")->GetInfo().GetComment(), "Reset To Default Value");
}

// An action gets a running flag, 0 while idle, and its name, both with a change event. Unlike a
// parameter it has no "value_changed" of its own, so the list ends with "load.name.value_changed".
TEST(CSkinModel, ActionGetsRunningAndName)
{
    SModelFixture f;
    auto* action = new DataModel::Objects::CAction(nullptr, 0);
    action->GetInfo().SetName("Load");
    ASSERT_TRUE(f.model.AddAction("load", action, nullptr, 1));
    EXPECT_EQ(f.added.names, (std::vector<std::string>{"load", "load.running", "load.running.value_changed",
                                                       "load.name", "load.name.value_changed"}));
    EXPECT_DOUBLE_EQ(f.ConstParam("load.running")->GetValue(), 0);
    EXPECT_STREQ(f.ConstString("load.name")->GetValue(), "Load");
}

// Writes what the model does to a link, with a tag to tell links apart. The journal is held by
// reference and the destructor still writes to it, so the journal must outlive the links and the
// model that owns them.
class CRecordingLink : public DataModel::IDisconnectAndPause
{
public:
    CRecordingLink(std::vector<std::string>& journal, const char* tag) : m_Journal(journal), m_Tag(tag) {}
    ~CRecordingLink() override { m_Journal.push_back("destroyed " + m_Tag); }
    void Pause(bool paused) override { m_Journal.push_back((paused ? "pause " : "resume ") + m_Tag); }
    void Disconnect() override { m_Journal.push_back("disconnect " + m_Tag); }

private:
    std::vector<std::string>& m_Journal;
    std::string m_Tag;
};

// The order is the contract. Adding a link to a disabled model pauses it at once. Enabling resumes
// the links and then fires the event; disabling fires the event first and then pauses them.
// RemoveAll disconnects in the order of adding, a before b, and destroys in reverse, b before a,
// so an adopted object can rely on one adopted earlier until its own end.
TEST(CSkinModel, LinksPauseWithTheModelAndAdoptedObjectsDieNewestFirst)
{
    std::vector<std::string> journal;
    {
        CSkinModel model(nullptr, nullptr, nullptr);
        // Asks the model inside the event, which shows that IsEnabled already gives the new state
        // when listeners are called.
        Corvel::Test::CLambdaCommand onEnabled(
            [&] { journal.push_back(model.IsEnabled() ? "enabled" : "disabled"); });
        model.GetEnabledChangedEvent()->Connect(onEnabled);

        model.AddLink(new CRecordingLink(journal, "a"), 1);
        model.AddLink(new CRecordingLink(journal, "b"), 1);
        model.SetEnabled(true);
        // The repeated call has no effect: the journal holds one "enabled" and one resume per
        // link.
        model.SetEnabled(true);
        model.SetEnabled(false);
        model.GetEnabledChangedEvent()->DisconnectAll(&onEnabled);
        // The model is already disabled here, so the links are not paused again before they are
        // disconnected.
        model.RemoveAll();
        EXPECT_FALSE(model.IsEnabled());
    }
    const std::vector<std::string> expected = {"pause a",      "pause b",      "resume a",    "resume b",
                                               "enabled",      "disabled",     "pause a",     "pause b",
                                               "disconnect a", "disconnect b", "destroyed b", "destroyed a"};
    EXPECT_EQ(journal, expected);
}

// The object is registered twice with another one in between. A single removal must drop both
// registrations, since one left behind would give the caller a disconnect on an object it believes
// to be forgotten. The journal is compared before the locals die, so no "destroyed" entry is in it
// yet.
TEST(CSkinModel, RemoveDisconnectableDropsEveryRegistration)
{
    std::vector<std::string> journal;
    CRecordingLink object(journal, "x");
    CRecordingLink other(journal, "y");
    CSkinModel model(nullptr, nullptr, nullptr);
    model.AddDisconnectable(&object, 0);
    model.AddDisconnectable(&other, 0);
    model.AddDisconnectable(&object, 0);
    model.RemoveDisconnectable(&object);
    model.Clear();
    EXPECT_EQ(journal, std::vector<std::string>{"disconnect y"});
}

// RemoveObject takes one identifier out of the object dictionary and out of the exposed objects,
// but does not follow the derived names: "gain.default" is still there. An unknown identifier is
// ignored on removal, whereas exposing one is refused with false.
TEST(CSkinModel, RemoveObjectLeavesMetaObjectsAndExposedEntriesFollow)
{
    SModelFixture f;
    ASSERT_TRUE(f.model.AddParam("gain", NewGain(0, 1, 0), nullptr, 1));
    EXPECT_TRUE(f.model.AddExposedObject("gain", nullptr));
    EXPECT_FALSE(f.model.AddExposedObject("missing", nullptr));
    EXPECT_NE(f.model.GetExposedObjects().GetObject("gain"), nullptr);

    f.model.RemoveObject("gain");
    f.model.RemoveObject("missing");
    EXPECT_EQ(f.model.GetObjects().GetObject("gain"), nullptr);
    EXPECT_EQ(f.model.GetExposedObjects().GetObject("gain"), nullptr);
    EXPECT_NE(f.model.GetObjects().GetObject("gain.default"), nullptr);
}

TEST(CSkinModel, TimerProxyEntryAnswersItsRefreshTime)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 1, 0);
    // The proxy refers to the parameter but does not own it, so the parameter is adopted on its
    // own. It goes in before the proxy because adopted objects are freed newest first: the proxy
    // is gone while its parameter still exists.
    f.model.AdoptObject(new CoreUtilities::TDestroyAdapter<CCaptureParam>(gain));
    auto* proxy = new DataModel::Objects::CCaptureParamTimerProxy(gain, f.model.GetTimerProvider());
    ASSERT_TRUE(f.model.AddParamTimerProxy("gain", proxy, nullptr, 1));

    Runtime::IDynamicObject* entry = f.model.GetObjects().GetObject("gain");
    ASSERT_NE(entry, nullptr);
    // The cast matters. GetInterface returns a void pointer to the IRefreshTime part of the proxy,
    // whose address can differ from that of the whole object.
    EXPECT_EQ(entry->GetInterface(kRefreshTimeInterfaceID), static_cast<Core::IRefreshTime*>(proxy));
    EXPECT_NE(entry->GetInterface(IDs::kParam), nullptr);
    EXPECT_NE(f.model.GetObjects().GetObject("gain.ResetValue"), nullptr);
}

// The filter turns the proxy's own entry away, yet the derived names are still checked one by one
// and "gain.ResetValue" is admitted. As elsewhere, a filtered object counts as success and
// ownership passes to the model.
TEST(CSkinModel, RejectedTimerProxyStillGetsItsAdmittedMetaObjects)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 1, 0);
    f.model.AdoptObject(new CoreUtilities::TDestroyAdapter<CCaptureParam>(gain));
    auto* proxy = new DataModel::Objects::CCaptureParamTimerProxy(gain, nullptr);
    CSkinModelExposure filter(false);
    filter.Require("gain.ResetValue");
    EXPECT_TRUE(f.model.AddParamTimerProxy("gain", proxy, &filter, 1));
    EXPECT_EQ(f.added.names, std::vector<std::string>{"gain.ResetValue"});
}

// The name is an empty string and not null before SetName, so callers can read it without a check.
// A null event provider is refused with false and leaves no entry behind.
TEST(CSkinModel, NameAndProvidersAreThoseGiven)
{
    CSkinModel model(nullptr, nullptr, nullptr);
    EXPECT_STREQ(model.GetName(), "");
    model.SetName("worker");
    EXPECT_STREQ(model.GetName(), "worker");
    EXPECT_EQ(model.GetTimerProvider(), nullptr);
    EXPECT_EQ(model.GetThreadInvoker(), nullptr);
    // No provider, no entry.
    EXPECT_FALSE(model.AddEventProvider("changed", nullptr, nullptr, 0));
    EXPECT_EQ(model.GetObjects().GetObject("changed"), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

// The metadata set and the level description are locals that end with this function, so the
// parameter must not depend on them once SetMetadata returns. Tests that need to change a shared
// set afterwards use AttachMetadata instead.
CCaptureParam* NewGainWithLevel()
{
    CCaptureParam* gain = NewGain(0, 1, 0);
    DataModel::Objects::CMTSharedMetadata metadata;
    DataModel::Objects::CParamInfo level;
    level.SetName("Level");
    // A non-fatal check, because the ASSERT macros return without a value and so cannot be used in
    // a function that returns a pointer.
    EXPECT_NE(metadata.AddParamItem("level", level), nullptr);
    gain->GetInfo().SetMetadata(&metadata);
    return gain;
}

TEST(CSkinModel, MetadataObjectsComeAfterCapturingAndGetTheirOwnMetaObjects)
{
    SModelFixture f;
    ASSERT_TRUE(f.model.AddParam("gain", NewGainWithLevel(), nullptr, 1));
    const auto& names = f.added.names;
    // Position of a name in the order of entry. A missing name gives names.size(), which is why
    // the presence of "gain.meta.level" is asserted before positions are compared.
    auto at = [&names](const char* name)
    { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("gain.meta.level"), static_cast<long>(names.size()));
    EXPECT_LT(at("gain.capturing.value_changed"), at("gain.meta.level"));
    EXPECT_LT(at("gain.meta.level.value_changed"), at("gain.BeginCapture"));
    EXPECT_LT(at("gain.meta.level"), at("gain.meta.level.default"));
    EXPECT_EQ(names.back(), "gain.value_changed");
    EXPECT_EQ(f.log.Count(), 0u);
}

// The two kinds of filter differ in how they treat the owner of a required name. The exact filter,
// built with false, admits just "gain.meta.level". The model's own set of required objects admits
// "gain" as well, since the requirement lies below it. No entry named "gain.meta" appears in
// either case.
TEST(CSkinModel, FilterOfOneMetadataEntryEntersOnlyIt)
{
    {
        SModelFixture f;
        CSkinModelExposure exact(false);
        exact.Require("gain.meta.level");
        EXPECT_TRUE(f.model.AddParam("gain", NewGainWithLevel(), &exact, 1));
        EXPECT_EQ(f.added.names, std::vector<std::string>{"gain.meta.level"});
    }
    {
        SModelFixture f;
        f.model.GetRequiredObjects()->Require("gain.meta.level");
        EXPECT_TRUE(f.model.AddParam("gain", NewGainWithLevel(), f.model.GetRequiredObjects(), 1));
        EXPECT_EQ(f.added.names, (std::vector<std::string>{"gain", "gain.meta.level"}));
    }
}

TEST(SkinModelAttributes, ResponseCurveAndValueTypeReaders)
{
    struct Case
    {
        const char* text;
        std::int32_t curve;
    };
    // Matching is exact in case: "exp" gives 7, but "Exp" gives 6, the same as "linear", an empty
    // text, an unknown word and an absent attribute.
    const Case curves[] = {{nullptr, 6},       {"exp", 7},  {"log", 5},    {"exp1", 10}, {"log1", 2},
                           {"exp2", 11},       {"log2", 1}, {"exp3", 12},  {"log3", 0},  {"square", 8},
                           {"square_root", 4}, {"Exp", 6},  {"linear", 6}, {"", 6}};
    for (const Case& c : curves)
    {
        Containers::CNamedAttributes attributes;
        // A null text leaves the attribute unset, which is a different case from setting it to an
        // empty string.
        if (c.text != nullptr)
            attributes.SetValue("response", c.text);
        EXPECT_EQ(ReadResponseCurve(attributes, "response"), c.curve) << (c.text ? c.text : "(absent)");
    }

    // "integer" and "enumeration" share the result 1. An absent attribute and the wrongly cased
    // "Boolean" give 2, the value passed as the third argument below.
    const Case types[] = {{nullptr, 2},       {"boolean", 0}, {"integer", 1},
                          {"enumeration", 1}, {"real", 2},    {"Boolean", 2}};
    for (const Case& c : types)
    {
        Containers::CNamedAttributes attributes;
        if (c.text != nullptr)
            attributes.SetValue("type", c.text);
        EXPECT_EQ(ReadParamValueType(attributes, "type", 2), c.curve) << (c.text ? c.text : "(absent)");
    }
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

// A real parameter that is also a proxy and can be disconnected, so one class serves both
// registration calls tested below. It only counts: updates for the refresh, disconnects for Clear,
// and deliveries for the flags it was given, in order.
class CCountingParamProxy
    : public CCaptureParam,
      public virtual DataModel::TIConstCaptureObjectProxy<ISkinModel::IConstCaptureParam>,
      public virtual Core::IDisconnect
{
public:
    void Update() override { ++updates; }
    void EnableUpdates(bool enabled) override { deliveries.push_back(enabled); }
    void Disconnect() override { ++disconnects; }
    int updates = 0;
    int disconnects = 0;
    std::vector<bool> deliveries;
};

// Both adds succeed, but the filter turns "b" away, and a proxy that was not entered must not be
// refreshed either. Enabling twice gives one update, because the second call changes nothing.
TEST(CSkinModel, ProxiesRefreshOnEnablingOnlyWhenAdmitted)
{
    CCountingParamProxy admitted;
    CCountingParamProxy rejected;
    CSkinModel model(nullptr, nullptr, nullptr);
    CSkinModelExposure filter(false);
    filter.Require("a");
    ASSERT_TRUE(model.AddConstParamProxy("a", &admitted, &filter, 0));
    ASSERT_TRUE(model.AddConstParamProxy("b", &rejected, &filter, 0));

    model.SetEnabled(true);
    model.SetEnabled(true);
    model.EnableProxyUpdates(false);
    EXPECT_EQ(admitted.updates, 1);
    // The single false comes from EnableProxyUpdates. The two SetEnabled calls before it refresh
    // the proxy but do not pass it a flag.
    EXPECT_EQ(admitted.deliveries, std::vector<bool>{false});
    EXPECT_EQ(rejected.updates, 0);
    EXPECT_TRUE(rejected.deliveries.empty());

    // Disabling leaves proxies alone.
    model.SetEnabled(false);
    EXPECT_EQ(admitted.updates, 1);
    model.RemoveAll();
}

// Two ways of not being entered are told apart. The filtered "b" returns true, the second "a"
// returns false, and neither may be registered for disconnecting. Clear would otherwise call an
// object that the caller considers not to be part of the model.
TEST(CSkinModel, DisconnectableObjectsAreDisconnectedByClearWhenAdmitted)
{
    CCountingParamProxy admitted;
    CCountingParamProxy rejected;
    CCountingParamProxy duplicate;
    CSkinModel model(nullptr, nullptr, nullptr);
    CSkinModelExposure filter(false);
    filter.Require("a");
    ASSERT_TRUE(model.AddDisconnectableConstParam("a", &admitted, &filter, 0));
    ASSERT_TRUE(model.AddDisconnectableConstParam("b", &rejected, &filter, 0));
    // A refused object is not registered.
    EXPECT_FALSE(model.AddDisconnectableConstParam("a", &duplicate, &filter, 0));

    model.Clear();
    EXPECT_EQ(admitted.disconnects, 1);
    EXPECT_EQ(rejected.disconnects, 0);
    EXPECT_EQ(duplicate.disconnects, 0);
    // The objects stay readable after Clear.
    EXPECT_NE(model.GetObjects().GetObject("a"), nullptr);
    model.RemoveAll();
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

// The third argument of AddPersistentObject decides whether a change also counts as a change of
// state. A change of gain fires both events, one of trim just the value event, so the counts go
// from 1 and 1 to 2 and 1. A null object means that the identifier is looked up among the model's
// objects, which is why "missing" is refused; a second entry for "gain" is refused too.
TEST(CSkinModel, PersistentObjectsSignalChangesUntilCleared)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 10, 0);
    CCaptureParam* trim = NewGain(0, 10, 0);
    ASSERT_TRUE(f.model.AddParam("gain", gain, nullptr, 1));
    ASSERT_TRUE(f.model.AddParam("trim", trim, nullptr, 1));
    EXPECT_TRUE(f.model.AddPersistentObject("gain", nullptr, true));
    EXPECT_TRUE(f.model.AddPersistentObject("trim", nullptr, false));
    EXPECT_FALSE(f.model.AddPersistentObject("gain", nullptr, true));
    EXPECT_FALSE(f.model.AddPersistentObject("missing", nullptr, true));

    int valueChanges = 0;
    int stateChanges = 0;
    Corvel::Test::CLambdaCommand onValue([&] { ++valueChanges; });
    Corvel::Test::CLambdaCommand onState([&] { ++stateChanges; });
    f.model.GetPersistentValueChangedEvent()->Connect(onValue);
    f.model.GetStateChangedEvent()->Connect(onState);

    gain->SetValue(1);
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(stateChanges, 1);
    trim->SetValue(1);
    EXPECT_EQ(valueChanges, 2);
    EXPECT_EQ(stateChanges, 1);

    // Clear ends the signalling but does not free the parameters, so setting them afterwards is
    // valid and must leave both counts as they were.
    f.model.Clear();
    gain->SetValue(2);
    trim->SetValue(2);
    EXPECT_EQ(valueChanges, 2);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_NE(f.model.GetObjects().GetObject("gain"), nullptr);
    f.model.GetPersistentValueChangedEvent()->DisconnectAll(&onValue);
    f.model.GetStateChangedEvent()->DisconnectAll(&onState);
}

// Loading into an enabled model has to disable it first and enable it again at the end, so
// listeners see two changes and the model ends up enabled as before. The value was 4 when saved
// and 9 when loaded, and returns to 4.
TEST(CSkinModel, LoadStateOnEnabledModelPassesThroughDisabled)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 10, 0);
    ASSERT_TRUE(f.model.AddParam("gain", gain, nullptr, 1));
    ASSERT_TRUE(f.model.AddPersistentObject("gain", nullptr, true));
    gain->SetValue(4);
    CModelState state;
    f.model.SaveStateTo(state, nullptr, false);
    gain->SetValue(9);

    f.model.SetEnabled(true);
    int enabledChanges = 0;
    Corvel::Test::CLambdaCommand onEnabled([&] { ++enabledChanges; });
    // Connected after the model was enabled, so the count covers just the changes made by the
    // load.
    f.model.GetEnabledChangedEvent()->Connect(onEnabled);
    f.model.LoadStateFrom(state);
    f.model.GetEnabledChangedEvent()->DisconnectAll(&onEnabled);

    EXPECT_DOUBLE_EQ(gain->GetValue(), 4);
    EXPECT_TRUE(f.model.IsEnabled());
    EXPECT_EQ(enabledChanges, 2);
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

// With AddCaptureParam the parts of the description can be written: setting "gain.max" changes the
// parameter's real maximum, and setting "gain.name" renames it. With AddConstParam the same parts
// merely report.
TEST(CSkinModel, CaptureParamDescriptionObjectsWriteTheDescription)
{
    SModelFixture f;
    CCaptureParam* gain = NewGainWithLevel();
    // Replaces the maximum of 1 from the helper before the add, so that the derived object starts
    // at 10 with 10 as its default.
    gain->GetInfo().SetMaxValue(10);
    ASSERT_TRUE(f.model.AddCaptureParam("gain", gain, nullptr, 1));

    // Metadata objects come after the reset action for a skin's own parameter.
    const auto& names = f.added.names;
    auto at = [&names](const char* name)
    { return std::find(names.begin(), names.end(), name) - names.begin(); };
    // This differs from AddParam, where the metadata entries come between the capturing object and
    // "gain.BeginCapture".
    EXPECT_LT(at("gain.ResetValue"), at("gain.meta.level"));
    EXPECT_LT(at("gain.meta.level"), at("gain.value_changed"));
    EXPECT_EQ(names.back(), "gain.value_changed");

    auto* maximum = f.Find<ISkinModel::ICaptureParam>("gain.max", IDs::kParam);
    ASSERT_NE(maximum, nullptr);
    EXPECT_DOUBLE_EQ(maximum->GetValue(), 10);
    // A writable limit must accept new values, so its own range is the whole range of a double
    // instead of collapsing to the current value as in the read-only case.
    EXPECT_DOUBLE_EQ(maximum->GetInfo().GetMaxValue(), std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(maximum->GetInfo().GetMinValue(), -std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(maximum->GetInfo().GetDefaultValue(), 10);

    int fired = 0;
    Corvel::Test::CLambdaCommand counter([&fired] { ++fired; });
    const char* parts[] = {"gain.default", "gain.min", "gain.max"};
    for (const char* part : parts)
        f.ConstParam(part)->GetValueChangedEvent().Connect(counter);
    f.ConstString("gain.unit")->GetValueChangedEvent().Connect(counter);
    f.ConstString("gain.name")->GetValueChangedEvent().Connect(counter);

    maximum->SetValue(5);
    EXPECT_DOUBLE_EQ(gain->GetInfo().GetMaxValue(), 5);
    // The counter listens to five objects, and one write to the maximum must produce at least five
    // notifications. The bound is a minimum because the test does not fix how often a part may
    // repeat its event.
    EXPECT_GE(fired, 5);

    auto* name = f.Find<ISkinModel::ICaptureString>("gain.name", IDs::kString);
    ASSERT_NE(name, nullptr);
    name->SetValue("Drive");
    EXPECT_STREQ(gain->GetInfo().GetName(), "Drive");
    for (const char* part : parts)
        f.ConstParam(part)->GetValueChangedEvent().DisconnectAll(&counter);
    f.ConstString("gain.unit")->GetValueChangedEvent().DisconnectAll(&counter);
    f.ConstString("gain.name")->GetValueChangedEvent().DisconnectAll(&counter);
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

TEST(CSkinModel, CurvesAndSurfacesGetAxisDescriptionsFirst)
{
    struct Case
    {
        const char* kind;
        // Holds the add as a function, so that the curve, surface or string is created when the
        // case runs and is then owned by the model of that run.
        std::function<bool(CSkinModel&)> add;
        std::vector<std::string> expected;
    };
    // The axis descriptions follow the object directly, two for a curve and three for a surface,
    // and have no change events of their own. Read-only kinds lack the gesture and reset actions
    // but keep the capturing object. A string gets its length and default where the others have
    // axes.
    const Case cases[] = {
        {"writable curve",
         [](CSkinModel& m) { return m.AddCurve("c", new DataModel::Objects::CCaptureCurve, nullptr, 1); },
         {"c", "c.x_info", "c.y_info", "c.capturing", "c.capturing.value_changed", "c.BeginCapture",
          "c.EndCapture", "c.ResetValue", "c.value_changed"}},
        {"read-only curve",
         [](CSkinModel& m)
         { return m.AddConstCurve("c", new DataModel::Objects::CCaptureCurve, nullptr, 1); },
         {"c", "c.x_info", "c.y_info", "c.capturing", "c.capturing.value_changed", "c.value_changed"}},
        {"writable surface",
         [](CSkinModel& m) { return m.AddSurface("s", new DataModel::Objects::CCaptureSurface, nullptr, 1); },
         {"s", "s.x_info", "s.y_info", "s.z_info", "s.capturing", "s.capturing.value_changed",
          "s.BeginCapture", "s.EndCapture", "s.ResetValue", "s.value_changed"}},
        {"read-only string",
         [](CSkinModel& m) { return m.AddConstString("t", new CCaptureString("x"), nullptr, 1); },
         {"t", "t.length", "t.length.value_changed", "t.default", "t.default.value_changed", "t.capturing",
          "t.capturing.value_changed", "t.value_changed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // A fresh model per case, because the identifier "c" is used twice and the recorded names
        // must start empty.
        SModelFixture f;
        EXPECT_TRUE(c.add(f.model));
        EXPECT_EQ(f.added.names, c.expected);
    }
}

// A taken axis name stops the add at once: "c" is entered, but "c.y_info", the capturing object
// and the actions are not tried. This is unlike a parameter, whose remaining derived objects are
// still made after one of them is refused.
TEST(CSkinModel, FailedAxisDescriptionEndsTheAdd)
{
    SModelFixture f;
    CCaptureString taken("x");
    ASSERT_TRUE(f.model.AddEventProvider("c.x_info", &taken.GetValueChangedEvent(), nullptr, 0));
    // Forgets the entry that was made to occupy the name, leaving just what the curve adds.
    f.added.names.clear();
    EXPECT_FALSE(f.model.AddCurve("c", new DataModel::Objects::CCaptureCurve, nullptr, 1));
    EXPECT_EQ(f.added.names, std::vector<std::string>{"c"});
}

TEST(CSkinModel, ResetValueRestoresTheDefaultString)
{
    SModelFixture f;
    auto* text = new CCaptureString;
    // Default and current text differ, so the check can tell a reset to "init" from a reset that
    // did nothing and left "edited".
    text->GetInfo().SetDefaultText("init");
    text->SetValue("edited");
    ASSERT_TRUE(f.model.AddString("t", text, nullptr, 1));
    f.Action("t.ResetValue")->Execute();
    EXPECT_STREQ(text->GetValue(), "init");
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

// Wraps a parameter so that a group can hold it as a member and find it through the writable
// parameter interface. The 0 leaves ownership with the caller, so the parameter must outlive the
// wrapper.
std::unique_ptr<Runtime::CDynamicObject> ParamMember(CCaptureParam& param)
{
    auto object = std::make_unique<Runtime::CDynamicObject>();
    object->AddInterface<ISkinModel::ICaptureParam>(&param, 0, IDs::kParam);
    return object;
}

// Resetting a group reaches parameters through groups inside it: outer goes from 7 back to 1, and
// inner, which sits one level deeper, from 8 back to 2. The model enters derived objects for the
// group as a whole but none for its members, as the list of names shows.
TEST(CSkinModel, GroupResetValueResetsNestedMembers)
{
    // A group does not own its members.
    std::unique_ptr<CCaptureParam> outer(NewGain(0, 10, 1));
    std::unique_ptr<CCaptureParam> inner(NewGain(0, 10, 2));
    auto innerMember = ParamMember(*inner);
    auto outerMember = ParamMember(*outer);
    DataModel::CObjectsGroup nested;
    ASSERT_TRUE(nested.AddObject("inner", innerMember.get()));
    auto nestedMember = std::make_unique<Runtime::CDynamicObject>();
    nestedMember->AddInterface<DataModel::IObjectsGroup>(&nested, 0, IDs::kObjectsGroup);
    DataModel::CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("outer", outerMember.get()));
    ASSERT_TRUE(group.AddObject("nested", nestedMember.get()));

    SModelFixture f;
    ASSERT_TRUE(f.model.AddGroup("g", &group, nullptr, 0));
    EXPECT_EQ(f.added.names,
              (std::vector<std::string>{"g", "g.capturing", "g.capturing.value_changed", "g.BeginCapture",
                                        "g.EndCapture", "g.ResetValue", "g.value_changed"}));
    outer->SetValue(7);
    inner->SetValue(8);
    f.Action("g.ResetValue")->Execute();
    EXPECT_DOUBLE_EQ(outer->GetValue(), 1);
    EXPECT_DOUBLE_EQ(inner->GetValue(), 2);
    f.model.RemoveAll();
}

// The member "self" leads from the group back to the group. A reset that followed it blindly would
// recurse without end, so merely returning is half of the test; the other half is that the
// ordinary member is still reset, from 6 to 1.
TEST(CSkinModel, GroupThatHoldsItselfStillResetsAndReturns)
{
    std::unique_ptr<CCaptureParam> gain(NewGain(0, 10, 1));
    auto gainMember = ParamMember(*gain);
    // The member outlives the group, which lets go of its members when destroyed.
    auto selfMember = std::make_unique<Runtime::CDynamicObject>();
    DataModel::CObjectsGroup group;
    // The interface is added in a second step because it needs the address of the group, while the
    // member itself had to be created before the group.
    selfMember->AddInterface<DataModel::IObjectsGroup>(&group, 0, IDs::kObjectsGroup);
    ASSERT_TRUE(group.AddObject("gain", gainMember.get()));
    ASSERT_TRUE(group.AddObject("self", selfMember.get()));

    SModelFixture f;
    ASSERT_TRUE(f.model.AddGroup("g", &group, nullptr, 0));
    gain->SetValue(6);
    f.Action("g.ResetValue")->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 1);
    f.model.RemoveAll();
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

// A saved value of 4 survives the round trip through the document although the parameter was set
// to 9 in between.
TEST(CSkinModel, StateRoundTripsThroughAStream)
{
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 10, 1);
    ASSERT_TRUE(f.model.AddParam("gain", gain, nullptr, 1));
    ASSERT_TRUE(f.model.AddPersistentObject("gain", nullptr, true));
    gain->SetValue(4);
    Serialization::CMemDataObject document;
    ASSERT_TRUE(f.model.Serialize(document));

    gain->SetValue(9);
    EXPECT_TRUE(f.model.DeSerialize(document));
    EXPECT_DOUBLE_EQ(gain->GetValue(), 4);

    // A partial stream without a state changes nothing; a complete one resets.
    Serialization::CMemDataObject empty;
    gain->SetValue(9);
    // The view presents the same empty document as a partial stream. Loading returns false both
    // with and without it, but the effect differs: partial data leaves the 9 alone, while a
    // complete document without a state puts the parameter back to its default of 1. A false
    // result therefore does not promise that values are unchanged.
    const Corvel::Test::CPartialStreamView partial(empty, true);
    EXPECT_FALSE(f.model.DeSerialize(partial));
    EXPECT_DOUBLE_EQ(gain->GetValue(), 9);
    EXPECT_FALSE(f.model.DeSerialize(empty));
    EXPECT_DOUBLE_EQ(gain->GetValue(), 1);
}

} // namespace
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine
{
namespace
{

using DataModel::IConstObjectInfo;

// Counts what each change event of a model fires.
struct SChangeCounter
{
    // Must be declared after the model it counts for, so that it is destroyed first and can still
    // disconnect. The two commands are members with initialisers and so exist before this body
    // connects them. They capture this, so a counter must not be copied or moved while it is
    // connected.
    explicit SChangeCounter(CSkinModel& model) : m_Model(model)
    {
        m_Model.GetPersistentValueChangedEvent()->Connect(onValue);
        m_Model.GetStateChangedEvent()->Connect(onState);
    }
    ~SChangeCounter()
    {
        m_Model.GetPersistentValueChangedEvent()->DisconnectAll(&onValue);
        m_Model.GetStateChangedEvent()->DisconnectAll(&onState);
    }

    CSkinModel& m_Model;
    int values = 0;
    int states = 0;
    Corvel::Test::CLambdaCommand onValue{[this] { ++values; }};
    Corvel::Test::CLambdaCommand onState{[this] { ++states; }};
};

TEST(CSkinModel, PersistentMetadataChangesFireTheChangeEventsUntilUnwatched)
{
    // The set outlives the model that watches it.
    DataModel::Objects::CMTSharedMetadata metadata;
    DataModel::Objects::CMTSharedMetadata::ICaptureParam* locked = metadata.AddLockedParam(false);
    DataModel::Objects::CMTSharedMetadata::ICaptureString* context = metadata.AddLockContext("ctx");
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(context, nullptr);
    SModelFixture f;
    CCaptureParam* gain = NewGain(0, 10, 0);
    CCaptureParam* trim = NewGain(0, 10, 0);
    // Attaching lets both parameters refer to the one set above, so a later write to locked or
    // context is seen through both of them.
    gain->GetInfo().AttachMetadata(&metadata, false);
    trim->GetInfo().AttachMetadata(&metadata, false);
    ASSERT_TRUE(f.model.AddParam("gain", gain, nullptr, 1));
    ASSERT_TRUE(f.model.AddParam("trim", trim, nullptr, 1));
    ASSERT_TRUE(f.model.AddPersistentObject("gain", nullptr, true));
    ASSERT_TRUE(f.model.AddPersistentObject("trim", nullptr, false));
    SChangeCounter counter(f.model);

    // Both objects share the set: each watches it, only gain signals the state.
    locked->SetValue(1.0);
    EXPECT_EQ(counter.values, 2);
    EXPECT_EQ(counter.states, 1);
    context->SetValue("other");
    EXPECT_EQ(counter.values, 4);
    EXPECT_EQ(counter.states, 2);
    locked->SetValue(1.0); // unchanged
    EXPECT_EQ(counter.values, 4);

    // Removing the object also ends its watch on the shared set. Just the one for gain is left, so
    // a change now adds one to each count: 5 values and 3 states.
    f.model.RemoveObject("trim");
    locked->SetValue(0.0);
    EXPECT_EQ(counter.values, 5);
    EXPECT_EQ(counter.states, 3);

    f.model.Clear();
    locked->SetValue(1.0);
    context->SetValue("again");
    EXPECT_EQ(counter.values, 5);
    EXPECT_EQ(counter.states, 3);
}

// The invoker holds back the work it is given until Drain is called, which makes the change of
// thread visible. The writer thread sets the value, but the events may fire only when the model's
// thread runs the queued work.
TEST(CSkinModel, MetadataChangesOnAnotherThreadReachTheModelOnItsOwnThread)
{
    Corvel::Test::CManualThreadInvoker modelThread;
    DataModel::Objects::CMTSharedMetadata metadata;
    DataModel::Objects::CMTSharedMetadata::ICaptureParam* locked = metadata.AddLockedParam(false);
    ASSERT_NE(locked, nullptr);
    CSkinModel model(nullptr, nullptr, &modelThread);
    CCaptureParam* gain = NewGain(0, 10, 0);
    gain->GetInfo().AttachMetadata(&metadata, false);
    ASSERT_TRUE(model.AddParam("gain", gain, nullptr, 1));
    ASSERT_TRUE(model.AddPersistentObject("gain", nullptr, true));
    SChangeCounter counter(model);

    std::thread writer([locked] { locked->SetValue(1.0); });
    // Joining first makes sure that the write is finished. The 0 below then means that the change
    // is queued, not that it has yet to happen.
    writer.join();
    EXPECT_EQ(counter.values, 0);
    modelThread.Drain();
    EXPECT_EQ(counter.values, 1);
    EXPECT_EQ(counter.states, 1);

    model.RemoveAll();
    // Drained again while the model and the metadata still exist, so that no queued call is left
    // over for after their destruction.
    modelThread.Drain();
}

// A description that hands out the metadata it was given.
class CFakeInfo : public IConstObjectInfo
{
public:
    // Keeps a reference, so the metadata set must outlive the description.
    explicit CFakeInfo(const Runtime::IClonableNamedObjectsFactory& metadata) : m_Metadata(metadata) {}
    const char* GetName() const override { return ""; }
    const char* GetComment() const override { return ""; }
    const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return &m_Metadata; }
    Core::IEventProvider& GetEventProvider() const override { return m_Changed; }

private:
    const Runtime::IClonableNamedObjectsFactory& m_Metadata;
    // Mutable because GetEventProvider is const but has to return a provider that others can
    // connect to.
    mutable Core::CEventProvider m_Changed;
};

// A metadata set whose entries the test drives directly. It counts what it handed
// out and did not get back, and records the invokers it was asked to use.
class CFakeMetadata : public Runtime::IClonableNamedObjectsFactory
{
public:
    // The first three members decide which interfaces CreateObject grants for the entry: the value
    // itself, its change event, and a description with metadata of its own. The provider is
    // mutable because the const functions Change and CreateObject both use it.
    struct SEntry
    {
        bool holdsValue = true;
        bool observable = true;
        const CFakeMetadata* nested = nullptr; // the metadata of the entry's own description
        mutable Core::CEventProvider changed;
    };

    // Creates the entry in place and returns it for adjusting; asking for an existing name returns
    // that entry. References stay valid as more entries are added, since a std::map does not move
    // its elements.
    SEntry& Add(const char* name) { return m_Entries[name]; }
    // A name that was not added throws out of at(), so a typing mistake in a test cannot pass as a
    // change that nobody noticed.
    void Change(const char* name) const { m_Entries.at(name).changed.Notify(); }
    int Outstanding() const { return m_Outstanding; }

    // Grants an interface only if the entry's settings allow it, and counts only what it really
    // made. For "silent", whose observable is false, a request for the change event returns null
    // and leaves the count alone. The pointer is converted to the interface type before it becomes
    // void*, because DestroyObject casts it back to that same type.
    void* CreateObject(const char* name, const char* interfaceID,
                       System::IThreadInvoker* context) const override
    {
        const auto found = m_Entries.find(name != nullptr ? name : "");
        if (found == m_Entries.end() || interfaceID == nullptr)
            return nullptr;
        const SEntry& entry = found->second;
        const std::string id = interfaceID;
        void* made = nullptr;
        if (id == IDs::kValueSerializable && entry.holdsValue)
        {
            // A mere token: the tests need a pointer that is not null and that can be counted and
            // given back.
            made = new int(0);
        }
        else if (id == IDs::kValueChangedEventProvider && entry.observable)
        {
            // Recorded for event sources alone, since these are the objects that depend on the
            // thread on which changes are to arrive.
            eventContexts.push_back(context);
            made = static_cast<Core::IValueChangedEventProvider*>(new CSource(entry.changed));
        }
        else if (id == IDs::kConstObjectInfo && entry.nested != nullptr)
        {
            made = static_cast<IConstObjectInfo*>(new CFakeInfo(*entry.nested));
        }
        if (made != nullptr)
            ++m_Outstanding;
        return made;
    }

    // The interface ID must be the one used for creating, as it selects the type through which the
    // object is deleted. An unknown ID returns false, frees nothing and leaves the count as it is,
    // so an object returned under a wrong ID shows up as outstanding.
    bool DestroyObject(void* object, const char* interfaceID) const override
    {
        const std::string id = interfaceID != nullptr ? interfaceID : "";
        if (id == IDs::kValueSerializable)
            delete static_cast<int*>(object);
        else if (id == IDs::kValueChangedEventProvider)
            delete static_cast<Core::IValueChangedEventProvider*>(object);
        else if (id == IDs::kConstObjectInfo)
            delete static_cast<IConstObjectInfo*>(object);
        else
            return false;
        --m_Outstanding;
        return true;
    }

    // The caller receives ownership of the iterator. Names come in the sorted order of the map,
    // for the nested set below label, level, scaled, silent, and point into its keys, so the set
    // must stay alive while they are used.
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override
    {
        return new Containers::TStdConstValueIterator<const char*, Entries, CNameOf>(m_Entries);
    }

    Runtime::IClonableNamedObjectsFactory* Clone() const override { return nullptr; }

    // One element per event source made, in order of creation. Giving a source back does not
    // shorten it, so its size tells how often watching was set up.
    mutable std::vector<System::IThreadInvoker*> eventContexts;

private:
    using Entries = std::map<std::string, SEntry>;
    struct CNameOf
    {
        // Takes the entry by reference, because the returned pointer leads into its key; from a
        // copy it would dangle as soon as the function returned.
        const char* operator()(const Entries::value_type& entry) const { return entry.first.c_str(); }
    };

    // Passes on the provider that belongs to the entry. Deleting the source neither ends that
    // provider nor removes its listeners, so whoever connected a command must disconnect it before
    // giving the source back.
    class CSource : public Core::IValueChangedEventProvider
    {
    public:
        explicit CSource(Core::IEventProvider& event) : m_Event(event) {}
        Core::IEventProvider& GetValueChangedEvent() const override { return m_Event; }

    private:
        Core::IEventProvider& m_Event;
    };

    Entries m_Entries;
    mutable int m_Outstanding = 0;
};

// A persistent object that is nothing but a description with metadata.
class CDescribedObject : public Runtime::CDynamicObject
{
public:
    explicit CDescribedObject(const CFakeMetadata& metadata) : m_Info(metadata)
    {
        // Registers a member of this very object under its address and without ownership, so the
        // object has to stay where it was constructed.
        AddInterface<IConstObjectInfo>(&m_Info, 0, IDs::kConstObjectInfo);
    }

private:
    CFakeInfo m_Info;
};

// outer: level (watched), label (holds no value), silent (no event, nothing below),
// scaled (watched, with inner below it); inner: depth (watched), shape (no value).
struct SNestedMetadata
{
    SNestedMetadata()
    {
        inner.Add("depth");
        inner.Add("shape").holdsValue = false;
        outer.Add("level");
        outer.Add("label").holdsValue = false;
        outer.Add("silent").observable = false;
        CFakeMetadata::SEntry& scaled = outer.Add("scaled");
        // Points to the other member. It is declared first and so destroyed last, which keeps the
        // pointer valid for the whole life of outer. A copied SNestedMetadata would still refer to
        // the original's inner set.
        scaled.nested = &inner;
    }

    CFakeMetadata inner;
    CFakeMetadata outer;
};

TEST(CSkinModel, MetadataWatchersFollowValueEntriesDownToTheirOwnMetadata)
{
    SNestedMetadata m;
    CDescribedObject object(m.outer);
    Corvel::Test::CManualThreadInvoker modelThread;
    CSkinModel model(nullptr, nullptr, &modelThread);
    // The object is passed directly, so it need not be among the model's objects beforehand.
    ASSERT_TRUE(model.AddPersistentObject("described", &object, true));
    // Kept: level's and scaled's event sources, scaled's description and depth's
    // event source; the value probes went back at once.
    EXPECT_EQ(m.outer.Outstanding(), 3);
    EXPECT_EQ(m.inner.Outstanding(), 1);
    // Event sources are made for the model's thread.
    EXPECT_EQ(m.outer.eventContexts, (std::vector<System::IThreadInvoker*>{&modelThread, &modelThread}));
    EXPECT_EQ(m.inner.eventContexts, std::vector<System::IThreadInvoker*>{&modelThread});

    SChangeCounter counter(model);
    struct SCase
    {
        const CFakeMetadata* set;
        const char* entry;
        int fires;
    };
    // The first three entries each fire both events once, at either depth. The other three must
    // stay silent, though their providers are notified in the same way.
    const SCase cases[] = {
        {&m.outer, "level", 1}, {&m.outer, "scaled", 1}, {&m.inner, "depth", 1},
        {&m.outer, "label", 0}, {&m.outer, "silent", 0}, {&m.inner, "shape", 0},
    };
    for (const SCase& c : cases)
    {
        // Compares differences, so that a case does not depend on the ones before it. No Drain is
        // needed: the fake records the invoker but notifies on the calling thread.
        const int values = counter.values;
        const int states = counter.states;
        c.set->Change(c.entry);
        EXPECT_EQ(counter.values - values, c.fires) << c.entry;
        EXPECT_EQ(counter.states - states, c.fires) << c.entry;
    }

    model.Clear();
    EXPECT_EQ(m.outer.Outstanding(), 0);
    EXPECT_EQ(m.inner.Outstanding(), 0);
    m.outer.Change("level");
    m.inner.Change("depth");
    // Still the three changes from the table: after Clear the model has returned its sources and
    // no longer listens at either level.
    EXPECT_EQ(counter.values, 3);
}

// Follows the count of borrowed objects through the ways a watch can end: RemoveObject, Clear and
// the destructor. After each of them both sets must report nothing outstanding, as a remaining
// object would be a leak and a remaining connection a call into a model that may be gone.
TEST(CSkinModel, OneChainPerWatchedObjectAndEveryWayOfDroppingItReleasesIt)
{
    SNestedMetadata m;
    CFakeMetadata bare;
    bare.Add("label").holdsValue = false;
    CDescribedObject object(m.outer);
    CDescribedObject unwatchable(bare);
    CSkinModel model(nullptr, nullptr, nullptr);
    SChangeCounter counter(model);

    // The same object under two identifiers is watched once.
    ASSERT_TRUE(model.GetObjects().AddObject("described", &object, 0));
    ASSERT_TRUE(model.AddPersistentObject("described", nullptr, false));
    ASSERT_TRUE(model.AddPersistentObject("alias", &object, true));
    // Two sources, for level and scaled, where a second chain would have made it four. For the
    // same reason one change below gives one value event and not two.
    EXPECT_EQ(m.outer.eventContexts.size(), 2u);
    m.outer.Change("level");
    EXPECT_EQ(counter.values, 1);
    EXPECT_EQ(counter.states, 0); // the first watch decided

    // Metadata without a watchable entry keeps nothing.
    ASSERT_TRUE(model.AddPersistentObject("bare", &unwatchable, true));
    EXPECT_EQ(bare.Outstanding(), 0);

    // Removing the object unwatches it.
    model.RemoveObject("described");
    EXPECT_EQ(m.outer.Outstanding(), 0);
    EXPECT_EQ(m.inner.Outstanding(), 0);
    m.inner.Change("depth");
    EXPECT_EQ(counter.values, 1);

    // A chain whose object left the persistent objects behind the model's back
    // goes with Clear.
    model.GetPersistentObjects().RemoveObject("alias");
    ASSERT_TRUE(model.AddPersistentObject("again", &object, true));
    // The same count as for a first watch. The chain released above has not left the object marked
    // as watched, so persisting it again builds a complete new one.
    EXPECT_EQ(m.outer.Outstanding(), 3);
    model.GetPersistentObjects().RemoveObject("again");
    model.Clear();
    EXPECT_EQ(m.outer.Outstanding(), 0);
    EXPECT_EQ(m.inner.Outstanding(), 0);

    // And the destructor leaves nothing behind either.
    {
        // Ends before the metadata and the described object, both of which the model's destructor
        // still uses to give back what it borrowed.
        CSkinModel other(nullptr, nullptr, nullptr);
        ASSERT_TRUE(other.AddPersistentObject("described", &object, true));
        EXPECT_EQ(m.outer.Outstanding(), 3);
    }
    EXPECT_EQ(m.outer.Outstanding(), 0);
    EXPECT_EQ(m.inner.Outstanding(), 0);
}

using Corvel::Test::CCountedCollection;

// Both collections are accepted as persistent objects, but a change of count is signalled just for
// the one added as writable. The third argument is true for both, so the silence of "shown" comes
// from the way it was added.
TEST(CSkinModel, AWritableCollectionSignalsItsCountAndAReadOnlyOneDoesNot)
{
    CCountedCollection rows;
    CCountedCollection shown;
    SModelFixture f;
    ASSERT_TRUE(f.model.AddCollection("rows", &rows, nullptr, 0));
    ASSERT_TRUE(f.model.AddConstCollection("shown", &shown, nullptr, 0));
    ASSERT_TRUE(f.model.AddPersistentObject("rows", nullptr, true));
    ASSERT_TRUE(f.model.AddPersistentObject("shown", nullptr, true));
    SChangeCounter counter(f.model);

    rows.SetCount(3);
    EXPECT_EQ(counter.values, 1);
    EXPECT_EQ(counter.states, 1);
    shown.SetCount(3);
    EXPECT_EQ(counter.values, 1);

    f.model.Clear();
    // The collection is a local that the model does not own, so it can still change after Clear,
    // and the count must stay at 1.
    rows.SetCount(4);
    EXPECT_EQ(counter.values, 1);
}

} // namespace
} // namespace Corvel::AppEngine
