#pragma once

namespace Corvel::DataModel::Objects {

class IDynamicPropertyValue;

// Reads a custom property value from a file; made by a property's metadata by name.
class IDynamicPropertyValueLoader
{
public:
    static constexpr const char* kInterfaceID = "{B65A11D7-5588-436B-9418-4E0C965068B1}";

    // A new value owned by the caller, or null.
    virtual IDynamicPropertyValue* Load(const char* path) = 0;
    virtual ~IDynamicPropertyValueLoader() = default;
};

} // namespace Corvel::DataModel::Objects
