#pragma once

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Snaps a value by value type: boolean and binary to the minimum or the maximum (the maximum
// above the middle of the range), integer to the nearest integer with halves away from
// zero, real and other types unchanged.
double QuantizeParamValue(std::int32_t valueType, double value, double minimum, double maximum);

// Reads a value of the type at the start of the text in the "C" locale: a decimal number
// for real (and types above binary), a base-10 integer (saturated to 32 bits) for integer,
// and for boolean and binary such an integer or exactly "true", "yes" (1), "false", "no"
// (0). Trailing text is ignored. On failure the value is left untouched.
bool ParseValue(const char* text, double& value, std::int32_t valueType);

// A new text (array new; null only when memory runs out): "%.0f" for boolean, integer and
// binary, "%.2f" for the others, in the "C" locale.
void FormatValueByType(char*& text, std::int32_t valueType, double value);

// Rounds to the number of significant digits (digits <= 0: to the nearest integer), halves
// away from zero; 0 and not-a-number are returned unchanged.
double RoundToSignificantDigits(std::int32_t digits, double value);

// Rounds half away from zero to a 32-bit integer; out-of-range values saturate and
// not-a-number gives 0.
std::int32_t RoundToInt32(double value);

} // namespace Corvel::DataModel::Objects
