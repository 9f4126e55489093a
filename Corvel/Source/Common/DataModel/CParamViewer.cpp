#include "DataModel/CParamViewer.h"

namespace Corvel::DataModel::Controls {

CParamViewer::CParamViewer(const ViewedObject* object) : CBaseParamViewer(object) {}

void CParamViewer::Connect(ViewedObject* object)
{
    SetViewedObject(object);
}

} // namespace Corvel::DataModel::Controls
