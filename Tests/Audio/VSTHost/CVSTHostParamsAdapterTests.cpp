/*
 * Checks how plug-in parameters appear to the host: values, texts, units and edit gestures. Most
 * tests build the parameter list on a fake effect with a recording call-back, so what the list
 * sends to the plug-in and what it reports to the host can be examined separately. The routing
 * tests use a complete plug-in adapter instead, where the real host call-back turns opcodes into
 * parameter events. Texts returned by the code under test are heap arrays that the caller frees,
 * which the tests do through one helper.
 */
#include "Audio/VSTHost/CVSTHostParamsAdapter.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Tests/Audio/VSTHost/CParamTestEffect.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::VSTHost
{
namespace
{

namespace VST2 = Platform::VST2;
using Test::CEventCounter;
using Test::CParamTestEffect;

// What reached the host call-back handed to the list.
struct SHostCall
{
    VST2::VstInt32 opcode;
    VST2::VstInt32 index;
    float option;
};
// Global because the call-back is a plain function whose signature leaves no room for a test
// object. Tests that read it rely on it being cleared beforehand.
std::vector<SHostCall> g_HostCalls;

// Stands in for the host and forwards nothing, so a test that uses it sees the list's own
// behaviour without any parameter events coming back.
VST2::VstIntPtr RecordingCallback(VST2::AEffect*, VST2::VstInt32 opcode, VST2::VstInt32 index,
                                  VST2::VstIntPtr, void*, float option)
{
    g_HostCalls.push_back(SHostCall{opcode, index, option});
    return 0;
}

// Takes ownership of an array made with new[] and frees it. Null becomes the visible text
// "<null>", so a missing text cannot be mistaken for an empty one.
std::string TakeText(char* text)
{
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

class CVSTHostParamsAdapterTest : public ::testing::Test
{
protected:
    // The log outlives the fixture, so calls left by an earlier test have to go before each test
    // starts.
    void SetUp() override { g_HostCalls.clear(); }

    CParamTestEffect m_Effect{3};
};

TEST_F(CVSTHostParamsAdapterTest, OneAdapterPerParameterWithNameLabelAndPercentUnit)
{
    m_Effect.params[0] = {0.0F, "Gain", "dB", "", "", ""};
    m_Effect.params[2] = {0.0F, "Mix", "", "", "", ""};
    // The list is built with three parameters. Raising numParams afterwards must not make it reach
    // for adapters it never created.
    CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
    m_Effect.effect.numParams = 7; // the count is read once
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetAt(0).GetInfo().GetName(), "Gain");
    EXPECT_STREQ(list.GetAt(2).GetInfo().GetName(), "Mix");
    // The plug-in's label stays available on the adapter, while the parameter information reports
    // "%": without the vendor extension the host sees a 0 to 1 value as a percentage.
    EXPECT_STREQ(list.GetAdapter(0)->GetLabel(), "dB");
    for (std::int32_t i = 0; i < 3; ++i)
    {
        const auto& info = list.GetAt(i).GetInfo();
        EXPECT_STREQ(info.GetUnit(), "%");
        EXPECT_STREQ(info.GetComment(), "");
        EXPECT_EQ(info.GetMinValue(), 0.0);
        EXPECT_EQ(info.GetMaxValue(), 1.0);
    }
    // An index at the count or below zero gives null rather than reading outside the list.
    EXPECT_EQ(list.GetAdapter(3), nullptr);
    EXPECT_EQ(list.GetAdapter(-1), nullptr);
}

TEST_F(CVSTHostParamsAdapterTest, SetValueReachesPluginAndCallbackOnlyWhenChanged)
{
    struct SCase
    {
        float held;
        double set;
        int expectedCalls;
    };
    // Values are compared after conversion to float. Neighbouring floats near 0.25 lie about 3e-8
    // apart, so 0.25000000001 becomes exactly 0.25F and counts as unchanged.
    const SCase cases[] = {{0.5F, 0.5, 0}, {0.5F, 0.25, 1}, {0.0F, 1.0, 1}, {0.25F, 0.25000000001, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.set);
        g_HostCalls.clear();
        m_Effect.params[1].value = c.held;
        CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
        // Comes after the list is built, so what the constructor asks the plug-in is not counted
        // as part of SetValue.
        m_Effect.ClearCalls();
        list.GetAt(1).SetValue(c.set);
        EXPECT_EQ(m_Effect.setParameterCalls, c.expectedCalls);
        ASSERT_EQ(static_cast<int>(g_HostCalls.size()), c.expectedCalls);
        // A skipped set leaves the held value; a set that goes through stores the new one, and the
        // host is told the same number in the option argument.
        EXPECT_FLOAT_EQ(m_Effect.params[1].value, static_cast<float>(c.expectedCalls != 0 ? c.set : c.held));
        if (c.expectedCalls != 0)
        {
            EXPECT_EQ(g_HostCalls[0].opcode, VST2::audioMasterAutomate);
            EXPECT_EQ(g_HostCalls[0].index, 1);
            EXPECT_FLOAT_EQ(g_HostCalls[0].option, static_cast<float>(c.set));
        }
    }
}

TEST_F(CVSTHostParamsAdapterTest, ValueTextJoinsDisplayAndLabelOrFallsBackToPercent)
{
    struct SCase
    {
        const char* display;
        const char* label;
        float value;
        const char* expected;
    };
    // Display and label are joined by a space, which is dropped when the label is empty. Without a
    // display text the label is ignored and the value is shown as a whole percentage, 0.333 giving
    // "33". The stray byte FF turns into EF BF BD, the UTF-8 form of the replacement character
    // U+FFFD.
    const SCase cases[] = {
        {"-6.0", "dB", 0.0F, "-6.0 dB"},
        {"-6.0", "", 0.0F, "-6.0"},
        {"", "dB", 0.333F, "33"},
        {"", "", 1.0F, "100"},
        {"a\xFF", "Hz", 0.0F, "a\xEF\xBF\xBD Hz"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.expected);
        m_Effect.params[0].display = c.display;
        m_Effect.params[0].label = c.label;
        m_Effect.params[0].value = c.value;
        CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
        EXPECT_EQ(TakeText(list.GetAt(0).GetValueAsText()), c.expected);
    }
}

TEST_F(CVSTHostParamsAdapterTest, UnterminatedPluginTextsAreCutAtTheBufferEnd)
{
    // Both texts are longer than the space kept for them. 256 characters of the display text
    // survive, but just 255 of the name.
    m_Effect.params[0].display = std::string(300, 'x');
    m_Effect.params[0].label = "";
    m_Effect.params[0].name = std::string(300, 'n');
    CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
    EXPECT_EQ(TakeText(list.GetAt(0).GetValueAsText()), std::string(256, 'x'));
    EXPECT_EQ(std::string(list.GetAt(0).GetInfo().GetName()), std::string(255, 'n'));
}

TEST_F(CVSTHostParamsAdapterTest, SetValueFromTextParsesPercentWhenPluginDoesNotConvert)
{
    struct SCase
    {
        const char* text;
        bool converts;
        float expected;
        bool accepted;
        int setParameterCalls;
    };
    // Percent texts are clamped to 0 to 100 before scaling, so "150" gives 1.0 and "42" gives
    // 0.42. Text without a finite number is refused and the value stays at 0.5. In the last row
    // the plug-in converts the text and stores the result itself, hence no setParameter call.
    const SCase cases[] = {
        {"150", false, 1.0F, true, 1},
        {"-20", false, 0.0F, true, 1},
        {"42", false, 0.42F, true, 1},
        {"abc", false, 0.5F, false, 0},
        {"", false, 0.5F, false, 0},
        {"nan", false, 0.5F, false, 0},
        {"12 dB", true, CParamTestEffect::kConvertedValue, true, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_Effect.params[2].value = 0.5F;
        m_Effect.convertsText = c.converts;
        CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
        m_Effect.ClearCalls();
        EXPECT_EQ(list.GetAt(2).SetValueFromText(c.text), c.accepted);
        EXPECT_FLOAT_EQ(m_Effect.params[2].value, c.expected);
        EXPECT_EQ(m_Effect.setParameterCalls, c.setParameterCalls);
        // The plug-in gets the first chance to convert, exactly once and with the unchanged text,
        // even when that text is empty or no number.
        const auto asked = m_Effect.CallsOf(VST2::effString2Parameter);
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].index, 2);
        EXPECT_EQ(asked[0].text, c.text);
    }
}

TEST_F(CVSTHostParamsAdapterTest, VendorExtensionGivesPluginTextsAndUnit)
{
    struct SCase
    {
        std::intptr_t cockos;
        std::intptr_t answer;
        const char* vendorText;
        const char* unit;
        const char* text;
    };
    // Two conditions lead to the plug-in's own text and unit: a non-zero announcement and a vendor
    // answer of at least 0xBEEF with some text. Failing either, the unit is "%" and 0.5 reads
    // "50".
    const SCase cases[] = {
        {0, 0xBEEF, "half", "%", "50"},             // not announced: never asked
        {1, 0xBEEF, "half", "ms", "half"},          // answered
        {0xBEEF0000, 0xBEF0, "half", "ms", "half"}, // any answer from 0xBEEF up
        {1, 0xBEEE, "half", "%", "50"},             // below the success answer
        {1, 0xBEEF, "", "%", "50"},                 // empty text
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_Effect.params[1].label = "ms";
        m_Effect.params[1].vendorDisplay = c.vendorText;
        m_Effect.vendorAnswer = c.answer;
        m_Effect.cockosAnswer = c.cockos;
        CVSTPluginAdapter adapter(m_Effect.Effect(), nullptr, "fake");
        // Removes the vendor calls made while the adapter was built. Reading the unit and
        // converting one value may then cost a single vendor call.
        m_Effect.ClearCalls();
        const auto& info = adapter.GetAudioProcessor().GetParameters().GetAt(1).GetInfo();
        EXPECT_STREQ(info.GetUnit(), c.unit);
        char* text = nullptr;
        // The converter allocates the text and stores it in the pointer; the caller has to free
        // it.
        info.GetValueToText()->ValueToText(text, 0.5);
        EXPECT_EQ(TakeText(text), c.text);
        const auto vendor = m_Effect.CallsOf(VST2::effVendorSpecific);
        if (c.cockos == 0)
            EXPECT_TRUE(vendor.empty());
        else
        {
            // The request names the display opcode in index, the parameter in value and the number
            // to format in option. The number is the one asked for, not the parameter's current
            // value.
            ASSERT_EQ(vendor.size(), 1U);
            EXPECT_EQ(vendor[0].index, VST2::effGetParamDisplay);
            EXPECT_EQ(vendor[0].value, 1);
            EXPECT_FLOAT_EQ(vendor[0].option, 0.5F);
        }
    }
}

TEST_F(CVSTHostParamsAdapterTest, TextToValueUsesVendorParseThenPercent)
{
    struct SCase
    {
        bool vendor;
        const char* vendorDisplay; // empty: the plug-in has no vendor text, percent stays
        const char* vendorParsed;
        const char* text;
        bool accepted;
        double expected;
    };
    // Percent parsing turns "25" into 0.25. Once the plug-in supplies display texts, percent
    // parsing is off, so "25" is refused unless the vendor parse yields a number: a displayed
    // number may then be in another unit.
    const SCase cases[] = {
        {false, "", "", "25", true, 0.25},     {false, "", "", "abc", false, -1.0},
        {false, "", "", nullptr, false, -1.0}, {true, "x", "0.3", "-3 dB", true, 0.3},
        {true, "x", "", "25", false, -1.0}, // percent form off, vendor parse empty
        {true, "", "", "25", true, 0.25},   // the plug-in gave no text: percent
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "<null>");
        m_Effect.params[0].vendorDisplay = c.vendorDisplay;
        m_Effect.params[0].vendorParsed = c.vendorParsed;
        m_Effect.vendorAnswer = 0xBEEF;
        CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
        // There is no plug-in adapter here to find out about the extension, so the test switches
        // it on by hand.
        list.SetCockosExtensions(c.vendor);
        // A value outside 0 to 1, so a refused text can be seen to leave the output untouched.
        double value = -1.0;
        EXPECT_EQ(list.GetAt(0).GetInfo().GetValueToText()->TextToValue(c.text, value), c.accepted);
        EXPECT_DOUBLE_EQ(value, c.expected);
    }
}

