#pragma once

#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Containers/TDynamicCollection.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// The layouts a processor supports: the inherited configuration is the main one, the
// list holds the alternatives, and the default index -1 names the main one.
class CProcessInfo : public CIOConfiguration, public virtual IProcessInfo
{
public:
    using Configurations = CoreUtilities::TDynamicCollection<CIOConfiguration, IIOConfiguration>;

    // An unnamed main configuration without channels, no alternatives.
    CProcessInfo();
    // Main configuration "Main" with these counts, no alternatives.
    CProcessInfo(std::int32_t inputCount, std::int32_t outputCount, const CInputInfo* inputInfos = nullptr,
                 const COutputInfo* outputInfos = nullptr);
    // Main "Main" with maxChannels in and out, alternatives k in / k out for k = 1..maxChannels.
    explicit CProcessInfo(std::int32_t maxChannels);
    explicit CProcessInfo(const IProcessInfo& other);
    CProcessInfo(const CProcessInfo& other);
    CProcessInfo& operator=(const CProcessInfo& other);
    ~CProcessInfo() override;

    const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const override;
    std::int32_t GetDefaultIOConfigurationIndex() const override;

    // The main buses become those of the alternative with the most buses (then channels),
    // per direction; a direction without such an alternative keeps its buses.
    void UpdateMainBuses();
    // The main channel lists take the largest counts over the alternatives.
    void UpdateMainChannelCounts();

    Configurations configurations;
    std::int32_t defaultConfigurationIndex = -1;

private:
    void CopyListFrom(const IProcessInfo& other);
};

} // namespace Corvel::Audio::DSP
