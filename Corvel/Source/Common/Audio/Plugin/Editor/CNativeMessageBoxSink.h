#pragma once

#include "AppEngine/IMessageBoxSink.h"

namespace Corvel::Audio::Plugin {

// The skin code's alerts as the GUI toolkit's native message boxes, above the window
// they belong to.
class CNativeMessageBoxSink : public AppEngine::IMessageBoxSink
{
public:
    void ShowErrorMessageBox(void* parentWindow, const char* text, const char* title) override;
    void ShowWarningMessageBox(void* parentWindow, const char* text, const char* title) override;
    void ShowInformationMessageBox(void* parentWindow, const char* text, const char* title) override;

    // The one the editors share.
    static CNativeMessageBoxSink& Get();
};

// For its lifetime the native boxes show the alerts nobody else takes (a host's or a
// test's own sink still comes first).
class CNativeMessageBoxHold
{
public:
    CNativeMessageBoxHold();
    ~CNativeMessageBoxHold();
    CNativeMessageBoxHold(const CNativeMessageBoxHold&) = delete;
    CNativeMessageBoxHold& operator=(const CNativeMessageBoxHold&) = delete;
};

} // namespace Corvel::Audio::Plugin
