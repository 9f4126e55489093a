#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Audio/DSP/CAudioStream.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Core/TCommand.h"
#include "CorvelExt/AUPlugin/CAUFactoryPresetRecords.h"
#include "CorvelExt/AUPlugin/CAUMIDIEventQueue.h"
#include "CorvelExt/AUPlugin/CAUMIDIEventsView.h"
#include "CorvelExt/AUPlugin/CAUParamsAdapter.h"
#include "Platform/AudioUnit/AUChannelLayout.h"
#include "Platform/AudioUnit/AUInputElement.h"
#include "Platform/AudioUnit/AUMIDIEffectBase.h"
#include "Platform/AudioUnit/AUOutputElement.h"

namespace CorvelExt::AUPlugin
{

// The editor object of the plug-in core (ICustomPluginGUI*), for the unit's own view
// factory: 8 bytes, global scope, read only.
inline constexpr AudioUnitPropertyID kCorvelEditorProperty = 64000;

// The Audio Unit instance: one plug-in core per instance the host opens, its elements,
// stream formats and channel configurations, parameters, render, MIDI, state, presets
// and properties, over the Audio Unit base classes.
//
// Threads: the host's main thread constructs (under the base's open lock), configures,
// initialises and destroys; the render thread runs RenderBus and everything it calls
// while holding the core's processing mutex for the whole block. The stream arrays and
// scratch buffers change only under that mutex, never in render. MIDI may arrive on any
// one thread at a time and goes through a fixed-capacity queue drained at block start.
class CAUPlug : public AUMIDIEffectBase
{
public:
    using CAudioPluginInternalsBase = Corvel::Audio::Plugin::CAudioPluginInternalsBase;
    // Builds the plug-in core of each instance the factory opens; null when it cannot.
    using CoreFactory = std::unique_ptr<CAudioPluginInternalsBase> (*)();
    // What the product gives the instances the factory opens.
    struct CProductDefinition
    {
        CoreFactory createCore = nullptr;
        // One more channel configuration, 1 in / 1 out, beyond the filter's own.
        bool addMonoConfiguration = false;
    };

    static constexpr std::int32_t kMIDIEventCapacity = CAUMIDIEventQueue::kCapacity;
    static constexpr std::int32_t kParameterInfoTimerMs = 100;
    static constexpr float kSilenceThreshold = 1e-10f;

    // An input or output element of a host that needs layout tags (Live): it offers the
    // unit's tag array and keeps the layout the host sets.
    template <typename Element>
    class TLayoutTagsElement : public Element
    {
    public:
        TLayoutTagsElement(AUBase& unit, const std::vector<AudioChannelLayoutTag>* tags)
            : Element(unit), m_pLayoutTags(tags)
        {
        }
        UInt32 GetChannelLayoutTags(AudioChannelLayoutTag* outLayoutTags) override;
        UInt32 GetAudioChannelLayout(AudioChannelLayout* outLayout, bool& outWritable) override;
        OSStatus SetAudioChannelLayout(const AudioChannelLayout& layout) override;
        OSStatus RemoveAudioChannelLayout() override;

    private:
        AUChannelLayout m_Layout;
        const std::vector<AudioChannelLayoutTag>* m_pLayoutTags;
    };
    using CAUPlugInputElement = TLayoutTagsElement<AUInputElement>;
    using CAUPlugOutputElement = TLayoutTagsElement<AUOutputElement>;

    // The product's instance, with the core of the installed product definition; without
    // one (or without a core) the construction status is -1 and the host's Open fails.
    explicit CAUPlug(AudioComponentInstance instance);
    // Takes over a core built elsewhere (tests build it over their own settings and
    // services); a null core fails the construction as above.
    CAUPlug(AudioComponentInstance instance, std::unique_ptr<CAudioPluginInternalsBase> core,
            bool addMonoConfiguration = false);
    CAUPlug(const CAUPlug&) = delete;
    CAUPlug& operator=(const CAUPlug&) = delete;
    ~CAUPlug() override;

    // The product every later construction uses (the bundle's entry installs its own at
    // load); not owned, it outlives the instances. Returns the one it replaces.
    static const CProductDefinition* SetProductDefinition(const CProductDefinition* product);

