#include "System/ModulePath.h"

#include <cstring>
#include <new>
#include <string>

#include <dlfcn.h>
#include <link.h>

#include "Platform/ExecutablePath/ExecutablePath.h"
#include "System/PathText.h"

namespace Corvel::System {

namespace {

char* ExecutablePathText()
{
    try
    {
        const std::string path = Platform::ExecutablePath();
        return path.empty() ? nullptr : Detail::NewText(path);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace

void ModulePathOfAddress(ModulePath& record, const void* address)
{
    Dl_info info{};
    link_map* module = nullptr;
    if (address && dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) != 0 &&
        info.dli_fbase)
    {
        record.base = info.dli_fbase;
        // The loader knows the main executable by no name (and reports how it was
        // started instead); its real path comes from the system.
        if (module && module->l_name && module->l_name[0])
            record.path = Detail::NewText(module->l_name);
        else
            record.path = ExecutablePathText();
        return;
    }
    record.base = const_cast<void*>(address);
    record.path = ExecutablePathText();
}

void ModulePathOfFunction(ModulePath& record, const void* function)
{
    const void* address = function ? function : reinterpret_cast<const void*>(&ModulePathOfFunction);
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fbase)
        address = info.dli_fbase;
    ModulePathOfAddress(record, address);
}

void ModulePathOfMainExecutable(ModulePath& record)
{
    ModulePathOfAddress(record, nullptr);
}

const char* GetModulePath(const ModulePath& record)
{
    return record.path ? record.path : "";
}

void* GetModuleBase(const ModulePath& record)
{
    return record.base;
}

const char* FileNamePart(const ModulePath& record)
{
    if (!record.path)
        return "";
    const char* lastSlash = std::strrchr(record.path, '/');
    return lastSlash ? lastSlash + 1 : record.path;
}

void FreeModulePathString(ModulePath& record)
{
    delete[] record.path;
    record.path = nullptr;
}

} // namespace Corvel::System
