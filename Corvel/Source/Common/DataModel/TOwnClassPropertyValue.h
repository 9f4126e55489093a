#pragma once

#include "DataModel/IDynamicPropertyValue.h"

#include <cstring>

namespace Corvel::DataModel::Objects {

// A custom-property value that answers its own class identifier (Value::kClassID) only,
// with itself, and names that class as its type.
template <class Value>
class TOwnClassPropertyValue : public IDynamicPropertyValue
{
public:
    const void* GetInterface(const char* interfaceID) const override
    {
        return IsOwnClassID(interfaceID) ? static_cast<const Value*>(this) : nullptr;
    }
    void* GetInterface(const char* interfaceID) override
    {
        return IsOwnClassID(interfaceID) ? static_cast<Value*>(this) : nullptr;
    }
    const char* GetTypeID() const override { return Value::kClassID; }

    // The value a custom property holds, or null for a value of another class.
    static const Value* Cast(const IDynamicPropertyValue& value)
    {
        return static_cast<const Value*>(value.GetInterface(Value::kClassID));
    }

private:
    static bool IsOwnClassID(const char* interfaceID)
    {
        return interfaceID != nullptr && std::strcmp(interfaceID, Value::kClassID) == 0;
    }
};

} // namespace Corvel::DataModel::Objects
