#pragma once

// The base of an effect: one input and one output element, the bypass property (21)
// and in-place processing (29). Its Render pulls input 0 and hands both buffer lists to
// ProcessBufferLists, or copies the input through while bypassed.

#include "Platform/AudioUnit/AUBase.h"

class AUEffectBase : public AUBase
{
public:
    explicit AUEffectBase(AudioComponentInstance instance, bool inProcessesInPlace = true);
    ~AUEffectBase() override;

    // kAudioUnitErr_FormatNotSupported unless the elements' channel counts fit: equal
    // without a channel table, else an entry with those counts (-1 in an entry: any).
    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, bool& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    // Bypass: a changed flag goes through SetBypassEffect.
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* inData, UInt32 inDataSize) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& prevFormat,
                                const AudioStreamBasicDescription& newFormat) override;
    OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                    UInt32 nFrames) override; // audio thread

    // The effect's work for one block; the default copies the input.
    virtual OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags, const AudioBufferList& inBuffer,
                                        AudioBufferList& outBuffer, UInt32 nFrames); // audio thread

    bool ProcessesInPlace() const { return m_ProcessesInPlace.load(std::memory_order_acquire); }
    void SetProcessesInPlace(bool inPlace) { m_ProcessesInPlace.store(inPlace, std::memory_order_release); }

    // The bypass flag (the host's property 21).
    bool IsBypassEffect() const { return m_BypassEffect.load(std::memory_order_acquire); }
    // Stores the flag.
    virtual void SetBypassEffect(bool flag);
    bool ShouldBypassEffect() const { return IsBypassEffect(); } // audio thread

    // Output element 0's rate and channels.
    Float64 GetSampleRate();
    UInt32 GetNumberOfChannels();

private:
    std::atomic<bool> m_ProcessesInPlace;
    std::atomic<bool> m_BypassEffect{false};
};
