#pragma once

namespace Corvel::AppEngine {

// Receives the modal alerts of the skin code, which sits below the GUI toolkit: the
// product's editor puts the toolkit's native boxes behind it, tests a recorder. An
// implementation returns when the user has dismissed the alert.
class IMessageBoxSink
{
public:
    virtual void ShowErrorMessageBox(void* parentWindow, const char* text, const char* title) = 0;
    virtual void ShowWarningMessageBox(void* parentWindow, const char* text, const char* title) = 0;
    virtual void ShowInformationMessageBox(void* parentWindow, const char* text, const char* title) = 0;
    virtual ~IMessageBoxSink() = default;
};

} // namespace Corvel::AppEngine
