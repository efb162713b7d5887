#pragma once
// What the curve tests share: curve data made from float values, and descriptions of the curve
// widgets over the fake table (the curve is parameter 1).

#include <cstring>
#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/CurveEditor.h"
#include "jucevelmoralib/src/widgets/CurveSmallView.h"
#include "jucevelmoralib/src/widgets/ModulationCurve.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** The bytes of a data parameter holding `values` as 32-bit floats. */
inline std::string CurveBytes(const std::vector<float>& values)
{
    std::string bytes(values.size() * sizeof(float), '\0');
    if (!values.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

/** The floats of a data parameter's bytes. */
inline std::vector<float> CurveValues(const std::string& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

/** `element` ("curve-editor" or "curve-small-view") of 480 x 200 bound to parameters 1.. by the
    role titles `titles`. */
inline std::string CurveDescription(const std::string& element, const std::vector<std::string>& titles,
                                    const std::string& attributes = {})
{
    std::string children;
    for (std::size_t i = 0; i < titles.size(); ++i)
        children += "<multiple_params param=\"" + std::to_string(i + 1) + "\" title=\"" + titles[i] + "\"/>";
    return "<" + element + " title=\"curve\" x=\"0\" y=\"0\" w=\"384\" h=\"200\" color=\"FF40FF80\" " + attributes +
           ">" + children + "</" + element + ">";
}

/** A fake curve parameter of `count` points at `value`. */
inline FakeParam CurveParam(int count, float value = 0.0f)
{
    FakeParam param = MakeParam("curve");
    param.data = CurveBytes(std::vector<float>(static_cast<std::size_t>(count), value));
    return param;
}
