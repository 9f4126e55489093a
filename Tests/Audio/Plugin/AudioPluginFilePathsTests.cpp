/*
 * Compares the paths given out by four plugin file layouts with paths spelled out by hand, and
 * checks which folders the layouts create while they are being built. The fixture supplies the
 * base folders from a temporary home and the running test program, Expected joins them into a full
 * list, and Answers collects the same list from a layout. Two further tests cover the rule that
 * places a module's data folder, first on made-up paths and then on the running module. The folder
 * tests depend on what already exists on disk, so the order of their steps matters.
 */
#include <memory>
#include <string>
#include <vector>

#include "Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Audio/Plugin/CSharedAudioPluginFilePathsNoCreate.h"
#include "Audio/Plugin/CSharedExternalAudioPluginFilePaths.h"
#include "Audio/Plugin/PluginFolders.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Support/TakeText.h"

#include <gtest/gtest.h>

using namespace Corvel::Audio::Plugin;
using Corvel::Test::IsFolder;
using Corvel::Test::ProgramFolder;
using Corvel::Test::ProgramName;
using Corvel::Test::TakeText;

namespace {

// Every answer of a layout, in the interface's order.
std::vector<std::string> Answers(const IAudioPluginDataPath& paths)
{
    // The order has to match Expected, because the two vectors are compared position by position.
    return {paths.GetModelFilePath(),        paths.GetSharedModelFilePath(),    paths.GetGlobalModelFilePath(),
            paths.GetManualFilePath(),       paths.GetAboutFilePath(),          paths.GetDefaultSkinFilePath(),
            paths.GetComponentFolderPath(),  paths.GetFactoryPresetsFolderPath(), paths.GetFactorySkinsFolderPath(),
            paths.GetLegalFolderPath(),      paths.GetPreferencesFilePath(),    paths.GetPreferencesFolderPath(),
            paths.GetUserFolderPath(),       paths.GetUserPresetsFolderPath(),  paths.GetUserSkinsFolderPath(),
            paths.GetUniqueName()};
}

// The answers expected for resources root R, user folder U (with '/'), preferences
// folder P (with '/') and identifier.
std::vector<std::string> Expected(const std::string& r, const std::string& u, const std::string& p,
                                  const std::string& identifier)
{
    // Only u and p bring their own final slash, so r needs one before each name. The component
    // folder is r itself and therefore ends without a slash, unlike the other folders here.
    return {r + "/Model/model.model", r + "/Model/shared.model", r + "/Model/global.model",
            r + "/manual.pdf",        r + "/About/about.xml",    r + "/Skins/default.xml",
            r,                        r + "/Presets/",           r + "/Skins/",
            r + "/Legal/",            p + "global.pref",         p,
            u,                        u + "Presets/",            u + "Skins/",
            identifier};
}

// Derives the expected base folders from the temporary home and the test program's own name and
// location. User folders are named after the product in the package, whereas preferences are named
// after the module, so the two must not be swapped when a case is added.
class PluginFilePaths : public Corvel::Test::CTemporaryHomeTest
{
protected:
    // The data folder of the test program, derived without the loader.
    static std::string DataFolder() { return ProgramFolder() + "/" + ProgramName() + " data"; }
    // A component's resources lie below those of the module that hosts it. The shared and the
    // external layouts both use this root and differ only in the user folder and the identifier.
    static std::string ComponentRoot() { return DataFolder() + "/Resources/Components/Pickup"; }
    std::string Maker() const { return Documents() + "/Ferrand Audio/"; }
    std::string Preferences() const { return Config() + "/Ferrand Audio/" + ProgramName() + "/"; }

