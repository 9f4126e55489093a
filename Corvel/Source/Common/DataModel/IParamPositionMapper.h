#pragma once

namespace Corvel::DataModel::Objects {

// Maps a value to a position along a control's travel (0 to 1) and back. Neither
// direction clamps.
class IParamPositionMapper
{
public:
    virtual double ValueToPosition(double value) const = 0;
    virtual double PositionToValue(double position) const = 0;
    // A new mapper with the same state, owned by the caller.
    virtual IParamPositionMapper* Clone() const = 0;
    virtual ~IParamPositionMapper() = default;
};

} // namespace Corvel::DataModel::Objects
