/*
 * Plays the host side of AAX so that a plug-in bundle can be loaded, described and run inside a
 * test process. CModule opens the shared object and starts it, and its Describe lets the plug-in
 * fill a CCollection with effects, components and property maps. CInstance::Create then turns one
 * described component into buffers, data ports and a context array, and makes the effect object
 * that works on them. Process calls the component's procedure on that context, while CController,
 * CTransport and CAutomation answer the plug-in and record what it reports. Create must succeed
 * before blocks are processed, and Release takes everything down again.
 */
#include "Tests/CorvelExt/AAXPlugin/Bundle/MiniAAXHost.h"

#include "Platform/AAX/AAX_SPlugInChunk.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace Corvel::Test::AAXHost
{

// CPropertyMap ----------------------------------------------------------------------------

AAX_Result CPropertyMap::AddProperty(AAX_EProperty property, AAX_CPropertyValue value)
{
    // Adding a property a second time replaces its value, so the last call wins.
    m_Values[property] = value;
    return AAX_SUCCESS;
}

bool CPropertyMap::GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const
{
    const auto found = m_Values.find(property);
    if (found == m_Values.end())
        return false;
    // A null value pointer is allowed and turns the call into a plain test for presence. When the
    // property is missing, the caller's variable stays as it was.
    if (value != nullptr)
        *value = found->second;
    return true;
}

AAX_Result CPropertyMap::RemoveProperty(AAX_EProperty property)
{
    // Removing a property that was not set also counts as success.
    m_Values.erase(property);
    return AAX_SUCCESS;
}

std::optional<AAX_CPropertyValue> CPropertyMap::Get(AAX_EProperty property) const
{
    const auto found = m_Values.find(property);
    if (found == m_Values.end())
        return std::nullopt;
    return found->second;
}

// CComponent ------------------------------------------------------------------------------

namespace
{

CField MakeField(CField::Kind kind, AAX_CFieldIndex index)
{
    CField field;
    field.kind = kind;
    field.index = index;
    return field;
}

} // namespace

// Copies the description but not m_Maps, whose maps are held by unique_ptr. The copy does not need
// them: m_ProcessProperties is a value of its own, so it stays valid after the original is cleared
// or destroyed.
CComponent::CComponent(const CComponent& other)
    : AAX_IComponentDescriptor(),
      m_Fields(other.m_Fields),
      m_ProcessProperties(other.m_ProcessProperties),
      m_ProcessProc(other.m_ProcessProc),
      m_ProcessProcCount(other.m_ProcessProcCount),
      m_Calls(other.m_Calls)
{
}

// Returns the descriptor to its empty state so that the next component can be described with it.
// The maps in m_Maps are kept, so pointers given out by NewPropertyMap stay usable. The call log
// restarts with this one entry.
AAX_Result CComponent::Clear()
{
    m_Calls.push_back("Clear");
    m_Fields.clear();
    m_Calls.assign(1, "Clear");
    m_ProcessProperties = CPropertyMap();
    m_ProcessProc = nullptr;
    m_ProcessProcCount = 0;
    return AAX_SUCCESS;
}

// Common end of the Add methods for context fields. A negative index or one already taken is
// refused, since CInstance::Create uses the index as a slot in the context array. The callers log
// before they get here, so a refused field still shows in m_Calls.
AAX_Result CComponent::AddField(CField field)
{
    // A field index names one field of the context.
    if (field.index < 0 || Field(field.index) != nullptr)
        return AAX_ERROR_INVALID_FIELD_INDEX;
    m_Fields.push_back(std::move(field));
    return AAX_SUCCESS;
}

AAX_Result CComponent::AddAudioIn(AAX_CFieldIndex field)
{
    m_Calls.push_back("AddAudioIn " + std::to_string(field));
    return AddField(MakeField(CField::Kind::AudioIn, field));
}

AAX_Result CComponent::AddAudioOut(AAX_CFieldIndex field)
{
    m_Calls.push_back("AddAudioOut " + std::to_string(field));
    return AddField(MakeField(CField::Kind::AudioOut, field));
}

AAX_Result CComponent::AddAudioBufferLength(AAX_CFieldIndex field)
{
    m_Calls.push_back("AddAudioBufferLength " + std::to_string(field));
    return AddField(MakeField(CField::Kind::BufferLength, field));
}

AAX_Result CComponent::AddSideChainIn(AAX_CFieldIndex field)
{
    m_Calls.push_back("AddSideChainIn " + std::to_string(field));
    return AddField(MakeField(CField::Kind::SideChainIn, field));
}

AAX_Result CComponent::AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name)
{
    m_Calls.push_back("AddAuxOutputStem " + std::to_string(field) + " " + std::to_string(format) + " " + (name ? name : ""));
    // Auxiliary outputs are not context fields of their own here; they are recorded by index.
    CField record = MakeField(CField::Kind::AuxOutputStem, field);
    record.stemFormat = format;
    record.name = name ? name : "";
    // Goes past AddField and its checks, so a stem may share its index with a context field or
    // with another stem. Field() and CInstance::Create leave this kind out for the same reason.
    m_Fields.push_back(std::move(record));
    return AAX_SUCCESS;
}

