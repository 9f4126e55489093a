/*
 * Puts a product's core behind an Audio Unit: the core's buses become elements, its parameters
 * indexed unit parameters, its configurations a table of channel pairs. Construct builds this in a
 * fixed order, since adapters, loaded state and connections rest on one another. The host then
 * sets stream formats, which ChangeStreamFormat checks one scope at a time, and Initialize turns
 * them into one core configuration, prepares the core and sizes the block buffers. Resetting the
 * filter and resizing those buffers happen under the core's processing mutex. A unit without a
 * core reports an error at construction, and the routines it can still reach test for that.
 */
#include "CorvelExt/AUPlugin/CAUPlug.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "Audio/DSP/IOConfigurationSelection.h"
#include "CorvelExt/AUPlugin/AUPluginUtils.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Platform/ExecutablePath/ExecutablePath.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"
#include "System/ITimerProvider.h"

namespace CorvelExt::AUPlugin
{

using namespace Corvel::Audio;

namespace
{

// Only the pointer is kept, so the definition has to stay alive while it is registered. It must be
// set before a unit is built from the instance alone, or that unit gets no core.
std::atomic<const CAUPlug::CProductDefinition*> g_Product{nullptr};

std::unique_ptr<Plugin::CAudioPluginInternalsBase> CreateProductCore()
{
    // Acquire pairs with the exchange in SetProductDefinition, so the fields filled in before
    // registration are visible here.
    const CAUPlug::CProductDefinition* product = g_Product.load(std::memory_order_acquire);
    if (product == nullptr || product->createCore == nullptr)
        return nullptr;
    // What the product throws (out of memory) reaches the open routine, which turns it
    // into the host's status.
    return product->createCore();
}

bool ProductAddsMonoConfiguration()
{
    const CAUPlug::CProductDefinition* product = g_Product.load(std::memory_order_acquire);
    return product != nullptr && product->addMonoConfiguration;
}

// The element keeps the layout the host set as long as it matches its channel count;
// otherwise it offers the default layout for that count.
UInt32 GetLayoutOfElement(AUChannelLayout& stored, UInt32 channels, AudioChannelLayout* outLayout,
                          bool& outWritable)
{
    // This query may change the stored layout: a two-channel layout on an element that now has one
    // channel is dropped, and the default for one channel takes its place below.
    if (!stored.IsEmpty() && stored.NumberChannels() != channels)
        stored = AUChannelLayout();
    if (stored.IsEmpty())
        stored = AUChannelLayout::FromTag(AUChannelLayout::DefaultTagForChannels(channels));
    // A null outLayout asks for the size alone. Otherwise the buffer must have room for the size
    // this function returns, as no length is passed in to check against.
    if (outLayout != nullptr && !stored.IsEmpty())
        std::memcpy(outLayout, stored.Layout(), stored.Size());
    outWritable = true;
    return static_cast<UInt32>(stored.Size());
}

// A layout is taken only when it describes as many channels as the element has; a
// layout by descriptions or bitmap counts those, a named one its tag's low 16 bits.
OSStatus SetLayoutOfElement(AUChannelLayout& stored, UInt32 channels, const AudioChannelLayout& layout)
{
    // The default is filled in before the new layout is judged, so a refused layout still leaves
    // the element with the default for its channel count.
    if (stored.IsEmpty())
        stored = AUChannelLayout::FromTag(AUChannelLayout::DefaultTagForChannels(channels));
    // On a two-channel element the stereo tag, whose low 16 bits are 2, passes; the mono tag, with
    // 1 there, is refused.
    if (AUChannelLayout::NumberChannels(layout) != channels)
        return kAudioUnitErr_InvalidPropertyValue;
    // The layout is built aside and assigned only when it holds something, so a failure here
    // leaves the stored one untouched.
    AUChannelLayout copy(layout, AUChannelLayout::SizeOf(layout));
    if (copy.IsEmpty())
        return kAudioUnitErr_InvalidPropertyValue;
    stored = copy;
    return noErr;
}

UInt32 CopyLayoutTags(const std::vector<AudioChannelLayoutTag>* tags, AudioChannelLayoutTag* outLayoutTags)
{
    if (tags == nullptr)
        return 0;
    // The result is a number of tags, not bytes. An empty vector may have a null data pointer,
    // which memcpy must not be given.
    if (outLayoutTags != nullptr && !tags->empty())
        std::memcpy(outLayoutTags, tags->data(), tags->size() * sizeof(AudioChannelLayoutTag));
    return static_cast<UInt32>(tags->size());
}

void SetElementName(AUElement& element, const char* name)
{
    // Null for a name that is not valid UTF-8. The reference created here belongs to this function
    // and is released below, where null has to be kept from CFRelease.
    CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    element.SetName(text);
    if (text != nullptr)
        CFRelease(text);
}

} // namespace

// ---- elements ------------------------------------------------------------------------------

template <typename Element>
UInt32 CAUPlug::TLayoutTagsElement<Element>::GetChannelLayoutTags(AudioChannelLayoutTag* outLayoutTags)
{
    return CopyLayoutTags(m_pLayoutTags, outLayoutTags);
}

template <typename Element>
UInt32 CAUPlug::TLayoutTagsElement<Element>::GetAudioChannelLayout(AudioChannelLayout* outLayout, bool& outWritable)
{
    // The base class depends on the template parameter, so NumberChannels is found only through
    // this->.
    return GetLayoutOfElement(m_Layout, this->NumberChannels(), outLayout, outWritable);
}

template <typename Element>
OSStatus CAUPlug::TLayoutTagsElement<Element>::SetAudioChannelLayout(const AudioChannelLayout& layout)
{
    return SetLayoutOfElement(m_Layout, this->NumberChannels(), layout);
}

template <typename Element>
OSStatus CAUPlug::TLayoutTagsElement<Element>::RemoveAudioChannelLayout()
{
    // The next query finds an empty layout and falls back to the default for the channel count.
    m_Layout = AUChannelLayout();
    return noErr;
}

// The member templates are defined in this source file, so other files can link only against the
// element types instantiated here.
template class CAUPlug::TLayoutTagsElement<AUInputElement>;
template class CAUPlug::TLayoutTagsElement<AUOutputElement>;

// ---- construction and teardown --------------------------------------------------------------

CAUPlug::CAUPlug(AudioComponentInstance instance)
    : CAUPlug(instance, CreateProductCore(), ProductAddsMonoConfiguration())
{
}

CAUPlug::CAUPlug(AudioComponentInstance instance, std::unique_ptr<CAudioPluginInternalsBase> core,
                 bool addMonoConfiguration)
    : AUMIDIEffectBase(instance, false), m_pInternals(std::move(core)), m_AddMonoConfiguration(addMonoConfiguration)
{
    // Called from the constructor's body, when the base and all members exist, so virtual calls
    // the base makes during it, such as CreateElement, arrive at this class.
    Construct();
}

const CAUPlug::CProductDefinition* CAUPlug::SetProductDefinition(const CProductDefinition* product)
{
    // The previous definition is handed back so that a caller can restore it.
    return g_Product.exchange(product, std::memory_order_acq_rel);
}

void CAUPlug::Construct()
{
    // Nothing is created or connected without a core; the destructor relies on the same test to
    // leave early.
    if (!m_pInternals)
    {
        SetConstructionStatus(-1);
        return;
    }
    CAudioPluginInternalsBase& core = *m_pInternals;
    m_IncomingEvent.SetSize(3);
    m_OutgoingEvent.SetSize(3);

    // Elements: as many as the largest bus list of any configuration, at least one.
    CreateElements();
    // Null when the core has no main filter. One element per scope is then asked for, and the
    // steps that depend on a configuration are skipped.
    const DSP::IProcessInfo* set = GetConfigurations();
    std::int32_t inputElements = 1;
    std::int32_t outputElements = 1;
    if (set != nullptr)
        Plugin::GetBusTableSizes(*set, inputElements, outputElements);
    if (SetBusCount(kAudioUnitScope_Input, static_cast<UInt32>(inputElements)) != noErr ||
        SetBusCount(kAudioUnitScope_Output, static_cast<UInt32>(outputElements)) != noErr)
    {
        SetConstructionStatus(kAudioUnitErr_InvalidElement);
        return;
    }

    // Formats of the default configuration's buses.
    if (set != nullptr)
    {
        const DSP::IIOConfiguration& byDefault = Plugin::GetDefaultIOConfiguration(*set);
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        GetConfigurationChannelPair(byDefault, inputs, outputs);
        // Bus 0 takes its count from the configuration's channel pair, the further buses from the
        // bus lists. The first format that is refused ends the loops and fails the construction.
        bool found = SetElementChannels(kAudioUnitScope_Input, 0, inputs) &&
                     SetElementChannels(kAudioUnitScope_Output, 0, outputs);
        for (std::int32_t bus = 1; found && bus < byDefault.GetInputBuses().GetCount(); ++bus)
            found = SetElementChannels(kAudioUnitScope_Input, static_cast<AudioUnitElement>(bus),
                                       byDefault.GetInputBuses().GetAt(bus).GetChannelCount());
        for (std::int32_t bus = 1; found && bus < byDefault.GetOutputBuses().GetCount(); ++bus)
            found = SetElementChannels(kAudioUnitScope_Output, static_cast<AudioUnitElement>(bus),
                                       byDefault.GetOutputBuses().GetAt(bus).GetChannelCount());
        if (!found)
        {
            SetConstructionStatus(kAudioUnitErr_InvalidElement);
            return;
        }
        // Output can overwrite input only with one bus each way and equal channel counts: 2 in and
        // 2 out qualifies, 1 in and 2 out does not.
        SetProcessesInPlace(Inputs().GetNumberOfElements() == 1 && Outputs().GetNumberOfElements() == 1 &&
                            byDefault.GetInputs().GetCount() == byDefault.GetOutputs().GetCount());
    }

    // Parameters: inputs ("Bypass" first), then outputs, all in the global element.
    const std::int32_t nIn = GetInputParamCount();
    const std::int32_t nOut = GetOutputParamCount();
    if (core.GetMainFilter() != nullptr)
    {
        const auto& inputInfos = core.GetInputParamsInfo();
        // One input parameter that is not persistent is enough to set the flag, so the search ends
        // there.
        for (std::int32_t i = 0; i < nIn && !m_NonPersistent; ++i)
            m_NonPersistent = !Corvel::DataModel::IsObjectPersistent(inputInfos.GetAt(i));
        // Ids double as indices: with 5 inputs and 2 outputs the inputs have ids 0 to 4, the
        // outputs 5 and 6, and m_InitialValues holds 7 entries indexed by id.
        Globals()->UseIndexedParameters(static_cast<UInt32>(nIn + nOut));
        m_InitialValues.assign(static_cast<std::size_t>(nIn + nOut), 0.0);
    }
    m_InputAdapters.Fill(GetComponentInstance(), kAudioUnitScope_Global, 0, core.GetInputParamsInfo(),
                         core.GetMIDIController().GetInputSettings(), 0);
    m_OutputAdapters.Fill(GetComponentInstance(), kAudioUnitScope_Global, 0, core.GetOutputParamsInfo(),
                          core.GetMIDIController().GetOutputSettings(), static_cast<AudioUnitParameterID>(nIn));
    // The adapters already start at these defaults and their SetValue ignores an equal value, so a
    // parameter that stays at its default would not be written to the unit by its adapter.
    for (std::int32_t i = 0; i < m_InputAdapters.GetCount(); ++i)
    {
        CAUParamAdapter& adapter = m_InputAdapters.GetAdapter(i);
        Globals()->SetParameter(adapter.GetID(), adapter.ToHostValue(adapter.GetInfo().GetDefaultValue()));
    }
    for (std::int32_t i = 0; i < m_OutputAdapters.GetCount(); ++i)
    {
        CAUParamAdapter& adapter = m_OutputAdapters.GetAdapter(i);
        Globals()->SetParameter(adapter.GetID(), adapter.ToHostValue(adapter.GetInfo().GetDefaultValue()));
    }
    // The adapters are connected before the state is loaded, so that the loaded values arrive in
    // them and can be read back below.
    core.ConnectHostAdapters(&m_InputAdapters, &m_OutputAdapters, nullptr, &m_FilterStateChangedCommand);
    core.LoadInitialState();

    // The host's first values and the defaults it is told: the state just loaded.
    auto takeInitialValue = [this](CAUParamAdapter& adapter)
    {
        const double value = adapter.GetValue();
        // Written straight to the element, because SetValue on the adapter would see no change.
        // The unit gets the host's 0..1 scale, while m_InitialValues keeps the parameter's own
        // value.
        Globals()->SetParameter(adapter.GetID(), adapter.ToHostValue(value));
        // Without a main filter m_InitialValues is empty, and nothing is recorded.
        if (adapter.GetID() < m_InitialValues.size())
            m_InitialValues[adapter.GetID()] = value;
    };
    for (std::int32_t i = 0; i < m_InputAdapters.GetCount(); ++i)
        takeInitialValue(m_InputAdapters.GetAdapter(i));
    for (std::int32_t i = 0; i < m_OutputAdapters.GetCount(); ++i)
        takeInitialValue(m_OutputAdapters.GetAdapter(i));

    if (set != nullptr)
    {
        const DSP::IIOConfiguration& byDefault = Plugin::GetDefaultIOConfiguration(*set);
        // Sizes for the default configuration; OnIOConfigurationChanged adapts them to the one
        // chosen at initialisation.
        ResizeAudioStreamArray(m_InputStreams, byDefault.GetInputs().GetCount());
        ResizeAudioStreamArray(m_OutputStreams, byDefault.GetOutputs().GetCount());
    }
    // Reserved up front so that adding events up to this capacity does not allocate.
    m_EventBuffer.reserve(static_cast<std::size_t>(kMIDIEventCapacity));
    m_EventBuffer.clear();

    BuildChannelTable();
    if (IsHostLive())
    {
        // The elements hold pointers to these two lists, taken in CreateElement, so tags assigned
        // now are seen by elements created earlier.
        m_InputLayoutTags.assign(1, kAudioChannelLayoutTag_UseChannelDescriptions);
        m_OutputLayoutTags.assign(1, kAudioChannelLayoutTag_UseChannelDescriptions);
    }

    // Input adapter 0 is the bypass parameter. It is connected after the initial state was loaded,
    // so that load does not run the command through this connection.
    if (m_InputAdapters.GetCount() > 0)
        m_InputAdapters.GetAdapter(0).GetValueChangedEvent().Connect(m_BypassParameterChangedCommand);
    core.GetChangeEventProvider().Connect(m_IOConfigurationChangedCommand);
    // Construct can return before this point; the destructor disconnects and removes only what
    // these flags record.
    m_Connected = true;
    if (Corvel::System::ITimerProvider* timers = core.GetTimerProvider())
    {
        timers->AddTimer(kParameterInfoTimerMs, &m_ParameterInfoTimerCommand);
        m_TimerAdded = true;
    }
}

CAUPlug::~CAUPlug()
{
    if (!m_pInternals)
        return;
    // Timer and event connections go before Shutdown and before the members, so that they cannot
    // call commands of an object that is being torn down.
    if (m_TimerAdded)
        if (Corvel::System::ITimerProvider* timers = m_pInternals->GetTimerProvider())
            timers->RemoveTimer(&m_ParameterInfoTimerCommand, false);
    if (m_Connected)
    {
        m_pInternals->GetChangeEventProvider().DisconnectAll(&m_IOConfigurationChangedCommand);
        if (m_InputAdapters.GetCount() > 0)
            m_InputAdapters.GetAdapter(0).GetValueChangedEvent().DisconnectAll(&m_BypassParameterChangedCommand);
    }
    m_pInternals->Shutdown();
    // What the core reads goes before the core: events, buffers, streams, values.
    m_EventBuffer.clear();
    m_ScratchBuffers.clear();
    m_OutputStreams.clear();
    m_InputStreams.clear();
    m_InitialValues.clear();
}

// ---- elements, formats and configurations ----------------------------------------------------

const DSP::IProcessInfo* CAUPlug::GetConfigurations() const
{
    const DSP::IFilter* filter = m_pInternals ? m_pInternals->GetMainFilter() : nullptr;
    return filter != nullptr ? &filter->GetIOConfigurations() : nullptr;
}

std::int32_t CAUPlug::GetInputParamCount() const
{
    return m_pInternals ? m_pInternals->GetInputParamsInfo().GetCount() : 0;
}

std::int32_t CAUPlug::GetOutputParamCount() const
{
    return m_pInternals ? m_pInternals->GetOutputParamsInfo().GetCount() : 0;
}

bool CAUPlug::SetElementChannels(AudioUnitScope scope, AudioUnitElement element, std::int32_t channels)
{
    AUIOElement* io = GetIOElement(scope, element);
    if (io == nullptr)
        return false;
    // Starting from the present format keeps its sample rate, sample type and flags; only the
    // channel count and the sizes derived from it change.
    AudioStreamBasicDescription format = io->GetStreamFormat();
    const UInt32 count = static_cast<UInt32>(std::max(channels, 0));
    const UInt32 bytesPerSample = format.mBitsPerChannel / 8;
    format.mChannelsPerFrame = count;
    format.mFramesPerPacket = 1;
    // Non-interleaved data has one channel per buffer, so a frame there is one sample. For 32-bit
    // stereo that gives 4 bytes non-interleaved and 8 bytes interleaved.
    format.mBytesPerFrame = (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0 ? bytesPerSample
                                                                                          : bytesPerSample * count;
    format.mBytesPerPacket = format.mBytesPerFrame;
    return io->SetStreamFormat(format) == noErr;
}

void CAUPlug::BuildChannelTable()
{
    // An empty table has a meaning of its own: SupportedNumChannels reports no pairs,
    // ChangeStreamFormat compares with the default configuration's buses, and Initialize skips the
    // pair check.
    m_ChannelTable.clear();
    const DSP::IProcessInfo* set = GetConfigurations();
    if (set == nullptr)
        return;
    // At least one round, so that a set that counts no configurations still yields a pair, taken
    // from the default one below.
    const std::int32_t count = std::max(Plugin::GetIOConfigurationCount(*set), 1);
    // An instrument with a single configuration leaves the host free to choose.
    if (count == 1 && !m_AddMonoConfiguration &&
        GetComponentDescription().componentType == kAudioUnitType_MusicDevice)
        return;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DSP::IIOConfiguration* configuration = Plugin::GetIOConfiguration(*set, i);
        const DSP::IIOConfiguration& layout =
            configuration != nullptr ? *configuration : Plugin::GetDefaultIOConfiguration(*set);
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        GetConfigurationChannelPair(layout, inputs, outputs);
        m_ChannelTable.push_back({static_cast<SInt16>(inputs), static_cast<SInt16>(outputs)});
    }
    // Added without looking at the core's configurations: a product with the single pair 2/2
    // offers 2/2 and 1/1.
    if (m_AddMonoConfiguration)
        m_ChannelTable.push_back({1, 1});
}

// Two ways to fail: a missing element 0 sets the status, while a missing configuration set returns
// -1 with noErr. Callers have to test both.
std::int32_t CAUPlug::ChooseIOConfiguration(OSStatus& status)
{
    status = noErr;
    const AUIOElement* input0 = GetIOElement(kAudioUnitScope_Input, 0);
    const AUIOElement* output0 = GetIOElement(kAudioUnitScope_Output, 0);
    if (input0 == nullptr || output0 == nullptr)
    {
        status = kAudioUnitErr_InvalidElement;
        return -1;
    }
    const DSP::IProcessInfo* set = GetConfigurations();
    if (set == nullptr)
        return -1;
    // One channel count per element, in bus order, with 0 for a missing element, so positions
    // match the bus numbers.
    std::vector<std::int32_t> inputs(Inputs().GetNumberOfElements());
    std::vector<std::int32_t> outputs(Outputs().GetNumberOfElements());
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const AUIOElement* element = GetIOElement(kAudioUnitScope_Input, static_cast<AudioUnitElement>(i));
        inputs[i] = element != nullptr ? static_cast<std::int32_t>(element->NumberChannels()) : 0;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
        const AUIOElement* element = GetIOElement(kAudioUnitScope_Output, static_cast<AudioUnitElement>(i));
        outputs[i] = element != nullptr ? static_cast<std::int32_t>(element->NumberChannels()) : 0;
    }
    // The namespace is needed: the plain name would find this member function instead of the free
    // one.
    return AUPlugin::ChooseIOConfiguration(*set, inputs, outputs, !m_ChannelTable.empty());
}

