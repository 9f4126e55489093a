#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ParamWidgetAttributes.h"
#include "AppEngine/TLookupCommand.h"
#include "Core/CNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TCommand.h"
#include "DataModel/CParamViewerConfig.h"
#include "DataModel/CSurfaceViewer.h"
#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "DataModel/GUIWidgets/CGUICurveViewer.h"
#include "DataModel/GUIWidgets/CGUIGrid.h"
#include "DataModel/GUIWidgets/CGUIRuler.h"
#include "DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "DataModel/IDisconnect.h"
#include "Graphics/DrawSurfaceTypes.h"

#include <climits>
#include <cstdint>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using namespace DataModel::GUIWidgets;
using DataModel::Controls::CCurveViewer;
using DataModel::Controls::CParamViewerConfig;
using DataModel::Controls::CSurfaceViewer;
using DataModel::Controls::ICurveViewer;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using namespace ParamWidgetAttributes;
using Attributes = Containers::IConstNamedAttributes;

// Binds an axis configuration to the descriptor of the parameter the identifier names.
class CParamInfoConnectCommand : public TLookupCommand<IConstParamInfo>
{
public:
    CParamInfoConnectCommand(const IConstAppObjectsDictionary* dictionary, CParamViewerConfig* config,
                             const char* identifier)
        : TLookupCommand<IConstParamInfo>(dictionary, identifier), m_pConfig(config)
    {
    }

    bool Execute() override
    {
        IConstParamInfo* info = Find(true);
        if (info == nullptr)
            return false;
        m_pConfig->SetParamInfo(info);
        return true;
    }

private:
    CParamViewerConfig* m_pConfig;
};

