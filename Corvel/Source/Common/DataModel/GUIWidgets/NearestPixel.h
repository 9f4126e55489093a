#pragma once

#include <cmath>

namespace Corvel::DataModel::GUIWidgets
{

// The whole position the rulers and grids draw a mark at: halves go up.
inline double Nearest(double value)
{
    return std::trunc(value + 0.5);
}

} // namespace Corvel::DataModel::GUIWidgets
