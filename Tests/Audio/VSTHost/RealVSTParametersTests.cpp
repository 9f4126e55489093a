/*
 * Runs the adapter against real VST 2 plug-ins from fixed install paths. For each one present, the
 * adapter's parameter list is compared with what the effect itself reports, then the first
 * parameter is changed while its change event is counted. Absent plug-ins are passed over, and the
 * test is skipped only when none was found.
 */
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Tests/Audio/VSTHost/VSTHostTestSupport.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace Corvel::Audio::VSTHost
{
namespace
{

namespace VST2 = Platform::VST2;
using Test::CEventCounter;
using TestSupport::PreloadModules;

constexpr const char* kPlugins[] = {"/usr/lib/vst/MaFreeverb-vst.so", "/usr/lib/vst/3BandEQ-vst.so",
                                    "/usr/lib/vst/lsp-plugins/compressor-stereo.so"};

std::string PluginText(VST2::AEffect* effect, std::int32_t opcode, std::int32_t index)
{
    char buffer[257] = {};
    effect->dispatcher(effect, opcode, index, 0, buffer, 0.0F);
    // Ends the text within the buffer even if the plug-in wrote no terminator. If it writes
    // nothing, the zeroed buffer gives an empty string.
    buffer[255] = '\0';
    return buffer;
}

TEST(RealVSTParameters, ListMirrorsThePluginAndSetValueReachesIt)
{
    PreloadModules({std::begin(kPlugins), std::end(kPlugins)});
    int tested = 0;
    for (const char* path : kPlugins)
    {
        if (!std::filesystem::exists(path))
            continue;
        SCOPED_TRACE(path);
        std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(path));
        ASSERT_NE(adapter, nullptr);
        VST2::AEffect* effect = adapter->GetEffect();
        auto& parameters = adapter->GetAudioProcessor().GetParameters();
        ASSERT_EQ(parameters.GetCount(), effect->numParams);
        ASSERT_GT(parameters.GetCount(), 0);
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        {
            auto& parameter = parameters.GetAt(i);
            EXPECT_EQ(parameter.GetInfo().GetName(), PluginText(effect, VST2::effGetParamName, i));
            char* text = parameter.GetValueAsText();
            ASSERT_NE(text, nullptr);
            EXPECT_NE(text[0], '\0');
            // The caller owns the array GetValueAsText returns.
            delete[] text;
        }

        auto& first = parameters.GetAt(0);
        // Picks a target at least 0.25 away from the current value, so the write is a real change:
        // 0.1 goes to 0.75 and 0.5 goes to 0.25.
        const double target = first.GetValue() < 0.5 ? 0.75 : 0.25;
        CEventCounter changed(first.GetValueChangedEvent());
        first.SetValue(target);
        EXPECT_NEAR(first.GetValue(), target, 1e-6);
        EXPECT_GE(changed.Count(), 1);
        const int afterChange = changed.Count();
        // Writes back the value just read rather than target, since the two may differ slightly.
        // Setting an unchanged value must not raise the event again.
        first.SetValue(first.GetValue());
        EXPECT_EQ(changed.Count(), afterChange);
        ++tested;
    }
    if (tested == 0)
        GTEST_SKIP() << "Debian's VST2 plug-ins are not installed";
}

} // namespace
} // namespace Corvel::Audio::VSTHost
