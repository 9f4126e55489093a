#include "Core/CCharStringArray.h"

namespace Corvel::Core {

void CCharStringArray::Resize(std::int32_t count, const char* fill)
{
    if (count < 0)
        count = 0;
    const std::int32_t oldCount = GetCount();
    // fill may be the text of one of our own slots, which the resize may move.
    const CCharString fillCopy(fill);
    SetSize(count, true);
    for (std::int32_t i = oldCount; i < count; ++i)
        (*this)[i] = fillCopy;
}

} // namespace Corvel::Core
