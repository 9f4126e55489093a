#pragma once

#include "Audio/DSP/IOutputInfo.h"
#include "DataModel/CObjectInfo.h"

namespace Corvel::Audio::DSP {

class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    COutputInfo();
    COutputInfo(const COutputInfo& other);
    COutputInfo& operator=(const COutputInfo& other);
    ~COutputInfo() override;
};

} // namespace Corvel::Audio::DSP
