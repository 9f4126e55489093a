#pragma once

#include "AppEngine/CPCADataPropertyValue.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Corvel::AppEngine::Test
{

// A skin model whose MODEL part the test writes, with a folder of the test's own.
struct SPCActionsModel : SModelTagsModel
{
    DataModel::Objects::ICaptureCustomProperty* Property(const char* id)
    {
        return Find<DataModel::Objects::ICaptureCustomProperty>(id, DataModel::ModelInterfaceIDs::kCustomProperty);
    }
    // The analysis the property holds, or null.
    const ModelActions::CPCADataPropertyValue* Analysis(const char* id)
    {
        DataModel::Objects::ICaptureCustomProperty* property = Property(id);
        return property != nullptr ? ModelActions::CPCADataPropertyValue::Cast(property->GetValue()) : nullptr;
    }
    DataModel::ICollection* Collection(const char* id)
    {
        return Find<DataModel::ICollection>(id, DataModel::ModelInterfaceIDs::kCollection);
    }

    Corvel::Test::CTemporaryFolder folder;
};

// Five sets of three variables' positions, spread over the square.
inline const std::vector<std::vector<double>> kSets = {
    {0.1, 0.9, 0.3}, {0.7, 0.2, 0.5}, {0.4, 0.4, 0.95}, {0.85, 0.6, 0.05}, {0.25, 0.15, 0.6}};

// The parameters the sets' variables stand for.
inline const char* const kVariables[] = {"p0", "p1", "p2"};

// An analysis of the given value sets (rows of variable positions).
inline ModelActions::CPCADataPropertyValue MakeAnalysis(const std::vector<std::vector<double>>& rows)
{
    ModelActions::CPCADataPropertyValue value;
    Math::CPCAnalysis& analysis = value.GetAnalysis();
    analysis.SetVariablesCount(rows.empty() ? 0 : static_cast<std::int32_t>(rows.front().size()));
    for (const std::vector<double>& row : rows)
        analysis.AddSample(row.data());
    value.Recompute();
    return value;
}

// Counts the edit gestures of a capture object.
class CGestureCounter
{
public:
    explicit CGestureCounter(const Core::IConstCapture& capture) : m_Capture(capture)
    {
        m_Capture.GetCaptureBegunEvent().Connect(m_Begun);
        m_Capture.GetCaptureEndedEvent().Connect(m_Ended);
    }
    ~CGestureCounter()
    {
        m_Capture.GetCaptureBegunEvent().DisconnectAll(&m_Begun);
        m_Capture.GetCaptureEndedEvent().DisconnectAll(&m_Ended);
    }
    CGestureCounter(const CGestureCounter&) = delete;
    CGestureCounter& operator=(const CGestureCounter&) = delete;

    int begun = 0;
    int ended = 0;

private:
    void OnBegun() { ++begun; }
    void OnEnded() { ++ended; }

    const Core::IConstCapture& m_Capture;
    Core::TCommand<CGestureCounter> m_Begun{this, &CGestureCounter::OnBegun};
    Core::TCommand<CGestureCounter> m_Ended{this, &CGestureCounter::OnEnded};
};

// What NumPy finds for value sets: the share of the two largest eigenvalues of their
// covariance in the sum of all, and each set's coordinates on the first and second
// principal axes, each scaled to 0..1 over the sets (the axes' signs are NumPy's).
struct SNumpyAnalysis
{
    bool ok = false;
    double accuracy = 0.0;
    std::vector<std::pair<double, double>> coordinates;
};

inline SNumpyAnalysis AnalyseWithNumpy(const std::vector<std::vector<double>>& rows, const std::string& folder)
{
    SNumpyAnalysis result;
    const std::string input = folder + "/numpy-input.txt";
    const std::string script = folder + "/numpy-analysis.py";
    {
        std::ofstream out(input);
        out.precision(17);
        for (const std::vector<double>& row : rows)
        {
            for (std::size_t k = 0; k < row.size(); ++k)
                out << (k != 0 ? " " : "") << row[k];
            out << "\n";
        }
        std::ofstream(script) << "import sys, numpy as np\n"
                                 "p = np.loadtxt(sys.argv[1], ndmin=2)\n"
                                 "w, v = np.linalg.eigh(np.cov(p.T))\n"
                                 "print('%.17g' % (w[-2:].sum() / w.sum()))\n"
                                 "c = p @ v[:, [-1, -2]]\n"
                                 "c = (c - c.min(axis=0)) / (c.max(axis=0) - c.min(axis=0))\n"
                                 "for x, y in c: print('%.17g %.17g' % (x, y))\n";
    }
    // The system's interpreter carries the distribution's NumPy; a user's may not.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    FILE* pipe = popen((python + " '" + script + "' '" + input + "'").c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    result.ok = pclose(pipe) == 0;
    std::istringstream lines(output);
    lines >> result.accuracy;
    double x = 0.0, y = 0.0;
    while (lines >> x >> y)
        result.coordinates.emplace_back(x, y);
    return result;
}

} // namespace Corvel::AppEngine::Test
