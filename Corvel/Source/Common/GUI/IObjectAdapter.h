#pragma once

namespace Corvel::GUI {

// A toolkit object over a native object somebody else made (a host's view).
class IObjectAdapter
{
public:
    // Lets go of the native object, leaving it as it was before adoption.
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() = default;
};

} // namespace Corvel::GUI
