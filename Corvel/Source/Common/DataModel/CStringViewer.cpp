/*
 * Binds or unbinds a viewed string object by handing the pointer, or null, to the base class.
 */
#include "DataModel/CStringViewer.h"

namespace Corvel::DataModel::Controls {

CStringViewer::CStringViewer(const ViewedObject* object) : CBaseStringViewer(object) {}

void CStringViewer::Connect(ViewedObject* object)
{
    SetViewedObject(object);
}

void CStringViewer::Disconnect()
{
    SetViewedObject(nullptr);
}

} // namespace Corvel::DataModel::Controls
