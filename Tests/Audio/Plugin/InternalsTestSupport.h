#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/IAudioInit.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/Interfaces/IMetadataConnect.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "Audio/PluginHost/ISampleRate.h"
#include "Containers/TCollection.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TCaptureObject.h"
#include "System/CMessageLoop.h"
#include "System/IMonotonicClock.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

namespace Corvel::Audio::Plugin::TestSupport
{

// A clock that moves only when told to, read by the CPU meter; nanoseconds.
class CStepClock : public System::IMonotonicClock
{
public:
    std::uint64_t GetTime() override { return m_Now.load(); }
    void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) override
    {
        numerator = 1;
        denominator = 1;
    }
    void Wait(System::CWaitableEvent&, std::int32_t) override {}
    void Advance(std::uint64_t nanoseconds) { m_Now.fetch_add(nanoseconds); }

private:
    std::atomic<std::uint64_t> m_Now{1000};
};

// A custom property value that wants the DSP set-up and counts how often it was let
// go of its context.
class CSetupValue : public DataModel::Objects::IDynamicPropertyValue,
                    public DSP::IAudioInit,
                    public DSP::ISampleRate,
                    public IMetadataConnect
{
public:
    static constexpr const char* kClassID = "{6A1E3F0B-7C2D-4E55-9B8A-1D3C5E7F9A20}";
    static inline std::atomic<int> disconnects{0};

    const void* GetInterface(const char* id) const override
    {
        return const_cast<CSetupValue*>(this)->GetInterface(id);
    }
    void* GetInterface(const char* id) override
    {
        const std::string name = id != nullptr ? id : "";
        if (name == DSP::IAudioInit::kInterfaceID)
            return static_cast<DSP::IAudioInit*>(this);
        if (name == DSP::ISampleRate::kInterfaceID)
            return static_cast<DSP::ISampleRate*>(this);
        if (name == IMetadataConnect::kInterfaceID)
            return static_cast<IMetadataConnect*>(this);
        return nullptr;
    }
    IDynamicPropertyValue* Clone() const override { return new CSetupValue(*this); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        const auto* value = dynamic_cast<const CSetupValue*>(&other);
        return value != nullptr && value->config == config && value->rate == rate;
    }
    const char* GetTypeID() const override { return kClassID; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

    void SetAudioConfig(const DSP::CAudioInitInfo& value) override { config = value; }
    void SetSampleRate(double value) override { rate = value; }
    double GetSampleRate() const override { return rate; }
    void ConnectMetadata(const Runtime::INamedObjectsFactory&) override {}
    void DisconnectMetadata() override { disconnects.fetch_add(1); }

    DSP::CAudioInitInfo config;
    double rate = 0.0;
};

// A leaf filter that passes audio through and records, without allocating, what the
// plug-in core hands it: its current parameter values, whether the last block ramped,
// and how often its DSP state was captured. Output parameter 0 shows input parameter 0.
class CInternalsTestFilter : public DSP::CBaseCoreDSPFilter
{
public:
    static constexpr std::int32_t kMaxParams = 32;

    struct COptions
    {
        std::int32_t params = 3;
        std::int32_t outputs = 1;
        std::int32_t inputStrings = 0;
        bool outputString = false;
        bool dspState = false;
        // Metadata of parameter 0; 0 leaves the entry out.
        double maxSlope = 0.0;
        double minSlope = 0.0;
        // Every parameter's metadata carries a "display_name".
        bool displayNames = false;
        // One input custom property whose default is a CSetupValue.
        bool setupProperty = false;
        // The filter keeps the last custom property value it was handed until the next
        // one or its end, as filters that work on it in the background do.
        bool keepsCustomProperty = false;
    };

    explicit CInternalsTestFilter(const COptions& options)
        : m_ProcessInfo(2), m_HasDSPState(options.dspState),
          m_KeepsCustomProperty(options.keepsCustomProperty)
    {
        CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo> infos;
        for (std::int32_t i = 0; i < options.params && i < kMaxParams; ++i)
        {
            DataModel::Objects::CMTSharedMetadata metadata;
            if (i == 0 && options.maxSlope != 0.0)
                metadata.AddMaxSlopeParam(options.maxSlope);
            if (i == 0 && options.minSlope != 0.0)
                metadata.AddConstParamItem(
                    "min_slope",
                    DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, "Min Slope", "", "",
                                                   nullptr, 0.0, options.minSlope, options.minSlope));
            if (options.displayNames)
                metadata.AddStringItem("display_name",
                                       DataModel::Objects::CStringInfo("Display Name", "", "P"));
            const bool withMetadata =
                (i == 0 && (options.maxSlope != 0.0 || options.minSlope != 0.0)) || options.displayNames;
            char name[8] = {'P', static_cast<char>('0' + i % 10), 0};
            infos.Add(new DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, name, "", nullptr,
                                                         nullptr, 0.0, 10.0, 1.0, nullptr,
                                                         withMetadata ? &metadata : nullptr));
            current[i] = 1.0;
        }
        SetInputParamsInfo(infos);
        m_OutputParamsInfo.GetVector().SetSize(options.outputs);
        for (std::int32_t j = 0; j < options.outputs; ++j)
            m_OutputParamsInfo.GetVector()[j] = DataModel::Objects::CParamInfo(
                DataModel::Objects::kParamReal, "Out", "", nullptr, nullptr, 0.0, 10.0, 0.0);
        m_OutputValues.SetCount(options.outputs);
        m_InputStringsInfo.GetVector().SetSize(options.inputStrings);
        for (std::int32_t i = 0; i < options.inputStrings; ++i)
            m_InputStringsInfo.GetVector()[i] = DataModel::Objects::CStringInfo("Text", nullptr, "default");
        if (options.setupProperty)
        {
            m_InputCustomPropertiesInfo.GetVector().SetSize(1);
            m_InputCustomPropertiesInfo.GetVector()[0].SetName("Slot");
            m_InputCustomPropertiesInfo.GetVector()[0].SetDefaultValue(CSetupValue());
        }
        if (options.outputString)
        {
            m_OutputStringsInfo.GetVector().SetSize(1);
            m_OutputStringsInfo.GetVector()[0] = DataModel::Objects::CStringInfo("Status", nullptr, "");
            m_StringChanges.GetVector().SetSize(1);
        }
    }

    ~CInternalsTestFilter() override
    {
        if (m_pKeptProperty != nullptr)
            m_pKeptProperty->Release();
    }

    IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        static const DSP::CFilterProductInfo info("Ferrand Audio", "Internals Probe");
        return info;
    }
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

    const DSP::OutputParamsValues& GetOutputParamsValues() const override { return m_OutputValues; }
    const DSP::OutputStringsValues& GetOutputStringsValues() const override { return m_StringValues; }
    DSP::OutputChanges& GetOutputStringsChanges() override { return m_StringChanges; }
    void RefreshOutputObjects() override
    {
        if (m_StringChanges.GetCount() > 0)
            m_StringChanges.GetAt(0).SetDirty();
    }

    Serialization::ISerializable* GetDSPState() override { return m_HasDSPState ? &m_State : nullptr; }
    void UpdateDSPState() override { dspCaptures.fetch_add(1); }

    void SetInputParams(const DSP::IConstFilterProperties& properties) override // audio thread
    {
        ++setInputParamsCalls;
        const auto& customFlags = properties.GetDirtyFlags(DSP::kCustomPropertiesKind);
        if (customFlags.GetCount() > 0 && customFlags.GetAt(0).IsDirty())
        {
            auto& item = properties.GetCustomProperties().GetValue(0);
            const auto* value = dynamic_cast<const CSetupValue*>(&item.Get());
            customRate = value != nullptr ? value->config.sampleRate : -1.0;
            if (m_KeepsCustomProperty)
            {
                // The factory's retired list holds it too, so no release frees it here.
                item.AddRef();
                if (m_pKeptProperty != nullptr)
                    m_pKeptProperty->Release();
                m_pKeptProperty = &item;
            }
        }
        CBaseCoreDSPFilter::SetInputParams(properties);
    }

    // Whoever runs the filter sets it; each processed block advances it by blockCost.
    CStepClock* clock = nullptr;
    std::uint64_t blockCost = 0;

    double current[kMaxParams] = {};
    std::atomic<int> blocks{0};
    std::atomic<int> dspCaptures{0};
    int setInputParamsCalls = 0;
    // The sample rate the last custom property value handed over had been set up for.
    double customRate = 0.0;
    // Of the last block: whether it came with variations, how many ramp entries they
    // held, and parameter 0 at its start, its per-sample increment and at its end.
    bool hadVariations = false;
    std::int32_t rampEntries = 0;
    double startValue0 = 0.0;
    double increment0 = 0.0;
    double endValue0 = 0.0;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override // audio thread
    {
        for (std::int32_t i = 0; i < values.GetCount() && i < kMaxParams; ++i)
            current[i] = values.GetValue(i);
    }

    void OnUpdateOutputs() override // audio thread
    {
        if (m_OutputValues.GetCount() > 0)
            m_OutputValues.SetValue(0, current[0]);
    }

    void ProcessBlock(const DSP::CProcessData& data) override // audio thread
    {
        blocks.fetch_add(1);
        hadVariations = data.variations != nullptr;
        rampEntries = 0;
        startValue0 = current[0];
        increment0 = 0.0;
        if (data.variations != nullptr)
        {
            const auto& ramps = data.variations->GetVariations(DSP::kParamsKind);
            rampEntries = ramps.GetCount();
            if (rampEntries > 0 && ramps.GetAt(0).GetCount() > 0)
                increment0 = ramps.GetAt(0).GetValue(0);
        }
        if (data.inputs != nullptr && data.outputs != nullptr)
            DSP::CopyAudioStreams(*data.inputs, *data.outputs, data.sampleCount);
        if (data.variations != nullptr)
            SetInputParams(data.variations->GetEndValues());
        endValue0 = current[0];
        if (clock != nullptr)
            clock->Advance(blockCost);
    }

