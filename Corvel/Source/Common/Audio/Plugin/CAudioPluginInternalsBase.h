#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/DSP/CFilterBypassManager.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/COutputDataSync.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IFilter.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/MIDI/IMIDIEvent.h"
#include "Audio/Plugin/CAudioCustomPropInitFactory.h"
#include "Audio/Plugin/CAudioPluginCpuMeter.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CGUIConnections.h"
#include "Audio/Plugin/CMIDIController.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/CXMLPresetFile.h"
#include "Audio/Plugin/IConnectNotify.h"
#include "Audio/Plugin/ICpuMeter.h"
#include "Audio/Plugin/ICustomPropertyFactory.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/Plugin/PluginMessageLoop.h"
#include "Audio/Plugin/TConstMTCaptureObjectFactories.h"
#include "Audio/Plugin/TMTRefCountCaptureObjectFactories.h"
#include "Containers/TCollection.h"
#include "Containers/TConstVectorMux.h"
#include "Containers/TVectorAdapter.h"
#include "Core/CCharString.h"
#include "Core/Folder.h"
#include "Core/IMessageLog.h"
#include "Core/TCommand.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CMTCaptureParam.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamsValues.h"
#include "DataModel/CProductInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/TValue.h"
#include "Serialization/CIncrementalHistoryManager.h"
#include "Serialization/ISerializable.h"
#include "System/CCriticalSection.h"
#include "System/CLockableBool.h"
#include "System/CMTEventProvider.h"

namespace Corvel::System
{
class CMessageLoop;
class IMonotonicClock;
class IThreadInvoker;
class ITimerProvider;
} // namespace Corvel::System

namespace Corvel::GUI
{
class CMainThreadInvoker;
}

namespace Corvel::DataModel::Objects
{
class CCustomPropertyDelayLoadHandler;
}

