#pragma once

namespace Corvel::AngelScriptEngine {

// True when the framework's own script registrations go through generic-convention
// wrappers: the library was built without native calls ("AS_MAX_PORTABILITY" in its
// options), or a test forced them. Every registration function asks this once per
// registration, so the generic branches are built and tested on every platform.
bool UseGenericCallingConvention();

// Test switch: forces (or stops forcing) the generic wrappers for the registrations
// made from now on. Engines initialised earlier keep what they registered.
void ForceGenericCallingConvention(bool force);

} // namespace Corvel::AngelScriptEngine
