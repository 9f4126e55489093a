/*
 * Lets scripts read and write model strings, with one pointer for reading and a second that only
 * the writable type adds. Reads go through GetText and writes through Assign with a text;
 * concatenation, appending and copying are built from these two, which hold the dead-object
 * checks. Registration works from the base outward: common members, then reading operators, then
 * writing ones. The free functions give each overload its own address to bind to a script
 * declaration.
 */
#include "AppEngineAngelScript/Model/CASCaptureStringProxy.h"

#include "AppEngineAngelScript/Model/ValueProxyRegistration.h"

namespace Corvel::AppEngineAngelScript
{

namespace
{

// The overloaded members, one plain function per script declaration.
std::string ConstStringText(CASConstCaptureStringProxy* proxy)
{
    return proxy->GetText();
}

std::string AddConstString(const CASConstCaptureStringProxy* proxy, const CASConstCaptureStringProxy& other)
{
    return proxy->Add(other);
}

std::string AddText(const CASConstCaptureStringProxy* proxy, const std::string& text)
{
    return proxy->Add(text);
}

CASCaptureStringProxy& AssignText(CASCaptureStringProxy* proxy, const std::string& text)
{
    return proxy->Assign(text);
}

CASCaptureStringProxy& AssignConstString(CASCaptureStringProxy* proxy,
                                         const CASConstCaptureStringProxy& other)
{
    return proxy->Assign(other);
}

CASCaptureStringProxy& AppendConstString(CASCaptureStringProxy* proxy,
                                         const CASConstCaptureStringProxy& other)
{
    return proxy->AddAssign(other);
}

CASCaptureStringProxy& AppendText(CASCaptureStringProxy* proxy, const std::string& text)
{
    return proxy->AddAssign(text);
}

CASConstCaptureStringProxy* CastToConstString(CASConstCaptureStringProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

CASCaptureStringProxy* CastToString(CASCaptureStringProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

CASConstCaptureStringProxy::CASConstCaptureStringProxy(CASProxyPool* pool, IConstCaptureString* string)
    : CASProxyBase(pool), m_pConstString(string)
{
    m_Kind = kProxyConstString;
}

// Leaves m_pConstString null and sets no string kind, so the derived constructor must fill in both
// in its body.
CASConstCaptureStringProxy::CASConstCaptureStringProxy(CASProxyPool* pool) : CASProxyBase(pool) {}

void CASConstCaptureStringProxy::Disconnect()
{
    m_pConstString = nullptr;
}

std::string CASConstCaptureStringProxy::GetText() const
{
    if (m_pConstString == nullptr)
    {
        RaiseDeadObjectAccess();
        return std::string();
    }
    // The model may hand out a null text, and building a std::string from a null pointer is
    // undefined, hence the test on the next line.
    const char* text = m_pConstString->GetValue();
    return text != nullptr ? std::string(text) : std::string();
}

// A dead operand raises its own exception and counts as empty: "ab" plus a dead proxy still
// returns "ab" to the C++ caller.
std::string CASConstCaptureStringProxy::Add(const CASConstCaptureStringProxy& other) const
{
    return GetText() + other.GetText();
}

std::string CASConstCaptureStringProxy::Add(const std::string& text) const
{
    return GetText() + text;
}

bool CASConstCaptureStringProxy::Register(asIScriptEngine* engine, const char* typeName,
                                          const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyConstString);
    CASProxyBase::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(
        *engine, type,
        {CORVEL_SCRIPT_OBJ_LAST(ConstStringText, "string opImplConv() const"),
         CORVEL_SCRIPT_OBJ_FIRST(AddConstString, "string opAdd(const Cv::ConstString &in) const"),
         CORVEL_SCRIPT_OBJ_FIRST(AddText, "string opAdd(const string &in) const")});
    // The built-in type needs no cast to itself, so only a call that passes a name adds one. The
    // writable twin passes its resolved name, so its types get this cast as well.
    if (typeName != nullptr)
        RegisterEachScriptMethod(
            *engine, type, {CORVEL_SCRIPT_OBJ_LAST(CastToConstString, "Cv::ConstString@ opImplCast()")});
    return true;
}

CASCaptureStringProxy::CASCaptureStringProxy(CASProxyPool* pool, ICaptureString* string)
    : CASConstCaptureStringProxy(pool), m_pString(string)
{
    // Both pointers refer to the same object: inherited reads use m_pConstString, writes use
    // m_pString.
    m_pConstString = string;
    m_Kind = kProxyString;
}

// Both pointers have to go. If either stayed set, reads or writes would still reach the model
// object after the disconnection.
void CASCaptureStringProxy::Disconnect()
{
    CASConstCaptureStringProxy::Disconnect();
    m_pString = nullptr;
}

CASCaptureStringProxy& CASCaptureStringProxy::Assign(const std::string& text)
{
    // On a dead proxy nothing is written, yet the proxy itself is returned because the script
    // operator needs a reference.
    if (m_pString == nullptr)
        RaiseDeadObjectAccess();
    else
        m_pString->SetValue(text.c_str());
    return *this;
}

// A dead argument gives the empty text, and the write still happens.
CASCaptureStringProxy& CASCaptureStringProxy::Assign(const CASConstCaptureStringProxy& other)
{
    // GetText builds a separate string before the write, so assigning a proxy to itself does not
    // pass SetValue the model's own buffer.
    return Assign(other.GetText());
}

CASCaptureStringProxy& CASCaptureStringProxy::AddAssign(const CASConstCaptureStringProxy& other)
{
    // The joined text is complete before SetValue runs, so a proxy can be appended to itself: "ab"
    // becomes "abab". On a dead target both GetText and Assign raise, and nothing is written.
    return Assign(GetText() + other.GetText());
}

CASCaptureStringProxy& CASCaptureStringProxy::AddAssign(const std::string& text)
{
    return Assign(GetText() + text);
}

bool CASCaptureStringProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyString);
    // Passes the resolved name, not typeName, so even the built-in writable type gets the cast to
    // Cv::ConstString from the base registration.
    CASConstCaptureStringProxy::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(
        *engine, type,
        {CORVEL_SCRIPT_OBJ_FIRST(AssignText, "Cv::String &opAssign(const string&)"),
         CORVEL_SCRIPT_OBJ_FIRST(AssignConstString, "Cv::String &opAssign(const Cv::ConstString&)"),
         CORVEL_SCRIPT_OBJ_FIRST(AppendConstString, "Cv::String &opAddAssign(const Cv::ConstString&)"),
         CORVEL_SCRIPT_OBJ_FIRST(AppendText, "Cv::String &opAddAssign(const string&)")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToString, "Cv::String@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript
