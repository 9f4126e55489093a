#include "Audio/DSP/CInputInfo.h"

namespace Corvel::Audio::DSP {

CInputInfo::CInputInfo()
    : CObjectInfo("In")
{
}

CInputInfo::CInputInfo(const CInputInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IInputInfo()
    , CObjectInfo(other)
{
}

CInputInfo& CInputInfo::operator=(const CInputInfo& other)
{
    CObjectInfo::operator=(other);
    return *this;
}

CInputInfo::~CInputInfo() = default;

} // namespace Corvel::Audio::DSP
