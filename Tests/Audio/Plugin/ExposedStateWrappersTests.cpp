/*
 * Checks the wrappers that present host and plug-in state as parameter objects holding a double.
 * The tests put a fake or real source on the stack, make a wrapper over its address, then write
 * through one side and read the other. Notifications are followed through a shared string, to
 * which loggers add one letter per event. Proxies hang on a manual timer that the tests tick
 * themselves, so the order of write, pause and tick is part of what is checked.
 */
#include "Audio/Plugin/ExposedStateWrappers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/Plugin/ICpuMeter.h"
#include "Audio/Plugin/ITransportControl.h"
#include "Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Core/CEventProvider.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamTimerProxy.h"
#include "DataModel/CConstCaptureParamTimerProxy.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TConstCaptureObjectTimerProxy.h"
#include "DataModel/TValue.h"
#include "System/CMTEventProvider.h"
#include "Tests/Audio/Plugin/FakeHostControls.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamTimerProxy;
using DataModel::Objects::CConstCaptureParamTimerProxy;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstStringInfo;
using Test::CEventLogger;
using Test::CFakeEngine;
using Test::CFakeMeter;
using Test::CManualTimerProvider;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Writes convert from the model's double to the host's type: bools are true exactly
// when the value is not 0 (NaN false), integers truncate toward zero, and a sample
// position is exact up to 2^53.
TEST(ExposedStateWrappersTests, WritesConvertToTheHostsTypes)
{
    // The wrappers get a plain pointer to the engine, so it is declared first: locals are
    // destroyed in reverse order, and the engine then outlives them.
    CFakeEngine engine;
    std::unique_ptr<IParamObject> playing(CreateTransportWrapper(&engine, ETransportValue::kPlaying, nullptr));
    std::unique_ptr<IParamObject> running(CreateEngineRunningWrapper(&engine, nullptr));
    std::unique_ptr<IParamObject> top(CreateTransportWrapper(&engine, ETransportValue::kTimeSignatureTop, nullptr));
    std::unique_ptr<IParamObject> position(CreateTransportWrapper(&engine, ETransportValue::kPosition, nullptr));
    std::unique_ptr<IParamObject> tempo(CreateTransportWrapper(&engine, ETransportValue::kTempo, nullptr));

    // 0.5 tells a comparison with 0 from a truncation, which would give false. NaN compares
    // unequal to 0, so a bare value != 0 would turn it into true.
    const struct
    {
        double value;
        bool expected;
    } bools[] = {{0.5, true}, {-0.0, false}, {0.0, false}, {kNaN, false}, {-1.0, true}};
    for (const auto& c : bools)
    {
        // Both fields start at the opposite of the expected result, so a SetValue that stored
        // nothing would fail: for 0.5 they are false before the write and must be true after it.
        engine.m_Playing = !c.expected;
        engine.m_Running = !c.expected;
        playing->SetValue(c.value);
        running->SetValue(c.value);
        EXPECT_EQ(engine.m_Playing, c.expected) << c.value;
        EXPECT_EQ(engine.m_Running, c.expected) << c.value;
        // Reading gives the stored bool, not the number written: 0.5 comes back as 1.0.
        EXPECT_EQ(playing->GetValue(), c.expected ? 1.0 : 0.0);
    }

    // -2.9 tells truncation from rounding down, which would give -3, and 2.9 tells it from
    // rounding to the nearest, which would give 3.
    const struct
    {
        double value;
        std::int32_t expected;
    } ints[] = {{2.9, 2}, {-2.9, -2}, {7.0, 7}};
    for (const auto& c : ints)
    {
        top->SetValue(c.value);
        EXPECT_EQ(engine.m_Top, c.expected) << c.value;
        EXPECT_EQ(top->GetValue(), static_cast<double>(c.expected));
    }

    // 1e10 is beyond the largest 32-bit integer, 2147483647, so a conversion through one would
    // show here.
    position->SetValue(1e10);
    EXPECT_EQ(engine.m_Position, 10000000000LL);
    EXPECT_EQ(position->GetValue(), 1e10);
    position->SetValue(-2.9);
    EXPECT_EQ(engine.m_Position, -2);

    tempo->SetValue(97.5);
    EXPECT_EQ(engine.m_Tempo, 97.5);
    tempo->SetValue(1e6);
    EXPECT_EQ(engine.m_Tempo, 1e6) << "no clamping to the descriptor's range on SetValue";
}

