#pragma once

#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterBypassManager.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/IFilter.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TConstVectorMapper.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"
#include "Containers/TOwnership.h"
#include "Containers/TPointersValueVector.h"
#include "Containers/ValueVector.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/IClonableNamedObjectsFactory.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Corvel::Audio::DSP {

// A filter made of other filters (items). It shows one set of descriptions of its own:
// descriptions it owns, or views of the items' descriptions. Every item parameter
// follows an aggregate parameter as value * scale + offset, or holds a constant; an
// item can be switched on and off through a bypass manager. The aggregate processes no
// audio: subclasses route it (the filter chain runs the items in series).
// No lock: the owner serialises set-up, values, outputs and processing.
class CAggregateFilter : public virtual IFilter
{
public:
    // True while the item is active, given the value of its activation parameter.
    using ActivationPredicate = std::function<bool(double)>;

    // What an item is set up for, as a process-info adjuster sees and returns it.
    struct CItemProcessRequest
    {
        double sampleRate = 0.0;
        std::int32_t maxBlockSize = -1;
        std::int32_t inputCount = -1;
        std::int32_t outputCount = -1;
        std::int32_t reserved1 = 0;
        std::int32_t reserved2 = 0;
    };
    using ProcessInfoAdjuster = std::function<CItemProcessRequest(const IProcessInfo&, const CItemProcessRequest&)>;

    // How one item parameter is fed.
    struct CFilterParamMapper
    {
        std::int32_t aggParam = -1; // -1: the constant `value`
        double scale = 1.0;
        double value = 0.0; // the constant, or the offset of a mapped parameter
        bool pendingChange = false;
    };

    // One output object of the aggregate: the item (-1: the aggregate itself) and the
    // object's index in that item's output list.
    struct MappedFilterItem
    {
        std::int32_t item = 0;
        std::int32_t index = 0;
    };

    using CParamMappers = Core::TDynamicVector<CFilterParamMapper, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
    using CIndexMap = Core::TDynamicVector<std::int32_t, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    // What changes or ramps in one block's variations, gathered once for all items: a mark
    // per aggregate parameter and whether any other kind of value changes.
    struct CBlockMoves
    {
        const std::uint8_t* params = nullptr;
        std::int32_t paramCount = 0;
        bool objects = false;
    };

    // One sub-filter with its mapping and switching state.
    class CFilterItem
    {
    public:
        CFilterItem();
        // As the assignment: the filter becomes an owned clone of the other's.
        CFilterItem(const CFilterItem& other);
        CFilterItem& operator=(const CFilterItem& other);
        ~CFilterItem();

        // Every parameter becomes a constant holding its default, every string and
        // custom-property map entry -1, the own values the filter's defaults.
        void SetFilter(IFilter* filter, bool owned);

        IFilter* GetFilter() { return filter.Get(); }
        const IFilter* GetFilter() const { return filter.Get(); }

        // Writes the item's values into out; true when any of them is marked changed.
        bool MapProperties(const IConstFilterProperties& in, CFilterProperties& out); // audio thread
        // Fills the scratch variations for this item; true when the item needs them. A
        // caller that already found the block to move something the item follows can spare
        // the check for that.
        bool MapVariations(const IConstFilterPropertiesVariations& in, CFilterPropertiesVariations& scratch,
                           bool checkForMoves = true); // audio thread
        // When the block's moves touch nothing the item follows, does what MapVariations
        // would (the activation follows the values, the scratch lists end empty) without
        // mapping a value, and returns true; false when the item must be mapped.
        bool SkipUnmovedBlock(const IConstFilterPropertiesVariations& in,
                              CFilterPropertiesVariations& scratch,
                              const CBlockMoves& moves); // audio thread
        // True when some item string or custom property follows an aggregate one.
        bool MapsObjects() const;
        // Through the bypass manager when the item has one; inline, as the chains run them
        // for every item of every block.
        bool Process(const CProcessData& data) // audio thread
        {
            IFilter* item = filter.Get();
            if (item == nullptr)
                return false;
            if (bypassManager)
                return bypassManager->ProcessBlock(data);
            return item->Process(data);
        }
        void ProcessNoSilenceCheck(const CProcessData& data) // audio thread
        {
            IFilter* item = filter.Get();
            if (item == nullptr)
                return;
            if (bypassManager)
                bypassManager->ProcessBlockNoSilenceCheck(data);
            else
                item->ProcessNoSilenceCheck(data);
        }

