/*
 * Exercises a record of interface pointers, a format name and plug-in options, through its
 * setters, through copying from any implementation of the interface, and through plain value
 * copies. The helpers work as a pair: one fills the links with known fake addresses and another
 * lists them back through the getters, so a single vector comparison covers the whole set. Both
 * must keep the same order, because a link is identified only by its position. Names are compared
 * as text and options field by field.
 */
#include "Audio/Plugin/CGUIConnections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Corvel::Audio::Plugin
{
namespace
{

// The record never reads through its links, so distinct addresses stand in for the
// plug-in core's objects.
alignas(64) char g_Slots[64 * 64];

// Turns a slot number into a typed pointer that is only ever compared, never dereferenced. The
// slots are static storage, so the addresses stay distinct and non-null for the whole run,
// whichever record holds them.
template <class T> T* Fake(int slot)
{
    // Slots are 64 bytes apart: slot 0 is g_Slots itself and slot 3 starts at byte 192. The array
    // has room for slots 0 to 63.
    return reinterpret_cast<T*>(g_Slots + 64 * slot);
}

// Every link, in the interface's order.
std::vector<const void*> Links(const IPluginGUIConnections& c)
{
    // The position in this list is the link's identity. A getter added here needs its setter at
    // the same position in FillLinks() and a higher count in FilledLinks(), or the comparisons
    // shift or differ in length.
    return {c.GetProductInfo(),
            c.GetPackageInfo(),
            c.GetIOInfo(),
            c.GetIOConfigurationIndex(),
            c.GetConnectedInputsCount(),
            c.GetConnectedOutputsCount(),
            c.GetInputBussesCount(),
            c.GetOutputBussesCount(),
            c.GetInputParams(),
            c.GetInputStrings(),
            c.GetInputCurves(),
            c.GetInputSurfaces(),
            c.GetInputCustomProperties(),
            c.GetOutputParams(),
            c.GetPrivateOutputParams(),
            c.GetOutputStrings(),
            c.GetOutputCurves(),
            c.GetOutputSurfaces(),
            c.GetOutputCustomProperties(),
            c.GetModel(),
            c.GetStateSerializable(),
            c.GetHistoryManager(),
            c.GetMIDIController(),
            c.GetMIDIControllerObject(),
            c.GetDefaultSettings(),
            c.GetMIDIInputDefault(),
            c.GetMIDIOutputDefault(),
            c.GetProgramChangeChannel(),
            c.GetPresetsManager(),
            c.GetFilePaths(),
            c.GetSampleRate(),
            c.GetMaxBlockSize(),
            c.GetRefreshCommand(),
            c.GetCustomPropertyInitFactory(),
            c.GetDSPStateFactory(),
            c.GetTransportControl(),
            c.GetConnectNotify(),
            c.GetCpuMeter(),
            c.GetEditorContext()};
}

// Sets link i of Links() to slot i.
void FillLinks(CGUIConnections& c)
{
    using I = IPluginGUIConnections;
    // The counter advances once per setter, so the order of the calls decides which slot a link
    // gets. Each call stands in its own statement, which keeps the increments in sequence.
    int i = 0;
    c.SetProductInfo(Fake<const DataModel::Objects::IConstProductInfo>(i++));
    c.SetPackageInfo(Fake<const IPackageInfo>(i++));
    c.SetIOInfo(Fake<const DSP::IProcessInfo>(i++));
    c.SetIOConfigurationIndex(Fake<Core::TIValue<int>>(i++));
    c.SetConnectedInputsCount(Fake<Core::TIConstValue<int>>(i++));
    c.SetConnectedOutputsCount(Fake<Core::TIConstValue<int>>(i++));
    c.SetInputBussesCount(Fake<Core::TIConstValue<int>>(i++));
    c.SetOutputBussesCount(Fake<Core::TIConstValue<int>>(i++));
    c.SetInputParams(Fake<I::InputParams>(i++));
    c.SetInputStrings(Fake<I::InputStrings>(i++));
    c.SetInputCurves(Fake<I::InputCurves>(i++));
    c.SetInputSurfaces(Fake<I::InputSurfaces>(i++));
    c.SetInputCustomProperties(Fake<I::InputCustomProperties>(i++));
    c.SetOutputParams(Fake<const I::OutputParams>(i++));
    // Takes the same pointer type as the setter above, so the compiler would accept the two being
    // mixed up. Their different slots, 13 and 14, are what reveals it.
    c.SetPrivateOutputParams(Fake<const I::OutputParams>(i++));
    c.SetOutputStrings(Fake<const I::OutputStrings>(i++));
    c.SetOutputCurves(Fake<const I::OutputCurves>(i++));
    c.SetOutputSurfaces(Fake<const I::OutputSurfaces>(i++));
    c.SetOutputCustomProperties(Fake<const I::OutputCustomProperties>(i++));
    c.SetModel(Fake<IAudioPluginModel>(i++));
    c.SetStateSerializable(Fake<Serialization::ISerializable>(i++));
    c.SetHistoryManager(Fake<Serialization::IHistoryManager>(i++));
    c.SetMIDIController(Fake<IMIDIController>(i++));
    c.SetMIDIControllerObject(Fake<const DataModel::IConstObjectInfo>(i++));
    c.SetDefaultSettings(Fake<IAudioPluginDefaultSettings>(i++));
    c.SetMIDIInputDefault(Fake<Core::TIValue<bool>>(i++));
    c.SetMIDIOutputDefault(Fake<Core::TIValue<bool>>(i++));
    c.SetProgramChangeChannel(Fake<Core::TIValue<int>>(i++));
    c.SetPresetsManager(Fake<IPresetsManager>(i++));
    c.SetFilePaths(Fake<IAudioPluginDataPath>(i++));
    c.SetSampleRate(Fake<Core::TIConstValue<double>>(i++));
    c.SetMaxBlockSize(Fake<Core::TIConstValue<double>>(i++));
    c.SetRefreshCommand(Fake<Core::ICommand>(i++));
    c.SetCustomPropertyInitFactory(Fake<DataModel::Objects::ICustomPropertyInitFactory>(i++));
    c.SetDSPStateFactory(Fake<ICustomPropertyFactory>(i++));
    c.SetTransportControl(Fake<IAudioEngineControl>(i++));
    c.SetConnectNotify(Fake<IConnectNotify>(i++));
    c.SetCpuMeter(Fake<ICpuMeter>(i++));
    c.SetEditorContext(Fake<void>(i++));
}

// Builds the expected result of Links() for a filled record from the slot numbers alone, without
// calling a getter, so the getters are checked against something independent of them.
std::vector<const void*> FilledLinks()
{
    std::vector<const void*> links;
    // 39 is the number of setter calls in FillLinks() and of entries in Links(). The vectors
    // compare equal only when the sizes match too.
    for (int i = 0; i < 39; ++i)
        links.push_back(Fake<const char>(i));
    return links;
}

// Gives options that can be told from a fresh record's: for instance the undo size is 7 where the
// default is 128, and the presets subfolder 0 where it is 2. A copy that skipped those fields
// would show the default.
CAudioPluginOptions ChangedOptions()
{
    CAudioPluginOptions o;
    o.saveState = false;
    o.undoHistorySize = 7;
    o.skinSelection = false;
    o.factoryPresetsSubfolder = 0;
    o.cpuMeter = true;
    o.optionFlagA = false;
    o.optionFlagB = true;
    o.optionFlagC = false;
    o.optionFlagD = true;
    o.optionFlagE = true;
    o.customPropertiesOnMainThread = true;
    o.programChangeOnMainThread = true;
    o.ioConfigSelectable = true;
    // Reuses the address of slot 0 merely as a non-null pointer, since the default is null.
    o.selfPluginContext = g_Slots;
    return o;
}

// Compares member by member, so a failure names the field that differs. An option added to the
// struct stays unchecked until it gets a line here and a changed value in ChangedOptions().
void ExpectOptions(const CAudioPluginOptions& actual, const CAudioPluginOptions& expected)
{
    EXPECT_EQ(actual.saveState, expected.saveState);
    EXPECT_EQ(actual.undoHistorySize, expected.undoHistorySize);
    EXPECT_EQ(actual.skinSelection, expected.skinSelection);
    EXPECT_EQ(actual.factoryPresetsSubfolder, expected.factoryPresetsSubfolder);
    EXPECT_EQ(actual.cpuMeter, expected.cpuMeter);
    EXPECT_EQ(actual.optionFlagA, expected.optionFlagA);
    EXPECT_EQ(actual.optionFlagB, expected.optionFlagB);
    EXPECT_EQ(actual.optionFlagC, expected.optionFlagC);
    EXPECT_EQ(actual.optionFlagD, expected.optionFlagD);
    EXPECT_EQ(actual.optionFlagE, expected.optionFlagE);
    EXPECT_EQ(actual.customPropertiesOnMainThread, expected.customPropertiesOnMainThread);
    EXPECT_EQ(actual.programChangeOnMainThread, expected.programChangeOnMainThread);
    EXPECT_EQ(actual.ioConfigSelectable, expected.ioConfigSelectable);
    EXPECT_EQ(actual.selfPluginContext, expected.selfPluginContext);
}

// Defines the constructed state that both a new record and one reset by a null source must show:
// null links, a name that is an empty string instead of a null pointer, and default options.
void ExpectEmpty(const CGUIConnections& c)
{
    for (const void* link : Links(c))
        EXPECT_EQ(link, nullptr);
    // A fatal failure here leaves only this helper; the calling test carries on.
    ASSERT_NE(c.GetFormatName(), nullptr);
    EXPECT_STREQ(c.GetFormatName(), "");
    ExpectOptions(c.GetOptions(), CAudioPluginOptions());
}

CGUIConnections FilledRecord(const char* name)
{
    CGUIConnections c;
    FillLinks(c);
    c.SetFormatName(name);
    c.SetOptions(ChangedOptions());
    return c;
}

// Another implementation of the interface whose name the test chooses, null included.
class CNamedConnections : public CGUIConnections
{
public:
    // The links go in through the inherited setters, while the options keep their defaults. The
    // name pointer is stored without copying, so the caller's text must outlive this object.
    explicit CNamedConnections(const char* name) : m_pName(name) { FillLinks(*this); }
    const char* GetFormatName() const override { return m_pName; }

private:
    const char* m_pName;
};

TEST(CGUIConnections, FreshRecordHasNullLinksEmptyNameAndDefaultOptions)
{
    CGUIConnections c;
    ExpectEmpty(c);
    // ExpectEmpty() compares with a default-constructed options object and would follow a changed
    // default unnoticed. The literals below pin the values themselves.
    const CAudioPluginOptions o = c.GetOptions();
    EXPECT_TRUE(o.saveState);
    EXPECT_EQ(o.undoHistorySize, 128);
    EXPECT_TRUE(o.skinSelection);
    EXPECT_EQ(o.factoryPresetsSubfolder, 2);
    EXPECT_EQ(o.selfPluginContext, nullptr);
}

TEST(CGUIConnections, EachGetterReturnsTheLinkItsSetterStored)
{
    const CGUIConnections c = FilledRecord("VST3");
    EXPECT_EQ(Links(c), FilledLinks());
    EXPECT_STREQ(c.GetFormatName(), "VST3");
    ExpectOptions(c.GetOptions(), ChangedOptions());
}

TEST(CGUIConnections, CopyFromTakesEveryLinkNameAndOptions)
{
    const CGUIConnections source = FilledRecord("AAX");
    CGUIConnections editorCopy;
    editorCopy.CopyFrom(&source);
    EXPECT_EQ(Links(editorCopy), FilledLinks());
    EXPECT_STREQ(editorCopy.GetFormatName(), "AAX");
    // Compares the two pointers, not the texts: equal content at different addresses shows that
    // the copy has storage of its own.
    EXPECT_NE(editorCopy.GetFormatName(), source.GetFormatName()) << "the name is copied, not linked";
    ExpectOptions(editorCopy.GetOptions(), ChangedOptions());
}

TEST(CGUIConnections, CopyFromNullResetsToTheConstructedState)
{
    CGUIConnections c = FilledRecord("AU");
    c.CopyFrom(nullptr);
    ExpectEmpty(c);
}

TEST(CGUIConnections, FormatNameKeepsAtMost255Bytes)
{
    struct Case
    {
        std::size_t length;
        std::size_t kept;
    };
    // The lengths surround the limit: 254 and 255 bytes fit whole, 256 is the first to lose a
    // byte, and 5000 goes far beyond it.
    for (const Case& k : {Case{0, 0}, Case{1, 1}, Case{254, 254}, Case{255, 255}, Case{256, 255},
                          Case{300, 255}, Case{5000, 255}})
    {
        std::string name(k.length, 'x');
        // A repeating alphabet makes the cut visible. Index 26 is 'a' again, and the last byte
        // kept of a long name, index 254, is 'u' because 254 % 26 is 20.
        for (std::size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<char>('a' + i % 26);
        const std::string expected = name.substr(0, k.kept);

        CGUIConnections set;
        set.SetFormatName(name.c_str());
        EXPECT_EQ(std::string(set.GetFormatName()), expected) << k.length;

        // The base part of this source never receives the name; only the overridden getter
        // supplies it. The copy therefore has to ask through the virtual call, and it must apply
        // the limit itself because the source's text can be longer.
        const CNamedConnections source(name.c_str());
        CGUIConnections copied = FilledRecord("a name that must go");
        copied.CopyFrom(&source);
        EXPECT_EQ(std::string(copied.GetFormatName()), expected) << k.length;
        // Source and target hold the same slot addresses, so this shows that even an overlong name
        // leaves the links intact.
        EXPECT_EQ(Links(copied), FilledLinks()) << k.length;
    }
}

TEST(CGUIConnections, ShorterNameReplacesALongerOneWhole)
{
    CGUIConnections c = FilledRecord("VST3 with a long suffix");
    const CNamedConnections source("AU");
    c.CopyFrom(&source);
    EXPECT_STREQ(c.GetFormatName(), "AU");
    // Nothing of the old name is left behind the new terminator.
    const char* raw = c.GetFormatName();
    // "AU" fills indexes 0 and 1, so index 2 is the terminator and the rest is the tail of the
    // buffer. The old 23-character name reached well into that tail.
    for (std::size_t i = 2; i < CGUIConnections::kFormatNameSize; ++i)
        EXPECT_EQ(raw[i], '\0') << i;
}

TEST(CGUIConnections, SourceWithoutANameGivesAnEmptyName)
{
    CGUIConnections c = FilledRecord("VST3");
    const CNamedConnections source(nullptr);
    c.CopyFrom(&source);
    ASSERT_NE(c.GetFormatName(), nullptr);
    EXPECT_STREQ(c.GetFormatName(), "");
    EXPECT_EQ(Links(c), FilledLinks());

    // The setter gets a null name directly here, the step before came through a source that
    // returned null; both must end in an empty string.
    c.SetFormatName(nullptr);
    EXPECT_STREQ(c.GetFormatName(), "");
}

TEST(CGUIConnections, CopyOntoItselfKeepsTheName)
{
    CGUIConnections c = FilledRecord("VST3");
    // Source and target are one object, so resetting the target before reading the source would
    // lose the name, links and options.
    c.CopyFrom(&c);
    EXPECT_STREQ(c.GetFormatName(), "VST3");
    EXPECT_EQ(Links(c), FilledLinks());
    ExpectOptions(c.GetOptions(), ChangedOptions());

    // The argument points into the record's own buffer, one byte in, so source and destination
    // overlap. Clearing the buffer before reading would give "" instead of "ST3".
    c.SetFormatName(c.GetFormatName() + 1);
    EXPECT_STREQ(c.GetFormatName(), "ST3");
}

TEST(CGUIConnections, ValueCopiesAreIndependent)
{
    CGUIConnections original = FilledRecord("AU");
    const CGUIConnections copy(original);
    // The lambda lets the result be const while still going through copy assignment, as opposed to
    // the copy constructor used for the other copy.
    const CGUIConnections assigned = [&]
    {
        CGUIConnections c;
        c = original;
        return c;
    }();

    // Changes the original only after both copies exist. A copy sharing its name buffer would now
    // read "AAX" instead of "AU".
    original.CopyFrom(nullptr);
    original.SetFormatName("AAX");

    for (const CGUIConnections* c : {&copy, &assigned})
    {
        EXPECT_EQ(Links(*c), FilledLinks());
        EXPECT_STREQ(c->GetFormatName(), "AU");
        ExpectOptions(c->GetOptions(), ChangedOptions());
    }
}

} // namespace
} // namespace Corvel::Audio::Plugin
