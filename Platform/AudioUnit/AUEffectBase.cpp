/*
 * Runs an effect with one input and one output: a render pulls input 0, then copies it through or
 * passes both buffer lists to ProcessBufferLists, which an effect overrides to do its work.
 * Initialize decides beforehand whether the channel counts fit. The bypass and in-place flags are
 * atomics set through the property calls, so the render thread can read bypass without a lock;
 * other properties go on to AUBase.
 */
#include "Platform/AudioUnit/AUEffectBase.h"

#include <algorithm>
#include <cstring>

AUEffectBase::AUEffectBase(AudioComponentInstance instance, bool inProcessesInPlace)
    : AUBase(instance, 1, 1), m_ProcessesInPlace(inProcessesInPlace)
{
}

AUEffectBase::~AUEffectBase() = default;

OSStatus AUEffectBase::Initialize()
{
    AUInputElement* input = GetInput(0);
    AUOutputElement* output = GetOutput(0);
    // A missing element counts as 0 channels. The counts are signed so that they compare directly
    // with the table, where -1 is a wildcard.
    const SInt32 inputs = input != nullptr ? static_cast<SInt32>(input->NumberChannels()) : 0;
    const SInt32 outputs = output != nullptr ? static_cast<SInt32>(output->NumberChannels()) : 0;
    const AUChannelInfo* table = nullptr;
    const UInt32 count = SupportedNumChannels(&table);
    if (count == 0 || table == nullptr)
        return inputs == outputs ? noErr : kAudioUnitErr_FormatNotSupported;
    for (UInt32 i = 0; i < count; ++i)
    {
        const SInt32 in = table[i].inChannels;
        const SInt32 out = table[i].outChannels;
        // (-1, -1): any count, the same on both sides; -1 on one side: any count there.
        if (in == -1 && out == -1)
        {
            if (inputs == outputs)
                return noErr;
            // Without this the test below would accept 1 in and 2 out, because -1 matches on
            // either side by itself. A later entry such as (1, 2) can still accept them.
            continue;
        }
        // An entry (1, 2) fits a mono input with a stereo output; (-1, 2) takes any input count as
        // long as the output has 2 channels.
        if ((in == -1 || in == inputs) && (out == -1 || out == outputs))
            return noErr;
    }
    return kAudioUnitErr_FormatNotSupported;
}

void AUEffectBase::Cleanup()
{
}

OSStatus AUEffectBase::Reset(AudioUnitScope /*scope*/, AudioUnitElement /*element*/)
{
    return noErr;
}

OSStatus AUEffectBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                       UInt32& outDataSize, bool& outWritable)
{
    // These ids are answered in the global scope alone; with another scope they fall through to
    // the base like any other property.
    if (scope == kAudioUnitScope_Global &&
        (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing))
    {
        outDataSize = sizeof(UInt32);
        outWritable = true;
        return noErr;
    }
    return AUBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

OSStatus AUEffectBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   void* outData)
{
    if (scope == kAudioUnitScope_Global &&
        (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing))
    {
        if (outData == nullptr)
            return kAudio_ParamError;
        const UInt32 value = (id == kAudioUnitProperty_BypassEffect ? IsBypassEffect() : ProcessesInPlace()) ? 1 : 0;
        std::memcpy(outData, &value, sizeof(value));
        return noErr;
    }
    return AUBase::GetProperty(id, scope, element, outData);
}

OSStatus AUEffectBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   const void* inData, UInt32 inDataSize)
{
    if (scope == kAudioUnitScope_Global &&
        (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing))
    {
        UInt32 value = 0;
        // A larger buffer is accepted, and its first four bytes are the value.
        if (inData == nullptr || inDataSize < sizeof(value))
            return kAudioUnitErr_InvalidPropertyValue;
        // Copying bytes asks no alignment of the host's pointer. Any value other than 0 then means
        // on.
        std::memcpy(&value, inData, sizeof(value));
        if (id == kAudioUnitProperty_InPlaceProcessing)
        {
            SetProcessesInPlace(value != 0);
            return noErr;
        }
        // Compares as flags, so a 2 while already bypassed is no change. An override of
        // SetBypassEffect is therefore not called again when the host repeats a setting.
        if ((value != 0) != IsBypassEffect())
            SetBypassEffect(value != 0);
        return noErr;
    }
    return AUBase::SetProperty(id, scope, element, inData, inDataSize);
}

