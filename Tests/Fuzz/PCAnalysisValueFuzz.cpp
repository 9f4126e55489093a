// A stored principal-component analysis read from a document (a preset or the
// clipboard): the read keeps within its bounds or refuses and empties the value; a
// value read is placed on its map and projected back without leaving its arrays, and
// its stored form reads back to an equal value.
//
// Input: one byte of choices (bits 0-1 the value layout), then the document text.

#include "AppEngine/CPCADataPropertyValue.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Corvel;
using AppEngine::ModelActions::CPCADataPropertyValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "Value", 0);
    if (!input.loaded)
        return 0;
    CPCADataPropertyValue value;
    const bool read = value.DeSerialize(input.document);
    const Eigen::MatrixXd& samples = value.GetAnalysis().GetSamples();
    Fuzz::Check(samples.cols() <= CPCADataPropertyValue::kMaxVariables &&
                    samples.size() <= CPCADataPropertyValue::kMaxElements,
                "a stored value stays within its bounds");
    if (!read)
    {
        Fuzz::Check(samples.size() == 0, "a refused value is empty");
        return 0;
    }

    const std::size_t variables =
        static_cast<std::size_t>(std::max<Eigen::Index>(samples.cols(), value.GetAnalysis().GetVariablesCount()));
    std::vector<double> values(std::max<std::size_t>(variables, 1), 0.0);
    value.GetMap().Synthesize(values.data(), 0.5, 0.5);
    double x = 0.0, y = 0.0;
    value.GetMap().Project(values.data(), x, y);

    if (!samples.allFinite())
        return 0; // not-a-number never equals itself
    Serialization::CXmlDataObject stored("Value", input.mode);
    Fuzz::Check(value.Serialize(stored), "a value read can be stored");
    CPCADataPropertyValue again;
    Fuzz::Check(again.DeSerialize(stored) && again.Equals(value), "the stored form reads back equal");
    return 0;
}
