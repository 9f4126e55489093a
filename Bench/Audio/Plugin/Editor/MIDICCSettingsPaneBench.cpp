// The "Control Input" settings pane for 200 parameters. Building it (the pane's native view
// made and its content built) against building the same controls, bound to the same
// wrappers and laid out in the same table, without any link: goal at most 2x
// ("x_plain_controls"). One "All Parameters" channel change against writing the channel
// through the 200 rows' own wrappers, which the rows' boxes follow alike: goal at most 2x
// ("x_direct_writes").

#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/Editor/CMIDICCSettingsPane.h"
#include "Audio/Plugin/Editor/SettingsPaneParts.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/StartXvfb.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "DataModel/TValue.h"
#include "GUI/CGenericWindow.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/X11Display.h"
#include "Graphics/CFontManager.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using Audio::Plugin::CMIDICCSettingsPane;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

// Sets the number of descriptors and settings in the rig, the rows of the plain side and the row
// count that the pane is checked against.
constexpr int kParameters = 200;

using CIntField = DataModel::TCaptureValueWrapper<Audio::Plugin::IMIDICCSetting, IConstParamInfo, CParamInfo,
                                                  std::int32_t, std::int32_t>;
using CBoolField = DataModel::TCaptureValueWrapper<Audio::Plugin::IMIDICCSetting, IConstParamInfo, CParamInfo, bool, bool>;
using CRealField =
    DataModel::TCaptureValueWrapper<Audio::Plugin::IMIDICCSetting, IConstParamInfo, CParamInfo, double, double>;

// Holds what both sides of a comparison work on: the parameter descriptions, one MIDI setting for
// each under the same index, and a native window to build in.
struct CRig
{
    CRig()
    {
        for (int i = 0; i < kParameters; ++i)
        {
            const std::string name = "Parameter " + std::to_string(i);
            infos.push_back(std::make_unique<CParamInfo>(DataModel::Objects::kParamReal, name.c_str(), "dB", nullptr,
                                                         nullptr, -24.0, 24.0, 0.0));
            // A borrowed pointer: infos keeps the ownership, and since it stores unique_ptrs the
            // objects stay put when the vector grows.
            descriptors.push_back(infos.back().get());
        }
        settings.SetSize(kParameters);
        window.SetStyle(GUI::CWindow::kTitled);
        window.SetSize(Core::C2DSize(720, 560));
        // The constructor only records the outcome. Parent turns a failure into a skipped run, so
        // bodies get their parent widget from there.
        created = window.CreateWithNativeParent(nullptr);
    }
    std::vector<std::unique_ptr<CParamInfo>> infos;
    CMIDICCSettingsPane::ParamInfos descriptors;
    // The panes are given the addresses of the settings, the message and the flags below, so a
    // pane has to be gone before its rig.
    Audio::Plugin::CMIDICCSettings settings;
    Audio::Plugin::CMIDICCMessage message;
    Core::TValue<bool> useGlobal{false};
    Core::TValue<bool> sendMIDI{false};
    // The window's content, or null (the run is then skipped).
    GUI::IWidget* Parent(benchmark::State& state)
    {
        GUI::IWidget* parent = created ? window.GetContentWidget() : nullptr;
        if (parent == nullptr)
            state.SkipWithError("no window");
        return parent;
    }
    // Declared after the data, so the window is destroyed before the settings and descriptions.
    GUI::CGenericWindow window;
    bool created = false;
};

// The yardstick: the pane's controls over the same wrappers in the same kind of page,
// with no link between anything.
class CPlainControls
{
public:
    explicit CPlainControls(CRig& rig) : m_Rig(rig) {}