// Where the host's event is bound, only the host notifies (and only real changes);
// where none is, the wrapper's own provider tells every write.
TEST(ExposedStateWrappersTests, HandedInProvidersAreTheHostsToNotify)
{
    CFakeEngine engine;
    std::string log;
    CEventLogger tempoChanged('t', log);
    CEventLogger positionChanged('p', log);
    std::unique_ptr<IParamObject> tempo(CreateTransportWrapper(&engine, ETransportValue::kTempo, nullptr));
    std::unique_ptr<IParamObject> position(CreateTransportWrapper(&engine, ETransportValue::kPosition, nullptr));
    // Comparing addresses proves that the wrapper hands out the engine's own provider and not one
    // that forwards to it.
    EXPECT_EQ(&tempo->GetValueChangedEvent(), static_cast<Core::IEventProvider*>(&engine.m_TempoEvent));
    tempo->GetValueChangedEvent().Connect(tempoChanged);
    position->GetValueChangedEvent().Connect(positionChanged);

    // The fake starts at 120.0, so this write changes nothing and its setter returns before
    // notifying.
    tempo->SetValue(120.0);
    EXPECT_EQ(log, "") << "the same tempo: the host does not notify, nor does the wrapper";
    tempo->SetValue(90.0);
    EXPECT_EQ(log, "t");
    // The position already is 0 and the fake's SetPosition notifies nothing, so both p entries
    // come from the wrapper, one per write.
    position->SetValue(0.0);
    position->SetValue(0.0);
    EXPECT_EQ(log, "tpp");

    // The time signature's two values share one event.
    std::unique_ptr<IParamObject> top(CreateTransportWrapper(&engine, ETransportValue::kTimeSignatureTop, nullptr));
    std::unique_ptr<IParamObject> bottom(
        CreateTransportWrapper(&engine, ETransportValue::kTimeSignatureBottom, nullptr));
    // A listener connected to either value therefore hears changes of both and has to read them to
    // learn which one moved.
    EXPECT_EQ(&top->GetValueChangedEvent(), &bottom->GetValueChangedEvent());

    // A MIDI setting written with its current value tells nobody.
    CMIDICCSetting setting;
    std::unique_ptr<IParamObject> channel(CreateMIDISettingWrapper(&setting, EMIDISettingValue::kChannel, nullptr));
    CEventLogger settingChanged('m', log);
    channel->GetValueChangedEvent().Connect(settingChanged);
    log.clear();
    channel->SetValue(setting.GetChannel());
    EXPECT_EQ(log, "");
    // 5.7 is stored as 5, and the single m shows that the change is told once, not by the setting
    // and the wrapper both.
    channel->SetValue(5.7);
    EXPECT_EQ(setting.GetChannel(), 5);
    EXPECT_EQ(log, "m");
}

// The wrappers share one setting, and it is read directly after all the writes. Minimum and
// maximum bound the wrong way round would still read back what they wrote, but GetMin would then
// give 6.25 instead of -12.5.
TEST(ExposedStateWrappersTests, EachMIDISettingValueBindsItsOwnAccessors)
{
    CMIDICCSetting setting;
    const struct
    {
        EMIDISettingValue which;
        double write;
        double readBack;
    } cases[] = {
        {EMIDISettingValue::kChannel, 3.0, 3.0},
        {EMIDISettingValue::kControllerNumber, 74.9, 74.0},
        {EMIDISettingValue::kMin, -12.5, -12.5},
        {EMIDISettingValue::kMax, 6.25, 6.25},
        {EMIDISettingValue::kEnabled, 0.5, 1.0},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<IParamObject> wrapper(CreateMIDISettingWrapper(&setting, c.which, nullptr));
        wrapper->SetValue(c.write);
        EXPECT_EQ(wrapper->GetValue(), c.readBack) << static_cast<int>(c.which);
    }
    EXPECT_EQ(setting.GetNumber(), 74);
    EXPECT_EQ(setting.GetMin(), -12.5);
    EXPECT_EQ(setting.GetMax(), 6.25);
    EXPECT_TRUE(setting.IsMIDIEnabled());
}