        std::int32_t activationParam = -1;
        std::unique_ptr<CFilterBypassManager> bypassManager;
        CParamMappers paramMappers;
        CIndexMap customPropertyMap;
        CIndexMap stringMap;
        bool forceUpdate = true;
        bool bypassed = false;
        ActivationPredicate activationPredicate;
        ProcessInfoAdjuster processInfoAdjuster;
        CFilterProperties ownValues;
        Core::TOwnership<IFilter> filter;

    private:
        // Each over the interfaces or over the framework's concrete sets and lists, which
        // per-block code reads without virtual calls.
        template <class TProperties>
        void RunActivationTestOn(const TProperties& in); // audio thread
        template <class TProperties>
        bool MapPropertiesFrom(const TProperties& in, CFilterProperties& out); // audio thread
        // True when mapping `in` would mark a value of the item changed.
        template <class TProperties>
        bool MapsAnyChangeIn(const TProperties& in) const; // audio thread
        // True when a variation list maps to a ramp of some item parameter.
        template <class TList>
        bool MapsAnyRampIn(const TList& list) const; // audio thread
        template <class TVariations>
        bool MapVariationsFrom(const TVariations& in, CFilterPropertiesVariations& scratch,
                               bool checkForMoves); // audio thread
        template <class TVariations>
        void SkipVariationsOf(const TVariations& in, CFilterPropertiesVariations& scratch); // audio thread
    };

    // Room for expectedItemCount items; items never move once added.
    explicit CAggregateFilter(std::int32_t expectedItemCount);
    // Items are copied with owned clones of their filters; the copy's views name the
    // copy's own lists and item filters.
    CAggregateFilter(const CAggregateFilter& other);
    CAggregateFilter& operator=(const CAggregateFilter&) = delete;
    ~CAggregateFilter() override;

    const IConstFilterProductInfo& GetProductInfo() const override;
    void Setup(const CProcessSetup& setup, double sampleRate) override;
    void Release() override;

    const ParamsInfo& GetInputParamsInfo() const override;
    const StringsInfo& GetInputStringsInfo() const override;
    const CurvesInfo& GetInputCurvesInfo() const override;
    const SurfacesInfo& GetInputSurfacesInfo() const override;
    const CustomPropertiesInfo& GetInputCustomPropertiesInfo() const override;
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread

    const IProcessInfo& GetIOConfigurations() const override;
    const IIOConfiguration& GetCurrentIOConfiguration() const override;

    bool NeedsProcessing(const CProcessData& data) override; // audio thread
    void Reset() override;

    bool HandlesBypassItself() const override;
    void SetBypassed(bool bypassed) override;
    bool KeepsTailWhenBypassed() const override;
    bool BypassesMIDI() const override;

    Serialization::ISerializable* GetDSPState() override;
    void UpdateDSPState() override;
    void ApplyDSPState() override;

    IOutputDataSync* GetOutputDataSync() override;
    void UpdateOutputs() override; // audio thread
    void RefreshOutputObjects() override;

    const ParamsInfo& GetOutputParamsInfo() const override;
    const OutputParamsValues& GetOutputParamsValues() const override; // audio thread
    const ParamsInfo& GetPrivateOutputParamsInfo() const override;
    const OutputParamsValues& GetPrivateOutputParamsValues() const override; // audio thread
    const StringsInfo& GetOutputStringsInfo() const override;
    const OutputStringsValues& GetOutputStringsValues() const override;
    OutputChanges& GetOutputStringsChanges() override;
    const CurvesInfo& GetOutputCurvesInfo() const override;
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;
    const SurfacesInfo& GetOutputSurfacesInfo() const override;
    const OutputSurfacesValues& GetOutputSurfacesValues() const override;
    OutputChanges& GetOutputSurfacesChanges() override;
    const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const override;
    const OutputCustomPropertiesValues& GetOutputCustomPropertiesValues() const override;
    OutputChanges& GetOutputCustomPropertiesChanges() override;

