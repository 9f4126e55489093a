#pragma once

// A small AAX host of our own for the bundle tests: it meets a built bundle only through the
// module's exports and the AAX layer's interfaces, the way a real host does. It records the
// whole description, creates instances through the registered creator, gives them a
// controller, transport, automation and MIDI nodes, builds their algorithm contexts and runs
// the registered process procedure on a thread of its own. Nothing of the wrapper is linked
// in.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAXModule.h"
#include "Platform/AAX/AAX_CMidiPacket.h"
#include "Platform/AAX/AAX_IAutomationDelegate.h"
#include "Platform/AAX/AAX_ICollection.h"
#include "Platform/AAX/AAX_IComponentDescriptor.h"
#include "Platform/AAX/AAX_IController.h"
#include "Platform/AAX/AAX_IDescriptionHost.h"
#include "Platform/AAX/AAX_IEffectDescriptor.h"
#include "Platform/AAX/AAX_IEffectGUI.h"
#include "Platform/AAX/AAX_IEffectParameters.h"
#include "Platform/AAX/AAX_IFeatureInfo.h"
#include "Platform/AAX/AAX_IHostServices.h"
#include "Platform/AAX/AAX_IMIDINode.h"
#include "Platform/AAX/AAX_IPropertyMap.h"
#include "Platform/AAX/AAX_ITransport.h"
#include "Platform/AAX/AAX_IViewContainer.h"
#include "Tests/Support/CAudioThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Corvel::Test::AAXHost
{

// Description records -------------------------------------------------------------------

class CPropertyMap : public AAX_IPropertyMap
{
public:
    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override;
    bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const override;
    AAX_Result RemoveProperty(AAX_EProperty property) override;

    // The value, or nullopt when absent.
    std::optional<AAX_CPropertyValue> Get(AAX_EProperty property) const;
    const std::map<AAX_EProperty, AAX_CPropertyValue>& Values() const { return m_Values; }

private:
    std::map<AAX_EProperty, AAX_CPropertyValue> m_Values;
};

// One field of an algorithm context as a component declared it.
struct CField
{
    enum class Kind
    {
        DataPort,
        AudioIn,
        AudioOut,
        BufferLength,
        SideChainIn,
        MIDINode,
        AuxOutputStem
    };
    Kind kind = Kind::DataPort;
    AAX_CFieldIndex index = 0;
    std::uint32_t packetSize = 0;        // data ports
    std::int32_t portType = 0;           // data ports
    std::int32_t nodeType = 0;           // MIDI nodes
    std::uint32_t channelMask = 0;       // MIDI nodes
    AAX_EStemFormat stemFormat = 0;      // auxiliary outputs
    std::string name;                    // MIDI nodes, auxiliary outputs
};

class CComponent : public AAX_IComponentDescriptor
{
public:
    CComponent() = default;
    // A copy keeps the fields and the process procedure with a copy of its properties.
    CComponent(const CComponent& other);
    CComponent& operator=(const CComponent&) = delete;

    AAX_Result Clear() override;
    AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
    AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) override;
    AAX_Result AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize, AAX_EDataInPortType type) override;
    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                           std::uint32_t channelMask) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                     AAX_CInstanceInitProc instanceInitProc,
                                     AAX_CBackgroundProc backgroundProc) override;

    const std::vector<CField>& Fields() const { return m_Fields; }
    // The field of that index, or null.
    const CField* Field(AAX_CFieldIndex index) const;
    AAX_CProcessProc ProcessProc() const { return m_ProcessProc; }
    // The properties of the process procedure; empty when none was registered.
    const CPropertyMap& Properties() const { return m_ProcessProperties; }
    std::int32_t ProcessProcCount() const { return m_ProcessProcCount; }
    // Every descriptor call in order, as "<call> <arguments>".
    const std::vector<std::string>& Calls() const { return m_Calls; }

