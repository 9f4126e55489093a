/*
 * Keeps the plug-in's global settings in memory and moves them to and from an XML preferences
 * file. SetParamInfos sizes the two controller lists and gives them defaults, so it belongs before
 * Load, which resets the values and then lays the file's content over them. The skin path and each
 * list have a lock of their own, while the single values are atomics. Setters that have a change
 * event notify it outside the locks; loading sends none of these events.
 */
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/PluginFolders.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"
#include "Serialization/VectorAccess.h"
#include "System/CScopedLock.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin {

namespace {

using System::CScopedLock;
using CCSettingsWriter = Serialization::TVectorSerializer<CMIDICCSettings>;
using CCSettingsReader = Serialization::TVectorDeSerializer<CMIDICCSettings>;

constexpr const char* kSettingsRootName = "GlobalSettings";
constexpr const char* kItemName = "item";
// Controllers per channel, numbered 0 to 127; also the parameter count from which inputs are
// spread over channels.
constexpr std::int32_t kControllers = 128;

// Counts controllers 0-127 on channel 1, then on channel 2 and so on, back to channel 1
// after channel 16, from the given start.
void SetCountedAssignment(CMIDICCSetting& setting, std::int32_t position)
{
    // Position 130 gives channel 2, controller 2, and position 2048 is back at channel 1,
    // controller 0. The position must not be negative, or the remainders would be too.
    setting.SetChannel((position / kControllers) % kMIDIChannelCount + 1);
    setting.SetNumber(position % kControllers);
}

} // namespace

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* paths)
    : m_pPaths(paths)
{
    m_SkinFile = GetDefaultSkinFilePath();
    // The base for the skin path: Serialize makes the path relative to this folder and DeSerialize
    // makes it absolute again.
    m_DataFolder.AdoptBuffer(GetPluginDataFolderPath());
}

CAudioPluginDefaultSettings::~CAudioPluginDefaultSettings() = default;

const char* CAudioPluginDefaultSettings::GetDefaultSkinFilePath() const
{
    return m_pPaths ? m_pPaths->GetDefaultSkinFilePath() : "";
}

