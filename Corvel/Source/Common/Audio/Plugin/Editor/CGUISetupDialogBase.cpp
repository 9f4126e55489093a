/*
 * Builds, runs and dismantles the content of a MIDI set-up window. OnCreate asks the subclass for
 * its columns and turns them into a header row and a control row, binding the controls by name to
 * objects in the window's own model. The controls' capture events go to shared commands that
 * bracket a skin capture and announce the edit. TearDownContent is the single way back, reached
 * from a failed creation, from closing and from destruction. The subclass must fill the model
 * before the window is created, since the controls look up their objects while they are built.
 */
#include "Audio/Plugin/Editor/CGUISetupDialogBase.h"

#include "Audio/Plugin/Editor/SettingsPaneParts.h"

#include <new>

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "DataModel/CParamTextControl.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CFontManager.h"
#include "GUI/CCursor.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTextLightWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/CWidgetLayoutCell.h"
#include "Layout/ELayoutType.h"

namespace Corvel::Audio::Plugin
{

namespace
{

constexpr std::int32_t kMargin = 10;
constexpr std::int32_t kColumnSpacing = 10;
constexpr std::int32_t kRowSpacing = 5;
constexpr std::int32_t kParamTextPixelRange = 100;
constexpr int kVerticalResizeCursor = 7;
constexpr int kControlBackgroundColor = 3;

using DataModel::Objects::CParamInfo;
using Param = AppEngine::LookupKinds::IParam;

} // namespace

// CWindow is the first base, so it is complete before its events target, timer provider and thread
// invoker are asked for here. The content members stay empty until OnCreate.
CGUISetupDialogBase::CGUISetupDialogBase(Core::ICapture* skinCapture)
    : GUI::CWidgetEventsTarget(GUI::CWindow::GetEventsTarget()), m_pSkinCapture(skinCapture),
      m_Model(nullptr, &GetTimerProvider(), &GetThreadInvoker())
{
}

CGUISetupDialogBase::~CGUISetupDialogBase() { DestroyBeforeParts(); }

// Subclass destructors run this first and the base destructor runs it again. The second pass finds
// the lists empty and the background null, so it has no content left to drop. The explicit
// TearDownContent also covers a window that had no native object to destroy.
void CGUISetupDialogBase::DestroyBeforeParts()
{
    DestroyNativeObject();
    TearDownContent();
}

// The "learn" object made here keeps the raw learner pointer, while m_pLearner owns it. With a
// null learner no such object is published, so FindParam later yields null for the learn column
// and the button is left out.
void CGUISetupDialogBase::SetLearner(Core::IEnable* learner)
{
    m_pLearner.reset(learner);
    if (learner == nullptr)
        return;
    CParamInfo* info = AddSettingParam<Core::IEnable, bool>("learn", learner, &Core::IEnable::IsEnabled,
                                                            &Core::IEnable::SetEnabled,
                                                            &learner->GetEnableChangedEvent());
    DescribeRange(info, DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
}

// Accepts the null that AddSettingParam returns when memory runs out, so callers can pass its
// result straight in. For example, a first channel of 1 gives "channel" the range 1 to 16 with
// default 1.
void CGUISetupDialogBase::DescribeRange(CParamInfo* info, std::int32_t type, double min, double max,
                                        double defaultValue)
{
    if (info == nullptr)
        return;
    info->SetValueType(type);
    info->SetMinValue(min);
    info->SetMaxValue(max);
    info->SetDefaultValue(defaultValue);
}

// The object names must match those published by AddMIDIParams and SetLearner, or the column gets
// no control. The channelRange pointer is stored as it is, so its text must outlive the returned
// columns. A size of 0 by 0 leaves the control at its own size.
std::vector<CGUISetupDialogBase::SColumn> CGUISetupDialogBase::GetMIDIColumns(const char* channelRange)
{
    return {
        {"Enable", "MIDI", false, EControl::kCheckBox, "midiEnabled", 0, 0},
        {"Channel", channelRange, true, EControl::kEditBox, "channel", 30, 20},
        {"CC", "(0-127)", true, EControl::kEditBox, "number", 30, 20},
        {"", "", false, EControl::kLearnButton, "learn", 60, 25},
        {"", "", false, EControl::kNone, nullptr, 0, 0},
        {"", "", false, EControl::kNone, nullptr, 0, 0},
    };
}

bool CGUISetupDialogBase::OnCreate(const GUI::IEvent& event)
{
    SetCloseOnCancel(true);
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    SetTitle(MakeTitle().c_str());
    GUI::IWidget* content = GetContentWidget();
    if (content == nullptr)
        return false;
    if (!BuildContent(*content))
    {
        // A build that stops half-way may already have made cells, widgets and connections. They
        // are dropped here so that a later opening starts from empty lists.
        TearDownContent();
        return false;
    }
    // Escape is watched once the content is complete; TearDownContent stops the watcher before it
    // touches anything else.
    m_EscapeWatcher.Watch(*content);
    return true;
}

void CGUISetupDialogBase::OnDestroy(const GUI::IEvent& event)
{
    TearDownContent();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

// Returns false when the background or one of the three outer cells cannot be made. A single
// missing control is no failure: the window opens without it.
bool CGUISetupDialogBase::BuildContent(GUI::IWidget& content)
{
    auto* root = new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(
        new (std::nothrow) Graphics::CColorDrawer(GUI::Private::GetSystemColor(kControlBackgroundColor), false), 1);
    m_pBackground.reset(new (std::nothrow) GUI::CLightWidgetAdapter(root, 1));
    if (m_pBackground == nullptr || !m_pBackground->IsConstructed() || !m_pBackground->CreateInWidget(&content))
        return false;

    auto* contentCell = KeepCell(new (std::nothrow) GUI::CWidgetLayoutCell(&content, 0, 0, 0, Layout::kLayoutRow));
    auto* backgroundCell = KeepCell(
        new (std::nothrow) GUI::CWidgetLayoutCell(m_pBackground.get(), kMargin, kMargin, 0, Layout::kLayoutRow));
    // The cells are kept from the outside in: content, background, table, then what the table
    // holds. TearDownContent relies on this order when it removes them from the back.
    m_pTable = KeepCell(new (std::nothrow) Layout::CTableLayoutCell(0, 0, 0, 0, kColumnSpacing, kRowSpacing));
    if (contentCell == nullptr || backgroundCell == nullptr || m_pTable == nullptr)
        return false;
    contentCell->SetFitToContent(true);
    backgroundCell->SetFitToContent(true);
    contentCell->InsertCell(backgroundCell, Layout::CLayoutOptions(), 0);
    backgroundCell->InsertCell(m_pTable, Layout::CLayoutOptions(), 0);

    // The list is fetched once and used for both rows, so headers and controls come from the same
    // columns in the same order.
    const std::vector<SColumn> columns = GetColumns();
    m_pTable->AddRow(Layout::CTableLayoutCell::CRowSettings());
    for (const SColumn& column : columns)
        if (Layout::ILayoutCell* header = MakeHeaderCell(column))
            m_pTable->InsertCell(header, Layout::CLayoutOptions(), 0);

    m_pTable->AddRow(Layout::CTableLayoutCell::CRowSettings());
    for (const SColumn& column : columns)
    {
        const Core::IConstCapture* capture = nullptr;
        Layout::ILayoutCell* cell = nullptr;
        if (column.control == EControl::kNone)
        {
            // An empty cell holds the place of a blank column, so that the header above it still
            // has a partner in this row.
            cell = KeepCell(new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutRow));
        }
        else if (column.control == EControl::kParamText)
        {
            if (GUI::CLightWidget* text = MakeParamText(column, capture))
                cell = KeepCell(new (std::nothrow) GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutRow));
        }
        else if (GUI::CWidget* control = MakeNativeControl(column, capture))
        {
            cell = KeepCell(new (std::nothrow) GUI::CWidgetLayoutCell(control, 0, 0, 0, Layout::kLayoutRow));
        }
        // A control whose object is missing leaves its cell out.
        if (cell != nullptr)
            m_pTable->InsertCell(cell, Layout::CLayoutOptions(), 0);
        // The pointer stays null for blank columns and for controls that could not be made. One
        // gesture gives one BeginCapture and one edit notice at its start, and one EndCapture at
        // its end. The pointer is remembered so that the commands can be disconnected while the
        // control still exists.
        if (capture != nullptr)
        {
            capture->GetCaptureBegunEvent().Connect(m_BeginCaptureCommand);
            capture->GetCaptureBegunEvent().Connect(m_EditBegunCommand);
            capture->GetCaptureEndedEvent().Connect(m_EndCaptureCommand);
            m_Captures.push_back(capture);
        }
    }

    // The layout must run before the size is read below, because it is what fits the content
    // widget to the table.
    contentCell->Layout(Layout::CLayoutOrigin(0, 0));
    // The window takes the size of the table and its margins.
    GUI::Private::SetWindowContentSize(static_cast<NativeUI::id>(GetNativeObject()), content.GetSize());
    return true;
}

Layout::ILayoutCell* CGUISetupDialogBase::MakeHeaderCell(const SColumn& column)
{
    auto* cell = KeepCell(new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn));
    if (cell == nullptr)
        return nullptr;
    for (const char* line : {column.upper, column.lower})
    {
        auto* text = new (std::nothrow) GUI::LightWidgets::CTextLightWidget(true, true);
        if (text == nullptr)
            continue;
        m_LightWidgets.emplace_back(text);
        // This compares pointers, not text, to tell which of the two lines is being made. For "CC"
        // over "(0-127)" with hint set, the first line is bold and the second takes the default
        // font.
        const bool hint = line == column.lower && column.hint;
        text->GetDrawer().SetFont(hint ? Graphics::CFontManager::GetDefaultFont() : SettingsPane::GetBoldFont());
        text->text.SetValue(line != nullptr ? line : "");
        m_pBackground->GetHostedWidget()->AddChild(text, 0, nullptr);
        if (Layout::ILayoutCell* lineCell =
                KeepCell(new (std::nothrow) GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutRow)))
            cell->InsertCell(lineCell, Layout::CLayoutOptions(), 0);
    }
    return cell;
}

