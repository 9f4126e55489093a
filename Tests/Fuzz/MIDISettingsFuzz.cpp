// Stored MIDI settings: the controller setting (older versions too, with either
// automation default), the action trigger and the routing table, read from a
// complete or partial document. What one read gives is stored and read back into
// a fresh object, which must store the same way; the routing table keeps its
// documented order and never holds an invalid connection.
//
// Input: one byte of choices (bits 0-1 the setting, bits 2-3 the value layout,
// bit 4 a partial view, bit 5 the automation default), then the document text.

#include "Audio/MIDI/CInputMIDICCSetting.h"
#include "Audio/MIDI/CMIDIActionTriggerSetting.h"
#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CMIDIRoutingTable.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

using namespace Corvel;
using Audio::MIDI::CMIDIRoutingTable;

namespace {

// Stores the object, reads the stored form into a fresh one and stores that again.
template <class T, class... Arguments>
void ExpectStableStoredForm(const T& object, std::int32_t mode, Arguments... arguments)
{
    bool written = false;
    const std::string first = Fuzz::WriteDocument(object, mode, &written);
    if (!written)
        return;
    Serialization::CXmlDataObject stored("state", mode);
    Fuzz::Check(stored.LoadFromString(first.c_str()), "a stored setting loads");
    T reread(arguments...);
    Fuzz::Check(reread.DeSerialize(stored), "a stored setting reads back");
    Fuzz::CheckSame(first, Fuzz::WriteDocument(reread, mode), "a setting read back stores the same");
}

void CheckTable(const CMIDIRoutingTable& table)
{
    const auto& connections = table.GetConnections();
    for (auto it = connections.begin(); it != connections.end(); ++it)
    {
        Fuzz::Check(!it->IsInvalid(), "the table holds no invalid connection");
        const auto next = std::next(it);
        if (next != connections.end())
            Fuzz::Check(*it < *next, "the table is kept in ascending order without duplicates");
    }
}

void ExerciseTable(CMIDIRoutingTable& table, std::int32_t mode)
{
    CheckTable(table);
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(table.Clone());
    Fuzz::Check(clone != nullptr && clone->Equals(table), "a clone equals its table");
    ExpectStableStoredForm(table, mode);

    // Editing with the stored connections as patterns and as new routes.
    CMIDIRoutingTable edited(table);
    for (const auto& connection : table.GetConnections())
    {
        CMIDIRoutingTable::MIDIConnection allChannels = connection;
        allChannels.channel = 0;
        edited.AddConnection(allChannels);
        CheckTable(edited);
        edited.RemoveConnections(connection);
        CheckTable(edited);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "state", 2);
    if (!input.loaded)
        return 0;
    const std::int32_t mode = input.mode;
    const bool partial = (input.choice & 16) != 0;
    const bool automationDefault = (input.choice & 32) != 0;
    Serialization::CXmlDataObject& document = input.document;
    const Test::CPartialStreamView view(document, partial);

    switch (input.choice & 3)
    {
    case 0:
    {
        Audio::Plugin::CMIDICCSetting setting(automationDefault);
        setting.DeSerialize(view);
        ExpectStableStoredForm(setting, mode, automationDefault);
        const Audio::Plugin::CMIDICCSetting copy(static_cast<const Audio::Plugin::IMIDICCSetting&>(setting));
        break;
    }
    case 1:
    {
        Audio::Plugin::CInputMIDICCSetting setting;
        setting.DeSerialize(view);
        ExpectStableStoredForm(setting, mode);
        break;
    }
    case 2:
    {
        Audio::Plugin::CMIDIActionTriggerSetting setting;
        setting.DeSerialize(view);
        ExpectStableStoredForm(setting, mode);
        break;
    }
    case 3:
    {
        CMIDIRoutingTable table;
        table.AddConnection(CMIDIRoutingTable::MIDIConnection(0, 0, 1, 0, 0));
        if (table.DeSerialize(view))
            ExerciseTable(table, mode);
        else
            CheckTable(table);
        break;
    }
    }
    return 0;
}
