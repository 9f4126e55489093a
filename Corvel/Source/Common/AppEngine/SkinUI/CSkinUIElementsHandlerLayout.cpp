#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/PixelRounding.h"
#include "Core/IMessageLog.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/PropertyValueConversion.h"
#include "DataModel/TActionWrapper.h"
#include "DataModel/TCaptureValueSubStructWrapper.h"
#include "DataModel/TConstCaptureValueSubStructWrapper.h"
#include "DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "GUI/CGraphicsLightWidget.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CImageGraphics.h"
#include "Graphics/ISharedImageResource.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CTableLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Layout/IGroupLayoutCell.h"
#include "Layout/ILayoutOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using Containers::GetAttributeEquals;
using Containers::GetDoubleAttributeStrict;
using Containers::GetIntAttribute;
using DataModel::Objects::CParamInfo;

constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr int kMessageError = 0;

template <class Host, class T>
using TParam = TParamPropertyWrapper<Host, T>;
template <class Host, class Struct>
using TFieldParam = DataModel::TCaptureValueSubStructWrapper<Host, DataModel::Objects::IConstParamInfo, CParamInfo,
                                                             Struct, std::int32_t, std::int32_t>;
template <class Host, class Struct>
using TConstFieldParam = DataModel::TConstCaptureValueSubStructWrapper<Host, DataModel::Objects::IConstParamInfo,
                                                                       CParamInfo, Struct, std::int32_t>;

// "left" (or "top") 0, the other end word 2, anything else centre.
std::int32_t ReadAlignment(const Containers::IConstNamedAttributes& attributes, const char* name, const char* first,
                           const char* last)
{
    if (GetAttributeEquals(attributes, name, first))
        return 0;
    if (GetAttributeEquals(attributes, name, last))
        return 2;
    return 1;
}

// A number followed by "%", as the fraction it gives; false for any other text.
bool ReadPercentage(const char* text, double& fraction)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length < 2 || text[length - 1] != '%')
        return false;
    double number = 0.0;
    if (Core::ParseDouble(text, number) <= 0)
        return false;
    fraction = number * 0.01;
    return true;
}

// An integer enumeration over the ";"-separated texts, first text at 0.
void MakeEnumPropertyInfo(CParamInfo& info, const char* name, const char* texts, double max, double current)
{
    info.SetName(name);
    info.SetValueType(DataModel::Objects::kParamInteger);
    info.SetMinValue(0.0);
    info.SetMaxValue(max);
    info.SetDefaultValue(current);
    if (auto* converter = new (std::nothrow) DataModel::Objects::CEnumToText(texts, 0))
        info.SetValueToText(converter, true);
}

void MakeNamedIntegerInfo(CParamInfo& info, const char* name, double min, double max, double current)
{
    MakeIntegerPropertyInfo(info, min, max, current, nullptr);
    info.SetName(name);
}

// An integer enumeration of the host, read and written through its accessors, with the
// element's metadata under the property's name.
template <class Host>
bool ExposeEnumProperty(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                        const char* id, const char* property, const char* name, const char* texts, Host* host,
                        std::int32_t (Host::*get)() const, void (Host::*set)(std::int32_t))
{
    return ExposeProperty(
        factory, PropertyPath(id, property), [&] { return new (std::nothrow) TParam<Host, std::int32_t>(host, get, set); },
        [&](CParamInfo& info) {
            MakeEnumPropertyInfo(info, name, texts, static_cast<double>(std::count(texts, texts + std::strlen(texts), ';')),
                                 (host->*get)());
            return factory.ReadObjectMetadataFor(info, attributes, property);
        });
}

