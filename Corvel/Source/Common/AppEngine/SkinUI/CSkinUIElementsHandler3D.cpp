/*
 * Builds the 3D part of a skin: a viewer, and inside it curves, colour surfaces, grids and
 * scripted objects, each set up from its element's attributes. The open elements form a stack,
 * m_Objects3D, on which every start pushes exactly one entry, null when the element was skipped,
 * so that its end can pop one without knowing what happened. The nearest non-null entry is the
 * parent of the next object, and m_LastSibling3D is the object last closed on the current level,
 * which settles the drawing order. Elements with an id also publish their settings as properties;
 * those take their defaults from the object's getters, so values are set first and exposed
 * afterwards.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/IAppScriptEngine.h"
#include "AppEngine/SkinUI/C3DGLScriptObject.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ParamWidgetAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TCommand.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/GUIWidgets/C3DColorSurface.h"
#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "DataModel/GUIWidgets/C3DGrid.h"
#include "DataModel/GUIWidgets/C3DXYZCurves.h"
#include "DataModel/GUIWidgets/CGUI3DObjectViewer.h"

#include <climits>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using DataModel::GUIWidgets::C3DColorSurface;
using DataModel::Objects::CParamInfo;
using GUI::OpenGL::C3DObjectBase;
using GUI::OpenGL::CGUI3DObjectViewer;
using GUI::OpenGL::COpenGLWidget;
using GUI::OpenGL::I3DObject;
using ParamWidgetAttributes::IdOf;

constexpr const char* kOutsideViewer = "Cannot create 3D Object outside of a 3D Viewer";

// The current value becomes the default, so the object has to hold its attribute value before this
// runs. Callers fill in this range first and read the skin's own metadata into the same info
// afterwards.
void MakeRealPropertyInfo(CParamInfo& info, double min, double max, double current)
{
    info.SetValueType(DataModel::Objects::kParamReal);
    info.SetMinValue(min);
    info.SetMaxValue(max);
    info.SetDefaultValue(current);
}

// One camera value of the view as "<id>.<property>"; the mouse edits it in the view's
// own capture, and the view's event follows every change.
struct SCameraValue
{
    // Serves twice: joined to the id for the property path, and as the attribute name when the
    // metadata is read.
    const char* property;
    float (COpenGLWidget::*get)() const;
    void (COpenGLWidget::*set)(float);
    // Called when the wrapper is made, which receives the address of the provider returned.
    Core::IEventProvider& (COpenGLWidget::*changed)();
    // The lower bound also sorts the rows: StartView3D takes a row that starts at -180 for a
    // rotation, so a translation must not use that bound.
    double min;
    double max;
};

// The range of tz, -20 to 0, contains the -2 that StartView3D uses when the skin gives no
// distance.
constexpr SCameraValue kCameraValues[] = {
    {"transform.rx", &COpenGLWidget::GetRx, &COpenGLWidget::SetRx, &COpenGLWidget::GetRxChangedEvent, -180, 180},
    {"transform.ry", &COpenGLWidget::GetRy, &COpenGLWidget::SetRy, &COpenGLWidget::GetRyChangedEvent, -180, 180},
    {"transform.rz", &COpenGLWidget::GetRz, &COpenGLWidget::SetRz, &COpenGLWidget::GetRzChangedEvent, -180, 180},
    {"transform.tx", &COpenGLWidget::GetTx, &COpenGLWidget::SetTx, &COpenGLWidget::GetTxChangedEvent, -10, 10},
    {"transform.ty", &COpenGLWidget::GetTy, &COpenGLWidget::SetTy, &COpenGLWidget::GetTyChangedEvent, -10, 10},
    {"transform.tz", &COpenGLWidget::GetTz, &COpenGLWidget::SetTz, &COpenGLWidget::GetTzChangedEvent, -20, 0},
};

} // namespace

// ---------------------------------------------------------------- 3D views

I3DObject* CSkinUIElementsHandler::GetCurrent3DObject() const
{
    // Skipped elements hold null: their content goes where theirs would have gone.
    for (auto open = m_Objects3D.rbegin(); open != m_Objects3D.rend(); ++open)
        if (*open != nullptr)
            return *open;
    // With no real element open, the parent is whatever the base state supplies; null from here
    // means there is no 3D viewer around the element.
    return m_BaseState.object3D;
}

// Failures of single properties are gathered in ok and reported at the end, while the viewer is
// still attached. Just a nested viewer or a failed allocation abandons the element.
bool CSkinUIElementsHandler::StartView3D(const Attributes& attributes)
{
    // Runs ahead of every return, so one style level has been pushed by the time either
    // AbandonWidget or the attach call is reached.
    PushInheritedStyle(attributes, false);
    CSkinModelFactory& factory = GetModelFactory();
    if (GetCurrent3DObject() != nullptr)
    {
        factory.LogError("Cannot instantiate a 3D viewer within another");
        // EndView3D pops one entry for this element as for any other. The outer object stays the
        // current one, so objects inside the refused viewer are added to the outer viewer.
        m_Objects3D.push_back(nullptr);
        return AbandonWidget(attributes);
    }
    // The root is made first because the viewer takes it in its constructor.
    auto* root = new (std::nothrow) GUI::OpenGL::C3DCompositeObject;
    auto* viewer = root != nullptr ? new (std::nothrow) CGUI3DObjectViewer(root) : nullptr;
    if (viewer == nullptr)
    {
        // Reached when either allocation failed. After the first failure root is null and the
        // delete does nothing; after the second no viewer exists that could have taken the root.
        delete root;
        // There is no outer object on this path, so the 3D elements inside find no parent and are
        // skipped as well.
        m_Objects3D.push_back(nullptr);
        return AbandonWidget(attributes);
    }
    m_Objects3D.push_back(root);
    // The root's level starts without siblings. The outer value needs no saving, since End3DObject
    // replaces it with the object it closes.
    m_LastSibling3D = nullptr;

    viewer->SetXRatio(Containers::GetFloatAttribute(attributes, "x_ratio", 1.0f));
    viewer->SetYRatio(Containers::GetFloatAttribute(attributes, "y_ratio", 1.0f));
    viewer->SetZRatio(Containers::GetFloatAttribute(attributes, "z_ratio", 1.0f));
    const float tx = Containers::GetFloatAttribute(attributes, "transform.tx", 0.0f);
    const float ty = Containers::GetFloatAttribute(attributes, "transform.ty", 0.0f);
    const float tz = Containers::GetFloatAttribute(attributes, "transform.tz", -2.0f);
    const float rx = Containers::GetFloatAttribute(attributes, "transform.rx", 0.0f);
    const float ry = Containers::GetFloatAttribute(attributes, "transform.ry", 0.0f);
    const float rz = Containers::GetFloatAttribute(attributes, "transform.rz", 0.0f);
    viewer->SetDefaultTx(tx);
    viewer->SetDefaultTy(ty);
    viewer->SetDefaultTz(tz);
    viewer->SetDefaultRx(rx);
    viewer->SetDefaultRy(ry);
    viewer->SetDefaultRz(rz);
    // Has to come after the six default setters and before the properties below, which ask the
    // getters for the camera values in force.
    viewer->ResetView();
    ApplySizeAttributes(*viewer, attributes);
    // Concerns the six camera values; the ratios and driver texts are not made persistent by it.
    const bool persistent = Containers::IsAttributeTrue(attributes, "persistent_viewpoint");

    bool ok = true;
    if (const char* id = IdOf(attributes))
    {
        // The member pointers in both tables belong to COpenGLWidget, so the wrappers are typed on
        // that base and need the viewer as one.
        COpenGLWidget& view = *viewer;
        using CRatioParam = TParamPropertyWrapper<COpenGLWidget, float>;
        // A smaller SCameraValue: the ratios share one range, 0 to 1, and are wrapped without an
        // event or a capture.
        struct SRatio
        {
            const char* property;
            float (COpenGLWidget::*get)() const;
            void (COpenGLWidget::*set)(float);
        };
        for (const SRatio& ratio : {SRatio{"x_ratio", &COpenGLWidget::GetXRatio, &COpenGLWidget::SetXRatio},
                                    SRatio{"y_ratio", &COpenGLWidget::GetYRatio, &COpenGLWidget::SetYRatio},
                                    SRatio{"z_ratio", &COpenGLWidget::GetZRatio, &COpenGLWidget::SetZRatio}})
        {
            // The call stands left of the && so that it runs even when ok is already false. With
            // the operands swapped, one failed property would keep all later ones from being
            // exposed.
            ok = ExposeProperty(
                     factory, PropertyPath(id, ratio.property),
                     [&] { return new (std::nothrow) CRatioParam(&view, ratio.get, ratio.set); },
                     [&](CParamInfo& info)
                     {
                         // The default is read back from the viewer and not taken from the
                         // attribute, so it agrees with what the setter really stored.
                         MakeRealPropertyInfo(info, 0.0, 1.0, (view.*ratio.get)());
                         return factory.ReadObjectMetadataFor(info, attributes, ratio.property);
                     }) &&
                 ok;
        }
        // One capture serves the whole view and is registered once, before the loop that hands its
        // address to each of the six camera wrappers.
        if (m_pSkinUI != nullptr)
            m_pSkinUI->AddCapture(&view.GetCapture());
        for (const SCameraValue& value : kCameraValues)
        {
            const std::string path = PropertyPath(id, value.property);
            // The exact comparison of doubles is sound here: both sides are the whole number -180,
            // which a double holds exactly.
            const bool rotation = value.min == -180;
            ok = ExposeProperty(
                     factory, path,
                     [&]
                     {
                         // Unlike the ratios, camera values change without going through the
                         // property, so the wrapper also needs the event that tells of a change
                         // and the capture under which it happens.
                         return new (std::nothrow) CRatioParam(&view, value.get, value.set, &(view.*value.changed)(),
                                                               &view.GetCapture());
                     },
                     [&](CParamInfo& info)
                     {
                         MakeRealPropertyInfo(info, value.min, value.max, (view.*value.get)());
                         // Rotations and translations read their settings through different calls:
                         // transform.rx, with a minimum of -180, takes the first, and
                         // transform.tz, with -20, the second.
                         return rotation ? factory.ReadObjectMetadataFor(info, attributes, value.property)
                                         : factory.ReadParamInfo(info, attributes, value.property);
                     }) &&
                 ok;
            // The check comes first, so a path not reported as required is not made persistent
            // even when the skin asks for a persistent viewpoint.
            if (persistent && IsObjectRequired(factory, path.c_str()))
                factory.RequirePersistent(path.c_str());
        }
        using CDriverText = TConstStringPropertyWrapper<GUI::OpenGL::COpenGLWidgetBase>;
        using Getter = const char* (GUI::OpenGL::COpenGLWidgetBase::*)() const;
        // These getters are declared one class further down, in COpenGLWidgetBase, hence a second
        // reference and a wrapper type of its own.
        GUI::OpenGL::COpenGLWidgetBase& base = *viewer;
        for (const auto& [property, getter] :
             {std::pair<const char*, Getter>{"vendor", &GUI::OpenGL::COpenGLWidgetBase::GetGLVendor},
              std::pair<const char*, Getter>{"renderer", &GUI::OpenGL::COpenGLWidgetBase::GetGLRenderer},
              std::pair<const char*, Getter>{"version", &GUI::OpenGL::COpenGLWidgetBase::GetGLVersion}})
        {
            // The getter is captured by an explicit copy because a structured binding cannot
            // simply be captured by reference in C++17. The second callback has nothing to add to
            // the description and just reports success.
            ok = ExposeProperty(
                     factory, PropertyPath(id, property),
                     [&, getter = getter] { return new (std::nothrow) CDriverText(&base, getter); },
                     [](DataModel::Objects::CStringInfo&) { return true; }) &&
                 ok;
        }
    }
    // Both this call and the attach call are left operands, so each runs whatever failed before; a
    // viewer with a bad property still appears in its container.
    ok = NativeWidgetAttributes(*viewer, attributes, true) && ok;
    return AttachNativeWidget(viewer, attributes, false, true, true, true, true) && ok;
}

// Closes the two levels that StartView3D opened, the 3D entry and the widget. End3DObject returns
// true on every path, so the result is that of EndWidget alone.
bool CSkinUIElementsHandler::EndView3D()
{
    End3DObject();
    return EndWidget();
}

// Makes the closed object the reference for its next sibling. With siblings A, a skipped B, and C:
// A closes and becomes the last sibling, B pops a null and changes nothing, and C is then added
// relative to A.
bool CSkinUIElementsHandler::End3DObject()
{
    // An end without a matching start is ignored and counts as success.
    if (m_Objects3D.empty())
        return true;
    I3DObject* closed = m_Objects3D.back();
    m_Objects3D.pop_back();
    // A skipped element leaves its level's order as it was.
    if (closed != nullptr)
        m_LastSibling3D = closed;
    return true;
}

// Takes charge of the object: it goes to the parent, or is deleted here if there is none. A null
// result means that the object is gone and that the null entry is already pushed, so the caller
// must neither use the object nor push again.
I3DObject* CSkinUIElementsHandler::Open3DObject(C3DObjectBase* object)
{
    I3DObject* parent = GetCurrent3DObject();
    if (parent == nullptr || object == nullptr)
    {
        // Covers a missing parent and a failed allocation alike; in the latter case the pointer is
        // null and the delete has no effect.
        delete object;
        m_Objects3D.push_back(nullptr);
        return nullptr;
    }
    // Each new sibling goes in front of the one closed before it: the skin's last
    // object is drawn first.
    parent->AddChild(object, m_LastSibling3D);
    // From here on the object is the parent for new elements, until End3DObject pops it.
    m_Objects3D.push_back(object);
    // The reference belongs to the level just left; kept, it would be offered to this object's
    // AddChild, although it is no child of this object.
    m_LastSibling3D = nullptr;
    return object;
}

// A parent is needed before anything is made; false, with the element skipped, without.
bool CSkinUIElementsHandler::Has3DParent()
{
    if (GetCurrent3DObject() != nullptr)
        return true;
    GetModelFactory().LogError(kOutsideViewer);
    // Pushed here so that the callers just return. A second push in a caller would leave one entry
    // behind when the element ends.
    m_Objects3D.push_back(nullptr);
    return false;
}

// The common opening of curves, surfaces and grids. Null means the element was skipped and its
// stack entry is in place. The flag attributesRead is written just when an object was opened, so
// callers give it a starting value.
template <class Object>
Object* CSkinUIElementsHandler::Start3DObject(const Attributes& attributes, bool& attributesRead)
{
    if (!Has3DParent())
        return nullptr;
    auto* object = new (std::nothrow) Object;
    // A failed allocation needs no check of its own: Open3DObject takes the null and records the
    // element as skipped.
    if (Open3DObject(object) == nullptr)
        return nullptr;
    // A failure here does not close the object again; it stays in the scene, and the caller hands
    // the failure on in its result.
    attributesRead = Read3DObjectAttributes(*object, attributes);
    return object;
}

// Applies opacity, visibility and position to every object, then exposes the first two if the
// element has an id. The position is not exposed, so it is fixed once the skin is loaded, as far
// as properties go.
bool CSkinUIElementsHandler::Read3DObjectAttributes(C3DObjectBase& object, const Attributes& attributes)
{
    object.SetOpacity(Containers::GetFloatAttribute(attributes, "opacity", 1.0f));
    // Asks for an explicit false instead of a true, so an object without the attribute is shown.
    object.SetVisible(!Containers::IsAttributeFalse(attributes, "visible"));
    const float position[3] = {Containers::GetFloatAttribute(attributes, "x_position", 0.0f),
                               Containers::GetFloatAttribute(attributes, "y_position", 0.0f),
                               Containers::GetFloatAttribute(attributes, "z_position", 0.0f)};
    object.SetPosition(position);

    const char* id = IdOf(attributes);
    if (id == nullptr)
        return true;
    CSkinModelFactory& factory = GetModelFactory();
    using COpacityParam = TParamPropertyWrapper<C3DObjectBase, float>;
    // Kept in a variable so that a failure does not stop "visible" from being exposed; the two
    // results meet in the return below.
    bool ok = ExposeProperty(
        factory, PropertyPath(id, "opacity"),
        [&] { return new (std::nothrow) COpacityParam(&object, &C3DObjectBase::GetOpacity, &C3DObjectBase::SetOpacity); },
        [&](CParamInfo& info)
        {
            MakeRealPropertyInfo(info, 0.0, 1.0, object.GetOpacity());
            return factory.ReadObjectMetadataFor(info, attributes, "opacity");
        });
    using CVisibleParam = TParamPropertyWrapper<C3DObjectBase, bool>;
    return ExposeProperty(
               factory, PropertyPath(id, "visible"),
               [&] { return new (std::nothrow) CVisibleParam(&object, &C3DObjectBase::IsVisible, &C3DObjectBase::SetVisible); },
               [&](CParamInfo& info)
               {
                   MakeSwitchPropertyInfo(info, "false;true", object.IsVisible());
                   return factory.ReadObjectMetadataFor(info, attributes, "visible");
               }) &&
           ok;
}

// Falls back to solid for a missing or unknown style, without a message.
std::int32_t CSkinUIElementsHandler::ReadDrawStyle(const Attributes& attributes)
{
    if (Containers::GetAttributeEquals(attributes, "draw_style", "points"))
        return C3DColorSurface::kPoints;
    if (Containers::GetAttributeEquals(attributes, "draw_style", "wireframe"))
        return C3DColorSurface::kWireframe;
    return C3DColorSurface::kSolid;
}

bool CSkinUIElementsHandler::StartXYCurves3D(const Attributes& attributes)
{
    // Holds no result yet; Start3DObject overwrites it once the object is open.
    bool ok = false;
    auto* curves = Start3DObject<DataModel::GUIWidgets::C3DXYZCurves>(attributes, ok);
    if (curves == nullptr)
        return false;
    // The curve object has a viewer for each coordinate. The prefixes "x_curve." and "y_curve."
    // keep their axis settings apart within the one element.
    ConnectCurveViewer("x_curve_id", curves->GetXCurveViewer(), attributes, nullptr);
    ok = ReadCurveViewerAxes(curves->GetXCurveViewer(), attributes, "x_curve.") && ok;
    ConnectCurveViewer("y_curve_id", curves->GetYCurveViewer(), attributes, nullptr);
    ok = ReadCurveViewerAxes(curves->GetYCurveViewer(), attributes, "y_curve.") && ok;
    // The element pushes no style of its own, so the fallback is the text colour in force around
    // it.
    curves->SetColor(Containers::GetColorAttribute(attributes, "color", Core::CColor::FromRGB(GetCurrentTextColor())));
    curves->SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", 1024));

    const char* id = IdOf(attributes);
    if (id == nullptr)
        return ok;
    using DataModel::GUIWidgets::C3DXYZCurves;
    using CCountParam = TParamPropertyWrapper<C3DXYZCurves, std::int32_t>;
    CSkinModelFactory& factory = GetModelFactory();
    return ExposeProperty(
               factory, PropertyPath(id, "positions_count"),
               [&]
               {
                   return new (std::nothrow)
                       CCountParam(curves, &C3DXYZCurves::GetPositionsCount, &C3DXYZCurves::SetPositionsCount);
               },
               [&](CParamInfo& info)
               {
                   // Set after positions_count was applied, so the default is the count the object
                   // reports; without the attribute 1024 was passed to it.
                   MakeIntegerPropertyInfo(info, 0.0, INT_MAX, curves->GetPositionsCount(), nullptr);
                   return factory.ReadParamInfo(info, attributes, "positions_count");
               }) &&
           ok;
}

bool CSkinUIElementsHandler::StartColorSurface3D(const Attributes& attributes)
{
    bool ok = false;
    auto* surface = Start3DObject<C3DColorSurface>(attributes, ok);
    if (surface == nullptr)
        return false;
    // The surface comes through a queued or direct connection by id, while the colours and style
    // below belong to the object and are set at once.
    ConnectSurfaceViewer("surface_id", surface->GetSurfaceViewer(), attributes, nullptr);
    ok = ReadSurfaceViewerAxes(surface->GetSurfaceViewer(), attributes, nullptr) && ok;
    surface->SetLowColor(Containers::GetColorAttribute(attributes, "low_color", Core::CColor(0, 0, 0)));
    surface->SetHighColor(Containers::GetColorAttribute(attributes, "high_color", Core::CColor(255, 255, 255)));
    // Must precede the exposure below, where GetDrawStyle supplies the default.
    surface->SetDrawStyle(ReadDrawStyle(attributes));

    const char* id = IdOf(attributes);
    if (id == nullptr)
        return ok;
    using CStyleParam = TParamPropertyWrapper<C3DColorSurface, std::int32_t>;
    CSkinModelFactory& factory = GetModelFactory();
    // Every style the attribute gives can be read back and chosen again, points too.
    return ExposeProperty(
               factory, PropertyPath(id, "draw_style"),
               [&]
               {
                   return new (std::nothrow)
                       CStyleParam(surface, &C3DColorSurface::GetDrawStyle, &C3DColorSurface::SetDrawStyle);
               },
               [&](CParamInfo& info)
               {
                   info.SetValueType(DataModel::Objects::kParamInteger);
                   // The range runs from points to solid and the texts below follow the same
                   // order. A new style has to be placed in the constants, this range, the texts
                   // and ReadDrawStyle together.
                   info.SetMinValue(C3DColorSurface::kPoints);
                   info.SetMaxValue(C3DColorSurface::kSolid);
                   info.SetDefaultValue(surface->GetDrawStyle());
                   // If memory runs out the property is still exposed, just without texts for its
                   // values.
                   if (auto* texts = new (std::nothrow) DataModel::Objects::CEnumToText("points;wireframe;solid", 0))
                       info.SetValueToText(texts, true);
                   return factory.ReadObjectMetadataFor(info, attributes, "draw_style");
               }) &&
           ok;
}

// Configures three axes and exposes nothing beyond what every 3D object has.
bool CSkinUIElementsHandler::StartGrid3D(const Attributes& attributes)
{
    bool ok = false;
    auto* grid = Start3DObject<DataModel::GUIWidgets::C3DGrid>(attributes, ok);
    if (grid == nullptr)
        return false;
    // Holds a reference, so the calls in the loop write straight into the grid's own
    // configurations and not into copies.
    struct SAxis
    {
        const char* prefix;
        DataModel::Controls::CParamViewerConfig& config;
    };
    for (const SAxis& axis :
         {SAxis{"x_", grid->GetXConfig()}, SAxis{"y_", grid->GetYConfig()}, SAxis{"z_", grid->GetZConfig()}})
    {
        ok = ReadParamViewerConfig(axis.config, attributes, axis.prefix) && ok;
        ConnectParamInfo("param_info_id", axis.config, attributes, axis.prefix);
    }
    return ok;
}

// Does not go through Start3DObject, because the object needs its render command at construction
// and two more reasons to skip the element have to be tested first. Each early return leaves
// exactly one null on the stack.
bool CSkinUIElementsHandler::StartGLObject3D(const Attributes& attributes)
{
    if (!Has3DParent())
        return false;
    CSkinModelFactory& factory = GetModelFactory();
    IAppScriptEngine* engine = factory.GetScriptEngine();
    if (engine == nullptr)
    {
        // Without scripts the skin still loads, only without the scripted objects.
        factory.LogWarning("no script engine available, cannot use script.");
        m_Objects3D.push_back(nullptr);
        return true;
    }
    // Counted as a mistake in the skin, hence an error and false, whereas the missing engine above
    // is a condition the skin can live with and returns true.
    if (Core::IsEmptyString(attributes.GetValue("render_script")))
    {
        factory.LogError("render_script attribute is empty");
        m_Objects3D.push_back(nullptr);
        return false;
    }
    Core::ICommand* command = CreateRenderCommand(*engine, attributes, "OpenGL");
    auto* object = new (std::nothrow) C3DGLScriptObject(command);
    if (Open3DObject(object) == nullptr)
        return false;
    const bool ok = Read3DObjectAttributes(*object, attributes);
    // The model forgets the command before it goes, so the object stops drawing first.
    factory.GetModel()->AddDisconnectable(object, 0);
    // Lets the skin ask for a redraw by id. It is not part of the result, which speaks for the
    // attributes alone.
    ExposeInvalidateAction(IdOf(attributes), new (std::nothrow) Core::TCommand<C3DGLScriptObject>(
                                                 object, &C3DGLScriptObject::Invalidate));
    return ok;
}

} // namespace Corvel::AppEngine
