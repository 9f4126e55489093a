/*
 * Checks that an audio unit's class info survives a trip through an .aupreset file, using fake
 * units whose level parameter and property writes can be inspected. The tests register a fake
 * configuration before they make a unit from it, because an instance can be made only from a
 * registered component. Files live in scratch folders, and a load counts as refused when it
 * returns false, the level stays as set and no class info write was accepted. The last test goes
 * through the adapter and lets python's plistlib act as a second reader and writer of the same
 * data.
 */
#include "Audio/AUHost/CAUPresetFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Audio/AUHost/CAUPluginAdapter.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/AUHost/AUAdapterTestSupport.h"
#include "Tests/Audio/PluginHost/PresetFileDialogSupport.h"
#include "Tests/Support/CEnvironmentScope.h"

namespace Corvel::Audio::AUHost {
namespace {

using namespace AdapterTest;

// One instance of a fake with the level parameter; disposed at the end.
class CUnit
{
public:
    // The unit is null when the configuration was never registered or the instance can't be made,
    // so a test that needs the unit has to check Get().
    explicit CUnit(const FakeAU::CFakeAudioUnitConfig& config) : m_Unit(FakeAU::NewFakeAudioUnitInstance(config)) {}
    ~CUnit()
    {
        if (m_Unit != nullptr)
            AudioComponentInstanceDispose(m_Unit);
    }
    // A copy would dispose the same instance a second time.
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    AudioUnit Get() const { return m_Unit; }
    // Find returns null for a null unit, so this may be called only while a real instance is held.
    FakeAU::CFakeAudioUnit& Fake() const { return *FakeAU::CFakeAudioUnit::Find(m_Unit); }
    // Whether a class info write was ever accepted.
    bool ClassInfoApplied() const
    {
        for (const FakeAU::FakePropertyWrite& write : Fake().WritesOf(kAudioUnitProperty_ClassInfo))
        {
            // Refused writes are recorded as well, with their error status, so finding a record
            // alone would not prove that the state was applied.
            if (write.status == noErr)
                return true;
        }
        return false;
    }

private:
    AudioUnit m_Unit;
};

// The registry keys configurations by type, subtype and manufacturer, and a second registration of
// a key replaces the first. Giving each configuration its own subtype keeps the tests of this
// process from changing one another's units.
FakeAU::CFakeAudioUnitConfig Registered(const char* subType)
{
    FakeAU::CFakeAudioUnitConfig config = MakeConfig(subType);
    RegisterFakeAudioUnit(config);
    return config;
}

TEST(CAUPresetFile, TheDefaultFolderIsTheLibrarysPresetsFolderElseItsAudioFolder)
{
    struct Case
    {
        const char* made;     // folders made inside the home folder
        const char* expected; // inside the home folder
    };
    // The second and third rows give the same answer although the third makes no folder at all:
    // the audio folder is the fallback and need not exist.
    const Case cases[] = {
        {".local/share/Audio/Presets", ".local/share/Audio/Presets"},
        {".local/share/Audio", ".local/share/Audio"},
        {"", ".local/share/Audio"},
        // A file where the folder should be is no folder.
        {".local/share/Audio/Presets.txt", ".local/share/Audio"},
    };
    for (const Case& c : cases)
    {
        CScratch home;
        ASSERT_TRUE(home.Ok());
        ASSERT_TRUE(home.MakeFolders(c.made));
        // HOME has to point at the scratch folder before the file object is asked for its folder,
        // so that the answer depends on the folders made here and not on the real home folder.
        const Corvel::Test::CEnvironmentScope homeScope("HOME", home.Folder());
        // Overridden for the scope of the case, so that a value set on the machine running the
        // tests can't decide the folder.
        const Corvel::Test::CEnvironmentScope dataScope("XDG_DATA_HOME", "");
        // The default folder and the file types must be available without a unit.
        const CAUPresetFile file(nullptr);
        EXPECT_EQ(std::string(file.GetDefaultFolder()), home.Path(c.expected)) << c.made;
        EXPECT_STREQ(file.GetFileTypes(), "*.aupreset");
        Audio::PluginHost::TestSupport::ExpectLoaderAndSaverOffer(file, "*.aupreset", home.Path(c.expected));
    }
}

TEST(CAUPresetFile, ASavedFileIsAnXMLPropertyListThatRestoresTheUnit)
{
    const FakeAU::CFakeAudioUnitConfig config = Registered("Pf01");
    CScratch scratch;
    ASSERT_TRUE(scratch.Ok());
    // A space and a two-byte UTF-8 character in the name check that the path gets through saving
    // and loading unchanged.
    const std::string path = scratch.Path("Warm \xC3\xA9.aupreset");

    const CUnit saving(config);
    ASSERT_NE(saving.Get(), nullptr);
    ASSERT_TRUE(SetLevel(saving.Get(), 4.0f));
    CAUPresetFile savingFile(saving.Get());
    ASSERT_TRUE(savingFile.Save(path.c_str()));
    EXPECT_EQ(Corvel::Test::ReadWholeFile(path).substr(0, 5), "<?xml");

    // Moves the level away from the saved 4, otherwise a Load that did nothing would pass too.
    ASSERT_TRUE(SetLevel(saving.Get(), 8.0f));
    EXPECT_TRUE(savingFile.Load(path.c_str()));
    EXPECT_FLOAT_EQ(Level(saving.Get()), 4.0f);

    // This instance never had its level set by the test, so a level of 4 can have come only from
    // the file.
    const CUnit loading(config);
    CAUPresetFile loadingFile(loading.Get());
    EXPECT_TRUE(loadingFile.Load(path.c_str()));
    EXPECT_FLOAT_EQ(Level(loading.Get()), 4.0f);
}

TEST(CAUPresetFile, SaveFailsWithoutClassInfoOrAWritableFile)
{
    FakeAU::CFakeAudioUnitConfig refusing = MakeConfig("Pf02");
    // With this flag the fake answers kAudioUnitErr_InvalidProperty when its state is saved, so
    // there is nothing to put into a file.
    refusing.refuseClassInfo = true;
    RegisterFakeAudioUnit(refusing);
    const FakeAU::CFakeAudioUnitConfig config = Registered("Pf03");
    CScratch scratch;
    ASSERT_TRUE(scratch.Ok());

    const CUnit refusingUnit(refusing);
    const std::string refused = scratch.Path("refused.aupreset");
    EXPECT_FALSE(CAUPresetFile(refusingUnit.Get()).Save(refused.c_str()));
    EXPECT_NE(access(refused.c_str(), F_OK), 0) << "no file is written";

    const CUnit unit(config);
    CAUPresetFile file(unit.Get());
    // The unit itself would save here, which leaves the path as the reason to fail: a parent
    // folder that does not exist, a path that is a folder, an empty path and a null one.
    EXPECT_FALSE(file.Save(scratch.Path("missing/folder.aupreset").c_str()));
    EXPECT_FALSE(file.Save(scratch.Folder().c_str()));
    EXPECT_FALSE(file.Save(""));
    EXPECT_FALSE(file.Save(nullptr));
    // The path is writable this time, so the null unit is what makes it fail.
    EXPECT_FALSE(CAUPresetFile(nullptr).Save(scratch.Path("none.aupreset").c_str()));
}

TEST(CAUPresetFile, LoadOfAnythingButTheUnitsOwnClassInfoLeavesItUntouched)
{
    const FakeAU::CFakeAudioUnitConfig config = Registered("Pf04");
    const FakeAU::CFakeAudioUnitConfig other = Registered("Pf05");
    CScratch scratch;
    ASSERT_TRUE(scratch.Ok());

    // Files the cases load.
    const CUnit otherUnit(other);
    // A level of 9 differs from the 2 given to the units under test, so a foreign state that got
    // applied would show up in the level.
    ASSERT_TRUE(SetLevel(otherUnit.Get(), 9.0f));
    ASSERT_TRUE(CAUPresetFile(otherUnit.Get()).Save(scratch.Path("other.aupreset").c_str()));
    const CUnit source(config);
    ASSERT_TRUE(CAUPresetFile(source.Get()).Save(scratch.Path("own.aupreset").c_str()));
    const std::string own = Corvel::Test::ReadWholeFile(scratch.Path("own.aupreset"));
    ASSERT_TRUE(WriteFile(scratch.Path("text.aupreset"), "Level = 9\n"));
    ASSERT_TRUE(WriteFile(scratch.Path("empty.aupreset"), ""));
    // The first half of a good file still starts as XML but breaks off before its closing tags.
    ASSERT_TRUE(WriteFile(scratch.Path("cut.aupreset"), own.substr(0, own.size() / 2)));
    // The length is passed because the text goes on with bytes that are not characters: 8 bytes of
    // header and 4 more, far too few for the 32-byte trailer that ends a binary property list.
    ASSERT_TRUE(WriteFile(scratch.Path("bplist.aupreset"), std::string("bplist00\xff\xff\xff\xff", 12)));
    // This one parses as a property list, but its root is a string where class info has to be a
    // dictionary.
    ASSERT_TRUE(WriteFile(scratch.Path("string.aupreset"),
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>Warm</string></plist>"));

    const char* const files[] = {"missing.aupreset", "text.aupreset", "empty.aupreset", "cut.aupreset",
                                 "bplist.aupreset",  "string.aupreset", "other.aupreset", ""};
    for (const char* name : files)
    {
        // A new unit for each file keeps one case from hiding the effect of another.
        const CUnit unit(config);
        ASSERT_TRUE(SetLevel(unit.Get(), 2.0f));
        // Starts the records afresh, so that ClassInfoApplied sees only what Load does.
        unit.Fake().ClearRecords();
        // The empty name stands for the scratch folder itself, a path that exists but can't be
        // read as a file.
        const std::string path = *name == '\0' ? scratch.Folder() : scratch.Path(name);
        EXPECT_FALSE(CAUPresetFile(unit.Get()).Load(path.c_str())) << name;
        EXPECT_FLOAT_EQ(Level(unit.Get()), 2.0f) << name;
        // The level alone would miss a write that was accepted but happened to leave the level at
        // 2.
        EXPECT_FALSE(unit.ClassInfoApplied()) << name;
    }
    EXPECT_FALSE(CAUPresetFile(source.Get()).Load(""));
    EXPECT_FALSE(CAUPresetFile(source.Get()).Load(nullptr));
    // The file is a good one, so only the missing unit can make this fail.
    EXPECT_FALSE(CAUPresetFile(nullptr).Load(scratch.Path("own.aupreset").c_str()));
}

// The adapter's "chunk" (binary) and the preset file (XML) hold the same class info as
// python's plistlib reads them, naming the component; what plistlib writes back loads.
TEST(CAUPresetFile, PythonReadsTheChunkAndThePresetFileAsTheSameClassInfo)
{
    if (!HavePlistlib())
        GTEST_SKIP() << "python3 with plistlib is not available";
    const FakeAU::CFakeAudioUnitConfig config = Registered("Pf06");
    CScratch scratch;
    ASSERT_TRUE(scratch.Ok());
    const std::unique_ptr<CAUPluginAdapter> adapter(CreateAUPluginAdapter(IDOf(config)));
    ASSERT_NE(adapter, nullptr);
    const AudioUnit unit = adapter->GetInstance();
    ASSERT_TRUE(SetLevel(unit, 5.0f));

    Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    std::string chunk;
    ASSERT_TRUE(ReadDataBytes(state, "chunk", chunk));
    ASSERT_TRUE(WriteFile(scratch.Path("chunk.bin"), chunk));
    ASSERT_TRUE(adapter->GetPresetFileSaver()->Save(scratch.Path("saved.aupreset").c_str()));

    const std::string script = scratch.Path("check.py");
    // Arguments 1 and 2 are the chunk and the preset, 3 to 5 the component's codes, 6 and 7 the
    // outputs. The formats cross over: what was read from the binary chunk is written as XML for
    // the preset loader, and what came from the XML preset is written as binary for DeSerialize. A
    // failed assert ends python with a nonzero status, which std::system passes on.
    ASSERT_TRUE(WriteFile(script, "import plistlib, sys\n"
                                  "chunk = open(sys.argv[1], 'rb').read()\n"
                                  "preset = open(sys.argv[2], 'rb').read()\n"
                                  "assert chunk.startswith(b'bplist00'), 'chunk is not binary'\n"
                                  "assert preset.lstrip().startswith(b'<?xml'), 'preset is not XML'\n"
                                  "a = plistlib.loads(chunk)\n"
                                  "b = plistlib.loads(preset)\n"
                                  "assert isinstance(a, dict) and a == b, (a, b)\n"
                                  "ids = [int(x) for x in sys.argv[3:6]]\n"
                                  "assert [a['type'], a['subtype'], a['manufacturer']] == ids, a\n"
                                  "open(sys.argv[6], 'wb').write(plistlib.dumps(a, fmt=plistlib.FMT_XML))\n"
                                  "open(sys.argv[7], 'wb').write(plistlib.dumps(b, fmt=plistlib.FMT_BINARY))\n"));
    // The arguments follow the order of sys.argv in the script, and the codes are written as
    // decimal numbers because the script reads them with int. The shell splits the line at spaces,
    // so the scratch paths must contain none.
    const std::string command = "python3 " + script + " " + scratch.Path("chunk.bin") + " " +
                                scratch.Path("saved.aupreset") + " " + std::to_string(config.description.componentType) +
                                " " + std::to_string(config.description.componentSubType) + " " +
                                std::to_string(config.description.componentManufacturer) + " " +
                                scratch.Path("python.aupreset") + " " + scratch.Path("python.bin");
    ASSERT_EQ(std::system(command.c_str()), 0);

    // Leaves the saved level of 5, so that the load has something to restore.
    ASSERT_TRUE(SetLevel(unit, 1.0f));
    EXPECT_TRUE(adapter->GetPresetFileLoader()->Load(scratch.Path("python.aupreset").c_str()));
    EXPECT_FLOAT_EQ(Level(unit), 5.0f);

    ASSERT_TRUE(SetLevel(unit, 1.0f));
    // Only the chunk is replaced; the version, the bypass flag and the component's codes stay as
    // Serialize wrote them. The strings returned by ReadWholeFile live until the end of this
    // statement, so the pointer must not be kept in a variable for a later call.
    state.WriteData("chunk", Corvel::Test::ReadWholeFile(scratch.Path("python.bin")).data(), Corvel::Test::ReadWholeFile(scratch.Path("python.bin")).size());
    EXPECT_TRUE(adapter->DeSerialize(state));
    EXPECT_FLOAT_EQ(Level(unit), 5.0f);
}

} // namespace
} // namespace Corvel::Audio::AUHost
