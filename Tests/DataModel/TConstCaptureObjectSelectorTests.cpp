/*
 * Tests a read-only selector that stands for one capture object out of a list. SetSelectedIndex
 * picks the target, and value, text, capture state, events and descriptor then follow it. The
 * stored index runs from -1 to the list length, and both ends mean no target, so reads fall back
 * to the selector's own descriptor. A change of index copies the target's descriptor and moves the
 * event relays, so targets should be added before one is selected. Targets are borrowed, and
 * Disconnect lets go of them. SParamSelection gives several tests three distinct targets and an
 * event log.
 */
#include "DataModel/TConstCaptureObjectSelector.h"

#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace Corvel::DataModel
{
namespace
{

using Objects::CCaptureParam;
using Objects::CParamInfo;
using Objects::IConstParamInfo;
using IConstParam = TIConstCaptureObject<double, IConstParamInfo>;
using IConstString = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
using CConstParamSelector = TConstCaptureObjectSelector<IConstParam, CParamInfo, IConstParam>;
using CConstStringSelector = TConstCaptureObjectSelector<IConstString, Objects::CStringInfo, IConstString>;
using CConstPropertySelector =
    TConstCaptureObjectSelector<Objects::IConstCaptureCustomProperty, Objects::CCustomPropertyInfo,
                                Objects::IConstCaptureCustomProperty>;
using Corvel::Test::CEventLogger;
using Corvel::Test::CNotificationCounter;

// Three parameters with ranges, names and values of their own, and a selector over
// them whose events are logged: V value changed, B capture begun, E capture ended.
struct SParamSelection
{
    // Connects the listeners after the targets are filled in, so the set-up leaves the log empty.
    // The index stays at -1 until a test picks one.
    SParamSelection()
    {
        for (int i = 0; i < 3; ++i)
        {
            CParamInfo& info = params[i].GetInfo();
            info.SetName(("p" + std::to_string(i)).c_str());
            info.SetUnit(i == 1 ? "dB" : "Hz");
            // The ranges are -10 to 10, -20 to 20 and -30 to 30, so a descriptor taken from the
            // wrong target is noticed.
            info.SetMinValue(-10.0 * (i + 1));
            info.SetMaxValue(10.0 * (i + 1));
            // The defaults 0, 0.5 and 1 differ from the values 1, 2 and 3 set below, so a fallback
            // read cannot pass for a read of the same target.
            info.SetDefaultValue(0.5 * i);
            params[i].SetValue(1.0 + i);
            selector.AddTarget(&params[i]);
        }
        selector.GetValueChangedEvent().Connect(changed);
        selector.GetCaptureBegunEvent().Connect(begun);
        selector.GetCaptureEndedEvent().Connect(ended);
    }
    // Runs before the members are destroyed. A selector that goes with a selection raises one more
    // value change, which no longer reaches the listeners.
    ~SParamSelection()
    {
        selector.GetValueChangedEvent().DisconnectAll(&changed);
        selector.GetCaptureBegunEvent().DisconnectAll(&begun);
        selector.GetCaptureEndedEvent().DisconnectAll(&ended);
    }
    // Returns the letters since the last call and clears the log, so a check sees just the events
    // of its own step.
    std::string TakeLog() { return std::exchange(log, std::string()); }

    std::array<CCaptureParam, 3> params;
    // Declared before the loggers that append to it, since members are built in declaration order.
    std::string log;
    CEventLogger changed{'V', log};
    CEventLogger begun{'B', log};
    CEventLogger ended{'E', log};
    // Declared last: destroyed first, while the targets and listeners still exist.
    CConstParamSelector selector;
};

TEST(TConstCaptureObjectSelector, ANewSelectorOfEachKindReadsItsFallbacks)
{
    CConstParamSelector params;
    CConstStringSelector strings;
    CConstPropertySelector properties;

    EXPECT_EQ(params.GetSelectedIndex(), -1);
    EXPECT_FALSE(params.IsTargetValid());
    EXPECT_EQ(params.GetValue(), 0.0);
    // Without a target the text is null and not empty, so callers must check it before use.
    EXPECT_EQ(params.GetValueText(), nullptr);
    EXPECT_FALSE(params.IsCaptured());
    EXPECT_STREQ(params.GetInfo().GetName(), "");
    EXPECT_EQ(params.GetInfo().GetValueType(), Objects::kParamReal);

    // The fallback value of a string is an empty text, while its value text is null as for the
    // other kinds.
    EXPECT_STREQ(strings.GetValue(), "");
    EXPECT_EQ(strings.GetValueText(), nullptr);
    EXPECT_FALSE(strings.IsCaptured());
    EXPECT_STREQ(strings.GetInfo().GetName(), "");

    // The empty dynamic value equals another empty one and no test value.
    EXPECT_TRUE(properties.GetValue().Equals(Objects::CCustomPropertyInfo().GetDefaultValue()));
    EXPECT_FALSE(properties.GetValue().Equals(Corvel::Test::CTestPropertyValue(1, 2)));
    EXPECT_EQ(properties.GetValueText(), nullptr);
    EXPECT_STREQ(properties.GetInfo().GetName(), "");
}

// Requests made one after the other on a selector of three targets: the stored index,
// the target-valid flag and how many value changes the selector's listeners saw.
TEST(TConstCaptureObjectSelector, RequestsAreClampedToMinusOneAndTheListLength)
{
    // The steps run in order on one selector, so the index stored by one step is the starting
    // point of the next.
    struct SStep
    {
        int request;
        int stored;
        bool valid;
        const char* log;
    };
    // A request is clamped first and compared with the stored index afterwards: 7 and 5 both
    // become 3, so the second is silent, and -5 becomes -1. Going from 3 to -1 still notifies,
    // although neither index has a target.
    const SStep steps[] = {
        {7, 3, false, "V"}, // past the end stores the length, not the last entry
        {5, 3, false, ""},  // the same stored index: nothing happens
        {-5, -1, false, "V"}, {-1, -1, false, ""}, {1, 1, true, "V"},  {1, 1, true, ""},
        {0, 0, true, "V"},    {2, 2, true, "V"},   {3, 3, false, "V"},
    };
    SParamSelection s;
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.request);
        s.selector.SetSelectedIndex(step.request);
        EXPECT_EQ(s.selector.GetSelectedIndex(), step.stored);
        EXPECT_EQ(s.selector.IsTargetValid(), step.valid);
        EXPECT_EQ(s.TakeLog(), step.log);
    }
}

