#pragma once

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"

namespace Corvel::Core {

// Re-broadcasts the events of a source provider that can be swapped at run time.
class CEventProviderWrapper : public CEventProvider
{
public:
    CEventProviderWrapper();
    ~CEventProviderWrapper() override;

    void SetProvider(IEventProvider* provider);

private:
    IEventProvider* m_Source = nullptr;
    TCommand<CEventProviderWrapper> m_Forward;
};

} // namespace Corvel::Core
