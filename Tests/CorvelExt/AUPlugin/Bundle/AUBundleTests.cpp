// The Audio Unit bundles as a host meets them: the component and its factory, selector
// tables, channel configurations, construction under the open lock, parameters, class
// info and presets, and the properties the wrapper answers itself.

#include "Tests/CorvelExt/AUPlugin/Bundle/AUBundleTestSupport.h"
#include "Tests/Platform/AudioUnit/AUClassInfoData.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Test::AUHost
{
namespace
{

using TFactory = AudioComponentPlugInInterface* (*)(const AudioComponentDescription*);

// Gives the factory entry of the product's library, or null when the library does not load or
// lacks the symbol. The handle is deliberately kept open here: the returned pointer is registered
// with components and is valid only while the library stays loaded.
TFactory ProductFactory()
{
    void* library = dlopen(BundleLibrary(ProductBundle()).c_str(), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<TFactory>(dlsym(library, "AudioUnitPlugFactoryEntry")) : nullptr;
}

// The bytes under "QZX_PluginState", or empty.
std::vector<std::uint8_t> StateDocument(CFPropertyListRef classInfo)
{
    // The type is checked before the cast, because a property list may have something other than a
    // dictionary at its root.
    if (CFGetTypeID(classInfo) != CFDictionaryGetTypeID())
        return {};
    const void* value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(classInfo), CFSTR("QZX_PluginState"));
    if (CFGetTypeID(value) != CFDataGetTypeID())
        return {};
    const auto data = static_cast<CFDataRef>(value);
    const UInt8* bytes = CFDataGetBytePtr(data);
    // The bytes are copied, so the result outlives the class info and callers may release that at
    // once. The value itself came from a Get function and is not released here.
    return bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + CFDataGetLength(data)) : std::vector<std::uint8_t>();
}

// Adds nothing to the shared fixture; it groups the tests that open the product under a name of
// their own.
class ProductBundleTest : public CAUBundleTest
{
};

// The same for the probe, whose parameters and refusals are known to the tests in detail.
class ProbeBundleTest : public CAUBundleTest
{
};

TEST_F(ProductBundleTest, ExportsBothEntriesAndTheFactoryRefusesANullDescription)
{
    void* library = dlopen(BundleLibrary(ProductBundle()).c_str(), RTLD_NOW | RTLD_LOCAL);
    // The assertion stops the test here, since the lookups below need a valid handle.
    ASSERT_NE(library, nullptr) << dlerror();
    auto factory = reinterpret_cast<TFactory>(dlsym(library, "AudioUnitPlugFactoryEntry"));
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(dlsym(library, "CAUPlugEntry"), nullptr);
    EXPECT_NE(dlsym(library, "NativeUIImageRuntime"), nullptr);
    EXPECT_EQ(factory(nullptr), nullptr);
    // Nothing of the layers beneath leaks out of the module.
    EXPECT_EQ(dlsym(library, "CFRetain"), nullptr);
    EXPECT_EQ(dlsym(library, "AudioComponentFindNext"), nullptr);
    dlclose(library);
}

TEST_F(ProductBundleTest, RegistryDescribesTheComponentAsTheBundleDoes)
{
    AudioComponent component = FindBundleComponent(ProductBundle());
    ASSERT_NE(component, nullptr);
    AudioComponentDescription description{};
    ASSERT_EQ(AudioComponentGetDescription(component, &description), noErr);
    EXPECT_EQ(FourCC(description.componentType), "aumf");
    EXPECT_EQ(description.componentSubType, kProductSubtype);
    EXPECT_EQ(description.componentManufacturer, kFerrand);
    // A Copy function hands over a reference, hence the CFRelease once the text has been compared.
    CFStringRef name = nullptr;
    ASSERT_EQ(AudioComponentCopyName(component, &name), noErr);
    EXPECT_EQ(Text(name), "Ferrand Audio: Ferrand's Strumfold");
    CFRelease(name);
    UInt32 version = 0;
    ASSERT_EQ(AudioComponentGetVersion(component, &version), noErr);
    // 66305 is 0x00010301, version 1.3.1: 1 * 65536 + 3 * 256 + 1.
    EXPECT_EQ(version, 66305u);
}

// The product's factory registered under the four component types.
TEST_F(ProductBundleTest, SelectorTablesFollowTheComponentType)
{
    const TFactory factory = ProductFactory();
    ASSERT_NE(factory, nullptr);
    struct SCase
    {
        char type[5];
        bool midi;
        bool notes;
    } cases[] = {
        {"aufx", false, false},
        {"aumi", true, false},
        {"aumf", true, false},
        {"aumu", true, true},
    };
    // Selectors that every one of the four types must answer; the MIDI and note selectors are
    // checked apart because they depend on the type.
    const SInt16 base[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18};
    std::vector<std::vector<bool>> answers;
    for (const SCase& c : cases)
    {
        // A subtype of the test's own, so that the registry keeps the four apart.
        const char subtype[5] = {'T', 's', c.type[2], c.type[3], '\0'};
        AudioComponentDescription description{MakeFourCharCode(c.type), MakeFourCharCode(subtype), kFerrand, 0, 0};
        AudioComponent component = AudioComponentFindNext(nullptr, &description);
        // A registration lasts for the whole process, so a repeated run of this test finds the
        // component from the first run and must not register it again.
        if (component == nullptr)
        {
            CFStringRef name = CFStringCreateWithCString(nullptr, c.type, kCFStringEncodingUTF8);
            component = AudioComponentRegister(&description, name, 1, factory);
            CFRelease(name);
        }
        ASSERT_NE(component, nullptr) << c.type;
        // A host per round: the instance is closed at the end of the round, before the next type
        // is opened.
        CMiniAUHost host;
        ASSERT_EQ(host.Open(component), noErr) << c.type;
        for (SInt16 selector : base)
            EXPECT_TRUE(AudioComponentInstanceCanDo(host.Unit(), selector)) << c.type << " " << selector;
        // The answer is a Boolean byte, so it is reduced to bool before being compared with the
        // expected flag.
        EXPECT_EQ(static_cast<bool>(AudioComponentInstanceCanDo(host.Unit(), kMusicDeviceMIDIEventSelect)), c.midi) << c.type;
        EXPECT_EQ(static_cast<bool>(AudioComponentInstanceCanDo(host.Unit(), kMusicDeviceSysExSelect)), c.midi) << c.type;
        for (SInt16 selector : {kMusicDevicePrepareInstrumentSelect, kMusicDeviceReleaseInstrumentSelect,
                                kMusicDeviceStartNoteSelect, kMusicDeviceStopNoteSelect})
            EXPECT_EQ(static_cast<bool>(AudioComponentInstanceCanDo(host.Unit(), selector)), c.notes) << c.type;
        // A selector the table does not answer reaches the host as badComponentSelector.
        if (!c.midi)
        {
            EXPECT_EQ(host.SendMIDI(0x90, 60, 100), badComponentSelector);
        }
        // Records the answer for each selector from -4 to 0x0110, 277 in all, so that whole tables
        // can be compared, including selectors not named above.
        std::vector<bool> row;
        for (SInt16 selector = -4; selector <= 0x0110; ++selector)
            row.push_back(AudioComponentInstanceCanDo(host.Unit(), selector) != 0);
        answers.push_back(row);
    }
    // The rows follow the order of cases: 0 'aufx', 1 'aumi', 2 'aumf', 3 'aumu'. Reordering the
    // cases would change what these comparisons mean. All four rows exist here, because a failed
    // assertion in the loop leaves the test early.
    EXPECT_EQ(answers[1], answers[2]) << "'aumi' and 'aumf' share one table";
    EXPECT_NE(answers[0], answers[1]);
    EXPECT_NE(answers[2], answers[3]);
}

TEST_F(ProductBundleTest, OffersMonoAndStereo)
{
    CMiniAUHost& host = Open(ProductBundle());
    OSStatus status = -1;
    const std::vector<AUChannelInfo> table = host.ChannelTable(&status);
    ASSERT_EQ(status, noErr);
    // Counted before the entries go into the set, which would hide a duplicate.
    ASSERT_EQ(table.size(), 2u);
    std::set<std::pair<int, int>> entries;
    for (const AUChannelInfo& entry : table)
        entries.insert({entry.inChannels, entry.outChannels});
    // A set is compared, so the order in which the unit lists its pairs does not matter.
    EXPECT_EQ(entries, (std::set<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST_F(ProductBundleTest, InitializeAcceptsOnlyOfferedChannelPairs)
{
    struct SCase
    {
        UInt32 inputs;
        UInt32 outputs;
        OSStatus expected;
    } cases[] = {
        {1, 1, noErr},
        {2, 2, noErr},
        {1, 2, kAudioUnitErr_FormatNotSupported},
        {2, 1, kAudioUnitErr_FormatNotSupported},
    };
    // SetFormat looks at one scope at a time and takes 1 or 2 on either; whether the two belong
    // together is decided only in Initialize. So 1 in, 2 out passes both SetFormat calls and fails
    // there. A new instance per row keeps the formats of one row out of the next.
    for (const SCase& c : cases)
    {
        CMiniAUHost& host = Open(ProductBundle());
        ASSERT_EQ(host.SetFormat(kAudioUnitScope_Input, 0, c.inputs, false, kRate), noErr);
        ASSERT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, c.outputs, false, kRate), noErr);
        EXPECT_EQ(host.Initialize(), c.expected) << c.inputs << " in, " << c.outputs << " out";
    }
    // A count no configuration has is refused when set.
    CMiniAUHost& host = Open(ProductBundle());
    // No configuration has 3 channels, so this does not have to wait for Initialize.
    EXPECT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, 3, false, kRate), kAudioUnitErr_FormatNotSupported);
    AudioStreamBasicDescription format{};
    ASSERT_EQ(host.GetFormat(kAudioUnitScope_Output, 0, format), noErr);
    // The refused format must not have been stored in spite of the error.
    EXPECT_NE(format.mChannelsPerFrame, 3u);
}

