#pragma once

namespace Corvel::Runtime {

// An object asked for its interfaces by identifier text (a GUID in braces).
class IDynamicObject
{
public:
    // The interface of that identifier as an untyped pointer, or null.
    virtual const void* GetInterface(const char* interfaceID) const = 0;
    virtual void* GetInterface(const char* interfaceID) = 0;
    virtual ~IDynamicObject() = default;
};

} // namespace Corvel::Runtime
