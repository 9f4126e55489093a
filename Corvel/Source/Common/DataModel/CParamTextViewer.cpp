#include "DataModel/CParamTextViewer.h"

namespace Corvel::DataModel::Controls {

CParamTextViewer::CParamTextViewer(const ViewedObject* object) : CBaseParamTextViewer(object) {}

void CParamTextViewer::Connect(ViewedObject* object)
{
    SetViewedObject(object);
}

} // namespace Corvel::DataModel::Controls
