#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Audio/DSP/CAudioStream.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Containers/IConstVector.h"
#include "Platform/AAX/AAX.h"

class AAX_IController;
class AAX_ITransport;
class AAX_IMIDINode;

namespace Corvel::Audio::Plugin
{
class CAudioPluginInternalsBase;
}

namespace CorvelExt::AAXPlugin
{

class CAAXPluginAlgo;
class CAAXPluginParamsAdapter;
class CAAXPluginConstParamsAdapter;
class CAAXMIDITarget;

// The algorithm context of every component as the process procedure reads it: one
// pointer per field that the description declares, in field order.
struct SAAXPluginAlgoContext
{
    const std::int32_t* masterBypass; // 0: posted by the host, not read here
    CAAXPluginAlgo* const* algorithm; // 1: this instance's algorithm, null until posted
    float* const* inputs;             // 2: one sample pointer per host input channel
    float* const* outputs;            // 3: one sample pointer per host output channel
    const std::int32_t* bufferLength; // 4: samples of the block
    AAX_IMIDINode* midiInput;         // 5: may be null
    AAX_IMIDINode* midiOutput;        // 6: may be null
    const std::int32_t* sideChain;    // 7: index into the inputs; 0 means none
};

static_assert(sizeof(SAAXPluginAlgoContext) == 8 * sizeof(void*), "one pointer per context field");

// The context's fields by index, as the description declares them and packets address them.
constexpr AAX_CFieldIndex kMasterBypassField = 0;
constexpr AAX_CFieldIndex kAlgorithmField = 1;
constexpr AAX_CFieldIndex kAudioInField = 2;
constexpr AAX_CFieldIndex kAudioOutField = 3;
constexpr AAX_CFieldIndex kBufferLengthField = 4;
constexpr AAX_CFieldIndex kMIDIInField = 5;
constexpr AAX_CFieldIndex kMIDIOutField = 6;
constexpr AAX_CFieldIndex kSideChainField = 7;

// The process procedure that the description registers for every component: each
// context from first up to last whose algorithm field holds an algorithm runs one
// block; the others are skipped. The contexts are SAAXPluginAlgoContext records.
void AAXProcessProc(void* const first[], const void* last); // audio thread

// The real-time side of one AAX plug-in instance: chooses the I/O configuration from
// the host's stem formats, prepares the core, and runs the host's blocks through the
// core's per-block road. Nothing it does per block allocates.
class CAAXPluginAlgo
{
public:
    // The core is prepared for blocks of at most this many samples; longer host blocks
    // are processed in slices of this size.
    static constexpr std::int32_t kMaxBlockSize = 1024;
    // Events of one slice that reach the filter; further ones still go through the
    // core's MIDI handling.
    static constexpr std::int32_t kMaxMIDIEvents = 2048;

    // Neither the core nor the adapters are owned; all outlive the algorithm.
    CAAXPluginAlgo(Corvel::Audio::Plugin::CAudioPluginInternalsBase& core,
                   CAAXPluginParamsAdapter& inputAdapters, CAAXPluginConstParamsAdapter& outputAdapters);
    ~CAAXPluginAlgo();
    CAAXPluginAlgo(const CAAXPluginAlgo&) = delete;
    CAAXPluginAlgo& operator=(const CAAXPluginAlgo&) = delete;

    // The channel counts of the host's stem formats (their low 16 bits).
    void SetHostChannelCounts(std::int32_t inputs, std::int32_t outputs);
    // Any thread; read once per block.
    void SetRecording(bool recording);
    // Chooses the configuration, prepares the core (which loads its initial state) and
    // reports the latency. True when the latency was reported.
    bool Init(AAX_IController* controller, AAX_ITransport* transport, double sampleRate);
    // Index of the usable configuration matching the host's channel counts, or -1.
    std::int32_t FindIOConfiguration() const;
    void ProcessBlock(const SAAXPluginAlgoContext& context); // audio thread
    // Publishes the filter's output values to the output adapters without telling the
    // host; the core's output publisher outside the audio callback.
    void RefreshOutputParams();

    // What Init settled.
    std::int32_t GetOutputCount() const { return m_OutputCount; }
    bool HasSideChain() const { return m_SideChain; }
    std::int32_t GetSpareBufferCount() const { return static_cast<std::int32_t>(m_SpareBuffers.size()); }
    std::int32_t GetLastReportedLatency() const { return m_LastLatency.load(std::memory_order_relaxed); }

private:
    // The slice's events as the filter reads them: the filled part of the buffer.
    class CMIDIEventsView : public Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>
    {
    public:
        explicit CMIDIEventsView(const std::vector<Corvel::Audio::MIDI::CMIDIEvent>& events)
            : m_Events(events)
        {
        }
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
        const Corvel::Audio::MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override
        {
            return m_Events[static_cast<std::size_t>(index)];
        }

    private:
        const std::vector<Corvel::Audio::MIDI::CMIDIEvent>& m_Events;
    };

    // One slice of at most kMaxBlockSize samples starting at offset of the host block.
    void ProcessSlice(const SAAXPluginAlgoContext& context, std::int32_t offset, std::int32_t count,
                      bool lastSlice); // audio thread
    void ReadMIDIInput(AAX_IMIDINode* node, std::int32_t offset, std::int32_t count,
                       bool lastSlice);                               // audio thread
    void PublishOutputs(CAAXMIDITarget* target); // audio thread
    void FillHostOutputs(const SAAXPluginAlgoContext& context, std::int32_t offset, std::int32_t count,
                         std::int32_t configurationOutputs, std::int32_t hostInputs,
                         std::int32_t hostOutputs); // audio thread
    // Reports a changed latency to the controller; true when it did. Init, then the
    // audio thread.
    bool CheckLatency();

    Corvel::Audio::Plugin::CAudioPluginInternalsBase& m_Core;
    CAAXPluginParamsAdapter& m_InputAdapters;
    CAAXPluginConstParamsAdapter& m_OutputAdapters;
    std::int32_t m_HostInputs = 0;
    std::int32_t m_HostOutputs = 0;
    std::int32_t m_OutputCount = 0;
    bool m_SideChain = false;
    // Sized once, for the largest configuration the filter offers.
    std::vector<Corvel::Audio::DSP::CAudioStream> m_InputStreams;
    std::vector<Corvel::Audio::DSP::CAudioStream> m_OutputStreams;
    // Each holds kMaxBlockSize samples; resized only by Init.
    std::vector<std::vector<float>> m_SpareBuffers;
    double m_SampleRate = 0.0;
    Corvel::Audio::MIDI::CMIDIEvent m_InputEvent;
    Corvel::Audio::MIDI::CMIDIEvent m_OutputEvent;
    // Capacity kMaxMIDIEvents, empty between slices.
    std::vector<Corvel::Audio::MIDI::CMIDIEvent> m_MIDIEvents;
    CMIDIEventsView m_MIDIEventsView{m_MIDIEvents};
    AAX_IController* m_pController = nullptr;
    AAX_ITransport* m_pTransport = nullptr;
    // Written by Init and the audio thread, never at the same time.
    std::atomic<std::int32_t> m_LastLatency{0};
    std::atomic<std::int32_t> m_Recording{0};
    // What missing inputs read, and where outputs without any buffer write, with stride 0.
    float m_ZeroSample = 0.0f;
    float m_DiscardSample = 0.0f;
};

} // namespace CorvelExt::AAXPlugin
