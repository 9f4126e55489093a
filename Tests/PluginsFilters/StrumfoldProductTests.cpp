#include "PluginsFilters/StrumfoldProduct.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "PluginsFilters/CStrumfold.h"
#include "PluginsFilters/ProductPluginSetup.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Corvel::Audio;

TEST(StrumfoldProduct, NamesTheProductForEveryFormat)
{
    const DSP::CFilterProductInfo& product = PluginsFilters::GetFilterProductInfo();
    EXPECT_STREQ(product.GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(product.GetName(), "Ferrand's Strumfold");
    EXPECT_STREQ(product.GetVersion(), "1.31");
    EXPECT_STREQ(product.GetShortName(), "QZ Strumfold");
    EXPECT_EQ(product.GetCategory(), 0);

    const Plugin::CPackageInfo& package = PluginsFilters::GetPackageInfo();
    EXPECT_STREQ(package.GetCompanyName(), "Ferrand Audio");
    EXPECT_STREQ(package.GetPackageName(), "Ferrand's Strumfold");
    EXPECT_STREQ(package.GetSubPackageName(), "");

    EXPECT_DOUBLE_EQ(PluginsFilters::GetDefaultOutputRefreshRate(), 50.0);
    EXPECT_FALSE(PluginsFilters::AddMonoChannelConfiguration());
}

TEST(StrumfoldProduct, OptionsDifferFromTheDefaultsOnlyInFlagB)
{
    Plugin::CAudioPluginOptions options;
    options.saveState = false;
    options.undoHistorySize = 3;
    PluginsFilters::InitProductPluginOptions(options);

    Plugin::CAudioPluginOptions expected;
    expected.optionFlagB = true;
    EXPECT_EQ(options.saveState, expected.saveState);
    EXPECT_EQ(options.undoHistorySize, 128);
    EXPECT_EQ(options.skinSelection, expected.skinSelection);
    EXPECT_EQ(options.factoryPresetsSubfolder, 2);
    EXPECT_EQ(options.cpuMeter, expected.cpuMeter);
    EXPECT_EQ(options.optionFlagA, true);
    EXPECT_EQ(options.optionFlagB, true);
    EXPECT_EQ(options.optionFlagC, true);
    EXPECT_EQ(options.optionFlagD, false);
    EXPECT_EQ(options.optionFlagE, false);
    EXPECT_EQ(options.customPropertiesOnMainThread, false);
    EXPECT_EQ(options.programChangeOnMainThread, false);
    EXPECT_EQ(options.ioConfigSelectable, false);
    EXPECT_EQ(options.selfPluginContext, nullptr);
}

TEST(StrumfoldProduct, EachMainFilterIsAnIndependentChain)
{
    std::unique_ptr<DSP::IFilter> first(PluginsFilters::CreateMainFilter());
    std::unique_ptr<DSP::IFilter> second(PluginsFilters::CreateMainFilter());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<PluginsFilters::CStrumfold*>(first.get()), nullptr);
    EXPECT_EQ(first->GetInputParamsInfo().GetCount(), 14);
    EXPECT_NE(&first->GetInputParamsInfo(), &second->GetInputParamsInfo()) << "no shared descriptions";
}

TEST(StrumfoldProduct, EveryConfigurationHandsItsCoreAFreshSkinnedEditor)
{
    Plugin::CAudioPluginSetup first;
    Plugin::CAudioPluginSetup second;
    ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(first));
    ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(second));
    EXPECT_NE(dynamic_cast<Plugin::CAudioPluginSkinGUI*>(first.customGUI), nullptr);
    EXPECT_NE(dynamic_cast<Plugin::CAudioPluginSkinGUI*>(second.customGUI), nullptr);
    EXPECT_NE(first.customGUI, second.customGUI) << "each instance owns its own editor";
    EXPECT_EQ(first.editorContext, nullptr);
    EXPECT_EQ(first.modelHook, &PluginsFilters::ModelHook);

    PluginsFilters::FreeProductPluginSetup(first);
    EXPECT_EQ(first.customGUI, nullptr);
    EXPECT_EQ(first.mainFilter, nullptr);
    PluginsFilters::FreeProductPluginSetup(second);
}

} // namespace