    // The arguments are maker, product and component; the empty third one describes a whole
    // product. As fixture members both packages stay valid for as long as the layouts built from
    // their addresses in a test.
    const CPackageInfo m_Product{"Ferrand Audio", "Ferrand's Strumfold", ""};
    const CPackageInfo m_Pickup{"Ferrand Audio", "Ferrand's Strumfold", "Pickup"};
};

TEST_F(PluginFilePaths, EachLayoutAnswersItsGoldenPaths)
{
    // A shared component keeps its user files inside the product's folder, under
    // "Components/Pickup/", while an external one gets a folder directly under the maker. The
    // preferences of both lie under the module's "Components/Pickup/".
    const std::string product = Maker() + "Ferrand's Strumfold/";
    const std::string component = product + "Components/Pickup/";
    const std::string componentPreferences = Preferences() + "Components/Pickup/";
    struct Case
    {
        const char* name;
        std::unique_ptr<IAudioPluginDataPath> paths;
        std::vector<std::string> expected;
    };
    Case cases[] = {
        {"product", std::make_unique<CAudioPluginDllFilePaths>(&m_Product),
         Expected(DataFolder(), product, Preferences(), "Ferrand Audio_Ferrand's Strumfold_")},
        {"shared", std::make_unique<CSharedAudioPluginFilePaths>(&m_Pickup, true),
         Expected(ComponentRoot(), component, componentPreferences, "Ferrand Audio_BuiltInComponents_Pickup")},
        {"shared, no folders", std::make_unique<CSharedAudioPluginFilePathsNoCreate>(&m_Pickup),
         Expected(ComponentRoot(), component, componentPreferences, "Ferrand Audio_BuiltInComponents_Pickup")},
        {"external", std::make_unique<CSharedExternalAudioPluginFilePaths>(&m_Pickup, true),
         Expected(ComponentRoot(), Maker() + "Pickup/", componentPreferences, "Ferrand Audio_Pickup_")},
    };
    for (const Case& c : cases)
    {
        // The compared lists do not say which layout they belong to, so the trace adds its name to
        // a failure.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answers(*c.paths), c.expected);
    }
}

TEST_F(PluginFilePaths, ProductLayoutCreatesItsUserAndPreferencesFolders)
{
    // Building the layout is the only step before the checks, so the folders must come from the
    // constructor and not from a later save.
    const CAudioPluginDllFilePaths paths(&m_Product);
    for (const char* folder : {paths.GetUserFolderPath(), paths.GetUserSkinsFolderPath(),
                               paths.GetUserPresetsFolderPath(), paths.GetPreferencesFolderPath()})
        EXPECT_TRUE(IsFolder(folder)) << folder;
    // The resources are read, never made.
    EXPECT_FALSE(IsFolder(paths.GetFactoryPresetsFolderPath()));
}

TEST_F(PluginFilePaths, SharedLayoutCreatesComponentFoldersOnlyWhenAsked)
{
    // The blocks share one home and run from the layouts that create least to those that create
    // most. Folders stay on disk after a block ends, so a creating case moved to the front would
    // make the later EXPECT_FALSE checks fail.
    const std::string components = Maker() + "Ferrand's Strumfold/Components";
    {
        const CSharedAudioPluginFilePathsNoCreate paths(&m_Pickup);
        // The maker, product and module folders come whatever the flag says.
        EXPECT_TRUE(IsFolder(Maker() + "Ferrand's Strumfold"));
        EXPECT_TRUE(IsFolder(Preferences()));
        EXPECT_FALSE(IsFolder(components));
        EXPECT_FALSE(IsFolder(paths.GetUserSkinsFolderPath()));
        EXPECT_FALSE(IsFolder(paths.GetUserPresetsFolderPath()));
        EXPECT_FALSE(IsFolder(paths.GetPreferencesFolderPath()));
    }
    {
        // The external component's user folder lies directly under the maker and is made even with
        // the flag off. The flag decides about the Skins folder inside it.
        const CSharedExternalAudioPluginFilePaths paths(&m_Pickup, false);
        EXPECT_TRUE(IsFolder(Maker() + "Pickup"));
        EXPECT_FALSE(IsFolder(components));
        EXPECT_FALSE(IsFolder(paths.GetUserSkinsFolderPath()));
    }
    {
        const CSharedAudioPluginFilePaths paths(&m_Pickup, true);
        for (const char* folder :
             {paths.GetUserFolderPath(), paths.GetUserSkinsFolderPath(), paths.GetUserPresetsFolderPath()})
            EXPECT_TRUE(IsFolder(folder)) << folder;
        // The preferences file's writer makes the component's preferences folder.
        EXPECT_FALSE(IsFolder(paths.GetPreferencesFolderPath()));
    }
    {
        // The user folder itself is left over from the block with the flag off, so only the
        // folders inside it can show what the flag does.
        const CSharedExternalAudioPluginFilePaths paths(&m_Pickup, true);
        EXPECT_TRUE(IsFolder(paths.GetUserSkinsFolderPath()));
        EXPECT_TRUE(IsFolder(paths.GetUserPresetsFolderPath()));
    }
}

TEST_F(PluginFilePaths, MissingNamesFallBackToTheMakerAndTheModule)
{
    // An empty maker, a missing package and a null maker all end at the same built-in maker name.
    // It equals the one in m_Product, which is why Maker() serves as the expected folder here too.
    const CPackageInfo noMaker("", "Ferrand's Strumfold", "");
    const CAudioPluginDllFilePaths fromEmptyMaker(&noMaker);
    EXPECT_EQ(std::string(fromEmptyMaker.GetUserFolderPath()), Maker() + "Ferrand's Strumfold/");
    EXPECT_EQ(std::string(fromEmptyMaker.GetUniqueName()), "Ferrand Audio_Ferrand's Strumfold_");

    // Without package information the module's name stands in for the product.
    const CAudioPluginDllFilePaths fromNothing(nullptr);
    EXPECT_EQ(std::string(fromNothing.GetUserFolderPath()), Maker() + ProgramName() + "/");
    EXPECT_EQ(std::string(fromNothing.GetPreferencesFilePath()), Preferences() + "global.pref");
    // The module's name replaces the product in the folders but not in the identifier. Both
    // separators stay even with nothing between or after them, which gives the maker followed by
    // two underscores.
    EXPECT_EQ(std::string(fromNothing.GetUniqueName()), "Ferrand Audio__");

    const CPackageInfo pickupWithoutMaker(nullptr, "Ferrand's Strumfold", "Pickup");
    const CSharedExternalAudioPluginFilePaths external(&pickupWithoutMaker, false);
    EXPECT_EQ(std::string(external.GetUserFolderPath()), Maker() + "Pickup/");
    EXPECT_EQ(std::string(external.GetUniqueName()), "Ferrand Audio_Pickup_");
}

TEST_F(PluginFilePaths, DocumentsAndPreferencesFollowTheBaseFolderVariables)
{
    const std::string documents = Home() + "/elsewhere/docs";
    const std::string config = Home() + "/elsewhere/config";
    // Both variables have to be set before the layout is built, because its constructor already
    // creates folders below them. The last argument 1 makes setenv replace a value that is already
    // there.
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const CAudioPluginDllFilePaths paths(&m_Product);
    EXPECT_EQ(std::string(paths.GetUserFolderPath()), documents + "/Ferrand Audio/Ferrand's Strumfold/");
    EXPECT_EQ(std::string(paths.GetPreferencesFilePath()),
              config + "/Ferrand Audio/" + ProgramName() + "/global.pref");
}

TEST(PluginDataFolder, LiesBesideTheModuleOrInsideItsBundle)
{
    struct Case
    {
        const char* module;
        const char* dataFolder;
    };
    // The data folder moves to "Resources" when the module's own folder is "MacOS" or an
    // architecture followed by "-linux", and the parent is exactly "Contents". "MyContents" fails
    // because whole folder names are compared, not endings. The module loses only its last
    // extension, so "lib.Strumfold.so" gives "lib.Strumfold data", and a name without an extension
    // is used as it is.
    const Case cases[] = {
        {"/opt/plugins/Strumfold.so", "/opt/plugins/Strumfold data"},
        {"/p/Strumfold.bundle/Contents/x86_64-linux/Strumfold.so", "/p/Strumfold.bundle/Contents/Resources/Strumfold data"},
        {"/p/Strumfold.bundle/Contents/aarch64-linux/Strumfold.so",
         "/p/Strumfold.bundle/Contents/Resources/Strumfold data"},
        {"/p/Strumfold.vst3/Contents/MacOS/Strumfold", "/p/Strumfold.vst3/Contents/Resources/Strumfold data"},
        {"Contents/MacOS/lib.Strumfold.so", "Contents/Resources/lib.Strumfold data"},
        // Not the binaries folder of a bundle: a plain folder, a "-linux" without an
        // architecture, or a binaries folder outside "Contents".
        {"/p/S/Contents/lib/Strumfold.so", "/p/S/Contents/lib/Strumfold data"},
        {"/p/S/Contents/-linux/Strumfold.so", "/p/S/Contents/-linux/Strumfold data"},
        {"/p/S/Other/x86_64-linux/Strumfold.so", "/p/S/Other/x86_64-linux/Strumfold data"},
        {"/p/MyContents/MacOS/Strumfold.so", "/p/MyContents/MacOS/Strumfold data"},
        {"/MacOS/Strumfold.so", "/MacOS/Strumfold data"},
        {"Strumfold.so", "Strumfold data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakeText(GetModuleDataFolderPath(c.module)), c.dataFolder) << c.module;
}

TEST(PluginDataFolder, OfThisCodeIsThatOfTheRunningModule)
{
    // The plugin code is linked into the test program, so the module that contains it is the
    // program itself.
    EXPECT_EQ(TakeText(GetPluginModuleName()), ProgramName());
    EXPECT_EQ(TakeText(GetPluginDataFolderPath()), ProgramFolder() + "/" + ProgramName() + " data");
}

} // namespace
