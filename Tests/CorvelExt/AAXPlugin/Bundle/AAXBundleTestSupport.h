#pragma once

// Bundles loaded for a test, with HOME in a fresh folder so that the plug-in core keeps its
// preferences there. Instances end before the folder goes.

#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/CorvelExt/AAXPlugin/Bundle/MiniAAXHost.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::Test::AAXHost
{

// The probe's components: the plug-in numbers of its mono and stereo layouts.
namespace Probe
{
constexpr AAX_CPropertyValue kMonoComponent = 0x30303030;     // "0000"
constexpr AAX_CPropertyValue kStereoComponent = 0x30303130;   // "0010"
constexpr std::int32_t kInputs = 10;                           // "Bypass" and 9 filter inputs
constexpr std::int32_t kOutputs = 3;
} // namespace Probe

class CAAXBundleTest : public CTemporaryHomeTest
{
protected:
    explicit CAAXBundleTest(std::string bundle) : m_Bundle(std::move(bundle)) {}

    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        ASSERT_TRUE(module.Load(m_Bundle)) << module.GetError();
        ASSERT_EQ(module.Describe(collection), AAX_SUCCESS);
        ASSERT_EQ(collection.Effects().size(), 1u);
    }

    void TearDown() override
    {
        m_Instances.clear();
        CTemporaryHomeTest::TearDown();
    }

    const CEffect& Effect() const { return *collection.Effects().front().second; }

    // A new instance of the component with that native plug-in number (the first component
    // when it is 0 and no component has it).
    CInstance& NewInstance(AAX_CPropertyValue nativeID, std::int32_t maxBlock = 1024)
    {
        const CComponent* component = Effect().ComponentWithNativeID(nativeID);
        if (component == nullptr && !Effect().Components().empty())
            component = Effect().Components().front().get();
        m_Instances.push_back(std::make_unique<CInstance>());
        CInstance& instance = *m_Instances.back();
        EXPECT_NE(component, nullptr);
        if (component != nullptr)
        {
            EXPECT_TRUE(instance.Create(Effect(), *component, maxBlock)) << instance.GetError();
        }
        return instance;
    }

    CModule module;
    CCollection collection;

private:
    std::string m_Bundle;
    std::vector<std::unique_ptr<CInstance>> m_Instances;
};

class AAXProbeBundle : public CAAXBundleTest
{
protected:
    AAXProbeBundle() : CAAXBundleTest(CORVEL_AAX_PROBE_BUNDLE) {}
};

class AAXProductBundle : public CAAXBundleTest
{
protected:
    AAXProductBundle() : CAAXBundleTest(CORVEL_AAX_PRODUCT_BUNDLE) {}
};

} // namespace Corvel::Test::AAXHost
