// The product's bundle as a host scans it: its one effect, named and identified as the
// product definition says, with a component for each of the filter's mono and stereo
// layouts, each of which runs.

#include "Tests/CorvelExt/AAXPlugin/Bundle/AAXBundleTestSupport.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::Test::AAXHost
{
namespace
{

// Collects one value per component, in component order, so a test can compare the whole list at
// once. A component without the property yields -1 instead of being skipped, which keeps the other
// values in their places.
std::vector<AAX_CPropertyValue> ComponentProperty(const CEffect& effect, AAX_EProperty property)
{
    std::vector<AAX_CPropertyValue> values;
    for (const auto& component : effect.Components())
        values.push_back(component->Properties().Get(property).value_or(-1));
    return values;
}

TEST_F(AAXProductBundle, DescribesTheProductUnderItsOwnIdentity)
{
    EXPECT_EQ(collection.Effects().front().first, "com.ferrandaudio.StrumfoldAAX.so");
    EXPECT_EQ(collection.ManufacturerName(), "Ferrand Audio");
    EXPECT_EQ(collection.PackageVersion(), 1u);
    // Category number 0 of the product information.
    EXPECT_EQ(Effect().Categories(), std::vector<std::uint32_t>{8192});

    const std::vector<std::string>& names = Effect().Names();
    // The checks below index up to names[4], so a shorter list has to stop the test here.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(collection.PackageNames(), names);
    // Both fit their lengths whole; the last two are shortened to 8 and 4 characters.
    EXPECT_EQ(names[0], "Ferrand's Strumfold");
    EXPECT_EQ(names[1], "QZ Strumfold");
    EXPECT_EQ(names[2], "QZ Strumfold");
    // Only the upper limits are fixed, not the exact short forms, so the way of shortening may
    // change as long as the result fits.
    EXPECT_LE(names[3].size(), 8u);
    EXPECT_LE(names[4].size(), 4u);
    EXPECT_EQ(names[3].substr(0, 2), "QZ") << "the first character of each word stays";
    EXPECT_FALSE(names[4].empty());

    EXPECT_NE(Effect().ProcPtr(kAAX_ProcPtrID_Create_EffectParameters), nullptr);
    EXPECT_NE(Effect().ProcPtr(kAAX_ProcPtrID_Create_EffectGUI), nullptr);
    ASSERT_NE(Effect().Properties(), nullptr);
    // The first property must be present with the value 1. The next two must be absent altogether,
    // which is not the same as being present with zero.
    EXPECT_EQ(Effect().Properties()->Get(309), 1);
    EXPECT_FALSE(Effect().Properties()->Get(116).has_value());
    EXPECT_FALSE(Effect().Properties()->Get(308).has_value());
    EXPECT_TRUE(Effect().Resources().empty()) << "the bundle carries no page tables";
    EXPECT_TRUE(module.HostServices().Reports().empty());
}

TEST_F(AAXProductBundle, MonoAndStereoLayoutsAreComponentsZeroAndTen)
{
    const AAX_CPropertyValue maker = static_cast<AAX_CPropertyValue>(AAX_FourCC("frnd"));
    const AAX_CPropertyValue product = static_cast<AAX_CPropertyValue>(AAX_FourCC("Sfdl"));
    // The IDs are four ASCII digits: 0x30303030 is "0000" and 0x30303130 is "0010", the component
    // numbers zero and ten. The AudioSuite IDs below are "1000" and "1010", a thousand higher, so
    // the two kinds never collide here.
    EXPECT_EQ(ComponentProperty(Effect(), AAX_eProperty_PlugInID_Native),
              (std::vector<AAX_CPropertyValue>{0x30303030, 0x30303130}));
    EXPECT_EQ(ComponentProperty(Effect(), AAX_eProperty_PlugInID_AudioSuite),
              (std::vector<AAX_CPropertyValue>{0x31303030, 0x31303130}));
    // The low 16 bits are the channel counts, 1 and 2. Input and output formats match because each
    // layout has as many outputs as inputs.
    EXPECT_EQ(ComponentProperty(Effect(), AAX_eProperty_InputStemFormat),
              (std::vector<AAX_CPropertyValue>{0x1, 0x10002}));
    EXPECT_EQ(ComponentProperty(Effect(), AAX_eProperty_OutputStemFormat),
              (std::vector<AAX_CPropertyValue>{0x1, 0x10002}));
    // Maker and product codes are the same for both components; only the plug-in IDs and stem
    // formats tell them apart.
    EXPECT_EQ(ComponentProperty(Effect(), AAX_eProperty_ManufacturerID),
              (std::vector<AAX_CPropertyValue>{maker, maker}));
    EXPECT_EQ(ComponentProperty(Effect(), AAX_eProperty_ProductID),
              (std::vector<AAX_CPropertyValue>{product, product}));
    for (const auto& component : Effect().Components())
    {
        EXPECT_EQ(component->ProcessProcCount(), 1);
        // Field returns a pointer that is null for a missing field, so each one is asserted before
        // its name is read.
        ASSERT_NE(component->Field(5), nullptr);
        EXPECT_EQ(component->Field(5)->name, "Ferrand's Strumfold");
        ASSERT_NE(component->Field(6), nullptr);
        EXPECT_EQ(component->Field(6)->name, "Ferrand's Strumfold Out");
        EXPECT_EQ(component->Field(7), nullptr) << "no side-chain layout";
    }
}

TEST_F(AAXProductBundle, EachComponentRunsASineThroughTheFilter)
{
    constexpr std::int32_t kBlock = 512;
    const struct
    {
        AAX_CPropertyValue native;
        std::int32_t channels;
    } cases[] = {{0x30303030, 1}, {0x30303130, 2}};
    for (const auto& c : cases)
    {
        // The native ID selects the component, and the channel counts are asserted first because
        // the loops below index the buffers by them.
        CInstance& plugin = NewInstance(c.native);
        ASSERT_EQ(plugin.InputCount(), c.channels);
        ASSERT_EQ(plugin.OutputCount(), c.channels);
        double energy = 0.0;
        for (int block = 0; block < 4; ++block)
        {
            // The phase runs on across blocks: block 1 starts at sample 512, so the sine has no
            // jump at the block edges. The input has to be filled before the processing call and
            // the output read after it.
            for (std::int32_t ch = 0; ch < c.channels; ++ch)
                for (std::int32_t t = 0; t < kBlock; ++t)
                    plugin.Input(ch)[t] = 0.25f * static_cast<float>(std::sin(0.13 * (block * kBlock + t)));
            plugin.ProcessOnAudioThread(kBlock);
            for (std::int32_t ch = 0; ch < c.channels; ++ch)
                for (std::int32_t t = 0; t < kBlock; ++t)
                {
                    const float y = plugin.Output(ch)[t];
                    // Infinite samples would make the energy infinite and still pass the final
                    // check, so each sample is tested on its own.
                    ASSERT_TRUE(std::isfinite(y)) << c.native << " channel " << ch;
                    energy += double(y) * y;
                }
        }
        // The sum covers all four blocks and all channels, so silence at the start is accepted as
        // long as some signal comes out later.
        EXPECT_GT(energy, 0.0) << c.native;
    }
}

} // namespace
} // namespace Corvel::Test::AAXHost
