#pragma once

#include "Audio/PluginHost/Actions/CEmbeddedEditorParent.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "GUI/CGenericWindow.h"

namespace Corvel::Audio::Plugin {
class IPluginEditor;
}

namespace Corvel::DataModel::Objects {
class IConstProductInfo;
}

namespace Corvel::Audio::PluginHost {

// The floating window that shows a hosted plug-in's own editor: titled prefix + plug-in
// name, sized after the editor and idling it while it is open. The editor is not owned.
// Main thread only.
class CPluginEditorWindow : public GUI::CGenericWindow
{
public:
    // Closable, minimisable and titled.
    static constexpr unsigned kEditorWindowStyle = 35;
    static constexpr int kIdlePeriodMs = 50;

    // The key handler (not owned, may be null) gets the window's keys; without one they
    // take the window's own way.
    explicit CPluginEditorWindow(GUI::IKeyboardTarget* keyHandler = nullptr);
    ~CPluginEditorWindow() override;
    CPluginEditorWindow(const CPluginEditorWindow&) = delete;
    CPluginEditorWindow& operator=(const CPluginEditorWindow&) = delete;

    // Shows the editor (null only lets go of the previous one and gives false) in a native
    // window made under the parent, titled "Loading..." while the editor opens, then after
    // the product ("Plug-In" without one). With autoScale the editor takes the window's
    // backing scale; without, an editor this window scaled goes back to 1. False when no
    // window could be made or the editor did not open in it.
    bool SetEditor(Plugin::IPluginEditor* editor, const DataModel::Objects::IConstProductInfo* product, void* parent,
                   bool autoScale);
    Plugin::IPluginEditor* GetEditor() const { return m_pEditor; }
    // The window of a plug-in that has no editor at all: made under the parent at a fixed
    // size, titled after the product, with nothing in it. False when it could not be made.
    bool ShowWithoutEditor(const DataModel::Objects::IConstProductInfo* product, void* parent);
    static constexpr int kEmptyWidth = 320;
    static constexpr int kEmptyHeight = 80;

    // Retitles only when the prefix changes.
    void SetTitlePrefix(const char* prefix);
    const Core::CCharString& GetTitlePrefix() const { return m_TitlePrefix; }

    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyEvents; }

protected:
    void OnWillClose() override;

private:
    // Hands keys to the key handler; a handler that sends a key back into this window gets
    // it at most twice per direction, so that it cannot loop.
    class CWindowKeyEvents : public GUI::IKeyboardTarget
    {
    public:
        CWindowKeyEvents(CPluginEditorWindow& window, GUI::IKeyboardTarget* handler)
            : m_Window(window), m_pHandler(handler)
        {
        }
        void OnKeyDown(const GUI::IKeyEvent& event) override;
        void OnKeyUp(const GUI::IKeyEvent& event) override;
        void OnKeyCharacter(const GUI::IKeyEvent& event) override;
        bool IsKeyHandled(const GUI::IKeyEvent& event) override;
        void OnFocusGained(const GUI::IEvent& event) override;
        void OnFocusLost(const GUI::IEvent& event) override;

    private:
        static constexpr int kMaxNestedKeys = 2;
        using KeyMember = void (GUI::IKeyboardTarget::*)(const GUI::IKeyEvent&);
        // One direction's hand-over; depth counts its nested calls.
        void HandOver(const GUI::IKeyEvent& event, int& depth, KeyMember member);
        GUI::IKeyboardTarget* Native() { return m_Window.GUI::CGenericWindow::GetKeyboardTarget(); }

        CPluginEditorWindow& m_Window;
        GUI::IKeyboardTarget* const m_pHandler;
        int m_DownDepth = 0;
        int m_UpDepth = 0;
    };

    void DetachEditor();
    void ApplyScale(bool autoScale);
    // Where the editor opens: our content view, or for a module's editor an X window in ours.
    void* EditorParent();
    void SetPluginName(const DataModel::Objects::IConstProductInfo* product);
    void UpdateTitle();
    void OnEditorSizeChanged();
    void OnIdle();

    Plugin::IPluginEditor* m_pEditor = nullptr;
    bool m_EditorOpen = false;
    bool m_Idling = false;
    // Compared only, never used: the editor this window last handed a backing scale.
    const Plugin::IPluginEditor* m_pScaledEditor = nullptr;
    CEmbeddedEditorParent m_ModuleParent;
    CWindowKeyEvents m_KeyEvents;
    Core::CCharString m_TitlePrefix;
    Core::CCharString m_PluginName;
    Core::TCommand<CPluginEditorWindow> m_SizeChangedCommand{this, &CPluginEditorWindow::OnEditorSizeChanged};
    Core::TCommand<CPluginEditorWindow> m_IdleCommand{this, &CPluginEditorWindow::OnIdle};
};

} // namespace Corvel::Audio::PluginHost
