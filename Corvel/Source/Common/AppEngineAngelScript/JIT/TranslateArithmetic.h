#pragma once

#include <angelscript.h>

#include <cstdint>

class CJITCompilation;

// Integer, 64-bit, float and double arithmetic, bit operations, conversions and
// powers. Emits the instruction's code and answers true, or emits nothing and
// answers false for an instruction of another family.
bool TranslateArithmetic(CJITCompilation& compilation, const AS_NAMESPACE_QUALIFIER asDWORD* instruction);

// A group of floating-point moves at the compilation's position (a copy with the
// conversion of the copy, or a double constant with the operation and the copy that
// use it), translated as one unit; the dwords taken, or 0 (nothing emitted).
std::uint32_t TranslateFloatGroup(CJITCompilation& compilation);
