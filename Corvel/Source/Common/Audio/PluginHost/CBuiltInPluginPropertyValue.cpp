/*
 * Keeps a plug-in slot usable whether or not its plug-in can be created: the state comes from the
 * held instance or, without one, from a pending XML text. SetPluginID creates the instance and
 * passes it to LoadPlugin, which swaps it in, replays the pending text and prepares it if a sample
 * rate is known. ReloadPlugin takes the same path after a first pass without a plug-in that
 * captures the state. DeSerialize depends on its reading order: settings, identifier, state, name.
 * SetPluginID and LoadPlugin compare the identifier by address, so m_PluginID's own buffer stands
 * for "unchanged".
 */
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"

#include "Core/Base64.h"
#include "Core/CNamedAttributes.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

using DataModel::Objects::IDynamicPropertyValue;
using CHostControllerLockedItem = Core::MTRefCountItem<CBuiltInPluginPropertyValue::ConstParam&,
                                                       Core::OwnedPtr<CBuiltInPluginPropertyValue::ConstParam>>;

// The flag exists so that registration runs during static initialisation; each interface has its
// own entry and its own factory.
[[maybe_unused]] const bool s_RegisteredAsValue = Runtime::RegisterObjectFactory(
    CBuiltInPluginPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CBuiltInPluginPropertyValue, IDynamicPropertyValue>::GetInstance());
[[maybe_unused]] const bool s_RegisteredAsSlot = Runtime::RegisterObjectFactory(
    CBuiltInPluginPropertyValue::kClassID, IAudioPluginPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CBuiltInPluginPropertyValue, IAudioPluginPropertyValue>::GetInstance());

// The root element of the documents that carry a built-in plug-in's state.
constexpr const char* kStateRoot = "Root";

bool IsPresetContext(const Containers::IConstNamedAttributes* context)
{
    if (context == nullptr)
        return false;
    const char* kind = context->GetValue("ApplicativeContext");
    return kind != nullptr && std::strcmp(kind, "Preset") == 0;
}

// Takes over a new[] text a stream handed out.
Core::CCharString AdoptText(char* text)
{
    return text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
}

} // namespace

CBuiltInPluginPropertyValue::CBuiltInPluginPropertyValue() = default;

// The reference is added in the body, after the members are copied: if copying the pending text
// throws, this object's destructor does not run, and no reference is left behind.
CBuiltInPluginPropertyValue::CBuiltInPluginPropertyValue(const CBuiltInPluginPropertyValue& other)
    : CAudioPluginPropertyValue(other)
    , m_PluginName(other.m_PluginName)
    , m_PluginID(other.m_PluginID)
    , m_pPendingState(other.m_pPendingState ? new Core::CCharString(*other.m_pPendingState) : nullptr)
    , m_pHostControllerLocked(other.m_pHostControllerLocked)
    , m_pPluginContext(other.m_pPluginContext)
{
    if (m_pHostControllerLocked != nullptr)
        m_pHostControllerLocked->AddRef();
}

CBuiltInPluginPropertyValue::~CBuiltInPluginPropertyValue()
{
    m_pPendingState.reset();
    ReleaseHostControllerLocked();
}

const void* CBuiltInPluginPropertyValue::GetInterface(const char* interfaceID) const
{
    return const_cast<CBuiltInPluginPropertyValue*>(this)->GetInterface(interfaceID);
}

void* CBuiltInPluginPropertyValue::GetInterface(const char* interfaceID)
{
    if (interfaceID != nullptr && std::strcmp(interfaceID, kClassID) == 0)
        return this;
    return CAudioPluginPropertyValue::GetInterface(interfaceID);
}

