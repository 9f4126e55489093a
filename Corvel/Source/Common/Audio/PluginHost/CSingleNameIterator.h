#pragma once

#include "Containers/IConstValueIterator.h"

namespace Corvel::Audio::PluginHost {

// Lists the one name of a named-objects factory entry. The name is borrowed.
class CSingleNameIterator : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CSingleNameIterator(const char* name)
        : m_pName(name)
    {
    }
    bool IsEnd() const override { return m_End; }
    void SetEnd() override { m_End = true; }
    void First() override { m_End = false; }
    void Next() override { m_End = true; }
    const char* GetCurrent() const override { return m_pName; }

private:
    const char* m_pName;
    bool m_End = true;
};

} // namespace Corvel::Audio::PluginHost
