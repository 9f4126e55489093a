#pragma once

#include "DataModel/IConstObjectInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A run of consecutive channels of one direction of a configuration.
class IBusInfo : public virtual DataModel::IConstObjectInfo
{
public:
    virtual std::int32_t GetFirstChannel() const = 0;
    virtual std::int32_t GetChannelCount() const = 0;
};

} // namespace Corvel::Audio::DSP
