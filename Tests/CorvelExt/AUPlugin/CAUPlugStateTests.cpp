/*
 * Checks how an audio unit writes its state into the class-info dictionary, takes it back, and
 * publishes factory presets. The state tests start a unit, read the dictionary, alter or keep the
 * document stored under one key, and hand it to the same or a fresh unit. Success is judged by
 * comparing the state text before and after, and by counting messages in a log swapped in for the
 * restore. The preset tests build a temporary folder of preset files, open a unit on it without
 * starting it, and compare what the host property gives with the core's own list. Core Foundation
 * objects follow the Create rule throughout, so the order of releases matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "Core/CMemMessageLog.h"
#include "CorvelExt/AUPlugin/AUPluginMessageLog.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugTestFixture.h"

namespace CorvelExt::AUPlugin
{
namespace
{

using namespace TestSupport;
namespace fs = std::filesystem;

const char* const kStateKey = "QZX_PluginState";

// Creates a new string on each call, which the caller has to release.
CFStringRef Key(const char* text)
{
    return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

// The class-info dictionary the host reads; the caller releases it.
CFDictionaryRef SaveClassInfo(AudioUnit unit)
{
    // The property's value is the dictionary reference itself, so the size passed is that of a
    // pointer. A failed read gives null.
    CFPropertyListRef plist = nullptr;
    UInt32 size = sizeof(plist);
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, &size) !=
        noErr)
        return nullptr;
    return static_cast<CFDictionaryRef>(plist);
}

// Passes the address of the reference and does not consume it; the callers release their plist
// afterwards.
OSStatus RestoreClassInfo(AudioUnit unit, CFPropertyListRef plist)
{
    return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist,
                                sizeof(plist));
}

// The bytes stored under the state key; empty when there is none.
std::vector<UInt8> StateBytes(CFDictionaryRef dictionary)
{
    CFStringRef key = Key(kStateKey);
    // The value is borrowed from the dictionary and is not released here. The bytes are copied
    // out, so the result outlives the dictionary.
    const void* value = CFDictionaryGetValue(dictionary, key);
    CFRelease(key);
    if (value == nullptr || CFGetTypeID(value) != CFDataGetTypeID())
        return {};
    const auto data = static_cast<CFDataRef>(value);
    const UInt8* bytes = CFDataGetBytePtr(data);
    return std::vector<UInt8>(bytes, bytes + CFDataGetLength(data));
}

// Gives the two failures texts of their own, so a comparison tells them from a real document. The
// text ends at the first NUL, so the stored bytes need one.
std::string StateText(AudioUnit unit)
{
    CFDictionaryRef dictionary = SaveClassInfo(unit);
    if (dictionary == nullptr)
        return "<no dictionary>";
    const std::vector<UInt8> bytes = StateBytes(dictionary);
    CFRelease(dictionary);
    return bytes.empty() ? "<no state>" : std::string(reinterpret_cast<const char*>(bytes.data()));
}

// Redirects the plug-in's messages into memory for the lifetime of the object. The destructor body
// puts the former log back before the messages member is destroyed, so the installed pointer does
// not dangle.
class CCapturedLog
{
public:
    CCapturedLog() { m_Previous = SetPluginMessageLog(&messages); }
    ~CCapturedLog() { SetPluginMessageLog(m_Previous); }
    Corvel::CoreUtilities::CMemMessageLog messages;

private:
    Corvel::Core::IMessageLog* m_Previous = nullptr;
};

TEST(CAUPlugState, ClassInfoCarriesTheStateDocumentAndRestoresItOnAFreshInstance)
{
    std::string saved;
    // Declared outside the block so that the dictionary outlives the first unit, which is gone
    // before the second one starts.
    CFDictionaryRef dictionary = nullptr;
    {
        CAUPlugFixture first;
        ASSERT_EQ(first.Start(), noErr);
        ASSERT_EQ(AudioUnitSetParameter(first.unit, 1, kAudioUnitScope_Global, 0, 0.6f, 0), noErr);
        ASSERT_EQ(AudioUnitSetParameter(first.unit, 3, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
        // A block is rendered between setting the parameters and saving, so the document is taken
        // from a unit that has processed with them.
        CHostBuffers out(2, 64, true);
        ASSERT_EQ(first.Render(out), noErr);
        dictionary = SaveClassInfo(first.unit);
        ASSERT_NE(dictionary, nullptr);
        const std::vector<UInt8> bytes = StateBytes(dictionary);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.back(), 0) << "the text keeps its terminating NUL";
        // Assigning from a C string stops at the first NUL. Three characters and a NUL would be 4
        // bytes and a text of 3, so the size check below fails if an earlier NUL cuts the text.
        saved.assign(reinterpret_cast<const char*>(bytes.data()));
        EXPECT_EQ(saved.size() + 1, bytes.size()) << "one NUL, at the end";
        EXPECT_NE(saved.find("<Preset"), std::string::npos);
    }

    CAUPlugFixture second;
    ASSERT_EQ(second.Start(), noErr);
    // If both units started out equal, the comparison after the restore would prove nothing.
    ASSERT_NE(StateText(second.unit), saved) << "a fresh instance starts elsewhere";
    ASSERT_EQ(RestoreClassInfo(second.unit, dictionary), noErr);
    CFRelease(dictionary);
    EXPECT_EQ(StateText(second.unit), saved);
    auto* params = second.plug->GetInternals().GetConnections().GetInputParams();
    ASSERT_NE(params, nullptr);
    // The parameter objects hold ten times the host values here: 0.6 reads as 6.0 and 0.25 as 2.5.
    // The float 0.6f is off by about 2.4e-8, which times ten still lies within the tolerance.
    EXPECT_NEAR(params->GetAt(1).GetValue(), 6.0, 1e-6);
    EXPECT_NEAR(params->GetAt(3).GetValue(), 2.5, 1e-6);
}

TEST(CAUPlugState, DictionaryOfTheBaseAloneRestoresTheBasesPart)
{
    CFMutableDictionaryRef dictionary = nullptr;
    {
        CAUPlugFixture first;
        ASSERT_EQ(first.Start(), noErr);
        ASSERT_EQ(AudioUnitSetParameter(first.unit, 2, kAudioUnitScope_Global, 0, 0.3f, 0), noErr);
        CFDictionaryRef saved = SaveClassInfo(first.unit);
        ASSERT_NE(saved, nullptr);
        // The saved dictionary is not to be changed in place, so a mutable copy is edited;
        // capacity 0 sets no limit on its size.
        dictionary = CFDictionaryCreateMutableCopy(nullptr, 0, saved);
        CFRelease(saved);
    }
    CFStringRef key = Key(kStateKey);
    CFDictionaryRemoveValue(dictionary, key);
    CFRelease(key);

    CAUPlugFixture second;
    ASSERT_EQ(second.Start(), noErr);
    // Installed after the second unit has started, so the count covers the restore and not the
    // start-up.
    CCapturedLog captured;
    EXPECT_EQ(RestoreClassInfo(second.unit, dictionary), noErr);
    CFRelease(dictionary);
    AudioUnitParameterValue value = -1.0f;
    ASSERT_EQ(AudioUnitGetParameter(second.unit, 2, kAudioUnitScope_Global, 0, &value), noErr);
    // The value is read through the host's interface and so comes back unscaled, as it was set.
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_EQ(captured.messages.Count(), 0u) << "a missing document is no problem";
}

// Documents a host may hand back: each leaves the plug-in's state as it was, is no
// failure for the host, and is logged.
TEST(CAUPlugState, UnreadableStateDocumentsKeepTheStateAndAreLogged)
{
    struct CCase
    {
        const char* name;
        bool asString;
        std::vector<UInt8> bytes;
    };
    // Turns text into bytes, with a closing NUL on request: "ab" gives 2 bytes without it and 3
    // with it.
    auto bytesOf = [](const std::string& text, bool nul)
    {
        std::vector<UInt8> bytes(text.begin(), text.end());
        if (nul)
            bytes.push_back(0);
        return bytes;
    };
    // The empty entry still puts a zero-length data object under the key. That is logged, unlike a
    // key that is absent, which the test above expects to pass in silence.
    const std::vector<CCase> cases = {
        {"not data", true, bytesOf("<Preset/>", false)},
        {"empty", false, {}},
        {"only a NUL", false, {0}},
        {"not XML", false, bytesOf("this is no document", true)},
        {"cut in the middle", false, bytesOf("<?xml version=\"1.0\"?><Preset version=\"4\"><Param", true)},
        {"binary noise", false, {0xFF, 0xFE, 0x00, 0x3C, 0x80, 0x81}},
        {"no NUL at the end", false, bytesOf("<Preset", false)},
    };
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    ASSERT_EQ(AudioUnitSetParameter(fixture.unit, 1, kAudioUnitScope_Global, 0, 0.8f, 0), noErr);
    CHostBuffers out(2, 64, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    const std::string before = StateText(fixture.unit);
    // Makes sure there is a real document to lose; otherwise the comparisons in the loop could
    // match on the placeholder.
    ASSERT_NE(before, "<no state>");

    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a dictionary the unit has just written, so the value under the
        // state key is the one thing that differs. The unit is shared by the cases, so a change
        // caused by one shows up at once in its own check.
        CFDictionaryRef saved = SaveClassInfo(fixture.unit);
        ASSERT_NE(saved, nullptr);
        CFMutableDictionaryRef dictionary = CFDictionaryCreateMutableCopy(nullptr, 0, saved);
        CFRelease(saved);
        CFStringRef key = Key(kStateKey);
        CFTypeRef value = nullptr;
        // The string case needs a NUL-terminated source. The temporary vector lives until the end
        // of the full expression, long enough for the string to be created from it.
        if (c.asString)
            value = Key(reinterpret_cast<const char*>(bytesOf("<Preset/>", true).data()));
        else
            value = CFDataCreate(nullptr, c.bytes.data(), static_cast<CFIndex>(c.bytes.size()));
        // Replaces the document the unit saved. The dictionary keeps its own references, so the
        // local ones can go right away.
        CFDictionarySetValue(dictionary, key, value);
        CFRelease(value);
        CFRelease(key);

        // A new log for each case makes the expected count of one apply to that case alone.
        CCapturedLog captured;
        EXPECT_EQ(RestoreClassInfo(fixture.unit, dictionary), noErr);
        CFRelease(dictionary);
        EXPECT_EQ(captured.messages.CountMessages(0), 1u);
        EXPECT_EQ(StateText(fixture.unit), before);
    }
}

TEST(CAUPlugState, NonDictionaryClassInfoIsRefusedByTheBase)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // A string is a valid property list but no dictionary, so the refusal depends on the type and
    // not on a null value.
    CFStringRef text = Key("no dictionary");
    EXPECT_NE(RestoreClassInfo(fixture.unit, text), noErr);
    CFRelease(text);
}

// ---- factory presets ----------------------------------------------------------------------

class CPresetFolder
{
public:
    explicit CPresetFolder(std::initializer_list<const char*> names)
    {
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
        // the pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "corvel-au-presets-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            root = pattern;
        for (const char* name : names)
            std::ofstream(root / (std::string(name) + ".preset")) << "<Preset/>";
    }
    ~CPresetFolder()
    {
        // The overload with an error code reports failures without throwing, which a destructor
        // needs.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Path() const { return root.string() + "/"; }
    fs::path root;
};

// Returns an array the caller releases, or null when the property fails. A unit without presets
// gives an empty array, not null.
CFArrayRef FactoryPresets(AudioUnit unit)
{
    CFArrayRef array = nullptr;
    UInt32 size = sizeof(array);
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &array,
                             &size) != noErr)
        return nullptr;
    return array;
}

TEST(CAUPlugState, FactoryPresetsAreNumberedInListOrderAndStayValid)
{
    // Declared before the fixture and therefore destroyed after it, so the files exist for as long
    // as the unit does.
    CPresetFolder folder({"Clean", "Crunch", "Lead"});
    CFixtureConfig config;
    config.factoryPresets = folder.Path();
    CAUPlugFixture fixture(config);
    ASSERT_EQ(fixture.openStatus, noErr);
    auto& presets = fixture.plug->GetInternals().GetFactoryPresets();
    ASSERT_EQ(presets.GetCount(), 3);

    CFArrayRef first = FactoryPresets(fixture.unit);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(CFArrayGetCount(first), 3);
    // Holds plain pointers into the first array's records, to be read again once the second array
    // has been fetched.
    std::vector<const AUPreset*> records;
    for (CFIndex i = 0; i < 3; ++i)
    {
        const auto* record = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(first, i));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->presetNumber, i);
        EXPECT_EQ(Text(record->presetName), presets.GetAt(static_cast<std::int32_t>(i)).GetName());
        records.push_back(record);
    }

    // A second array replaces the first; the records the host still holds stay readable.
    CFArrayRef second = FactoryPresets(fixture.unit);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(CFArrayGetCount(second), 3);
    for (CFIndex i = 0; i < 3; ++i)
    {
        EXPECT_EQ(records[static_cast<std::size_t>(i)]->presetNumber, i);
        EXPECT_EQ(Text(records[static_cast<std::size_t>(i)]->presetName),
                  presets.GetAt(static_cast<std::int32_t>(i)).GetName());
    }
    CFRelease(first);
    CFRelease(second);
}

TEST(CAUPlugState, ChoosingAFactoryPresetLoadsItAndNamesTheCurrentPreset)
{
    CPresetFolder folder({"Clean", "Crunch", "Lead"});
    CFixtureConfig config;
    config.factoryPresets = folder.Path();
    CAUPlugFixture fixture(config);
    ASSERT_EQ(fixture.openStatus, noErr);
    auto& core = fixture.plug->GetInternals();
    const std::int32_t count = core.GetFactoryPresets().GetCount();
    ASSERT_EQ(count, 3);

    struct CCase
    {
        SInt32 number;
        OSStatus status;
    };
    // (A negative number through the property names a custom preset: not this case.)
    for (const CCase& c :
         {CCase{1, noErr}, CCase{3, kAudioUnitErr_InvalidProperty}, CCase{2, noErr}, CCase{0, noErr}})
    {
        SCOPED_TRACE(c.number);
        const std::int32_t indexBefore = core.GetCurrentPresetIndex();
        // The host's name must have no effect; the checks below expect the name from the core's
        // list.
        CFStringRef name = Key("ignored");
        const AUPreset preset{c.number, name};
        EXPECT_EQ(AudioUnitSetProperty(fixture.unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global,
                                       0, &preset, sizeof(preset)),
                  c.status);
        CFRelease(name);
        if (c.status != noErr)
        {
            EXPECT_EQ(core.GetCurrentPresetIndex(), indexBefore) << "nothing is loaded";
            continue;
        }
        // The same as choosing entry n of the core's list: it is the core's current preset.
        EXPECT_EQ(core.GetCurrentPresetIndex(), c.number);
        // The name comes as a new array that the caller has to delete.
        char* coreName = core.GetCurrentPresetName();
        ASSERT_NE(coreName, nullptr);
        EXPECT_STREQ(coreName, core.GetFactoryPresets().GetAt(c.number).GetName());
        delete[] coreName;
        // Starts with a number no case uses, so a read that filled in nothing would be noticed.
        AUPreset current{-5, nullptr};
        UInt32 size = sizeof(current);
        ASSERT_EQ(AudioUnitGetProperty(fixture.unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global,
                                       0, &current, &size),
                  noErr);
        EXPECT_EQ(current.presetNumber, c.number);
        EXPECT_EQ(Text(current.presetName), core.GetFactoryPresets().GetAt(c.number).GetName());
        if (current.presetName != nullptr)
            CFRelease(current.presetName);
    }
    // Calling the method directly lets a negative number reach it. With three presets the valid
    // numbers are 0 to 2, so count is the first one past the end.
    for (SInt32 number : {count, -1, 1000})
        EXPECT_EQ(fixture.plug->NewFactoryPresetSet(AUPreset{number, nullptr}), kAudioUnitErr_InvalidProperty)
            << number;
}

TEST(CAUPlugState, UnitWithoutPresetsOffersAnEmptyList)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.openStatus, noErr);
    CFArrayRef presets = FactoryPresets(fixture.unit);
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(CFArrayGetCount(presets), 0);
    CFRelease(presets);
    // With a null argument the call only answers whether presets are supported, and that holds for
    // an empty list too.
    EXPECT_EQ(fixture.plug->GetPresets(nullptr), noErr);
    EXPECT_EQ(fixture.plug->NewFactoryPresetSet(AUPreset{0, nullptr}), kAudioUnitErr_InvalidProperty);
}

} // namespace
} // namespace CorvelExt::AUPlugin
