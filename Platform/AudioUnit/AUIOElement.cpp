#include "Platform/AudioUnit/AUIOElement.h"

#include <algorithm>
#include <cstring>

#include "Platform/AudioUnit/AUBase.h"

namespace
{

AudioStreamBasicDescription DefaultFormat()
{
    AudioStreamBasicDescription format{};
    format.mSampleRate = AUBase::kDefaultSampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsNativeFloatPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;
    return format;
}

} // namespace

AUIOElement::AUIOElement(AUBase& audioUnit) : AUElement(audioUnit), m_StreamFormat(DefaultFormat())
{
    ResizeRoom();
}

AUIOElement::~AUIOElement() = default;

OSStatus AUIOElement::SetStreamFormat(const AudioStreamBasicDescription& format)
{
    const bool reshaped =
        format.mChannelsPerFrame != m_StreamFormat.mChannelsPerFrame ||
        ((format.mFormatFlags ^ m_StreamFormat.mFormatFlags) & kAudioFormatFlagIsNonInterleaved) != 0;
    m_StreamFormat = format;
    if (reshaped)
    {
        ResizeRoom();
        if (m_AllocatedFrames != 0)
            AllocateBuffer(m_AllocatedFrames);
    }
    return noErr;
}

void AUIOElement::ResizeRoom()
{
    m_Room = IsInterleaved() ? 1 : std::max<UInt32>(1, NumberChannels());
    m_ListStorage.assign((AudioBufferListSize(m_Room) + 7) / 8, 0);
    m_Prepared = false;
}

void AUIOElement::AllocateBuffer(UInt32 maxFrames)
{
    if (!m_WillAllocate)
    {
        DeallocateBuffer();
        return;
    }
    m_Memory.assign(static_cast<std::size_t>(maxFrames) * NumberChannels(), 0.0f);
    m_AllocatedFrames = maxFrames;
    m_Prepared = false;
}

void AUIOElement::DeallocateBuffer()
{
    m_Memory.clear();
    m_Memory.shrink_to_fit();
    m_AllocatedFrames = 0;
    m_Prepared = false;
}

AudioBufferList* AUIOElement::PrepareBuffer(UInt32 nFrames) // audio thread
{
    if (!m_WillAllocate || nFrames > m_AllocatedFrames || m_Memory.empty())
        return nullptr;
    auto* list = reinterpret_cast<AudioBufferList*>(m_ListStorage.data());
    const UInt32 channels = NumberChannels();
    list->mNumberBuffers = m_Room;
    if (IsInterleaved())
    {
        list->mBuffers[0].mNumberChannels = channels;
        list->mBuffers[0].mDataByteSize = nFrames * channels * 4;
        list->mBuffers[0].mData = m_Memory.data();
    }
    else
    {
        for (UInt32 i = 0; i < m_Room; ++i)
        {
            list->mBuffers[i].mNumberChannels = 1;
            list->mBuffers[i].mDataByteSize = nFrames * 4;
            list->mBuffers[i].mData = m_Memory.data() + static_cast<std::size_t>(i) * m_AllocatedFrames;
        }
    }
    m_External = false;
    m_Prepared = true;
    return list;
}

AudioBufferList* AUIOElement::PrepareNullBuffer(UInt32 nFrames) // audio thread
{
    auto* list = reinterpret_cast<AudioBufferList*>(m_ListStorage.data());
    const UInt32 channels = NumberChannels();
    list->mNumberBuffers = m_Room;
    for (UInt32 i = 0; i < m_Room; ++i)
    {
        list->mBuffers[i].mNumberChannels = IsInterleaved() ? channels : 1;
        list->mBuffers[i].mDataByteSize = nFrames * 4 * list->mBuffers[i].mNumberChannels;
        list->mBuffers[i].mData = nullptr;
    }
    m_External = true;
    m_Prepared = true;
    return list;
}

OSStatus AUIOElement::SetBufferList(const AudioBufferList& source) // audio thread
{
    if (source.mNumberBuffers > m_Room)
        return -1;
    auto* list = reinterpret_cast<AudioBufferList*>(m_ListStorage.data());
    list->mNumberBuffers = source.mNumberBuffers;
    for (UInt32 i = 0; i < source.mNumberBuffers; ++i)
        list->mBuffers[i] = source.mBuffers[i];
    m_External = true;
    m_Prepared = true;
    return noErr;
}

AudioBufferList* AUIOElement::GetBufferList() // audio thread
{
    return m_Prepared ? reinterpret_cast<AudioBufferList*>(m_ListStorage.data()) : nullptr;
}

void AUIOElement::CopyBufferListTo(AudioBufferList& target) const // audio thread
{
    if (!m_Prepared)
        return;
    const auto* list = reinterpret_cast<const AudioBufferList*>(m_ListStorage.data());
    const UInt32 count = std::min(target.mNumberBuffers, list->mNumberBuffers);
    for (UInt32 i = 0; i < count; ++i)
        target.mBuffers[i] = list->mBuffers[i];
}

void AUIOElement::CopyBufferContentsTo(AudioBufferList& target) const // audio thread
{
    if (!m_Prepared)
        return;
    const auto* list = reinterpret_cast<const AudioBufferList*>(m_ListStorage.data());
    const UInt32 count = std::min(target.mNumberBuffers, list->mNumberBuffers);
    for (UInt32 i = 0; i < count; ++i)
    {
        const AudioBuffer& from = list->mBuffers[i];
        AudioBuffer& to = target.mBuffers[i];
        if (from.mData == nullptr || to.mData == nullptr || from.mData == to.mData)
            continue;
        std::memmove(to.mData, from.mData, std::min(from.mDataByteSize, to.mDataByteSize));
    }
}

UInt32 AUIOElement::GetChannelLayoutTags(AudioChannelLayoutTag* /*outLayoutTags*/)
{
    return 0;
}

UInt32 AUIOElement::GetAudioChannelLayout(AudioChannelLayout* /*outLayout*/, bool& outWritable)
{
    outWritable = false;
    return 0;
}

OSStatus AUIOElement::SetAudioChannelLayout(const AudioChannelLayout& /*layout*/)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUIOElement::RemoveAudioChannelLayout()
{
    return noErr;
}
