#pragma once

#include <cstdint>
#include <string>

namespace Corvel::Audio::VSTHost {

// A loaded plug-in module with a reference count. On Linux a module is a ".so", or a
// folder (".vst", ".vst3", any bundle) holding one; its code is never unmapped once
// loaded, because effects and factories made from it may still call back into it.
struct CBundle;

// Null for an empty or null path, or when the module cannot be loaded. When given,
// firstLoad tells whether this call mapped the module's code. Each success leaves one
// reference more than the single ReleaseBundle its owner calls later gives back.
CBundle* LoadBundle(const char* path, bool* firstLoad = nullptr);
// The shared object LoadBundle maps for path, with links and "." / ".." resolved; empty
// when path names none.
std::string GetBundleModulePath(const char* path);
// Resolved in the module itself only (never the process's global scope, where "main"
// is the host's own); null for a null bundle or name or a missing symbol.
void* GetBundleProc(CBundle* bundle, const char* name);
// Null is ignored.
void ReleaseBundle(CBundle* bundle);
// 0 for null.
std::int32_t GetBundleRetainCount(CBundle* bundle);

} // namespace Corvel::Audio::VSTHost