TEST(TConstCaptureObjectSelector, ReadsAndTheDescriptorAreThoseOfTheSelectedTarget)
{
    SParamSelection s;
    Corvel::Test::CFakeMetadata metadata("gain");
    s.params[2].GetInfo().SetMetadata(&metadata);
    // Target 0 comes after target 2, the one given metadata, so anything left over from the
    // previous descriptor would show.
    for (int i : {1, 2, 0})
    {
        SCOPED_TRACE(i);
        s.selector.SetSelectedIndex(i);
        const IConstParamInfo& target = s.params[i].GetInfo();
        EXPECT_EQ(s.selector.GetValue(), s.params[i].GetValue());
        // The caller owns the returned array and must free it with delete[], which
        // unique_ptr<char[]> does.
        const std::unique_ptr<char[]> text(s.selector.GetValueText());
        const std::unique_ptr<char[]> expected(s.params[i].GetValueText());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text.get(), expected.get());
        const IConstParamInfo& info = s.selector.GetInfo();
        EXPECT_STREQ(info.GetName(), target.GetName());
        EXPECT_STREQ(info.GetUnit(), target.GetUnit());
        EXPECT_EQ(info.GetMinValue(), target.GetMinValue());
        EXPECT_EQ(info.GetMaxValue(), target.GetMaxValue());
        EXPECT_EQ(info.GetDefaultValue(), target.GetDefaultValue());
        // The metadata is shared, not copied: locks and flags are the target's own.
        EXPECT_EQ(info.GetMetadata(), target.GetMetadata());
    }
    // Deselecting resets the descriptor to an empty name, no metadata and a default of 0.
    // Disconnect, in contrast, keeps the last descriptor.
    s.selector.SetSelectedIndex(-1);
    EXPECT_STREQ(s.selector.GetInfo().GetName(), "");
    EXPECT_EQ(s.selector.GetInfo().GetMetadata(), nullptr);
    EXPECT_EQ(s.selector.GetValue(), 0.0);
}

TEST(TConstCaptureObjectSelector, OnlyTheSelectedTargetsEventsReachTheListeners)
{
    SParamSelection s;
    s.selector.SetSelectedIndex(0);
    // Drops the V that the selection itself raised.
    s.TakeLog();

    s.params[0].SetValue(4.0);
    EXPECT_EQ(s.TakeLog(), "V");
    s.params[1].SetValue(4.0);
    EXPECT_EQ(s.TakeLog(), "");
    s.params[0].BeginCapture();
    s.params[0].EndCapture();
    EXPECT_EQ(s.TakeLog(), "BE");

    // The relays leave target 0 and go to target 1, which the checks below try from both sides.
    s.selector.SetSelectedIndex(1);
    s.TakeLog();
    s.params[0].SetValue(5.0);
    s.params[0].BeginCapture();
    EXPECT_EQ(s.TakeLog(), "") << "the previous target is no longer relayed";
    s.params[1].SetValue(6.0);
    EXPECT_EQ(s.TakeLog(), "V");
}

