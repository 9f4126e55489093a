/*
 * Wraps a std::string so that a null C string is taken as empty text wherever one is passed in.
 */
#pragma once

// The text type of the AAX interfaces: names, identifiers and value texts.

#include <cstdint>
#include <string>

class AAX_CString
{
public:
    AAX_CString() = default;
    AAX_CString(const char* text) : mText(text ? text : "") {}
    AAX_CString(const std::string& text) : mText(text) {}

    // The pointer is valid only until the text is next changed or destroyed.
    const char* Get() const { return mText.c_str(); }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(mText.size()); }
    bool Empty() const { return mText.empty(); }
    void Set(const char* text) { mText = text ? text : ""; }
    void Clear() { mText.clear(); }
    void Append(const char* text) { mText += text ? text : ""; }
    void Append(const AAX_CString& text) { mText += text.mText; }
    // Keeps the first length characters.
    void Truncate(std::uint32_t length)
    {
        // Without this test resize would pad short text with NUL characters; "abc" truncated to 5
        // stays "abc".
        if (length < mText.size())
            mText.resize(length);
    }
    const std::string& StdString() const { return mText; }

    bool operator==(const AAX_CString& other) const { return mText == other.mText; }
    bool operator!=(const AAX_CString& other) const { return mText != other.mText; }
    // Null compares equal to empty text.
    bool operator==(const char* other) const { return mText == (other ? other : ""); }

private:
    std::string mText;
};
