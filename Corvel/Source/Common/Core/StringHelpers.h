#pragma once

#include <cstddef>

// Helpers on plain C strings. Every helper accepts null where a text is expected
// unless noted; indices and counts are signed 32-bit, -1 meaning "not found".
// Buffers returned by DuplicateString are freed by the caller with delete[].

namespace Corvel::Core {

class CCharString;

bool IsEmptyString(const char* s);
std::size_t SafeStringLength(const char* s);
// Both null compare equal; one null never equals a text, not even the empty one.
bool StringsEqual(const char* a, const char* b);
const char* NonNullString(const char* s);
char* DuplicateString(const char* s);
// Replaces the owned copy in the slot by a copy of s; s may be the slot's own text.
void ReplaceOwnedString(char*& slot, const char* s);

int CountStringOccurrences(const char* text, const char* pattern);
int FindChar(const char* s, char character, int start);
int FindString(const char* s, const char* pattern, int start);
int FindFirstOf(const char* s, const char* characters, int start);
int ReverseFindChar(const char* s, char character, int start);
int CommonPrefixLength(const char* a, const char* b);

void MakeUpperString(char* s);
void CapitalizeFirst(char* s);

// Both parse in the "C" locale and return the number of characters consumed.
// Out-of-range integers saturate at the 32-bit limits.
int ParseInt(const char* s, int& value, int base);
int ParseDouble(const char* s, double& value);

bool HasWildcards(const char* s);
// '*' matches any run, '?' one character. Text and pattern both end at their NUL or
// at the separator ('\0' for none). Without the case flag only ASCII letters fold.
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char separator);
// True when the word is a whole item of the separator-delimited list in text.
bool ContainsWord(const char* word, const char* text, char separator);
// Maps a text that matched the source pattern onto the target pattern, carrying
// over what each wildcard matched ("dsp.gain.value", "dsp.*.value", "ui.*.knob"
// gives "ui.gain.knob"). Include "Core/CCharString.h" to call it.
CCharString TranslateByWildcards(const char* text, const char* sourcePattern,
                                 const char* targetPattern, char wildcard,
                                 bool singleCharacter);

} // namespace Corvel::Core
