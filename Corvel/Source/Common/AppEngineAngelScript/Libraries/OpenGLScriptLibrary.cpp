/*
 * Exposes the OpenGL 1.1 functions and constants to AngelScript under their own names. A static
 * initializer hands the registration function to the script engine under the name "OpenGL"; when
 * it runs, it adds type aliases, then constants, then functions, because each later group is
 * declared in terms of the aliases. A script call lands in a small C++ wrapper, which checks that
 * a scene is being drawn and then calls through the shared GL function table. Wrappers that open
 * or close a primitive or display list also record this in COpenGLScriptScope. The four array
 * functions use a separate wrapper that checks the array's length first.
 */
#include "AppEngineAngelScript/Libraries/OpenGLScriptLibrary.h"

#include <angelscript/scriptarray.h>

#include <cstddef>
#include <string>
#include <type_traits>

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/Libraries/COpenGLScriptScope.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "AppEngineAngelScript/ScriptGenericCall.h"
#include "DataModel/GUIWidgets/CGLSceneDrawing.h"
#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::AngelScriptEngine
{

namespace
{

using AS_NAMESPACE_QUALIFIER asIScriptEngine;
using GUI::OpenGL::GLFunctions;

// The script declarations of the functions without a pointer parameter, in registration
// order; the four array functions come after them.
#define CORVEL_GL_SCRIPT_FUNCTIONS(X) \
    X(glAccum, "void glAccum (GLenum op, GLfloat value) ") \
    X(glAlphaFunc, "void glAlphaFunc (GLenum func, GLclampf ref) ") \
    X(glArrayElement, "void glArrayElement (GLint i) ") \
    X(glBegin, "void glBegin (GLenum mode) ") \
    X(glBindTexture, "void glBindTexture (GLenum target, GLuint texture) ") \
    X(glBlendFunc, "void glBlendFunc (GLenum sfactor, GLenum dfactor) ") \
    X(glCallList, "void glCallList (GLuint list) ") \
    X(glClear, "void glClear (GLbitfield mask) ") \
    X(glClearAccum, "void glClearAccum (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) ") \
    X(glClearColor, "void glClearColor (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) ") \
    X(glClearDepth, "void glClearDepth (GLclampd depth) ") \
    X(glClearIndex, "void glClearIndex (GLfloat c) ") \
    X(glClearStencil, "void glClearStencil (GLint s) ") \
    X(glColor3b, "void glColor3b (GLbyte red, GLbyte green, GLbyte blue) ") \
    X(glColor3d, "void glColor3d (GLdouble red, GLdouble green, GLdouble blue) ") \
    X(glColor3f, "void glColor3f (GLfloat red, GLfloat green, GLfloat blue) ") \
    X(glColor3i, "void glColor3i (GLint red, GLint green, GLint blue) ") \
    X(glColor3s, "void glColor3s (GLshort red, GLshort green, GLshort blue) ") \
    X(glColor3ub, "void glColor3ub (GLubyte red, GLubyte green, GLubyte blue) ") \
    X(glColor3ui, "void glColor3ui (GLuint red, GLuint green, GLuint blue) ") \
    X(glColor3us, "void glColor3us (GLushort red, GLushort green, GLushort blue) ") \
    X(glColor4b, "void glColor4b (GLbyte red, GLbyte green, GLbyte blue, GLbyte alpha) ") \
    X(glColor4d, "void glColor4d (GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha) ") \
    X(glColor4f, "void glColor4f (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) ") \
    X(glColor4i, "void glColor4i (GLint red, GLint green, GLint blue, GLint alpha) ") \
    X(glColor4s, "void glColor4s (GLshort red, GLshort green, GLshort blue, GLshort alpha) ") \
    X(glColor4ub, "void glColor4ub (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) ") \
    X(glColor4ui, "void glColor4ui (GLuint red, GLuint green, GLuint blue, GLuint alpha) ") \
    X(glColor4us, "void glColor4us (GLushort red, GLushort green, GLushort blue, GLushort alpha) ") \
    X(glColorMask, "void glColorMask (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) ") \
    X(glColorMaterial, "void glColorMaterial (GLenum face, GLenum mode) ") \
    X(glCopyPixels, "void glCopyPixels (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) ") \
    X(glCopyTexImage1D, "void glCopyTexImage1D (GLenum target, GLint level, GLenum internalformat" \
      ", GLint x, GLint y, GLsizei width, GLint border) ") \
    X(glCopyTexImage2D, "void glCopyTexImage2D (GLenum target, GLint level, GLenum internalformat" \
      ", GLint x, GLint y, GLsizei width, GLsizei height, GLint border) ") \
    X(glCopyTexSubImage1D, "void glCopyTexSubImage1D (GLenum target, GLint level, GLint xoffset" \
      ", GLint x, GLint y, GLsizei width) ") \
    X(glCopyTexSubImage2D, "void glCopyTexSubImage2D (GLenum target, GLint level, GLint xoffset" \
      ", GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) ") \
    X(glCullFace, "void glCullFace (GLenum mode) ") \
    X(glDeleteLists, "void glDeleteLists (GLuint list, GLsizei range) ") \
    X(glDepthFunc, "void glDepthFunc (GLenum func) ") \
    X(glDepthMask, "void glDepthMask (GLboolean flag) ") \
    X(glDepthRange, "void glDepthRange (GLclampd near_val, GLclampd far_val) ") \
    X(glDisable, "void glDisable (GLenum cap) ") \
    X(glDisableClientState, "void glDisableClientState (GLenum cap) ") \
    X(glDrawArrays, "void glDrawArrays (GLenum mode, GLint first, GLsizei count) ") \
    X(glDrawBuffer, "void glDrawBuffer (GLenum mode) ") \
    X(glEdgeFlag, "void glEdgeFlag (GLboolean flag) ") \
    X(glEnable, "void glEnable (GLenum cap) ") \
    X(glEnableClientState, "void glEnableClientState (GLenum cap) ") \
    X(glEnd, "void glEnd (void) ") \
    X(glEndList, "void glEndList (void) ") \
    X(glEvalCoord1d, "void glEvalCoord1d (GLdouble u) ") \
    X(glEvalCoord1f, "void glEvalCoord1f (GLfloat u) ") \
    X(glEvalCoord2d, "void glEvalCoord2d (GLdouble u, GLdouble v) ") \
    X(glEvalCoord2f, "void glEvalCoord2f (GLfloat u, GLfloat v) ") \
    X(glEvalMesh1, "void glEvalMesh1 (GLenum mode, GLint i1, GLint i2) ") \
    X(glEvalMesh2, "void glEvalMesh2 (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2) ") \
    X(glEvalPoint1, "void glEvalPoint1 (GLint i) ") \
    X(glEvalPoint2, "void glEvalPoint2 (GLint i, GLint j) ") \
    X(glFinish, "void glFinish (void) ") \
    X(glFlush, "void glFlush (void) ") \
    X(glFogf, "void glFogf (GLenum pname, GLfloat param) ") \
    X(glFogi, "void glFogi (GLenum pname, GLint param) ") \
    X(glFrontFace, "void glFrontFace (GLenum mode) ") \
    X(glFrustum, "void glFrustum (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top" \
      ", GLdouble near_val, GLdouble far_val) ") \
    X(glGenLists, "GLuint glGenLists (GLsizei range) ") \
    X(glGetError, "GLenum glGetError (void) ") \
    X(glHint, "void glHint (GLenum target, GLenum mode) ") \
    X(glIndexMask, "void glIndexMask (GLuint mask) ") \
    X(glIndexd, "void glIndexd (GLdouble c) ") \
    X(glIndexf, "void glIndexf (GLfloat c) ") \
    X(glIndexi, "void glIndexi (GLint c) ") \
    X(glIndexs, "void glIndexs (GLshort c) ") \
    X(glIndexub, "void glIndexub (GLubyte c) ") \
    X(glInitNames, "void glInitNames (void) ") \
    X(glIsEnabled, "GLboolean glIsEnabled (GLenum cap) ") \
    X(glIsList, "GLboolean glIsList (GLuint list) ") \
    X(glIsTexture, "GLboolean glIsTexture (GLuint texture) ") \
    X(glLightModelf, "void glLightModelf (GLenum pname, GLfloat param) ") \
    X(glLightModeli, "void glLightModeli (GLenum pname, GLint param) ") \
    X(glLightf, "void glLightf (GLenum light, GLenum pname, GLfloat param) ") \
    X(glLighti, "void glLighti (GLenum light, GLenum pname, GLint param) ") \
    X(glLineStipple, "void glLineStipple (GLint factor, GLushort pattern) ") \
    X(glLineWidth, "void glLineWidth (GLfloat width) ") \
    X(glListBase, "void glListBase (GLuint base) ") \
    X(glLoadIdentity, "void glLoadIdentity (void) ") \
    X(glLoadName, "void glLoadName (GLuint name) ") \
    X(glLogicOp, "void glLogicOp (GLenum opcode) ") \
    X(glMapGrid1d, "void glMapGrid1d (GLint un, GLdouble u1, GLdouble u2) ") \
    X(glMapGrid1f, "void glMapGrid1f (GLint un, GLfloat u1, GLfloat u2) ") \
    X(glMapGrid2d, "void glMapGrid2d (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1" \
      ", GLdouble v2) ") \
    X(glMapGrid2f, "void glMapGrid2f (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1" \
      ", GLfloat v2) ") \
    X(glMaterialf, "void glMaterialf (GLenum face, GLenum pname, GLfloat param) ") \
    X(glMateriali, "void glMateriali (GLenum face, GLenum pname, GLint param) ") \
    X(glMatrixMode, "void glMatrixMode (GLenum mode) ") \
    X(glNewList, "void glNewList (GLuint list, GLenum mode) ") \
    X(glNormal3b, "void glNormal3b (GLbyte nx, GLbyte ny, GLbyte nz) ") \
    X(glNormal3d, "void glNormal3d (GLdouble nx, GLdouble ny, GLdouble nz) ") \
    X(glNormal3f, "void glNormal3f (GLfloat nx, GLfloat ny, GLfloat nz) ") \
    X(glNormal3i, "void glNormal3i (GLint nx, GLint ny, GLint nz) ") \
    X(glNormal3s, "void glNormal3s (GLshort nx, GLshort ny, GLshort nz) ") \
    X(glOrtho, "void glOrtho (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top" \
      ", GLdouble near_val, GLdouble far_val) ") \
    X(glPassThrough, "void glPassThrough (GLfloat token) ") \
    X(glPixelStoref, "void glPixelStoref (GLenum pname, GLfloat param) ") \
    X(glPixelStorei, "void glPixelStorei (GLenum pname, GLint param) ") \
    X(glPixelTransferf, "void glPixelTransferf (GLenum pname, GLfloat param) ") \
    X(glPixelTransferi, "void glPixelTransferi (GLenum pname, GLint param) ") \
    X(glPixelZoom, "void glPixelZoom (GLfloat xfactor, GLfloat yfactor) ") \
    X(glPointSize, "void glPointSize (GLfloat size) ") \
    X(glPolygonMode, "void glPolygonMode (GLenum face, GLenum mode) ") \
    X(glPolygonOffset, "void glPolygonOffset (GLfloat factor, GLfloat units) ") \
    X(glPopAttrib, "void glPopAttrib (void) ") \
    X(glPopClientAttrib, "void glPopClientAttrib (void) ") \
    X(glPopMatrix, "void glPopMatrix (void) ") \
    X(glPopName, "void glPopName (void) ") \
    X(glPushAttrib, "void glPushAttrib (GLbitfield mask) ") \
    X(glPushClientAttrib, "void glPushClientAttrib (GLbitfield mask) ") \
    X(glPushMatrix, "void glPushMatrix (void) ") \
    X(glPushName, "void glPushName (GLuint name) ") \
    X(glRasterPos2d, "void glRasterPos2d (GLdouble x, GLdouble y) ") \
    X(glRasterPos2f, "void glRasterPos2f (GLfloat x, GLfloat y) ") \
    X(glRasterPos2i, "void glRasterPos2i (GLint x, GLint y) ") \
    X(glRasterPos2s, "void glRasterPos2s (GLshort x, GLshort y) ") \
    X(glRasterPos3d, "void glRasterPos3d (GLdouble x, GLdouble y, GLdouble z) ") \
    X(glRasterPos3f, "void glRasterPos3f (GLfloat x, GLfloat y, GLfloat z) ") \
    X(glRasterPos3i, "void glRasterPos3i (GLint x, GLint y, GLint z) ") \
    X(glRasterPos3s, "void glRasterPos3s (GLshort x, GLshort y, GLshort z) ") \
    X(glRasterPos4d, "void glRasterPos4d (GLdouble x, GLdouble y, GLdouble z, GLdouble w) ") \
    X(glRasterPos4f, "void glRasterPos4f (GLfloat x, GLfloat y, GLfloat z, GLfloat w) ") \
    X(glRasterPos4i, "void glRasterPos4i (GLint x, GLint y, GLint z, GLint w) ") \
    X(glRasterPos4s, "void glRasterPos4s (GLshort x, GLshort y, GLshort z, GLshort w) ") \
    X(glReadBuffer, "void glReadBuffer (GLenum mode) ") \
    X(glRectd, "void glRectd (GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2) ") \
    X(glRectf, "void glRectf (GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) ") \
    X(glRecti, "void glRecti (GLint x1, GLint y1, GLint x2, GLint y2) ") \
    X(glRects, "void glRects (GLshort x1, GLshort y1, GLshort x2, GLshort y2) ") \
    X(glRenderMode, "GLint glRenderMode (GLenum mode) ") \
    X(glRotated, "void glRotated (GLdouble angle, GLdouble x, GLdouble y, GLdouble z) ") \
    X(glRotatef, "void glRotatef (GLfloat angle, GLfloat x, GLfloat y, GLfloat z) ") \
    X(glScaled, "void glScaled (GLdouble x, GLdouble y, GLdouble z) ") \
    X(glScalef, "void glScalef (GLfloat x, GLfloat y, GLfloat z) ") \
    X(glScissor, "void glScissor (GLint x, GLint y, GLsizei width, GLsizei height) ") \
    X(glShadeModel, "void glShadeModel (GLenum mode) ") \
    X(glStencilFunc, "void glStencilFunc (GLenum func, GLint ref, GLuint mask) ") \
    X(glStencilMask, "void glStencilMask (GLuint mask) ") \
    X(glStencilOp, "void glStencilOp (GLenum fail, GLenum zfail, GLenum zpass) ") \
    X(glTexCoord1d, "void glTexCoord1d (GLdouble s) ") \
    X(glTexCoord1f, "void glTexCoord1f (GLfloat s) ") \
    X(glTexCoord1i, "void glTexCoord1i (GLint s) ") \
    X(glTexCoord1s, "void glTexCoord1s (GLshort s) ") \
    X(glTexCoord2d, "void glTexCoord2d (GLdouble s, GLdouble t) ") \
    X(glTexCoord2f, "void glTexCoord2f (GLfloat s, GLfloat t) ") \
    X(glTexCoord2i, "void glTexCoord2i (GLint s, GLint t) ") \
    X(glTexCoord2s, "void glTexCoord2s (GLshort s, GLshort t) ") \
    X(glTexCoord3d, "void glTexCoord3d (GLdouble s, GLdouble t, GLdouble r) ") \
    X(glTexCoord3f, "void glTexCoord3f (GLfloat s, GLfloat t, GLfloat r) ") \
    X(glTexCoord3i, "void glTexCoord3i (GLint s, GLint t, GLint r) ") \
    X(glTexCoord3s, "void glTexCoord3s (GLshort s, GLshort t, GLshort r) ") \
    X(glTexCoord4d, "void glTexCoord4d (GLdouble s, GLdouble t, GLdouble r, GLdouble q) ") \
    X(glTexCoord4f, "void glTexCoord4f (GLfloat s, GLfloat t, GLfloat r, GLfloat q) ") \
    X(glTexCoord4i, "void glTexCoord4i (GLint s, GLint t, GLint r, GLint q) ") \
    X(glTexCoord4s, "void glTexCoord4s (GLshort s, GLshort t, GLshort r, GLshort q) ") \
    X(glTexEnvf, "void glTexEnvf (GLenum target, GLenum pname, GLfloat param) ") \
    X(glTexEnvi, "void glTexEnvi (GLenum target, GLenum pname, GLint param) ") \
    X(glTexGend, "void glTexGend (GLenum coord, GLenum pname, GLdouble param) ") \
    X(glTexGenf, "void glTexGenf (GLenum coord, GLenum pname, GLfloat param) ") \
    X(glTexGeni, "void glTexGeni (GLenum coord, GLenum pname, GLint param) ") \
    X(glTexParameterf, "void glTexParameterf (GLenum target, GLenum pname, GLfloat param) ") \
    X(glTexParameteri, "void glTexParameteri (GLenum target, GLenum pname, GLint param) ") \
    X(glTranslated, "void glTranslated (GLdouble x, GLdouble y, GLdouble z) ") \
    X(glTranslatef, "void glTranslatef (GLfloat x, GLfloat y, GLfloat z) ") \
    X(glVertex2d, "void glVertex2d (GLdouble x, GLdouble y) ") \
    X(glVertex2f, "void glVertex2f (GLfloat x, GLfloat y) ") \
    X(glVertex2i, "void glVertex2i (GLint x, GLint y) ") \
    X(glVertex2s, "void glVertex2s (GLshort x, GLshort y) ") \
    X(glVertex3d, "void glVertex3d (GLdouble x, GLdouble y, GLdouble z) ") \
    X(glVertex3f, "void glVertex3f (GLfloat x, GLfloat y, GLfloat z) ") \
    X(glVertex3i, "void glVertex3i (GLint x, GLint y, GLint z) ") \
    X(glVertex3s, "void glVertex3s (GLshort x, GLshort y, GLshort z) ") \
    X(glVertex4d, "void glVertex4d (GLdouble x, GLdouble y, GLdouble z, GLdouble w) ") \
    X(glVertex4f, "void glVertex4f (GLfloat x, GLfloat y, GLfloat z, GLfloat w) ") \
    X(glVertex4i, "void glVertex4i (GLint x, GLint y, GLint z, GLint w) ") \
    X(glVertex4s, "void glVertex4s (GLshort x, GLshort y, GLshort z, GLshort w) ") \
    X(glViewport, "void glViewport (GLint x, GLint y, GLsizei width, GLsizei height) ")

// One row of the constant table below. The script engine is given the address of a row's value and
// not a copy, so the rows must stay at a fixed address for as long as an engine may run scripts.
// Keeping them in a namespace-level array meets this; building the rows in a local container would
// leave the engine with dangling addresses.
struct SConstant
{
    // The script name without a type, which the registration loop puts in front of it. Names must
    // be unique within the library, since a second global property with the same name is refused
    // by the engine. Values may repeat: GL_POINTS, GL_ZERO, GL_FALSE, GL_NONE and GL_NO_ERROR are
    // all 0, each in its own row.
    const char* name;
    // The memory that scripts read directly when they use the constant. It has to be a 32-bit
    // unsigned cell, because the script side sees it as uint through either alias; 0xFFFFFFFF for
    // GL_CLIENT_ALL_ATTRIB_BITS needs the full width. A narrower field type would make scripts
    // read the neighbouring bytes as part of the number.
    GLenum value;
    // Picks the alias in the script declaration: true gives GLbitfield, false gives GLenum. Both
    // aliases stand for uint, so the choice affects neither the value nor what a script may do
    // with it. GL_ALL_ATTRIB_BITS, for example, is false here and can still be passed to
    // glPushAttrib, whose parameter is a GLbitfield.
    bool bitfield;
};

// The constants, each in its own cell, in registration order. The attribute mask of all
// server bits keeps the 20 bits that OpenGL 1.1 defines.
const SConstant kConstants[] = {
    {"GL_VERSION_1_1", 0x00000001, false},
    {"GL_ACCUM", 0x00000100, false},
    {"GL_LOAD", 0x00000101, false},
    {"GL_RETURN", 0x00000102, false},
    {"GL_MULT", 0x00000103, false},
    {"GL_ADD", 0x00000104, false},
    {"GL_NEVER", 0x00000200, false},
    {"GL_LESS", 0x00000201, false},
    {"GL_EQUAL", 0x00000202, false},
    {"GL_LEQUAL", 0x00000203, false},
    {"GL_GREATER", 0x00000204, false},
    {"GL_NOTEQUAL", 0x00000205, false},
    {"GL_GEQUAL", 0x00000206, false},
    {"GL_ALWAYS", 0x00000207, false},
    {"GL_CURRENT_BIT", 0x00000001, true},
    {"GL_POINT_BIT", 0x00000002, true},
    {"GL_LINE_BIT", 0x00000004, true},
    {"GL_POLYGON_BIT", 0x00000008, true},
    {"GL_POLYGON_STIPPLE_BIT", 0x00000010, true},
    {"GL_PIXEL_MODE_BIT", 0x00000020, true},
    {"GL_LIGHTING_BIT", 0x00000040, true},
    {"GL_FOG_BIT", 0x00000080, true},
    {"GL_DEPTH_BUFFER_BIT", 0x00000100, true},
    {"GL_ACCUM_BUFFER_BIT", 0x00000200, true},
    {"GL_STENCIL_BUFFER_BIT", 0x00000400, true},
    {"GL_VIEWPORT_BIT", 0x00000800, true},
    {"GL_TRANSFORM_BIT", 0x00001000, true},
    {"GL_ENABLE_BIT", 0x00002000, true},
    {"GL_COLOR_BUFFER_BIT", 0x00004000, true},
    {"GL_HINT_BIT", 0x00008000, true},
    {"GL_EVAL_BIT", 0x00010000, true},
    {"GL_LIST_BIT", 0x00020000, true},
    {"GL_TEXTURE_BIT", 0x00040000, true},
    {"GL_SCISSOR_BIT", 0x00080000, true},
    {"GL_ALL_ATTRIB_BITS", 0x000FFFFF, false},
    {"GL_POINTS", 0x00000000, false},
    {"GL_LINES", 0x00000001, false},
    {"GL_LINE_LOOP", 0x00000002, false},
    {"GL_LINE_STRIP", 0x00000003, false},
    {"GL_TRIANGLES", 0x00000004, false},
    {"GL_TRIANGLE_STRIP", 0x00000005, false},
    {"GL_TRIANGLE_FAN", 0x00000006, false},
    {"GL_QUADS", 0x00000007, false},
    {"GL_QUAD_STRIP", 0x00000008, false},
    {"GL_POLYGON", 0x00000009, false},
    {"GL_ZERO", 0x00000000, false},
    {"GL_ONE", 0x00000001, false},
    {"GL_SRC_COLOR", 0x00000300, false},
    {"GL_ONE_MINUS_SRC_COLOR", 0x00000301, false},
    {"GL_SRC_ALPHA", 0x00000302, false},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x00000303, false},
    {"GL_DST_ALPHA", 0x00000304, false},
    {"GL_ONE_MINUS_DST_ALPHA", 0x00000305, false},
    {"GL_DST_COLOR", 0x00000306, false},
    {"GL_ONE_MINUS_DST_COLOR", 0x00000307, false},
    {"GL_SRC_ALPHA_SATURATE", 0x00000308, false},
    {"GL_TRUE", 0x00000001, false},
    {"GL_FALSE", 0x00000000, false},
    {"GL_CLIP_PLANE0", 0x00003000, false},
    {"GL_CLIP_PLANE1", 0x00003001, false},
    {"GL_CLIP_PLANE2", 0x00003002, false},
    {"GL_CLIP_PLANE3", 0x00003003, false},
    {"GL_CLIP_PLANE4", 0x00003004, false},
    {"GL_CLIP_PLANE5", 0x00003005, false},
    {"GL_BYTE", 0x00001400, false},
    {"GL_UNSIGNED_BYTE", 0x00001401, false},
    {"GL_SHORT", 0x00001402, false},
    {"GL_UNSIGNED_SHORT", 0x00001403, false},
    {"GL_INT", 0x00001404, false},
    {"GL_UNSIGNED_INT", 0x00001405, false},
    {"GL_FLOAT", 0x00001406, false},
    {"GL_2_BYTES", 0x00001407, false},
    {"GL_3_BYTES", 0x00001408, false},
    {"GL_4_BYTES", 0x00001409, false},
    {"GL_DOUBLE", 0x0000140A, false},
    {"GL_NONE", 0x00000000, false},
    {"GL_FRONT_LEFT", 0x00000400, false},
    {"GL_FRONT_RIGHT", 0x00000401, false},
    {"GL_BACK_LEFT", 0x00000402, false},
    {"GL_BACK_RIGHT", 0x00000403, false},
    {"GL_FRONT", 0x00000404, false},
    {"GL_BACK", 0x00000405, false},
    {"GL_LEFT", 0x00000406, false},
    {"GL_RIGHT", 0x00000407, false},
    {"GL_FRONT_AND_BACK", 0x00000408, false},
    {"GL_AUX0", 0x00000409, false},
    {"GL_AUX1", 0x0000040A, false},
    {"GL_AUX2", 0x0000040B, false},
    {"GL_AUX3", 0x0000040C, false},
    {"GL_NO_ERROR", 0x00000000, false},
    {"GL_INVALID_ENUM", 0x00000500, false},
    {"GL_INVALID_VALUE", 0x00000501, false},
    {"GL_INVALID_OPERATION", 0x00000502, false},
    {"GL_STACK_OVERFLOW", 0x00000503, false},
    {"GL_STACK_UNDERFLOW", 0x00000504, false},
    {"GL_OUT_OF_MEMORY", 0x00000505, false},
    {"GL_2D", 0x00000600, false},
    {"GL_3D", 0x00000601, false},
    {"GL_3D_COLOR", 0x00000602, false},
    {"GL_3D_COLOR_TEXTURE", 0x00000603, false},
    {"GL_4D_COLOR_TEXTURE", 0x00000604, false},
    {"GL_PASS_THROUGH_TOKEN", 0x00000700, false},
    {"GL_POINT_TOKEN", 0x00000701, false},
    {"GL_LINE_TOKEN", 0x00000702, false},
    {"GL_POLYGON_TOKEN", 0x00000703, false},
    {"GL_BITMAP_TOKEN", 0x00000704, false},
    {"GL_DRAW_PIXEL_TOKEN", 0x00000705, false},
    {"GL_COPY_PIXEL_TOKEN", 0x00000706, false},
    {"GL_LINE_RESET_TOKEN", 0x00000707, false},
    {"GL_EXP", 0x00000800, false},
    {"GL_EXP2", 0x00000801, false},
    {"GL_CW", 0x00000900, false},
    {"GL_CCW", 0x00000901, false},
    {"GL_COEFF", 0x00000A00, false},
    {"GL_ORDER", 0x00000A01, false},
    {"GL_DOMAIN", 0x00000A02, false},
    {"GL_CURRENT_COLOR", 0x00000B00, false},
    {"GL_CURRENT_INDEX", 0x00000B01, false},
    {"GL_CURRENT_NORMAL", 0x00000B02, false},
    {"GL_CURRENT_TEXTURE_COORDS", 0x00000B03, false},
    {"GL_CURRENT_RASTER_COLOR", 0x00000B04, false},
    {"GL_CURRENT_RASTER_INDEX", 0x00000B05, false},
    {"GL_CURRENT_RASTER_TEXTURE_COORDS", 0x00000B06, false},
    {"GL_CURRENT_RASTER_POSITION", 0x00000B07, false},
    {"GL_CURRENT_RASTER_POSITION_VALID", 0x00000B08, false},
    {"GL_CURRENT_RASTER_DISTANCE", 0x00000B09, false},
    {"GL_POINT_SMOOTH", 0x00000B10, false},
    {"GL_POINT_SIZE", 0x00000B11, false},
    {"GL_POINT_SIZE_RANGE", 0x00000B12, false},
    {"GL_POINT_SIZE_GRANULARITY", 0x00000B13, false},
    {"GL_LINE_SMOOTH", 0x00000B20, false},
    {"GL_LINE_WIDTH", 0x00000B21, false},
    {"GL_LINE_WIDTH_RANGE", 0x00000B22, false},
    {"GL_LINE_WIDTH_GRANULARITY", 0x00000B23, false},
    {"GL_LINE_STIPPLE", 0x00000B24, false},
    {"GL_LINE_STIPPLE_PATTERN", 0x00000B25, false},
    {"GL_LINE_STIPPLE_REPEAT", 0x00000B26, false},
    {"GL_LIST_MODE", 0x00000B30, false},
    {"GL_MAX_LIST_NESTING", 0x00000B31, false},
    {"GL_LIST_BASE", 0x00000B32, false},
    {"GL_LIST_INDEX", 0x00000B33, false},
    {"GL_POLYGON_MODE", 0x00000B40, false},
    {"GL_POLYGON_SMOOTH", 0x00000B41, false},
    {"GL_POLYGON_STIPPLE", 0x00000B42, false},
    {"GL_EDGE_FLAG", 0x00000B43, false},
    {"GL_CULL_FACE", 0x00000B44, false},
    {"GL_CULL_FACE_MODE", 0x00000B45, false},
    {"GL_FRONT_FACE", 0x00000B46, false},
    {"GL_LIGHTING", 0x00000B50, false},
    {"GL_LIGHT_MODEL_LOCAL_VIEWER", 0x00000B51, false},
    {"GL_LIGHT_MODEL_TWO_SIDE", 0x00000B52, false},
    {"GL_LIGHT_MODEL_AMBIENT", 0x00000B53, false},
    {"GL_SHADE_MODEL", 0x00000B54, false},
    {"GL_COLOR_MATERIAL_FACE", 0x00000B55, false},
    {"GL_COLOR_MATERIAL_PARAMETER", 0x00000B56, false},
    {"GL_COLOR_MATERIAL", 0x00000B57, false},
    {"GL_FOG", 0x00000B60, false},
    {"GL_FOG_INDEX", 0x00000B61, false},
    {"GL_FOG_DENSITY", 0x00000B62, false},
    {"GL_FOG_START", 0x00000B63, false},
    {"GL_FOG_END", 0x00000B64, false},
    {"GL_FOG_MODE", 0x00000B65, false},
    {"GL_FOG_COLOR", 0x00000B66, false},
    {"GL_DEPTH_RANGE", 0x00000B70, false},
    {"GL_DEPTH_TEST", 0x00000B71, false},
    {"GL_DEPTH_WRITEMASK", 0x00000B72, false},
    {"GL_DEPTH_CLEAR_VALUE", 0x00000B73, false},
    {"GL_DEPTH_FUNC", 0x00000B74, false},
    {"GL_ACCUM_CLEAR_VALUE", 0x00000B80, false},
    {"GL_STENCIL_TEST", 0x00000B90, false},
    {"GL_STENCIL_CLEAR_VALUE", 0x00000B91, false},
    {"GL_STENCIL_FUNC", 0x00000B92, false},
    {"GL_STENCIL_VALUE_MASK", 0x00000B93, false},
    {"GL_STENCIL_FAIL", 0x00000B94, false},
    {"GL_STENCIL_PASS_DEPTH_FAIL", 0x00000B95, false},
    {"GL_STENCIL_PASS_DEPTH_PASS", 0x00000B96, false},
    {"GL_STENCIL_REF", 0x00000B97, false},
    {"GL_STENCIL_WRITEMASK", 0x00000B98, false},
    {"GL_MATRIX_MODE", 0x00000BA0, false},
    {"GL_NORMALIZE", 0x00000BA1, false},
    {"GL_VIEWPORT", 0x00000BA2, false},
    {"GL_MODELVIEW_STACK_DEPTH", 0x00000BA3, false},
    {"GL_PROJECTION_STACK_DEPTH", 0x00000BA4, false},
    {"GL_TEXTURE_STACK_DEPTH", 0x00000BA5, false},
    {"GL_MODELVIEW_MATRIX", 0x00000BA6, false},
    {"GL_PROJECTION_MATRIX", 0x00000BA7, false},
    {"GL_TEXTURE_MATRIX", 0x00000BA8, false},
    {"GL_ATTRIB_STACK_DEPTH", 0x00000BB0, false},
    {"GL_CLIENT_ATTRIB_STACK_DEPTH", 0x00000BB1, false},
    {"GL_ALPHA_TEST", 0x00000BC0, false},
    {"GL_ALPHA_TEST_FUNC", 0x00000BC1, false},
    {"GL_ALPHA_TEST_REF", 0x00000BC2, false},
    {"GL_DITHER", 0x00000BD0, false},
    {"GL_BLEND_DST", 0x00000BE0, false},
    {"GL_BLEND_SRC", 0x00000BE1, false},
    {"GL_BLEND", 0x00000BE2, false},
    {"GL_LOGIC_OP_MODE", 0x00000BF0, false},
    {"GL_INDEX_LOGIC_OP", 0x00000BF1, false},
    {"GL_COLOR_LOGIC_OP", 0x00000BF2, false},
    {"GL_AUX_BUFFERS", 0x00000C00, false},
    {"GL_DRAW_BUFFER", 0x00000C01, false},
    {"GL_READ_BUFFER", 0x00000C02, false},
    {"GL_SCISSOR_BOX", 0x00000C10, false},
    {"GL_SCISSOR_TEST", 0x00000C11, false},
    {"GL_INDEX_CLEAR_VALUE", 0x00000C20, false},
    {"GL_INDEX_WRITEMASK", 0x00000C21, false},
    {"GL_COLOR_CLEAR_VALUE", 0x00000C22, false},
    {"GL_COLOR_WRITEMASK", 0x00000C23, false},
    {"GL_INDEX_MODE", 0x00000C30, false},
    {"GL_RGBA_MODE", 0x00000C31, false},
    {"GL_DOUBLEBUFFER", 0x00000C32, false},
    {"GL_STEREO", 0x00000C33, false},
    {"GL_RENDER_MODE", 0x00000C40, false},
    {"GL_PERSPECTIVE_CORRECTION_HINT", 0x00000C50, false},
    {"GL_POINT_SMOOTH_HINT", 0x00000C51, false},
    {"GL_LINE_SMOOTH_HINT", 0x00000C52, false},
    {"GL_POLYGON_SMOOTH_HINT", 0x00000C53, false},
    {"GL_FOG_HINT", 0x00000C54, false},
    {"GL_TEXTURE_GEN_S", 0x00000C60, false},
    {"GL_TEXTURE_GEN_T", 0x00000C61, false},
    {"GL_TEXTURE_GEN_R", 0x00000C62, false},
    {"GL_TEXTURE_GEN_Q", 0x00000C63, false},
    {"GL_PIXEL_MAP_I_TO_I", 0x00000C70, false},
    {"GL_PIXEL_MAP_S_TO_S", 0x00000C71, false},
    {"GL_PIXEL_MAP_I_TO_R", 0x00000C72, false},
    {"GL_PIXEL_MAP_I_TO_G", 0x00000C73, false},
    {"GL_PIXEL_MAP_I_TO_B", 0x00000C74, false},
    {"GL_PIXEL_MAP_I_TO_A", 0x00000C75, false},
    {"GL_PIXEL_MAP_R_TO_R", 0x00000C76, false},
    {"GL_PIXEL_MAP_G_TO_G", 0x00000C77, false},
    {"GL_PIXEL_MAP_B_TO_B", 0x00000C78, false},
    {"GL_PIXEL_MAP_A_TO_A", 0x00000C79, false},
    {"GL_PIXEL_MAP_I_TO_I_SIZE", 0x00000CB0, false},
    {"GL_PIXEL_MAP_S_TO_S_SIZE", 0x00000CB1, false},
    {"GL_PIXEL_MAP_I_TO_R_SIZE", 0x00000CB2, false},
    {"GL_PIXEL_MAP_I_TO_G_SIZE", 0x00000CB3, false},
    {"GL_PIXEL_MAP_I_TO_B_SIZE", 0x00000CB4, false},
    {"GL_PIXEL_MAP_I_TO_A_SIZE", 0x00000CB5, false},
    {"GL_PIXEL_MAP_R_TO_R_SIZE", 0x00000CB6, false},
    {"GL_PIXEL_MAP_G_TO_G_SIZE", 0x00000CB7, false},
    {"GL_PIXEL_MAP_B_TO_B_SIZE", 0x00000CB8, false},
    {"GL_PIXEL_MAP_A_TO_A_SIZE", 0x00000CB9, false},
    {"GL_UNPACK_SWAP_BYTES", 0x00000CF0, false},
    {"GL_UNPACK_LSB_FIRST", 0x00000CF1, false},
    {"GL_UNPACK_ROW_LENGTH", 0x00000CF2, false},
    {"GL_UNPACK_SKIP_ROWS", 0x00000CF3, false},
    {"GL_UNPACK_SKIP_PIXELS", 0x00000CF4, false},
    {"GL_UNPACK_ALIGNMENT", 0x00000CF5, false},
    {"GL_PACK_SWAP_BYTES", 0x00000D00, false},
    {"GL_PACK_LSB_FIRST", 0x00000D01, false},
    {"GL_PACK_ROW_LENGTH", 0x00000D02, false},
    {"GL_PACK_SKIP_ROWS", 0x00000D03, false},
    {"GL_PACK_SKIP_PIXELS", 0x00000D04, false},
    {"GL_PACK_ALIGNMENT", 0x00000D05, false},
    {"GL_MAP_COLOR", 0x00000D10, false},
    {"GL_MAP_STENCIL", 0x00000D11, false},
    {"GL_INDEX_SHIFT", 0x00000D12, false},
    {"GL_INDEX_OFFSET", 0x00000D13, false},
    {"GL_RED_SCALE", 0x00000D14, false},
    {"GL_RED_BIAS", 0x00000D15, false},
    {"GL_ZOOM_X", 0x00000D16, false},
    {"GL_ZOOM_Y", 0x00000D17, false},
    {"GL_GREEN_SCALE", 0x00000D18, false},
    {"GL_GREEN_BIAS", 0x00000D19, false},
    {"GL_BLUE_SCALE", 0x00000D1A, false},
    {"GL_BLUE_BIAS", 0x00000D1B, false},
    {"GL_ALPHA_SCALE", 0x00000D1C, false},
    {"GL_ALPHA_BIAS", 0x00000D1D, false},
    {"GL_DEPTH_SCALE", 0x00000D1E, false},
    {"GL_DEPTH_BIAS", 0x00000D1F, false},
    {"GL_MAX_EVAL_ORDER", 0x00000D30, false},
    {"GL_MAX_LIGHTS", 0x00000D31, false},
    {"GL_MAX_CLIP_PLANES", 0x00000D32, false},
    {"GL_MAX_TEXTURE_SIZE", 0x00000D33, false},
    {"GL_MAX_PIXEL_MAP_TABLE", 0x00000D34, false},
    {"GL_MAX_ATTRIB_STACK_DEPTH", 0x00000D35, false},
    {"GL_MAX_MODELVIEW_STACK_DEPTH", 0x00000D36, false},
    {"GL_MAX_NAME_STACK_DEPTH", 0x00000D37, false},
    {"GL_MAX_PROJECTION_STACK_DEPTH", 0x00000D38, false},
    {"GL_MAX_TEXTURE_STACK_DEPTH", 0x00000D39, false},
    {"GL_MAX_VIEWPORT_DIMS", 0x00000D3A, false},
    {"GL_MAX_CLIENT_ATTRIB_STACK_DEPTH", 0x00000D3B, false},
    {"GL_SUBPIXEL_BITS", 0x00000D50, false},
    {"GL_INDEX_BITS", 0x00000D51, false},
    {"GL_RED_BITS", 0x00000D52, false},
    {"GL_GREEN_BITS", 0x00000D53, false},
    {"GL_BLUE_BITS", 0x00000D54, false},
    {"GL_ALPHA_BITS", 0x00000D55, false},
    {"GL_DEPTH_BITS", 0x00000D56, false},
    {"GL_STENCIL_BITS", 0x00000D57, false},
    {"GL_ACCUM_RED_BITS", 0x00000D58, false},
    {"GL_ACCUM_GREEN_BITS", 0x00000D59, false},
    {"GL_ACCUM_BLUE_BITS", 0x00000D5A, false},
    {"GL_ACCUM_ALPHA_BITS", 0x00000D5B, false},
    {"GL_NAME_STACK_DEPTH", 0x00000D70, false},
    {"GL_AUTO_NORMAL", 0x00000D80, false},
    {"GL_MAP1_COLOR_4", 0x00000D90, false},
    {"GL_MAP1_INDEX", 0x00000D91, false},
    {"GL_MAP1_NORMAL", 0x00000D92, false},
    {"GL_MAP1_TEXTURE_COORD_1", 0x00000D93, false},
    {"GL_MAP1_TEXTURE_COORD_2", 0x00000D94, false},
    {"GL_MAP1_TEXTURE_COORD_3", 0x00000D95, false},
    {"GL_MAP1_TEXTURE_COORD_4", 0x00000D96, false},
    {"GL_MAP1_VERTEX_3", 0x00000D97, false},
    {"GL_MAP1_VERTEX_4", 0x00000D98, false},
    {"GL_MAP2_COLOR_4", 0x00000DB0, false},
    {"GL_MAP2_INDEX", 0x00000DB1, false},
    {"GL_MAP2_NORMAL", 0x00000DB2, false},
    {"GL_MAP2_TEXTURE_COORD_1", 0x00000DB3, false},
    {"GL_MAP2_TEXTURE_COORD_2", 0x00000DB4, false},
    {"GL_MAP2_TEXTURE_COORD_3", 0x00000DB5, false},
    {"GL_MAP2_TEXTURE_COORD_4", 0x00000DB6, false},
    {"GL_MAP2_VERTEX_3", 0x00000DB7, false},
    {"GL_MAP2_VERTEX_4", 0x00000DB8, false},
    {"GL_MAP1_GRID_DOMAIN", 0x00000DD0, false},
    {"GL_MAP1_GRID_SEGMENTS", 0x00000DD1, false},
    {"GL_MAP2_GRID_DOMAIN", 0x00000DD2, false},
    {"GL_MAP2_GRID_SEGMENTS", 0x00000DD3, false},
    {"GL_TEXTURE_1D", 0x00000DE0, false},
    {"GL_TEXTURE_2D", 0x00000DE1, false},
    {"GL_FEEDBACK_BUFFER_POINTER", 0x00000DF0, false},
    {"GL_FEEDBACK_BUFFER_SIZE", 0x00000DF1, false},
    {"GL_FEEDBACK_BUFFER_TYPE", 0x00000DF2, false},
    {"GL_SELECTION_BUFFER_POINTER", 0x00000DF3, false},
    {"GL_SELECTION_BUFFER_SIZE", 0x00000DF4, false},
    {"GL_TEXTURE_WIDTH", 0x00001000, false},
    {"GL_TEXTURE_HEIGHT", 0x00001001, false},
    {"GL_TEXTURE_INTERNAL_FORMAT", 0x00001003, false},
    {"GL_TEXTURE_BORDER_COLOR", 0x00001004, false},
    {"GL_TEXTURE_BORDER", 0x00001005, false},
    {"GL_DONT_CARE", 0x00001100, false},
    {"GL_FASTEST", 0x00001101, false},
    {"GL_NICEST", 0x00001102, false},
    {"GL_LIGHT0", 0x00004000, false},
    {"GL_LIGHT1", 0x00004001, false},
    {"GL_LIGHT2", 0x00004002, false},
    {"GL_LIGHT3", 0x00004003, false},
    {"GL_LIGHT4", 0x00004004, false},
    {"GL_LIGHT5", 0x00004005, false},
    {"GL_LIGHT6", 0x00004006, false},
    {"GL_LIGHT7", 0x00004007, false},
    {"GL_AMBIENT", 0x00001200, false},
    {"GL_DIFFUSE", 0x00001201, false},
    {"GL_SPECULAR", 0x00001202, false},
    {"GL_POSITION", 0x00001203, false},
    {"GL_SPOT_DIRECTION", 0x00001204, false},
    {"GL_SPOT_EXPONENT", 0x00001205, false},
    {"GL_SPOT_CUTOFF", 0x00001206, false},
    {"GL_CONSTANT_ATTENUATION", 0x00001207, false},
    {"GL_LINEAR_ATTENUATION", 0x00001208, false},
    {"GL_QUADRATIC_ATTENUATION", 0x00001209, false},
    {"GL_COMPILE", 0x00001300, false},
    {"GL_COMPILE_AND_EXECUTE", 0x00001301, false},
    {"GL_CLEAR", 0x00001500, false},
    {"GL_AND", 0x00001501, false},
    {"GL_AND_REVERSE", 0x00001502, false},
    {"GL_COPY", 0x00001503, false},
    {"GL_AND_INVERTED", 0x00001504, false},
    {"GL_NOOP", 0x00001505, false},
    {"GL_XOR", 0x00001506, false},
    {"GL_OR", 0x00001507, false},
    {"GL_NOR", 0x00001508, false},
    {"GL_EQUIV", 0x00001509, false},
    {"GL_INVERT", 0x0000150A, false},
    {"GL_OR_REVERSE", 0x0000150B, false},
    {"GL_COPY_INVERTED", 0x0000150C, false},
    {"GL_OR_INVERTED", 0x0000150D, false},
    {"GL_NAND", 0x0000150E, false},
    {"GL_SET", 0x0000150F, false},
    {"GL_EMISSION", 0x00001600, false},
    {"GL_SHININESS", 0x00001601, false},
    {"GL_AMBIENT_AND_DIFFUSE", 0x00001602, false},
    {"GL_COLOR_INDEXES", 0x00001603, false},
    {"GL_MODELVIEW", 0x00001700, false},
    {"GL_PROJECTION", 0x00001701, false},
    {"GL_TEXTURE", 0x00001702, false},
    {"GL_COLOR", 0x00001800, false},
    {"GL_DEPTH", 0x00001801, false},
    {"GL_STENCIL", 0x00001802, false},
    {"GL_COLOR_INDEX", 0x00001900, false},
    {"GL_STENCIL_INDEX", 0x00001901, false},
    {"GL_DEPTH_COMPONENT", 0x00001902, false},
    {"GL_RED", 0x00001903, false},
    {"GL_GREEN", 0x00001904, false},
    {"GL_BLUE", 0x00001905, false},
    {"GL_ALPHA", 0x00001906, false},
    {"GL_RGB", 0x00001907, false},
    {"GL_RGBA", 0x00001908, false},
    {"GL_LUMINANCE", 0x00001909, false},
    {"GL_LUMINANCE_ALPHA", 0x0000190A, false},
    {"GL_BITMAP", 0x00001A00, false},
    {"GL_POINT", 0x00001B00, false},
    {"GL_LINE", 0x00001B01, false},
    {"GL_FILL", 0x00001B02, false},
    {"GL_RENDER", 0x00001C00, false},
    {"GL_FEEDBACK", 0x00001C01, false},
    {"GL_SELECT", 0x00001C02, false},
    {"GL_FLAT", 0x00001D00, false},
    {"GL_SMOOTH", 0x00001D01, false},
    {"GL_KEEP", 0x00001E00, false},
    {"GL_REPLACE", 0x00001E01, false},
    {"GL_INCR", 0x00001E02, false},
    {"GL_DECR", 0x00001E03, false},
    {"GL_VENDOR", 0x00001F00, false},
    {"GL_RENDERER", 0x00001F01, false},
    {"GL_VERSION", 0x00001F02, false},
    {"GL_EXTENSIONS", 0x00001F03, false},
    {"GL_S", 0x00002000, false},
    {"GL_T", 0x00002001, false},
    {"GL_R", 0x00002002, false},
    {"GL_Q", 0x00002003, false},
    {"GL_MODULATE", 0x00002100, false},
    {"GL_DECAL", 0x00002101, false},
    {"GL_TEXTURE_ENV_MODE", 0x00002200, false},
    {"GL_TEXTURE_ENV_COLOR", 0x00002201, false},
    {"GL_TEXTURE_ENV", 0x00002300, false},
    {"GL_EYE_LINEAR", 0x00002400, false},
    {"GL_OBJECT_LINEAR", 0x00002401, false},
    {"GL_SPHERE_MAP", 0x00002402, false},
    {"GL_TEXTURE_GEN_MODE", 0x00002500, false},
    {"GL_OBJECT_PLANE", 0x00002501, false},
    {"GL_EYE_PLANE", 0x00002502, false},
    {"GL_NEAREST", 0x00002600, false},
    {"GL_LINEAR", 0x00002601, false},
    {"GL_NEAREST_MIPMAP_NEAREST", 0x00002700, false},
    {"GL_LINEAR_MIPMAP_NEAREST", 0x00002701, false},
    {"GL_NEAREST_MIPMAP_LINEAR", 0x00002702, false},
    {"GL_LINEAR_MIPMAP_LINEAR", 0x00002703, false},
    {"GL_TEXTURE_MAG_FILTER", 0x00002800, false},
    {"GL_TEXTURE_MIN_FILTER", 0x00002801, false},
    {"GL_TEXTURE_WRAP_S", 0x00002802, false},
    {"GL_TEXTURE_WRAP_T", 0x00002803, false},
    {"GL_CLAMP", 0x00002900, false},
    {"GL_REPEAT", 0x00002901, false},
    {"GL_CLIENT_PIXEL_STORE_BIT", 0x00000001, true},
    {"GL_CLIENT_VERTEX_ARRAY_BIT", 0x00000002, true},
    {"GL_CLIENT_ALL_ATTRIB_BITS", 0xFFFFFFFF, false},
    {"GL_POLYGON_OFFSET_FACTOR", 0x00008038, false},
    {"GL_POLYGON_OFFSET_UNITS", 0x00002A00, false},
    {"GL_POLYGON_OFFSET_POINT", 0x00002A01, false},
    {"GL_POLYGON_OFFSET_LINE", 0x00002A02, false},
    {"GL_POLYGON_OFFSET_FILL", 0x00008037, false},
    {"GL_ALPHA4", 0x0000803B, false},
    {"GL_ALPHA8", 0x0000803C, false},
    {"GL_ALPHA12", 0x0000803D, false},
    {"GL_ALPHA16", 0x0000803E, false},
    {"GL_LUMINANCE4", 0x0000803F, false},
    {"GL_LUMINANCE8", 0x00008040, false},
    {"GL_LUMINANCE12", 0x00008041, false},
    {"GL_LUMINANCE16", 0x00008042, false},
    {"GL_LUMINANCE4_ALPHA4", 0x00008043, false},
    {"GL_LUMINANCE6_ALPHA2", 0x00008044, false},
    {"GL_LUMINANCE8_ALPHA8", 0x00008045, false},
    {"GL_LUMINANCE12_ALPHA4", 0x00008046, false},
    {"GL_LUMINANCE12_ALPHA12", 0x00008047, false},
    {"GL_LUMINANCE16_ALPHA16", 0x00008048, false},
    {"GL_INTENSITY", 0x00008049, false},
    {"GL_INTENSITY4", 0x0000804A, false},
    {"GL_INTENSITY8", 0x0000804B, false},
    {"GL_INTENSITY12", 0x0000804C, false},
    {"GL_INTENSITY16", 0x0000804D, false},
    {"GL_R3_G3_B2", 0x00002A10, false},
    {"GL_RGB4", 0x0000804F, false},
    {"GL_RGB5", 0x00008050, false},
    {"GL_RGB8", 0x00008051, false},
    {"GL_RGB10", 0x00008052, false},
    {"GL_RGB12", 0x00008053, false},
    {"GL_RGB16", 0x00008054, false},
    {"GL_RGBA2", 0x00008055, false},
    {"GL_RGBA4", 0x00008056, false},
    {"GL_RGB5_A1", 0x00008057, false},
    {"GL_RGBA8", 0x00008058, false},
    {"GL_RGB10_A2", 0x00008059, false},
    {"GL_RGBA12", 0x0000805A, false},
    {"GL_RGBA16", 0x0000805B, false},
    {"GL_TEXTURE_RED_SIZE", 0x0000805C, false},
    {"GL_TEXTURE_GREEN_SIZE", 0x0000805D, false},
    {"GL_TEXTURE_BLUE_SIZE", 0x0000805E, false},
    {"GL_TEXTURE_ALPHA_SIZE", 0x0000805F, false},
    {"GL_TEXTURE_LUMINANCE_SIZE", 0x00008060, false},
    {"GL_TEXTURE_INTENSITY_SIZE", 0x00008061, false},
    {"GL_PROXY_TEXTURE_1D", 0x00008063, false},
    {"GL_PROXY_TEXTURE_2D", 0x00008064, false},
    {"GL_TEXTURE_PRIORITY", 0x00008066, false},
    {"GL_TEXTURE_RESIDENT", 0x00008067, false},
    {"GL_TEXTURE_BINDING_1D", 0x00008068, false},
    {"GL_TEXTURE_BINDING_2D", 0x00008069, false},
    {"GL_VERTEX_ARRAY", 0x00008074, false},
    {"GL_NORMAL_ARRAY", 0x00008075, false},
    {"GL_COLOR_ARRAY", 0x00008076, false},
    {"GL_INDEX_ARRAY", 0x00008077, false},
    {"GL_TEXTURE_COORD_ARRAY", 0x00008078, false},
    {"GL_EDGE_FLAG_ARRAY", 0x00008079, false},
    {"GL_VERTEX_ARRAY_SIZE", 0x0000807A, false},
    {"GL_VERTEX_ARRAY_TYPE", 0x0000807B, false},
    {"GL_VERTEX_ARRAY_STRIDE", 0x0000807C, false},
    {"GL_NORMAL_ARRAY_TYPE", 0x0000807E, false},
    {"GL_NORMAL_ARRAY_STRIDE", 0x0000807F, false},
    {"GL_COLOR_ARRAY_SIZE", 0x00008081, false},
    {"GL_COLOR_ARRAY_TYPE", 0x00008082, false},
    {"GL_COLOR_ARRAY_STRIDE", 0x00008083, false},
    {"GL_INDEX_ARRAY_TYPE", 0x00008085, false},
    {"GL_INDEX_ARRAY_STRIDE", 0x00008086, false},
    {"GL_TEXTURE_COORD_ARRAY_SIZE", 0x00008088, false},
    {"GL_TEXTURE_COORD_ARRAY_TYPE", 0x00008089, false},
    {"GL_TEXTURE_COORD_ARRAY_STRIDE", 0x0000808A, false},
    {"GL_EDGE_FLAG_ARRAY_STRIDE", 0x0000808C, false},
    {"GL_VERTEX_ARRAY_POINTER", 0x0000808E, false},
    {"GL_NORMAL_ARRAY_POINTER", 0x0000808F, false},
    {"GL_COLOR_ARRAY_POINTER", 0x00008090, false},
    {"GL_INDEX_ARRAY_POINTER", 0x00008091, false},
    {"GL_TEXTURE_COORD_ARRAY_POINTER", 0x00008092, false},
    {"GL_EDGE_FLAG_ARRAY_POINTER", 0x00008093, false},
    {"GL_V2F", 0x00002A20, false},
    {"GL_V3F", 0x00002A21, false},
    {"GL_C4UB_V2F", 0x00002A22, false},
    {"GL_C4UB_V3F", 0x00002A23, false},
    {"GL_C3F_V3F", 0x00002A24, false},
    {"GL_N3F_V3F", 0x00002A25, false},
    {"GL_C4F_N3F_V3F", 0x00002A26, false},
    {"GL_T2F_V3F", 0x00002A27, false},
    {"GL_T4F_V4F", 0x00002A28, false},
    {"GL_T2F_C4UB_V3F", 0x00002A29, false},
    {"GL_T2F_C3F_V3F", 0x00002A2A, false},
    {"GL_T2F_N3F_V3F", 0x00002A2B, false},
    {"GL_T2F_C4F_N3F_V3F", 0x00002A2C, false},
    {"GL_T4F_C4F_N3F_V4F", 0x00002A2D, false},
    {"GL_EXT_vertex_array", 0x00000001, false},
    {"GL_EXT_bgra", 0x00000001, false},
    {"GL_EXT_paletted_texture", 0x00000001, false},
    {"GL_VERTEX_ARRAY_EXT", 0x00008074, false},
    {"GL_NORMAL_ARRAY_EXT", 0x00008075, false},
    {"GL_COLOR_ARRAY_EXT", 0x00008076, false},
    {"GL_INDEX_ARRAY_EXT", 0x00008077, false},
    {"GL_TEXTURE_COORD_ARRAY_EXT", 0x00008078, false},
    {"GL_EDGE_FLAG_ARRAY_EXT", 0x00008079, false},
    {"GL_VERTEX_ARRAY_SIZE_EXT", 0x0000807A, false},
    {"GL_VERTEX_ARRAY_TYPE_EXT", 0x0000807B, false},
    {"GL_VERTEX_ARRAY_STRIDE_EXT", 0x0000807C, false},
    {"GL_VERTEX_ARRAY_COUNT_EXT", 0x0000807D, false},
    {"GL_NORMAL_ARRAY_TYPE_EXT", 0x0000807E, false},
    {"GL_NORMAL_ARRAY_STRIDE_EXT", 0x0000807F, false},
    {"GL_NORMAL_ARRAY_COUNT_EXT", 0x00008080, false},
    {"GL_COLOR_ARRAY_SIZE_EXT", 0x00008081, false},
    {"GL_COLOR_ARRAY_TYPE_EXT", 0x00008082, false},
    {"GL_COLOR_ARRAY_STRIDE_EXT", 0x00008083, false},
    {"GL_COLOR_ARRAY_COUNT_EXT", 0x00008084, false},
    {"GL_INDEX_ARRAY_TYPE_EXT", 0x00008085, false},
    {"GL_INDEX_ARRAY_STRIDE_EXT", 0x00008086, false},
    {"GL_INDEX_ARRAY_COUNT_EXT", 0x00008087, false},
    {"GL_TEXTURE_COORD_ARRAY_SIZE_EXT", 0x00008088, false},
    {"GL_TEXTURE_COORD_ARRAY_TYPE_EXT", 0x00008089, false},
    {"GL_TEXTURE_COORD_ARRAY_STRIDE_EXT", 0x0000808A, false},
    {"GL_TEXTURE_COORD_ARRAY_COUNT_EXT", 0x0000808B, false},
    {"GL_EDGE_FLAG_ARRAY_STRIDE_EXT", 0x0000808C, false},
    {"GL_EDGE_FLAG_ARRAY_COUNT_EXT", 0x0000808D, false},
    {"GL_VERTEX_ARRAY_POINTER_EXT", 0x0000808E, false},
    {"GL_NORMAL_ARRAY_POINTER_EXT", 0x0000808F, false},
    {"GL_COLOR_ARRAY_POINTER_EXT", 0x00008090, false},
    {"GL_INDEX_ARRAY_POINTER_EXT", 0x00008091, false},
    {"GL_TEXTURE_COORD_ARRAY_POINTER_EXT", 0x00008092, false},
    {"GL_EDGE_FLAG_ARRAY_POINTER_EXT", 0x00008093, false},
    {"GL_BGR_EXT", 0x000080E0, false},
    {"GL_BGRA_EXT", 0x000080E1, false},
    {"GL_COLOR_INDEX1_EXT", 0x000080E2, false},
    {"GL_COLOR_INDEX2_EXT", 0x000080E3, false},
    {"GL_COLOR_INDEX4_EXT", 0x000080E4, false},
    {"GL_COLOR_INDEX8_EXT", 0x000080E5, false},
    {"GL_COLOR_INDEX12_EXT", 0x000080E6, false},
    {"GL_COLOR_INDEX16_EXT", 0x000080E7, false},
    {"GL_LOGIC_OP", 0x00000BF1, false},
    {"GL_TEXTURE_COMPONENTS", 0x00001003, false},
};

// Pairs of alias and AngelScript primitive, in that order. Each primitive must have the width and
// kind of the C type of the same name, because arguments cross from script to C++ by these
// declarations and no conversion happens between them: GLshort is int16, GLclampd is a 64-bit
// double. GLboolean is uint8 and not the script's bool, so a script compares the result of
// glIsEnabled with GL_TRUE instead of using it as a condition by itself.
constexpr const char* kTypedefs[][2] = {
    {"GLenum", "uint"},     {"GLboolean", "uint8"}, {"GLbitfield", "uint"}, {"GLbyte", "int8"},
    {"GLshort", "int16"},   {"GLint", "int"},       {"GLsizei", "int"},     {"GLubyte", "uint8"},
    {"GLushort", "uint16"}, {"GLuint", "uint"},     {"GLfloat", "float"},   {"GLclampf", "float"},
    {"GLdouble", "double"}, {"GLclampd", "double"},
};

// The generic calling convention takes at most this many arguments here.
constexpr std::size_t kMaxGenericArguments = 6;

// An empty type that stands for one compile-time value. Two instantiations are the same type
// exactly when their arguments have the same type and the same value, which turns a comparison of
// values into a comparison of types.
template <auto>
struct TTag
{
};
// Tells at compile time whether two member pointers name the same entry of the GL table. A plain
// == would not compile for all pairs: glBegin points to a function taking a GLenum and glEnd to
// one taking nothing, so their member pointers have unrelated types. Through the tags such a pair
// is simply unequal. Pairs of equal type, such as glEnableClientState and glDisableClientState,
// still differ by value.
template <auto A, auto B>
constexpr bool kIs = std::is_same_v<TTag<A>, TTag<B>>;

// The script's form of one OpenGL function: it calls through the GL table only while a
// 3D view draws its scene, and keeps track of what a render script leaves open.
template <class Pointer, Pointer GLFunctions::*Member>
struct TScriptCall;

// Takes the function pointer type of a table entry apart into return type and parameter list, so
// one template yields a wrapper with the exact signature of each function. For glClear, R is void
// and A is GLbitfield; for glGenLists, R is GLuint and A is GLsizei. The primary template has no
// body, so a table entry that is not a pointer to a function of this form stops the build instead
// of getting a wrong wrapper.
template <class R, class... A, R (*GLFunctions::*Member)(A...)>
struct TScriptCall<R (*)(A...), Member>
{
    // The number of parameters, which RegisterFunction holds against the limit for the generic
    // convention: 0 for glEnd, 6 for glOrtho, 8 for glCopyTexImage2D.
    static constexpr std::size_t kArguments = sizeof...(A);

    // The function a script really calls. It is static, so its address is an ordinary function
    // pointer that the engine can call without an object. Steps run in a fixed order: test for an
    // active scene, record an opened or closed primitive or list, then make the GL call. Which of
    // these steps exist in a given wrapper is settled at compile time from Member, so most
    // wrappers hold just the scene test and the call.
    static R Call(A... args)
    {
        // A script may call glEnableClientState, but it has no effect, inside a scene or out of
        // it. The library registers glDrawArrays and glArrayElement but none of the functions that
        // set an array's address, so a script could not say where an enabled array's data lies,
        // and OpenGL would read from whatever address was set before. The bare return compiles
        // because this function returns void; for all other members the branch is discarded.
        // glDisableClientState is passed on as usual.
        if constexpr (kIs<Member, &GLFunctions::glEnableClientState>)
            return;
        else
        {
            // Outside a scene the call is dropped without a script exception, and the script gets
            // the zero value of the return type. glGenLists then returns 0, glIsEnabled returns
            // GL_FALSE and glGetError returns 0, which is GL_NO_ERROR, so a script cannot learn
            // from glGetError that its calls were ignored. For void functions, R() is a void
            // expression, which may be returned. The test must come before the two recording
            // steps, or a dropped glBegin would be noted as an open primitive.
            if (!GUI::OpenGL::CGLSceneDrawing::IsActive())
                return R();
            // Both functions share one statement: the argument is true in the wrapper of glBegin
            // and false in that of glEnd. Since the member is known at compile time, the wrappers
            // of other functions contain no trace of this step. A new function that opens or
            // closes a primitive would have to be added to this condition for the scope to know
            // about it.
            if constexpr (kIs<Member, &GLFunctions::glBegin> || kIs<Member, &GLFunctions::glEnd>)
                COpenGLScriptScope::SetPrimitiveOpen(kIs<Member, &GLFunctions::glBegin>);
            // The same pattern for display lists: glNewList records true and glEndList records
            // false. The mark is a separate one from the primitive's, because a list can be open
            // while primitives inside it are begun and ended, as in glNewList, glBegin, glEnd,
            // glEndList.
            if constexpr (kIs<Member, &GLFunctions::glNewList> || kIs<Member, &GLFunctions::glEndList>)
                COpenGLScriptScope::SetListOpen(kIs<Member, &GLFunctions::glNewList>);
            // The table is fetched anew on each call and the entry is chosen by the member
            // pointer, so no wrapper holds on to a GL function address between calls. That the
            // return statement carries a void expression for most functions is allowed in C++,
            // which lets one line serve both void functions and those with a result, such as
            // glRenderMode.
            return (GUI::OpenGL::GetGLFunctions().*Member)(args...);
        }
    }
};

// Registers the wrapper of one table entry under its script declaration. Pointer must be the
// declared type of that entry, since it selects the TScriptCall specialization. The compiler
// cannot compare the declaration string with the C++ signature: the text alone tells the engine
// which arguments to pass, so a parameter missing or of another width in the string would make the
// wrapper read wrong arguments.
template <class Pointer, Pointer GLFunctions::*Member>
void RegisterFunction(asIScriptEngine& engine, const char* declaration, bool generic)
{
    using Call = TScriptCall<Pointer, Member>;
    // With native calls the engine calls the wrapper directly by the C convention, whatever the
    // number of parameters. With generic calls, GenericFunction stands in between, and functions
    // above the limit are not registered: glCopyTexImage1D with 7 parameters, and glCopyTexImage2D
    // and glCopyTexSubImage2D with 8. A script that names one of these three does not compile on
    // such an engine. The tests are ordinary ifs, so GenericFunction is still instantiated for
    // these three and has to compile for 8 parameters.
    if (!generic)
        engine.RegisterGlobalFunction(declaration, asFUNCTION(Call::Call), AS_NAMESPACE_QUALIFIER asCALL_CDECL);
    else if (Call::kArguments <= kMaxGenericArguments)
        engine.RegisterGlobalFunction(declaration, asFUNCTION(GenericFunction<&Call::Call>),
                                      AS_NAMESPACE_QUALIFIER asCALL_GENERIC);
}

// How many values OpenGL reads for a light or material parameter.
std::size_t ValuesRead(GLenum pname)
{
    // One table serves lights and materials, because the parameter names they share need the same
    // count in both. The result is the smallest array length CallWithArray accepts; a longer array
    // is fine, and its extra elements are not looked at.
    switch (pname)
    {
    // The colour parameters take red, green, blue and alpha. An array with three colour components
    // is therefore too short, even where the alpha value would not change the picture.
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    // A light's position is homogeneous, x, y, z and w, so it needs four values as well. The
    // fourth matters: with w equal to 0 the light is directional, otherwise it has a place in the
    // scene.
    case GL_POSITION:
    // A material parameter only; lights have no emission. If a script passes it to glLightfv with
    // four values, the length check lets it through and OpenGL itself rejects the name.
    case GL_EMISSION:
    // Sets two material properties from the same colour, so OpenGL reads four values here and not
    // eight.
    case GL_AMBIENT_AND_DIFFUSE:
        return 4;
    // A direction has just x, y and z, with no fourth component, unlike the position above.
    case GL_SPOT_DIRECTION:
    // Three colour indices, for the ambient, diffuse and specular parts of a material in colour
    // index mode.
    case GL_COLOR_INDEXES:
        return 3;
    // Covers the parameters with a single value, such as GL_SHININESS, GL_SPOT_EXPONENT,
    // GL_SPOT_CUTOFF and the attenuation factors, and also any number that is no light or material
    // parameter, for which OpenGL records an error. The result is 1 and not 0, so an empty array
    // is refused whatever the parameter is, and CallWithArray can rely on element 0 being there. A
    // new parameter that reads more than one value needs its own case above, or too short an array
    // would pass.
    default:
        return 1;
    }
}

// The array functions pass the script array's elements, when it has as many as OpenGL
// reads; a shorter array raises the script exception of an element access past its end.
template <class Value, void (*GLFunctions::*Member)(GLenum, GLenum, const Value*)>
void CallWithArray(GLenum target, GLenum pname, const CScriptArray& values)
{
    // OpenGL receives a bare pointer with no length, so this is the only place where the length
    // can be checked. With an array of 3, GL_DIFFUSE fails because 3 is less than 4,
    // GL_SPOT_DIRECTION passes with exactly 3, and GL_SHININESS passes with only the first element
    // read. The check comes before the scene test, so a script with too short an array gets the
    // exception even when the call would have been dropped.
    if (values.GetSize() < ValuesRead(pname))
    {
        // The active context is the script that is running on this thread. It is null when no
        // script is executing, for example if C++ code calls the function directly; then there is
        // nobody to tell, and the call is just skipped.
        if (AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext())
            context->SetException("Index out of bounds");
        // SetException only marks the context; the script stops after this function has returned
        // to the engine, and the C++ code runs on until then. Without the return, OpenGL would go
        // on to read past the end of the array.
        return;
    }
    // The same rule as in TScriptCall: outside a scene the call is dropped silently. In a scene,
    // OpenGL gets the address of the first element with no copy made. This works because the
    // script array keeps numbers side by side in one block, and OpenGL reads them before the call
    // returns. The cast from an untyped pointer is not checked, so the array's element type in the
    // script declaration has to match Value.
    if (!GUI::OpenGL::CGLSceneDrawing::IsActive())
        return;
    (GUI::OpenGL::GetGLFunctions().*Member)(target, pname, static_cast<const Value*>(values.At(0)));
}

// Registers one of the array functions. It differs from RegisterFunction in that there is no check
// against the argument limit, since all of these take three parameters. The compiler does verify
// that Value fits the table entry, but not that the declaration string names the same element
// type: GLfloat here must go with array<GLfloat> in the text, or the bits of one type would be
// read as the other.
template <class Value, void (*GLFunctions::*Member)(GLenum, GLenum, const Value*)>
void RegisterArrayFunction(asIScriptEngine& engine, const char* declaration, bool generic)
{
    constexpr auto call = &CallWithArray<Value, Member>;
    // Whichever branch is taken, the script sees the same declaration; only the way the engine
    // hands over the arguments differs. The flag must be the one used for the other functions, as
    // an engine without native calls refuses asCALL_CDECL.
    if (generic)
        engine.RegisterGlobalFunction(declaration, asFUNCTION(GenericFunction<call>),
                                      AS_NAMESPACE_QUALIFIER asCALL_GENERIC);
    else
        engine.RegisterGlobalFunction(declaration, asFUNCTION(call), AS_NAMESPACE_QUALIFIER asCALL_CDECL);
}

// Every engine of a process that links the library finds it by name.
[[maybe_unused]] const bool kOpenGLLoaderInstalled =
    CASEngine::SetLibraryLoader("OpenGL", &RegisterOpenGLLibrary);

} // namespace

