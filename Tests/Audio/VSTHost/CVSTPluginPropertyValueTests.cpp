// VST2 slot values: saving and reloading, relocation of moved and renamed modules inside
// the plug-in folders, the preferences' folder list, kept states of missing plug-ins,
// shell listing and loading.

#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Audio/VSTHost/CVSTPluginFileChecker.h"
#include "Audio/VSTHost/CVSTPluginIterator.h"
#include "Audio/VSTHost/CVSTPluginPropertyLoader.h"
#include "Audio/VSTHost/CVSTPluginPropertyValueFactory.h"
#include "Audio/VSTHost/CVSTStateData.h"
#include "Audio/VSTHost/VSTPluginFolders.h"
#include "Audio/PluginHost/IPluginEditorScaling.h"
#include "Audio/PluginHost/ModelContextConnection.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CMTCaptureString.h"
#include "DataModel/CNamedObjectsMTProxyFactory.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Audio/PluginHost/ScriptedLoadDialogs.h"
#include "Tests/Audio/PluginHost/SlotTextSupport.h"
#include "Tests/Audio/VSTHost/VSTHostTestSupport.h"
#include "Tests/Support/CEnvironmentScope.h"
#include "Tests/Support/LoadedModules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Corvel::Audio::VSTHost {
namespace {

namespace fs = std::filesystem;
using Tests::VSTProbe::ProbeConfig;

// Taken from a default ProbeConfig, so it is the id of any installed copy that no test has
// configured otherwise.
constexpr std::int32_t kProbeID = ProbeConfig{}.uniqueID;

// Returns null both for a slot without a plug-in and for an item of another type. The pointer is
// borrowed from the slot and must not be used after the slot reloads or goes away.
CVSTPluginAdapter* AdapterOf(const CVSTPluginPropertyValue& value)
{
    auto* item = value.GetPlugin();
    return item != nullptr ? dynamic_cast<CVSTPluginAdapter*>(item->Get()) : nullptr;
}

using PluginHost::TestSupport::LoadText;
using PluginHost::TestSupport::SaveText;

std::string ReadStoredPath(const std::string& text)
{
    Serialization::CXmlDataObject xml("Slot");
    char* path = nullptr;
    if (!xml.LoadFromString(text.c_str()) || !xml.ReadString("path", path) || path == nullptr)
        return "<none>";
    std::string result(path);
    // ReadString hands over an array the caller must free, so the text is copied out first.
    delete[] path;
    return result;
}

// A slot document written by hand.
struct CSlotDocument : Serialization::ISerialize
{
    std::string path;
    std::int32_t pluginID = kProbeID;
    // Only the flag changes with this. Serialize writes the state object in either case, so a slot
    // that ignored the flag would pick up p1 and show it.
    bool savedState = true;
    std::string stateName; // empty: "plugin" + unsigned id
    double p1 = 0.25;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        stream.WriteString("type", "vst");
        stream.WriteString("path", path.c_str());
        stream.WriteInt32("pluginID", pluginID);
        stream.WriteBool("savedState", savedState);
        // Holds values for the probe's parameters, of which only p1 varies. A test can therefore
        // tell a replayed state from a fresh plug-in by reading parameter 1 alone.
        struct CState : Serialization::ISerialize
        {
            explicit CState(double value)
                : p1(value)
            {
            }
            double p1;
            bool Serialize(Serialization::IWriteDataStream& s) const override
            {
                s.WriteInt32("version", 2);
                s.WriteBool("bypassed", false);
                s.WriteInt32("uniqueID", kProbeID);
                s.WriteDouble("p0", 0.0);
                s.WriteDouble("p1", p1);
                s.WriteDouble("p2", 0.0);
                return s.WriteDouble("p3", 0.0);
            }
        } state(p1);
        // With an empty stateName the object is named after the document's own pluginID, as a
        // saved slot does it. A test sets the name only to imitate the older form.
        const std::string name = stateName.empty() ? CVSTPluginPropertyValue::GetStateObjectName(pluginID).GetString() : stateName;
        stream.WriteObject(name.c_str(), state);
        return stream.WriteString("pluginName", "Probe Saved");
    }
};

// Passes the document through XML in memory, without a file. Tests of missing plug-ins leave the
// result alone and ask the slot itself what it holds.
bool Load(CVSTPluginPropertyValue& value, const CSlotDocument& document)
{
    Serialization::CXmlDataObject xml("Slot");
    document.Serialize(xml);
    return value.DeSerialize(xml);
}

// Preferences as the plug-in core hands them to slot values: proxies of a model's
// strings, made on the model's own thread.
class CVSTPreferences
{
public:
    using Strings = std::vector<std::pair<std::string, std::string>>;

    // Each string lives on the heap behind a unique_ptr, so the raw pointer given to the dynamic
    // object stays valid when the vector moves its elements.
    explicit CVSTPreferences(const Strings& strings)
    {
        m_Strings.reserve(strings.size());
        for (const auto& [name, text] : strings)
        {
            auto& string = m_Strings.emplace_back(std::make_unique<DataModel::Objects::CMTCaptureString>());
            string->SetValue(text.c_str());
            auto* object = new Runtime::CDynamicObject;
            object->AddInterface<DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>>(
                string.get(), 0, DataModel::ModelInterfaceIDs::kConstString);
            m_Objects.AddObject(name.c_str(), object, 1);
        }
    }
    // The destructor's body runs before any member is destroyed, so the thread stops while the
    // factory, the dictionary and the strings it may be serving still exist.
    ~CVSTPreferences() { m_Loop.Stop(); }

