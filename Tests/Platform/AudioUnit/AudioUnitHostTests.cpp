/*
 * Exercises the component registry, the unit instance handles and the event listeners through
 * their C functions. The bundle tests write small component folders to disk, register them and
 * look the results up with AudioComponentFindNext. The listener tests register events, send them
 * with AUEventListenerNotify and inspect the vector that the callback Hear fills. The registry is
 * state of the whole process and nothing here takes a component out again, so the bundle tests use
 * subtype codes of their own and do not meet each other's entries.
 */
#include "Platform/AudioUnit/AudioUnitHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Platform/AudioUnit/AUTestComponents.h"
#include "Tests/Support/ProcessTempFolder.h"

using namespace Corvel::Test::AU;
namespace fs = std::filesystem;

namespace
{

// Deletes what an earlier run left before creating the folder, so a folder scan counts only the
// bundles the current test has made. The folder is not removed after the test.
fs::path TempFolder(const std::string& name)
{
    fs::path folder = Corvel::Test::ProcessTempFolder("AudioUnitHostTests") / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A library every process has mapped, with a symbol standing in for a factory: the
// registry only looks it up; nothing here calls it.
std::string AnyLibrary()
{
    // dladdr reports the file that holds the given address. The inner cast picks the double
    // version of cos, because the address of an overloaded name needs a target type. Zeroing info
    // first leaves dli_fname null if the lookup fails.
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info);
    // A std::string must not be built from null, so a failed lookup becomes an empty string, which
    // the bundle test asserts against before it relies on the library.
    return info.dli_fname != nullptr ? info.dli_fname : "";
}

// Builds one entry of the AudioComponents array. Manufacturer and version are fixed, and the name
// follows the subtype: PrbA gives "Probe: PrbA". The arguments go into the XML unescaped, so they
// must not hold characters that are special there.
std::string ComponentEntry(const std::string& type, const std::string& subtype, const std::string& factory)
{
    return "<dict><key>type</key><string>" + type + "</string><key>subtype</key><string>" + subtype +
           "</string><key>manufacturer</key><string>Prbe</string><key>name</key><string>Probe: " + subtype +
           "</string><key>version</key><integer>65536</integer><key>factoryFunction</key><string>" + factory +
           "</string></dict>";
}

// Lays out a bundle as the registry expects it: the property list directly in Contents, the
// library in the platform folder below, named after the bundle. Either part can be left out to
// make a broken bundle.
fs::path MakeBundle(const fs::path& folder, const std::string& name, const std::string& infoPlist, bool withLibrary)
{
    const fs::path bundle = folder / (name + ".component");
    fs::create_directories(bundle / "Contents" / "x86_64-linux");
    // An empty text means no file at all, not an empty file; the NoPlist case depends on this.
    if (!infoPlist.empty())
        std::ofstream(bundle / "Contents" / "Info.plist") << infoPlist;
    // create_symlink throws if the link already exists, so a bundle name can be used once per
    // folder with a library. The clearing in TempFolder keeps a second run from failing here.
    if (withLibrary)
        fs::create_symlink(AnyLibrary(), bundle / "Contents" / "x86_64-linux" / (name + ".so"));
    return bundle;
}

// The body is not checked, so a test can also pass a root that is no dictionary.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// The copy function hands over a reference, which is released here. The characters belong to the
// CFString, so they are copied into the std::string before the release.
std::string Name(AudioComponent component)
{
    CFStringRef name = nullptr;
    // A failed call leaves nothing to release; the placeholder makes a comparison fail with
    // readable output instead of using a null string.
    if (AudioComponentCopyName(component, &name) != noErr)
        return "<none>";
    std::string text = CFStringGetCStringPtr(name, kCFStringEncodingUTF8);
    CFRelease(name);
    return text;
}

} // namespace