void CAUPlug::GetIOConfigurationChannelTotals(std::int32_t index, std::int32_t& inputTotal, std::int32_t& outputTotal)
{
    inputTotal = 0;
    outputTotal = 0;
    const DSP::IProcessInfo* set = GetConfigurations();
    if (set == nullptr)
        return;
    AUPlugin::GetIOConfigurationChannelTotals(*set, index, static_cast<std::int32_t>(Inputs().GetNumberOfElements()),
                                              static_cast<std::int32_t>(Outputs().GetNumberOfElements()),
                                              inputTotal, outputTotal);
}

void CAUPlug::ResizeAudioStreamArray(std::vector<DSP::CAudioStream>& streams, std::int32_t count)
{
    // A negative count has to become 0 first, as the cast alone would turn it into a huge size.
    streams.resize(static_cast<std::size_t>(std::max(count, 0)));
}

bool CAUPlug::IsHostLive()
{
    const std::string path = Corvel::Platform::ExecutablePath();
    return IsLiveHostPath(path.c_str());
}

bool CAUPlug::BusCountWritable(AudioUnitScope)
{
    // Construct creates enough elements for the largest configuration, so the host never needs to
    // change their number; a smaller configuration leaves some without a bus.
    return false;
}

bool CAUPlug::StreamFormatWritable(AudioUnitScope, AudioUnitElement)
{
    // Initialize derives the configuration from the formats, so they are fixed until the host
    // uninitialises the unit.
    return !IsInitialized();
}

