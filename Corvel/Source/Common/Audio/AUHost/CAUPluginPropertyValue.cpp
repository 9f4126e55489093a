/*
 * Keeps an Audio Unit slot's identifier, name and state consistent while its plug-in is loaded,
 * replaced, missing or streamed. Changes of the instance run through AttachAUAdapter: it rescues
 * the old state if no new adapter came, releases the old plug-in, installs the new one and replays
 * a kept state. LoadAUPlugin makes the adapter for it, and ReloadPlugin and DeSerialize build on
 * LoadAUPlugin. m_pKeptState carries the state across a reload and stands in for the plug-in when
 * saving without one.
 */
#include "Audio/AUHost/CAUPluginPropertyValue.h"

#include "Audio/AUHost/CAUPluginAdapter.h"
#include "Audio/AUHost/CAUStateData.h"
#include "Audio/PluginHost/InterfaceIDMatch.h"
#include "Audio/PluginHost/KeptPluginState.h"
#include "Audio/PluginHost/PluginSlotStreaming.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace Corvel::Audio::AUHost {

namespace {

using DataModel::Objects::IDelayLoadedPropertyValue;
using DataModel::Objects::IDynamicPropertyValue;
using PluginHost::IAudioPluginPropertyValue;

// The class is registered once for each interface it can be requested by, under the same class
// identifier.
[[maybe_unused]] const bool s_RegisteredAsValue = Runtime::RegisterObjectFactory(
    CAUPluginPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CAUPluginPropertyValue, IDynamicPropertyValue>::GetInstance());
[[maybe_unused]] const bool s_RegisteredAsSlot = Runtime::RegisterObjectFactory(
    CAUPluginPropertyValue::kClassID, IAudioPluginPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CAUPluginPropertyValue, IAudioPluginPropertyValue>::GetInstance());

using PluginHost::IsID;

// The codes travel as signed 32-bit values.
std::int32_t ToSaved(std::uint32_t code)
{
    // The bits are kept: 0x80000000 is written as -2147483648, and the cast in ReadCode gives
    // 0x80000000 back.
    return static_cast<std::int32_t>(code);
}

bool ReadCode(const Serialization::IReadDataStream& stream, const char* name, std::uint32_t& code)
{
    std::int32_t value = 0;
    if (!stream.ReadInt32(name, value))
        return false;
    code = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

Core::CCharString BuildAUStateName(const CAUComponentID& id)
{
    // Integers only: the text does not depend on the locale.
    char text[64];
    // The longest text is 6 + 3 * 10 + 2 = 38 characters, which fits the buffer. Serialize and
    // DeSerialize both find the state object by this name, so a change of format or order would
    // cut off states already saved.
    std::snprintf(text, sizeof(text), "plugin%u_%u_%u", static_cast<unsigned>(id.type),
                  static_cast<unsigned>(id.manufacturer), static_cast<unsigned>(id.subType));
    return Core::CCharString(text);
}

CAUPluginPropertyValue::CAUPluginPropertyValue() = default;

// The kept state is copied deeply, because each slot resets or replays its own without regard to
// the other.
CAUPluginPropertyValue::CAUPluginPropertyValue(const CAUPluginPropertyValue& other)
    : CAudioPluginPropertyValue(other)
    , m_ID(other.m_ID)
    , m_PluginName(other.m_PluginName)
    , m_DelayedLoad(other.m_DelayedLoad)
    , m_pKeptState(other.m_pKeptState != nullptr ? new CAUStateData(*other.m_pKeptState) : nullptr)
{
}

CAUPluginPropertyValue::~CAUPluginPropertyValue()
{
    m_pKeptState.reset();
    m_PluginName.Clear();
}

const void* CAUPluginPropertyValue::GetInterface(const char* interfaceID) const
{
    return const_cast<CAUPluginPropertyValue*>(this)->GetInterface(interfaceID);
}

void* CAUPluginPropertyValue::GetInterface(const char* interfaceID)
{
    // The untyped pointer must be exactly of this class, since Equals casts it straight back; a
    // base's address may differ.
    if (IsID(interfaceID, kClassID))
        return this;
    if (IsID(interfaceID, IDelayLoadedPropertyValue::kInterfaceID))
        return IsDelayLoadPending() ? static_cast<IDelayLoadedPropertyValue*>(this) : nullptr;
    return CAudioPluginPropertyValue::GetInterface(interfaceID);
}

IDynamicPropertyValue* CAUPluginPropertyValue::Clone() const
{
    try
    {
        return new CAUPluginPropertyValue(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool CAUPluginPropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::Equals(other))
        return false;
    const auto* slot = static_cast<const CAUPluginPropertyValue*>(other.GetInterface(kClassID));
    return slot != nullptr && slot->m_ID == m_ID;
}

Core::CCharString CAUPluginPropertyValue::GetPluginName() const
{
    if (const Plugin::IAudioPlugin* plugin = GetHeldPlugin())
        return Core::CCharString(plugin->GetProductInfo().GetName());
    return m_PluginName;
}

void CAUPluginPropertyValue::ReloadPlugin()
{
    // Both are replaced on the way.
    const CAUComponentID id = m_ID;
    const Core::CCharString name(m_PluginName);
    // Attaching nothing under the slot's own identifier stores the running instance's state and
    // releases the instance. The load that follows sees the same identifier, leaves that state in
    // place and replays it into the new instance.
    AttachAUAdapter(nullptr, id);
    LoadAUPlugin(id, name.GetString());
}

Core::ICommand* CAUPluginPropertyValue::CreateDelayLoadHandler(Core::TIArgCommand<IDynamicPropertyValue*>*)
{
    return nullptr;
}

bool CAUPluginPropertyValue::IsDelayLoadPending() const
{
    return m_DelayedLoad && !HasPlugin();
}

void CAUPluginPropertyValue::ConnectPreferences(const Runtime::INamedObjectsFactory&) {}

void CAUPluginPropertyValue::DisconnectPreferences() {}

bool CAUPluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = SaveCommonAttributes(stream);
    // The write stands before "&& ok", so that it is still made after an earlier one failed.
    ok = stream.WriteString("type", kTypeName) && ok;
    ok = stream.WriteString("pluginName", m_PluginName.GetString()) && ok;
    ok = stream.WriteInt32("pluginID.type", ToSaved(m_ID.type)) && ok;
    ok = stream.WriteInt32("pluginID.subType", ToSaved(m_ID.subType)) && ok;
    ok = stream.WriteInt32("pluginID.manufacturer", ToSaved(m_ID.manufacturer)) && ok;

    const Serialization::ISerialize* state = PluginHost::GetStateToSave(GetHeldPlugin(), m_pKeptState);
    stream.WriteBool("savedState", state != nullptr);
    if (state != nullptr)
        ok = stream.WriteObject(BuildAUStateName(m_ID).GetString(), *state) && ok;
    return ok;
}

// Restores the slot in a fixed order: common attributes, name, identifier, then the state. A
// partial stream may leave out values, which then stay as they are, and it gives true in the end;
// a complete stream has to hold them all.
bool CAUPluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    const bool changed = LoadCommonAttributes(stream);

    char* text = nullptr;
    const bool typeRead = stream.ReadString("type", text);
    // Only the presence of "type" counts towards the result; its text is dropped.
    delete[] text;

    text = nullptr;
    const bool nameRead = stream.ReadString("pluginName", text);
    if (nameRead)
        m_PluginName = text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
    else if (!partial)
        m_PluginName.Clear();

    // Starting from the current identifier lets a partial stream that holds only
    // "pluginID.subType" change that code and keep the other two.
    CAUComponentID id = m_ID;
    // Each read is made; a missing code leaves the slot's own.
    const bool typeCodeRead = ReadCode(stream, "pluginID.type", id.type);
    const bool subTypeRead = ReadCode(stream, "pluginID.subType", id.subType);
    const bool manufacturerRead = ReadCode(stream, "pluginID.manufacturer", id.manufacturer);
    const bool idRead = typeCodeRead && subTypeRead && manufacturerRead;
    bool reload = changed;
    if (!(id == m_ID))
    {
        // The identifier changes through the load, so that the old instance's state is not
        // kept as the new component's, nor an old kept state replayed into it.
        const Core::CCharString name(m_PluginName);
        // The load sets m_ID even when no instance can be made, so the state name built further
        // down is already that of the new component.
        LoadAUPlugin(id, name.GetString());
        reload = false;
    }
    // The settings changed: the instance is made again, with its state.
    if (HasPlugin() && reload && GetRequestedConfig().sampleRate > 0.0)
        ReloadPlugin();

    bool ok = typeRead && nameRead && idRead;
    bool savedState = false;
    if (stream.ReadBool("savedState", savedState))
    {
        // The slot was saved without a state, so there is no state object to look for.
        if (!savedState)
            return ok || partial;
    }
    else
    {
        if (!partial)
            return false;
        ok = false;
    }

    // The state goes to the instance if there is one, else to the kept state, so that a missing
    // plug-in's data survives the next save. With neither, it is not read and does not affect the
    // result.
    Serialization::IDeSerialize* target = GetHeldPlugin();
    if (target == nullptr)
        target = m_pKeptState.get();
    if (target != nullptr)
        ok = PluginHost::ReadPluginState(stream, target, BuildAUStateName(m_ID).GetString()) && ok;
    return ok || partial;
}

bool CAUPluginPropertyValue::LoadAUPlugin(const CAUComponentID& id, const char* name)
{
    // Both may be our own.
    const CAUComponentID newID = id;
    const Core::CCharString newName(name != nullptr ? name : "");
    CAUPluginAdapter* adapter = CreateAUPluginAdapter(newID);
    m_DelayedLoad = false;
    // This has to be compared before AttachAUAdapter overwrites m_ID.
    const bool sameID = newID == m_ID;
    // Another component's state must not reach the new instance.
    if (adapter != nullptr && !sameID)
        m_pKeptState.reset();
    // For the same component the stored name stays; for another the caller's name is what a
    // missing plug-in will show. AttachAUAdapter replaces either with the product name once there
    // is an adapter.
    if (!sameID)
        m_PluginName = newName;
    AttachAUAdapter(adapter, newID);
    return HasPlugin() || m_DelayedLoad;
}

// Without an adapter the state must be kept before the plug-in is released, because it is read
// from the held plug-in, and before m_ID changes, because the comparison needs the old identifier.
void CAUPluginPropertyValue::AttachAUAdapter(CAUPluginAdapter* adapter, const CAUComponentID& id)
{
    // The argument may refer to m_ID itself, so it is copied first.
    const CAUComponentID newID = id;
    if (adapter == nullptr)
    {
        if (newID.IsZero())
            m_pKeptState.reset(); // an empty slot keeps nothing
        else
            PluginHost::KeepPluginState(m_pKeptState, GetHeldPlugin(), newID == m_ID);
    }
    m_ID = newID;
    ReleasePlugin();
    if (adapter == nullptr)
        return;

    m_PluginName = adapter->GetProductInfo().GetName();
    if (!SetPlugin(adapter))
        return;
    // PreparePlugin does nothing until the slot knows a sample rate.
    PreparePlugin(!PluginHost::HoldsKeptState(m_pKeptState));
    // The replay comes last, as it needs the new plug-in to be held by the slot.
    PluginHost::ReplayKeptState(m_pKeptState, GetHeldPlugin());
}

} // namespace Corvel::Audio::AUHost
