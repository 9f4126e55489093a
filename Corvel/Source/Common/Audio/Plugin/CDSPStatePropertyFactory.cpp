/*
 * Makes a new DSP-state property for each request, passing on the filter and lock pointers given
 * at construction; nothrow new reports failed allocation as null.
 */
#include "Audio/Plugin/CDSPStatePropertyFactory.h"

#include "Audio/Plugin/CDSPStateProperty.h"

#include <new>

namespace Corvel::Audio::Plugin {

CDSPStatePropertyFactory::CDSPStatePropertyFactory(DSP::IFilter* filter, System::CCriticalSection* lock)
    : m_pFilter(filter), m_pLock(lock)
{
}

DataModel::Objects::ICaptureCustomProperty* CDSPStatePropertyFactory::CreateCustomProperty()
{
    return new (std::nothrow) CDSPStateProperty(m_pFilter, m_pLock);
}

} // namespace Corvel::Audio::Plugin
