#include "Audio/AUHost/CAUHostParamsAdapter.h"
#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/CLogPositionMapper.h"
#include "Tests/Audio/AUHost/Fakes/CFakeAudioUnit.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::AUHost
{
namespace
{

namespace Objects = DataModel::Objects;
using FakeAU::CFakeAudioUnit;
using FakeAU::CFakeAudioUnitConfig;
using FakeAU::FakeParameter;
using Test::CEventCounter;
using Test::CLambdaCommand;

constexpr double kPumpTimeout = 5.0;
// Several notification intervals: long enough for a queued event to arrive.
constexpr double kQuietPeriod = 0.25;

std::string TakeText(char* text)
{
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

FakeParameter MakeParameter(AudioUnitParameterID id, const char* name, AudioUnitParameterUnit unit = 0)
{
    FakeParameter parameter;
    parameter.id = id;
    parameter.name = name;
    parameter.unit = unit;
    return parameter;
}

// A fake unit of its own subtype with the given parameters and our collection on it; the
// collection goes before the instance.
class CAUHostParamsAdapterTest : public ::testing::Test
{
protected:
    void Open(std::vector<FakeParameter> parameters, bool noParameterList = false)
    {
        CFakeAudioUnitConfig config;
        config.description.componentSubType = MakeFourCharCode("Prm0");
        config.name = "Acme Audio: Param Test";
        config.parameters = std::move(parameters);
        config.noParameterList = noParameterList;
        FakeAU::RegisterFakeAudioUnit(config);
        m_Unit = FakeAU::NewFakeAudioUnitInstance(config);
        ASSERT_NE(m_Unit, nullptr);
        m_pFake = CFakeAudioUnit::Find(m_Unit);
        ASSERT_NE(m_pFake, nullptr);
        m_pParams = std::make_unique<CAUHostParamsAdapter>(m_Unit);
    }

    void TearDown() override
    {
        m_pParams.reset();
        if (m_Unit != nullptr)
            AudioComponentInstanceDispose(m_Unit);
    }

    CAUHostParamAdapter& Param(std::int32_t index)
    {
        CAUHostParamAdapter* adapter = m_pParams->GetAdapter(index);
        EXPECT_NE(adapter, nullptr);
        return *adapter;
    }

    AudioUnit m_Unit = nullptr;
    CFakeAudioUnit* m_pFake = nullptr;
    std::unique_ptr<CAUHostParamsAdapter> m_pParams;
};

// ---- Collection -------------------------------------------------------------------------------

TEST_F(CAUHostParamsAdapterTest, ListsParametersInTheUnitsOrderOrNoneWithoutList)
{
    Open({MakeParameter(7, "Seven"), MakeParameter(3, "Three"), MakeParameter(12, "Twelve")});
    ASSERT_EQ(m_pParams->GetCount(), 3);
    const char* names[] = {"Seven", "Three", "Twelve"};
    const AudioUnitParameterID ids[] = {7, 3, 12};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(m_pParams->GetAt(i).GetInfo().GetName(), names[i]);
        EXPECT_EQ(Param(i).GetParameterID(), ids[i]);
        EXPECT_EQ(Param(i).GetInstance(), m_Unit);
        EXPECT_TRUE(Param(i).HasListener());
    }
    EXPECT_EQ(m_pParams->GetAdapter(3), nullptr);
    EXPECT_EQ(m_pParams->GetAdapter(-1), nullptr);

    EXPECT_EQ(CAUHostParamsAdapter(nullptr).GetCount(), 0);
}

TEST_F(CAUHostParamsAdapterTest, UnreadableParameterListGivesNoParameters)
{
    Open({MakeParameter(1, "One")}, true);
    EXPECT_EQ(m_pParams->GetCount(), 0);
}

// ---- Descriptor -------------------------------------------------------------------------------

TEST_F(CAUHostParamsAdapterTest, UnitTableGivesUnitTextAndValueType)
{
    struct Row
    {
        AudioUnitParameterUnit unit;
        const char* text;
        std::int32_t type;
    };
    const std::int32_t real = Objects::kParamReal;
    const Row rows[] = {
        {0, "", real},
        {1, "", Objects::kParamInteger},
        {2, "", Objects::kParamBoolean},
        {3, "%", real},
        {4, "s", real},
        {5, "Samps", real},
        {6, "Degr.", real},
        {7, "", real},
        {8, "Hz", real},
        {9, "Cents", real},
        {10, "S-T", real},
        {11, "MIDI", Objects::kParamInteger},
        {12, "MIDI", Objects::kParamInteger},
        {13, "dB", real},
        {14, "Gain", real},
        {15, "Degr.", real},
        {16, "%", real},
        {17, "Gain", real},
        {18, "L/R", real},
        {19, "Mtrs", real},
        {20, "Cents", real},
        {21, "8ve", real},
        {22, "BPM", real},
        {23, "Beats", real},
        {24, "ms", real},
        {25, "Ratio", real},
        {26, "widgets", real},
        {27, "", real},
        {1000, "", real},
    };
    std::vector<FakeParameter> parameters;
    for (const Row& row : rows)
    {
        parameters.push_back(MakeParameter(row.unit, "P", row.unit));
        parameters.back().customUnitName = "widgets";
    }
    Open(parameters);
    ASSERT_EQ(m_pParams->GetCount(), static_cast<std::int32_t>(std::size(rows)));
    for (std::int32_t i = 0; i < m_pParams->GetCount(); ++i)
    {
        SCOPED_TRACE(rows[i].unit);
        const auto& info = m_pParams->GetAt(i).GetInfo();
        EXPECT_STREQ(info.GetUnit(), rows[i].text);
        EXPECT_EQ(info.GetValueType(), rows[i].type);
    }
}

TEST_F(CAUHostParamsAdapterTest, NamesRangeAndOwnedNamesAreRead)
{
    const std::string fullName(52, 'N');
    FakeParameter full = MakeParameter(1, fullName.c_str());
    FakeParameter cf = MakeParameter(2, "Gr\xC3\xB6\xC3\x9F"
                                        "e mit langem Namen");
    cf.cfName = true;
    cf.minValue = -12.0f;
    cf.maxValue = 12.0f;
    cf.defaultValue = 1.5f;
    // Names handed over for the host to release: a missing or doubled release shows under
    // the sanitizers.
    FakeParameter owned = MakeParameter(3, "Owned", kAudioUnitParameterUnit_CustomUnit);
    owned.cfName = true;
    owned.customUnitName = "furlongs";
    owned.flags |= kAudioUnitParameterFlag_CFNameRelease;
    Open({full, cf, owned});
    ASSERT_EQ(m_pParams->GetCount(), 3);

    EXPECT_EQ(std::string(m_pParams->GetAt(0).GetInfo().GetName()), fullName);
    const auto& info = m_pParams->GetAt(1).GetInfo();
    EXPECT_STREQ(info.GetName(), "Gr\xC3\xB6\xC3\x9F"
                                 "e mit langem Namen");
    EXPECT_STREQ(info.GetComment(), "");
    EXPECT_EQ(info.GetMetadata(), nullptr);
    EXPECT_DOUBLE_EQ(info.GetMinValue(), -12.0);
    EXPECT_DOUBLE_EQ(info.GetMaxValue(), 12.0);
    EXPECT_DOUBLE_EQ(info.GetDefaultValue(), 1.5);
    EXPECT_STREQ(m_pParams->GetAt(2).GetInfo().GetName(), "Owned");
    EXPECT_STREQ(m_pParams->GetAt(2).GetInfo().GetUnit(), "furlongs");
}

TEST_F(CAUHostParamsAdapterTest, UnreadableInfoLeavesAnEmptyRealDescriptorThatStillMaps)
{
    FakeParameter broken = MakeParameter(4, "Broken", kAudioUnitParameterUnit_Decibels);
    broken.failInfo = true;
    broken.minValue = 5.0f;
    broken.maxValue = 9.0f;
    Open({broken});
    ASSERT_EQ(m_pParams->GetCount(), 1);
    const auto& info = m_pParams->GetAt(0).GetInfo();
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_STREQ(info.GetUnit(), "");
    EXPECT_EQ(info.GetValueType(), Objects::kParamReal);
    EXPECT_EQ(info.GetMinValue(), 0.0);
    EXPECT_EQ(info.GetMaxValue(), 0.0);
    EXPECT_EQ(info.GetDefaultValue(), 0.0);
    // Callers map positions without checking for a mapper.
    ASSERT_NE(info.GetPositionMapper(), nullptr);
    EXPECT_TRUE(std::isfinite(info.GetPositionMapper()->ValueToPosition(1.0)));
}

TEST_F(CAUHostParamsAdapterTest, LogarithmicFlagGivesALogMapperOverTheRange)
{
    FakeParameter frequency = MakeParameter(1, "Frequency", kAudioUnitParameterUnit_Hertz);
    frequency.minValue = 20.0f;
    frequency.maxValue = 20000.0f;
    frequency.flags |= kAudioUnitParameterFlag_DisplayLogarithmic;
    FakeParameter linear = frequency;
    linear.id = 2;
    linear.flags &= ~kAudioUnitParameterFlag_DisplayLogarithmic;
    Open({frequency, linear});

    const auto* log = m_pParams->GetAt(0).GetInfo().GetPositionMapper();
    ASSERT_NE(dynamic_cast<const Objects::CLogPositionMapper*>(log), nullptr);
    EXPECT_NEAR(log->ValueToPosition(20.0), 0.0, 1e-9);
    EXPECT_NEAR(log->ValueToPosition(std::sqrt(20.0 * 20000.0)), 0.5, 1e-9);
    EXPECT_NEAR(log->ValueToPosition(20000.0), 1.0, 1e-9);

    const auto* lin = m_pParams->GetAt(1).GetInfo().GetPositionMapper();
    ASSERT_NE(dynamic_cast<const Objects::CLinearPositionMapper*>(lin), nullptr);
    EXPECT_NEAR(lin->ValueToPosition(10010.0), 0.5, 1e-9);
}

// ---- Texts ------------------------------------------------------------------------------------

TEST_F(CAUHostParamsAdapterTest, IndexedValuesUseTheirStringsOnlyInsideTheList)
{
    FakeParameter mode = MakeParameter(1, "Mode", kAudioUnitParameterUnit_Indexed);
    mode.minValue = 0.0f;
    mode.maxValue = 2.0f;
    mode.valueStrings = {"Low", "Mid", "High"};
    mode.stringsForValues = {{5.0f, "Five"}, {-0.5f, "Below"}, {1.0e9f, "Huge"}};
    FakeParameter shifted = MakeParameter(2, "Shifted", kAudioUnitParameterUnit_Indexed);
    shifted.minValue = 10.0f;
    shifted.maxValue = 11.0f;
    shifted.valueStrings = {"Ten", "Eleven"};
    Open({mode, shifted});

    struct Row
    {
        std::int32_t param;
        double value;
        const char* text;
    };
    const Row rows[] = {
        {0, 0.0, "Low"},     {0, 1.0, "Mid"},  {0, 1.9, "Mid"},    {0, 2.0, "High"},
        {0, 5.0, "Five"},    {0, 6.0, "6"},    {0, -0.5, "Below"}, {0, 1.0e9, "Huge"},
        {1, 11.0, "Eleven"}, {1, 10.0, "Ten"}, {1, 9.0, "9"},      {1, 12.0, "12"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        char* text = nullptr;
        m_pParams->GetAt(row.param).GetInfo().GetValueToText()->ValueToText(text, row.value);
        EXPECT_EQ(TakeText(text), row.text);
    }
}

TEST_F(CAUHostParamsAdapterTest, ClonedConverterNamesValuesLikeItsOriginal)
{
    FakeParameter mode = MakeParameter(1, "Mode", kAudioUnitParameterUnit_Indexed);
    mode.maxValue = 2.0f;
    mode.valueStrings = {"Low", "Mid", "High"};
    mode.flags |= kAudioUnitParameterFlag_DisplayLogarithmic;
    Open({mode});
    const auto* original = m_pParams->GetAt(0).GetInfo().GetValueToText();
    std::unique_ptr<Objects::IParamValueToText> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    auto* copy = dynamic_cast<CAUHostParamAdapter::CAUParamInfoAdapter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Mode");
    EXPECT_NE(copy->GetPositionMapper(), m_pParams->GetAt(0).GetInfo().GetPositionMapper());
    const auto* descriptor =
        dynamic_cast<const CAUHostParamAdapter::CAUParamInfoAdapter*>(&Param(0).GetInfo());
    ASSERT_NE(descriptor, nullptr);
    ASSERT_NE(descriptor->GetValueStrings(), nullptr);
    EXPECT_EQ(copy->GetValueStrings(), descriptor->GetValueStrings());
    char* text = nullptr;
    copy->ValueToText(text, 2.0);
    EXPECT_EQ(TakeText(text), "High");
    clone.reset();
    // The original still holds its strings.
    original->ValueToText(text, 1.0);
    EXPECT_EQ(TakeText(text), "Mid");
}

TEST_F(CAUHostParamsAdapterTest, TextsGoThroughTheUnitThenByTypeWithUnit)
{
    FakeParameter level = MakeParameter(1, "Level", kAudioUnitParameterUnit_Decibels);
    level.minValue = -60.0f;
    level.maxValue = 6.0f;
    level.valuesForStrings = {{"loud", 3.0f}, {"way too loud", 60.0f}};
    Open({level});
    CAUHostParamAdapter& param = Param(0);

    EXPECT_TRUE(param.SetValueFromText("-6.5"));
    EXPECT_FLOAT_EQ(m_pFake->ParameterValue(1), -6.5f);
    EXPECT_EQ(TakeText(param.GetValueAsText()), "-6.50 dB");

    EXPECT_TRUE(param.SetValueFromText("loud"));
    EXPECT_FLOAT_EQ(m_pFake->ParameterValue(1), 3.0f);
    // The unit's reading is clamped to the range like any other.
    EXPECT_TRUE(param.SetValueFromText("way too loud"));
    EXPECT_FLOAT_EQ(m_pFake->ParameterValue(1), 6.0f);

    // Texts neither the unit nor the number reader understand change nothing.
    for (const char* text : {static_cast<const char*>(nullptr), "", "   ", "quiet", "\xFF\xFE", "nan-ish"})
    {
        SCOPED_TRACE(text != nullptr ? text : "<null>");
        EXPECT_FALSE(param.SetValueFromText(text));
    }
    EXPECT_FLOAT_EQ(m_pFake->ParameterValue(1), 6.0f);
}

// ---- Values and events ----------------------------------------------------------------------

TEST_F(CAUHostParamsAdapterTest, SetValueWritesTheUnitOnlyWhenTheValueChanges)
{
    FakeParameter gain = MakeParameter(1, "Gain");
    gain.defaultValue = 0.3f;
    Open({gain});
    CAUHostParamAdapter& param = Param(0);
    CEventCounter changed(param.GetValueChangedEvent());
    EXPECT_DOUBLE_EQ(param.GetValue(), static_cast<double>(0.3f));

    // The unit holds single precision: 0.3 is the value it already has.
    param.SetValue(0.3);
    param.SetValue(param.GetValue());
    param.SetValue(std::nan("")); // no value of any range
    FakeAU::PumpMainRunLoopUntil([] { return false; }, kQuietPeriod);
    EXPECT_EQ(m_pFake->SetCountOf(1), 0u);
    EXPECT_EQ(changed.Count(), 0);

    param.SetValue(0.75);
    EXPECT_EQ(m_pFake->SetCountOf(1), 1u);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.75);
    // Our own listeners hear it only through the run loop.
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_TRUE(FakeAU::PumpMainRunLoopUntil([&] { return changed.Count() > 0; }, kPumpTimeout));
}

// The audio processor hands values over from the audio thread.
TEST_F(CAUHostParamsAdapterTest, ValuesAreReadAndWrittenWithoutAllocating)
{
    Open({MakeParameter(1, "Gain")});
    CAUHostParamAdapter& param = Param(0);
    double read = 0.0;
    std::size_t allocations = 0;
    {
        Corvel::Test::CAllocationCounter counter;
        param.SetValue(0.25);
        param.SetValue(0.25);
        read = param.GetValue();
        allocations = counter.GetCount();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_DOUBLE_EQ(read, 0.25);
}

TEST_F(CAUHostParamsAdapterTest, UnitsOwnEditsArriveAsValueChangeAndGesture)
{
    Open({MakeParameter(1, "Gain")});
    CAUHostParamAdapter& param = Param(0);
    std::vector<std::string> heard;
    bool capturedWhileBegun = false;
    CLambdaCommand begun(
        [&]
        {
            heard.push_back("begun");
            capturedWhileBegun = param.IsCaptured();
        });
    CLambdaCommand changed([&] { heard.push_back("changed"); });
    CLambdaCommand ended([&] { heard.push_back("ended"); });
    param.GetCaptureBegunEvent().Connect(begun);
    param.GetValueChangedEvent().Connect(changed);
    param.GetCaptureEndedEvent().Connect(ended);

    m_pFake->ChangeParameterFromUnit(1, 0.5f, true);
    EXPECT_TRUE(FakeAU::PumpMainRunLoopUntil([&] { return heard.size() >= 3; }, kPumpTimeout));
    // Gestures keep their order; the value change may be coalesced anywhere in between.
    ASSERT_EQ(heard.size(), 3u);
    const auto begunAt = std::find(heard.begin(), heard.end(), "begun");
    const auto endedAt = std::find(heard.begin(), heard.end(), "ended");
    EXPECT_LT(begunAt, endedAt);
    EXPECT_NE(endedAt, heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "changed"), heard.end());
    EXPECT_TRUE(capturedWhileBegun);
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);

    Core::ICommand* command = &begun;
    param.GetCaptureBegunEvent().Disconnect(command, false);
    command = &changed;
    param.GetValueChangedEvent().Disconnect(command, false);
    command = &ended;
    param.GetCaptureEndedEvent().Disconnect(command, false);
}

TEST_F(CAUHostParamsAdapterTest, GesturesAreSentOnceAndToldThroughTheListener)
{
    Open({MakeParameter(1, "Gain")});
    CAUHostParamAdapter& param = Param(0);
    CEventCounter begun(param.GetCaptureBegunEvent());
    CEventCounter ended(param.GetCaptureEndedEvent());

    param.EndCapture(); // without a begin: nothing to end
    param.BeginCapture();
    param.BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    EXPECT_EQ(begun.Count(), 0);
    EXPECT_TRUE(FakeAU::PumpMainRunLoopUntil([&] { return begun.Count() > 0; }, kPumpTimeout));

    param.EndCapture();
    param.EndCapture();
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_TRUE(FakeAU::PumpMainRunLoopUntil([&] { return ended.Count() > 0; }, kPumpTimeout));
    FakeAU::PumpMainRunLoopUntil([] { return false; }, kQuietPeriod);
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
}

TEST_F(CAUHostParamsAdapterTest, DetachedParametersAnswerAsWithoutInstance)
{
    FakeParameter mode = MakeParameter(1, "Mode", kAudioUnitParameterUnit_Indexed);
    mode.maxValue = 2.0f;
    mode.defaultValue = 1.0f;
    mode.valueStrings = {"Low", "Mid", "High"};
    mode.valuesForStrings = {{"Mid", 1.0f}};
    Open({mode});
    CAUHostParamAdapter& param = Param(0);
    CEventCounter changed(param.GetValueChangedEvent());

    m_pParams->DetachAll();
    EXPECT_FALSE(param.HasListener());
    EXPECT_EQ(param.GetInstance(), nullptr);
    EXPECT_EQ(param.GetValue(), 0.0);
    param.SetValue(2.0);
    EXPECT_EQ(m_pFake->SetCountOf(1), 0u);
    EXPECT_FALSE(param.SetValueFromText("Mid"));
    EXPECT_EQ(TakeText(param.GetValueAsText()), "0");
    // The descriptor keeps what it read.
    EXPECT_STREQ(param.GetInfo().GetName(), "Mode");

    m_pFake->ChangeParameterFromUnit(1, 2.0f, true);
    FakeAU::PumpMainRunLoopUntil([] { return false; }, kQuietPeriod);
    EXPECT_EQ(changed.Count(), 0);
}

TEST_F(CAUHostParamsAdapterTest, DestroyedCollectionHearsNoQueuedEvent)
{
    Open({MakeParameter(1, "Gain")});
    CAUHostParamsAdapter witness(m_Unit);
    CEventCounter heard(witness.GetAdapter(0)->GetValueChangedEvent());
    Param(0).SetValue(0.5);
    Param(0).BeginCapture();
    m_pParams.reset(); // its listeners go while the events are queued
    EXPECT_TRUE(FakeAU::PumpMainRunLoopUntil([&] { return heard.Count() > 0; }, kPumpTimeout));
    witness.DetachAll();
}

// Values set from another thread while the main thread delivers the events.
TEST_F(CAUHostParamsAdapterTest, SetValueFromAnotherThreadWhileEventsArrive)
{
    Open({MakeParameter(1, "Gain"), MakeParameter(2, "Mix")});
    CEventCounter changed(Param(0).GetValueChangedEvent());
    CEventCounter begun(Param(1).GetCaptureBegunEvent());
    constexpr int kSteps = 500;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int i = 1; i <= kSteps; ++i)
            {
                Param(0).SetValue(static_cast<double>(i) / kSteps);
                if (i % 50 == 0)
                {
                    Param(1).BeginCapture();
                    Param(1).EndCapture();
                }
            }
            done = true;
        });
    // The main thread looks at the gesture state while the writer changes it.
    const bool finished = FakeAU::PumpMainRunLoopUntil(
        [&]
        {
            const bool captured = Param(1).IsCaptured();
            return done.load() && !captured && changed.Count() > 0 && begun.Count() > 0;
        },
        30.0);
    writer.join();
    EXPECT_TRUE(finished);
    EXPECT_DOUBLE_EQ(Param(0).GetValue(), 1.0);
    EXPECT_EQ(m_pFake->SetCountOf(1), static_cast<std::size_t>(kSteps));
}

} // namespace
} // namespace Corvel::Audio::AUHost
