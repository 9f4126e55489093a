#pragma once

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Core/CEventProvider.h"
#include "Platform/VST2/VST2Interface.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::VSTHost
{

// A hosted VST2 plug-in's editor behind the framework's editor interface. On Linux the
// parent view is an X11 window id. The adapter never resizes a native window: listeners
// of the size-changed event do. Main thread only.
class CVSTEditorAdapter : public Plugin::IPluginEditor
{
public:
    explicit CVSTEditorAdapter(Platform::VST2::AEffect* effect);
    CVSTEditorAdapter(const CVSTEditorAdapter&) = delete;
    CVSTEditorAdapter& operator=(const CVSTEditorAdapter&) = delete;
    ~CVSTEditorAdapter() override;

    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;
    // Closes first when open; always true.
    bool Open(void* parentView) override;
    void Close() override;
    // The plug-in's editor is given no scale factor: false.
    bool SetScaleFactor(double scale) override;
    void Idle() override;

    // ---- from the host call-back ----
    // The plug-in sizes its window itself from now on: Idle stops asking for its rectangle.
    void DisableSizePolling() { m_bPollSize.store(false, std::memory_order_relaxed); }
    bool IsPollingSize() const { return m_bPollSize.load(std::memory_order_relaxed); }
    // Stores and notifies when different.
    void SetSize(std::int32_t width, std::int32_t height);

    void* GetParent() const { return m_pParent; }

private:
    Platform::VST2::VstIntPtr Dispatch(std::int32_t opcode, Platform::VST2::VstIntPtr value = 0,
                                       void* ptr = nullptr);
    void UpdateSizeFromPlugin();

    // Set from the host call-back, which the plug-in may call from its own thread.
    std::atomic<bool> m_bPollSize{true};
    Platform::VST2::AEffect* m_pEffect;
    Core::CEventProvider m_SizeChanged;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    void* m_pParent = nullptr;
};

} // namespace Corvel::Audio::VSTHost
