#pragma once
// What the XY pin, velocity curve and profile tests share: descriptions of curve editors whose
// pins are bound to parameters 1.. (x then y), the 128 velocity parameters 101..228, and the
// profile browser around such an editor with its list button.

#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/BasicCurveEditor.h"
#include "jucevelmoralib/src/widgets/BrowsableVelocityEditor.h"
#include "jucevelmoralib/src/widgets/VelocityCurveEditor.h"
#include "jucevelmoralib/src/widgets/XYParameterPin.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

constexpr std::uint32_t kFirstVelocityParam = 101;

/** `count` pins of 10 x 10 named "pin0".., pin i bound to parameters 2i + 1 (x) and 2i + 2 (y). */
inline std::string PinsDescription(int count)
{
    std::string pins;
    for (int i = 0; i < count; ++i)
        pins += "<xyparameterpin title=\"pin" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" bg-color=\"FFFFFFFF\">"
                "<multiple_params param=\"" + std::to_string(2 * i + 1) + "\"/><multiple_params param=\"" +
                std::to_string(2 * i + 2) + "\"/></xyparameterpin>";
    return pins;
}

/** The 128 velocity parameters' bindings (`count` of them). */
inline std::string VelocityParams(int count = 128)
{
    std::string params;
    for (int i = 0; i < count; ++i)
        params += "<multiple_params param=\"" + std::to_string(kFirstVelocityParam + static_cast<std::uint32_t>(i)) + "\"/>";
    return params;
}

/** A velocity curve editor "`title`" of 300 x 150 with `pins` ordered pins, the ends held at the edges. */
inline std::string VelocityEditorDescription(const std::string& title, int pins, int x = 0, int y = 0)
{
    return "<velocitycurveeditor title=\"" + title + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"300\" h=\"150\" fg-color=\"FF40C0FF\" seqxaxisconstraint=\"1\" firstxaxisfixed=\"1\" "
           "lastxaxisfixed=\"1\">" + VelocityParams() + PinsDescription(pins) + "</velocitycurveeditor>";
}

/** The profile browser "vel" at (20, 20): its editor "vel Editor" and its button "vel List Button". */
inline std::string BrowserDescription(int pins)
{
    return "<browsablevelocityeditor title=\"vel\" x=\"20\" y=\"20\" w=\"340\" h=\"200\">" +
           VelocityEditorDescription("vel Editor", pins, 0, 40) +
           "<button title=\"vel List Button\" x=\"0\" y=\"0\" w=\"80\" h=\"24\" bg-color=\"FF808080\"/>"
           "</browsablevelocityeditor>";
}

/** The parameters of `pins` pins at `values` (x, y pairs) and the 128 velocity parameters at 0. */
inline void AddCurveParams(FakeParameters& params, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        params[static_cast<std::uint32_t>(i + 1)].name = "pin_param_" + std::to_string(i + 1);
        params[static_cast<std::uint32_t>(i + 1)].value = values[i];
    }
    for (std::uint32_t i = 0; i < 128; ++i)
        params[kFirstVelocityParam + i].name = "velocity_" + std::to_string(i);
}
