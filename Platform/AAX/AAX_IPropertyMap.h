#pragma once

// Numbered properties of an effect, a component or a host feature.

#include "Platform/AAX/AAX.h"

class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() = default;

    // Adds the property or replaces its value.
    virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
    // True and the value when the map holds the property; false and value untouched else.
    virtual bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const = 0;
    virtual AAX_Result RemoveProperty(AAX_EProperty property) = 0;
};
