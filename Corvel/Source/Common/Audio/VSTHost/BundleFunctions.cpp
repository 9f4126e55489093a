#include "Audio/VSTHost/BundleFunctions.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace Corvel::Audio::VSTHost {

struct CBundle
{
    std::string modulePath; // the shared object itself
    std::atomic<std::int32_t> retainCount{0};
    void* handle = nullptr; // set once loaded, never closed
};

namespace {

// Records live until the process ends, like the code they map, so a stale pointer
// held by a plug-in still finds its record.
struct CBundleRegistry
{
    std::mutex lock;
    std::vector<std::unique_ptr<CBundle>> bundles;
};

CBundleRegistry& Registry()
{
    static auto* registry = new CBundleRegistry; // never destroyed before exit
    return *registry;
}

// The shared object a path names: the file itself, or inside a folder
// "<folder>/<stem>.so", "<folder>/Contents/<arch>-linux/<stem>.so", else the only
// ".so" directly inside it.
std::string FindModule(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_regular_file(path, error))
        return path.string();
    if (!fs::is_directory(path, error))
        return {};
    const std::string stem = path.filename().has_stem() ? path.stem().string() : path.parent_path().stem().string();
    const fs::path candidates[] = {path / (stem + ".so"), path / "Contents" / "x86_64-linux" / (stem + ".so"),
                                   path / "Contents" / "aarch64-linux" / (stem + ".so")};
    for (const auto& candidate : candidates)
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
    std::string only;
    for (const auto& entry : fs::directory_iterator(path, error))
    {
        if (entry.path().extension() != ".so" || !entry.is_regular_file(error))
            continue;
        if (!only.empty())
            return {}; // ambiguous
        only = entry.path().string();
    }
    return only;
}

std::string CanonicalModule(const char* path)
{
    try
    {
        std::string module = FindModule(std::filesystem::path(path));
        if (module.empty())
            return {};
        std::error_code error;
        auto canonical = std::filesystem::weakly_canonical(module, error);
        return error ? module : canonical.string();
    }
    catch (...) // std::filesystem and std::string may throw; here that is a missing module
    {
        return {};
    }
}

} // namespace

std::string GetBundleModulePath(const char* path)
{
    return path != nullptr && *path != '\0' ? CanonicalModule(path) : std::string();
}

CBundle* LoadBundle(const char* path, bool* firstLoad)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    const std::string module = CanonicalModule(path);
    if (module.empty())
        return nullptr;

    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    CBundle* bundle = nullptr;
    for (const auto& known : registry.bundles)
        if (known->modulePath == module)
            bundle = known.get();
    if (bundle == nullptr)
    {
        auto fresh = std::unique_ptr<CBundle>(new (std::nothrow) CBundle);
        if (!fresh)
            return nullptr;
        fresh->modulePath = module;
        bundle = fresh.get();
        try
        {
            registry.bundles.push_back(std::move(fresh));
        }
        catch (...)
        {
            return nullptr;
        }
    }
    bundle->retainCount += 1; // the creation's reference
    if (firstLoad != nullptr)
        *firstLoad = bundle->handle == nullptr;
    bundle->retainCount += 1; // kept while the code stays mapped
    if (bundle->handle == nullptr)
    {
        // Local binding: a module's symbols never satisfy another module's lookups.
        bundle->handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (bundle->handle == nullptr)
        {
            bundle->retainCount -= 1;
            return nullptr;
        }
    }
    return bundle;
}

void* GetBundleProc(CBundle* bundle, const char* name)
{
    if (bundle == nullptr || name == nullptr || bundle->handle == nullptr)
        return nullptr;
    dlerror();
    void* symbol = dlsym(bundle->handle, name);
    if (symbol == nullptr)
        return nullptr;
    // A handle's lookup also searches the module's dependencies; only a symbol the
    // module itself defines is its entry.
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(bundle->handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || dladdr(symbol, &info) == 0)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    Dl_info own{};
    if (map->l_ld == nullptr || dladdr(map->l_ld, &own) == 0 || reinterpret_cast<std::uintptr_t>(own.dli_fbase) != base)
        return nullptr;
    return symbol;
}

void ReleaseBundle(CBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::int32_t count = bundle->retainCount.load();
    while (count > 0 && !bundle->retainCount.compare_exchange_weak(count, count - 1))
    {
    }
}

std::int32_t GetBundleRetainCount(CBundle* bundle)
{
    return bundle == nullptr ? 0 : bundle->retainCount.load();
}

} // namespace Corvel::Audio::VSTHost
