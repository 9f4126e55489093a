#pragma once
// What the sanitizers cannot follow inside the font libraries, for the suites that draw text:
// fontconfig links its patterns by encoded offsets (its process-wide caches would count as
// leaks), and fontconfig, Pango and GLib keep caches that their own threads fill under locks
// of their own that ThreadSanitizer does not see.
// A literal, so that a suite can add its own lines: the sanitizer reads the text before
// anything of the program has run.
#define CORVEL_FONT_LIBRARY_RACE_SUPPRESSIONS \
    "race:libfontconfig.so\n"                 \
    "race:libpangoft2-1.0.so\n"               \
    "race:libpango-1.0.so\n"                  \
    "race:libpangocairo-1.0.so\n"             \
    "race:libglib-2.0.so\n"

namespace Corvel::Test {

inline constexpr const char* kFontLibraryRaceSuppressions = CORVEL_FONT_LIBRARY_RACE_SUPPRESSIONS;

} // namespace Corvel::Test
