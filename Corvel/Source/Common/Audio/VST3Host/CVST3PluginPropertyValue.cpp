/*
 * Loads, saves, relocates and reloads the plug-in of one slot. Installing a plug-in ends in
 * AttachVST3Adapter, which LoadVST3Plugin and LoadStoredVST3Plugin reach through InstallLoaded,
 * while ReloadPlugin and LocateVST3Plugin call it directly. These methods share the path, the
 * class identifier and the kept state: attaching no adapter moves the held plug-in's state into
 * the kept state, and a later plug-in of the same class gets it back. DeSerialize has to settle
 * module and class before it reads the state, because they decide which object receives it and
 * under which name it is stored.
 */
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"

#include "Audio/PluginHost/InterfaceIDMatch.h"
#include "Audio/PluginHost/KeptPluginState.h"
#include "Audio/PluginHost/PluginSlotStreaming.h"
#include "Audio/PluginHost/RelocatePluginModule.h"
#include "Audio/VST3Host/CVST3PluginAdapter.h"
#include "Audio/VST3Host/CVST3PluginFileChecker.h"
#include "Audio/VST3Host/CVST3StateData.h"
#include "Audio/VST3Host/VST3PluginFolders.h"
#include "Platform/VST3/FUIDText.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <cstring>
#include <new>

namespace Corvel::Audio::VST3Host {

namespace {

using DataModel::Objects::IDynamicPropertyValue;
using PluginHost::IAudioPluginPropertyValue;

// Registered once for each interface the object can be requested by, as a plain value and as a
// plug-in slot. The constants exist for their initialisers, which do the registering.
[[maybe_unused]] const bool s_RegisteredAsValue = Runtime::RegisterObjectFactory(
    CVST3PluginPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CVST3PluginPropertyValue, IDynamicPropertyValue>::GetInstance());
[[maybe_unused]] const bool s_RegisteredAsSlot = Runtime::RegisterObjectFactory(
    CVST3PluginPropertyValue::kClassID, IAudioPluginPropertyValue::kInterfaceID,
    &Runtime::TObjectFactory<CVST3PluginPropertyValue, IAudioPluginPropertyValue>::GetInstance());

// Takes over a new[] text.
Core::CCharString Adopt(char* text)
{
    return text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
}

using PluginHost::IsID;

// How a moved module is looked for.
struct CModuleSearch
{
    // A reference, so the search must not outlive the caller's identifier; the checker made from
    // it holds its own copy.
    const VST3::Iid& classID;

    bool IsInsideFolders(const char* path) const { return IsInsideVST3PluginFolder(path); }
    Core::CCharStringArray GetFolders() const { return GetVST3PluginFolders(); }
    int Find(const Core::CCharStringArray& folders, Core::CCharString& path, System::IFindFileCheck* check) const
    {
        return System::FindFileInList(folders, path, -1, false, check);
    }
    CVST3PluginFileChecker MakeChecker(const char* missingPath) const { return {missingPath, classID}; }
};

} // namespace

// Defined here and not in the header, where CVST3StateData is only declared and unique_ptr could
// not destroy it.
CVST3PluginPropertyValue::CVST3PluginPropertyValue() = default;

// The kept state is duplicated, not shared, so that a state read into one slot later does not
// alter the other.
CVST3PluginPropertyValue::CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other)
    : CAudioPluginPropertyValue(other)
    , m_Path(other.m_Path)
    , m_PluginName(other.m_PluginName)
    , m_ClassID(other.m_ClassID)
    , m_pKeptState(other.m_pKeptState != nullptr ? PluginHost::DuplicateKeptState(*other.m_pKeptState) : nullptr)
    , m_AutoScaleEditor(other.m_AutoScaleEditor)
{
}

CVST3PluginPropertyValue::~CVST3PluginPropertyValue()
{
    m_pKeptState.reset();
}

const void* CVST3PluginPropertyValue::GetInterface(const char* interfaceID) const
{
    // Both overloads give the same answers because this one forwards; the result becomes const
    // again on return.
    return const_cast<CVST3PluginPropertyValue*>(this)->GetInterface(interfaceID);
}