AppEngine::LookupKinds::IParam* CGUISetupDialogBase::FindParam(const char* name) const
{
    // A missing object or one of another kind is reported to the model's log, if any.
    const auto* dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary*>(&m_Model.GetObjects());
    return dictionary != nullptr ? AppEngine::FindParamObjectById(*dictionary, name, true) : nullptr;
}

// Ownership stays with the local pointer until the control is fully made, so an early return
// deletes it. The capture is handed out only along with a control that was created.
GUI::CWidget* CGUISetupDialogBase::MakeNativeControl(const SColumn& column, const Core::IConstCapture*& capture)
{
    Param* param = FindParam(column.object);
    if (param == nullptr)
        return nullptr;

    std::unique_ptr<GUI::CWidget> made;
    bool created = false;
    switch (column.control)
    {
    case EControl::kCheckBox:
    case EControl::kLearnButton:
    {
        auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamCheckBox;
        if (box == nullptr)
            return nullptr;
        made.reset(box);
        box->GetParamControl().Connect(param);
        capture = &box->GetParamControl();
        box->SetPushButtonStyle(column.control == EControl::kLearnButton);
        created = box->CreateInWidget(m_pBackground.get());
        if (created && column.control == EControl::kLearnButton)
            box->SetText("Learn");
        break;
    }
    case EControl::kEditBox:
    {
        auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamTextEditBox;
        if (box == nullptr)
            return nullptr;
        made.reset(box);
        box->GetParamTextControl().Connect(param);
        SettingsPane::ShowWholeNumbers(box->GetParamTextControl().GetDataToText());
        capture = &box->GetParamTextControl();
        created = box->CreateInWidget(m_pBackground.get());
        break;
    }
    case EControl::kCurveList:
    {
        auto* list = new (std::nothrow) DataModel::GUIWidgets::CGUISysParamDropDownList(param, false);
        if (list == nullptr)
            return nullptr;
        made.reset(list);
        capture = &list->GetParamControl();
        list->SetFont(Graphics::CFontManager::GetDefaultFont());
        created = list->CreateInWidget(m_pBackground.get());
        if (created)
        {
            // The item index is the stored value, so the order of GetCurveNames decides what a
            // choice writes: picking the third name stores 2.
            for (const char* name : GetCurveNames())
                list->AddItem(name);
            list->InvalidateAll();
        }
        break;
    }
    // Blank and parameter-text columns are dealt with in BuildContent and do not come here.
    default:
        return nullptr;
    }
    if (!created)
    {
        // The control is deleted on return, so its capture must not reach the caller, which would
        // connect commands to it.
        capture = nullptr;
        return nullptr;
    }
    if (column.width > 0 && column.height > 0)
        made->SetSize(Core::C2DSize(column.width, column.height));
    // The vector takes ownership. Its growth moves the pointers but not the widgets, so the
    // address returned stays valid until the content is torn down.
    m_NativeControls.push_back(std::move(made));
    return m_NativeControls.back().get();
}

