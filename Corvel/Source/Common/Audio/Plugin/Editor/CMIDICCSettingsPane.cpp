/*
 * Fills a scrollable pane with a table of MIDI controller settings, one row per parameter under an
 * "All Parameters" row. The controls of a row edit field wrappers around the getters and setters
 * of its setting, so an edit goes straight into that setting. Links carry the other values: from
 * the top row to the same field of each row, from the last MIDI message to the row that is
 * learning, and from the use-global flag to the enabled state of the controls. OnCreate builds all
 * this through BuildContent, and TakeDown undoes it, links first, because they point at objects
 * that m_Page keeps.
 */
#include "Audio/Plugin/Editor/CMIDICCSettingsPane.h"

#include "Audio/MIDI/IConstMIDICCMessage.h"
#include "DataModel/CCaptureParamLink.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMultipleCaptureParamLink.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "DataModel/TConstCaptureValueWrapper.h"
#include "GUI/CCursor.h"
#include "Graphics/CFontManager.h"
#include "Layout/Align.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/ELayoutType.h"

#include "DataModel/CCaptureParam.h"
#include "Graphics/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Corvel::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using SettingsPane::Aligned;
using SettingsPane::kCentre;
using SettingsPane::kLeft;
using SettingsPane::kMiddle;
using SettingsPane::kRight;
using SettingsPane::kTop;

using CMessageField =
    DataModel::TConstCaptureValueWrapper<const IConstMIDICCMessage, IConstParamInfo, CParamInfo, std::int32_t>;
using CIntField = DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, std::int32_t, std::int32_t>;
using CBoolField = DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, bool, bool>;
using CRealField = DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, double, double>;

// Whatever the learn switches say, the others go off.
double MuxZero(DataModel::Objects::MuxValueIterator&) { return 0.0; }

// The least width of a value control: short texts such as "0" and "1" still get 70.
constexpr int kValueControlWidth = 70;
// Beyond this many steps a parameter is measured at its ends and default only.
constexpr double kMeasuredSteps = 256;

// The width the "Min" and "Max" controls need for every text they can show: each step of a
// stepped parameter (long model names), else its two ends and its default.
int ValueControlWidth(const DataModel::Objects::CParamDataToText& toText, const IConstParamInfo& parameter,
                      const Graphics::IFont& font, const Graphics::CTextLayout& layout)
{
    // A scratch parameter with the same info is converted in place of the real one, so measuring
    // changes no value that anything else sees.
    DataModel::Objects::CCaptureParam probe;
    probe.GetInfo().CopyFrom(parameter);
    const double low = parameter.GetMinValue();
    const double high = parameter.GetMaxValue();
    std::vector<double> values{low, high, parameter.GetDefaultValue()};
    const bool stepped = parameter.GetValueType() == DataModel::Objects::kParamInteger ||
                         parameter.GetValueType() == DataModel::Objects::kParamBoolean;
    // An integer parameter from 0 to 3 adds 0, 1, 2 and 3 to the three values already listed; the
    // repeats do no harm, as only the widest text counts. One from 0 to 1000 skips the loop, which
    // spares a thousand measurements for each control.
    if (stepped && high - low <= kMeasuredSteps)
        for (double value = std::ceil(low); value <= high; value += 1.0)
            values.push_back(value);
    int width = kValueControlWidth;
    for (double value : values)
    {
        probe.SetValue(value);
        char* text = nullptr;
        // Convert leaves an array that this loop must free. The pointer starts as null in each
        // pass, so when no text comes back an empty one is measured and the delete does nothing.
        toText.Convert(probe, text);
        const auto extents = Graphics::MeasureText(text != nullptr ? text : "", &font, nullptr, 1.0);
        delete[] text;
        // The text width is rounded up first, so that 80.2 counts as 81 and the last character is
        // not cut off.
        width = std::max(width, Graphics::ComputeTextBoxSize(std::ceil(extents.width), extents.height, layout).width);
    }
    return width;
}

} // namespace