    // Through the hand-over the plug-in core and the slot action use.
    void ConnectTo(CVSTPluginPropertyValue& value) const
    {
        // Only the factory of named objects is handed over and the other parts of the context stay
        // null. What a slot learns here can come from the preference strings alone.
        PluginHost::ConnectModelContext(value, nullptr, &m_Factory, nullptr);
    }

private:
    // The order of these members matters. The dictionary's objects point into the strings, and the
    // factory is built from the addresses of the dictionary and the loop, so each comes after what
    // it refers to and is destroyed before it.
    std::vector<std::unique_ptr<DataModel::Objects::CMTCaptureString>> m_Strings;
    Runtime::CDynamicObjectsDictionary m_Objects;
    System::CMessageLoopThread m_Loop;
    DataModel::Objects::CNamedObjectsMTProxyFactory m_Factory{&m_Objects, &m_Loop};
};

// Copies the list into standard strings, so that a whole list, order included, can be compared in
// one expectation.
std::vector<std::string> FolderTexts(const CVSTPluginPropertyValue& value)
{
    const Core::CCharStringArray folders = value.GetFolderList();
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < folders.GetCount(); ++i)
        texts.emplace_back(folders[i].GetString());
    return texts;
}

// HOME in a fresh folder and VST_PATH naming <home>/vst, so that the first plug-in folder
// is ours; an empty relocation cache.
class CVSTSlotTest : public Test::CTemporaryHomeTest
{
protected:
    // The base class goes first because Folder() is built from the home it makes. VST_PATH has to
    // be set before a test creates a slot that asks for the system's folders.
    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        m_pVSTPath = std::make_unique<Corvel::Test::CEnvironmentScope>("VST_PATH", Folder().string());
        fs::create_directories(Folder());
        GetVSTRelocationCache().Clear();
    }
    void TearDown() override
    {
        // The relocation cache is shared by the whole process. Entries left in it would lead later
        // tests to modules under a home that no longer exists.
        GetVSTRelocationCache().Clear();
        m_pVSTPath.reset();
        CTemporaryHomeTest::TearDown();
    }

    fs::path Folder() const { return fs::path(Home()) / "vst"; }
    // Copies the probe module to <folder>/<relative>.so; its path.
    std::string Install(const std::string& relative) const { return InstallAt(Folder() / (relative + ".so")); }
    // Takes the full file name, extension included, and replaces a file already there. The error
    // of creating the folder is overwritten by that of the copy, which is enough: without the
    // folder the copy fails too. A failure is reported, but the path is still returned.
    static std::string InstallAt(const fs::path& destination)
    {
        std::error_code error;
        fs::create_directories(destination.parent_path(), error);
        fs::copy_file(CORVEL_VST_PROBE, destination, fs::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << destination;
        return destination.string();
    }
    // Loads an installed copy, a module of its own, and configures the effects it makes
    // next; it stays so while the bundle returned is held.
    static CBundle* ConfigureCopy(const std::string& module, const ProbeConfig& config)
    {
        // The configuration lives in the loaded module, so it has to be set before the slot makes
        // its effect, and the bundle has to be held until then. The caller owns the bundle
        // returned and must release it; it comes back even when the configure function is not
        // found.
        CBundle* bundle = LoadBundle(module.c_str());
        EXPECT_NE(bundle, nullptr) << module;
        auto configure = bundle != nullptr ? reinterpret_cast<Tests::VSTProbe::ConfigureProc>(
                                                 GetBundleProc(bundle, "ProbeConfigure"))
                                           : nullptr;
        EXPECT_NE(configure, nullptr);
        if (configure != nullptr)
            configure(&config);
        return bundle;
    }
    // A slot loaded from the installed module with parameter 1 set to value; its saved text.
    std::string SavedSlot(const std::string& module, float p1) const
    {
        // Sets the parameter on the effect directly, behind the slot's back. The saved text
        // therefore shows that saving asks the plug-in for its state. The slot is gone on return,
        // and only the text is left.
        CVSTPluginPropertyValue value;
        EXPECT_TRUE(value.LoadVSTPlugin(module.c_str(), 0));
        CVSTPluginAdapter* adapter = AdapterOf(value);
        if (adapter == nullptr)
            return {};
        adapter->GetEffect()->setParameter(adapter->GetEffect(), 1, p1);
        return SaveText(value);
    }
    // Without a plug-in the result is -1, outside the 0 to 1 range of VST2 parameters, so it
    // cannot be mistaken for a value a test expects.
    static float P1(const CVSTPluginPropertyValue& value)
    {
        CVSTPluginAdapter* adapter = AdapterOf(value);
        return adapter != nullptr ? adapter->GetEffect()->getParameter(adapter->GetEffect(), 1) : -1.0F;
    }

private:
    std::unique_ptr<Corvel::Test::CEnvironmentScope> m_pVSTPath;
};

