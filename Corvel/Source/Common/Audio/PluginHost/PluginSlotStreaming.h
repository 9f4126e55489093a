#pragma once

// The saved attributes a module-based plug-in slot writes after the common ones, and
// their reading back, shared by the plug-in formats; only the identifier differs.

#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Core/CCharString.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::PluginHost {

// Writes "type", "path", the identifier (through writeID(stream)), "savedState", the
// state under stateName when there is one, "pluginName" and "autoScaleEditor". Every
// write is attempted; a failed one leaves the rest saved.
template <class TWriteID>
void WritePluginSlot(Serialization::IWriteDataStream& stream, const char* typeName, const char* storedPath,
                     const TWriteID& writeID, const Serialization::ISerialize* state, const char* stateName,
                     const char* pluginName, bool autoScaleEditor)
{
    stream.WriteString("type", typeName);
    stream.WriteString("path", storedPath);
    writeID(stream);
    stream.WriteBool("savedState", state != nullptr);
    if (state != nullptr)
        stream.WriteObject(stateName, *state);
    stream.WriteString("pluginName", pluginName);
    stream.WriteBool("autoScaleEditor", autoScaleEditor);
}

// Reads the state into target under stateName, else under the plain name older
// documents used; no target is no failure.
bool ReadPluginState(const Serialization::IReadDataStream& stream, Serialization::IDeSerialize* target,
                     const char* stateName);

// Reads "savedState", then the state through readState() when it was saved (with no
// flag: only in a partial read), then "pluginName" (cleared when absent from a full
// read). True when the slot read whole (the flag was there, modulePathAndIDRead held
// and the state read) or the read is partial.
template <class TReadState>
bool ReadPluginSlotState(const Serialization::IReadDataStream& stream, bool modulePathAndIDRead,
                         const TReadState& readState, Core::CCharString& pluginName)
{
    const bool partial = stream.IsPartial();
    bool outcome = false;
    bool readIt = false;
    bool savedState = false;
    if (stream.ReadBool("savedState", savedState))
    {
        readIt = savedState;
        outcome = modulePathAndIDRead;
    }
    else
    {
        readIt = partial;
    }
    if (readIt && !readState())
        outcome = false;

    char* text = nullptr;
    if (stream.ReadString("pluginName", text))
        pluginName = text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
    else if (!partial)
        pluginName.Clear();

    return outcome || partial;
}

// The name a slot shows: the held plug-in's product name, else the name last saved,
// else the module's file name without extension.
Core::CCharString GetSlotPluginName(const Plugin::IAudioPlugin* plugin, const Core::CCharString& storedName,
                                    const char* modulePath);

} // namespace Corvel::Audio::PluginHost
