#pragma once

namespace Corvel::Layout {

// A row of a table, as the code that added it holds it.
class ITableLayoutRow
{
public:
    virtual void RemoveFromTable() = 0;
    virtual ~ITableLayoutRow() = default;
};

} // namespace Corvel::Layout
