/*
 * Checks the collection that presents a VST3 controller's parameters to the host as typed
 * adapters. Building it reads the parameters from the controller and fills a cache of normalised
 * values, which the processor can read without allocating, and two lookups from id to index. Host
 * writes go through an adapter to the controller and the cache, while plug-in edits come in
 * through OnParamValueChanged and reach the cache alone. Values are plain at the adapters and
 * normalised from 0 to 1 in the controller and the cache. Detach gives the controller back; after
 * it the adapters still exist but answer with zeros and refuse writes.
 */
#include "Audio/VST3Host/CVST3HostParamsAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/PluginHost/HostedParameterMetadata.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Tests/Audio/VST3Host/CFakeEditController.h"
#include "Tests/Audio/VST3Host/FakeParamFlags.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CountingAllocator.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

using TestSupport::CFakeEditController;
using TestSupport::FakeParam;
using TestSupport::kAutomate;
using TestSupport::MakeFakeParam;
namespace Objects = DataModel::Objects;


// Ids far from the indexes, so that an index mistaken for an id shows.
VST3::ParamID IdAt(int index)
{
    // Index 0 gives 100, index 1 gives 107 and index 9 gives 163, so no id of the ten equals any
    // index from 0 to 9.
    return 100 + static_cast<VST3::ParamID>(index) * 7;
}

// Ten parameters; those whose index is in the list can be automated.
std::vector<FakeParam> TenParams(const std::vector<int>& automatable)
{
    std::vector<FakeParam> params;
    for (int i = 0; i < 10; ++i)
    {
        bool canAutomate = false;
        for (int a : automatable)
            canAutomate = canAutomate || a == i;
        FakeParam param = MakeFakeParam(IdAt(i), canAutomate ? kAutomate : 0);
        // Runs from 0.05 at index 0 to 0.5 at index 9. All differ, so mixed-up indexes show, and
        // none is 0.0, the cached value of a parameter whose info could not be read.
        param.defaultNormalized = 0.05 * (i + 1);
        params.push_back(param);
    }
    return params;
}

FakeParam FrequencyParam(VST3::ParamID id)
{
    // The plain range is 19980 wide, the factor in the sums below; the default of 0.5 is 10010 in
    // plain units. The flags stay at their default, which is automatable, and tests with a single
    // parameter rely on that to have it exposed.
    FakeParam param;
    param.id = id;
    param.title = "Frequency";
    param.units = "Hz";
    param.defaultNormalized = 0.5;
    param.minPlain = 20.0;
    param.maxPlain = 20000.0;
    return param;
}

using Test::CEventCounter;

