#pragma once
// What the knob, combo box and text box tests add to the widget tests' fake parameters: JUCE's
// message loop run from a test, outside changes of a parameter, paintings over a background, and
// parameters made in one call.

#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/Combobox.h"
#include "jucevelmoralib/src/widgets/Slider.h"
#include "jucevelmoralib/src/widgets/TextBox.h"
#include "jucevelmoralib/src/widgets/TextBoxControlled.h"
#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/widgets/OnDisplaySteps.h"

namespace vj = Velmora::JuceVelmoraLib;

/** A parameter of `name` at `value`, discrete when it has `items`. */
inline FakeParam MakeParam(const std::string& name, float value = 0.0f, std::vector<std::string> items = {})
{
    FakeParam param;
    param.name = name;
    param.value = value;
    param.items = std::move(items);
    return param;
}

/** A continuous mapping over [low, high] with the given precisions. */
inline Velmora::MappingTools::Mapping Range(float low, float high, int precision = -1, int fine = -1)
{
    Velmora::MappingTools::Mapping mapping;
    mapping.mMin = low;
    mapping.mMax = high;
    mapping.mPrecision = precision;
    mapping.mFinePrecision = fine;
    return mapping;
}

class BenchTest : public WidgetTest
{
protected:
    /** A change from outside the widget, as the editor's bridge reports it. */
    void Change(std::uint32_t id, float value, ui::IViewControlled& view)
    {
        mParams[id].value = value;
        view.UpdateViewFromModel(id);
    }

    /** A new builder for the next description of a test (names may repeat). */
    void NewBuilder() { mBuilder = std::make_unique<FakeBuilder>(mRoot.get(), mParams); }

    /** The widget painted alone over an opaque `background`. */
    static juce::Image PaintOn(juce::Component& widget, juce::Colour background = juce::Colours::black)
    {
        return Painted(widget.getWidth(), widget.getHeight(), background,
                       [&](juce::Graphics& g) { widget.paintEntireComponent(g, false); });
    }
};
