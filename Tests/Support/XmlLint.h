#pragma once

#include <string>

namespace Corvel::Test {

// True when xmllint accepts text as a well-formed document. Sets skipped (and
// returns true) when xmllint is not installed.
bool XmllintAccepts(const std::string& text, bool& skipped);

} // namespace Corvel::Test