// The probe's filter refuses to be built while another build runs: both opens succeed
// only when the constructions do not overlap.
TEST_F(ProbeBundleTest, InstancesOpenedFromTwoThreadsAreBuiltOneAfterTheOther)
{
    AudioComponent component = FindBundleComponent(ProbeBundle());
    ASSERT_NE(component, nullptr);
    // Whether the two threads really meet depends on scheduling; several rounds give them more
    // chances to.
    for (int round = 0; round < 3; ++round)
    {
        // The hosts are declared before the threads that use them and are closed at the end of the
        // round, after both joins.
        CMiniAUHost first;
        CMiniAUHost second;
        // Each thread writes an element of its own, and both are read only after the joins, so no
        // lock is needed. The value -1 shows an Open that never reported.
        OSStatus statuses[2] = {-1, -1};
        std::thread a([&] { statuses[0] = first.Open(component); });
        std::thread b([&] { statuses[1] = second.Open(component); });
        a.join();
        b.join();
        EXPECT_EQ(statuses[0], noErr);
        EXPECT_EQ(statuses[1], noErr);
    }
}

TEST_F(ProbeBundleTest, ParameterInfoFollowsTheValueTypes)
{
    CMiniAUHost& host = Open(ProbeBundle());
    const std::vector<AudioUnitParameterID> ids = host.ParameterList();
    // The ids run from 0 without gaps, so an id is also the position in the list. The first unused
    // one is therefore kParameterCount, which the refusals at the end rely on.
    ASSERT_EQ(ids.size(), Probe::kParameterCount);
    for (UInt32 i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i);
    const UInt32 common = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_CanRamp |
                          kAudioUnitParameterFlag_IsHighResolution | kAudioUnitParameterFlag_ValuesHaveStrings |
                          kAudioUnitParameterFlag_IsWritable | kAudioUnitParameterFlag_HasCFNameString |
                          kAudioUnitParameterFlag_CFNameRelease |
                          // The probe has an output parameter.
                          kAudioUnitParameterFlag_IsElementMeta;
    struct SCase
    {
        AudioUnitParameterID id;
        const char* name;
        AudioUnitParameterUnit unit;
    } cases[] = {
        {Probe::kBypass, "Bypass", kAudioUnitParameterUnit_Boolean},
        {Probe::kGain, "Gain", kAudioUnitParameterUnit_CustomUnit},
        {Probe::kMute, "Mute", kAudioUnitParameterUnit_Boolean},
        {Probe::kLevel, "OUT:Level", kAudioUnitParameterUnit_CustomUnit},
    };
    for (const SCase& c : cases)
    {
        AudioUnitParameterInfo info{};
        ASSERT_EQ(host.GetParameterInfo(c.id, info), noErr) << c.name;
        // The whole word is compared, so an additional flag fails as much as a missing one.
        EXPECT_EQ(info.flags, common) << c.name;
        EXPECT_EQ(info.unit, c.unit) << c.name;
        // A custom unit comes with an empty unit name.
        if (c.unit == kAudioUnitParameterUnit_CustomUnit)
        {
            EXPECT_EQ(Text(info.unitName), "") << c.name;
        }
        else
        {
            EXPECT_EQ(info.unitName, nullptr) << c.name;
        }
        EXPECT_EQ(info.minValue, 0.0f) << c.name;
        // Hosts see each parameter as 0 to 1, whatever its range inside: "Gain" runs from 0 to 4
        // in the filter and still reports 1 here.
        EXPECT_EQ(info.maxValue, 1.0f) << c.name;
        EXPECT_GE(info.defaultValue, 0.0f) << c.name;
        EXPECT_LE(info.defaultValue, 1.0f) << c.name;
        // The name comes twice, as a C string and as a CFString, and both must agree. The output
        // parameter "Level" is listed with the prefix "OUT:".
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(Text(info.cfNameString), c.name);
        // The flags include CFNameRelease, so the strings belong to the caller and are given back
        // for each parameter.
        CMiniAUHost::ReleaseParameterInfo(info);
    }
    AudioUnitParameterInfo info{};
    EXPECT_EQ(host.GetParameterInfo(Probe::kParameterCount, info), kAudioUnitErr_InvalidParameter);
    // Parameters live in the global scope; a valid id asked for in the input scope is refused like
    // an unknown one.
    EXPECT_EQ(host.GetParameterInfo(Probe::kGain, info, kAudioUnitScope_Input), kAudioUnitErr_InvalidParameter);
}

