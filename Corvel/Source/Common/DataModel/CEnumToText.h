#pragma once

#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "DataModel/IParamValueToText.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Shows a parameter as one item of a ";"-separated list ("Off;On"): the value rounded to
// the nearest integer, minus the first index, picks the item.
class CEnumToText : public IParamValueToText
{
public:
    explicit CEnumToText(const char* items = nullptr, std::int32_t firstIndex = 0);
    CEnumToText(const CEnumToText& other);
    CEnumToText& operator=(const CEnumToText&) = delete;
    ~CEnumToText() override;

    // The item, or the out-of-bounds text for a value outside the list.
    void ValueToText(char*& text, double value) const override;
    // The first item equal to the text (compared in upper case unless case-sensitive) gives
    // first index + item number; otherwise the text is read as a base-10 integer.
    bool TextToValue(const char* text, double& value) const override;
    IParamValueToText* Clone() const override;

    // Empty items between adjacent separators are kept; null or "" gives no items.
    void SetItems(const char* items, std::int32_t firstIndex);
    std::int32_t GetFirstIndex() const;
    void SetOutOfBoundsText(const char* text);
    void SetCaseSensitive(bool caseSensitive);

private:
    Core::CCharStringArray m_Items;
    std::int32_t m_FirstIndex;
    bool m_CaseSensitive = false;
    Core::CCharString m_OutOfBoundsText;
};

} // namespace Corvel::DataModel::Objects
