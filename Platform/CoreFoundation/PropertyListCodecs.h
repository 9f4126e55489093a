#pragma once

// The two property-list codecs behind CFPropertyList.h. Internal to the layer.

#include "Platform/CoreFoundation/CFPropertyList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace CFLayer {

// Whether the tree holds only property-list types, with string keys, no deeper than
// kCFPropertyListMaxDepth (which also stops cycles); error tells why not.
bool CheckPropertyList(CFPropertyListRef list, std::string& error);

// Writers expect a list that passed CheckPropertyList.
bool WriteXmlPropertyList(CFPropertyListRef list, std::string& out, std::string& error);
bool WriteBinaryPropertyList(CFPropertyListRef list, std::vector<UInt8>& out, std::string& error);

// Readers return a new tree or null with error set.
CFPropertyListRef ReadXmlPropertyList(const UInt8* bytes, std::size_t size, std::string& error);
CFPropertyListRef ReadBinaryPropertyList(const UInt8* bytes, std::size_t size, std::string& error);

} // namespace CFLayer
