/*
 * Runs a plug-in's two sides inside one object and keeps their values apart: setParamNormalized
 * writes the controller's values, process stores the last points it was sent, and neither reaches
 * the other. A process call renders audio, sends the events scheduled for its number, then takes
 * the parameter points and, when recording, keeps a copy of the call. One mutex guards recorded
 * calls and received values, so a test thread may read them while audio runs. The set-up records
 * are plain members, to be read while no host call writes them. Bus answers follow the current
 * arrangements, which setBusArrangements can replace.
 */
#pragma once

// A single-object VST3 plug-in for the host side's processing tests: one object is the
// component, the audio processor, the edit controller, its MIDI mapping and its unit
// info. Buses and parameters come from tables; every set-up call and every process call
// is recorded (sample count, channel counts, events, parameter points, context, input
// samples). Its audio is a plain copy of input channel t to output channel t. Reference
// counting is counted but never frees: the test owns it.

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/VST3/VST3Controller.h"
#include "Platform/VST3/VST3Text.h"

namespace Corvel::Audio::VST3Host::TestSupport
{

struct FakeBus
{
    std::string name;
    // Checked against the number of speaker bits in a proposed arrangement, and the source of the
    // first arrangement.
    VST3::int32 channels = 2;
    bool defaultActive = true;
};

struct FakeProcParam
{
    VST3::ParamID id = 0;
    VST3::int32 flags = VST3::ParameterInfo::kCanAutomate;
    VST3::int32 stepCount = 0;
    VST3::UnitID unit = VST3::kRootUnitId;
    // The controller's starting value, also reported as the default; later changes go to m_Values.
    double value = 0.0;
};

// Points are stored flat, queue after queue, so two queues with 2 and 1 points give three entries
// and the offsets can start again in between.
struct RecordedPoint
{
    VST3::ParamID id = 0;
    VST3::int32 offset = 0;
    double value = 0.0;
};

// Holds copies, not pointers, because the buffers and lists in ProcessData belong to the host and
// are only valid during the call.
struct RecordedCall
{
    VST3::int32 numSamples = 0;
    VST3::int32 processMode = 0;
    std::vector<VST3::int32> inputChannels;  // per bus
    std::vector<VST3::int32> outputChannels; // per bus
    bool nullChannelPointers = false;        // any channel pointer was null
    bool hadInputChanges = false;
    std::vector<RecordedPoint> points;
    std::vector<VST3::Event> events;
    bool hadOutputEvents = false;
    bool hadContext = false;
    // Meaningful only with hadContext; otherwise it is left at its default.
    VST3::ProcessContext context{};
    std::vector<std::vector<float>> inputs; // every input channel, numSamples each
};

struct ActivateBusCall
{
    VST3::MediaType type;
    VST3::BusDirection direction;
    VST3::int32 index;
    bool state;
};

// The bases share one set of FUnknown methods, and initialize, terminate, setState and getState
// likewise serve component and controller. A reference taken through any of the interfaces counts
// in the same m_RefCount.
class CFakeProcessorPlugin : public VST3::IComponent,
                             public VST3::IAudioProcessor,
                             public VST3::IEditController,
                             public VST3::IMidiMapping,
                             public VST3::IUnitInfo
{
public:
    // The initialisers run in declaration order, so m_Params has to stay declared before m_Values,
    // whose size is taken from it rather than from the moved-from argument.
    CFakeProcessorPlugin(std::vector<FakeBus> inputs, std::vector<FakeBus> outputs,
                         std::vector<FakeProcParam> params = {})
        : m_Inputs(std::move(inputs)), m_Outputs(std::move(outputs)), m_Params(std::move(params)),
          m_Values(new std::atomic<double>[m_Params.size() + 1])
    {
        for (std::size_t i = 0; i < m_Params.size(); ++i)
            m_Values[i] = m_Params[i].value;
        // Arrangements are ready before the host negotiates, so getBusInfo and getBusArrangement
        // can answer from the start.
        for (const FakeBus& bus : m_Inputs)
            m_InputArrangements.push_back(ArrangementFor(bus.channels));
        for (const FakeBus& bus : m_Outputs)
            m_OutputArrangements.push_back(ArrangementFor(bus.channels));
    }

    // ---- knobs (set before the host is built) ----
    // Which arrangement lists setBusArrangements accepts; by default those whose every
    // non-empty arrangement has the bus's declared channel count.
    std::function<bool(const std::vector<VST3::SpeakerArrangement>&, const std::vector<VST3::SpeakerArrangement>&)>
        accept;
    VST3::int32 eventInputBuses = 1;
    VST3::int32 eventOutputBuses = 1;
    bool offersMidiMapping = true;
    bool offersUnitInfo = true;
    VST3::UnitID unitOfEventBus = VST3::kRootUnitId;
    // (event channel, controller) to parameter.
    std::map<std::pair<VST3::int16, VST3::int16>, VST3::ParamID> midiMap;
    std::atomic<VST3::uint32> latency{0};
    std::atomic<VST3::uint32> tail{0};
    // Events the plug-in sends: on process call number first (counted from 0), this event.
    std::vector<std::pair<int, VST3::Event>> scheduledOutput;
    // Off: process calls are only counted (for allocation tests).
    std::atomic<bool> record{true};
    // Off: parameter changes of calls without samples are dropped, as some modules do.
    std::atomic<bool> takesChangesWithoutSamples{true};

    // ---- what happened ----
    std::vector<RecordedCall> Calls() const
    {
        // Returns a copy made under the lock, so the test can walk it while process goes on adding
        // calls.
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Calls;
    }
    // Also counts calls made with record off, and ClearCalls does not reset it.
    int ProcessCount() const { return m_ProcessCount.load(); }
    void ClearCalls()
    {
        // Received values and the call number stay, so the numbers in scheduledOutput still count
        // from the first process call.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Calls.clear();
    }
    // The last value the processing side received for a parameter; false when none.
    bool ReceivedValue(VST3::ParamID id, double& value) const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const auto found = m_Received.find(id);
        if (found == m_Received.end())
            return false;
        value = found->second;
        return true;
    }
    VST3::ProcessSetup lastSetup{};
    int setupCount = 0;
    std::vector<bool> activeCalls;
    std::vector<bool> processingCalls;
    std::vector<ActivateBusCall> activateBusCalls;
    int setBusArrangementsCalls = 0;
    std::vector<VST3::SpeakerArrangement> lastInputArrangements;
    std::vector<VST3::SpeakerArrangement> lastOutputArrangements;
    // Rises only for queries that are answered, so it stays put while offersUnitInfo is off.
    std::atomic<int> unitInfoQueries{0};
    int RefCount() const { return m_RefCount.load(); }
    // The controller side's value; ReceivedValue gives the processing side's, and the two can
    // differ.
    double ValueOf(VST3::int32 index) const { return m_Values[static_cast<std::size_t>(index)].load(); }
    // A change made by the plug-in's own editor: stored without telling anyone.
    void SetValueDirect(VST3::int32 index, double value) { m_Values[static_cast<std::size_t>(index)] = value; }

