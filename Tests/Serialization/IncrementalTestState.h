#pragma once

#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IWriteDataStream.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvel::Test {

// A state of named doubles with an optional nested group, read by the rule of
// the partial flag: a value absent from a partial stream keeps its setting, one
// absent from a full stream is dropped. Records what the last read saw.
class CIncrementalTestState : public virtual Serialization::ISerializable
{
public:
    using Values = std::map<std::string, double>;

    explicit CIncrementalTestState(std::vector<std::string> names, std::vector<std::string> groupNames = {})
        : m_Names(std::move(names))
        , m_GroupNames(std::move(groupNames))
    {
    }

    Values values;
    Values group;
    bool hasGroup = false;

    bool lastPartial = false;
    bool lastGroupPartial = false;
    std::vector<std::string> lastRead;
    int reads = 0;
    std::function<void()> onRead;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = true;
        for (const auto& [name, value] : values)
            result = stream.WriteDouble(name.c_str(), value) && result;
        if (hasGroup)
        {
            CGroup writer(const_cast<CIncrementalTestState&>(*this));
            result = stream.WriteObject("group", writer) && result;
        }
        return result;
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        ++reads;
        lastPartial = stream.IsPartial();
        lastRead.clear();
        if (onRead)
            onRead();
        ReadValues(stream, m_Names, values, "");
        CGroup reader(*this);
        if (stream.ReadObject("group", reader))
            hasGroup = true;
        else if (!stream.IsPartial())
        {
            hasGroup = false;
            group.clear();
        }
        return true;
    }

private:
    class CGroup : public virtual Serialization::ISerializable
    {
    public:
        explicit CGroup(CIncrementalTestState& owner)
            : m_Owner(owner)
        {
        }
        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            for (const auto& [name, value] : m_Owner.group)
                stream.WriteDouble(name.c_str(), value);
            return true;
        }
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            m_Owner.lastGroupPartial = stream.IsPartial();
            m_Owner.ReadValues(stream, m_Owner.m_GroupNames, m_Owner.group, "group.");
            return true;
        }

    private:
        CIncrementalTestState& m_Owner;
    };

    void ReadValues(const Serialization::IReadDataStream& stream, const std::vector<std::string>& names,
                    Values& target, const std::string& prefix)
    {
        for (const std::string& name : names)
        {
            double value = 0;
            if (stream.ReadDouble(name.c_str(), value))
            {
                target[name] = value;
                lastRead.push_back(prefix + name);
            }
            else if (!stream.IsPartial())
            {
                target.erase(name);
            }
        }
    }

    std::vector<std::string> m_Names;
    std::vector<std::string> m_GroupNames;
};

} // namespace Corvel::Test
