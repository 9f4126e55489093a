/*
 * Tests the adapters that turn a getter and setter of a host object into a capture object with a
 * descriptor, a change event and a gesture state. Numeric properties travel as double and are
 * converted to the host's type on a write and back on a read, while strings pass as plain
 * pointers. CValueHost plays the host, and its write counter tells a write that arrived from one
 * that was dropped. CEventLogger appends a letter to a string per notification, so the number and
 * order of events can be compared as text. The change event and the gesture state can belong to
 * the wrapper or be handed in, and both arrangements are covered.
 */
#include "DataModel/TCaptureValueWrapper.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Core/CCharString.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TConstCaptureValueWrapper.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/Support/NonFiniteValues.h"
#include "Tests/Support/TakeText.h"

namespace Corvel::DataModel {
namespace {

using Objects::CParamInfo;
using Objects::CStringInfo;
using Objects::IConstParamInfo;
using Objects::IConstStringInfo;
using Test::CEventLogger;
using Test::kNaN;
using Test::TakeText;

enum class EMode
{
    kOff = 0,
    kSlow = 1,
    kFast = 2,
};

// A host with one property of each type the wrappers convert. Setters count their calls
// so a test sees whether a write reached the host.
class CValueHost
{
public:
    virtual ~CValueHost() = default;

    bool GetFlag() const { return m_Flag; }
    void SetFlag(bool value)
    {
        m_Flag = value;
        // Counted even if the value is the same as before, so writing 0.25 twice gives 2.
        ++m_Writes;
    }
    int GetCount() const { return m_Count; }
    // A status result, which the wrapper ignores.
    bool SetCount(int value)
    {
        m_Count = value;
        ++m_Writes;
        return true;
    }
    long long GetTicks() const { return m_Ticks; }
    void SetTicks(long long value)
    {
        m_Ticks = value;
        ++m_Writes;
    }
    float GetRatio() const { return m_Ratio; }
    void SetRatio(float value)
    {
        m_Ratio = value;
        ++m_Writes;
    }
    double GetGain() const { return m_Gain; }
    void SetGain(double value)
    {
        m_Gain = value;
        ++m_Writes;
    }
    EMode GetMode() const { return m_Mode; }
    // Takes an int although GetMode returns EMode, which is why its wrapper needs a setter type
    // that differs from the getter type.
    void SetMode(int value)
    {
        m_Mode = static_cast<EMode>(value);
        ++m_Writes;
    }
    // Null until a label is set; keeps its own copy.
    const char* GetLabel() const { return m_HasLabel ? m_Label.GetString() : nullptr; }
    void SetLabel(const char* text)
    {
        // Kept apart from the text because no label and an empty label must read differently:
        // after null GetLabel returns nullptr, after "" it returns the stored empty string.
        m_HasLabel = text != nullptr;
        m_Label = text;
        ++m_Writes;
    }
    // Not const, and virtual: a derived host's override is what the wrapper calls.
    virtual double GetLevel() { return 1.0; }

