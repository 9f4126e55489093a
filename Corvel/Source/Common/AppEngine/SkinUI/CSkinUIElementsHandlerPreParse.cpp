#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/TArgReturnCommand.h"

#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using Attributes = Containers::IConstNamedAttributes;
using Rule = void (*)(CSkinModelFactory&, const Attributes&);

// An absent attribute marks nothing.
void RequireList(CSkinModelFactory& factory, const Attributes& attributes, const char* name)
{
    if (const char* list = attributes.GetValue(name))
        factory.RequireObjects(list);
}

// What scripts name is also what they may reach.
void RequireScriptObjects(CSkinModelFactory& factory, const Attributes& attributes)
{
    const char* list = attributes.GetValue("requires");
    if (list == nullptr)
        return;
    factory.RequireObjects(list);
    if (ISkinModelExposure* exposed = factory.GetExposedPaths())
        factory.RequireObjects(list, exposed);
}

void RequirePrefixed(CSkinModelFactory& factory, const Attributes& attributes, const char* const* prefixes,
                     const char* name)
{
    for (; *prefixes != nullptr; ++prefixes)
        factory.RequireFromAttribute(attributes, (std::string(*prefixes) + name).c_str());
}

void WidgetRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    RequireList(factory, attributes, "drag_source_ids");
    RequireList(factory, attributes, "drop_target_ids");
    // A drop target, even one that names nothing, is enabled only while the skin lives.
    if (attributes.GetValue("drop_target_ids") != nullptr)
    {
        if (ISkinModelExposure* required = factory.GetRequiredObjects())
            required->Require("alive");
        RequireList(factory, attributes, "dropped_file_name_string_ids");
        RequireList(factory, attributes, "dropped_file_path_string_ids");
    }
}

void CanvasRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    RequireScriptObjects(factory, attributes);
    WidgetRule(factory, attributes);
}

template <const char* Name>
void OneIdentifierRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    factory.RequireFromAttribute(attributes, Name);
    WidgetRule(factory, attributes);
}

constexpr char kStringId[] = "string_id";
constexpr char kParamId[] = "param_id";
constexpr char kParamInfoId[] = "param_info_id";
constexpr char kCurveId[] = "curve_id";
constexpr char kSurfaceId[] = "surface_id";

// The parameter controls that may name a right-click action to run instead of the reset.
void ParamControlRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    factory.RequireFromAttribute(attributes, "right_click_action_id");
    OneIdentifierRule<kParamId>(factory, attributes);
}

void PadRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    static const char* const prefixes[] = {"x_", "y_", "z_", nullptr};
    RequirePrefixed(factory, attributes, prefixes, "param_id");
    WidgetRule(factory, attributes);
}

void ZoomPadRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    for (const char* name : {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id",
                             "y_offset_param_id"})
        factory.RequireFromAttribute(attributes, name);
    WidgetRule(factory, attributes);
}

void GridRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    static const char* const prefixes[] = {"x_", "y_", "z_", nullptr};
    RequirePrefixed(factory, attributes, prefixes, "param_info_id");
    WidgetRule(factory, attributes);
}

void XYCurvesRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    static const char* const prefixes[] = {"x_", "y_", nullptr};
    RequirePrefixed(factory, attributes, prefixes, "curve_id");
    WidgetRule(factory, attributes);
}

void ActionRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    for (const char* name : {"action_id", "action", "right_click_action_id"})
        factory.RequireFromAttribute(attributes, name);
    WidgetRule(factory, attributes);
}

void MenuItemRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    ActionRule(factory, attributes);
    factory.RequireFromAttribute(attributes, "checked_param_id");
}

void FileSelectMenuRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    factory.RequireFromAttribute(attributes, "file_path_string_id");
    factory.RequireFromAttribute(attributes, "file_name_string_id");
}

void View3DRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    ISkinModelExposure* required = factory.GetRequiredObjects();
    if (id != nullptr && *id != '\0' && Containers::IsAttributeTrue(attributes, "persistent_viewpoint") &&
        required != nullptr)
    {
        for (const char* part : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx", ".transform.ry",
                                 ".transform.rz"})
            required->Require((std::string(id) + part).c_str());
    }
    WidgetRule(factory, attributes);
}

void ScriptObjectRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    RequireScriptObjects(factory, attributes);
}

class CPreParseRule : public CSkinParser::StartCommand
{
public:
    CPreParseRule(CSkinModelFactory& factory, Rule rule) : m_Factory(factory), m_Rule(rule) {}
    bool Execute(const Attributes& attributes) override
    {
        m_Rule(m_Factory, attributes);
        return true;
    }

private:
    CSkinModelFactory& m_Factory;
    Rule m_Rule;
};

struct CRuleEntry
{
    const char* name;
    Rule rule;
};

