#include "Serialization/NamedValueList.h"

#include "Core/IConstNamedAttributes.h"

#include <cstring>
#include <memory>

namespace Corvel::Serialization {

void CollectSortedNamedValues(const Containers::IConstNamedAttributes& attributes, NamedValueList& list)
{
    using Iterator = Containers::IConstValueIterator<const char*>;
    const std::unique_ptr<Iterator> names(attributes.CreateNamesIterator());
    const std::unique_ptr<Iterator> values(attributes.CreateValuesIterator());
    if (names == nullptr || values == nullptr)
        return;
    names->First();
    values->First();
    for (; !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        list.emplace_back(names->GetCurrent(), values->GetCurrent());
    list.sort([](const TSerializableNamedValue<char*>& a, const TSerializableNamedValue<char*>& b) {
        return std::strcmp(a.GetName(), b.GetName()) < 0;
    });
}

} // namespace Corvel::Serialization
