#pragma once

#include "Core/IEnable.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TIValue.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CLightWidgetAdapter.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/IFont.h"
#include "Layout/Align.h"
#include "Layout/CLayoutOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::GUI
{
class ILightWidget;
class IWidget;
}
namespace Corvel::Layout
{
class IGroupLayoutCell;
class ILayoutCell;
}
namespace Corvel::DataModel::Objects
{
class CParamDataToText;
}

// What the settings panes share: the wrappers their controls are bound to, the
// descriptors of those wrappers, the response-curve names and the page of controls
// that a pane scrolls.
namespace Corvel::Audio::Plugin::SettingsPane
{

// A control's enabled state as a parameter that a link can drive.
using CEnabledWrapper = DataModel::TCaptureValueWrapper<Core::IEnable, DataModel::Objects::IConstParamInfo,
                                                        DataModel::Objects::CParamInfo, bool, bool>;
// A borrowed flag as a boolean parameter; the flag's own event tells its changes.
using CFlagWrapper = DataModel::TCaptureValueWrapper<Core::TIValue<bool>, DataModel::Objects::IConstParamInfo,
                                                     DataModel::Objects::CParamInfo, bool, bool>;

void MakeBooleanInfo(DataModel::Objects::CParamInfo& info);
void MakeIntegerInfo(DataModel::Objects::CParamInfo& info, double minimum, double maximum, double defaultValue);

// The 13 response curves, index 0 first ("Linear" is 6).
constexpr std::int32_t kResponseCurveCount = 13;
const char* GetResponseCurveName(std::int32_t curve);
// The names as a ";"-separated list, in table order or reversed.
std::string JoinResponseCurveNames(bool reversed);

// The default font in bold and in bold italic, made once for every heading that uses them.
const Graphics::IFont& GetBoldFont();
const Graphics::IFont& GetBoldItalicFont();

// Channels, controller numbers and rates: the bare whole number.
void ShowWholeNumbers(DataModel::Objects::CParamDataToText& toText);

// Cell options: horizontal and vertical alignment (Layout/Align.h).
Layout::CLayoutOptions Aligned(int hAlign, int vAlign);

// The alignments under the short names the panes lay their cells out with.
constexpr int kLeft = Core::Align::kHAlignLeft;
constexpr int kCentre = Core::Align::kHAlignCenter;
constexpr int kRight = Core::Align::kHAlignRight;
constexpr int kTop = Core::Align::kVAlignTop;
constexpr int kMiddle = Core::Align::kVAlignCenter;

// A page of controls built in code: native controls over a light-widget adapter whose
// root draws nothing, laid out by a tree of cells. The page owns everything it makes
// and takes it all down in Clear, cells first, so nothing is left following a widget
// that goes. Main thread only.
class CPage
{
public:
    CPage();
    ~CPage();
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    GUI::CLightWidgetAdapter& GetAdapter() { return m_Adapter; }
    GUI::ILightWidget& GetRoot() { return *m_pRoot; }

    // Takes over an object of any kind; returns it for the caller's use (null stays null).
    template <class T>
    T* Keep(T* object)
    {
        if (object != nullptr)
            m_Objects.push_back(std::shared_ptr<void>(object, [](void* p) { delete static_cast<T*>(p); }));
        return object;
    }
    // A native control made inside the adapter; null when it could not be made.
    template <class T>
    T* AddNative(T* control)
    {
        if (control == nullptr || !control->CreateInWidget(&m_Adapter))
        {
            delete control;
            return nullptr;
        }
        m_Natives.push_back(control);
        return Keep(control);
    }
    // A light widget placed under the root.
    template <class T>
    T* AddLight(T* widget)
    {
        if (widget == nullptr)
            return nullptr;
        AddLightChild(widget);
        return Keep(widget);
    }
    // The cell of a native or a light widget; owned by the group it goes into.
    Layout::ILayoutCell* NativeCell(GUI::IWidget* widget);
    Layout::ILayoutCell* LightCell(GUI::ILightWidget* widget);
    // A text light widget in the font (null: its default), fitted to its text.
    GUI::ILightWidget* AddText(const char* text, const Graphics::IFont* font);

    // The widget's enabled state, kept as a wrapper that a link can drive.
    CEnabledWrapper* EnabledState(Core::IEnable* control);

    // Lays the root cell out from the top-left and sizes the adapter to it.
    Core::C2DSize LayOut(Layout::ILayoutCell& root);
    void ShowNatives();
    std::size_t GetNativeCount() const { return m_Natives.size(); }
    GUI::IWidget* GetNativeAt(std::size_t index) const { return m_Natives[index]; }

    // Cells first, then the controls and the adapter's children, then the wrappers.
    void Clear(std::unique_ptr<Layout::ILayoutCell>& root);

private:
    void AddLightChild(GUI::ILightWidget* widget);

    GUI::LightWidgets::CGraphicsLightWidget* m_pRoot;
    GUI::CLightWidgetAdapter m_Adapter;
    std::vector<GUI::IWidget*> m_Natives;
    std::vector<std::shared_ptr<void>> m_Objects;
};

} // namespace Corvel::Audio::Plugin::SettingsPane