// A text from the data model, freed with delete[].
std::string TakeText(char* text)
{
    // Takes ownership first, so the text is freed on each path. Null gets a marker of its own, to
    // tell it from an empty text.
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

CVST3HostParamAdapter& ParamAt(CVST3HostParamsAdapter& params, int index)
{
    // The index may lie past GetCount() but must be below GetValuesCount(), beyond which there is
    // no adapter.
    CVST3HostParamAdapter* param = params.GetAdapter(index);
    EXPECT_NE(param, nullptr);
    return *param;
}

// ---- construction ----

struct ExposureCase
{
    const char* name;
    std::vector<int> automatable;
    std::vector<int> failingInfo;
    // The index of the last automatable parameter with readable info, plus one; 0 if there is
    // none.
    int exposed;
};

class ExposureTest : public ::testing::TestWithParam<ExposureCase>
{
};

TEST_P(ExposureTest, ExposesUpToTheLastAutomatableParameterAndCachesAll)
{
    const ExposureCase& c = GetParam();
    CFakeEditController controller(TenParams(c.automatable));
    // Has to come before the collection is built, since the infos are read in its constructor.
    for (int index : c.failingInfo)
        controller.FailParameterInfoAt(index);
    CVST3HostParamsAdapter params(&controller);

    EXPECT_EQ(params.GetCount(), c.exposed);
    EXPECT_EQ(params.GetValuesCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        bool failed = false;
        for (int f : c.failingInfo)
            failed = failed || f == i;
        bool automatable = false;
        for (int a : c.automatable)
            automatable = automatable || a == i;

        // A parameter with unreadable info keeps its slot, so the indexes after it do not shift.
        // It holds 0.0 and no id, and neither lookup finds it.
        const double expectedValue = failed ? 0.0 : controller.GetParams()[i].defaultNormalized;
        EXPECT_DOUBLE_EQ(params.GetCachedValue(i), expectedValue);
        EXPECT_EQ(params.GetParamID(i), failed ? CVST3HostParamsAdapter::kNoParamID : IdAt(i));
        EXPECT_EQ(params.FindIndex(IdAt(i)), failed ? -1 : i);
        EXPECT_EQ(params.FindAutomatableIndex(IdAt(i)), automatable && !failed ? i : -1);
    }
    // The collection's elements are the typed adapters.
    for (int i = 0; i < params.GetCount(); ++i)
        EXPECT_EQ(&params.GetAt(i), static_cast<CVST3HostParamsAdapter::ParamObject*>(params.GetAdapter(i)));
}

// In TwoAndFive the last automatable index is 5, so 6 are exposed. When 5 cannot be read, index 2
// becomes the last and 3 are exposed. An unreadable parameter in between, index 1, does not lower
// the count of 6.
INSTANTIATE_TEST_SUITE_P(Cases, ExposureTest,
                         ::testing::Values(ExposureCase{"TwoAndFive", {2, 5}, {}, 6},
                                           ExposureCase{"None", {}, {}, 0},
                                           ExposureCase{"All", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 10},
                                           ExposureCase{"OnlyLast", {9}, {}, 10},
                                           ExposureCase{"OnlyFirst", {0}, {}, 1},
                                           // Info that cannot be read hides the parameter from both maps.
                                           ExposureCase{"LastAutomatableUnreadable", {2, 5}, {5}, 3},
                                           ExposureCase{"ExposedUnreadable", {2, 5}, {1}, 6}),
                         [](const ::testing::TestParamInfo<ExposureCase>& info) { return info.param.name; });

TEST(CVST3HostParamsAdapter, NullControllerGivesAnEmptyCollection)
{
    CVST3HostParamsAdapter params(nullptr);
    EXPECT_EQ(params.GetCount(), 0);
    EXPECT_EQ(params.GetValuesCount(), 0);
    EXPECT_EQ(params.GetAdapter(0), nullptr);
    EXPECT_EQ(params.FindAutomatableIndex(1), -1);
    EXPECT_EQ(params.GetParamID(0), CVST3HostParamsAdapter::kNoParamID);
    EXPECT_EQ(params.GetCachedValue(0), 0.0);
    // Neither a late edit from a plug-in nor Detach may need a controller.
    params.OnParamValueChanged(1, 0.5);
    params.Detach();
}

TEST(CVST3HostParamsAdapter, OutOfRangeIndexesAreAnsweredSafely)
{
    CFakeEditController controller(TenParams({2}));
    CVST3HostParamsAdapter params(&controller);
    // The limits come from the ten values and not from the three exposed parameters: 10 is the
    // first index past the end, while 3 to 9 are still answered.
    for (int index : {-1, 10, 1000})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(params.GetAdapter(index), nullptr);
        EXPECT_EQ(params.GetParamID(index), CVST3HostParamsAdapter::kNoParamID);
        EXPECT_EQ(params.GetCachedValue(index), 0.0);
    }
}

TEST(CVST3HostParamsAdapter, AnIdMetTwiceKeepsTheLaterIndex)
{
    std::vector<FakeParam> table = TenParams({1, 4});
    // Both are automatable, so the clash shows in both lookups. Id 107 now stands at indexes 1 and
    // 4, and the entry met last wins.
    table[4].id = table[1].id;
    CFakeEditController controller(table);
    CVST3HostParamsAdapter params(&controller);
    EXPECT_EQ(params.FindAutomatableIndex(IdAt(1)), 4);
    EXPECT_EQ(params.FindIndex(IdAt(1)), 4);
}

TEST(CVST3HostParamsAdapter, HoldsOneControllerReferenceUntilDetachOrDestruction)
{
    CFakeEditController controller(TenParams({2}));
    {
        CVST3HostParamsAdapter params(&controller);
        EXPECT_EQ(controller.GetRefCount(), 2);
        params.Detach();
        EXPECT_EQ(controller.GetRefCount(), 1);
        // A second call must not release again, and neither may the destructor after it, or the
        // count would fall below the controller's own reference.
        params.Detach();
        EXPECT_EQ(controller.GetRefCount(), 1);
    }
    EXPECT_EQ(controller.GetRefCount(), 1);
    {
        CVST3HostParamsAdapter params(&controller);
        EXPECT_EQ(controller.GetRefCount(), 2);
    }
    EXPECT_EQ(controller.GetRefCount(), 1);
}

// ---- descriptor ----

struct ValueTypeCase
{
    VST3::int32 stepCount;
    std::int32_t valueType;
};

class ValueTypeTest : public ::testing::TestWithParam<ValueTypeCase>
{
};

