#pragma once

#include "DataModel/IDynamicPropertyValue.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/CXmlDataObject.h"

#include <optional>

namespace Corvel::Audio::Plugin {

// A filter's internal DSP state as a custom property value: an XML document (root
// "Root") that the filter's DSP state object writes itself into and reads itself from.
// Stored as the string "data" holding the document's text.
class CDSPStatePropertyValue : public DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = "{05F50BE1-02C8-48A6-9340-CF3D48BBF570}";
    // The document as a stream to write into (non-const access only) and to read from.
    static constexpr const char* kWriteStreamID = "{CD005E7F-EAE4-446C-9C58-0792258FEE3A}";
    static constexpr const char* kReadStreamID = "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}";

    // An empty "Root" document.
    CDSPStatePropertyValue();
    CDSPStatePropertyValue(const CDSPStatePropertyValue& other);
    CDSPStatePropertyValue& operator=(const CDSPStatePropertyValue&) = delete;
    ~CDSPStatePropertyValue() override;

    // The write stream (an IWriteDataStream*) and the read stream (an IReadDataStream*).
    void* GetInterface(const char* interfaceID) override;
    // The read stream only.
    const void* GetInterface(const char* interfaceID) const override;
    // A copy of the document; null only when memory runs out.
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // Another DSP state value whose document prints the same.
    bool Equals(const DataModel::Objects::IDynamicPropertyValue& other) const override;
    const char* GetTypeID() const override;
    // "data" = the document's text, "" when it cannot be printed.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // True when "data" was read and parsed. A missing "data", or one that does not parse,
    // empties the document unless the stream keeps values; the result is then that flag.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    Serialization::CXmlDataObject& GetDocument() { return *m_Document; }
    const Serialization::CXmlDataObject& GetDocument() const { return *m_Document; }

private:
    void ClearDocument();

    // Always engaged; emplaced anew to start over with an empty "Root".
    std::optional<Serialization::CXmlDataObject> m_Document;
};

} // namespace Corvel::Audio::Plugin

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::Plugin::CDSPStatePropertyValue>
{
    static const char* GetID() { return Audio::Plugin::CDSPStatePropertyValue::kClassID; }
    static const char* GetName() { return "Audio::Plugin::CDSPStatePropertyValue"; }
};

} // namespace Corvel::Runtime
