/*
 * Decides whether a message for another thread reaches an object of a marked type. Types carry the
 * mark in a user data slot, and a message is checked by a depth-first walk that starts at its any
 * and follows handles, members, array elements, dictionary entries and delegates. The walk stops
 * at the first marked type and remembers it. It only reads marks, so a type must be marked before
 * a message holding it is checked.
 */
#include "AppEngineAngelScript/ScriptThreadMessageGuard.h"

#include <cstring>
#include <unordered_set>

#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scripthandle.h>

namespace Corvel::AngelScriptEngine {

namespace {

using AS_NAMESPACE_QUALIFIER asIScriptFunction;
using AS_NAMESPACE_QUALIFIER asIScriptObject;
using AS_NAMESPACE_QUALIFIER asPWORD;
using AS_NAMESPACE_QUALIFIER asUINT;
using AS_NAMESPACE_QUALIFIER CScriptAny;
using AS_NAMESPACE_QUALIFIER CScriptArray;
using AS_NAMESPACE_QUALIFIER CScriptDictionary;
using AS_NAMESPACE_QUALIFIER CScriptDictValue;
using AS_NAMESPACE_QUALIFIER CScriptHandle;

// Type user data slot of the mark; the value only has to be non-null.
constexpr asPWORD kNotSendableSlot = 551;
// Only its address is stored as the mark, and static storage keeps that address valid for the
// whole run.
char s_NotSendableMark;

// The casts to add-on classes rest on this test, so it accepts global names only: a type called
// any inside a namespace is another type and must not be cast to CScriptAny.
bool IsNamed(const asITypeInfo& type, const char* name)
{
    const char* nameSpace = type.GetNamespace();
    return std::strcmp(type.GetName(), name) == 0 && (nameSpace == nullptr || *nameSpace == '\0');
}

// The add-on keeps an any's value protected and hands it out only as copies, which
// some types (ref) do not survive; a member pointer formed through a derived class
// reads the held object itself.
struct CAnyValue : CScriptAny
{
    static constexpr auto kValue = &CAnyValue::value;
};

// Walks the values a message reaches, each object once (script objects may form cycles).
class CMessageWalker
{
public:
    explicit CMessageWalker(asIScriptEngine& engine) : m_Engine(engine) {}

    asITypeInfo* Found() const { return m_Found; }

    // Address as the library hands values out: the handle's address for a handle, the
    // object itself for an object, the value for a primitive.
    void WalkValue(void* address, int typeId)
    {
        // Primitive type ids have none of the object bits, so an int member ends here and is never
        // read as a pointer.
        if (m_Found != nullptr || address == nullptr ||
            (typeId & AS_NAMESPACE_QUALIFIER asTYPEID_MASK_OBJECT) == 0)
            return;
        void* object = (typeId & AS_NAMESPACE_QUALIFIER asTYPEID_OBJHANDLE) != 0
                           ? *static_cast<void**>(address)
                           : address;
        WalkObject(object, m_Engine.GetTypeInfoById(typeId));
    }

    void WalkAny(const CScriptAny& any)
    {
        const auto& value = any.*CAnyValue::kValue;
        // Unlike in WalkValue, nothing is dereferenced: valueObj is already the object pointer,
        // for handles and objects alike. The type id is tested first because the field holds an
        // object only for object types.
        if ((value.typeId & AS_NAMESPACE_QUALIFIER asTYPEID_MASK_OBJECT) != 0)
            WalkObject(value.valueObj, m_Engine.GetTypeInfoById(value.typeId));
    }

private:
    void WalkObject(void* object, asITypeInfo* type)
    {
        if (object == nullptr || type == nullptr || m_Found != nullptr)
            return;
        if (IsNotSendableInThreadMessages(type))
        {
            m_Found = type;
            return;
        }
        // Inserting before descending ends cycles: when A holds B and B holds A, the second visit
        // to A fails to insert and returns.
        if (!m_Visited.insert(object).second)
            return;
        const AS_NAMESPACE_QUALIFIER asDWORD flags = type->GetFlags();
        if ((flags & AS_NAMESPACE_QUALIFIER asOBJ_SCRIPT_OBJECT) != 0)
        {
            auto* scriptObject = static_cast<asIScriptObject*>(object);
            // Count and type ids come from the object itself, so members of a derived class are
            // walked even through a handle to its base.
            for (asUINT i = 0; i < scriptObject->GetPropertyCount(); ++i)
                WalkValue(scriptObject->GetAddressOfProperty(i), scriptObject->GetPropertyTypeId(i));
        }
        else if ((flags & AS_NAMESPACE_QUALIFIER asOBJ_FUNCDEF) != 0)
        {
            auto* function = static_cast<asIScriptFunction*>(object);
            // A function that is no delegate gives a null object, which WalkObject ignores.
            WalkObject(function->GetDelegateObject(), function->GetDelegateObjectType());
        }
        else if ((flags & AS_NAMESPACE_QUALIFIER asOBJ_TEMPLATE) != 0 && IsNamed(*type, "array"))
        {
            auto* array = static_cast<CScriptArray*>(object);
            const int elementTypeId = array->GetElementTypeId();
            // An array of primitives can reach nothing, so its elements are not visited one by
            // one.
            if ((elementTypeId & AS_NAMESPACE_QUALIFIER asTYPEID_MASK_OBJECT) == 0)
                return;
            for (asUINT i = 0; i < array->GetSize() && m_Found == nullptr; ++i)
                WalkValue(array->At(i), elementTypeId);
        }
        else if (IsNamed(*type, "dictionary"))
        {
            const auto* dictionary = static_cast<const CScriptDictionary*>(object);
            for (auto it = dictionary->begin(); it != dictionary->end() && m_Found == nullptr; ++it)
                WalkValue(const_cast<void*>(it.GetAddressOfValue()), it.GetTypeId());
        }
        else if (IsNamed(*type, "dictionaryValue"))
        {
            const auto* value = static_cast<const CScriptDictValue*>(object);
            WalkValue(const_cast<void*>(value->GetAddressOfValue()), value->GetTypeId());
        }
        else if (IsNamed(*type, "ref"))
        {
            auto* handle = static_cast<CScriptHandle*>(object);
            WalkObject(handle->GetRef(), handle->GetType());
        }
        else if (IsNamed(*type, "any"))
        {
            WalkAny(*static_cast<const CScriptAny*>(object));
        }
    }

    asIScriptEngine& m_Engine;
    std::unordered_set<const void*> m_Visited;
    asITypeInfo* m_Found = nullptr;
};

} // namespace

void MarkNotSendableInThreadMessages(asITypeInfo* type)
{
    // A failed type lookup gives null, which is ignored here, so callers can pass the lookup's
    // result straight in.
    if (type != nullptr)
        type->SetUserData(&s_NotSendableMark, kNotSendableSlot);
}

bool IsNotSendableInThreadMessages(const asITypeInfo* type)
{
    return type != nullptr && type->GetUserData(kNotSendableSlot) != nullptr;
}

asITypeInfo* FindNotSendableInMessage(asIScriptEngine& engine, const CScriptAny& message)
{
    // One walker per message: neither the visited set nor the found type is ever reset.
    CMessageWalker walker(engine);
    walker.WalkAny(message);
    return walker.Found();
}

} // namespace Corvel::AngelScriptEngine
