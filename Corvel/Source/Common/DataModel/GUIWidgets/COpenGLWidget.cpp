/*
 * Shows a 3D scene through a camera that the mouse can pan, turn and zoom. The mouse target
 * converts pointer positions to pixels, reads back the viewport and projection that InitGL set,
 * and changes the widget's translation and angles; DrawGL then builds the model-view from those
 * fields. Angles are kept in radians and cross the public interface in degrees.
 * CameraRotationMatrix and the angle extraction in Rotate are two halves of one convention and
 * must be changed together.
 */
#include "DataModel/GUIWidgets/COpenGLWidget.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

#include "DataModel/GUIWidgets/CGLSceneDrawing.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseWheelEvent.h"
#include "GUI/NativePlatform.h"

namespace Corvel::GUI::OpenGL {

namespace {

constexpr float kDegreesToRadians = 0.017453292519943295f;
constexpr float kInversePi = 0.3183098861837907f;
// Below this a sphere point or a turning axis is taken as degenerate.
constexpr float kDegenerate = 4.37114e-5f;

constexpr int kShift = 1, kControl = 3;
constexpr int kLeftButton = 0, kRightButton = 1;

// The model-view that projections and unprojections of the camera use.
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GLMatrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Right-handed rotation by the angle about one axis (0 x, 1 y, 2 z).
GLMatrix AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Matrices are column-major, as OpenGL expects: element 4 * column + row.
    GLMatrix m = Identity();
    // The two axes that turn, in cyclic order. For axis 2 they are 0 and 1, so m[1] becomes the
    // sine and m[4] its negative.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m[4 * i + i] = c;
    m[4 * j + j] = c;
    m[4 * j + i] = -s; // row i, column j
    m[4 * i + j] = s;  // row j, column i
    return m;
}

// A mouse position on the unit sphere of the trackball, or the origin when degenerate.
GLPoint3 SpherePoint(float x, float y, float cx, float cy, float w, float h)
{
    // Scales the offset from the centre so that half of w - 1 is 1: with w 201, a point 100 to the
    // right gives vx 1. The y sign flips because window rows grow downwards.
    const float vx = 2.0f * (x - cx) / (w - 1.0f), vy = -2.0f * (y - cy) / (h - 1.0f);
    const float d2 = vx * vx + vy * vy;
    const float rest = 1.0f - d2;
    // Inside the unit circle z lifts the point onto the sphere. Outside it z is 0 and the division
    // below pulls the point back to the rim: an offset of (2, 0) becomes (1, 0, 0).
    const float z = rest > 0 ? std::sqrt(rest) : 0.0f;
    const float length = std::sqrt(std::max(rest, 0.0f) + d2);
    if (length <= kDegenerate)
        return {};
    return {vx / length, vy / length, z / length};
}

} // namespace

// Gives a times b in column-major order, so applied to a vector b acts first. The result is a
// separate matrix, and either argument may be passed for both.
GLMatrix MultiplyMatrices(const GLMatrix& a, const GLMatrix& b)
{
    GLMatrix result{};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + i] * b[4 * j + k];
            result[4 * j + i] = sum;
        }
    return result;
}

// Turns a vector about z first, then y, then x, each by the negated angle. Rotate reads the angles
// back from single elements of this product, so another order or sign would make the view jump on
// the first drag.
GLMatrix CameraRotationMatrix(float rx, float ry, float rz)
{
    return MultiplyMatrices(MultiplyMatrices(AxisRotation(0, -rx), AxisRotation(1, -ry)), AxisRotation(2, -rz));
}

// Casts a ray through the window point from the near to the far clipping plane and returns where
// it meets the plane at planeZ. With near -0.1, far -100 and the plane at -5, t is 4.9 / 99.9,
// about 0.05.
GLPoint3 UnprojectToPlane(float x, float y, const int viewport[4], const double projection[16], float planeZ)
{
    double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    gluUnProject(x, y, 0.0, kIdentity, projection, viewport, &nx, &ny, &nz);
    gluUnProject(x, y, 1.0, kIdentity, projection, viewport, &fx, &fy, &fz);
    // Both ends at one depth means the ray does not cross the plane, and the division below would
    // be by zero.
    if (nz == fz)
        return {0, 0, planeZ};
    const float t = static_cast<float>((nz - planeZ) / (nz - fz));
    return {static_cast<float>(nx + (fx - nx) * t), static_cast<float>(ny + (fy - ny) * t), planeZ};
}

// --- mouse ---

COpenGLWidget::CMouseTarget::CMouseTarget(IMouseTarget* delegate, COpenGLWidget& widget)
    : GUI::CMouseTarget(delegate), m_Widget(&widget)
{
}

