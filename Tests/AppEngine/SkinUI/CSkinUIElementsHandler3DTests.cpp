/*
 * Checks how skin markup becomes a 3D view with a tree of objects, a camera and parameters that
 * can be found by name. Each test loads markup through a real handler, then reads the result from
 * the viewer and its root object, or from the model's parameters. Two rules run through the tests:
 * later siblings stand before earlier ones, and a failed element must leave the handler fit for
 * the next build. Names that a test looks up as parameters or actions are required before the
 * load.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CModelState.h"
#include "AppEngine/SkinUI/C3DGLScriptObject.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/IConstAction.h"
#include "DataModel/GUIWidgets/C3DColorSurface.h"
#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "DataModel/GUIWidgets/C3DGrid.h"
#include "DataModel/GUIWidgets/C3DXYZCurves.h"
#include "DataModel/GUIWidgets/CGUI3DObjectViewer.h"
#include "Tests/AppEngine/SkinUI/CLinkedSkinBuild.h"
#include "Tests/GUI/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace CT = Corvel::Test;
using DataModel::GUIWidgets::C3DColorSurface;
using GUI::OpenGL::C3DObjectBase;
using GUI::OpenGL::CGUI3DObjectViewer;

struct S3DSkin : CT::CLinkedSkinBuild
{
    // Used after the load, when the handler's effective context still names the viewer although
    // its element is closed. The result is null when that context's widget is of another kind.
    CGUI3DObjectViewer* Viewer() const { return dynamic_cast<CGUI3DObjectViewer*>(handler.GetEffectiveContext().widget); }
    const std::vector<GUI::OpenGL::I3DObject*>& Children(GUI::OpenGL::I3DObject* object)
    {
        // The method returns a reference, so the empty list must outlive the call. It serves a
        // null object as well as one of another type, since a dynamic_cast of null gives null.
        static const std::vector<GUI::OpenGL::I3DObject*> none;
        auto* base = dynamic_cast<C3DObjectBase*>(object);
        return base != nullptr ? base->GetChildren() : none;
    }
    const std::vector<GUI::OpenGL::I3DObject*>& RootObjects()
    {
        // Without a viewer this passes null on and gets the empty list, so a test fails on its
        // size check and does not crash.
        return Children(Viewer() != nullptr ? Viewer()->GetRoot() : nullptr);
    }
};

float XOf(GUI::OpenGL::I3DObject* object)
{
    auto* base = dynamic_cast<C3DObjectBase*>(object);
    // NAN is unequal to every number, so a missing object fails the comparison in the test that
    // asked for it.
    return base != nullptr ? base->GetPosition()[0] : NAN;
}

// The x positions 1, 2 and 3 mark the order in the markup. The viewer's root must hold them as 3,
// 2, 1: surface, curves, grid.
TEST(View3DElements, SiblingObjectsAreDrawnInTheReverseOrderOfTheSkin)
{
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    ASSERT_TRUE(skin.Load("<VIEW_3D width=\"100\" height=\"80\"><GRID_3D x_position=\"1\"/>"
                          "<XY_CURVES_3D x_position=\"2\"/><COLOR_SURFACE_3D x_position=\"3\"/></VIEW_3D>"))
        << ::testing::PrintToString(skin.Messages(0));
    const std::vector<GUI::OpenGL::I3DObject*>& objects = skin.RootObjects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_NE(dynamic_cast<C3DColorSurface*>(objects[0]), nullptr);
    EXPECT_NE(dynamic_cast<DataModel::GUIWidgets::C3DXYZCurves*>(objects[1]), nullptr);
    EXPECT_NE(dynamic_cast<DataModel::GUIWidgets::C3DGrid*>(objects[2]), nullptr);
    EXPECT_EQ(XOf(objects[0]), 3.0f);
    EXPECT_EQ(XOf(objects[2]), 1.0f);
}

// The reverse order holds at each level by itself. The root gets the last grid (9) and then the
// curves, and the curves get their own grids as 2, 1; the inner grids do not show up among the
// root's children.
TEST(View3DElements, AnObjectInsideAnotherBecomesItsChildInItsOwnOrder)
{
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    ASSERT_TRUE(skin.Load("<VIEW_3D><XY_CURVES_3D><GRID_3D x_position=\"1\"/><GRID_3D x_position=\"2\"/>"
                          "</XY_CURVES_3D><GRID_3D x_position=\"9\"/></VIEW_3D>"));
    const std::vector<GUI::OpenGL::I3DObject*>& objects = skin.RootObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(XOf(objects[0]), 9.0f);
    ASSERT_NE(dynamic_cast<DataModel::GUIWidgets::C3DXYZCurves*>(objects[1]), nullptr);
    const std::vector<GUI::OpenGL::I3DObject*>& inner = skin.Children(objects[1]);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_NE(dynamic_cast<DataModel::GUIWidgets::C3DGrid*>(inner[0]), nullptr);
    EXPECT_EQ(XOf(inner[0]), 2.0f);
    EXPECT_EQ(XOf(inner[1]), 1.0f);
}

// The attributes of one view and the camera they must give: the translation first, then the
// rotation about each axis.
struct SCameraCase
{
    const char* attributes;
    float tx, ty, tz, rx, ry, rz;
};

// An axis the markup leaves out keeps its own default, whatever the others are given. The second
// case sets x and z and leaves y at 0; the third sets y and two angles and leaves z at -2.
TEST(View3DElements, TheCameraStartsWhereTheTransformAttributesPutItAtMinusTwoInZByDefault)
{
    const SCameraCase cases[] = {
        {"", 0, 0, -2, 0, 0, 0},
        {"transform.tz=\"-5\" transform.tx=\"1.5\"", 1.5f, 0, -5, 0, 0, 0},
        {"transform.ry=\"30\" transform.rz=\"-45\" transform.ty=\"-1\"", 0, -1, -2, 0, 30, -45},
    };
    for (const SCameraCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        S3DSkin skin;
        ASSERT_TRUE(skin.ready);
        ASSERT_TRUE(skin.Load(std::string("<VIEW_3D ") + c.attributes + "/>"));
        CGUI3DObjectViewer* viewer = skin.Viewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_FLOAT_EQ(viewer->GetTx(), c.tx);
        EXPECT_FLOAT_EQ(viewer->GetTy(), c.ty);
        EXPECT_FLOAT_EQ(viewer->GetTz(), c.tz);
        EXPECT_NEAR(viewer->GetRx(), c.rx, 1e-4);
        EXPECT_NEAR(viewer->GetRy(), c.ry, 1e-4);
        EXPECT_NEAR(viewer->GetRz(), c.rz, 1e-4);
        // The right button's reset goes back to the skin's viewpoint.
        viewer->SetTz(-7);
        // The view is at -7 here, a value no case uses, so only a real reset brings back -2 or -5.
        viewer->ResetView();
        EXPECT_FLOAT_EQ(viewer->GetTz(), c.tz);
    }
}

// One spelling of the attribute, and whether the saved camera must come back with it.
struct SViewpointCase
{
    const char* attributes;
    bool transformRestored;
};

// Values are saved, overwritten and loaded again. With a persistent viewpoint the camera goes back
// to the saved six values; without it the camera stays at the zeros written in between. The ratio
// is saved as 0.25 and overwritten with 0.75, and must stay at 0.75 in every case.
TEST(View3DElements, APersistentViewpointComesBackWithTheSkinStateTheRatiosNever)
{
    const SViewpointCase cases[] = {
        {"persistent_viewpoint=\"true\"", true},
        {"persistent_viewpoint=\"1\"", true},
        {"", false},
    };
    const char* const transforms[] = {"v.transform.tx", "v.transform.ty", "v.transform.tz",
                                      "v.transform.rx", "v.transform.ry", "v.transform.rz"};
    // In the order of the names above. None is zero and none is the default of its axis, so a
    // restored value cannot be taken for an untouched one.
    const double saved[] = {1, -2, -3, 10, 20, -30};
    for (const SViewpointCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        S3DSkin skin;
        ASSERT_TRUE(skin.ready);
        // The names are put among the model's required objects before the load and are looked up
        // by the same names after it.
        for (const char* name : transforms)
            skin.Require(name);
        skin.Require("v.x_ratio");
        ASSERT_TRUE(skin.Load(std::string("<VIEW_3D id=\"v\" ") + c.attributes + "/>"))
            << ::testing::PrintToString(skin.Messages(0));
        for (int i = 0; i < 6; ++i)
        {
            ASSERT_NE(skin.Param(transforms[i]), nullptr) << transforms[i];
            skin.Param(transforms[i])->SetValue(saved[i]);
        }
        ASSERT_NE(skin.Param("v.x_ratio"), nullptr);
        skin.Param("v.x_ratio")->SetValue(0.25);
        // The state lives in memory only: it is filled from the model here and read back into the
        // same model below.
        CModelState state;
        skin.skin.GetModel().SaveStateTo(state, nullptr, false);
        for (const char* name : transforms)
            skin.Param(name)->SetValue(0);
        skin.Param("v.x_ratio")->SetValue(0.75);
        skin.skin.GetModel().LoadStateFrom(state);

        CGUI3DObjectViewer* viewer = skin.Viewer();
        ASSERT_NE(viewer, nullptr);
        const float camera[] = {viewer->GetTx(), viewer->GetTy(), viewer->GetTz(),
                                viewer->GetRx(), viewer->GetRy(), viewer->GetRz()};
        // The camera is read from the viewer and not from the parameters, so this also shows that
        // a loaded parameter reaches the view.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(camera[i], c.transformRestored ? saved[i] : 0.0, 1e-4) << transforms[i];
        EXPECT_FLOAT_EQ(viewer->GetXRatio(), 0.75f);
    }
}

// The markup changes only part of a range. For transform.tx it gives the default 3 and the maximum
// 4, while the minimum stays at -10; transform.tz is not mentioned and has -20 to 0 with -2 as its
// default.
TEST(View3DElements, TheViewsObjectsHaveTheirRangesAndDefaults)
{
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    for (const char* name : {"v.y_ratio", "v.transform.rx", "v.transform.tx", "v.transform.tz"})
        skin.Require(name);
    ASSERT_TRUE(skin.Load("<VIEW_3D id=\"v\" y_ratio=\"0.5\" transform.tx=\"3\" transform.tx.max=\"4\"/>"));
    struct SRange
    {
        const char* name;
        double min, max, defaultValue;
    };
    for (const SRange& r : {SRange{"v.y_ratio", 0, 1, 0.5}, SRange{"v.transform.rx", -180, 180, 0},
                            SRange{"v.transform.tx", -10, 4, 3}, SRange{"v.transform.tz", -20, 0, -2}})
    {
        SCOPED_TRACE(r.name);
        LookupKinds::IParam* param = skin.Param(r.name);
        ASSERT_NE(param, nullptr);
        EXPECT_DOUBLE_EQ(param->GetInfo().GetMinValue(), r.min);
        EXPECT_DOUBLE_EQ(param->GetInfo().GetMaxValue(), r.max);
        EXPECT_DOUBLE_EQ(param->GetInfo().GetDefaultValue(), r.defaultValue);
    }
    // The rotation follows the view.
    skin.Viewer()->SetRx(45);
    EXPECT_NEAR(skin.Param("v.transform.rx")->GetValue(), 45, 1e-4);
}

TEST(View3DElements, ContentBuiltLaterGoesIntoTheObjectInForceWhenItWasCaptured)
{
    // As a collection's items do: each build starts from the state the one before saved.
    GUI::OpenGL::C3DCompositeObject parent;
    // Declared after the parent and so destroyed before it: the parent outlives the handler that
    // is pointed at it.
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    CSkinUIElementsHandler::CHandlerState state = skin.handler.SaveState();
    // Only the object in force is replaced; the rest of the state is what the handler has for its
    // base cell. With a parent in force, a 3D object is accepted although no view surrounds it.
    state.object3D = &parent;
    for (const char* item : {"<GRID_3D x_position=\"1\"/>", "<GRID_3D x_position=\"2\"/>"})
    {
        SCOPED_TRACE(item);
        skin.handler.RestoreState(state);
        ASSERT_TRUE(skin.Build(item, CT::PicturePath(""))) << ::testing::PrintToString(skin.Messages(0));
        // The saved state carries the last sibling as well as the parent. The next build needs it
        // to put its object before the one already there: after the first pass the children are 1,
        // after the second 2, 1.
        state = skin.handler.SaveState();
        EXPECT_EQ(state.object3D, &parent);
        ASSERT_FALSE(parent.GetChildren().empty());
        EXPECT_EQ(state.lastSibling3D, parent.GetChildren().front());
    }
    ASSERT_EQ(parent.GetChildren().size(), 2u);
    EXPECT_EQ(XOf(parent.GetChildren()[0]), 2.0f);
    EXPECT_EQ(XOf(parent.GetChildren()[1]), 1.0f);
}

// Markup that must fail, and the first error it must log.
struct SFailureCase
{
    const char* markup;
    const char* error;
};

// There are three ways to fail: a view inside a view, directly or below an object; an object with
// no view around it; and a scripted object whose script is absent or empty. Each case ends by
// building good markup with the same handler, which works only if the failure left nothing open.
TEST(View3DElements, MisplacedViewsAndObjectsFailWithTheirErrorAndLeaveTheStacksBalanced)
{
    const SFailureCase cases[] = {
        {"<VIEW_3D><VIEW_3D/></VIEW_3D>", "Cannot instantiate a 3D viewer within another"},
        {"<VIEW_3D><GRID_3D><VIEW_3D><GRID_3D/></VIEW_3D></GRID_3D></VIEW_3D>",
         "Cannot instantiate a 3D viewer within another"},
        {"<GRID_3D/>", "Cannot create 3D Object outside of a 3D Viewer"},
        {"<XY_CURVES_3D><COLOR_SURFACE_3D/></XY_CURVES_3D>", "Cannot create 3D Object outside of a 3D Viewer"},
        {"<GL_OBJECT_3D render_script=\"glEnd();\"/>", "Cannot create 3D Object outside of a 3D Viewer"},
        {"<VIEW_3D><GL_OBJECT_3D/></VIEW_3D>", "render_script attribute is empty"},
        {"<VIEW_3D><GL_OBJECT_3D render_script=\"\"/></VIEW_3D>", "render_script attribute is empty"},
    };
    for (const SFailureCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        S3DSkin skin;
        ASSERT_TRUE(skin.ready);
        // Only the build is run, without the linking step, so the failure comes from the elements
        // themselves.
        EXPECT_FALSE(skin.Build(c.markup, CT::PicturePath("")));
        const std::vector<std::string> errors = skin.Messages(0);
        ASSERT_FALSE(errors.empty());
        // Only the first message is compared, so others may follow it.
        EXPECT_EQ(errors.front(), c.error);
        const CSkinUIElementsHandler::CStackDepths depths = skin.handler.GetStackDepths();
        // The sum covers four stacks at once: a failure here tells that something was left behind,
        // but not on which stack.
        EXPECT_EQ(depths.objects3D + depths.containers + depths.explicitContexts + depths.fonts, 0u);
        // What follows goes where it would have gone.
        EXPECT_TRUE(skin.Build("<VIEW_3D><GRID_3D/></VIEW_3D>", CT::PicturePath("")))
            << ::testing::PrintToString(skin.Messages(0));
    }
}

// The attribute as written in the markup, or nothing, and the style the surface must end up with.
struct SDrawStyleCase
{
    const char* attribute;
    std::int32_t style;
};

// A name that is not known, such as "dots", gives the solid style just as a missing attribute
// does, and the load still succeeds.
TEST(View3DElements, TheDrawStyleOfASurfaceReadsBackThroughItsObjectPointsIncluded)
{
    const SDrawStyleCase cases[] = {
        {"draw_style=\"points\"", C3DColorSurface::kPoints},
        {"draw_style=\"wireframe\"", C3DColorSurface::kWireframe},
        {"draw_style=\"solid\"", C3DColorSurface::kSolid},
        {"draw_style=\"dots\"", C3DColorSurface::kSolid},
        {"", C3DColorSurface::kSolid},
    };
    for (const SDrawStyleCase& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        S3DSkin skin;
        ASSERT_TRUE(skin.ready);
        skin.Require("s.draw_style");
        ASSERT_TRUE(skin.Load(std::string("<VIEW_3D><COLOR_SURFACE_3D id=\"s\" ") + c.attribute + "/></VIEW_3D>"));
        ASSERT_EQ(skin.RootObjects().size(), 1u);
        auto* surface = dynamic_cast<C3DColorSurface*>(skin.RootObjects()[0]);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->GetDrawStyle(), c.style);
        LookupKinds::IParam* style = skin.Param("s.draw_style");
        ASSERT_NE(style, nullptr);
        // The parameter's value is the style's own number, so the constants and the range of 0 to
        // 2 must be changed together.
        EXPECT_DOUBLE_EQ(style->GetValue(), c.style);
        EXPECT_DOUBLE_EQ(style->GetInfo().GetMinValue(), 0.0);
        EXPECT_DOUBLE_EQ(style->GetInfo().GetMaxValue(), 2.0);
        // Each style can be chosen back, points too.
        style->SetValue(0);
        EXPECT_EQ(surface->GetDrawStyle(), C3DColorSurface::kPoints);
    }
}

TEST(View3DElements, TheObjectAttributesSetOpacityVisibilityAndPositionAndExposeTheFirstTwo)
{
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    skin.Require("g.opacity");
    skin.Require("g.visible");
    ASSERT_TRUE(skin.Load("<VIEW_3D><GRID_3D id=\"g\" opacity=\"0.4\" visible=\"0\" x_position=\"1\" "
                          "y_position=\"2\" z_position=\"3\"/></VIEW_3D>"));
    ASSERT_EQ(skin.RootObjects().size(), 1u);
    auto* grid = dynamic_cast<C3DObjectBase*>(skin.RootObjects()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_FLOAT_EQ(grid->GetOpacity(), 0.4f);
    EXPECT_FALSE(grid->IsVisible());
    EXPECT_EQ(grid->GetPosition()[1], 2.0f);
    EXPECT_EQ(grid->GetPosition()[2], 3.0f);
    ASSERT_NE(skin.Param("g.opacity"), nullptr);
    ASSERT_NE(skin.Param("g.visible"), nullptr);
    // The opacity is held as a float, and 0.4 has no exact float, so the value read as a double is
    // compared with a tolerance.
    EXPECT_NEAR(skin.Param("g.opacity")->GetValue(), 0.4, 1e-6);
    // The markup hid the grid; writing the parameter must show it again, which proves that the
    // parameter drives the object and is not a copy of its first state.
    skin.Param("g.visible")->SetValue(1);
    EXPECT_TRUE(grid->IsVisible());
}

TEST(View3DElements, AScriptedObjectWithoutAScriptEngineIsLeftOutWithAWarningAndTheSkinLoads)
{
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    // The factory is taken away before the load, because the script is handled while the skin is
    // loaded.
    skin.skin.GetModel().SetScriptEngineFactory(nullptr);
    EXPECT_TRUE(skin.Load("<VIEW_3D><GRID_3D x_position=\"1\"/><GL_OBJECT_3D render_script=\"glEnd();\">"
                          "<GRID_3D x_position=\"2\"/></GL_OBJECT_3D><GRID_3D x_position=\"3\"/></VIEW_3D>"));
    EXPECT_TRUE(skin.Messages(0).empty()) << ::testing::PrintToString(skin.Messages(0));
    EXPECT_EQ(skin.Messages(1), std::vector<std::string>{"no script engine available, cannot use script."});
    // Its content goes where it would have gone, in the skin's reverse order.
    const std::vector<GUI::OpenGL::I3DObject*>& objects = skin.RootObjects();
    // The scripted object is missing but the grid inside it is not: it joins the root between its
    // neighbours, which gives 3, 2, 1.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(XOf(objects[0]), 3.0f);
    EXPECT_EQ(XOf(objects[1]), 2.0f);
    EXPECT_EQ(XOf(objects[2]), 1.0f);
}

// The counterpart of the test above: the model keeps its own script engine factory, so the object
// is made.
TEST(View3DElements, AScriptedObjectIsMadeWithItsInvalidateAction)
{
    S3DSkin skin;
    ASSERT_TRUE(skin.ready);
    skin.Require("o.Invalidate");
    ASSERT_TRUE(skin.Load("<VIEW_3D><GL_OBJECT_3D id=\"o\" render_script=\"glEnd();\"/></VIEW_3D>"))
        << ::testing::PrintToString(skin.Messages(0));
    ASSERT_EQ(skin.RootObjects().size(), 1u);
    EXPECT_NE(dynamic_cast<C3DGLScriptObject*>(skin.RootObjects()[0]), nullptr);
    auto* invalidate = skin.Find<DataModel::Objects::IConstAction>("o.Invalidate");
    ASSERT_NE(invalidate, nullptr);
    // The action is found under the object's id, as "o.Invalidate", but its own name does not
    // include the id.
    EXPECT_STREQ(invalidate->GetInfo().GetName(), "Invalidate");
}

} // namespace
} // namespace Corvel::AppEngine
