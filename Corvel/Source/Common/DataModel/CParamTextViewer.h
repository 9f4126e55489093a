#pragma once

#include "DataModel/CBaseParamTextViewer.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// A parameter text viewer that its widget or skin binds at will.
class CParamTextViewer : public CBaseParamTextViewer,
                         public virtual Core::TIConnect<CBaseParamTextViewer::ViewedObject>
{
public:
    explicit CParamTextViewer(const ViewedObject* object = nullptr);

    // Null unbinds.
    void Connect(ViewedObject* object) override;
};

} // namespace Corvel::DataModel::Controls
