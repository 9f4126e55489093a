#include "AppEngine/GUIActions/CBaseGUIAction.h"

#include "Core/CStringTokenizer.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <cmath>
#include <limits>

namespace Corvel::AppEngine::GUIActions
{

Runtime::IDynamicObject* CBaseGUIAction::ConnectAnyObject(IAppModelConnect& model,
                                                          const Core::CCharString& identifier)
{
    Runtime::IDynamicObject* object = model.GetObject(identifier.GetString());
    if (object == nullptr)
    {
        if (Core::IMessageLog* log = GetMessageLog())
        {
            Core::CCharString text(identifier);
            text.Append(": Unknown identifier (object does not exist).");
            log->Log(0, text.GetString(), 0);
        }
    }
    return object;
}

void ReadRootPathList(const Containers::IConstNamedAttributes& attributes, Core::CCharStringArray& list)
{
    Core::CCharString whole(attributes.GetValue("root_path"));
    System::NormalizePath(whole);
    System::SplitStringList(list, whole.GetString(), ';');
}

Core::CCharString ReadText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return Core::CCharString(attributes.GetValue(name));
}

Core::CCharString ReadPath(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    Core::CCharString path(attributes.GetValue(name));
    System::NormalizePath(path);
    return path;
}

int ReadIndex(const IConstParam* param)
{
    if (param == nullptr)
        return -1;
    const double value = std::trunc(param->GetValue());
    // Out of the integers' reach, or not a number: no root can be meant.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        return -1;
    return static_cast<int>(value);
}

Core::CCharString DefaultExtensionOf(const char* fileTypes)
{
    const Core::CCharString types(fileTypes);
    Core::CStringTokenizer items(types, ';');
    items.First();
    Core::CCharString first(items.IsEnd() ? "" : items.GetToken().GetString());
    first.Replace("*.", "");
    if (first == "*")
        first.Clear();
    return first;
}

void SetAsOneEdit(IParam& param, double value)
{
    param.BeginCapture();
    param.SetValue(value);
    param.EndCapture();
}

} // namespace Corvel::AppEngine::GUIActions