    static VST3::SpeakerArrangement ArrangementFor(VST3::int32 channels)
    {
        // One channel gets a single bit outside the low run that small multichannel buses use, so
        // it still counts as one channel.
        if (channels == 1)
            return 0x80000;
        if (channels <= 0)
            return 0;
        // Sets the lowest bits, one for each channel: 2 gives 3 and 6 gives 63. Shifting a 64-bit
        // one by 64 is undefined, so from 64 channels on all bits are set.
        return channels >= 64 ? ~VST3::SpeakerArrangement{0} : (VST3::SpeakerArrangement{1} << channels) - 1;
    }

    // ---- FUnknown ----
    VST3::tresult queryInterface(const char* iid, void** obj) override
    {
        if (obj == nullptr)
            return VST3::kInvalidArgument;
        *obj = nullptr;
        if (iid == nullptr)
            return VST3::kNoInterface;
        // Each base has its own place inside the object, so the cast must match the interface
        // asked for. FUnknown would be ambiguous and goes through IComponent, which gives the same
        // pointer on each query.
        if (VST3::FUnknown::iid.Equals(iid) || VST3::IPluginBase::iid.Equals(iid) || VST3::IComponent::iid.Equals(iid))
            *obj = static_cast<VST3::IComponent*>(this);
        else if (VST3::IAudioProcessor::iid.Equals(iid))
            *obj = static_cast<VST3::IAudioProcessor*>(this);
        else if (VST3::IEditController::iid.Equals(iid))
            *obj = static_cast<VST3::IEditController*>(this);
        else if (VST3::IMidiMapping::iid.Equals(iid) && offersMidiMapping)
            *obj = static_cast<VST3::IMidiMapping*>(this);
        else if (VST3::IUnitInfo::iid.Equals(iid) && offersUnitInfo)
        {
            ++unitInfoQueries;
            *obj = static_cast<VST3::IUnitInfo*>(this);
        }
        // Unknown ids and interfaces switched off by a knob end here alike, with no reference
        // taken.
        if (*obj == nullptr)
            return VST3::kNoInterface;
        addRef();
        return VST3::kResultOk;
    }
    VST3::uint32 addRef() override { return static_cast<VST3::uint32>(++m_RefCount); }
    VST3::uint32 release() override { return static_cast<VST3::uint32>(--m_RefCount); }