// Read-only values: the plug-in core's observable values with their own events, the
// CPU meter without one, the last MIDI message through its proxy. The descriptor is
// copied; without a host the descriptor's default shows.
TEST(ExposedStateWrappersTests, ReadOnlyValuesAndDescriptors)
{
    CParamInfo info(DataModel::Objects::kParamReal, "Sample Rate", "Hz", nullptr, nullptr, 0.0, 192000.0, 44100.0);
    Core::TValue<double, System::CMTEventProvider> sampleRate(48000.0);
    std::unique_ptr<IConstParamObject> rate(CreateConstValueWrapper(&sampleRate, &info));
    EXPECT_EQ(rate->GetValue(), 48000.0);
    EXPECT_STREQ(rate->GetInfo().GetName(), "Sample Rate");
    EXPECT_EQ(&rate->GetValueChangedEvent(), &sampleRate.GetValueChangedEvent());
    // The cast names the value type: the function takes double and int values alike, and a bare
    // nullptr would not tell which is meant.
    std::unique_ptr<IConstParamObject> noHost(
        CreateConstValueWrapper(static_cast<Core::TIConstValue<double>*>(nullptr), &info));
    EXPECT_EQ(noHost->GetValue(), 44100.0);

    Core::TValue<int, System::CMTEventProvider> inputs(2);
    // The descriptor may be null too; the value is still read from the source, here an int widened
    // to double.
    std::unique_ptr<IConstParamObject> inputsCount(CreateConstValueWrapper(&inputs, nullptr));
    EXPECT_EQ(inputsCount->GetValue(), 2.0);

    Core::TValue<int, System::CMTEventProvider> configuration(0);
    std::unique_ptr<IParamObject> selector(CreateValueWrapper(&configuration, nullptr));
    selector->SetValue(1.9);
    EXPECT_EQ(configuration.GetValue(), 1);

    CFakeMeter meter;
    // The flag selects the meter's reading: false gives the load, true the maximum load.
    std::unique_ptr<IConstParamObject> load(CreateCpuLoadWrapper(&meter, false, nullptr));
    std::unique_ptr<IConstParamObject> maxLoad(CreateCpuLoadWrapper(&meter, true, nullptr));
    EXPECT_EQ(load->GetValue(), 0.25);
    EXPECT_EQ(maxLoad->GetValue(), 0.75);

    CMIDICCMessage message;
    message.SetChannel(3);
    message.SetNumber(64);
    CManualTimerProvider timer;
    // The timer is never ticked in this test, so the proxy has to show the channel and number set
    // above without a tick.
    CConstMIDICCMessageTimerProxy lastMessage(&message, &timer);
    // Here the flag selects the part of the message: false gives the channel, true the controller
    // number.
    std::unique_ptr<IConstParamObject> channel(CreateLastMessageWrapper(&lastMessage, false, nullptr));
    std::unique_ptr<IConstParamObject> controller(CreateLastMessageWrapper(&lastMessage, true, nullptr));
    EXPECT_EQ(channel->GetValue(), 3.0);
    EXPECT_EQ(controller->GetValue(), 64.0);
    EXPECT_EQ(&channel->GetValueChangedEvent(), &lastMessage.GetChangedEvent());
}

// A paused switch stops its proxy's updates; switching it back resumes them at the
// next tick. Reading it gives the switch's state.
TEST(ExposedStateWrappersTests, PausedSwitchesDriveTheirProxies)
{
    CManualTimerProvider timer;
    CCaptureParam source;
    // Puts the 4.0 written below under the parameter's maximum.
    source.GetInfo().SetMaxValue(10.0);
    CCaptureParamTimerProxy writable(&source, &timer);
    CConstCaptureParamTimerProxy readOnly(&source, &timer);
    std::unique_ptr<IParamObject> writableSwitch(CreatePausedSwitch(&writable, nullptr));
    std::unique_ptr<IParamObject> readOnlySwitch(CreatePausedSwitch(&readOnly, nullptr));

    std::string log;
    CEventLogger switched('s', log);
    writableSwitch->GetValueChangedEvent().Connect(switched);
    writableSwitch->SetValue(1.0);
    readOnlySwitch->SetValue(1.0);
    EXPECT_EQ(writableSwitch->GetValue(), 1.0);
    // Two switches were set, but the logger listens to the writable proxy's switch alone, hence a
    // single s.
    EXPECT_EQ(log, "s") << "the switch owns its provider";
    // The source changes while both proxies are paused, so the tick passes them by and they keep
    // 0.0.
    source.SetValue(4.0);
    timer.Tick();
    EXPECT_EQ(writable.GetValue(), 0.0);
    EXPECT_EQ(readOnly.GetValue(), 0.0);
    // The source is not written again after this, so the 4.0 read after the next tick is the
    // change made during the pause: pausing delays an update and does not lose it.
    writableSwitch->SetValue(0.0);
    readOnlySwitch->SetValue(0.0);
    EXPECT_EQ(readOnlySwitch->GetValue(), 0.0);
    timer.Tick();
    EXPECT_EQ(writable.GetValue(), 4.0);
    EXPECT_EQ(readOnly.GetValue(), 4.0);

    using CStringFactory = TMTRefCountCaptureObjectFactory<const char*, IConstStringInfo, CStringInfo>;
    CStringFactory factory;
    factory.SetValue("a");
    DataModel::TConstCaptureObjectTimerProxy<const char*, IConstStringInfo> stringProxy(&factory, &timer);
    std::unique_ptr<IParamObject> stringSwitch(CreatePausedSwitch(&stringProxy, nullptr));
    CEventLogger stringChanged('v', log);
    stringProxy.GetValueChangedEvent().Connect(stringChanged);
    // The first logger is still connected and has left its s entries in the shared log; they would
    // spoil the exact comparisons below.
    log.clear();
    stringSwitch->SetValue(1.0);
    EXPECT_TRUE(stringProxy.IsPaused());
    factory.SetValue("b");
    // A tick during the pause must not notify either, or listeners would be told of a value the
    // proxy does not show yet.
    timer.Tick();
    EXPECT_EQ(log, "");
    stringSwitch->SetValue(0.0);
    timer.Tick();
    // One v for the change from a to b: it is told at the first tick after the pause, and the
    // paused tick adds no second one.
    EXPECT_EQ(log, "v");
    EXPECT_STREQ(stringProxy.GetValue(), "b");
}

} // namespace
} // namespace Corvel::Audio::Plugin