OSStatus AUEffectBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                          const AudioStreamBasicDescription& prevFormat,
                                          const AudioStreamBasicDescription& newFormat)
{
    return AUBase::ChangeStreamFormat(scope, element, prevFormat, newFormat);
}

OSStatus AUEffectBase::Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                              UInt32 nFrames) // audio thread
{
    AUOutputElement* output = GetOutput(0);
    AUInputElement* input = GetInput(0);
    if (output == nullptr)
        return kAudioUnitErr_InvalidElement;
    AudioBufferList* outList = output->GetBufferList();
    if (outList == nullptr)
        return -1;
    if (input == nullptr || !input->IsActive())
    {
        // Nothing feeds the effect: it renders silence.
        for (UInt32 i = 0; i < outList->mNumberBuffers; ++i)
        {
            // Clears the buffer's own byte size, whatever nFrames is, and passes over buffers
            // without memory.
            if (outList->mBuffers[i].mData != nullptr)
                std::memset(outList->mBuffers[i].mData, 0, outList->mBuffers[i].mDataByteSize);
        }
        // The flag only tells the caller that the block is silent. The samples are zeroed as well,
        // so a caller that ignores it still gets silence.
        ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
        return noErr;
    }
    // Has to come before the input's list is used, since the pull brings in this block's samples.
    // On failure the status goes back and no processing takes place.
    const OSStatus status = PullInput(0, ioActionFlags, inTimeStamp, nFrames);
    if (status != noErr)
        return status;
    AudioBufferList* inList = input->GetBufferList();
    if (inList == nullptr)
        return -1;
    // Read once per block and after the pull, so a change takes effect between blocks and whatever
    // feeds the input keeps running while bypassed.
    if (ShouldBypassEffect())
    {
        input->CopyBufferContentsTo(*outList);
        return noErr;
    }
    return ProcessBufferLists(ioActionFlags, *inList, *outList, nFrames);
}

OSStatus AUEffectBase::ProcessBufferLists(AudioUnitRenderActionFlags& /*ioActionFlags*/,
                                          const AudioBufferList& inBuffer, AudioBufferList& outBuffer,
                                          UInt32 /*nFrames*/) // audio thread
{
    // The smaller count keeps the loop inside both lists.
    const UInt32 count = std::min(inBuffer.mNumberBuffers, outBuffer.mNumberBuffers);
    for (UInt32 i = 0; i < count; ++i)
    {
        const AudioBuffer& from = inBuffer.mBuffers[i];
        AudioBuffer& to = outBuffer.mBuffers[i];
        // Equal pointers mean input and output share memory, so the samples are already in place.
        // memmove also copes with ranges that partly overlap, and the smaller byte size bounds the
        // copy on both sides.
        if (from.mData != nullptr && to.mData != nullptr && from.mData != to.mData)
            std::memmove(to.mData, from.mData, std::min(from.mDataByteSize, to.mDataByteSize));
    }
    return noErr;
}

void AUEffectBase::SetBypassEffect(bool flag)
{
    // Pairs with the acquire load in IsBypassEffect: what an override writes before calling this
    // is visible to a render thread that sees the new flag.
    m_BypassEffect.store(flag, std::memory_order_release);
}

Float64 AUEffectBase::GetSampleRate()
{
    return GetOutputSampleRate();
}

UInt32 AUEffectBase::GetNumberOfChannels()
{
    AUOutputElement* output = GetOutput(0);
    return output != nullptr ? output->NumberChannels() : 0;
}
