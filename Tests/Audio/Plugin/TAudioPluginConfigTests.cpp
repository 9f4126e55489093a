/*
 * Checks that a plug-in's static settings load the preferences file once, also when several
 * threads initialise them together, and that the process-wide accessor keeps returning one object.
 * The tests write a small file at the path the configuration reports, call Init with parameter
 * collections and read the defaults back. The file has to be in place before the first Init,
 * because later calls do not load it again.
 */
#include "Audio/Plugin/TAudioPluginConfig.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/Plugin/AudioPluginStaticSettings.h"
#include "Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Containers/TCollection.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace Corvel::Audio::Plugin;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::IConstParamInfo;

namespace {

using Params = Corvel::CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

// count real parameters from 0 to 1.
std::unique_ptr<Params> MakeUnitParams(int count)
{
    auto params = std::make_unique<Params>();
    for (int i = 0; i < count; ++i)
        params->Add(new CParamInfo(Corvel::DataModel::Objects::kParamReal, "p", nullptr, nullptr, nullptr, 0.0, 1.0,
                                   0.0));
    return params;
}

// Missing folders are created first, since an output stream does not create them. The stream is a
// temporary that closes when its statement ends, so Init can read the file at once; a second call
// replaces the contents.
void WritePreferences(const std::string& path, double rate)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "<GlobalSettings version=\"4\" skinFile=\"/s.xml\" outputRefreshRate=\"" << rate
                        << "\" programChangeChannel=\"1\"><inputCCSettings/><outputCCSettings/></GlobalSettings>";
}

// With three descriptors the reset overwrites slots 0 to 2 and the 99 left in slot 3 ends the
// count. Results stop at 10, so tests have to use fewer inputs than that.
int InputCount(IAudioPluginStaticSettings& settings)
{
    // Only the copied descriptors get assignments: a long vector shows how many there are.
    CMIDICCSettings probe(10);
    for (int i = 0; i < 10; ++i)
        probe[i].SetNumber(99);
    settings.GetDefaultSettings().ResetInputCCSettings(probe);
    int count = 0;
    // The bound is tested first, so probe[10] is not read.
    while (count < 10 && probe[count].GetNumber() != 99)
        ++count;
    return count;
}

class StaticSettings : public Corvel::Test::CTemporaryHomeTest
{
protected:
    const CPackageInfo m_Package{"Ferrand Audio", "Ferrand's Strumfold", ""};
};

TEST_F(StaticSettings, InitLoadsThePreferencesOnce)
{
    TAudioPluginConfig<CAudioPluginDllFilePaths> config(&m_Package);
    EXPECT_STREQ(config.GetFilePaths().GetUniqueName(), "Ferrand Audio_Ferrand's Strumfold_");
    const std::string file = config.GetFilePaths().GetPreferencesFilePath();
    WritePreferences(file, 20.0);

    // Both collections are temporaries gone after this statement, so the count of 3 below comes
    // from what the configuration kept.
    config.Init(*MakeUnitParams(3), *MakeUnitParams(1));
    EXPECT_EQ(config.GetDefaultSettings().GetOutputRefreshRate(), 20.0);
    EXPECT_EQ(InputCount(config), 3);

    // A second instance of the plug-in sees what the first loaded and changed since.
    WritePreferences(file, 30.0);
    config.GetDefaultSettings().SetProgramChangeChannel(9);
    // Five inputs and a rate of 30 are on offer here, and a reload would also put the channel back
    // from 9 to 1.
    config.Init(*MakeUnitParams(5), *MakeUnitParams(0));
    EXPECT_EQ(config.GetDefaultSettings().GetOutputRefreshRate(), 20.0);
    EXPECT_EQ(config.GetDefaultSettings().GetProgramChangeChannel(), 9);
    EXPECT_EQ(InputCount(config), 3);
}

TEST_F(StaticSettings, ConcurrentInitsLoadOnceAndWaitForTheLoad)
{
    TAudioPluginConfig<CSharedAudioPluginFilePaths> config(&m_Package, false);
    WritePreferences(config.GetFilePaths().GetPreferencesFilePath(), 25.0);
    const auto inputs = MakeUnitParams(4);
    const auto outputs = MakeUnitParams(2);
    std::atomic<int> sawLoaded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread looks right after its own Init returns; returning while another thread
            // still loads would leave the total below 4.
            config.Init(*inputs, *outputs);
            if (config.GetDefaultSettings().GetOutputRefreshRate() == 25.0)
                sawLoaded.fetch_add(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(sawLoaded.load(), 4);
    EXPECT_EQ(InputCount(config), 4);
}

// Holds only if nothing earlier in the process asked for the instance with another package.
TEST_F(StaticSettings, OneProcessWideInstanceFromTheFirstPackageInformation)
{
    std::vector<IAudioPluginStaticSettings*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // t is copied because the loop goes on changing it; each thread writes its own slot, so no
    // lock is needed.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { seen[t] = &GetAudioPluginStaticSettings(&m_Package); });
    for (std::thread& thread : threads)
        thread.join();
    const CPackageInfo later("Someone Else", "Other", "Thing");
    IAudioPluginStaticSettings& settings = GetAudioPluginStaticSettings(&later);
    for (IAudioPluginStaticSettings* s : seen)
        EXPECT_EQ(s, &settings);
    EXPECT_STREQ(settings.GetFilePaths().GetUniqueName(), "Ferrand Audio_Ferrand's Strumfold_");
}

} // namespace
