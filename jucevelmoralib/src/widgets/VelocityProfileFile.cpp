/*
 * Loads the XML, walks the point elements directly under the root and converts each pair in file
 * order. Failures end in a result code and a log entry, since exceptions from loading or
 * converting are caught here.
 */
#include "jucevelmoralib/src/widgets/VelocityProfileFile.h"

#include <cmath>
#include <exception>

#include <rapidxml/rapidxml.hpp>

#include "basictools/NumberText.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

/** A coordinate in C form, or with the decimal comma a comma locale once gave it; a text that is
    no number throws what std::stof throws. */
float ReadCoordinate(const char* text)
{
    float value = 0.0f;
    // "0,5" is read as 0.5; text refused by the first reader goes to CStof, whose exception ends
    // in the handlers of ReadVelocityProfile.
    return NumberText::ReadWholeOrCommaDecimal(text, value) ? value : DeclarativeUI::CStof(text);
}

constexpr const char* kPointElement = "velocity-curve-point";

} // namespace

VelocityProfileRead ReadVelocityProfile(const std::string& path, VelocityProfilePoints& points)
{
    points.clear();
    try {
        rapidxml::xml_document<> document;
        // Must live as long as the nodes are read, because rapidxml nodes point into the parsed
        // text instead of copying it.
        std::string buffer;
        const rapidxml::xml_node<>* root = XmlTools::LoadXmlFile(path, document, buffer);
        if (root == nullptr) {
            CLog::Instance()->Log("midi", CLog::kLevelError, HARVEN_LOG_LOCATION,
                                  " Error on opening XML file : filename_plug_prefmidi = ", path);
            return VelocityProfileRead::kFailed;
        }
        for (const rapidxml::xml_node<>* point = root->first_node(kPointElement); point != nullptr;
             point = point->next_sibling(kPointElement)) {
            const rapidxml::xml_attribute<>* x = point->first_attribute("x");
            const rapidxml::xml_attribute<>* y = point->first_attribute("y");
            // Leaves without clearing: if the third point lacks "y", the caller gets two points
            // and kIncomplete.
            if (x == nullptr || y == nullptr)
                return VelocityProfileRead::kIncomplete;
            const float px = ReadCoordinate(x->value());
            const float py = ReadCoordinate(y->value());
            // "nan" and "inf" convert too, but are no positions: the profile is left out.
            if (!std::isfinite(px) || !std::isfinite(py)) {
                CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION, "velocity profile ", path,
                                      ": point x=\"", x->value(), "\" y=\"", y->value(),
                                      "\" is not a number, the profile is left out");
                points.clear();
                return VelocityProfileRead::kFailed;
            }
            points.emplace_back(px, py);
        }
        // Also reached when the root holds no point elements, so kRead can come with an empty
        // list. Finite values are not limited to a range.
        return VelocityProfileRead::kRead;
    } catch (const std::exception& error) {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on parse midi config file ", path, " : ", error.what());
    } catch (...) {
        CLog::Instance()->Log("description", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "[XML] Error on parse midi config file ", path);
    }
    // Both handlers fall through to here, so points read before the exception are dropped.
    points.clear();
    return VelocityProfileRead::kFailed;
}

} // namespace Velmora::JuceVelmoraLib