// The viewport is set in native pixels, so event positions are multiplied by the window's scale:
// 11 at a scale of 1.5 becomes 17 after rounding.
Core::C2DPoint COpenGLWidget::CMouseTarget::ScaledPosition(const IMouseEvent& event) const
{
    const Core::C2DPoint point = const_cast<IMouseEvent&>(event).GetPosition();
    const double scale = GetWindowScaleFactor(m_Widget->GetNativeObject());
    return Core::C2DPoint(static_cast<std::int32_t>(std::lround(point.x * scale)),
                          static_cast<std::int32_t>(std::lround(point.y * scale)));
}

void COpenGLWidget::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    m_Widget->m_Capture.BeginCapture();
    const Core::C2DPoint point = ScaledPosition(event);
    // Moves are measured from the previous position, so the drag must start with the place of the
    // press; otherwise the first move would jump from wherever the last drag ended.
    m_LastX = point.x;
    m_LastY = point.y;
    m_Dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(const IMouseEvent&)
{
    m_Dragging = false;
    m_Widget->m_Capture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnRightButtonDown(const IMouseEvent&)
{
    m_Widget->m_Capture.BeginCapture();
    m_Widget->ResetView();
    m_Widget->m_Capture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    auto& wheel = const_cast<IMouseWheelEvent&>(event);
    m_Widget->m_Capture.BeginCapture();
    const float step = wheel.IsModifierDown(kShift) ? 0.03f : 0.3f;
    // A wheel delta of 1 moves the scene 0.3 away, or 0.03 with the modifier held. The depth stays
    // between -10 and 0; at a limit Change sees an equal value and does nothing.
    const float z = std::clamp(m_Widget->m_Tz - static_cast<float>(wheel.GetDelta()) * step, -10.0f, 0.0f);
    m_Widget->Change(m_Widget->m_Tz, z, &m_Widget->m_TzChangedEvent);
    m_Widget->m_Capture.EndCapture();
}

bool COpenGLWidget::CMouseTarget::OnMouseDrag(const IMouseEvent&) { return true; }

void COpenGLWidget::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    if (!m_Dragging)
        return;
    const Core::C2DPoint now = ScaledPosition(event);
    const Core::C2DPoint last(m_LastX, m_LastY);
    const Core::C2DSize pixels = GetNativeViewSize(m_Widget->GetNativeObject());
    // The context is needed here only to read the two matrices' worth of state and is released
    // before Pan or Rotate, as Rotate makes it current again by itself.
    if (pixels.width >= 2 && pixels.height >= 2 && m_Widget->MakeGLContextCurrent()) {
        int viewport[4] = {};
        double projection[16] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        ClearGLContext();
        auto& mouse = const_cast<IMouseEvent&>(event);
        // The modifier or both buttons together pan; a plain left drag turns the scene.
        const bool pan = mouse.IsModifierDown(kControl) || (mouse.IsButtonDown(kLeftButton) && mouse.IsButtonDown(kRightButton));
        if (pan)
            Pan(last, now, viewport, projection);
        else
            Rotate(last, now, viewport, projection, pixels);
    }
    // Kept up to date even when the move could not be applied, so the next one does not make up
    // for the skipped distance in one leap.
    m_LastX = now.x;
    m_LastY = now.y;
}

void COpenGLWidget::CMouseTarget::Pan(Core::C2DPoint last, Core::C2DPoint now, const int viewport[4],
                                      const double projection[16])
{
    COpenGLWidget& w = *m_Widget;
    // Both points are taken on the plane at the scene's own depth, so the scene's origin shifts by
    // the same distance as the pointer. Window y goes in unflipped, and its sign is corrected in
    // the second Change.
    const GLPoint3 l = UnprojectToPlane(float(last.x), float(last.y), viewport, projection, w.m_Tz);
    const GLPoint3 c = UnprojectToPlane(float(now.x), float(now.y), viewport, projection, w.m_Tz);
    // Window y grows downwards.
    w.Change(w.m_Tx, w.m_Tx + (c.x - l.x), &w.m_TxChangedEvent);
    w.Change(w.m_Ty, w.m_Ty + (l.y - c.y), &w.m_TyChangedEvent);
}

