#pragma once

#include "Serialization/IReadDataStream.h"
#include "Serialization/TStdContainerDeSerializer.h"

#include <cstddef>
#include <list>
#include <string>

#include <gtest/gtest.h>

namespace Corvel::Test {

// The list of IdListDocument read back from a stream holding it: whole and in order.
inline void ExpectIdListReadsBack(const Serialization::IReadDataStream& stream, int count)
{
    std::list<char*> names;
    Serialization::TStdContainerDeSerializer<char*, std::list<char*>> reader(&names, "id");
    EXPECT_TRUE(stream.ReadObject("ids", reader));
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    int index = 0;
    for (char* name : names)
    {
        EXPECT_EQ(std::string(name), "name" + std::to_string(index++));
        delete[] name;
    }
}

} // namespace Corvel::Test
