#pragma once
// Puts a table of OpenGL entry points in place that writes every call down instead of
// drawing, so 3D drawing is tested without a context.
#include <map>
#include <string>
#include <vector>

#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::Test {

struct GLCall
{
    std::string name;
    std::vector<double> args;
};

class CGLCallLog
{
public:
    CGLCallLog()
    {
        Calls().clear();
        Integers().clear();
        m_Table = GUI::OpenGL::GetSystemGLFunctions();
        m_Table.glBegin = [](GLenum mode) { Add("glBegin", {double(mode)}); };
        m_Table.glEnd = [] { Add("glEnd", {}); };
        m_Table.glColor4d = [](GLdouble r, GLdouble g, GLdouble b, GLdouble a) { Add("glColor4d", {r, g, b, a}); };
        m_Table.glVertex3d = [](GLdouble x, GLdouble y, GLdouble z) { Add("glVertex3d", {x, y, z}); };
        m_Table.glPolygonMode = [](GLenum face, GLenum mode) { Add("glPolygonMode", {double(face), double(mode)}); };
        m_Table.glPushAttrib = [](GLbitfield mask) { Add("glPushAttrib", {double(mask)}); };
        m_Table.glPopAttrib = [] { Add("glPopAttrib", {}); };
        m_Table.glPushMatrix = [] { Add("glPushMatrix", {}); };
        m_Table.glPopMatrix = [] { Add("glPopMatrix", {}); };
        m_Table.glTranslatef = [](GLfloat x, GLfloat y, GLfloat z) { Add("glTranslatef", {x, y, z}); };
        m_Table.glGetIntegerv = [](GLenum name, GLint* value) {
            Add("glGetIntegerv", {double(name)});
            const auto found = Integers().find(name);
            *value = found != Integers().end() ? found->second : 0;
        };
        GUI::OpenGL::SetGLFunctions(&m_Table);
    }
    ~CGLCallLog() { GUI::OpenGL::SetGLFunctions(nullptr); }
    CGLCallLog(const CGLCallLog&) = delete;
    CGLCallLog& operator=(const CGLCallLog&) = delete;

    // The table, for a test that replaces more entries before its drawing.
    GUI::OpenGL::GLFunctions& Table() { return m_Table; }

    // What glGetIntegerv answers for name (0 unless set).
    void SetInteger(GLenum name, GLint value) { Integers()[name] = value; }

    static std::vector<GLCall>& Calls()
    {
        static std::vector<GLCall> calls;
        return calls;
    }

    static void Add(const char* name, std::vector<double> args) { Calls().push_back({name, std::move(args)}); }

    // The calls of that name, in order.
    static std::vector<GLCall> Named(const std::string& name)
    {
        std::vector<GLCall> named;
        for (const GLCall& call : Calls())
            if (call.name == name)
                named.push_back(call);
        return named;
    }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const GLCall& call : Calls())
            names.push_back(call.name);
        return names;
    }

private:
    static std::map<GLenum, GLint>& Integers()
    {
        static std::map<GLenum, GLint> integers;
        return integers;
    }

    GUI::OpenGL::GLFunctions m_Table;
};

} // namespace Corvel::Test
