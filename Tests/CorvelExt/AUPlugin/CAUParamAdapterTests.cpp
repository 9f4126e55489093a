/*
 * Tests the adapter that ties a described parameter to a parameter of an Audio Unit, and the
 * collections that build such adapters in bulk. The fixture opens a small store unit, listens to
 * its value and gesture events, and connects counters to the adapter's own events. Values set by
 * the core are scaled to 0..1 over the controller setting's range and written to the unit; values
 * from the host come in through SetFromHost and are not written back. The host hears value changes
 * only between the begin and the end of a gesture.
 */
#include "CorvelExt/AUPlugin/CAUParamAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Core/ICommand.h"
#include "CorvelExt/AUPlugin/CAUParamsAdapter.h"
#include "DataModel/CParamInfo.h"
#include "Platform/AudioUnit/AUBase.h"
#include "Platform/AudioUnit/AUPlugInDispatch.h"
#include "Platform/AudioUnit/AudioUnitHost.h"

namespace CorvelExt::AUPlugin
{
namespace
{

using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;

// Has to stay below the eight indexed parameters CStoreUnit creates, whose IDs run from 0 to 7.
constexpr AudioUnitParameterID kID = 3;

// A unit with eight indexed global parameters that only stores what it is given.
class CStoreUnit : public AUBase
{
public:
    explicit CStoreUnit(AudioComponentInstance instance) : AUBase(instance, 1, 1) {}
    void PostConstructor() override
    {
        // The base has to run first: it creates the global element that Globals() returns.
        AUBase::PostConstructor();
        Globals()->UseIndexedParameters(8);
    }
};

AudioComponent StoreComponent()
{
    // A function static, so the component is registered once per process and shared by every test
    // that opens a unit.
    static const AudioComponent component = []
    {
        const AudioComponentDescription description{MakeFourCharCode("aufx"), MakeFourCharCode("Tprm"),
                                                    MakeFourCharCode("Test"), 0, 0};
        return AudioComponentRegister(&description, CFSTR("Test: parameter store"), 1,
                                      &APFactory<AUBaseLookup, CStoreUnit>::Factory);
    }();
    return component;
}

// The parameter events the host's listener heard, in order.
struct CHeardEvent
{
    AudioUnitEventType type;
    AudioUnitParameterID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnit unit;
    bool operator==(const CHeardEvent&) const = default;
};

class CCounter : public Corvel::Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

// One adapter over a real parameter from 0 to 10 (default 1, unit dB) of an opened store
// unit, with a listener of the adapter's three parameter events.
class CAUParamAdapterTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(StoreComponent(), nullptr);
        ASSERT_EQ(AudioComponentInstanceNew(StoreComponent(), &unit), noErr);
        // Zero interval and zero granularity keep neighbouring value changes apart; the BSSE
        // gesture below counts on hearing both. The tests read heard right after each step without
        // running a loop, so they rely on Heard having been called by then.
        ASSERT_EQ(AUEventListenerCreate(&CAUParamAdapterTests::Heard, this, nullptr, nullptr, 0.0f, 0.0f,
                                        &listener),
                  noErr);
        for (AudioUnitEventType type :
             {kAudioUnitEvent_ParameterValueChange, kAudioUnitEvent_BeginParameterChangeGesture,
              kAudioUnitEvent_EndParameterChangeGesture})
        {
            AudioUnitEvent event{};
            event.mEventType = type;
            event.mArgument.mParameter = AudioUnitParameter{unit, kID, kAudioUnitScope_Global, 0};
            ASSERT_EQ(AUEventListenerAddEventType(listener, this, &event), noErr);
        }
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 0.0, 10.0);
    }

    // The adapter goes first because it holds the unit's handle, and the unit goes last. The null
    // checks matter because TearDown also runs after a SetUp that stopped at a failed assertion.
    void TearDown() override
    {
        adapter.reset();
        if (listener != nullptr)
            AUListenerDispose(listener);
        if (unit != nullptr)
            AudioComponentInstanceDispose(unit);
    }

    // Replaces the adapter and starts the records afresh, so one test can run many cases on the
    // same unit. The old adapter is dropped before its setting changes, and the counters are
    // cleared last so that only what follows is counted. The unit's stored parameter is not reset
    // here.
    void Build(const CParamInfo& info, double settingMin, double settingMax)
    {
        adapter.reset();
        setting.SetMin(settingMin);
        setting.SetMax(settingMax);
        adapter = std::make_unique<CAUParamAdapter>(unit, kAudioUnitScope_Global, 0, info, setting, kID);
        adapter->GetValueChangedEvent().Connect(changed);
        adapter->GetCaptureBegunEvent().Connect(begun);
        adapter->GetCaptureEndedEvent().Connect(ended);
        heard.clear();
        changed.count = 0;
        begun.count = 0;
        ended.count = 0;
    }

    static void Heard(void* refCon, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue)
    {
        auto* self = static_cast<CAUParamAdapterTests*>(refCon);
        const AudioUnitParameter& p = event->mArgument.mParameter;
        self->heard.push_back(
            CHeardEvent{event->mEventType, p.mParameterID, p.mScope, p.mElement, p.mAudioUnit});
    }

    std::vector<AudioUnitEventType> HeardTypes() const
    {
        std::vector<AudioUnitEventType> types;
        for (const CHeardEvent& e : heard)
            types.push_back(e.type);
        return types;
    }

    AudioUnitParameterValue UnitValue() const
    {
        // Starts outside the 0..1 host range, so a failed read cannot pass for a stored value.
        AudioUnitParameterValue value = -1.0f;
        EXPECT_EQ(AudioUnitGetParameter(unit, kID, kAudioUnitScope_Global, 0, &value), noErr);
        return value;
    }

    AudioUnit unit = nullptr;
    AUEventListenerRef listener = nullptr;
    Corvel::Audio::Plugin::CMIDICCSetting setting;
    CCounter changed;
    CCounter begun;
    CCounter ended;
    std::vector<CHeardEvent> heard;
    // Declared last and so destroyed first, before the setting and the counters it is connected
    // to, should TearDown not have reset it already.
    std::unique_ptr<CAUParamAdapter> adapter;
};

