#pragma once

#include <cstdint>

#include "Audio/Plugin/TMTCaptureObjectFactory.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IConstValueVector.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "Core/ILock.h"

namespace Corvel::Audio::Plugin {

// The output factories of one kind, one per filter output, shown read-only. Built
// once and never resized, so the factories never move; destroyed last to first.
template <class IConstXInfo, class CInfo>
class TConstMTCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<
          TMTCaptureObjectFactory<IConstXInfo, CInfo>,
          DataModel::TIConstCaptureObjectFactory<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value,
                                                 IConstXInfo>,
          Containers::IVector<DataModel::TIConstCaptureObjectFactory<
              typename DataModel::TCaptureObjectKind<IConstXInfo>::Value, IConstXInfo>>,
          Core::TNCDynamicVector<TMTCaptureObjectFactory<IConstXInfo, CInfo>, Core::CStepGrowthStrategy>>
{
public:
    using Factory = TMTCaptureObjectFactory<IConstXInfo, CInfo>;
    using T = typename Factory::T;

    // Each factory copies its descriptor, shares the descriptor's metadata, refers to
    // the filter's output object of the same index (keeping its changed mark, so the
    // first refresh announces every output) and uses the shared lock.
    TConstMTCaptureObjectFactories(const Containers::IConstVector<IConstXInfo>& infos,
                                   const Containers::IConstValueVector<T>& outputs, Core::ILock* lock)
    {
        FillCaptureObjectFactories(this->GetVector(), infos, lock,
                                   [&outputs](Factory& factory, std::int32_t index, const IConstXInfo&) {
                                       factory.ReferenceValue(outputs.GetValue(index));
                                   });
    }

    TConstMTCaptureObjectFactories(const TConstMTCaptureObjectFactories&) = delete;
    TConstMTCaptureObjectFactories& operator=(const TConstMTCaptureObjectFactories&) = delete;
};

} // namespace Corvel::Audio::Plugin