// An integer of the host whose range the element's min and max attributes give (-100 to
// 100 by default), with the element's settings under the property's name.
template <class Host>
bool ExposeRangedInteger(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                         const char* id, const char* property, const char* name, const char* minName,
                         const char* maxName, Host* host, std::int32_t (Host::*get)() const,
                         void (Host::*set)(std::int32_t))
{
    return ExposeProperty(
        factory, PropertyPath(id, property), [&] { return new (std::nothrow) TParam<Host, std::int32_t>(host, get, set); },
        [&](CParamInfo& info) {
            MakeNamedIntegerInfo(info, name, GetIntAttribute(attributes, minName, -100),
                                 GetIntAttribute(attributes, maxName, 100), (host->*get)());
            return factory.ReadParamInfo(info, attributes, property);
        });
}

// A group made while its container's layout is off (a skin being built) waits with it,
// so that filling it does not lay it out again at every child.
void FollowContainerLayout(Layout::ILayoutCell& cell, const Layout::ILayoutCell* container)
{
    if (container != nullptr && !container->IsLayoutEnabled())
        cell.SetLayoutEnabled(false, false);
}

// A size read from the skin in units, kept within what its pixels at the scale can be: the
// widget and the layout multiply it by the scale into an integer. Saturates rather than
// wrapping to a negative size.
std::int32_t ScalableSkinSize(double units, double scale)
{
    const double largest = scale > 1 ? std::floor(std::numeric_limits<std::int32_t>::max() / scale)
                                     : std::numeric_limits<std::int32_t>::max();
    if (std::isnan(units))
        return 0;
    return DataModel::SaturatingTruncate<std::int32_t>(std::clamp(units, -largest, largest));
}

} // namespace

// ---------------------------------------------------------------- group cells

bool CSkinUIElementsHandler::StartGroupCell(const Attributes& attributes, std::int32_t layoutType)
{
    PushInheritedStyle(attributes, false);
    const double scale = GetScaleInForce() * m_Scaling;
    const std::int32_t width = ScalableSkinSize(GetDoubleAttributeStrict(attributes, "width", 0.0), scale);
    const std::int32_t height = ScalableSkinSize(GetDoubleAttributeStrict(attributes, "height", 0.0), scale);
    const std::int32_t margin = GetIntAttribute(attributes, "margin", 0);
    const std::int32_t hMargin = GetIntAttribute(attributes, "h_margin", margin);
    const std::int32_t vMargin = GetIntAttribute(attributes, "v_margin", margin);
    const std::int32_t spacing = GetIntAttribute(attributes, "spacing", 0);
    auto* cell = new (std::nothrow) Layout::CGroupLayoutCell(width, height, hMargin, vMargin, spacing, layoutType);
    if (cell == nullptr)
    {
        // Keeps the stacks balanced for the end tag.
        AddLayoutCell(nullptr, attributes);
        return false;
    }
    const bool ok = ReadGroupCellAttributes(*cell, attributes);
    cell->SetHorizontalFit(Core::IsEmptyString(attributes.GetValue("width")));
    cell->SetVerticalFit(Core::IsEmptyString(attributes.GetValue("height")));
    FollowContainerLayout(*cell, GetCurrentContainer());
    return AddLayoutCell(cell, attributes) && ok;
}

bool CSkinUIElementsHandler::StartColumn(const Attributes& attributes)
{
    return StartGroupCell(attributes, Layout::kLayoutColumn);
}

bool CSkinUIElementsHandler::StartRow(const Attributes& attributes)
{
    return StartGroupCell(attributes, Layout::kLayoutRow);
}

bool CSkinUIElementsHandler::StartLayerStack(const Attributes& attributes)
{
    return StartGroupCell(attributes, Layout::kLayoutStack);
}

bool CSkinUIElementsHandler::StartCell(const Attributes& attributes)
{
    std::int32_t type = Layout::kLayoutColumn;
    if (GetAttributeEquals(attributes, "layout_type", "row"))
        type = Layout::kLayoutRow;
    else if (GetAttributeEquals(attributes, "layout_type", "layer_stack"))
        type = Layout::kLayoutStack;
    return StartGroupCell(attributes, type);
}