TEST_F(ProbeBundleTest, ParameterValuesTravelAsTexts)
{
    CMiniAUHost& host = Open(ProbeBundle());
    const AudioUnitParameterValue top = 1.0f;
    // The request holds only a pointer to the value, so top must stay alive until the call is
    // done.
    AudioUnitParameterStringFromValue request{Probe::kGain, &top, nullptr};
    ASSERT_EQ(host.Get(kAudioUnitProperty_ParameterStringFromValue, request, kAudioUnitScope_Global, Probe::kGain), noErr);
    ASSERT_NE(request.outString, nullptr);
    const std::string text = Text(request.outString);
    EXPECT_FALSE(text.empty());
    // The text of the top value reads back as the top value.
    AudioUnitParameterValueFromString back{Probe::kGain, request.outString, -1.0f};
    ASSERT_EQ(host.Get(kAudioUnitProperty_ParameterValueFromString, back, kAudioUnitScope_Global, Probe::kGain), noErr);
    EXPECT_FLOAT_EQ(back.outValue, 1.0f) << text;
    CFRelease(request.outString);

    CFStringRef nonsense = CFStringCreateWithCString(nullptr, "not a number", kCFStringEncodingUTF8);
    AudioUnitParameterValueFromString bad{Probe::kGain, nonsense, 0.0f};
    // A text that is no number must be reported as an error and not read as 0.
    EXPECT_EQ(host.Get(kAudioUnitProperty_ParameterValueFromString, bad, kAudioUnitScope_Global, Probe::kGain),
              kAudioUnitErr_InvalidPropertyValue);
    CFRelease(nonsense);
    UInt32 size = 0;
    bool writable = true;
    // For this property the element is the parameter id, so the first id past the end is an
    // invalid element.
    EXPECT_EQ(host.GetPropertyInfo(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global,
                                   Probe::kParameterCount, size, writable),
              kAudioUnitErr_InvalidElement);
}

