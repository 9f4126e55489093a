#pragma once

namespace Corvel::GUI {

// A mouse cursor whose copies share one native cursor.
class ICursor
{
public:
    virtual const void* GetCursorHandle() const = 0;
    virtual void* GetCursorHandle() = 0;
    // A new cursor owned by the caller, sharing this one's native cursor.
    virtual ICursor* Clone() = 0;
    virtual ICursor* Clone() const = 0;
    virtual ~ICursor() = default;
    // Lets go of the current share and takes the handle (owned) instead.
    virtual void SetCursorHandle(void* handle) = 0;
};

} // namespace Corvel::GUI