// Fills one engine with the library. The script array type must already be registered with the
// engine, because the last four declarations use array<GLfloat> and array<GLint>. No namespace is
// set here, so the names go into whichever namespace is the engine's default at the time of the
// call. The engine keeps pointers into this module, to the constants and the wrappers, so the
// module has to stay loaded while the engine is in use.
void RegisterOpenGLLibrary(asIScriptEngine* engine)
{
    // A null engine is accepted and leaves everything unchanged. After this point the engine is
    // passed on by reference, so the helpers need no test of their own.
    if (engine == nullptr)
        return;
    // The aliases have to come first: the engine parses each declaration at the moment it is
    // registered, and "const GLenum GL_LESS" or "void glClear (GLbitfield mask)" is an error as
    // long as the alias is unknown.
    for (const auto& alias : kTypedefs)
        engine->RegisterTypedef(alias[0], alias[1]);
    // The loop variable must be a reference. The address of constant.value is given to the engine
    // and has to point into kConstants itself; with a copy, all constants would share the address
    // of one loop variable that is gone after the loop.
    for (const SConstant& constant : kConstants)
    {
        // The trailing space separates the type from the name that is appended next. GL_FOG_BIT,
        // with the flag set, becomes "const GLbitfield GL_FOG_BIT", and GL_LESS becomes "const
        // GLenum GL_LESS".
        std::string declaration = constant.bitfield ? "const GLbitfield " : "const GLenum ";
        // The text is needed only while the engine parses it, so a string that ends with each pass
        // of the loop is enough. The value cell registered below is the opposite case and must
        // outlive the loop.
        declaration += constant.name;
        // Declared const: no script writes the cell.
        engine->RegisterGlobalProperty(declaration.c_str(), const_cast<GLenum*>(&constant.value));
    }
    // Asked once and passed to every registration, so all functions of an engine use the same
    // convention. The constants above do not depend on it, since scripts read them from memory
    // without a call.
    const bool generic = UseGenericCallingConvention();
// Turns one row of the function list into one registration. The row of glClear becomes
// RegisterFunction with the type void (*)(GLbitfield), the member pointer &GLFunctions::glClear
// and its declaration text. The name is used for both the type and the pointer, so these two
// cannot drift apart. The semicolon belongs to the macro, because the rows of the list follow each
// other without a separator.
#define CORVEL_GL_REGISTER(name, declaration) \
    RegisterFunction<decltype(GLFunctions::name), &GLFunctions::name>(*engine, declaration, generic);
    // Expands to one call per row, in the order of the list. To offer another function, add a row
    // whose name is a member of GLFunctions; a misspelt name fails to compile, while a mistake in
    // the declaration text shows only when the engine parses it or a script calls the function.
    // Functions with a pointer parameter do not fit here, as they need a wrapper that knows how
    // many values OpenGL reads.
    CORVEL_GL_SCRIPT_FUNCTIONS(CORVEL_GL_REGISTER)
#undef CORVEL_GL_REGISTER
    RegisterArrayFunction<GLfloat, &GLFunctions::glLightfv>(
        *engine, "void glLightfv(GLenum light, GLenum pname, const array<GLfloat>& ) ", generic);
    // The integer form differs from the one above in how OpenGL takes the numbers: colour
    // components are scaled so that the largest int means 1.0, which makes a diffuse colour of 1,
    // 1, 1, 1 practically black. Positions and directions are converted to the same number without
    // scaling.
    RegisterArrayFunction<GLint, &GLFunctions::glLightiv>(
        *engine, "void glLightiv(GLenum light, GLenum pname, const array<GLint>& ) ", generic);
    // Materials go through the same wrapper and the same length table as lights. A face and a
    // parameter name take the place of the light and its parameter, which fits because both kinds
    // of function have the form GLenum, GLenum, pointer to values.
    RegisterArrayFunction<GLfloat, &GLFunctions::glMaterialfv>(
        *engine, "void glMaterialfv(GLenum light, GLenum pname, const array<GLfloat>& ) ", generic);
    // Integer material values follow the length rule too: GL_COLOR_INDEXES, where whole numbers
    // are the natural form, needs three elements, GL_SHININESS needs one, and the colours need
    // four.
    RegisterArrayFunction<GLint, &GLFunctions::glMaterialiv>(
        *engine, "void glMaterialiv(GLenum light, GLenum pname, const array<GLint>& ) ", generic);
}

} // namespace Corvel::AngelScriptEngine