TEST_F(CVSTHostParamsAdapterTest, CloneAlwaysUsesPercentTexts)
{
    m_Effect.params[0].vendorDisplay = "plugin text";
    m_Effect.vendorAnswer = 0xBEEF;
    CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
    list.SetCockosExtensions(true);
    // Belongs to the parameter information and must not be deleted, unlike the clone below, which
    // the caller owns.
    const auto* converter = list.GetAt(0).GetInfo().GetValueToText();
    char* own = nullptr;
    converter->ValueToText(own, 0.25);
    EXPECT_EQ(TakeText(own), "plugin text");
    std::unique_ptr<DataModel::Objects::IParamValueToText> clone(converter->Clone());
    ASSERT_NE(clone, nullptr);
    char* cloned = nullptr;
    // The clone does not ask the plug-in: the same 0.25 that gave "plugin text" above now reads
    // "25".
    clone->ValueToText(cloned, 0.25);
    EXPECT_EQ(TakeText(cloned), "25");
}

TEST_F(CVSTHostParamsAdapterTest, CaptureSendsEditGesturesOncePerChange)
{
    CVSTHostParamsAdapter list(m_Effect.Effect(), &RecordingCallback);
    auto& parameter = list.GetAt(2);
    // The captured mark filters repeats: the second begin and the second end find the state
    // already reached and send nothing, leaving one pair for four calls. The recording call-back
    // sets no mark, so the parameter keeps it itself.
    parameter.BeginCapture();
    parameter.BeginCapture();
    EXPECT_TRUE(parameter.IsCaptured());
    parameter.EndCapture();
    parameter.EndCapture();
    EXPECT_FALSE(parameter.IsCaptured());
    ASSERT_EQ(g_HostCalls.size(), 2U);
    EXPECT_EQ(g_HostCalls[0].opcode, VST2::audioMasterBeginEdit);
    EXPECT_EQ(g_HostCalls[1].opcode, VST2::audioMasterEndEdit);
    EXPECT_EQ(g_HostCalls[0].index, 2);
    EXPECT_EQ(g_HostCalls[1].index, 2);
}