bool CSkinUIElementsHandler::EndGroupCell()
{
    PopElementState();
    return true;
}

// ---------------------------------------------------------------- tables

bool CSkinUIElementsHandler::StartTable(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    const std::int32_t margin = GetIntAttribute(attributes, "margin", 0);
    const std::int32_t hMargin = GetIntAttribute(attributes, "h_margin", margin);
    const std::int32_t vMargin = GetIntAttribute(attributes, "v_margin", margin);
    const std::int32_t spacing = GetIntAttribute(attributes, "spacing", 0);
    std::int32_t hSpacing = GetIntAttribute(attributes, "h_spacing", -1);
    std::int32_t vSpacing = GetIntAttribute(attributes, "v_spacing", -1);
    if (hSpacing == -1)
        hSpacing = spacing;
    if (vSpacing == -1)
        vSpacing = spacing;
    auto* table = new (std::nothrow) Layout::CTableLayoutCell(0, 0, hMargin, vMargin, hSpacing, vSpacing);
    m_Tables.push_back(table);
    if (table == nullptr)
    {
        AddLayoutCell(nullptr, attributes);
        return false;
    }
    const bool ok = ReadLayoutCellAttributes(*table, attributes);
    const std::int32_t width = GetIntAttribute(attributes, "width", -1);
    const std::int32_t height = GetIntAttribute(attributes, "height", -1);
    table->SetHorizontalFit(width == -1);
    table->SetVerticalFit(height == -1);
    table->SetPreferredSize(Core::C2DSize(width, height));
    FollowContainerLayout(*table, GetCurrentContainer());
    return AddLayoutCell(table, attributes) && ok;
}

bool CSkinUIElementsHandler::EndTable()
{
    if (!m_Tables.empty())
        m_Tables.pop_back();
    PopElementState();
    return true;
}

bool CSkinUIElementsHandler::StartTableRow(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    Layout::CTableLayoutCell* table = GetCurrentTable();
    if (table == nullptr)
    {
        if (m_pLog != nullptr)
            m_pLog->Log(kMessageError, "Cannot TABLE_ROW element outside a TABLE element.", 0);
        return false;
    }
    Layout::CTableLayoutCell::CRowSettings settings;
    const char* height = attributes.GetValue("height");
    double fraction = 0.0;
    std::int32_t fixed = 0;
    if (ReadPercentage(height, fraction))
        settings.relativeHeight = fraction;
    else if (Core::ParseInt(height, fixed, 10) > 0)
        settings.height = fixed;
    settings.flex = Containers::GetFloatAttribute(attributes, "flex", 0.0f);
    Layout::ITableLayoutRow* row = table->AddRow(settings);
    // Rows a collection item adds to an existing table leave with the item's skin.
    if (table == m_BaseState.table && row != nullptr && m_pSkinUI != nullptr)
        m_pSkinUI->AddTableRow(row);
    return true;
}

bool CSkinUIElementsHandler::EndTableRow()
{
    if (!m_Fonts.empty())
        m_Fonts.pop_back();
    if (!m_FontEscapements.empty())
        m_FontEscapements.pop_back();
    if (!m_TextColors.empty())
        m_TextColors.pop_back();
    return true;
}

// ---------------------------------------------------------------- plain widgets

bool CSkinUIElementsHandler::StartWidget(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    bool result = true;
    Graphics::I2DGraphics* drawer = nullptr;
    if (Core::IsEmptyString(attributes.GetValue("background_color")))
    {
        if (auto* empty = new (std::nothrow) Graphics::C2DEmptyGraphics())
        {
            empty->SetTransparent(true);
            drawer = empty;
        }
    }
    else
    {
        auto* colorDrawer = new (std::nothrow) Graphics::CColorDrawer(
            Containers::GetColorAttribute(attributes, "background_color", Core::CColor(0, 0, 0)), false);
        const char* id = attributes.GetValue("id");
        if (colorDrawer != nullptr && !Core::IsEmptyString(id))
            result = ExposeColorProperty(PropertyPath(id, "background_color").c_str(), attributes, *colorDrawer,
                                         &Graphics::CColorDrawer::GetColor, &Graphics::CColorDrawer::SetColor);
        drawer = colorDrawer;
    }
    auto* widget = drawer != nullptr ? new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(drawer, 1) : nullptr;
    if (widget == nullptr)
    {
        delete drawer;
        return false;
    }
    ApplySizeAttributes(*drawer, attributes);
    return AttachWidget(widget, attributes, false, true, true, true, true) && result;
}

