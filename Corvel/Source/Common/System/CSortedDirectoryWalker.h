#pragma once

#include <atomic>
#include <vector>

#include "Containers/IConstValueIterator.h"
#include "Core/CCharString.h"

namespace Corvel::System {

// Reads a whole folder on First and gives its entries ("." and ".." included) sorted.
// Sort mode 1 orders by the name before its extension, so "a.txt" comes before
// "a b.txt"; any other mode orders by plain byte comparison. Equal keys keep the
// system's order.
class CSortedDirectoryWalker : public virtual Containers::IConstValueIterator<const char*>
{
public:
    CSortedDirectoryWalker(const char* folderPath, int sortMode);
    ~CSortedDirectoryWalker() override;

    bool IsEnd() const override;
    void SetEnd() override;
    void First() override;
    void Next() override;
    // The current entry's name; null at the end.
    const char* GetCurrent() const override;
    bool IsCurrentDirectory() const;
    // A huge folder takes long to read: once the flag reads false, First stops reading
    // and leaves the walker empty. Not owned; null (the default) reads to the end.
    void SetKeepReading(const std::atomic<bool>* keepReading) { m_pKeepReading = keepReading; }

private:
    struct SEntry
    {
        Core::CCharString name;
        bool isDirectory;
    };

    std::vector<SEntry> m_Entries;
    size_t m_Cursor;
    Core::CCharString m_Path;
    int m_SortMode;
    const std::atomic<bool>* m_pKeepReading = nullptr;
};

} // namespace Corvel::System
