#pragma once

#include "System/IClipboard.h"

#include "Platform/Clipboard/Pasteboard.h"

#include <memory>

namespace Corvel::System {

// The clipboard over a pasteboard, the general one unless another is given.
// Format names are the pasteboard's types as they are.
class CClipboard : public virtual IClipboard
{
public:
    explicit CClipboard(std::shared_ptr<Platform::CPasteboard> pasteboard = nullptr);
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    bool Clear() override;
    bool SetData(const void* bytes, std::int32_t size, const char* format) override;
    bool HasFormat(const char* format) override;
    std::int32_t GetChangeCount() override;
    Core::IConstBuffer* GetData(const char* format) override;
    Containers::IConstValueIterator<const char*>* GetFormats() override;
    ~CClipboard() override;

    // The process-wide clipboard over the general pasteboard.
    static CClipboard& GetInstance();

private:
    std::shared_ptr<Platform::CPasteboard> m_pPasteboard;
};

// Drag and drop names its data with these. A name that already looks like a type
// identifier (an ASCII letter or digit, then letters, digits, '-' and '.', with at
// least one '.') is used as it is; any other becomes a dynamic type identifier.
// Both give a new[] text the caller frees, or null for a null argument.
char* FormatNameToPasteboardType(const char* name);
// The name a dynamic type identifier was made from; null for any other type.
char* PasteboardTypeToFormatName(const char* type);

} // namespace Corvel::System
