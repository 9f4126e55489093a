#pragma once

#include "DataModel/IConstObjectInfo.h"

namespace Corvel::Audio::DSP {

// The descriptor of one output channel.
class IOutputInfo : public virtual DataModel::IConstObjectInfo
{
};

} // namespace Corvel::Audio::DSP
