#include "Platform/AudioUnit/AUInputElement.h"

#include "Platform/AudioUnit/AudioUnitHost.h"

AUInputElement::AUInputElement(AUBase& audioUnit) : AUIOElement(audioUnit)
{
}

AUInputElement::~AUInputElement() = default;

void AUInputElement::SetConnection(const AudioUnitConnection& connection)
{
    m_SourceOutput.store(connection.sourceOutputNumber, std::memory_order_relaxed);
    m_SourceUnit.store(connection.sourceAudioUnit, std::memory_order_release);
    if (connection.sourceAudioUnit != nullptr)
        m_Callback.store(nullptr, std::memory_order_release);
}

void AUInputElement::SetInputCallback(AURenderCallback proc, void* refCon)
{
    m_CallbackRefCon.store(refCon, std::memory_order_relaxed);
    m_Callback.store(proc, std::memory_order_release);
    if (proc != nullptr)
        m_SourceUnit.store(nullptr, std::memory_order_release);
}

OSStatus AUInputElement::PullInput(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                                   AudioUnitElement inElement, UInt32 nFrames) // audio thread
{
    AudioUnit source = m_SourceUnit.load(std::memory_order_acquire);
    AURenderCallback callback = m_Callback.load(std::memory_order_acquire);
    if (source == nullptr && callback == nullptr)
        return kAudioUnitErr_NoConnection;
    AudioBufferList* list = WillAllocateBuffer() ? PrepareBuffer(nFrames) : PrepareNullBuffer(nFrames);
    if (list == nullptr)
        return kAudioUnitErr_TooManyFramesToProcess;
    if (source != nullptr)
        return AudioUnitRender(source, &ioActionFlags, &inTimeStamp, m_SourceOutput.load(std::memory_order_relaxed),
                               nFrames, list);
    return callback(m_CallbackRefCon.load(std::memory_order_relaxed), &ioActionFlags, &inTimeStamp, inElement, nFrames,
                    list);
}