AAX_Result CComponent::AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize, AAX_EDataInPortType type)
{
    m_Calls.push_back("AddDataInPort " + std::to_string(field) + " " + std::to_string(packetSize) + " " + std::to_string(type));
    CField record = MakeField(CField::Kind::DataPort, field);
    record.packetSize = packetSize;
    record.portType = type;
    return AddField(std::move(record));
}

AAX_Result CComponent::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                   std::uint32_t channelMask)
{
    m_Calls.push_back("AddMIDINode " + std::to_string(field) + " " + std::to_string(type) + " " + (name ? name : "") + " " + std::to_string(channelMask));
    CField record = MakeField(CField::Kind::MIDINode, field);
    record.nodeType = type;
    // The text is copied and a null name becomes an empty string, so the record does not depend on
    // the plug-in's memory.
    record.name = name ? name : "";
    record.channelMask = channelMask;
    return AddField(std::move(record));
}

AAX_IPropertyMap* CComponent::NewPropertyMap()
{
    m_Calls.push_back("NewPropertyMap");
    // The component owns the map and hands out a raw pointer. Since the vector holds unique_ptrs,
    // that address stays the same when later maps make the vector grow.
    m_Maps.push_back(std::make_unique<CPropertyMap>());
    return m_Maps.back().get();
}

