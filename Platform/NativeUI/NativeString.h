#pragma once
// The "NSString" class: a counted object holding UTF-8 text, for the places where the GUI
// layer hands a string object on (the layer's own selectors take and give C strings).
#include <cstddef>

#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

Class NativeUIStringClass();
// A new string (count 1) holding a copy of the text; null gives "".
id NativeUICreateString(const char* utf8);
// The text ("UTF8String"), valid while the object lives; null for anything else.
const char* NativeUIStringText(id string);

} // namespace NativeUI