    // ---- base overrides, in the base's order ----------------------------------------------
    UInt32 Version() override;
    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, bool& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* inData, UInt32 inDataSize) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) override; // audio thread
    OSStatus RenderBus(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                       UInt32 inBusNumber, UInt32 nFrames) override; // audio thread
    bool BusCountWritable(AudioUnitScope scope) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                              AudioUnitParameterInfo& outInfo) override;
    OSStatus SaveState(CFPropertyListRef* outData) override;
    OSStatus RestoreState(CFPropertyListRef plist) override;
    OSStatus GetPresets(CFArrayRef* outData) const override;
    OSStatus NewFactoryPresetSet(const AUPreset& newFactoryPreset) override;
    UInt32 GetNumCustomUIComponents() override;
    void GetUIComponentDescs(AudioComponentDescription* inDescArray) override;
    Float64 GetLatency() override;
    Float64 GetTailTime() override;
    bool SupportsTail() override;
    bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element) override;
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& prevFormat,
                                const AudioStreamBasicDescription& newFormat) override;
    AUElement* CreateElement(AudioUnitScope scope, AudioUnitElement element) override;
    void SetBypassEffect(bool flag) override;

    // One block of the core over the streams RenderBus laid out.
    virtual OSStatus ProcessStreams(AudioUnitRenderActionFlags& ioActionFlags, UInt32 nFrames); // audio thread

    // ---- MIDI side ---------------------------------------------------------------------------
    OSStatus HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2,
                             UInt32 inStartFrame) override; // audio thread
    OSStatus HandleControlChange(UInt8 channel, UInt8 controller, UInt8 value,
                                 UInt32 inStartFrame) override; // audio thread

    // ---- helpers -----------------------------------------------------------------------------
    // Grows (new empty views) or shrinks (surplus destroyed) an array of streams; the
    // streams that stay are kept as they are. Not on the render thread.
    static void ResizeAudioStreamArray(std::vector<Corvel::Audio::DSP::CAudioStream>& streams, std::int32_t count);
    // True when the host process's executable name begins with "live" or "Live".
    static bool IsHostLive();

    // Index of the filter's configuration that fits the elements, or -1; a missing input
    // or output element 0 gives kAudioUnitErr_InvalidElement in status.
    std::int32_t ChooseIOConfiguration(OSStatus& status);
    // Channels of configuration index over the elements; 0 and 0 for a negative index.
    void GetIOConfigurationChannelTotals(std::int32_t index, std::int32_t& inputTotal, std::int32_t& outputTotal);

    // The value texts of the two host properties. String: a new string for the caller,
    // null when the parameter has no text for the value (value null: the current one).
    OSStatus ParameterStringFromValue(AudioUnitParameterID id, const AudioUnitParameterValue* value,
                                      CFStringRef& outString);
    OSStatus ParameterValueFromString(AudioUnitParameterID id, CFStringRef text, AudioUnitParameterValue& outValue);

    // The host's MIDI output callback as last set through its property; false while none
    // is set. The pair is read whole, never half of an old one and half of a new one.
    bool LoadMIDIOutputCallback(AUMIDIOutputCallbackStruct& out) const; // audio thread
    bool IsOffline() const { return m_Offline.load(std::memory_order_acquire); } // audio thread

    // What tests and the view factory read.
    CAudioPluginInternalsBase& GetInternals() { return *m_pInternals; }
    const std::vector<AUChannelInfo>& GetChannelTable() const { return m_ChannelTable; }
    std::int32_t GetReportedLatency() const { return m_ReportedLatency.load(std::memory_order_acquire); }
    std::int32_t GetReportedTail() const { return m_ReportedTail.load(std::memory_order_acquire); }
    // Input and output streams in use; only while no block runs.
    std::int32_t GetInputStreamCount() const { return static_cast<std::int32_t>(m_InputStreams.size()); }
    std::int32_t GetOutputStreamCount() const { return static_cast<std::int32_t>(m_OutputStreams.size()); }

    // The commands of the core's events and timer; public so that tests drive them
    // without waiting for a clock.
    void OnFilterStateChanged();
    void OnBypassParameterChanged();
    void OnIOConfigurationChanged();
    void OnParameterInfoTimer();