TEST(ReplaceInvalidUTF8Test, ReplacesEachBrokenSequence)
{
    struct SCase
    {
        const char* text;
        const char* expected;
    };
    // A lead byte and the continuation bytes after it are replaced together, so the three bytes ED
    // A0 80 give one mark, while the "t" between two E9 bytes survives. The split literals stop
    // the "b" from being read as another hexadecimal digit of the escape.
    const SCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x8E\xB8", "\xF0\x9F\x8E\xB8"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"ok\xC3", "ok\xEF\xBF\xBD"},
        {"\xE2\x82", "\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD"},               // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD"},           // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD"},       // above U+10FFFF
        {"\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD"}, // Latin-1
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TakeText(ReplaceInvalidUTF8(c.text)), c.expected);
    }
    // Null stays null instead of becoming an empty allocated text.
    EXPECT_EQ(ReplaceInvalidUTF8(nullptr), nullptr);
}

// ---- through the plug-in adapter's host call-back ----

class CVSTHostParamsRoutingTest : public ::testing::Test
{
protected:
    // Declared before the adapter, so the effect exists when the adapter is built and is destroyed
    // after it.
    CParamTestEffect m_Effect{2};
    std::unique_ptr<CVSTPluginAdapter> m_Adapter{new CVSTPluginAdapter(m_Effect.Effect(), nullptr, "fake")};

