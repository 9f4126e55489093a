#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "DataModel/ICustomPropertyInit.h"

namespace Corvel::AppEngine {
class ISkinModel;
}

namespace Corvel::Audio::Plugin {

// Connects custom property values of the plug-in that are made outside a state read
// (by loaders, the clipboard, a reset) the way a state read connects them: the
// property's metadata, the model's objects and the audio settings current when the
// value is made.
class CAudioPluginCustomPropertyInit : public DataModel::Objects::ICustomPropertyInit
{
public:
    // Neither is owned; both may be null and must outlive the initialiser.
    CAudioPluginCustomPropertyInit(const AppEngine::ISkinModel* model, const DSP::CAudioInitInfo* settings);

    // The descriptor of the property the next values are made for.
    void Connect(const DataModel::Objects::IConstCustomPropertyInfo* info) override;
    // Null is ignored.
    void Execute(DataModel::Objects::IDynamicPropertyValue* value) override;

private:
    const AppEngine::ISkinModel* m_pModel;
    const DSP::CAudioInitInfo* m_pSettings;
    const DataModel::Objects::IConstCustomPropertyInfo* m_pInfo = nullptr;
};

} // namespace Corvel::Audio::Plugin
