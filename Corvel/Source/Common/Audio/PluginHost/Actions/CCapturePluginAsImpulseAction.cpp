#include "Audio/PluginHost/Actions/CCapturePluginAsImpulseAction.h"

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/PluginHost/Actions/CImpulseCapture.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Audio/PluginHost/ModelContextConnection.h"
#include "DataModel/INamedObjectsFactory.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "System/CCancellableThreadInvoker.h"
#include "System/CMessageLoop.h"
#include "System/FileHelpers.h"
#include "System/StandardFolders.h"

#include <cstdio>
#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

using DataModel::Objects::IDynamicPropertyValue;

// Retries when another capture claims the free name first.
constexpr int kMaxClaims = 16;

// Claims the first free capture name in the folder with an empty file that the capture
// fills later, so captures running at once, in this process or another, never share a
// name. False when no name is free or the folder takes no file.
bool ClaimFreePath(const char* folder, Core::CCharString& path, bool& noFreeName)
{
    noFreeName = false;
    std::uint32_t number = 0;
    for (int claim = 0; claim < kMaxClaims; ++claim, ++number)
    {
        if (!CImpulseCapture::MakeFreePath(folder, number, path))
        {
            noFreeName = true;
            return false;
        }
        if (std::FILE* file = std::fopen(path.GetString(), "wx"))
        {
            std::fclose(file);
            return true;
        }
        if (!System::FileExists(path.GetString()))
            return false;
    }
    return false;
}

// Stops accepting, drops what waits and waits out a command running elsewhere.
void StopPosting(System::CCancellableThreadInvoker* invoker)
{
    if (invoker == nullptr)
        return;
    invoker->SetAccepting(false);
    invoker->CancelAll();
}

} // namespace

CCapturePluginAsImpulseAction::CCapturePluginAsImpulseAction() = default;

CCapturePluginAsImpulseAction::~CCapturePluginAsImpulseAction()
{
    Disconnect();
}

bool CCapturePluginAsImpulseAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    m_pSlot = ResolveObject<IConstCustomProperty>(model, m_PluginPropertyID, "object");
    m_pSampleRate = ResolveObject<IConstParam>(model, m_SampleRateParamID, "object");
    m_pMaxBlockSize = ResolveObject<IConstParam>(model, m_MaxBlockSizeParamID, "object");
    m_pConnectedInputsCount = ResolveObject<IConstParam>(model, "dsp.connected_inputs_count", "object");
    m_pConnectedOutputsCount = ResolveObject<IConstParam>(model, "dsp.connected_outputs_count", "object");
    m_pInputBussesCount = ResolveObject<IConstParam>(model, "dsp.input_busses_count", "object");
    m_pOutputBussesCount = ResolveObject<IConstParam>(model, "dsp.output_busses_count", "object");
    m_pGlobal = model.GetObject("global");
    if (m_pGlobal == nullptr)
        ReportMissingObject("global");
    if (System::IThreadInvoker* main = model.GetThreadInvoker())
        m_pMainPost.reset(new (std::nothrow) System::CCancellableThreadInvoker(main));
    return m_pSlot != nullptr && m_pSampleRate != nullptr;
}

void CCapturePluginAsImpulseAction::Disconnect()
{
    // The run looks at the flag before every block and before writing, so the waits
    // below are short.
    m_Cancel.store(true);
    StopPosting(m_pWorkerPost.get());
    StopPosting(m_pMainPost.get());
    m_pMainPost.reset();
    FinishCapture();
    if (m_pOwnWorker != nullptr)
        m_pOwnWorker->Stop();
    m_pOwnWorker.reset();
    m_pSlot = nullptr;
    m_pSampleRate = m_pMaxBlockSize = nullptr;
    m_pConnectedInputsCount = m_pConnectedOutputsCount = nullptr;
    m_pInputBussesCount = m_pOutputBussesCount = nullptr;
    m_pGlobal = nullptr;
}

