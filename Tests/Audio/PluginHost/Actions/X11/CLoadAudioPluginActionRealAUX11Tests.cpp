// The slot menu end to end over the product's own Audio Unit bundle: its editor view is made
// in the bundle's own runtime and shows in the slot's editor window.

#include "Audio/AUHost/CAUEditorAdapter.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/NativeUI/ImageRuntime.h"
#include "Tests/Audio/PluginHost/Actions/X11/CRealModuleSlotTest.h"
#include "X11/SkinPictureProbes.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if defined(CORVEL_AU_PRODUCT_BUNDLE)

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

// The runtime of the bundle's loaded library; null when it is not loaded.
const NativeUI::SImageRuntime* LoadedBundleRuntime(const std::string& bundle)
{
    const std::string library = bundle + "/Contents/x86_64-linux/StrumfoldAU.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    using Lookup = const NativeUI::SImageRuntime* (*)();
    auto lookup = reinterpret_cast<Lookup>(dlsym(handle, "NativeUIImageRuntime"));
    dlclose(handle);
    return lookup != nullptr ? lookup() : nullptr;
}

class CLoadAudioPluginActionRealAUX11 : public CRealModuleSlotTest
{
protected:
    std::string FindModule() const override
    {
        // The system would know the installed product; here it is registered once.
        static const UInt32 registered = AudioComponentRegisterBundle(CORVEL_AU_PRODUCT_BUNDLE);
        return registered > 0 ? CORVEL_AU_PRODUCT_BUNDLE : "";
    }
    const char* MissingModuleMessage() const override { return "the product's Audio Unit bundle did not register"; }
    bool IsModuleBuiltHere() const override { return true; }

    void TearDown() override
    {
        CRealModuleSlotTest::TearDown();
        // The bundle's own connection ends before the test's server does.
        if (const NativeUI::SImageRuntime* runtime = LoadedBundleRuntime(CORVEL_AU_PRODUCT_BUNDLE))
            runtime->closeDisplay();
    }
};

TEST_F(CLoadAudioPluginActionRealAUX11, TheProductsEditorViewShowsInTheSlotsEditorWindowAtItsSkinsSize)
{
    CRecordingMessageBoxes alerts;
    {
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept " + m_Module});
        ASSERT_TRUE(Choose("Load AU..."));
    }
    for (const auto& box : alerts.boxes)
        ADD_FAILURE() << box.title << ": " << box.text;
    ASSERT_FALSE(SlotPluginName().empty()) << "the Audio Unit did not load";

    // A load opens the new editor, which the bundle's view factory made at the skin's size.
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
    CPluginEditorWindow* window = m_pAction->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    auto* editor = dynamic_cast<AUHost::CAUEditorAdapter*>(window->GetEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsOpen());
    const auto [skinWidth, skinHeight] =
        Corvel::Test::SkinFileSize(m_Module + "/Contents/Resources/StrumfoldAU data/Skins/default.xml");
    ASSERT_GT(skinWidth, 0);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(skinWidth, skinHeight));
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return window->GetClientSize() == editor->GetSize(); },
                                             kRealEditorPatience))
        << "window " << window->GetClientSize().width << "x" << window->GetClientSize().height;

    // Many colours are the skin's drawing, not the parent's flat background.
    PumpUntilDrawn("RealAUEditor.png", 20);

    // Closed as a user closes it: the view goes and the size returns to nothing.
    CloseEditorWindow();
    EXPECT_FALSE(editor->IsOpen());
    EXPECT_EQ(editor->GetParent(), nullptr);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
    Drain();
}

TEST_F(CLoadAudioPluginActionRealAUX11, RemovingOrReloadingTheAudioUnitWhileItsEditorIsOpenLeavesNoWindow)
{
    RemoveOrReloadWithEditorOpen("Load AU...");
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport

#endif