// Only takes in what to show; the controls are built in OnCreate. BuildContent also reads m_Output
// and m_pSendMIDI, so a change to either after that shows only when the content is built again.
CMIDICCSettingsPane::CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, const ParamInfos& parameters,
                                         CMIDICCSettings* settings, Core::TIValue<bool>* useGlobal)
    : GUI::CWidgetEventsTarget(GUI::Widgets::CScrollablePane::GetEventsTarget()), m_pMessage(lastMessage),
      m_Parameters(parameters), m_pSettings(settings), m_pUseGlobal(useGlobal)
{
    SetHorizontalLineScroll(5);
    SetVerticalLineScroll(20);
}

CMIDICCSettingsPane::~CMIDICCSettingsPane()
{
    // The same steps as in OnDestroy, for a pane deleted without that event. The content is
    // detached first because it is the adapter inside m_Page, which TakeDown clears.
    SetContent(nullptr, false);
    TakeDown();
}

bool CMIDICCSettingsPane::OnCreate(const GUI::IEvent& event)
{
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    BuildContent();
    return true;
}

void CMIDICCSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    // The content and the controls go while the base widget still exists; the base handles the
    // event last.
    SetContent(nullptr, false);
    TakeDown();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

// Brings the pane back to its state before BuildContent, which also calls this first, so it must
// work on a pane that holds nothing yet. The settings, the flags and the resize cursor are left
// alone.
void CMIDICCSettingsPane::TakeDown()
{
    for (auto& link : m_LearnLinks)
    {
        // Disabled before it is disconnected, so that no message passes into a setting while the
        // row is being taken apart.
        link->SetEnabled(false);
        link->Disconnect();
    }
    m_LearnLinks.clear();
    for (auto& link : m_MultipleLinks)
        link->Disconnect();
    m_MultipleLinks.clear();
    // Both pointed into the list just cleared and would dangle. FollowUseGlobal and BuildRow test
    // them for null, so null is the state they must be left in.
    m_pUseGlobalLink = nullptr;
    m_pLearnExclusion = nullptr;
    m_Rows.clear();
    m_AllRow = SRow();
    m_pAllChannel = nullptr;
    m_pUseGlobalBox = nullptr;
    m_pSendMIDIBox = nullptr;
    m_pLearnChannel = nullptr;
    m_pLearnNumber = nullptr;
    // Last, because the links disconnected above refer to fields and controls kept here, and the
    // row pointers reset above are borrowed from here too.
    m_Page.Clear(m_pRoot);
}

// An output setting has channels 1 to 16 and starts at 1, while an input setting also accepts 0
// and starts there. BuildHeader prints the same two ranges, so they must be changed together.
CParamInfo CMIDICCSettingsPane::ChannelInfo() const
{
    CParamInfo info;
    if (m_Output)
        SettingsPane::MakeIntegerInfo(info, 1, 16, 1);
    else
        SettingsPane::MakeIntegerInfo(info, 0, 16, 0);
    return info;
}

// The value is an index into the response curve names, from 0 to one below their count, with 6 as
// its default. The names depend on the direction of the pane, the range does not.
CParamInfo CMIDICCSettingsPane::CurveInfo() const
{
    CParamInfo info;
    SettingsPane::MakeIntegerInfo(info, 0, SettingsPane::kResponseCurveCount - 1, 6);
    if (auto* names = new (std::nothrow) DataModel::Objects::CEnumToText(
            SettingsPane::JoinResponseCurveNames(m_Output).c_str(), 0))
        info.SetValueToText(names, true);
    return info;
}

// The list owns the link and the caller only borrows it until TakeDown. With pushOnAdd a target
// takes the source's value as soon as it joins; without it, a target keeps its own value until the
// source is next changed.
CMIDICCSettingsPane::MultipleLink* CMIDICCSettingsPane::NewMultipleLink(bool reversed, bool pushOnAdd)
{
    auto* link = new (std::nothrow) MultipleLink;
    if (link == nullptr)
        return nullptr;
    m_MultipleLinks.emplace_back(link);
    link->SetReverse(reversed);
    link->SetOnModificationOnly(!pushOnAdd);
    link->SetEnabled(true);
    return link;
}

