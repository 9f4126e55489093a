// The editor's record in the plug-in state and in presets, and the preset notifications.
// Restores and saves may come from any of the plug-in core's threads: what they read or
// change of the running skin, or of the values the main thread works with, is done on the
// main thread; another thread reads the record into a waiting state and writes the last
// snapshot the main thread took.

#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Core/TArgCommandWrapper.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "System/CScopedLock.h"
#include "System/PathHelpers.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Corvel::Audio::Plugin
{

namespace
{

constexpr std::int32_t kRecordVersion = 1;
constexpr std::int32_t kSkinStateVersion = 2;
constexpr char kFactorySkinsTag[] = "%FACTORY_SKINS_PATH%/";
constexpr char kUserSkinsTag[] = "%USER_SKINS_PATH%/";
// The zoom range the skin offers; a document cannot ask for a scale beyond it.
constexpr double kMinZoom = 0.7;
constexpr double kMaxZoom = 2.0;

// Writes a waiting restore's skin values in the skin widget's own layout.
class CSkinStateWriter : public Serialization::ISerialize
{
public:
    explicit CSkinStateWriter(const AppEngine::CModelState& state) : m_State(state) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        stream.WriteInt32("version", kSkinStateVersion);
        stream.WriteObject("state", m_State);
        return true;
    }

private:
    const AppEngine::CModelState& m_State;
};

// The folder a placeholder stands for, with its final "/".
Core::CCharString FolderWithSlash(const char* folder)
{
    Core::CCharString result(folder);
    System::EnsureTrailingSlash(result);
    return result;
}

} // namespace

// Reads the skin widget's "skin" object into a waiting state without touching the
// running skin: a partial record is merged with the live values when it is applied.
class CAudioPluginSkinGUI::CStateDeSerializer : public Serialization::IDeSerialize
{
public:
    explicit CStateDeSerializer(AppEngine::CModelState& state) : m_State(state) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        if (!stream.ReadObject("state", m_State) && !stream.IsPartial())
            m_State.Clear();
        return true;
    }

private:
    AppEngine::CModelState& m_State;
};

bool CAudioPluginSkinGUI::IsPresetDocument(const Containers::INamedAttributes* context)
{
    const char* value = context != nullptr ? context->GetValue("ApplicativeContext") : nullptr;
    return value != nullptr && std::strcmp(value, "Preset") == 0;
}

Core::CCharString CAudioPluginSkinGUI::MakePortableSkinPath(const char* path) const
{
    Core::CCharString portable(path);
    System::NormalizePath(portable);
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
    {
        const Core::CCharString factory = FolderWithSlash(paths->GetFactorySkinsFolderPath());
        const Core::CCharString user = FolderWithSlash(paths->GetUserSkinsFolderPath());
        if (factory.GetLength() <= 1 || portable.Replace(factory, kFactorySkinsTag) == 0)
            if (user.GetLength() > 1)
                portable.Replace(user, kUserSkinsTag);
    }
    else
        System::MakeRelativePath(portable, m_DataFolder);
    System::ConvertBackslashes(portable);
    return portable;
}

Core::CCharString CAudioPluginSkinGUI::MakeFullSkinPath(const char* path) const
{
    Core::CCharString full(path);
    bool replaced = false;
    if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
    {
        replaced = full.Replace(kFactorySkinsTag, FolderWithSlash(paths->GetFactorySkinsFolderPath())) > 0;
        if (!replaced)
            replaced = full.Replace(kUserSkinsTag, FolderWithSlash(paths->GetUserSkinsFolderPath())) > 0;
    }
    System::NormalizePath(full);
    if (!replaced)
        System::MakeAbsolutePath(full, m_DataFolder);
    return full;
}

CAudioPluginSkinGUI::SSkinValues CAudioPluginSkinGUI::GetLiveValues() const
{
    SSkinValues values;
    values.useGlobalSkin = m_UseGlobalSkin;
    values.skinFilePath = m_SkinFilePath;
    values.zoom = m_Zoom;
    values.changedSincePresetLoaded = m_ChangedSincePresetLoaded;
    values.hasChanged = true;
    return values;
}

