#pragma once

#include "AppEngine/IAppModelConnect.h"
#include "AppEngine/ICustomActionFactory.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "Core/IMessageLog.h"
#include "Core/TIReturnCommand.h"

#include <memory>
#include <vector>

namespace Corvel::AppEngine
{

// What creating a custom action needs of the build that runs it: the build's log,
// the model being built, its required-object set, the connection of the link step and
// the list of link commands that runs once the model is complete. Nothing is owned.
struct SCustomActionBuild
{
    Core::IMessageLog* log = nullptr;
    ISkinModel* model = nullptr;
    ISkinModelExposure* required = nullptr;
    IAppModelConnect* linkModel = nullptr;
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>>* linkCommands = nullptr;
};

// Builds the action of one ACTION element, wraps it in its model action and, when
// anything refers to its id, queues its link step and registers it in the model
// (which takes it). An action nothing refers to is dropped, with true. False when the
// factory built nothing, or without id, or without a complete build.
bool CreateActionOfType(const char* typeName, ICustomActionFactory& factory,
                        const Containers::IConstNamedAttributes& attributes, const SCustomActionBuild& build);

} // namespace Corvel::AppEngine