bool CSkinUIElementsHandler::StartImageGroupBox(const Attributes& attributes)
{
    static const char* const kSuffixes[] = {"_top_left", "_top",         "_top_right",
                                            "_left",     "_center",      "_right",
                                            "_bottom_left", "_bottom",   "_bottom_right"};
    PushInheritedStyle(attributes, false);
    auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUIImageGroupBox();
    if (box == nullptr)
        return false;
    DataModel::GUIWidgets::CImageGroupBoxGraphics& graphics = box->GetBoxGraphics();
    for (int part = 0; part < 9; ++part)
    {
        const char* const components[] = {"image", kSuffixes[part]};
        const CImageWithMask image = LoadImageWithMasks(attributes, components, 2);
        if (image.image != nullptr)
            graphics.SetPartImage(part, image.image, image.mouseMask);
        else
            delete image.mouseMask;
    }
    if (Containers::IsAttributeTrue(attributes, "stretch"))
        graphics.SetMiddleMode(Graphics::CImageGraphics::kDrawStretch);
    ApplySizeAttributes(graphics, attributes);
    return AttachWidget(box, attributes, false, true, true, true, true);
}

// ---------------------------------------------------------------- size and cell attributes

void CSkinUIElementsHandler::ApplySizeAttributes(Graphics::I2DSize& widget, const Attributes& attributes)
{
    const double scale = GetScaleInForce() * m_Scaling;
    const std::int32_t width = ScalableSkinSize(GetDoubleAttributeStrict(attributes, "width", -1.0), scale);
    const std::int32_t height = ScalableSkinSize(GetDoubleAttributeStrict(attributes, "height", -1.0), scale);
    Core::C2DSize size = widget.GetSize();
    if (width != -1)
        size.width = RoundHalfAway(width * scale);
    if (height != -1)
        size.height = RoundHalfAway(height * scale);
    widget.SetSize(size);
}

