/*
 * Loads the OpenGL library into a script engine, compares what it registers with the C++ header
 * and function table, and then runs scripts to see which calls get through. CGLCallLog supplies
 * the function table and records the calls. CGLSceneDrawing marks the time in which a scene is
 * drawn, and without it a script's calls do not reach the table. The fixture counts the engine's
 * contents before loading, so tests can step through the library's own entries. Some tests replace
 * table entries, to return chosen results or to model the stacks that COpenGLScriptScope must put
 * back.
 */
#include "AppEngineAngelScript/Libraries/OpenGLScriptLibrary.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppEngineAngelScript/Libraries/COpenGLScriptScope.h"
#include "DataModel/GUIWidgets/CGLSceneDrawing.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"
#include "Tests/Support/CGLCallLog.h"

using namespace Corvel;
using namespace Corvel::AngelScriptEngine;
using AS_NAMESPACE_QUALIFIER asIScriptEngine;
using Corvel::GUI::OpenGL::CGLSceneDrawing;
using Corvel::Test::CGLCallLog;

namespace
{

// What the engine holds: typedefs, global properties and global functions.
struct SRegistered
{
    // The engine numbers its entries from 0 in the order of registration, so a count taken before
    // the library is loaded is also the index of the library's first entry.
    AS_NAMESPACE_QUALIFIER asUINT typedefs, properties, functions;
};

// The braces fill the fields in the order they are declared, so the two orders must stay the same.
SRegistered Counted(const asIScriptEngine& engine)
{
    return {engine.GetTypedefCount(), engine.GetGlobalPropertyCount(), engine.GetGlobalFunctionCount()};
}

// An engine in the calling convention of the parameter, with the library loaded.
class OpenGLScriptLibrary : public ::testing::TestWithParam<bool>
{
protected:
    // Counts first and loads second, because the tests take everything from m_Before onwards for
    // the library's. A failed assertion here keeps the test's body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_Harness.initialised);
        m_Before = Counted(Engine());
        // The convention matters while functions are being registered, so it has to be set before
        // the library loads.
        ForceGenericCallingConvention(GetParam());
        const bool loaded = m_Harness.engine.LoadLibrary("OpenGL");
        // The switch takes no engine and so is not tied to this one. It is put back before the
        // result is asserted, because a failed ASSERT returns at once and would leave the next
        // tests with the generic convention.
        ForceGenericCallingConvention(false);
        ASSERT_TRUE(loaded);
    }

    // Refers to the engine owned by m_Harness, so the reference is good for as long as the fixture
    // lives.
    asIScriptEngine& Engine() { return *m_Harness.engine.GetEngine(); }

    // Runs the statements inside a 3D view's scene drawing, or outside it.
    bool RunDrawing(const std::string& code, bool drawing = true)
    {
        if (!drawing)
            return m_Harness.Run(code);
        // The drawing lasts as long as this object. The script has finished by the time the return
        // value exists, and only then is the object destroyed.
        CGLSceneDrawing scene;
        return m_Harness.Run(code);
    }

    Corvel::Test::CASEngineHarness m_Harness{false};
    // The counts from before the library was loaded, used both for differences and as the start of
    // the loops.
    SRegistered m_Before{};
    // One log for each test. Its table can be changed through the object, while the recorded calls
    // are read through static functions of the class.
    CGLCallLog m_Log;
};

