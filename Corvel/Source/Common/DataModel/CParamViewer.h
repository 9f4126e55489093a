#pragma once

#include "DataModel/CBaseParamViewer.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// A parameter viewer that its widget or skin binds at will.
class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<CBaseParamViewer::ViewedObject>
{
public:
    explicit CParamViewer(const ViewedObject* object = nullptr);

    // Null unbinds.
    void Connect(ViewedObject* object) override;
};

} // namespace Corvel::DataModel::Controls
