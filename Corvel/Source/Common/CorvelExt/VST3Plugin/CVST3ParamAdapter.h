#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/MIDI/IMIDICCSetting.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "DataModel/CParamInfo.h"
#include "Platform/VST3/VST3Controller.h"
#include "System/CMTEventProvider.h"

namespace Corvel::System
{
class IThreadInvoker;
}

namespace CorvelExt::VST3Plugin
{

class CVST3HostNotifier;

// One plug-in parameter on the host side: the plug-in core's host adapter of that
// parameter. Edits made inside the plug-in reach the host as edit gestures and values;
// values from the host reach the core. The host is called on its UI thread only: from
// the audio thread inside a block a changed value goes into the block's output
// parameter changes, and every other call from a foreign thread waits in the host
// notifier.
class CVST3ParamAdapter : public virtual Corvel::Audio::Plugin::IPluginGUIConnections::IParam
{
public:
    using IConstParamInfo = Corvel::DataModel::Objects::IConstParamInfo;
    using IMIDICCSetting = Corvel::Audio::Plugin::IMIDICCSetting;

    // Copies the description's properties and attaches its metadata; the value starts at
    // the description's default. The setting and the notifier are not owned and outlive
    // the adapter.
    CVST3ParamAdapter(const IConstParamInfo& description, const IMIDICCSetting& setting, VST3::ParamID id,
                      CVST3HostNotifier* notifier);
    CVST3ParamAdapter(const CVST3ParamAdapter&) = delete;
    CVST3ParamAdapter& operator=(const CVST3ParamAdapter&) = delete;
    ~CVST3ParamAdapter() override;

    // ---- the data model's capture object ----
    Corvel::Core::IEventProvider& GetValueChangedEvent() const override;
    double GetValue() const override;
    const Corvel::DataModel::IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    void SetValue(double plain) override;
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override;
    Corvel::Core::IEventProvider& GetCaptureBegunEvent() const override;
    Corvel::Core::IEventProvider& GetCaptureEndedEvent() const override;

    // ---- the host side ----
    // A normalized value from the host; the host is not called back.
    void SetFromHost(double normalized); // audio thread
    // Stores and notifies the core without telling the host.
    void SetValueWithoutHost(double plain); // audio thread
    double ToPlain(double normalized) const;
    double ToNormalized(double plain) const;
    double GetNormalized() const;
    VST3::ParamID GetID() const { return m_ID; }
    // UI thread; both may be null.
    void SetComponentHandler(VST3::IComponentHandler* handler, Corvel::System::IThreadInvoker* invoker);

    // The output parameter changes of the block that the calling thread is processing;
    // set by the component around each block, null outside.
    static void SetBlockOutputChanges(VST3::IParameterChanges* changes); // audio thread
    static VST3::IParameterChanges* GetBlockOutputChanges();             // audio thread

private:
    // True when the calling thread is inside a block and the block took the value.
    bool AddToBlockOutputChanges(double normalized) const; // audio thread
    bool IsUIThread() const;
    // On the UI thread: what waits in the notifier goes first, so the host sees calls in
    // the order they were made. Null when no handler is set.
    VST3::IComponentHandler* PrepareDirectCall() const;
    // The gesture's host call, begin or end: at once on the UI thread, else queued.
    void ReportGesture(bool begin);

    VST3::ParamID m_ID;
    std::atomic<VST3::IComponentHandler*> m_pHandler{nullptr};
    std::atomic<Corvel::System::IThreadInvoker*> m_pInvoker{nullptr};
    CVST3HostNotifier* m_pNotifier;
    Corvel::DataModel::Objects::CParamInfo m_Info;
    const IMIDICCSetting* m_pSetting;
    mutable Corvel::System::CMTEventProvider m_ValueChanged;
    mutable Corvel::System::CMTEventProvider m_CaptureBegun;
    mutable Corvel::System::CMTEventProvider m_CaptureEnded;
    std::atomic<std::int32_t> m_Captured{0};
    // Written by the host's threads and the core's: atomics, not plain fields.
    std::atomic<double> m_Plain{0.0};
    std::atomic<double> m_Normalized{0.0};
};

} // namespace CorvelExt::VST3Plugin