// Makes a parameter with no setting behind it, for switches and fields that belong to the pane
// alone. The info is copied, so a local one will do, and the value is lost at the next TakeDown.
CMIDICCSettingsPane::Param* CMIDICCSettingsPane::NewOwnParam(CParamInfo& info, double value)
{
    Param* param = m_Page.Keep(new (std::nothrow) Param);
    if (param == nullptr)
        return nullptr;
    param->GetInfo().CopyFrom(info);
    param->SetValue(value);
    return param;
}

// The link is reversed: a flag of 1 gives an enabled state of 0, so the controls are disabled
// while the global setting is in use. A control that could not be made is passed over.
void CMIDICCSettingsPane::FollowUseGlobal(Core::IEnable* control)
{
    if (m_pUseGlobalLink != nullptr && control != nullptr)
        m_pUseGlobalLink->AddTarget(m_Page.EnabledState(control));
}

// Cells fill a row from left to right, so a column without a control still needs one, or
// everything after it would move one column to the left.
void CMIDICCSettingsPane::Blank(Layout::CTableLayoutCell& table)
{
    table.InsertCell(new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn),
                     Layout::CLayoutOptions(), 1);
}

bool CMIDICCSettingsPane::BuildContent()
{
    TakeDown();
    if (m_pMessage != nullptr)
    {
        // Learn sources: each message, a repeat included, is offered again.
        CParamInfo channelInfo = ChannelInfo();
        // Both fields are tied to the received event and not to a change of value, so a controller
        // that sends the same number twice is still learned by a row switched on in between.
        auto* channel = m_Page.Keep(new (std::nothrow) CMessageField(
            m_pMessage, &IConstMIDICCMessage::GetChannel, &m_pMessage->GetReceivedEvent()));
        auto* number = m_Page.Keep(new (std::nothrow) CMessageField(
            m_pMessage, &IConstMIDICCMessage::GetNumber, &m_pMessage->GetReceivedEvent()));
        if (channel != nullptr)
            channel->GetInfo().CopyFrom(channelInfo);
        if (number != nullptr)
            SettingsPane::MakeIntegerInfo(number->GetInfo(), 0, 127, 0);
        m_pLearnChannel = channel;
        m_pLearnNumber = number;
    }
    // Made before the rows, since each row adds its learn switch to it as it is built.
    m_pLearnExclusion = NewMultipleLink(false, false);
    if (m_pLearnExclusion != nullptr)
        m_pLearnExclusion->SetMuxFunction(&MuxZero);

    GUI::CLightWidgetAdapter& adapter = m_Page.GetAdapter();
    // Hidden while it is being filled and shown again in the last step, so the controls are not
    // seen before the layout has placed them.
    adapter.SetVisible(false);
    if (!adapter.CreateInWidget(this))
        return false;

    auto* column = new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 15, 5, 15, Layout::kLayoutColumn);
    if (column == nullptr)
        return false;
    m_pRoot.reset(column);

    // Must exist before the first FollowUseGlobal call, and BuildChecks gives it its source before
    // any table control joins. As it pushes on adding, a pane opened with the flag on starts with
    // its controls disabled.
    m_pUseGlobalLink = NewMultipleLink(true, true);
    BuildChecks(*column);

    auto* table = new (std::nothrow) Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    if (table == nullptr)
        return false;
    column->InsertCell(table, Aligned(kCentre, kTop), 1);

    // Kept over rebuilds, as TakeDown does not reset it. When it cannot be made, the value
    // controls go without a special cursor.
    if (m_pResizeCursor == nullptr)
        m_pResizeCursor.reset(GUI::CCursor::CreateStandard(7));

    BuildHeader(*table);
    table->AddRow(Layout::CTableLayoutCell::CRowSettings());
    // One entry for each shared field, in the order automation, MIDI, channel, response.
    // BuildAllRow fills it and BuildRow reads it by position, so the top row must be built first.
    std::vector<MultipleLink*> fieldLinks;
    BuildAllRow(*table, fieldLinks);
    Layout::CTableLayoutCell::CRowSettings spacer;
    spacer.height = 5;
    table->AddRow(spacer);

    // The smaller of the two counts: 10 settings with 8 parameters give 8 rows, which keeps both
    // index accesses in BuildRow within bounds. Without settings only the header and the top row
    // appear.
    std::int32_t count = m_pSettings != nullptr ? m_pSettings->GetCount() : 0;
    if (static_cast<std::int32_t>(m_Parameters.size()) < count)
        count = static_cast<std::int32_t>(m_Parameters.size());
    m_Rows.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        BuildRow(*table, i, fieldLinks);

    // The layout needs every cell in place, so it runs after the last row, and the native controls
    // are shown only once it has run.
    m_Page.LayOut(*column);
    SetContent(&adapter, false);
    SetHasVerticalScroller(true);
    SetHasHorizontalScroller(true);
    m_Page.ShowNatives();
    adapter.SetVisible(true);
    return true;
}

