#pragma once

namespace Corvel::Runtime {

class IDynamicObject;

// Type record: the identifier text and the type name under which a type is known
// to the runtime object factory. Each type that takes part specialises it with
//   static const char* GetID();    // GUID text in braces, compared byte for byte
//   static const char* GetName();
template <class T>
struct TTypeInfo;

template <>
struct TTypeInfo<IDynamicObject>
{
    static const char* GetID();
    static const char* GetName();
};

template <>
struct TTypeInfo<float>
{
    static const char* GetID();
    static const char* GetName();
};

template <>
struct TTypeInfo<double>
{
    static const char* GetID();
    static const char* GetName();
};

template <>
struct TTypeInfo<char>
{
    static const char* GetID();
    static const char* GetName();
};

} // namespace Corvel::Runtime