TEST_F(ProductBundleTest, ClassInfoRestoredOnAFreshInstanceGivesTheSameDocument)
{
    CMiniAUHost& first = Open(ProductBundle());
    // Move a filter parameter to the other end of its range, so that the document is not
    // the initial one.
    AudioUnitParameterValue initial = -1.0f;
    ASSERT_EQ(first.GetParameter(1, initial), noErr);
    // Goes to whichever end is farther from the start: 0.2 would move to 1 and 0.7 to 0. The new
    // value therefore differs from the initial one whatever the product's default is.
    const AudioUnitParameterValue moved = initial < 0.5f ? 1.0f : 0.0f;
    ASSERT_EQ(first.SetParameter(1, moved), noErr);
    CFPropertyListRef saved = first.SaveClassInfo();
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(CFGetTypeID(saved), CFDictionaryGetTypeID());
    const std::vector<std::uint8_t> document = StateDocument(saved);
    ASSERT_GT(document.size(), 1u);
    EXPECT_EQ(document.back(), 0) << "the document keeps its terminating NUL";
    // Exactly one zero byte, the last: a NUL inside the text would cut it short for a reader that
    // stops at the first one.
    EXPECT_EQ(std::count(document.begin(), document.end(), 0), 1);
    const auto* dictionary = static_cast<CFDictionaryRef>(saved);
    // The entries the base class stores beside the plug-in's own document.
    for (const char* key : {"type", "subtype", "manufacturer", "version", "data", "name"})
    {
        CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        EXPECT_TRUE(CFDictionaryContainsKey(dictionary, name)) << key;
        CFRelease(name);
    }

    // Through the binary property-list format, as hosts keep it in their sessions.
    CFErrorRef error = nullptr;
    CFDataRef bytes = CFPropertyListCreateData(nullptr, saved, kCFPropertyListBinaryFormat_v1_0, 0, &error);
    ASSERT_NE(bytes, nullptr);
    CFPropertyListRef again = CFPropertyListCreateWithData(nullptr, bytes, kCFPropertyListImmutable, nullptr, &error);
    CFRelease(bytes);
    ASSERT_NE(again, nullptr);
    // CFEqual compares the contents, so the trip through bytes must have kept each entry and its
    // type.
    EXPECT_TRUE(CFEqual(again, saved));

    CMiniAUHost& second = Open(ProductBundle());
    AudioUnitParameterValue before = -1.0f;
    ASSERT_EQ(second.GetParameter(1, before), noErr);
    // The new instance starts from the initial value, so finding the moved value afterwards can
    // only come from the restore.
    EXPECT_EQ(before, initial);
    ASSERT_EQ(second.RestoreClassInfo(again), noErr);
    CFRelease(again);
    AudioUnitParameterValue after = -1.0f;
    ASSERT_EQ(second.GetParameter(1, after), noErr);
    EXPECT_EQ(after, moved);
    CFPropertyListRef resaved = second.SaveClassInfo();
    ASSERT_NE(resaved, nullptr);
    // Equal byte for byte: saving again after a restore adds, drops or reorders nothing in the
    // document.
    EXPECT_EQ(StateDocument(resaved), document);
    CFRelease(resaved);
    CFRelease(saved);
}