UInt32 CAUPlug::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    // The host receives a pointer into the vector, valid until the table is rebuilt. With an empty
    // table outInfo is left unwritten and the result is 0.
    if (!m_ChannelTable.empty() && outInfo != nullptr)
        *outInfo = m_ChannelTable.data();
    return static_cast<UInt32>(m_ChannelTable.size());
}

OSStatus CAUPlug::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                     const AudioStreamBasicDescription& prevFormat,
                                     const AudioStreamBasicDescription& newFormat)
{
    if (scope == kAudioUnitScope_Input || scope == kAudioUnitScope_Output)
    {
        const bool output = scope == kAudioUnitScope_Output;
        const auto wanted = static_cast<SInt16>(newFormat.mChannelsPerFrame);
        bool accepted = false;
        if (!m_ChannelTable.empty())
        {
            // Only this scope's side of each pair is compared, since the host sets input and
            // output one after the other. With 1/1 and 2/2 offered, input 2 passes while output is
            // still 1; Initialize checks the full pair.
            for (const AUChannelInfo& entry : m_ChannelTable)
                if ((output ? entry.outChannels : entry.inChannels) == wanted)
                    accepted = true;
        }
        else if (const DSP::IProcessInfo* set = GetConfigurations())
        {
            const DSP::IIOConfiguration& byDefault = Plugin::GetDefaultIOConfiguration(*set);
            const std::int32_t buses =
                output ? Plugin::GetOutputBusCount(byDefault) : Plugin::GetInputBusCount(byDefault);
            const auto bus = static_cast<std::int32_t>(element);
            // The element is tested against the bus count first, so that the channel count is
            // asked only for a bus that exists. With one output bus, element 1 is refused whatever
            // its format.
            accepted = element < static_cast<AudioUnitElement>(std::max(buses, 0)) &&
                       static_cast<std::int32_t>(newFormat.mChannelsPerFrame) ==
                           (output ? Plugin::GetOutputBusChannelCount(byDefault, bus)
                                   : Plugin::GetInputBusChannelCount(byDefault, bus));
        }
        if (!accepted)
            return kAudioUnitErr_FormatNotSupported;
    }
    // A layout made for the old channel count no longer describes the element.
    if (newFormat.mChannelsPerFrame != prevFormat.mChannelsPerFrame)
        AUBase::RemoveAudioChannelLayout(scope, element);
    return AUMIDIEffectBase::ChangeStreamFormat(scope, element, prevFormat, newFormat);
}

