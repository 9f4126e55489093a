#pragma once

#include <angelscript.h>

BEGIN_AS_NAMESPACE
class CScriptAny;
END_AS_NAMESPACE

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
using asITypeInfo = AS_NAMESPACE_QUALIFIER asITypeInfo;

// Thread messages share their contents between threads, so an object whose count is
// not atomic (XML nodes, model proxies, bitmaps) must never travel in one. Each such
// type marks itself when it is registered; the thread add-on refuses a message that
// reaches an object of a marked type.
void MarkNotSendableInThreadMessages(asITypeInfo* type);
bool IsNotSendableInThreadMessages(const asITypeInfo* type);

// The first marked type of an object reachable from the message (through handles,
// arrays, dictionaries, nested any and ref values, script object members and
// delegates), or null when the message is safe to send.
asITypeInfo* FindNotSendableInMessage(asIScriptEngine& engine,
                                      const AS_NAMESPACE_QUALIFIER CScriptAny& message);

} // namespace Corvel::AngelScriptEngine
