/*
 * Supplies seeded noise, a direct convolution in double precision with an error measure, and two
 * plain block convolvers whose float output can be compared bit for bit. The partitioned convolver
 * cuts the response into blocks and sums the products of their spectra with those of the current
 * and past input blocks. The two-stage one runs three of these on successive parts of the response
 * and adds the later parts from buffers filled during earlier blocks. Prepare must come before
 * Process, and both carry state between calls, so a signal has to be fed in order.
 */
#pragma once

#include "Platform/RealFFT/CSplitRadixFFT.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

namespace Corvel::Test::Convolution {

// n samples uniform in [-level, level], the same for the same seed.
inline std::vector<float> RandomSignal(std::size_t n, unsigned seed, float level = 1.0f)
{
    // The standard fixes the engine's sequence but not the distribution's, so samples can differ
    // between standard libraries and should not be hard-coded as expected values.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-level, level);
    std::vector<float> signal(n);
    for (float& sample : signal)
        sample = distribution(generator);
    return signal;
}

// Full-precision linear convolution cut to the input's length; zero input samples are
// skipped, so sparse inputs against long responses stay cheap.
inline std::vector<double> DirectConvolution(const std::vector<float>& input, const std::vector<float>& ir)
{
    std::vector<double> output(input.size(), 0.0);
    for (std::size_t t = 0; t < input.size(); ++t)
    {
        if (input[t] == 0.0f)
            continue;
        // With 10 input samples and a 4-sample response, t = 8 leaves room for 2 products, at
        // outputs 8 and 9.
        const std::size_t count = std::min(ir.size(), input.size() - t);
        for (std::size_t d = 0; d < count; ++d)
            output[t + d] += double(input[t]) * ir[d];
    }
    return output;
}

// Square root of error energy over expected energy: {3, 4.5} against {3, 4} gives sqrt(0.25 / 25)
// = 0.1. The actual signal must be at least as long as the expected one, which must not be all
// zero.
inline double RelativeRms(const std::vector<float>& actual, const std::vector<double>& expected)
{
    double error = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        error += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        energy += expected[i] * expected[i];
    }
    return std::sqrt(error / energy);
}

// Feeds the whole input through process(in, out, length) in calls whose lengths cycle
// through the given list.
template <class Process>
std::vector<float> ProcessInCalls(Process&& process, const std::vector<float>& input,
                                  const std::vector<std::size_t>& callLengths)
{
    std::vector<float> output(input.size(), 0.0f);
    std::size_t done = 0;
    for (std::size_t call = 0; done < input.size(); ++call)
    {
        // Lengths {3, 5} split 10 samples into calls of 3, 5 and 2. The list must not be empty and
        // needs a nonzero length, or the loop never ends.
        const std::size_t length = std::min(callLengths[call % callLengths.size()], input.size() - done);
        process(input.data() + done, output.data() + done, length);
        done += length;
    }
    return output;
}

// The partitioned convolution step by step, as plainly as it can be written: buffers copied
// and cleared where the algorithm says so, one product accumulated at a time with the scalar
// formula. It uses the product's transform, so a faster convolver must match it bit for bit.
class CReferencePartitionedConvolver
{
public:
    void Prepare(std::size_t blockSize, const float* ir, std::size_t irLength)
    {
        m_Block = 1;
        while (m_Block < blockSize)
            m_Block *= 2;
        // Rounds up so that a short last segment counts: a blockSize of 100 gives m_Block = 128,
        // and 300 response samples make 3 segments, the last with 44. The response needs at least
        // one sample, since Process uses segment 0.
        m_Count = (irLength + m_Block - 1) / m_Block;
        m_Complex = m_Block + 1;
        // A block and a segment convolve to 2 * m_Block - 1 samples, so the doubled size with zero
        // padding keeps the end from wrapping onto the start.
        m_FFT.SetSize(2 * m_Block);
        m_Fft.assign(2 * m_Block, 0.0f);
        m_IR.assign(m_Count, Spectrum(m_Complex));
        m_Input.assign(m_Count, Spectrum(m_Complex));
        for (std::size_t i = 0; i < m_Count; ++i)
        {
            std::fill(m_Fft.begin(), m_Fft.end(), 0.0f);
            std::copy_n(ir + i * m_Block, std::min(m_Block, irLength - i * m_Block), m_Fft.begin());
            Forward(m_IR[i]);
        }
        m_Premultiplied = Spectrum(m_Complex);
        m_Convolution = Spectrum(m_Complex);
        m_Overlap.assign(m_Block, 0.0f);
        m_Buffer.assign(m_Block, 0.0f);
        m_Current = 0;
        m_Fill = 0;
    }

