#pragma once

#include "Serialization/CMemDataObject.h"
#include "Serialization/ISerializable.h"

namespace Corvel::Audio::VSTHost {

// A hosted VST2 plug-in's saved state kept in memory while the plug-in cannot be
// loaded, so that it survives a save and can later be replayed into the plug-in.
class CVSTStateData : public virtual Serialization::ISerializable
{
public:
    CVSTStateData() = default;
    CVSTStateData(const CVSTStateData&) = delete;
    CVSTStateData& operator=(const CVSTStateData&) = delete;
    ~CVSTStateData() override = default;

    // Writes every value held, unchanged.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // True when no value of a state is held (nothing was saved for the plug-in).
    bool IsEmpty() const;
    const Serialization::CMemDataObject& GetValues() const { return m_Values; }

private:
    Serialization::CMemDataObject m_Values;
};

} // namespace Corvel::Audio::VSTHost
