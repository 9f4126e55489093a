// DSP state values read from documents: the text under "data" becomes the document a
// filter's DSP state object reads itself from. Whatever the input, the value keeps a
// document that a state can be written into; a value that read something stores and
// reads back equal; a clone equals it; a DSP-state property hands the document to a
// state object that reads every name it holds, and reading the property writes the
// state back.
//
// Input: one byte of choices (bits 0-1 the value layout, bit 2 a partial view), then
// the document text.

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/CDSPStateProperty.h"
#include "Audio/Plugin/CDSPStatePropertyValue.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/ISerializable.h"
#include "System/CCriticalSection.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using Audio::Plugin::CDSPStatePropertyValue;

namespace {

// Reads every name its document shows; writes a fixed state.
class CWalkingState : public Serialization::ISerializable
{
public:
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt32("reads", m_Reads) && stream.WriteString("kind", "walker");
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        ++m_Reads;
        Fuzz::Walk(stream, m_Names, 2);
        return true;
    }

    std::vector<std::string> m_Names;

private:
    std::int32_t m_Reads = 0;
};

class CStatefulFilter : public Audio::DSP::CBaseCoreDSPFilter
{
public:
    CStatefulFilter() : m_ProcessInfo(1) {}
    IFilter* Clone() const override { return nullptr; }
    const Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        static const Audio::DSP::CFilterProductInfo info("Ferrand Audio", "Fuzz");
        return info;
    }
    const Audio::DSP::IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }
    Serialization::ISerializable* GetDSPState() override { return &m_State; }

    CWalkingState m_State;

private:
    Audio::DSP::CProcessInfo m_ProcessInfo;
};

void CheckUsable(CDSPStatePropertyValue& value)
{
    auto* write = static_cast<Serialization::IWriteDataStream*>(value.GetInterface(CDSPStatePropertyValue::kWriteStreamID));
    Fuzz::Check(write != nullptr, "a value always offers its document for writing");
    Fuzz::Check(!Fuzz::SaveText(value.GetDocument()).empty(), "a value's document always prints");
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(value.Clone());
    Fuzz::Check(clone != nullptr && clone->Equals(value), "a clone equals its value");
}

void ExpectStableStoredForm(const CDSPStatePropertyValue& value, std::int32_t mode)
{
    bool written = false;
    const std::string first = Fuzz::WriteDocument(value, mode, &written);
    Fuzz::Check(written, "a value always stores");
    Serialization::CXmlDataObject stored("state", mode);
    Fuzz::Check(stored.LoadFromString(first.c_str()), "a stored value loads");
    CDSPStatePropertyValue reread;
    // Some documents parse whose printed form does not: those cannot come back, but a
    // value that does must be the same.
    if (!reread.DeSerialize(stored))
        return;
    Fuzz::Check(reread.Equals(value), "a value read back equals its source");
    Fuzz::CheckSame(first, Fuzz::WriteDocument(reread, mode), "a value read back stores the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "state", 0);
    if (!input.loaded)
        return 0;
    const bool partial = (input.choice & 4) != 0;
    const Test::CPartialStreamView view(input.document, partial);

    CDSPStatePropertyValue value;
    value.GetDocument().WriteInt32("earlier", 1);
    const bool read = value.DeSerialize(view);
    if (partial)
        Fuzz::Check(read, "a partial read keeps values and reports so");
    else if (!read)
        Fuzz::CheckSame(Fuzz::SaveText(CDSPStatePropertyValue().GetDocument()), Fuzz::SaveText(value.GetDocument()),
                        "a failed complete read leaves an empty document");
    CheckUsable(value);
    ExpectStableStoredForm(value, input.mode);

    // The document through a DSP-state property into a state object and back.
    System::CCriticalSection lock;
    CStatefulFilter filter;
    const std::string text = Fuzz::SaveText(value.GetDocument());
    filter.m_State.m_Names = Fuzz::NamesInDocument(text);
    Audio::Plugin::CDSPStateProperty property(&filter, &lock);
    property.SetValue(value);
    const auto& current = dynamic_cast<const CDSPStatePropertyValue&>(property.GetValue());
    std::int32_t reads = 0;
    Fuzz::Check(current.GetDocument().ReadInt32("reads", reads) && reads == 2,
                "reading the property gives the state just written");
    Fuzz::Check(!current.GetDocument().HasValue("earlier"), "the state written replaces the whole document");
    return 0;
}
