#pragma once

namespace Corvel::DataModel::Objects {

class IConstCustomPropertyInfo;
class IDynamicPropertyValue;

// Sees every value a custom property is about to take, before it is stored: a value
// whose content is still on its way can be followed from here.
class ICustomPropertyValueHandler
{
public:
    // Told once, when the handler starts serving the property.
    virtual void SetPropertyInfo(const IConstCustomPropertyInfo& info) = 0;
    // The property's own new copy, which it stores right after: the handler may keep
    // the pointer as long as that value stays the property's, but never destroys it.
    virtual void OnNewValue(IDynamicPropertyValue* value) = 0;
    virtual ~ICustomPropertyValueHandler() = default;
};

} // namespace Corvel::DataModel::Objects
