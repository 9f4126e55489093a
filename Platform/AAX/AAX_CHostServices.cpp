#include "Platform/AAX/AAX_CHostServices.h"

#include "Platform/AAX/AAX_IHostServices.h"

#include <atomic>

namespace
{

// Set by the module entry on the host's loading thread, read by any thread that reports.
std::atomic<AAX_IHostServices*> g_HostServices{nullptr};

} // namespace

void AAX_CHostServices::Set(AAX_IHostServices* services)
{
    g_HostServices.store(services);
}

AAX_IHostServices* AAX_CHostServices::Get()
{
    return g_HostServices.load();
}

AAX_Result AAX_CHostServices::HandleAssertFailure(const char* file, std::int32_t line, const char* note)
{
    AAX_IHostServices* services = g_HostServices.load();
    if (services == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    return services->HandleAssertFailure(file ? file : "", line, note ? note : "");
}
