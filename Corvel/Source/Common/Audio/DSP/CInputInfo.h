#pragma once

#include "Audio/DSP/IInputInfo.h"
#include "DataModel/CObjectInfo.h"

namespace Corvel::Audio::DSP {

class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    CInputInfo();
    CInputInfo(const CInputInfo& other);
    CInputInfo& operator=(const CInputInfo& other);
    ~CInputInfo() override;
};

} // namespace Corvel::Audio::DSP
