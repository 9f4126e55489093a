/*
 * Sorts events by time in place, keeping events of equal time in their order. Short runs are
 * sorted by insertion, then merged pairwise in doubling widths through a fixed cache on the stack,
 * so no heap memory is used.
 */
#include "Audio/MIDI/SortMIDIEventsByTime.h"

#include <algorithm>

namespace Corvel::Audio::MIDI {

namespace {

// Counted in events; MergeSort puts the cache on the stack, so raising this raises stack use.
constexpr std::int32_t kCacheSize = 512;
// Runs this short are sorted by insertion before merging starts.
constexpr std::int32_t kInsertionRun = 16;

// Strictly less: equal times are never "earlier", and the stability of every step below rests on
// that.
bool Earlier(const CMIDIEvent& a, const CMIDIEvent& b)
{
    return a.GetTime() < b.GetTime();
}

void InsertionSort(CMIDIEvent* first, CMIDIEvent* last)
{
    for (CMIDIEvent* next = first + 1; next < last; ++next) {
        if (!Earlier(*next, *(next - 1)))
            continue;
        const CMIDIEvent moving = *next;
        CMIDIEvent* hole = next;
        do {
            *hole = *(hole - 1);
            --hole;
        } while (hole > first && Earlier(moving, *(hole - 1)));
        *hole = moving;
    }
}

// Merges the sorted runs [first, middle) and [middle, last). A run that fits the
// cache is merged through it; two longer runs are split by rotation until one
// of the pieces fits, which keeps the merge stable without heap memory.
void Merge(CMIDIEvent* first, CMIDIEvent* middle, CMIDIEvent* last, CMIDIEvent* cache)
{
    const std::ptrdiff_t leftLength = middle - first;
    const std::ptrdiff_t rightLength = last - middle;
    // Also skips runs that already join in order, without copying.
    if (leftLength == 0 || rightLength == 0 || !Earlier(*middle, *(middle - 1)))
        return;

    // The left run is cached and the result written from the front. The output cannot overtake the
    // unread right events, because the gap equals the left events still cached.
    if (leftLength <= kCacheSize) {
        std::copy(first, middle, cache);
        const CMIDIEvent* left = cache;
        const CMIDIEvent* leftEnd = cache + leftLength;
        const CMIDIEvent* right = middle;
        CMIDIEvent* out = first;
        while (left < leftEnd && right < last)
            *out++ = Earlier(*right, *left) ? *right++ : *left++;
        // Right events left over are already in place; only cached ones need copying.
        std::copy(left, leftEnd, out);
        return;
    }
    if (rightLength <= kCacheSize) {
        std::copy(middle, last, cache);
        const CMIDIEvent* cacheBegin = cache;
        const CMIDIEvent* right = cache + rightLength;
        CMIDIEvent* left = middle;
        CMIDIEvent* out = last;
        // Mirror image, filled from the back: on equal times the right event is placed first and
        // so ends up behind the left one.
        while (left > first && right > cacheBegin)
            *--out = Earlier(*(right - 1), *(left - 1)) ? *--left : *--right;
        std::copy_backward(cacheBegin, right, out);
        return;
    }

    CMIDIEvent* leftCut;
    CMIDIEvent* rightCut;
    // Halves the longer run, so the recursion shrinks: with 1000 and 600 events, leftCut is at
    // 500. lower_bound moves only strictly earlier right events ahead of the cut, and upper_bound
    // keeps equal left events in front; exchanging them would break stability.
    if (leftLength > rightLength) {
        leftCut = first + leftLength / 2;
        rightCut = std::lower_bound(middle, last, *leftCut, Earlier);
    } else {
        rightCut = middle + rightLength / 2;
        leftCut = std::upper_bound(first, middle, *rightCut, Earlier);
    }
    CMIDIEvent* newMiddle = std::rotate(leftCut, middle, rightCut);
    Merge(first, leftCut, newMiddle, cache);
    Merge(newMiddle, rightCut, last, cache);
}

void MergeSort(CMIDIEvent* events, std::int32_t count)
{
    CMIDIEvent cache[kCacheSize];
    // 64 bits, so that doubling the width cannot overflow for large counts.
    const std::int64_t total = count;
    for (std::int64_t width = kInsertionRun; width < total; width *= 2) {
        // A last run without a partner waits for a wider pass. With 40 events, width 16 merges
        // 0-15 with 16-31, and width 32 then merges that with 32-39.
        for (std::int64_t low = 0; low < total - width; low += 2 * width) {
            const std::int64_t high = std::min(low + 2 * width, total);
            Merge(events + low, events + low + width, events + high, cache);
        }
    }
}

} // namespace

// audio thread
void SortMIDIEventsByTime(CMIDIEvent* events, std::int32_t count)
{
    if (events == nullptr || count < 2)
        return;
    if (std::is_sorted(events, events + count, Earlier))
        return;
    for (std::int64_t low = 0; low < count; low += kInsertionRun)
        InsertionSort(events + low, events + std::min<std::int64_t>(low + kInsertionRun, count));
    // Up to 16 events form one run, which is sorted already.
    if (count > kInsertionRun)
        MergeSort(events, count);
}

} // namespace Corvel::Audio::MIDI