bool CSkinUIElementsHandler::ReadLayoutCellAttributes(Layout::ILayoutCell& cell, const Attributes& attributes)
{
    auto* group = dynamic_cast<Layout::IGroupLayoutCell*>(&cell);
    if (group != nullptr)
    {
        group->SetInternalHAlign(ReadAlignment(attributes, "internal_h_align", "left", "right"));
        group->SetInternalVAlign(ReadAlignment(attributes, "internal_v_align", "top", "bottom"));
    }
    cell.SetDisplay(!Containers::IsAttributeFalse(attributes, "display"));
    cell.SetOffset(Core::C2DPoint(GetIntAttribute(attributes, "h_offset", 0), GetIntAttribute(attributes, "v_offset", 0)));
    double scaling = 1.0;
    bool ok = true;
    if (m_pParser != nullptr)
        ok = m_pParser->ReadNumberAttribute(attributes, "scaling", scaling);
    else
        scaling = GetDoubleAttributeStrict(attributes, "scaling", 1.0);
    cell.SetScaling(scaling);
    cell.SetMinSize(Core::C2DSize(GetIntAttribute(attributes, "min_width", -1), GetIntAttribute(attributes, "min_height", -1)));
    cell.SetMaxSize(Core::C2DSize(GetIntAttribute(attributes, "max_width", -1), GetIntAttribute(attributes, "max_height", -1)));

    const char* id = attributes.GetValue("id");
    if (!ok || Core::IsEmptyString(id))
        return ok;

    CSkinModelFactory& factory = GetModelFactory();
    using Cell = Layout::ILayoutCell;
    using Group = Layout::IGroupLayoutCell;
    const auto path = [id](const char* property) { return PropertyPath(id, property); };

    if (group != nullptr &&
        !(ExposeRangedInteger(factory, attributes, id, "h_margin", "H Margin", "min_h_margin", "max_h_margin", group,
                              &Group::GetHMargin, &Group::SetHMargin) &&
          ExposeRangedInteger(factory, attributes, id, "v_margin", "V Margin", "min_v_margin", "max_v_margin", group,
                              &Group::GetVMargin, &Group::SetVMargin) &&
          ExposeEnumProperty(factory, attributes, id, "internal_h_align", "Internal H-Align", "left;center;right",
                             group, &Group::GetInternalHAlign, &Group::SetInternalHAlign) &&
          ExposeEnumProperty(factory, attributes, id, "internal_v_align", "Internal V-Align", "top;center;bottom",
                             group, &Group::GetInternalVAlign, &Group::SetInternalVAlign)))
        return false;

    if (!ExposeProperty(
            factory, path("display"),
            [&] { return new (std::nothrow) TParam<Cell, bool>(&cell, &Cell::GetDisplay, &Cell::SetDisplay); },
            [&](CParamInfo& info) {
                MakeSwitchPropertyInfo(info, "false;true", cell.GetDisplay());
                info.SetName("Display");
                return factory.ReadObjectMetadataFor(info, attributes, "display");
            }))
        return false;

    if (!ExposeProperty(
            factory, path("scaling"),
            [&] { return new (std::nothrow) TParam<Cell, double>(&cell, &Cell::GetScaling, &Cell::SetScaling); },
            [&](CParamInfo& info) {
                info.SetName("Scaling");
                info.SetValueType(DataModel::Objects::kParamReal);
                info.SetMinValue(0.0);
                info.SetMaxValue(std::max(100.0, cell.GetScaling()));
                info.SetDefaultValue(cell.GetScaling());
                return factory.ReadParamInfo(info, attributes, "scaling");
            }))
        return false;

    // Sizes: the fields of the cell's size, minimum and maximum, each written back whole.
    struct SSizeField
    {
        const char* property;
        const char* name;
        Core::C2DSize (Cell::*get)() const;
        void (Cell::*set)(const Core::C2DSize&);
        std::int32_t (Core::C2DSize::*getField)() const;
        void (Core::C2DSize::*setField)(std::int32_t);
        bool size;
    };
    const SSizeField sizes[] = {
        {"width", "Width", nullptr, nullptr, &Core::C2DSize::GetWidth, &Core::C2DSize::SetWidth, true},
        {"height", "Height", nullptr, nullptr, &Core::C2DSize::GetHeight, &Core::C2DSize::SetHeight, true},
        {"min_width", "Min Width", &Cell::GetMinSize, &Cell::SetMinSize, &Core::C2DSize::GetWidth,
         &Core::C2DSize::SetWidth, false},
        {"min_height", "Min Height", &Cell::GetMinSize, &Cell::SetMinSize, &Core::C2DSize::GetHeight,
         &Core::C2DSize::SetHeight, false},
        {"max_width", "Max Width", &Cell::GetMaxSize, &Cell::SetMaxSize, &Core::C2DSize::GetWidth,
         &Core::C2DSize::SetWidth, false},
        {"max_height", "Max Height", &Cell::GetMaxSize, &Cell::SetMaxSize, &Core::C2DSize::GetHeight,
         &Core::C2DSize::SetHeight, false},
    };
    for (const SSizeField& field : sizes)
    {
        using Wrapper = TFieldParam<Cell, Core::C2DSize>;
        if (!ExposeProperty(
                factory, path(field.property),
                [&]() -> Wrapper* {
                    if (field.size)
                        return new (std::nothrow) Wrapper(&cell, &Cell::GetSize, field.getField, field.setField,
                                                          &Cell::SetSize, &cell.GetSizeChangedEvent());
                    return new (std::nothrow) Wrapper(&cell, field.get, field.getField, field.setField, field.set);
                },
                [&](CParamInfo& info) {
                    if (field.size)
                    {
                        const Core::C2DSize minimum = cell.GetMinSize();
                        const Core::C2DSize maximum = cell.GetMaxSize();
                        const double min = std::max(0, (minimum.*field.getField)());
                        const std::int32_t max = (maximum.*field.getField)();
                        MakeNamedIntegerInfo(info, field.name, min, max < 0 ? kIntMax : max,
                                             (cell.GetSize().*field.getField)());
                    }
                    else
                    {
                        MakeNamedIntegerInfo(info, field.name, -1, kIntMax, ((cell.*field.get)().*field.getField)());
                    }
                    return factory.ReadParamInfo(info, attributes, field.property);
                }))
            return false;
    }

    // Positions follow the layout; offsets may point either way.
    struct SPointField
    {
        const char* property;
        const char* name;
        std::int32_t (Core::C2DPoint::*getField)() const;
        void (Core::C2DPoint::*setField)(std::int32_t);
        bool position;
    };
    static constexpr SPointField kPoints[] = {
        {"h_position", "H Position", &Core::C2DPoint::GetX, &Core::C2DPoint::SetX, true},
        {"v_position", "V Position", &Core::C2DPoint::GetY, &Core::C2DPoint::SetY, true},
        {"h_offset", "Horizontal Offset", &Core::C2DPoint::GetX, &Core::C2DPoint::SetX, false},
        {"v_offset", "Vertical Offset", &Core::C2DPoint::GetY, &Core::C2DPoint::SetY, false},
    };
    for (const SPointField& field : kPoints)
    {
        bool added = false;
        if (field.position)
            added = ExposeProperty(
                factory, path(field.property),
                [&] {
                    return new (std::nothrow) TConstFieldParam<Cell, Core::C2DPoint>(
                        &cell, &Cell::GetPosition, field.getField, &cell.GetPositionChangedEvent());
                },
                [&](CParamInfo& info) {
                    MakeNamedIntegerInfo(info, field.name, 0, kIntMax, (cell.GetPosition().*field.getField)());
                    return factory.ReadParamInfo(info, attributes, field.property);
                });
        else
            added = ExposeProperty(
                factory, path(field.property),
                [&] {
                    return new (std::nothrow) TFieldParam<Cell, Core::C2DPoint>(
                        &cell, &Cell::GetOffset, field.getField, field.setField, &Cell::SetOffset);
                },
                [&](CParamInfo& info) {
                    MakeNamedIntegerInfo(info, field.name, kIntMin, kIntMax, 0);
                    return factory.ReadParamInfo(info, attributes, field.property);
                });
        if (!added)
            return false;
    }

    struct SAction
    {
        const char* property;
        void (Cell::*run)();
    };
    static constexpr SAction kActions[] = {
        {"BeginLayoutChange", &Cell::BeginLayoutChange},
        {"EndLayoutChange", &Cell::EndLayoutChange},
    };
    for (const SAction& action : kActions)
    {
        const std::string name = path(action.property);
        if (!IsObjectRequired(factory, name.c_str()))
            continue;
        ISkinModel* model = factory.GetModel();
        auto* wrapper = model != nullptr
                            ? new (std::nothrow) DataModel::Objects::TActionWrapper<Cell>(&cell, action.run)
                            : nullptr;
        if (wrapper == nullptr || !model->AddAction(name.c_str(), wrapper, factory.GetRequiredObjects(), 1))
            return false;
    }
    return true;
}