private:
    AAX_Result AddField(CField field);

    std::vector<CField> m_Fields;
    std::vector<std::unique_ptr<CPropertyMap>> m_Maps;
    CPropertyMap m_ProcessProperties;
    AAX_CProcessProc m_ProcessProc = nullptr;
    std::int32_t m_ProcessProcCount = 0;
    std::vector<std::string> m_Calls;
};

class CEffect : public AAX_IEffectDescriptor
{
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(std::uint32_t category) override;
    AAX_Result AddProcPtr(void* procPtr, AAX_CProcPtrID procID) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties(AAX_IPropertyMap* properties) override;
    AAX_Result AddResourceInfo(AAX_EResourceType type, const char* info) override;

    const std::vector<std::string>& Names() const { return m_Names; }
    const std::vector<std::uint32_t>& Categories() const { return m_Categories; }
    void* ProcPtr(AAX_CProcPtrID id) const;
    const CPropertyMap* Properties() const { return m_Properties; }
    const std::vector<std::pair<AAX_EResourceType, std::string>>& Resources() const { return m_Resources; }
    // The components added, in order.
    const std::vector<std::unique_ptr<CComponent>>& Components() const { return m_Added; }
    // The first added component whose property 13 (native plug-in number) has that value.
    const CComponent* ComponentWithNativeID(AAX_CPropertyValue id) const;
    // Every descriptor call in order, as "<call> <arguments>".
    const std::vector<std::string>& Calls() const { return m_Calls; }

private:
    std::vector<std::unique_ptr<CComponent>> m_Made;
    std::vector<std::unique_ptr<CComponent>> m_Added;
    std::vector<std::unique_ptr<CPropertyMap>> m_Maps;
    std::vector<std::string> m_Names;
    std::vector<std::uint32_t> m_Categories;
    std::map<AAX_CProcPtrID, void*> m_ProcPtrs;
    const CPropertyMap* m_Properties = nullptr;
    std::vector<std::pair<AAX_EResourceType, std::string>> m_Resources;
    std::vector<std::string> m_Calls;
};

// The host's answer about one feature: a support level and, when given, its property map.
class CFeatureInfo : public AAX_IFeatureInfo
{
public:
    CFeatureInfo(AAX_Feature_UID id, AAX_ESupportLevel level, std::map<AAX_EProperty, AAX_CPropertyValue> properties,
                 bool hasProperties);
    AAX_Feature_UID ID() const override { return m_ID; }
    AAX_Result SupportLevel(AAX_ESupportLevel& level) const override;
    std::unique_ptr<const AAX_IPropertyMap> AcquireProperties() const override;

private:
    AAX_Feature_UID m_ID;
    AAX_ESupportLevel m_Level;
    std::map<AAX_EProperty, AAX_CPropertyValue> m_Properties;
    bool m_HasProperties;
};

// Answers the stem-format question by property when told the formats it supports.
class CDescriptionHost : public AAX_IDescriptionHost
{
public:
    std::unique_ptr<const AAX_IFeatureInfo> AcquireFeatureProperties(const AAX_Feature_UID& feature) const override;

    // Stem format -> support value (2: supported).
    std::map<AAX_EProperty, AAX_CPropertyValue> stemFormats;
};

class CCollection : public AAX_ICollection
{
public:
    // descriptionHost: null for a host that answers no feature questions.
    explicit CCollection(AAX_IDescriptionHost* descriptionHost = nullptr) : m_DescriptionHost(descriptionHost) {}

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(std::uint32_t version) override;
    AAX_IDescriptionHost* DescriptionHost() override { return m_DescriptionHost; }
    const AAX_IDescriptionHost* DescriptionHost() const override { return m_DescriptionHost; }

    // The effects added, with their identifiers.
    const std::vector<std::pair<std::string, const CEffect*>>& Effects() const { return m_Effects; }
    const std::string& ManufacturerName() const { return m_Manufacturer; }
    const std::vector<std::string>& PackageNames() const { return m_PackageNames; }
    std::uint32_t PackageVersion() const { return m_Version; }

private:
    AAX_IDescriptionHost* m_DescriptionHost;
    std::vector<std::unique_ptr<CEffect>> m_Made;
    std::vector<std::pair<std::string, const CEffect*>> m_Effects;
    std::string m_Manufacturer;
    std::vector<std::string> m_PackageNames;
    std::uint32_t m_Version = 0;
};