TEST_F(ProductBundleTest, UnreadableStateDocumentsLeaveTheStateAlone)
{
    CMiniAUHost& host = Open(ProductBundle());
    CFPropertyListRef saved = host.SaveClassInfo();
    ASSERT_NE(saved, nullptr);
    // The reference for all rounds: after each failed restore the unit must still save exactly
    // these bytes.
    const std::vector<std::uint8_t> document = StateDocument(saved);
    const char* garbage[] = {"", "not xml", "<Preset version=\"4\"><unclosed>"};
    for (const char* text : garbage)
    {
        // A fresh copy per round replaces only the document, so the base's entries stay valid and
        // any effect comes from the broken text.
        CFMutableDictionaryRef broken = CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(saved));
        // strlen leaves out the terminating NUL, so unlike a saved document these bytes do not end
        // in one.
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text), static_cast<CFIndex>(std::strlen(text)));
        CFDictionarySetValue(broken, CFSTR("QZX_PluginState"), data);
        // The dictionary keeps its own reference to the data, so the test's can go now.
        CFRelease(data);
        // An unreadable document is not reported to the host: the restore succeeds and the state
        // stays as it was.
        EXPECT_EQ(host.RestoreClassInfo(broken), noErr) << text;
        CFRelease(broken);
        CFPropertyListRef now = host.SaveClassInfo();
        EXPECT_EQ(StateDocument(now), document) << text;
        CFRelease(now);
    }
    // Without the key the base's part alone is restored.
    CFMutableDictionaryRef plain = CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(saved));
    CFDictionaryRemoveValue(plain, CFSTR("QZX_PluginState"));
    EXPECT_EQ(host.RestoreClassInfo(plain), noErr);
    CFRelease(plain);
    CFRelease(saved);
}

TEST_F(ProductBundleTest, ClassInfoValuesOutsideAParametersRangeAreBroughtIntoIt)
{
    CMiniAUHost& host = Open(ProductBundle());
    constexpr AudioUnitParameterID kParameter = 1;
    AudioUnitParameterInfo info{};
    ASSERT_EQ(host.GetParameterInfo(kParameter, info), noErr);
    // Gives back the strings only after a successful query; the limits and the default are still
    // read from info below.
    CMiniAUHost::ReleaseParameterInfo(info);
    // The base's part alone: the plug-in's document would set the value again.
    CFPropertyListRef saved = host.SaveClassInfo();
    ASSERT_NE(saved, nullptr);
    CFMutableDictionaryRef plain = CFDictionaryCreateMutableCopy(nullptr, 0, static_cast<CFDictionaryRef>(saved));
    CFRelease(saved);
    CFDictionaryRemoveValue(plain, CFSTR("QZX_PluginState"));

    // Away from the default, so that a NaN kept as the value before would show.
    const AudioUnitParameterValue before = info.defaultValue < 0.5f ? 0.9f : 0.1f;
    const struct
    {
        const char* what;
        AudioUnitParameterValue saved;
        AudioUnitParameterValue restored;
    } cases[] = {
        {"below", info.minValue - 0.5f, info.minValue},
        {"above", info.maxValue + 0.0127f, info.maxValue},
        {"at the minimum", info.minValue, info.minValue},
        {"at the maximum", info.maxValue, info.maxValue},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), info.defaultValue},
    };
    for (const auto& c : cases)
    {
        // Set anew in each round, so that a restore that does nothing cannot pass on the result of
        // the round before.
        ASSERT_EQ(host.SetParameter(kParameter, before), noErr) << c.what;
        // Makes a separate dictionary with the one value changed, to be released here; plain stays
        // as it is for the next round.
        CFMutableDictionaryRef edited = AU::WithOneValue(plain, kAudioUnitScope_Global, kParameter, c.saved);
        EXPECT_EQ(host.RestoreClassInfo(edited), noErr) << c.what;
        CFRelease(edited);
        AudioUnitParameterValue value = -1.0f;
        ASSERT_EQ(host.GetParameter(kParameter, value), noErr) << c.what;
        // A NaN that got through would fail here too, since it equals nothing, not even itself.
        EXPECT_EQ(value, c.restored) << c.what;
    }
    CFRelease(plain);
}

