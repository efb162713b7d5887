#pragma once
// The test instrument with two modulation matrices of two slots each (source, destination and
// amount), for the modulation cache and panel tests.

#include <string>

#include "controller/MappingTestSupport.h"

namespace GuiTest {

constexpr std::int32_t kFirst = 7; ///< matrix m, slot s, field f: kFirst + m x 6 + s x 3 + f

/** The test instrument with two matrices of two slots: source, destination and amount. */
inline std::string ModulationContentXml()
{
    std::string xml = ControllerTest::MappingContentXml();
    std::string params;
    for (int m = 0; m < 2; ++m)
        for (int s = 0; s < 2; ++s) {
            const std::string prefix = "M" + std::to_string(m) + "S" + std::to_string(s);
            const int id = kFirst + m * 6 + s * 3;
            auto param = [&](int offset, const std::string& name, const std::string& items) {
                params += "<param name=\"" + prefix + name + "\" paramid=\"" + std::to_string(id + offset) +
                          "\" processor_instance=\"main\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" "
                          "defaultvalnorm=\"0\">" + items + "</param>";
            };
            param(0, "Src", "<item text=\"None\"/><item text=\"LFO\"/><item text=\"Env\"/>");
            param(1, "Dst", "<item text=\"None\"/><item text=\"Volume\"/><item text=\"Cutoff\"/><item text=\"Wave\"/>");
            param(2, "Amt", "");
        }
    xml.insert(xml.find("</vst>"), params);
    return xml;
}

inline std::int32_t Id(int matrix, int slot, int field) { return kFirst + matrix * 6 + slot * 3 + field; }

} // namespace GuiTest