TEST_P(ValueTypeTest, StepCountGivesTheValueType)
{
    FakeParam param = MakeFakeParam(7, kAutomate);
    param.stepCount = GetParam().stepCount;
    CFakeEditController controller({param});
    CVST3HostParamsAdapter params(&controller);
    EXPECT_EQ(params.GetAt(0).GetInfo().GetValueType(), GetParam().valueType);
}

// One step has two states and makes a boolean, more steps make an integer. Zero means continuous,
// and a negative count is treated the same way.
INSTANTIATE_TEST_SUITE_P(Cases, ValueTypeTest,
                         ::testing::Values(ValueTypeCase{1, Objects::kParamBoolean},
                                           ValueTypeCase{0, Objects::kParamReal},
                                           ValueTypeCase{7, Objects::kParamInteger},
                                           ValueTypeCase{2, Objects::kParamInteger},
                                           ValueTypeCase{-3, Objects::kParamReal}));

TEST(CVST3HostParamsAdapter, DescriptorShowsTheControllersTextsAndPlainRange)
{
    FakeParam frequency = FrequencyParam(42);
    // The controller hands out titles in UTF-16 units, the descriptor in UTF-8. The two-byte
    // letter shows that the text is converted and not just cut down to single bytes.
    frequency.title = "Fr\xC3\xA9quence";
    CFakeEditController controller({frequency});
    CVST3HostParamsAdapter params(&controller);
    const Objects::IConstParamInfo& info = params.GetAt(0).GetInfo();

    EXPECT_STREQ(info.GetName(), "Fr\xC3\xA9quence");
    EXPECT_STREQ(info.GetComment(), "Fr\xC3\xA9quence");
    EXPECT_STREQ(info.GetUnit(), "Hz");
    EXPECT_EQ(info.GetMetadata(), nullptr);
    EXPECT_EQ(&params.GetAt(0).GetObjectInfo(), static_cast<const DataModel::IConstObjectInfo*>(&info));
    EXPECT_DOUBLE_EQ(info.GetMinValue(), 20.0);
    EXPECT_DOUBLE_EQ(info.GetMaxValue(), 20000.0);
    // The controller gives the default normalised, the descriptor shows it in plain units: 20 +
    // 0.5 * 19980 = 10010.
    EXPECT_DOUBLE_EQ(info.GetDefaultValue(), 20.0 + 0.5 * 19980.0);
    EXPECT_NE(info.GetValueToText(), nullptr);
    EXPECT_NE(info.GetPositionMapper(), nullptr);
}

TEST(CVST3HostParamsAdapter, UnreadableInfoLeavesAnEmptyRealDescriptor)
{
    FakeParam param = FrequencyParam(42);
    // Had the info been read, this would make the type boolean. Getting kParamReal below shows
    // that nothing of the info was used.
    param.stepCount = 1;
    CFakeEditController controller({param, MakeFakeParam(43, kAutomate)});
    controller.FailParameterInfoAt(0);
    CVST3HostParamsAdapter params(&controller);
    const Objects::IConstParamInfo& info = params.GetAdapter(0)->GetInfo();
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_STREQ(info.GetUnit(), "");
    EXPECT_EQ(info.GetValueType(), Objects::kParamReal);
}

TEST(CVST3HostParamsAdapter, UnterminatedTitleIsCutAtTheFieldEnd)
{
    // A controller that fills the whole title field without a terminator.
    class CUnterminatedController : public CFakeEditController
    {
    public:
        using CFakeEditController::CFakeEditController;
        // Lets the fake fill the info first and then writes over each unit of the title, the
        // terminator included.
        VST3::tresult getParameterInfo(VST3::int32 index, VST3::ParameterInfo& info) override
        {
            const VST3::tresult result = CFakeEditController::getParameterInfo(index, info);
            for (VST3::TChar& unit : info.title)
                unit = u'x';
            return result;
        }
    };
    CUnterminatedController controller({MakeFakeParam(1, kAutomate)});
    CVST3HostParamsAdapter params(&controller);
    // The field holds 128 units, so reading has to stop by its length where no terminator does it.
    EXPECT_EQ(std::strlen(params.GetAt(0).GetInfo().GetName()), 128u);
}

// ---- values ----

TEST(CVST3HostParamsAdapter, GetValueAsksTheControllerInPlainUnits)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    // Changes the controller alone and leaves the cache at 0.5. A result of 5015 therefore proves
    // that GetValue asks the controller instead of the cache.
    controller.SetNormalizedDirect(0, 0.25);
    EXPECT_DOUBLE_EQ(params.GetAt(0).GetValue(), 20.0 + 0.25 * 19980.0);
}