void CMIDICCSettingsPane::BuildChecks(Layout::IGroupLayoutCell& column)
{
    // The value must not be null, since its change event is fetched at once; both callers check.
    // The box is returned even when its row could not be made.
    const auto addCheckRow = [&](Core::TIValue<bool>* value, const char* text) -> CGUISysParamCheckBox* {
        auto* flag = m_Page.Keep(new (std::nothrow) SettingsPane::CFlagWrapper(
            value, &Core::TIValue<bool>::GetValue, &Core::TIValue<bool>::SetValue, &value->GetValueChangedEvent()));
        if (flag == nullptr)
            return nullptr;
        SettingsPane::MakeBooleanInfo(flag->GetInfo());
        auto* box = m_Page.AddNative(new (std::nothrow) CGUISysParamCheckBox(flag));
        auto* row = new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kLayoutRow);
        if (row == nullptr)
            return box;
        column.InsertCell(row, Aligned(kLeft, kMiddle), 1);
        if (box != nullptr)
            row->InsertCell(m_Page.NativeCell(box), Layout::CLayoutOptions(), 1);
        row->InsertCell(m_Page.LightCell(m_Page.AddText(text, nullptr)), Layout::CLayoutOptions(), 1);
        // Told apart by address: only the use-global flag drives the enabled states, while the
        // send-MIDI flag merely follows it.
        if (value == m_pUseGlobal && m_pUseGlobalLink != nullptr)
            m_pUseGlobalLink->AddSource(flag);
        return box;
    };
    // This box does not follow the flag it edits; if it did, switching the global setting on would
    // disable the one control that switches it off again.
    if (m_pUseGlobal != nullptr)
        m_pUseGlobalBox = addCheckRow(m_pUseGlobal, "Use global setting");
    if (m_pSendMIDI != nullptr && !m_Output)
    {
        m_pSendMIDIBox = addCheckRow(m_pSendMIDI, "Send MIDI events when parameters values change");
        FollowUseGlobal(m_pSendMIDIBox);
    }
}

// The titles set the column order that BuildAllRow and BuildRow must repeat cell by cell. An
// output pane has 12 columns, an input pane 11, as it lacks the automation one.
void CMIDICCSettingsPane::BuildHeader(Layout::CTableLayoutCell& table)
{
    table.AddRow(Layout::CTableLayoutCell::CRowSettings());
    const Graphics::IFont* bold = &SettingsPane::GetBoldFont();
    const Graphics::IFont& regular = Graphics::CFontManager::GetDefaultFont();
    // A hint is a range such as "(0-127)" and is set in the regular font; any other second line is
    // bold like the first. A null second line leaves the title with one line.
    const auto title = [&](const char* top, const char* bottom, bool hint) {
        auto* cell = new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn);
        if (cell == nullptr)
            return;
        table.InsertCell(cell, Aligned(kCentre, kTop), 1);
        cell->InsertCell(m_Page.LightCell(m_Page.AddText(top, bold)), Aligned(kCentre, kTop), 1);
        if (bottom != nullptr)
            cell->InsertCell(m_Page.LightCell(m_Page.AddText(bottom, hint ? &regular : bold)), Aligned(kCentre, kTop),
                             1);
    };
    title("Parameter Name", nullptr, false);
    Blank(table);
    if (m_Output)
        title("Enable", "Autom.", false);
    title("Enable", "MIDI", false);
    title("Channel", m_Output ? "(1-16)" : "(0-16)", true);
    title("CC", "(0-127)", true);
    // The first of these three columns holds the learn buttons, the other two stay empty in every
    // row.
    Blank(table);
    Blank(table);
    Blank(table);
    title("Control", "Response", false);
    title("Control", "Min", false);
    title("Control", "Max", false);
}

