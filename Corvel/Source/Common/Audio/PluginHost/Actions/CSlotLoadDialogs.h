#pragma once

#include "Audio/PluginHost/IPluginLoadDialogs.h"

namespace Corvel::Audio::PluginHost
{

// For its lifetime, the plug-in loaders' dialogs: the toolkit's drop-down dialog and the
// process's critical alerts, over the slot's view when a loader names no parent (else
// over the key window). Puts the previous dialogs back when it goes. Main thread only.
class CSlotLoadDialogs : public IPluginLoadDialogs
{
public:
    // slotView: the native view of the slot's widget, or null.
    explicit CSlotLoadDialogs(void* slotView);
    ~CSlotLoadDialogs() override;
    CSlotLoadDialogs(const CSlotLoadDialogs&) = delete;
    CSlotLoadDialogs& operator=(const CSlotLoadDialogs&) = delete;

    bool SelectItem(void* parentWindow, const char* title, const char* prompt, const char* const* items, int count,
                    int& index) override;
    void ShowErrorAlert(void* parentWindow, const char* text, const char* title) override;

private:
    void* m_pSlotView;
    IPluginLoadDialogs* m_pPrevious;
};

} // namespace Corvel::Audio::PluginHost
