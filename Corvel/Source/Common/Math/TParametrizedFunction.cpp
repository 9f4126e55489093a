/*
 * Lets values and functions be put into an already built function object by name, without building
 * it again. Three maps lead from a name to the places where it occurs: the Add methods fill them
 * during the build, SetFormulaFunction then hands over the finished object, and the Set methods
 * write through the listed pointers. Those pointers are usable only while the function object they
 * were collected from is alive, so maps and object must come from the same build.
 */
#include "Math/TParametrizedFunction.h"

#include "Containers/TStdConstValueIterator.h"
#include "Core/StringHelpers.h"

#include <memory>
#include <new>

namespace Corvel::Math
{

namespace
{

template <class Map> bool AddToList(Map& map, const char* name, typename Map::mapped_type::value_type element)
{
    if (name == nullptr)
        return false;
    try
    {
        auto found = map.find(name);
        if (found == map.end())
        {
            // The map compares names by text but stores bare pointers, so a new entry needs its
            // own copy. The unique_ptr holds it until emplace has succeeded; if emplace throws,
            // the copy is freed, and releasing it earlier would leak it.
            std::unique_ptr<char[]> copy(Core::DuplicateString(name));
            if (copy == nullptr)
                return false;
            found = map.emplace(copy.get(), typename Map::mapped_type()).first;
            copy.release();
        }
        found->second.push_back(element);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

template <class Map> Containers::IConstValueIterator<const char*>* NewNamesIterator(const Map& map)
{
    return new (std::nothrow) Containers::TStdConstValueIterator<const char*, Map>(map);
}

template <class Map> void ClearNames(Map& map)
{
    for (auto entry = map.begin(); entry != map.end();)
    {
        // The key has to stay readable until the entry is out of the map, so the name is freed
        // only after erase.
        const char* name = entry->first;
        entry = map.erase(entry);
        delete[] name;
    }
}

// The first place owns one clone of the function; every later place borrows it.
template <class Map, class F> bool ShareClone(const Map& map, const char* name, const F* function)
{
    if (name == nullptr || function == nullptr)
        return false;
    const auto found = map.find(name);
    if (found == map.end())
        return false;
    F* clone = nullptr;
    for (auto* proxy : found->second)
    {
        if (proxy == nullptr)
            continue;
        if (clone == nullptr)
        {
            // Cloning waits for the first non-null place, so a failed clone returns before any
            // proxy has changed. With three places, Clone runs once and the flags passed are true,
            // false, false.
            clone = function->Clone();
            if (clone == nullptr)
                return false;
            proxy->SetFunction(clone, true);
        }
        else
        {
            proxy->SetFunction(clone, false);
        }
    }
    return clone != nullptr;
}

} // namespace

template <class T> T* TParametrizedFunction<T>::GetFunction() const
{
    return m_pFunction;
}

template <class T> bool TParametrizedFunction<T>::SetParameter(const char* name, double value)
{
    if (name == nullptr)
        return false;
    const auto found = m_Parameters.find(name);
    if (found == m_Parameters.end())
        return false;
    // Stays false for an empty list or one of null entries only; a name used in three places has
    // all three placeholders set.
    bool set = false;
    for (Placeholder* placeholder : found->second)
    {
        if (placeholder == nullptr)
            continue;
        placeholder->SetValue(value);
        set = true;
    }
    return set;
}

template <class T> bool TParametrizedFunction<T>::SetFunction(const char* name, const IFunction* function)
{
    return ShareClone(m_Functions, name, function);
}

template <class T>
bool TParametrizedFunction<T>::SetBinaryFunction(const char* name, const IBinaryFunction* function)
{
    return ShareClone(m_BinaryFunctions, name, function);
}

template <class T>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<T>::NewParameterNamesIterator() const
{
    return NewNamesIterator(m_Parameters);
}

template <class T>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<T>::NewFunctionNamesIterator() const
{
    return NewNamesIterator(m_Functions);
}

template <class T>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<T>::NewBinaryFunctionNamesIterator() const
{
    return NewNamesIterator(m_BinaryFunctions);
}

template <class T> TParametrizedFunction<T>::~TParametrizedFunction()
{
    // The names are freed here because the maps' own destructors would drop only the pointers.
    ClearNames(m_Parameters);
    ClearNames(m_Functions);
    ClearNames(m_BinaryFunctions);
    // The placeholders and proxies go with the function object.
    delete m_pFunction;
}

template <class T> void TParametrizedFunction<T>::SetFormulaFunction(T* function)
{
    // Handing in the current object again must do nothing, or it would be deleted and then kept.
    if (function == m_pFunction)
        return;
    delete m_pFunction;
    m_pFunction = function;
}

template <class T> bool TParametrizedFunction<T>::AddParameter(const char* name, Placeholder* placeholder)
{
    return AddToList(m_Parameters, name, placeholder);
}

template <class T> bool TParametrizedFunction<T>::AddFunction(const char* name, CFunctionProxy* proxy)
{
    return AddToList(m_Functions, name, proxy);
}

template <class T>
bool TParametrizedFunction<T>::AddBinaryFunction(const char* name, CBinaryFunctionProxy* proxy)
{
    return AddToList(m_BinaryFunctions, name, proxy);
}

// The header declares these instantiations extern and the bodies exist only here, so another T
// needs a line in both places and a TParameterPlaceholder specialisation.
template class TParametrizedFunction<IConstant>;
template class TParametrizedFunction<IFunction>;
template class TParametrizedFunction<IBinaryFunction>;

} // namespace Corvel::Math
