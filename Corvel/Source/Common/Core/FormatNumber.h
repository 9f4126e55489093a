#pragma once

namespace Corvel::Core {

class CCharString;

// Replaces the text by the value with 20 significant digits in the "C" locale:
// general notation without trailing zeros ("1", "1.5"), or fixed notation with
// 20 decimals when asked.
void FormatNumber(double value, CCharString& text, bool fixed = false);

} // namespace Corvel::Core