// Takes deep copies, so the caller's list need not outlive the call. The caller holds the lock
// that guards the target. When memory runs out the target ends up shorter than the source, which
// the reset methods allow for by taking the smaller count.
void CAudioPluginDefaultSettings::CopyParamInfos(const ParamInfos& source, OwnedParamInfos& target)
{
    target.clear();
    try
    {
        const std::int32_t count = source.GetCount();
        // Room is reserved first so that emplace_back does not have to allocate while the new copy
        // is still a raw pointer, which would leak if it threw. A negative count is raised to 0,
        // as it would become a huge size.
        target.reserve(static_cast<size_t>(std::max(count, 0)));
        for (std::int32_t i = 0; i < count; ++i)
        {
            DataModel::Objects::CParamInfo* copy = new (std::nothrow) DataModel::Objects::CParamInfo(source.GetAt(i));
            if (!copy)
                break;
            target.emplace_back(copy);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Parameters past those copied get no default assignment.
    }
}

void CAudioPluginDefaultSettings::SetParamInfos(const ParamInfos& inputs, const ParamInfos& outputs)
{
    {
        // The reset below takes this lock again, so it has to be one that its holder can re-enter.
        // The infos are copied first because the reset reads count and ranges from them.
        // Assignments held so far are overwritten.
        CScopedLock lock(m_InputLock);
        CopyParamInfos(inputs, m_InputParamInfos);
        Serialization::ResizeVector(m_InputCCSettings, inputs.GetCount());
        ResetInputCCSettings(m_InputCCSettings);
    }
    {
        // A separate scope, so that the input and output locks are not held together.
        CScopedLock lock(m_OutputLock);
        CopyParamInfos(outputs, m_OutputParamInfos);
        Serialization::ResizeVector(m_OutputCCSettings, outputs.GetCount());
        ResetOutputCCSettings(m_OutputCCSettings);
    }
}

void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
{
    m_DefaultOutputRefreshRate.store(rate);
}

void CAudioPluginDefaultSettings::SetMessageLog(Core::IMessageLog* log)
{
    m_pLog.store(log);
}

void CAudioPluginDefaultSettings::Report(const char* reason, const char* path)
{
    // Read once, so that a log replaced by another thread between the test and the use cannot turn
    // the pointer null here.
    Core::IMessageLog* log = m_pLog.load();
    if (!log)
        return;
    Core::CCharString text("The global settings were not saved: ");
    text.Append(reason);
    if (path)
    {
        text.Append(" \"");
        text.Append(path);
        text.Append("\"");
    }
    text.Append(".");
    log->Log(0, text.GetString(), 0);
}

void CAudioPluginDefaultSettings::Load()
{
    // An empty path returns before anything is reset, so the current settings stay as they are.
    const char* path = m_pPaths ? m_pPaths->GetPreferencesFilePath() : "";
    if (!*path)
        return;
    {
        CScopedLock lock(m_SkinLock);
        m_SkinFile = GetDefaultSkinFilePath();
    }
    // Defaults go in before the file is read, so a missing or unreadable file leaves them in
    // place, as does an entry the file lacks. The reset takes the list's lock itself.
    ResetInputCCSettings(m_InputCCSettings);
    ResetOutputCCSettings(m_OutputCCSettings);
    m_OutputRefreshRate.store(m_DefaultOutputRefreshRate.load());

    Serialization::CXmlDataObject document(kSettingsRootName);
    if (document.LoadFile(path))
        DeSerialize(document);
}

bool CAudioPluginDefaultSettings::Save()
{
    const char* path = m_pPaths ? m_pPaths->GetPreferencesFilePath() : "";
    if (!*path)
    {
        Report("no preferences folder is known", nullptr);
        return false;
    }
    Core::CCharString folder(System::GetDirectoryPath(path), true);
    // The folder may not exist before the first save, so it is created together with its parents.
    if (!System::CreateDirectoryRecursive(folder.GetString()))
    {
        Report("could not create the preferences folder", folder.GetString());
        return false;
    }
    Serialization::CXmlDataObject document(kSettingsRootName);
    Serialize(document);
    if (!document.SaveFile(path))
    {
        Report("could not write the preferences file", path);
        return false;
    }
    return true;
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    CScopedLock lock(m_SkinLock);
    m_SkinFile = path;
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const CMIDICCSettings& settings)
{
    {
        CScopedLock lock(m_InputLock);
        CopyMIDICCSettings(settings, m_InputCCSettings);
    }
    // Sent after the lock is released, so that listeners do not run under it and can take their
    // time. It goes out even when the new settings equal the old ones.
    m_InputCCSettingsEvent.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(const CMIDICCSettings& settings)
{
    {
        CScopedLock lock(m_OutputLock);
        CopyMIDICCSettings(settings, m_OutputCCSettings);
    }
    m_OutputCCSettingsEvent.Notify();
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double rate)
{
    // The exchange returns the value this call replaced, so setting the same rate again notifies
    // nobody, and of two threads setting the same new rate only one does.
    if (m_OutputRefreshRate.exchange(rate) != rate)
        m_OutputRefreshRateEvent.Notify();
}

void CAudioPluginDefaultSettings::SetProgramChangeChannel(std::int32_t channel)
{
    m_ProgramChangeChannel.store(channel);
}

void CAudioPluginDefaultSettings::SetMidiOutForInputParamsEnabled(bool enabled)
{
    if (m_MidiOutForInputParamsEnabled.exchange(enabled) != enabled)
        m_MidiOutForInputParamsEvent.Notify();
}

char* CAudioPluginDefaultSettings::GetSkinFile() const
{
    CScopedLock lock(m_SkinLock);
    // Copied under the lock, as a pointer into the member could dangle once another thread sets a
    // new path. The caller gets a buffer of its own.
    return m_SkinFile.Duplicate();
}

void CAudioPluginDefaultSettings::GetInputCCSettings(CMIDICCSettings& settings) const
{
    CScopedLock lock(m_InputLock);
    CopyMIDICCSettings(m_InputCCSettings, settings);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(CMIDICCSettings& settings) const
{
    CScopedLock lock(m_OutputLock);
    CopyMIDICCSettings(m_OutputCCSettings, settings);
}

double CAudioPluginDefaultSettings::GetOutputRefreshRate() const
{
    return m_OutputRefreshRate.load();
}

std::int32_t CAudioPluginDefaultSettings::GetProgramChangeChannel() const
{
    return m_ProgramChangeChannel.load();
}

bool CAudioPluginDefaultSettings::IsMidiOutForInputParamsEnabled() const
{
    return m_MidiOutForInputParamsEnabled.load();
}

char* CAudioPluginDefaultSettings::GetDefaultSkinFile() const
{
    return Core::CCharString(GetDefaultSkinFilePath()).Duplicate();
}

void CAudioPluginDefaultSettings::SetRange(CMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info)
{
    // The range is the parameter's whole scale, taken by mapping both end positions to values.
    // With a mapper that falls, the minimum is therefore the larger number.
    const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper();
    setting.SetMin(mapper->PositionToValue(0.0));
    setting.SetMax(mapper->PositionToValue(1.0));
}

void CAudioPluginDefaultSettings::ResetInputCCSettings(CMIDICCSettings& settings) const
{
    // Guards the parameter infos, and the list as well when it is the member. A list passed in by
    // a caller is not covered by this lock.
    CScopedLock lock(m_InputLock);
    // Only entries that have both an info and a setting are reset: with 3 infos and 5 settings,
    // the last 2 settings keep what they hold.
    const std::int32_t count =
        std::min(static_cast<std::int32_t>(m_InputParamInfos.size()), settings.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        CMIDICCSetting& setting = settings[i];
        // Up to 127 parameters fit one controller each on any channel; more are spread
        // over the channels.
        if (count < kControllers)
        {
            // With 127 parameters the last one gets controller 126 here. One more parameter moves
            // them all to the counted scheme, where the last one gets controller 127 on channel 1.
            setting.SetChannel(0);
            setting.SetNumber(i);
        }
        else
            SetCountedAssignment(setting, i);
        setting.SetMIDIEnabled(false);
        setting.SetAutomationEnabled(true);
        SetRange(setting, *m_InputParamInfos[static_cast<size_t>(i)]);
    }
}

// Unlike the inputs, outputs count over the channels however few they are. Output 126 gets
// controller 127 on channel 1, and output 127 gets controller 0 on channel 2.
void CAudioPluginDefaultSettings::ResetOutputCCSettings(CMIDICCSettings& settings) const
{
    CScopedLock lock(m_OutputLock);
    const std::int32_t count =
        std::min(static_cast<std::int32_t>(m_OutputParamInfos.size()), settings.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        CMIDICCSetting& setting = settings[i];
        // Outputs start at controller 1 of channel 1.
        SetCountedAssignment(setting, i + 1);
        setting.SetMIDIEnabled(false);
        setting.SetAutomationEnabled(false);
        SetRange(setting, *m_OutputParamInfos[static_cast<size_t>(i)]);
    }
}

double CAudioPluginDefaultSettings::GetDefaultOutputRefreshRate() const
{
    return m_DefaultOutputRefreshRate.load();
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetInputCCSettingsEvent()
{
    return m_InputCCSettingsEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetOutputCCSettingsEvent()
{
    return m_OutputCCSettingsEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetReservedEvent()
{
    return m_ReservedEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetOutputRefreshRateEvent()
{
    return m_OutputRefreshRateEvent;
}

Core::IEventProvider& CAudioPluginDefaultSettings::GetMidiOutForInputParamsEvent()
{
    return m_MidiOutForInputParamsEvent;
}

bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Each later write stands to the left of "&& result", so it still runs after an earlier
    // failure; the other way round, one failed entry would drop all that follow.
    bool result = stream.WriteInt32("version", kVersion);
    {
        CScopedLock lock(m_SkinLock);
        // Works on a copy, so that the path in memory stays absolute.
        Core::CCharString skinFile(m_SkinFile);
        // Relative inside the data folder, so that a moved installation keeps its skin.
        System::MakeRelativePath(skinFile, m_DataFolder.GetString());
        result = stream.WriteString("skinFile", skinFile.GetString()) && result;
    }
    {
        CScopedLock lock(m_InputLock);
        result = stream.WriteObject("inputCCSettings", CCSettingsWriter(&m_InputCCSettings, kItemName)) && result;
    }
    {
        CScopedLock lock(m_OutputLock);
        result = stream.WriteObject("outputCCSettings", CCSettingsWriter(&m_OutputCCSettings, kItemName)) && result;
    }
    result = stream.WriteDouble("outputRefreshRate", m_OutputRefreshRate.load()) && result;
    result = stream.WriteInt32("programChangeChannel", m_ProgramChangeChannel.load()) && result;
    result = stream.WriteBool("midiOutForInputParamsEnabled", m_MidiOutForInputParamsEnabled.load()) && result;
    return result;
}

bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // A partial stream changes only what it contains: missing entries keep their current values
    // and do not make the read fail.
    const bool keepValues = stream.IsPartial();

    // Stays 0 when the entry is missing, so a full document without a version is treated like the
    // oldest one.
    std::int32_t version = 0;
    bool result = stream.ReadInt32("version", version);

    char* skinText = nullptr;
    if (stream.ReadString("skinFile", skinText))
    {
        Core::CCharString skinFile;
        skinFile.AdoptBuffer(skinText);
        // An empty text names no skin; it must not turn into the data folder itself.
        if (!skinFile.IsEmpty())
            System::MakeAbsolutePath(skinFile, m_DataFolder.GetString());
        // Locked only for the assignment; the path is worked out beforehand on the local string.
        CScopedLock lock(m_SkinLock);
        m_SkinFile = skinFile;
    }
    else
        result = false;

    {
        CScopedLock lock(m_InputLock);
        CCSettingsReader reader(&m_InputCCSettings, kItemName);
        result = stream.ReadObject("inputCCSettings", reader) && result;
    }
    {
        CScopedLock lock(m_OutputLock);
        CCSettingsReader reader(&m_OutputCCSettings, kItemName);
        result = stream.ReadObject("outputCCSettings", reader) && result;
    }

    // Version 2 takes the default rate, version 3 reads the rate but not the program change
    // channel, and version 4 reads both. A partial stream is asked for both whatever its version.
    if (version > 2 || keepValues)
    {
        double rate = m_OutputRefreshRate.load();
        // A rate that is not a positive number would stop or flood the editor's refresh.
        const bool read = stream.ReadDouble("outputRefreshRate", rate) && std::isfinite(rate) && rate > 0.0;
        if (read)
            m_OutputRefreshRate.store(rate);
        // A rejected rate leaves the current one in place and makes a full read report failure,
        // though the remaining entries are still read.
        result = read && result;
    }
    else
        m_OutputRefreshRate.store(m_DefaultOutputRefreshRate.load());

    if (version > 3 || keepValues)
    {
        std::int32_t channel = m_ProgramChangeChannel.load();
        const bool read = stream.ReadInt32("programChangeChannel", channel);
        m_ProgramChangeChannel.store(channel);
        result = read && result;
    }
    else
        m_ProgramChangeChannel.store(-1);

    // Not tied to a version, and its absence does not lower the result. A full document without it
    // turns the option off, while a partial one leaves it alone.
    bool midiOut = m_MidiOutForInputParamsEnabled.load();
    if (stream.ReadBool("midiOutForInputParamsEnabled", midiOut))
        m_MidiOutForInputParamsEnabled.store(midiOut);
    else if (!keepValues)
        m_MidiOutForInputParamsEnabled.store(false);

    // False means that some entry of a full document was missing or rejected; the entries that
    // were read stay applied.
    return result || keepValues;
}

} // namespace Corvel::Audio::Plugin