    // Makes eight cells for each parameter: name, MIDI check box, channel, number, learn button,
    // curve list, minimum and maximum. It can be called again on the same object, because it
    // clears the page and the old root first.
    void Build(GUI::IWidget& parent)
    {
        SettingsPane().Clear(m_pRoot);
        GUI::CLightWidgetAdapter& adapter = SettingsPane().GetAdapter();
        adapter.CreateInWidget(&parent);
        auto* column = new Layout::CGroupLayoutCell(0, 0, 15, 5, 15, Layout::kLayoutColumn);
        // The root owns the column from here on; TakeDown and the next Build hand it to Clear.
        m_pRoot.reset(column);
        auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
        column->InsertCell(table, Layout::CLayoutOptions(), 1);
        const Graphics::IFont& regular = Graphics::CFontManager::GetDefaultFont();
        Audio::Plugin::SettingsPane::CPage& page = SettingsPane();
        for (int i = 0; i < kParameters; ++i)
        {
            Audio::Plugin::IMIDICCSetting* setting = &m_Rig.settings[i];
            table->AddRow(Layout::CTableLayoutCell::CRowSettings());
            table->InsertCell(page.LightCell(page.AddText(m_Rig.descriptors[i]->GetName(), &regular)),
                              Layout::CLayoutOptions(), 1);
            auto* midi = page.Keep(new CBoolField(setting, &Audio::Plugin::IMIDICCSetting::IsMIDIEnabled,
                                                  &Audio::Plugin::IMIDICCSetting::SetMIDIEnabled));
            Audio::Plugin::SettingsPane::MakeBooleanInfo(midi->GetInfo());
            table->InsertCell(page.NativeCell(page.AddNative(new DataModel::GUIWidgets::CGUISysParamCheckBox(midi))),
                              Layout::CLayoutOptions(), 1);
            // The first turn makes the channel box with the limits 0 and 16, the second the number
            // box with 0 and 127.
            for (const bool channel : {true, false})
            {
                // Getter and setter are chosen by the same flag and must stay a pair, or a box
                // would show one field and write another.
                auto* field = page.Keep(new CIntField(
                    setting, channel ? &Audio::Plugin::IMIDICCSetting::GetChannel : &Audio::Plugin::IMIDICCSetting::GetNumber,
                    channel ? &Audio::Plugin::IMIDICCSetting::SetChannel : &Audio::Plugin::IMIDICCSetting::SetNumber));
                Audio::Plugin::SettingsPane::MakeIntegerInfo(field->GetInfo(), 0, channel ? 16 : 127, channel ? 0 : 65);
                auto* box = page.AddNative(new DataModel::GUIWidgets::CGUISysParamTextEditBox(field));
                box->GetParamTextControl().GetDataToText().SetTemplate("{value}");
                box->SetSize(Core::C2DSize(30, 20));
                table->InsertCell(page.NativeCell(box), Layout::CLayoutOptions(), 1);
            }
            // Learning has no field in the setting, so this button works on a parameter of its
            // own, bound to nothing else.
            auto* learnParam = page.Keep(new DataModel::Objects::CCaptureParam);
            Audio::Plugin::SettingsPane::MakeBooleanInfo(learnParam->GetInfo());
            auto* learn = page.AddNative(new DataModel::GUIWidgets::CGUISysParamCheckBox(learnParam));
            learn->SetPushButtonStyle(true);
            learn->SetText("Learn");
            learn->SetSize(Core::C2DSize(60, 25));
            table->InsertCell(page.NativeCell(learn), Layout::CLayoutOptions(), 1);
            auto* curve = page.Keep(new CIntField(setting, &Audio::Plugin::IMIDICCSetting::GetCurve,
                                                  &Audio::Plugin::IMIDICCSetting::SetCurve));
            Audio::Plugin::SettingsPane::MakeIntegerInfo(curve->GetInfo(), 0, 12, 6);
            // Lets the list show curve names in place of numbers. The names are joined anew for
            // every row, which counts towards this side's build time.
            curve->GetInfo().SetValueToText(
                new DataModel::Objects::CEnumToText(Audio::Plugin::SettingsPane::JoinResponseCurveNames(false).c_str(), 0),
                true);
            auto* list = page.AddNative(new DataModel::GUIWidgets::CGUISysParamDropDownList(curve, true));
            list->SetFont(regular);
            list->SetSize(Core::C2DSize(72, 22));
            table->InsertCell(page.NativeCell(list), Layout::CLayoutOptions(), 1);
            // The minimum comes first, then the maximum, both as texts over the setting's real
            // fields.
            for (const bool minimum : {true, false})
            {
                auto* field = page.Keep(new CRealField(
                    setting, minimum ? &Audio::Plugin::IMIDICCSetting::GetMin : &Audio::Plugin::IMIDICCSetting::GetMax,
                    minimum ? &Audio::Plugin::IMIDICCSetting::SetMin : &Audio::Plugin::IMIDICCSetting::SetMax));
                // Takes over the parameter's own description, so the limits carry its range of -24
                // to 24 and the unit dB that the template below prints.
                field->GetInfo().CopyFrom(*m_Rig.descriptors[i]);
                auto* text = page.AddLight(new DataModel::GUIWidgets::CGUIParamTextControl(field, nullptr, true, false));
                text->GetControl().Connect(field);
                text->GetTextViewer().Connect(field);
                text->GetTextViewer().GetDataToText().SetTemplate("{text_value} {unit}");
                text->SetSize(Core::C2DSize(70, 14));
                table->InsertCell(page.LightCell(text), Layout::CLayoutOptions(), 1);
            }
        }
        // Runs once after the last row, so 200 rows cost one layout pass. The native controls are
        // shown only after they have their places.
        page.LayOut(*column);
        page.ShowNatives();
    }
    // Timed together with Build, because the pane's side also includes its teardown.
    void TakeDown() { SettingsPane().Clear(m_pRoot); }

private:
    Audio::Plugin::SettingsPane::CPage& SettingsPane() { return m_Page; }

