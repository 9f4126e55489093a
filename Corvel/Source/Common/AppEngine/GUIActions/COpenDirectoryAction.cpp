/*
 * Opens a folder with the system's default handler, and builds the action from attributes. On each
 * run the address comes from the connected string if there is one, is resolved against the root
 * paths, and is cut back to the parent when it is not a directory.
 */
#include "AppEngine/GUIActions/COpenDirectoryAction.h"

#include "System/FileHelpers.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

void COpenDirectoryAction::Execute()
{
    // The string's value replaces m_Url itself, so after a disconnect the last value read is still
    // used.
    if (m_pUrlString != nullptr)
        m_Url = m_pUrlString->GetValue();
    Core::CCharString path(m_Url);
    System::NormalizePath(path);
    System::ResolvePathInList(m_RootPaths, path, true, -1);
    if (path.IsEmpty())
        return;
    // For a file "/a/b.txt" this leaves "/a". Only one component is removed.
    if (!System::IsDirectory(path.GetString()))
        System::RemoveLastPathComponent(path);
    // Not reported: the skin has nothing to show for it.
    System::OpenPathWithApplication(path.GetString(), nullptr);
}

bool COpenDirectoryAction::Connect(IAppModelConnect& model)
{
    // The result is ignored: without the string, the action still works from the "url" attribute.
    ConnectIfGiven(model, m_UrlStringId, "string", m_pUrlString);
    return true;
}

void COpenDirectoryAction::Disconnect()
{
    m_pUrlString = nullptr;
}

ICustomActionFactory* COpenDirectoryActionFactory::Clone() const
{
    return new (std::nothrow) COpenDirectoryActionFactory();
}

ICustomAction* COpenDirectoryActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new (std::nothrow) COpenDirectoryAction();
    if (action == nullptr)
        return nullptr;
    action->m_Url = ReadText(attributes, "url");
    action->m_UrlStringId = ReadText(attributes, "url_string_id");
    ReadRootPathList(attributes, action->m_RootPaths);
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