AUElement* CAUPlug::CreateElement(AudioUnitScope scope, AudioUnitElement element)
{
    if ((scope == kAudioUnitScope_Input || scope == kAudioUnitScope_Output) && IsHostLive())
    {
        // The element gets the address of the list, not its tags, so the list must outlive it.
        if (scope == kAudioUnitScope_Output)
            return new CAUPlugOutputElement(*this, &m_OutputLayoutTags);
        return new CAUPlugInputElement(*this, &m_InputLayoutTags);
    }
    return AUMIDIEffectBase::CreateElement(scope, element);
}

// ---- version, initialisation, reset ------------------------------------------------------------

UInt32 CAUPlug::Version()
{
    // Tested before the static is initialised, so an instance without a core cannot fix the
    // version at 0 for the whole process.
    if (!m_pInternals)
        return 0;
    // Every instance of the process is the same product.
    static const UInt32 version = MakeAUVersion(m_pInternals->GetProductInfo().GetVersion());
    return version;
}

OSStatus CAUPlug::Initialize()
{
    AUMIDIEffectBase::Initialize();
    if (!m_pInternals)
        return kAudioUnitErr_FormatNotSupported;

    // Kept aside rather than returned at once, so an error from ChooseIOConfiguration is reported
    // in preference to a pair that is not offered.
    OSStatus channelCheck = noErr;
    if (!m_ChannelTable.empty())
    {
        const AUIOElement* input0 = GetIOElement(kAudioUnitScope_Input, 0);
        const AUIOElement* output0 = GetIOElement(kAudioUnitScope_Output, 0);
        const auto inCount = static_cast<SInt16>(input0 != nullptr ? input0->NumberChannels() : 0);
        const auto outCount = static_cast<SInt16>(output0 != nullptr ? output0->NumberChannels() : 0);
        // Both counts must match within one entry: with 1/1 and 2/2 in the table, 2 in and 1 out
        // is refused here although each side passed on its own.
        const bool offered = std::any_of(m_ChannelTable.begin(), m_ChannelTable.end(),
                                         [inCount, outCount](const AUChannelInfo& entry)
                                         { return entry.inChannels == inCount && entry.outChannels == outCount; });
        if (!offered)
            channelCheck = kAudioUnitErr_FormatNotSupported;
    }
    OSStatus status = noErr;
    const std::int32_t chosen = ChooseIOConfiguration(status);
    if (status != noErr)
        return status;
    if (chosen < 0)
        return kAudioUnitErr_FormatNotSupported;
    if (channelCheck != noErr)
        return channelCheck;

    std::int32_t inputTotal = 0;
    std::int32_t outputTotal = 0;
    GetIOConfigurationChannelTotals(chosen, inputTotal, outputTotal);
    DSP::CProcessSetup setup;
    setup.applyDefaults = false;
    setup.maxBlockSize = static_cast<std::int32_t>(GetMaxFramesPerSlice());
    setup.maxVariationCount = 1;
    // GetConfigurations cannot be null here, because ChooseIOConfiguration gives a negative index
    // without a set and that has already returned.
    setup.ioConfigurationIndex = Plugin::GetIOConfigurationIndex(*GetConfigurations(), chosen);
    setup.inputCount = inputTotal;
    setup.outputCount = outputTotal;
    setup.offline = IsOffline();
    m_pInternals->PrepareProcessing(setup, GetOutputSampleRate());

    // Has to follow PrepareProcessing, as it sizes the buffers from the filter's current
    // configuration; the latency is read after it for the same reason.
    OnIOConfigurationChanged();
    m_ReportedLatency.store(m_pInternals->GetBypassManager().GetLatency(), std::memory_order_release);
    return NameElements();
}