bool CSkinUIElementsHandler::ReadGroupCellAttributes(Layout::IGroupLayoutCell& cell, const Attributes& attributes)
{
    const bool ok = ReadLayoutCellAttributes(cell, attributes);
    auto* group = dynamic_cast<Layout::CGroupLayoutCell*>(&cell);
    if (group == nullptr)
        return ok;
    group->SetReflow(Containers::IsAttributeTrue(attributes, "reflow"));
    group->SetFlip(Containers::IsAttributeTrue(attributes, "flip"));
    group->SetSpacingFlex(Containers::GetDoubleAttribute(attributes, "spacing_flex", 0.0));

    const char* id = attributes.GetValue("id");
    if (!ok || Core::IsEmptyString(id))
        return ok;
    CSkinModelFactory& factory = GetModelFactory();
    using Group = Layout::CGroupLayoutCell;
    return ExposeEnumProperty(factory, attributes, id, "layout_type", "Layout", "horizontal;vertical;stack", group,
                              &Group::GetLayoutType, &Group::SetLayoutType) &&
           ExposeRangedInteger(factory, attributes, id, "spacing", "Spacing", "min_spacing", "max_spacing", group,
                               &Group::GetSpacing, &Group::SetSpacing) &&
           ExposeProperty(factory, PropertyPath(id, "reflow"),
                          [&] {
                              return new (std::nothrow)
                                  TParam<Group, bool>(group, &Group::GetReflow, &Group::SetReflow);
                          },
                          [&](CParamInfo& info) {
                              MakeSwitchPropertyInfo(info, "Off;On", group->GetReflow());
                              info.SetName("Reflow");
                              return factory.ReadObjectMetadataFor(info, attributes, "reflow");
                          });
}

