#pragma once

#include <angelscript.h>

class CJITCompilation;

// Object and handle moves, allocations, reference copies, frees and casts, calls of script,
// application, bound, interface and pointed-to functions, returns, suspension and
// block copies. Emits the instruction's code and answers true, or emits nothing and
// answers false for an instruction of another family.
bool TranslateObjects(CJITCompilation& compilation, const AS_NAMESPACE_QUALIFIER asDWORD* instruction);
