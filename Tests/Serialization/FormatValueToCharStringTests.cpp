#include "Serialization/FormatValueToCharString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <locale>

using Corvel::Core::CCharString;
using Corvel::Serialization::FormatValueToCharString;

namespace {

// Switches the process to a locale with a decimal comma and digit grouping, when
// the machine has one, for the lifetime of the scope.
class CCommaLocaleScope
{
public:
    CCommaLocaleScope()
    {
        const char* saved = std::setlocale(LC_ALL, nullptr);
        m_Saved = saved != nullptr ? saved : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                try {
                    m_SavedGlobal = std::locale::global(std::locale(name));
                    m_Active = true;
                } catch (...) {
                }
                break;
            }
        }
    }
    ~CCommaLocaleScope()
    {
        std::setlocale(LC_ALL, m_Saved.c_str());
        if (m_Active)
            std::locale::global(m_SavedGlobal);
    }
    bool IsActive() const { return m_Active; }

private:
    std::string m_Saved;
    std::locale m_SavedGlobal;
    bool m_Active = false;
};

} // namespace

TEST(FormatValueToCharString, IntegersArePlainDecimalWhateverTheProcessLocale)
{
    CCommaLocaleScope locale;
    struct Case
    {
        std::int32_t value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{-12, "-12"}, Case{1234567, "1234567"},
                          Case{INT32_MIN, "-2147483648"}, Case{INT32_MAX, "2147483647"}}) {
        CCharString text("previous");
        EXPECT_TRUE(FormatValueToCharString(c.value, text, true, false));
        EXPECT_STREQ(text.GetString(), c.text);
    }
}

TEST(FormatValueToCharString, RealsUseTheClassicLocaleAndFivePlusExactDigits)
{
    CCommaLocaleScope locale;
    if (!locale.IsActive())
        GTEST_LOG_(INFO) << "no comma locale installed; checking the digits only";
    CCharString text;
    ASSERT_TRUE(FormatValueToCharString(0.1f, text, true, false));
    EXPECT_STREQ(text.GetString(), "0.10000000149");
    ASSERT_TRUE(FormatValueToCharString(0.1, text, true, false));
    EXPECT_STREQ(text.GetString(), "0.10000000000000000555");
    ASSERT_TRUE(FormatValueToCharString(1234567.5, text, true, false));
    EXPECT_STREQ(text.GetString(), "1234567.5");
    ASSERT_TRUE(FormatValueToCharString(2.5, text, true, true));
    EXPECT_STREQ(text.GetString(), "2.50000000000000000000");
}