bool CSkinUIElementsHandler::ReadLayoutItemAttributes(Layout::ILayoutOptions* item, const Attributes& attributes)
{
    if (item == nullptr)
        return true;
    item->SetHAlign(ReadAlignment(attributes, "h_align", "left", "right"));
    item->SetVAlign(ReadAlignment(attributes, "v_align", "top", "bottom"));
    if (attributes.GetValue("h_position") != nullptr)
        item->SetHPosition(GetIntAttribute(attributes, "h_position", 0));
    if (attributes.GetValue("v_position") != nullptr)
        item->SetVPosition(GetIntAttribute(attributes, "v_position", 0));
    double fraction = 0.0;
    if (ReadPercentage(attributes.GetValue("width"), fraction))
        item->SetWidth(static_cast<float>(fraction));
    if (ReadPercentage(attributes.GetValue("height"), fraction))
        item->SetHeight(static_cast<float>(fraction));
    item->SetFlex(Containers::GetFloatAttribute(attributes, "flex", 0.0f));

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    CSkinModelFactory& factory = GetModelFactory();
    using Options = Layout::ILayoutOptions;
    return ExposeEnumProperty(factory, attributes, id, "h_align", "H Align", "left;center;right", item,
                              &Options::GetHAlign, &Options::SetHAlign) &&
           ExposeEnumProperty(factory, attributes, id, "v_align", "V Align", "top;center;bottom", item,
                              &Options::GetVAlign, &Options::SetVAlign) &&
           ExposeProperty(factory, PropertyPath(id, "flex"),
                          [&] {
                              return new (std::nothrow)
                                  TParam<Options, float>(item, &Options::GetFlex, &Options::SetFlex);
                          },
                          [&](CParamInfo& info) {
                              info.SetName("Flex");
                              info.SetValueType(DataModel::Objects::kParamReal);
                              info.SetMinValue(0.0);
                              info.SetMaxValue(100.0);
                              info.SetDefaultValue(item->GetFlex());
                              if (auto* text = new (std::nothrow)
                                      DataModel::Objects::CParamValueToText("%.0f", false, "{value}"))
                                  info.SetValueToText(text, true);
                              return factory.ReadParamInfo(info, attributes, "flex");
                          });
}

} // namespace Corvel::AppEngine