    void Process(const float* input, float* output, std::size_t length)
    {
        std::size_t done = 0;
        while (done < length)
        {
            const bool wasEmpty = m_Fill == 0;
            const std::size_t chunk = std::min(length - done, m_Block - m_Fill);
            std::copy_n(input + done, chunk, m_Buffer.begin() + std::ptrdiff_t(m_Fill));
            // The block gathered so far is transformed again for each chunk, with zeros where
            // input has yet to come, so output needs no wait for a full block.
            std::fill(m_Fft.begin(), m_Fft.end(), 0.0f);
            std::copy(m_Buffer.begin(), m_Buffer.end(), m_Fft.begin());
            Forward(m_Input[m_Current]);
            if (wasEmpty)
            {
                // Segments from 1 up meet only finished input blocks, so their sum is made once
                // per block and reused. Slot (m_Current + i) % m_Count holds the block i steps
                // back.
                m_Premultiplied = Spectrum(m_Complex);
                for (std::size_t i = 1; i < m_Count; ++i)
                    MultiplyAccumulate(m_Premultiplied, m_IR[i], m_Input[(m_Current + i) % m_Count]);
            }
            m_Convolution = m_Premultiplied;
            MultiplyAccumulate(m_Convolution, m_Input[m_Current], m_IR[0]);
            m_FFT.Inverse(m_Convolution.re.data(), m_Convolution.im.data(), m_Fft.data());
            // Samples before m_Fill went out earlier and later input cannot change them, so only
            // the new chunk is written.
            for (std::size_t k = 0; k < chunk; ++k)
                output[done + k] = m_Fft[m_Fill + k] + m_Overlap[m_Fill + k];
            m_Fill += chunk;
            done += chunk;
            if (m_Fill == m_Block)
            {
                std::fill(m_Buffer.begin(), m_Buffer.end(), 0.0f);
                m_Fill = 0;
                // The second half of the finished block's result spills into the next block. It
                // must be saved before the next pass clears m_Fft.
                std::copy_n(m_Fft.begin() + std::ptrdiff_t(m_Block), m_Block, m_Overlap.begin());
                // Steps downwards onto the oldest spectrum: with 3 slots the index runs 0, 2, 1,
                // 0.
                m_Current = m_Current == 0 ? m_Count - 1 : m_Current - 1;
            }
        }
    }

private:
    struct Spectrum
    {
        explicit Spectrum(std::size_t n = 0) : re(n, 0.0f), im(n, 0.0f) {}
        std::vector<float> re, im;
    };

    void Forward(Spectrum& spectrum) { m_FFT.Forward(m_Fft.data(), spectrum.re.data(), spectrum.im.data()); }

    static void MultiplyAccumulate(Spectrum& acc, const Spectrum& a, const Spectrum& b)
    {
        for (std::size_t k = 0; k < acc.re.size(); ++k)
        {
            // The grouping fixes the rounding, so reordering the terms can change the last bits
            // and break exact comparisons.
            const float re = ((a.re[k] * b.re[k]) + acc.re[k]) - (a.im[k] * b.im[k]);
            const float im = ((a.im[k] * b.re[k]) + (a.re[k] * b.im[k])) + acc.im[k];
            acc.re[k] = re;
            acc.im[k] = im;
        }
    }

