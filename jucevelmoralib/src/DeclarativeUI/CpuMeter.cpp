/*
 * Turns a parameter's value into a whole level and draws that level as a row of bars.
 * UpdateViewFromModel stores the level and asks for a repaint, and PaintSmartComponent reads
 * nothing but the stored level.
 */
#include "jucevelmoralib/src/DeclarativeUI/CpuMeter.h"

#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

// SmartComponent is the first base, so it is already constructed when `this` is handed to
// IViewControlled.
CpuMeter::CpuMeter(const std::string& title, IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(title), IViewControlled(generator, paramId, this)
{
}

CpuMeter* CpuMeter::Create(const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, title, builder.GetRootAttribute());
    return new CpuMeter(title, &builder, static_cast<std::uint32_t>(params.mParamId));
}

void CpuMeter::UpdateViewFromModel(std::uint32_t)
{
    const float value = GetParameterController(0)->GetValue();
    // Adding 0.5 before truncating rounds to the nearest tenth: 0.34 gives 3.9, so level 3 and
    // four bars.
    const auto level = static_cast<std::int32_t>(value * 10.0f + 0.5f);
    if (level == mLevel)
        return;
    // Reached only when the level differs, so small changes in the value cost no repaint.
    mLevel = level;
    repaint();
}

void CpuMeter::PaintSmartComponent(juce::Graphics& g)
{
    g.fillAll(GetBackgroundColour());
    g.setColour(mForegroundColour);
    // Bars and the gaps between them are c pixels wide, with a margin of c + 1 around them.
    const int c = (getWidth() - 3) / 30;
    // At a width of 123, c is 4 and the bars start at x = 5, 13, 21 and so on. Below a width of
    // 33, c is 0 and the bars have no width.
    for (int i = 0; i <= mLevel; ++i)
        g.fillRect(c + 1 + 2 * c * i, c + 1, c, getHeight() - 2 * c - 2);
}

} // namespace Velmora::JuceVelmoraLib
