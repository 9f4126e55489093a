#pragma once

#include "AppEngine/IAppObjectsDictionary.h"
#include "DataModel/CDynamicObjectsDictionary.h"

#include <cstdint>

namespace Corvel::AppEngine
{

// The objects dictionary of a skin model: the runtime dictionary, plus a log that
// tells the skin author when an identifier is used twice. Used on the model's
// thread only.
class CAppObjectsDictionary : public virtual IAppObjectsDictionary
{
public:
    explicit CAppObjectsDictionary(Core::IMessageLog* log = nullptr);
    ~CAppObjectsDictionary() override;
    CAppObjectsDictionary(const CAppObjectsDictionary&) = delete;
    CAppObjectsDictionary& operator=(const CAppObjectsDictionary&) = delete;

    Runtime::IDynamicObject* GetObject(const char* name) const override;
    Containers::IIterator<Runtime::IDynamicObject>* NewIterator() const override;
    Containers::IConstIterator<Runtime::IDynamicObject>* NewConstIterator() const override;
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override;
    Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const override;
    Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const override;

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IMessageLog* GetMessageLog() const override;

    void RemoveAll() override;
    // A taken identifier keeps its first object; the one given is destroyed when
    // owned, and the refusal is logged.
    bool AddObject(const char* name, Runtime::IDynamicObject* object, std::int32_t owned) override;
    Runtime::IDynamicObject* DetachObject(const char* name, std::int32_t& owned) override;
    void RemoveObject(const char* name) override;

private:
    Runtime::CDynamicObjectsDictionary m_Objects;
    Core::IMessageLog* m_pMessageLog;
};

} // namespace Corvel::AppEngine