// Trackball turning: the last and the current position become points on a sphere around the
// scene's origin, and the rotation that carries one to the other is put in front of the current
// one.
void COpenGLWidget::CMouseTarget::Rotate(Core::C2DPoint last, Core::C2DPoint now, const int viewport[4],
                                         const double projection[16], Core::C2DSize pixels)
{
    COpenGLWidget& w = *m_Widget;
    double wx = 0, wy = 0, wz = 0;
    gluProject(w.m_Tx, w.m_Ty, w.m_Tz, kIdentity, projection, viewport, &wx, &wy, &wz);
    // gluProject counts y from the bottom, the pointer from the top.
    const float cx = static_cast<float>(wx), cy = static_cast<float>(pixels.height - wy);
    const Core::C2DSize size = w.GetSize();
    const float width = float(size.width), height = float(size.height);
    const GLPoint3 p = SpherePoint(float(last.x), float(last.y), cx, cy, width, height);
    const GLPoint3 q = SpherePoint(float(now.x), float(now.y), cx, cy, width, height);
    // The cross product is perpendicular to both points and so is the axis of the turn.
    const GLPoint3 axis{p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
    const float axisLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // The points coincide or lie opposite each other, which leaves no usable axis to divide by.
    if (axisLength <= kDegenerate)
        return;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float dot = std::clamp(p.x * q.x + p.y * q.y + p.z * q.z, -1.0f, 1.0f);
    const float degrees = std::acos(dot) * 180.0f * kInversePi;
    if (!w.MakeGLContextCurrent())
        return;
    // OpenGL's matrix stack serves as a calculator here. The matrix mode and the top matrix are
    // put back afterwards so that drawing finds them as before.
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Loaded before the current rotation, so it acts after it: the scene turns about the viewer's
    // axes, not its own tilted ones.
    glRotatef(degrees, axis.x / axisLength, axis.y / axisLength, axis.z / axisLength);
    const GLMatrix rotation = CameraRotationMatrix(w.m_Rx, w.m_Ry, w.m_Rz);
    glMultMatrixf(rotation.data());
    float m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    ClearGLContext();
    // m[8] is the sine of the negated y angle. It is limited to the range of asin, since float
    // products may slip slightly beyond it.
    const float sinY = std::clamp(m[8], -1.0f, 1.0f);
    w.m_Ry = -std::asin(sinY);
    // The root is the cosine of the y angle. While it is not near 0 it is a common factor of each
    // pair below and cancels out in atan2, which leaves the x and z angles.
    if (std::sqrt(m[9] * m[9] + m[10] * m[10]) > 1e-6f) {
        w.m_Rx = std::atan2(m[9], m[10]);
        w.m_Rz = std::atan2(m[4], m[0]);
    } else {
        // y at +-90 degrees: x and z turn about one axis; z takes none of it.
        w.m_Rx = -std::atan2(m[1] * sinY, m[5]);
        w.m_Rz = 0;
    }
    // All three angles are stored before the first event goes out, so a listener does not see a
    // half-updated rotation.
    w.InvalidateAll();
    w.m_RxChangedEvent.Notify();
    w.m_RyChangedEvent.Notify();
    w.m_RzChangedEvent.Notify();
}

// --- camera ---

COpenGLWidget::COpenGLWidget() : m_OpenGLMouseTarget(&m_MouseTarget, *this) {}

// Common path of the single-value setters: an equal value causes no redraw and no event, which
// also stops a listener that writes the same value back from looping. The field is stored before
// the event is sent.
void COpenGLWidget::Change(float& field, float value, Core::CEventProvider* event)
{
    if (field == value)
        return;
    field = value;
    InvalidateAll();
    if (event != nullptr)
        event->Notify();
}

// The ratios have no change event; a change of them only redraws.
void COpenGLWidget::SetXRatio(float ratio) { Change(m_XRatio, ratio, nullptr); }
void COpenGLWidget::SetYRatio(float ratio) { Change(m_YRatio, ratio, nullptr); }
void COpenGLWidget::SetZRatio(float ratio) { Change(m_ZRatio, ratio, nullptr); }
void COpenGLWidget::SetTx(float value) { Change(m_Tx, value, &m_TxChangedEvent); }
void COpenGLWidget::SetTy(float value) { Change(m_Ty, value, &m_TyChangedEvent); }
void COpenGLWidget::SetTz(float value) { Change(m_Tz, value, &m_TzChangedEvent); }
// Converted before the comparison, since the field holds radians: 90 becomes about 1.5708.
void COpenGLWidget::SetRx(float degrees) { Change(m_Rx, degrees * kDegreesToRadians, &m_RxChangedEvent); }
void COpenGLWidget::SetRy(float degrees) { Change(m_Ry, degrees * kDegreesToRadians, &m_RyChangedEvent); }
void COpenGLWidget::SetRz(float degrees) { Change(m_Rz, degrees * kDegreesToRadians, &m_RzChangedEvent); }
float COpenGLWidget::GetRx() const { return m_Rx * 180.0f * kInversePi; }
float COpenGLWidget::GetRy() const { return m_Ry * 180.0f * kInversePi; }
float COpenGLWidget::GetRz() const { return m_Rz * 180.0f * kInversePi; }
// Defaults take effect at the next ResetView; the current view stays as it is.
void COpenGLWidget::SetDefaultRx(float degrees) { m_DefaultRx = degrees * kDegreesToRadians; }
void COpenGLWidget::SetDefaultRy(float degrees) { m_DefaultRy = degrees * kDegreesToRadians; }
void COpenGLWidget::SetDefaultRz(float degrees) { m_DefaultRz = degrees * kDegreesToRadians; }

// Stores all six values before notifying, so each listener reads the complete default view. The
// events are sent even for values that were already at their default.
void COpenGLWidget::ResetView()
{
    m_Rx = m_DefaultRx;
    m_Ry = m_DefaultRy;
    m_Rz = m_DefaultRz;
    m_Tx = m_DefaultTx;
    m_Ty = m_DefaultTy;
    m_Tz = m_DefaultTz;
    InvalidateAll();
    for (Core::CEventProvider* event :
         {&m_TxChangedEvent, &m_TyChangedEvent, &m_TzChangedEvent, &m_RxChangedEvent, &m_RyChangedEvent, &m_RzChangedEvent})
        event->Notify();
}

// --- drawing ---

void COpenGLWidget::InitGL()
{
    const Core::C2DSize pixels = GetNativeViewSize(GetNativeObject());
    glViewport(0, 0, pixels.width, pixels.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A view of height 0 gets an aspect of 1 instead of a division by zero.
    const float aspect = pixels.height != 0 ? float(pixels.width) / float(pixels.height) : 1.0f;
    // The clipping planes at 0.1 and 100 leave room behind the farthest depth the wheel can set,
    // 10.
    gluPerspective(45.0, aspect, double(0.1f), 100.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Lets a fragment of equal depth pass, so of two surfaces at the same depth the later one
    // shows.
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    // The smoothing enabled below works through the alpha of edge pixels and needs this blending
    // to show.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_MULTISAMPLE);
}

void COpenGLWidget::DrawGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // Pushed so that the camera, and the translations DrawScene adds to it, are dropped again
    // after the frame.
    glPushMatrix();
    glLoadIdentity();
    // OpenGL applies these in reverse to a vertex: scaled by the ratios first, then rotated, then
    // moved. Scaling thus follows the scene's own axes, whatever the view angle.
    glTranslatef(m_Tx, m_Ty, m_Tz);
    const GLMatrix rotation = CameraRotationMatrix(m_Rx, m_Ry, m_Rz);
    glMultMatrixf(rotation.data());
    glScalef(m_XRatio, m_YRatio, m_ZRatio);
    {
        // The scene's objects and scripts may call OpenGL only inside this span.
        CGLSceneDrawing drawing;
        DrawScene();
    }
    glPopMatrix();
}

// Draws a coloured pyramid beside a cube. It changes the model-view matrix without restoring it
// and relies on the caller's push and pop.
void COpenGLWidget::DrawScene()
{
    struct Vertex
    {
        float x, y, z, r, g, b;
    };
    // Each row is a position and then a colour. A corner has the same colour in every triangle
    // that uses it, so smooth shading runs on across the edges.
    static const Vertex kPyramid[] = {
        {0, 1, 0, 1, 0, 0},   {-1, -1, 1, 0, 1, 0},  {1, -1, 1, 0, 0, 1},   // front
        {0, 1, 0, 1, 0, 0},   {1, -1, 1, 0, 0, 1},   {1, -1, -1, 0, 1, 0},  // right
        {0, 1, 0, 1, 0, 0},   {1, -1, -1, 0, 1, 0},  {-1, -1, -1, 0, 0, 1}, // back
        {0, 1, 0, 1, 0, 0},   {-1, -1, -1, 0, 0, 1}, {-1, -1, 1, 0, 1, 0},  // left
    };
    struct Face
    {
        float r, g, b;
        float corners[4][3];
    };
    // One colour and four corners for each face, listed around its outline as GL_QUADS needs;
    // crosswise order would fold the quad.
    static const Face kCube[] = {
        {0, 1, 0, {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},         // top
        {1, 0.5f, 0, {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}}, // bottom
        {1, 0, 0, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},         // front
        {1, 1, 0, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},     // back
        {0, 0, 1, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},     // left
        {1, 0, 1, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},         // right
    };
    glTranslatef(-1.5f, 0, 0);
    glBegin(GL_TRIANGLES);
    for (const Vertex& v : kPyramid) {
        glColor3f(v.r, v.g, v.b);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    // Adds to the earlier shift: -1.5 + 3 centres the cube at x 1.5, mirroring the pyramid.
    glTranslatef(3, 0, 0);
    glBegin(GL_QUADS);
    for (const Face& face : kCube) {
        // The colour stays current for the four vertices that follow, which gives each face a
        // single flat colour.
        glColor3f(face.r, face.g, face.b);
        for (const auto& corner : face.corners)
            glVertex3f(corner[0], corner[1], corner[2]);
    }
    glEnd();
}

} // namespace Corvel::GUI::OpenGL