    // ---- IPluginBase (component and controller alike) ----
    VST3::tresult initialize(VST3::FUnknown*) override { return VST3::kResultOk; }
    VST3::tresult terminate() override { return VST3::kResultOk; }

    // ---- IComponent ----
    VST3::tresult getControllerClassId(VST3::TUID) override { return VST3::kNotImplemented; }
    VST3::tresult setIoMode(VST3::IoMode) override { return VST3::kResultOk; }
    VST3::int32 getBusCount(VST3::MediaType type, VST3::BusDirection dir) override
    {
        // Event buses exist only as counts; getBusInfo below describes audio buses alone.
        if (type == VST3::kEvent)
            return dir == VST3::kInput ? eventInputBuses : eventOutputBuses;
        return static_cast<VST3::int32>(dir == VST3::kInput ? m_Inputs.size() : m_Outputs.size());
    }
    VST3::tresult getBusInfo(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                             VST3::BusInfo& bus) override
    {
        if (type != VST3::kAudio)
            return VST3::kNotImplemented;
        const auto& buses = dir == VST3::kInput ? m_Inputs : m_Outputs;
        const auto& arrangements = dir == VST3::kInput ? m_InputArrangements : m_OutputArrangements;
        if (index < 0 || index >= static_cast<VST3::int32>(buses.size()))
            return VST3::kInvalidArgument;
        const FakeBus& source = buses[static_cast<std::size_t>(index)];
        bus = VST3::BusInfo{};
        bus.mediaType = VST3::kAudio;
        bus.direction = dir;
        // Counted from the arrangement in force, not from the table, so a layout accepted through
        // the accept knob shows here. A stereo arrangement of 3 has two bits and gives 2.
        bus.channelCount = std::popcount(arrangements[static_cast<std::size_t>(index)]);
        VST3::CopyToString128(source.name.c_str(), bus.name);
        bus.busType = index == 0 ? VST3::kMain : VST3::kAux;
        bus.flags = source.defaultActive ? static_cast<VST3::uint32>(VST3::BusInfo::kDefaultActive) : 0U;
        return VST3::kResultOk;
    }
    VST3::tresult getRoutingInfo(VST3::RoutingInfo&, VST3::RoutingInfo&) override { return VST3::kNotImplemented; }
    VST3::tresult activateBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                              VST3::TBool state) override
    {
        activateBusCalls.push_back({type, dir, index, state != 0});
        return VST3::kResultOk;
    }
    VST3::tresult setActive(VST3::TBool state) override
    {
        activeCalls.push_back(state != 0);
        return VST3::kResultOk;
    }
    VST3::tresult setState(VST3::IBStream*) override { return VST3::kResultOk; }
    // The values the processing side received, as (id, value) records in id order.
    VST3::tresult getState(VST3::IBStream* stream) override
    {
        if (stream == nullptr)
            return VST3::kInvalidArgument;
        std::lock_guard<std::mutex> guard(m_Lock);
        // The map keeps ids sorted, so equal values give equal bytes whatever order they arrived
        // in.
        for (auto entry : m_Received)
        {
            // Copied to locals, because the map's key is const and write takes a pointer to
            // non-const. Both go out in the machine's byte order with no padding between them.
            VST3::ParamID id = entry.first;
            double value = entry.second;
            stream->write(&id, sizeof id, nullptr);
            stream->write(&value, sizeof value, nullptr);
        }
        return VST3::kResultOk;
    }

    // ---- IAudioProcessor ----
    VST3::tresult setBusArrangements(VST3::SpeakerArrangement* inputs, VST3::int32 numIns,
                                     VST3::SpeakerArrangement* outputs, VST3::int32 numOuts) override
    {
        // Counted before the check, so refused attempts show as well; the last arrangements change
        // only when both bus counts match.
        ++setBusArrangementsCalls;
        if (numIns != static_cast<VST3::int32>(m_Inputs.size()) || numOuts != static_cast<VST3::int32>(m_Outputs.size()))
            return VST3::kInvalidArgument;
        std::vector<VST3::SpeakerArrangement> ins(inputs, inputs + numIns);
        std::vector<VST3::SpeakerArrangement> outs(outputs, outputs + numOuts);
        lastInputArrangements = ins;
        lastOutputArrangements = outs;
        // A set accept replaces the default check entirely. By default a two-channel bus takes 3,
        // whose two bits match, and refuses a one-bit mono arrangement.
        const bool ok = accept ? accept(ins, outs) : DeclaredCounts(ins, m_Inputs) && DeclaredCounts(outs, m_Outputs);
        // Refused before the loops below store anything, so a refusal leaves the arrangements of
        // both directions as they were.
        if (!ok)
            return VST3::kResultFalse;
        // Accepted buses take the arrangement; an empty one keeps the bus as it was.
        for (std::size_t k = 0; k < ins.size(); ++k)
            if (ins[k] != 0)
                m_InputArrangements[k] = ins[k];
        for (std::size_t k = 0; k < outs.size(); ++k)
            if (outs[k] != 0)
                m_OutputArrangements[k] = outs[k];
        return VST3::kResultOk;
    }
    VST3::tresult getBusArrangement(VST3::BusDirection dir, VST3::int32 index, VST3::SpeakerArrangement& arr) override
    {
        const auto& arrangements = dir == VST3::kInput ? m_InputArrangements : m_OutputArrangements;
        if (index < 0 || index >= static_cast<VST3::int32>(arrangements.size()))
            return VST3::kInvalidArgument;
        arr = arrangements[static_cast<std::size_t>(index)];
        return VST3::kResultOk;
    }
    VST3::tresult canProcessSampleSize(VST3::int32 size) override
    {
        // Only 32-bit samples are offered, which is why the rendering reads channelBuffers32 and
        // nothing else.
        return size == VST3::kSample32 ? VST3::kResultOk : VST3::kResultFalse;
    }
    VST3::uint32 getLatencySamples() override { return latency.load(); }
    VST3::tresult setupProcessing(VST3::ProcessSetup& setup) override
    {
        lastSetup = setup;
        ++setupCount;
        return VST3::kResultOk;
    }
    VST3::tresult setProcessing(VST3::TBool state) override
    {
        processingCalls.push_back(state != 0);
        return VST3::kResultOk;
    }
    VST3::tresult process(VST3::ProcessData& data) override
    {
        // The value before the increment, so the first call is number 0 as scheduledOutput
        // expects.
        const int call = m_ProcessCount++;
        Render(data);
        for (const auto& [when, event] : scheduledOutput)
            if (when == call && data.outputEvents != nullptr)
            {
                // addEvent takes a reference it could write through, so it gets a copy and the
                // schedule stays as set. Entries with the same number go out in list order.
                VST3::Event copy = event;
                data.outputEvents->addEvent(copy);
            }
        // Recording allocates for its copies. Apply alone adds a map node only when a parameter
        // receives its first value, so an allocation test should send each parameter once
        // beforehand.
        if (record.load())
            Record(data);
        else
            Apply(data);
        return VST3::kResultOk;
    }
    VST3::uint32 getTailSamples() override { return tail.load(); }

    // ---- IEditController ----
    VST3::tresult setComponentState(VST3::IBStream*) override { return VST3::kResultOk; }
    VST3::int32 getParameterCount() override { return static_cast<VST3::int32>(m_Params.size()); }
    VST3::tresult getParameterInfo(VST3::int32 index, VST3::ParameterInfo& info) override
    {
        if (index < 0 || index >= static_cast<VST3::int32>(m_Params.size()))
            return VST3::kInvalidArgument;
        const FakeProcParam& param = m_Params[static_cast<std::size_t>(index)];
        info = VST3::ParameterInfo{};
        info.id = param.id;
        // Written by hand: the audio thread asks for this during program changes.
        info.title[0] = u'P';
        // Only the last decimal digit of the id is used, so id 42 becomes P2 and titles can
        // repeat. The cleared struct supplies the terminating zero.
        info.title[1] = static_cast<VST3::TChar>(u'0' + param.id % 10);
        info.stepCount = param.stepCount;
        info.defaultNormalizedValue = param.value;
        info.unitId = param.unit;
        info.flags = param.flags;
        return VST3::kResultOk;
    }
    VST3::tresult getParamStringByValue(VST3::ParamID, VST3::ParamValue, VST3::TChar*) override
    {
        return VST3::kResultFalse;
    }
    VST3::tresult getParamValueByString(VST3::ParamID, VST3::TChar*, VST3::ParamValue&) override
    {
        return VST3::kResultFalse;
    }
    // Plain values are the normalised ones.
    VST3::ParamValue normalizedParamToPlain(VST3::ParamID, VST3::ParamValue value) override { return value; }
    VST3::ParamValue plainParamToNormalized(VST3::ParamID, VST3::ParamValue value) override { return value; }
    VST3::ParamValue getParamNormalized(VST3::ParamID id) override
    {
        const int index = Find(id);
        return index < 0 ? 0.0 : m_Values[static_cast<std::size_t>(index)].load();
    }
    VST3::tresult setParamNormalized(VST3::ParamID id, VST3::ParamValue value) override
    {
        const int index = Find(id);
        if (index < 0)
            return VST3::kInvalidArgument;
        // Changes the controller side only; the processing side learns a value from process alone.
        m_Values[static_cast<std::size_t>(index)] = value;
        return VST3::kResultOk;
    }
    VST3::tresult setComponentHandler(VST3::IComponentHandler*) override { return VST3::kResultOk; }
    VST3::IPlugView* createView(VST3::FIDString) override { return nullptr; }

    // ---- IMidiMapping ----
    VST3::tresult getMidiControllerAssignment(VST3::int32 busIndex, VST3::int16 channel, VST3::CtrlNumber number,
                                              VST3::ParamID& id) override
    {
        if (busIndex != 0)
            return VST3::kResultFalse;
        // Only listed pairs are assigned; for any other pair id keeps what the caller put in.
        const auto found = midiMap.find({channel, number});
        if (found == midiMap.end())
            return VST3::kResultFalse;
        id = found->second;
        return VST3::kResultOk;
    }

    // ---- IUnitInfo ----
    VST3::int32 getUnitCount() override { return 1; }
    VST3::tresult getUnitInfo(VST3::int32, VST3::UnitInfo&) override { return VST3::kNotImplemented; }
    VST3::int32 getProgramListCount() override { return 0; }
    VST3::tresult getProgramListInfo(VST3::int32, VST3::ProgramListInfo&) override { return VST3::kNotImplemented; }
    VST3::tresult getProgramName(VST3::ProgramListID, VST3::int32, VST3::TChar*) override
    {
        return VST3::kNotImplemented;
    }
    VST3::tresult getProgramInfo(VST3::ProgramListID, VST3::int32, const VST3::char8*, VST3::TChar*) override
    {
        return VST3::kNotImplemented;
    }
    VST3::tresult hasProgramPitchNames(VST3::ProgramListID, VST3::int32) override { return VST3::kResultFalse; }
    VST3::tresult getProgramPitchName(VST3::ProgramListID, VST3::int32, VST3::int16, VST3::TChar*) override
    {
        return VST3::kNotImplemented;
    }
    VST3::UnitID getSelectedUnit() override { return VST3::kRootUnitId; }
    VST3::tresult selectUnit(VST3::UnitID) override { return VST3::kResultOk; }
    VST3::tresult getUnitByBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 busIndex, VST3::int32,
                               VST3::UnitID& unitId) override
    {
        if (type != VST3::kEvent || dir != VST3::kInput || busIndex != 0)
            return VST3::kResultFalse;
        unitId = unitOfEventBus;
        return VST3::kResultOk;
    }
    VST3::tresult setUnitProgramData(VST3::int32, VST3::int32, VST3::IBStream*) override
    {
        return VST3::kNotImplemented;
    }