    CRig& m_Rig;
    Audio::Plugin::SettingsPane::CPage m_Page;
    // Declared after the page, so the cells go before the page that made their controls.
    std::unique_ptr<Layout::ILayoutCell> m_pRoot;
};

// Runs the body with the rig under an X server of the run's own, closed afterwards so
// that the next benchmark starts its own.
template <class Body>
void WithRig(benchmark::State& state, Body body)
{
    // The first local, so the server outlives the rig and the display connection.
    Test::CXvfbServer server;
    if (!Bench::StartXvfb(state, server))
        return;
    GUI::EnsureActivationPolicy();
    {
        // The inner block destroys the rig, and with it the window, while the display connection
        // is still open. Close must stay behind the block.
        CRig rig;
        // A null parent has already marked the run as skipped, so the body is just left out.
        if (GUI::IWidget* parent = rig.Parent(state))
            body(rig, *parent);
    }
    Platform::CX11Display::Close();
}

// Each timed pass covers a whole life on both sides, from creation to teardown, under the same
// parent widget. Neither side therefore finds the other's controls in the window.
void BM_ControlInputPaneBuildsAgainstPlainControls(benchmark::State& state)
{
    WithRig(state, [&state](CRig& rig, GUI::IWidget& parent) {
        CPlainControls plain(rig);
        std::size_t rows = 0;
        // The pane exists only within the call, so nothing carries over from one pass to the next
        // except the rig's data.
        auto buildPane = [&] {
            CMIDICCSettingsPane pane(&rig.message, rig.descriptors, &rig.settings, &rig.useGlobal);
            pane.SetSendMIDIValue(&rig.sendMIDI);
            pane.SetSize(Core::C2DSize(695, 510));
            pane.CreateInWidget(&parent);
            // Read while the pane is still built; the checks before and after the timing use this
            // count.
            rows = pane.GetRowCount();
            pane.DestroyNativeObject();
        };
        // The plain side builds a row of the same controls for every parameter by
        // construction: the pane must build as many.
        buildPane();
        // Checks the untimed trial build, so a pane with too few rows is never compared with 200
        // plain ones.
        if (!Bench::CheckSameResult(state, rows == static_cast<std::size_t>(kParameters),
                                    "the pane did not build a row for every parameter"))
            return;
        Bench::CPairedTimes times("plain_controls", 1);
        times.Run(state, buildPane, [&] {
            plain.Build(parent);
            plain.TakeDown();
        });
        // By now rows holds the count of the last timed build, which shows whether the pane still
        // built fully under repetition.
        if (rows != static_cast<std::size_t>(kParameters))
            state.SkipWithError("the pane did not build its rows");
        state.counters["rows"] = static_cast<double>(rows);
    });
}
BENCHMARK(BM_ControlInputPaneBuildsAgainstPlainControls)->Unit(benchmark::kMillisecond)->Iterations(10);