// A switch gives one value change, with the gesture that starts or stops with it.
TEST(TConstCaptureObjectSelector, ASwitchFramesItsValueChangeWithTheGestureItStartsOrStops)
{
    struct SCase
    {
        bool fromCaptured;
        bool toCaptured;
        const char* log;
    };
    // A gesture that starts is announced before the value change and one that stops after it, so
    // in both mixed cases the listener gets the change inside a gesture. From captured to captured
    // there is neither B nor E, because for the listener the gesture simply goes on.
    const SCase cases[] = {
        {false, false, "V"},
        {false, true, "BV"},
        {true, false, "VE"},
        {true, true, "V"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.fromCaptured ? "captured" : "idle") + " -> " +
                     (c.toCaptured ? "captured" : "idle"));
        // A new selection for each case, because the gestures begun on the targets are not ended.
        SParamSelection s;
        s.selector.SetSelectedIndex(0);
        if (c.fromCaptured)
            s.params[0].BeginCapture();
        if (c.toCaptured)
            s.params[1].BeginCapture();
        // Drops the V of the first selection and, if target 0 was captured, its B. The gesture of
        // target 1 is not relayed yet, so it leaves no letter.
        s.TakeLog();

        s.selector.SetSelectedIndex(1);
        EXPECT_EQ(s.TakeLog(), c.log);
        EXPECT_EQ(s.selector.IsCaptured(), c.toCaptured);
        // After the switch the selector's own state follows target 1, while target 0 keeps the
        // gesture that somebody else began on it.
        EXPECT_EQ(s.params[0].IsCaptured(), c.fromCaptured) << "the selector never ends a target's gesture";
    }
}

TEST(TConstCaptureObjectSelector, ChangesOfTheSelectedDescriptorAreCopiedAtOnce)
{
    SParamSelection s;
    s.selector.SetSelectedIndex(1);
    // Created after the selection, so the notifications that came with the switch are not counted.
    CNotificationCounter described(s.selector.GetInfo().GetEventProvider());

    s.params[1].GetInfo().SetMaxValue(99.0);
    s.params[1].GetInfo().SetUnit("ms");
    s.params[1].GetInfo().SetName("renamed");
    EXPECT_EQ(s.selector.GetInfo().GetMaxValue(), 99.0);
    EXPECT_STREQ(s.selector.GetInfo().GetUnit(), "ms");
    EXPECT_STREQ(s.selector.GetInfo().GetName(), "renamed");
    // The test asks for at least one notification and leaves open how many the three changes give.
    EXPECT_GT(described.Take(), 0);

    s.selector.SetSelectedIndex(2);
    // Target 1 is no longer followed, so its 7 must not replace the 30 of target 2.
    s.params[1].GetInfo().SetMaxValue(7.0);
    EXPECT_EQ(s.selector.GetInfo().GetMaxValue(), s.params[2].GetInfo().GetMaxValue());
}

// Before the targets are added, any request of 0 or more stores 0; reads reach the
// entry once it exists, while the relays and the descriptor wait for a new index.
TEST(TConstCaptureObjectSelector, AnIndexStoredBeforeTheTargetsLeavesTheRelaysUnset)
{
    CCaptureParam first;
    CCaptureParam second;
    first.GetInfo().SetMaxValue(10.0);
    first.GetInfo().SetName("first");
    first.SetValue(3.0);
    second.GetInfo().SetMaxValue(10.0);
    CConstParamSelector selector;
    std::string log;
    CEventLogger changed('V', log);
    selector.GetValueChangedEvent().Connect(changed);

    // The list is empty, so its length 0 is the upper limit and the request for 4 is stored as 0.
    selector.SetSelectedIndex(4);
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
    EXPECT_EQ(log, "V") << "-1 to 0 is a change, even without a target";
    log.clear();
    selector.AddTarget(&first);
    selector.AddTarget(&second);
    EXPECT_TRUE(selector.IsTargetValid());
    // The value is looked up in the list at the time of the read, so the late entry is found. The
    // descriptor is a copy made on a change of index, so its name is still empty.
    EXPECT_EQ(selector.GetValue(), 3.0);
    EXPECT_STREQ(selector.GetInfo().GetName(), "");
    first.SetValue(4.0);
    EXPECT_EQ(log, "");

    // Asking for 0 again would do nothing, as 0 is stored already. Going to 1 and back makes two
    // real changes, and the second one attaches the relays to first.
    selector.SetSelectedIndex(1);
    selector.SetSelectedIndex(0);
    EXPECT_STREQ(selector.GetInfo().GetName(), "first");
    log.clear();
    first.SetValue(5.0);
    EXPECT_EQ(log, "V");
    // changed is destroyed before selector, which still has a selection and would notify it from
    // its destructor.
    selector.GetValueChangedEvent().DisconnectAll(&changed);
}

