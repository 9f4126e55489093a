#pragma once

#include "Serialization/IReadWriteDataStream.h"

#include <cstdint>

namespace tinyxml2 {
class XMLElement;
}

namespace Corvel::Serialization {

class CXmlNameIndex;

// A stream over one element of a tinyxml2 document. Values named N live on the
// element as attributes N (mode 0), child elements N (mode 1) or typed child
// elements carrying name="N" (mode 2). Nested streams are cheap stack objects
// that point into the owning document and must not outlive it. A stream made by
// an owning document shares that document's name index, so that each lookup is
// constant time however many values an element holds.
class CXmlBaseDataObject : public virtual IReadWriteDataStream
{
public:
    CXmlBaseDataObject(tinyxml2::XMLElement* element, int32_t mode,
                       const Containers::INamedAttributes* context, bool partial);

    bool IsPartial() const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt32(const char* name, int32_t& value) const override;
    bool ReadInt64(const char* name, int64_t& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadString(const char* name, char*& value) const override;
    bool ReadData(const char* name, void*& data, int32_t& size) const override;
    bool ReadData64(const char* name, void*& data, uint64_t& size) const override;
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBuffer(const char* name, void* buffer, uint64_t& size) const override;
    const Containers::INamedAttributes* GetContext() const override;
    ~CXmlBaseDataObject() override;

    virtual bool HasValue(const char* name) const;

    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt32(const char* name, const int32_t& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const void* data, uint64_t size) override;
    bool WriteObject(const char* name, const ISerialize& serializer) override;

    virtual bool Remove(const char* name);
    virtual void Clear();

    void SetContext(const Containers::INamedAttributes* context);

protected:
    // The index is not owned; null looks values up by walking the element.
    CXmlBaseDataObject(tinyxml2::XMLElement* element, int32_t mode,
                       const Containers::INamedAttributes* context, bool partial, CXmlNameIndex* index);

    tinyxml2::XMLElement* m_Element;
    int32_t m_Mode;
    const Containers::INamedAttributes* m_Context;
    bool m_Partial;

private:
    const char* FindAttributeText(const char* name) const;
    bool IsUsable(const char* name) const;
    tinyxml2::XMLElement* FindValueChild(const char* name) const;
    const char* FindValueText(const char* name) const;
    const char* FindBinaryText(const char* name, bool& isBinary) const;
    bool CanWrite(const char* name) const;
    bool StoreText(const char* name, const char* typeTag, const char* text);
    template <typename T>
    bool ReadNumber(const char* name, T& value) const;

    CXmlNameIndex* m_Index;
};

} // namespace Corvel::Serialization
