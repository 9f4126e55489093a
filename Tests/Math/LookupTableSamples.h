#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvel::Test {

// A lookup table of the given samples over [min, max], in the table's own value type.
template <class Table>
Table MakeTable(const std::vector<double>& samples, double min, double max)
{
    using T = typename Table::ValueType;
    Table table;
    table.SetCount(static_cast<std::int32_t>(samples.size()));
    table.SetMin(static_cast<T>(min));
    table.SetMax(static_cast<T>(max));
    for (std::size_t i = 0; i < samples.size(); ++i)
        table.SetValue(static_cast<std::int32_t>(i), static_cast<T>(samples[i]));
    return table;
}

} // namespace Corvel::Test
