#pragma once

// Slots of the module formats whose plug-in is missing: a session document naming a plug-in
// that is not installed, what a saved slot holds of that plug-in, and the round trip of
// saving, reloading and saving again that must keep it.

#include "DataModel/IDynamicPropertyValue.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Audio/PluginHost/SlotTextSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport {

// How one format names its plug-in in a slot and writes a plug-in state, and its slot and
// kept-state objects.
struct CMissingSlotFormat
{
    const char* name;
    const char* typeName;
    std::string stateName;
    // The values that name the plug-in, and their names for reading them back.
    void (*writeID)(Serialization::IWriteDataStream& stream);
    std::vector<std::string> idNames;
    void (*writeState)(Serialization::IWriteDataStream& stream);
    DataModel::Objects::IDynamicPropertyValue* (*makeSlot)();
    Serialization::ISerializable* (*makeKeptState)();
};

inline std::string ReadSlotText(const Serialization::IReadDataStream& stream, const char* name)
{
    char* value = nullptr;
    if (!stream.ReadString(name, value) || value == nullptr)
        return "<absent>";
    std::string result(value);
    delete[] value;
    return result;
}

// A session document whose slot names a plug-in that is not installed.
inline std::string MissingSlotDocument(const CMissingSlotFormat& format, bool savedState)
{
    struct CStateWriter : Serialization::ISerialize
    {
        explicit CStateWriter(const CMissingSlotFormat& f)
            : format(f)
        {
        }
        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            format.writeState(stream);
            return true;
        }
        const CMissingSlotFormat& format;
    };
    Serialization::CXmlDataObject xml("Slot");
    xml.WriteString("type", format.typeName);
    format.writeID(xml);
    xml.WriteBool("savedState", savedState);
    if (savedState)
        xml.WriteObject(format.stateName.c_str(), CStateWriter(format));
    xml.WriteString("pluginName", "Qzxv Deluxe");
    char* text = nullptr;
    EXPECT_TRUE(xml.SaveToString(text));
    std::string result(text != nullptr ? text : "");
    delete[] text;
    return result;
}

// What a saved slot holds of its plug-in; the state as the format keeps it.
struct CMissingSlotHolding
{
    std::string id;
    bool savedState = false;
    std::string state = "<absent>";
    std::string pluginName;

    bool operator==(const CMissingSlotHolding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CMissingSlotHolding& h)
{
    return out << "id=" << h.id << " savedState=" << h.savedState << " state=" << h.state << " name=" << h.pluginName;
}

inline CMissingSlotHolding HoldingOf(const CMissingSlotFormat& format, const std::string& text)
{
    Serialization::CXmlDataObject xml("Slot");
    EXPECT_TRUE(xml.LoadFromString(text.c_str()));
    CMissingSlotHolding holding;
    for (const std::string& name : format.idNames)
        holding.id += name + "=" + ReadSlotText(xml, name.c_str()) + " ";
    xml.ReadBool("savedState", holding.savedState);
    holding.pluginName = ReadSlotText(xml, "pluginName");

    struct CStateRecorder : Serialization::IDeSerialize
    {
        explicit CStateRecorder(const CMissingSlotFormat& f)
            : format(f)
        {
        }
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            std::unique_ptr<Serialization::ISerializable> kept(format.makeKeptState());
            const bool read = kept->DeSerialize(stream);
            Serialization::CXmlDataObject out("State");
            kept->Serialize(out);
            char* saved = nullptr;
            out.SaveToString(saved);
            text = std::string(read ? "" : "<refused> ") + (saved != nullptr ? saved : "");
            delete[] saved;
            return true;
        }
        const CMissingSlotFormat& format;
        std::string text = "<absent>";
    } recorder(format);
    xml.ReadObject(format.stateName.c_str(), recorder);
    holding.state = recorder.text;
    return holding;
}

// A slot read from a session document whose plug-in is missing, with and without a saved
// state, is saved, read into a new slot and saved again: what the session held survives,
// and the second save writes what the first did.
inline void ExpectSaveReloadAndSaveAgainKeepWhatTheSessionHeld(const CMissingSlotFormat& format)
{
    for (const bool savedState : {false, true})
    {
        SCOPED_TRACE(std::string(format.name) + (savedState ? ", with a saved state" : ", without a saved state"));
        const std::string first = MissingSlotDocument(format, savedState);
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> session(format.makeSlot());
        EXPECT_TRUE(LoadText(*session, first));
        const std::string second = SaveText(*session);

        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> next(format.makeSlot());
        EXPECT_TRUE(LoadText(*next, second));
        const std::string third = SaveText(*next);
        EXPECT_EQ(HoldingOf(format, third), HoldingOf(format, first));
        EXPECT_EQ(third, second);
    }
}

} // namespace Corvel::Audio::PluginHost::TestSupport
