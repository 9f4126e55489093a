/*
 * A subclass supplies both directions for its value type T; results go out through a pointer, and
 * the virtual destructor allows deletion through this base.
 */
#pragma once

// Turns a parameter's real values into text and back.

#include "Platform/AAX/AAX_CString.h"

#include <cstdint>

template <typename T>
class AAX_IDisplayDelegate
{
public:
    virtual ~AAX_IDisplayDelegate() = default;

    virtual AAX_IDisplayDelegate* Clone() const = 0;
    virtual bool ValueToString(T value, AAX_CString* valueString) const = 0;
    virtual bool ValueToString(T value, std::int32_t maxNumChars, AAX_CString* valueString) const = 0;
    virtual bool StringToValue(const AAX_CString& valueString, T* value) const = 0;
};
