/*
 * Tests the slot that holds a VST3 plug-in, mostly by feeding it saved documents and comparing
 * what it loads, keeps and writes back. A document's path is resolved against the user's plug-in
 * folder; if the module is not there, the relocation cache and a search for the same or a similar
 * name may supply another. When no plug-in results, the slot keeps the state from the document,
 * saves it again, and replays it once a matching plug-in is located. Many tests open a probe on
 * the fake module, which counts instances and state calls and shows the state that actually
 * reached the plug-in. The relocation cache is shared between slots, so tests that repeat a search
 * clear it between rounds.
 */
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Audio/PluginHost/CPluginRelocationCache.h"
#include "Audio/VST3Host/CVST3StateData.h"
#include "Audio/PluginHost/IPluginEditorScaling.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/VST3Host/VST3SlotTestSupport.h"
#include "Tests/Support/LoadedModules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// The fake modules are not built for every configuration (the ThreadSanitizer build).
#if defined(CORVEL_VST3_FAKE_SINGLE) && defined(CORVEL_VST3_FAKE_EQ)

namespace Corvel::Audio::VST3Host {
namespace {

namespace fs = std::filesystem;
using FakeVST3::kEQClass;
using FakeVST3::kSingleClass;
using TestSupport::CProbe;
using TestSupport::CSavedPluginState;
using TestSupport::CSlotDocument;
using TestSupport::CVST3HomeTest;
using TestSupport::InstallBundle;
using TestSupport::kEQ;
using TestSupport::kSingle;
using TestSupport::Load;
using TestSupport::LoadText;
using TestSupport::SavedChunk;
using TestSupport::SaveText;

// A document naming that saved path and the single fake's class, with a state.
CSlotDocument Naming(const std::string& path, const std::string& chunk = "saved state")
{
    CSlotDocument document;
    document.path = path;
    document.classID = kSingleClass;
    // The flag and the chunk go together: with the flag false a slot ignores the chunk, as a later
    // test shows by clearing it.
    document.savedState = true;
    document.chunk = chunk;
    return document;
}

// A missing value gives "<absent>", which keeps it apart from a value saved as an empty string.
// ReadString hands over an array that the caller frees with delete[].
std::string ReadSavedString(const std::string& text, const char* name)
{
    Serialization::CXmlDataObject xml("Slot");
    EXPECT_TRUE(xml.LoadFromString(text.c_str()));
    char* value = nullptr;
    if (!xml.ReadString(name, value))
        return "<absent>";
    std::string result(value);
    delete[] value;
    return result;
}

// A missing value fails the test through the expectation and does not pass silently as false.
bool ReadSavedBool(const std::string& text, const char* name)
{
    Serialization::CXmlDataObject xml("Slot");
    EXPECT_TRUE(xml.LoadFromString(text.c_str()));
    bool value = false;
    EXPECT_TRUE(xml.ReadBool(name, value)) << name;
    return value;
}

class CVST3PluginPropertyValueTest : public CVST3HomeTest
{
};

TEST_F(CVST3PluginPropertyValueTest, SavedPathsAreRelativeToTheUserFolderWithoutExtension)
{
    const std::string folder = PluginsFolder().string();
    // Only the last extension goes, so "Amp.v2.vst3" becomes "Amp.v2", and doubled slashes and "."
    // parts are cleaned before the folder is compared. The folder has to match as whole path
    // parts: a sibling whose name merely starts with the same text, as with "-other", keeps its
    // absolute path.
    struct
    {
        std::string module;
        std::string saved;
    } const cases[] = {
        {folder + "/Sub/Amp.vst3", "Sub/Amp"},
        {folder + "/Amp.vst3", "Amp"},
        {folder + "/A.B/Amp.v2.vst3", "A.B/Amp.v2"},
        {folder + "//Sub/./Amp.vst3", "Sub/Amp"},
        {"/opt/plugins/Amp.vst3", "/opt/plugins/Amp"},
        {Home() + "/.VST3/Amp.vst3", Home() + "/.VST3/Amp"}, // another folder on this system
        {folder + "-other/Amp.vst3", folder + "-other/Amp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CVST3PluginPropertyValue::MakeStoredPath(c.module.c_str()).GetString()), c.saved)
            << c.module;

    // The way back adds ".vst3" and puts the user folder before relative paths. Backslashes count
    // as separators, so "Sub\Amp" finds the same module as "Sub/Amp". An empty path stays empty
    // and does not turn into the folder itself.
    struct
    {
        std::string saved;
        std::string module;
    } const resolved[] = {
        {"Sub/Amp", folder + "/Sub/Amp.vst3"},
        {"Sub/./Amp", folder + "/Sub/Amp.vst3"},
        {"Sub\\Amp", folder + "/Sub/Amp.vst3"},
        {"/opt/plugins/Amp", "/opt/plugins/Amp.vst3"},
        {"", ""},
    };
    for (const auto& c : resolved)
        EXPECT_EQ(std::string(CVST3PluginPropertyValue::ResolveStoredPath(c.saved.c_str()).GetString()), c.module)
            << c.saved;
}

TEST_F(CVST3PluginPropertyValueTest, RelativePathLoadsTheModuleInTheUserFolderWithItsState)
{
    const std::string module = Install(kSingle, "Sub/Amp");
    // The probe looks into the module, so the check below sees the state as the plug-in received
    // it and not merely as the slot remembers it.
    CProbe probe(module);
    ASSERT_TRUE(probe);

    CVST3PluginPropertyValue value;
    EXPECT_TRUE(Load(value, Naming("Sub/Amp", "amp state")));
    ASSERT_TRUE(value.HasPlugin());
    EXPECT_STREQ(value.GetPath(), module.c_str());
    EXPECT_TRUE(value.GetClassID() == kSingleClass);
    EXPECT_EQ(std::string(value.GetPluginName().GetString()), "Fake Single");
    const std::vector<char> state = probe.Blob("component.state");
    EXPECT_EQ(std::string(state.begin(), state.end()), "amp state");

    // Saving turns the full module path back into the relative form the document came with, and
    // the name now comes from the loaded plug-in, since the document gave none.
    const std::string saved = SaveText(value);
    EXPECT_EQ(ReadSavedString(saved, "type"), "vst3");
    EXPECT_EQ(ReadSavedString(saved, "path"), "Sub/Amp");
    EXPECT_EQ(ReadSavedString(saved, "pluginID"), VST3::ToText(kSingleClass));
    EXPECT_EQ(ReadSavedString(saved, "pluginName"), "Fake Single");
    EXPECT_TRUE(ReadSavedBool(saved, "savedState"));
    EXPECT_EQ(SavedChunk(value), "amp state");
}

TEST_F(CVST3PluginPropertyValueTest, PathsOutsideThePluginFoldersLoadNothingAndKeepTheirState)
{
    const fs::path outside = fs::path(Home()) / "outside";
    ASSERT_TRUE(InstallBundle(kSingle, outside / "Amp.vst3"));
    std::error_code error;
    // The link lies inside the plug-in folder but its target does not, so comparing the path text
    // alone would accept it. Without the assertion that follows, a link that could not be made
    // would let its case pass for the wrong reason.
    fs::create_directory_symlink(outside / "Amp.vst3", PluginsFolder() / "Link.vst3", error);
    ASSERT_FALSE(error);
    // Saved paths carry no extension, so it is removed here and added again when the slot resolves
    // the path.
    const std::string built = fs::path(kSingle).replace_extension().string();

    struct
    {
        const char* what;
        std::string saved;
        std::string module; // the module the path names, which exists
    } const cases[] = {
        {"absolute path of a module elsewhere", built, kSingle},
        {"absolute path in the home folder", (outside / "Amp").string(), (outside / "Amp.vst3").string()},
        {"relative path climbing out of the folder", "../outside/Amp", (outside / "Amp.vst3").string()},
        {"link in the folder to a module elsewhere", "Link", (outside / "Amp.vst3").string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProbe probe(c.module);
        ASSERT_TRUE(probe);
        // The count is compared with its own earlier value and not with zero, because several
        // cases name the same module and earlier use must not matter.
        const int created = probe.Count("single.created");

        const std::string chunk = std::string("kept for ") + c.what;
        CVST3PluginPropertyValue value;
        Load(value, Naming(c.saved, chunk));
        EXPECT_FALSE(value.HasPlugin());
        EXPECT_EQ(probe.Count("single.created"), created);
        // The kept state is what makes the save below possible: with no plug-in to ask, the slot
        // has nothing else to write as its chunk.
        ASSERT_NE(value.GetKeptState(), nullptr);

        // Saved again, loaded elsewhere and saved once more: the same document.
        const std::string first = SaveText(value);
        EXPECT_TRUE(ReadSavedBool(first, "savedState"));
        EXPECT_EQ(SavedChunk(value), chunk);
        CVST3PluginPropertyValue reloaded;
        EXPECT_TRUE(LoadText(reloaded, first));
        EXPECT_FALSE(reloaded.HasPlugin());
        // Comparing the whole text covers path, class, name and state at once. A slot that cannot
        // load its plug-in must not alter the document, however often it is saved and loaded.
        EXPECT_EQ(SaveText(reloaded), first);

        // Re-creating the missing plug-in (a new oversampling ratio) loads nothing either.
        reloaded.SetOversampling(2.0, 1);
        EXPECT_FALSE(reloaded.HasPlugin());
        EXPECT_EQ(SavedChunk(reloaded), chunk);
        EXPECT_EQ(probe.Count("single.created"), created);
    }
}

TEST_F(CVST3PluginPropertyValueTest, ModuleMovedIntoASubFolderIsFoundByNameAndRemembered)
{
    // The document names "Amp" directly in the user folder, while the module lies two folders
    // deeper under the same file name.
    const std::string moved = Install(kSingle, "Moved/Deeper/Amp");
    CVST3PluginPropertyValue value;
    EXPECT_TRUE(Load(value, Naming("Amp")));
    ASSERT_TRUE(value.HasPlugin());
    EXPECT_STREQ(value.GetPath(), moved.c_str());
    EXPECT_EQ(ReadSavedString(SaveText(value), "path"), "Moved/Deeper/Amp");

    Core::CCharString cached;
    // The cache maps the full path that was missing, extension included, to the full path where
    // the module was found.
    ASSERT_TRUE(GetVST3RelocationCache().Get((PluginsFolder() / "Amp.vst3").c_str(), cached));
    EXPECT_STREQ(cached.GetString(), moved.c_str());
}

TEST_F(CVST3PluginPropertyValueTest, RenamedModuleIsFoundOnlyWhenItListsTheClass)
{
    // Similar names follow the rule of the file checker: for the missing "Amp" the common prefix
    // has to be longer than 2, and the module has to list the class of the document.
    struct
    {
        const char* installed;
        const std::string* source;
        bool found;
    } const cases[] = {
        {"Renamed/AmpX", &kSingle, true}, // prefix "Amp" (3) is above the threshold 2
        {"Renamed/AmpX", &kEQ, false},    // same name, another class
        {"Renamed/Bmp", &kSingle, false}, // the class, but no common prefix
        {"Renamed/Am", &kSingle, false},  // prefix 2 is not above the threshold
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.installed);
        // A folder of its own each time: loaded code stays mapped under its path.
        const std::string folder = "Round" + std::to_string(++round);
        const std::string module = Install(*c.source, folder + "/" + c.installed);
        CVST3PluginPropertyValue value;
        Load(value, Naming("Amp"));
        EXPECT_EQ(value.HasPlugin(), c.found);
        // After a failed search the slot still reports the path from the document in its resolved
        // form, so a later save writes the same path again.
        if (c.found)
            EXPECT_STREQ(value.GetPath(), module.c_str());
        else
            EXPECT_STREQ(value.GetPath(), (PluginsFolder() / "Amp.vst3").c_str());
        // Removing the folder and clearing the cache keep one round from answering the next: the
        // module of round 1 holds the wanted class and would satisfy round 2, which expects
        // nothing. The slot may still hold the plug-in at this point, but on Linux mapped code
        // stays usable after its file is removed.
        fs::remove_all(PluginsFolder() / folder);
        GetVST3RelocationCache().Clear();
    }
}

TEST_F(CVST3PluginPropertyValueTest, BundleCodeLinkedElsewhereIsNeitherAskedBySearchNorLoaded)
{
    struct
    {
        const char* what;
        const char* saved; // the document's path; ~/.vst3/Amp.vst3 is gone
        bool outside;      // the bundle's code links to a module outside the folders
    } const cases[] = {
        {"renamed bundle asked by the search", "Amp", true},
        {"bundle named by the document", "Renamed/AmpX", true},
        {"renamed bundle whose code links into the folder", "Amp", false},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(PluginsFolder() / "Renamed");
        GetVST3RelocationCache().Clear();
        // A fresh copy each time: loaded code stays mapped under its path.
        const std::string copy = "Code" + std::to_string(++round);
        // The real code sits in a bundle called "Code" and a number. That name has no common
        // prefix with "Amp", so the search cannot pick this bundle itself, even when it lies in
        // the plug-in folder.
        const fs::path codeBundle = c.outside ? fs::path(Home()) / "outside" / (copy + ".vst3")
                                              : PluginsFolder() / "Store" / (copy + ".vst3");
        ASSERT_TRUE(InstallBundle(kSingle, codeBundle));
        // On Linux a VST3 bundle keeps its binary under Contents in a folder named after the
        // architecture, and the binary has the name of the bundle with ".so".
        const fs::path code = codeBundle / "Contents" / "x86_64-linux" / (copy + ".so");
        const fs::path renamed = Install(kSingle, "Renamed/AmpX");
        const fs::path ownCode = renamed / "Contents" / "x86_64-linux" / "AmpX.so";
        // The bundle folder stays a real one inside the plug-in folder and only its binary becomes
        // a link, so checking where the bundle lies is not enough. The file has to go first,
        // because create_symlink fails when the name is taken.
        fs::remove(ownCode);
        fs::create_symlink(code, ownCode);

        CVST3PluginPropertyValue value;
        Load(value, Naming(c.saved));
        EXPECT_EQ(value.HasPlugin(), !c.outside);
        // An empty slot alone would not prove enough: asking a module for its classes already
        // loads its code. This checks that the outside code was not mapped into the process, not
        // even during the search.
        EXPECT_EQ(Corvel::Test::IsModuleLoaded(code.string()), !c.outside);
    }
}

TEST_F(CVST3PluginPropertyValueTest, MissingPathUsesTheCachedPlaceInsteadOfSearching)
{
    // Neither search would find this one: another name, no common prefix.
    const std::string cachedModule = Install(kSingle, "Elsewhere/Zed");
    const std::string missing = (PluginsFolder() / "Amp.vst3").string();
    // The key is the resolved path of the document with its extension. Planting the entry by hand
    // shows that the slot consults the cache for a missing path.
    GetVST3RelocationCache().Insert(missing.c_str(), cachedModule.c_str());

    CVST3PluginPropertyValue value;
    EXPECT_TRUE(Load(value, Naming("Amp")));
    ASSERT_TRUE(value.HasPlugin());
    EXPECT_STREQ(value.GetPath(), cachedModule.c_str());

    // A cached place outside the folders is not taken.
    const fs::path outside = fs::path(Home()) / "outside" / "Zed.vst3";
    ASSERT_TRUE(InstallBundle(kSingle, outside));
    // The same key is inserted again, and the first module still exists. The slot can therefore
    // only stay empty if the new place replaced the old one and was then refused.
    GetVST3RelocationCache().Insert(missing.c_str(), outside.c_str());
    CVST3PluginPropertyValue refused;
    Load(refused, Naming("Amp"));
    EXPECT_FALSE(refused.HasPlugin());
}

TEST_F(CVST3PluginPropertyValueTest, SamePathAndClassOnlyReadTheStateIntoTheHeldPlugin)
{
    const std::string module = Install(kSingle, "Amp");
    CProbe probe(module);
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(Load(value, Naming("Amp", "first")));
    // The address identifies the instance held. A new instance could happen to get the same
    // address, so the count of created instances is checked as well.
    const void* plugin = value.GetInterface(Plugin::IAudioPlugin::kInterfaceID);
    const int created = probe.Count("single.created");

    EXPECT_TRUE(Load(value, Naming("Amp", "second")));
    EXPECT_EQ(value.GetInterface(Plugin::IAudioPlugin::kInterfaceID), plugin);
    EXPECT_EQ(probe.Count("single.created"), created);
    const std::vector<char> state = probe.Blob("component.state");
    EXPECT_EQ(std::string(state.begin(), state.end()), "second");
}

TEST_F(CVST3PluginPropertyValueTest, SavedStateFalseLeavesThePluginStateAlone)
{
    const std::string module = Install(kSingle, "Amp");
    CProbe probe(module);
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(Load(value, Naming("Amp", "current")));
    // If the slot read the plug-in's state and set it again, the blob would look unchanged. The
    // number of setState calls reveals that too.
    const int stateSets = probe.Count("single.setState");

    CSlotDocument document = Naming("Amp", "ignored");
    // The document still carries the chunk "ignored", so the flag alone decides that it is not
    // used.
    document.savedState = false;
    EXPECT_TRUE(Load(value, document));
    EXPECT_EQ(probe.Count("single.setState"), stateSets);
    const std::vector<char> state = probe.Blob("component.state");
    EXPECT_EQ(std::string(state.begin(), state.end()), "current");
}

TEST_F(CVST3PluginPropertyValueTest, MissingPluginIsNamedByTheStoredNameElseTheFileName)
{
    // An absent and an empty stored name both fall back to the last part of the path, "Amp" from
    // "Gone/Amp". The name shown is also the one saved, so the fallback then becomes the stored
    // name.
    struct
    {
        std::optional<std::string> storedName;
        const char* shown;
    } const cases[] = {
        {std::nullopt, "Amp"},
        {std::string(""), "Amp"},
        {std::string("Amp Deluxe"), "Amp Deluxe"},
    };
    for (const auto& c : cases)
    {
        CSlotDocument document = Naming("Gone/Amp");
        document.pluginName = c.storedName;
        CVST3PluginPropertyValue value;
        Load(value, document);
        ASSERT_FALSE(value.HasPlugin());
        EXPECT_EQ(std::string(value.GetPluginName().GetString()), c.shown);
        EXPECT_EQ(ReadSavedString(SaveText(value), "pluginName"), c.shown);
    }
}

TEST_F(CVST3PluginPropertyValueTest, LocatingAMissingPluginReplaysItsKeptState)
{
    CVST3PluginPropertyValue value;
    Load(value, Naming("Gone/Amp", "kept"));
    ASSERT_FALSE(value.HasPlugin());
    // GetPath returns a plain pointer, so the text is copied here to compare it after the slot has
    // tried another module.
    const std::string missingPath = value.GetPath();

    // A module without the class changes nothing.
    const fs::path other = fs::path(Home()) / "chosen" / "Other.vst3";
    ASSERT_TRUE(InstallBundle(kEQ, other));
    // The EQ bundle does not hold the class the slot asks for. The failed attempt has to leave
    // path and kept state as they were, or the user could not try again with the right file.
    EXPECT_FALSE(value.LocateVST3Plugin(other.c_str()));
    EXPECT_EQ(std::string(value.GetPath()), missingPath);
    ASSERT_NE(value.GetKeptState(), nullptr);

    // The user's own choice loads also outside the plug-in folders.
    const fs::path chosen = fs::path(Home()) / "chosen" / "Amp.vst3";
    ASSERT_TRUE(InstallBundle(kSingle, chosen));
    CProbe probe(chosen.string());
    EXPECT_TRUE(value.LocateVST3Plugin(chosen.c_str()));
    ASSERT_TRUE(value.HasPlugin());
    EXPECT_STREQ(value.GetPath(), chosen.c_str());
    // Once the plug-in has received the state it is the one that holds it, and the slot gives up
    // its copy.
    EXPECT_EQ(value.GetKeptState(), nullptr);
    const std::vector<char> state = probe.Blob("component.state");
    EXPECT_EQ(std::string(state.begin(), state.end()), "kept");
}

TEST_F(CVST3PluginPropertyValueTest, ReloadingCarriesTheStateIntoTheNewInstance)
{
    const std::string module = Install(kSingle, "Amp");
    CProbe probe(module);
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(Load(value, Naming("Amp", "before")));
    const std::string changed = "changed by the user";
    // The state is changed inside the fake, behind the slot's back. The new instance can only get
    // it if the slot asks the old instance before letting it go; replaying the document would
    // bring back "before".
    probe.SetBlob("component.state", changed);
    // Clearing the events leaves only those of the re-creation, so the indices found below cannot
    // belong to the first load.
    probe->clearEvents();

    value.SetOversampling(2.0, 1); // a new ratio re-creates the plug-in
    ASSERT_TRUE(value.HasPlugin());
    // The old instance goes, a new one comes and is then given the old one's state.
    const std::vector<FakeVST3::FakeEvent> events = probe.Events();
    // Gives the index of the first event with this name at or after the given place, or the size
    // of the list when there is none. An index below the size therefore means that the event was
    // found.
    const auto named = [&](const char* name, std::size_t from) {
        for (std::size_t i = from; i < events.size(); ++i)
            if (std::strcmp(events[i].name, name) == 0)
                return i;
        return events.size();
    };
    EXPECT_LT(named("single.destroyed", 0), events.size());
    const std::size_t created = named("single.created", 0);
    ASSERT_LT(created, events.size());
    // The search starts at the creation, so a setState call that came earlier does not count.
    const std::size_t replayed = named("single.setState", created);
    ASSERT_LT(replayed, events.size());
    // For a setState event the id holds the number of bytes: 19 for "changed by the user", where
    // the 6 of "before" would show the old state.
    EXPECT_EQ(events[replayed].id, static_cast<VST3::int32>(changed.size()));
    EXPECT_EQ(SavedChunk(value), changed);
}

TEST_F(CVST3PluginPropertyValueTest, DocumentChangingTheOversamplingRecreatesAPreparedPlugin)
{
    const std::string module = Install(kSingle, "Amp");
    CProbe probe(module);
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(Load(value, Naming("Amp", "state")));
    const void* plugin = value.GetInterface(Plugin::IAudioPlugin::kInterfaceID);
    // Builds the same document with a chosen ratio, so that path, class and state stay equal and
    // only the oversampling can cause a new instance.
    const auto documentWithRatio = [](double ratio) {
        auto xml = std::make_unique<Serialization::CXmlDataObject>("Slot");
        xml->WriteDouble("oversamplingRatio", ratio);
        Naming("Amp", "state").WriteTo(*xml);
        return xml;
    };

    // Without an audio set-up the plug-in stays until one is given.
    EXPECT_TRUE(value.DeSerialize(*documentWithRatio(2.0)));
    EXPECT_EQ(value.GetInterface(Plugin::IAudioPlugin::kInterfaceID), plugin);

    DSP::CAudioInitInfo config;
    config.sampleRate = 48000.0;
    config.maxBlockSize = 64;
    value.SetAudioConfig(config);
    // The count is taken after the audio configuration is set, so an instance made by that call is
    // not counted. The document with ratio 4 then has to create exactly one more.
    const int created = probe.Count("single.created");
    EXPECT_TRUE(value.DeSerialize(*documentWithRatio(4.0)));
    EXPECT_EQ(probe.Count("single.created"), created + 1);
    EXPECT_DOUBLE_EQ(value.GetOversamplingRatio(), 4.0);
    ASSERT_TRUE(value.HasPlugin());
}

TEST_F(CVST3PluginPropertyValueTest, AnotherClassDropsTheKeptStateAndTheStoredName)
{
    const std::string module = Install(kEQ, "Amp");
    CVST3PluginPropertyValue value;
    // First the single class, missing from this module: its state is kept.
    Load(value, Naming("Amp", "single's state"));
    ASSERT_FALSE(value.HasPlugin());
    ASSERT_NE(value.GetKeptState(), nullptr);

    CProbe probe(module);
    // The call names another class than the one the kept state belongs to. That state would mean
    // nothing to the EQ, so it is dropped and not replayed.
    EXPECT_TRUE(value.LoadVST3Plugin(module.c_str(), kEQClass));
    EXPECT_EQ(value.GetKeptState(), nullptr);
    EXPECT_EQ(probe.Count("single.setState"), 0);
    // The name comes from the plug-in now held, not from what was shown for the missing one.
    EXPECT_EQ(std::string(value.GetPluginName().GetString()), "Fake EQ");
}

TEST_F(CVST3PluginPropertyValueTest, CopiesShareThePluginAndOwnTheirKeptState)
{
    const std::string module = Install(kSingle, "Amp");
    CVST3PluginPropertyValue holding;
    ASSERT_TRUE(Load(holding, Naming("Amp")));
    holding.SetAutoScaleEditor(true);
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(holding.Clone());
    auto* copy = dynamic_cast<CVST3PluginPropertyValue*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The copy refers to the same plug-in instance as the original, while path and settings are
    // copied as values.
    EXPECT_EQ(copy->GetPlugin(), holding.GetPlugin());
    EXPECT_STREQ(copy->GetPath(), holding.GetPath());
    EXPECT_TRUE(copy->GetAutoScaleEditor());

    CVST3PluginPropertyValue missing;
    // The name "Cab" is chosen because "Amp" is installed in the folder: a document naming
    // "Gone/Amp" would find that module by its file name, and the slot would not stay empty.
    Load(missing, Naming("Gone/Cab", "kept once"));
    ASSERT_FALSE(missing.HasPlugin());
    CVST3PluginPropertyValue missingCopy(missing);
    ASSERT_NE(missingCopy.GetKeptState(), nullptr);
    // Different addresses show that the state was copied and not shared. With a shared one, the
    // original would take it away from the copy when its plug-in is located below.
    EXPECT_NE(missingCopy.GetKeptState(), missing.GetKeptState());
    // The original's state is consumed by its plug-in; the copy keeps its own.
    ASSERT_TRUE(missing.LocateVST3Plugin(module.c_str()));
    EXPECT_EQ(missing.GetKeptState(), nullptr);
    EXPECT_EQ(SavedChunk(missingCopy), "kept once");
}

TEST_F(CVST3PluginPropertyValueTest, EmptySlotStaysEmptyThroughSaveAndLoad)
{
    CVST3PluginPropertyValue empty;
    const std::string saved = SaveText(empty);
    EXPECT_FALSE(ReadSavedBool(saved, "savedState"));
    // The path is written even when it is empty: a value left out would read as "<absent>" here.
    EXPECT_EQ(ReadSavedString(saved, "path"), "");

    CVST3PluginPropertyValue reloaded;
    EXPECT_TRUE(LoadText(reloaded, saved));
    EXPECT_FALSE(reloaded.HasPlugin());
    EXPECT_EQ(reloaded.GetKeptState(), nullptr);
    EXPECT_STREQ(reloaded.GetPath(), "");
    EXPECT_EQ(SaveText(reloaded), saved);

    // An empty document empties a slot that holds a plug-in.
    Install(kSingle, "Amp");
    CVST3PluginPropertyValue holding;
    ASSERT_TRUE(Load(holding, Naming("Amp")));
    // A whole document replaces everything, so its empty path removes the plug-in, and the state
    // of that plug-in is not kept for later either.
    EXPECT_TRUE(LoadText(holding, saved));
    EXPECT_FALSE(holding.HasPlugin());
    EXPECT_EQ(holding.GetKeptState(), nullptr);
}

TEST_F(CVST3PluginPropertyValueTest, StateSavedUnderTheOldNameIsStillRead)
{
    const std::string module = Install(kSingle, "Amp");
    CProbe probe(module);
    Serialization::CXmlDataObject xml("Slot");
    CSlotDocument document = Naming("Amp");
    // Without a chunk the document writes no state under the current name, which is derived from
    // the class. The slot can then only find the one written as "plugin".
    document.chunk.reset();
    document.WriteTo(xml);
    xml.WriteObject("plugin", CSavedPluginState("old name"));

    CVST3PluginPropertyValue value;
    EXPECT_TRUE(value.DeSerialize(xml));
    ASSERT_TRUE(value.HasPlugin());
    const std::vector<char> state = probe.Blob("component.state");
    EXPECT_EQ(std::string(state.begin(), state.end()), "old name");
}

TEST_F(CVST3PluginPropertyValueTest, AnswersItsInterfacesAndIsMadeByClassIdentifier)
{
    CVST3PluginPropertyValue value;
    EXPECT_EQ(value.GetInterface(CVST3PluginPropertyValue::kClassID), &value);
    auto* scaling =
        static_cast<PluginHost::IPluginEditorScaling*>(value.GetInterface(PluginHost::IPluginEditorScaling::kInterfaceID));
    ASSERT_NE(scaling, nullptr);
    scaling->SetAutoScaleEditor(true);
    EXPECT_TRUE(value.GetAutoScaleEditor());
    EXPECT_NE(value.GetInterface(PluginHost::IAudioPluginPropertyValue::kInterfaceID), nullptr);
    // An empty slot has no plug-in to answer for this interface. The same call on a slot holding
    // one gives the instance, which other tests use to recognise it.
    EXPECT_EQ(value.GetInterface(Plugin::IAudioPlugin::kInterfaceID), nullptr);

    // The setting survives a save; a document without it turns it off.
    CVST3PluginPropertyValue reloaded;
    LoadText(reloaded, SaveText(value));
    EXPECT_TRUE(reloaded.GetAutoScaleEditor());
    Load(reloaded, CSlotDocument());
    EXPECT_FALSE(reloaded.GetAutoScaleEditor());

    for (const char* interfaceID :
         {DataModel::Objects::IDynamicPropertyValue::kInterfaceID, PluginHost::IAudioPluginPropertyValue::kInterfaceID})
    {
        void* made = Runtime::CreateObject(CVST3PluginPropertyValue::kClassID, interfaceID);
        ASSERT_NE(made, nullptr) << interfaceID;
        // The pointer was made for this interface, so the factory has to be told the same
        // identifier to convert it back correctly before destroying the object.
        EXPECT_TRUE(Runtime::GetObjectFactory(CVST3PluginPropertyValue::kClassID, interfaceID)->Destroy(interfaceID, made));
    }
    EXPECT_EQ(Runtime::CreateObject(CVST3PluginPropertyValue::kClassID, Plugin::IAudioPlugin::kInterfaceID), nullptr);
}

// The same document read as holding only part of the slot's values.
class CPartialView : public Serialization::IReadDataStream
{
public:
    explicit CPartialView(const Serialization::IReadDataStream& whole)
        : m_Whole(whole)
    {
    }
    // The single difference from the whole document. It tells the slot that a value not found
    // means "leave as it is" and not "reset".
    bool IsPartial() const override { return true; }
    bool ReadBool(const char* n, bool& v) const override { return m_Whole.ReadBool(n, v); }
    bool ReadInt32(const char* n, int32_t& v) const override { return m_Whole.ReadInt32(n, v); }
    bool ReadInt64(const char* n, int64_t& v) const override { return m_Whole.ReadInt64(n, v); }
    bool ReadFloat(const char* n, float& v) const override { return m_Whole.ReadFloat(n, v); }
    bool ReadDouble(const char* n, double& v) const override { return m_Whole.ReadDouble(n, v); }
    bool ReadString(const char* n, char*& v) const override { return m_Whole.ReadString(n, v); }
    bool ReadData(const char* n, void*& d, int32_t& s) const override { return m_Whole.ReadData(n, d, s); }
    bool ReadData64(const char* n, void*& d, uint64_t& s) const override { return m_Whole.ReadData64(n, d, s); }
    // The nested object is read by the whole document, so this view does not pass its partial mark
    // on to that object's own values.
    bool ReadObject(const char* n, Serialization::IDeSerialize& d) const override { return m_Whole.ReadObject(n, d); }
    bool ReadBuffer(const char* n, void* b, uint64_t& s) const override { return m_Whole.ReadBuffer(n, b, s); }
    const Containers::INamedAttributes* GetContext() const override { return m_Whole.GetContext(); }

private:
    // Held by reference and not owned: the document has to outlive the view. The tests below
    // create the view as a temporary inside the call that reads it.
    const Serialization::IReadDataStream& m_Whole;
};

TEST_F(CVST3PluginPropertyValueTest, PartialDocumentsChangeOnlyWhatTheyHold)
{
    const std::string module = Install(kSingle, "Amp");
    CProbe probe(module);
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(Load(value, Naming("Amp", "whole")));
    value.SetAutoScaleEditor(true);
    const void* plugin = value.GetInterface(Plugin::IAudioPlugin::kInterfaceID);

    // Only a state: the plug-in, its path, name and settings stay; the state is read.
    CSlotDocument stateOnly;
    // The class is given although it does not change, because the name of the state object is
    // derived from it.
    stateOnly.classID = kSingleClass;
    stateOnly.chunk = "part";
    Serialization::CXmlDataObject xml("Slot");
    stateOnly.WriteTo(xml);
    EXPECT_TRUE(value.DeSerialize(CPartialView(xml)));
    EXPECT_EQ(value.GetInterface(Plugin::IAudioPlugin::kInterfaceID), plugin);
    EXPECT_STREQ(value.GetPath(), module.c_str());
    // A whole document without this setting turns it off; a partial one must leave it on.
    EXPECT_TRUE(value.GetAutoScaleEditor());
    const std::vector<char> state = probe.Blob("component.state");
    EXPECT_EQ(std::string(state.begin(), state.end()), "part");

    // Only another class identifier: the stored module is asked for that class.
    CSlotDocument otherClass;
    otherClass.classID = kEQClass;
    Serialization::CXmlDataObject other("Slot");
    otherClass.WriteTo(other);
    value.DeSerialize(CPartialView(other));
    // The stored module holds the single class and not the EQ, so the slot ends up empty. It keeps
    // the path and takes over the new class, which is now the one it is missing.
    EXPECT_FALSE(value.HasPlugin());
    EXPECT_STREQ(value.GetPath(), module.c_str());
    EXPECT_TRUE(value.GetClassID() == kEQClass);
}

TEST_F(CVST3PluginPropertyValueTest, HostileDocumentsLoadNothingAndSaveBackAlike)
{
    // Longer than Linux allows for one file name (255 bytes) or a whole path (4096), so the file
    // system calls themselves report errors that the slot has to survive.
    const std::string longName(5000, 'a');
    // A missing optional means that the value is not written at all. A valid identifier has 32
    // hexadecimal digits; the malformed ones have 31, 33, or 32 letters "G".
    struct
    {
        const char* what;
        std::optional<std::string> path;
        std::optional<std::string> id;
    } const cases[] = {
        {"system file", std::string("/etc/passwd"), VST3::ToText(kSingleClass)},
        {"climbing far", std::string("../../../../../../etc/passwd"), VST3::ToText(kSingleClass)},
        {"root", std::string("/"), VST3::ToText(kSingleClass)},
        {"dot", std::string("."), VST3::ToText(kSingleClass)},
        {"dot dot", std::string(".."), VST3::ToText(kSingleClass)},
        {"long name", longName, VST3::ToText(kSingleClass)},
        {"backslashes climbing", std::string("..\\..\\tmp\\Amp"), VST3::ToText(kSingleClass)},
        {"identifier too short", std::string("Amp"), VST3::ToText(kSingleClass).substr(1)},
        {"identifier too long", std::string("Amp"), VST3::ToText(kSingleClass) + "0"},
        {"identifier not hexadecimal", std::string("Amp"), std::string(32, 'G')},
        {"identifier only", std::nullopt, VST3::ToText(kSingleClass)},
        {"path only", std::string("Amp"), std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Serialization::CXmlDataObject xml("Slot");
        xml.WriteString("type", "vst3");
        if (c.path)
            xml.WriteString("path", c.path->c_str());
        if (c.id)
            xml.WriteString("pluginID", c.id->c_str());
        xml.WriteBool("savedState", true);
        // The state lies under the name for the single class even where the document's identifier
        // is malformed or absent, so those cases also meet a state that belongs to no readable
        // class.
        xml.WriteObject(CVST3PluginPropertyValue::GetStateObjectName(kSingleClass).GetString(), CSavedPluginState("x"));

        CVST3PluginPropertyValue value;
        value.DeSerialize(xml);
        EXPECT_FALSE(value.HasPlugin());
        const std::string first = SaveText(value);
        CVST3PluginPropertyValue again;
        LoadText(again, first);
        EXPECT_FALSE(again.HasPlugin());
        // The first save is compared with the second and not with the document read, so the slot
        // may tidy a malformed value once, but the result has to stay stable from then on.
        EXPECT_EQ(SaveText(again), first);
    }
}

} // namespace
} // namespace Corvel::Audio::VST3Host

#endif