GUI::CLightWidget* CGUISetupDialogBase::MakeParamText(const SColumn& column, const Core::IConstCapture*& capture)
{
    Param* param = FindParam(column.object);
    if (param == nullptr)
        return nullptr;
    auto* text = new (std::nothrow)
        DataModel::GUIWidgets::CGUIParamTextControl(nullptr, &GetTimerProvider(), true, false);
    if (text == nullptr)
        return nullptr;
    // From here m_LightWidgets owns the text; m_LightControls and the layout cell merely refer to
    // it.
    m_LightWidgets.emplace_back(text);
    text->GetControl().Connect(param);
    text->GetTextViewer().Connect(param);
    const char* unit = param->GetInfo().GetUnit();
    // The unit is looked at once, while the control is built. With the unit "dB" a value text of
    // -6 reads "-6 dB"; with none the shorter template avoids a trailing space.
    text->GetTextViewer().GetDataToText().SetTemplate(unit != nullptr && *unit != '\0' ? "{text_value} {unit}"
                                                                                       : "{text_value}");
    Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetDrawer();
    drawer.SetFont(Graphics::CFontManager::GetDefaultFont());
    drawer.SetSize(Core::C2DSize(column.width, column.height));
    text->SetPixelRange(kParamTextPixelRange);
    if (std::unique_ptr<GUI::CCursor> cursor{GUI::CCursor::CreateStandard(kVerticalResizeCursor)})
        text->SetCursor(cursor.get());
    m_pBackground->GetHostedWidget()->AddChild(text, 0, nullptr);
    capture = &text->GetControl();
    m_LightControls.push_back(text);
    return text;
}