// Each row goes through a whole life: load and save, reload from the same place, then move the
// module and load the same text again. The parameter value 0.75 is carried through to prove that
// the state came along each time.
TEST_F(CVSTSlotTest, PluginInASubFolderIsSavedRelativeReloadsAndIsFoundByNameWhenMoved)
{
    struct Case
    {
        const char* what;
        const char* installed; // below the plug-in folder
        const char* moved;     // where it goes before the second load
    };
    const Case cases[] = {
        {"plain module", "Sub/Amp.so", "Other/Amp.so"},
        {"module in a .vst folder", "Sub/Amp.vst/Amp.so", "Other/Amp.vst/Amp.so"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both rows use the name Amp, so what the first leaves on disk or in the cache could
        // answer the second's search.
        fs::remove_all(Folder() / "Sub");
        fs::remove_all(Folder() / "Other");
        GetVSTRelocationCache().Clear();
        const std::string installed = InstallAt(Folder() / c.installed);
        // The slot names what the user picked: the module file, or its .vst folder.
        const fs::path picked = fs::path(installed).parent_path().extension() == ".vst"
                                    ? fs::path(installed).parent_path()
                                    : fs::path(installed);
        const std::string text = SavedSlot(picked.string(), 0.75F);
        // Both rows store the same text: the plug-in folder is cut off in front and the extension
        // behind. For "Sub/Amp.vst/Amp.so" the picked path is "Sub/Amp.vst", which also becomes
        // "Sub/Amp". Loading has to find out again which of the two forms is there.
        EXPECT_EQ(ReadStoredPath(text), "Sub/Amp");

        CVSTPluginPropertyValue reloaded;
        EXPECT_TRUE(LoadText(reloaded, text));
        ASSERT_TRUE(reloaded.HasPlugin());
        EXPECT_EQ(fs::path(reloaded.GetPath()), picked);
        EXPECT_EQ(reloaded.GetPluginID(), kProbeID);
        EXPECT_FLOAT_EQ(P1(reloaded), 0.75F);

        const fs::path moved = Folder() / c.moved;
        // For a module in a .vst folder the folder moves as a whole, from Sub/Amp.vst to
        // Other/Amp.vst. Only its parent is created beforehand, so that the rename finds its
        // target free.
        const fs::path expected = picked.extension() == ".vst" ? moved.parent_path() : moved;
        fs::create_directories(expected.parent_path());
        fs::rename(picked, expected);
        CVSTPluginPropertyValue relocated;
        EXPECT_TRUE(LoadText(relocated, text));
        ASSERT_TRUE(relocated.HasPlugin());
        EXPECT_EQ(fs::path(relocated.GetPath()), expected);
        EXPECT_FLOAT_EQ(P1(relocated), 0.75F);
        // Found by name, and remembered for the path saved.
        Core::CCharString cached;
        // The key is the path the document stands for, the plug-in folder with "Sub/Amp" and
        // ".so", for the .vst row as well. The value is where the plug-in was really found.
        EXPECT_TRUE(GetVSTRelocationCache().Get((Folder() / "Sub" / "Amp.so").c_str(), cached));
        EXPECT_EQ(fs::path(cached.GetString()), expected);
    }
}

// No file has the saved name any more. "Amp 2.so" is accepted because it begins alike, has the
// same extension and holds a plug-in with the saved id.
TEST_F(CVSTSlotTest, RenamedPluginIsFoundByItsIdAndTheNextLoadComesFromTheCache)
{
    const std::string module = Install("Sub/Amp");
    const std::string text = SavedSlot(module, 0.75F);
    const std::string renamed = (Folder() / "Sub" / "Amp 2.so").string();
    fs::rename(module, renamed);

    CVSTPluginPropertyValue first;
    EXPECT_TRUE(LoadText(first, text));
    ASSERT_TRUE(first.HasPlugin());
    EXPECT_EQ(fs::path(first.GetPath()), fs::path(renamed));
    EXPECT_FLOAT_EQ(P1(first), 0.75F);

    // A place no search would find (no shared prefix with "Amp"): only the cache leads there.
    const std::string elsewhere = Install("Zed/Other");
    // Points the entry for the saved path at another module. "Amp 2.so" is still in place and
    // would be found again by a search, so ending up at Zed/Other shows that the cache is asked
    // first.
    GetVSTRelocationCache().Insert(module.c_str(), elsewhere.c_str());
    CVSTPluginPropertyValue second;
    EXPECT_TRUE(LoadText(second, text));
    ASSERT_TRUE(second.HasPlugin());
    EXPECT_EQ(fs::path(second.GetPath()), fs::path(elsewhere));
}

TEST_F(CVSTSlotTest, RenamedModuleOfAnotherPluginIsNotTaken)
{
    const std::string module = Install("Sub/Amp");
    CSlotDocument document;
    document.path = "Sub/Amp";
    // "Amp 2.so" passes the tests of name and extension here, and only the id turns it down. The
    // slot keeps the id of the document rather than that of the module it looked at, and a failed
    // search leaves nothing in the cache.
    document.pluginID = kProbeID + 1; // the module's plug-in has another id
    fs::rename(module, Folder() / "Sub" / "Amp 2.so");

    CVSTPluginPropertyValue value;
    Load(value, document);
    EXPECT_FALSE(value.HasPlugin());
    EXPECT_EQ(value.GetPluginID(), kProbeID + 1);
    EXPECT_EQ(GetVSTRelocationCache().GetSize(), 0U);
}

TEST_F(CVSTSlotTest, DocumentPathsOutsideThePluginFoldersLoadNothingAndKeepTheSlot)
{
    // A module that exists and would load, but not from a plug-in folder.
    const std::string outside = InstallAt(fs::path(Home()) / "elsewhere" / "Amp.so");
    // Documents name modules without the extension, so the absolute row has to do so too. From
    // <home>/vst, both "../elsewhere/Amp" and "Sub/../../elsewhere/Amp" lead to this same place.
    const std::string stem = (fs::path(Home()) / "elsewhere" / "Amp").string();
    struct Case
    {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"absolute path outside", stem},
        {"relative path climbing out", "../elsewhere/Amp"},
        {"relative path climbing out of a sub-folder", "Sub/../../elsewhere/Amp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSlotDocument document;
        document.path = c.path;
        // Differs from the document's default of 0.25 and from the probe's starting value of 0, so
        // finding 0.5 in the text saved again means it is this document's state that was kept.
        document.p1 = 0.5;
        CVSTPluginPropertyValue value;
        Load(value, document);
        EXPECT_FALSE(value.HasPlugin());
        EXPECT_EQ(value.GetPluginID(), kProbeID);
        EXPECT_STREQ(value.GetPluginName().GetString(), "Probe Saved");
        // Saved again, the slot keeps its state under the same name.
        Serialization::CMemDataObject saved;
        value.Serialize(saved);
        bool savedState = false;
        EXPECT_TRUE(saved.ReadBool("savedState", savedState));
        EXPECT_TRUE(savedState);
        CVSTStateData kept;
        // The document's state lacks the program fields, so the read reports it incomplete.
        saved.ReadObject(CVSTPluginPropertyValue::GetStateObjectName(kProbeID).GetString(), kept);
        double p1 = 0.0;
        EXPECT_TRUE(kept.GetValues().ReadDouble("p1", p1));
        EXPECT_DOUBLE_EQ(p1, 0.5);
    }
    // The module was there all the time, so the slots stayed empty because of where it lies and
    // not because the file was missing.
    EXPECT_TRUE(fs::exists(outside));
}

// A link is judged by its target. One inside the plug-in folders that leads out of them is
// refused, and one that leads to another place inside them is followed.
TEST_F(CVSTSlotTest, LinksInsideThePluginFoldersCountWhereTheyLeadWhenSearchingAndLoading)
{
    struct Case
    {
        const char* what;
        const char* link;   // below the plug-in folder, made a link to the module
        bool outside;       // the module lies outside the plug-in folders
    };
    // The document names Sub/Amp, which is gone: "Amp 2.so" is what the checker asks.
    const Case cases[] = {
        {"renamed module linked to a module elsewhere", "Sub/Amp 2.so", true},
        {".vst folder named by the document, its code linked elsewhere", "Sub/Amp.vst/Amp.so", true},
        {"renamed module linked to a module in the folder", "Sub/Amp 2.so", false},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder() / "Sub");
        GetVSTRelocationCache().Clear();
        // A fresh copy each time: loaded code stays mapped under its path.
        const std::string name = "Module" + std::to_string(++round) + ".so";
        // Install adds ".so" itself, so the three characters are cut off first: "Module3.so"
        // becomes "Store/Module3", which is copied to Store/Module3.so.
        const std::string module =
            c.outside ? InstallAt(fs::path(Home()) / "elsewhere" / name) : Install("Store/" + name.substr(0, name.size() - 3));
        fs::create_directories((Folder() / c.link).parent_path());
        fs::create_symlink(module, Folder() / c.link);

        CSlotDocument document;
        document.path = "Sub/Amp";
        CVSTPluginPropertyValue value;
        Load(value, document);
        EXPECT_EQ(value.HasPlugin(), !c.outside);
        // Asking a module for its id means running its code. For a target outside the folders the
        // check is therefore that it was not even mapped, not just that the slot stayed empty.
        EXPECT_EQ(Corvel::Test::IsModuleLoaded(module), !c.outside);
    }
}

