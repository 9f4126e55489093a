#pragma once
// Load dialogs that a test scripts: put in for their lifetime, they record what they are
// asked and answer as told.

#include "Audio/PluginHost/PluginShellSelection.h"

#include <string>
#include <utility>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport {

// Records what it is asked and answers as told; put in for its lifetime.
class CScriptedLoadDialogs : public IPluginLoadDialogs
{
public:
    CScriptedLoadDialogs() : m_pPrevious(SetPluginLoadDialogs(this)) {}
    ~CScriptedLoadDialogs() override { SetPluginLoadDialogs(m_pPrevious); }

    bool SelectItem(void* parentWindow, const char* title, const char* prompt, const char* const* items, int count,
                    int& index) override
    {
        ++selections;
        parent = parentWindow;
        shownTitle = title;
        shownPrompt = prompt;
        offered.assign(items, items + count);
        index = answerIndex;
        return accept;
    }
    void ShowErrorAlert(void* parentWindow, const char* text, const char* title) override
    {
        parent = parentWindow;
        alerts.push_back({title, text});
    }

    bool accept = true;
    int answerIndex = 0;
    int selections = 0;
    void* parent = nullptr;
    std::string shownTitle;
    std::string shownPrompt;
    std::vector<std::string> offered;
    std::vector<std::pair<std::string, std::string>> alerts;

private:
    IPluginLoadDialogs* m_pPrevious;
};

} // namespace Corvel::Audio::PluginHost::TestSupport