// Collects the module's assertion reports as "file:line: note".
class CHostServices : public AAX_IHostServices
{
public:
    AAX_Result HandleAssertFailure(const char* file, std::int32_t line, const char* note) override;
    std::vector<std::string> Reports() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Reports;
};

// The module ------------------------------------------------------------------------------

// A loaded bundle, started with the host's services. Never unloaded: the plug-in core may
// keep threads of its own running code of the module until the process ends.
class CModule
{
public:
    CModule() = default;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    // AAXShutdown.
    ~CModule();

    // bundlePath: the .aaxplugin folder. False with the reason in GetError.
    bool Load(const std::string& bundlePath);
    const std::string& GetError() const { return m_Error; }
    AAX_Result Describe(CCollection& collection) const;
    CHostServices& HostServices() { return m_Services; }
    static std::string SharedObjectPath(const std::string& bundlePath);
    void* GetSymbol(const char* name) const;

private:
    void* m_Handle = nullptr;
    AAXGetEffectDescriptionsProc m_Describe = nullptr;
    AAXShutdownProc m_Shutdown = nullptr;
    CHostServices m_Services;
    std::string m_Error;
};

// Host objects of an instance ----------------------------------------------------------

// Settable answers; a query listed in failing fails with AAX_ERROR_UNIMPLEMENTED.
class CTransport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* beatsPerMinute) const override;
    AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* isPlaying) const override;
    AAX_Result GetCurrentTickPosition(std::int64_t* ticks) const override;
    AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* loopStartTicks,
                                      std::int64_t* loopEndTicks) const override;
    AAX_Result GetCurrentNativeSampleLocation(std::int64_t* sampleLocation) const override;
    AAX_Result GetBarBeatPosition(std::int32_t* bars, std::int32_t* beats, std::int64_t* displayTicks,
                                  std::int64_t sampleLocation) const override;
    AAX_Result GetCurrentTicksPerBeat(std::uint32_t* ticks) const override;
    AAX_Result GetTimeCodeInfo(std::int32_t* frameRate, std::int32_t* offset) const override;

    double tempo = 120.0;
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    bool playing = false;
    std::int64_t tickPosition = 0;
    bool looping = false;
    std::int64_t loopStartTicks = 0;
    std::int64_t loopEndTicks = 0;
    std::int64_t sampleLocation = 0;
    std::int32_t bars = 1;
    std::int32_t beats = 1;
    std::int64_t displayTicks = 0;
    std::uint32_t ticksPerBeat = 960000;
    std::int32_t frameRate = 0;
    std::int32_t timeCodeOffset = 0;
    // Names of the queries that fail, e.g. "GetCurrentTempo".
    std::vector<std::string> failing;

private:
    bool Fails(const char* query) const;
};

// A MIDI input node: the packets of the next block.
class CMIDIInputNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override;
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;
    // Copies the packets; call outside processing.
    void SetPackets(std::vector<AAX_CMidiPacket> packets);

private:
    std::vector<AAX_CMidiPacket> m_Packets;
    AAX_CMidiStream m_Stream;
};

// A MIDI output node that keeps posted packets in room made beforehand, so posting
// allocates nothing; beyond its capacity it refuses with AAX_ERROR_FULL.
class CMIDIOutputNode : public AAX_IMIDINode
{
public:
    explicit CMIDIOutputNode(std::size_t capacity = 8192);
    AAX_CMidiStream* GetNodeBuffer() override;
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override; // audio thread
    std::vector<AAX_CMidiPacket> Posted() const;
    std::size_t PostedCount() const { return m_Count.load(); }
    void Clear() { m_Count.store(0); }

private:
    std::vector<AAX_CMidiPacket> m_Packets;
    std::atomic<std::size_t> m_Count{0};
    AAX_CMidiStream m_Empty;
};

