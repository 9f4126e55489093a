#pragma once

namespace Corvel::Audio::PluginHost {

// The modal dialogs that loading a plug-in module shows. The GUI toolkit sits above this
// layer, so a layer above it puts them in (SetPluginLoadDialogs). Main thread only.
class IPluginLoadDialogs
{
public:
    // A modal drop-down dialog of the items over parentWindow, else over the application's
    // key window. True when the user accepted; index is then the chosen item (-1 for none).
    virtual bool SelectItem(void* parentWindow, const char* title, const char* prompt, const char* const* items,
                            int count, int& index) = 0;
    // A modal alert of the critical style over parentWindow, else the key window.
    virtual void ShowErrorAlert(void* parentWindow, const char* text, const char* title) = 0;
    virtual ~IPluginLoadDialogs() = default;
};

} // namespace Corvel::Audio::PluginHost
