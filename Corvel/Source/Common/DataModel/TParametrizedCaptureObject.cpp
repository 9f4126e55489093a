#include "DataModel/TParametrizedCaptureObject.h"

namespace Corvel::DataModel::Objects
{

template class TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                          TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
template class TParametrizedCaptureObject<
    Math::IFunction, CCaptureCurve, TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
template class TParametrizedCaptureObject<
    Math::IBinaryFunction, CCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

} // namespace Corvel::DataModel::Objects
