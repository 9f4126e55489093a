#pragma once
// Native widgets that write down how they were created and restacked, into one
// journal shared by siblings so that the order across widgets shows.

#include <string>
#include <utility>
#include <vector>

#include "GUI/CWidget.h"

namespace Corvel::Test
{

class CJournalWidget : public GUI::CWidget
{
public:
    CJournalWidget(std::vector<std::string>& journal, std::string name, bool succeeds = true)
        : creates(succeeds), m_Journal(journal), m_Name(std::move(name))
    {
    }

    bool CreateInObject(GUI::IObject* parent) override { return Record("light", parent); }
    bool CreateInWidget(GUI::IWidget* parent) override { return Record("widget", parent); }
    bool CreateInWindow(GUI::IWindow* parent) override { return Record("window", parent); }
    void MoveAbove(GUI::IWidget* sibling) override
    {
        auto* named = dynamic_cast<CJournalWidget*>(sibling);
        m_Journal.push_back(m_Name + " above " + (named != nullptr ? named->m_Name : std::string("?")));
    }
    void SendToBack() override { m_Journal.push_back(m_Name + " to back"); }

    const void* parent = nullptr;
    bool creates;

private:
    bool Record(const char* kind, const void* into)
    {
        parent = into;
        m_Journal.push_back(m_Name + " in " + kind);
        return creates;
    }

    std::vector<std::string>& m_Journal;
    std::string m_Name;
};

} // namespace Corvel::Test
