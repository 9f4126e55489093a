#include "Audio/PluginHost/Actions/CImpulseCapture.h"

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/AudioDataFunctions.h"
#include "System/FileHelpers.h"

#include <cmath>
#include <new>
#include <cstdint>

namespace Corvel::Audio::PluginHost {

namespace {

constexpr std::int32_t kDefaultBlockSize = 4096;

void MarkSilent(CAudioData& data)
{
    for (std::int32_t i = 0; i < data.GetChannels().GetCount(); ++i)
        data.GetChannels().GetAt(i).SetSilent(true);
}

// Owned buffers left unwritten: a recording fills them block by block, so a short
// response never touches the pages of the whole length limit.
bool AllocateUnwritten(CAudioData& data, std::int32_t channels, std::int64_t length)
{
    if (!data.ResizeChannels(0) || !data.ResizeChannels(channels))
        return false;
    for (std::int32_t c = 0; c < channels; ++c)
    {
        float* samples = new (std::nothrow) float[static_cast<std::size_t>(length)];
        if (samples == nullptr)
        {
            data.ResizeChannels(0);
            return false;
        }
        data.SetChannel(c, samples, static_cast<std::int32_t>(length), 0, 1, true);
    }
    return true;
}

bool SameSamples(const DSP::IAudioStream& a, const DSP::IAudioStream& b, std::int64_t length)
{
    const float* x = a.GetConstData();
    const float* y = b.GetConstData();
    for (std::int64_t t = 0; t < length; ++t)
        if (x[t] != y[t])
            return false;
    return true;
}

} // namespace

bool CImpulseCapture::Begin(Plugin::IAudioProcessor& processor, std::int32_t blockSize, double sampleRate)
{
    End();
    m_pProcessor = nullptr;
    m_CapturedBlocks = 0;
    m_WritePosition = 0;
    m_BlockSize = blockSize > 0 ? blockSize : kDefaultBlockSize;
    if (!(sampleRate > 0.0))
        return false;
    const DSP::IIOConfiguration& io = processor.GetCurrentIOConfiguration();
    const std::int32_t inputs = io.GetInputs().GetCount();
    const std::int32_t outputs = io.GetOutputs().GetCount();
    if (outputs <= 0)
        return false;
    m_WarmUpBlocks = static_cast<std::int32_t>(sampleRate / m_BlockSize + 0.5);
    const double maxBlocks = (processor.GetLatency() + kMaxSeconds * sampleRate) / m_BlockSize + 0.5;
    const std::int64_t blocks = static_cast<std::int64_t>(maxBlocks);
    // Each channel is one stream: its length must fit 32 bits.
    if (blocks < 1 || blocks * m_BlockSize > INT32_MAX)
        return false;
    m_MaxBlocks = static_cast<std::int32_t>(blocks);
    if (!m_Inputs.AllocateChannels(inputs, m_BlockSize) || !m_Outputs.AllocateChannels(outputs, m_BlockSize)
        || !AllocateUnwritten(m_Captured, outputs, blocks * m_BlockSize))
        return false;
    MarkSilent(m_Inputs);
    MarkSilent(m_Outputs);
    m_Inputs.SetSamplesCount(m_BlockSize);
    m_Outputs.SetSamplesCount(m_BlockSize);
    m_Captured.SetSampleRate(sampleRate);
    m_Captured.SetSamplesCount(0);
    m_pProcessor = &processor;
    processor.Start();
    m_Started = true;
    return true;
}

void CImpulseCapture::ProcessBlock()
{
    DSP::CProcessData data;
    data.inputs = &m_Inputs.GetChannels();
    data.outputs = &m_Outputs.GetChannels();
    data.sampleCount = m_BlockSize;
    data.offline = true;
    m_pProcessor->Process(data);
}

bool CImpulseCapture::OutputsSilent() const
{
    const auto& channels = m_Outputs.GetChannels();
    for (std::int32_t i = 0; i < channels.GetCount(); ++i)
    {
        const float* samples = channels.GetAt(i).GetConstData();
        for (std::int32_t t = 0; t < m_BlockSize; ++t)
            if (std::fabs(samples[t]) > kSilence)
                return false;
    }
    return true;
}

void CImpulseCapture::AppendOutputs()
{
    const auto& outputs = m_Outputs.GetChannels();
    auto& captured = m_Captured.GetChannels();
    for (std::int32_t i = 0; i < outputs.GetCount(); ++i)
    {
        float* to = captured.GetAt(i).GetData() + m_WritePosition;
        const float* from = outputs.GetAt(i).GetConstData();
        for (std::int32_t t = 0; t < m_BlockSize; ++t)
            to[t] = from[t];
    }
    m_WritePosition += m_BlockSize;
    ++m_CapturedBlocks;
    m_Captured.SetSamplesCount(m_WritePosition);
}

bool CImpulseCapture::Run(const std::atomic<bool>* cancel)
{
    if (!m_Started)
        return false;
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    for (std::int32_t k = 0; k < m_WarmUpBlocks; ++k)
    {
        if (cancelled())
            return false;
        ProcessBlock();
    }
    auto& inputs = m_Inputs.GetChannels();
    for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        inputs.GetAt(i).GetData()[0] = 1.0f;
        inputs.GetAt(i).SetSilent(false);
    }
    ProcessBlock();
    AppendOutputs();
    for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        inputs.GetAt(i).GetData()[0] = 0.0f;
        inputs.GetAt(i).SetSilent(true);
    }
    std::int32_t silentRun = 0;
    for (std::int32_t k = 1; k < m_MaxBlocks && silentRun < m_WarmUpBlocks; ++k)
    {
        if (cancelled())
            return false;
        ProcessBlock();
        AppendOutputs();
        silentRun = OutputsSilent() ? silentRun + 1 : 0;
    }
    return true;
}

void CImpulseCapture::End()
{
    if (m_Started && m_pProcessor != nullptr)
        m_pProcessor->Stop();
    m_Started = false;
}

bool CImpulseCapture::Write(const char* path)
{
    auto& channels = m_Captured.GetChannels();
    const std::int32_t count = channels.GetCount();
    std::int64_t length = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const float* samples = channels.GetAt(i).GetConstData();
        for (std::int64_t t = m_WritePosition - 1; t >= length; --t)
            if (std::fabs(samples[t]) > kSilence)
            {
                length = t + 1;
                break;
            }
    }
    if (length == 0)
        return false;
    m_Captured.SetSamplesCount(length);
    bool equal = true;
    for (std::int32_t i = 1; i < count && equal; ++i)
        equal = SameSamples(channels.GetAt(0), channels.GetAt(i), length);
    if (!equal || count == 1)
        return WriteWavFile(path, m_Captured);
    CAudioData mono;
    if (!mono.ResizeChannels(1))
        return false;
    mono.SetChannel(0, channels.GetAt(0).GetData(), static_cast<std::int32_t>(length), 0, 1, false);
    mono.SetSampleRate(m_Captured.GetSampleRate());
    mono.SetSamplesCount(length);
    return WriteWavFile(path, mono);
}

bool CImpulseCapture::MakeFreePath(const char* folder, std::uint32_t& number, Core::CCharString& path)
{
    const std::uint32_t last = number < UINT32_MAX - kMaxNameTries ? number + kMaxNameTries : UINT32_MAX;
    for (std::uint32_t n = number; n < last; ++n)
    {
        path.Format("%s/IRCapture%u.wav", folder != nullptr ? folder : "", n);
        if (!System::FileExists(path))
        {
            number = n;
            return true;
        }
    }
    return false;
}

} // namespace Corvel::Audio::PluginHost