// The names are tried in a fixed order: vst_plugins_paths, vst_plugins_paths_x64,
// vst_plugins_path, vst_plugins_path_x64. The first one present supplies the whole list, and lists
// are not merged.
TEST_F(CVSTSlotTest, PreferencesFolderListIsTheFirstOfItsNamesSplitAtSemicolons)
{
    const std::vector<std::string> system = FolderTexts(CVSTPluginPropertyValue());
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.front(), Folder().string());
    struct Case
    {
        const char* what;
        CVSTPreferences::Strings strings;
        std::vector<std::string> folders;
    };
    // In the splitting row, ";/a;;/b/c/;/d/./e;" has six items, three of them empty, and the
    // others become /a, /b/c and /d/e. In the last row the first name is present but empty: it
    // still wins over /p3 and gives no folders at all, unlike a missing list, which falls back to
    // the system's.
    const Case cases[] = {
        {"no list: the system's folders", {}, system},
        {"another name is no list", {{"vst_plugin_paths", "/p0"}, {"VST_PLUGINS_PATHS", "/p0"}}, system},
        {"the last name alone", {{"vst_plugins_path_x64", "/p4"}}, {"/p4"}},
        {"the singular name before its x64 twin", {{"vst_plugins_path_x64", "/p4"}, {"vst_plugins_path", "/p3"}}, {"/p3"}},
        {"the plural x64 name before the singular", {{"vst_plugins_path", "/p3"}, {"vst_plugins_paths_x64", "/p2"}}, {"/p2"}},
        {"the plural name first",
         {{"vst_plugins_path_x64", "/p4"}, {"vst_plugins_path", "/p3"}, {"vst_plugins_paths_x64", "/p2"}, {"vst_plugins_paths", "/p1"}},
         {"/p1"}},
        {"split, empty items skipped, normalised", {{"vst_plugins_paths", ";/a;;/b/c/;/d/./e;"}}, {"/a", "/b/c", "/d/e"}},
        {"an empty list found names no folders", {{"vst_plugins_paths", ""}, {"vst_plugins_path", "/p3"}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every row needs a new slot, because a connected one holds on to its first list until it
        // is disconnected.
        const CVSTPreferences preferences(c.strings);
        CVSTPluginPropertyValue value;
        preferences.ConnectTo(value);
        EXPECT_EQ(FolderTexts(value), c.folders);
    }
}

TEST_F(CVSTSlotTest, PreferencesFolderListStaysUntilDisconnectedAndCopiesShareIt)
{
    const std::vector<std::string> system = FolderTexts(CVSTPluginPropertyValue());
    const std::vector<std::string> first = {"/first"};
    CVSTPluginPropertyValue value;
    {
        // The preferences and their thread end with this block. The slot must have read the list
        // during the connection, since nothing is left to ask afterwards.
        const CVSTPreferences preferences(CVSTPreferences::Strings{{"vst_plugins_paths", "/first"}});
        preferences.ConnectTo(value);
    }
    // Kept after the preferences are gone, and a second connection changes nothing.
    EXPECT_EQ(FolderTexts(value), first);
    const CVSTPreferences other(CVSTPreferences::Strings{{"vst_plugins_paths", "/second"}});
    other.ConnectTo(value);
    EXPECT_EQ(FolderTexts(value), first);

    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(value.Clone());
    auto* clone = dynamic_cast<CVSTPluginPropertyValue*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(FolderTexts(*clone), first);

    // Disconnecting takes the list from this slot only. The clone keeps /first, and the slot is
    // free to accept /second at the next connection.
    value.DisconnectPreferences();
    EXPECT_EQ(FolderTexts(value), system);
    EXPECT_EQ(FolderTexts(*clone), first);
    other.ConnectTo(value);
    EXPECT_EQ(FolderTexts(value), std::vector<std::string>{"/second"});
}

TEST_F(CVSTSlotTest, DocumentsLoadFromThePreferencesFoldersOnlyWithLinksResolved)
{
    const fs::path preferred = fs::path(Home()) / "preferred";
    // The first of the two folders is never created, so the rows that load also show that a
    // missing folder does not end the search.
    const CVSTPreferences preferences(CVSTPreferences::Strings{{"vst_plugins_paths", (fs::path(Home()) / "none").string() + ";" + preferred.string()}});
    struct Case
    {
        const char* what;
        std::string document;  // "path" as saved
        fs::path module;       // a copy of its own, so the row's loading shows
        fs::path link;         // when not empty: a link to the module
        std::string expected;  // the slot's path when loaded; empty: not loaded
    };
    const fs::path elsewhere = fs::path(Home()) / "elsewhere";
    // A preferences list replaces the system's folders instead of adding to them. The two rows
    // with modules under VST_PATH therefore load nothing, whether the path is relative or
    // absolute. The moved row shows that the search by name covers the preferences folders too.
    const Case cases[] = {
        {"relative, in a preferences folder", "Sub/Amp", preferred / "Sub" / "Amp.so", {},
         (preferred / "Sub" / "Amp.so").string()},
        {"absolute, in a preferences folder", (preferred / "Abs" / "Comp").string(), preferred / "Abs" / "Comp.so", {},
         (preferred / "Abs" / "Comp.so").string()},
        {"moved within a preferences folder", "Gone/Drive", preferred / "Found" / "Drive.so", {},
         (preferred / "Found" / "Drive.so").string()},
        {"relative, only in a system folder", "Sys/Verb", Folder() / "Sys" / "Verb.so", {}, ""},
        {"absolute, in a system folder", (Folder() / "SysAbs" / "Delay").string(), Folder() / "SysAbs" / "Delay.so", {}, ""},
        {"a link in a preferences folder to a module elsewhere", "Linked/Chorus", elsewhere / "Chorus.so",
         preferred / "Linked" / "Chorus.so", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallAt(c.module);
        if (!c.link.empty())
        {
            fs::create_directories(c.link.parent_path());
            fs::create_symlink(c.module, c.link);
        }
        CSlotDocument document;
        document.path = c.document;
        CVSTPluginPropertyValue value;
        preferences.ConnectTo(value);
        Load(value, document);
        EXPECT_EQ(value.HasPlugin(), !c.expected.empty());
        // Checked apart from the slot: a module that is refused must not have been loaded on the
        // way to that decision.
        EXPECT_EQ(Corvel::Test::IsModuleLoaded(c.module.string()), !c.expected.empty());
        if (!c.expected.empty())
            EXPECT_EQ(value.GetPath(), c.expected);
    }
}

// Saving and loading have to use the same list. The slot that reloads is connected before it reads
// the text, since "Sub/Lead" means nothing in the system's folders here.
TEST_F(CVSTSlotTest, PluginInAPreferencesFolderIsSavedRelativeToItAndReloads)
{
    const fs::path preferred = fs::path(Home()) / "preferred";
    const CVSTPreferences preferences(CVSTPreferences::Strings{{"vst_plugins_path", preferred.string()}});
    const std::string module = InstallAt(preferred / "Sub" / "Lead.so");
    CVSTPluginPropertyValue value;
    preferences.ConnectTo(value);
    ASSERT_TRUE(value.LoadVSTPlugin(module.c_str(), 0));
    const std::string text = SaveText(value);
    EXPECT_EQ(ReadStoredPath(text), "Sub/Lead");

    CVSTPluginPropertyValue reloaded;
    preferences.ConnectTo(reloaded);
    EXPECT_TRUE(LoadText(reloaded, text));
    EXPECT_TRUE(reloaded.HasPlugin());
    EXPECT_EQ(reloaded.GetPath(), module);
}

// One thread switches the list while the other reads it. A reader may see the list from before or
// after a switch, but never a part of one or a mixture, such as "/a" alone.
TEST_F(CVSTSlotTest, FolderListIsWholeWhileAnotherThreadConnectsAndDisconnects)
{
    const std::vector<std::string> system = FolderTexts(CVSTPluginPropertyValue());
    const std::vector<std::string> preferred = {"/a", "/b"};
    const CVSTPreferences preferences(CVSTPreferences::Strings{{"vst_plugins_paths", "/a;/b"}});
    CVSTPluginPropertyValue value;
    constexpr int kRounds = 200;
    std::thread other(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                preferences.ConnectTo(value);
                value.DisconnectPreferences();
            }
        });
    for (int i = 0; i < kRounds; ++i)
    {
        const std::vector<std::string> folders = FolderTexts(value);
        EXPECT_TRUE(folders == system || folders == preferred) << i;
    }
    other.join();
    // The other thread's last step was a disconnection, so after the join the result is settled:
    // the system's folders.
    EXPECT_EQ(FolderTexts(value), system);
}