TEST(CVST3HostParamsAdapter, SetValueOfTheCurrentValueDoesNothing)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    CVST3HostParamAdapter& param = ParamAt(params, 0);
    CEventCounter changed(param.GetValueChangedEvent());
    // An unchanged value has to leave all three alone: the controller, the cache and the
    // listeners.
    const double cached = params.GetCachedValue(0);

    param.SetValue(param.GetValue());

    EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 0);
    EXPECT_EQ(params.GetCachedValue(0), cached);
    EXPECT_EQ(changed.Count(), 0);
}

TEST(CVST3HostParamsAdapter, SetValueSendsTheNormalisedValueAndNotifiesOnce)
{
    for (bool echo : {false, true})
    {
        SCOPED_TRACE(echo ? "controller echoes performEdit" : "no echo");
        CFakeEditController controller({FrequencyParam(42)});
        CVST3HostParamsAdapter params(&controller);
        // Stands in for the component handler: the echo reaches the collection.
        class CEchoHandler : public VST3::IComponentHandler
        {
        public:
            explicit CEchoHandler(CVST3HostParamsAdapter& params) : m_Params(params) {}
            VST3::tresult queryInterface(const char*, void**) override { return VST3::kNoInterface; }
            // The handler lives on the stack, so it does not count references and is not destroyed
            // by a release.
            VST3::uint32 addRef() override { return 1; }
            VST3::uint32 release() override { return 1; }
            VST3::tresult beginEdit(VST3::ParamID) override { return VST3::kResultOk; }
            VST3::tresult performEdit(VST3::ParamID id, VST3::ParamValue value) override
            {
                ++echoes;
                m_Params.OnParamValueChanged(id, value);
                return VST3::kResultOk;
            }
            VST3::tresult endEdit(VST3::ParamID) override { return VST3::kResultOk; }
            VST3::tresult restartComponent(VST3::int32) override { return VST3::kResultOk; }
            int echoes = 0;

        private:
            CVST3HostParamsAdapter& m_Params;
        } handler(params);
        // The echo goes to the handler set here, so it must be in place before the value is set.
        controller.setComponentHandler(&handler);
        controller.EchoPerformEdit(echo);
        CVST3HostParamAdapter& param = ParamAt(params, 0);
        CEventCounter changed(param.GetValueChangedEvent());

        param.SetValue(1000.0);

        // 980 / 19980, about 0.049.
        const double expected = (1000.0 - 20.0) / 19980.0;
        EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 1);
        EXPECT_DOUBLE_EQ(controller.GetNormalizedAt(0), expected);
        EXPECT_DOUBLE_EQ(params.GetCachedValue(0), expected);
        EXPECT_DOUBLE_EQ(param.GetValue(), 1000.0);
        EXPECT_EQ(handler.echoes, echo ? 1 : 0);
        // With the echo the collection meets the same value twice, once from SetValue and once
        // from OnParamValueChanged. Listeners still hear of it once.
        EXPECT_EQ(changed.Count(), 1);
    }
}

TEST(CVST3HostParamsAdapter, SetValueWithoutNotifyAlwaysSendsAndTellsNobody)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    CVST3HostParamAdapter& param = ParamAt(params, 0);
    CEventCounter changed(param.GetValueChangedEvent());

    // Unlike SetValue, this one sends the value even when it equals the current one, hence the
    // count of 1 right after it.
    param.SetValueWithoutNotify(param.GetValue());
    EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 1);
    param.SetValueWithoutNotify(20.0);
    EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 2);
    // 20 is the lower end of the plain range, so it becomes 0.0.
    EXPECT_DOUBLE_EQ(controller.GetNormalizedAt(0), 0.0);
    EXPECT_DOUBLE_EQ(params.GetCachedValue(0), 0.0);
    EXPECT_EQ(changed.Count(), 0);
}

// ---- what hosts may drive ----

