#pragma once

#include <cstddef>
#include <cstdint>

// Base64 of binary values. Buffers returned here are new char[] arrays that the
// caller frees with delete[]. Decoding takes the standard alphabet with '=' padding
// only; malformed text (a length that is not a multiple of 4, a character outside
// the alphabet, misplaced padding) decodes as failure.

namespace Corvel::Core {

// RFC 4648 alphabet with '=' padding, no line breaks; null when memory runs out.
char* Base64Encode(const void* bytes, std::size_t count);
// Alphabet ending in '.' and '_' and no padding, so that the text can serve as an
// XML name or identifier.
char* Base64EncodeIdentifier(const void* bytes, std::size_t count);

// Bytes that the first characterCount characters of text decode to; 0 for null,
// empty or malformed text.
std::size_t Base64DecodedSize(const char* text, std::size_t characterCount);
// Decodes the NUL-terminated text into out, which holds at least the decoded size;
// returns the byte count, 0 for null, empty or malformed text.
std::size_t Base64DecodeInto(void* out, const char* text);
// A new array of the decoded bytes and its size; an empty array for the empty text;
// null (size untouched) for null or malformed text.
char* Base64Decode(const char* text, std::uint64_t& size);
// As Base64Decode with a 32-bit size, set to 0 when the result is null.
char* Base64DecodeToInt(const char* text, std::int32_t& size);

} // namespace Corvel::Core