void CCapturePluginAsImpulseAction::Execute()
{
    if (IsCapturing() || m_pSlot == nullptr)
        return;
    const IDynamicPropertyValue& value = m_pSlot->GetValue();
    if (value.GetInterface(Plugin::IAudioPlugin::kInterfaceID) == nullptr)
        return;
    Serialization::CMemDataObject state;
    if (!value.Serialize(state))
        return;
    std::unique_ptr<IDynamicPropertyValue> copy(static_cast<IDynamicPropertyValue*>(
        Runtime::CreateObject(value.GetTypeID(), IDynamicPropertyValue::kInterfaceID)));
    if (copy == nullptr)
        return;
    const DSP::CAudioInitInfo setup = ReadAudioInitInfo(m_pSampleRate, m_pMaxBlockSize, m_pConnectedInputsCount,
                                                        m_pConnectedOutputsCount, m_pInputBussesCount,
                                                        m_pOutputBussesCount);
    ConnectModelContext(*copy, &m_pSlot->GetObjectInfo(), GetGlobalPreferences(m_pGlobal),
                        &setup);
    copy->DeSerialize(state);
    auto* plugin = static_cast<Plugin::IAudioPlugin*>(copy->GetInterface(Plugin::IAudioPlugin::kInterfaceID));
    if (plugin == nullptr)
        return;

    std::unique_ptr<char[]> folder(System::GetUserDocumentsFolder());
    if (folder == nullptr)
    {
        LogError("Impulse capture: the documents folder is unknown.");
        return;
    }
    Core::CCharString path;
    bool noFreeName = false;
    if (!ClaimFreePath(folder.get(), path, noFreeName))
    {
        if (noFreeName)
        {
            Core::CCharString text;
            text.Format("%s: No free name for an impulse capture (the first %u IRCapture names are taken).",
                        folder.get(), CImpulseCapture::kMaxNameTries);
            LogError(text.GetString());
        }
        return;
    }
    std::unique_ptr<CImpulseCapture> capture(new (std::nothrow) CImpulseCapture);
    if (capture == nullptr || !capture->Begin(plugin->GetAudioProcessor(), setup.maxBlockSize, setup.sampleRate))
    {
        std::remove(path.GetString());
        return;
    }

    m_pCopy = std::move(copy);
    m_pCapture = std::move(capture);
    m_Path = path;
    m_Cancel.store(false);
    m_Written.store(false);
    if (System::IThreadInvoker* worker = m_pMainPost != nullptr ? GetWorker() : nullptr)
    {
        m_pWorkerPost.reset(new (std::nothrow) System::CCancellableThreadInvoker(worker));
        if (m_pWorkerPost != nullptr && m_pWorkerPost->Post(&m_RunCommand, 0))
            return;
    }
    // Without the model's thread to hand the result back to, the capture runs here.
    m_Written.store(m_pCapture->Run(&m_Cancel) && m_pCapture->Write(m_Path.GetString()));
    FinishCapture();
}

void CCapturePluginAsImpulseAction::RunCapture()
{
    const bool ran = m_pCapture->Run(&m_Cancel);
    m_Written.store(ran && !m_Cancel.load() && m_pCapture->Write(m_Path.GetString()));
    // Refused only while Disconnect cancels, which then finishes the capture itself.
    m_pMainPost->Post(&m_DoneCommand, 0);
}

void CCapturePluginAsImpulseAction::OnCaptureDone()
{
    FinishCapture();
}

void CCapturePluginAsImpulseAction::FinishCapture()
{
    // Waits out the tail of the run command that handed the result over.
    StopPosting(m_pWorkerPost.get());
    m_pWorkerPost.reset();
    if (m_pCapture == nullptr)
        return;
    m_pCapture->End();
    // A failed or cancelled capture leaves no file, not even its claim.
    if (!m_Written.load())
        std::remove(m_Path.GetString());
    m_pCapture.reset();
    m_pCopy.reset();
}

System::IThreadInvoker* CCapturePluginAsImpulseAction::GetWorker()
{
    if (m_pWorker != nullptr)
        return m_pWorker;
    if (m_pOwnWorker == nullptr)
    {
        m_pOwnWorker.reset(new (std::nothrow) System::CMessageLoop());
        if (m_pOwnWorker != nullptr && !m_pOwnWorker->Start(-1.0f))
            m_pOwnWorker.reset();
    }
    return m_pOwnWorker.get();
}

void CCapturePluginAsImpulseAction::LogError(const char* text) const
{
    if (Core::IMessageLog* log = GetMessageLog())
        log->Log(0, text, 0);
}

} // namespace Corvel::Audio::PluginHost
