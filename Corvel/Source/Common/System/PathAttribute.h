#pragma once

#include "Core/IConstNamedAttributes.h"

namespace Corvel::Containers {

// The attribute read as a path: normalised, and when relative appended to the base
// folder and normalised again; an absolute path is kept as it is. A new
// array-allocated text that the caller frees with delete[]; null when absent.
char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* baseFolder);

} // namespace Corvel::Containers