TEST(CVST3HostParamsAdapter, OnlyWritableAutomatableVisibleParametersAreOfferedAndReadOnlyOnesRefuseWrites)
{
    constexpr VST3::int32 kReadOnly = VST3::ParameterInfo::kIsReadOnly;
    constexpr VST3::int32 kHidden = VST3::ParameterInfo::kIsHidden;
    // The two answers are separate: a hidden parameter is not offered to the host but still takes
    // writes, while a read-only one is refused both.
    struct Case
    {
        const char* name;
        VST3::int32 flags;
        bool offered;
        bool writable;
    };
    // The last one is automatable, so that every one before it keeps its index.
    const Case cases[] = {
        {"automatable", kAutomate, true, true},
        {"not automatable", 0, false, true},
        {"read-only", kReadOnly, false, false},
        {"automatable but read-only", kAutomate | kReadOnly, false, false},
        {"automatable but hidden", kAutomate | kHidden, false, true},
        {"read-only and hidden", kReadOnly | kHidden, false, false},
    };
    std::vector<FakeParam> table;
    for (const Case& c : cases)
    {
        FakeParam param = FrequencyParam(IdAt(static_cast<int>(table.size())));
        param.flags = c.flags;
        table.push_back(param);
    }
    // Gets the next id, at index 6. It makes the whole table exposed, so GetCount() is 7.
    table.push_back(FrequencyParam(IdAt(static_cast<int>(table.size()))));
    CFakeEditController controller(table);
    CVST3HostParamsAdapter params(&controller);
    ASSERT_EQ(params.GetCount(), static_cast<std::int32_t>(table.size()));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        CVST3HostParamAdapter& param = ParamAt(params, static_cast<int>(i));
        EXPECT_EQ(PluginHost::IsParameterOfferedForMapping(param.GetInfo()), c.offered);
        EXPECT_EQ(DataModel::IsObjectReadOnly(param.GetInfo()), !c.writable);

        // Building the collection and the case before may have made calls, so each case counts
        // from zero.
        controller.GetCalls().Reset();
        const double before = params.GetCachedValue(static_cast<std::int32_t>(i));
        CEventCounter changed(param.GetValueChangedEvent());
        param.SetValue(1000.0);
        param.SetValueWithoutNotify(2000.0);
        EXPECT_EQ(param.SetValueFromText("3000"), c.writable);
        // Three writes go in: SetValue, SetValueWithoutNotify and SetValueFromText. A writable
        // parameter sends all three to the controller.
        EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), c.writable ? 3 : 0);
        // The text write notifies like SetValue does, so two of the three writes are heard.
        EXPECT_EQ(changed.Count(), c.writable ? 2 : 0);
        if (!c.writable)
            EXPECT_DOUBLE_EQ(params.GetCachedValue(static_cast<std::int32_t>(i)), before);
    }
}

TEST(CVST3HostParamsAdapter, NotANumberNeverReachesTheController)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    CVST3HostParamAdapter& param = ParamAt(params, 0);
    // Comparisons with NaN are false, so limits checked with less-than or greater-than do not
    // catch it by themselves. It has to be refused before the cache or the plug-in gets it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    param.SetValue(nan);
    param.SetValueWithoutNotify(nan);
    EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 0);
    EXPECT_DOUBLE_EQ(params.GetCachedValue(0), 0.5);
}

TEST(CVST3HostParamsAdapter, PlainValuesOutsideTheRangeReachThePluginClamped)
{
    struct Case
    {
        double plain;
        double normalized;
    };
    // Without the clamp, 50000 would be sent as 49980 / 19980, about 2.5, and -100 as a negative
    // number. VST3 expects normalised values from 0 to 1.
    for (const Case& c : {Case{50000.0, 1.0}, Case{-100.0, 0.0}})
    {
        SCOPED_TRACE(c.plain);
        for (bool notify : {true, false})
        {
            // New for each pass, so that both ways of setting start from 0.5 and not from a value
            // that is already clamped.
            CFakeEditController controller({FrequencyParam(42)});
            CVST3HostParamsAdapter params(&controller);
            CVST3HostParamAdapter& param = ParamAt(params, 0);
            if (notify)
                param.SetValue(c.plain);
            else
                param.SetValueWithoutNotify(c.plain);
            EXPECT_EQ(controller.GetNormalizedAt(0), c.normalized);
            EXPECT_EQ(params.GetCachedValue(0), c.normalized);
        }
    }
}

struct PluginEditCase
{
    const char* name;
    int index; // -1: an id the controller does not have
    bool notifies;
};

class PluginEditTest : public ::testing::TestWithParam<PluginEditCase>
{
};

