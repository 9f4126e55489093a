/*
 * Runs the MIDI input and output sub-menus of a plug-in slot action and checks the routing table
 * they leave in the model. The fixture connects an action to slot 2 with two input and two output
 * ports; tests seed routes straight into the routing property, execute menu items and read the
 * table back as a set. A menu shows the routing as it stood when it was built, so the tests build
 * it again after a change before they look at check marks.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/MIDI/CMIDIRoutingTable.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Core/CNamedAttributes.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;
using Connection = MIDI::CMIDIRoutingTable::MIDIConnection;
using Route = std::tuple<int, int, int, int, int>;

// Routes are written as source type, source index, destination type, destination index, channel.
// For this slot, input port 1 on channel 3 is {0, 1, 1, 2, 3} and output port 1 is {1, 2, 0, 1,
// 0}. Channel 0 means all channels.
class CLoadAudioPluginActionMIDITests : public testing::Test
{
protected:
    CLoadAudioPluginActionMIDITests()
    {
        m_pSlot = &AddSlotBasics(m_Model, "dsp.input_property2");
        m_pRouting = &m_Model.AddCustomProperty("midi.routing");
        m_pRouting->SetValue(MIDI::CMIDIRoutingTable());
        Containers::CNamedAttributes named;
        named.SetValue("plugin_property_id", "dsp.input_property2");
        named.SetValue("midi_routing_property_id", "midi.routing");
        named.SetValue("midi_input_ports", "Keys;Pads");
        named.SetValue("midi_output_ports", "Out A;Out B");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        // The factory returns a base pointer; the fixture owns the object from here on.
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(named)));
        // Has to be set before the first BuildMenu, because AsRecording reads the sub-menus back
        // as recording menus.
        m_pAction->SetSubMenuFactory(&CRecordingMenu::Create);
        EXPECT_TRUE(m_pAction->Connect(m_Model));
        m_pSlot->SetValue(*MakeSlotValue(new CSlotTestPlugin("Hosted", 0, 0)));
    }

    // Runs before the members are destroyed, so the action lets go of the model while the model
    // still exists.
    ~CLoadAudioPluginActionMIDITests() override { m_pAction->Disconnect(); }

    std::set<Route> Routes()
    {
        const auto* table = static_cast<const MIDI::CMIDIRoutingTable*>(
            m_pRouting->GetValue().GetInterface(MIDI::CMIDIRoutingTable::kClassID));
        // A set makes the comparison independent of the order in which the table stores its
        // connections; equal routes would collapse into one.
        std::set<Route> routes;
        for (const Connection& c : table->GetConnections())
            routes.insert({c.sourceType, c.sourceIndex, c.destinationType, c.destinationIndex, c.channel});
        return routes;
    }

    void SetRoutes(const std::vector<Route>& routes)
    {
        MIDI::CMIDIRoutingTable table;
        for (const auto& [a, b, c, d, e] : routes)
            table.AddConnection(Connection(a, b, c, d, e));
        m_pRouting->SetValue(table);
    }

    // Each call builds a new menu and destroys the previous one, so items and sub-menus taken from
    // an earlier call must not be used after it. Afterwards *m_Menu is the parent menu of the
    // latest call, which the tests use to check the parent item.
    CRecordingMenu& SubMenu(const std::string& title)
    {
        m_Menu = std::make_unique<CRecordingMenu>();
        m_pAction->BuildMenu(*m_Menu);
        const MenuItem* item = FindMenuItem(*m_Menu, title);
        EXPECT_NE(item, nullptr) << title << " in " << testing::PrintToString(MenuTitles(*m_Menu));
        return *AsRecording(item->subMenu);
    }

    CSlotTestModel m_Model;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureCustomProperty* m_pRouting = nullptr;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    std::unique_ptr<CRecordingMenu> m_Menu;
};

TEST_F(CLoadAudioPluginActionMIDITests, InputMenuListsEachPortWithAllChannelsAndSixteenChannels)
{
    ASSERT_EQ(m_pAction->GetSlotIndex(), 2);
    // Input ports open a sub-menu of channels, while output ports are plain items that toggle.
    EXPECT_EQ(MenuTitles(SubMenu("MIDI Input")), (std::vector<std::string>{"None", "All Inputs", "-", "[Keys]", "[Pads]"}));
    std::vector<std::string> port{"None", "All Channels", "-"};
    for (int c = 1; c <= 16; ++c)
        port.push_back("Channel " + std::to_string(c));
    EXPECT_EQ(MenuTitles(*AsRecording(FindMenuItem(SubMenu("MIDI Input"), "Keys")->subMenu)), port);
    EXPECT_EQ(MenuTitles(SubMenu("MIDI Output")), (std::vector<std::string>{"None", "All Outputs", "-", "Out A", "Out B"}));
    // With an empty table None is checked and the parent item is not.
    EXPECT_TRUE(FindMenuItem(SubMenu("MIDI Input"), "None")->checked);
    EXPECT_FALSE(FindMenuItem(*m_Menu, "MIDI Input")->checked);
}

TEST_F(CLoadAudioPluginActionMIDITests, AllInputsRoutesEveryPortForAllChannels)
{
    // Port 1 reaches this slot on channel 5 only, and port 0 feeds slot 7. All Inputs must widen
    // the first to channel 0, add port 0 for slot 2 and leave slot 7's route alone.
    SetRoutes({{0, 1, 1, 2, 5}, {0, 0, 1, 7, 0}});
    FindMenuItem(SubMenu("MIDI Input"), "All Inputs")->action->Execute();
    EXPECT_EQ(Routes(), (std::set<Route>{{0, 0, 1, 2, 0}, {0, 1, 1, 2, 0}, {0, 0, 1, 7, 0}}));
    EXPECT_TRUE(FindMenuItem(SubMenu("MIDI Input"), "All Inputs")->checked);
    EXPECT_TRUE(FindMenuItem(*m_Menu, "MIDI Input")->checked);
}

TEST_F(CLoadAudioPluginActionMIDITests, AChannelOfAnAllChannelsPortReplacesItsRoute)
{
    SetRoutes({{0, 1, 1, 2, 0}});
    // Stays usable up to the next SubMenu call, which is why the sub-menu is fetched again below.
    CRecordingMenu& pads = *AsRecording(FindMenuItem(SubMenu("MIDI Input"), "Pads")->subMenu);
    EXPECT_TRUE(FindMenuItem(pads, "All Channels")->checked);
    FindMenuItem(pads, "Channel 3")->action->Execute();
    EXPECT_EQ(Routes(), (std::set<Route>{{0, 1, 1, 2, 3}}));
    // Checked now, so choosing it again takes the route away.
    CRecordingMenu& again = *AsRecording(FindMenuItem(SubMenu("MIDI Input"), "Pads")->subMenu);
    EXPECT_TRUE(FindMenuItem(again, "Channel 3")->checked);
    FindMenuItem(again, "Channel 3")->action->Execute();
    EXPECT_TRUE(Routes().empty());
}

TEST_F(CLoadAudioPluginActionMIDITests, NoneOfAPortRemovesEveryChannelAndOthersStay)
{
    // Keys has two channel routes, 3 and 9, and both must go; the all-channels route of Pads must
    // survive.
    SetRoutes({{0, 0, 1, 2, 3}, {0, 0, 1, 2, 9}, {0, 1, 1, 2, 0}});
    FindMenuItem(*AsRecording(FindMenuItem(SubMenu("MIDI Input"), "Keys")->subMenu), "None")->action->Execute();
    EXPECT_EQ(Routes(), (std::set<Route>{{0, 1, 1, 2, 0}}));
}

TEST_F(CLoadAudioPluginActionMIDITests, UnchangedRoutingWritesNothing)
{
    SetRoutes({{0, 0, 1, 2, 0}});
    // Counting starts after the seeding write, so only writes made by the action are seen.
    Corvel::Test::CEventCounter changes(m_pRouting->GetValueChangedEvent());
    // Port 0 is already routed for all channels and output 1 has no route, so neither call has
    // anything to change.
    m_pAction->OnMIDIInputOn({0, 0});
    m_pAction->OnMIDIOutputOff(1);
    EXPECT_EQ(changes.Count(), 0);
}

TEST_F(CLoadAudioPluginActionMIDITests, OutputItemsToggleTheirPortAndAllOutputsCoversEvery)
{
    FindMenuItem(SubMenu("MIDI Output"), "Out B")->action->Execute();
    EXPECT_EQ(Routes(), (std::set<Route>{{1, 2, 0, 1, 0}}));
    EXPECT_TRUE(FindMenuItem(SubMenu("MIDI Output"), "Out B")->checked);
    // Out B is already routed, so All Outputs adds port 0 without duplicating or toggling off port
    // 1.
    FindMenuItem(SubMenu("MIDI Output"), "All Outputs")->action->Execute();
    EXPECT_EQ(Routes(), (std::set<Route>{{1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}}));
    FindMenuItem(SubMenu("MIDI Output"), "Out A")->action->Execute();
    EXPECT_EQ(Routes(), (std::set<Route>{{1, 2, 0, 1, 0}}));
    FindMenuItem(SubMenu("MIDI Output"), "None")->action->Execute();
    EXPECT_TRUE(Routes().empty());
}

} // namespace
} // namespace Corvel::Audio::PluginHost