// The suffix makes a failing test readable: false runs as Native and true as Generic.
INSTANTIATE_TEST_SUITE_P(CallingConventions, OpenGLScriptLibrary, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Generic" : "Native"; });

// The expected numbers are differences, so they do not depend on what the engine registers for
// itself.
TEST_P(OpenGLScriptLibrary, RegistersTheTypesConstantsAndFunctionsOfOpenGL)
{
    const SRegistered after = Counted(Engine());
    // The same 14 names are listed one by one in TypeNamesStandForTheirScriptTypes; a new alias
    // has to be added in both places.
    EXPECT_EQ(after.typedefs - m_Before.typedefs, 14u);
    // One more than the names in the table of ConstantsHoldMesasValues, which leaves out
    // GL_ALL_ATTRIB_BITS and checks it separately.
    EXPECT_EQ(after.properties - m_Before.properties, 572u);
    // Generic calls take at most six arguments: three functions take more.
    EXPECT_EQ(after.functions - m_Before.functions, GetParam() ? 184u : 187u);
}

// A type alias has no type id of its own in the engine; it carries the id of the type it stands
// for, and that id is compared here.
TEST_P(OpenGLScriptLibrary, TypeNamesStandForTheirScriptTypes)
{
    // The rows are in the order of registration, because row i is compared with the typedef at
    // m_Before.typedefs + i. Adding an alias in the middle of the library means adding it at the
    // same place here.
    const std::pair<const char*, const char*> aliases[] = {
        {"GLenum", "uint"},     {"GLboolean", "uint8"}, {"GLbitfield", "uint"}, {"GLbyte", "int8"},
        {"GLshort", "int16"},   {"GLint", "int"},       {"GLsizei", "int"},     {"GLubyte", "uint8"},
        {"GLushort", "uint16"}, {"GLuint", "uint"},     {"GLfloat", "float"},   {"GLclampf", "float"},
        {"GLdouble", "double"}, {"GLclampd", "double"},
    };
    for (std::size_t i = 0; i < std::size(aliases); ++i)
    {
        const auto* alias = Engine().GetTypedefByIndex(m_Before.typedefs + static_cast<unsigned>(i));
        // An index past the last typedef gives null, so a library with too few aliases stops here
        // instead of crashing on the next line.
        ASSERT_NE(alias, nullptr);
        EXPECT_STREQ(alias->GetName(), aliases[i].first);
        // Comparing ids ignores how a type is spelled: GLint and GLsizei must both have the id of
        // int, and GLenum that of uint.
        EXPECT_EQ(alias->GetTypedefTypeId(), Engine().GetTypeIdByDecl(aliases[i].second)) << aliases[i].first;
    }
}

// Compares each registered constant with the macro of the same name in the GL header this test is
// compiled with, so the numbers are not written out a second time.
TEST_P(OpenGLScriptLibrary, ConstantsHoldMesasValues)
{
// The preprocessor does not expand the operand of #, but it does expand the second use.
// C(GL_QUADS) therefore becomes the text GL_QUADS paired with its value 7.
#define C(name) {#name, name}
    // Keyed by name and not by value, since several constants share a value: GL_POINTS, GL_ZERO,
    // GL_FALSE and GL_NONE are all 0.
    const std::map<std::string, GLenum> expected = {
    C(GL_VERSION_1_1), C(GL_ACCUM), C(GL_LOAD), C(GL_RETURN), C(GL_MULT), C(GL_ADD), C(GL_NEVER),
    C(GL_LESS), C(GL_EQUAL), C(GL_LEQUAL), C(GL_GREATER), C(GL_NOTEQUAL), C(GL_GEQUAL), C(GL_ALWAYS),
    C(GL_CURRENT_BIT), C(GL_POINT_BIT), C(GL_LINE_BIT), C(GL_POLYGON_BIT), C(GL_POLYGON_STIPPLE_BIT),
    C(GL_PIXEL_MODE_BIT), C(GL_LIGHTING_BIT), C(GL_FOG_BIT), C(GL_DEPTH_BUFFER_BIT), C(GL_ACCUM_BUFFER_BIT),
    C(GL_STENCIL_BUFFER_BIT), C(GL_VIEWPORT_BIT), C(GL_TRANSFORM_BIT), C(GL_ENABLE_BIT),
    C(GL_COLOR_BUFFER_BIT), C(GL_HINT_BIT), C(GL_EVAL_BIT), C(GL_LIST_BIT), C(GL_TEXTURE_BIT),
    C(GL_SCISSOR_BIT), C(GL_POINTS), C(GL_LINES), C(GL_LINE_LOOP), C(GL_LINE_STRIP), C(GL_TRIANGLES),
    C(GL_TRIANGLE_STRIP), C(GL_TRIANGLE_FAN), C(GL_QUADS), C(GL_QUAD_STRIP), C(GL_POLYGON), C(GL_ZERO),
    C(GL_ONE), C(GL_SRC_COLOR), C(GL_ONE_MINUS_SRC_COLOR), C(GL_SRC_ALPHA), C(GL_ONE_MINUS_SRC_ALPHA),
    C(GL_DST_ALPHA), C(GL_ONE_MINUS_DST_ALPHA), C(GL_DST_COLOR), C(GL_ONE_MINUS_DST_COLOR),
    C(GL_SRC_ALPHA_SATURATE), C(GL_TRUE), C(GL_FALSE), C(GL_CLIP_PLANE0), C(GL_CLIP_PLANE1),
    C(GL_CLIP_PLANE2), C(GL_CLIP_PLANE3), C(GL_CLIP_PLANE4), C(GL_CLIP_PLANE5), C(GL_BYTE),
    C(GL_UNSIGNED_BYTE), C(GL_SHORT), C(GL_UNSIGNED_SHORT), C(GL_INT), C(GL_UNSIGNED_INT), C(GL_FLOAT),
    C(GL_2_BYTES), C(GL_3_BYTES), C(GL_4_BYTES), C(GL_DOUBLE), C(GL_NONE), C(GL_FRONT_LEFT),
    C(GL_FRONT_RIGHT), C(GL_BACK_LEFT), C(GL_BACK_RIGHT), C(GL_FRONT), C(GL_BACK), C(GL_LEFT), C(GL_RIGHT),
    C(GL_FRONT_AND_BACK), C(GL_AUX0), C(GL_AUX1), C(GL_AUX2), C(GL_AUX3), C(GL_NO_ERROR),
    C(GL_INVALID_ENUM), C(GL_INVALID_VALUE), C(GL_INVALID_OPERATION), C(GL_STACK_OVERFLOW),
    C(GL_STACK_UNDERFLOW), C(GL_OUT_OF_MEMORY), C(GL_2D), C(GL_3D), C(GL_3D_COLOR), C(GL_3D_COLOR_TEXTURE),
    C(GL_4D_COLOR_TEXTURE), C(GL_PASS_THROUGH_TOKEN), C(GL_POINT_TOKEN), C(GL_LINE_TOKEN),
    C(GL_POLYGON_TOKEN), C(GL_BITMAP_TOKEN), C(GL_DRAW_PIXEL_TOKEN), C(GL_COPY_PIXEL_TOKEN),
    C(GL_LINE_RESET_TOKEN), C(GL_EXP), C(GL_EXP2), C(GL_CW), C(GL_CCW), C(GL_COEFF), C(GL_ORDER),
    C(GL_DOMAIN), C(GL_CURRENT_COLOR), C(GL_CURRENT_INDEX), C(GL_CURRENT_NORMAL),
    C(GL_CURRENT_TEXTURE_COORDS), C(GL_CURRENT_RASTER_COLOR), C(GL_CURRENT_RASTER_INDEX),
    C(GL_CURRENT_RASTER_TEXTURE_COORDS), C(GL_CURRENT_RASTER_POSITION), C(GL_CURRENT_RASTER_POSITION_VALID),
    C(GL_CURRENT_RASTER_DISTANCE), C(GL_POINT_SMOOTH), C(GL_POINT_SIZE), C(GL_POINT_SIZE_RANGE),
    C(GL_POINT_SIZE_GRANULARITY), C(GL_LINE_SMOOTH), C(GL_LINE_WIDTH), C(GL_LINE_WIDTH_RANGE),
    C(GL_LINE_WIDTH_GRANULARITY), C(GL_LINE_STIPPLE), C(GL_LINE_STIPPLE_PATTERN), C(GL_LINE_STIPPLE_REPEAT),
    C(GL_LIST_MODE), C(GL_MAX_LIST_NESTING), C(GL_LIST_BASE), C(GL_LIST_INDEX), C(GL_POLYGON_MODE),
    C(GL_POLYGON_SMOOTH), C(GL_POLYGON_STIPPLE), C(GL_EDGE_FLAG), C(GL_CULL_FACE), C(GL_CULL_FACE_MODE),
    C(GL_FRONT_FACE), C(GL_LIGHTING), C(GL_LIGHT_MODEL_LOCAL_VIEWER), C(GL_LIGHT_MODEL_TWO_SIDE),
    C(GL_LIGHT_MODEL_AMBIENT), C(GL_SHADE_MODEL), C(GL_COLOR_MATERIAL_FACE), C(GL_COLOR_MATERIAL_PARAMETER),
    C(GL_COLOR_MATERIAL), C(GL_FOG), C(GL_FOG_INDEX), C(GL_FOG_DENSITY), C(GL_FOG_START), C(GL_FOG_END),
    C(GL_FOG_MODE), C(GL_FOG_COLOR), C(GL_DEPTH_RANGE), C(GL_DEPTH_TEST), C(GL_DEPTH_WRITEMASK),
    C(GL_DEPTH_CLEAR_VALUE), C(GL_DEPTH_FUNC), C(GL_ACCUM_CLEAR_VALUE), C(GL_STENCIL_TEST),
    C(GL_STENCIL_CLEAR_VALUE), C(GL_STENCIL_FUNC), C(GL_STENCIL_VALUE_MASK), C(GL_STENCIL_FAIL),
    C(GL_STENCIL_PASS_DEPTH_FAIL), C(GL_STENCIL_PASS_DEPTH_PASS), C(GL_STENCIL_REF),
    C(GL_STENCIL_WRITEMASK), C(GL_MATRIX_MODE), C(GL_NORMALIZE), C(GL_VIEWPORT),
    C(GL_MODELVIEW_STACK_DEPTH), C(GL_PROJECTION_STACK_DEPTH), C(GL_TEXTURE_STACK_DEPTH),
    C(GL_MODELVIEW_MATRIX), C(GL_PROJECTION_MATRIX), C(GL_TEXTURE_MATRIX), C(GL_ATTRIB_STACK_DEPTH),
    C(GL_CLIENT_ATTRIB_STACK_DEPTH), C(GL_ALPHA_TEST), C(GL_ALPHA_TEST_FUNC), C(GL_ALPHA_TEST_REF),
    C(GL_DITHER), C(GL_BLEND_DST), C(GL_BLEND_SRC), C(GL_BLEND), C(GL_LOGIC_OP_MODE), C(GL_INDEX_LOGIC_OP),
    C(GL_COLOR_LOGIC_OP), C(GL_AUX_BUFFERS), C(GL_DRAW_BUFFER), C(GL_READ_BUFFER), C(GL_SCISSOR_BOX),
    C(GL_SCISSOR_TEST), C(GL_INDEX_CLEAR_VALUE), C(GL_INDEX_WRITEMASK), C(GL_COLOR_CLEAR_VALUE),
    C(GL_COLOR_WRITEMASK), C(GL_INDEX_MODE), C(GL_RGBA_MODE), C(GL_DOUBLEBUFFER), C(GL_STEREO),
    C(GL_RENDER_MODE), C(GL_PERSPECTIVE_CORRECTION_HINT), C(GL_POINT_SMOOTH_HINT), C(GL_LINE_SMOOTH_HINT),
    C(GL_POLYGON_SMOOTH_HINT), C(GL_FOG_HINT), C(GL_TEXTURE_GEN_S), C(GL_TEXTURE_GEN_T),
    C(GL_TEXTURE_GEN_R), C(GL_TEXTURE_GEN_Q), C(GL_PIXEL_MAP_I_TO_I), C(GL_PIXEL_MAP_S_TO_S),
    C(GL_PIXEL_MAP_I_TO_R), C(GL_PIXEL_MAP_I_TO_G), C(GL_PIXEL_MAP_I_TO_B), C(GL_PIXEL_MAP_I_TO_A),
    C(GL_PIXEL_MAP_R_TO_R), C(GL_PIXEL_MAP_G_TO_G), C(GL_PIXEL_MAP_B_TO_B), C(GL_PIXEL_MAP_A_TO_A),
    C(GL_PIXEL_MAP_I_TO_I_SIZE), C(GL_PIXEL_MAP_S_TO_S_SIZE), C(GL_PIXEL_MAP_I_TO_R_SIZE),
    C(GL_PIXEL_MAP_I_TO_G_SIZE), C(GL_PIXEL_MAP_I_TO_B_SIZE), C(GL_PIXEL_MAP_I_TO_A_SIZE),
    C(GL_PIXEL_MAP_R_TO_R_SIZE), C(GL_PIXEL_MAP_G_TO_G_SIZE), C(GL_PIXEL_MAP_B_TO_B_SIZE),
    C(GL_PIXEL_MAP_A_TO_A_SIZE), C(GL_UNPACK_SWAP_BYTES), C(GL_UNPACK_LSB_FIRST), C(GL_UNPACK_ROW_LENGTH),
    C(GL_UNPACK_SKIP_ROWS), C(GL_UNPACK_SKIP_PIXELS), C(GL_UNPACK_ALIGNMENT), C(GL_PACK_SWAP_BYTES),
    C(GL_PACK_LSB_FIRST), C(GL_PACK_ROW_LENGTH), C(GL_PACK_SKIP_ROWS), C(GL_PACK_SKIP_PIXELS),
    C(GL_PACK_ALIGNMENT), C(GL_MAP_COLOR), C(GL_MAP_STENCIL), C(GL_INDEX_SHIFT), C(GL_INDEX_OFFSET),
    C(GL_RED_SCALE), C(GL_RED_BIAS), C(GL_ZOOM_X), C(GL_ZOOM_Y), C(GL_GREEN_SCALE), C(GL_GREEN_BIAS),
    C(GL_BLUE_SCALE), C(GL_BLUE_BIAS), C(GL_ALPHA_SCALE), C(GL_ALPHA_BIAS), C(GL_DEPTH_SCALE),
    C(GL_DEPTH_BIAS), C(GL_MAX_EVAL_ORDER), C(GL_MAX_LIGHTS), C(GL_MAX_CLIP_PLANES), C(GL_MAX_TEXTURE_SIZE),
    C(GL_MAX_PIXEL_MAP_TABLE), C(GL_MAX_ATTRIB_STACK_DEPTH), C(GL_MAX_MODELVIEW_STACK_DEPTH),
    C(GL_MAX_NAME_STACK_DEPTH), C(GL_MAX_PROJECTION_STACK_DEPTH), C(GL_MAX_TEXTURE_STACK_DEPTH),
    C(GL_MAX_VIEWPORT_DIMS), C(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH), C(GL_SUBPIXEL_BITS), C(GL_INDEX_BITS),
    C(GL_RED_BITS), C(GL_GREEN_BITS), C(GL_BLUE_BITS), C(GL_ALPHA_BITS), C(GL_DEPTH_BITS),
    C(GL_STENCIL_BITS), C(GL_ACCUM_RED_BITS), C(GL_ACCUM_GREEN_BITS), C(GL_ACCUM_BLUE_BITS),
    C(GL_ACCUM_ALPHA_BITS), C(GL_NAME_STACK_DEPTH), C(GL_AUTO_NORMAL), C(GL_MAP1_COLOR_4), C(GL_MAP1_INDEX),
    C(GL_MAP1_NORMAL), C(GL_MAP1_TEXTURE_COORD_1), C(GL_MAP1_TEXTURE_COORD_2), C(GL_MAP1_TEXTURE_COORD_3),
    C(GL_MAP1_TEXTURE_COORD_4), C(GL_MAP1_VERTEX_3), C(GL_MAP1_VERTEX_4), C(GL_MAP2_COLOR_4),
    C(GL_MAP2_INDEX), C(GL_MAP2_NORMAL), C(GL_MAP2_TEXTURE_COORD_1), C(GL_MAP2_TEXTURE_COORD_2),
    C(GL_MAP2_TEXTURE_COORD_3), C(GL_MAP2_TEXTURE_COORD_4), C(GL_MAP2_VERTEX_3), C(GL_MAP2_VERTEX_4),
    C(GL_MAP1_GRID_DOMAIN), C(GL_MAP1_GRID_SEGMENTS), C(GL_MAP2_GRID_DOMAIN), C(GL_MAP2_GRID_SEGMENTS),
    C(GL_TEXTURE_1D), C(GL_TEXTURE_2D), C(GL_FEEDBACK_BUFFER_POINTER), C(GL_FEEDBACK_BUFFER_SIZE),
    C(GL_FEEDBACK_BUFFER_TYPE), C(GL_SELECTION_BUFFER_POINTER), C(GL_SELECTION_BUFFER_SIZE),
    C(GL_TEXTURE_WIDTH), C(GL_TEXTURE_HEIGHT), C(GL_TEXTURE_INTERNAL_FORMAT), C(GL_TEXTURE_BORDER_COLOR),
    C(GL_TEXTURE_BORDER), C(GL_DONT_CARE), C(GL_FASTEST), C(GL_NICEST), C(GL_LIGHT0), C(GL_LIGHT1),
    C(GL_LIGHT2), C(GL_LIGHT3), C(GL_LIGHT4), C(GL_LIGHT5), C(GL_LIGHT6), C(GL_LIGHT7), C(GL_AMBIENT),
    C(GL_DIFFUSE), C(GL_SPECULAR), C(GL_POSITION), C(GL_SPOT_DIRECTION), C(GL_SPOT_EXPONENT),
    C(GL_SPOT_CUTOFF), C(GL_CONSTANT_ATTENUATION), C(GL_LINEAR_ATTENUATION), C(GL_QUADRATIC_ATTENUATION),
    C(GL_COMPILE), C(GL_COMPILE_AND_EXECUTE), C(GL_CLEAR), C(GL_AND), C(GL_AND_REVERSE), C(GL_COPY),
    C(GL_AND_INVERTED), C(GL_NOOP), C(GL_XOR), C(GL_OR), C(GL_NOR), C(GL_EQUIV), C(GL_INVERT),
    C(GL_OR_REVERSE), C(GL_COPY_INVERTED), C(GL_OR_INVERTED), C(GL_NAND), C(GL_SET), C(GL_EMISSION),
    C(GL_SHININESS), C(GL_AMBIENT_AND_DIFFUSE), C(GL_COLOR_INDEXES), C(GL_MODELVIEW), C(GL_PROJECTION),
    C(GL_TEXTURE), C(GL_COLOR), C(GL_DEPTH), C(GL_STENCIL), C(GL_COLOR_INDEX), C(GL_STENCIL_INDEX),
    C(GL_DEPTH_COMPONENT), C(GL_RED), C(GL_GREEN), C(GL_BLUE), C(GL_ALPHA), C(GL_RGB), C(GL_RGBA),
    C(GL_LUMINANCE), C(GL_LUMINANCE_ALPHA), C(GL_BITMAP), C(GL_POINT), C(GL_LINE), C(GL_FILL), C(GL_RENDER),
    C(GL_FEEDBACK), C(GL_SELECT), C(GL_FLAT), C(GL_SMOOTH), C(GL_KEEP), C(GL_REPLACE), C(GL_INCR),
    C(GL_DECR), C(GL_VENDOR), C(GL_RENDERER), C(GL_VERSION), C(GL_EXTENSIONS), C(GL_S), C(GL_T), C(GL_R),
    C(GL_Q), C(GL_MODULATE), C(GL_DECAL), C(GL_TEXTURE_ENV_MODE), C(GL_TEXTURE_ENV_COLOR),
    C(GL_TEXTURE_ENV), C(GL_EYE_LINEAR), C(GL_OBJECT_LINEAR), C(GL_SPHERE_MAP), C(GL_TEXTURE_GEN_MODE),
    C(GL_OBJECT_PLANE), C(GL_EYE_PLANE), C(GL_NEAREST), C(GL_LINEAR), C(GL_NEAREST_MIPMAP_NEAREST),
    C(GL_LINEAR_MIPMAP_NEAREST), C(GL_NEAREST_MIPMAP_LINEAR), C(GL_LINEAR_MIPMAP_LINEAR),
    C(GL_TEXTURE_MAG_FILTER), C(GL_TEXTURE_MIN_FILTER), C(GL_TEXTURE_WRAP_S), C(GL_TEXTURE_WRAP_T),
    C(GL_CLAMP), C(GL_REPEAT), C(GL_CLIENT_PIXEL_STORE_BIT), C(GL_CLIENT_VERTEX_ARRAY_BIT),
    C(GL_CLIENT_ALL_ATTRIB_BITS), C(GL_POLYGON_OFFSET_FACTOR), C(GL_POLYGON_OFFSET_UNITS),
    C(GL_POLYGON_OFFSET_POINT), C(GL_POLYGON_OFFSET_LINE), C(GL_POLYGON_OFFSET_FILL), C(GL_ALPHA4),
    C(GL_ALPHA8), C(GL_ALPHA12), C(GL_ALPHA16), C(GL_LUMINANCE4), C(GL_LUMINANCE8), C(GL_LUMINANCE12),
    C(GL_LUMINANCE16), C(GL_LUMINANCE4_ALPHA4), C(GL_LUMINANCE6_ALPHA2), C(GL_LUMINANCE8_ALPHA8),
    C(GL_LUMINANCE12_ALPHA4), C(GL_LUMINANCE12_ALPHA12), C(GL_LUMINANCE16_ALPHA16), C(GL_INTENSITY),
    C(GL_INTENSITY4), C(GL_INTENSITY8), C(GL_INTENSITY12), C(GL_INTENSITY16), C(GL_R3_G3_B2), C(GL_RGB4),
    C(GL_RGB5), C(GL_RGB8), C(GL_RGB10), C(GL_RGB12), C(GL_RGB16), C(GL_RGBA2), C(GL_RGBA4), C(GL_RGB5_A1),
    C(GL_RGBA8), C(GL_RGB10_A2), C(GL_RGBA12), C(GL_RGBA16), C(GL_TEXTURE_RED_SIZE),
    C(GL_TEXTURE_GREEN_SIZE), C(GL_TEXTURE_BLUE_SIZE), C(GL_TEXTURE_ALPHA_SIZE),
    C(GL_TEXTURE_LUMINANCE_SIZE), C(GL_TEXTURE_INTENSITY_SIZE), C(GL_PROXY_TEXTURE_1D),
    C(GL_PROXY_TEXTURE_2D), C(GL_TEXTURE_PRIORITY), C(GL_TEXTURE_RESIDENT), C(GL_TEXTURE_BINDING_1D),
    C(GL_TEXTURE_BINDING_2D), C(GL_VERTEX_ARRAY), C(GL_NORMAL_ARRAY), C(GL_COLOR_ARRAY), C(GL_INDEX_ARRAY),
    C(GL_TEXTURE_COORD_ARRAY), C(GL_EDGE_FLAG_ARRAY), C(GL_VERTEX_ARRAY_SIZE), C(GL_VERTEX_ARRAY_TYPE),
    C(GL_VERTEX_ARRAY_STRIDE), C(GL_NORMAL_ARRAY_TYPE), C(GL_NORMAL_ARRAY_STRIDE), C(GL_COLOR_ARRAY_SIZE),
    C(GL_COLOR_ARRAY_TYPE), C(GL_COLOR_ARRAY_STRIDE), C(GL_INDEX_ARRAY_TYPE), C(GL_INDEX_ARRAY_STRIDE),
    C(GL_TEXTURE_COORD_ARRAY_SIZE), C(GL_TEXTURE_COORD_ARRAY_TYPE), C(GL_TEXTURE_COORD_ARRAY_STRIDE),
    C(GL_EDGE_FLAG_ARRAY_STRIDE), C(GL_VERTEX_ARRAY_POINTER), C(GL_NORMAL_ARRAY_POINTER),
    C(GL_COLOR_ARRAY_POINTER), C(GL_INDEX_ARRAY_POINTER), C(GL_TEXTURE_COORD_ARRAY_POINTER),
    C(GL_EDGE_FLAG_ARRAY_POINTER), C(GL_V2F), C(GL_V3F), C(GL_C4UB_V2F), C(GL_C4UB_V3F), C(GL_C3F_V3F),
    C(GL_N3F_V3F), C(GL_C4F_N3F_V3F), C(GL_T2F_V3F), C(GL_T4F_V4F), C(GL_T2F_C4UB_V3F), C(GL_T2F_C3F_V3F),
    C(GL_T2F_N3F_V3F), C(GL_T2F_C4F_N3F_V3F), C(GL_T4F_C4F_N3F_V4F), C(GL_EXT_vertex_array), C(GL_EXT_bgra),
    C(GL_EXT_paletted_texture), C(GL_VERTEX_ARRAY_EXT), C(GL_NORMAL_ARRAY_EXT), C(GL_COLOR_ARRAY_EXT),
    C(GL_INDEX_ARRAY_EXT), C(GL_TEXTURE_COORD_ARRAY_EXT), C(GL_EDGE_FLAG_ARRAY_EXT),
    C(GL_VERTEX_ARRAY_SIZE_EXT), C(GL_VERTEX_ARRAY_TYPE_EXT), C(GL_VERTEX_ARRAY_STRIDE_EXT),
    C(GL_VERTEX_ARRAY_COUNT_EXT), C(GL_NORMAL_ARRAY_TYPE_EXT), C(GL_NORMAL_ARRAY_STRIDE_EXT),
    C(GL_NORMAL_ARRAY_COUNT_EXT), C(GL_COLOR_ARRAY_SIZE_EXT), C(GL_COLOR_ARRAY_TYPE_EXT),
    C(GL_COLOR_ARRAY_STRIDE_EXT), C(GL_COLOR_ARRAY_COUNT_EXT), C(GL_INDEX_ARRAY_TYPE_EXT),
    C(GL_INDEX_ARRAY_STRIDE_EXT), C(GL_INDEX_ARRAY_COUNT_EXT), C(GL_TEXTURE_COORD_ARRAY_SIZE_EXT),
    C(GL_TEXTURE_COORD_ARRAY_TYPE_EXT), C(GL_TEXTURE_COORD_ARRAY_STRIDE_EXT),
    C(GL_TEXTURE_COORD_ARRAY_COUNT_EXT), C(GL_EDGE_FLAG_ARRAY_STRIDE_EXT), C(GL_EDGE_FLAG_ARRAY_COUNT_EXT),
    C(GL_VERTEX_ARRAY_POINTER_EXT), C(GL_NORMAL_ARRAY_POINTER_EXT), C(GL_COLOR_ARRAY_POINTER_EXT),
    C(GL_INDEX_ARRAY_POINTER_EXT), C(GL_TEXTURE_COORD_ARRAY_POINTER_EXT), C(GL_EDGE_FLAG_ARRAY_POINTER_EXT),
    C(GL_BGR_EXT), C(GL_BGRA_EXT), C(GL_COLOR_INDEX1_EXT), C(GL_COLOR_INDEX2_EXT), C(GL_COLOR_INDEX4_EXT),
    C(GL_COLOR_INDEX8_EXT), C(GL_COLOR_INDEX12_EXT), C(GL_COLOR_INDEX16_EXT), C(GL_LOGIC_OP),
    C(GL_TEXTURE_COMPONENTS),
    };
#undef C
    const int uintType = Engine().GetTypeIdByDecl("uint");
    // Collects the names that were met, so that the end of the test can tell whether any expected
    // one is missing.
    std::set<std::string> seen;
    // Starts behind the properties the engine held before, so only the library's constants are
    // compared.
    for (auto i = m_Before.properties; i < Engine().GetGlobalPropertyCount(); ++i)
    {
        const char* name = nullptr;
        int typeId = 0;
        bool isConst = false;
        void* cell = nullptr;
        // The engine returns a negative number for an error, and the variables are filled in only
        // on success, so the test must not go on without this.
        ASSERT_GE(Engine().GetGlobalPropertyByIndex(i, &name, nullptr, &typeId, &isConst, nullptr, &cell), 0);
        seen.insert(name);
        EXPECT_TRUE(isConst) << name;
        // This also vouches for the read below: the cell is taken as a GLenum, which has the same
        // 32 bits as a script's uint.
        EXPECT_EQ(typeId, uintType) << name;
        // The engine hands out the address of the variable behind the constant, so the value is
        // read without running a script.
        const GLenum value = *static_cast<const GLenum*>(cell);
        // Kept out of the table because the registered value differs on purpose from the header's,
        // so the general comparison would fail.
        if (std::string(name) == "GL_ALL_ATTRIB_BITS")
        {
            // The low 20 bits, one per server attribute group; the header sets all 32.
            EXPECT_EQ(value, 0x000FFFFFu);
            continue;
        }
        const auto found = expected.find(name);
        // A name that is not in the table ends the test here, since the iterator must not be read
        // on the next line.
        ASSERT_NE(found, expected.end()) << name;
        EXPECT_EQ(value, found->second) << name;
    }
    // Together with the lookup in the loop this works both ways: each registered name is known,
    // and with equal numbers none of the known ones is missing. The 1 stands for
    // GL_ALL_ATTRIB_BITS, which is seen but not in the table.
    EXPECT_EQ(seen.size(), expected.size() + 1);
}

// The test before this one reads the cells from C++, while this one makes sure that a compiled
// script resolves the names and gets the same values.
TEST_P(OpenGLScriptLibrary, ScriptsSeeTheConstants)
{
    EXPECT_TRUE(m_Harness.Check("return GL_POINTS == 0 && GL_ZERO == 0 && GL_FALSE == 0 && GL_NONE == 0 && "
                                "GL_NO_ERROR == 0 && GL_TRUE == 1 && GL_QUADS == 7 && "
                                "GL_VERSION_1_1 == 1 && GL_EXT_bgra == 1;"));
    // Assigning to a constant is a compile error, so the script does not start and Run gives
    // false.
    EXPECT_FALSE(m_Harness.Run("GL_QUADS = 2;")) << "the constants are read-only";
}

// The number of arguments of every OpenGL entry point, by name.
std::map<std::string, AS_NAMESPACE_QUALIFIER asUINT> EntryPointArguments()
{
    // Filled by the macro below, one entry for each function of the table.
    std::map<std::string, AS_NAMESPACE_QUALIFIER asUINT> arguments;
// Takes the type of the table's member with this name and lets the template count its parameters.
// The expected numbers thus follow from the C++ declarations, and a changed signature changes them
// with it.
#define CORVEL_GL_ARGUMENTS(name) \
    arguments[#name] = Corvel::Test::Detail::TGLArguments<decltype(GUI::OpenGL::GLFunctions::name)>::kCount;
    // Applies the macro it is given to each name in the table's list, so a function added there is
    // covered without a change here.
    CORVEL_GL_FUNCTIONS(CORVEL_GL_ARGUMENTS)
#undef CORVEL_GL_ARGUMENTS
    return arguments;
}

// Checks that the script declaration of each function agrees with the entry point it stands for,
// in the number of arguments and in the type of the result.
TEST_P(OpenGLScriptLibrary, FunctionsTakeTheArgumentsOfTheirEntryPoints)
{
    const auto arguments = EntryPointArguments();
    // Only functions that give something back are listed; any other is expected to be void. The
    // types are the script's own, so GLenum and GLuint appear as uint and GLboolean as uint8.
    const std::map<std::string, std::string> returning = {
        {"glGenLists", "uint"}, {"glGetError", "uint"},  {"glIsEnabled", "uint8"},
        {"glIsList", "uint8"},  {"glIsTexture", "uint8"}, {"glRenderMode", "int"},
    };
    std::set<std::string> names;
    // Starts at the first function the library added, so the engine's own functions are not looked
    // up in the GL table.
    for (auto i = m_Before.functions; i < Engine().GetGlobalFunctionCount(); ++i)
    {
        const auto* function = Engine().GetGlobalFunctionByIndex(i);
        const std::string name = function->GetName();
        names.insert(name);
        const auto found = arguments.find(name);
        // Stops at a name without an entry point, because the next line reads through the
        // iterator.
        ASSERT_NE(found, arguments.end()) << name;
        EXPECT_EQ(function->GetParamCount(), found->second) << name;
        const auto result = returning.find(name);
        const int expectedType = Engine().GetTypeIdByDecl(result != returning.end() ? result->second.c_str() : "void");
        EXPECT_EQ(function->GetReturnTypeId(), expectedType) << name;
    }
    // A set holds each name once, so equal numbers mean that no function is registered in two
    // overloads.
    EXPECT_EQ(names.size(), Engine().GetGlobalFunctionCount() - m_Before.functions);
    // The three names checked first take more than six arguments and so exist only with native
    // calls. glCopyTexSubImage1D takes exactly six and is therefore there in both conventions.
    EXPECT_EQ(names.count("glCopyTexImage2D"), GetParam() ? 0u : 1u);
    EXPECT_EQ(names.count("glCopyTexImage1D"), GetParam() ? 0u : 1u);
    EXPECT_EQ(names.count("glCopyTexSubImage2D"), GetParam() ? 0u : 1u);
    EXPECT_EQ(names.count("glCopyTexSubImage1D"), 1u);
    EXPECT_EQ(names.count("glGetIntegerv"), 0u) << "no pointer reaches a script";
}

// Shows what the missing functions mean for a script author: with generic calls the name is
// unknown, so the script fails to compile instead of failing when it is called.
TEST_P(OpenGLScriptLibrary, ACopyOfEightArgumentsBuildsOnlyWithNativeCalls)
{
    EXPECT_EQ(RunDrawing("glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 4, 0);"), !GetParam());
    // The log outlives the drawing that RunDrawing opened, so the calls can still be read here. In
    // the generic case it is empty because the script did not run at all.
    EXPECT_EQ(CGLCallLog::Named("glCopyTexImage2D").size(), GetParam() ? 0u : 1u);
}

// The fixture has done the first load. By now the native convention is back in force, so in the
// Generic run a second registration could also add the three functions left out the first time.
TEST_P(OpenGLScriptLibrary, LoadingTwiceRegistersOnce)
{
    const SRegistered once = Counted(Engine());
    // A repeated load counts as a success, so a caller need not ask first whether the library is
    // there.
    EXPECT_TRUE(m_Harness.engine.LoadLibrary("OpenGL"));
    const SRegistered twice = Counted(Engine());
    EXPECT_EQ(twice.typedefs, once.typedefs);
    EXPECT_EQ(twice.properties, once.properties);
    EXPECT_EQ(twice.functions, once.functions);
    EXPECT_TRUE(m_Harness.Messages(0).empty());
}

// A script that draws outside a scene is not an error: it runs to its end and its calls are
// dropped. The same code is run both ways so that only the drawing makes the difference.
TEST_P(OpenGLScriptLibrary, CallsReachOpenGLOnlyWhileASceneIsDrawn)
{
    const std::string code = "glBegin(GL_TRIANGLES); glColor4f(1, 0.5, 0.25, 1); glVertex3d(1.5, -2, 3); "
                             "glEnd(); glRotated(90, 0, 0, 1);";
    // Run must succeed here although nothing may reach the table, which is why the result and the
    // log are checked separately.
    ASSERT_TRUE(RunDrawing(code, false));
    EXPECT_TRUE(CGLCallLog::Calls().empty());
    ASSERT_TRUE(RunDrawing(code, true));
    // The whole list is compared, so a call that is repeated, lost or out of order fails the test.
    EXPECT_EQ(CGLCallLog::Names(),
              std::vector<std::string>({"glBegin", "glColor4f", "glVertex3d", "glEnd", "glRotated"}));
    EXPECT_EQ(CGLCallLog::Calls()[0].args, std::vector<double>({GL_TRIANGLES}));
    // The log keeps arguments as doubles. 0.5 and 0.25 can be held exactly in a float, so they
    // come back equal after glColor4f; a value such as 0.1 would not.
    EXPECT_EQ(CGLCallLog::Calls()[1].args, std::vector<double>({1, 0.5, 0.25, 1}));
    EXPECT_EQ(CGLCallLog::Calls()[2].args, std::vector<double>({1.5, -2, 3}));
    // Index 4, because the entry before it belongs to glEnd, which has no arguments to compare.
    EXPECT_EQ(CGLCallLog::Calls()[4].args, std::vector<double>({90, 0, 0, 1}));
}

TEST_P(OpenGLScriptLibrary, ResultsComeBackToTheScript)
{
    // Entries of the table are plain function pointers, so a lambda put there must not capture
    // anything.
    m_Log.Table().glIsEnabled = [](GLenum capability) -> GLboolean { return capability == GL_BLEND ? 1 : 0; };
    // Adds 40 to the argument, so the expected 42 for glGenLists(2) can come out only if the 2
    // arrived and the result was passed back.
    m_Log.Table().glGenLists = [](GLsizei range) -> GLuint { return GLuint(range) + 40; };
    // Opened here by hand because the script goes through Check, whereas RunDrawing only wraps
    // Run.
    CGLSceneDrawing scene;
    EXPECT_TRUE(m_Harness.Check("uint8 on = glIsEnabled(GL_BLEND); uint8 off = glIsEnabled(GL_FOG); "
                                "return on == 1 && off == 0 && glGenLists(2) == 42;"));
}

// A script may ask for results at any time; outside a scene it gets 0, which for glGetError reads
// as no error.
TEST_P(OpenGLScriptLibrary, ResultsAreZeroOutsideASceneDrawing)
{
    // This function would answer 1, so the 0 the script sees proves that it was not asked.
    m_Log.Table().glIsEnabled = [](GLenum) -> GLboolean { return 1; };
    EXPECT_TRUE(m_Harness.Check("return glIsEnabled(GL_BLEND) == 0 && glGetError() == GL_NO_ERROR;"));
    EXPECT_TRUE(CGLCallLog::Calls().empty());
}

// The calls are accepted so that scripts using them still run, but the array is not switched on.
// With it enabled, glDrawArrays would read vertices through a pointer this script has not set.
TEST_P(OpenGLScriptLibrary, ClientArraysStayOff)
{
    ASSERT_TRUE(RunDrawing("glEnableClientState(GL_VERTEX_ARRAY); glDrawArrays(GL_TRIANGLES, 0, 3); "
                           "glArrayElement(0);"));
    // Only the enabling call is checked for; the two drawing calls merely have to run without an
    // exception.
    EXPECT_TRUE(CGLCallLog::Named("glEnableClientState").empty());
}

// One call with an array argument: the function, the parameter name, the number of elements in the
// array and whether the call must go through.
struct SArrayCase
{
    const char* function;
    const char* pname;
    // The length of the array, not the number of values OpenGL needs for the parameter.
    int values;
    bool accepted;
};

// OpenGL gets only a pointer and reads as many values as the parameter name calls for, so a short
// array would be read past its end. Colours and positions need 4 values, GL_SPOT_DIRECTION and
// GL_COLOR_INDEXES 3, and the cutoff, exponent and shininess 1. A longer array is fine, as the row
// with 5 values for GL_SPECULAR shows.
TEST_P(OpenGLScriptLibrary, LightAndMaterialArraysMustHoldWhatOpenGLReads)
{
    const SArrayCase cases[] = {
        {"glLightfv", "GL_POSITION", 1, false},       {"glLightfv", "GL_POSITION", 4, true},
        {"glLightfv", "GL_AMBIENT", 3, false},        {"glLightiv", "GL_DIFFUSE", 4, true},
        {"glLightfv", "GL_SPECULAR", 5, true},        {"glLightfv", "GL_SPOT_DIRECTION", 2, false},
        {"glLightiv", "GL_SPOT_DIRECTION", 3, true},  {"glLightfv", "GL_SPOT_CUTOFF", 1, true},
        {"glLightfv", "GL_SPOT_EXPONENT", 0, false},  {"glMaterialfv", "GL_EMISSION", 3, false},
        {"glMaterialiv", "GL_AMBIENT_AND_DIFFUSE", 4, true}, {"glMaterialfv", "GL_COLOR_INDEXES", 2, false},
        {"glMaterialiv", "GL_COLOR_INDEXES", 3, true}, {"glMaterialfv", "GL_SHININESS", 1, true},
        {"glMaterialfv", "GL_SHININESS", 0, false},
    };
    for (const SArrayCase& c : cases)
    {
        // Calls and messages are cleared for each row, so the counts and the first error below
        // belong to this row alone.
        CGLCallLog::Calls().clear();
        m_Harness.log.Clear();
        // The names ending in fv take floats and those ending in iv take integers, and the
        // script's array must have the matching element type.
        const bool floats = std::string(c.function).find("fv") != std::string::npos;
        // Fills the array with 2, 3, 4 and so on. For GL_SPOT_DIRECTION with 3 values through
        // glLightiv the script declares array<GLint> v, resizes it to 3, sets it to 2, 3, 4 and
        // calls glLightiv(GL_LIGHT0, GL_SPOT_DIRECTION, v).
        std::string code = std::string(floats ? "array<GLfloat> v;" : "array<GLint> v;") + " v.resize(" +
                           std::to_string(c.values) + "); for (uint i = 0; i < v.length(); ++i) v[i] = i + 2; " +
                           c.function + "(GL_LIGHT0, " + c.pname + ", v);";
        const std::string what = std::string(c.function) + " " + c.pname + " with " + std::to_string(c.values);
        EXPECT_EQ(RunDrawing(code), c.accepted) << what;
        const auto calls = CGLCallLog::Named(c.function);
        // Must be an ASSERT, because calls[0] is read below for the accepted rows.
        ASSERT_EQ(calls.size(), c.accepted ? 1u : 0u) << what;
        // The third recorded argument stands for the array. The first element was set to 2, so a
        // zeroed or wrong address would not pass.
        if (c.accepted)
            EXPECT_EQ(calls[0].args[2], 2.0) << what << ": the array's first element";
        else
        {
            // A refused call is an exception in the script, so it leaves an error message behind
            // instead of being dropped in silence.
            const auto errors = m_Harness.Messages(0);
            ASSERT_FALSE(errors.empty()) << what;
            EXPECT_NE(errors[0].find("Index out of bounds"), std::string::npos) << errors[0];
        }
    }
}

// The length is checked before the question whether a scene is being drawn. A script with too
// short an array therefore fails at once, and not only when it first runs inside a 3D view.
TEST_P(OpenGLScriptLibrary, APositionOfOneValueIsRefusedEvenOutsideADrawing)
{
    EXPECT_FALSE(RunDrawing("glLightfv(GL_LIGHT0, GL_POSITION, {1.0f});", false));
    EXPECT_FALSE(RunDrawing("glLightfv(GL_LIGHT0, GL_POSITION, {1.0f});", true));
    // Neither run may have passed the call on, not even the one inside a drawing.
    EXPECT_TRUE(CGLCallLog::Calls().empty());
}

// Matrix and attribute stacks as OpenGL keeps their depths, starting from the depths
// a 3D view has while it draws.
class CStackModel
{
public:
    // Replaces the stack functions in the log's table with ones that count. The state is static
    // because the entries are plain function pointers and cannot capture an object, so two models
    // at the same time would share their depths.
    explicit CStackModel(CGLCallLog& log)
    {
        // Static state outlives a test, so the mode and the depths are set anew for each model.
        Mode() = GL_MODELVIEW;
        // The modelview stack starts one deeper than the others. A clean-up that went down to 1,
        // rather than to the depth found at the start, would be noticed here.
        Depths() = {{GL_MODELVIEW, 2}, {GL_PROJECTION, 1}, {GL_TEXTURE, 1}, {kAttrib, 1}, {kClient, 1}};
        auto& table = log.Table();
        // A replaced entry has to note the call by itself; otherwise it would be missing from the
        // log that the tests read.
        table.glMatrixMode = [](GLenum mode) {
            Note("glMatrixMode", {double(mode)});
            Mode() = mode;
        };
        // As in OpenGL, a push or a pop works on the stack that the current matrix mode selects,
        // so the order of glMatrixMode and glPushMatrix decides which depth changes.
        table.glPushMatrix = [] {
            Note("glPushMatrix", {});
            ++Depths()[Mode()];
        };
        // Goes below the starting depth without complaint, which lets a test show that missing
        // levels are pushed back as well as extra ones popped.
        table.glPopMatrix = [] {
            Note("glPopMatrix", {});
            --Depths()[Mode()];
        };
        table.glPushAttrib = [](GLbitfield mask) {
            Note("glPushAttrib", {double(mask)});
            ++Depths()[kAttrib];
        };
        table.glPopAttrib = [] {
            Note("glPopAttrib", {});
            --Depths()[kAttrib];
        };
        table.glPushClientAttrib = [](GLbitfield) {
            Note("glPushClientAttrib", {});
            ++Depths()[kClient];
        };
        table.glPopClientAttrib = [] {
            Note("glPopClientAttrib", {});
            --Depths()[kClient];
        };
        // Answers the questions a clean-up needs: the current matrix mode and the five stack
        // depths. For any other name the lookup throws, so an unplanned query is not answered with
        // a made-up number. The query itself is not noted in the log.
        table.glGetIntegerv = [](GLenum name, GLint* value) {
            const std::map<GLenum, GLenum> stacks = {{GL_MODELVIEW_STACK_DEPTH, GL_MODELVIEW},
                                                     {GL_PROJECTION_STACK_DEPTH, GL_PROJECTION},
                                                     {GL_TEXTURE_STACK_DEPTH, GL_TEXTURE},
                                                     {GL_ATTRIB_STACK_DEPTH, kAttrib},
                                                     {GL_CLIENT_ATTRIB_STACK_DEPTH, kClient}};
            *value = name == GL_MATRIX_MODE ? GLint(Mode()) : Depths()[stacks.at(name)];
        };
    }

    // Keys for the two stacks that have no matrix mode of their own. They only have to differ from
    // each other and from the three matrix modes used as keys in the same map.
    static constexpr GLenum kAttrib = 1, kClient = 2;
    // Returns a reference to a function-local static, so a caller can assign to Mode() directly,
    // and no definition outside the class is needed.
    static GLenum& Mode()
    {
        static GLenum mode;
        return mode;
    }
    static std::map<GLenum, int>& Depths()
    {
        static std::map<GLenum, int> depths;
        return depths;
    }

private:
    static void Note(const char* name, std::vector<double> args) { CGLCallLog::Add(name, std::move(args)); }
};

// The script asks for two modelview pushes (2 to 4), a projection pop (1 to 0), two attribute
// pushes (1 to 3) and a texture push (1 to 2), and it leaves a list and a primitive open with the
// mode on GL_TEXTURE. The end of the scope has to undo it all, which takes pops on some stacks and
// a push on another.
TEST_P(OpenGLScriptLibrary, ARenderScriptLeavesNothingOpenAndTheStacksAsTheyWere)
{
    CStackModel stacks(m_Log);
    {
        CGLSceneDrawing scene;
        // Declared after the scene, so it is destroyed first. Its clean-up needs the drawing to be
        // still going on, and with the two lines swapped its calls would no longer be passed on.
        COpenGLScriptScope script;
        ASSERT_TRUE(m_Harness.Run("glNewList(1, GL_COMPILE); glBegin(GL_LINES); glVertex2i(0, 0); "
                                  "glPushMatrix(); glPushMatrix(); glMatrixMode(GL_PROJECTION); glPopMatrix(); "
                                  "glPushAttrib(GL_LIGHTING_BIT); glPushAttrib(GL_FOG_BIT); "
                                  "glMatrixMode(GL_TEXTURE); glPushMatrix();"));
        // Drops the script's own calls just before the scope ends, so that the log afterwards
        // holds only what the clean-up sent.
        CGLCallLog::Calls().clear();
    }
    const auto names = CGLCallLog::Names();
    ASSERT_GE(names.size(), 2u);
    // The primitive has to be closed first, because OpenGL refuses glEndList, like most other
    // calls, between glBegin and glEnd.
    EXPECT_EQ(names[0], "glEnd");
    EXPECT_EQ(names[1], "glEndList");
    // Compares the whole map, so one stack left too deep or too shallow is enough to fail.
    EXPECT_EQ(stacks.Depths(), (std::map<GLenum, int>{{GL_MODELVIEW, 2}, {GL_PROJECTION, 1}, {GL_TEXTURE, 1},
                                                       {CStackModel::kAttrib, 1}, {CStackModel::kClient, 1}}));
    // The clean-up has to change the mode to reach each matrix stack, so it must also put back the
    // one it found.
    EXPECT_EQ(stacks.Mode(), GLenum(GL_MODELVIEW));
}

// The clean-up must act on what is really open. An extra glEnd or glPopMatrix would be an error in
// OpenGL or would take away a level that belongs to the view.
TEST_P(OpenGLScriptLibrary, ARenderScriptThatClosesWhatItOpensIsLeftAlone)
{
    CStackModel stacks(m_Log);
    {
        CGLSceneDrawing scene;
        COpenGLScriptScope script;
        ASSERT_TRUE(m_Harness.Run("glBegin(GL_LINES); glVertex2i(0, 0); glVertex2i(1, 1); glEnd(); "
                                  "glEnable(GL_LIGHTING);"));
        // Cleared after the script, so the glEnd it sent itself does not count against the
        // clean-up.
        CGLCallLog::Calls().clear();
    }
    EXPECT_EQ(CGLCallLog::Named("glEnd").size(), 0u);
    EXPECT_EQ(CGLCallLog::Named("glEndList").size(), 0u);
    EXPECT_TRUE(CGLCallLog::Named("glPopMatrix").empty());
    EXPECT_TRUE(CGLCallLog::Named("glPushMatrix").empty());
    EXPECT_TRUE(CGLCallLog::Named("glDisable").empty()) << "state a script sets stays set";
}

// Uses neither the fixture nor an engine, since the scope can be tried without a script.
TEST(OpenGLScriptScope, DoesNothingOutsideASceneDrawing)
{
    CGLCallLog log;
    {
        COpenGLScriptScope script;
        // Pretends that a glBegin is open, so the end of the scope would have a reason to send
        // glEnd if a scene were being drawn.
        COpenGLScriptScope::SetPrimitiveOpen(true);
    }
    EXPECT_TRUE(CGLCallLog::Calls().empty());
    // The flag is static and outlives the scope object, so it is put back here to keep later tests
    // from starting with an open primitive.
    COpenGLScriptScope::SetPrimitiveOpen(false);
}

// Has a suite name of its own, because gtest does not let a plain TEST share its suite with a
// fixture class. The library belongs to the engine that loaded it, so a new engine must not know
// its functions.
TEST(OpenGLScriptLibraryEngines, ANewEngineStartsWithoutTheLibrary)
{
    Corvel::Test::CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    EXPECT_EQ(harness.engine.GetEngine()->GetGlobalFunctionByDecl("void glEnd (void) "), nullptr);
    // The name is unknown to this engine, so the script does not compile and Run gives false.
    EXPECT_FALSE(harness.Run("glEnd();"));
}

} // namespace