// In registration order. The sub-skin elements add their own rules.
const CRuleEntry kRules[] = {
    {"IMAGE_GROUP_BOX", WidgetRule},
    {"WINDOW", WidgetRule},
    {"WIDGET", WidgetRule},
    {"svg", WidgetRule},
    {"IMAGE", WidgetRule},
    {"CANVAS", CanvasRule},
    {"TEXT", OneIdentifierRule<kStringId>},
    {"TEXT_FIELD", OneIdentifierRule<kStringId>},
    {"TEXT_EDIT_BOX", OneIdentifierRule<kStringId>},
    {"TOOLTIP", OneIdentifierRule<kStringId>},
    {"IMAGE_PARAM_BUTTON", ParamControlRule},
    {"IMAGE_PARAM_TOGGLE_SWITCH", OneIdentifierRule<kParamId>},
    {"INVISIBLE_PARAM_TOGGLE_SWITCH", OneIdentifierRule<kParamId>},
    {"IMAGE_PARAM_SLIDER", OneIdentifierRule<kParamId>},
    {"INVISIBLE_PARAM_SLIDER", OneIdentifierRule<kParamId>},
    {"IMAGE_PARAM_METER", OneIdentifierRule<kParamId>},
    {"IMAGE_PARAM_LINEAR_METER", OneIdentifierRule<kParamId>},
    {"IMAGE_PARAM_KNOB", ParamControlRule},
    {"INVISIBLE_PARAM_KNOB", ParamControlRule},
    {"IMAGE_PARAM_MENU_BUTTON", ParamControlRule},
    {"INVISIBLE_PARAM_MENU_BUTTON", ParamControlRule},
    {"PARAM_TEXT", OneIdentifierRule<kParamId>},
    {"PARAM_TEXT_EDIT_BOX", OneIdentifierRule<kParamId>},
    {"INVISIBLE_PARAM_BUTTON", ParamControlRule},
    {"PARAM_TEXT_CONTROL", OneIdentifierRule<kParamId>},
    {"PARAM_TOOLTIP", OneIdentifierRule<kParamId>},
    {"SYSTEM_PARAM_CHECKBOX", OneIdentifierRule<kParamId>},
    {"SYSTEM_PARAM_DROPDOWN_LIST", OneIdentifierRule<kParamId>},
    {"XYZ_PARAM_SCRATCH_PAD", PadRule},
    {"XYZ_IMAGE_PARAM_JOYSTICK", PadRule},
    {"XYZ_PARAM_CLICK_PAD", PadRule},
    {"XY_PARAM_PAD", PadRule},
    {"XY_ZOOM_SELECT_PAD", ZoomPadRule},
    {"COLOR_SCALE", OneIdentifierRule<kParamInfoId>},
    {"RULER", OneIdentifierRule<kParamInfoId>},
    {"GRID", GridRule},
    {"GRID_3D", GridRule},
    {"CURVE_GRAPH", OneIdentifierRule<kCurveId>},
    {"CURVE_GRID", OneIdentifierRule<kCurveId>},
    {"CURVE_XSCALE", OneIdentifierRule<kCurveId>},
    {"CURVE_YSCALE", OneIdentifierRule<kCurveId>},
    {"CURVE_OVER_TIME_COLOR_MAP", OneIdentifierRule<kCurveId>},
    {"XY_CURVES_GRAPH", XYCurvesRule},
    {"XY_CURVES_3D", XYCurvesRule},
    {"SURFACE_COLORMAP_2DPLOT", OneIdentifierRule<kSurfaceId>},
    {"COLOR_SURFACE_3D", OneIdentifierRule<kSurfaceId>},
    {"IMAGE_ACTION_BUTTON", ActionRule},
    {"INVISIBLE_ACTION_BUTTON", ActionRule},
    {"SYSTEM_ACTION_BUTTON", ActionRule},
    {"MENU_ITEM", MenuItemRule},
    {"FILE_SELECT_MENU", FileSelectMenuRule},
    {"VIEW_3D", View3DRule},
    {"GL_OBJECT_3D", ScriptObjectRule},
};

} // namespace

void CSkinUIElementsHandler::PreParseWidgetRule(CSkinModelFactory& factory, const Attributes& attributes)
{
    WidgetRule(factory, attributes);
}

bool CSkinUIElementsHandler::RegisterPreParseElements()
{
    if (m_pParser == nullptr || m_pModelFactory == nullptr)
        return false;
    m_pModelFactory->RegisterPreParseTags();
    using Member = Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const Attributes&>;
    bool ok = m_pParser->RegisterElementStart(
        "TSKML_WIDGET", new (std::nothrow) Member(this, &CSkinUIElementsHandler::PreParseSubSkinWidget));
    ok = m_pParser->RegisterElementStart(
             "TSKML_WINDOW", new (std::nothrow) Member(this, &CSkinUIElementsHandler::PreParseSubSkinWindow)) &&
         ok;
    for (const CRuleEntry& entry : kRules)
        ok = m_pParser->RegisterElementStart(entry.name, new (std::nothrow) CPreParseRule(*m_pModelFactory, entry.rule)) &&
             ok;
    return RegisterCustomWidgetPreParseElements() && ok;
}

void CSkinUIElementsHandler::PreParseWidget(const Attributes& attributes)
{
    if (m_pModelFactory != nullptr)
        WidgetRule(*m_pModelFactory, attributes);
}

} // namespace Corvel::AppEngine