// Records every automation call; set-value requests wait until the host applies them.
class CAutomation : public AAX_IAutomationDelegate
{
public:
    struct CCall
    {
        std::string kind;   // register, unregister, request, current, touch, release
        std::string id;
        double value;
    };

    AAX_Result RegisterParameter(AAX_CParamID id) override;
    AAX_Result UnregisterParameter(AAX_CParamID id) override;
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) const override;
    AAX_Result PostCurrentValue(AAX_CParamID id, double value) const override;
    AAX_Result PostTouchRequest(AAX_CParamID id) override;
    AAX_Result PostReleaseRequest(AAX_CParamID id) override;
    AAX_Result GetTouchState(AAX_CParamID id, bool* touched) override;

    std::vector<CCall> Calls() const;
    void ClearCalls();
    // Hands the waiting requests to the effect, as a host does between blocks; returns how many.
    std::size_t ApplyPendingRequests(AAX_IEffectParameters& effect);

private:
    void Record(const char* kind, AAX_CParamID id, double value) const;

    mutable std::mutex m_Mutex;
    mutable std::vector<CCall> m_Calls;
    mutable std::vector<std::pair<std::string, double>> m_Pending;
    std::map<std::string, bool> m_Touched;
};

// The controller of one instance: formats, sample rate, latency record, data ports and
// notifications.
class CController : public AAX_IController
{
public:
    CController();
    AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result GetSignalLatency(std::int32_t* samples) const override;
    AAX_Result SetSignalLatency(std::int32_t samples) override;
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size) override;
    AAX_Result SendNotification(AAX_CTypeID type, const void* data, std::uint32_t size) override;
    AAX_ITransport* GetTransport() const override { return transport; }
    AAX_IAutomationDelegate* GetAutomationDelegate() const override { return automation; }

    // Storage of the data ports, made before the instance is initialised.
    void AddDataPort(AAX_CFieldIndex field, std::uint32_t size);
    // The port's storage (what its context field points at); null when there is none.
    void* DataPort(AAX_CFieldIndex field);
    // Every SetSignalLatency, the first 256.
    std::vector<std::int32_t> LatencyReports() const;
    std::vector<AAX_CTypeID> Notifications() const;
    std::int32_t PacketCount(AAX_CFieldIndex field) const;

    AAX_CSampleRate sampleRate = 48000.0f;
    AAX_EStemFormat inputStemFormat = 0x10002;
    AAX_EStemFormat outputStemFormat = 0x10002;
    AAX_ITransport* transport = nullptr;
    AAX_IAutomationDelegate* automation = nullptr;

private:
    mutable std::mutex m_Mutex;
    std::map<AAX_CFieldIndex, std::vector<std::uint64_t>> m_Ports;   // 8-byte aligned storage
    std::map<AAX_CFieldIndex, std::uint32_t> m_PortSizes;
    std::map<AAX_CFieldIndex, std::int32_t> m_PacketCounts;
    std::int32_t m_Latency = 0;
    std::vector<std::int32_t> m_LatencyReports;
    std::vector<AAX_CTypeID> m_Notifications;
};

// The host's view of an open editor; type 1 carries the X window id of the host's window.
// Records the sizes the editor asks for.
class CViewContainer : public AAX_IViewContainer
{
public:
    CViewContainer(std::int32_t type, unsigned long window) : m_Type(type), m_Window(window) {}
    std::int32_t GetType() const override { return m_Type; }
    void* GetPtr() const override { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_Window)); }
    AAX_Result SetViewSize(const AAX_Point& size) override;
    std::vector<AAX_Point> Sizes() const;

private:
    std::int32_t m_Type;
    unsigned long m_Window;
    mutable std::mutex m_Mutex;
    std::vector<AAX_Point> m_Sizes;
};

// One plug-in instance as a host holds it ----------------------------------------------

class CInstance
{
public:
    CInstance();
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;
    // Uninitialize and delete.
    ~CInstance();

