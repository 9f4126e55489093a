#pragma once

#include "Audio/AUHost/CAUHostParamAdapter.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <cstdint>

namespace Corvel::Audio::AUHost
{

// The global-scope parameters of one Audio Unit instance as data-model parameters, in the
// order of the instance's parameter list as read at construction; the list is never read
// again and the array never resized, since descriptors and listeners point into it.
class CAUHostParamsAdapter
    : public CoreUtilities::TDynamicCollection<
          CAUHostParamAdapter, DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>,
          Containers::IVector<DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>>,
          Core::TNCDynamicVector<CAUHostParamAdapter, Core::CStepGrowthStrategy>>
{
public:
    // A null instance, or one whose parameter list cannot be read, gives no parameters.
    explicit CAUHostParamsAdapter(AudioUnit instance);
    CAUHostParamsAdapter(const CAUHostParamsAdapter&) = delete;
    CAUHostParamsAdapter& operator=(const CAUHostParamsAdapter&) = delete;
    ~CAUHostParamsAdapter() override;

    // The typed element; null outside 0..GetCount-1.
    CAUHostParamAdapter* GetAdapter(std::int32_t index);             // audio thread
    const CAUHostParamAdapter* GetAdapter(std::int32_t index) const; // audio thread

    // Detaches every parameter (listeners disposed, instance forgotten); done before the
    // instance is disposed.
    void DetachAll();
};

} // namespace Corvel::Audio::AUHost
