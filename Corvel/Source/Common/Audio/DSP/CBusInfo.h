#pragma once

#include "Audio/DSP/IBusInfo.h"
#include "DataModel/CObjectInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A new bus is unnamed and covers no channel; builders set the two fields directly.
class CBusInfo : public DataModel::CObjectInfo, public virtual IBusInfo
{
public:
    CBusInfo();
    CBusInfo(const CBusInfo& other);
    CBusInfo& operator=(const CBusInfo& other);
    ~CBusInfo() override;

    using DataModel::CObjectInfo::CopyFrom;
    // The descriptor (notifying as a descriptor copy does), then both fields.
    virtual void CopyFrom(const IBusInfo& other);
    std::int32_t GetFirstChannel() const override;
    std::int32_t GetChannelCount() const override;

    std::int32_t firstChannel = 0;
    std::int32_t channelCount = 0;
};

} // namespace Corvel::Audio::DSP