// The state makes a detour through a slot that has no plug-in: read from the document, kept, saved
// again, and given to the plug-in once the module is back. Kept state exists only while there is
// no plug-in to hold it, hence the null at the end.
TEST_F(CVSTSlotTest, KeptStateOfAMissingPluginIsReplayedWhenItReturns)
{
    CSlotDocument document;
    document.path = "Sub/Amp";
    document.p1 = 0.625;
    CVSTPluginPropertyValue value;
    Load(value, document);
    ASSERT_FALSE(value.HasPlugin());
    ASSERT_NE(value.GetKeptState(), nullptr);

    const std::string text = SaveText(value);
    EXPECT_EQ(ReadStoredPath(text), "Sub/Amp");
    Install("Sub/Amp");
    CVSTPluginPropertyValue restored;
    EXPECT_TRUE(LoadText(restored, text));
    ASSERT_TRUE(restored.HasPlugin());
    EXPECT_FLOAT_EQ(P1(restored), 0.625F);
    EXPECT_EQ(restored.GetKeptState(), nullptr);
}

// The document says that it holds no saved state, yet a state object is in it. All of the probe's
// parameters start at 0.75, so any value replayed from that object, 0.25 or 0, would be seen.
TEST_F(CVSTSlotTest, ReturningPluginWithoutASavedStateKeepsItsOwnInitialState)
{
    struct Case
    {
        const char* what;
        const char* path;
        const char* installedAt; // null: where the document named it
    };
    // Names of their own, so that no row finds another's module.
    const Case cases[] = {
        {"found again where the document named it", "Back/Comp", nullptr},
        {"relocated by the user", "Gone/Drive", "Found/Drive"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSlotDocument document;
        document.path = c.path;
        document.savedState = false;
        CVSTPluginPropertyValue value;
        Load(value, document);
        ASSERT_FALSE(value.HasPlugin());

        const bool relocated = c.installedAt != nullptr;
        // The slot without a plug-in still gives the full path where it expects its module. In the
        // first row the copy is put exactly there, and a reload is enough; in the second the user
        // points to another place.
        const std::string module = relocated ? Install(c.installedAt) : InstallAt(value.GetPath());
        ProbeConfig config;
        config.initialParameter = 0.75F;
        CBundle* bundle = ConfigureCopy(module, config);
        ASSERT_NE(bundle, nullptr);
        if (relocated)
            EXPECT_TRUE(value.LocateVSTPlugin(module.c_str()));
        else
            value.ReloadPlugin();
        ReleaseBundle(bundle); // the plug-in holds the module now
        CVSTPluginAdapter* adapter = AdapterOf(value);
        ASSERT_NE(adapter, nullptr);
        // Goes through all parameters, because a state replayed by mistake would also set the
        // others to 0.
        for (std::int32_t i = 0; i < config.numParams; ++i)
            EXPECT_FLOAT_EQ(adapter->GetEffect()->getParameter(adapter->GetEffect(), i), 0.75F) << "parameter " << i;
        EXPECT_EQ(value.GetKeptState(), nullptr);
    }
}

// The same state object is offered under both names and is taken from either. With savedState
// false it is present too, but parameter 1 stays at the probe's own 0.
TEST_F(CVSTSlotTest, StateObjectIsReadAsSavedOrUnderTheOlderNameOrNotAtAll)
{
    Install("Sub/Amp");
    struct Case
    {
        const char* what;
        bool savedState;
        const char* stateName;
        float expected; // the probe starts with 0
    };
    const Case cases[] = {
        {"under plugin + id", true, "", 0.375F},
        {"under the older name", true, "plugin", 0.375F},
        {"savedState false leaves the plug-in's state alone", false, "", 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSlotDocument document;
        document.path = "Sub/Amp";
        document.savedState = c.savedState;
        document.stateName = c.stateName;
        document.p1 = 0.375;
        CVSTPluginPropertyValue value;
        Load(value, document);
        ASSERT_TRUE(value.HasPlugin());
        EXPECT_FLOAT_EQ(P1(value), c.expected);
    }
}

// Ids are signed 32-bit numbers but are written as unsigned, so that a name never contains a minus
// sign: -1 gives 4294967295 and INT32_MIN gives 2147483648.
TEST(CVSTPluginPropertyValue, StateObjectNameCarriesTheIdAsUnsignedDecimal)
{
    struct Case
    {
        std::int32_t id;
        const char* name;
    };
    const Case cases[] = {
        {0, "plugin0"},
        {1145923190, "plugin1145923190"},
        {-1, "plugin4294967295"},
        {INT32_MIN, "plugin2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CVSTPluginPropertyValue::GetStateObjectName(c.id).GetString(), c.name) << c.id;

    Core::CCharString text("old");
    // The last argument chooses between replacing and appending. True throws "old" away and leaves
    // 4294967294, then false adds 7 behind it.
    FormatUnsignedDecimal(-2, text, true);
    EXPECT_STREQ(text.GetString(), "4294967294");
    FormatUnsignedDecimal(7, text, false);
    EXPECT_STREQ(text.GetString(), "42949672947");
}

TEST_F(CVSTSlotTest, CheckerWantsASharedPrefixTheSameExtensionAndTheId)
{
    struct ThresholdCase
    {
        const char* missing;
        std::int32_t threshold;
    };
    // Only the file's stem counts, not its folder or extension. The values fit half the stem's
    // length with a minimum of 2: Distortion has ten characters and gives 5, while Amp and A both
    // give 2.
    for (const ThresholdCase& c : {ThresholdCase{"/x/Amp.so", 2}, ThresholdCase{"/x/Distortion.so", 5},
                                   ThresholdCase{"/x/Distortion.vst", 5}, ThresholdCase{"/x/A.so", 2}})
        EXPECT_EQ(CVSTPluginFileChecker(c.missing, 0).GetThreshold(), c.threshold) << c.missing;

    const std::string folder = Folder().string();
    // All four files are copies of the same probe and hold the same id. Where an entry is turned
    // down for the saved id, its name is the reason, not its contents.
    for (const char* name : {"Amp 2.so", "Am.so", "Amp 2.sox", "Xmp 2.so"})
        InstallAt(Folder() / name);
    struct Case
    {
        const char* entry;
        std::int32_t id;
        bool accepted;
    };
    // The shared prefix has to be longer than the threshold, which is 2 for Amp. "Amp 2" shares
    // three characters and passes, "Am" shares two and fails, and "Xmp 2" shares none at its
    // start.
    const Case cases[] = {
        {"Amp 2.so", kProbeID, true},
        {"Amp 2.so", kProbeID + 1, false}, // another plug-in
        {"Am.so", kProbeID, false},        // two shared characters are not enough
        {"Amp 2.sox", kProbeID, false},    // another extension
        {"Xmp 2.so", kProbeID, false},
    };
    for (const Case& c : cases)
    {
        CVSTPluginFileChecker checker((folder + "/Amp.so").c_str(), c.id);
        EXPECT_EQ(checker.Check(folder.c_str(), c.entry), c.accepted) << c.entry << " " << c.id;
    }
}

// Locating a module by hand is held to the slot's id as well. The wrong module changes nothing, so
// the slot keeps its path and its state and can still take the right module later.
TEST_F(CVSTSlotTest, LocateKeepsOnlyAModuleOfTheSlotsPlugin)
{
    CSlotDocument document;
    document.path = "Gone/Amp";
    CVSTPluginPropertyValue value;
    Load(value, document);
    ASSERT_FALSE(value.HasPlugin());

    const std::string foreign = Install("Foreign");
    {
        ProbeConfig config;
        // The copy answers with another id than the slot's only while it stays configured, so the
        // bundle is held during the attempt and released after it.
        config.uniqueID = kProbeID + 5;
        CBundle* bundle = ConfigureCopy(foreign, config);
        ASSERT_NE(bundle, nullptr);
        EXPECT_FALSE(value.LocateVSTPlugin(foreign.c_str()));
        ReleaseBundle(bundle);
    }
    EXPECT_FALSE(value.HasPlugin());
    // The path is still the one from the document and not that of the module just refused.
    EXPECT_NE(std::string(value.GetPath()).find("Gone"), std::string::npos);

    const std::string own = Install("Found");
    EXPECT_TRUE(value.LocateVSTPlugin(own.c_str()));
    EXPECT_TRUE(value.HasPlugin());
    EXPECT_EQ(value.GetPath(), own);
    EXPECT_FLOAT_EQ(P1(value), 0.25F); // the kept state
}

// The slot is cloned while its plug-in is missing, the case in which everything it knows is in its
// own fields: path, id, editor scaling and the kept state.
TEST_F(CVSTSlotTest, CloneCopiesTheSlotAndInterfacesAnswer)
{
    CSlotDocument document;
    document.path = "Gone/Amp";
    CVSTPluginPropertyValue value;
    Load(value, document);
    value.SetAutoScaleEditor(true);

    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(value.Clone());
    auto* clone = dynamic_cast<CVSTPluginPropertyValue*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetPath(), value.GetPath());
    EXPECT_EQ(clone->GetPluginID(), kProbeID);
    EXPECT_TRUE(clone->GetAutoScaleEditor());
    ASSERT_NE(clone->GetKeptState(), nullptr);
    // The clone has a state object of its own, so neither slot can change or free the other's.
    // That both save to the same text shows that the contents were copied.
    EXPECT_NE(clone->GetKeptState(), value.GetKeptState());
    EXPECT_EQ(SaveText(*clone), SaveText(value));

    EXPECT_EQ(value.GetInterface(CVSTPluginPropertyValue::kClassID), &value);
    EXPECT_EQ(value.GetInterface(PluginHost::IPluginEditorScaling::kInterfaceID),
              static_cast<PluginHost::IPluginEditorScaling*>(&value));
    EXPECT_STREQ(value.GetTypeID(), "{37B3E375-2258-4189-8507-350088B68F4C}");
}

// A null result is how the loader says that a file is not for it. A module without the entry point
// and a file that does not exist are treated alike.
TEST_F(CVSTSlotTest, LoaderMakesASlotForAPluginModuleAndNothingForOthers)
{
    const std::string module = Install("Amp");
    CVSTPluginPropertyLoader loader;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(loader.Load(module.c_str()));
    auto* slot = dynamic_cast<CVSTPluginPropertyValue*>(value.get());
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->HasPlugin());
    EXPECT_EQ(slot->GetPluginID(), kProbeID);

    for (const std::string& bad : {std::string(CORVEL_VST_PROBE_NO_ENTRY), (Folder() / "Missing.so").string()})
        EXPECT_EQ(loader.Load(bad.c_str()), nullptr) << bad;
}

TEST_F(CVSTSlotTest, IteratorListsTheModulesPluginAndFactoriesRefuseNoID)
{
    const std::string module = Install("Amp");
    CVSTPluginIterator plugins(module.c_str());
    plugins.First();
    ASSERT_FALSE(plugins.IsEnd());
    // The factory is taken out as a copy before the iterator moves on. It still makes the plug-in
    // when the iterator is already at its end.
    CVSTPluginPropertyValueFactory factory = plugins.GetFactory();
    plugins.Next();
    EXPECT_TRUE(plugins.IsEnd());

    std::unique_ptr<CVSTPluginPropertyValue> made(factory.Create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPluginID(), kProbeID);

    // An id of -1 stands for no plug-in, and Create then returns null although the module itself
    // is fine.
    factory.SetPluginID(-1);
    EXPECT_EQ(factory.Create(), nullptr);
}

// One module holds several plug-ins here, so a path alone does not say which one a slot means. The
// test follows the id through listing, choosing, saving and reloading.
TEST_F(CVSTSlotTest, ShellSubPluginsAreListedLoadedAndReloadedByTheirIds)
{
    const std::string module = Install("Shell");
    // The copy is a module of its own: configured while it stays mapped.
    CBundle* bundle = LoadBundle(module.c_str());
    ASSERT_NE(bundle, nullptr);
    auto configure = reinterpret_cast<Tests::VSTProbe::ConfigureProc>(GetBundleProc(bundle, "ProbeConfigure"));
    ASSERT_NE(configure, nullptr);
    ProbeConfig config;
    config.isShell = true;
    configure(&config);

    std::vector<std::pair<std::int32_t, std::string>> listed;
    CVSTPluginIterator plugins(module.c_str());
    for (plugins.First(); !plugins.IsEnd(); plugins.Next())
        listed.emplace_back(plugins.GetFactory().GetPluginID(), plugins.GetFactory().GetName());
    const std::vector<std::pair<std::int32_t, std::string>> expected = {{1001, "Probe Sub A"}, {1002, "Probe Sub B"}};
    EXPECT_EQ(listed, expected);

    // Without dialogs the loader takes the first sub-plug-in.
    CVSTPluginPropertyLoader loader;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> loaded(loader.Load(module.c_str()));
    auto* first = dynamic_cast<CVSTPluginPropertyValue*>(loaded.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPluginID(), 1001);

    // With dialogs the user picks among the sub-plug-ins, each offered once.
    {
        PluginHost::TestSupport::CScriptedLoadDialogs dialogs;
        // The index counts from 0, so 1 picks the second entry, Probe Sub B with id 1002. The
        // scripted dialogs exist only in this block, and the load before it ran without them.
        dialogs.answerIndex = 1;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> chosen(loader.Load(module.c_str()));
        EXPECT_EQ(dialogs.shownTitle, "VST Plug-In Shell - Select");
        EXPECT_EQ(dialogs.offered, (std::vector<std::string>{"Probe Sub A", "Probe Sub B"}));
        auto* picked = dynamic_cast<CVSTPluginPropertyValue*>(chosen.get());
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->GetPluginID(), 1002);
    }

    // Made from a name, a path and an id, without an iterator: the factory needs no listing of the
    // module to make a given sub-plug-in.
    CVSTPluginPropertyValueFactory factory("Probe Sub B", module.c_str(), 1002);
    std::unique_ptr<CVSTPluginPropertyValue> second(factory.Create());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPluginID(), 1002);
    const std::string text = SaveText(*second);
    EXPECT_EQ(ReadStoredPath(text), "Shell");

    CVSTPluginPropertyValue reloaded;
    EXPECT_TRUE(LoadText(reloaded, text));
    ASSERT_TRUE(reloaded.HasPlugin());
    // The stored path is just "Shell", the same for both sub-plug-ins. Getting 1002 back, and not
    // 1001, which is first in the list, shows that the saved id made the choice.
    EXPECT_EQ(reloaded.GetPluginID(), 1002);
    reloaded.ReloadPlugin();
    ASSERT_TRUE(reloaded.HasPlugin());
    EXPECT_EQ(reloaded.GetPluginID(), 1002);

    loaded.reset();
    second.reset();
    // The bundle is held until here because every load above, the reload included, needs the
    // module mapped with its shell configuration.
    ReleaseBundle(bundle);
}