    // Dereferences the lookup without a check, so the index has to be 0 or 1 here; anything else
    // would give a null adapter.
    CVSTHostParamAdapter& Parameter(std::int32_t index)
    {
        return *m_Adapter->GetVSTAudioProcessor().GetParamsAdapter().GetAdapter(index);
    }
    // Enters the host call-back the way a plug-in would, with neutral values for the arguments
    // these opcodes do not need.
    VST2::VstIntPtr Call(VST2::VstInt32 opcode, VST2::VstInt32 index)
    {
        return VSTHostCallback(m_Effect.Effect(), opcode, index, 0, nullptr, 0.0F);
    }
};

TEST_F(CVSTHostParamsRoutingTest, SetValueNotifiesValueChangedOnceOnlyWhenChanged)
{
    m_Effect.params[0].value = 0.5F;
    CEventCounter changed(Parameter(0).GetValueChangedEvent());
    CEventCounter other(Parameter(1).GetValueChangedEvent());
    Parameter(0).SetValue(0.5);
    EXPECT_EQ(changed.Count(), 0);
    // The list reports the change with audioMasterAutomate and the call-back raises the event. A
    // second, direct notification in SetValue would make this count 2.
    Parameter(0).SetValue(0.25);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_FLOAT_EQ(m_Effect.params[0].value, 0.25F);
    EXPECT_EQ(other.Count(), 0);
}

