#pragma once

#include <cstdint>

#include "Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "Core/ILock.h"

namespace Corvel::Audio::Plugin {

// The input factories of one kind, one per filter input, shown writable. Built once
// and never resized, so the factories never move; destroyed last to first.
template <class T, class IConstXInfo, class CInfo>
class TMTRefCountCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<
          TMTRefCountCaptureObjectFactory<T, IConstXInfo, CInfo>, DataModel::TICaptureObjectFactory<T, IConstXInfo>,
          Containers::IVector<DataModel::TICaptureObjectFactory<T, IConstXInfo>>,
          Core::TNCDynamicVector<TMTRefCountCaptureObjectFactory<T, IConstXInfo, CInfo>, Core::CStepGrowthStrategy>>
{
public:
    using Factory = TMTRefCountCaptureObjectFactory<T, IConstXInfo, CInfo>;

    // Each factory copies its descriptor, shares the descriptor's metadata, starts
    // from the descriptor's default value (its changed mark set, so the first audio
    // block takes every value over) and uses the shared lock.
    TMTRefCountCaptureObjectFactories(const Containers::IConstVector<IConstXInfo>& infos, Core::ILock* lock)
    {
        FillCaptureObjectFactories(this->GetVector(), infos, lock,
                                   [](Factory& factory, std::int32_t, const IConstXInfo& info) {
                                       factory.SetValue(DataModel::TCaptureObjectKind<IConstXInfo>::GetDefault(info));
                                   });
    }

    TMTRefCountCaptureObjectFactories(const TMTRefCountCaptureObjectFactories&) = delete;
    TMTRefCountCaptureObjectFactories& operator=(const TMTRefCountCaptureObjectFactories&) = delete;
};

} // namespace Corvel::Audio::Plugin