    std::size_t m_Block = 0, m_Count = 0, m_Complex = 0, m_Current = 0, m_Fill = 0;
    realfft::CSplitRadixFFT m_FFT;
    std::vector<float> m_Fft, m_Overlap, m_Buffer;
    std::vector<Spectrum> m_IR, m_Input;
    Spectrum m_Premultiplied, m_Convolution;
};

// Head, second stage and tail over the reference stages, the tail computed at once and its
// input handed over by copying, as the two-stage algorithm reads. The IR must reach beyond
// two tail blocks.
class CReferenceTwoStageConvolver
{
public:
    // The tail must be a nonzero multiple of the head, because Process stops at head boundaries
    // and relies on m_Fill landing exactly on m_Tail.
    void Prepare(std::size_t head, std::size_t tail, const std::vector<float>& ir)
    {
        m_Head = head;
        m_Tail = tail;
        m_HeadStage.Prepare(head, ir.data(), tail);
        m_SecondStage.Prepare(head, ir.data() + tail, std::min(tail, ir.size() - tail));
        m_TailStage.Prepare(tail, ir.data() + 2 * tail, ir.size() - 2 * tail);
        for (std::vector<float>* buffer :
             {&m_SecondOutput, &m_SecondResult, &m_TailOutput, &m_TailResult, &m_TailInput, &m_TailWorkInput})
            buffer->assign(tail, 0.0f);
        m_Fill = 0;
    }

    void Process(const float* input, float* output, std::size_t length)
    {
        // The head stage writes output before the input is stored for the later stages, so the
        // copy keeps the samples intact when both pointers name one buffer.
        const std::vector<float> copy(input, input + length);
        m_HeadStage.Process(input, output, length);
        std::size_t done = 0;
        while (done < length)
        {
            // Stops at the next head boundary: with a head of 64 and m_Fill = 100, at most 28
            // samples are taken.
            const std::size_t chunk = std::min(m_Head - m_Fill % m_Head, length - done);
            for (std::size_t k = 0; k < chunk; ++k)
                output[done + k] = output[done + k] + m_SecondResult[m_Fill + k];
            // Added in a pass of its own after the second stage, which fixes the rounding order as
            // (head + second) + tail.
            for (std::size_t k = 0; k < chunk; ++k)
                output[done + k] = output[done + k] + m_TailResult[m_Fill + k];
            std::copy_n(copy.begin() + std::ptrdiff_t(done), chunk, m_TailInput.begin() + std::ptrdiff_t(m_Fill));
            m_Fill += chunk;
            done += chunk;
            if (m_Fill % m_Head == 0)
            {
                const std::size_t at = m_Fill - m_Head;
                m_SecondStage.Process(m_TailInput.data() + at, m_SecondOutput.data() + at, m_Head);
                // Swapping at the end of a tail block makes this output audible one tail block
                // later, the delay that the response part starting at tail needs.
                if (m_Fill == m_Tail)
                    std::swap(m_SecondOutput, m_SecondResult);
            }
            if (m_Fill == m_Tail)
            {
                // The swap must precede the processing: output computed at the end of block 0 is
                // swapped in at the end of block 1 and heard in block 2, which gives the delay of
                // 2 * tail.
                std::swap(m_TailOutput, m_TailResult);
                m_TailWorkInput = m_TailInput;
                m_TailStage.Process(m_TailWorkInput.data(), m_TailOutput.data(), m_Tail);
                m_Fill = 0;
            }
        }
    }

private:
    std::size_t m_Head = 0, m_Tail = 0, m_Fill = 0;
    CReferencePartitionedConvolver m_HeadStage, m_SecondStage, m_TailStage;
    std::vector<float> m_SecondOutput, m_SecondResult, m_TailOutput, m_TailResult, m_TailInput, m_TailWorkInput;
};

} // namespace Corvel::Test::Convolution
