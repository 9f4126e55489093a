#pragma once

namespace Corvel::GUI {

// What a drop does with the dragged data. A set of allowed operations is the bitwise or
// of these values.
enum DragDropOperation : int {
    kDragDropNone = 0,
    kDragDropCopy = 1,
    kDragDropMove = 2,
    kDragDropLink = 4,
};

} // namespace Corvel::GUI