// Checks the matching rules of the search, then the walk over several hits, then the getters for
// name, version and description.
TEST(AudioUnitHost, FindNextMatchesTheDescriptionFieldByField)
{
    AudioComponent effect = EffectComponent();
    AudioComponent instrument = MIDIEffectComponent("aumu");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(instrument, nullptr);
    struct SCase
    {
        const char* what;
        AudioComponentDescription description;
        AudioComponent expected;
    };
    // A 0 in type, subtype or manufacturer matches anything. Flags count only where the mask has a
    // bit set: flags 1 with mask 1 finds nothing, as the effect does not have that flag, while
    // flags 1 with mask 0 is ignored and finds the effect.
    const SCase cases[] = {
        {"exact", Describe("aufx", "TEfx"), effect},
        {"any subtype of the instrument type", {MakeFourCharCode("aumu"), 0, kManufacturer, 0, 0}, instrument},
        {"another manufacturer", {MakeFourCharCode("aufx"), MakeFourCharCode("TEfx"), MakeFourCharCode("Nope"), 0, 0},
         nullptr},
        {"flags compared under the mask", {MakeFourCharCode("aufx"), MakeFourCharCode("TEfx"), kManufacturer, 1, 1},
         nullptr},
        {"flags outside the mask", {MakeFourCharCode("aufx"), MakeFourCharCode("TEfx"), kManufacturer, 1, 0}, effect},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(AudioComponentFindNext(nullptr, &c.description), c.expected) << c.what;

    // Walking all components of the test manufacturer meets both, each once.
    const AudioComponentDescription ours{0, 0, kManufacturer, 0, 0};
    int seenEffect = 0;
    int seenInstrument = 0;
    // Each hit is the starting point of the next search and null ends the walk. Counting the hits,
    // instead of noting that one was seen, also catches a component that is returned twice.
    for (AudioComponent c = AudioComponentFindNext(nullptr, &ours); c != nullptr; c = AudioComponentFindNext(c, &ours))
    {
        seenEffect += c == effect ? 1 : 0;
        seenInstrument += c == instrument ? 1 : 0;
    }
    EXPECT_EQ(seenEffect, 1);
    EXPECT_EQ(seenInstrument, 1);
    // A lower bound, because other tests in the same process can have registered further
    // components by now.
    EXPECT_GE(AudioComponentCount(&ours), 2u);

    EXPECT_EQ(Name(effect), "Test: Effect");
    UInt32 version = 0;
    EXPECT_EQ(AudioComponentGetVersion(effect, &version), noErr);
    EXPECT_EQ(version, 0x00020005u);
    AudioComponentDescription description{};
    EXPECT_EQ(AudioComponentGetDescription(instrument, &description), noErr);
    EXPECT_EQ(description.componentType, MakeFourCharCode("aumu"));
}

// Every call has to notice a bad handle itself and answer with an error, without using the memory
// behind it as a unit.
TEST(AudioUnitHost, CallsOnNullOrForeignHandlesAreRefused)
{
    struct SForeign
    {
        // Real, readable memory with a first word that marks no unit. A check that looks at the
        // start of the object finds a wrong value there instead of running off its end.
        UInt32 magic = 0x12345678;
        char rest[64] = {};
    } foreign;
    const AudioUnit units[] = {nullptr, reinterpret_cast<AudioUnit>(&foreign)};
    for (AudioUnit unit : units)
    {
        AudioUnitParameterValue value = 0.0f;
        EXPECT_EQ(AudioUnitInitialize(unit), badComponentInstance);
        EXPECT_EQ(AudioUnitGetParameter(unit, 0, 0, 0, &value), badComponentInstance);
        EXPECT_EQ(MusicDeviceMIDIEvent(unit, 0x90, 1, 2, 0), badComponentInstance);
        EXPECT_EQ(AudioComponentInstanceDispose(unit), badComponentInstance);
        // These two return no status, so their refusal shows as false and as null.
        EXPECT_FALSE(AudioComponentInstanceCanDo(unit, kAudioUnitRenderSelect));
        EXPECT_EQ(AudioComponentInstanceGetComponent(unit), nullptr);
    }
    AudioUnit out = nullptr;
    // Here the component is missing, not an instance, hence the parameter error instead of
    // badComponentInstance.
    EXPECT_EQ(AudioComponentInstanceNew(nullptr, &out), kAudio_ParamError);
    EXPECT_EQ(AudioComponentRegister(nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(AudioUnitHost, AnInstanceKnowsItsComponentAndDescription)
{
    CInstance unit(MIDIEffectComponent("aumi"));
    // Creation can fail inside the constructor, so the status is asserted before Get is used.
    ASSERT_EQ(unit.Status(), noErr);
    EXPECT_EQ(AudioComponentInstanceGetComponent(unit.Get()), MIDIEffectComponent("aumi"));
    // Reads the description from the C++ object behind the handle. This shows that it reached the
    // unit, not only that the registry holds it.
    const AudioComponentDescription& seen = Object<CTestMIDIEffect>(unit.Get()).GetComponentDescription();
    EXPECT_EQ(seen.componentType, MakeFourCharCode("aumi"));
    EXPECT_EQ(seen.componentSubType, MakeFourCharCode("TMdi"));
}

TEST(AudioUnitHost, BundlesAreRegisteredFromTheirInfoPlist)
{
    const fs::path folder = TempFolder("bundles");
    ASSERT_FALSE(AnyLibrary().empty());
    // Five array items, of which three register: PrbA, PrbB and PrbD. The plain string is no
    // dictionary, and the factory named for PrbC is not in the library. Both are skipped without
    // stopping the items after them.
    const std::string good = Plist("<dict><key>AudioComponents</key><array>" +
                                   ComponentEntry("aufx", "PrbA", "cos") + "<string>not a dictionary</string>" +
                                   ComponentEntry("aumf", "PrbB", "sin") + ComponentEntry("aufx", "PrbC", "NoSuchSymbol") +
                                   ComponentEntry("ab", "PrbD", "cos") + "</array></dict>");
    MakeBundle(folder, "Probe", good, true);
    const fs::path bundle = folder / "Probe.component";
    EXPECT_EQ(AudioComponentRegisterBundle(bundle.c_str()), 3u);
    // A bundle is read once.
    EXPECT_EQ(AudioComponentRegisterBundle(bundle.c_str()), 0u);

    const AudioComponentDescription first{MakeFourCharCode("aufx"), MakeFourCharCode("PrbA"), MakeFourCharCode("Prbe"),
                                          0, 0};
    AudioComponent found = AudioComponentFindNext(nullptr, &first);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Name(found), "Probe: PrbA");
    UInt32 version = 0;
    AudioComponentGetVersion(found, &version);
    EXPECT_EQ(version, 65536u);
    // Type 0 matches any type, so a null result means PrbC was not registered under any type at
    // all.
    const AudioComponentDescription missingSymbol{0, MakeFourCharCode("PrbC"), MakeFourCharCode("Prbe"), 0, 0};
    EXPECT_EQ(AudioComponentFindNext(nullptr, &missingSymbol), nullptr);
    // A code shorter than four characters leaves its low bytes 0.
    const AudioComponentDescription shortType{0x61620000u, MakeFourCharCode("PrbD"), MakeFourCharCode("Prbe"), 0, 0};
    EXPECT_NE(AudioComponentFindNext(nullptr, &shortType), nullptr);
}

// Each case spoils the bundle in one place along the way from file to factory, and the call must
// report 0 components for it.
TEST(AudioUnitHost, BrokenBundlesRegisterNothing)
{
    const fs::path folder = TempFolder("broken");
    struct SCase
    {
        const char* name;
        std::string plist;
        bool library;
    };
    // The Binary case is the 8-byte header of a binary property list plus 3 bytes, too short for
    // the trailer such a file ends with. NoLibrary has a valid list and lacks only the library;
    // NoFactory has the library, but its entry names no factory function.
    const SCase cases[] = {
        {"NoPlist", "", true},
        {"NotAPlist", "<plist><dict><key>AudioComponents</key>", true},
        {"Binary", std::string("bplist00\xFF\xFF\xFF", 11), true},
        {"NotADictionary", Plist("<array/>"), true},
        {"ComponentsNotAnArray", Plist("<dict><key>AudioComponents</key><string>x</string></dict>"), true},
        {"NoLibrary", Plist("<dict><key>AudioComponents</key><array>" + ComponentEntry("aufx", "PrbX", "cos") +
                            "</array></dict>"),
         false},
        {"NoFactory", Plist("<dict><key>AudioComponents</key><array><dict><key>type</key><string>aufx</string>"
                            "</dict></array></dict>"),
         true},
        {"EscapingExecutable", Plist("<dict><key>CFBundleExecutable</key><string>../../x</string>"
                                     "<key>AudioComponents</key><array/></dict>"),
         true},
    };
    for (const SCase& c : cases)
    {
        const fs::path bundle = MakeBundle(folder, c.name, c.plist, c.library);
        EXPECT_EQ(AudioComponentRegisterBundle(bundle.c_str()), 0u) << c.name;
    }
    // A path that does not exist and a null path give 0 as well, so a caller needs no check
    // beforehand.
    EXPECT_EQ(AudioComponentRegisterBundle((folder / "Missing.component").c_str()), 0u);
    EXPECT_EQ(AudioComponentRegisterBundle(nullptr), 0u);
    // The folder scan finds the same nothing.
    EXPECT_EQ(AudioComponentRegisterBundlesInFolder(folder.c_str()), 0u);
}

TEST(AudioUnitHost, AFolderScanRegistersEveryComponentBundleInIt)
{
    const fs::path folder = TempFolder("scan");
    MakeBundle(folder, "First",
               Plist("<dict><key>AudioComponents</key><array>" + ComponentEntry("aufx", "ScnA", "cos") +
                     "</array></dict>"),
               true);
    MakeBundle(folder, "Second",
               Plist("<dict><key>AudioComponents</key><array>" + ComponentEntry("aufx", "ScnB", "cos") +
                     "</array></dict>"),
               true);
    // This folder lacks the component extension; it must neither add to the count of 2 nor stop
    // the scan.
    fs::create_directories(folder / "NotABundle");
    EXPECT_EQ(AudioComponentRegisterBundlesInFolder(folder.c_str()), 2u);
    // Only the subtype is given, which is enough because no other test registers ScnB.
    const AudioComponentDescription second{0, MakeFourCharCode("ScnB"), 0, 0, 0};
    EXPECT_NE(AudioComponentFindNext(nullptr, &second), nullptr);
}

namespace
{

// Keeps copies of the fields, since the tests compare them after the callback has returned and do
// not hold on to the event pointer.
struct SHeardEvent
{
    // The pointer given when the event type was added. It tells which registration heard the
    // event.
    void* object;
    AudioUnitEventType type;
    // Compared for parameter events only, because Hear takes it from the parameter part of the
    // argument.
    AudioUnitParameterID id;
    AudioUnitParameterValue value;
};

// refCon is the address of the vector passed to AUEventListenerCreate, so that vector must live as
// long as the listener can be called. The host time is not recorded.
void Hear(void* refCon, void* object, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value)
{
    static_cast<std::vector<SHeardEvent>*>(refCon)->push_back(
        {object, event->mEventType, event->mArgument.mParameter.mParameterID, value});
}

} // namespace

TEST(AudioUnitHost, EventListenersHearTheEventsTheyAskedFor)
{
    CInstance unit(EffectComponent());
    ASSERT_EQ(unit.Status(), noErr);
    std::vector<SHeardEvent> heard;
    AUEventListenerRef listener = nullptr;
    // No run loop is given. The checks below read the vector straight after each notification, so
    // they rely on delivery before AUEventListenerNotify returns, despite the intervals of 0.05.
    ASSERT_EQ(AUEventListenerCreate(&Hear, &heard, nullptr, nullptr, 0.05f, 0.05f, &listener), noErr);
    int objectA = 0;
    int objectB = 0;
    // Three registrations for parameter 0 go to objectA and one for parameter 1 to objectB, so the
    // object in a heard event shows which registration matched.
    for (const AudioUnitEventType type : {kAudioUnitEvent_ParameterValueChange,
                                          kAudioUnitEvent_BeginParameterChangeGesture,
                                          kAudioUnitEvent_EndParameterChangeGesture})
    {
        const AudioUnitEvent event = ParameterEvent(unit.Get(), type, 0);
        ASSERT_EQ(AUEventListenerAddEventType(listener, &objectA, &event), noErr);
    }
    const AudioUnitEvent other = ParameterEvent(unit.Get(), kAudioUnitEvent_ParameterValueChange, 1);
    ASSERT_EQ(AUEventListenerAddEventType(listener, &objectB, &other), noErr);

    // Setting the value sends no event of its own here: the three notifications below account for
    // all three events heard. The value 0.625 is exact in binary, so it can be compared with
    // equality.
    ASSERT_EQ(AudioUnitSetParameter(unit.Get(), 0, kAudioUnitScope_Global, 0, 0.625f, 0), noErr);
    for (const AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                          kAudioUnitEvent_ParameterValueChange,
                                          kAudioUnitEvent_EndParameterChangeGesture})
    {
        const AudioUnitEvent event = ParameterEvent(unit.Get(), type, 0);
        ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &event), noErr);
    }
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].type, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(heard[1].type, kAudioUnitEvent_ParameterValueChange);
    // The event was built without a value, so the 0.625 must have been read from the unit.
    EXPECT_EQ(heard[1].value, 0.625f);
    EXPECT_EQ(heard[1].object, &objectA);
    EXPECT_EQ(heard[2].type, kAudioUnitEvent_EndParameterChangeGesture);

    // Parameter 1 is heard by its own registration; another unit's parameter 0 is not.
    heard.clear();
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &other), noErr);
    CInstance second(EffectComponent());
    // Same component and same parameter number, but another instance: a registration is bound to
    // one unit.
    const AudioUnitEvent secondUnit = ParameterEvent(second.Get(), kAudioUnitEvent_ParameterValueChange, 0);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &secondUnit), noErr);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, 1u);
    EXPECT_EQ(heard[0].object, &objectB);

    // The sender with its object is not told of its own change; with another object it is.
    heard.clear();
    const AudioUnitEvent change = ParameterEvent(unit.Get(), kAudioUnitEvent_ParameterValueChange, 0);
    ASSERT_EQ(AUEventListenerNotify(listener, &objectA, &change), noErr);
    EXPECT_TRUE(heard.empty());
    // The object names the sender here, not the receiver. objectB has no registration for
    // parameter 0, so the one event heard comes through objectA's.
    ASSERT_EQ(AUEventListenerNotify(listener, &objectB, &change), noErr);
    EXPECT_EQ(heard.size(), 1u);

    heard.clear();
    // Takes away the value change only; the two gesture registrations of objectA and the one of
    // objectB stay.
    ASSERT_EQ(AUEventListenerRemoveEventType(listener, &objectA, &change), noErr);
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &change), noErr);
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(AUListenerDispose(listener), noErr);
    // objectB's registration was still in place when the listener was disposed, so silence here
    // shows that disposal drops what is left.
    ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &other), noErr);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(AUListenerDispose(nullptr), kAudio_ParamError);
}

