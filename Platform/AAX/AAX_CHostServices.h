#pragma once

// The module's access to its host's services: the module entry installs the host's object
// (AAXStartup), the module's code reports through the static calls. Without a host object
// the reports are dropped.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_IHostServices;

class AAX_CHostServices
{
public:
    static void Set(AAX_IHostServices* services);
    static AAX_IHostServices* Get();
    static AAX_Result HandleAssertFailure(const char* file, std::int32_t line, const char* note);
};

// Reports a failed check to the host with this source file and line; evaluates to the check.
#define AAX_ASSERT_REPORT(file, condition) \
    ((condition) ? true : (AAX_CHostServices::HandleAssertFailure((file), __LINE__, #condition), false))
