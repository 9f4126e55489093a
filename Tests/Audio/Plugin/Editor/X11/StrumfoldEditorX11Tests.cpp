// The product's editor over a plug-in core running the product's filter chain.

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/ILightWidgetIterator.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Serialization/IHistoryManager.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/Audio/Plugin/Editor/X11/EditorWindows.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/LayerLoop.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
namespace CT = Corvel::Test;
using Audio::Plugin::CAudioPluginSkinGUI;

namespace
{

class CStrumfoldEditorX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The core's own user folders go to a temporary home.
        m_pHome = std::make_unique<CT::CHomeScope>(m_Folders.Root() + "/home");

        Audio::Plugin::CAudioPluginSetup setup;
        ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(setup));
        // The product's configuration hands the core its skinned editor, as every wrapper's does.
        m_pInternals = std::make_unique<Audio::Plugin::CAudioPluginInternals>(setup, "TEST");
        Audio::Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
        m_pEditor = dynamic_cast<CAudioPluginSkinGUI*>(m_pInternals->GetEditor());
        ASSERT_NE(m_pEditor, nullptr);

        const auto& params = *m_pInternals->GetConnections().GetInputParams();
        for (std::int32_t i = 0; i < params.GetCount(); ++i)
            if (std::string(params.GetAt(i).GetInfo().GetName()) == "Volume")
                m_VolumeIndex = i;
        ASSERT_GT(m_VolumeIndex, 0);
        WriteKnobSkin();

        // The core's links, with the editor's skins and preferences in the test's folders.
        Audio::Plugin::CGUIConnections connections;
        connections.CopyFrom(&m_pInternals->GetConnections());
        const Audio::Plugin::CGUIConnections folders = m_Folders.Connections();
        connections.SetFilePaths(folders.GetFilePaths());
        connections.SetDefaultSettings(folders.GetDefaultSettings());
        m_pEditor->SetConnections(&connections);
        m_pInternals->GetHistoryManager().GetStateSavedEvent().Connect(m_StepCommand);
    }

    void TearDown() override
    {
        if (m_pInternals != nullptr)
        {
            m_pInternals->GetHistoryManager().GetStateSavedEvent().DisconnectAll(&m_StepCommand);
        }
        m_pInternals.reset();
        m_Windows.Release();
        m_pHome.reset();
        CT::CLayerDisplayTest::TearDown();
    }

    void WriteKnobSkin()
    {
        const std::string folder = std::filesystem::path(m_Folders.DefaultSkin()).parent_path().string();
        cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 360);
        cairo_t* cairo = cairo_create(strip);
        for (int frame = 0; frame < 9; ++frame)
        {
            const double grey = (20.0 * frame + 40.0) / 255.0;
            cairo_set_source_rgb(cairo, grey, grey, grey);
            cairo_rectangle(cairo, 0, 40 * frame, 40, 40);
            cairo_fill(cairo);
        }
        cairo_destroy(cairo);
        ASSERT_EQ(cairo_surface_write_to_png(strip, (folder + "/strip9.png").c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(strip);
        const std::string id = "dsp.input" + std::to_string(m_VolumeIndex);
        // 1001 positions: continuous over the pixel range, one step per 0.01 of the volume.
        const std::string skin = R"(<SKIN background_color="#202020" width="200" height="80" show_messages="false">
  <IMAGE_PARAM_KNOB param_id=")" + id + R"(" image="strip9.png" images_count="9" pixel_range="100" positions_count="1001"/>
</SKIN>)";
        CT::CEditorFolders::Write(m_Folders.DefaultSkin(), skin.c_str());
    }

    void* NewParent() { return m_Windows.NewParent(); }

    DataModel::GUIWidgets::CGUIImageParamKnob* Knob()
    {
        std::unique_ptr<GUI::ILightWidgetIterator> children(
            m_pEditor->GetSkinWidget().GetRootLightWidget()->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* knob = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamKnob*>(children->Current()))
                return knob;
        return nullptr;
    }

    double Volume() { return m_pInternals->GetConnections().GetInputParams()->GetAt(m_VolumeIndex).GetValue(); }
    void OnStep() { ++m_Steps; }

    CT::CEditorFolders m_Folders;
    std::unique_ptr<CT::CHomeScope> m_pHome;
    std::unique_ptr<Audio::Plugin::CAudioPluginInternals> m_pInternals;
    Audio::Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Audio::Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<Audio::Plugin::TestSupport::CHostParamAdapter*> m_OutputObjects;
    CAudioPluginSkinGUI* m_pEditor = nullptr;
    std::int32_t m_VolumeIndex = -1;
    CT::CEditorWindows m_Windows;
    int m_Steps = 0;
    Core::TCommand<CStrumfoldEditorX11> m_StepCommand{this, &CStrumfoldEditorX11::OnStep};
};

} // namespace

TEST_F(CStrumfoldEditorX11, ADragOnTheVolumeKnobSetsThePluginsVolumeInOneHistoryStep)
{
    ASSERT_TRUE(m_pEditor->Open(NewParent()));
    ASSERT_NE(Knob(), nullptr);
    const int before = m_Steps;
    const Core::C2DPoint at = Knob()->GetPosition();
    const Core::C2DSize size = Knob()->GetSize();
    const Core::C2DPoint centre(at.x + size.width / 2, at.y + size.height / 2);
    GUI::IMouseTarget* mouse = m_pEditor->GetSkinWidget().GetMouseTarget();
    mouse->OnLeftButtonDown(CT::CPointerEvent(centre, true));
    for (int step = 1; step <= 30; ++step)
        mouse->OnMouseDrag(CT::CPointerEvent(Core::C2DPoint(centre.x, centre.y + step), true));
    mouse->OnLeftButtonUp(CT::CPointerEvent(Core::C2DPoint(centre.x, centre.y + 30)));
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Volume() == 7.0; })) << Volume();
    EXPECT_EQ(m_Steps - before, 1);
    EXPECT_TRUE(m_pEditor->IsChanged());
}