void* CVST3PluginPropertyValue::GetInterface(const char* interfaceID)
{
    // The pointer travels as void*, so a caller asking by class identifier must cast it back to
    // exactly CVST3PluginPropertyValue.
    if (IsID(interfaceID, kClassID))
        return this;
    // The cast is needed because the interface is a separate base whose address can differ from
    // this, and void* would lose the adjustment.
    if (IsID(interfaceID, PluginHost::IPluginEditorScaling::kInterfaceID))
        return static_cast<PluginHost::IPluginEditorScaling*>(this);
    return CAudioPluginPropertyValue::GetInterface(interfaceID);
}

IDynamicPropertyValue* CVST3PluginPropertyValue::Clone() const
{
    // Running out of memory gives null; other exceptions pass through to the caller.
    try
    {
        return new CVST3PluginPropertyValue(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

Core::CCharString CVST3PluginPropertyValue::GetPluginName() const
{
    return PluginHost::GetSlotPluginName(GetHeldPlugin(), m_PluginName, m_Path.GetString());
}

void CVST3PluginPropertyValue::ReloadPlugin()
{
    // An empty slot has no module to load again.
    if (m_Path.IsEmpty())
        return;
    // A held plug-in's module was accepted when it loaded; a missing one named by a
    // document loads only from the plug-in folders.
    const bool mayLoad = HasPlugin() || IsInsideVST3PluginFolder(m_Path.GetString());
    // Copies, because the calls below rewrite both members while their arguments are still in use.
    const Core::CCharString path(m_Path);
    const VST3::Iid classID = m_ClassID;
    // Detaching first stores the held plug-in's state and drops this slot's hold on the old
    // plug-in before a new one is made. The load then replays that state. If nothing may load, or
    // the load fails, the slot stays missing with the same path and class.
    AttachVST3Adapter(nullptr, path.GetString(), classID);
    if (mayLoad)
        LoadVST3Plugin(path.GetString(), classID);
}

void CVST3PluginPropertyValue::ConnectPreferences(const Runtime::INamedObjectsFactory&) {}

void CVST3PluginPropertyValue::DisconnectPreferences() {}

bool CVST3PluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Every write is attempted; a failed one leaves the rest of the slot saved.
    SaveCommonAttributes(stream);
    // With no plug-in held, the kept state is the one available, so saving a document with a
    // missing plug-in does not lose its settings.
    const Serialization::ISerialize* state = PluginHost::GetStateToSave(GetHeldPlugin(), m_pKeptState);
    PluginHost::WritePluginSlot(
        stream, kTypeName, MakeStoredPath(m_Path.GetString()).GetString(),
        [this](Serialization::IWriteDataStream& out)
        { out.WriteString("pluginID", VST3::ToText(m_ClassID).c_str()); },
        state,
        GetStateObjectName(m_ClassID).GetString(), GetPluginName().GetString(), m_AutoScaleEditor);
    return true;
}

bool CVST3PluginPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    bool changed = LoadCommonAttributes(stream);

    // A full stream without this setting resets it to false; a partial one leaves it as it was.
    if (!stream.ReadBool("autoScaleEditor", m_AutoScaleEditor) && !partial)
        m_AutoScaleEditor = false;

    char* text = nullptr;
    // The text is adopted only to free it; it is not compared with kTypeName.
    if (stream.ReadString("type", text))
        Adopt(text);

    // When no identifier is stored, a partial stream keeps the current class and a full one falls
    // back to a default identifier.
    VST3::Iid classID = partial ? m_ClassID : VST3::Iid();
    text = nullptr;
    const bool pathRead = stream.ReadString("path", text);
    const Core::CCharString storedPath = Adopt(pathRead ? text : nullptr);
    text = nullptr;
    const bool idRead = stream.ReadString("pluginID", text);
    if (idRead)
        VST3::FromText(Adopt(text).GetString(), classID);

    // With neither path nor identifier in the stream, the module and the held plug-in stay as they
    // are.
    if (pathRead || idRead)
    {
        // An identifier alone keeps the current path. A stored "Sub/Amp" resolves to
        // ~/.vst3/Sub/Amp.vst3.
        const Core::CCharString fullPath = pathRead ? ResolveStoredPath(storedPath.GetString()) : m_Path;
        // The same module and class need no new plug-in; the held one stays and only its state is
        // read below.
        if (!(fullPath == m_Path) || !(classID == m_ClassID))
        {
            if (fullPath.IsEmpty())
            {
                // No module named: the slot is empty, with nothing to keep.
                ReleasePlugin();
                m_pKeptState.reset();
                m_Path.Clear();
                if (!(classID == m_ClassID))
                    m_PluginName.Clear();
                m_ClassID = classID;
            }
            else
            {
                // The search may return another path, which then becomes m_Path and is what the
                // next save writes.
                const Core::CCharString modulePath = RelocateModule(fullPath, classID);
                LoadStoredVST3Plugin(modulePath.GetString(), classID);
            }
            // The plug-in was made afresh with the settings just read.
            changed = false;
        }
    }

    // Reached with changed still set only when the module stayed the same but a common setting did
    // not; the plug-in is then made again to take it up.
    if (HasPlugin() && changed && GetRequestedConfig().sampleRate > 0.0)
        ReloadPlugin();

    // Comes last: by now the slot holds either the new plug-in or none, and ReadState chooses its
    // target by that.
    return PluginHost::ReadPluginSlotState(stream, pathRead && idRead, [this, &stream] { return ReadState(stream); },
                                           m_PluginName);
}

bool CVST3PluginPropertyValue::ReadState(const Serialization::IReadDataStream& stream)
{
    Serialization::IDeSerialize* target = GetHeldPlugin();
    if (target == nullptr)
        target = m_pKeptState.get();
    // The object name is built from m_ClassID and must match the one Serialize writes, so the
    // class has to be set before this call.
    return PluginHost::ReadPluginState(stream, target, GetStateObjectName(m_ClassID).GetString());
}

bool CVST3PluginPropertyValue::LoadVST3Plugin(const char* modulePath, const VST3::Iid& classID)
{
    // A null or empty path creates nothing but still goes through InstallLoaded, so the slot
    // records the requested class and shows as missing.
    CVST3PluginAdapter* adapter =
        modulePath != nullptr && *modulePath != '\0' ? CVST3PluginAdapter::Create(modulePath, classID) : nullptr;
    return InstallLoaded(adapter, modulePath, classID);
}

bool CVST3PluginPropertyValue::LoadStoredVST3Plugin(const char* modulePath, const VST3::Iid& classID)
{
    if (IsInsideVST3PluginFolder(modulePath))
        return LoadVST3Plugin(modulePath, classID);
    return InstallLoaded(nullptr, modulePath, classID);
}

bool CVST3PluginPropertyValue::InstallLoaded(CVST3PluginAdapter* adapter, const char* modulePath,
                                             const VST3::Iid& classID)
{
    // Compared before AttachVST3Adapter overwrites m_ClassID. Going from class A to class B clears
    // A's name in either case, but A's kept state is dropped here only when a plug-in for B was
    // really made.
    const bool sameClass = classID == m_ClassID;
    // Another class's state must not reach the new plug-in.
    if (adapter != nullptr && !sameClass)
        m_pKeptState.reset();
    if (!sameClass)
        m_PluginName.Clear();
    AttachVST3Adapter(adapter, modulePath, classID);
    return HasPlugin();
}

void CVST3PluginPropertyValue::AttachVST3Adapter(CVST3PluginAdapter* adapter, const char* modulePath,
                                                 const VST3::Iid& classID)
{
    // The path may be our own.
    const Core::CCharString path(modulePath != nullptr ? modulePath : "");
    // Must run before the members change and the plug-in is released: it reads the held plug-in
    // and compares the new class with the old one.
    if (adapter == nullptr)
        PluginHost::KeepPluginState(m_pKeptState, GetHeldPlugin(), classID == m_ClassID);
    m_Path = path;
    m_ClassID = classID;
    ReleasePlugin();
    if (adapter == nullptr)
        return;

    // Remembered in the slot so that the plug-in can still be named once it is missing.
    m_PluginName = adapter->GetProductInfo().GetName();
    if (!SetPlugin(adapter))
        return;
    // PreparePlugin does nothing until the slot knows a sample rate.
    PreparePlugin(!PluginHost::HoldsKeptState(m_pKeptState));
    // Replayed only after the plug-in is installed and prepared. On a reload this is how the state
    // stored by the detach comes back.
    PluginHost::ReplayKeptState(m_pKeptState, GetHeldPlugin());
}

bool CVST3PluginPropertyValue::LocateVST3Plugin(const char* modulePath)
{
    if (modulePath == nullptr || *modulePath == '\0')
        return false;
    // Created before any member is touched, so a failure leaves the slot unchanged, whereas a
    // failed LoadVST3Plugin records the new path.
    CVST3PluginAdapter* adapter = CVST3PluginAdapter::Create(modulePath, m_ClassID);
    if (adapter == nullptr)
        return false;
    const VST3::Iid classID = m_ClassID;
    // The class stays the same, so a kept state is still valid for the new plug-in and is replayed
    // into it.
    AttachVST3Adapter(adapter, modulePath, classID);
    return true;
}

Core::CCharString CVST3PluginPropertyValue::GetStateObjectName(const VST3::Iid& classID)
{
    Core::CCharString name("plugin");
    name.Append(VST3::ToText(classID).c_str());
    return name;
}

Core::CCharString CVST3PluginPropertyValue::MakeStoredPath(const char* modulePath)
{
    if (modulePath == nullptr || *modulePath == '\0')
        return Core::CCharString();
    Core::CCharString path(modulePath);
    System::NormalizePath(path);
    // Compared with case: ~/.VST3 is another folder here, and a path saved relative to
    // ~/.vst3 would name another module when read back.
    Core::CCharString folder = GetVST3PluginsFolder();
    // The closing slash keeps a neighbour such as ~/.vst3old/Amp.vst3 from counting as inside
    // ~/.vst3.
    System::EnsureTrailingSlash(folder);
    // A folder text of one character or less is no usable prefix: a bare "/" would match every
    // absolute path and strip its root.
    if (folder.GetLength() > 1 && std::strncmp(path.GetString(), folder.GetString(), folder.GetLength()) == 0)
    {
        // Copied out first, because the source text lies in the buffer that the assignment
        // replaces.
        const Core::CCharString inside(path.GetString() + folder.GetLength());
        path = inside;
    }
    // Directory and bare name are joined again without the extension: ~/.vst3/Sub/Amp.vst3 has
    // become Sub/Amp.vst3 above and is stored as "Sub/Amp".
    Core::CCharString stored = Adopt(System::GetDirectoryPath(path.GetString()));
    const Core::CCharString name = Adopt(System::GetFileNameWithoutExtension(path.GetString()));
    System::AppendPathComponent(stored, name.GetString());
    System::ConvertBackslashes(stored);
    return stored;
}

Core::CCharString CVST3PluginPropertyValue::ResolveStoredPath(const char* storedPath)
{
    if (storedPath == nullptr || *storedPath == '\0')
        return Core::CCharString();
    Core::CCharString path(storedPath);
    System::NormalizePath(path);
    if (path.IsEmpty())
        return path;
    // A path that climbs out of the folder stays as it is and is refused when loading.
    if (!System::IsAbsolutePath(path.GetString()))
    {
        const Core::CCharString folder = GetVST3PluginsFolder();
        if (!folder.IsEmpty())
            System::MakeAbsolutePath(path, folder.GetString());
    }
    // The extension is appended without a test, since MakeStoredPath removed it: "Sub/Amp" becomes
    // Sub/Amp.vst3 under the folder.
    path.Append(".");
    path.Append(GetVST3FileExtension());
    return path;
}

Core::CCharString CVST3PluginPropertyValue::RelocateModule(const Core::CCharString& modulePath,
                                                           const VST3::Iid& classID)
{
    // The temporary search object refers to classID only for the length of this call.
    return PluginHost::RelocatePluginModule(modulePath, GetVST3RelocationCache(), CModuleSearch{classID});
}

} // namespace Corvel::Audio::VST3Host
