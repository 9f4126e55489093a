#pragma once

#include "DataModel/CBaseStringViewer.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// A string viewer that its widget or skin binds at will.
class CStringViewer : public CBaseStringViewer,
                      public virtual Core::TIConnect<CBaseStringViewer::ViewedObject>,
                      public virtual Core::IDisconnect
{
public:
    explicit CStringViewer(const ViewedObject* object = nullptr);

    // Null unbinds.
    void Connect(ViewedObject* object) override;
    void Disconnect() override;
};

} // namespace Corvel::DataModel::Controls