void CMIDICCSettingsPane::BuildAllRow(Layout::CTableLayoutCell& table, std::vector<MultipleLink*>& fieldLinks)
{
    table.AddRow(Layout::CTableLayoutCell::CRowSettings());
    table.InsertCell(m_Page.LightCell(m_Page.AddText("All Parameters ", &SettingsPane::GetBoldItalicFont())),
                     Aligned(kLeft, kMiddle), 1);
    Blank(table);
    const Graphics::IFont& regular = Graphics::CFontManager::GetDefaultFont();

    // Each field's own parameter drives that field in every row; it starts at its
    // default whatever the rows hold.
    const auto fieldLink = [&](Param* param) {
        // Made without pushing on adding. Otherwise the defaults of this row would be written into
        // every setting as the rows join, and merely opening the pane would change them all.
        MultipleLink* link = param != nullptr ? NewMultipleLink(false, false) : nullptr;
        if (link != nullptr)
            link->AddSource(param);
        // A null link is pushed as well, so that the fields after it keep their positions.
        fieldLinks.push_back(link);
    };
    const auto checkBox = [&]() -> CGUISysParamCheckBox* {
        CParamInfo info;
        SettingsPane::MakeBooleanInfo(info);
        Param* param = NewOwnParam(info, 0.0);
        fieldLink(param);
        auto* box = m_Page.AddNative(new (std::nothrow) CGUISysParamCheckBox(param));
        table.InsertCell(m_Page.NativeCell(box), Layout::CLayoutOptions(), 1);
        FollowUseGlobal(box);
        return box;
    };
    // An input pane has no automation box, but a null entry takes its position, so MIDI is entry 1
    // in both kinds of pane.
    if (m_Output)
        m_AllRow.automation = checkBox();
    else
        fieldLinks.push_back(nullptr);
    m_AllRow.midi = checkBox();

    CParamInfo channelInfo = ChannelInfo();
    m_pAllChannel = NewOwnParam(channelInfo, channelInfo.GetDefaultValue());
    fieldLink(m_pAllChannel);
    m_AllRow.channel = m_Page.AddNative(new (std::nothrow) CGUISysParamTextEditBox(m_pAllChannel));
    if (m_AllRow.channel != nullptr)
    {
        m_AllRow.channel->GetParamTextControl().GetDataToText().SetTemplate("{value}");
        m_AllRow.channel->SetSize(Core::C2DSize(30, 20));
    }
    table.InsertCell(m_Page.NativeCell(m_AllRow.channel), Layout::CLayoutOptions(), 1);
    FollowUseGlobal(m_AllRow.channel);
    // Four empty cells stand for the controller number, the learn button and the two empty
    // columns; the number and learning are set row by row only.
    Blank(table);
    Blank(table);
    Blank(table);
    Blank(table);

    CParamInfo curveInfo = CurveInfo();
    Param* curve = NewOwnParam(curveInfo, 6.0);
    fieldLink(curve);
    m_AllRow.response = m_Page.AddNative(new (std::nothrow) CGUISysParamDropDownList(curve, true));
    if (m_AllRow.response != nullptr)
    {
        m_AllRow.response->SetFont(regular);
        m_AllRow.response->SetSize(Core::C2DSize(72, 22));
    }
    table.InsertCell(m_Page.NativeCell(m_AllRow.response), Layout::CLayoutOptions(), 1);
    FollowUseGlobal(m_AllRow.response);
}