    bool GetReservedFlag() const override;
    std::int32_t GetReservedValue() const override;

    // productInfo becomes a copy of the given description.
    virtual void SetProductInfo(const IConstFilterProductInfo& productInfo);
    // The aggregate offers a copy of these configurations; items no longer widen it.
    virtual void SetIOConfiguration(const IProcessInfo& processInfo);
    // Completes a copy of the aggregate's set-up record for item itemIndex.
    virtual void GetItemProcessInfo(CProcessSetup& setup, std::int32_t itemIndex);

    // Builder operations, used by a subclass's constructor before the first set-up.
    // Most act on the last item added and answer -1 when there is none.
    void ReserveParams(std::int32_t count);
    std::int32_t AddFilter(IFilter* filter, bool owned);
    std::int32_t AddEnableParam(const char* name, bool defaultOn,
                                const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    void SetItemActivation(std::int32_t aggParam, ActivationPredicate predicate);
    std::int32_t ExposeItemParamAt(std::int32_t item, std::int32_t itemParam,
                                   const DataModel::Objects::IConstParamInfo* description = nullptr);
    std::int32_t ExposeItemParam(std::int32_t itemParam,
                                 const DataModel::Objects::IConstParamInfo* description = nullptr);
    std::int32_t ExposeItemParamWithPrefixAt(std::int32_t item, std::int32_t itemParam, const char* prefix,
                                             const char* suffix,
                                             const Runtime::IClonableNamedObjectsFactory* metadata);
    std::int32_t ExposeItemParamWithPrefix(std::int32_t itemParam, const char* prefix, const char* suffix,
                                           const Runtime::IClonableNamedObjectsFactory* metadata);
    std::int32_t ExposeAllItemParams(const char* prefix = nullptr, const char* suffix = nullptr,
                                     const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    std::int32_t MapItemParam(std::int32_t itemParam, std::int32_t aggParam, double scale, double offset);
    std::int32_t SetItemParamConstant(std::int32_t itemParam, double value);
    std::int32_t AddParam(const DataModel::Objects::IConstParamInfo& description);
    std::int32_t ExposeItemCustomProperty(
        std::int32_t itemCustomProperty, const DataModel::Objects::IConstCustomPropertyInfo* description = nullptr);
    std::int32_t ExposeItemOutputCurve(std::int32_t itemCurve,
                                       const DataModel::Objects::IConstCurveInfo* description = nullptr);
    std::int32_t AddOutputCurve(const DataModel::Objects::IConstCurveInfo& description);

protected:
    template <class Info, class IInfo>
    using TOwnInfos = CoreUtilities::TDynamicCollection<Info, IInfo>;
    using COwnParamsInfo = TOwnInfos<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;
    using COwnStringsInfo = TOwnInfos<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo>;
    using COwnCurvesInfo = TOwnInfos<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;
    using COwnSurfacesInfo = TOwnInfos<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo>;
    using COwnCustomPropertiesInfo =
        TOwnInfos<DataModel::Objects::CCustomPropertyInfo, DataModel::Objects::IConstCustomPropertyInfo>;

    template <class IInfo>
    using TInfoView = Containers::TConstVectorMapper<IInfo>;
    using CSourceList = Core::TDynamicVector<MappedFilterItem, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    // Points an output curve the aggregate owns (one AddOutputCurve returned) at the
    // given function, which must outlive the aggregate; false for any other curve.
    bool SetOwnOutputCurveValue(std::int32_t curve, const Math::IFunction& value);

    std::int32_t GetItemCount() const { return m_Items.GetCount(); }
    CFilterItem& GetItem(std::int32_t index) { return *m_Items[index]; }
    const CFilterItem& GetItem(std::int32_t index) const { return *m_Items[index]; }

    // The shared scratch objects the items' values are mapped into.
    CFilterProperties m_ItemProperties;
    CFilterPropertiesVariations m_ItemVariations;
    bool m_BypassedFlag = false;
    double m_BypassTransitionTime = 20.0; // milliseconds
    // Some item produced output in the last block; kept by the processing subclass.
    bool m_LastBlockActive = false;
    std::int32_t m_CurrentIOConfigurationIndex = -1;
    // Channel counts and sample rate resolved by the last set-up.
    std::int32_t m_MaxInputChannels = 0;
    std::int32_t m_MaxOutputChannels = 0;
    double m_SampleRate = 0.0;

private:
    struct COutputParamsList
    {
        TInfoView<DataModel::Objects::IConstParamInfo> view;
        CSourceList sources;
        CDynamicParamsValues values;
    };

    CFilterItem* GetLastItem();
    // The last item, or null when there is none or it holds no filter.
    CFilterItem* GetLastFilterItem();
    CFilterItem* GetFilterItem(std::int32_t index);
    std::int32_t AppendParamView(const ParamsInfo* source, std::int32_t index);
    // Appends a copy of the description to the own parameters; its index there.
    std::int32_t AppendOwnParam(const DataModel::Objects::IConstParamInfo& description);
    // A copy of the item parameter's description renamed and with combined metadata.
    static bool MakeWorkingDescription(const DataModel::Objects::IConstParamInfo& source, const char* prefix,
                                       const char* suffix, const Runtime::IClonableNamedObjectsFactory* metadata,
                                       DataModel::Objects::CParamInfo& working);
    void GrowScratchFor(const IFilter& filter);
    void RefetchBorrowedOutputs();
    void RepointViews(const CAggregateFilter& other);

    // Items live on the heap so that their addresses, and the description lists of their
    // filters that the views name, stay put however many items are added.
    Core::TDynamicVector<CFilterItem*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Items;

    COwnParamsInfo m_OwnParamsInfo;
    COwnStringsInfo m_OwnStringsInfo;
    COwnCurvesInfo m_OwnCurvesInfo;
    COwnSurfacesInfo m_OwnSurfacesInfo;
    COwnCustomPropertiesInfo m_OwnCustomPropertiesInfo;
    CProcessInfo m_ProcessInfo;
    bool m_AutoIOConfiguration = true;
    CFilterProductInfo m_ProductInfo;

    TInfoView<DataModel::Objects::IConstParamInfo> m_InputParamsView;
    TInfoView<DataModel::Objects::IConstStringInfo> m_InputStringsView;
    TInfoView<DataModel::Objects::IConstCurveInfo> m_InputCurvesView;
    TInfoView<DataModel::Objects::IConstSurfaceInfo> m_InputSurfacesView;
    TInfoView<DataModel::Objects::IConstCustomPropertyInfo> m_InputCustomPropertiesView;

    COutputParamsList m_OutputParams[2]; // host-visible, then private
    TInfoView<DataModel::Objects::IConstStringInfo> m_OutputStringsView;
    CSourceList m_OutputStringsSources;
    TInfoView<DataModel::Objects::IConstCurveInfo> m_OutputCurvesView;
    CSourceList m_OutputCurvesSources;
    TInfoView<DataModel::Objects::IConstSurfaceInfo> m_OutputSurfacesView;
    CSourceList m_OutputSurfacesSources;
    TInfoView<DataModel::Objects::IConstCustomPropertyInfo> m_OutputCustomPropertiesView;
    CSourceList m_OutputCustomPropertiesSources;

    Containers::ValueVector<const char*> m_OutputStringValues;
    Containers::TPointersValueVector<const Math::IFunction> m_OutputCurveValues;
    Containers::TPointersValueVector<const Math::IBinaryFunction> m_OutputSurfaceValues;
    Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> m_OutputCustomPropertyValues;
    CDirtyFlags m_OutputStringFlags;
    CDirtyFlags m_OutputCurveFlags;
    CDirtyFlags m_OutputSurfaceFlags;
    CDirtyFlags m_OutputCustomPropertyFlags;
};

} // namespace Corvel::Audio::DSP
