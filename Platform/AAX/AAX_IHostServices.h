#pragma once

// Services a host offers every module it loads: for now the assertion handler that
// collects the module's reports of failed internal checks.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() = default;

    virtual AAX_Result HandleAssertFailure(const char* file, std::int32_t line, const char* note) = 0;
};
