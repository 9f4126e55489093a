#include "DataModel/ValueCurveFunctions.h"

#include "DataModel/ResponseCurves.h"

namespace Corvel::DataModel::Objects {

// A link's curve maps its source's normalised value onward the way a display
// curve maps a position back to a value, so the pairs are the link pairs turned
// around.
void GetValueCurveFunctions(std::int32_t kind, const Math::IFunction*& inverse, const Math::IFunction*& forward)
{
    const ResponseCurve pair = GetResponseCurve(kind);
    inverse = pair.curve;
    forward = pair.inverse;
}

} // namespace Corvel::DataModel::Objects