TEST_F(CAUParamAdapterTests, StartsAtTheDescriptionsDefaultWithoutTellingTheHost)
{
    EXPECT_EQ(adapter->GetID(), kID);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 1.0);
    // The default 1.0 on a range of 0 to 10 is 0.1 for the host.
    EXPECT_FLOAT_EQ(adapter->ToHostValue(1.0), 0.1f);
    EXPECT_STREQ(adapter->GetInfo().GetName(), "Gain");
    EXPECT_STREQ(adapter->GetInfo().GetUnit(), "dB");
    EXPECT_FALSE(adapter->IsCaptured());
    // The unit still holds its initial 0 and not 0.1: building an adapter does not write the
    // default to the unit.
    EXPECT_EQ(UnitValue(), 0.0f);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CAUParamAdapterTests, SetValueStoresTheHostValueInTheUnitOnlyOnRealChanges)
{
    struct CCase
    {
        const char* name;
        double value;
        int notifications;
        double stored;
        AudioUnitParameterValue unitValue;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A value beyond the range is stored as given, 20.0, and only its host value is clamped to
    // 1.0. NaN is dropped: no notification, and the default stays. Setting the current value does
    // not touch the unit, which is why 0.0 is expected there.
    const CCase cases[] = {
        {"current value", 1.0, 0, 1.0, 0.0f},
        {"new value", 5.0, 1, 5.0, 0.5f},
        {"beyond the range", 20.0, 1, 20.0, 1.0f},
        {"not a number", nan, 0, 1.0, 0.0f},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 0.0, 10.0);
        // The unit outlives Build, so without this the 0.5 of one case would still be there in the
        // next and hide a missing or an extra write.
        AudioUnitSetParameter(unit, kID, kAudioUnitScope_Global, 0, 0.0f, 0);
        adapter->SetValue(c.value);
        EXPECT_EQ(changed.count.load(), c.notifications);
        EXPECT_DOUBLE_EQ(adapter->GetValue(), c.stored);
        EXPECT_FLOAT_EQ(UnitValue(), c.unitValue);
        // A value outside a gesture is no parameter event.
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(CAUParamAdapterTests, GesturesReachTheHostOncePerGesture)
{
    struct CCase
    {
        const char* steps; // B: begin, V: value with host notification, S: the core's SetValue, E: end
        std::vector<AudioUnitEventType> events;
        int begun;
        int ended;
    };
    // Event 0 is a value change, 1 a begin and 2 an end. SBE shows that a value set before the
    // gesture is not reported, BBVEE that doubled begins and ends make a single gesture, and E
    // alone that an end without a begin does nothing.
    const CCase cases[] = {
        {"BVE", {1, 0, 2}, 1, 1}, {"BSE", {1, 0, 2}, 1, 1},     {"BSSE", {1, 0, 0, 2}, 1, 1},
        {"SBE", {1, 2}, 1, 1},    {"BBVEE", {1, 0, 2}, 1, 1},   {"E", {}, 0, 0},
        {"V", {}, 0, 0},          {"BEBE", {1, 2, 1, 2}, 2, 2}, {"B", {1}, 1, 0},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.steps);
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 0.0, 10.0);
        // Starts away from the default 1.0 and grows with each step, so every S or V is a real
        // change: BSSE sets 2.0 and then 3.0. A repeated value would not count as one.
        double value = 2.0;
        for (const char* step = c.steps; *step != 0; ++step)
        {
            if (*step == 'B')
                adapter->BeginCapture();
            else if (*step == 'E')
                adapter->EndCapture();
            else if (*step == 'S')
                adapter->SetValue(value++);
            else
                adapter->SetValueAndNotifyHost(value++);
        }
        EXPECT_EQ(HeardTypes(), c.events);
        for (const CHeardEvent& e : heard)
        {
            EXPECT_EQ(e.id, kID);
            EXPECT_EQ(e.scope, kAudioUnitScope_Global);
            EXPECT_EQ(e.element, 0u);
            EXPECT_EQ(e.unit, unit);
        }
        EXPECT_EQ(begun.count.load(), c.begun);
        EXPECT_EQ(ended.count.load(), c.ended);
    }
}