void CAudioPluginSkinGUI::WriteRecord(Serialization::IWriteDataStream& stream, const SSkinValues& values,
                                      const Serialization::ISerialize& skin) const
{
    stream.WriteInt32("version", kRecordVersion);
    stream.WriteBool("useDefault", values.useGlobalSkin);
    if (!values.useGlobalSkin)
        stream.WriteString("skinFile", MakePortableSkinPath(values.skinFilePath));
    if (!IsPresetDocument(stream.GetContext()))
        stream.WriteDouble("skinZoom", values.zoom);
    stream.WriteBool("changedSincePresetLoaded", values.changedSincePresetLoaded);
    stream.WriteObject("skin", skin);
}

void CAudioPluginSkinGUI::WriteSkinSettings(Serialization::IWriteDataStream& stream) const
{
    WriteRecord(stream, GetLiveValues(), m_SkinWidget);
}

bool CAudioPluginSkinGUI::SaveState(Serialization::IWriteDataStream& stream) const
{
    System::CScopedLock lock(m_Lock);
    auto* self = const_cast<CAudioPluginSkinGUI*>(this);
    if (!HasView() || self->IsOnMainThread())
        WriteSkinSettings(stream);
    else if (m_pPendingState != nullptr)
        WriteRecord(stream, m_pPendingState->values, CSkinStateWriter(m_pPendingState->skinState));
    else
        WriteRecord(stream, m_SnapshotValues, Serialization::CMemDataObjectWriter(&m_SnapshotSkin));
    return true;
}

void CAudioPluginSkinGUI::TakeStateSnapshot()
{
    System::CScopedLock lock(m_Lock);
    m_SnapshotValues = GetLiveValues();
    m_SnapshotSkin.Clear();
    m_SkinWidget.Serialize(m_SnapshotSkin);
}

void CAudioPluginSkinGUI::TakeValuesSnapshot()
{
    System::CScopedLock lock(m_Lock);
    m_SnapshotValues = GetLiveValues();
}

void CAudioPluginSkinGUI::ParseSkinValues(const Serialization::IReadDataStream& stream, SSkinValues& values) const
{
    const bool incremental = stream.IsPartial();
    std::int32_t version = 0;
    if (!stream.ReadInt32("version", version))
        version = 0;
    const bool hasGlobalFlag = stream.ReadBool("useDefault", values.useGlobalSkin);
    char* text = nullptr;
    if ((hasGlobalFlag || incremental) && !values.useGlobalSkin && stream.ReadString("skinFile", text))
    {
        const Core::CCharString full = MakeFullSkinPath(Core::CCharString(text, true));
        // A skin runs scripts: a document names only files of the skins folders or the
        // user's global skin. An undo step keeps what this editor showed.
        if (incremental || IsTrustedSkinFile(full))
            values.skinFilePath = full;
        else
            values.useGlobalSkin = true;
    }
    if (!IsPresetDocument(stream.GetContext()))
    {
        double zoom = values.zoom;
        if (stream.ReadDouble("skinZoom", zoom) && std::isfinite(zoom))
            values.zoom = zoom < kMinZoom ? kMinZoom : (zoom > kMaxZoom ? kMaxZoom : zoom);
    }
    if (values.useGlobalSkin && m_Connections.GetDefaultSettings() != nullptr)
        values.skinFilePath = GetGlobalOrDefaultSkin();
    if (version > 0 || incremental)
    {
        bool changed = values.changedSincePresetLoaded;
        if (stream.ReadBool("changedSincePresetLoaded", changed))
        {
            values.changedSincePresetLoaded = changed;
            values.hasChanged = true;
        }
    }
}

bool CAudioPluginSkinGUI::ApplySkinValues(const SSkinValues& values)
{
    const SSkinValues previous = GetLiveValues();
    m_UseGlobalSkin = values.useGlobalSkin;
    m_SkinFilePath = values.skinFilePath;
    m_Zoom = values.zoom;
    if (values.hasChanged)
        SetChanged(values.changedSincePresetLoaded);
    if (!HasView())
        return false;
    if (m_UseGlobalSkin == previous.useGlobalSkin && m_SkinFilePath == previous.skinFilePath)
        return m_Zoom != previous.zoom;
    return true;
}

