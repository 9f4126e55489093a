#pragma once

// An input or output element: its stream format, its own buffers (allocated outside
// rendering, for the unit's maximum frames per slice) and its channel layout hooks.

#include <vector>

#include "Platform/AudioUnit/AUElement.h"

class AUIOElement : public AUElement
{
public:
    explicit AUIOElement(AUBase& audioUnit);
    ~AUIOElement() override;

    AUIOElement* AsIOElement() override { return this; }

    const AudioStreamBasicDescription& GetStreamFormat() const { return m_StreamFormat; }
    // Takes the format; a changed channel count resizes the buffer list's room (and the
    // buffers when they were allocated). Not while rendering.
    virtual OSStatus SetStreamFormat(const AudioStreamBasicDescription& format);
    UInt32 NumberChannels() const { return m_StreamFormat.mChannelsPerFrame; }
    bool IsInterleaved() const { return (m_StreamFormat.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0; }

    // Whether the element renders into memory of its own (on by default).
    bool WillAllocateBuffer() const { return m_WillAllocate; }
    void SetWillAllocateBuffer(bool allocate) { m_WillAllocate = allocate; }
    // Sizes the element's own memory for maxFrames frames (nothing when it does not
    // allocate). Not while rendering.
    void AllocateBuffer(UInt32 maxFrames);
    void DeallocateBuffer();
    UInt32 GetAllocatedFrames() const { return m_AllocatedFrames; }

    // The buffer list over the element's own memory, sized for nFrames; null when the
    // element does not allocate or nFrames exceeds what was allocated.
    AudioBufferList* PrepareBuffer(UInt32 nFrames); // audio thread
    // The buffer list with null data pointers, for a source that brings its own memory.
    AudioBufferList* PrepareNullBuffer(UInt32 nFrames); // audio thread
    // Uses the pointers of list (external memory); -1 when it has more buffers than the
    // element has room for.
    OSStatus SetBufferList(const AudioBufferList& list); // audio thread
    // The current buffer list; null until one was prepared or set.
    AudioBufferList* GetBufferList(); // audio thread
    bool UsesExternalBuffer() const { return m_External; }
    // Number of buffers the element's list has room for.
    UInt32 GetBufferRoom() const { return m_Room; }
    // Copies the list's buffer records (pointers and sizes) into list, up to its count.
    void CopyBufferListTo(AudioBufferList& list) const; // audio thread
    // Copies the audio of each buffer into the same buffer of list (the smaller size).
    void CopyBufferContentsTo(AudioBufferList& list) const; // audio thread

    // Channel layout hooks of the element; the defaults offer no layout.
    // Tag count; copies the tags when outLayoutTags is given.
    virtual UInt32 GetChannelLayoutTags(AudioChannelLayoutTag* outLayoutTags);
    // Size of the layout in bytes (0: none); copies it when outLayout is given.
    virtual UInt32 GetAudioChannelLayout(AudioChannelLayout* outLayout, bool& outWritable);
    virtual OSStatus SetAudioChannelLayout(const AudioChannelLayout& layout);
    virtual OSStatus RemoveAudioChannelLayout();

private:
    void ResizeRoom();

    AudioStreamBasicDescription m_StreamFormat{};
    bool m_WillAllocate = true;
    bool m_External = false;
    bool m_Prepared = false;
    UInt32 m_Room = 0;
    UInt32 m_AllocatedFrames = 0;
    std::vector<float> m_Memory;
    std::vector<std::uint64_t> m_ListStorage;
};
