#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "DataModel/ICustomPropertyInitFactory.h"

namespace Corvel::AppEngine {
class ISkinModel;
}

namespace Corvel::Audio::Plugin {

// The plug-in's source of custom property initialisers, handed to whoever makes custom
// property values of the plug-in outside a state read.
class CAudioCustomPropInitFactory : public DataModel::Objects::ICustomPropertyInitFactory
{
public:
    // Neither is owned; both may be null and must outlive every initialiser made. The
    // settings are read when a value is initialised, so they may change meanwhile.
    CAudioCustomPropInitFactory(const AppEngine::ISkinModel* model, const DSP::CAudioInitInfo* settings);

    // A CAudioPluginCustomPropertyInit owned by the caller, not connected to a property
    // yet; null only when memory runs out.
    DataModel::Objects::ICustomPropertyInit* Create() override;

private:
    const AppEngine::ISkinModel* m_pModel;
    const DSP::CAudioInitInfo* m_pSettings;
};

} // namespace Corvel::Audio::Plugin
