#pragma once

// The host's view that an editor lives in.

#include "Platform/AAX/AAX.h"

#include <cstdint>

enum AAX_EViewContainer_Type : std::int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NativeView = 1   // GetPtr gives the platform's native view
};

class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() = default;

    virtual std::int32_t GetType() const = 0;
    virtual void* GetPtr() const = 0;
    virtual AAX_Result SetViewSize(const AAX_Point& size) = 0;
};
