#pragma once

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/ICustomAction.h"
#include "Core/CCharString.h"
#include "Core/CStringTokenizer.h"

#include <vector>

namespace Corvel::AppEngine
{

// What most custom actions share: the message log of their Connect and no completion event.
class CBaseCustomAction : public virtual ICustomAction
{
public:
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IEventProvider* GetCompletionEvent() override { return nullptr; }

protected:
    Core::IMessageLog* GetMessageLog() const { return m_pLog; }

    // The identifier check every Connect uses: the object of that identifier seen as T,
    // or null after an error naming the identifier (and, for an object of another kind,
    // the kind word). It looks up whatever it is given, the empty text included.
    template <class T> T* ResolveObject(IAppModelConnect& model, const char* identifier, const char* kindWord)
    {
        Runtime::IDynamicObject* object = model.GetObject(identifier);
        if (object == nullptr)
        {
            ReportMissingObject(identifier);
            return nullptr;
        }
        T* found = static_cast<T*>(object->GetInterface(TLookupKind<T>::GetInterfaceID()));
        if (found == nullptr)
            ReportWrongObjectType(identifier, kindWord);
        return found;
    }

    // One entry per piece of the ';'-separated list, appended in list order: the piece's
    // object, or null when the check failed. Pieces are not trimmed, so an empty piece is
    // looked up too and fails. True when every piece resolved.
    template <class T>
    bool ResolveObjectList(IAppModelConnect& model, const Core::CCharString& identifiers, const char* kindWord,
                           std::vector<T*>& objects)
    {
        bool allResolved = true;
        if (identifiers.IsEmpty())
            return allResolved;
        Core::CStringTokenizer pieces(identifiers, ';');
        for (pieces.First(); !pieces.IsEnd(); pieces.Next())
        {
            T* object = ResolveObject<T>(model, pieces.GetToken().GetString(), kindWord);
            allResolved = allResolved && object != nullptr;
            objects.push_back(object);
        }
        return allResolved;
    }

    // The two reports of ResolveObject, for objects looked up in other ways.
    void ReportMissingObject(const char* identifier) const;
    void ReportWrongObjectType(const char* identifier, const char* kindWord) const;

private:

    Core::IMessageLog* m_pLog = nullptr;
};

} // namespace Corvel::AppEngine
