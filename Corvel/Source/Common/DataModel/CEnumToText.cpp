/*
 * Converts between a parameter value and the item texts of a list split at ";". The item number
 * plus the first index is the value, in both directions. Text that matches no item is parsed as an
 * integer, and a value that matches no item is shown as the out-of-bounds text.
 */
#include "DataModel/CEnumToText.h"

#include "Core/CStringTokenizer.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/ParamValueFunctions.h"

#include <cstring>
#include <new>

namespace Corvel::DataModel::Objects {

namespace {

constexpr char kDefaultOutOfBoundsText[] = "Out Of Bounds";

// Folds only a to z; other bytes, accented letters included, must match exactly.
char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper-case comparison that does not depend on the process locale.
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (ToUpperAscii(*a) != ToUpperAscii(*b))
            return false;
    }
    // At least one text has ended here, so the two are equal only if both have: "On" against
    // "Only" compares '\0' with 'l' and fails.
    return *a == *b;
}

} // namespace

CEnumToText::CEnumToText(const char* items, std::int32_t firstIndex)
    : m_FirstIndex(firstIndex)
    , m_OutOfBoundsText(kDefaultOutOfBoundsText)
{
    SetItems(items, firstIndex);
}

CEnumToText::CEnumToText(const CEnumToText& other)
    : IParamValueToText()
    , m_Items(other.m_Items)
    , m_FirstIndex(other.m_FirstIndex)
    , m_CaseSensitive(other.m_CaseSensitive)
    , m_OutOfBoundsText(other.m_OutOfBoundsText)
{
}

CEnumToText::~CEnumToText() = default;

void CEnumToText::ValueToText(char*& text, double value) const
{
    // Subtracts in 64 bits so that extreme values cannot overflow. For "Off;On" with first index
    // 1, 1.6 rounds to 2 and gives item 1, "On"; 0 gives -1, which is out of bounds.
    const std::int64_t item = static_cast<std::int64_t>(RoundToInt32(value)) - m_FirstIndex;
    if (item >= 0 && item < m_Items.GetCount())
        text = m_Items[static_cast<std::int32_t>(item)].Duplicate();
    else
        text = m_OutOfBoundsText.Duplicate();
}

bool CEnumToText::TextToValue(const char* text, double& value) const
{
    if (text == nullptr)
        return false;
    // Items are tried before numbers: with "10;20" and first index 0, the text "10" gives 0, not
    // 10. Where items repeat, the first one wins.
    for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
    {
        const char* item = m_Items[i];
        const bool equal = m_CaseSensitive ? std::strcmp(item, text) == 0 : EqualsIgnoringCase(item, text);
        if (equal)
        {
            value = static_cast<double>(m_FirstIndex) + i;
            return true;
        }
    }
    // The number is not checked against the list here, so a value without an item can result.
    return ParseValue(text, value, kParamInteger);
}

IParamValueToText* CEnumToText::Clone() const { return new (std::nothrow) CEnumToText(*this); }

void CEnumToText::SetItems(const char* items, std::int32_t firstIndex)
{
    m_FirstIndex = firstIndex;
    // Emptied first, so a repeated call replaces the list instead of extending it.
    m_Items.SetSize(0, true);
    const Core::CCharString source(items);
    Core::CStringTokenizer tokenizer(source, ';');
    for (tokenizer.First(); !tokenizer.IsEnd(); tokenizer.Next())
    {
        const std::int32_t count = m_Items.GetCount();
        m_Items.SetSize(count + 1);
        m_Items[count] = tokenizer.GetToken();
    }
}

std::int32_t CEnumToText::GetFirstIndex() const { return m_FirstIndex; }

void CEnumToText::SetOutOfBoundsText(const char* text) { m_OutOfBoundsText = text; }

void CEnumToText::SetCaseSensitive(bool caseSensitive) { m_CaseSensitive = caseSensitive; }

} // namespace Corvel::DataModel::Objects
