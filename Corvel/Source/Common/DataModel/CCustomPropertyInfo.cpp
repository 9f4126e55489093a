/*
 * Describes a custom property, adding an owned default value to the name, comment and metadata of
 * the base. Values coming in are cloned by CloneOrEmpty, so the caller keeps its own object.
 * Assignment and copying from another custom descriptor meet in Assign, which replaces everything
 * and notifies once.
 */
#include "DataModel/CCustomPropertyInfo.h"

#include "DataModel/CEmptyDynamicPropertyValue.h"

#include <new>

namespace Corvel::DataModel::Objects {

namespace {

// Stands in when even an empty value cannot be allocated, so the default is never null.
const CEmptyDynamicPropertyValue& GetSharedEmptyValue()
{
    // Built on first use in static storage, so it needs no heap memory of its own.
    static const CEmptyDynamicPropertyValue empty;
    return empty;
}

} // namespace

CCustomPropertyInfo::CCustomPropertyInfo(const char* name, const char* comment,
                                         const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, comment, metadata)
    , m_pDefault(new (std::nothrow) CEmptyDynamicPropertyValue())
{
}

CCustomPropertyInfo::CCustomPropertyInfo(const CCustomPropertyInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstCustomPropertyInfo()
    , CObjectInfo(other)
    , m_pDefault(CloneOrEmpty(other.GetDefaultValue()))
{
}

CCustomPropertyInfo::CCustomPropertyInfo(const IConstCustomPropertyInfo& other)
    : m_pDefault(CloneOrEmpty(other.GetDefaultValue()))
{
    // Texts and metadata are filled in after the base was default-constructed. No notification is
    // needed, since nobody can be connected yet.
    CopyInfoFrom(other);
}

CCustomPropertyInfo::~CCustomPropertyInfo() = default;

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const CCustomPropertyInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const IConstCustomPropertyInfo& other)
{
    // The comparison converts this to the interface, so self-assignment is recognised through an
    // interface reference too.
    if (this != &other)
        Assign(other);
    return *this;
}

const IDynamicPropertyValue& CCustomPropertyInfo::GetDefaultValue() const
{
    if (m_pDefault)
        return *m_pDefault;
    // Reached when both the clone and the empty replacement could not be allocated.
    return GetSharedEmptyValue();
}

void CCustomPropertyInfo::Assign(const IConstCustomPropertyInfo& other)
{
    // The clone is taken before anything changes, so assigning from oneself keeps a value.
    std::unique_ptr<IDynamicPropertyValue> value = CloneOrEmpty(other.GetDefaultValue());
    CopyInfoFrom(other);
    m_pDefault = std::move(value);
    // Sent last, so listeners see the new texts, metadata and default together.
    NotifyChanged();
}

void CCustomPropertyInfo::CopyFrom(const IConstObjectInfo& other)
{
    // The runtime type decides: a custom descriptor passed as a plain one still brings its default
    // along.
    if (const auto* custom = dynamic_cast<const IConstCustomPropertyInfo*>(&other))
    {
        Assign(*custom);
        return;
    }
    // A source of another kind has no default to give, so the present one stays.
    CObjectInfo::CopyFrom(other);
}

void CCustomPropertyInfo::SetDefaultValue(const IDynamicPropertyValue& value)
{
    // The clone is finished before the old default is released, so passing this object's own
    // default works.
    m_pDefault = CloneOrEmpty(value);
    NotifyChanged();
}

std::unique_ptr<IDynamicPropertyValue> CCustomPropertyInfo::CloneOrEmpty(const IDynamicPropertyValue& value)
{
    std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    // A value that cannot be cloned becomes an empty one; if that allocation fails too, the result
    // is null and GetDefaultValue falls back to the shared empty value.
    if (!clone)
        clone.reset(new (std::nothrow) CEmptyDynamicPropertyValue());
    return clone;
}

} // namespace Corvel::DataModel::Objects