IDynamicPropertyValue* CBuiltInPluginPropertyValue::Clone() const
{
    try
    {
        return new CBuiltInPluginPropertyValue(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

Core::CCharString CBuiltInPluginPropertyValue::GetPluginName() const
{
    // A held plug-in wins over the stored name, so a name read from a stream shows only while the
    // slot is empty.
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
        return Core::CCharString(plugin->GetProductInfo().GetName());
    return m_PluginName;
}

void CBuiltInPluginPropertyValue::ConnectMetadata(const Runtime::INamedObjectsFactory& metadata)
{
    CAudioPluginPropertyValue::ConnectMetadata(metadata);
    ReleaseHostControllerLocked();
    auto* parameter = static_cast<ConstParam*>(
        metadata.CreateObject("host_controller_locked", DataModel::ModelInterfaceIDs::kConstParam, nullptr));
    if (parameter == nullptr)
        return;
    // The holder owns the parameter once it exists. If it cannot be allocated, the parameter goes
    // back to the factory that made it and is deleted here only when the factory declines it.
    m_pHostControllerLocked = new (std::nothrow) CHostControllerLockedItem(parameter);
    if (m_pHostControllerLocked == nullptr &&
        !metadata.DestroyObject(parameter, DataModel::ModelInterfaceIDs::kConstParam))
        delete parameter;
}

void CBuiltInPluginPropertyValue::DisconnectMetadata()
{
    CAudioPluginPropertyValue::DisconnectMetadata();
    ReleaseHostControllerLocked();
}

// The first call turns the running plug-in's state into pending text and releases the instance;
// the second creates a new one that reads the text back. If creation fails, the text stays pending
// and Serialize still writes it.
void CBuiltInPluginPropertyValue::ReloadPlugin()
{
    // The stored identifier itself, so that the state taken from the old instance is
    // restored into the new one.
    LoadPlugin(nullptr, m_PluginID.GetString());
    SetPluginID(m_PluginID.GetString());
}

void CBuiltInPluginPropertyValue::ConnectPreferences(const Runtime::INamedObjectsFactory&) {}

void CBuiltInPluginPropertyValue::DisconnectPreferences() {}

bool CBuiltInPluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Every write is attempted; a failed one leaves the rest of the slot saved.
    SaveCommonAttributes(stream);
    stream.WriteString("type", "Builtin");
    stream.WriteString("pluginID", m_PluginID.GetString());
    stream.WriteBool("savedState", GetHeldPlugin() != nullptr || m_pPendingState != nullptr);
    const Core::CCharString stateName = GetStateAttributeName(m_PluginID.GetString());
    if (GetHeldPlugin() != nullptr)
    {
        Core::CCharString state;
        if (SavePluginState(state))
            stream.WriteString(stateName.GetString(), state.GetString());
    }
    else if (m_pPendingState != nullptr)
    {
        stream.WriteString(stateName.GetString(), m_pPendingState->GetString());
    }
    stream.WriteString("pluginName", GetPluginName().GetString());
    return true;
}

bool CBuiltInPluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    bool changed = LoadCommonAttributes(stream);
    bool ok = true;

    char* text = nullptr;
    if (stream.ReadString("type", text))
        AdoptText(text);
    else
        ok = false;

    text = nullptr;
    if (stream.ReadString("pluginID", text))
    {
        const Core::CCharString id = AdoptText(text);
        // Compared by content: reading the identifier already in use keeps the instance and goes
        // on to feed it the new state.
        if (!(m_PluginID == id))
        {
            // The new plug-in is made with the settings just read.
            SetPluginID(id.GetString());
            changed = false;
        }
    }
    else
    {
        ok = false;
    }

    // Changed settings under the same identifier call for a new instance, made before the state is
    // read so that the state reaches that one.
    if (GetHeldPlugin() != nullptr && changed && GetRequestedConfig().sampleRate > 0.0)
        ReloadPlugin();

    bool savedState = false;
    bool readState = true;
    if (stream.ReadBool("savedState", savedState))
    {
        readState = savedState;
    }
    else
    {
        ok = false;
        // A partial stream may carry the state without the flag, so reading is still tried; a full
        // stream without the flag skips it.
        readState = partial;
    }

    if (readState)
    {
        text = nullptr;
        // The attribute name is derived from the identifier, so this has to follow the reading of
        // "pluginID".
        const Core::CCharString stateName = GetStateAttributeName(m_PluginID.GetString());
        if (!stream.ReadString(stateName.GetString(), text))
        {
            ok = false;
        }
        else
        {
            const Core::CCharString state = AdoptText(text);
            if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
            {
                Serialization::CXmlDataObject document(kStateRoot, 0);
                if (document.LoadFromString(state.GetString()))
                {
                    Containers::CNamedAttributes context;
                    // The lock is passed on only for a preset loaded while the controller is
                    // locked. The context is a local, so the document's pointer to it serves just
                    // the DeSerialize call below.
                    if (IsPresetContext(stream.GetContext()) && IsHostControllerLocked())
                    {
                        context.SetValue("host_controller_locked", "true");
                        document.SetContext(&context);
                    }
                    // The call stands before ok so that an earlier failure does not skip it.
                    ok = plugin->DeSerialize(document) && ok;
                }
                else
                {
                    ok = false;
                }
            }
            else if (m_pPendingState != nullptr)
            {
                // Kept byte for byte, to be written back while the plug-in is missing.
                *m_pPendingState = state;
            }
        }
    }

    // Read last, because SetPluginID and LoadPlugin overwrite the name. A partial stream without
    // the attribute leaves the name as it is.
    text = nullptr;
    if (stream.ReadString("pluginName", text))
        m_PluginName = AdoptText(text);
    else if (!partial)
        m_PluginName = "";

    return ok || partial;
}

// Creation comes first, because its outcome decides whether the pending text is dropped. An
// identifier for which no plug-in could be created is still stored, null as "", and the result is
// then false.
bool CBuiltInPluginPropertyValue::SetPluginID(const char* id)
{
    auto* plugin = static_cast<Plugin::IAudioPlugin*>(
        id != nullptr ? Runtime::CreateObject(id, Plugin::IAudioPlugin::kInterfaceID) : nullptr);
    // Only ReloadPlugin passes the stored identifier itself: another caller chooses a
    // plug-in afresh, even with an equal text, and a previous plug-in's state must not
    // reach it.
    if (id != m_PluginID.GetString())
    {
        if (plugin != nullptr)
            m_pPendingState.reset();
        m_PluginName = "";
    }
    LoadPlugin(plugin, id);
    return GetHeldPlugin() != nullptr;
}

void CBuiltInPluginPropertyValue::LoadPlugin(Plugin::IAudioPlugin* plugin, const char* id, void* context)
{
    if (plugin == nullptr)
    {
        // A non-null text, even an empty one, marks the slot as waiting for its plug-in and gives
        // DeSerialize a place to keep the state it reads.
        if (m_pPendingState == nullptr)
            m_pPendingState.reset(new (std::nothrow) Core::CCharString());
        Core::CCharString state;
        // Has to run before ReleasePlugin, while the instance can still be serialized. A failed
        // save keeps the text already there.
        if (m_pPendingState != nullptr && GetHeldPlugin() != nullptr && SavePluginState(state))
            *m_pPendingState = state;
    }
    // Tests the address, not the text: when id is the member's own buffer, the string must not be
    // assigned from itself.
    if (id != m_PluginID.GetString())
        m_PluginID = id != nullptr ? id : "";
    ReleasePlugin();
    m_pPluginContext = nullptr;
    if (plugin == nullptr)
        return;

    m_PluginName = plugin->GetProductInfo().GetName();
    if (!SetPlugin(plugin))
        return;
    m_pPluginContext = context;
    if (m_pPendingState != nullptr)
    {
        // The state goes in before PreparePlugin, so the plug-in is prepared with its restored
        // settings.
        Serialization::CXmlDataObject document(kStateRoot, 0);
        if (document.LoadFromString(m_pPendingState->GetString()))
            GetHeldPlugin()->DeSerialize(document);
        // Dropped whether or not it could be parsed: from here on the held plug-in supplies the
        // state to save.
        m_pPendingState.reset();
    }
    if (GetRequestedConfig().sampleRate > 0.0)
        PreparePlugin(false);
}

Core::CCharString CBuiltInPluginPropertyValue::GetStateAttributeName(const char* id)
{
    Core::CCharString text("plugin");
    // With the identifier in the name, a state saved for one plug-in is not picked up under
    // another's identifier. A null identifier encodes just "plugin".
    text.Append(id != nullptr ? id : "");
    char* encoded = Core::Base64EncodeIdentifier(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    return AdoptText(encoded);
}

bool CBuiltInPluginPropertyValue::SavePluginState(Core::CCharString& text) const
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (plugin == nullptr)
        return false;
    Serialization::CXmlDataObject document(kStateRoot, 0);
    if (!plugin->Serialize(document))
        return false;
    char* saved = nullptr;
    if (!document.SaveToString(saved))
        return false;
    text = AdoptText(saved);
    return true;
}

// Gives up this slot's own reference; copies of the slot hold theirs. Nulling the pointer lets the
// connect, disconnect and destructor paths call this repeatedly.
void CBuiltInPluginPropertyValue::ReleaseHostControllerLocked()
{
    if (m_pHostControllerLocked != nullptr)
        m_pHostControllerLocked->Release();
    m_pHostControllerLocked = nullptr;
}

bool CBuiltInPluginPropertyValue::IsHostControllerLocked() const
{
    // Without a connected parameter the controller counts as unlocked; any nonzero value counts as
    // locked.
    return m_pHostControllerLocked != nullptr && m_pHostControllerLocked->Get().GetValue() != 0.0;
}

} // namespace Corvel::Audio::PluginHost