// Absent or unknown texts draw solid lines.
int ReadPenStyle(const Attributes& attributes, const char* name)
{
    static constexpr const char* kStyles[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return 0;
    for (int style = 0; style < 4; ++style)
        if (std::string(value) == kStyles[style])
            return style + 1;
    return 0;
}

bool IsVertical(const Attributes& attributes)
{
    return Containers::GetAttributeEquals(attributes, "orientation", "vertical");
}

bool ReadAntiAlias(const Attributes& attributes)
{
    return !Containers::IsAttributeFalse(attributes, "anti_alias");
}

int ReadAntiAliasMode(const Attributes& attributes)
{
    return Containers::GetAttributeEquals(attributes, "anti_alias_mode", "fast") ? Graphics::kAntialiasFast
                                                                                 : Graphics::kAntialiasBest;
}

Core::CColor ReadColor(const Attributes& attributes, const char* name, const Core::CColor& fallback)
{
    return Containers::GetColorAttribute(attributes, name, fallback);
}

// The read-only pair "<id>.x_extra_pixels" and "<id>.y_extra_pixels", following the
// graphics' change event.
template <class Host>
bool ExposeExtraPixels(CSkinModelFactory& factory, const char* id, Host& host, double (Host::*x)() const,
                       double (Host::*y)() const, Core::IEventProvider& changed)
{
    if (id == nullptr)
        return true;
    using CExtraParam = TConstParamPropertyWrapper<Host, double>;
    bool ok = true;
    for (const auto& entry : {std::pair{"x_extra_pixels", x}, std::pair{"y_extra_pixels", y}})
    {
        // Named copies: clang before 16 lets no lambda capture a structured binding.
        const char* const name = entry.first;
        double (Host::*const getter)() const = entry.second;
        ok = ExposeProperty(
                 factory, PropertyPath(id, name),
                 [&] { return new (std::nothrow) CExtraParam(&host, getter, &changed); },
                 [&](CParamInfo& info)
                 {
                     MakeIntegerPropertyInfo(info, 0.0, INT_MAX, (host.*getter)(), nullptr);
                     return true;
                 }) &&
             ok;
    }
    return ok;
}

// A writable boolean "<id>.<property>" with its two texts and metadata.
template <class Host>
bool ExposeSwitch(CSkinModelFactory& factory, const char* id, const Attributes& attributes,
                  const char* property, const char* texts, Host& host, bool (Host::*getter)() const,
                  void (Host::*setter)(bool))
{
    if (id == nullptr)
        return true;
    using CSwitchParam = TParamPropertyWrapper<Host, bool>;
    return ExposeProperty(
        factory, PropertyPath(id, property),
        [&] { return new (std::nothrow) CSwitchParam(&host, getter, setter); },
        [&](CParamInfo& info)
        {
            MakeSwitchPropertyInfo(info, texts, (host.*getter)());
            return factory.ReadObjectMetadataFor(info, attributes, property);
        });
}

// A writable count "<id>.<property>", 0 to 2147483647 unless the skin narrows it.
template <class Host>
bool ExposeCount(CSkinModelFactory& factory, const char* id, const Attributes& attributes,
                 const char* property, Host& host, std::int32_t (Host::*getter)() const,
                 void (Host::*setter)(std::int32_t))
{
    if (id == nullptr)
        return true;
    using CCountParam = TParamPropertyWrapper<Host, std::int32_t>;
    return ExposeProperty(
        factory, PropertyPath(id, property),
        [&] { return new (std::nothrow) CCountParam(&host, getter, setter); },
        [&](CParamInfo& info)
        {
            MakeIntegerPropertyInfo(info, 0.0, INT_MAX, (host.*getter)(), nullptr);
            return factory.ReadParamInfo(info, attributes, property);
        });
}

// Colour, pen style and subdivisions of a grid's lines; the origin and subdivision
// lines fall back on the main lines' colour and the origin's on the given default.
void ReadGridLines(CGridGraphics& grid, const Attributes& attributes, const Core::CColor& textColor,
                   const Core::CColor& originDefault)
{
    const Core::CColor main = ReadColor(attributes, "color", textColor);
    grid.SetColor(main);
    grid.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    grid.SetOriginColor(ReadColor(attributes, "origin_color", originDefault));
    grid.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
    grid.SetSubdivColor(ReadColor(attributes, "subdiv_color", main));
    grid.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
    grid.SetXSubdivCount(Containers::GetIntAttribute(attributes, "x_subdiv_count", 0));
    grid.SetYSubdivCount(Containers::GetIntAttribute(attributes, "y_subdiv_count", 0));
}

// The labels' text template and number formatting.
bool ReadRulerLabels(CSkinModelFactory& factory, CGUIRulerGraphics& ruler, const Attributes& attributes)
{
    return factory.ReadStringInfo(ruler.GetTextViewer().GetDataToText(), attributes, nullptr);
}

} // namespace

// ---------------------------------------------------------------- bindings and axes

void CSkinUIElementsHandler::ConnectParamInfo(const char* attributeName, CParamViewerConfig& config,
                                              const Attributes& attributes, const char* prefix)
{
    const char* identifier = attributes.GetValue(Prefixed(prefix, attributeName).c_str());
    if (Core::IsEmptyString(identifier) || m_pModelFactory == nullptr)
        return;
    QueueLinkCommand(new (std::nothrow) CParamInfoConnectCommand(m_pModelFactory->GetLookupDictionary(),
                                                                 &config, identifier),
                     config);
}

void CSkinUIElementsHandler::QueueLinkCommand(Core::TIReturnCommand<bool>* command, Core::IDisconnect& target)
{
    if (!QueueLinkCommand(command))
        return;
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddDisconnectCommand(
            new (std::nothrow) Core::TCommand<Core::IDisconnect>(&target, &Core::IDisconnect::Disconnect));
}

void CSkinUIElementsHandler::ConnectCurveViewer(const char* attributeName, CCurveViewer& viewer,
                                                const Attributes& attributes, const char* prefix)
{
    QueueConnect<CCurveViewer, ICurveViewer::ViewedCurve>(attributeName, viewer, attributes, prefix);
}

void CSkinUIElementsHandler::ConnectSurfaceViewer(const char* attributeName, CSurfaceViewer& viewer,
                                                  const Attributes& attributes, const char* prefix)
{
    QueueConnect<CSurfaceViewer, CSurfaceViewer::ViewedObject>(attributeName, viewer, attributes, prefix);
}

