/*
 * Takes a snapshot of a folder's entries, sorts it and steps a cursor through it. First does all
 * the reading and sorting, so the walker is at its end until First has been called, and later
 * changes to the folder show only after another First. The other methods just move the cursor or
 * read the entry under it, checking it against the entry count.
 */
#include "System/CSortedDirectoryWalker.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "System/CDirectoryWalker.h"

namespace Corvel::System {

namespace {

int LastDot(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot ? static_cast<int>(dot - name) : -1;
}

// In mode 1 the names are compared up to the nearer of their last dots, and on a tie the earlier
// dot wins. "a.txt" (dot at 1) and "a b.txt" (dot at 3) compare one character, tie, and 1 < 3 puts
// "a.txt" first. "a.txt" and "a.doc" tie both ways, so neither precedes the other. If either name
// has no dot, the whole names are compared.
bool ComesBefore(const char* x, const char* y, int sortMode)
{
    if (sortMode != 1)
        return std::strcmp(x, y) < 0;
    const int dx = LastDot(x);
    const int dy = LastDot(y);
    const int shorter = dx < dy ? dx : dy;
    const int comparison = shorter == -1 ? std::strcmp(x, y) : std::strncmp(x, y, static_cast<size_t>(shorter));
    return comparison < 0 || (comparison == 0 && dx < dy);
}

// Stable merge sort. The mode-1 order is not guaranteed to be a strict weak order on
// every set of names, which the standard sorts require; a merge never misbehaves on it.
template <class T, class Before>
void StableMergeSort(std::vector<T>& items, Before before)
{
    const size_t count = items.size();
    if (count < 2)
        return;
    std::vector<T> buffer(count);
    std::vector<T>* source = &items;
    std::vector<T>* target = &buffer;
    // Each pass merges neighbouring runs of width items; five items take passes of width 1, 2 and
    // 4.
    for (size_t width = 1; width < count; width *= 2)
    {
        for (size_t left = 0; left < count; left += 2 * width)
        {
            // Clamped for a short tail: with five items and width 2, the run at 4 has no partner
            // and is moved across unchanged.
            const size_t middle = std::min(left + width, count);
            const size_t right = std::min(left + 2 * width, count);
            size_t i = left, j = middle, k = left;
            // The right item goes first only if it is strictly before the left one, which keeps
            // ties in their original order.
            while (i < middle && j < right)
                (*target)[k++] = before((*source)[j], (*source)[i]) ? std::move((*source)[j++]) : std::move((*source)[i++]);
            while (i < middle)
                (*target)[k++] = std::move((*source)[i++]);
            while (j < right)
                (*target)[k++] = std::move((*source)[j++]);
        }
        std::swap(source, target);
    }
    // After an odd number of passes, as with five items, the result sits in the buffer and is
    // moved back.
    if (source != &items)
        items = std::move(*source);
}

} // namespace

CSortedDirectoryWalker::CSortedDirectoryWalker(const char* folderPath, int sortMode)
    : m_Cursor(0)
    , m_Path(folderPath)
    , m_SortMode(sortMode)
{
}

CSortedDirectoryWalker::~CSortedDirectoryWalker() = default;

bool CSortedDirectoryWalker::IsEnd() const
{
    return m_Cursor >= m_Entries.size();
}

void CSortedDirectoryWalker::SetEnd()
{
    m_Cursor = m_Entries.size();
}

void CSortedDirectoryWalker::First()
{
    m_Entries.clear();
    m_Cursor = 0;
    try
    {
        CDirectoryWalker walker(m_Path.GetString());
        for (walker.First(); !walker.IsEnd(); walker.Next())
        {
            // Checked before each entry is stored, so a stop drops the partial list and the walker
            // reads as ended.
            if (m_pKeepReading != nullptr && !m_pKeepReading->load(std::memory_order_relaxed))
            {
                m_Entries.clear();
                return;
            }
            m_Entries.push_back(SEntry{Core::CCharString(walker.GetCurrent()), walker.IsCurrentDirectory()});
        }
        const int sortMode = m_SortMode;
        StableMergeSort(m_Entries, [sortMode](const SEntry& x, const SEntry& y) {
            return ComesBefore(x.name.GetString(), y.name.GetString(), sortMode);
        });
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory the folder reads as empty rather than half sorted.
        m_Entries.clear();
    }
    m_Cursor = 0;
}

void CSortedDirectoryWalker::Next()
{
    if (m_Cursor < m_Entries.size())
        ++m_Cursor;
}

const char* CSortedDirectoryWalker::GetCurrent() const
{
    return m_Cursor < m_Entries.size() ? m_Entries[m_Cursor].name.GetString() : nullptr;
}

bool CSortedDirectoryWalker::IsCurrentDirectory() const
{
    return m_Cursor < m_Entries.size() && m_Entries[m_Cursor].isDirectory;
}

} // namespace Corvel::System
