/*
 * Queues a preset load and, when it runs, turns the configured path into the one the editor loads.
 * Connect obtains the invoker that Execute posts to, and Disconnect drops it, so Execute does
 * nothing outside that span.
 */
#include "Audio/Plugin/Editor/CLoadPresetAction.h"

#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

namespace Corvel::Audio::Plugin
{

CLoadPresetAction::~CLoadPresetAction() { Disconnect(); }

void CLoadPresetAction::SetFilePath(const char* path)
{
    m_FilePath = path;
    System::NormalizePath(m_FilePath);
}

bool CLoadPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    // A repeated Connect drops the loads queued through the earlier invoker first.
    StopLoads();
    const bool connected = ConnectIfGiven(model, m_FilePathStringId, "object", m_pFilePathString);
    if (System::IThreadInvoker* invoker = model.GetThreadInvoker())
        m_pInvoker.reset(new (std::nothrow) System::CCancellableThreadInvoker(invoker));
    return connected;
}

void CLoadPresetAction::Disconnect()
{
    StopLoads();
    m_pFilePathString = nullptr;
}

void CLoadPresetAction::StopLoads()
{
    if (m_pInvoker == nullptr)
        return;
    // New posts are refused before the queue is emptied, so none can slip in between.
    m_pInvoker->SetAccepting(false);
    m_pInvoker->CancelAll();
    m_pInvoker.reset();
}

void CLoadPresetAction::Execute()
{
    if (m_pInvoker != nullptr)
        m_pInvoker->Post(&m_LoadCommand, 0);
}

Core::CCharString CLoadPresetAction::GetRunPath() const
{
    // A connected string wins over the fixed path. It is read when the load runs, so a change
    // after Execute still counts.
    Core::CCharString path(m_pFilePathString != nullptr ? m_pFilePathString->GetValue() : m_FilePath.GetString());
    System::NormalizePath(path);
    // The first root holding the file wins; a path leaving its root through ".." is
    // taken by none and stays as given.
    System::ResolvePathInList(m_RootPaths, path, true, -1);
    return path;
}

void CLoadPresetAction::Load()
{
    if (m_pEditor == nullptr)
        return;
    const Core::CCharString path = GetRunPath();
    m_pEditor->LoadPresetAsOneEdit(path.GetString(), m_LoadContext.GetString());
}

} // namespace Corvel::Audio::Plugin
