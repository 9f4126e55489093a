#pragma once

#include "Audio/DSP/CEmptyStream.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IAudioStream.h"
#include "Containers/IVector.h"
#include "Containers/TConstVectorMapper.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TVectorMapper.h"
#include "Serialization/ISerializable.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::Plugin {
class IAudioProcessor;
}

namespace Corvel::Audio::DSP {

// The channel routing of one plug-in slot: which host input feeds each plug-in input,
// which host output each plug-in output writes, and whether host outputs that no
// plug-in output writes fall silent or carry the host input of the same number. Process
// runs one block of the plug-in through that routing without allocating.
//
// A count of -1 means no mapping in that direction (channels pass in order); the map is
// active when either count is not -1. Counts and channel numbers stay within
// kMaxChannels, whether set or read from a document. Every operation runs on the thread
// that owns the map; setters never run while Process does (the audio side works on its
// own copy).
class CProcessorIOMap : public virtual Serialization::ISerializable
{
public:
    static constexpr const char* kInterfaceID = "{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}";
    static constexpr std::int32_t kMaxChannels = 1024;

    CProcessorIOMap();
    CProcessorIOMap(const CProcessorIOMap& other);
    CProcessorIOMap& operator=(const CProcessorIOMap& other);
    ~CProcessorIOMap() override;

    std::int32_t GetInputsCount() const { return m_InputsCount; }
    std::int32_t GetOutputsCount() const { return m_OutputsCount; }
    // From no mapping, a count starts as the identity; later counts keep the entries
    // they cover and add unmapped ones (-1). Ignored outside -1..kMaxChannels.
    void SetInputsCount(std::int32_t count);
    void SetOutputsCount(std::int32_t count);

    // The host channel of a plug-in channel; -1 when unmapped or outside the map.
    std::int32_t GetInputChannel(std::int32_t pluginInput) const;
    std::int32_t GetOutputChannel(std::int32_t pluginOutput) const;
    // Ignored for a plug-in channel outside the map or a host channel outside
    // -1..kMaxChannels-1 (-1 unmaps).
    void SetInputChannel(std::int32_t pluginInput, std::int32_t hostInput);
    void SetOutputChannel(std::int32_t pluginOutput, std::int32_t hostOutput);
    // The plug-in output that writes a host output; -1 for none. Where several do, the
    // highest-numbered one.
    std::int32_t GetOutputSource(std::int32_t hostOutput) const;
    // The plug-in input that reads a host input; -1 for none.
    std::int32_t GetInputReader(std::int32_t hostInput) const;

    bool IsActive() const { return m_InputsCount != -1 || m_OutputsCount != -1; }
    bool GetMuteUnusedChannels() const { return m_MuteUnusedChannels; }
    void SetMuteUnusedChannels(bool mute) { m_MuteUnusedChannels = mute; }

    // Compares the counts, the two maps and the mute flag.
    bool operator==(const CProcessorIOMap& other) const;

    // Runs one block of the processor through the routing. maxInputs and maxOutputs
    // (-1: the processor's current channel counts) limit the channels handed over while
    // the map is not active. spareOutputs stands in for a host output that a plug-in
    // output may not overwrite yet because another plug-in input still reads it in
    // place; it is needed only while the map is active.
    void Process(Plugin::IAudioProcessor& processor, const CProcessData& data,
                 Containers::IVector<IAudioStream>* spareOutputs, std::int32_t maxInputs,
                 std::int32_t maxOutputs); // audio thread

    // "inputsCount", "outputsCount", "inputsMap" ("inCount", "in0"...), "outputsMap"
    // ("outCount", "out0"...) and "muteUnusedChannels".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A document whose counts or channel numbers lie outside the bounds fails the read
    // and leaves the map as it was, whether or not the stream is partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using CDiscardStreams = CoreUtilities::TDynamicCollection<CEmptyStream, IAudioStream, Containers::IVector<IAudioStream>>;

    bool Read(const Serialization::IReadDataStream& stream);
    void ResizeInputs(std::int32_t count);
    void ResizeOutputs(std::int32_t count);
    static void RebuildInverse(std::vector<std::int32_t>& inverse, const std::vector<std::int32_t>& map,
                               std::int32_t count);
    static void ResizeInverseToMap(std::vector<std::int32_t>& inverse, const std::vector<std::int32_t>& map,
                                   std::int32_t count);

    std::int32_t m_InputsCount = -1;
    std::int32_t m_OutputsCount = -1;
    std::vector<std::int32_t> m_InputsMap;
    std::vector<std::int32_t> m_OutputsMap;
    bool m_MuteUnusedChannels = false;
    Containers::TConstVectorMapper<IAudioStream> m_InputMapper;
    Containers::TVectorMapper<IAudioStream> m_OutputMapper;
    CDiscardStreams m_DiscardStreams;
    std::vector<std::int32_t> m_InputReaders;
    std::vector<std::int32_t> m_OutputSources;
};

} // namespace Corvel::Audio::DSP