// Python reads the class info a host would store, as its own property-list reader sees it.
TEST_F(ProductBundleTest, PythonReadsTheClassInfo)
{
    // The shell reports a missing interpreter or module as a non-zero status, and the test is then
    // skipped instead of failed.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with plistlib is not available";
    CMiniAUHost& host = Open(ProductBundle());
    CFPropertyListRef saved = host.SaveClassInfo();
    ASSERT_NE(saved, nullptr);
    // HOME is the fixture's temporary folder during a test, so the files written here go with it
    // even if a check fails.
    const std::string folder = std::getenv("HOME");
    for (CFPropertyListFormat format : {kCFPropertyListBinaryFormat_v1_0, kCFPropertyListXMLFormat_v1_0})
    {
        CFDataRef bytes = CFPropertyListCreateData(nullptr, saved, format, 0, nullptr);
        ASSERT_NE(bytes, nullptr);
        const std::string file = folder + (format == kCFPropertyListXMLFormat_v1_0 ? "/state.aupreset" : "/state.chunk");
        {
            // The inner block closes the stream, so that the bytes are on file before Python opens
            // it.
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes)), CFDataGetLength(bytes));
        }
        CFRelease(bytes);
        // The component codes are stored as integers: 0x61756d66 is 'aumf', and the other two are
        // the product's subtype and manufacturer. The NUL passes three readers: C++ turns four
        // backslashes into two, the shell's double quotes turn those into one, and Python reads \0
        // as the zero byte.
        const std::string check =
            "python3 -c \"import plistlib,sys; d = plistlib.load(open(sys.argv[1], 'rb')); "
            "s = d['QZX_PluginState']; "
            "sys.exit(0 if d['type'] == 0x61756d66 and d['subtype'] == 0x5366646c and d['manufacturer'] == 0x46726e64 "
            "and isinstance(d['data'], bytes) and s.endswith(b'\\\\0') and b'<Preset' in s else 1)\" " +
            file;
        EXPECT_EQ(std::system(check.c_str()), 0) << file;
        std::remove(file.c_str());
    }
    CFRelease(saved);
}

TEST_F(ProductBundleTest, FactoryPresetsAreNumberedInListOrder)
{
    CMiniAUHost& host = Open(ProductBundle());
    CFArrayRef first = nullptr;
    ASSERT_EQ(host.Get(kAudioUnitProperty_FactoryPresets, first), noErr);
    ASSERT_NE(first, nullptr);
    const CFIndex n = CFArrayGetCount(first);
    // The names are kept as copies, so that they can be compared after the records have been
    // released or replaced.
    std::vector<std::string> names;
    for (CFIndex i = 0; i < n; ++i)
    {
        const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(first, i));
        ASSERT_NE(preset, nullptr);
        // The number of a preset is its index, which lets a host choose one by its position in the
        // list.
        EXPECT_EQ(preset->presetNumber, i);
        names.push_back(Text(preset->presetName));
    }
    // A second request hands out new records; those of the first stay readable.
    CFArrayRef second = nullptr;
    ASSERT_EQ(host.Get(kAudioUnitProperty_FactoryPresets, second), noErr);
    ASSERT_EQ(CFArrayGetCount(second), n);
    for (CFIndex i = 0; i < n; ++i)
    {
        const auto* old = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(first, i));
        EXPECT_EQ(old->presetNumber, i);
        EXPECT_EQ(Text(old->presetName), names[static_cast<std::size_t>(i)]);
    }
    CFRelease(first);
    CFRelease(second);

    // n is the first number past the end and n + 7 lies well beyond. With an empty list this also
    // covers 0, and the loops over the presets have nothing to do.
    for (SInt32 number : {static_cast<SInt32>(n), static_cast<SInt32>(n) + 7})
    {
        AUPreset preset{number, CFSTR("none")};
        EXPECT_EQ(host.Set(kAudioUnitProperty_PresentPreset, preset), kAudioUnitErr_InvalidProperty) << number;
    }
    for (CFIndex i = 0; i < n; ++i)
    {
        // The number alone selects the preset; the name is left null and read back from the unit
        // afterwards.
        AUPreset preset{static_cast<SInt32>(i), nullptr};
        EXPECT_EQ(host.Set(kAudioUnitProperty_PresentPreset, preset), noErr) << i;
        AUPreset current{-1, nullptr};
        ASSERT_EQ(host.Get(kAudioUnitProperty_PresentPreset, current), noErr);
        EXPECT_EQ(current.presetNumber, i);
        EXPECT_EQ(Text(current.presetName), names[static_cast<std::size_t>(i)]);
        // The name in the answer belongs to the caller, and each request hands out another
        // reference.
        CFRelease(current.presetName);
    }
}