TEST(AudioUnitHost, PropertyEventsMatchOnPropertyScopeAndElement)
{
    CInstance unit(EffectComponent());
    std::vector<SHeardEvent> heard;
    AUEventListenerRef listener = nullptr;
    ASSERT_EQ(AUEventListenerCreate(&Hear, &heard, nullptr, nullptr, 0.0f, 0.0f, &listener), noErr);
    AudioUnitEvent latency{};
    latency.mEventType = kAudioUnitEvent_PropertyChange;
    latency.mArgument.mProperty = {unit.Get(), kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0};
    ASSERT_EQ(AUEventListenerAddEventType(listener, nullptr, &latency), noErr);
    // The two variants differ from the registered event in one field each, so a match that ignored
    // scope or property would let a second event through.
    AudioUnitEvent otherScope = latency;
    otherScope.mArgument.mProperty.mScope = kAudioUnitScope_Output;
    AudioUnitEvent otherProperty = latency;
    otherProperty.mArgument.mProperty.mPropertyID = kAudioUnitProperty_TailTime;
    for (const AudioUnitEvent& event : {latency, otherScope, otherProperty})
        ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &event), noErr);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, kAudioUnitEvent_PropertyChange);
    // A property event carries no parameter value, and the callback gets 0 for it.
    EXPECT_EQ(heard[0].value, 0.0f);
    AUListenerDispose(listener);
}