TEST(TConstCaptureObjectSelector, DisconnectEmptiesTheListQuietlyAndKeepsTheLastDescriptor)
{
    SParamSelection s;
    s.selector.SetSelectedIndex(2);
    s.TakeLog();
    CNotificationCounter described(s.selector.GetInfo().GetEventProvider());

    // Unlike SetSelectedIndex(-1), this raises no value change and leaves the descriptor alone, so
    // listeners do not learn of it from the selector.
    s.selector.Disconnect();
    EXPECT_EQ(s.selector.GetSelectedIndex(), -1);
    EXPECT_FALSE(s.selector.IsTargetValid());
    EXPECT_EQ(s.TakeLog(), "");
    EXPECT_EQ(described.Take(), 0);
    EXPECT_STREQ(s.selector.GetInfo().GetName(), "p2");
    // With no target the value is the default of the kept descriptor, 0.5 * 2 = 1.0, and not the
    // 3.0 that the target still holds.
    EXPECT_EQ(s.selector.GetValue(), s.params[2].GetInfo().GetDefaultValue());

    // The target lives on and changes, but neither its events nor its descriptor reach the
    // selector any more.
    s.params[2].SetValue(-3.0);
    s.params[2].GetInfo().SetName("later");
    EXPECT_EQ(s.TakeLog(), "");
    EXPECT_STREQ(s.selector.GetInfo().GetName(), "p2");
    // The list is empty: a request stores at most its length, 0.
    s.selector.SetSelectedIndex(2);
    EXPECT_EQ(s.selector.GetSelectedIndex(), 0);
    EXPECT_FALSE(s.selector.IsTargetValid());
}

