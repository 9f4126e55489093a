#pragma once

#include "Graphics/DrawSurfaceTypes.h"

#include <cmath>
#include <type_traits>

// What a script hands the drawing surface, checked before it reaches cairo: cairo asserts
// on some non-finite values and turns its context into a sticky error on others, and a
// script's enumeration may hold any number, of which the C++ enumerations know a few.
namespace Corvel::AngelScriptEngine::ScriptDrawValues
{

template <class T> bool IsFinite(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    else
        return true;
}

template <class... T> bool AreFinite(T... values)
{
    return (IsFinite(values) && ...);
}

inline bool IsExtend(int value)
{
    return value >= Graphics::kExtendNone && value <= Graphics::kExtendPad;
}

inline bool IsFilter(int value)
{
    return value >= Graphics::kFilterFast && value <= Graphics::kFilterGaussian;
}

inline bool IsFontSlant(int value)
{
    return value == Graphics::kFontSlantNormal || value == Graphics::kFontSlantItalic;
}

inline bool IsFontWeight(int value)
{
    return value == Graphics::kFontWeightNormal || value == Graphics::kFontWeightBold;
}

inline bool IsTextExtentMode(int value)
{
    return value == Graphics::kTextBoundaries || value == Graphics::kTextAsTypographicLine;
}

inline bool IsBlendMode(int value)
{
    return value == Graphics::kDrawOpOver || value == Graphics::kDrawOpXor || value == Graphics::kDrawOpAdd ||
           value == Graphics::kDrawOpMultiply || value == Graphics::kDrawOpDifference;
}

} // namespace Corvel::AngelScriptEngine::ScriptDrawValues