// A class is made only under the interfaces it is registered for. The last two rows name a known
// class with an interface that does not belong to it, and get null rather than a pointer of the
// wrong type.
TEST(CVSTPluginPropertyValue, RuntimeFactoryMakesTheSlotAndTheLoaderOnlyUnderTheirInterfaces)
{
    struct Case
    {
        const char* classID;
        const char* interfaceID;
        bool made;
    };
    const Case cases[] = {
        {CVSTPluginPropertyValue::kClassID, DataModel::Objects::IDynamicPropertyValue::kInterfaceID, true},
        {CVSTPluginPropertyValue::kClassID, PluginHost::IAudioPluginPropertyValue::kInterfaceID, true},
        {CVSTPluginPropertyLoader::kClassID, DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID, true},
        {CVSTPluginPropertyValue::kClassID, Plugin::IAudioPlugin::kInterfaceID, false},
        {CVSTPluginPropertyLoader::kClassID, DataModel::Objects::IDynamicPropertyValue::kInterfaceID, false},
    };
    for (const Case& c : cases)
    {
        // The result is an untyped pointer to the interface asked for. It has to be destroyed
        // through the factory of the same class and interface, not with delete.
        void* made = Runtime::CreateObject(c.classID, c.interfaceID);
        EXPECT_EQ(made != nullptr, c.made) << c.classID << " " << c.interfaceID;
        if (made != nullptr)
            EXPECT_TRUE(Runtime::GetObjectFactory(c.classID, c.interfaceID)->Destroy(c.interfaceID, made));
    }
    EXPECT_EQ(GetVSTRelocationCache().GetMaxSize(), 64U);
}

} // namespace
} // namespace Corvel::Audio::VSTHost