TEST_F(CAUParamAdapterTests, ValueFromTheHostIsStoredWithoutCallingBack)
{
    // The host's current value (the default's) changes nothing.
    adapter->SetFromHost(0.1f);
    // As a float 0.1 is slightly more than a tenth, so scaled back it is not exactly 1.0; it must
    // still count as the current value.
    EXPECT_EQ(changed.count.load(), 0);

    adapter->SetFromHost(0.5f);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 5.0);
    EXPECT_EQ(changed.count.load(), 1);
    // The unit's parameter is the host's to set: the adapter does not write it back.
    EXPECT_EQ(UnitValue(), 0.0f);

    // NaN from the host is ignored as well, and the 5.0 that came from 0.5 on the 0 to 10 range
    // stays.
    adapter->SetFromHost(std::numeric_limits<float>::quiet_NaN());
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 5.0);
    EXPECT_EQ(changed.count.load(), 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CAUParamAdapterTests, EchoOfTheCoresValueIsNoChange)
{
    // A value whose host float is not exact: the host hands back the float it stored.
    Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 3.0, 1.0), 0.0, 3.0);
    // 2/3 on a range of 0 to 3 is 2/9 for the host, which a float can only approximate. Scaled
    // back it misses 2/3 slightly, so taking the echo as a new value would fire a second change
    // and lose the exact double.
    adapter->SetValue(1.0 / 3.0 * 2.0);
    ASSERT_EQ(changed.count.load(), 1);
    adapter->SetFromHost(UnitValue());
    EXPECT_EQ(changed.count.load(), 1);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 2.0 / 3.0);
}

TEST_F(CAUParamAdapterTests, HostScaleFollowsTheControllerSetting)
{
    struct CCase
    {
        double settingMin;
        double settingMax;
        double value;
        AudioUnitParameterValue host;
    };
    // The scale comes from the setting's range and not the parameter's 0 to 10: with 2 to 6, 4.0
    // gives (4 - 2) / (6 - 2) = 0.5. 1.0 and 9.0 are valid parameter values outside that range and
    // clamp to its ends.
    const CCase cases[] = {
        {0.0, 10.0, 2.5, 0.25f},
        {2.0, 6.0, 4.0, 0.5f},
        {2.0, 6.0, 1.0, 0.0f},
        {2.0, 6.0, 9.0, 1.0f},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), c.settingMin,
              c.settingMax);
        EXPECT_FLOAT_EQ(adapter->ToHostValue(c.value), c.host);
    }
    Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 2.0, 6.0);
    // The way back uses the same range: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_DOUBLE_EQ(adapter->FromHostValue(0.25f), 3.0);
}

TEST_F(CAUParamAdapterTests, TextsGoThroughTheDescription)
{
    // The text is a new array that the caller owns and must release with delete[].
    char* text = adapter->GetValueAsText();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find(" dB"), std::string::npos) << text;
    delete[] text;

    EXPECT_TRUE(adapter->SetValueFromText("7"));
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 7.0);
    EXPECT_FLOAT_EQ(UnitValue(), 0.7f);
    // Text is clamped before it is stored, unlike SetValue, which keeps 20.0 as given.
    EXPECT_TRUE(adapter->SetValueFromText("70")) << "clamped to the range";
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 10.0);
    // Text that is not a number returns false and leaves the value alone.
    EXPECT_FALSE(adapter->SetValueFromText("loud"));
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 10.0);
}

TEST(CAUParamAdapterWithoutUnit, WorksWithoutReportingAnywhere)
{
    Corvel::Audio::Plugin::CMIDICCSetting setting;
    setting.SetMin(0.0);
    setting.SetMax(1.0);
    // With a null unit there is nothing to write to or notify, yet the value must still change and
    // the gesture must still open and close.
    CAUParamAdapter adapter(nullptr, kAudioUnitScope_Global, 0,
                            CParamInfo(kParamBoolean, "On", "", nullptr, nullptr, 0.0, 1.0, 0.0), setting, 0);
    adapter.BeginCapture();
    adapter.SetValueAndNotifyHost(1.0);
    adapter.EndCapture();
    EXPECT_DOUBLE_EQ(adapter.GetValue(), 1.0);
    EXPECT_FALSE(adapter.IsCaptured());
}

