/*
 * Makes initialisers that share the factory's model and settings pointers. Each one starts without
 * property metadata, so its Connect has to run before a value that needs the metadata is
 * initialised.
 */
#include "Audio/Plugin/CAudioCustomPropInitFactory.h"

#include "Audio/Plugin/CAudioPluginCustomPropertyInit.h"

#include <new>

namespace Corvel::Audio::Plugin {

CAudioCustomPropInitFactory::CAudioCustomPropInitFactory(const AppEngine::ISkinModel* model,
                                                         const DSP::CAudioInitInfo* settings)
    : m_pModel(model), m_pSettings(settings)
{
}

DataModel::Objects::ICustomPropertyInit* CAudioCustomPropInitFactory::Create()
{
    return new (std::nothrow) CAudioPluginCustomPropertyInit(m_pModel, m_pSettings);
}

} // namespace Corvel::Audio::Plugin
