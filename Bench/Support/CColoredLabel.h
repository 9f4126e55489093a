#pragma once
// The picture the drawing benchmarks give a numbered widget or band: a colour of its own
// and a short text, the same on the toolkit's side and on the yardstick's.
#include <cstdio>

namespace Corvel::Bench
{

// The font of the labels' texts.
inline constexpr const char* kLabelFontFamily = "DejaVu Sans";

struct CColoredLabel
{
    double red, green, blue;
    char text[16];
};

// The label of item `index`, its text `prefix` followed by the index.
inline CColoredLabel MakeColoredLabel(int index, const char* prefix)
{
    CColoredLabel label{(index % 7) / 7.0, (index % 5) / 5.0, (index % 3) / 3.0, {}};
    std::snprintf(label.text, sizeof label.text, "%s %d", prefix, index);
    return label;
}

} // namespace Corvel::Bench
