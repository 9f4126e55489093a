/*
 * Holds a filter's DSP state as an XML document and offers it in three forms: streams that
 * GetInterface hands out for direct access, whole copies made by Clone, and text under one key for
 * saving. Saving and comparing share one printing step, so two values count as equal when their
 * printed text matches. Loading replaces the document outright, and what a failed load leaves
 * behind depends on whether the stream is partial.
 */
#include "Audio/Plugin/CDSPStatePropertyValue.h"

#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>
#include <new>

namespace Corvel::Audio::Plugin {

namespace {

using DataModel::Objects::IDynamicPropertyValue;

// The registration runs as this constant is initialised, which lets the value be created from its
// class ID. Nothing reads the constant itself, hence the attribute.
[[maybe_unused]] const bool s_Registered =
    Runtime::RegisterObjectFactory(CDSPStatePropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID,
                                   &Runtime::TObjectFactory<CDSPStatePropertyValue, IDynamicPropertyValue>::GetInstance());

constexpr const char* kStateRootName = "Root";
constexpr const char* kDataKey = "data";

// Compares the characters, not the addresses, so an equal ID string held elsewhere also matches. A
// null ID matches nothing.
bool IsID(const char* given, const char* own) { return given != nullptr && std::strcmp(given, own) == 0; }

// The printed document; empty when it cannot be printed.
bool PrintDocument(const Serialization::CXmlDataObject& document, std::unique_ptr<char[]>& text)
{
    char* printed = nullptr;
    if (!document.SaveToString(printed) || printed == nullptr)
        return false;
    // Takes over the printed array, which is then freed with delete[]. On failure the caller's
    // pointer stays as it was.
    text.reset(printed);
    return true;
}

} // namespace

CDSPStatePropertyValue::CDSPStatePropertyValue() { m_Document.emplace(kStateRootName, 0); }

CDSPStatePropertyValue::CDSPStatePropertyValue(const CDSPStatePropertyValue& other)
{
    m_Document.emplace(*other.m_Document);
}

CDSPStatePropertyValue::~CDSPStatePropertyValue() = default;

void* CDSPStatePropertyValue::GetInterface(const char* interfaceID)
{
    Serialization::CXmlDataObject& document = *m_Document;
    // The cast to the interface comes before the conversion to void*, because a base's address may
    // differ from the document's own. The caller must cast back to exactly that interface type.
    if (IsID(interfaceID, kWriteStreamID))
        return static_cast<Serialization::IWriteDataStream*>(&document);
    if (IsID(interfaceID, kReadStreamID))
        return static_cast<Serialization::IReadDataStream*>(&document);
    return nullptr;
}

const void* CDSPStatePropertyValue::GetInterface(const char* interfaceID) const
{
    if (IsID(interfaceID, kReadStreamID))
        return static_cast<const Serialization::IReadDataStream*>(&*m_Document);
    return nullptr;
}

IDynamicPropertyValue* CDSPStatePropertyValue::Clone() const
{
    return new (std::nothrow) CDSPStatePropertyValue(*this);
}

bool CDSPStatePropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    if (&other == this)
        return true;
    const auto* value = dynamic_cast<const CDSPStatePropertyValue*>(&other);
    if (value == nullptr)
        return false;
    std::unique_ptr<char[]> mine;
    std::unique_ptr<char[]> theirs;
    const bool printedMine = PrintDocument(*m_Document, mine);
    const bool printedTheirs = PrintDocument(*value->m_Document, theirs);
    // A document that cannot be printed equals only itself, through the identity test above.
    if (!printedMine || !printedTheirs)
        return false;
    return std::strcmp(mine.get(), theirs.get()) == 0;
}

const char* CDSPStatePropertyValue::GetTypeID() const { return kClassID; }

bool CDSPStatePropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    std::unique_ptr<char[]> text;
    if (!PrintDocument(*m_Document, text))
        return stream.WriteString(kDataKey, "");
    return stream.WriteString(kDataKey, text.get());
}

bool CDSPStatePropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool keepValues = stream.IsPartial();
    char* read = nullptr;
    if (!stream.ReadString(kDataKey, read))
    {
        if (!keepValues)
            ClearDocument();
        // With "data" missing, a partial stream counts as success and leaves the document alone,
        // while a full one has just emptied it and reports failure.
        return keepValues;
    }
    const std::unique_ptr<char[]> text(read);
    if (!keepValues)
    {
        // Parsing straight into the current document is fine here, since a full read replaces its
        // content whatever happens.
        if (m_Document->LoadFromString(text.get()))
            return true;
        // A failed parse leaves a document without root, into which no DSP state could
        // write itself any more.
        ClearDocument();
        return false;
    }
    // Values are kept: a text that does not parse must not cost the current document.
    Serialization::CXmlDataObject parsed(kStateRootName, 0);
    if (!parsed.LoadFromString(text.get()))
        return true;
    // Reached only after the separate document has parsed, so the old state is dropped once its
    // replacement is complete.
    m_Document.emplace(parsed);
    return true;
}

void CDSPStatePropertyValue::ClearDocument() { m_Document.emplace(kStateRootName, 0); }

} // namespace Corvel::Audio::Plugin