// The pane is built once, outside the timing, and stays up for both sides. Both therefore write to
// rows whose boxes are live, and only the way the channel reaches them differs.
void BM_AllParametersChangeAgainstDirectWrites(benchmark::State& state)
{
    WithRig(state, [&state](CRig& rig, GUI::IWidget& parent) {
        CMIDICCSettingsPane pane(&rig.message, rig.descriptors, &rig.settings, &rig.useGlobal);
        pane.CreateInWidget(&parent);
        // Rows and the common channel control are looked up only after the creation. The null
        // check matters because changeAll uses that control without asking again.
        if (pane.GetRowCount() != static_cast<std::size_t>(kParameters) || pane.GetAllChannel() == nullptr)
        {
            state.SkipWithError("the pane did not build its rows");
            return;
        }
        // Collected beforehand so that writeEach times the writes and not the lookups. The
        // pointers lead to objects behind the pane's boxes and are used only while the pane is up.
        std::vector<DataModel::TICaptureObject<double, IConstParamInfo>*> channels;
        for (std::size_t i = 0; i < pane.GetRowCount(); ++i)
            channels.push_back(pane.GetRow(i).channel->GetParamTextControl().GetControlledObject());
        // Shared by both closures, so each write brings a channel different from the last one,
        // whichever side wrote it. The step runs from 1 to 16 and wraps, since 16 % 16 + 1 is 1;
        // channel 0 is not written.
        int next = 0;
        bool written = true;
        auto changeAll = [&] {
            next = next % 16 + 1;
            pane.GetAllChannel()->SetValue(next);
            // Looks at the last row alone to keep the check cheap inside the timing. Once false,
            // written stays false, so one miss among many passes is still reported.
            written = written && rig.settings[kParameters - 1].GetChannel() == next;
        };
        auto writeEach = [&] {
            next = next % 16 + 1;
            for (auto* channel : channels)
                channel->SetValue(next);
            written = written && rig.settings[kParameters - 1].GetChannel() == next;
        };
        // One change on either side leaves its channel in every row's setting.
        auto everyRowAt = [&](int channel) {
            bool all = true;
            for (int i = 0; i < kParameters; ++i)
                all = all && rig.settings[i].GetChannel() == channel;
            return all;
        };
        changeAll();
        // Must be taken before writeEach, which overwrites every row with the following channel.
        const bool allByPane = everyRowAt(next);
        writeEach();
        // The rows held channel 1 after changeAll and must hold 2 now, so values left by the pane
        // cannot pass for direct writes.
        if (!Bench::CheckSameResult(state, allByPane && everyRowAt(next),
                                    "a change did not reach every row on both sides"))
        {
            pane.DestroyNativeObject();
            return;
        }
        Bench::CPairedTimes times("direct_writes", 4);
        times.Run(state, changeAll, writeEach);
        // Reported after the timing, because the closures only note a miss and do not stop the
        // run.
        if (!written)
            state.SkipWithError("a change did not reach the last row");
        // Takes the native view down while the rig's window, its parent, still exists.
        pane.DestroyNativeObject();
    });
}
BENCHMARK(BM_AllParametersChangeAgainstDirectWrites)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
