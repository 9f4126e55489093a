/*
 * Pins down how channel layouts are built, copied and summarised. A configuration holds channel
 * descriptors and buses per direction; a process info is itself such a configuration (the main
 * layout) plus a list of alternative ones and a default index. The tests edit the public members
 * through GetVector and read the result back through the const getters. The two update methods run
 * from the list towards the main layout, one for buses and one for channel counts, and are called
 * explicitly after the list has been filled.
 */
#include "Audio/DSP/CProcessInfo.h"

#include "Tests/Support/CCountingCommand.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvel::Audio::DSP {
namespace {

using Test::CCountingCommand;

void ExpectBus(const IBusInfo& bus, const char* name, int first, int count)
{
    EXPECT_STREQ(bus.GetName(), name);
    EXPECT_EQ(bus.GetFirstChannel(), first);
    EXPECT_EQ(bus.GetChannelCount(), count);
}

// Channel names, one bus per direction with channels, and nothing else.
void ExpectSymmetricLayout(const IIOConfiguration& configuration, const char* name, int inputs, int outputs)
{
    SCOPED_TRACE(std::string("configuration ") + name);
    EXPECT_STREQ(configuration.GetName(), name);
    // A failed ASSERT returns from this helper, so the loops below do not index past the end of a
    // list that is too short. The calling test still goes on.
    ASSERT_EQ(configuration.GetInputs().GetCount(), inputs);
    ASSERT_EQ(configuration.GetOutputs().GetCount(), outputs);
    for (int k = 0; k < inputs; ++k)
        EXPECT_STREQ(configuration.GetInputs().GetAt(k).GetName(), "In");
    for (int k = 0; k < outputs; ++k)
        EXPECT_STREQ(configuration.GetOutputs().GetAt(k).GetName(), "Out");
    // A direction without channels must have no bus at all, not a bus of zero channels.
    ASSERT_EQ(configuration.GetInputBuses().GetCount(), inputs > 0 ? 1 : 0);
    ASSERT_EQ(configuration.GetOutputBuses().GetCount(), outputs > 0 ? 1 : 0);
    if (inputs > 0)
        ExpectBus(configuration.GetInputBuses().GetAt(0), "Input", 0, inputs);
    if (outputs > 0)
        ExpectBus(configuration.GetOutputBuses().GetAt(0), "Output", 0, outputs);
}

TEST(CIOConfiguration, BuiltFromCountsHasBusesOnlyWhereThereAreChannels)
{
    ExpectSymmetricLayout(CIOConfiguration(0, 2, "Synth"), "Synth", 0, 2);
    // The omitted name must read as an empty string; EXPECT_STREQ treats a null pointer as
    // different from "".
    ExpectSymmetricLayout(CIOConfiguration(3, 1), "", 3, 1);
    ExpectSymmetricLayout(CIOConfiguration(), "", 0, 0);
}

TEST(CIOConfiguration, TakesChannelDescriptionsFromArrays)
{
    CInputInfo inputs[2];
    inputs[0].SetName("Left");
    inputs[1].SetName("Right");
    inputs[1].SetComment("second");
    Corvel::Test::CFakeMetadata metadata("side");
    inputs[1].SetMetadata(&metadata);
    COutputInfo outputs[1];
    outputs[0].SetName("Mono");
    // The raw array pointers carry no length, so the counts 2 and 1 must match the arrays above.
    CIOConfiguration configuration(2, 1, "Stereo to mono", inputs, outputs);
    EXPECT_STREQ(configuration.GetInputs().GetAt(0).GetName(), "Left");
    EXPECT_STREQ(configuration.GetInputs().GetAt(1).GetComment(), "second");
    const auto* copied = configuration.GetInputs().GetAt(1).GetMetadata();
    ASSERT_NE(copied, nullptr);
    // The configuration must hold a metadata object of its own, not the pointer of the array entry
    // it was built from.
    EXPECT_NE(copied, inputs[1].GetMetadata());
    EXPECT_STREQ(configuration.GetOutputs().GetAt(0).GetName(), "Mono");
    ExpectBus(configuration.GetInputBuses().GetAt(0), "Input", 0, 2);
}

// A layout only known through its interface is reproduced in every detail.
TEST(CIOConfiguration, CopyThroughTheInterfaceReproducesTheLayout)
{
    Corvel::Test::CFakeMetadata metadata("meta");
    CIOConfiguration source(2, 3, "Source");
    source.SetComment("comment");
    source.SetMetadata(&metadata);
    source.inputs.GetVector()[1].SetName("Side");
    source.outputs.GetVector()[2].SetComment("rear");
    // This splits three outputs into channels 0-1 on the first bus and channel 2 on the second.
    // The first bus still spans all three after the resize, so its count is lowered to 2 below.
    // The layout now differs from what the counts alone would produce, so a copy that merely
    // rebuilt it from 2 and 3 would fail.
    source.outputBuses.GetVector().SetSize(2);
    CBusInfo& rear = source.outputBuses.GetVector()[1];
    rear.SetName("Rear");
    rear.firstChannel = 2;
    rear.channelCount = 1;
    source.outputBuses.GetVector()[0].channelCount = 2;

    // The interface reference makes overload resolution pick the constructor and assignment that
    // take IIOConfiguration, instead of the class's own copy operations.
    const IIOConfiguration& view = source;
    const CIOConfiguration copy(view);
    // Starting with five channels each way means the assignment has to shrink both lists as well
    // as overwrite them.
    CIOConfiguration assigned(5, 5, "Other");
    CCountingCommand listener;
    assigned.GetEventProvider().Connect(listener);
    assigned = view;
    // At least one notification is required; how many a single assignment sends is left open.
    EXPECT_GE(listener.m_Count, 1);

    // The cast gives both list elements the same pointer type, without which the type of the
    // braced list could not be deduced.
    for (const CIOConfiguration* target : {&copy, static_cast<const CIOConfiguration*>(&assigned)})
    {
        EXPECT_STREQ(target->GetName(), "Source");
        EXPECT_STREQ(target->GetComment(), "comment");
        ASSERT_NE(target->GetMetadata(), nullptr);
        EXPECT_EQ(static_cast<const Corvel::Test::CFakeMetadata*>(target->GetMetadata())->GetDisplayName(), "meta");
        ASSERT_EQ(target->GetInputs().GetCount(), 2);
        EXPECT_STREQ(target->GetInputs().GetAt(1).GetName(), "Side");
        ASSERT_EQ(target->GetOutputs().GetCount(), 3);
        EXPECT_STREQ(target->GetOutputs().GetAt(2).GetComment(), "rear");
        ASSERT_EQ(target->GetInputBuses().GetCount(), 1);
        ExpectBus(target->GetInputBuses().GetAt(0), "Input", 0, 2);
        ASSERT_EQ(target->GetOutputBuses().GetCount(), 2);
        ExpectBus(target->GetOutputBuses().GetAt(0), "Output", 0, 2);
        ExpectBus(target->GetOutputBuses().GetAt(1), "Rear", 2, 1);
    }
    // The listener is declared after assigned and is therefore destroyed first, so it has to be
    // disconnected while both still exist.
    assigned.GetEventProvider().DisconnectAll(&listener);
}

TEST(CBusInfo, NewBusesAreUnnamedAndEmpty)
{
    CBusInfo bus;
    ExpectBus(bus, "", 0, 0);
    CIOConfiguration configuration(1, 1);
    // Growing from one bus to three must yield entries in the same state as a freshly constructed
    // CBusInfo.
    configuration.inputBuses.GetVector().SetSize(3);
    ExpectBus(configuration.GetInputBuses().GetAt(2), "", 0, 0);
}

// A maximum of n yields n alternatives, where entry i has i + 1 inputs and i + 1 outputs, so 0
// yields an empty list. The default index stays at -1 in both cases.
TEST(CProcessInfo, FromAMaximumChannelCountOffersEverySymmetricLayout)
{
    const CProcessInfo info(2);
    ExpectSymmetricLayout(info, "Main", 2, 2);
    EXPECT_EQ(info.GetDefaultIOConfigurationIndex(), -1);
    const auto& list = info.GetIOConfigurations();
    ASSERT_EQ(list.GetCount(), 2);
    ExpectSymmetricLayout(list.GetAt(0), "", 1, 1);
    ExpectSymmetricLayout(list.GetAt(1), "", 2, 2);

    const CProcessInfo none(0);
    ExpectSymmetricLayout(none, "Main", 0, 0);
    EXPECT_EQ(none.GetIOConfigurations().GetCount(), 0);
    EXPECT_EQ(none.GetDefaultIOConfigurationIndex(), -1);

    const CProcessInfo empty;
    ExpectSymmetricLayout(empty, "", 0, 0);
    ExpectSymmetricLayout(CProcessInfo(1, 2), "Main", 1, 2);
}

TEST(CProcessInfo, CopiesKeepTheListAndTheDefaultIndex)
{
    CProcessInfo source(3);
    source.defaultConfigurationIndex = 1;
    // The renamed entry and the default index of 1 are values the constructor does not produce, so
    // they show that the copies take over the source's state and do not rebuild it from a channel
    // count.
    source.configurations.GetVector()[2].SetName("Surround");
    const IProcessInfo& view = source;
    const CProcessInfo fromInterface(view);
    const CProcessInfo copy(source);
    // This target begins with one alternative and must grow to three on assignment.
    CProcessInfo assigned(1);
    assigned = source;
    for (const CProcessInfo* target : {&fromInterface, &copy, static_cast<const CProcessInfo*>(&assigned)})
    {
        ExpectSymmetricLayout(*target, "Main", 3, 3);
        EXPECT_EQ(target->GetDefaultIOConfigurationIndex(), 1);
        ASSERT_EQ(target->GetIOConfigurations().GetCount(), 3);
        ExpectSymmetricLayout(target->GetIOConfigurations().GetAt(2), "Surround", 3, 3);
        ExpectSymmetricLayout(target->GetIOConfigurations().GetAt(0), "", 1, 1);
    }
}

// An alternative with (input buses, input channels, output buses, output channels).
void AddEntry(CProcessInfo& info, int inBuses, int inChannels, int outBuses, int outChannels, const char* busName)
{
    auto& list = info.configurations.GetVector();
    list.SetSize(list.GetCount() + 1);
    // The reference is taken after SetSize, because growing a list may move its elements.
    CIOConfiguration& entry = list[list.GetCount() - 1];
    entry = CIOConfiguration(inChannels, outChannels);
    // The constructor made at most one bus per direction; the requested counts replace that, and
    // zero removes it.
    entry.inputBuses.GetVector().SetSize(inBuses);
    entry.outputBuses.GetVector().SetSize(outBuses);
    for (int k = 0; k < inBuses; ++k)
    {
        entry.inputBuses.GetVector()[k].SetName(busName);
        // Each bus gets the full channel count and firstChannel stays 0, so two buses with one
        // channel both cover channel 0. The entries exist to be ranked, not to divide up channels.
        entry.inputBuses.GetVector()[k].channelCount = inChannels;
    }
    for (int k = 0; k < outBuses; ++k)
    {
        entry.outputBuses.GetVector()[k].SetName(busName);
        entry.outputBuses.GetVector()[k].channelCount = outChannels;
    }
}

// Inputs and outputs are ranked separately: the bus count decides first, then the channel count,
// then the earlier position in the list.
TEST(CProcessInfo, MainBusesFollowTheEntryWithMostBusesThenChannels)
{
    {
        SCOPED_TRACE("more channels win among equal bus counts");
        CProcessInfo info(0, 0);
        AddEntry(info, 1, 2, 0, 0, "narrow");
        AddEntry(info, 1, 4, 0, 0, "wide");
        info.UpdateMainBuses();
        ASSERT_EQ(info.GetInputBuses().GetCount(), 1);
        ExpectBus(info.GetInputBuses().GetAt(0), "wide", 0, 4);
        EXPECT_EQ(info.GetOutputBuses().GetCount(), 0);
    }
    {
        SCOPED_TRACE("a tie keeps the earliest entry; outputs chosen on their own");
        CProcessInfo info(0, 0);
        AddEntry(info, 1, 2, 1, 2, "first");
        // The inputs tie at one bus and two channels, so "first" stays. For outputs, two buses
        // with one channel beat one bus with two, which shows that the bus count outranks the
        // channel count.
        AddEntry(info, 1, 2, 2, 1, "second");
        info.UpdateMainBuses();
        ExpectBus(info.GetInputBuses().GetAt(0), "first", 0, 2);
        ASSERT_EQ(info.GetOutputBuses().GetCount(), 2);
        ExpectBus(info.GetOutputBuses().GetAt(1), "second", 0, 1);
    }
    {
        SCOPED_TRACE("an empty list changes nothing");
        CProcessInfo info(2, 2);
        // Unlike UpdateMainChannelCounts, which drops to zero channels on an empty list, this
        // update leaves the main layout as it was.
        info.UpdateMainBuses();
        ExpectSymmetricLayout(info, "Main", 2, 2);
    }
}

TEST(CProcessInfo, MainChannelCountsTakeTheLargestOfTheList)
{
    CProcessInfo info(2, 2);
    // The renamed channel is removed by the update and must not reappear under its old name when
    // the inputs grow back to two.
    info.inputs.GetVector()[1].SetName("Renamed");
    info.UpdateMainChannelCounts();
    EXPECT_EQ(info.GetInputs().GetCount(), 0);
    EXPECT_EQ(info.GetOutputs().GetCount(), 0);

    // Inputs grow back into their kept storage, outputs beyond it.
    AddEntry(info, 1, 2, 1, 1, "x");
    // The maxima come from different entries: inputs take 2 from "x" and outputs take 4 from "y".
    AddEntry(info, 1, 1, 1, 4, "y");
    info.UpdateMainChannelCounts();
    ASSERT_EQ(info.GetInputs().GetCount(), 2);
    ASSERT_EQ(info.GetOutputs().GetCount(), 4);
    // Channels added by growing are new descriptors either way.
    for (int k = 0; k < 2; ++k)
        EXPECT_STREQ(info.GetInputs().GetAt(k).GetName(), "In") << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_STREQ(info.GetOutputs().GetAt(k).GetName(), "Out") << k;
}

} // namespace
} // namespace Corvel::Audio::DSP
