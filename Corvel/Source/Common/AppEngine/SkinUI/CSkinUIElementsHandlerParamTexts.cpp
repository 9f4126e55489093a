#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/SkinUI/QueueBinding.h"
#include "DataModel/CParamTextControl.h"
#include "DataModel/CParamTextViewer.h"

#include <string>

namespace Corvel::AppEngine
{

void CSkinUIElementsHandler::ConnectParamTextViewer(const char* attributeName,
                                                    DataModel::Controls::CParamTextViewer& viewer,
                                                    const Attributes& attributes, const char* prefix)
{
    const std::string name = std::string(prefix != nullptr ? prefix : "") + attributeName;
    QueueBinding<LookupKinds::IConstParam>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()), viewer);
}

void CSkinUIElementsHandler::ConnectParamTextControl(const char* attributeName,
                                                     DataModel::Controls::CParamTextControl& control,
                                                     const Attributes& attributes, const char* prefix)
{
    const std::string name = std::string(prefix != nullptr ? prefix : "") + attributeName;
    QueueBinding<LookupKinds::IParam>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()), control);
}

} // namespace Corvel::AppEngine