// ---- the two collections --------------------------------------------------------------------

class CParamInfoList : public Corvel::Containers::IConstVector<Corvel::DataModel::Objects::IConstParamInfo>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(infos.size()); }
    // The index must lie between 0 and GetCount() - 1; it is not checked here.
    const Corvel::DataModel::Objects::IConstParamInfo& GetAt(std::int32_t index) const override
    {
        return *infos[static_cast<std::size_t>(index)];
    }
    std::vector<std::unique_ptr<CParamInfo>> infos;
};

TEST(CAUParamsAdapter, FillMakesOneAdapterPerParameterWithConsecutiveIds)
{
    CParamInfoList infos;
    infos.infos.push_back(
        std::make_unique<CParamInfo>(kParamBoolean, "Bypass", "", nullptr, nullptr, 0.0, 1.0, 0.0));
    infos.infos.push_back(
        std::make_unique<CParamInfo>(kParamReal, "Freq", "Hz", nullptr, nullptr, 20.0, 220.0, 70.0));
    infos.infos.push_back(
        std::make_unique<CParamInfo>(kParamInteger, "Mode", "", nullptr, nullptr, 0.0, 4.0, 2.0));
    Corvel::Audio::Plugin::CMIDICCSettings settings;
    // One setting per parameter, because the shorter list decides how many adapters are made. The
    // first one keeps its default range.
    settings.SetSize(3);
    settings[1].SetMin(20.0);
    settings[1].SetMax(220.0);
    settings[2].SetMin(0.0);
    settings[2].SetMax(4.0);

    for (AudioUnitParameterID firstID : {0u, 5u})
    {
        // New collections for each first ID, because a collection can be filled only once.
        CAUParamsAdapter inputs;
        ASSERT_TRUE(inputs.Fill(nullptr, kAudioUnitScope_Global, 0, infos, settings, firstID));
        ASSERT_EQ(inputs.GetCount(), 3);
        for (std::int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(inputs.GetAdapter(i).GetID(), firstID + static_cast<AudioUnitParameterID>(i));
            EXPECT_STREQ(inputs.GetAt(i).GetInfo().GetName(),
                         infos.infos[static_cast<std::size_t>(i)]->GetName());
            EXPECT_DOUBLE_EQ(inputs.GetAt(i).GetValue(),
                             infos.infos[static_cast<std::size_t>(i)]->GetDefaultValue());
            // The adapter refers to the caller's setting and does not copy it, so the settings
            // must outlive the collection and stay where they are.
            EXPECT_EQ(&inputs.GetAdapter(i).GetControlSettings(), &settings[i]);
        }
        // (120 - 20) / (220 - 20) = 0.5, which shows that the second adapter got the second
        // setting.
        EXPECT_FLOAT_EQ(inputs.GetAdapter(1).ToHostValue(120.0), 0.5f);
        // The refused second Fill must leave the three existing adapters in place, neither adding
        // to them nor clearing them.
        EXPECT_FALSE(inputs.Fill(nullptr, kAudioUnitScope_Global, 0, infos, settings, firstID))
            << "a filled collection is not filled twice";
        EXPECT_EQ(inputs.GetCount(), 3);

        CConstAUParamsAdapter outputs;
        // Output IDs continue after the three inputs: with a first ID of 5 the inputs take 5 to 7
        // and the outputs 8 to 10.
        ASSERT_TRUE(outputs.Fill(nullptr, kAudioUnitScope_Global, 0, infos, settings, firstID + 3));
        ASSERT_EQ(outputs.GetCount(), 3);
        EXPECT_EQ(outputs.GetAdapter(2).GetID(), firstID + 5);
    }
}

TEST(CAUParamsAdapter, ShorterSettingsListBoundsTheAdapters)
{
    CParamInfoList infos;
    for (int k = 0; k < 4; ++k)
        infos.infos.push_back(
            std::make_unique<CParamInfo>(kParamReal, "P", "", nullptr, nullptr, 0.0, 1.0, 0.0));
    Corvel::Audio::Plugin::CMIDICCSettings settings;
    settings.SetSize(2);
    CAUParamsAdapter inputs;
    inputs.Fill(nullptr, kAudioUnitScope_Global, 0, infos, settings, 0);
    // Four parameters but two settings: the last two parameters get no adapter, since there is no
    // setting for them to refer to.
    EXPECT_EQ(inputs.GetCount(), 2);
}

} // namespace
} // namespace CorvelExt::AUPlugin
