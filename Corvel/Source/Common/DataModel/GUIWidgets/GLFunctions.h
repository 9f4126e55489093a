/*
 * Names each OpenGL function once, in a list macro that applies its argument X to every entry, and
 * builds from it a struct of function pointers. Callers fetch the table in use and call through
 * its members, so putting another table in place redirects them without changing their code. A
 * reference fetched before such a swap still names the former table, so it should be fetched again
 * rather than kept. A new function takes one line in the list: the struct gains the member, and a
 * table filled from the same list gains the matching entry.
 */
#pragma once

#include <GL/gl.h>

// The fixed-function entry points that 3D drawing and the scripts' OpenGL calls go
// through (OpenGL 1.1), one table member per function of the same name.
#define CORVEL_GL_FUNCTIONS(X) \
    X(glAccum) \
    X(glAlphaFunc) \
    X(glArrayElement) \
    X(glBegin) \
    X(glBindTexture) \
    X(glBlendFunc) \
    X(glCallList) \
    X(glClear) \
    X(glClearAccum) \
    X(glClearColor) \
    X(glClearDepth) \
    X(glClearIndex) \
    X(glClearStencil) \
    X(glColor3b) \
    X(glColor3d) \
    X(glColor3f) \
    X(glColor3i) \
    X(glColor3s) \
    X(glColor3ub) \
    X(glColor3ui) \
    X(glColor3us) \
    X(glColor4b) \
    X(glColor4d) \
    X(glColor4f) \
    X(glColor4i) \
    X(glColor4s) \
    X(glColor4ub) \
    X(glColor4ui) \
    X(glColor4us) \
    X(glColorMask) \
    X(glColorMaterial) \
    X(glCopyPixels) \
    X(glCopyTexImage1D) \
    X(glCopyTexImage2D) \
    X(glCopyTexSubImage1D) \
    X(glCopyTexSubImage2D) \
    X(glCullFace) \
    X(glDeleteLists) \
    X(glDepthFunc) \
    X(glDepthMask) \
    X(glDepthRange) \
    X(glDisable) \
    X(glDisableClientState) \
    X(glDrawArrays) \
    X(glDrawBuffer) \
    X(glEdgeFlag) \
    X(glEnable) \
    X(glEnableClientState) \
    X(glEnd) \
    X(glEndList) \
    X(glEvalCoord1d) \
    X(glEvalCoord1f) \
    X(glEvalCoord2d) \
    X(glEvalCoord2f) \
    X(glEvalMesh1) \
    X(glEvalMesh2) \
    X(glEvalPoint1) \
    X(glEvalPoint2) \
    X(glFinish) \
    X(glFlush) \
    X(glFogf) \
    X(glFogi) \
    X(glFrontFace) \
    X(glFrustum) \
    X(glGenLists) \
    X(glGetError) \
    X(glHint) \
    X(glIndexMask) \
    X(glIndexd) \
    X(glIndexf) \
    X(glIndexi) \
    X(glIndexs) \
    X(glIndexub) \
    X(glInitNames) \
    X(glIsEnabled) \
    X(glIsList) \
    X(glIsTexture) \
    X(glLightModelf) \
    X(glLightModeli) \
    X(glLightf) \
    X(glLighti) \
    X(glLineStipple) \
    X(glLineWidth) \
    X(glListBase) \
    X(glLoadIdentity) \
    X(glLoadName) \
    X(glLogicOp) \
    X(glMapGrid1d) \
    X(glMapGrid1f) \
    X(glMapGrid2d) \
    X(glMapGrid2f) \
    X(glMaterialf) \
    X(glMateriali) \
    X(glMatrixMode) \
    X(glNewList) \
    X(glNormal3b) \
    X(glNormal3d) \
    X(glNormal3f) \
    X(glNormal3i) \
    X(glNormal3s) \
    X(glOrtho) \
    X(glPassThrough) \
    X(glPixelStoref) \
    X(glPixelStorei) \
    X(glPixelTransferf) \
    X(glPixelTransferi) \
    X(glPixelZoom) \
    X(glPointSize) \
    X(glPolygonMode) \
    X(glPolygonOffset) \
    X(glPopAttrib) \
    X(glPopClientAttrib) \
    X(glPopMatrix) \
    X(glPopName) \
    X(glPushAttrib) \
    X(glPushClientAttrib) \
    X(glPushMatrix) \
    X(glPushName) \
    X(glRasterPos2d) \
    X(glRasterPos2f) \
    X(glRasterPos2i) \
    X(glRasterPos2s) \
    X(glRasterPos3d) \
    X(glRasterPos3f) \
    X(glRasterPos3i) \
    X(glRasterPos3s) \
    X(glRasterPos4d) \
    X(glRasterPos4f) \
    X(glRasterPos4i) \
    X(glRasterPos4s) \
    X(glReadBuffer) \
    X(glRectd) \
    X(glRectf) \
    X(glRecti) \
    X(glRects) \
    X(glRenderMode) \
    X(glRotated) \
    X(glRotatef) \
    X(glScaled) \
    X(glScalef) \
    X(glScissor) \
    X(glShadeModel) \
    X(glStencilFunc) \
    X(glStencilMask) \
    X(glStencilOp) \
    X(glTexCoord1d) \
    X(glTexCoord1f) \
    X(glTexCoord1i) \
    X(glTexCoord1s) \
    X(glTexCoord2d) \
    X(glTexCoord2f) \
    X(glTexCoord2i) \
    X(glTexCoord2s) \
    X(glTexCoord3d) \
    X(glTexCoord3f) \
    X(glTexCoord3i) \
    X(glTexCoord3s) \
    X(glTexCoord4d) \
    X(glTexCoord4f) \
    X(glTexCoord4i) \
    X(glTexCoord4s) \
    X(glTexEnvf) \
    X(glTexEnvi) \
    X(glTexGend) \
    X(glTexGenf) \
    X(glTexGeni) \
    X(glTexParameterf) \
    X(glTexParameteri) \
    X(glTranslated) \
    X(glTranslatef) \
    X(glVertex2d) \
    X(glVertex2f) \
    X(glVertex2i) \
    X(glVertex2s) \
    X(glVertex3d) \
    X(glVertex3f) \
    X(glVertex3i) \
    X(glVertex3s) \
    X(glVertex4d) \
    X(glVertex4f) \
    X(glVertex4i) \
    X(glVertex4s) \
    X(glViewport) \
    X(glLightfv) \
    X(glLightiv) \
    X(glMaterialfv) \
    X(glMaterialiv) \
    X(glGetIntegerv)

namespace Corvel::GUI::OpenGL
{

// A table of OpenGL entry points; tests put their own in place to see the calls
// without a context.
struct GLFunctions
{
// The type is copied from the declaration in the OpenGL header, so arguments, return type and
// calling convention match without being written here; glLineWidth, for example, becomes a pointer
// to a function that takes a GLfloat and returns nothing. The leading colons are needed because
// the member has the function's own name, and they select the global function. An entry that the
// header does not declare stops the compilation.
#define CORVEL_GL_MEMBER(name) decltype(&::name) name;
    // The members come out in list order, from glAccum to glGetIntegerv, so a table initialised by
    // position must follow that order too. They have no default values: a table made with empty
    // braces holds null pointers, and a replacement must fill in every entry that the code under
    // test calls.
    CORVEL_GL_FUNCTIONS(CORVEL_GL_MEMBER)
#undef CORVEL_GL_MEMBER
};

// The table in use: the system's OpenGL unless SetGLFunctions put another in place.
const GLFunctions& GetGLFunctions();

// Null puts the system's OpenGL back. The table must outlive its use.
void SetGLFunctions(const GLFunctions* functions);

// The system's OpenGL.
const GLFunctions& GetSystemGLFunctions();

} // namespace Corvel::GUI::OpenGL