private:
    class CNoState : public Serialization::ISerializable
    {
    public:
        bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    };
    class CStatusText : public Containers::IConstValueVector<const char*>
    {
    public:
        std::int32_t GetCount() const override { return 1; }
        const char* GetValue(std::int32_t) const override { return "running"; }
    };

    DSP::CProcessInfo m_ProcessInfo;
    DSP::CDynamicParamsValues m_OutputValues;
    CStatusText m_StringValues;
    DSP::CDirtyFlags m_StringChanges;
    CNoState m_State;
    bool m_HasDSPState;
    bool m_KeepsCustomProperty;
    Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>* m_pKeptProperty = nullptr;
};

// Factory and user presets folders given at construction; every other path names no file.
class CFolderPaths : public IAudioPluginDataPath
{
public:
    CFolderPaths(std::string factory, std::string user, const char* uniqueName = "presets-test")
        : m_Factory(std::move(factory)), m_User(std::move(user)), m_UniqueName(uniqueName)
    {
    }
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    const char* GetManualFilePath() const override { return ""; }
    const char* GetAboutFilePath() const override { return ""; }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    const char* GetComponentFolderPath() const override { return ""; }
    const char* GetFactoryPresetsFolderPath() const override { return m_Factory.c_str(); }
    const char* GetFactorySkinsFolderPath() const override { return ""; }
    const char* GetLegalFolderPath() const override { return ""; }
    const char* GetPreferencesFilePath() const override { return ""; }
    const char* GetPreferencesFolderPath() const override { return ""; }
    const char* GetUserFolderPath() const override { return ""; }
    const char* GetUserPresetsFolderPath() const override { return m_User.c_str(); }
    const char* GetUserSkinsFolderPath() const override { return ""; }
    const char* GetUniqueName() const override { return m_UniqueName; }

private:
    std::string m_Factory;
    std::string m_User;
    const char* m_UniqueName;
};