bool CAudioPluginSkinGUI::ReadSkinValues(const Serialization::IReadDataStream& stream)
{
    SSkinValues values = GetLiveValues();
    values.hasChanged = false;
    ParseSkinValues(stream, values);
    return ApplySkinValues(values);
}

void CAudioPluginSkinGUI::ReadSkinSettings(const Serialization::IReadDataStream& stream)
{
    if (ReadSkinValues(stream))
        LoadSkin();
    stream.ReadObject("skin", m_SkinWidget);
    TakeStateSnapshot();
}

bool CAudioPluginSkinGUI::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    System::CScopedLock lock(m_Lock);
    if (!HasView() || IsOnMainThread())
    {
        ReadSkinSettings(stream);
        return true;
    }
    auto* state = new (std::nothrow) CTempState(m_Connections.GetCustomPropertyInitFactory());
    if (state == nullptr)
        return true;
    // Values the record lacks keep those of the restore before it, or of the snapshot.
    state->values = m_pPendingState != nullptr ? m_pPendingState->values : m_SnapshotValues;
    state->values.hasChanged = false;
    ParseSkinValues(stream, state->values);
    CStateDeSerializer reader(state->skinState);
    stream.ReadObject("skin", reader);
    using Apply = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, CTempState*>>;
    auto* command = new (std::nothrow) Apply(m_ApplyStateCommand, state, 1);
    if (command == nullptr)
    {
        delete state;
        return true;
    }
    CTempState* previous = m_pPendingState;
    m_pPendingState = state;
    // A refused command is destroyed with its state.
    if (!GetMainThreadInvoker()->Post(command, 1))
        m_pPendingState = previous;
    return true;
}

bool CAudioPluginSkinGUI::IsRestorePending() const
{
    System::CScopedLock lock(m_Lock);
    return m_pPendingState != nullptr;
}

void CAudioPluginSkinGUI::OnApplyTempState(CTempState* state)
{
    // The command that carries the state destroys it afterwards.
    ApplyTempState(state);
}

void CAudioPluginSkinGUI::ApplyTempState(CTempState* state)
{
    if (state == nullptr)
        return;
    System::CScopedLock lock(m_Lock);
    if (m_pPendingState == state)
        m_pPendingState = nullptr;
    state->reloadNeeded = ApplySkinValues(state->values);
    if (HasView() && state->reloadNeeded)
        LoadSkin();
    m_SkinWidget.ApplyState(state->skinState);
    TakeStateSnapshot();
}

// ---------------------------------------------------------------- preset notifications

void CAudioPluginSkinGUI::RunOnMainThread(void (CAudioPluginSkinGUI::*operation)())
{
    System::CScopedLock lock(m_Lock);
    if (!HasView() || IsOnMainThread())
    {
        (this->*operation)();
        return;
    }
    if (auto* command = new (std::nothrow) Core::TCommand<CAudioPluginSkinGUI>(this, operation))
        GetMainThreadInvoker()->Post(command, 1);
}

void CAudioPluginSkinGUI::OnPresetLoaded()
{
    RunOnMainThread(&CAudioPluginSkinGUI::ApplyPresetLoaded);
}

void CAudioPluginSkinGUI::ApplyPresetLoaded()
{
    System::CScopedLock lock(m_Lock);
    // Off and on again: the skin's links and proxies read the loaded values once more,
    // and a skin that is open keeps following the plug-in.
    AppEngine::ISkinModel& model = m_SkinWidget.GetSkinData().GetSkinModel();
    model.SetEnabled(false);
    model.SetEnabled(HasView());
    TakeStateSnapshot();
}

void CAudioPluginSkinGUI::OnPresetSaved()
{
    RunOnMainThread(&CAudioPluginSkinGUI::ApplyPresetSaved);
}

void CAudioPluginSkinGUI::ApplyPresetSaved()
{
    System::CScopedLock lock(m_Lock);
    m_SkinWidget.GetSkinData().GetSkinModel().SetEnabled(HasView());
}

} // namespace Corvel::Audio::Plugin