bool CSkinUIElementsHandler::ReadCurveViewerAxes(CCurveViewer& viewer, const Attributes& attributes,
                                                 const char* prefix)
{
    bool ok = ReadParamViewerConfig(viewer.GetXConfig(), attributes, Prefixed(prefix, "x_").c_str());
    ok = ReadParamViewerConfig(viewer.GetYConfig(), attributes, Prefixed(prefix, "y_").c_str()) && ok;
    viewer.SetVertical(IsVertical(attributes));
    const std::string property = Prefixed(prefix, "orientation");
    ICurveViewer& host = viewer;
    return ExposeSwitch(*m_pModelFactory, IdOf(attributes), attributes, property.c_str(),
                        "horizontal;vertical", host, &ICurveViewer::IsVertical, &ICurveViewer::SetVertical) &&
           ok;
}

bool CSkinUIElementsHandler::ReadSurfaceViewerAxes(CSurfaceViewer& viewer, const Attributes& attributes,
                                                   const char* prefix)
{
    bool ok = ReadParamViewerConfig(viewer.GetXConfig(), attributes, Prefixed(prefix, "x_").c_str());
    ok = ReadParamViewerConfig(viewer.GetYConfig(), attributes, Prefixed(prefix, "y_").c_str()) && ok;
    return ReadParamViewerConfig(viewer.GetZConfig(), attributes, Prefixed(prefix, "z_").c_str()) && ok;
}

// ---------------------------------------------------------------- rulers and scales

