#include "AppEngine/CAppObjectsDictionary.h"

#include "Core/CCharString.h"

namespace Corvel::AppEngine
{

CAppObjectsDictionary::CAppObjectsDictionary(Core::IMessageLog* log) : m_pMessageLog(log) {}

CAppObjectsDictionary::~CAppObjectsDictionary()
{
    // Listeners of the removed event still see this dictionary whole.
    m_Objects.RemoveAll();
}

Runtime::IDynamicObject* CAppObjectsDictionary::GetObject(const char* name) const
{
    return m_Objects.GetObject(name);
}

Containers::IIterator<Runtime::IDynamicObject>* CAppObjectsDictionary::NewIterator() const
{
    return m_Objects.NewIterator();
}

Containers::IConstIterator<Runtime::IDynamicObject>* CAppObjectsDictionary::NewConstIterator() const
{
    return m_Objects.NewConstIterator();
}

Containers::IConstValueIterator<const char*>* CAppObjectsDictionary::NewNameIterator() const
{
    return m_Objects.NewNameIterator();
}

Core::TIArgEventProvider<Runtime::IConstDynamicObjectsDictionary::Entry&>&
CAppObjectsDictionary::GetObjectAddedEvent() const
{
    return m_Objects.GetObjectAddedEvent();
}

Core::TIArgEventProvider<Runtime::IConstDynamicObjectsDictionary::Entry&>&
CAppObjectsDictionary::GetObjectRemovedEvent() const
{
    return m_Objects.GetObjectRemovedEvent();
}

Core::IMessageLog* CAppObjectsDictionary::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_pMessageLog;
    m_pMessageLog = log;
    return previous;
}

Core::IMessageLog* CAppObjectsDictionary::GetMessageLog() const
{
    return m_pMessageLog;
}

void CAppObjectsDictionary::RemoveAll()
{
    m_Objects.RemoveAll();
}

bool CAppObjectsDictionary::AddObject(const char* name, Runtime::IDynamicObject* object, std::int32_t owned)
{
    const bool added = m_Objects.AddObject(name, object, owned);
    // Only a taken identifier is the author's to fix; a null name or object, or a
    // lack of memory, is refused without that message.
    if (!added && m_pMessageLog != nullptr && object != nullptr && m_Objects.GetObject(name) != nullptr)
    {
        Core::CCharString text("'");
        text.Append(name);
        text.Append("' : this object identifier already exists, use another identifier.");
        m_pMessageLog->Log(0, text.GetString(), 0);
    }
    return added;
}

Runtime::IDynamicObject* CAppObjectsDictionary::DetachObject(const char* name, std::int32_t& owned)
{
    return m_Objects.DetachObject(name, owned);
}

void CAppObjectsDictionary::RemoveObject(const char* name)
{
    m_Objects.RemoveObject(name);
}

} // namespace Corvel::AppEngine
