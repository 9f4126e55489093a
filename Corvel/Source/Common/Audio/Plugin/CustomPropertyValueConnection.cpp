/*
 * Passes the value, its description and the settings on to ConnectModelContext, adding a proxy
 * factory over the model's objects when there is a model.
 */
#include "Audio/Plugin/CustomPropertyValueConnection.h"

#include "AppEngine/ISkinModel.h"
#include "Audio/PluginHost/ModelContextConnection.h"
#include "DataModel/CNamedObjectsMTProxyFactory.h"

namespace Corvel::Audio::Plugin {

void ExposeObjectsToModel(Runtime::IDynamicObject& value, const DataModel::IConstObjectInfo* description,
                          const AppEngine::ISkinModel* model, const DSP::CAudioInitInfo* settings)
{
    if (model == nullptr)
    {
        PluginHost::ConnectModelContext(value, description, nullptr, settings);
        return;
    }
    // Lives on the stack, so its address must not be kept by the connected value after this call.
    const DataModel::Objects::CNamedObjectsMTProxyFactory preferences(&model->GetObjects(),
                                                                      model->GetThreadInvoker());
    PluginHost::ConnectModelContext(value, description, &preferences, settings);
}

} // namespace Corvel::Audio::Plugin