namespace Corvel::Audio::Plugin
{

class IAudioPluginModel;
class IAudioPluginStaticSettings;
class ICustomPluginGUI;
class IStateChangeNotifier;

// What the plug-in core runs on besides the process's own services; tests give their own.
struct CAudioPluginInternalsServices
{
    // Runs the timers and delivers the display-name watchers; none: the message-loop
    // thread all internals of the process share. Not owned; outlives the internals.
    System::CMessageLoop* loop = nullptr;
    // Replaces the CPU meter's tick counter; not owned.
    System::IMonotonicClock* cpuClock = nullptr;
    // Stands in for the plug-in model; owned by the internals from construction. None:
    // a CAudioPluginModel with the record's model hook.
    IAudioPluginModel* model = nullptr;
};

// The format-independent core of one plug-in instance. A format wrapper builds it from
// a configuration record, connects its host-side parameter adapters, and then drives
// it per audio block in this order: BeginAudioBlock, AdvanceTimers, its own bypass
// decision, ApplyPendingChanges, processing through the bypass manager,
// AdvanceOutputTimers, the variations' commit, PostProcessBlock, MIDI output,
// SyncOutputs, its latency check and EndAudioBlock.
//
// Threads and locks: the audio thread waits only for the processing mutex and tries
// the parameter, DSP-state and output locks; what it cannot do in one block it does in
// a later one. The shared message-loop thread runs three timers (custom-property flush,
// idle keeper, program change). Nesting: processing mutex; presets lock, then parameter
// lock, then DSP-state lock; output lock, then DSP-state lock. A subclass that
// overrides the preset hooks calls Shutdown first thing in its destructor, so that no
// timer reaches it half destroyed.
class CAudioPluginInternalsBase : public virtual Serialization::ISerializable,
                                  public virtual IPresetsManager,
                                  public virtual ICustomPropertyFactory,
                                  public virtual IConnectNotify,
                                  public virtual ICpuMeter
{
public:
    using IParam = IPluginGUIConnections::IParam;
    using IConstParam = IPluginGUIConnections::IConstParam;
    using ParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
    // The wrapper's host-side view of every plug-in input and output parameter.
    using InputAdapters = IPluginGUIConnections::InputParams;
    using OutputAdapters = IPluginGUIConnections::OutputParams;

    using CInputStringFactories =
        TMTRefCountCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo,
                                          DataModel::Objects::CStringInfo>;
    using CInputCurveFactories =
        TMTRefCountCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                          DataModel::Objects::CCurveInfo>;
    using CInputSurfaceFactories =
        TMTRefCountCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                          DataModel::Objects::CSurfaceInfo>;
    using CInputCustomPropertyFactories =
        TMTRefCountCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                          DataModel::Objects::IConstCustomPropertyInfo,
                                          DataModel::Objects::CCustomPropertyInfo>;
    using COutputStringFactories =
        TConstMTCaptureObjectFactories<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
    using COutputCurveFactories =
        TConstMTCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    using COutputSurfaceFactories = TConstMTCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo,
                                                                   DataModel::Objects::CSurfaceInfo>;
    using COutputCustomPropertyFactories =
        TConstMTCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                       DataModel::Objects::CCustomPropertyInfo>;
    using COutputParams = CoreUtilities::TCollection<DataModel::Objects::CMTCaptureParam, IConstParam>;

    using CServices = CAudioPluginInternalsServices;

    // Ticks of the timers, in milliseconds.
    static constexpr int kFlushPeriodMs = 100;
    static constexpr int kIdlePeriodMs = 50;
    static constexpr int kProgramChangePeriodMs = 50;
    // The host counts as gone after this long without audio calls.
    static constexpr int kIdleTimeoutMs = 1500;

    // Takes over the record's filter and editor; copies the rest. The static settings
    // are not owned and outlive the internals.
    CAudioPluginInternalsBase(const CAudioPluginSetup& setup, const char* formatName,
                              IAudioPluginStaticSettings& staticSettings,
                              const CServices& services = CServices());
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
    ~CAudioPluginInternalsBase() override;

    // ---- construction and teardown -------------------------------------------------
    // First step of teardown; a second call does nothing.
    void Shutdown();
    bool IsShutDown() const { return m_ShutDown; }
    // The record's copy when it had one, else the filter's, else an empty one.
    const DataModel::Objects::IConstProductInfo& GetProductInfo() const;
    // The filter's own synchroniser when it has one, else the internals'.
    DSP::IOutputDataSync& GetOutputDataSync();

    // ---- what the wrappers read -----------------------------------------------------
    // Null after Shutdown.
    DSP::IFilter* GetMainFilter() const { return m_pFilter; }
    ICustomPluginGUI* GetEditor() const { return m_pEditor; }
    DSP::CFilterBypassManager& GetBypassManager() { return *m_pBypassManager; }
    // "Bypass" first, then the filter's input parameters.
    const ParamInfos& GetInputParamsInfo() const { return m_InputParamsInfo; }
    const ParamInfos& GetOutputParamsInfo() const;
    // The variations of the block; the wrapper commits them after processing.
    DSP::CFilterPropertiesVariations& GetParamsVariations() { return m_Variations; }
    CMIDIController& GetMIDIController() { return *m_pMIDIController; }
    const DataModel::IConstObjectInfo& GetMIDIControllerInfo() const { return m_MIDIControllerInfo; }
    const CGUIConnections& GetConnections() const { return m_Connections; }
    // Steps through snapshots of the state document; used on the thread that owns the
    // plug-in state.
    Serialization::IHistoryManager& GetHistoryManager() { return m_History; }
    const char* GetFormatName() const { return m_FormatName; }
    const CAudioPluginOptions& GetPluginOptions() const { return m_Options; }
    IAudioPluginStaticSettings& GetStaticSettings() const { return m_StaticSettings; }
    // The wrapper sets it when SyncOutputs returned false and clears it when it returned
    // true; a set flag makes the next block try again. Audio thread and idle keeper.
    bool IsOutputSyncPending() const { return m_RetryOutputSync.load(std::memory_order_relaxed); }
    void SetOutputSyncPending(bool pending) { m_RetryOutputSync.store(pending, std::memory_order_relaxed); }
    System::CCriticalSection& GetParamLock() { return m_ParamLock; }
    System::CCriticalSection& GetOutputLock() { return m_OutputLock; }
    // Holds the lock under which SyncOutputs copies the outputs, so that another thread
    // reads them whole; the audio thread skips its copy meanwhile and retries later.
    void LockOutputs();
    void UnlockOutputs();
    System::CCriticalSection& GetDSPStateLock() { return m_DSPStateLock; }
    System::CCriticalSection& GetPresetsLock() { return m_PresetsLock; }
    System::CCriticalSection& GetProcessingMutex() { return m_Processing; }
    // Null while the options keep work off the main thread and after Shutdown.
    System::IThreadInvoker* GetMainThreadInvoker() const;

    // Thread-safe model values of the DSP set-up and the MIDI state.
    Core::TIValue<bool>& GetMIDIInputDefault() { return m_MIDIInputDefault; }
    Core::TIValue<bool>& GetMIDIOutputDefault() { return m_MIDIOutputDefault; }
    // -1 off, 0 any channel, 1 to 16 one channel.
    Core::TIValue<int>& GetProgramChangeChannel() { return m_ProgramChangeChannel; }
    Core::TIValue<int>& GetSelectedIOConfiguration() { return m_SelectedIOConfiguration; }
    const Core::TIConstValue<int>& GetConnectedInputsCount() const { return m_ConnectedInputs; }
    const Core::TIConstValue<int>& GetConnectedOutputsCount() const { return m_ConnectedOutputs; }
    const Core::TIConstValue<int>& GetInputBussesCount() const { return m_InputBusses; }
    const Core::TIConstValue<int>& GetOutputBussesCount() const { return m_OutputBusses; }
    const Core::TIConstValue<double>& GetSampleRate() const { return m_SampleRate; }
    const Core::TIConstValue<double>& GetMaxBlockSize() const { return m_MaxBlockSize; }

    // The capture objects through which the model and the editor see the filter.
    CInputStringFactories& GetInputStrings() { return *m_pInputStrings; }
    CInputCurveFactories& GetInputCurves() { return *m_pInputCurves; }
    CInputSurfaceFactories& GetInputSurfaces() { return *m_pInputSurfaces; }
    CInputCustomPropertyFactories& GetInputCustomProperties() { return *m_pInputCustomProperties; }
    const COutputParams& GetOutputParams() const { return m_OutputParams; }
    const COutputStringFactories& GetOutputStrings() const { return *m_pOutputStrings; }
    const COutputCurveFactories& GetOutputCurves() const { return *m_pOutputCurves; }
    const COutputSurfaceFactories& GetOutputSurfaces() const { return *m_pOutputSurfaces; }
    const COutputCustomPropertyFactories& GetOutputCustomProperties() const
    {
        return *m_pOutputCustomProperties;
    }

    // Per-sample bounds of the ramps, indexed like the filter's input parameters; 0 is
    // no bound. Set by PrepareProcessing from the "max_slope" and "min_slope" metadata.
    const DSP::CParamsValues& GetMaxSlopes() const { return m_MaxSlopes; }
    const DSP::CParamsValues& GetMinSlopes() const { return m_MinSlopes; }

    // ---- preparation and the per-block road ------------------------------------------
    // Takes the processing mutex.
    void PrepareProcessing(const DSP::CProcessSetup& setup, double sampleRate);
    bool IsPrepared() const { return m_Prepared.load(std::memory_order_acquire); }
    void BeginAudioBlock(); // audio thread
    // Advances the MIDI-edit countdowns.
    void AdvanceTimers(std::int32_t blockLength); // audio thread
    // The variations to hand the filter for this block, or null: nothing changed, or
    // the parameter lock was busy (the change then lands in a later block). values,
    // when given, replace the host adapters and are indexed like the plug-in's inputs.
    const DSP::IConstFilterPropertiesVariations*
    ApplyPendingChanges(std::int32_t blockLength,
                        const Containers::IConstValueVector<double>* values = nullptr); // audio thread
    void AdvanceOutputTimers(std::int32_t blockLength);                                 // audio thread
    // Captures the filter's DSP state after the block when its lock is free.
    void PostProcessBlock(); // audio thread
    // Copies the filter's outputs into their capture objects; false only when the output
    // lock was busy (never when forced, which waits for it).
    bool SyncOutputs(bool forced);                // audio thread
    void EndAudioBlock(std::int32_t blockLength); // audio thread
    // The filter's release, under the processing mutex, the output lock and the
    // DSP-state lock.
    void ReleaseProcessing();

    // ---- CPU meter -------------------------------------------------------------------
    double GetLoad() const override;
    double GetMaxLoad() const override;
    void SetConnected(bool connected) override;
    // Whether a viewer of the load is connected; a built-in plug-in passes it on to its filter.
    bool IsConnected() const { return m_CpuMeter.IsConnected(); }

    // A new DSP-state property over the main filter and the DSP-state lock, owned by
    // the caller.
    DataModel::Objects::ICaptureCustomProperty* CreateCustomProperty() override;

    // ---- MIDI ------------------------------------------------------------------------
    // One incoming event, in arrival order. True when it was a control change and the
    // host adapters are connected; the record then holds channel, controller and value.
    bool HandleMIDIEvent(const MIDI::IConstMIDIEvent& event, MIDICCRecord& record); // audio thread
    bool IsMIDIOutForInputParamsEnabled() const;                                    // audio thread
    // Fills the event with the next control change to send for input parameter index;
    // the wrapper calls with callNumber 0, 1, 2, ... until it returns false.
    bool MakeInputParamCC(std::int32_t index, MIDI::IMIDIEvent& event,
                          std::int32_t callNumber); // audio thread
    // The control change of output parameter index when its 7-bit value changed.
    bool MakeOutputParamCC(std::int32_t index, MIDI::IMIDIEvent& event); // audio thread
    // Selects a preset by bank and program on the program-change timer.
    virtual void ApplyProgramChange(std::int32_t bank, std::int32_t program);

    // ---- host connection, timers and commands ------------------------------------------
    // Once, after the wrapper built its adapters (neither vector is owned; both outlive
    // the internals' use): fills the editor connections and installs the dirty callbacks.
    // The idle keeper runs only when an output refresh command is given.
    void ConnectHostAdapters(InputAdapters* inputs, const OutputAdapters* outputs,
                             IStateChangeNotifier* notifier, Core::ICommand* outputRefresh);
    bool AreHostAdaptersConnected() const
    {
        return m_pInputAdapters.load(std::memory_order_acquire) != nullptr;
    }
    // Null only when the shared thread could not be made.
    System::ITimerProvider* GetTimerProvider();
    // Notified after the processing was prepared again for a new I/O configuration.
    Core::IEventProvider& GetChangeEventProvider() { return m_RePreparedEvent; }
    // True once per change of a parameter's "display_name" metadata.
    bool ConsumePendingFlag();
    // Every input, "Bypass" included, back to its default.
    void ResetInputsToDefaults();
    // The input strings, curves, surfaces and custom properties only.
    void ResetInputObjectsToDefaults();

    // The steps the timers and commands run, public so that their owners can be driven
    // without waiting for the clock.
    void OnIdleTimer();
    void OnFlushTimer();
    void OnProgramChangeTimer();
    // What the editor runs every 100 ms on its own timer.
    Core::ICommand& GetEditorIdleCommand() { return m_EditorIdleCommand; }

    // ---- state document ------------------------------------------------------------------
    // The sections' readers and writers, nested for access to the inputs they move.
    class CInputParamsSerializer;
    class COutputParamsMetadataSerializer;
    class CInputStringsSerializer;
    class CInputStringsDeSerializer;
    template <class Factories> class TInputObjectsSerializer;
    template <class Factories> class TInputObjectsDeSerializer;
    // The whole state, root "Preset"; the stream's "ApplicativeContext" ("Preset", "Init"
    // or none) decides what goes in. False when a write that counts failed.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Restores the state; what the document lacks is reset to its default unless the
    // stream is partial. Never fails: always true.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // What the host carriers call: Serialize when the saveState option is set, else
    // nothing and true.
    bool SerializeForHost(Serialization::IWriteDataStream& stream) const;
    // Set while DeSerialize runs.
    bool IsRestoringState() const { return m_ReadingState.load(); }
    // The wrappers' names for the two: the state into a document (nothing and true when
    // state saving is off), and the state from one. False when a write failed.
    bool SaveStateIfEnabled(Serialization::IWriteDataStream& document) const { return SerializeForHost(document); }
    bool LoadState(const Serialization::IReadDataStream& document) { return DeSerialize(document); }
    // The host's name of the track holding the plug-in; nothing uses it.
    void SetChannelName(const char*) {}

protected:
    // After a document changed the current preset name or path (outside the presets
    // lock): a changed path is looked up in the preset lists, which names the preset and
    // announces it; a changed name alone is announced.
    void OnPresetRestored(bool pathChanged);
    // Told when a document restored the filter's DSP state; set by ConnectHostAdapters.
    std::atomic<IStateChangeNotifier*> m_pStateChangeNotifier{nullptr};

private:
    void ReadPresetNameAndPath(const Serialization::IReadDataStream& stream);
    void ReadMIDIController(const Serialization::IReadDataStream& stream, bool presetContext,
                            bool hostControllerLocked);

    // ---- presets ---------------------------------------------------------------------------
public:
    Presets& GetFactoryPresets() override { return m_FactoryPresetsView; }
    const PresetsFolder& GetFactoryPresetsFolder() const override { return m_FactoryPresetsFolder; }
    Presets& GetUserPresets() override { return m_UserPresetsView; }
    const PresetsFolder& GetUserPresetsFolder() const override { return m_UserPresetsFolder; }
    void RefreshPresets() override;
    char* GetCurrentPresetName() const override;
    char* GetCurrentPresetFilePath() const override;
    // Read without the presets lock.
    std::int32_t GetCurrentPresetIndex() const override { return m_CurrentPresetIndex.load(); }
    bool SelectPreviousPreset() override;
    bool SelectNextPreset() override;
    Core::IEventProvider& GetPresetChangedEvent() override { return m_PresetChangedEvent; }
    void SetCurrentPresetFilePath(const char* path) override;
    bool SavePresetFile(const char* path, const char* context = nullptr) override;
    bool LoadPresetFile(const char* path, const char* context = nullptr) override;
    bool SaveDefaultPreset() override;
    bool LoadInitialState() override;
    void ResetDefaultPreset() override;
    // Loads the preset at the combined index, wrapping around; false when nothing was
    // loaded.
    virtual bool SelectPreset(std::int32_t index);
    // LoadPresetFile that makes index (when >= 0) the current preset instead of looking
    // the path up.
    bool LoadPresetFileAtIndex(const char* path, const char* context, std::int32_t index);
    // Looks the current index up from the current path and selects it: name, bank and
    // the preset-changed event follow.
    void LookUpCurrentPresetIndex();
    // 0: the factory presets; b >= 1: user group b.
    std::int32_t GetCurrentPresetBank() const;
    // The first combined index of each user group, in scan order.
    std::vector<std::int32_t> GetUserPresetGroups() const;
    // Where a preset file that could not be written is reported; none by default. Not
    // owned; outlives its use.
    void SetPresetsMessageLog(Core::IMessageLog* log) { m_pPresetsLog.store(log); }

private:
    using CPresetFolder = Containers::Folder<int, int>;
    using CPresetsView = Containers::TVectorAdapter<CXMLPresetFile*, IPreset, CXMLPresetFileList,
                                                    Core::TPointerConverter<IPreset, CXMLPresetFile>>;

    // Factory scan, the factory sub-folder decision and the first refresh.
    void InitPresets();
    // The presets of the folder, its sub-folders first; returns how many were found.
    std::int32_t ScanPresetsFolder(const char* folderPath, CPresetFolder& node, CXMLPresetFileList& list,
                                   std::int32_t base, std::vector<std::int32_t>* groups);
    // Sets the current preset to the index without loading it, then announces it.
    void SelectPresetIndex(std::int32_t index);
    // Under the presets lock; null outside the lists.
    CXMLPresetFile* GetPresetAt(std::int32_t index) const;
    void ReportPresetNotSaved(const char* path);

    CXMLPresetFileList m_FactoryPresetFiles;
    CXMLPresetFileList m_UserPresetFiles;
    CPresetsView m_FactoryPresetsView{&m_FactoryPresetFiles};
    CPresetsView m_UserPresetsView{&m_UserPresetFiles};
    CPresetFolder m_FactoryPresetsFolder{"Factory Presets"};
    CPresetFolder m_UserPresetsFolder{"User Presets"};
    std::vector<std::int32_t> m_UserPresetGroups;
    // One preset of the lists or null; chosen by every refresh.
    CXMLPresetFile* m_pDefaultPreset = nullptr;
    std::int32_t m_CurrentPresetBank = 0;
    System::CMTEventProvider m_PresetChangedEvent;
    std::atomic<Core::IMessageLog*> m_pPresetsLog{nullptr};

protected:
    // The DSP set-up that custom property values are initialised with.
    const DSP::CAudioInitInfo& GetAudioInitInfo() const { return m_AudioInitInfo; }
    // Kept clear until the state document reads a state; the idle keeper then waits.
    std::atomic<bool> m_ReadingState{false};
    // A DSP state read from a document waits for the next block or preparation.
    std::atomic<bool> m_DSPStatePending{false};

private:
    struct CDisplayNameWatcher
    {
        const Runtime::IClonableNamedObjectsFactory* metadata;
        DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>* proxy;
    };

    void BuildCaptureObjects();
    void InitCustomPropertyInitialisers();
    // The watchers are made, heard and dropped on the thread that delivers them.
    void StartDisplayNameWatchers();
    void StopDisplayNameWatchers();
    void RunOnLoop(void (CAudioPluginInternalsBase::*step)());
    void AttachDisplayNameWatchers();
    void DetachDisplayNameWatchers();
    void ReleaseCustomPropertyConnections();
    void AttachIdleAndTimers();

    // Under the parameter lock: reads the host adapters (or values) and the factories'
    // pending objects into the variations' end set. True when the filter should get
    // the end set.
    bool CollectInputChanges(const Containers::IConstValueVector<double>* values); // audio thread
    // Waits for the parameter lock, or only tries it: false when it was busy and nothing
    // was sent.
    bool SendInputChangesDirectly(bool wait);
    void AdvanceCountdowns(std::int32_t samples);                                  // audio thread
    void SetSlopeLimits(double sampleRate);
    void UpdateIOValues(const DSP::CProcessSetup& working);
    void InitCustomPropertiesForSetup(double sampleRate);
    void ResetLastSentMIDIValues();
    // The host adapter of plug-in input parameter index; null when not connected.
    IParam* GetInputAdapter(std::int32_t index) const;
    double ClampToInfo(std::int32_t pluginIndex, double value) const // audio thread
    {
        const CParamRange& range = m_ParamRanges[pluginIndex];
        if (value != value)
            return range.fallback;
        return value < range.low ? range.low : (value > range.high ? range.high : value);
    }
    // Takes the variations' end values of the flagged parameters into m_EndValues.
    void MirrorFlaggedEndValues(); // audio thread
    // Whether a block may have anything to take over; read without the parameter lock.
    bool MayHavePendingChanges() const; // audio thread
    // Reads the plug-in inputs' ranges and defaults into m_ParamRanges.
    void CacheParamRanges();
    // The value of a metadata parameter; false when there is none by that name.
    static bool ReadMetadataValue(const Runtime::IClonableNamedObjectsFactory* metadata, const char* name,
                                  double& value);
    // Whether a custom property's metadata asks it to hold the plug-in itself.
    static bool HoldsSelfPlugin(const Runtime::IClonableNamedObjectsFactory* metadata);

    void OnProgramChange();
    void OnCustomPropertyUpkeep();
    void OnEditorIdle();
    void OnRePrepare();
    void OnStateChanged();
    void OnAdapterChanged();
    void DisconnectInputAdapters();
    void OnInputCCSettingsChanged();
    void OnOutputCCSettingsChanged();
    void OnOutputRefreshRateChanged();

    // 1: the main filter and the editor, both owned.
    DSP::IFilter* m_pFilter;
    ICustomPluginGUI* m_pEditor;
    // 2
    std::unique_ptr<DSP::CFilterBypassManager> m_pBypassManager;
    // 3, 4
    CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>
        m_InternalParams;
    Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_InputParamsInfo;
    // 5: the plug-in model step creates the model here from the record's model hook.
    CGUIConnections m_Connections;
    char m_FormatName[CGUIConnections::kFormatNameSize] = {};
    std::unique_ptr<IAudioPluginModel> m_pModel;
    std::unique_ptr<DataModel::Objects::CProductInfo> m_pProductInfo;
    // 6
    std::unique_ptr<CMIDIController> m_pMIDIController;
    DataModel::CObjectInfo m_MIDIControllerInfo;
    // 7
    Core::TValue<bool, System::CMTEventProvider> m_MIDIInputDefault{true};
    Core::TValue<bool, System::CMTEventProvider> m_MIDIOutputDefault{true};
    Core::TValue<int, System::CMTEventProvider> m_ProgramChangeChannel{-1};
    Core::TValue<int, System::CMTEventProvider> m_ConnectedInputs{0};
    Core::TValue<int, System::CMTEventProvider> m_ConnectedOutputs{0};
    Core::TValue<int, System::CMTEventProvider> m_InputBusses{0};
    Core::TValue<int, System::CMTEventProvider> m_OutputBusses{0};
    Core::TValue<int, System::CMTEventProvider> m_SelectedIOConfiguration{-1};
    Core::TValue<double, System::CMTEventProvider> m_SampleRate;
    Core::TValue<double, System::CMTEventProvider> m_MaxBlockSize;
    // 8: per plug-in input parameter; per output parameter; 16 channels per input.
    std::int32_t m_InputCount = 0;
    std::int32_t m_OutputCount = 0;
    std::unique_ptr<std::atomic<std::int32_t>[]> m_Countdowns;
    // Per plug-in input parameter: lowest, highest and default value, so that the audio
    // thread clamps without asking the descriptors each block.
    struct CParamRange
    {
        double low;
        double high;
        double fallback;
    };
    std::unique_ptr<CParamRange[]> m_ParamRanges;
    // The end values of the variations' parameters, mirrored so that a block compares
    // the host's values without going through the value sets.
    std::unique_ptr<double[]> m_EndValues;
    // Set while some countdown runs.
    std::atomic<bool> m_CountdownsRunning{false};
    std::unique_ptr<std::atomic<std::int32_t>[]> m_LastOutputCC;
    std::unique_ptr<std::atomic<std::int32_t>[]> m_LastInputCC;
    std::int32_t m_FirstChannelOffset = 0;
    std::atomic<std::int32_t> m_BankMSB{-1};
    std::atomic<std::int32_t> m_BankLSB{-1};
    // The bank of the pending program change; kCurrentBank: the current preset's.
    static constexpr std::int32_t kCurrentBank = -1;
    std::atomic<std::int32_t> m_PendingBank{0};
    std::atomic<std::int32_t> m_PendingProgram{-1};
    std::atomic<bool> m_ProgramChangePending{false};
    std::atomic<bool> m_BankSelectPending{false};
    std::atomic<std::int32_t> m_PresetSteps{0};
    // 9
    std::unique_ptr<GUI::CMainThreadInvoker> m_pMainThreadInvoker;
    // 10: each step a snapshot of the state document.
    Serialization::CIncrementalHistoryManager m_History;
    // 11
    IAudioPluginStaticSettings& m_StaticSettings;
    void* m_pEditorContext;
    // 12
    DSP::CFilterPropertiesVariations m_Variations;
    DSP::CParamsValues m_MaxSlopes;
    DSP::CParamsValues m_MinSlopes;
    // 13
    std::vector<CDisplayNameWatcher> m_DisplayNameWatchers;
    // 14: the presets step fills the name, path and index.
    CPackageInfo m_PackageInfo;
    Core::CCharString m_CurrentPresetName{"Default Settings"};
    Core::CCharString m_CurrentPresetFilePath;
    std::atomic<std::int32_t> m_CurrentPresetIndex{-1};
    // 15
    System::CCriticalSection m_ParamLock;
    System::CCriticalSection m_DSPStateLock;
    System::CCriticalSection m_OutputLock;
    System::CCriticalSection m_PresetsLock;
    bool m_HasDSPState = false;
    std::vector<std::unique_ptr<Core::ICommand>> m_DirtyCallbacks;
    // 16
    std::unique_ptr<CInputCurveFactories> m_pInputCurves;
    std::unique_ptr<CInputStringFactories> m_pInputStrings;
    std::unique_ptr<CInputSurfaceFactories> m_pInputSurfaces;
    std::unique_ptr<CInputCustomPropertyFactories> m_pInputCustomProperties;
    std::vector<std::unique_ptr<DataModel::Objects::CCustomPropertyDelayLoadHandler>> m_DelayLoadHandlers;
    COutputParams m_OutputParams;
    // The same objects, writable.
    std::vector<DataModel::Objects::CMTCaptureParam*> m_OutputParamObjects;
    std::unique_ptr<COutputStringFactories> m_pOutputStrings;
    std::unique_ptr<COutputCurveFactories> m_pOutputCurves;
    std::unique_ptr<COutputSurfaceFactories> m_pOutputSurfaces;
    std::unique_ptr<COutputCustomPropertyFactories> m_pOutputCustomProperties;
    // Which output factories SyncOutputs must announce once the output lock is free;
    // sized with the factories so that the audio thread allocates nothing.
    std::vector<char> m_OutputNotify;
    // 17: each initialiser is owned by its property's factory.
    // 18
    DSP::COutputDataSync m_OutputDataSync;
    // 19: the preset lists come with the presets step.
    // 20
    CAudioPluginOptions m_Options;
    // 21
    CAudioPluginCpuMeter m_CpuMeter;
    // 22
    CPluginInternalsMessageLoop m_SharedLoop;
    System::CMessageLoop* m_pLoop = nullptr;
    bool m_FlushTimerStarted = false;
    bool m_TimersStarted = false;
    // 23
    Core::TCommand<CAudioPluginInternalsBase> m_FlushCommand{this, &CAudioPluginInternalsBase::OnFlushTimer};
    Core::TCommand<CAudioPluginInternalsBase> m_IdleCommand{this, &CAudioPluginInternalsBase::OnIdleTimer};
    Core::TCommand<CAudioPluginInternalsBase> m_ProgramChangeTimerCommand{
        this, &CAudioPluginInternalsBase::OnProgramChangeTimer};
    Core::TCommand<CAudioPluginInternalsBase> m_ProgramChangeCommand{
        this, &CAudioPluginInternalsBase::OnProgramChange};
    Core::TCommand<CAudioPluginInternalsBase> m_CustomPropertyUpkeepCommand{
        this, &CAudioPluginInternalsBase::OnCustomPropertyUpkeep};
    Core::TCommand<CAudioPluginInternalsBase> m_EditorIdleCommand{this,
                                                                  &CAudioPluginInternalsBase::OnEditorIdle};
    Core::TCommand<CAudioPluginInternalsBase> m_RePrepareCommand{this,
                                                                 &CAudioPluginInternalsBase::OnRePrepare};
    Core::TCommand<CAudioPluginInternalsBase> m_StateChangedCommand{
        this, &CAudioPluginInternalsBase::OnStateChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_InputCCSettingsCommand{
        this, &CAudioPluginInternalsBase::OnInputCCSettingsChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_OutputCCSettingsCommand{
        this, &CAudioPluginInternalsBase::OnOutputCCSettingsChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_RefreshRateCommand{
        this, &CAudioPluginInternalsBase::OnOutputRefreshRateChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_MIDIOutSettingCommand{
        this, &CAudioPluginInternalsBase::OnInputCCSettingsChanged};
    System::CMTEventProvider m_RePreparedEvent;
    std::atomic<bool> m_ParamDescriptionsChanged{false};
    // A command posted to the main thread and not run yet is not posted again.
    std::atomic<bool> m_ProgramChangePosted{false};
    std::atomic<bool> m_UpkeepPosted{false};
    // 24: the processing mutex and the flags the idle keeper reads.
    System::CLockableBool m_Processing;
    std::atomic<bool> m_AudioCalled{false};
    std::atomic<bool> m_InsideProcessing{false};
    std::atomic<bool> m_Prepared{false};
    std::int32_t m_IdleCounter = 0;
    DSP::CAudioInitInfo m_AudioInitInfo;
    CAudioCustomPropInitFactory m_CustomPropInitFactory;

    // The road's state, under the processing mutex.
    DSP::CProcessSetup m_StoredSetup;
    double m_StoredSampleRate = 0.0;
    std::atomic<std::int32_t> m_CountdownLength{0};
    bool m_InitialValuesSent = false;
    bool m_ProcessedSincePrepare = false;
    std::atomic<bool> m_RetryOutputSync{false};

    std::atomic<InputAdapters*> m_pInputAdapters{nullptr};
    // The same adapters, looked up once: the wrapper builds its vector once.
    std::vector<IParam*> m_InputAdapterList;
    // Set by the adapters' change events (and by a ramp that stopped short of its
    // value): only then does a block read every adapter again.
    std::atomic<bool> m_AdaptersChanged{true};
    Core::TCommand<CAudioPluginInternalsBase> m_AdapterChangedCommand{
        this, &CAudioPluginInternalsBase::OnAdapterChanged};
    const OutputAdapters* m_pOutputAdapters = nullptr;
    std::atomic<Core::ICommand*> m_pOutputRefresh{nullptr};
    bool m_ShutDown = false;
};

} // namespace Corvel::Audio::Plugin
