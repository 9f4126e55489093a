#pragma once

namespace Corvel::System {

// Decides, during a folder search, whether an entry is the one sought.
class IFindFileCheck
{
public:
    virtual bool Check(const char* folderPath, const char* entryName) = 0;
    virtual ~IFindFileCheck() = default;
};

} // namespace Corvel::System