// The descriptor outlives a target destroyed after Disconnect: its metadata is no
// longer the target's.
TEST(TConstCaptureObjectSelector, TheDescriptorKeptAfterDisconnectOutlivesTheTarget)
{
    CConstParamSelector selector;
    {
        // The target and its metadata end with this block while the selector goes on, so nothing
        // it shows afterwards may point into them.
        CCaptureParam target;
        Corvel::Test::CFakeMetadata metadata("shown");
        target.GetInfo().SetMetadata(&metadata);
        selector.AddTarget(&target);
        selector.SetSelectedIndex(0);
        ASSERT_EQ(selector.GetInfo().GetMetadata(), target.GetInfo().GetMetadata());
        // Until here the selector borrowed the target's metadata object. Disconnect puts a copy in
        // its place, which is read below after the original is gone.
        selector.Disconnect();
        EXPECT_NE(selector.GetInfo().GetMetadata(), target.GetInfo().GetMetadata());
    }
    const auto* kept = dynamic_cast<const Corvel::Test::CFakeMetadata*>(selector.GetInfo().GetMetadata());
    ASSERT_NE(kept, nullptr);
    // CreateObject gives an object that must be returned through DestroyObject with the same ID,
    // as done at the end.
    void* name = kept->CreateObject("display_name", Corvel::Test::CFakeMetadata::kConstStringID, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(static_cast<Corvel::Test::CFakeMetadata::ConstString*>(name)->GetValue(), "shown");
    kept->DestroyObject(name, Corvel::Test::CFakeMetadata::kConstStringID);
}

TEST(TConstCaptureObjectSelector, DestroyingASelectionNotifiesOnceAndLeavesTheTargetFree)
{
    CCaptureParam target;
    std::string log;
    CEventLogger changed('V', log);
    {
        CConstParamSelector selector;
        selector.AddTarget(&target);
        selector.SetSelectedIndex(0);
        // Connected after the selection, so the log holds just what the destructor raises: one V
        // for leaving index 0.
        selector.GetValueChangedEvent().Connect(changed);
    }
    EXPECT_EQ(log, "V");
    // Nothing of the selector is left on the target's events (the sanitizer sees a use).
    target.GetInfo().SetMaxValue(2.0);
    target.SetValue(1.0);
    target.BeginCapture();
    EXPECT_EQ(log, "V");

    log.clear();
    {
        CConstParamSelector selector;
        selector.AddTarget(&target);
        selector.SetSelectedIndex(0);
        selector.GetValueChangedEvent().Connect(changed);
        selector.Disconnect();
    }
    EXPECT_EQ(log, "") << "a disconnected selector is at -1 already";
}

TEST(TConstCaptureObjectSelector, ANullEntryCountsAsNoTarget)
{
    CCaptureParam target;
    CConstParamSelector selector;
    // A null entry keeps its place in the list, so target gets index 1 and index 0 can be stored
    // without having a target.
    selector.AddTarget(nullptr);
    selector.AddTarget(&target);
    selector.SetSelectedIndex(0);
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
    EXPECT_FALSE(selector.IsTargetValid());
    EXPECT_EQ(selector.GetValueText(), nullptr);
    selector.SetSelectedIndex(1);
    EXPECT_TRUE(selector.IsTargetValid());
}

// A skin may list a selector among its own targets, or two selectors among each
// other's: reads must end rather than recurse.
TEST(TConstCaptureObjectSelector, SelectorsThatLeadBackToThemselvesDoNotRecurse)
{
    CConstParamSelector self;
    self.AddTarget(&self);
    // The index is stored, but the entry does not count as a target. If it did, a read would call
    // itself without end.
    self.SetSelectedIndex(0);
    EXPECT_FALSE(self.IsTargetValid()) << "a selector is not its own target";

    CCaptureParam param;
    param.GetInfo().SetMaxValue(10.0);
    param.SetValue(6.0);
    CConstParamSelector first;
    CConstParamSelector second;
    // first leads to second, and second leads back to first at index 0 or on to param at index 1.
    first.AddTarget(&second);
    second.AddTarget(&first);
    second.AddTarget(&param);
    // With param selected here, the chain from first over second ends at param and gives its 6.0.
    second.SetSelectedIndex(1);
    first.SetSelectedIndex(0);
    EXPECT_EQ(first.GetValue(), 6.0) << "a selector may stand for another one";
    // Closes the loop, so the 6.0 of param is out of reach and first falls back to its own
    // default.
    second.SetSelectedIndex(0);
    EXPECT_EQ(first.GetValue(), first.GetInfo().GetDefaultValue()) << "a loop reads as no target";
    EXPECT_FALSE(first.IsCaptured());
    EXPECT_EQ(std::unique_ptr<char[]>(second.GetValueText()), nullptr);
    // Locals are destroyed in reverse order, so second goes while first still lists it. Emptying
    // both lists beforehand leaves neither with a pointer to a destroyed selector.
    second.Disconnect();
    first.Disconnect();
}

// Two selectors closing a loop over a target with metadata: each shows the default
// descriptor while the loop lasts, and nothing borrowed is released under them.
TEST(TConstCaptureObjectSelector, SelectorsInALoopShowTheDefaultDescriptor)
{
    CCaptureParam target;
    Corvel::Test::CFakeMetadata metadata("locked");
    target.GetInfo().SetMetadata(&metadata);
    target.GetInfo().SetName("target");
    CConstParamSelector first;
    CConstParamSelector second;
    // first can show target at index 0 or second at index 1, while second can show just first.
    // Index 0 on first makes a chain, index 1 a loop.
    first.AddTarget(&target);
    first.AddTarget(&second);
    second.AddTarget(&first);

    first.SetSelectedIndex(0);
    second.SetSelectedIndex(0);
    EXPECT_STREQ(second.GetInfo().GetName(), "target") << "a chain without a loop shows its end";
    // The metadata pointer comes through first unchanged, so second borrows from a target that is
    // not in its own list.
    EXPECT_EQ(second.GetInfo().GetMetadata(), target.GetInfo().GetMetadata());

    // second keeps its index, yet it too must drop the metadata it borrowed through first once the
    // loop is closed.
    first.SetSelectedIndex(1);
    for (const CConstParamSelector* selector : {&first, &second})
    {
        EXPECT_STREQ(selector->GetInfo().GetName(), "");
        EXPECT_EQ(selector->GetInfo().GetMetadata(), nullptr);
    }

    // Again just first is changed, and the descriptor of second has to follow along the chain.
    first.SetSelectedIndex(0);
    EXPECT_STREQ(second.GetInfo().GetName(), "target") << "the loop is broken again";
    EXPECT_EQ(second.GetInfo().GetMetadata(), target.GetInfo().GetMetadata());
    // The lists are emptied before the selectors, which refer to each other, are destroyed.
    second.Disconnect();
    first.Disconnect();
}

} // namespace
} // namespace Corvel::DataModel
