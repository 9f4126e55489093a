#include "Audio/DSP/COutputInfo.h"

namespace Corvel::Audio::DSP {

COutputInfo::COutputInfo()
    : CObjectInfo("Out")
{
}

COutputInfo::COutputInfo(const COutputInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IOutputInfo()
    , CObjectInfo(other)
{
}

COutputInfo& COutputInfo::operator=(const COutputInfo& other)
{
    CObjectInfo::operator=(other);
    return *this;
}

COutputInfo::~COutputInfo() = default;

} // namespace Corvel::Audio::DSP
