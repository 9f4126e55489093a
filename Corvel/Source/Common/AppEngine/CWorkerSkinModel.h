#pragma once

#include "AppEngine/CSkinModel.h"
#include "Core/TCommand.h"
#include "DataModel/IDisconnect.h"
#include "System/CMessageLoop.h"

namespace Corvel::AppEngine
{

// A skin model that lives on a message-loop thread of its own: its timers tick and
// its links, scripts and actions run there, while other models reach its exposed
// objects only through cross-thread proxies. It is built on the creating thread
// before it is started; from Start on, only the loop thread touches it.
class CWorkerSkinModel : public Core::IDisconnect
{
public:
    // The loop is not running yet: StartThread makes its thread.
    CWorkerSkinModel();
    // Stops the loop and joins its thread (unless called there), then destroys the model.
    ~CWorkerSkinModel() override;
    CWorkerSkinModel(const CWorkerSkinModel&) = delete;
    CWorkerSkinModel& operator=(const CWorkerSkinModel&) = delete;

    // Returns once the loop thread runs; false when no thread could be made.
    bool StartThread();
    // Queues the enabling of the model on the loop thread and returns at once.
    void Start();
    // Disables the model on the loop thread and waits for it (at once when called there).
    void Disconnect() override;

    CSkinModel& GetModel() { return m_Model; }
    System::CMessageLoop& GetMessageLoop() { return m_Loop; }

private:
    void Enable();  // loop thread
    void Disable(); // loop thread

    // Declared first, so that it outlives the model whose timers and proxies use it.
    System::CMessageLoop m_Loop;
    CSkinModel m_Model;
    Core::TCommand<CWorkerSkinModel> m_EnableCommand;
    Core::TCommand<CWorkerSkinModel> m_DisableCommand;
};

} // namespace Corvel::AppEngine