// Keeps the procedure and a snapshot of its properties. A second call replaces both, while
// m_ProcessProcCount goes on counting, so a test can tell that more than one was registered. The
// instance init and background procedures are ignored.
AAX_Result CComponent::AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                             AAX_CInstanceInitProc, AAX_CBackgroundProc)
{
    m_Calls.push_back("AddProcessProc_Native");
    if (processProc == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    m_ProcessProc = processProc;
    ++m_ProcessProcCount;
    // Only maps of this component can be read back.
    m_ProcessProperties = CPropertyMap();
    for (const auto& map : m_Maps)
        if (map.get() == properties)
            m_ProcessProperties = *map;
    return AAX_SUCCESS;
}

// Finds a context field by index and returns null when there is none. The pointer leads into
// m_Fields, so adding another field or calling Clear can make it invalid.
const CField* CComponent::Field(AAX_CFieldIndex index) const
{
    for (const CField& field : m_Fields)
        if (field.index == index && field.kind != CField::Kind::AuxOutputStem)
            return &field;
    return nullptr;
}

// CEffect ---------------------------------------------------------------------------------

AAX_IComponentDescriptor* CEffect::NewComponentDescriptor()
{
    m_Calls.push_back("NewComponentDescriptor");
    m_Made.push_back(std::make_unique<CComponent>());
    return m_Made.back().get();
}

// Accepts a descriptor made by this effect and refuses null or foreign ones with an error.
AAX_Result CEffect::AddComponent(AAX_IComponentDescriptor* component)
{
    m_Calls.push_back("AddComponent");
    for (const auto& made : m_Made)
        if (made.get() == component)
        {
            // Stores a copy, not the pointer, because the plug-in may clear the descriptor and
            // describe its next component with it. Changes made after this call do not reach the
            // stored component.
            m_Added.push_back(std::make_unique<CComponent>(*made));
            return AAX_SUCCESS;
        }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result CEffect::AddName(const char* name)
{
    // Logged before the null check, so that a refused call can be seen in the log too.
    m_Calls.push_back(std::string("AddName ") + (name ? name : ""));
    if (name == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    m_Names.emplace_back(name);
    return AAX_SUCCESS;
}

AAX_Result CEffect::AddCategory(std::uint32_t category)
{
    m_Calls.push_back("AddCategory " + std::to_string(category));
    m_Categories.push_back(category);
    return AAX_SUCCESS;
}

AAX_Result CEffect::AddProcPtr(void* procPtr, AAX_CProcPtrID procID)
{
    m_Calls.push_back("AddProcPtr " + std::to_string(procID));
    if (procPtr == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // One pointer is kept for an ID; registering the same ID again replaces it.
    m_ProcPtrs[procID] = procPtr;
    return AAX_SUCCESS;
}

AAX_IPropertyMap* CEffect::NewPropertyMap()
{
    m_Calls.push_back("NewPropertyMap");
    m_Maps.push_back(std::make_unique<CPropertyMap>());
    return m_Maps.back().get();
}

AAX_Result CEffect::SetProperties(AAX_IPropertyMap* properties)
{
    m_Calls.push_back("SetProperties");
    for (const auto& map : m_Maps)
        if (map.get() == properties)
        {
            // Unlike a component's process properties, this refers to the live map, so properties
            // added after SetProperties still count. The map stays owned by m_Maps.
            m_Properties = map.get();
            return AAX_SUCCESS;
        }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result CEffect::AddResourceInfo(AAX_EResourceType type, const char* info)
{
    m_Calls.push_back("AddResourceInfo " + std::to_string(type) + " " + (info ? info : ""));
    m_Resources.emplace_back(type, info ? info : "");
    return AAX_SUCCESS;
}

void* CEffect::ProcPtr(AAX_CProcPtrID id) const
{
    const auto found = m_ProcPtrs.find(id);
    return found == m_ProcPtrs.end() ? nullptr : found->second;
}

// Searches the added copies, not the descriptors still being filled in, and returns the first
// match.
const CComponent* CEffect::ComponentWithNativeID(AAX_CPropertyValue id) const
{
    for (const auto& component : m_Added)
        if (component->Properties().Get(AAX_eProperty_PlugInID_Native) == id)
            return component.get();
    return nullptr;
}

// CFeatureInfo, CDescriptionHost ------------------------------------------------------------

CFeatureInfo::CFeatureInfo(AAX_Feature_UID id, AAX_ESupportLevel level,
                           std::map<AAX_EProperty, AAX_CPropertyValue> properties, bool hasProperties)
    : m_ID(id), m_Level(level), m_Properties(std::move(properties)), m_HasProperties(hasProperties)
{
}

AAX_Result CFeatureInfo::SupportLevel(AAX_ESupportLevel& level) const
{
    level = m_Level;
    return AAX_SUCCESS;
}

// Builds a fresh map for the caller to own. Null means that the feature has no property map at
// all, which differs from a map that is present but empty.
std::unique_ptr<const AAX_IPropertyMap> CFeatureInfo::AcquireProperties() const
{
    if (!m_HasProperties)
        return nullptr;
    auto map = std::make_unique<CPropertyMap>();
    for (const auto& [property, value] : m_Properties)
        map->AddProperty(property, value);
    return map;
}

std::unique_ptr<const AAX_IFeatureInfo> CDescriptionHost::AcquireFeatureProperties(const AAX_Feature_UID& feature) const
{
    // Stem formats are the one feature this host knows. For others null is returned, so the
    // plug-in sees a host without information on them.
    if (feature != AAX_eFeature_StemFormat)
        return nullptr;
    return std::make_unique<CFeatureInfo>(feature, AAX_eSupportLevel_ByProperty, stemFormats, true);
}

// CCollection, CHostServices ----------------------------------------------------------------

AAX_IEffectDescriptor* CCollection::NewDescriptor()
{
    m_Made.push_back(std::make_unique<CEffect>());
    return m_Made.back().get();
}

// Registers an effect made by NewDescriptor under an ID that must be unique in the collection.
// m_Made keeps ownership and m_Effects refers to the same object, so descriptions added to the
// effect later are still seen.
AAX_Result CCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor* effect)
{
    if (effectID == nullptr || effect == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The ID is checked before the owner, so a repeated ID gives the duplicate error whatever
    // effect comes with it.
    for (const auto& added : m_Effects)
        if (added.first == effectID)
            return AAX_ERROR_DUPLICATE_EFFECT_ID;
    for (const auto& made : m_Made)
        if (made.get() == effect)
        {
            m_Effects.emplace_back(effectID, made.get());
            return AAX_SUCCESS;
        }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result CCollection::SetManufacturerName(const char* name)
{
    m_Manufacturer = name ? name : "";
    return AAX_SUCCESS;
}

AAX_Result CCollection::AddPackageName(const char* name)
{
    m_PackageNames.emplace_back(name ? name : "");
    return AAX_SUCCESS;
}

AAX_Result CCollection::SetPackageVersion(std::uint32_t version)
{
    m_Version = version;
    return AAX_SUCCESS;
}

AAX_Result CHostServices::HandleAssertFailure(const char* file, std::int32_t line, const char* note)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Written as file:line: note, with null texts left empty. For example "a.cpp", 12 and "bad"
    // give "a.cpp:12: bad".
    m_Reports.push_back(std::string(file ? file : "") + ":" + std::to_string(line) + ": " + (note ? note : ""));
    return AAX_SUCCESS;
}

std::vector<std::string> CHostServices::Reports() const
{
    // The list is copied under the same lock that guards the writer, so the caller can walk
    // through it while further reports arrive.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Reports;
}

// CModule -----------------------------------------------------------------------------------

CModule::~CModule()
{
    // Set after Load only if startup succeeded, so a module that did not start is not shut down.
    // The plug-in may use m_Services until this call returns, as it was given its address at
    // startup.
    if (m_Shutdown != nullptr)
        m_Shutdown();
}

// Derives the library path from the bundle path. "/tmp/Foo.aaxplugin/" first loses its trailing
// slash; the part after the last slash, cut at ".aaxplugin", gives "Foo", and the result is
// "/tmp/Foo.aaxplugin/Contents/x86_64-linux/Foo.so". A bundle name without that ending is used
// whole as the library name.
std::string CModule::SharedObjectPath(const std::string& bundlePath)
{
    std::string name = bundlePath;
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const std::size_t slash = name.find_last_of('/');
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = stem.rfind(".aaxplugin");
    if (dot != std::string::npos)
        stem.resize(dot);
    return name + "/Contents/x86_64-linux/" + stem + ".so";
}

bool CModule::Load(const std::string& bundlePath)
{
    const std::string path = SharedObjectPath(bundlePath);
    // RTLD_NOW makes unresolved symbols fail here, with a message for m_Error, instead of in the
    // middle of a test. RTLD_LOCAL keeps the plug-in's symbols from satisfying those of libraries
    // loaded later.
    m_Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Handle == nullptr)
    {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = dlerror();
        m_Error = reason != nullptr ? reason : "dlopen failed";
        return false;
    }
    auto startup = reinterpret_cast<AAXStartupProc>(GetSymbol("AAXStartup"));
    m_Describe = reinterpret_cast<AAXGetEffectDescriptionsProc>(GetSymbol("AAXGetEffectDescriptions"));
    m_Shutdown = reinterpret_cast<AAXShutdownProc>(GetSymbol("AAXShutdown"));
    if (startup == nullptr || m_Describe == nullptr || m_Shutdown == nullptr)
    {
        m_Error = "the module lacks an entry point";
        // Cleared here and in the startup failure below, because the destructor calls whatever
        // m_Shutdown holds.
        m_Shutdown = nullptr;
        return false;
    }
    const AAX_Result result = startup(&m_Services);
    if (result != AAX_SUCCESS)
    {
        m_Error = "AAXStartup failed: " + std::to_string(result);
        m_Shutdown = nullptr;
        return false;
    }
    return true;
}

AAX_Result CModule::Describe(CCollection& collection) const
{
    // Without a described entry point, as before Load, this reports an error instead of calling
    // through null.
    return m_Describe != nullptr ? m_Describe(&collection) : AAX_ERROR_NULL_OBJECT;
}

void* CModule::GetSymbol(const char* name) const
{
    return m_Handle != nullptr ? dlsym(m_Handle, name) : nullptr;
}

// CTransport --------------------------------------------------------------------------------

bool CTransport::Fails(const char* query) const
{
    // A test lists the name of a query in failing to make that query return
    // AAX_ERROR_UNIMPLEMENTED. The queries below check this before writing, so their output
    // arguments then stay unchanged.
    return std::find(failing.begin(), failing.end(), query) != failing.end();
}

AAX_Result CTransport::GetCurrentTempo(double* beatsPerMinute) const
{
    if (Fails("GetCurrentTempo"))
        return AAX_ERROR_UNIMPLEMENTED;
    *beatsPerMinute = tempo;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCurrentMeter(std::int32_t* num, std::int32_t* den) const
{
    if (Fails("GetCurrentMeter"))
        return AAX_ERROR_UNIMPLEMENTED;
    *num = numerator;
    *den = denominator;
    return AAX_SUCCESS;
}

AAX_Result CTransport::IsTransportPlaying(bool* isPlaying) const
{
    if (Fails("IsTransportPlaying"))
        return AAX_ERROR_UNIMPLEMENTED;
    *isPlaying = playing;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCurrentTickPosition(std::int64_t* ticks) const
{
    if (Fails("GetCurrentTickPosition"))
        return AAX_ERROR_UNIMPLEMENTED;
    *ticks = tickPosition;
    return AAX_SUCCESS;
}

// The loop range is written even when looping is false, so a caller has to look at isLooping
// before using it. The output pointers must not be null.
AAX_Result CTransport::GetCurrentLoopPosition(bool* isLooping, std::int64_t* start, std::int64_t* end) const
{
    if (Fails("GetCurrentLoopPosition"))
        return AAX_ERROR_UNIMPLEMENTED;
    *isLooping = looping;
    *start = loopStartTicks;
    *end = loopEndTicks;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCurrentNativeSampleLocation(std::int64_t* location) const
{
    if (Fails("GetCurrentNativeSampleLocation"))
        return AAX_ERROR_UNIMPLEMENTED;
    *location = sampleLocation;
    return AAX_SUCCESS;
}

// The last argument is ignored: the answer is the position the test has set, whichever sample
// location is asked for.
AAX_Result CTransport::GetBarBeatPosition(std::int32_t* bar, std::int32_t* beat, std::int64_t* ticks,
                                          std::int64_t) const
{
    if (Fails("GetBarBeatPosition"))
        return AAX_ERROR_UNIMPLEMENTED;
    *bar = bars;
    *beat = beats;
    *ticks = displayTicks;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetCurrentTicksPerBeat(std::uint32_t* ticks) const
{
    if (Fails("GetCurrentTicksPerBeat"))
        return AAX_ERROR_UNIMPLEMENTED;
    *ticks = ticksPerBeat;
    return AAX_SUCCESS;
}

AAX_Result CTransport::GetTimeCodeInfo(std::int32_t* rate, std::int32_t* offset) const
{
    if (Fails("GetTimeCodeInfo"))
        return AAX_ERROR_UNIMPLEMENTED;
    *rate = frameRate;
    *offset = timeCodeOffset;
    return AAX_SUCCESS;
}

// MIDI nodes --------------------------------------------------------------------------------

AAX_CMidiStream* CMIDIInputNode::GetNodeBuffer()
{
    // The stream is filled in anew at each call and points straight into m_Packets without
    // copying. SetPackets replaces that storage, so a stream fetched earlier must not be read
    // after it.
    m_Stream.mBufferSize = static_cast<std::uint32_t>(m_Packets.size());
    m_Stream.mBuffer = m_Packets.empty() ? nullptr : m_Packets.data();
    return &m_Stream;
}

AAX_Result CMIDIInputNode::PostMIDIPacket(AAX_CMidiPacket*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

void CMIDIInputNode::SetPackets(std::vector<AAX_CMidiPacket> packets)
{
    m_Packets = std::move(packets);
}

// Makes room for all packets beforehand, so that posting from the audio thread allocates no
// memory.
CMIDIOutputNode::CMIDIOutputNode(std::size_t capacity) : m_Packets(capacity) {}

AAX_CMidiStream* CMIDIOutputNode::GetNodeBuffer()
{
    // What the plug-in posts is not visible through this buffer; tests read it with Posted.
    return &m_Empty;
}

// Appends a copy of the packet. With a capacity of 2, the first two posts fill slots 0 and 1 and
// the third returns AAX_ERROR_FULL, leaving the stored packets alone. The count is loaded and
// stored in separate steps, so there must be a single posting thread.
AAX_Result CMIDIOutputNode::PostMIDIPacket(AAX_CMidiPacket* packet) // audio thread
{
    if (packet == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const std::size_t index = m_Count.load();
    if (index >= m_Packets.size())
        return AAX_ERROR_FULL;
    m_Packets[index] = *packet;
    // Raised after the slot is written. A reader in Posted that sees the new count therefore also
    // sees the complete packet; the other order could show it a half-written one.
    m_Count.store(index + 1);
    return AAX_SUCCESS;
}

std::vector<AAX_CMidiPacket> CMIDIOutputNode::Posted() const
{
    return std::vector<AAX_CMidiPacket>(m_Packets.begin(),
                                        m_Packets.begin() + static_cast<std::ptrdiff_t>(m_Count.load()));
}

// CAutomation -------------------------------------------------------------------------------

void CAutomation::Record(const char* kind, AAX_CParamID id, double value) const
{
    // Takes no lock itself: the callers already hold m_Mutex, and locking it again on the same
    // thread would be an error.
    m_Calls.push_back({kind, id ? id : "", value});
}

AAX_Result CAutomation::RegisterParameter(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("register", id, 0.0);
    return AAX_SUCCESS;
}

AAX_Result CAutomation::UnregisterParameter(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("unregister", id, 0.0);
    return AAX_SUCCESS;
}

AAX_Result CAutomation::PostSetValueRequest(AAX_CParamID id, double value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("request", id, value);
    // The request is queued, not carried out. The effect learns of it when ApplyPendingRequests
    // runs, so several requests for one parameter are applied in the order they were posted.
    m_Pending.emplace_back(id ? id : "", value);
    return AAX_SUCCESS;
}

AAX_Result CAutomation::PostCurrentValue(AAX_CParamID id, double value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("current", id, value);
    return AAX_SUCCESS;
}

AAX_Result CAutomation::PostTouchRequest(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("touch", id, 0.0);
    m_Touched[id ? id : ""] = true;
    return AAX_SUCCESS;
}

AAX_Result CAutomation::PostReleaseRequest(AAX_CParamID id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("release", id, 0.0);
    m_Touched[id ? id : ""] = false;
    return AAX_SUCCESS;
}

AAX_Result CAutomation::GetTouchState(AAX_CParamID id, bool* touched)
{
    if (touched == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Looked up with find so that asking about a parameter adds no entry. One that was never
    // touched reads as not touched.
    const auto found = m_Touched.find(id ? id : "");
    *touched = found != m_Touched.end() && found->second;
    return AAX_SUCCESS;
}

std::vector<CAutomation::CCall> CAutomation::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Calls;
}

void CAutomation::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Calls.clear();
}

// Hands the queued requests to the effect and returns how many there were. Results of the single
// updates are not looked at, so the number counts requests taken from the queue, not values
// accepted.
std::size_t CAutomation::ApplyPendingRequests(AAX_IEffectParameters& effect)
{
    std::vector<std::pair<std::string, double>> pending;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Swapping empties the queue in one step. A request the effect posts while the loop runs
        // lands in the fresh m_Pending and waits for the next call, so the loop is bounded and
        // pending is not changed during the walk.
        pending.swap(m_Pending);
    }
    // Outside the lock: the effect answers with PostCurrentValue.
    for (const auto& [id, value] : pending)
        effect.UpdateParameterNormalizedValue(id.c_str(), value);
    return pending.size();
}

// CController -------------------------------------------------------------------------------

CController::CController()
{
    // Sets how many latency reports are kept, because SetSignalLatency does not let the vector
    // grow beyond this room.
    m_LatencyReports.reserve(256);
}

AAX_Result CController::GetSampleRate(AAX_CSampleRate* rate) const
{
    if (rate == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *rate = sampleRate;
    return AAX_SUCCESS;
}

AAX_Result CController::GetInputStemFormat(AAX_EStemFormat* format) const
{
    if (format == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *format = inputStemFormat;
    return AAX_SUCCESS;
}

AAX_Result CController::GetOutputStemFormat(AAX_EStemFormat* format) const
{
    if (format == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *format = outputStemFormat;
    return AAX_SUCCESS;
}

AAX_Result CController::GetSignalLatency(std::int32_t* samples) const
{
    if (samples == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    std::lock_guard<std::mutex> lock(m_Mutex);
    *samples = m_Latency;
    return AAX_SUCCESS;
}

// Reported from the audio thread at the end of a block; the test host accepts the lock there.
AAX_Result CController::SetSignalLatency(std::int32_t samples)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The current latency is updated even when the list of reports is full, so GetSignalLatency
    // stays right while further reports are left out of the list.
    m_Latency = samples;
    // Room made beforehand: reports come from the audio thread.
    if (m_LatencyReports.size() < m_LatencyReports.capacity())
        m_LatencyReports.push_back(samples);
    return AAX_SUCCESS;
}

// Copies a packet into the port of that field, where the process procedure reads it through the
// context. The port must have been made by AddDataPort, and a packet larger than the declared size
// is refused so that the copy stays within the port.
AAX_Result CController::PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto port = m_Ports.find(field);
    if (port == m_Ports.end())
        return AAX_ERROR_INVALID_FIELD_INDEX;
    if (payload == nullptr || size > m_PortSizes[field])
        return AAX_ERROR_POST_PACKET_FAILED;
    // A shorter packet overwrites just the start of the port; the bytes after it keep their
    // earlier content.
    std::memcpy(port->second.data(), payload, size);
    ++m_PacketCounts[field];
    return AAX_SUCCESS;
}

AAX_Result CController::SendNotification(AAX_CTypeID type, const void*, std::uint32_t)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The type alone is recorded; the payload and its size are dropped.
    m_Notifications.push_back(type);
    return AAX_SUCCESS;
}

void CController::AddDataPort(AAX_CFieldIndex field, std::uint32_t size)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Rounds the size up to groups of 8 and adds one element, all zero. A size of 12 gives (12 +
    // 7) / 8 + 1 = 3 elements, and a size of 0 still gives 1, so the port has storage to point to.
    m_Ports[field].assign((size + 7) / 8 + 1, 0);
    m_PortSizes[field] = size;
}

// Gives the address that goes into the context, or null for an unknown field. It holds until
// AddDataPort is called again for the same field, which may move the storage.
void* CController::DataPort(AAX_CFieldIndex field)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto port = m_Ports.find(field);
    return port == m_Ports.end() ? nullptr : port->second.data();
}

std::vector<std::int32_t> CController::LatencyReports() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LatencyReports;
}

std::vector<AAX_CTypeID> CController::Notifications() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Notifications;
}

std::int32_t CController::PacketCount(AAX_CFieldIndex field) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_PacketCounts.find(field);
    return found == m_PacketCounts.end() ? 0 : found->second;
}

// CInstance ---------------------------------------------------------------------------------

CInstance::CInstance() = default;

CInstance::~CInstance()
{
    Release();
}

AAX_Result CViewContainer::SetViewSize(const AAX_Point& size)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Records the wish and accepts any size; no real view is resized.
    m_Sizes.push_back(size);
    return AAX_SUCCESS;
}

std::vector<AAX_Point> CViewContainer::Sizes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Sizes;
}

// Needs an effect from Create, since the GUI is initialized with it and the controller. An earlier
// GUI is deleted first, so there is at most one. The instance keeps ownership of the returned
// pointer.
AAX_IEffectGUI* CInstance::CreateGUI(const CEffect& effect)
{
    DeleteGUI();
    auto create = reinterpret_cast<AAX_CCreateEffectGUIProc>(effect.ProcPtr(kAAX_ProcPtrID_Create_EffectGUI));
    if (create == nullptr || m_pEffect == nullptr)
        return nullptr;
    m_pGUI = create();
    if (m_pGUI != nullptr && m_pGUI->Initialize(m_pEffect, &m_Controller) != AAX_SUCCESS)
        DeleteGUI();
    return m_pGUI;
}

void CInstance::DeleteGUI()
{
    if (m_pGUI == nullptr)
        return;
    // Also reached when the GUI's Initialize failed, so Uninitialize has to cope with a GUI that
    // is set up in part.
    m_pGUI->Uninitialize();
    delete m_pGUI;
    m_pGUI = nullptr;
}

// Takes things down in reverse order of need: the GUI holds a pointer to the effect, and blocks
// run on the audio thread, so both go before the effect is deleted. Safe to repeat, as the
// pointers are reset; Create and the destructor both rely on this.
void CInstance::Release()
{
    DeleteGUI();
    m_AudioThread.reset();
    if (m_pEffect != nullptr)
    {
        // An effect whose Initialize failed is deleted without Uninitialize.
        if (m_Initialized)
            m_pEffect->Uninitialize();
        delete m_pEffect;
        m_pEffect = nullptr;
    }
    m_Initialized = false;
}

// Builds a running instance from a description. Any earlier instance is released first, so the
// object can be used again. On failure m_Error tells why and there is no audio thread; an effect
// whose Initialize failed stays held until the next Release.
bool CInstance::Create(const CEffect& effect, const CComponent& component, std::int32_t maxBlock)
{
    Release();
    auto create = reinterpret_cast<AAX_CCreateEffectParametersProc>(effect.ProcPtr(kAAX_ProcPtrID_Create_EffectParameters));
    if (create == nullptr || component.ProcessProc() == nullptr)
    {
        m_Error = "the description registered no data model creator or process procedure";
        return false;
    }
    const auto input = component.Properties().Get(AAX_eProperty_InputStemFormat);
    const auto output = component.Properties().Get(AAX_eProperty_OutputStemFormat);
    if (!input || !output)
    {
        m_Error = "the component has no stem formats";
        return false;
    }
    // The controller is filled in before the effect is created, because the effect may ask for
    // these values during Initialize.
    m_Controller.inputStemFormat = *input;
    m_Controller.outputStemFormat = *output;
    m_Controller.transport = &m_Transport;
    m_Controller.automation = &m_Automation;
    m_ProcessProc = component.ProcessProc();

    // A block size of zero or less still gives one sample per channel, so the channel pointers
    // lead to real storage.
    const auto buffers = static_cast<std::size_t>(std::max(maxBlock, 1));
    m_Inputs.assign(static_cast<std::size_t>(AAX_STEM_FORMAT_CHANNEL_COUNT(*input)), std::vector<float>(buffers, 0.0f));
    m_Outputs.assign(static_cast<std::size_t>(AAX_STEM_FORMAT_CHANNEL_COUNT(*output)), std::vector<float>(buffers, 0.0f));
    m_InputPointers.clear();
    m_OutputPointers.clear();
    // The pointers are taken after the channel vectors have their final size; resizing those later
    // would leave the pointers dangling.
    for (auto& channel : m_Inputs)
        m_InputPointers.push_back(channel.data());
    for (auto& channel : m_Outputs)
        m_OutputPointers.push_back(channel.data());

    AAX_CFieldIndex last = -1;
    for (const CField& field : component.Fields())
        if (field.kind != CField::Kind::AuxOutputStem)
            last = std::max(last, field.index);
    // One slot for each index up to the highest. Fields 0, 1 and 3 give last = 3 and four slots,
    // with slot 2 left null. Without fields last stays -1 and the array is empty.
    m_Context.assign(static_cast<std::size_t>(last + 1), nullptr);
    for (const CField& field : component.Fields())
    {
        if (field.kind == CField::Kind::DataPort)
            m_Controller.AddDataPort(field.index, field.packetSize);
    }
    // A second pass, because DataPort returns null for a port that has not been added yet.
    for (const CField& field : component.Fields())
    {
        void* pointer = nullptr;
        switch (field.kind)
        {
        case CField::Kind::DataPort:
            pointer = m_Controller.DataPort(field.index);
            break;
        case CField::Kind::AudioIn:
            pointer = m_InputPointers.data();
            break;
        case CField::Kind::AudioOut:
            pointer = m_OutputPointers.data();
            break;
        case CField::Kind::BufferLength:
            // The slot holds the address, so Process can change the length for each block without
            // touching the context.
            pointer = &m_BlockLength;
            break;
        case CField::Kind::SideChainIn:
            pointer = &m_SideChainIndex;
            break;
        case CField::Kind::MIDINode:
            // The cast to the interface comes before the conversion to void*, so the address is
            // the one a reader expects when it casts back to AAX_IMIDINode. Node types other than
            // LocalInput get the output node.
            pointer = field.nodeType == AAX_eMIDINodeType_LocalInput ? static_cast<AAX_IMIDINode*>(&m_MIDIInput)
                                                                     : static_cast<AAX_IMIDINode*>(&m_MIDIOutput);
            break;
        case CField::Kind::AuxOutputStem:
            // Continues the loop, not the switch, so no slot is written; the index of a stem may
            // lie outside the array.
            continue;
        }
        m_Context[static_cast<std::size_t>(field.index)] = pointer;
    }

    // Made after the ports exist, so packets the effect posts during Initialize find their port
    // instead of failing with an invalid field index.
    m_pEffect = create();
    if (m_pEffect == nullptr)
    {
        m_Error = "the creator made no data model";
        return false;
    }
    const AAX_Result result = m_pEffect->Initialize(&m_Controller);
    if (result != AAX_SUCCESS)
    {
        m_Error = "Initialize failed: " + std::to_string(result);
        return false;
    }
    m_Initialized = true;
    m_AudioThread = std::make_unique<CAudioThread>();
    return true;
}

// Runs one block on the calling thread. It needs a successful Create, and n must not exceed the
// block size given there, as the buffers hold no more samples.
void CInstance::Process(std::int32_t n) // audio thread
{
    m_BlockLength = n;
    void* const instances[1] = {m_Context.data()};
    // The procedure takes a begin and an end pointer over instances; here that range holds a
    // single context.
    m_ProcessProc(instances, instances + 1);
}

void CInstance::ProcessOnAudioThread(std::int32_t n)
{
    m_AudioThread->Run([this, n] { Process(n); });
}

void CInstance::RunOnAudioThread(const std::function<void()>& work)
{
    m_AudioThread->Run(work);
}

void CInstance::ApplyHostRequests()
{
    if (m_pEffect == nullptr)
        return;
    // The values are brought in first and the coefficients generated once for the whole batch, so
    // the effect works from the final values.
    m_Automation.ApplyPendingRequests(*m_pEffect);
    m_pEffect->GenerateCoefficients();
}

std::int32_t CInstance::ParameterCount() const
{
    std::int32_t count = 0;
    if (m_pEffect == nullptr || m_pEffect->GetNumberOfParameters(&count) != AAX_SUCCESS)
        return 0;
    return count;
}

std::string CInstance::ParameterID(std::int32_t index) const
{
    AAX_CString id;
    if (m_pEffect == nullptr || m_pEffect->GetParameterIDFromIndex(index, &id) != AAX_SUCCESS)
        return {};
    return id.Get();
}

std::string CInstance::ParameterName(std::int32_t index) const
{
    AAX_CString name;
    const std::string id = ParameterID(index);
    // An empty ID also covers the case of no effect, as ParameterID returns an empty string then,
    // so m_pEffect can be used without a check of its own.
    if (id.empty() || m_pEffect->GetParameterName(id.c_str(), &name) != AAX_SUCCESS)
        return {};
    return name.Get();
}

// Compares the full name and returns the first index that matches, or -1. Names are fetched anew
// for each call, so it follows a plug-in that renames its parameters.
std::int32_t CInstance::FindParameter(const std::string& name) const
{
    const std::int32_t count = ParameterCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (ParameterName(i) == name)
            return i;
    return -1;
}

bool CInstance::SetParameter(const std::string& id, double normalized)
{
    if (m_pEffect == nullptr || m_pEffect->UpdateParameterNormalizedValue(id.c_str(), normalized) != AAX_SUCCESS)
        return false;
    // Sent on at once, unlike automation requests, which wait for ApplyHostRequests. A refused
    // value generates nothing.
    m_pEffect->GenerateCoefficients();
    return true;
}

// Fetches a chunk as a flat byte record, header included, that SetChunk and CompareChunk take
// back. An empty record means that there is no effect or that it refused one of the two calls.
std::vector<std::uint8_t> CInstance::GetChunk(AAX_CTypeID id)
{
    std::uint32_t size = 0;
    if (m_pEffect == nullptr || m_pEffect->GetChunkSize(id, &size) != AAX_SUCCESS)
        return {};
    // At least as large as the header structure, so writing the header fields below stays inside
    // the record even if the effect reports a smaller size. fSize still gets the size the effect
    // reported.
    std::vector<std::uint8_t> record(std::max<std::size_t>(size, sizeof(AAX_SPlugInChunk)), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = static_cast<std::int32_t>(size);
    chunk->fChunkID = id;
    if (m_pEffect->GetChunk(id, chunk) != AAX_SUCCESS)
        return {};
    return record;
}

AAX_Result CInstance::SetChunk(AAX_CTypeID id, const std::vector<std::uint8_t>& record)
{
    // A record too short for the header is turned away before the cast, with the same error as a
    // missing effect.
    if (m_pEffect == nullptr || record.size() < sizeof(AAX_SPlugInChunk))
        return AAX_ERROR_NULL_OBJECT;
    return m_pEffect->SetChunk(id, reinterpret_cast<const AAX_SPlugInChunk*>(record.data()));
}

// Returns 1 for equal, 0 for different and -1 when no comparison took place, so a failure is not
// mistaken for a difference.
std::int32_t CInstance::CompareChunk(const std::vector<std::uint8_t>& record)
{
    if (m_pEffect == nullptr || record.size() < sizeof(AAX_SPlugInChunk))
        return -1;
    bool equal = false;
    if (m_pEffect->CompareActiveChunk(reinterpret_cast<const AAX_SPlugInChunk*>(record.data()), &equal) != AAX_SUCCESS)
        return -1;
    return equal ? 1 : 0;
}

// Reads the chunk's data as text up to the first zero byte, or up to the limit if there is none.
// The limit is the smaller of what the header declares and what the record holds: with fSize 1000
// and a record of 900 bytes these are 940 and 844, so at most 844 bytes are read.
std::string ChunkText(const std::vector<std::uint8_t>& record)
{
    if (record.size() < sizeof(AAX_SPlugInChunk))
        return {};
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(record.data());
    const std::int64_t declared = static_cast<std::int64_t>(chunk->fSize) - 60;
    const std::int64_t stored = static_cast<std::int64_t>(record.size()) - 56;
    // An fSize below 60 makes declared negative; the limit then becomes 0, memchr finds nothing
    // and the result is empty.
    const std::int64_t limit = std::max<std::int64_t>(0, std::min(declared, stored));
    const char* data = chunk->fData;
    const auto* end = static_cast<const char*>(std::memchr(data, 0, static_cast<std::size_t>(limit)));
    return std::string(data, end != nullptr ? end : data + limit);
}

} // namespace Corvel::Test::AAXHost