private:
    static bool DeclaredCounts(const std::vector<VST3::SpeakerArrangement>& arrangements,
                               const std::vector<FakeBus>& buses)
    {
        // Both lists must have the same length, which setBusArrangements has checked. An empty
        // arrangement passes, because it asks for no change.
        for (std::size_t k = 0; k < arrangements.size(); ++k)
            if (arrangements[k] != 0 && std::popcount(arrangements[k]) != buses[k].channels)
                return false;
        return true;
    }

    int Find(VST3::ParamID id) const
    {
        for (std::size_t i = 0; i < m_Params.size(); ++i)
            if (m_Params[i].id == id)
                return static_cast<int>(i);
        return -1;
    }

    // Output channel t is input channel t, or silence where there is none.
    static void Render(VST3::ProcessData& data)
    {
        // Counts channels across all output buses. With inputs of 1 and 2 channels and two stereo
        // outputs, t 0 comes from the first input bus, t 1 and 2 from the second, and t 3 is
        // silent.
        std::int32_t t = 0;
        for (VST3::int32 b = 0; b < data.numOutputs; ++b)
        {
            const VST3::AudioBusBuffers& out = data.outputs[b];
            for (VST3::int32 c = 0; c < out.numChannels; ++c, ++t)
            {
                // A null output channel is skipped, yet t still advances, so later channels keep
                // their own input.
                float* target = out.channelBuffers32 != nullptr ? out.channelBuffers32[c] : nullptr;
                if (target == nullptr)
                    continue;
                const float* source = InputChannel(data, t);
                for (VST3::int32 s = 0; s < data.numSamples; ++s)
                    target[s] = source != nullptr ? source[s] : 0.0f;
            }
        }
    }

    static const float* InputChannel(const VST3::ProcessData& data, std::int32_t t)
    {
        for (VST3::int32 b = 0; b < data.numInputs; ++b)
        {
            const VST3::AudioBusBuffers& in = data.inputs[b];
            if (t < in.numChannels)
                return in.channelBuffers32 != nullptr ? in.channelBuffers32[t] : nullptr;
            // Turns t into an index within the next bus: with buses of 1 and 2 channels, t 2
            // becomes 1, the second channel of the second bus.
            t -= in.numChannels;
        }
        return nullptr;
    }

    // The processing side takes the last point of each parameter.
    void Apply(VST3::ProcessData& data)
    {
        // A change list in a call without samples is how a host flushes parameters; the knob lets
        // such a flush go unheard.
        if (data.inputParameterChanges == nullptr || (data.numSamples == 0 && !takesChangesWithoutSamples.load()))
            return;
        // Held for the whole list, so a reader never finds a block's values half taken over.
        std::lock_guard<std::mutex> guard(m_Lock);
        for (VST3::int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
        {
            VST3::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
            VST3::int32 offset = 0;
            double value = 0.0;
            // Points run in offset order, so with 3 points index 2 holds the value the block ends
            // on. It counts only when getPoint reports success.
            if (queue != nullptr && queue->getPoint(queue->getPointCount() - 1, offset, value) == VST3::kResultOk)
            {
                const auto found = m_Received.find(queue->getParameterId());
                // Updating in place needs no allocation. emplace alone would not do, because it
                // keeps the old value when the id is present.
                if (found != m_Received.end())
                    found->second = value;
                else
                    m_Received.emplace(queue->getParameterId(), value);
            }
        }
    }

    void Record(VST3::ProcessData& data)
    {
        // Apply takes and frees the lock itself. It must not be called with the lock held, as one
        // thread cannot lock a std::mutex twice.
        Apply(data);
        RecordedCall call;
        call.numSamples = data.numSamples;
        call.processMode = data.processMode;
        for (VST3::int32 b = 0; b < data.numInputs; ++b)
        {
            const VST3::AudioBusBuffers& in = data.inputs[b];
            call.inputChannels.push_back(in.numChannels);
            for (VST3::int32 c = 0; c < in.numChannels; ++c)
            {
                const float* source = in.channelBuffers32 != nullptr ? in.channelBuffers32[c] : nullptr;
                if (source == nullptr)
                {
                    call.nullChannelPointers = true;
                    // An empty entry holds the place, so inputs[t] remains channel t counted
                    // across the buses.
                    call.inputs.emplace_back();
                    continue;
                }
                // Taken after Render has run, so a host that shares buffers between input and
                // output gets them recorded as the output left them.
                call.inputs.emplace_back(source, source + data.numSamples);
            }
        }
        for (VST3::int32 b = 0; b < data.numOutputs; ++b)
        {
            const VST3::AudioBusBuffers& out = data.outputs[b];
            call.outputChannels.push_back(out.numChannels);
            for (VST3::int32 c = 0; c < out.numChannels; ++c)
                if (out.channelBuffers32 == nullptr || out.channelBuffers32[c] == nullptr)
                    call.nullChannelPointers = true;
        }
        if (data.inputParameterChanges != nullptr)
        {
            call.hadInputChanges = true;
            for (VST3::int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
            {
                VST3::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
                for (VST3::int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
                {
                    RecordedPoint point;
                    point.id = queue->getParameterId();
                    queue->getPoint(p, point.offset, point.value);
                    call.points.push_back(point);
                }
            }
        }
        if (data.inputEvents != nullptr)
            for (VST3::int32 e = 0; e < data.inputEvents->getEventCount(); ++e)
            {
                VST3::Event event{};
                data.inputEvents->getEvent(e, event);
                call.events.push_back(event);
            }
        call.hadOutputEvents = data.outputEvents != nullptr;
        if (data.processContext != nullptr)
        {
            call.hadContext = true;
            call.context = *data.processContext;
        }
        // The call is built outside the lock, which then covers just the append, so readers and
        // processing hold each other up only briefly.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Calls.push_back(std::move(call));
    }

    std::vector<FakeBus> m_Inputs;
    std::vector<FakeBus> m_Outputs;
    // One entry for each bus, at the same index as in m_Inputs; the output list pairs with
    // m_Outputs in the same way.
    std::vector<VST3::SpeakerArrangement> m_InputArrangements;
    std::vector<VST3::SpeakerArrangement> m_OutputArrangements;
    std::vector<FakeProcParam> m_Params;
    // An array because atomics cannot be moved as a growing vector would need. Indexed like
    // m_Params, with one spare slot at the end.
    std::unique_ptr<std::atomic<double>[]> m_Values;
    std::atomic<int> m_RefCount{1};
    std::atomic<int> m_ProcessCount{0};
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_Lock;
    std::vector<RecordedCall> m_Calls;
    std::map<VST3::ParamID, double> m_Received;
};

} // namespace Corvel::Audio::VST3Host::TestSupport
