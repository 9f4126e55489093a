#pragma once

#include "Core/TIArgCommand.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/StreamValueAccess.h"

#include <cstdint>
#include <utility>

namespace Corvel::Serialization {

// Reads a stored list into a standard list by position: existing nodes are read
// over, missing ones appended, surplus ones erased. Elements the list drops are
// released (a string element's text is freed).
template <class T, class List>
class TStdContainerDeSerializer : public virtual IDeSerialize
{
public:
    // The initializer, when given, sees every fresh element before it is read.
    TStdContainerDeSerializer(List* list, const char* itemName, Core::TIArgCommand<T&>* initializer = nullptr)
        : m_pList(list)
        , m_ItemName(itemName)
        , m_pInitializer(initializer)
    {
    }

    // Whether DeSerialize ran, so that an owner can tell the nested object was there.
    bool WasEntered() const { return m_bEntered; }

    // A stored count above the limit fails the read and leaves the list as it was, so
    // that a forged document cannot make the list as long as it likes. Negative: none.
    void SetMaxCount(std::int32_t maxCount) { m_MaxCount = maxCount; }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_bEntered = true;
        if (m_pList == nullptr)
            return false;
        try {
            return Read(stream);
        } catch (...) {
            return false;
        }
    }

private:
    bool Read(const IReadDataStream& stream)
    {
        List& list = *m_pList;
        const bool partial = stream.IsPartial();
        CItemNameBuilder names(m_ItemName);
        std::int32_t count = 0;
        if (!stream.ReadInt32(names.GetCountName(), count)) {
            if (!partial)
                return false;
            count = static_cast<std::int32_t>(list.size());
        } else if (count < 0 || (m_MaxCount >= 0 && count > m_MaxCount)) {
            return false;
        }

        bool result = true;
        std::int32_t index = 0;
        auto node = list.begin();
        for (; node != list.end() && index < count; ++node, ++index)
            result = ReadStreamValue(stream, names.GetItemName(index), *node) && result;

        if (node == list.end()) {
            // A fresh element is kept only when it was read: a stream never
            // legitimately omits an element it adds, and stopping at the first
            // gap keeps a forged count from growing the list without bound.
            for (; index < count; ++index) {
                T element{};
                if (m_pInitializer != nullptr)
                    m_pInitializer->Execute(element);
                const bool read = ReadStreamValue(stream, names.GetItemName(index), element);
                result = read && result;
                if (!read || (!result && !partial)) {
                    ReleaseStreamValue(element);
                    break;
                }
                try {
                    list.push_back(std::move(element));
                } catch (...) {
                    ReleaseStreamValue(element);
                    throw;
                }
            }
        } else {
            for (auto surplus = node; surplus != list.end(); ++surplus)
                ReleaseStreamValue(*surplus);
            list.erase(node, list.end());
        }
        return result || partial;
    }

    bool m_bEntered = false;
    std::int32_t m_MaxCount = -1;
    List* m_pList;
    const char* m_ItemName;
    Core::TIArgCommand<T&>* m_pInitializer;
};

} // namespace Corvel::Serialization
