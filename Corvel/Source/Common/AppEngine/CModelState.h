#pragma once

#include "Core/CNamedAttributes.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"
#include "Serialization/ISerializable.h"
#include "Serialization/TSerializableNamedTypedPointer.h"
#include "Serialization/TSerializableNamedValue.h"

#include <list>

namespace Corvel::Runtime
{
class IConstDynamicObjectsDictionary;
class IDynamicObjectsDictionary;
} // namespace Corvel::Runtime

namespace Corvel::DataModel::Objects
{
class ICustomPropertyInitFactory;
}

namespace Corvel::AppEngine
{

// A detached snapshot of the writable values of a dictionary of model objects: parameters,
// curves, surfaces, strings, custom properties, collection sizes, the contents of objects
// groups (as nested states) and the persistent metadata of the objects (as nested states
// under "<object>.meta"). Every decision whether an object takes part is the shared
// persistency policy's, asked with the applicative context the snapshot carries.
class CModelState : public virtual Serialization::ISerializable
{
public:
    // Nested states deeper than this fail to read, so a crafted document cannot exhaust the stack.
    static constexpr int kMaxNestingDepth = 32;

    using CParamElement = Serialization::TSerializableNamedValue<double>;
    using CCurveElement = Serialization::TSerializableNamedTypedPointer<Math::IFunction>;
    using CSurfaceElement = Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction>;
    using CStringElement = Serialization::TSerializableNamedValue<char*>;
    using CPropertyElement =
        Serialization::TSerializableNamedTypedPointer<DataModel::Objects::IDynamicPropertyValue>;
    using CCountElement = Serialization::TSerializableNamedValue<int>;
    using CStateElement = Serialization::TSerializableNamedValue<CModelState>;

    using ParamList = std::list<CParamElement>;
    using CurveList = std::list<CCurveElement>;
    using SurfaceList = std::list<CSurfaceElement>;
    using StringList = std::list<CStringElement>;
    using PropertyList = std::list<CPropertyElement>;
    using CountList = std::list<CCountElement>;
    using StateList = std::list<CStateElement>;

    // The provider (not owned, may be null) makes the initialisers of custom property values.
    explicit CModelState(DataModel::Objects::ICustomPropertyInitFactory* provider = nullptr);
    // Elements that hold shared objects share them with the copy.
    CModelState(const CModelState& other);
    CModelState& operator=(const CModelState& other);
    ~CModelState() override;

    // Empties every list and the context and clears both flags; the provider stays.
    void Clear();

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A list missing from a complete stream is emptied; from a partial stream it is kept.
    // Fails only on a complete stream whose present list fails to read (or too deep a nesting).
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Replaces the state by a snapshot of the dictionary's writable objects.
    void CaptureFrom(const Runtime::IConstDynamicObjectsDictionary& objects,
                     const Containers::IConstNamedAttributes* context, bool incremental);
    // Writes the state into the dictionary's objects with their plain set operations.
    void ApplyTo(const Runtime::IConstDynamicObjectsDictionary& objects);

    // Returns the previous provider. Nested states follow, and every property element gets an
    // initialiser of the new provider (none with a null provider).
    DataModel::Objects::ICustomPropertyInitFactory*
    SetPropertyInitProvider(DataModel::Objects::ICustomPropertyInitFactory* provider);
    DataModel::Objects::ICustomPropertyInitFactory* GetPropertyInitProvider() const { return m_pProvider; }
    // New initialisers everywhere, and the next ApplyTo runs them again.
    void ResetPropertyInitializers();

    const ParamList& GetParams() const { return m_Params; }
    const CurveList& GetCurves() const { return m_Curves; }
    const SurfaceList& GetSurfaces() const { return m_Surfaces; }
    const StringList& GetStrings() const { return m_Strings; }
    const PropertyList& GetProperties() const { return m_Properties; }
    const CountList& GetCollectionCounts() const { return m_CollectionCounts; }
    const StateList& GetGroups() const { return m_Groups; }
    const StateList& GetMeta() const { return m_Meta; }
    const Containers::CNamedAttributes& GetContext() const { return m_Context; }
    bool IsIncremental() const { return m_bIncremental; }
    bool ArePropertiesReady() const { return m_bPropertiesReady; }

private:
    void SortLists();
    void CaptureObjects(const Runtime::IConstDynamicObjectsDictionary& objects,
                        const Containers::IConstNamedAttributes* context, int depth);
    void Capture(const Runtime::IConstDynamicObjectsDictionary& objects,
                 const Containers::IConstNamedAttributes* context, bool incremental, int depth);

    void ApplyCollectionCounts(const Runtime::IConstDynamicObjectsDictionary& objects) const;
    void ApplyMeta(const Runtime::IConstDynamicObjectsDictionary& objects);
    void ApplyGroups(const Runtime::IConstDynamicObjectsDictionary& objects);
    void ResetUnnamedObjects(const Runtime::IConstDynamicObjectsDictionary& objects) const;
    void ApplyValues(const Runtime::IConstDynamicObjectsDictionary& objects);

    ParamList m_Params;
    CurveList m_Curves;
    SurfaceList m_Surfaces;
    StringList m_Strings;
    PropertyList m_Properties;
    CountList m_CollectionCounts;
    StateList m_Groups;
    StateList m_Meta;
    DataModel::Objects::ICustomPropertyInitFactory* m_pProvider;
    bool m_bPropertiesReady = false;
    Containers::CNamedAttributes m_Context;
    bool m_bIncremental = false;
};

} // namespace Corvel::AppEngine
