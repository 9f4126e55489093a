/*
 * Presents a constant expression as a capture parameter. The value is read from the constant on
 * each call and never cached, while the descriptor, the events and the captured flag are plain
 * members, which the getters hand out unchanged.
 */
#include "DataModel/CConstantToCaptureParamAdapter.h"

#include <new>

#include "DataModel/CaptureObjectHelpers.h"
#include "Math/CConstant.h"

namespace Corvel::DataModel::Objects {

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(Math::IConstant* constant, std::int32_t owned)
    : m_Constant(constant, owned)
{
    // A null argument is replaced by an owned 0.0. If that allocation fails, the holder stays
    // empty and GetValue still answers 0.0.
    if (constant == nullptr)
        m_Constant.Set(new (std::nothrow) Math::CConstant(0.0), 1);
}

CConstantToCaptureParamAdapter::~CConstantToCaptureParamAdapter() = default;

Core::IEventProvider& CConstantToCaptureParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

double CConstantToCaptureParamAdapter::GetValue() const
{
    // Only when memory ran out at construction is there no constant.
    const Math::IConstant* constant = m_Constant.Get();
    return constant != nullptr ? constant->GetValue() : 0.0;
}

const IConstObjectInfo& CConstantToCaptureParamAdapter::GetObjectInfo() const
{
    // GetInfo hands out this same descriptor, so a change made through the writable face shows in
    // both.
    return m_Info;
}

const IConstParamInfo& CConstantToCaptureParamAdapter::GetInfo() const
{
    return m_Info;
}

char* CConstantToCaptureParamAdapter::GetValueAsText() const
{
    return FormatValueWithUnit(m_Info, GetValue());
}

Core::IEventProvider& CConstantToCaptureParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CConstantToCaptureParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CConstantToCaptureParamAdapter::IsCaptured() const
{
    return m_Captured;
}

} // namespace Corvel::DataModel::Objects
