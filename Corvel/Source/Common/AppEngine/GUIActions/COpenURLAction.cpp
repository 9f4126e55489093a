/*
 * Opens an address or file, optionally with a given application, and builds the action from
 * attributes. On each run connected strings replace the stored address and application, then root
 * paths are applied, and an address that came from a string must pass a location test. Only then
 * is the pair handed to the system.
 */
#include "AppEngine/GUIActions/COpenURLAction.h"

#include "System/FileHelpers.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <strings.h>

#include <cstring>

#include <new>

namespace Corvel::AppEngine::GUIActions
{

namespace
{

// Locations whose opening shows something rather than running it.
bool IsSafeLocation(const char* location)
{
    for (const char* scheme : {"http://", "https://", "mailto:", "file:"})
        if (strncasecmp(location, scheme, std::strlen(scheme)) == 0)
            return true;
    return System::FileExists(location);
}

} // namespace

void COpenURLAction::Execute()
{
    if (m_pUrlString != nullptr)
        m_Url = m_pUrlString->GetValue();
    if (m_pApplicationString != nullptr)
        m_Application = m_pApplicationString->GetValue();
    // One of the two is enough: an application can be opened without an address.
    if (m_Url.IsEmpty() && m_Application.IsEmpty())
        return;
    Core::CCharString application(m_Application);
    System::NormalizePath(application);
    Core::CCharString url(m_Url);
    // Without root paths the address is passed on exactly as given, with no path normalising.
    if (m_RootPaths.GetCount() > 0)
    {
        System::NormalizePath(url);
        System::ResolvePathInList(m_RootPaths, url, true, ReadIndex(m_pRootPathIndexParam));
    }
    // Tested after resolving, so the check sees the same text that is opened. An empty address
    // skips it, which lets an application open alone.
    if (m_pUrlString != nullptr && !url.IsEmpty() && !IsSafeLocation(url.GetString()))
        return;
    // Not reported: the skin has nothing to show for it.
    System::OpenPathWithApplication(url.GetString(), application.GetString());
}

bool COpenURLAction::Connect(IAppModelConnect& model)
{
    // Failed lookups do not fail the connect. The pointers stay null and Execute falls back to the
    // attribute values.
    ConnectIfGiven(model, m_UrlStringId, "string", m_pUrlString);
    ConnectIfGiven(model, m_ApplicationStringId, "string", m_pApplicationString);
    ConnectIfGiven(model, m_RootPathIndexParamId, "parameter", m_pRootPathIndexParam);
    return true;
}

void COpenURLAction::Disconnect()
{
    m_pUrlString = nullptr;
    m_pApplicationString = nullptr;
    m_pRootPathIndexParam = nullptr;
}

ICustomActionFactory* COpenURLActionFactory::Clone() const
{
    return new (std::nothrow) COpenURLActionFactory();
}

ICustomAction* COpenURLActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new (std::nothrow) COpenURLAction();
    if (action == nullptr)
        return nullptr;
    action->m_Url = ReadText(attributes, "url");
    action->m_Application = ReadText(attributes, "application");
    action->m_UrlStringId = ReadText(attributes, "url_string_id");
    action->m_ApplicationStringId = ReadText(attributes, "application_string_id");
    action->m_RootPathIndexParamId = ReadText(attributes, "root_path_index_param_id");
    ReadRootPathList(attributes, action->m_RootPaths);
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
