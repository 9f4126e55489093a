#pragma once

#include <dirent.h>

#include "Containers/IConstValueIterator.h"
#include "Core/CCharString.h"

namespace Corvel::System {

// Walks the entries of one folder in the order the system lists them, "." and ".."
// included. A folder that cannot be opened leaves the walker at its end.
class CDirectoryWalker : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CDirectoryWalker(const char* folderPath);
    ~CDirectoryWalker() override;
    CDirectoryWalker(const CDirectoryWalker&) = delete;
    CDirectoryWalker& operator=(const CDirectoryWalker&) = delete;

    bool IsEnd() const override;
    void SetEnd() override;
    void First() override;
    void Next() override;
    // The current entry's name; null at the end.
    const char* GetCurrent() const override;
    // A symbolic link to a folder is not a folder here.
    virtual bool IsCurrentDirectory() const;

private:
    DIR* m_Stream;
    dirent* m_Current;
    Core::CCharString m_Path;
};

} // namespace Corvel::System