// The factory presets of a bundle: <bundle>/Contents/Resources/<module> data/Presets.
// Files written there go again when the test ends.
class CFactoryPresetFiles
{
public:
    explicit CFactoryPresetFiles(const std::string& bundle)
    {
        // For "/b/Probe.component" the module is "Probe", and the presets go to
        // "/b/Probe.component/Contents/Resources/Probe data/Presets".
        const std::string name = bundle.substr(bundle.find_last_of('/') + 1);
        const std::string module = name.substr(0, name.size() - std::string(".component").size());
        m_DataFolder = bundle + "/Contents/Resources/" + module + " data";
        m_Folder = m_DataFolder + "/Presets";
        // mkdir returns 0 only when it made the folder. One that was there before leaves the flag
        // false, so the destructor does not touch it.
        m_MadeData = mkdir(m_DataFolder.c_str(), 0700) == 0;
        // Comes second because mkdir makes a single level and needs the data folder to exist.
        m_MadeFolder = mkdir(m_Folder.c_str(), 0700) == 0;
    }
    // Works from the inside out, files, then "Presets", then the data folder, because rmdir
    // removes empty folders only.
    ~CFactoryPresetFiles()
    {
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        if (m_MadeFolder)
            rmdir(m_Folder.c_str());
        if (m_MadeData)
            rmdir(m_DataFolder.c_str());
    }
    // Not copyable: a copy would delete the same files and folders when it goes, while the other
    // still needs them.
    CFactoryPresetFiles(const CFactoryPresetFiles&) = delete;
    CFactoryPresetFiles& operator=(const CFactoryPresetFiles&) = delete;

    bool Write(const std::string& name, const std::vector<std::uint8_t>& text)
    {
        // Noted before the file is opened, so that a partly written one is removed too.
        m_Files.push_back(m_Folder + "/" + name + ".preset");
        std::ofstream out(m_Files.back(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
        return static_cast<bool>(out);
    }

private:
    std::string m_DataFolder;
    std::string m_Folder;
    bool m_MadeData = false;
    bool m_MadeFolder = false;
    std::vector<std::string> m_Files;
};

// The core's factory presets (here two written from the probe's own state documents) are
// the unit's factory presets: numbered in list order, and choosing one loads it.
TEST_F(ProbeBundleTest, ChoosingAFactoryPresetLoadsIt)
{
    // Declared before the instances are opened, so the folder exists while the presets are written
    // and read, and the files go even when an assertion leaves the test early.
    CFactoryPresetFiles files(ProbeBundle());
    CMiniAUHost& source = Open(ProbeBundle());
    for (const auto& [name, gain] : {std::pair<const char*, AudioUnitParameterValue>{"Loud", 1.0f}, {"Quiet", 0.0f}})
    {
        ASSERT_EQ(source.SetParameter(Probe::kGain, gain), noErr);
        // A preset file holds the same text as the saved state, so the probe itself supplies valid
        // documents: one with "Gain" at the top, one at the bottom.
        CFPropertyListRef saved = source.SaveClassInfo();
        std::vector<std::uint8_t> document = StateDocument(saved);
        CFRelease(saved);
        ASSERT_GT(document.size(), 1u);
        document.pop_back(); // the file holds the text without its NUL
        ASSERT_TRUE(files.Write(name, document));
    }

    // A second instance, opened once both files are in place; its own "Gain" was never set by the
    // test, so the values below come from the presets.
    CMiniAUHost& host = Open(ProbeBundle());
    CFArrayRef presets = nullptr;
    ASSERT_EQ(host.Get(kAudioUnitProperty_FactoryPresets, presets), noErr);
    const CFIndex n = CFArrayGetCount(presets);
    std::vector<std::string> names;
    for (CFIndex i = 0; i < n; ++i)
    {
        const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i));
        EXPECT_EQ(preset->presetNumber, i);
        names.push_back(Text(preset->presetName));
    }
    CFRelease(presets);
    // Looked up by name, because the position depends on how the core orders its list and on other
    // presets in it.
    const auto loud = std::find(names.begin(), names.end(), "Loud");
    const auto quiet = std::find(names.begin(), names.end(), "Quiet");
    ASSERT_NE(loud, names.end());
    ASSERT_NE(quiet, names.end());
    // Neighbouring rounds want different gains, 1, 0 and 1 again, so each choice has to change the
    // value. The last round returns to a preset already used.
    for (const auto& [position, gain] : {std::pair{loud, 1.0f}, std::pair{quiet, 0.0f}, std::pair{loud, 1.0f}})
    {
        AUPreset chosen{static_cast<SInt32>(position - names.begin()), nullptr};
        ASSERT_EQ(host.Set(kAudioUnitProperty_PresentPreset, chosen), noErr);
        AudioUnitParameterValue value = -1.0f;
        ASSERT_EQ(host.GetParameter(Probe::kGain, value), noErr);
        EXPECT_EQ(value, gain) << *position;
        AUPreset current{-1, nullptr};
        ASSERT_EQ(host.Get(kAudioUnitProperty_PresentPreset, current), noErr);
        // Choosing a preset also makes it the present one, with its number and name.
        EXPECT_EQ(current.presetNumber, chosen.presetNumber);
        EXPECT_EQ(Text(current.presetName), *position);
        CFRelease(current.presetName);
    }
    // Numbers run from 0 to n - 1, so n is the first to be refused.
    AUPreset beyond{static_cast<SInt32>(n), nullptr};
    EXPECT_EQ(host.Set(kAudioUnitProperty_PresentPreset, beyond), kAudioUnitErr_InvalidProperty);
}

