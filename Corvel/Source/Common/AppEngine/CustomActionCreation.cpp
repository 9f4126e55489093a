#include "AppEngine/CustomActionCreation.h"

#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CCustomActionWrapper.h"
#include "Core/CCharString.h"

#include <cstring>
#include <new>

namespace Corvel::AppEngine
{

bool CreateActionOfType(const char* typeName, ICustomActionFactory& factory,
                        const Containers::IConstNamedAttributes& attributes, const SCustomActionBuild& build)
{
    if (build.model == nullptr || build.required == nullptr || build.linkModel == nullptr ||
        build.linkCommands == nullptr)
        return false;
    // The factory speaks about its own attributes before the id is looked at.
    ICustomAction* action = factory.Create(attributes);
    if (action == nullptr)
        return false;
    std::unique_ptr<CCustomActionWrapper> wrapper(new (std::nothrow) CCustomActionWrapper(action));
    if (!wrapper)
    {
        delete action;
        return false;
    }
    const char* identifier = attributes.GetValue("id");
    if (identifier == nullptr || identifier[0] == '\0')
    {
        if (build.log != nullptr)
        {
            Core::CCharString text("Cannot create action of type ");
            text.Append(typeName != nullptr ? typeName : "");
            text.Append(": id field is empty.");
            build.log->Log(0, text.GetString(), 0);
        }
        return false;
    }
    if (!build.required->IsRequired(identifier))
        return true; // nothing refers to it
    try
    {
        build.linkCommands->push_back(
            std::make_unique<CCustomActionConnect>(build.log, *build.linkModel, *action));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    const char* enabled = attributes.GetValue("enabled");
    if (enabled != nullptr && (std::strcmp(enabled, "false") == 0 || std::strcmp(enabled, "0") == 0))
        wrapper->SetEnabled(false);
    build.model->AddAction(identifier, wrapper.release(), nullptr, 1);
    return true;
}

} // namespace Corvel::AppEngine
