#pragma once

#include "AppEngine/IConstAppObjectsDictionary.h"
#include "AppEngine/ISkinModel.h"
#include "Core/IEventProvider.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ICollection.h"
#include "DataModel/IConstCollection.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TICaptureObject.h"
#include "Runtime/IDynamicObject.h"
#include "Runtime/TTypeInfo.h"

#include <type_traits>

namespace Corvel::AppEngine
{

// How a kind of model object is looked up: the interface identifier its objects
// answer to, and the word that names the kind to a skin author.
template <class T>
struct TLookupKind;

namespace LookupKinds
{
using IParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
using IConstParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
using IString = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
using IConstString = DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;

inline constexpr char kEventProviderID[] = "{BC06277B-720E-490E-A863-C52138618F0B}";
} // namespace LookupKinds

template <>
struct TLookupKind<ISkinModel>
{
    static const char* GetInterfaceID() { return Runtime::TTypeInfo<ISkinModel>::GetID(); }
    static const char* GetKindWord() { return "model"; }
};

template <>
struct TLookupKind<LookupKinds::IParam>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kParam; }
    static const char* GetKindWord() { return "parameter"; }
};

template <>
struct TLookupKind<LookupKinds::IConstParam>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstParam; }
    static const char* GetKindWord() { return "read only parameter"; }
};

template <>
struct TLookupKind<DataModel::Objects::IConstParamInfo>
{
    static const char* GetInterfaceID() { return Runtime::TTypeInfo<DataModel::Objects::IConstParamInfo>::GetID(); }
    static const char* GetKindWord() { return "parameter info"; }
};

template <>
struct TLookupKind<LookupKinds::IString>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kString; }
    static const char* GetKindWord() { return "string"; }
};

template <>
struct TLookupKind<LookupKinds::IConstString>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstString; }
    static const char* GetKindWord() { return "read only string"; }
};

template <>
struct TLookupKind<DataModel::Objects::ICaptureCurve>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kCurve; }
    static const char* GetKindWord() { return "curve"; }
};

template <>
struct TLookupKind<DataModel::Objects::IConstCaptureCurve>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstCurve; }
    static const char* GetKindWord() { return "read only curve"; }
};

template <>
struct TLookupKind<DataModel::Objects::ICaptureSurface>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kSurface; }
    static const char* GetKindWord() { return "surface"; }
};

template <>
struct TLookupKind<DataModel::Objects::IConstCaptureSurface>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstSurface; }
    static const char* GetKindWord() { return "read only surface"; }
};

template <>
struct TLookupKind<DataModel::Objects::ICaptureCustomProperty>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kCustomProperty; }
    static const char* GetKindWord() { return "custom property"; }
};

template <>
struct TLookupKind<DataModel::Objects::IConstCaptureCustomProperty>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstCustomProperty; }
    static const char* GetKindWord() { return "read only custom property"; }
};

template <>
struct TLookupKind<DataModel::Objects::IConstAction>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstAction; }
    static const char* GetKindWord() { return "action"; }
};

template <>
struct TLookupKind<Core::IEventProvider>
{
    static const char* GetInterfaceID() { return LookupKinds::kEventProviderID; }
    static const char* GetKindWord() { return "event"; }
};

template <>
struct TLookupKind<DataModel::ICollection>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kCollection; }
    static const char* GetKindWord() { return "collection"; }
};

template <>
struct TLookupKind<DataModel::IConstCollection>
{
    static const char* GetInterfaceID() { return DataModel::ModelInterfaceIDs::kConstCollection; }
    static const char* GetKindWord() { return "read only collection"; }
};

namespace LookupReports
{
// Both write one error (type 0, level 0) to the dictionary's log, when it has one.
void ReportMissingObject(const IConstAppObjectsDictionary& dictionary, const char* identifier);
void ReportWrongObjectType(const IConstAppObjectsDictionary& dictionary, const char* identifier,
                           const char* kindWord);
} // namespace LookupReports

// The object of that identifier seen as T, or null. With report set, a missing
// identifier and an object of another kind are written to the dictionary's log.
// The dictionary keeps owning the object. Runtime::IDynamicObject as T finds any
// object and reports only a missing one.
template <class T>
T* FindTypedObject(const IConstAppObjectsDictionary& dictionary, const char* identifier, bool report)
{
    Runtime::IDynamicObject* object = dictionary.Find(identifier);
    if (object == nullptr)
    {
        if (report)
            LookupReports::ReportMissingObject(dictionary, identifier);
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Runtime::IDynamicObject>)
    {
        return object;
    }
    else
    {
        T* found = static_cast<T*>(object->GetInterface(TLookupKind<T>::GetInterfaceID()));
        if (found == nullptr && report)
            LookupReports::ReportWrongObjectType(dictionary, identifier, TLookupKind<T>::GetKindWord());
        return found;
    }
}

// The same lookup under the name the controls' and viewers' binders use.
template <class T>
T* FindObjectById(const IConstAppObjectsDictionary& dictionary, const char* identifier, bool report)
{
    return FindTypedObject<T>(dictionary, identifier, report);
}

inline LookupKinds::IParam* FindParamObjectById(const IConstAppObjectsDictionary& dictionary,
                                                const char* identifier, bool report)
{
    return FindTypedObject<LookupKinds::IParam>(dictionary, identifier, report);
}

} // namespace Corvel::AppEngine