// File paths that name no file: the default settings then read and write nothing.
class CNoFilePaths : public CFolderPaths
{
public:
    CNoFilePaths() : CFolderPaths("", "", "internals-test") {}
};

using CTestStaticSettings = TAudioPluginConfig<CNoFilePaths>;

// The internals with the preset hooks recorded instead of loading presets.
class CRecordingInternals : public CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
    ~CRecordingInternals() override { Shutdown(); }

    void ApplyProgramChange(std::int32_t bank, std::int32_t program) override
    {
        lastBank.store(bank);
        lastProgram.store(program);
        programChanges.fetch_add(1);
    }
    bool SelectPreset(std::int32_t index) override
    {
        lastSelected.store(index);
        selections.fetch_add(1);
        return true;
    }

    std::atomic<int> programChanges{0};
    std::atomic<std::int32_t> lastBank{-100};
    std::atomic<std::int32_t> lastProgram{-100};
    std::atomic<int> selections{0};
    std::atomic<std::int32_t> lastSelected{-100};
};

// A host-side parameter adapter as a wrapper may make it: it takes any value, out of
// range and NaN included.
using CHostParamAdapter = DataModel::TCaptureObject<DataModel::Objects::IConstParamInfo,
                                                    DataModel::Objects::CParamInfo, System::CMTEventProvider>;