TEST_P(PluginEditTest, PerformEditUpdatesTheCacheAndNotifiesOnlyAutomatableParameters)
{
    const PluginEditCase& c = GetParam();
    CFakeEditController controller(TenParams({2, 5}));
    CVST3HostParamsAdapter params(&controller);
    std::vector<std::unique_ptr<CEventCounter>> counters;
    // Covers all ten adapters, also those past the six exposed ones, so that an event sent from
    // the wrong adapter is noticed.
    for (int i = 0; i < 10; ++i)
        counters.push_back(std::make_unique<CEventCounter>(params.GetAdapter(i)->GetValueChangedEvent()));
    std::vector<double> before;
    for (int i = 0; i < 10; ++i)
        before.push_back(params.GetCachedValue(i));
    controller.GetCalls().Reset();

    // The highest id in the table is 163, so 9999 is unknown. The value 0.875 lies above each
    // default, the largest being 0.5, so a write to any cache entry shows.
    params.OnParamValueChanged(c.index >= 0 ? IdAt(c.index) : 9999, 0.875);

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(params.GetCachedValue(i), i == c.index ? 0.875 : before[i]);
        EXPECT_EQ(counters[i]->Count(), i == c.index && c.notifies ? 1 : 0);
    }
    // The controller already holds the value.
    EXPECT_EQ(controller.GetCalls().Total(), 0);
}

// With 2 and 5 automatable, indexes 0 to 5 are exposed. Index 3 is exposed and index 8 is not, but
// both take the value silently.
INSTANTIATE_TEST_SUITE_P(Cases, PluginEditTest,
                         ::testing::Values(PluginEditCase{"Automatable", 5, true},
                                           PluginEditCase{"ExposedNotAutomatable", 3, false},
                                           PluginEditCase{"AfterLastAutomatable", 8, false},
                                           PluginEditCase{"UnknownId", -1, false}),
                         [](const ::testing::TestParamInfo<PluginEditCase>& info)
                         { return info.param.name; });

// ---- capture ----

TEST(CVST3HostParamsAdapter, CaptureBeginsAndEndsOncePerGesture)
{
    CFakeEditController controller(TenParams({0}));
    CVST3HostParamsAdapter params(&controller);
    CVST3HostParamAdapter& param = ParamAt(params, 0);
    CEventCounter begun(param.GetCaptureBegunEvent());
    CEventCounter ended(param.GetCaptureEndedEvent());

    // An end without a begin is ignored, so listeners do not get an end they saw no begin for.
    param.EndCapture();
    EXPECT_EQ(ended.Count(), 0);
    EXPECT_FALSE(param.IsCaptured());

    param.BeginCapture();
    param.BeginCapture();
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_TRUE(param.IsCaptured());

    // Captures are not nested: the first end closes the gesture although there were two begins,
    // and the second one finds nothing to end.
    param.EndCapture();
    param.EndCapture();
    EXPECT_EQ(ended.Count(), 1);
    EXPECT_FALSE(param.IsCaptured());
    // A gesture concerns the host's listeners alone and sends no value to the plug-in.
    EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 0);
}

// ---- text ----

TEST(CVST3HostParamsAdapter, TextSetsThePlainValueTheControllerReads)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    CVST3HostParamAdapter& param = ParamAt(params, 0);

    EXPECT_TRUE(param.SetValueFromText("1000"));
    EXPECT_DOUBLE_EQ(param.GetValue(), 1000.0);
    // The text is read as a plain value and then normalised on its way to the controller.
    EXPECT_DOUBLE_EQ(controller.GetNormalizedAt(0), (1000.0 - 20.0) / 19980.0);

    // Clamped to the plain range.
    EXPECT_TRUE(param.SetValueFromText("50000"));
    EXPECT_DOUBLE_EQ(param.GetValue(), 20000.0);
}

TEST(CVST3HostParamsAdapter, UnreadableTextChangesNothing)
{
    const std::string tooLong(200, '1');
    // In order: no text, an empty one, one without a number, one longer than the 128 units a VST3
    // string holds, bytes that cannot occur in UTF-8, and the first byte of a two-byte letter with
    // the second one cut off.
    const char* hostile[] = {nullptr, "", "abc", tooLong.c_str(), "\xFF\xFE", "\xC3"};
    for (const char* text : hostile)
    {
        SCOPED_TRACE(text != nullptr ? text : "<null>");
        CFakeEditController controller({FrequencyParam(42)});
        CVST3HostParamsAdapter params(&controller);
        CVST3HostParamAdapter& param = ParamAt(params, 0);
        EXPECT_FALSE(param.SetValueFromText(text));
        EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 0);
        EXPECT_DOUBLE_EQ(controller.GetNormalizedAt(0), 0.5);
    }
    // Here the text itself is fine and the controller refuses to read it, which has to end the
    // same way.
    CFakeEditController controller({FrequencyParam(42)});
    controller.FailValueByString(true);
    CVST3HostParamsAdapter params(&controller);
    // Lies outside the plain range, so finding it again shows that a failed conversion leaves the
    // caller's variable alone.
    double value = -7.0;
    EXPECT_FALSE(params.GetAt(0).GetInfo().GetValueToText()->TextToValue("1000", value));
    EXPECT_EQ(value, -7.0);
    EXPECT_FALSE(ParamAt(params, 0).SetValueFromText("1000"));
    EXPECT_EQ(controller.GetCalls().setParamNormalized.load(), 0);
}

