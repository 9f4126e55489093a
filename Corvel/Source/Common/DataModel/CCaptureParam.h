#pragma once

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/TCaptureObject.h"

namespace Corvel::DataModel::Objects {

// A parameter: a double with a CParamInfo descriptor. Set through the writable
// interface, the value is clamped to the descriptor's range; value-changed is
// notified only on a real change, value-set always after it. Single-threaded.
class CCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, Core::CEventProvider>
{
public:
    // A real parameter with range [0, 0] and value 0: owners configure the
    // descriptor through GetInfo before use.
    CCaptureParam();
    ~CCaptureParam() override;

    void ApplyValue(double value) override;

protected:
    // Integer and boolean parameters are stored as given: quantising belongs to the
    // descriptor's mapper and converters.
    bool m_Clamp = true;

private:
    // A new range does not re-clamp the value: it is stored again as it is.
    void OnInfoChanged();

    Core::TCommand<CCaptureParam> m_InfoChangedCommand;
};

} // namespace Corvel::DataModel::Objects
