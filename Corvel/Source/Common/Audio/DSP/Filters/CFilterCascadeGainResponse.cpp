/*
 * Computes the magnitude of a filter cascade by multiplying the responses of its sections, and
 * writes and restores that cascade. Restoring hands the stream a reader object for the nested
 * section list, which first resizes the vector in place and then reads each section by its name.
 * An item missing from a strict stream fails the read, while a tolerant stream leaves sections
 * already held as they were. SetSampleRate reaches the sections held at the time of the call, so
 * one added later keeps its own inverse rate.
 */
#include "Audio/DSP/Filters/CFilterCascadeGainResponse.h"

#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/TVectorSerializer.h"

#include <new>

namespace Corvel::Audio::DSP::Functions
{

namespace
{

// Answers whether an object is stored under a name, reading nothing.
class CPresenceProbe : public Serialization::IDeSerialize
{
public:
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
};

// "filterCount", then "filter0", "filter1", ... Kept sections keep the values the
// stream lacks on a tolerant stream. New sections are added only as far as the stream
// holds them, so a forged count claims no memory; a count the stream does not back
// fails the read.
class CSectionsReader : public Serialization::IDeSerialize
{
public:
    explicit CSectionsReader(CFilterCascadeGainResponse::CSections& sections)
        : m_Sections(sections)
    {
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Resizing the sections can run out of memory; that becomes a failed read instead of an
        // exception passing through the stream that called in.
        try
        {
            return Read(stream);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

private:
    bool Read(const Serialization::IReadDataStream& stream)
    {
        Serialization::CItemNameBuilder names("filter");
        const bool partial = stream.IsPartial();
        std::int32_t count = 0;
        if (!stream.ReadInt32(names.GetCountName(), count))
        {
            // Without a count the number of sections stays as it is, and a tolerant stream may
            // still update those already held.
            if (partial)
                ReadSections(stream, names, m_Sections.GetCount());
            return false;
        }
        if (count < 0)
            return false;

        const std::int32_t oldCount = m_Sections.GetCount();
        std::int32_t kept = count;
        // With 2 sections held, a count of 5 and only filter2 and filter3 in the stream, kept
        // stops at 4: two sections are added, and the final comparison of 4 with 5 returns false.
        // A smaller count skips the probing and just shortens the vector.
        if (count > oldCount)
        {
            CPresenceProbe probe;
            kept = oldCount;
            while (kept < count && stream.ReadObject(names.GetItemName(kept), probe))
                ++kept;
        }
        m_Sections.SetSize(kept, true);
        for (std::int32_t i = oldCount; i < kept; ++i)
            m_Sections[i] = CBiquadGain();
        return ReadSections(stream, names, kept) && kept == count;
    }

    bool ReadSections(const Serialization::IReadDataStream& stream, Serialization::CItemNameBuilder& names,
                      std::int32_t count)
    {
        bool result = true;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const char* name = names.GetItemName(i);
            if (!stream.ReadObject(name, m_Sections[i]))
            {
                // A failed read has two causes: the section is absent, which a tolerant stream
                // forgives, or it is there but unreadable, which fails on either kind of stream.
                // The probe tells them apart.
                CPresenceProbe probe;
                const bool present = stream.ReadObject(name, probe);
                result = result && !present && stream.IsPartial();
            }
        }
        return result;
    }

    // The caller's own vector, changed in place: a read that fails midway is not rolled back.
    CFilterCascadeGainResponse::CSections& m_Sections;
};

} // namespace

CFilterCascadeGainResponse::CFilterCascadeGainResponse(const CFilterCascadeGainResponse& source)
    : biquads(source.biquads)
    , useOddStage(source.useOddStage)
    , oddFilter(source.oddFilter)
{
}

bool CFilterCascadeGainResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::TVectorSerializer<CSections> sections(&biquads, "filter");
    bool written = stream.WriteObject("biquads", sections);
    // The call stands left of && so that a failed earlier item does not stop the later ones from
    // being written.
    written = stream.WriteBool("useOddStage", useOddStage) && written;
    written = stream.WriteObject("oddFilter", oddFilter) && written;
    return written;
}

const char* CFilterCascadeGainResponse::GetTypeID() const
{
    return kClassID;
}

double CFilterCascadeGainResponse::Evaluate(double frequency) const
{
    // 1 is the neutral start of the product: without the odd stage, sections of 2 and 0.5 give a
    // gain of 1.
    double gain = useOddStage ? oddFilter.Evaluate(frequency) : 1.0;
    for (std::int32_t i = 0; i < biquads.GetCount(); ++i)
        gain *= biquads[i].Evaluate(frequency);
    return gain;
}

Math::IFunction* CFilterCascadeGainResponse::Clone() const
{
    try
    {
        return new CFilterCascadeGainResponse(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool CFilterCascadeGainResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CSectionsReader sections(biquads);
    bool read = stream.ReadObject("biquads", sections);
    // A strict stream without the flag turns the odd stage off; a tolerant one leaves the current
    // choice.
    if (!stream.ReadBool("useOddStage", useOddStage))
    {
        if (!stream.IsPartial())
            useOddStage = false;
        read = false;
    }
    read = stream.ReadObject("oddFilter", oddFilter) && read;
    return read || stream.IsPartial();
}

void CFilterCascadeGainResponse::SetSampleRate(double sampleRate)
{
    // A rate of 0 must not reach the division, which would store infinity in the sections.
    const double inverse = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
    oddFilter.invSampleRate = inverse;
    for (std::int32_t i = 0; i < biquads.GetCount(); ++i)
        biquads[i].invSampleRate = inverse;
}

} // namespace Corvel::Audio::DSP::Functions