    // One counter for the whole host, so writes through wrappers of different properties add up
    // here.
    int m_Writes = 0;
    bool m_Flag = false;
    int m_Count = 0;
    long long m_Ticks = 0;
    float m_Ratio = 0.0f;
    double m_Gain = 0.0;
    EMode m_Mode = EMode::kOff;
    bool m_HasLabel = false;
    Core::CCharString m_Label;
};

// Returns a level that differs from the 1.0 of its base, so the number read tells which of the two
// getters ran.
class CDerivedHost : public CValueHost
{
public:
    double GetLevel() override { return 7.0; }
};

// SetT is the setter's parameter type. It equals T except for the enumeration, which is read as
// EMode and written as int.
template <class T, class SetT = T>
using TParamWrapper = TCaptureValueWrapper<CValueHost, IConstParamInfo, CParamInfo, T, SetT>;
using CStringWrapper =
    TCaptureValueWrapper<CValueHost, IConstStringInfo, CStringInfo, const char*, const char*>;

// Read-only wrappers implement the read-only object interfaces only.
static_assert(
    std::is_convertible_v<TConstCaptureValueWrapper<CValueHost, IConstParamInfo, CParamInfo, double>*,
                          TIConstCaptureObject<double, IConstParamInfo>*>);
static_assert(
    !std::is_convertible_v<TConstCaptureValueWrapper<CValueHost, IConstParamInfo, CParamInfo, double>*,
                           TICaptureObject<double, IConstParamInfo>*>);
static_assert(!std::is_convertible_v<
              TConstCaptureValueWrapper<CValueHost, IConstParamInfo, CParamInfo, double>*, Core::ICapture*>);
// The counterpart of the checks above: with a setter the same descriptor types do convert to the
// writable interface.
static_assert(std::is_convertible_v<TParamWrapper<double>*, TICaptureObject<double, IConstParamInfo>*>);

TEST(TCaptureValueWrapperTests, BuildsAnEmptyRealDescriptorThatTheCreatorConfigures)
{
    CValueHost host;
    TParamWrapper<double> wrapper(&host, &CValueHost::GetGain, &CValueHost::SetGain);
    // This reference is kept across the CopyFrom below. Reading 9.0 through it afterwards shows
    // that the descriptor is changed in place and not replaced.
    const IConstParamInfo& info = wrapper.GetInfo();
    EXPECT_EQ(info.GetValueType(), Objects::kParamReal);
    EXPECT_STREQ(info.GetName(), "");
    // Both bounds start at 0, and text input is clamped to them. A creator must widen the range
    // before "42" can arrive as anything but 0.
    EXPECT_EQ(info.GetMinValue(), 0.0);
    EXPECT_EQ(info.GetMaxValue(), 0.0);
    EXPECT_EQ(info.GetMetadata(), nullptr);

    const CParamInfo configured(Objects::kParamInteger, "width", "px", nullptr, nullptr, 1.0, 9.0, 4.0);
    wrapper.GetInfo().CopyFrom(configured);
    EXPECT_STREQ(wrapper.GetObjectInfo().GetName(), "width");
    // The cast gives both sides the same pointer type. Equal addresses mean one descriptor behind
    // both accessors, so configuring it through GetInfo is enough.
    EXPECT_EQ(&wrapper.GetObjectInfo(), static_cast<const IConstObjectInfo*>(&wrapper.GetInfo()));
    EXPECT_EQ(info.GetMaxValue(), 9.0);
    // Reading asks the host, not the descriptor.
    host.m_Gain = 2.5;
    EXPECT_EQ(wrapper.GetValue(), 2.5);
}

TEST(TCaptureValueWrapperTests, WithoutHostReadsTheDefaultAndOnlyNotifies)
{
    std::string log;
    CEventLogger changed('c', log);
    TParamWrapper<double> wrapper(nullptr, &CValueHost::GetGain, &CValueHost::SetGain);
    wrapper.GetInfo().SetMaxValue(10.0);
    wrapper.GetInfo().SetDefaultValue(3.5);
    wrapper.GetValueChangedEvent().Connect(changed);

    EXPECT_EQ(wrapper.GetValue(), 3.5);
    // There is no host to store 8.0, yet the wrapper's own event is still raised. The read that
    // follows gives the default 3.5 again, so the written value is not kept anywhere.
    wrapper.SetValue(8.0);
    EXPECT_EQ(log, "c");
    EXPECT_EQ(wrapper.GetValue(), 3.5);

    // For strings the fallback is the descriptor's default text, as the default value is for
    // numbers.
    CStringWrapper text(nullptr, &CValueHost::GetLabel, &CValueHost::SetLabel);
    text.GetInfo().SetDefaultText("untitled");
    EXPECT_STREQ(text.GetValue(), "untitled");

    // Missing accessors count as a missing host.
    CValueHost host;
    host.m_Gain = 6.0;
    // The host holds 6.0, but without a getter the read gives the default 1.5, and without a
    // setter the write of 2.0 leaves m_Writes at 0.
    TParamWrapper<double> noGetter(&host, nullptr, nullptr);
    noGetter.GetInfo().SetDefaultValue(1.5);
    EXPECT_EQ(noGetter.GetValue(), 1.5);
    noGetter.SetValue(2.0);
    EXPECT_EQ(host.m_Writes, 0);
}

TEST(TCaptureValueWrapperTests, OwnedEventNotifiesOnEveryWriteAndAGivenOneNever)
{
    CValueHost host;
    std::string log;
    CEventLogger owned('o', log);
    CEventLogger given('g', log);

    TParamWrapper<double> wrapper(&host, &CValueHost::GetGain, &CValueHost::SetGain);
    wrapper.GetValueChangedEvent().Connect(owned);
    wrapper.SetValue(0.25);
    // The same value again: the wrapper does not compare it with the current one, so the host is
    // written and the listener told a second time.
    wrapper.SetValue(0.25);
    EXPECT_EQ(log, "oo");
    EXPECT_EQ(host.m_Writes, 2);

    // The host's own event: the host raises it when its property changes.
    Core::CEventProvider hostEvent;
    hostEvent.Connect(given);
    TParamWrapper<double> shared(&host, &CValueHost::GetGain, &CValueHost::SetGain, &hostEvent);
    // The wrapper hands out the given event itself, so a listener connected through the wrapper is
    // connected to the host's event.
    EXPECT_EQ(&shared.GetValueChangedEvent(), static_cast<Core::IEventProvider*>(&hostEvent));
    log.clear();
    shared.SetValue(0.75);
    // CValueHost raises no event itself, so an empty log means the wrapper left the notification
    // to the host. If it notified as well, a host that raises its own event would tell listeners
    // twice for one write.
    EXPECT_EQ(log, "");
    EXPECT_EQ(host.m_Gain, 0.75);
}

TEST(TCaptureValueWrapperTests, WritesConvertToTheHostType)
{
    CValueHost host;
    TParamWrapper<bool> flag(&host, &CValueHost::GetFlag, &CValueHost::SetFlag);
    // Numbers other than 0 give true, negative ones and fractions included. -0.0 compares equal to
    // 0 and gives false. NaN gives false too, although NaN != 0 is true in C++, so a bare
    // comparison with 0 would not be enough.
    const struct
    {
        double value;
        bool expected;
    } flags[] = {{0.5, true}, {0.0, false}, {-0.0, false}, {kNaN, false}, {-3.0, true}};
    for (const auto& c : flags)
    {
        // Set to the opposite first, so a write that never arrives fails the check instead of
        // passing by chance.
        host.m_Flag = !c.expected;
        flag.SetValue(c.value);
        EXPECT_EQ(host.m_Flag, c.expected) << c.value;
    }

    TParamWrapper<int> count(&host, &CValueHost::GetCount, &CValueHost::SetCount);
    // Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2. Numbers beyond the range of int stop
    // at its limits, and NaN becomes 0. A plain cast from double to int is undefined for the last
    // four rows, so the wrapper has to sort them out before converting.
    const struct
    {
        double value;
        int expected;
    } counts[] = {{2.9, 2},
                  {-2.9, -2},
                  {kNaN, 0},
                  {1e12, std::numeric_limits<int>::max()},
                  {-1e12, std::numeric_limits<int>::min()},
                  {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()}};
    for (const auto& c : counts)
    {
        host.m_Count = 12345;
        count.SetValue(c.value);
        EXPECT_EQ(host.m_Count, c.expected) << c.value;
    }

    TParamWrapper<long long> ticks(&host, &CValueHost::GetTicks, &CValueHost::SetTicks);
    // A whole number below 2^53 in size, so double holds it exactly and the result can be compared
    // digit by digit.
    ticks.SetValue(-3.7e15);
    EXPECT_EQ(host.m_Ticks, -3700000000000000LL);
    // The largest long long is about 9.22e18, so 1e19 is held at that limit.
    ticks.SetValue(1e19);
    EXPECT_EQ(host.m_Ticks, std::numeric_limits<long long>::max());
    ticks.SetValue(kNaN);
    EXPECT_EQ(host.m_Ticks, 0);

    TParamWrapper<float> ratio(&host, &CValueHost::GetRatio, &CValueHost::SetRatio);
    // Narrowed to the nearest float, hence the comparison with 0.1f and not with 0.1.
    ratio.SetValue(0.1);
    EXPECT_EQ(host.m_Ratio, 0.1f);

    // Enumerations are written through an int setter.
    TParamWrapper<EMode, int> mode(&host, &CValueHost::GetMode, &CValueHost::SetMode);
    // Cut to 2 like an int, and then cast to kFast by the setter. NaN takes the same way through 0
    // to kOff.
    mode.SetValue(2.7);
    EXPECT_EQ(host.m_Mode, EMode::kFast);
    mode.SetValue(kNaN);
    EXPECT_EQ(host.m_Mode, EMode::kOff);

    TParamWrapper<double> gain(&host, &CValueHost::GetGain, &CValueHost::SetGain);
    // A double needs no conversion. This also shows that SetValue does not clamp to the
    // descriptor's range, which is still 0 to 0 here; clamping belongs to SetValueFromText.
    gain.SetValue(-1e300);
    EXPECT_EQ(host.m_Gain, -1e300);
}

TEST(TCaptureValueWrapperTests, ReadsConvertFromTheHostType)
{
    CValueHost host;
    host.m_Flag = true;
    host.m_Count = -5;
    // 2^60 + 1 needs 61 significant bits and double has 53, so the wrapper reads 2^60. Large tick
    // counts can lose their lowest bits on the way through.
    host.m_Ticks = (1LL << 60) + 1;
    host.m_Ratio = 0.1f;
    host.m_Mode = EMode::kSlow;

    EXPECT_EQ((TParamWrapper<bool>(&host, &CValueHost::GetFlag, &CValueHost::SetFlag).GetValue()), 1.0);
    EXPECT_EQ((TParamWrapper<int>(&host, &CValueHost::GetCount, &CValueHost::SetCount).GetValue()), -5.0);
    EXPECT_EQ((TParamWrapper<long long>(&host, &CValueHost::GetTicks, &CValueHost::SetTicks).GetValue()),
              0x1p60);
    // Widening a float is exact and keeps its rounding error, so the result equals 0.1f and not
    // the double 0.1.
    EXPECT_EQ((TParamWrapper<float>(&host, &CValueHost::GetRatio, &CValueHost::SetRatio).GetValue()),
              static_cast<double>(0.1f));
    EXPECT_EQ((TParamWrapper<EMode, int>(&host, &CValueHost::GetMode, &CValueHost::SetMode).GetValue()), 1.0);

    // A getter that is neither const nor final: the override of the actual host runs.
    CDerivedHost derived;
    // The getter is named through CValueHost, but a call through a pointer to a virtual member
    // function is dispatched on the object, so the override in CDerivedHost answers.
    TConstCaptureValueWrapper<CValueHost, IConstParamInfo, CParamInfo, double> level(&derived,
                                                                                     &CValueHost::GetLevel);
    EXPECT_EQ(level.GetValue(), 7.0);
}

TEST(TCaptureValueWrapperTests, StringWrapperPassesTextsThrough)
{
    CValueHost host;
    std::string log;
    CEventLogger changed('c', log);
    CStringWrapper wrapper(&host, &CValueHost::GetLabel, &CValueHost::SetLabel);
    wrapper.GetValueChangedEvent().Connect(changed);

    // A null from an existing host is passed on as it is. The descriptor's default text does not
    // stand in for it.
    EXPECT_EQ(wrapper.GetValue(), nullptr);
    EXPECT_EQ(TakeText(wrapper.GetValueAsText()), "<null>");

    char typed[] = "Amp";
    wrapper.SetValue(typed);
    // Altering the caller's buffer after the write shows that the text was copied, which SetLabel
    // does through CCharString.
    typed[0] = 'X';
    EXPECT_STREQ(host.GetLabel(), "Amp");
    // The host's pointer itself, not a copy.
    EXPECT_EQ(wrapper.GetValue(), host.GetLabel());

    // A string wrapper does not parse: "12 dB" is stored whole, digits and unit alike.
    EXPECT_TRUE(wrapper.SetValueFromText("12 dB"));
    EXPECT_STREQ(host.GetLabel(), "12 dB");
    EXPECT_EQ(TakeText(wrapper.GetValueAsText()), "12 dB");
    wrapper.SetValue("");
    EXPECT_EQ(TakeText(wrapper.GetValueAsText()), "");
    // One letter each for SetValue("Amp"), SetValueFromText and SetValue(""). The reads in between
    // raise nothing.
    EXPECT_EQ(log, "ccc");
}

TEST(TCaptureValueWrapperTests, ValueTextAppendsANonEmptyUnit)
{
    CValueHost host;
    host.m_Gain = 0.5;
    TParamWrapper<double> wrapper(&host, &CValueHost::GetGain, &CValueHost::SetGain);
    // Two decimals, and no trailing space while the unit is empty. The 0.5 is shown although the
    // range is still 0 to 0, so formatting does not clamp.
    EXPECT_EQ(TakeText(wrapper.GetValueAsText()), "0.50");
    wrapper.GetInfo().SetUnit("dB");
    EXPECT_EQ(TakeText(wrapper.GetValueAsText()), "0.50 dB");
    EXPECT_EQ(TakeText(wrapper.GetValueText()), "0.50 dB");
}

TEST(TCaptureValueWrapperTests, ValueFromTextIsParsedClampedAndSet)
{
    CValueHost host;
    std::string log;
    CEventLogger changed('c', log);
    TParamWrapper<double> wrapper(&host, &CValueHost::GetGain, &CValueHost::SetGain);
    // Makes the range 0 to 10, as the minimum keeps its initial 0. The clamped results below
    // depend on it.
    wrapper.GetInfo().SetMaxValue(10.0);
    wrapper.GetValueChangedEvent().Connect(changed);
    host.m_Gain = 4.0;

    // An unreadable or null text is refused before the host is touched: the result is false, the
    // 4.0 stays, and there is neither a write nor an event.
    EXPECT_FALSE(wrapper.SetValueFromText("loud"));
    EXPECT_FALSE(wrapper.SetValueFromText(nullptr));
    EXPECT_EQ(host.m_Gain, 4.0);
    EXPECT_EQ(host.m_Writes, 0);
    EXPECT_EQ(log, "");

    // 25 is lowered to 10 and -3 raised to 0. A clamped number still counts as accepted, so the
    // result is true and the change is notified.
    EXPECT_TRUE(wrapper.SetValueFromText("25"));
    EXPECT_EQ(host.m_Gain, 10.0);
    EXPECT_TRUE(wrapper.SetValueFromText("-3"));
    EXPECT_EQ(host.m_Gain, 0.0);
    EXPECT_EQ(log, "cc");

    // A minimum above the maximum: the maximum wins for every readable text.
    TParamWrapper<int> count(&host, &CValueHost::GetCount, &CValueHost::SetCount);
    // The minimum is now 1 and the maximum still 0. The expected 0 is what comes out of raising to
    // the minimum first and lowering to the maximum last, as 0.5 goes to 1 and then to 0. The
    // other order would give 1.
    count.GetInfo().SetMinValue(1.0);
    for (const char* text : {"-7", "0.5", "3", "1e9"})
    {
        host.m_Count = 99;
        EXPECT_TRUE(count.SetValueFromText(text)) << text;
        EXPECT_EQ(host.m_Count, 0) << text;
    }
}

TEST(TCaptureValueWrapperTests, WorksThroughEachInterfaceFace)
{
    CValueHost host;
    TParamWrapper<int> wrapper(&host, &CValueHost::GetCount, &CValueHost::SetCount);
    // Without this the text "42" below would be clamped to 0.
    wrapper.GetInfo().SetMaxValue(100.0);

    // The references below reach one wrapper through different base interfaces, so what is set
    // through one must be visible through another.
    Core::TIValue<double>& value = wrapper;
    value.SetValue(3.0);
    EXPECT_EQ(static_cast<Core::TIConstValue<double>&>(wrapper).GetValue(), 3.0);

    TICaptureObject<double, IConstParamInfo>& object = wrapper;
    EXPECT_TRUE(object.SetValueFromText("42"));
    EXPECT_EQ(host.m_Count, 42);
    EXPECT_EQ(&object.GetInfo(), &static_cast<const IConstParamInfo&>(wrapper.GetInfo()));

    Core::ICapture& capture = wrapper;
    capture.BeginCapture();
    // The gesture was begun through ICapture and is seen through IConstCapture, so the two faces
    // share one state.
    EXPECT_TRUE(static_cast<Core::IConstCapture&>(wrapper).IsCaptured());
}

TEST(TCaptureValueWrapperTests, CaptureStateIsOwnedOrShared)
{
    std::string log;
    // Declared before the wrapper that they are connected to, so the listeners and their log
    // outlive its events.
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    CValueHost host;

    {
        TParamWrapper<double> wrapper(&host, &CValueHost::GetGain, &CValueHost::SetGain);
        wrapper.GetCaptureBegunEvent().Connect(begun);
        wrapper.GetCaptureEndedEvent().Connect(ended);
        wrapper.BeginCapture();
        // Two begins and two ends give one event each way, "be", and leave the wrapper idle.
        wrapper.BeginCapture();
        EXPECT_TRUE(wrapper.IsCaptured());
        wrapper.EndCapture();
        wrapper.EndCapture();
        EXPECT_FALSE(wrapper.IsCaptured());
        EXPECT_EQ(log, "be");
    }

    // The host control's own gesture state: a gesture on either side is seen by both,
    // and the wrapper leaves it as it was when it goes.
    // Owners delete wrappers through their object interface.
    Core::CCapture control;
    // The wrapper borrows control, which is declared first and so outlives it.
    auto wrapper = std::unique_ptr<TICaptureObject<double, IConstParamInfo>>(
        new TParamWrapper<double>(&host, &CValueHost::GetGain, &CValueHost::SetGain, nullptr, &control));
    control.BeginCapture();
    EXPECT_TRUE(wrapper->IsCaptured());
    wrapper->EndCapture();
    EXPECT_FALSE(control.IsCaptured());
    wrapper->BeginCapture();
    auto view = std::unique_ptr<TIConstCaptureObject<double, IConstParamInfo>>(
        new TConstCaptureValueWrapper<CValueHost, IConstParamInfo, CParamInfo, double>(
            &host, &CValueHost::GetGain, nullptr, &control));
    EXPECT_TRUE(view->IsCaptured());
    // The read-only view hands out the event of control itself, so its listeners hear gestures
    // begun on the host control.
    EXPECT_EQ(&view->GetCaptureBegunEvent(), &control.GetCaptureBegunEvent());
    // The gesture begun through wrapper is still open while the view and the wrapper are deleted.
    // Ending it is left to the owner of control.
    view.reset();
    wrapper.reset();
    EXPECT_TRUE(control.IsCaptured());
}

} // namespace
} // namespace Corvel::DataModel
