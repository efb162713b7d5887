#pragma once
// What the cable, pedal, module, joystick, range and image-keyboard tests share: descriptions of
// each widget over the fake parameters.

#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/CableManager.h"
#include "jucevelmoralib/src/widgets/EffectPedals.h"
#include "jucevelmoralib/src/widgets/EightPositionsKeyboard.h"
#include "jucevelmoralib/src/widgets/Joystick.h"
#include "jucevelmoralib/src/widgets/ModuleManager.h"
#include "jucevelmoralib/src/widgets/RangeSelector.h"
#include "jucevelmoralib/src/widgets/StompCable.h"
#include "jucevelmoralib/src/widgets/Stomps.h"
#include "jucevelmoralib/widgets/EnvelopeTestSupport.h"

/** The items of a cable input: unplugged, then the three outputs. */
inline const std::vector<std::string> kCableItems{"None", "Osc1", "Osc2", "Noise"};
inline const std::string kCableColours[] = {"FFFF4040", "FF40FF40", "FF4080FF"};

/** A patch bay "patch" of 400 x 300 over parameters 1 and 2 (both unplugged unless given):
    inputs "patch In 1" at (20, 40) and "patch In 2" at (20, 200), outputs "patch Out 1..3" for
    Osc1, Osc2 and Noise at (340, 40), (340, 120) and (340, 200), each jack 24 x 24. */
inline std::string CableDescription(FakeParameters& table, float first = 0.0f, float second = 0.0f,
                                    const std::string& extra = {}, const std::string& children = {})
{
    table[1] = MakeParam("input1", first, kCableItems);
    table[2] = MakeParam("input2", second, kCableItems);
    table[1].items = table[2].items = kCableItems;
    std::string text = R"(<cablemanager title="patch" x="0" y="0" w="400" h="300" nb-inputs="2" nb-outputs="3" none-index="0" )" +
                       extra + ">" + MultipleParams(1, {"", ""}) + children;
    for (int i = 1; i <= 2; ++i)
        text += R"(<cableinput title="patch In )" + std::to_string(i) + R"(" x="20" y=")" + std::to_string(i == 1 ? 40 : 200) +
                R"(" w="24" h="24" param=")" + std::to_string(i) + R"(" none-index="0" bg-color="FF808080"/>)";
    for (int j = 1; j <= 3; ++j)
        text += R"(<cableoutput title="patch Out )" + std::to_string(j) + R"(" x="340" y=")" + std::to_string(40 + 80 * (j - 1)) +
                R"(" w="24" h="24" out-target=")" + kCableItems[static_cast<std::size_t>(j)] + R"(" cable-color=")" +
                kCableColours[j - 1] + R"(" bg-color="FF606060"/>)";
    return text + "</cablemanager>";
}

/** A keyboard "keys" over the generated octave (notes 60 to 71, parameters 100 to 111) in
    `folder` (relative to the resources or absolute), with its first note and count. */
inline std::string KeyboardDescription(FakeParameters& table, const std::string& folder = "bitmap/eightkeys",
                                       int first = 60, int count = 12, int width = 336)
{
    for (std::uint32_t k = 0; k < 12; ++k)
        table[100 + k] = MakeParam("key" + std::to_string(k));
    return R"(<eight-positions-keyboard title="keys" x="0" y="0" w=")" + std::to_string(width) + R"(" h="240" param="100" img-path=")" +
           folder + R"(" midi-first=")" + std::to_string(first) + R"(" nb-keys=")" + std::to_string(count) + R"("/>)";
}
