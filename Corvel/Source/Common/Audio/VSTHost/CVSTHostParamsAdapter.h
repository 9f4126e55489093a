#pragma once

#include "Audio/VSTHost/CVSTHostParamAdapter.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "Platform/VST2/VST2Interface.h"

#include <cstdint>

namespace Corvel::Audio::VSTHost
{

// Every parameter of one hosted VST2 plug-in as a data-model parameter, one per index
// below the effect's numParams at construction; the count is never read again.
class CVSTHostParamsAdapter
    : public CoreUtilities::TDynamicCollection<
          CVSTHostParamAdapter, DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>,
          Containers::IVector<DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>>,
          Core::TNCDynamicVector<CVSTHostParamAdapter, Core::CStepGrowthStrategy>>
{
public:
    CVSTHostParamsAdapter(Platform::VST2::AEffect* effect, Platform::VST2::audioMasterCallback hostCallback);
    CVSTHostParamsAdapter(const CVSTHostParamsAdapter&) = delete;
    CVSTHostParamsAdapter& operator=(const CVSTHostParamsAdapter&) = delete;
    ~CVSTHostParamsAdapter() override;

    // The typed element; null outside 0..GetCount-1, so that an index the plug-in
    // reports is checked before use.
    CVSTHostParamAdapter* GetAdapter(std::int32_t index); // audio thread

    void SetCockosExtensions(bool on);
};

} // namespace Corvel::Audio::VSTHost
