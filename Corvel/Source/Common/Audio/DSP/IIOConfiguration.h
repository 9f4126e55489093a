#pragma once

#include "Audio/DSP/IBusInfo.h"
#include "Audio/DSP/IInputInfo.h"
#include "Audio/DSP/IOutputInfo.h"
#include "Containers/IConstVector.h"
#include "DataModel/IConstObjectInfo.h"

namespace Corvel::Audio::DSP {

// One channel layout: its channel counts are the sizes of the input and output lists.
class IIOConfiguration : public virtual DataModel::IConstObjectInfo
{
public:
    virtual const Containers::IConstVector<IInputInfo>& GetInputs() const = 0;
    virtual const Containers::IConstVector<IOutputInfo>& GetOutputs() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetInputBuses() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetOutputBuses() const = 0;
};

} // namespace Corvel::Audio::DSP