TEST(CVST3HostParamsAdapter, ValueTextComesFromThePluginWithTheUnit)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    // Sets 1000 Hz in normalised form. The controller's text has no unit, so the adapter adds it
    // after a space.
    controller.SetNormalizedDirect(0, (1000.0 - 20.0) / 19980.0);
    // The fake answers the plain value with three decimals.
    EXPECT_EQ(TakeText(params.GetAt(0).GetValueAsText()), "1000.000 Hz");
}

struct FallbackTextCase
{
    VST3::int32 stepCount;
    double plain;
    const char* text;
};

class FallbackTextTest : public ::testing::TestWithParam<FallbackTextCase>
{
};

TEST_P(FallbackTextTest, WithoutThePluginsTextThePlainValueIsFormattedByType)
{
    FakeParam param = MakeFakeParam(3, kAutomate);
    param.stepCount = GetParam().stepCount;
    param.minPlain = 0.0;
    param.maxPlain = 100.0;
    CFakeEditController controller({param});
    // Makes the controller give no text for this parameter, which leaves the formatting to the
    // host side.
    controller.FailStringByValueAt(0);
    CVST3HostParamsAdapter params(&controller);
    char* text = nullptr;
    params.GetAt(0).GetInfo().GetValueToText()->ValueToText(text, GetParam().plain);
    EXPECT_EQ(TakeText(text), GetParam().text);
}

// A continuous value gets two decimals. Stepped ones are written as whole numbers, and so is a
// boolean: 100.0 with one step gives 100 and not a word such as on or off.
INSTANTIATE_TEST_SUITE_P(Cases, FallbackTextTest,
                         ::testing::Values(FallbackTextCase{0, 12.5, "12.50"}, FallbackTextCase{7, 3.0, "3"},
                                           FallbackTextCase{1, 100.0, "100"}));

TEST(CVST3HostParamsAdapter, ClonedConverterAndMapperWorkOnTheSameParameter)
{
    CFakeEditController controller({FrequencyParam(42)});
    CVST3HostParamsAdapter params(&controller);
    const Objects::IConstParamInfo& info = params.GetAt(0).GetInfo();

    // Clone hands over a new object that the caller owns. It still asks the same controller about
    // the same parameter, as the conversion below shows.
    std::unique_ptr<Objects::IParamValueToText> converter(info.GetValueToText()->Clone());
    ASSERT_NE(converter, nullptr);
    EXPECT_NE(converter.get(), info.GetValueToText());
    double value = 0.0;
    EXPECT_TRUE(converter->TextToValue("500", value));
    EXPECT_DOUBLE_EQ(value, 500.0);

    std::unique_ptr<Objects::IParamPositionMapper> mapper(info.GetPositionMapper()->Clone());
    ASSERT_NE(mapper, nullptr);
    // A position is the normalised value: (10010 - 20) / 19980 = 0.5, and 0.25 leads back to 5015.
    // The original and the clone have to agree.
    for (const Objects::IParamPositionMapper* m :
         {info.GetPositionMapper(), static_cast<const Objects::IParamPositionMapper*>(mapper.get())})
    {
        EXPECT_DOUBLE_EQ(m->ValueToPosition(10010.0), 0.5);
        EXPECT_DOUBLE_EQ(m->PositionToValue(0.25), 20.0 + 0.25 * 19980.0);
    }
}

// ---- detach ----