OSStatus CAUPlug::NameElements()
{
    const DSP::IFilter* filter = m_pInternals->GetMainFilter();
    if (filter == nullptr)
        return noErr;
    const DSP::IIOConfiguration& current = filter->GetCurrentIOConfiguration();
    auto name = [](const DSP::IBusInfo* bus, UInt32 index)
    {
        const char* busName = bus != nullptr ? bus->GetName() : nullptr;
        if (busName != nullptr)
            return busName;
        // Reached when there is no bus or the bus has no name. With two output elements and a
        // configuration of one unnamed bus, they are called "Main" and "Not Used".
        return index == 0 ? "Main" : "Not Used";
    };
    for (UInt32 i = 0; i < Inputs().GetNumberOfElements(); ++i)
    {
        AUElement* element = Inputs().GetElement(i);
        if (element == nullptr)
            return kAudioUnitErr_InvalidElement;
        SetElementName(*element, name(Plugin::GetInputBusInfo(current, static_cast<std::int32_t>(i)), i));
    }
    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i)
    {
        AUElement* element = Outputs().GetElement(i);
        if (element == nullptr)
            return kAudioUnitErr_InvalidElement;
        SetElementName(*element, name(Plugin::GetOutputBusInfo(current, static_cast<std::int32_t>(i)), i));
    }
    return noErr;
}

