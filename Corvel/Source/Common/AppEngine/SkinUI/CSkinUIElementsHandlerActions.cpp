#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/TConnectCommand.h"
#include "Core/TCommand.h"
#include "DataModel/CActionControl.h"

#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

void CSkinUIElementsHandler::ConnectActionControl(const char* bindingName,
                                                  DataModel::Controls::CActionControl& control,
                                                  const Attributes& attributes, const char* prefix)
{
    using Control = DataModel::Controls::CActionControl;
    const std::string start = prefix != nullptr ? prefix : "";
    std::string name = start + bindingName;
    // "action" is the short spelling of "action_id" and wins when both are given.
    if (std::strcmp(bindingName, "action_id") == 0 && attributes.GetValue((start + "action").c_str()) != nullptr)
        name = start + "action";
    const char* identifier = attributes.GetValue(name.c_str());
    if (identifier == nullptr || *identifier == '\0')
        return;
    CSkinModelFactory& factory = GetModelFactory();
    if (auto* command = new (std::nothrow) TConnectCommand<Control, DataModel::Objects::IConstAction>(
            factory.GetLookupDictionary(), &control, &Control::Connect, identifier, true))
        factory.GetLinkCommands().emplace_back(command);
    if (m_pSkinUI != nullptr)
        if (auto* disconnect =
                new (std::nothrow) Core::TCommand<Core::IDisconnect>(&control, &Core::IDisconnect::Disconnect))
            m_pSkinUI->AddDisconnectCommand(disconnect);
}

} // namespace Corvel::AppEngine
