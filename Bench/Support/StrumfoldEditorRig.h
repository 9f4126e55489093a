#pragma once
// The product's plug-in core with its editor open in a window of the layer, on a copy of
// the product's resources in a folder of the run's own: what the editor benchmarks measure
// the editor against, in-process and served by the layer's own loop.

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "Bench/Support/SkinFirstFrame.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "X11/LayerLoop.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace Corvel::Bench
{

class CBenchFilePaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CBenchFilePaths(const std::string& root)
    {
        SetResourcesRoot((root + "/res").c_str());
        SetUserFolder((root + "/user").c_str(), true);
        SetPreferencesFolder((root + "/prefs").c_str());
    }
};

class CProductInternals : public Audio::Plugin::CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
    ~CProductInternals() override { Shutdown(); }
};

// The product's resources copied into a folder of the run's own.
class CResources
{
public:
    CResources()
    {
        namespace fs = std::filesystem;
        const char* folder = std::getenv("TMPDIR");
        m_Root = fs::path(folder && *folder ? folder : "/tmp") / ("corvel-editor-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_Root);
        fs::copy(CORVEL_STRUMFOLD_RESOURCES, m_Root / "res", fs::copy_options::recursive);
    }
    ~CResources()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }
    std::string Root() const { return m_Root.string(); }
    std::string Skin(const char* name) const { return (m_Root / "res" / "Skins" / name).string(); }

private:
    std::filesystem::path m_Root;
};

// The plug-in core over the product's chain, its editor opened in a 720 x 320 window of the
// layer at the given screen point (bottom-left based, as the layer's frames are).
class CEditorRig
{
public:
    explicit CEditorRig(const CResources& resources, CGPoint origin = {0, 0}) : m_Settings(resources.Root())
    {
        Audio::Plugin::CAudioPluginSetup setup;
        if (!PluginsFilters::InitProductPluginSetup(setup))
            return;
        setup.customGUI = new Audio::Plugin::CAudioPluginSkinGUI;
        m_pInternals = std::make_unique<CProductInternals>(setup, "TEST", m_Settings);
        Audio::Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
        m_pEditor = dynamic_cast<Audio::Plugin::CAudioPluginSkinGUI*>(m_pInternals->GetEditor());
        if (m_pEditor == nullptr)
            return;
        m_pEditor->SetConnections(&m_pInternals->GetConnections());
        using namespace NativeUI;
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{origin, {720, 320}}, NSWindowStyleMaskTitled);
        objc_msgSend<void, id>(m_Window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        Test::DrainLayer();
        m_Open = m_pEditor->Open(objc_msgSend<id>(m_Window, sel_registerName("contentView")));
    }
    ~CEditorRig()
    {
        m_pInternals.reset();
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("release"));
    }
    bool IsOpen() const { return m_Open; }
    Audio::Plugin::CAudioPluginSkinGUI& Editor() { return *m_pEditor; }
    const Audio::Plugin::CGUIConnections& Connections() const { return m_pInternals->GetConnections(); }

    // The whole load of the skin file into the open editor, and its first frame.
    bool Open(const std::string& skin)
    {
        m_pEditor->SetSkinFile(skin.c_str());
        m_pEditor->SetForceReload();
        const bool loaded = m_pEditor->LoadSkin();
        DrawSkinFirstFrame(m_pEditor->GetSkinWidget());
        return loaded;
    }

private:
    Audio::Plugin::TAudioPluginConfig<CBenchFilePaths> m_Settings;
    Audio::Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Audio::Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<Audio::Plugin::TestSupport::CHostParamAdapter*> m_OutputObjects;
    std::unique_ptr<CProductInternals> m_pInternals;
    Audio::Plugin::CAudioPluginSkinGUI* m_pEditor = nullptr;
    NativeUI::id m_Window = nullptr;
    bool m_Open = false;
};

} // namespace Corvel::Bench