// Each step removes what refers to an object before the object itself goes. Repeated calls are
// expected, so everything is either checked for null or left empty.
void CGUISetupDialogBase::TearDownContent()
{
    m_EscapeWatcher.Stop();
    // Learning must not go on once the window that shows it has gone. The learner itself stays for
    // the next opening.
    if (m_pLearner != nullptr)
        m_pLearner->SetEnabled(false);
    // The captures point into the controls, so this has to come before those are deleted below.
    for (const Core::IConstCapture* capture : m_Captures)
    {
        capture->GetCaptureBegunEvent().DisconnectAll(&m_BeginCaptureCommand);
        capture->GetCaptureBegunEvent().DisconnectAll(&m_EditBegunCommand);
        capture->GetCaptureEndedEvent().DisconnectAll(&m_EndCaptureCommand);
    }
    m_Captures.clear();
    // The cells go before the widgets they place.
    m_pTable = nullptr;
    // Popping from the back removes inner cells before the cells that contain them, an order that
    // clearing the vector would not promise.
    while (!m_Cells.empty())
        m_Cells.pop_back();
    // The native objects were created inside the background, so they go before it does.
    for (auto& control : m_NativeControls)
        control->DestroyNativeObject();
    m_NativeControls.clear();
    // The hosted widget still lists the texts as children and must let go of them before
    // m_LightWidgets deletes them.
    if (m_pBackground != nullptr && m_pBackground->GetHostedWidget() != nullptr)
        m_pBackground->GetHostedWidget()->RemoveAllChildren();
    m_LightControls.clear();
    m_LightWidgets.clear();
    if (m_pBackground != nullptr)
        m_pBackground->DestroyNativeObject();
    m_pBackground.reset();
}

// Without a skin capture the gesture is not bracketed, but the edit event still fires through its
// own command.
void CGUISetupDialogBase::OnBeginCapture()
{
    if (m_pSkinCapture != nullptr)
        m_pSkinCapture->BeginCapture();
}

void CGUISetupDialogBase::OnEndCapture()
{
    if (m_pSkinCapture != nullptr)
        m_pSkinCapture->EndCapture();
}

} // namespace Corvel::Audio::Plugin
