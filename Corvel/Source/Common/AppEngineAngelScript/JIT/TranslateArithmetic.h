#pragma once

#include <angelscript.h>

class CJITCompilation;

// Integer, 64-bit, float and double arithmetic, bit operations, conversions and
// powers. Emits the instruction's code and answers true, or emits nothing and
// answers false for an instruction of another family.
bool TranslateArithmetic(CJITCompilation& compilation, const AS_NAMESPACE_QUALIFIER asDWORD* instruction);