    // Creates the effect's data model for the component, with its stem formats, gives it
    // the host objects and initialises it. Buffers hold maxBlock samples per channel.
    // False with the reason in GetError.
    bool Create(const CEffect& effect, const CComponent& component, std::int32_t maxBlock = 1024);
    const std::string& GetError() const { return m_Error; }

    AAX_IEffectParameters* Effect() const { return m_pEffect; }
    CController& Controller() { return m_Controller; }
    CTransport& Transport() { return m_Transport; }
    CAutomation& Automation() { return m_Automation; }
    CMIDIInputNode& MIDIInput() { return m_MIDIInput; }
    CMIDIOutputNode& MIDIOutput() { return m_MIDIOutput; }

    std::int32_t InputCount() const { return static_cast<std::int32_t>(m_Inputs.size()); }
    std::int32_t OutputCount() const { return static_cast<std::int32_t>(m_Outputs.size()); }
    float* Input(std::int32_t channel) { return m_Inputs[static_cast<std::size_t>(channel)].data(); }
    float* Output(std::int32_t channel) { return m_Outputs[static_cast<std::size_t>(channel)].data(); }
    void SetSideChainIndex(std::int32_t index) { m_SideChainIndex = index; }

    // Runs the process procedure once for a block of n samples on the calling thread.
    void Process(std::int32_t n); // audio thread
    // The same on the host's audio thread.
    void ProcessOnAudioThread(std::int32_t n);
    // Any work on the host's audio thread, while the caller waits.
    void RunOnAudioThread(const std::function<void()>& work);
    // Applies the automation's waiting requests and posts changed packets, as a host does
    // between blocks.
    void ApplyHostRequests();

    // Index of the parameter whose name is that text; -1 when none.
    std::int32_t FindParameter(const std::string& name) const;
    std::string ParameterID(std::int32_t index) const;
    std::string ParameterName(std::int32_t index) const;
    std::int32_t ParameterCount() const;
    // The host sets a parameter: update and coefficients.
    bool SetParameter(const std::string& id, double normalized);

    // The chunk record of that identifier as a host fetches it (GetChunkSize, then GetChunk
    // into a record of that size); empty on failure.
    std::vector<std::uint8_t> GetChunk(AAX_CTypeID id);
    AAX_Result SetChunk(AAX_CTypeID id, const std::vector<std::uint8_t>& record);
    // -1 on failure, else 0 or 1.
    std::int32_t CompareChunk(const std::vector<std::uint8_t>& record);

    // The editor's GUI object from the effect's GUI creator, initialised with this instance's
    // data model and controller; null when the effect registers none. Kept until DeleteGUI or
    // the instance ends.
    AAX_IEffectGUI* CreateGUI(const CEffect& effect);
    AAX_IEffectGUI* GUI() const { return m_pGUI; }
    // Uninitialize and delete.
    void DeleteGUI();

private:
    void Release();

    AAX_IEffectParameters* m_pEffect = nullptr;
    AAX_IEffectGUI* m_pGUI = nullptr;
    bool m_Initialized = false;
    CController m_Controller;
    CTransport m_Transport;
    CAutomation m_Automation;
    CMIDIInputNode m_MIDIInput;
    CMIDIOutputNode m_MIDIOutput;
    AAX_CProcessProc m_ProcessProc = nullptr;
    std::vector<std::vector<float>> m_Inputs;
    std::vector<std::vector<float>> m_Outputs;
    std::vector<float*> m_InputPointers;
    std::vector<float*> m_OutputPointers;
    std::int32_t m_BlockLength = 0;
    std::int32_t m_SideChainIndex = 0;
    std::vector<void*> m_Context;
    std::unique_ptr<CAudioThread> m_AudioThread;
    std::string m_Error;
};

// The text of a chunk record's data up to its first NUL, never beyond its declared size.
std::string ChunkText(const std::vector<std::uint8_t>& record);

} // namespace Corvel::Test::AAXHost