using CHostInputAdapters = CoreUtilities::TCollection<CHostParamAdapter, IPluginGUIConnections::IParam,
                                                      Containers::IVector<IPluginGUIConnections::IParam>>;
using CHostOutputAdapters = CoreUtilities::TCollection<CHostParamAdapter, IPluginGUIConnections::IConstParam>;

// One host-side adapter per input parameter (at its default) and per output parameter of
// the internals, as a wrapper makes them before it connects them. A lock, when given,
// serialises the input adapters' writes, as a host whose automation and preset loads run
// on different threads needs.
inline void BuildHostAdapters(const CAudioPluginInternalsBase& internals, CHostInputAdapters& inputs,
                              CHostOutputAdapters& outputs, std::vector<CHostParamAdapter*>& outputObjects,
                              Core::ILock* inputLock = nullptr)
{
    const auto& inputInfos = internals.GetInputParamsInfo();
    for (std::int32_t i = 0; i < inputInfos.GetCount(); ++i)
    {
        auto* adapter = new CHostParamAdapter(inputLock);
        adapter->GetInfo().CopyFrom(inputInfos.GetAt(i));
        adapter->StoreValue(inputInfos.GetAt(i).GetDefaultValue());
        inputs.Add(adapter);
    }
    const auto& outputInfos = internals.GetOutputParamsInfo();
    for (std::int32_t j = 0; j < outputInfos.GetCount(); ++j)
    {
        auto* adapter = new CHostParamAdapter();
        adapter->GetInfo().CopyFrom(outputInfos.GetAt(j));
        outputs.Add(adapter);
        outputObjects.push_back(adapter);
    }
}

struct CHarnessConfig
{
    CInternalsTestFilter::COptions filter;
    CAudioPluginOptions options;
    const char* formatName = "VST3";
    // Default: a loop of the harness's own that never runs, so timers fire only when a
    // test calls them. Not owned.
    System::CMessageLoop* loop = nullptr;
    System::IMonotonicClock* cpuClock = nullptr;
    // The message-loop thread all internals of the process share.
    bool useSharedLoop = false;
    // Handed to the internals, which own it.
    ICustomPluginGUI* editor = nullptr;
    void* editorContext = nullptr;
};

// Drives the internals around a test filter the way a format wrapper does, in the
// 12-call order of one audio block. Nothing of a block allocates.
class CInternalsHarness
{
public:
    static constexpr std::int32_t kMaxBlock = 512;
    static constexpr std::int32_t kMaxSentEvents = 256;

    using CConfig = CHarnessConfig;

    explicit CInternalsHarness(const CConfig& config = CConfig())
        : m_Inputs(2, kMaxBlock, false, 0.25f), m_Outputs(2, kMaxBlock)
    {
        filter = new CInternalsTestFilter(config.filter);
        CAudioPluginSetup setup;
        setup.mainFilter = filter;
        setup.options = config.options;
        setup.customGUI = config.editor;
        setup.editorContext = config.editorContext;
        CAudioPluginInternalsServices services;
        services.loop = config.useSharedLoop ? nullptr : (config.loop != nullptr ? config.loop : &m_IdleLoop);
        services.cpuClock = config.cpuClock;
        m_pInternals = std::make_unique<CRecordingInternals>(setup, config.formatName, settings, services);
        BuildHostAdapters(*m_pInternals, inputs, outputs, outputObjects);
        m_Data.inputs = &m_Inputs.Streams();
        m_Data.outputs = &m_Outputs.Streams();
    }

    ~CInternalsHarness() { m_pInternals.reset(); }

    CRecordingInternals& Internals() { return *m_pInternals; }

    void Connect(bool withRefresh = true, IStateChangeNotifier* notifier = nullptr)
    {
        m_pInternals->ConnectHostAdapters(&inputs, &outputs, notifier,
                                          withRefresh ? &m_RefreshCommand : nullptr);
    }

