/*
 * Checks a wrapper that presents one field of a struct property as a number of its own. To write,
 * it reads the whole struct from the host, changes the one field and hands the whole struct back,
 * so the other fields keep the host's current values. On the way it converts the number to the
 * field's type. The tests use a small host, CCell, whose structs they also change directly, and
 * look at the stored struct and the number of writes.
 */
#include "DataModel/TCaptureValueSubStructWrapper.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Core/CColor.h"
#include "DataModel/CParamInfo.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel {
namespace {

using Core::C2DPoint;
using Core::C2DSize;
using Core::CColor;
using Objects::CParamInfo;
using Objects::IConstParamInfo;
using Test::CEventLogger;

// A host whose struct properties are read and written whole, recording what it was sent.
class CCell
{
public:
    C2DSize GetSize() const { return m_Size; }
    void SetSize(const C2DSize& size)
    {
        m_Size = size;
        ++m_Writes;
    }
    // Returned by reference, and its setter returns a status, while size and colour go by value
    // with void setters; the wrapper has to accept both shapes.
    const C2DPoint& GetOrigin() const { return m_Origin; }
    bool SetOrigin(const C2DPoint& origin)
    {
        m_Origin = origin;
        ++m_Writes;
        return true;
    }
    CColor GetColor() const { return m_Color; }
    void SetColor(const CColor& color)
    {
        m_Color = color;
        ++m_Writes;
    }

