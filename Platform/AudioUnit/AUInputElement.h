#pragma once

// An input element: fed by a connection to another unit's output or by a render
// callback, pulled by the unit while it renders.

#include <atomic>

#include "Platform/AudioUnit/AUIOElement.h"

class AUInputElement : public AUIOElement
{
public:
    explicit AUInputElement(AUBase& audioUnit);
    ~AUInputElement() override;

    // Feeds the element from source's output (a null source unit disconnects).
    void SetConnection(const AudioUnitConnection& connection);
    // Feeds the element from the callback (a null proc disconnects).
    void SetInputCallback(AURenderCallback proc, void* refCon);

    // Fed: a connection or a callback. The pair is set by the host before it renders.
    bool IsActive() const { return HasConnection() || HasCallback(); }
    bool HasConnection() const { return m_SourceUnit.load(std::memory_order_acquire) != nullptr; }
    bool HasCallback() const { return m_Callback.load(std::memory_order_acquire) != nullptr; }

    // Renders the source into the element's buffer list for nFrames (its own memory
    // when it allocates, else the source's); kAudioUnitErr_NoConnection when not fed.
    OSStatus PullInput(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                       AudioUnitElement inElement, UInt32 nFrames); // audio thread

private:
    std::atomic<AudioUnit> m_SourceUnit{nullptr};
    std::atomic<UInt32> m_SourceOutput{0};
    std::atomic<AURenderCallback> m_Callback{nullptr};
    std::atomic<void*> m_CallbackRefCon{nullptr};
};