TEST_F(CVSTHostParamsRoutingTest, PluginEditGesturesReachOnlyParametersInRange)
{
    CEventCounter begun0(Parameter(0).GetCaptureBegunEvent());
    CEventCounter ended0(Parameter(0).GetCaptureEndedEvent());
    CEventCounter begun1(Parameter(1).GetCaptureBegunEvent());
    CEventCounter changed1(Parameter(1).GetValueChangedEvent());

    // Expected state after one call of the sequence; the rows build on each other and cannot be
    // reordered.
    struct SCase
    {
        VST2::VstInt32 opcode;
        VST2::VstInt32 index;
        int begun0, ended0, begun1, changed1;
        bool captured1;
    };
    // Cumulative counts after each call.
    const SCase cases[] = {
        {VST2::audioMasterBeginEdit, 2, 0, 0, 0, 0, false},  // at the count: ignored
        {VST2::audioMasterBeginEdit, -1, 0, 0, 0, 0, false}, // negative: ignored
        {VST2::audioMasterAutomate, 5, 0, 0, 0, 0, false},
        {VST2::audioMasterEndEdit, 99, 0, 0, 0, 0, false},
        {VST2::audioMasterBeginEdit, 1, 0, 0, 1, 0, true},
        {VST2::audioMasterBeginEdit, 1, 0, 0, 2, 0, true}, // no check of the previous state
        {VST2::audioMasterAutomate, 1, 0, 0, 2, 1, true},
        {VST2::audioMasterEndEdit, 1, 0, 0, 2, 1, false},
        {VST2::audioMasterEndEdit, 0, 0, 1, 2, 1, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.opcode << " " << c.index);
        // The answer is 0 whether or not the index was valid, so a plug-in cannot tell an ignored
        // gesture from an accepted one.
        EXPECT_EQ(Call(c.opcode, c.index), 0);
        EXPECT_EQ(begun0.Count(), c.begun0);
        EXPECT_EQ(ended0.Count(), c.ended0);
        EXPECT_EQ(begun1.Count(), c.begun1);
        EXPECT_EQ(changed1.Count(), c.changed1);
        EXPECT_EQ(Parameter(1).IsCaptured(), c.captured1);
    }
}

TEST_F(CVSTHostParamsRoutingTest, ModelCaptureNotifiesThroughTheCallback)
{
    CEventCounter begun(Parameter(1).GetCaptureBegunEvent());
    CEventCounter ended(Parameter(1).GetCaptureEndedEvent());
    Parameter(1).BeginCapture();
    // Captures started by the host are filtered by the mark, unlike the repeated begin-edit from
    // the plug-in in the previous test, so just one event arrives.
    Parameter(1).BeginCapture();
    EXPECT_EQ(begun.Count(), 1);
    Parameter(1).EndCapture();
    EXPECT_EQ(ended.Count(), 1);
    EXPECT_FALSE(Parameter(1).IsCaptured());
}

TEST_F(CVSTHostParamsRoutingTest, AutomationFromPluginThreadsIsCountedExactly)
{
    // Two threads with 2000 rounds each must give exactly 4000 events of each counted kind; a lost
    // update in the notification path would show as a smaller number.
    constexpr int kPerThread = 2000;
    CEventCounter changed(Parameter(0).GetValueChangedEvent());
    CEventCounter begun(Parameter(0).GetCaptureBegunEvent());
    auto automate = [this]
    {
        for (int k = 0; k < kPerThread; ++k)
        {
            Call(VST2::audioMasterAutomate, 0);
            Call(VST2::audioMasterBeginEdit, 0);
            Call(VST2::audioMasterEndEdit, 0);
        }
    };
    std::thread audio(automate);
    std::thread editor(automate);
    // Reads the mark while the other threads write it, so that concurrent access takes place on
    // this side too.
    for (int k = 0; k < kPerThread; ++k)
        (void)Parameter(0).IsCaptured();
    // Both threads have to finish before the totals are read, and before the objects they use
    // leave scope.
    audio.join();
    editor.join();
    EXPECT_EQ(changed.Count(), 2 * kPerThread);
    EXPECT_EQ(begun.Count(), 2 * kPerThread);
    // Both threads end with an end-edit, so the last store clears the mark.
    EXPECT_FALSE(Parameter(0).IsCaptured());
}

} // namespace
} // namespace Corvel::Audio::VSTHost
