/*
 * Connects one plug-in core to an AAX host, from creation to teardown. Construction wraps the
 * core's parameters in adapters; EffectInit then makes their identifiers unique, publishes them,
 * connects the core, hands the algorithm to the host and finally starts the change listener and
 * the name timer. The plug-in state travels as XML text in one extra chunk: GetChunkSize writes
 * and caches the text, and GetChunk copies it out within the announced size. Loading a chunk goes
 * through the core and then refreshes the parameter names. Parameter numbering is shared
 * throughout: inputs first, starting with the bypass, then outputs.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginParameters.h"

#include <cstring>
#include <new>
#include <set>

#include "DataModel/DisplayName.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Platform/AAX/AAX_IController.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "Serialization/CXmlDataObject.h"
#include "System/CScopedLock.h"
#include "System/ITimerProvider.h"

namespace CorvelExt::AAXPlugin
{

namespace
{

using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::ReadDisplayName;

// The "recording" byte of the host's transport-state record.
constexpr std::uint32_t kRecordingOffset = 9;
// WriteState and LoadState both name their document with this constant, so the saved and the
// loaded form stay in step.
constexpr const char* kStateRoot = "Preset";


// Prefers the display name and falls back to the description's plain name. A null plain name
// becomes empty text, since building a std::string from a null pointer is undefined.
std::string NameOf(const IConstParamInfo& description)
{
    std::string name;
    if (!ReadDisplayName(description, name))
        name = description.GetName() != nullptr ? description.GetName() : "";
    return name;
}

} // namespace

// Builds the core and delegates, so both ways of construction share the adapter setup of the other
// constructor.
CAAXPluginParameters::CAAXPluginParameters(const CAudioPluginSetup& setup)
    : CAAXPluginParameters(std::make_unique<Corvel::Audio::Plugin::CAudioPluginInternals>(setup, "AAX"))
{
}

// The core must not be null, as it is dereferenced in the initialiser list. m_Algo receives
// references to the core and both adapter collections, so those members have to stay declared
// ahead of it in the class: members are initialised in declaration order, whatever order is
// written here.
CAAXPluginParameters::CAAXPluginParameters(std::unique_ptr<CAudioPluginInternalsBase> core)
    : m_pCore(std::move(core)), m_Algo(*m_pCore, m_InputAdapters, m_OutputAdapters),
      m_ChunkID(PluginsFilters::GetAAXManufacturerID())
{
    FillAdapters();
}

// The order matters. The timer goes first, because its command calls RefreshParameterNames, which
// uses the core and the parameters. The core is shut down before the output publisher is deleted,
// since ConnectHostAdapters gave it that pointer.
CAAXPluginParameters::~CAAXPluginParameters()
{
    // m_TimerAdded is set by EffectInit, so an instance that was never initialised has no timer to
    // remove. The command is a member and is not deleted separately.
    if (m_TimerAdded)
        if (Corvel::System::ITimerProvider* timers = m_pCore->GetTimerProvider())
            timers->RemoveTimer(&m_NameRefresher, false);
    m_pCore->Shutdown();
    if (m_pChangeListener != nullptr)
        m_pCore->GetChangeEventProvider().Disconnect(m_pChangeListener, true);
    // The parameters read their adapters and the core's descriptions: they go first.
    mParameterManager.RemoveAllParameters();
    // The manager owned these objects, so after the removal above the pointers are stale and must
    // not be used again.
    m_Parameters.clear();
    delete m_pOutputPublisher;
    m_pOutputPublisher = nullptr;
}

// Reports every handled failure as null: a setup record that cannot be filled, or memory that runs
// out. No bad_alloc leaves this function towards the host.
AAX_IEffectParameters* CAAXPluginParameters::Create()
{
    try
    {
        CAudioPluginSetup record;
        if (!PluginsFilters::InitProductPluginSetup(record))
            return nullptr;
        // With nothrow, a failed allocation of the object gives null instead of an exception. In
        // that case no constructor ever saw the record, so it is freed here.
        auto* instance = new (std::nothrow) CAAXPluginParameters(record);
        if (instance == nullptr)
            PluginsFilters::FreeProductPluginSetup(record);
        return instance;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Adapters are made in the order of the core's descriptions. EffectInit depends on that when it
// pairs adapter i with description i.
void CAAXPluginParameters::FillAdapters()
{
    m_InputAdapters.Fill(m_pCore->GetInputParamsInfo());
    m_OutputAdapters.Fill(m_pCore->GetOutputParamsInfo());
}

// Each collection is already unique in itself, but an output may still clash with an input, and
// the bypass has yet to take the host's fixed identifier. One set over both collections settles
// this before publishing, because the host keys parameters by identifier.
void CAAXPluginParameters::SettleIdentifiers()
{
    std::set<std::string> taken;
    // Captures the set by reference, so it also sees the identifiers inserted later in the loops.
    auto isTaken = [&](const char* text) { return taken.count(text) != 0; };
    for (std::int32_t i = 0; i < m_InputAdapters.GetCount(); ++i)
    {
        CAAXPluginParamAdapter& adapter = m_InputAdapters.GetAdapter(i);
        // The bypass is handled first and so reserves its identifier: a later parameter that
        // already carries the same text is the one to be renamed.
        if (i == 0)
            adapter.SetIdentifier(AAX_MASTER_BYPASS_ID);
        else if (isTaken(adapter.GetIdentifier()))
            adapter.SetIdentifier(CAAXPluginParamAdapter::MakeIdentifier(adapter.GetIdentifier(), isTaken));
        taken.insert(adapter.GetIdentifier());
    }
    for (std::int32_t j = 0; j < m_OutputAdapters.GetCount(); ++j)
    {
        CAAXPluginParamAdapter& adapter = m_OutputAdapters.GetAdapter(j);
        if (isTaken(adapter.GetIdentifier()))
            adapter.SetIdentifier(CAAXPluginParamAdapter::MakeIdentifier(adapter.GetIdentifier(), isTaken));
        taken.insert(adapter.GetIdentifier());
    }
}

// The null result for a refused parameter is stored as it is by EffectInit, so users of the table
// have to test for it.
CAAXPluginParameter* CAAXPluginParameters::Publish(CAAXPluginParamAdapter& adapter,
                                                   const IConstParamInfo& description, const char* prefix)
{
    auto* parameter = new CAAXPluginParameter(adapter, description, prefix);
    // A refused parameter is freed by the manager, and its destructor unbinds the adapter.
    return mParameterManager.AddParameter(parameter) == AAX_SUCCESS ? parameter : nullptr;
}

// Runs its steps once; a repeated call returns success without publishing again. m_Initialised is
// set at the very end, so it stays false when the controller is missing or memory runs out.
AAX_Result CAAXPluginParameters::EffectInit()
{
    if (m_Initialised)
        return AAX_SUCCESS;
    AAX_IController* controller = Controller();
    if (controller == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    try
    {
        const auto& inputInfos = m_pCore->GetInputParamsInfo();
        const auto& outputInfos = m_pCore->GetOutputParamsInfo();
        const std::int32_t inputs = m_InputAdapters.GetCount();
        const std::int32_t outputs = m_OutputAdapters.GetCount();
        // One slot per parameter, filled with null first. With 5 inputs and 2 outputs, inputs take
        // slots 0 to 4 and outputs 5 and 6. A refused parameter leaves its slot null rather than
        // moving the later ones, which keeps the indexes equal to the core's.
        m_Parameters.assign(static_cast<std::size_t>(inputs + outputs), nullptr);

        // Has to precede publishing, as the parameters are created from the adapters and
        // registered under these identifiers.
        SettleIdentifiers();
        for (std::int32_t i = 0; i < inputs; ++i)
            m_Parameters[static_cast<std::size_t>(i)] =
                Publish(m_InputAdapters.GetAdapter(i), inputInfos.GetAt(i), "");
        for (std::int32_t j = 0; j < outputs; ++j)
        {
            CAAXPluginParamAdapter& adapter = m_OutputAdapters.GetAdapter(j);
            CAAXPluginParameter* parameter = Publish(adapter, outputInfos.GetAt(j), kOutputPrefix);
            m_Parameters[static_cast<std::size_t>(inputs + j)] = parameter;
            // Outputs are results of the processing, so the base's own chunk is told to leave them
            // out.
            if (parameter != nullptr)
                FilterParameterIDOnSave(parameter->Identifier());
        }
        // Input 0 is the bypass and was given this identifier by SettleIdentifiers. Without any
        // input there is nothing to register.
        if (inputs > 0)
            mPacketDispatcher.RegisterPacket(AAX_MASTER_BYPASS_ID, kMasterBypassField);

        // Both start at 0, which counts as zero channels, so the algorithm gets a defined number
        // even if the host supplies no format.
        AAX_EStemFormat inputFormat = 0;
        AAX_EStemFormat outputFormat = 0;
        controller->GetInputStemFormat(&inputFormat);
        controller->GetOutputStemFormat(&outputFormat);
        m_Algo.SetHostChannelCounts(AAX_STEM_FORMAT_CHANNEL_COUNT(inputFormat),
                                    AAX_STEM_FORMAT_CHANNEL_COUNT(outputFormat));
        AAX_CSampleRate sampleRate = 0.0f;
        // A failed query resets the rate, so the algorithm is started with 0 and not with whatever
        // the call may have left behind.
        if (controller->GetSampleRate(&sampleRate) != AAX_SUCCESS)
            sampleRate = 0.0f;

        // The publisher is created only when the options hold a nonzero AudioSuite type ID;
        // otherwise the core is connected with a null pointer in its place.
        if (m_pCore->GetPluginOptions().aaxAudioSuiteTypeID)
            m_pOutputPublisher =
                new Corvel::Core::TCommand<CAAXPluginAlgo>(&m_Algo, &CAAXPluginAlgo::RefreshOutputParams);
        m_pCore->ConnectHostAdapters(&m_InputAdapters, &m_OutputAdapters, nullptr, m_pOutputPublisher);
        m_Algo.Init(controller, Transport(), sampleRate);

        // The host's default of every parameter is the value the initial state gave it.
        for (CAAXPluginParameter* parameter : m_Parameters)
            if (parameter != nullptr)
                parameter->SetCurrentAndDefaultValue(parameter->GetAdapter().GetValue());

        // The packet carries the pointer, not the object, hence the address of a local variable
        // and the size of a pointer. The algorithm must therefore keep its address while the host
        // may call it, which holds as it is a member of an object that cannot be copied.
        CAAXPluginAlgo* algorithm = &m_Algo;
        controller->PostPacket(kAlgorithmField, &algorithm, sizeof(algorithm));

        // Connected after the initial values are set, so the steps above do not reach this
        // listener and do not count as changes of state.
        m_pChangeListener = new Corvel::Core::TCommand<CAAXPluginParameters>(
            this, &CAAXPluginParameters::OnPluginStateChanged);
        m_pCore->GetChangeEventProvider().Connect(m_pChangeListener);
        // Started last, when m_Parameters is complete: from here on the timer may call
        // RefreshParameterNames, which reads that table without a lock.
        if (Corvel::System::ITimerProvider* timers = m_pCore->GetTimerProvider())
        {
            timers->AddTimer(kNameRefreshPeriodMs, &m_NameRefresher);
            m_TimerAdded = true;
        }
        m_Initialised = true;
        return AAX_SUCCESS;
    }
    catch (const std::bad_alloc&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
}

// An index outside the table gives null, and so does any index before EffectInit, when the table
// is empty. A slot whose parameter was refused holds null as well.
CAAXPluginParameter* CAAXPluginParameters::GetPluginParameter(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_Parameters.size()))
        return nullptr;
    return m_Parameters[static_cast<std::size_t>(index)];
}

// The core is shut down before the base tears down its side. The destructor calls Shutdown again,
// so the core has to accept a second call.
AAX_Result CAAXPluginParameters::Uninitialize()
{
    m_pCore->Shutdown();
    return AAX_CEffectParameters::Uninitialize();
}

// The flag is byte 9, so a record needs at least 10 bytes to be read. The base receives every
// notification afterwards, this one included.
AAX_Result CAAXPluginParameters::NotificationReceived(AAX_CTypeID type, const void* data, std::uint32_t size)
{
    // A record too short to hold the flag is not read.
    if (type == AAX_eNotificationEvent_TransportStateChanged && data != nullptr && size > kRecordingOffset)
        m_Algo.SetRecording(static_cast<const std::uint8_t*>(data)[kRecordingOffset] != 0);
    return AAX_CEffectParameters::NotificationReceived(type, data, size);
}

// Adds the state chunk to the base's count. GetChunkIDFromIndex must number it to match: if the
// base has 1 chunk, the total is 2, index 0 is the base's and index 1 is the state.
AAX_Result CAAXPluginParameters::GetNumberOfChunks(std::int32_t* count) const
{
    const AAX_Result result = AAX_CEffectParameters::GetNumberOfChunks(count);
    if (result == AAX_SUCCESS)
        *count += 1;
    return result;
}

// The state chunk sits directly behind the base's chunks. Every other index, and a null chunkID,
// is left to the base to answer.
AAX_Result CAAXPluginParameters::GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const
{
    std::int32_t baseCount = 0;
    if (chunkID != nullptr && AAX_CEffectParameters::GetNumberOfChunks(&baseCount) == AAX_SUCCESS &&
        index == baseCount)
    {
        *chunkID = m_ChunkID;
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkIDFromIndex(index, chunkID);
}

// Assigns text only once the document was saved and printed, so on a false result the caller's
// string is unchanged. GetChunk relies on this when it passes the cache itself.
bool CAAXPluginParameters::WriteState(std::string& text) const
{
    Corvel::Serialization::CXmlDataObject document(kStateRoot);
    if (!m_pCore->SaveStateIfEnabled(document))
        return false;
    // The printed buffer belongs to this method and is an array, so it is released with delete[]
    // on the failure path too.
    char* printed = nullptr;
    if (!document.SaveToString(printed) || printed == nullptr)
    {
        delete[] printed;
        return false;
    }
    text = printed;
    delete[] printed;
    return true;
}

// Text that does not parse is turned away before the core is touched. False from either step
// reaches the host as a malformed chunk.
bool CAAXPluginParameters::LoadState(const char* text, std::size_t length)
{
    Corvel::Serialization::CXmlDataObject document(kStateRoot);
    if (!document.LoadFromString(text, length))
        return false;
    return m_pCore->LoadState(document);
}

// Writes the state and keeps the text, so that the following GetChunk delivers exactly what was
// measured here. The old cache is dropped first: if writing fails, no earlier text and no earlier
// size remain for GetChunk to use.
AAX_Result CAAXPluginParameters::GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size)
{
    if (chunkID != m_ChunkID)
        return AAX_CEffectParameters::GetChunkSize(chunkID, size);
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *size = 0;
    try
    {
        {
            Corvel::System::CScopedLock lock(m_ChunkLock);
            m_TextCache.clear();
            m_TextCached = false;
            m_AnnouncedSize = 0;
        }
        // The state is written without holding m_ChunkLock; the lock is taken again just to store
        // the finished text.
        std::string text;
        if (!WriteState(text))
            return AAX_ERROR_NULL_OBJECT;
        // The announced size counts the record as well as the text: 1,000 bytes of text give
        // 1,061.
        const auto announced = static_cast<std::uint32_t>(text.size() + kChunkOverhead);
        Corvel::System::CScopedLock lock(m_ChunkLock);
        m_TextCache.swap(text);
        m_TextCached = true;
        m_AnnouncedSize = announced;
        *size = announced;
        return AAX_SUCCESS;
    }
    catch (const std::bad_alloc&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
}

// Needs a preceding GetChunkSize: until one has succeeded the announced size is 0 and the record
// is refused. The cached text serves one call. A second GetChunk writes the state again and
// measures it against the size announced before.
AAX_Result CAAXPluginParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
    if (chunkID != m_ChunkID)
        return AAX_CEffectParameters::GetChunk(chunkID, chunk);
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    try
    {
        Corvel::System::CScopedLock lock(m_ChunkLock);
        if (!m_TextCached)
        {
            if (!WriteState(m_TextCache))
                return AAX_ERROR_NULL_OBJECT;
            m_TextCached = true;
        }
        const std::size_t size = m_TextCache.size() + kChunkOverhead;
        // The host's record holds what GetChunkSize announced; a state that grew since
        // would run past it.
        std::size_t capacity = m_AnnouncedSize;
        // The record's own size can lower the limit but not raise it. With 1,061 announced, a
        // record stating 900 limits it to 900, while one stating 2,000 or 0 leaves it at 1,061.
        if (chunk->fSize > 0 && static_cast<std::size_t>(chunk->fSize) < capacity)
            capacity = static_cast<std::size_t>(chunk->fSize);
        if (size > capacity)
        {
            // Dropping the text makes a retry start from the current state instead of failing
            // again on the same cached copy.
            m_TextCache.clear();
            m_TextCached = false;
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        chunk->fSize = static_cast<std::int32_t>(size);
        // The extra byte is the terminating NUL, which kChunkOverhead already counts. SetChunk and
        // CompareActiveChunk look for it.
        std::memcpy(chunk->fData, m_TextCache.c_str(), m_TextCache.size() + 1);
        // Clearing the field and copying one byte less than it holds keeps the name terminated,
        // even if it had to be cut.
        std::memset(chunk->fName, 0, sizeof(chunk->fName));
        std::strncpy(reinterpret_cast<char*>(chunk->fName), kChunkName, sizeof(chunk->fName) - 1);
        m_TextCache.clear();
        m_TextCached = false;
        return AAX_SUCCESS;
    }
    catch (const std::bad_alloc&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
}

// Checks the declared size before reading any data, then loads the text through LoadState. A null
// record is an error only for the state chunk, because the ID is compared first.
AAX_Result CAAXPluginParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    // The state holds every parameter: other chunks, the base's own included, are not read.
    if (chunkID != m_ChunkID)
        return AAX_SUCCESS;
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunk->fSize < kChunkOverhead)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // The bytes available for text and NUL, since 60 of the 61 overhead bytes lie ahead of the
    // data. A size of 1,061 gives 1,001, so a text of 1,000 bytes ends at its NUL, and strnlen
    // stops at the limit if there is none.
    const std::size_t limit = static_cast<std::size_t>(chunk->fSize) - (kChunkOverhead - 1);
    const std::size_t length = strnlen(chunk->fData, limit);
    try
    {
        if (!LoadState(chunk->fData, length))
            return AAX_ERROR_MALFORMED_CHUNK;
    }
    catch (const std::bad_alloc&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    // A loaded state may rename parameters; this shows the new names without waiting for the
    // timer.
    RefreshParameterNames();
    return AAX_SUCCESS;
}

// The base answers first, and its result stands unless it calls a chunk with the state's ID equal.
// Then the current state is written anew and compared byte by byte. A chunk that is too short, or
// a state that cannot be written, counts as different, with success as the result.
AAX_Result CAAXPluginParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual)
{
    const AAX_Result result = AAX_CEffectParameters::CompareActiveChunk(chunk, isEqual);
    if (isEqual == nullptr || !*isEqual || chunk == nullptr || chunk->fChunkID != m_ChunkID)
        return result;
    *isEqual = false;
    if (chunk->fSize < kChunkOverhead)
        return AAX_SUCCESS;
    try
    {
        std::string text;
        if (!WriteState(text))
            return AAX_SUCCESS;
        // Equal only with the NUL exactly where the declared size puts it.
        const auto length = static_cast<std::size_t>(chunk->fSize - kChunkOverhead);
        *isEqual = text.size() == length && std::memcmp(chunk->fData, text.data(), length) == 0 &&
                   chunk->fData[length] == '\0';
    }
    catch (const std::bad_alloc&)
    {
        *isEqual = false;
    }
    return AAX_SUCCESS;
}

// Finds the filter's output curve by name and evaluates it at the host's points. When the filter
// is missing or has no such curve, index stays at -1 and the base answers.
AAX_Result CAAXPluginParameters::GetCurveData(AAX_CTypeID curveType, const float* values, std::uint32_t count,
                                              float* output)
{
    const char* name = curveType == AAX_eCurveType_Dynamics ? "Dynamics"
                       : curveType == AAX_eCurveType_EQ     ? "EQ"
                                                            : "";
    Corvel::Audio::DSP::IFilter* filter = m_pCore->GetMainFilter();
    std::int32_t index = -1;
    if (filter != nullptr && name[0] != '\0')
    {
        const auto& curves = filter->GetOutputCurvesInfo();
        for (std::int32_t i = 0; i < curves.GetCount() && index < 0; ++i)
        {
            const char* curveName = curves.GetAt(i).GetName();
            if (curveName != nullptr && std::strcmp(curveName, name) == 0)
                index = i;
        }
    }
    // The test for a negative index comes first and also covers a null filter, as index is set
    // only when there is one. The second test guards against a curve that is described but has no
    // value.
    if (index < 0 || index >= filter->GetOutputCurvesValues().GetCount())
        return AAX_CEffectParameters::GetCurveData(curveType, values, count, output);
    // Null arrays are accepted when count is 0, because the loop then touches neither.
    if (count > 0 && (values == nullptr || output == nullptr))
        return AAX_ERROR_NULL_OBJECT;
    // The lock spans the whole loop, so all points of one answer are taken under a single hold of
    // the outputs. There must be no return between lock and unlock.
    m_pCore->LockOutputs();
    const Corvel::Math::IFunction& curve = filter->GetOutputCurvesValues().GetValue(index);
    for (std::uint32_t k = 0; k < count; ++k)
        output[k] = static_cast<float>(curve.Evaluate(static_cast<double>(values[k])));
    m_pCore->UnlockOutputs();
    return AAX_SUCCESS;
}

// Hands the editor's pointer, not its contents, to a caller in the same process. The size must
// match a pointer exactly, and on a mismatch the written count is set to 0. The pointer copied may
// itself be null if the core returns none.
AAX_Result CAAXPluginParameters::GetCustomData(AAX_CTypeID blockID, std::uint32_t size, void* data,
                                               std::uint32_t* written)
{
    if (blockID != kEditorBlockID)
        return AAX_CEffectParameters::GetCustomData(blockID, size, data, written);
    Corvel::Audio::Plugin::ICustomPluginGUI* editor = m_pCore->GetEditor();
    if (size != sizeof(editor) || data == nullptr)
    {
        if (written != nullptr)
            *written = 0;
        return AAX_ERROR_NULL_OBJECT;
    }
    std::memcpy(data, &editor, sizeof(editor));
    if (written != nullptr)
        *written = sizeof(editor);
    return AAX_SUCCESS;
}

// Does nothing unless the core reports a pending change. Asking also consumes the report, so the
// timer and SetChunk do not both act on the same one.
void CAAXPluginParameters::RefreshParameterNames()
{
    if (!m_pCore->ConsumePendingFlag())
        return;
    Corvel::Audio::DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return;
    const auto& filterInputs = filter->GetInputParamsInfo();
    const auto& filterOutputs = filter->GetOutputParamsInfo();
    const std::int32_t inputs = m_InputAdapters.GetCount();
    // "Bypass", the core's parameter 0, keeps its name.
    for (std::int32_t i = 1; i < inputs; ++i)
    {
        CAAXPluginParameter* parameter = GetPluginParameter(i);
        // The filter does not know the bypass, so its inputs are shifted by one: published
        // parameter 3 takes its name from filter input 2. The count is checked because the
        // filter's list may be shorter than the published one.
        if (parameter != nullptr && i - 1 < filterInputs.GetCount())
            parameter->SetNames(NameOf(filterInputs.GetAt(i - 1)).c_str(), "");
    }
    for (std::int32_t j = 0; j < m_OutputAdapters.GetCount(); ++j)
    {
        // Outputs need no such shift among themselves; they just start behind the inputs. With 5
        // inputs, output 1 is published parameter 6.
        CAAXPluginParameter* parameter = GetPluginParameter(inputs + j);
        if (parameter != nullptr && j < filterOutputs.GetCount())
            parameter->SetNames(NameOf(filterOutputs.GetAt(j)).c_str(), kOutputPrefix);
    }
    if (AAX_IController* controller = Controller())
        controller->SendNotification(AAX_eNotificationEvent_ParameterNameChanged);
}

// The counter belongs to the base. The atomic increment loses no change when notifications arrive
// on several threads at once.
void CAAXPluginParameters::OnPluginStateChanged()
{
    mNumPlugInChanges.fetch_add(1);
}

} // namespace CorvelExt::AAXPlugin
