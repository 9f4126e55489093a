#pragma once

namespace Corvel::Core {

// Receives the problems met by a long operation (loading a skin above all) so that
// the operation can go on and report them all afterwards.
// Message types: 0 error, 1 warning, 2 information. The level is a detail level;
// the system logs everything at level 0.
class IMessageLog
{
public:
    virtual void Log(int type, const char* text, unsigned int level) = 0;
    virtual ~IMessageLog() = default;
};

// The message types by name.
namespace MessageType {
constexpr int kError = 0;
constexpr int kWarning = 1;
constexpr int kInformation = 2;
} // namespace MessageType

} // namespace Corvel::Core
