#pragma once

namespace Corvel::Core {

// XML-escaped copy of the text as a new char[] array that the caller frees with
// delete[]; null for a null or empty text. Markup characters become entities, tab,
// line feed and carriage return become character references, other control bytes
// (not allowed in XML) are dropped, and a hexadecimal character reference that is
// already there ("&#x41;") is kept. Bytes of 0x7F and above pass unchanged (UTF-8).
char* EscapeXmlText(const char* text);

} // namespace Corvel::Core
