#pragma once

#include "DataModel/IConstDynamicObjectsDictionary.h"

#include <cstdint>

namespace Corvel::Runtime {

class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
{
public:
    // Removes every object, telling the removed event once for each.
    virtual void RemoveAll() = 0;
    // owned 1: the dictionary destroys the object when it leaves. False when the
    // name is taken (or null): nobody is told, and an owned object is destroyed.
    virtual bool AddObject(const char* name, IDynamicObject* object, std::int32_t owned) = 0;
    // A null or unknown name does nothing.
    virtual void RemoveObject(const char* name) = 0;
    // Takes the object out without destroying it; owned receives whether the caller
    // now owns it. Null, with owned untouched, for a null or unknown name.
    virtual IDynamicObject* DetachObject(const char* name, std::int32_t& owned) = 0;
};

} // namespace Corvel::Runtime
