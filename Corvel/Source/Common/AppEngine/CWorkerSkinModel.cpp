#include "AppEngine/CWorkerSkinModel.h"

namespace Corvel::AppEngine
{

namespace
{
// The loop thread runs just below normal priority: it serves the model, not the audio.
constexpr float kLoopPriority = -1.0f;
} // namespace

CWorkerSkinModel::CWorkerSkinModel()
    : m_Loop(nullptr),
      m_Model(nullptr, &m_Loop, &m_Loop, nullptr),
      m_EnableCommand(this, &CWorkerSkinModel::Enable),
      m_DisableCommand(this, &CWorkerSkinModel::Disable)
{
}

CWorkerSkinModel::~CWorkerSkinModel()
{
    // Nothing of the model may run on the loop while it is taken apart here; Stop
    // skips the join when this is the loop thread itself.
    m_Loop.Stop();
}

bool CWorkerSkinModel::StartThread()
{
    return m_Loop.Start(kLoopPriority);
}

void CWorkerSkinModel::Start()
{
    m_Loop.Post(&m_EnableCommand, 0);
}

void CWorkerSkinModel::Disconnect()
{
    if (m_Loop.IsCurrentThread())
    {
        m_DisableCommand.Execute();
        return;
    }
    // Fails only when the loop no longer runs; then nothing of the model runs either,
    // and it is disabled here.
    if (!m_Loop.Invoke(&m_DisableCommand, 0))
        m_DisableCommand.Execute();
}

void CWorkerSkinModel::Enable() // loop thread
{
    // Refreshes the proxies, resumes the links and notifies, only when it was disabled.
    m_Model.SetEnabled(true);
}

void CWorkerSkinModel::Disable() // loop thread
{
    m_Model.SetEnabled(false);
}

} // namespace Corvel::AppEngine
