/*
 * Checks that CVST3PresetFile carries a plug-in's component and controller states through a
 * .vstpreset file and refuses what it cannot save or load. The tests save from fake plug-in
 * objects whose state strings are set by hand, then load into fresh fakes and compare the bytes
 * received and the number of calls made. Files go to a temporary folder, so a failed save can also
 * be checked by the file that must not appear. A last test covers what the class offers to a file
 * dialog.
 */
#include "Audio/VST3Host/CVST3PresetFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "Platform/VST3/FUIDText.h"
#include "Tests/Audio/PluginHost/PresetFileDialogSupport.h"
#include "Tests/Platform/VST3/CFakeStatePlugin.h"
#include "Tests/Support/CEnvironmentScope.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Audio::VST3Host {
namespace {

using Test::CEnvironmentScope;
using Test::CTemporaryFolder;
using Test::ReadWholeFile;
using VST3::TestSupport::CFakeStateComponent;
using VST3::TestSupport::CFakeStateController;

// The two ids differ only in the low bits of their first word, so a loader has to compare that
// word in full to tell them apart.
constexpr VST3::Iid kClass{0x5A5A0001, 0x11112222, 0x33334444, 0x55556666};
constexpr VST3::Iid kOtherClass{0x5A5A0002, 0x11112222, 0x33334444, 0x55556666};

TEST(CVST3PresetFile, SavesAndLoadsThePluginStatesThroughAFile)
{
    CTemporaryFolder folder;
    for (const bool withController : {true, false})
    {
        SCOPED_TRACE(withController ? "with controller" : "component only");
        const std::string path = folder / "sound.vstpreset";
        CFakeStateComponent component;
        // The explicit length of 8 keeps the bytes after the embedded zero: five letters, the
        // zero, 1 and 2. Without it the string would end at "level" and binary states would go
        // untested.
        component.state = std::string("level\0\x01\x02", 8);
        CFakeStateController controller;
        controller.state = "zoom 2";
        CVST3PresetFile saver(kClass, &component, withController ? &controller : nullptr);
        ASSERT_TRUE(saver.Save(path.c_str()));
        const std::string bytes = ReadWholeFile(path);
        ASSERT_GE(bytes.size(), 48u);
        EXPECT_EQ(bytes.substr(0, 4), "VST3");
        EXPECT_EQ(bytes.substr(8, 32), VST3::ToText(kClass));
        // Both passes write to the same path, so in the second one this also shows that nothing of
        // the first pass's controller state was left in the file.
        EXPECT_EQ(bytes.find("zoom 2") != std::string::npos, withController);

        CFakeStateComponent loadedComponent;
        CFakeStateController loadedController;
        // The loader gets a controller in both passes. A file saved without one must still give it
        // the component's state, but make no setState call.
        CVST3PresetFile loader(kClass, &loadedComponent, &loadedController);
        ASSERT_TRUE(loader.Load(path.c_str()));
        EXPECT_EQ(loadedComponent.received, component.state);
        EXPECT_EQ(loadedController.componentState, component.state);
        EXPECT_EQ(loadedController.setStateCalls, withController ? 1 : 0);
        EXPECT_EQ(loadedController.received, withController ? controller.state : "");
    }
}

TEST(CVST3PresetFile, AFileOfAnotherClassDoesNotLoad)
{
    CTemporaryFolder folder;
    const std::string path = folder / "other.vstpreset";
    CFakeStateComponent other;
    other.state = "other";
    ASSERT_TRUE(CVST3PresetFile(kOtherClass, &other, nullptr).Save(path.c_str()));

    CFakeStateComponent component;
    CFakeStateController controller;
    EXPECT_FALSE(CVST3PresetFile(kClass, &component, &controller).Load(path.c_str()));
    // Counters at zero show that the class is checked before a state reaches either object.
    EXPECT_EQ(component.setStateCalls, 0);
    EXPECT_EQ(controller.setComponentStateCalls, 0);
}

TEST(CVST3PresetFile, FailsWithoutAComponentOrAFile)
{
    CTemporaryFolder folder;
    const std::string saved = folder / "saved.vstpreset";
    CFakeStateComponent component;
    component.state = "state";
    ASSERT_TRUE(CVST3PresetFile(kClass, &component, nullptr).Save(saved.c_str()));

    CVST3PresetFile detached(kClass, &component, nullptr);
    // The component itself stays alive and a valid file exists, so the detachment alone can make
    // the two calls fail.
    detached.Detach();
    const std::string untouched = folder / "untouched.vstpreset";
    EXPECT_FALSE(detached.Save(untouched.c_str()));
    EXPECT_FALSE(std::filesystem::exists(untouched)) << "no file without a component";
    EXPECT_FALSE(detached.Load(saved.c_str()));
    EXPECT_EQ(component.setStateCalls, 0);

    CVST3PresetFile file(kClass, &component, nullptr);
    const std::string missingFolder = folder / "no/such/folder/x.vstpreset";
    EXPECT_FALSE(file.Save(missingFolder.c_str()));
    EXPECT_FALSE(file.Load((folder / "missing.vstpreset").c_str()));
    EXPECT_FALSE(file.Load(nullptr));
    EXPECT_FALSE(file.Save(nullptr));
    EXPECT_EQ(component.setStateCalls, 0);

    component.failGetState = true;
    EXPECT_FALSE(file.Save((folder / "stateless.vstpreset").c_str()));
}

TEST(CVST3PresetFile, AWriteErrorFailsTheSave)
{
    // Opening this Linux device succeeds and writing to it reports a full disk, so the failure has
    // to come from the write, or from the flush or close when the bytes were buffered.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CFakeStateComponent component;
    component.state = "state";
    EXPECT_FALSE(CVST3PresetFile(kClass, &component, nullptr).Save("/dev/full"));
}

TEST(CVST3PresetFile, OffersItsFileTypeAndDefaultFolder)
{
    CTemporaryFolder home;
    CEnvironmentScope scope("HOME", home.Path());
    CFakeStateComponent component;
    EXPECT_STREQ(CVST3PresetFile(kClass, &component, nullptr).GetFileTypes(), "*.vstpreset");
    // The presets folder does not exist yet, so its parent is offered. The result is copied to a
    // string while the temporary that returned it is still alive.
    EXPECT_EQ(std::string(CVST3PresetFile(kClass, &component, nullptr).GetDefaultFolder()), home / ".vst3");
    home.MakeFolder(".vst3/presets");
    EXPECT_EQ(std::string(CVST3PresetFile(kClass, &component, nullptr).GetDefaultFolder()), home / ".vst3/presets");
    PluginHost::TestSupport::ExpectLoaderAndSaverOffer(CVST3PresetFile(kClass, &component, nullptr), "*.vstpreset",
                                                       home / ".vst3/presets");
}

} // namespace
} // namespace Corvel::Audio::VST3Host