private:
    // The bypass parameter bypasses the effect above this value.
    static constexpr AudioUnitParameterValue kBypassThreshold = 0.5f;

    // The construction steps after the base (records a failure as the construction status).
    void Construct();
    // Sets the channel count of an element's format: one frame per packet, byte sizes
    // recomputed; false when the element does not exist.
    bool SetElementChannels(AudioUnitScope scope, AudioUnitElement element, std::int32_t channels);
    void BuildChannelTable();
    // Element names of the current configuration's buses, "Main" or "Not Used".
    OSStatus NameElements();
    // The filter's configurations; null without a main filter.
    const Corvel::Audio::DSP::IProcessInfo* GetConfigurations() const;
    std::int32_t GetInputParamCount() const;
    std::int32_t GetOutputParamCount() const;

    // The render road's steps.
    void PostProcessOutputs(); // audio thread
    void SyncOutputParameters(); // audio thread
    // The parameter description the host reads for parameter index of the input or the
    // output list.
    OSStatus FillParameterInfo(bool output, std::int32_t index, AudioUnitParameterInfo& outInfo);
    // The adapter of a parameter id: inputs first, then outputs; null past the last.
    CAUParamAdapter* GetAdapterOfID(AudioUnitParameterID id) const; // audio thread

    // 1: the plug-in core; owns the main filter, the model, the presets and the editor.
    std::unique_ptr<CAudioPluginInternalsBase> m_pInternals;
    // 2, 3: the channel configurations and the layout tags the elements offer (Live only).
    std::vector<AUChannelInfo> m_ChannelTable;
    std::vector<AudioChannelLayoutTag> m_InputLayoutTags;
    std::vector<AudioChannelLayoutTag> m_OutputLayoutTags;
    // 4: ids 0 .. nIn - 1, then nIn .. nIn + nOut - 1.
    CAUParamsAdapter m_InputAdapters;
    CConstAUParamsAdapter m_OutputAdapters;
    // 5: what silent input placeholders point at, with stride 0.
    float m_SilentSample = 0.0f;
    // 6: only ever appended, so that records the host holds stay valid.
    mutable CAUFactoryPresetRecords m_FactoryPresets;
    // 7: each parameter's value right after the initial state was loaded.
    std::vector<double> m_InitialValues;
    // 8, 9: views over the host's buffers; resized only under the processing mutex.
    std::vector<Corvel::Audio::DSP::CAudioStream> m_InputStreams;
    std::vector<Corvel::Audio::DSP::CAudioStream> m_OutputStreams;
    // 10: one per output channel, sized to the maximum frames per slice.
    std::vector<std::vector<float>> m_ScratchBuffers;
    // Frames every scratch buffer holds; written under the processing mutex.
    std::atomic<UInt32> m_ScratchFrames{0};
    // 11: the host's MIDI output callback behind a sequence count (odd while written).
    mutable std::atomic<UInt32> m_MIDIOutputSequence{0};
    std::atomic<AUMIDIOutputCallback> m_MIDIOutputProc{nullptr};
    std::atomic<void*> m_MIDIOutputUserData{nullptr};
    // 12: the block being rendered.
    AudioTimeStamp m_RenderTimeStamp{};
    // 13: events of the next block; 2048 reserved at construction. The queue takes them
    // from the thread that delivers MIDI.
    CAUMIDIEvents m_EventBuffer;
    CAUMIDIEventQueue m_MIDIQueue;
    Corvel::Audio::MIDI::CMIDIEvent m_IncomingEvent;
    Corvel::Audio::MIDI::CMIDIEvent m_OutgoingEvent;
    // 14: samples; tail -1 is infinite. Written by the render thread and the core's
    // threads, read by host queries.
    std::atomic<std::int32_t> m_ReportedLatency{0};
    std::atomic<std::int32_t> m_ReportedTail{0};
    // 15
    Corvel::Core::TCommand<CAUPlug> m_FilterStateChangedCommand{this, &CAUPlug::OnFilterStateChanged};
    Corvel::Core::TCommand<CAUPlug> m_BypassParameterChangedCommand{this, &CAUPlug::OnBypassParameterChanged};
    Corvel::Core::TCommand<CAUPlug> m_IOConfigurationChangedCommand{this, &CAUPlug::OnIOConfigurationChanged};
    Corvel::Core::TCommand<CAUPlug> m_ParameterInfoTimerCommand{this, &CAUPlug::OnParameterInfoTimer};
    // 16: some input parameter is not saved with the state.
    bool m_NonPersistent = false;
    // 17: the host's offline-render property.
    std::atomic<bool> m_Offline{false};
    // The product adds a 1-in / 1-out configuration to the channel table.
    bool m_AddMonoConfiguration = false;
    // What the destructor must undo of the construction.
    bool m_Connected = false;
    bool m_TimerAdded = false;
    // Serialises writers of the MIDI output callback.
    std::mutex m_MIDIOutputWriteLock;
};

} // namespace CorvelExt::AUPlugin
