#include "Audio/Plugin/CAudioPluginSetup.h"

#include <gtest/gtest.h>

using namespace Corvel::Audio::Plugin;

namespace {

void NoHook(Corvel::AppEngine::CSkinModelFactory*, const char*) {}

TEST(CAudioPluginSetup, InitGivesEveryFieldItsDefault)
{
    CAudioPluginSetup record;
    int somewhere = 0;
    record.mainFilter = reinterpret_cast<Corvel::Audio::DSP::IFilter*>(&somewhere);
    record.customGUI = reinterpret_cast<ICustomPluginGUI*>(&somewhere);
    record.editorContext = &somewhere;
    record.defaultOutputRefreshRate = 12.0;
    record.productInfo = reinterpret_cast<const Corvel::DataModel::Objects::IConstProductInfo*>(&somewhere);
    record.packageInfo = reinterpret_cast<const IPackageInfo*>(&somewhere);
    record.options.saveState = false;
    record.options.undoHistorySize = 3;
    record.options.optionFlagB = true;
    record.options.selfPluginContext = &somewhere;
    record.modelHook = &NoHook;

    InitPluginSettingsRecord(record);

    EXPECT_EQ(record.mainFilter, nullptr);
    EXPECT_EQ(record.customGUI, nullptr);
    EXPECT_EQ(record.editorContext, nullptr);
    EXPECT_EQ(record.defaultOutputRefreshRate, 50.0);
    EXPECT_EQ(record.productInfo, nullptr);
    EXPECT_EQ(record.packageInfo, nullptr);
    EXPECT_EQ(record.modelHook, nullptr);
    const CAudioPluginOptions& o = record.options;
    EXPECT_TRUE(o.saveState);
    EXPECT_EQ(o.undoHistorySize, 128);
    EXPECT_TRUE(o.skinSelection);
    EXPECT_EQ(o.factoryPresetsSubfolder, 2);
    EXPECT_FALSE(o.cpuMeter);
    EXPECT_TRUE(o.optionFlagA);
    EXPECT_FALSE(o.optionFlagB);
    EXPECT_TRUE(o.optionFlagC);
    EXPECT_FALSE(o.optionFlagD);
    EXPECT_FALSE(o.optionFlagE);
    EXPECT_FALSE(o.customPropertiesOnMainThread);
    EXPECT_FALSE(o.programChangeOnMainThread);
    EXPECT_FALSE(o.ioConfigSelectable);
    EXPECT_EQ(o.selfPluginContext, nullptr);
}

} // namespace
