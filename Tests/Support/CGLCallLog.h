#pragma once
// Puts a table of OpenGL entry points in place that writes every call down instead of
// drawing, so 3D drawing is tested without a context.
#include <map>
#include <type_traits>
#include <string>
#include <vector>

#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::Test {

struct GLCall
{
    std::string name;
    std::vector<double> args;
};

void AddGLCall(const char* name, std::vector<double> args);

namespace Detail {

// An argument as a number; a pointer argument by the first value it points at.
template <class T>
double RecordedValue(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return value != nullptr ? double(*value) : 0.0;
    else
        return double(value);
}

template <class F>
struct TGLRecorder;

template <class R, class... A>
struct TGLRecorder<R (*)(A...)>
{
    template <auto Name>
    static R Call(A... args)
    {
        AddGLCall(Name(), {RecordedValue(args)...});
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The number of arguments of an entry point.
template <class F>
struct TGLArguments;

template <class R, class... A>
struct TGLArguments<R (*)(A...)>
{
    static constexpr unsigned kCount = sizeof...(A);
};

} // namespace Detail

class CGLCallLog
{
public:
    // Every entry point writes its call down and answers 0.
    CGLCallLog()
    {
        Calls().clear();
        Integers().clear();
#define CORVEL_GL_RECORDER(name) \
    m_Table.name = Detail::TGLRecorder<decltype(m_Table.name)>::Call<[] { return #name; }>;
        CORVEL_GL_FUNCTIONS(CORVEL_GL_RECORDER)
#undef CORVEL_GL_RECORDER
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

inline void AddGLCall(const char* name, std::vector<double> args)
{
    CGLCallLog::Add(name, std::move(args));
}

} // namespace Corvel::Test
