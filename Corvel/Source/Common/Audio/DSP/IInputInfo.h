#pragma once

#include "DataModel/IConstObjectInfo.h"

namespace Corvel::Audio::DSP {

// The descriptor of one input channel.
class IInputInfo : public virtual DataModel::IConstObjectInfo
{
};

} // namespace Corvel::Audio::DSP
