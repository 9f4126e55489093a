#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/SkinUI/QueueBinding.h"
#include "DataModel/CActionControl.h"

#include <cstring>
#include <string>

namespace Corvel::AppEngine
{

void CSkinUIElementsHandler::ConnectActionControl(const char* bindingName,
                                                  DataModel::Controls::CActionControl& control,
                                                  const Attributes& attributes, const char* prefix)
{
    const std::string start = prefix != nullptr ? prefix : "";
    std::string name = start + bindingName;
    // "action" is the short spelling of "action_id" and wins when both are given.
    if (std::strcmp(bindingName, "action_id") == 0 && attributes.GetValue((start + "action").c_str()) != nullptr)
        name = start + "action";
    QueueBinding<DataModel::Objects::IConstAction>(GetModelFactory(), m_pSkinUI, attributes.GetValue(name.c_str()),
                                                   control);
}

} // namespace Corvel::AppEngine
