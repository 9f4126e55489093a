#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Containers/IConstVector.h"
#include "Core/CCharString.h"
#include "Core/IMessageLog.h"
#include "DataModel/CParamInfo.h"
#include "Serialization/ISerializable.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin {

class IAudioPluginDataPath;

// The user's settings of one plug-in, kept in "global.pref" in its preferences folder:
// default skin, controller assignment of every input and output parameter, output
// refresh rate, program-change channel and the MIDI echo of input parameters. The skin
// file and each assignment vector have a lock of their own so that the audio-side core
// can read while the editor writes; the scalars are atomics.
class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                    public virtual IAudioPluginDefaultSettings
{
public:
    using ParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;

    static constexpr std::int32_t kVersion = 4;
    static constexpr double kDefaultOutputRefreshRate = 50.0;

    // The paths are not owned and must outlive the settings.
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath* paths);
    CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
    CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;
    ~CAudioPluginDefaultSettings() override;

    // Copies the descriptors and gives every parameter its default assignment.
    void SetParamInfos(const ParamInfos& inputs, const ParamInfos& outputs);
    // The rate that applies when the preferences file gives none.
    void SetDefaultOutputRefreshRate(double rate);
    // Where a preferences file that could not be written is reported; none by default.
    // The log is not owned.
    void SetMessageLog(Core::IMessageLog* log);

    void Load() override;
    bool Save() override;

    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const CMIDICCSettings& settings) override;
    void SetOutputCCSettings(const CMIDICCSettings& settings) override;
    void SetOutputRefreshRate(double rate) override;
    void SetProgramChangeChannel(std::int32_t channel) override;
    void SetMidiOutForInputParamsEnabled(bool enabled) override;

    char* GetSkinFile() const override;
    void GetInputCCSettings(CMIDICCSettings& settings) const override;
    void GetOutputCCSettings(CMIDICCSettings& settings) const override;
    double GetOutputRefreshRate() const override;
    std::int32_t GetProgramChangeChannel() const override;
    bool IsMidiOutForInputParamsEnabled() const override;
    char* GetDefaultSkinFile() const override;
    void ResetInputCCSettings(CMIDICCSettings& settings) const override;
    void ResetOutputCCSettings(CMIDICCSettings& settings) const override;
    double GetDefaultOutputRefreshRate() const override;

    Core::IEventProvider& GetInputCCSettingsEvent() override;
    Core::IEventProvider& GetOutputCCSettingsEvent() override;
    Core::IEventProvider& GetReservedEvent() override;
    Core::IEventProvider& GetOutputRefreshRateEvent() override;
    Core::IEventProvider& GetMidiOutForInputParamsEvent() override;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using OwnedParamInfos = std::vector<std::unique_ptr<DataModel::Objects::CParamInfo>>;

    static void CopyParamInfos(const ParamInfos& source, OwnedParamInfos& target);
    // Minimum and maximum of each assignment: the parameter's values at the two ends
    // of its travel.
    static void SetRange(CMIDICCSetting& setting, const DataModel::Objects::IConstParamInfo& info);
    const char* GetDefaultSkinFilePath() const;
    // An error entry naming the reason and, when given, the path.
    void Report(const char* reason, const char* path);

    CMIDICCSettings m_InputCCSettings;
    CMIDICCSettings m_OutputCCSettings;
    OwnedParamInfos m_InputParamInfos;
    OwnedParamInfos m_OutputParamInfos;
    Core::CCharString m_SkinFile;
    const IAudioPluginDataPath* m_pPaths;
    std::atomic<std::int32_t> m_ProgramChangeChannel{-1};
    std::atomic<bool> m_MidiOutForInputParamsEnabled{false};

    System::CMTEventProvider m_InputCCSettingsEvent;
    System::CMTEventProvider m_OutputCCSettingsEvent;
    System::CMTEventProvider m_ReservedEvent;
    System::CMTEventProvider m_OutputRefreshRateEvent;
    System::CMTEventProvider m_MidiOutForInputParamsEvent;

    mutable System::CCriticalSection m_InputLock;
    mutable System::CCriticalSection m_OutputLock;
    mutable System::CCriticalSection m_SkinLock;

    // The skin file is stored relative to it when it lies inside.
    Core::CCharString m_DataFolder;
    std::atomic<double> m_OutputRefreshRate{kDefaultOutputRefreshRate};
    std::atomic<double> m_DefaultOutputRefreshRate{kDefaultOutputRefreshRate};
    std::atomic<Core::IMessageLog*> m_pLog{nullptr};
};

} // namespace Corvel::Audio::Plugin
