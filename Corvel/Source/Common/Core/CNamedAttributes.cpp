#include "Core/CNamedAttributes.h"

#include "Containers/TStdConstValueIterator.h"
#include "Core/StringHelpers.h"

#include <new>

namespace Corvel::Containers {

namespace {

bool IsSameSet(const IConstNamedAttributes& a, const IConstNamedAttributes& b)
{
    return &a == &b;
}

} // namespace

CNamedAttributes::CNamedAttributes(const CNamedAttributes& other)
    : IConstNamedAttributes(), INamedAttributes()
{
    CopyFrom(other);
}

CNamedAttributes::CNamedAttributes(const IConstNamedAttributes& other)
{
    CopyFrom(other);
}

CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& other)
{
    Assign(other);
    return *this;
}

CNamedAttributes::~CNamedAttributes()
{
    Clear();
}

void CNamedAttributes::Assign(const IConstNamedAttributes& source)
{
    if (IsSameSet(*this, source))
        return;
    Clear();
    CopyFrom(source);
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& source)
{
    if (IsSameSet(*this, source))
        return;
    IConstValueIterator<const char*>* names = source.CreateNamesIterator();
    IConstValueIterator<const char*>* values = source.CreateValuesIterator();
    if (names && values)
    {
        names->First();
        values->First();
        while (!names->IsEnd() && !values->IsEnd())
        {
            SetValue(names->GetCurrent(), values->GetCurrent());
            names->Next();
            values->Next();
        }
    }
    delete names;
    delete values;
}

const char* CNamedAttributes::GetValue(const char* name) const
{
    if (!name)
        return nullptr;
    const Map::const_iterator found = m_Map.find(name);
    return found == m_Map.end() ? nullptr : found->second;
}

IConstValueIterator<const char*>* CNamedAttributes::CreateNamesIterator() const
{
    return new (std::nothrow) TStdConstValueIterator<const char*, Map, TStdPairFirstConverter>(m_Map);
}

IConstValueIterator<const char*>* CNamedAttributes::CreateValuesIterator() const
{
    return new (std::nothrow) TStdConstValueIterator<const char*, Map, TStdPairSecondConverter>(m_Map);
}

void CNamedAttributes::SetValue(const char* name, const char* value)
{
    if (Core::IsEmptyString(name))
        return;
    // Copied before anything is freed: the value may be this set's own text. Running
    // out of memory leaves the set as it was.
    char* valueCopy = Core::DuplicateString(value);
    if (value && !valueCopy)
        return;
    const Map::iterator found = m_Map.find(name);
    if (found != m_Map.end())
    {
        char* previous = found->second;
        found->second = valueCopy;
        delete[] previous;
        return;
    }
    char* nameCopy = Core::DuplicateString(name);
    try
    {
        if (nameCopy)
        {
            m_Map.emplace(nameCopy, valueCopy);
            return;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    delete[] nameCopy;
    delete[] valueCopy;
}

void CNamedAttributes::RemoveValue(const char* name)
{
    if (!name)
        return;
    const Map::iterator found = m_Map.find(name);
    if (found == m_Map.end())
        return;
    const char* storedName = found->first;
    char* storedValue = found->second;
    m_Map.erase(found);
    delete[] storedName;
    delete[] storedValue;
}

void CNamedAttributes::Clear()
{
    for (Map::value_type& entry : m_Map)
    {
        delete[] entry.first;
        delete[] entry.second;
    }
    m_Map.clear();
}

std::uint32_t CNamedAttributes::GetCount() const
{
    return static_cast<std::uint32_t>(m_Map.size());
}

} // namespace Corvel::Containers
