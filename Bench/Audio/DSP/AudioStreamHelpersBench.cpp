/*
 * Times the copy and the silence scan of two-channel blocks, each beside a plain loop over equal
 * data. Every benchmark builds its own CQuietStereo, whose streams point into its two vectors, so
 * helper and plain loop work on memory laid out alike. The copy is timed alone and also in a
 * paired run, which first proves that both copies give the source's samples; the scan and its
 * plain loop are separate entries to be compared by hand.
 */
#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Bench/Audio/DSP/StereoBlockBench.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Corvel::Audio::DSP;

// Goal: the per-block helpers on contiguous stereo blocks of 512 samples stay close to
// plain memory speed: a copy within 2x of memcpy, a silence scan of quiet input within
// 2x of a hand-written loop over the same samples.

namespace {

using Corvel::Audio::DSP::BenchSupport::kBlock;

// A quiet stereo block: tiny samples, of opposite sign in the two channels.
struct CQuietStereo
{
    CQuietStereo()
        : left(kBlock, 1e-11f)
        , right(kBlock, -1e-11f)
        , elements(new CAudioStream[2])
        , streams(2, elements, true)
    {
        // The streams refer to the vectors' own memory, so left and right must not be resized
        // afterwards.
        elements[0] = CAudioStream(left.data(), kBlock);
        elements[1] = CAudioStream(right.data(), kBlock);
    }

    std::vector<float> left, right;
    // Must stay declared before streams: members are initialised in declaration order, and streams
    // is constructed from this pointer.
    CAudioStream* elements;
    CAudioStreams streams;
};

void BM_CopyAudioStreams(benchmark::State& state)
{
    CQuietStereo source, destination;
    for (auto _ : state)
    {
        CopyAudioStreams(source.streams, destination.streams, kBlock);
        // Together with the clobber, this makes the compiler treat the written samples as read, so
        // the copy can't be dropped as dead work.
        benchmark::DoNotOptimize(destination.left.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyAudioStreams);

void BM_MemcpyStereo(benchmark::State& state)
{
    CQuietStereo source, destination;
    for (auto _ : state)
    {
        std::copy(source.left.begin(), source.left.end(), destination.left.begin());
        std::copy(source.right.begin(), source.right.end(), destination.right.begin());
        benchmark::DoNotOptimize(destination.left.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyStereo);

// Both in alternating batches: "x_memcpy" = the stream copy ÷ two memcpy-class copies.
void BM_CopyAudioStreamsAgainstMemcpy(benchmark::State& state)
{
    // One source feeds both copies, while separate destinations let the results be compared with
    // each other.
    CQuietStereo source, destination, plainDestination;
    auto copyStreams = [&] {
        CopyAudioStreams(source.streams, destination.streams, kBlock);
        benchmark::DoNotOptimize(destination.left.data());
        benchmark::ClobberMemory();
    };
    auto copyPlain = [&] {
        std::copy(source.left.begin(), source.left.end(), plainDestination.left.begin());
        std::copy(source.right.begin(), source.right.end(), plainDestination.right.begin());
        benchmark::DoNotOptimize(plainDestination.left.data());
        benchmark::ClobberMemory();
    };
    // Both copies land the source exactly, from cleared destinations.
    for (CQuietStereo* cleared : {&destination, &plainDestination})
        std::fill(cleared->left.begin(), cleared->left.end(), 0.0f), std::fill(cleared->right.begin(), cleared->right.end(), 0.0f);
    // Every CQuietStereo starts with the same samples, so without the clearing a copy that did
    // nothing would pass the check.
    copyStreams();
    copyPlain();
    using Corvel::Bench::CheckSameSamples;
    // The tolerance of 0.0 demands exact samples. As left holds 1e-11 and right -1e-11, swapped
    // channels would fail too. On a mismatch nothing is timed.
    if (!CheckSameSamples(state, "the stream copy and the source", destination.left.data(), source.left.data(), kBlock, 0.0) ||
        !CheckSameSamples(state, "the stream copy and the source", destination.right.data(), source.right.data(), kBlock, 0.0) ||
        !CheckSameSamples(state, "the two copies", destination.left.data(), plainDestination.left.data(), kBlock, 0.0) ||
        !CheckSameSamples(state, "the two copies", destination.right.data(), plainDestination.right.data(), kBlock, 0.0))
        return;
    // The order of the arguments matters: the first is divided by the second, so a ratio above 1
    // means the stream copy is slower.
    Corvel::Bench::CPairedTimes("memcpy", 64).Run(state, copyStreams, copyPlain);
}
BENCHMARK(BM_CopyAudioStreamsAgainstMemcpy);

void BM_AreAudioStreamsSilent(benchmark::State& state)
{
    CQuietStereo quiet;
    for (auto _ : state)
        benchmark::DoNotOptimize(AreAudioStreamsSilent(quiet.streams, kSilenceThreshold));
}
BENCHMARK(BM_AreAudioStreamsSilent);

void BM_HandWrittenSilenceScan(benchmark::State& state)
{
    CQuietStereo quiet;
    for (auto _ : state)
    {
        bool silent = true;
        // There is no early exit, so every sample of both channels is compared, 2 x 512 = 1024 per
        // pass. A sample exactly at the threshold still counts as silent.
        for (const std::vector<float>* channel : {&quiet.left, &quiet.right})
            for (float x : *channel)
                if (x > kSilenceThreshold || x < -kSilenceThreshold)
                    silent = false;
        benchmark::DoNotOptimize(silent);
    }
}
BENCHMARK(BM_HandWrittenSilenceScan);

} // namespace