TEST_F(ProductBundleTest, PropertiesTheWrapperAnswers)
{
    CMiniAUHost& host = Open(ProductBundle());
    struct SInfoCase
    {
        AudioUnitPropertyID id;
        UInt32 size;
        bool writable;
    } infos[] = {
        {kAudioUnitProperty_OfflineRender, 4, true},
        {kAudioUnitProperty_MIDIOutputCallbackInfo, 8, false},
        {kAudioUnitProperty_MIDIOutputCallback, 16, true},
        {kMusicDeviceProperty_InstrumentCount, 4, false},
    };
    for (const SInfoCase& c : infos)
    {
        UInt32 size = 0;
        // Starts as the opposite of the expected answer, so a call that does not write it fails.
        bool writable = !c.writable;
        ASSERT_EQ(host.GetPropertyInfo(c.id, kAudioUnitScope_Global, 0, size, writable), noErr) << c.id;
        EXPECT_EQ(size, c.size) << c.id;
        EXPECT_EQ(writable, c.writable) << c.id;
    }

    // Offline render: any non-zero value reads back as 1.
    for (UInt32 value : {5u, 0u, 1u})
    {
        ASSERT_EQ(host.Set(kAudioUnitProperty_OfflineRender, value), noErr);
        // 99 is neither of the two possible answers. The values 5, 0 and 1 must read back as 1, 0
        // and 1, so the 0 in the middle also shows that the setting can be switched off again.
        UInt32 read = 99;
        ASSERT_EQ(host.Get(kAudioUnitProperty_OfflineRender, read), noErr);
        EXPECT_EQ(read, value != 0 ? 1u : 0u) << value;
    }

    // MIDI output: one output named "MIDI Out"; the callback record must be 16 bytes.
    CFArrayRef names = nullptr;
    ASSERT_EQ(host.Get(kAudioUnitProperty_MIDIOutputCallbackInfo, names), noErr);
    ASSERT_EQ(CFArrayGetCount(names), 1);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 0))), "MIDI Out");
    CFRelease(names);
    // Eight bytes, half of a callback record, to be refused for its size; the capture below then
    // installs a callback that is accepted.
    const std::uint64_t half = 0;
    EXPECT_EQ(host.Set(kAudioUnitProperty_MIDIOutputCallback, half), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(host.CaptureMIDIOutput(16), noErr);

    // Latency and tail are known from the start.
    Float64 latency = -1.0;
    EXPECT_EQ(host.Get(kAudioUnitProperty_Latency, latency), noErr);
    EXPECT_GE(latency, 0.0);
    Float64 tail = -1.0;
    EXPECT_EQ(host.Get(kAudioUnitProperty_TailTime, tail), noErr);
    EXPECT_GE(tail, 0.0);
}

} // namespace
} // namespace Corvel::Test::AUHost