bool CSkinUIElementsHandler::StartRuler(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* ruler = new (std::nothrow) CGUIRuler();
    if (ruler == nullptr)
        return AbandonWidget(attributes);
    ConnectParamInfo("param_info_id", ruler->GetConfig(), attributes, nullptr);
    bool ok = ReadParamViewerConfig(ruler->GetConfig(), attributes, nullptr);

    CGUIRulerGraphics& graphics = ruler->GetRulerGraphics();
    Graphics::CTextDrawer& labels = graphics.GetTextDrawer();
    // The ruler's own font and colour objects stand for the labels', since only the ruler
    // redraws on their change: the drawer exposes none.
    Containers::CNamedAttributes anonymous;
    anonymous.CopyFrom(attributes);
    anonymous.RemoveValue("id");
    ok = SetUpTextDrawer(labels, anonymous) && ok;
    ok = ReadRulerLabels(*m_pModelFactory, graphics, attributes) && ok;
    graphics.SetTextColor(ReadColor(attributes, "color", Core::CColor::FromRGB(GetCurrentTextColor())));

    const bool vertical = IsVertical(attributes);
    Graphics::CTextLayout layout = labels.GetTextLayout();
    if (vertical)
    {
        graphics.SetOrientation(CGUIRulerGraphics::kVertical);
        if (attributes.GetValue("text_h_align") == nullptr)
            layout.horizontalAlignment = 2;
    }
    else if (attributes.GetValue("text_v_align") == nullptr)
    {
        layout.verticalAlignment = 0;
    }
    labels.SetTextLayout(layout);
    const std::int32_t margin = Containers::GetIntAttribute(attributes, "margin", 0);
    graphics.SetMargin(ReadScaledLength(attributes, vertical ? "v_margin" : "h_margin", margin));
    graphics.SetCentered(
        Containers::GetAttributeEquals(attributes, vertical ? "text_v_align" : "text_h_align", "center"));
    graphics.SetFont(GetCurrentFont().font);

    ApplySizeAttributes(graphics, attributes);
    const double elementScale = m_Scaling * GetScaleInForce();
    ok = AttachWidget(ruler, attributes, false, false, true, true, true) && ok;
    ok = ExposeFont(GetModelFactory(), IdOf(attributes), attributes, graphics, elementScale) && ok;
    if (const char* id = IdOf(attributes))
        ok = ExposeColorProperty(PropertyPath(id, "text_color").c_str(), attributes, graphics,
                                 &CGUIRulerGraphics::GetTextColor, &CGUIRulerGraphics::SetTextColor) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::StartColorScale(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* scale = new (std::nothrow) CGUIColorScaleViewer();
    if (scale == nullptr)
        return AbandonWidget(attributes);
    ConnectParamInfo("param_info_id", scale->GetConfig(), attributes, nullptr);
    const bool ok = ReadParamViewerConfig(scale->GetConfig(), attributes, nullptr);
    CColorScaleGraphics& graphics = scale->GetColorScaleGraphics();
    graphics.SetLowColor(ReadColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    graphics.SetHighColor(ReadColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    if (IsVertical(attributes))
        graphics.SetOrientation(CColorScaleGraphics::kVertical);
    ApplySizeAttributes(graphics, attributes);
    return AttachWidget(scale, attributes, false, false, true, true, true) && ok;
}

namespace
{

// A curve ruler's margin is in device pixels as written: neither scaled nor taken from
// "margin".
template <class Ruler>
bool SetUpCurveRuler(CSkinUIElementsHandler& handler, Ruler& ruler, const Attributes& attributes,
                     const char* marginName, const char* alignName)
{
    CGUIRulerGraphics& graphics = ruler.GetRulerGraphics();
    graphics.SetTextColor(
        ReadColor(attributes, "color", Core::CColor::FromRGB(handler.GetCurrentTextColor())));
    graphics.SetMargin(Containers::GetIntAttribute(attributes, marginName, 0));
    graphics.SetCentered(Containers::GetAttributeEquals(attributes, alignName, "center"));
    graphics.SetFont(handler.GetCurrentFont().font);
    return ReadRulerLabels(handler.GetModelFactory(), graphics, attributes);
}

} // namespace

bool CSkinUIElementsHandler::StartCurveXScale(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* ruler = new (std::nothrow) CGUIXCurveRuler();
    if (ruler == nullptr)
        return AbandonWidget(attributes);
    ConnectCurveViewer("curve_id", ruler->GetViewer(), attributes, nullptr);
    bool ok = ReadCurveViewerAxes(ruler->GetViewer(), attributes, nullptr);
    ok = SetUpCurveRuler(*this, *ruler, attributes, "h_margin", "text_h_align") && ok;
    ApplySizeAttributes(ruler->GetRulerGraphics(), attributes);
    return AttachWidget(ruler, attributes, false, false, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartCurveYScale(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* ruler = new (std::nothrow) CGUIYCurveRuler();
    if (ruler == nullptr)
        return AbandonWidget(attributes);
    ConnectCurveViewer("curve_id", ruler->GetViewer(), attributes, nullptr);
    bool ok = ReadCurveViewerAxes(ruler->GetViewer(), attributes, nullptr);
    ok = SetUpCurveRuler(*this, *ruler, attributes, "v_margin", "text_v_align") && ok;
    ApplySizeAttributes(ruler->GetRulerGraphics(), attributes);
    return AttachWidget(ruler, attributes, false, false, true, true, true) && ok;
}

// ---------------------------------------------------------------- grids

bool CSkinUIElementsHandler::StartGrid(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* grid = new (std::nothrow) CGUIGrid();
    if (grid == nullptr)
        return AbandonWidget(attributes);
    CGridGraphics& graphics = grid->GetGridGraphics();
    bool ok = true;
    const bool hasX = attributes.GetValue("x_param_info_id") != nullptr;
    const bool hasY = attributes.GetValue("y_param_info_id") != nullptr;
    if (hasX)
    {
        ConnectParamInfo("param_info_id", grid->GetXConfig(), attributes, "x_");
        ok = ReadParamViewerConfig(grid->GetXConfig(), attributes, "x_") && ok;
    }
    if (hasY)
    {
        ConnectParamInfo("param_info_id", grid->GetYConfig(), attributes, "y_");
        ok = ReadParamViewerConfig(grid->GetYConfig(), attributes, "y_") && ok;
    }
    graphics.SetShowXLines(hasX);
    graphics.SetShowYLines(hasY);
    if (!hasX && !hasY)
    {
        const char* path = m_pParser != nullptr ? m_pParser->GetCurrentDocumentPath() : nullptr;
        GetModelFactory().LogWarning(std::string(path != nullptr ? path : "") +
                                     ", not connected to any parameter information (x or y)");
    }

    const Core::CColor textColor = Core::CColor::FromRGB(GetCurrentTextColor());
    const Core::CColor main = ReadColor(attributes, "color", textColor);
    ReadGridLines(graphics, attributes, textColor, main);
    const double scale = m_Scaling * GetScaleInForce();
    const double width = Containers::GetDoubleAttribute(attributes, "line_width", 1.0);
    graphics.SetLineWidth(width * scale);
    graphics.SetOriginLineWidth(Containers::GetDoubleAttribute(attributes, "origin_line_width", width) *
                                scale);
    graphics.SetSubdivLineWidth(Containers::GetDoubleAttribute(attributes, "subdiv_line_width", width) *
                                scale);
    ApplySizeAttributes(graphics, attributes);

    const char* id = IdOf(attributes);
    CSkinModelFactory& factory = *m_pModelFactory;
    ok = ExposeExtraPixels(factory, id, graphics, &CGridGraphics::GetXExtraPixels,
                           &CGridGraphics::GetYExtraPixels, graphics.GetExtraPixelsChangedEvent()) &&
         ok;
    ok = ExposeCount(factory, id, attributes, "x_subdiv_count", graphics, &CGridGraphics::GetXSubdivCount,
                     &CGridGraphics::SetXSubdivCount) &&
         ok;
    ok = ExposeCount(factory, id, attributes, "y_subdiv_count", graphics, &CGridGraphics::GetYSubdivCount,
                     &CGridGraphics::SetYSubdivCount) &&
         ok;
    return AttachWidget(grid, attributes, false, false, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartCurveGrid(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* grid = new (std::nothrow) CGUICurveGridViewer();
    if (grid == nullptr)
        return AbandonWidget(attributes);
    ConnectCurveViewer("curve_id", grid->GetViewer(), attributes, nullptr);
    bool ok = ReadCurveViewerAxes(grid->GetViewer(), attributes, nullptr);
    CGridGraphics& graphics = grid->GetGridGraphics();
    const Core::CColor textColor = Core::CColor::FromRGB(GetCurrentTextColor());
    ReadGridLines(graphics, attributes, textColor, textColor);
    ApplySizeAttributes(graphics, attributes);
    ok = ExposeExtraPixels(*m_pModelFactory, IdOf(attributes), graphics, &CGridGraphics::GetXExtraPixels,
                           &CGridGraphics::GetYExtraPixels, graphics.GetExtraPixelsChangedEvent()) &&
         ok;
    return AttachWidget(grid, attributes, false, false, true, true, true) && ok;
}

// ---------------------------------------------------------------- curve graphs

namespace
{

// Colour, pen style and line width (skin pixels at the element scale) of a curve pen,
// then its antialiasing.
template <class Graph>
void ReadCurvePen(Graph& graph, const Attributes& attributes, const Core::CColor& textColor, double scale)
{
    graph.SetColor(ReadColor(attributes, "color", textColor));
    graph.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    graph.SetLineWidth(Containers::GetDoubleAttribute(attributes, "line_width", 1.0) * scale);
}

template <class Graph> void ReadAntiAliasing(Graph& graph, const Attributes& attributes)
{
    graph.SetAntiAlias(ReadAntiAlias(attributes));
    graph.SetAntiAliasMode(ReadAntiAliasMode(attributes));
}

} // namespace

bool CSkinUIElementsHandler::StartCurveGraph(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* graph = new (std::nothrow) CGUICurveViewer();
    if (graph == nullptr)
        return AbandonWidget(attributes);
    ConnectCurveViewer("curve_id", graph->GetViewer(), attributes, nullptr);
    bool ok = ReadCurveViewerAxes(graph->GetViewer(), attributes, nullptr);
    CCurveGraphics& graphics = graph->GetCurveGraphics();
    ReadCurvePen(graphics, attributes, Core::CColor::FromRGB(GetCurrentTextColor()),
                 m_Scaling * GetScaleInForce());
    const char* style = attributes.GetValue("graph_style");
    graphics.SetGraphStyle(style == nullptr                   ? CCurveGraphics::kGraphCurve
                           : std::string(style) == "bargraph" ? CCurveGraphics::kGraphBars
                           : std::string(style) == "filled"   ? CCurveGraphics::kGraphFilled
                                                              : CCurveGraphics::kGraphCurve);
    ReadAntiAliasing(graphics, attributes);
    graphics.SetSampleRate(Containers::GetFloatAttribute(attributes, "sample_rate", 1.0f));
    ApplySizeAttributes(graphics, attributes);

    const char* id = IdOf(attributes);
    CSkinModelFactory& factory = *m_pModelFactory;
    ok = ExposeExtraPixels(factory, id, graphics, &CCurveGraphics::GetXExtraPixels,
                           &CCurveGraphics::GetYExtraPixels, graphics.GetExtraPixelsChangedEvent()) &&
         ok;
    ok = ExposeSwitch(factory, id, attributes, "anti_alias", "Off;On", graphics, &CCurveGraphics::IsAntiAlias,
                      &CCurveGraphics::SetAntiAlias) &&
         ok;
    return AttachWidget(graph, attributes, false, false, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartXYCurvesGraph(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* graph = new (std::nothrow) CXYCurvesViewer();
    if (graph == nullptr)
        return AbandonWidget(attributes);
    ConnectCurveViewer("x_curve_id", graph->GetHorizontalViewer(), attributes, nullptr);
    ConnectCurveViewer("y_curve_id", graph->GetVerticalViewer(), attributes, nullptr);
    bool ok = ReadCurveViewerAxes(graph->GetHorizontalViewer(), attributes, "x_curve.");
    ok = ReadCurveViewerAxes(graph->GetVerticalViewer(), attributes, "y_curve.") && ok;
    CXYCurvesGraphics& graphics = graph->GetCurvesGraphics();
    ReadCurvePen(graphics, attributes, Core::CColor::FromRGB(GetCurrentTextColor()),
                 m_Scaling * GetScaleInForce());
    ReadAntiAliasing(graphics, attributes);
    graphics.SetGraphStyle(Containers::GetAttributeEquals(attributes, "graph_style", "curve")
                               ? CXYCurvesGraphics::kCurve
                               : CXYCurvesGraphics::kDots);
    graphics.SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", 1024));
    ApplySizeAttributes(graphics, attributes);

    const char* id = IdOf(attributes);
    CSkinModelFactory& factory = *m_pModelFactory;
    ok = ExposeExtraPixels(factory, id, graphics, &CXYCurvesGraphics::GetXExtraPixels,
                           &CXYCurvesGraphics::GetYExtraPixels, graphics.GetExtraPixelsChangedEvent()) &&
         ok;
    ok = ExposeSwitch(factory, id, attributes, "anti_alias", "Off;On", graphics,
                      &CXYCurvesGraphics::IsAntiAlias, &CXYCurvesGraphics::SetAntiAlias) &&
         ok;
    if (id != nullptr)
    {
        using CStyleParam = TParamPropertyWrapper<CXYCurvesGraphics, int>;
        ok = ExposeProperty(
                 factory, PropertyPath(id, "graph_style"),
                 [&]
                 {
                     return new (std::nothrow) CStyleParam(&graphics, &CXYCurvesGraphics::GetGraphStyle,
                                                           &CXYCurvesGraphics::SetGraphStyle);
                 },
                 [&](CParamInfo& info)
                 {
                     MakeSwitchPropertyInfo(info, "Dots;Curve", graphics.GetGraphStyle() != 0);
                     info.SetValueType(DataModel::Objects::kParamInteger);
                     return factory.ReadObjectMetadataFor(info, attributes, "graph_style");
                 }) &&
             ok;
    }
    ok = ExposeCount(factory, id, attributes, "positions_count", graphics,
                     &CXYCurvesGraphics::GetPositionsCount, &CXYCurvesGraphics::SetPositionsCount) &&
         ok;
    return AttachWidget(graph, attributes, false, false, true, true, true) && ok;
}

// ---------------------------------------------------------------- colour maps

bool CSkinUIElementsHandler::StartCurveOverTimeColorMap(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* map = new (std::nothrow) CGUICurveOverTimeColorMap(GetModelTimers());
    if (map == nullptr)
        return AbandonWidget(attributes);
    CCurveViewer& viewer = map->GetViewer();
    ConnectCurveViewer("curve_id", viewer, attributes, nullptr);
    // Time runs along the widget; the curve's abscissa and ordinate are the map's y and z.
    bool ok = ReadParamViewerConfig(viewer.GetXConfig(), attributes, "y_");
    ok = ReadParamViewerConfig(viewer.GetYConfig(), attributes, "z_") && ok;
    CGUICurveOverTimeColorMapDrawer& drawer = map->GetDrawer();
    drawer.SetLowColor(ReadColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    drawer.SetHighColor(ReadColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    drawer.SetAntiAlias(ReadAntiAlias(attributes));
    drawer.SetOrientation(IsVertical(attributes) ? CGUICurveOverTimeColorMapDrawer::kVertical
                                                 : CGUICurveOverTimeColorMapDrawer::kHorizontal);
    drawer.SetSampleRate(Containers::GetFloatAttribute(attributes, "sample_rate", 1.0f));
    drawer.SetDuration(Containers::GetIntAttribute(attributes, "duration_ms", 5000));
    drawer.SetPaused(Containers::IsAttributeTrue(attributes, "paused"));
    ApplySizeAttributes(drawer, attributes);

    const char* id = IdOf(attributes);
    CSkinModelFactory& factory = *m_pModelFactory;
    ok = ExposeExtraPixels(factory, id, drawer, &CGUICurveOverTimeColorMapDrawer::GetExtraPixelsX,
                           &CGUICurveOverTimeColorMapDrawer::GetExtraPixelsY, drawer.GetChangeEvent()) &&
         ok;
    ok = ExposeSwitch(factory, id, attributes, "paused", "running;paused", drawer,
                      &CGUICurveOverTimeColorMapDrawer::IsPaused,
                      &CGUICurveOverTimeColorMapDrawer::SetPaused) &&
         ok;
    return AttachWidget(map, attributes, false, false, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartSurfaceColormap2DPlot(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* map = new (std::nothrow) CGUISurfaceColorMap();
    if (map == nullptr)
        return AbandonWidget(attributes);
    ConnectSurfaceViewer("surface_id", map->GetViewer(), attributes, nullptr);
    bool ok = ReadSurfaceViewerAxes(map->GetViewer(), attributes, nullptr);
    CGUISurfaceColorMapDrawer& drawer = map->GetDrawer();
    drawer.SetLowColor(ReadColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    drawer.SetHighColor(ReadColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    drawer.SetAntiAlias(ReadAntiAlias(attributes));
    drawer.SetPlotOrientation(IsVertical(attributes) ? CGUISurfaceColorMapDrawer::kVertical
                                                     : CGUISurfaceColorMapDrawer::kHorizontal);
    drawer.SetSampleRate(Containers::GetFloatAttribute(attributes, "sample_rate", 1.0f));
    ApplySizeAttributes(drawer, attributes);
    ok = ExposeExtraPixels(*m_pModelFactory, IdOf(attributes), drawer,
                           &CGUISurfaceColorMapDrawer::GetXExtraPixels,
                           &CGUISurfaceColorMapDrawer::GetYExtraPixels, drawer.GetExtraPixelsEvent()) &&
         ok;
    return AttachWidget(map, attributes, false, false, true, true, true) && ok;
}

} // namespace Corvel::AppEngine
