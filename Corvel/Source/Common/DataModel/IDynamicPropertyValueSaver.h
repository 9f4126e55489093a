#pragma once

namespace Corvel::DataModel::Objects {

class IDynamicPropertyValue;

// Writes a custom property value to a file; made by a property's metadata by name.
class IDynamicPropertyValueSaver
{
public:
    static constexpr const char* kInterfaceID = "{07868611-591A-4A07-8231-FCC096AFD03C}";

    virtual bool Save(const IDynamicPropertyValue& value, const char* path) = 0;
    virtual ~IDynamicPropertyValueSaver() = default;
};

} // namespace Corvel::DataModel::Objects
