/*
 * Builds the MIDI input and output submenus of a slot's menu and carries out their items. The
 * routing table in m_pMIDIRoutingProperty is the shared state: AddMIDIMenus reads it to set the
 * check marks, and the handlers change a copy through ChangeRoutes and write it back when it
 * differs. Port indexes are positions in the port lists of the config, and port -1 in a menu item
 * stands for the whole list. Without a routing table or a slot index there are no menus and no
 * changes.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "Audio/MIDI/CMIDIRoutingTable.h"
#include "Audio/PluginHost/Actions/TSlotMenuArgItem.h"
#include "GUI/IMenu.h"

#include <memory>
#include <vector>

namespace Corvel::Audio::PluginHost {

namespace {

using Connection = MIDI::CMIDIRoutingTable::MIDIConnection;

// Values for the type fields of a connection: in the routes made here one end is an editor port
// and the other is the slot.
constexpr std::int32_t kEditorPort = 0;
constexpr std::int32_t kSlot = 1;
constexpr std::int32_t kChannels = 16;

// Null when there is no property or its value is not a routing table. The result points into the
// property's current value, so fetch it again after a write.
const MIDI::CMIDIRoutingTable* GetTable(const CLoadAudioPluginAction::ICustomProperty* property)
{
    if (property == nullptr)
        return nullptr;
    return static_cast<const MIDI::CMIDIRoutingTable*>(
        property->GetValue().GetInterface(MIDI::CMIDIRoutingTable::kClassID));
}

// Per input port: routed at all, and by channel (0: all channels).
struct CInputFlags
{
    bool routed = false;
    // One element more than there are channels, so channels 1 to 16 index directly and 0 is left
    // for the all-channels route.
    bool channels[kChannels + 1] = {};
};

void WriteTable(CLoadAudioPluginAction::ICustomProperty& property, const MIDI::CMIDIRoutingTable& table)
{
    property.BeginCapture();
    property.SetValue(table);
    property.EndCapture();
}

// On a copy of the table: adds the connections route(j) for j from first up to end, or
// removes those matching route(0); the copy is written only when something changed.
template <class Route>
void ChangeRoutes(CLoadAudioPluginAction::ICustomProperty* property, std::int32_t slotIndex, bool add,
                  std::int32_t first, std::int32_t end, Route route)
{
    const MIDI::CMIDIRoutingTable* table = GetTable(property);
    if (table == nullptr || slotIndex == -1)
        return;
    MIDI::CMIDIRoutingTable copy(*table);
    bool changed = false;
    // The call stands left of ||, so it runs for each j even once changed is true; the other way
    // round, adding would stop after the first new connection. Removing makes one call with
    // route(0), and first and end play no part.
    if (add)
        for (std::int32_t j = first; j < end; ++j)
            changed = copy.AddConnection(route(j)) || changed;
    else
        changed = copy.RemoveConnections(route(0));
    if (changed)
        WriteTable(*property, copy);
}

} // namespace

void CLoadAudioPluginAction::AddMIDIMenus(GUI::IMenu& menu)
{
    const MIDI::CMIDIRoutingTable* table = GetTable(m_pMIDIRoutingProperty);
    if (table == nullptr || m_SlotIndex == -1)
        return;
    const auto inputs = static_cast<std::int32_t>(m_Config.midiInputPorts.size());
    const auto outputs = static_cast<std::int32_t>(m_Config.midiOutputPorts.size());
    std::vector<CInputFlags> in(static_cast<std::size_t>(inputs));
    std::vector<bool> out(static_cast<std::size_t>(outputs), false);
    // A route from input port 1 on channel 5 to this slot sets in[1].routed and in[1].channels[5].
    // Port indexes are checked against the lists because a stored index beyond them would reach
    // outside the vectors.
    for (const Connection& c : table->GetConnections())
    {
        if (c.destinationType == kSlot && c.destinationIndex == m_SlotIndex && c.sourceIndex >= 0 && c.sourceIndex < inputs)
        {
            CInputFlags& flags = in[static_cast<std::size_t>(c.sourceIndex)];
            flags.routed = true;
            if (c.channel >= 0 && c.channel <= kChannels)
                flags.channels[c.channel] = true;
        }
        if (c.sourceType == kSlot && c.sourceIndex == m_SlotIndex && c.destinationIndex >= 0 && c.destinationIndex < outputs)
            out[static_cast<std::size_t>(c.destinationIndex)] = true;
    }
    if (inputs > 0)
        if (GUI::IMenu* sub = NewSubMenu("MIDI Input"))
        {
            // With no ports the value of all would stay true; the inputs > 0 test above rules that
            // out.
            bool any = false;
            bool all = true;
            for (const CInputFlags& flags : in)
            {
                any = any || flags.routed;
                all = all && flags.routed;
            }
            AddCheckedMenuItem(*sub, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnMIDIInputOff, MIDIInSpec{-1, 0}, "None"), !any);
            AddCheckedMenuItem(*sub, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnMIDIInputOn, MIDIInSpec{-1, 0}, "All Inputs"), all);
            sub->AddSeparator();
            Core::CCharString text;
            for (std::int32_t k = 0; k < inputs; ++k)
            {
                const CInputFlags& flags = in[static_cast<std::size_t>(k)];
                GUI::IMenu* port = NewSubMenu(m_Config.midiInputPorts[static_cast<std::size_t>(k)]);
                if (port == nullptr)
                    continue;
                AddCheckedMenuItem(*port, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnMIDIInputOff, MIDIInSpec{k, 0}, "None"),
                           !flags.routed);
                // Checked for a route with channel 0. A port routed just by single channels has
                // its submenu checked, but neither this item nor "None".
                AddCheckedMenuItem(*port,
                           MakeArgMenuItem(this, &CLoadAudioPluginAction::OnMIDIInputOn, MIDIInSpec{k, 0}, "All Channels"),
                           flags.channels[0]);
                port->AddSeparator();
                for (std::int32_t c = 1; c <= kChannels; ++c)
                {
                    text.Format("Channel %d", c);
                    const bool set = flags.channels[c];
                    // A checked channel gets the Off handler and an unchecked one the On handler,
                    // so choosing an item toggles it.
                    AddCheckedMenuItem(*port,
                               MakeArgMenuItem(this, set ? &CLoadAudioPluginAction::OnMIDIInputOff
                                                         : &CLoadAudioPluginAction::OnMIDIInputOn,
                                               MIDIInSpec{k, c}, text.GetString()),
                               set);
                }
                const int index = sub->AddSubMenu(port, true);
                sub->SetItemChecked(index, flags.routed);
            }
            const int index = menu.AddSubMenu(sub, true);
            menu.SetItemChecked(index, any);
        }
    if (outputs > 0)
        if (GUI::IMenu* sub = NewSubMenu("MIDI Output"))
        {
            bool any = false;
            bool all = true;
            for (bool routed : out)
            {
                any = any || routed;
                all = all && routed;
            }
            AddCheckedMenuItem(*sub, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnMIDIOutputOff, -1, "None"), !any);
            AddCheckedMenuItem(*sub, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnMIDIOutputOn, -1, "All Outputs"), all);
            sub->AddSeparator();
            for (std::int32_t i = 0; i < outputs; ++i)
            {
                const bool routed = out[static_cast<std::size_t>(i)];
                // Outputs have no channel level, so the item itself toggles the port.
                AddCheckedMenuItem(*sub,
                           MakeArgMenuItem(this, routed ? &CLoadAudioPluginAction::OnMIDIOutputOff
                                                        : &CLoadAudioPluginAction::OnMIDIOutputOn,
                                           static_cast<int>(i), m_Config.midiOutputPorts[static_cast<std::size_t>(i)]),
                           routed);
            }
            const int index = menu.AddSubMenu(sub, true);
            menu.SetItemChecked(index, any);
        }
}

// The lambda ignores its index: one pattern goes to RemoveConnections, with the port -1 of the top
// "None" item and the channel 0 of a port's "None" passed on unchanged.
void CLoadAudioPluginAction::OnMIDIInputOff(MIDIInSpec spec)
{
    ChangeRoutes(m_pMIDIRoutingProperty, m_SlotIndex, false, 0, 0,
                 [&](std::int32_t) { return Connection(kEditorPort, spec.port, kSlot, m_SlotIndex, spec.channel); });
}

// Port -1 adds a route from each configured input: with three ports the range is 0 up to 3, while
// port 2 alone gives 2 up to 3. The whole range shares one channel, which is 0 for the "All
// Inputs" and "All Channels" items.
void CLoadAudioPluginAction::OnMIDIInputOn(MIDIInSpec spec)
{
    const auto inputs = static_cast<std::int32_t>(m_Config.midiInputPorts.size());
    ChangeRoutes(m_pMIDIRoutingProperty, m_SlotIndex, true, spec.port == -1 ? 0 : spec.port,
                 spec.port == -1 ? inputs : spec.port + 1,
                 [&](std::int32_t j) { return Connection(kEditorPort, j, kSlot, m_SlotIndex, spec.channel); });
}

void CLoadAudioPluginAction::OnMIDIOutputOff(int port)
{
    ChangeRoutes(m_pMIDIRoutingProperty, m_SlotIndex, false, 0, 0,
                 [&](std::int32_t) { return Connection(kSlot, m_SlotIndex, kEditorPort, port, 0); });
}

// Same range rule as for inputs, but taken from the output port list and with the channel fixed at
// 0.
void CLoadAudioPluginAction::OnMIDIOutputOn(int port)
{
    const auto outputs = static_cast<std::int32_t>(m_Config.midiOutputPorts.size());
    ChangeRoutes(m_pMIDIRoutingProperty, m_SlotIndex, true, port == -1 ? 0 : port, port == -1 ? outputs : port + 1,
                 [&](std::int32_t j) { return Connection(kSlot, m_SlotIndex, kEditorPort, j, 0); });
}

} // namespace Corvel::Audio::PluginHost
