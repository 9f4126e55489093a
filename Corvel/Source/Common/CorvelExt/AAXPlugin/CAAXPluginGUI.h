#pragma once

#include <memory>

#include "Core/TCommand.h"
#include "GUI/CIsolationWidget.h"
#include "GUI/CNullWindow.h"
#include "Platform/AAX/AAX_CEffectGUI.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::Audio::Plugin
{
class ICustomPluginGUI;
class IPluginGUI;
} // namespace Corvel::Audio::Plugin

namespace CorvelExt::AAXPlugin
{

// The GUI object of one open editor. It owns no editor: it fetches the instance's editor
// through the data model's custom data block 'igui' and shows it in the host's view. A
// host that asks for the size first finds the editor opened, unseen, in the null window.
// The host's view (container type 1) is an X window here: the isolation widget lives in
// an embedded window over it. Main thread.
class CAAXPluginGUI : public AAX_CEffectGUI
{
public:
    static AAX_IEffectGUI* Create();

    CAAXPluginGUI();
    ~CAAXPluginGUI() override;

    AAX_Result GetViewSize(AAX_Point* size) const override;

    // The editor changed its size: the isolation widget and the host's view follow.
    void OnEditorResized();

protected:
    void CreateViewContents() override {}
    void CreateViewContainer() override;
    AAX_Result DeleteViewContainer() override;

private:
    // The instance's editor with its native face, or null.
    Corvel::Audio::Plugin::ICustomPluginGUI* GetEditor() const;
    Corvel::Audio::Plugin::IPluginGUI* GetNativeEditor() const;
    void DropResizeListener();

    mutable Corvel::GUI::CNullWindow m_NullWindow;
    Corvel::GUI::CIsolationWidget m_IsolationWidget;
    std::unique_ptr<Corvel::Core::TCommand<CAAXPluginGUI>> m_pResizeListener;
    // Over the host's X window while a container is set.
    NativeUI::id m_EmbeddedWindow = nullptr;
};

} // namespace CorvelExt::AAXPlugin
