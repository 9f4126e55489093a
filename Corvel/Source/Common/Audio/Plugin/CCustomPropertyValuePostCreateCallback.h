#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "Core/TIArgCommand.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "DataModel/TIConnect.h"

#include <cstdint>
#include <span>

namespace Corvel::AppEngine {
class ISkinModel;
}

namespace Corvel::DataModel::Objects {
class CCustomPropertyDelayLoadHandler;
}

namespace Corvel::Audio::Plugin {

// Follows one read of the plug-in's custom properties from a state document. Before
// property i is read the reader connects the property's descriptor; every value made
// for it (read from the document, or the descriptor's default) is then connected to
// the plug-in (Execute), and the value the property ends up with is announced with its
// index, so that property's delay-load handler follows a value still loading.
class CCustomPropertyValuePostCreateCallback
    : public Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>,
      public Core::TIConnect<const DataModel::Objects::IConstCustomPropertyInfo>
{
public:
    using DelayLoadHandlers = std::span<DataModel::Objects::CCustomPropertyDelayLoadHandler* const>;

    // The model and the handlers are not owned and must outlive the read; the model may
    // be null. Handler i belongs to custom property i.
    CCustomPropertyValuePostCreateCallback(const AppEngine::ISkinModel* model, const DSP::CAudioInitInfo& settings,
                                           DelayLoadHandlers handlers);

    // A value just made: its descriptor's metadata, the model's objects and the audio
    // settings. Null is ignored.
    void Execute(DataModel::Objects::IDynamicPropertyValue* value) override;
    // The descriptor of the property read next; null for none.
    void Connect(const DataModel::Objects::IConstCustomPropertyInfo* info) override;
    // The value property index ended up with (null for none): its handler lets go of
    // the previous value's load and registers with this one when it is still loading.
    // An index without handler is ignored.
    void OnValueRead(std::int32_t index, DataModel::Objects::IDynamicPropertyValue* value);

private:
    const AppEngine::ISkinModel* m_pModel;
    DSP::CAudioInitInfo m_Settings;
    const DataModel::Objects::IConstCustomPropertyInfo* m_pInfo = nullptr;
    DelayLoadHandlers m_Handlers;
};

} // namespace Corvel::Audio::Plugin