TEST(CVST3HostParamsAdapter, AfterDetachEveryReadIsZeroAndNoCallReachesTheController)
{
    CFakeEditController controller({FrequencyParam(42), FrequencyParam(43)});
    CVST3HostParamsAdapter params(&controller);
    params.Detach();
    // After Detach and not before it, so that calls made while building or detaching do not count.
    controller.GetCalls().Reset();

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        // Detach leaves the adapters in place, so host code that still holds one can go on calling
        // it.
        CVST3HostParamAdapter& param = ParamAt(params, i);
        const Objects::IConstParamInfo& info = param.GetInfo();
        EXPECT_EQ(param.GetValue(), 0.0);
        EXPECT_EQ(info.GetMinValue(), 0.0);
        EXPECT_EQ(info.GetDefaultValue(), 0.0);
        EXPECT_EQ(info.GetMaxValue(), 0.0);
        EXPECT_EQ(info.GetPositionMapper()->ValueToPosition(1000.0), 0.0);
        EXPECT_EQ(info.GetPositionMapper()->PositionToValue(0.5), 0.0);
        // Starts as a non-null marker, so the check below proves that ValueToText sets it to null.
        // The marker must not be freed.
        char* text = reinterpret_cast<char*>(1);
        info.GetValueToText()->ValueToText(text, 1000.0);
        EXPECT_EQ(text, nullptr);
        double value = -1.0;
        EXPECT_FALSE(info.GetValueToText()->TextToValue("1000", value));
        EXPECT_EQ(value, -1.0);
        // Just has to return without reaching the controller. Deleting the result is fine also
        // when it is null.
        delete[] param.GetValueAsText();

        param.SetValue(1000.0);
        param.SetValueWithoutNotify(1000.0);
        EXPECT_FALSE(param.SetValueFromText("1000"));
        // The cache keeps its last value although GetValue now gives 0.0, and the refused writes
        // do not alter it.
        EXPECT_DOUBLE_EQ(params.GetCachedValue(i), 0.5);
    }
    EXPECT_EQ(controller.GetCalls().Total(), 0);
    EXPECT_EQ(controller.GetRefCount(), 1);
}

// ---- audio thread ----

TEST(CVST3HostParamsAdapter, ProcessorReadsAllocateNothing)
{
    CFakeEditController controller(TenParams({2, 5}));
    CVST3HostParamsAdapter params(&controller);
    double sum = 0.0;
    std::int64_t ids = 0;
    // Built last, so that the allocations of the setup above are not counted.
    Corvel::Test::CAllocationCounter counter;
    for (int i = 0; i < params.GetValuesCount(); ++i)
    {
        sum += params.GetCachedValue(i);
        ids += params.GetParamID(i);
    }
    sum += params.GetCount();
    EXPECT_EQ(counter.GetCount(), 0u);
    // Using both sums keeps the reads in the loop from being dropped as unused.
    EXPECT_GT(sum, 0.0);
    EXPECT_GT(ids, 0);
}

// ---- threads ----

TEST(CVST3HostParamsAdapter, GestureRacedFromTwoThreadsBeginsAndEndsOnce)
{
    CFakeEditController controller(TenParams({0}));
    CVST3HostParamsAdapter params(&controller);
    for (int round = 0; round < 200; ++round)
    {
        CVST3HostParamAdapter& param = ParamAt(params, 0);
        CEventCounter begun(param.GetCaptureBegunEvent());
        CEventCounter ended(param.GetCaptureEndedEvent());
        // Holds both threads back until each has been created, so that neither finishes its begin
        // while the other is still starting.
        std::atomic<bool> go{false};
        auto gesture = [&]
        {
            while (!go.load())
            {
            }
            param.BeginCapture();
        };
        std::thread host(gesture);
        std::thread plugin(gesture);
        go = true;
        host.join();
        plugin.join();
        // Started after both begins are joined, so there is a capture to end. The two ends race as
        // they start, without a gate.
        std::thread hostEnd([&] { param.EndCapture(); });
        std::thread pluginEnd([&] { param.EndCapture(); });
        hostEnd.join();
        pluginEnd.join();
        ASSERT_EQ(begun.Count(), 1);
        ASSERT_EQ(ended.Count(), 1);
    }
}

TEST(CVST3HostParamsAdapter, CacheWrittenByThePluginWhileTheProcessorReads)
{
    CFakeEditController controller(TenParams({2, 5}));
    CVST3HostParamsAdapter params(&controller);
    // The plug-in's values only rise from here on.
    params.OnParamValueChanged(IdAt(5), 0.0);
    std::atomic<bool> done{false};
    // Index 5 starts with a default of 0.3, which is why it was set to 0.0 first. Otherwise the
    // reader could see 0.3 and then 0.001, a fall that is no error.
    std::thread plugin(
        [&]
        {
            for (int i = 1; i <= 1000; ++i)
                params.OnParamValueChanged(IdAt(5), i / 1000.0);
            // Set after the last write, so the reader keeps polling for as long as values are
            // still coming in.
            done = true;
        });
    double last = 0.0;
    while (!done.load())
    {
        const double value = params.GetCachedValue(5);
        // The reader may meet the same value many times or skip some, so equal is allowed. A
        // smaller value would mean a damaged read or an older value coming back.
        EXPECT_GE(value, last);
        last = value;
    }
    plugin.join();
    // After the join the last write, 1000 / 1000.0, must be visible, even if the loop above ended
    // before reading it.
    EXPECT_DOUBLE_EQ(params.GetCachedValue(5), 1.0);
}

} // namespace

} // namespace Corvel::Audio::VST3Host