// The index must be below both the settings count and the parameter count, which the loop in
// BuildContent ensures. Setting and parameter are paired by that index alone.
void CMIDICCSettingsPane::BuildRow(Layout::CTableLayoutCell& table, std::int32_t index,
                                   std::vector<MultipleLink*>& fieldLinks)
{
    IMIDICCSetting* setting = &(*m_pSettings)[index];
    const IConstParamInfo& parameter = *m_Parameters[static_cast<std::size_t>(index)];
    const Graphics::IFont& regular = Graphics::CFontManager::GetDefaultFont();
    SRow row;
    table.AddRow(Layout::CTableLayoutCell::CRowSettings());
    table.InsertCell(m_Page.LightCell(m_Page.AddText(parameter.GetName(), &regular)), Aligned(kLeft, kMiddle), 1);
    Blank(table);

    // The "All Parameters" links in the order their fields come: automation, MIDI,
    // channel, response.
    std::size_t nextField = 0;
    // The position advances even if the field is null or has no link, so a failed allocation costs
    // one connection and does not shift the later fields onto the wrong links.
    const auto joinField = [&](DataModel::TICaptureObject<double, IConstParamInfo>* field) {
        if (nextField < fieldLinks.size() && fieldLinks[nextField] != nullptr && field != nullptr)
            fieldLinks[nextField]->AddTarget(field);
        ++nextField;
    };
    const auto place = [&](GUI::IWidget* control) {
        table.InsertCell(m_Page.NativeCell(control), Layout::CLayoutOptions(), 1);
        FollowUseGlobal(control);
    };
    const auto flagBox = [&](bool (IMIDICCSetting::*get)() const, void (IMIDICCSetting::*set)(bool)) {
        auto* field = m_Page.Keep(new (std::nothrow) CBoolField(setting, get, set));
        if (field != nullptr)
            SettingsPane::MakeBooleanInfo(field->GetInfo());
        joinField(field);
        auto* box = m_Page.AddNative(new (std::nothrow) CGUISysParamCheckBox(field));
        place(box);
        return box;
    };
    // The last argument decides two things: whether the field follows the top row, and whether the
    // box is stored as the row's channel or as its number. The controller number passes false, so
    // it takes no position in fieldLinks and the response curve still meets entry 3.
    const auto editBox = [&](CParamInfo info, std::int32_t (IMIDICCSetting::*get)() const,
                             void (IMIDICCSetting::*set)(std::int32_t), bool allField) -> CIntField* {
        auto* field = m_Page.Keep(new (std::nothrow) CIntField(setting, get, set));
        if (field != nullptr)
            field->GetInfo().CopyFrom(info);
        if (allField)
            joinField(field);
        auto* box = m_Page.AddNative(new (std::nothrow) CGUISysParamTextEditBox(field));
        if (box != nullptr)
        {
            box->GetParamTextControl().GetDataToText().SetTemplate("{value}");
            box->SetSize(Core::C2DSize(30, 20));
        }
        (allField ? row.channel : row.number) = box;
        place(box);
        return field;
    };

    if (m_Output)
        row.automation = flagBox(&IMIDICCSetting::IsAutomationEnabled, &IMIDICCSetting::SetAutomationEnabled);
    else
        ++nextField;

    row.midi = flagBox(&IMIDICCSetting::IsMIDIEnabled, &IMIDICCSetting::SetMIDIEnabled);
    CIntField* channel = editBox(ChannelInfo(), &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel, true);
    CParamInfo numberInfo;
    SettingsPane::MakeIntegerInfo(numberInfo, 0, 127, 65);
    CIntField* number = editBox(numberInfo, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber, false);

    // Learn: while on, the row follows the channel and number of each message.
    CParamInfo learnInfo;
    SettingsPane::MakeBooleanInfo(learnInfo);
    // The learn switch is no part of the setting. It starts off, so building the content again
    // ends any learning in progress.
    row.learnParam = NewOwnParam(learnInfo, 0.0);
    row.learn = m_Page.AddNative(new (std::nothrow) CGUISysParamCheckBox(row.learnParam));
    if (row.learn != nullptr)
    {
        row.learn->SetPushButtonStyle(true);
        row.learn->SetText("Learn");
        row.learn->SetSize(Core::C2DSize(60, 25));
    }
    place(row.learn);
    if (row.learnParam != nullptr)
    {
        // Pushes on adding, so each message link takes the state of the switch when it joins,
        // which is off for a new row.
        MultipleLink* learning = NewMultipleLink(false, true);
        if (learning != nullptr)
            learning->AddSource(row.learnParam);
        // Connects one part of the last message to one field of this row. Channel and number have
        // separate links, both opened and closed by the learn switch.
        const auto follow = [&](const DataModel::TIConstCaptureObject<double, IConstParamInfo>* source,
                                CIntField* target) {
            if (source == nullptr || target == nullptr)
                return;
            auto* link = new (std::nothrow) DataModel::Objects::CCaptureParamLink(source, target);
            if (link == nullptr)
                return;
            // Closed from the start, or a message received earlier could overwrite the row before
            // learning was ever switched on.
            link->SetEnabled(false);
            m_LearnLinks.emplace_back(link);
            if (learning != nullptr)
                learning->AddTarget(m_Page.EnabledState(link));
        };
        follow(m_pLearnChannel, channel);
        follow(m_pLearnNumber, number);
        // Each switch is both source and target. If row 2 is learning and row 5 is switched on,
        // MuxZero gives 0 for the others, so row 2 goes off, its message links close, and only row
        // 5 takes the next message.
        if (m_pLearnExclusion != nullptr)
        {
            m_pLearnExclusion->AddSource(row.learnParam);
            m_pLearnExclusion->AddTarget(row.learnParam);
        }
    }
    Blank(table);
    Blank(table);

    CParamInfo curveInfo = CurveInfo();
    auto* curve = m_Page.Keep(new (std::nothrow) CIntField(setting, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve));
    if (curve != nullptr)
        curve->GetInfo().CopyFrom(curveInfo);
    joinField(curve);
    row.response = m_Page.AddNative(new (std::nothrow) CGUISysParamDropDownList(curve, true));
    if (row.response != nullptr)
    {
        row.response->SetFont(regular);
        row.response->SetSize(Core::C2DSize(72, 22));
    }
    place(row.response);

    const bool hasUnit = parameter.GetUnit() != nullptr && *parameter.GetUnit() != '\0';
    const auto valueControl = [&](double (IMIDICCSetting::*get)() const, void (IMIDICCSetting::*set)(double),
                                  double defaultValue, int height) -> CGUIParamTextControl* {
        auto* field = m_Page.Keep(new (std::nothrow) CRealField(setting, get, set));
        if (field == nullptr)
            return nullptr;
        field->GetInfo().CopyFrom(parameter);
        // The copied default is that of the parameter itself and would be wrong for a limit. For a
        // parameter from -12 to 12 with default 0, "Min" gets the default -12 and "Max" gets 12.
        field->GetInfo().SetDefaultValue(defaultValue);
        auto* text = m_Page.AddLight(new (std::nothrow) CGUIParamTextControl(field, &GetTimerProvider(), true, false));
        if (text == nullptr)
            return nullptr;
        text->GetControl().Connect(field);
        text->GetTextViewer().Connect(field);
        DataModel::Objects::CParamDataToText& toText = text->GetTextViewer().GetDataToText();
        // Set before the width is measured below, because the unit and the SI prefix are part of
        // the text that has to fit.
        toText.SetTemplate(hasUnit ? "{text_value} {unit}" : "{text_value}");
        toText.GetValueToText().SetUseSIPrefix(true);
        Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetDrawer();
        drawer.SetFont(regular);
        Graphics::CTextLayout layout = drawer.GetTextLayout();
        layout.horizontalAlignment = 2;
        layout.verticalAlignment = 1;
        // The same layout goes to the drawer and to the measurement, so the computed width fits
        // the text as it is drawn.
        drawer.SetTextLayout(layout);
        text->SetSize(Core::C2DSize(ValueControlWidth(toText, parameter, regular, layout), height));
        // The width stays; the height follows the text.
        drawer.SetAutoSize(false, true);
        text->SetPixelRange(100);
        if (m_pResizeCursor != nullptr)
            text->SetCursor(m_pResizeCursor.get());
        table.InsertCell(m_Page.LightCell(text), Aligned(kRight, kMiddle), 1);
        FollowUseGlobal(text);
        return text;
    };
    // Both limits take their range from the parameter, and nothing here keeps the minimum below
    // the maximum.
    row.minimum = valueControl(&IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, parameter.GetMinValue(), 14);
    row.maximum = valueControl(&IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, parameter.GetMaxValue(), 10);
    // Added last, as a copy with all its pointers filled in. Rows are appended in index order, so
    // the position in m_Rows is also that of the setting.
    m_Rows.push_back(row);
}

} // namespace Corvel::Audio::Plugin