void CAUPlug::Cleanup()
{
    AUMIDIEffectBase::Cleanup();
}

OSStatus CAUPlug::Reset(AudioUnitScope scope, AudioUnitElement element)
{
    if (m_pInternals)
        if (DSP::IFilter* filter = m_pInternals->GetMainFilter())
        {
            // The filter's state is the render thread's while a block runs.
            Corvel::System::CScopedLock processing(m_pInternals->GetProcessingMutex());
            // The whole filter is reset, whatever scope and element were named. The lock ends with
            // this block, so the base's Reset runs without it.
            filter->Reset();
        }
    return AUMIDIEffectBase::Reset(scope, element);
}

void CAUPlug::OnIOConfigurationChanged()
{
    const DSP::IFilter* filter = m_pInternals ? m_pInternals->GetMainFilter() : nullptr;
    if (filter == nullptr)
        return;
    // The render thread holds this mutex for its whole block, so the arrays never change
    // under a block.
    Corvel::System::CScopedLock processing(m_pInternals->GetProcessingMutex());
    const DSP::IIOConfiguration& current = filter->GetCurrentIOConfiguration();
    const std::int32_t outputs = std::max(current.GetOutputs().GetCount(), 0);
    const UInt32 frames = GetMaxFramesPerSlice();
    try
    {
        ResizeAudioStreamArray(m_InputStreams, current.GetInputs().GetCount());
        ResizeAudioStreamArray(m_OutputStreams, outputs);
        m_ScratchBuffers.resize(static_cast<std::size_t>(outputs));
        // Buffers only grow: after a maximum of 1024 frames, one of 512 keeps the 1024 samples,
        // while m_ScratchFrames below takes the new 512.
        for (std::vector<float>& buffer : m_ScratchBuffers)
            if (buffer.size() < frames)
                buffer.resize(frames, 0.0f);
    }
    catch (const std::exception&)
    {
        // Without room for a block, blocks are refused.
        m_ScratchFrames.store(0, std::memory_order_release);
        return;
    }
    // Stored last, once each output has a scratch buffer of at least this many frames.
    m_ScratchFrames.store(frames, std::memory_order_release);
}

} // namespace CorvelExt::AUPlugin
