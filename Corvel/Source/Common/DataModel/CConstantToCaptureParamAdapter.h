#pragma once

#include <cstdint>

#include "Core/CEventProvider.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Math/IConstant.h"
#include "Math/TOwnershipWithClone.h"

namespace Corvel::DataModel::Objects {

// A read-only parameter whose value is a constant expression. It notifies none of its
// events itself: a derived class that changes the constant does, and sets the
// captured flag.
class CConstantToCaptureParamAdapter : public virtual TIConstCaptureObject<double, IConstParamInfo>
{
public:
    // Without a constant it makes and owns the constant 0.
    explicit CConstantToCaptureParamAdapter(Math::IConstant* constant = nullptr, std::int32_t owned = 1);
    ~CConstantToCaptureParamAdapter() override;
    CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
    CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override;
    double GetValue() const override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // The writable face, through which owners configure the descriptor.
    CParamInfo& GetInfo() { return m_Info; }

protected:
    CParamInfo m_Info;
    Core::TOwnershipWithClone<Math::IConstant> m_Constant;
    bool m_Captured = false;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
};

} // namespace Corvel::DataModel::Objects
