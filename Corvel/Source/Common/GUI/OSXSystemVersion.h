#pragma once

namespace Corvel::GUI {

// How many of the AppKit releases the framework tells apart the running one has reached
// (824, 949, 1038, 1138, 1187, 1265, 1343, 1389): 0 to 8.
int OSXGetSystemVersionIndex();

} // namespace Corvel::GUI