    void Prepare(double sampleRate = 48000.0, std::int32_t maxBlockSize = kMaxBlock)
    {
        DSP::CProcessSetup setup;
        setup.maxBlockSize = maxBlockSize;
        setup.inputCount = 2;
        setup.outputCount = 2;
        m_pInternals->PrepareProcessing(setup, sampleRate);
    }

    // Plug-in input parameter index as the host sets it.
    void SetInput(std::int32_t index, double value) { inputs.GetAt(index).SetValue(value); }

    // One block of n samples; the variations ApplyPendingChanges gave, or null. Given
    // values stand in for the host adapters, as an in-process host hands them over.
    const DSP::IConstFilterPropertiesVariations*
    RunBlock(std::int32_t n = kMaxBlock,
             const Containers::IConstValueVector<double>* values = nullptr) // audio thread
    {
        CAudioPluginInternalsBase& core = *m_pInternals;
        core.BeginAudioBlock();
        core.AdvanceTimers(n);
        const bool bypassed = inputs.GetAt(0).GetValue() > 0.5 || hostBypass;
        core.GetBypassManager().SetBypass(bypassed);
        const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(n, values);
        m_Data.sampleCount = n;
        m_Data.variations = variations;
        core.GetBypassManager().ProcessBlockNoSilenceCheck(m_Data);
        core.AdvanceOutputTimers(n);
        if (variations != nullptr)
            core.GetParamsVariations().CopyDirtyValues(true);
        core.PostProcessBlock();

        sentCount = 0;
        if (core.IsMIDIOutForInputParamsEnabled())
        {
            for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
                for (std::int32_t k = 0; sentCount < kMaxSentEvents; ++k)
                {
                    if (!core.MakeInputParamCC(i, sent[sentCount], k))
                        break;
                    ++sentCount;
                }
        }
        DSP::IOutputDataSync& sync = core.GetOutputDataSync();
        if (sync.IsSyncDue())
        {
            sync.ResetCounter();
            core.GetMainFilter()->UpdateOutputs();
            for (std::int32_t j = 0; j < outputs.GetCount(); ++j)
            {
                const double value = core.GetMainFilter()->GetOutputParamsValues().GetValue(j);
                outputObjects[j]->StoreValue(value);
                if (sentCount < kMaxSentEvents && core.MakeOutputParamCC(j, sent[sentCount]))
                    ++sentCount;
            }
            core.SetOutputSyncPending(!core.SyncOutputs(false));
            ++syncsDue;
        }
        if (core.IsOutputSyncPending())
            core.SetOutputSyncPending(!core.SyncOutputs(false));
        const std::int32_t latency = core.GetMainFilter()->GetLatency();
        if (latency != m_ReportedLatency)
            m_ReportedLatency = latency;
        core.EndAudioBlock(n);
        return variations;
    }

    CTestStaticSettings settings;
    CInternalsTestFilter* filter = nullptr;
    CHostInputAdapters inputs;
    CHostOutputAdapters outputs;
    std::vector<CHostParamAdapter*> outputObjects;
    MIDI::CMIDIEvent sent[kMaxSentEvents];
    std::int32_t sentCount = 0;
    int syncsDue = 0;
    bool hostBypass = false;
    std::atomic<int> refreshes{0};

private:
    class CRefreshCommand : public Core::ICommand
    {
    public:
        explicit CRefreshCommand(std::atomic<int>& count) : m_Count(count) {}
        void Execute() override { m_Count.fetch_add(1); }

    private:
        std::atomic<int>& m_Count;
    };

    System::CMessageLoop m_IdleLoop;
    DSP::TestSupport::CTestAudioBuffers m_Inputs;
    DSP::TestSupport::CTestAudioBuffers m_Outputs;
    DSP::CProcessData m_Data;
    std::int32_t m_ReportedLatency = 0;
    CRefreshCommand m_RefreshCommand{refreshes};
    std::unique_ptr<CRecordingInternals> m_pInternals;
};

// A control change on a channel from 1 to 16.
inline MIDI::CMIDIEvent ControlChange(std::int32_t channel, std::int32_t number, std::int32_t value)
{
    MIDI::CMIDIEvent event;
    event.GetData()[0] = static_cast<std::uint8_t>(0xB0 | (channel - 1));
    event.GetData()[1] = static_cast<std::uint8_t>(number);
    event.GetData()[2] = static_cast<std::uint8_t>(value);
    return event;
}

} // namespace Corvel::Audio::Plugin::TestSupport