    C2DSize m_Size;
    C2DPoint m_Origin;
    CColor m_Color;
    // Counts writes made through the setters only; tests that assign the fields directly leave it
    // alone.
    int m_Writes = 0;
};

template <class Struct, class Field>
using TFieldWrapper = TCaptureValueSubStructWrapper<CCell, IConstParamInfo, CParamInfo, Struct, Field, Field>;

// Verified at compile time: a pointer to the read-only wrapper must not convert to the writable
// interface, or callers could write through it.
static_assert(!std::is_convertible_v<
              TConstCaptureValueSubStructWrapper<CCell, IConstParamInfo, CParamInfo, C2DSize, std::int32_t>*,
              TICaptureObject<double, IConstParamInfo>*>);

TEST(TCaptureValueSubStructWrapperTests, WritingOneFieldKeepsTheOthersAsTheHostReportedThem)
{
    CCell cell;
    cell.m_Size = C2DSize(3, 4);
    // The accessors come in the order they are used for a write: get the struct, get the field,
    // set the field, set the struct.
    TFieldWrapper<C2DSize, std::int32_t> height(&cell, &CCell::GetSize, &C2DSize::GetHeight, &C2DSize::SetHeight,
                                                &CCell::SetSize);
    EXPECT_EQ(height.GetValue(), 4.0);

    // The host changed its width after the wrapper was made: the write carries the new one.
    cell.m_Size.width = 7;
    // The fraction is cut off, so 12.9 becomes 12. The struct is read as (7, 4) and written back
    // once as (7, 12); a struct remembered from construction would have restored the width 3.
    height.SetValue(12.9);
    EXPECT_EQ(cell.m_Size, C2DSize(7, 12));
    EXPECT_EQ(height.GetValue(), 12.0);
    EXPECT_EQ(cell.m_Writes, 1);

    // A getter returning a reference and a setter returning a status both fit.
    TFieldWrapper<C2DPoint, std::int32_t> x(&cell, &CCell::GetOrigin, &C2DPoint::GetX, &C2DPoint::SetX,
                                            &CCell::SetOrigin);
    cell.m_Origin = C2DPoint(-2, 5);
    // Cut towards zero, so -8.5 gives -8; rounding down would give -9.
    x.SetValue(-8.5);
    EXPECT_EQ(cell.m_Origin, C2DPoint(-8, 5));
}

TEST(TCaptureValueSubStructWrapperTests, IntegerFieldsSaturate)
{
    CCell cell;
    cell.m_Size = C2DSize(3, 4);
    TFieldWrapper<C2DSize, std::int32_t> width(&cell, &CCell::GetSize, &C2DSize::GetWidth, &C2DSize::SetWidth,
                                               &CCell::SetSize);
    // Converting a double outside the range of int32, or a NaN, is undefined in C++, so the
    // wrapper has to settle these cases before the cast: the limits for large values, 0 for NaN.
    const struct
    {
        double value;
        std::int32_t expected;
    } cases[] = {{1e12, std::numeric_limits<std::int32_t>::max()},
                 {-1e12, std::numeric_limits<std::int32_t>::min()},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {-0.9, 0}};
    for (const auto& c : cases)
    {
        width.SetValue(c.value);
        EXPECT_EQ(cell.m_Size, C2DSize(c.expected, 4)) << c.value;
    }
}

TEST(TCaptureValueSubStructWrapperTests, ColourComponentsAreFractionsOf255)
{
    CCell cell;
    cell.m_Color = CColor(10, 20, 255, 99);
    TFieldWrapper<CColor, float> red(&cell, &CCell::GetColor, &CColor::GetFloatR, &CColor::SetFloatR,
                                     &CCell::SetColor);
    TFieldWrapper<CColor, float> blue(&cell, &CCell::GetColor, &CColor::GetFloatB, &CColor::SetFloatB,
                                      &CCell::SetColor);
    EXPECT_EQ(blue.GetValue(), 1.0);

    const struct
    {
        double value;
        // 0.5 times 255 is 127.5, which is rounded to 128 and not cut off as in the integer
        // fields. Values outside 0 to 1 end at the nearer limit.
        std::uint8_t expected;
    } cases[] = {{0.5, 128}, {1.2, 255}, {-0.1, 0}, {0.0, 0}, {1.0, 255}};
    for (const auto& c : cases)
    {
        red.SetValue(c.value);
        // Green, blue and alpha must come through each write unchanged, although the colour is
        // always written whole.
        EXPECT_EQ(cell.m_Color, CColor(c.expected, 20, 255, 99)) << c.value;
    }
    red.SetValue(0.0);
    EXPECT_EQ(red.GetValue(), 0.0);
}

TEST(TCaptureValueSubStructWrapperTests, AMissingAccessorActsAsAMissingHost)
{
    CCell cell;
    cell.m_Size = C2DSize(3, 4);
    std::string log;
    CEventLogger changed('c', log);

    // Without a way to hand the struct back nothing is written, but the attempt still raises the
    // change event. Reading does not need that setter and still gives 3.
    TFieldWrapper<C2DSize, std::int32_t> noStructSetter(&cell, &CCell::GetSize, &C2DSize::GetWidth,
                                                        &C2DSize::SetWidth, nullptr);
    noStructSetter.GetValueChangedEvent().Connect(changed);
    noStructSetter.SetValue(9.0);
    EXPECT_EQ(cell.m_Writes, 0);
    EXPECT_EQ(noStructSetter.GetValue(), 3.0);
    EXPECT_EQ(log, "c");

    TFieldWrapper<C2DSize, std::int32_t> noFieldGetter(&cell, &CCell::GetSize, nullptr, &C2DSize::SetWidth,
                                                       &CCell::SetSize);
    noFieldGetter.GetInfo().SetMaxValue(50.0);
    noFieldGetter.GetInfo().SetDefaultValue(20.0);
    // The host's width is 3, but with no means to read the field the wrapper falls back on the
    // descriptor's default of 20.
    EXPECT_EQ(noFieldGetter.GetValue(), 20.0);
    // Writing needs no field getter.
    noFieldGetter.SetValue(6.0);
    // The struct getter still supplies the height of 4, so only the width changes.
    EXPECT_EQ(cell.m_Size, C2DSize(6, 4));

    TFieldWrapper<C2DSize, std::int32_t> noHost(nullptr, &CCell::GetSize, &C2DSize::GetWidth, &C2DSize::SetWidth,
                                                &CCell::SetSize);
    noHost.GetInfo().SetDefaultValue(-1.0);
    EXPECT_EQ(noHost.GetValue(), -1.0);
}

TEST(TCaptureValueSubStructWrapperTests, TextIsFormattedAndParsedForTheField)
{
    CCell cell;
    cell.m_Size = C2DSize(3, 4);
    TFieldWrapper<C2DSize, std::int32_t> width(&cell, &CCell::GetSize, &C2DSize::GetWidth, &C2DSize::SetWidth,
                                               &CCell::SetSize);
    // Gives the field an integer format, the unit px and a range of 0 to 100, which the texts
    // below depend on.
    width.GetInfo().CopyFrom(CParamInfo(Objects::kParamInteger, "width", "px", nullptr, nullptr, 0.0, 100.0, 10.0));
    char* text = width.GetValueAsText();
    EXPECT_STREQ(text, "3 px");
    // The caller owns the returned text, which is an array.
    delete[] text;

    // Text beyond the range still counts as success: 250 is accepted and stored as 100.
    EXPECT_TRUE(width.SetValueFromText("250"));
    EXPECT_EQ(cell.m_Size, C2DSize(100, 4));
    EXPECT_FALSE(width.SetValueFromText("wide"));
    // Only "250" led to a write; "wide" failed before reaching the host.
    EXPECT_EQ(cell.m_Writes, 1);
}

} // namespace
} // namespace Corvel::DataModel
