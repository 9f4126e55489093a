/*
 * Passes each kind of alert on unchanged to the matching function of the GUI namespace, and
 * registers one shared sink with AppEngine for as long as a hold object lives.
 */
#include "Audio/Plugin/Editor/CNativeMessageBoxSink.h"

#include "AppEngine/MessageBoxes.h"
#include "GUI/NativePlatform.h"

namespace Corvel::Audio::Plugin {

void CNativeMessageBoxSink::ShowErrorMessageBox(void* parentWindow, const char* text, const char* title)
{
    GUI::ShowErrorMessageBox(parentWindow, text, title);
}

void CNativeMessageBoxSink::ShowWarningMessageBox(void* parentWindow, const char* text, const char* title)
{
    GUI::ShowWarningMessageBox(parentWindow, text, title);
}

void CNativeMessageBoxSink::ShowInformationMessageBox(void* parentWindow, const char* text, const char* title)
{
    GUI::ShowInformationMessageBox(parentWindow, text, title);
}

CNativeMessageBoxSink& CNativeMessageBoxSink::Get()
{
    // Made on the first call and kept until the program ends, so the pointer a hold registers
    // outlives the hold.
    static CNativeMessageBoxSink sink;
    return sink;
}

CNativeMessageBoxHold::CNativeMessageBoxHold()
{
    AppEngine::HoldProductMessageBoxSink(&CNativeMessageBoxSink::Get());
}

CNativeMessageBoxHold::~CNativeMessageBoxHold()
{
    AppEngine::ReleaseProductMessageBoxSink();
}

} // namespace Corvel::Audio::Plugin
