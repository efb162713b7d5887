/*
 * Edits and paints a row of step values that live in parameters, with local copies kept for
 * painting. The constructor fixes where each kind of parameter sits in the id list, and Read and
 * Write go through those positions. Mouse events are turned into coordinates relative to the value
 * area, EditAt applies the current tool by writing parameters, and ReadParameters then refreshes
 * the copies before a repaint. ResizeSmartChildren must have run before painting or hit testing
 * gives useful results, since both rely on its column geometry.
 */
#include "jucevelmoralib/src/widgets/StepSequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

/** A flag parameter: on from 0.5. */
int FlagOf(float value) { return std::clamp(static_cast<int>(2.0f * value), 0, 1); }

const std::string kElementStepSequencer = "step-sequencer";
const std::string kAttrMaxStep = "max-step";
const std::string kAttrOffColor = "off-color";
const std::string kAttrAccentColor = "accent-color";
const std::string kAttrCurrentColor = "current-color";
const std::string kAttrStepBgColor = "step-bg-color";
const std::string kAttrLengthOverColor = "length-over-color";
const std::string kAttrCurrentTextColor = "current-text-color";

} // namespace

void StepSequencer::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementStepSequencer,
        [](const rapidxml::xml_node<>* element, const std::string& name, SmartComponent* parent,
           UIBuilder& builder) { return Create(element, name, parent, builder); },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrMaxStep, kAttrOffColor, kAttrAccentColor, kAttrCurrentColor, kAttrStepBgColor,
                  kAttrLengthOverColor, kAttrCurrentTextColor}));
}

StepSequencer::Attribute StepSequencer::GetStepSequencerAttribute(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    Attribute attribute;
    // A missing attribute and text without a leading number both give 0, which the constructor
    // rejects.
    attribute.steps = reader.Has(kAttrMaxStep) ? std::atoi(reader.Text(kAttrMaxStep).c_str()) : 0;
    attribute.off = reader.Colour(kAttrOffColor, attribute.off);
    attribute.accent = reader.Colour(kAttrAccentColor, attribute.accent);
    attribute.current = reader.Colour(kAttrCurrentColor, attribute.current);
    attribute.stepBackground = reader.Colour(kAttrStepBgColor, attribute.stepBackground);
    attribute.length = reader.Colour(kAttrLengthOverColor, attribute.length);
    attribute.currentText = reader.Colour(kAttrCurrentTextColor, attribute.currentText);
    return attribute;
}

StepSequencer* StepSequencer::Create(const rapidxml::xml_node<>* element, const std::string& name, SmartComponent*,
                                     UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    auto sequencer = std::make_unique<StepSequencer>(name, GetStepSequencerAttribute(element, builder), builder, params.mIds);
    sequencer->InitMidiAssignables(builder.GetMidiAssignmentManager(), sequencer.get());
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(sequencer.get(), static_cast<IViewControlled*>(sequencer.get()));
    // Ownership passes to the caller as a raw pointer; until here the unique_ptr cleans up if a
    // step throws.
    return sequencer.release();
}

StepSequencer::StepSequencer(const std::string& name, const Attribute& attribute, IParameterControllerGenerator& builder,
                             const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mIds(ids), mSteps(attribute.steps),
      mAttribute(attribute)
{
    // Checked before the vectors are sized, because a negative count would turn into a huge
    // size_t. It also keeps later divisions by mSteps away from zero.
    if (mSteps < 2)
        HARVEN_THROW("Invalid number of steps, must be at least 2");
    // Surplus ids are accepted and the positions below never reach them.
    if (mIds.size() < static_cast<std::size_t>(3 * mSteps + 2))
        HARVEN_THROW("Invalid number of parameters, missing lenght param");
    // With 16 steps the list needs 50 ids: values at 0 to 15, the current step at 16, wide flags
    // at 17 to 32, accent flags at 33 to 48 and the last active step at 49.
    mCurrentIndex = mSteps;
    mWideIndex = mSteps + 1;
    mAccentIndex = 2 * mSteps + 1;
    mLastActiveIndex = 3 * mSteps + 1;
    mValues.assign(static_cast<std::size_t>(mSteps), 0.0f);
    mWide.assign(static_cast<std::size_t>(mSteps), 0);
    mAccent.assign(static_cast<std::size_t>(mSteps), 0);
    SetClickOnMouseDown(true);
    // Needs the positions and the sized vectors from above, as it writes into them by index.
    ReadParameters();
    RegisterSlot<void(int)>("selectCurrentTool", e_void_int, [this](int tool) { SelectCurrentTool(tool); });
}

// The argument is a position in mIds, not a parameter id, and is not range checked.
float StepSequencer::Read(int position)
{
    return GetParameterController(mIds[static_cast<std::size_t>(position)])->GetValue();
}

// Changes the parameter but not mValues, so callers run ReadParameters afterwards to see the
// result.
void StepSequencer::Write(int position, float value)
{
    SetParamValueForId(mIds[static_cast<std::size_t>(position)], value, true);
}

std::vector<IParameterController*> StepSequencer::StepControllers()
{
    std::vector<IParameterController*> controllers;
    for (int i = 0; i < mSteps; ++i)
        controllers.push_back(GetParameterController(mIds[static_cast<std::size_t>(i)]));
    return controllers;
}

void StepSequencer::ReadParameters()
{
    for (int i = 0; i < mSteps; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        mValues[s] = Read(i);
        mWide[s] = FlagOf(Read(mWideIndex + i));
        mAccent[s] = FlagOf(Read(mAccentIndex + i));
    }
    const float n = static_cast<float>(mSteps);
    // The normalised value is scaled to a step index and truncated: with 16 steps 0.5 gives 8,
    // while 1.0 gives 16 and is clamped to 15.
    mCurrentStep = std::min(mSteps - 1, std::max(0, static_cast<int>(n * Read(mCurrentIndex))));
    mLastActiveStep = std::min(mSteps - 1, std::max(0, static_cast<int>(n * Read(mLastActiveIndex))));
}

// The id is ignored; any change rereads the whole set, so the copies agree with each other.
void StepSequencer::UpdateViewFromModel(std::uint32_t)
{
    ReadParameters();
    repaint();
}

void StepSequencer::ResizeSmartChildren()
{
    // A component of 1000 by 200 with 16 steps gets a label column of 40, steps 60 wide, a value
    // area starting at 28 and number cells 20 high.
    mLabelWidth = static_cast<int>(0.04 * getWidth());
    mStepWidth = static_cast<float>(getWidth() - mLabelWidth) / static_cast<float>(mSteps);
    mValueTop = static_cast<int>(0.14 * getHeight());
    mNumberRowHeight = static_cast<int>(0.1 * getHeight());
    UpdateViewFromModel(0);
}

// The extra pixel leaves a gap to the left of each cell, which wide bars and active number cells
// fill again.
int StepSequencer::ColumnX(int i) const
{
    return mLabelWidth + static_cast<int>(static_cast<float>(i) * mStepWidth) + 1;
}

int StepSequencer::CellWidth(int i) const
{
    // Subtracting truncated edges keeps rounding from adding up across the row. At a step width of
    // 12.5 the edges are 0, 12 and 25, so the first two cells are 11 and 12 wide with one gap
    // pixel after each.
    return static_cast<int>(static_cast<float>(i + 1) * mStepWidth) - static_cast<int>(static_cast<float>(i) * mStepWidth) - 1;
}

int StepSequencer::StepAt(int x) const
{
    // Takes x relative to the label column. Positions past the right edge count as the last step;
    // negative ones are turned away by the callers.
    return std::min(mSteps - 1, static_cast<int>(static_cast<float>(x) / mStepWidth));
}

void StepSequencer::SetStepValue(int step, float value)
{
    // Steps out of range are ignored silently.
    if (step >= 0 && step < mSteps)
        Write(step, value);
}

void StepSequencer::SelectCurrentTool(int tool)
{
    mTool = tool;
    // The two whole-row tools act once, here. They stay selected, and EditAt then does nothing
    // until another tool is chosen.
    if (tool != kRandomiseAll && tool != kCentreAll)
        return;
    for (int i = 0; i < mSteps; ++i)
        Write(i, tool == kRandomiseAll ? juce::Random::getSystemRandom().nextFloat() : 0.5f);
    UpdateViewFromModel(0);
}

void StepSequencer::EditAt(int x, int y)
{
    // A pointer left of the columns or above the value area edits nothing, whereas one below the
    // bottom is clamped to 0.
    if (x < 0 || y < 0)
        return;
    const int area = ValueAreaHeight();
    const int step = StepAt(x);
    // The y axis runs downwards, so it is flipped: in an area 172 high, y = 43 gives 129 / 172 =
    // 0.75. An area without height gives 0.
    const float v = area > 0 ? std::clamp(static_cast<float>(area - y) / static_cast<float>(area), 0.0f, 1.0f) : 0.0f;
    mLastEditStep = step;
    mLastEditValue = v;
    switch (mTool) {
    case kDraw: SetStepValue(step, v); break;
    case kLine: {
        // The line may be dragged either way, so its ends are sorted by step and the values at the
        // ends follow them.
        const int first = std::min(mPressStep, step);
        const int last = std::max(mPressStep, step);
        const float firstValue = mPressStep <= step ? mPressValue : v;
        const float lastValue = mPressStep <= step ? v : mPressValue;
        // A line within one step has no slope; the interpolation below would divide by zero.
        if (first == last) {
            SetStepValue(step, v);
            break;
        }
        // Pressing on step 2 at 0.2 and dragging to step 6 at 1.0 gives step 4 the value 0.2 + 2 *
        // 0.8 / 4 = 0.6. Steps outside the present span keep what an earlier drag position wrote.
        for (int i = first; i <= last; ++i)
            SetStepValue(i, firstValue + static_cast<float>(i - first) * (lastValue - firstValue) /
                                             static_cast<float>(last - first));
        break;
    }
    case kCentre: SetStepValue(step, 0.5f); break;
    default: break;
    }
}

void StepSequencer::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getPosition();
    if (!isEnabled() || at.x < mLabelWidth || at.y < mValueTop)
        return;
    const int area = ValueAreaHeight();
    // The press point stays fixed for the whole drag as the line tool's anchor.
    mPressStep = StepAt(at.x - mLabelWidth);
    mPressValue = area > 0 ? static_cast<float>(area - (at.y - mValueTop)) / static_cast<float>(area) : 0.0f;
    // Opened before the first write and for every step value, because a drag can reach any column.
    mGesture = BeginEditGesture(StepControllers());
    EditAt(at.x - mLabelWidth, at.y - mValueTop);
    // EditAt wrote only the parameters; the copies that painting uses are refreshed here.
    ReadParameters();
    repaint();
    SmartComponent::mouseDown(event);
}

void StepSequencer::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    EditAt(event.getPosition().x - mLabelWidth, event.getPosition().y - mValueTop);
    ReadParameters();
    repaint();
    SmartComponent::mouseDrag(event);
}

void StepSequencer::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (mGesture.IsOpen()) {
        mGesture.End();
    } else {
        // The release ends the step edits whether or not its press opened them.
        for (IParameterController* controller : StepControllers())
            controller->EndEdit();
    }
    SmartComponent::mouseUp(event);
}

void StepSequencer::DrawStepBar(juce::Graphics& g, int i)
{
    const std::size_t s = static_cast<std::size_t>(i);
    const int x = ColumnX(i);
    const int w = CellWidth(i);
    const int area = ValueAreaHeight();
    g.setColour(mAttribute.stepBackground);
    g.fillRect(x, mValueTop, w, area);
    // Steps after the last active one show just their background, without bar or playing
    // highlight.
    if (i > mLastActiveStep)
        return;
    const float e = mValues[s];
    int top = 0;
    int height = 0;
    // 0.5 is the centre line. In an area 172 high, 0.75 starts 43 below the top and is 43 high,
    // ending at the centre; 0.25 starts at the centre and extends 43 down.
    if (e >= 0.5f) {
        const int drop = static_cast<int>((1.0f - e) * static_cast<float>(area));
        top = mValueTop + drop;
        height = area / 2 - drop;
    } else {
        top = mValueTop + area / 2;
        height = static_cast<int>((0.5f - e) * static_cast<float>(area));
    }
    // One more pixel covers the gap, so the bar touches the next column.
    const int width = mWide[s] != 0 ? w + 1 : w;
    g.setColour(mAccent[s] != 0 ? mAttribute.accent : mAttribute.off);
    g.fillRect(x, top, width, height);
    if (i != mCurrentStep)
        return;
    g.setColour(mAttribute.current.withAlpha(0.75f));
    g.fillRect(x, top, width, height);
    g.setColour(mAttribute.current);
    g.drawRect(x, top, width, height, 2);
    DrawCurrentTrail(g, x + width, i);
}

void StepSequencer::DrawCurrentTrail(juce::Graphics& g, int right, int i)
{
    const float r = static_cast<float>(right);
    // The trail fades in over five step widths up to the playing bar's right edge.
    const float from = r - 5.0f * mStepWidth;
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.0f), from, static_cast<float>(mValueTop),
                                           mAttribute.current.withAlpha(0.3f), r, static_cast<float>(mValueTop), false));
    // The first five steps have no full trail to their left, so the fill is cut off at the label
    // column.
    const int left = i > 4 ? static_cast<int>(from) : mLabelWidth;
    g.fillRect(left, mValueTop, right - left, ValueAreaHeight());
}

void StepSequencer::DrawStepNumber(juce::Graphics& g, int i)
{
    const int x = ColumnX(i);
    const int w = CellWidth(i);
    g.setColour(mAttribute.off);
    g.fillRect(x, 0, w, mNumberRowHeight);
    if (i <= mLastActiveStep) {
        g.setColour(mAttribute.length);
        // The extra pixel closes the gaps, which joins the active cells into one strip.
        g.fillRect(x, 0, w + 1, mNumberRowHeight);
    }
    // Unlike the bar, the number cell is highlighted even when the playing step lies after the
    // last active one.
    if (i == mCurrentStep) {
        g.setColour(mAttribute.current.withAlpha(0.75f));
        g.fillRect(x, 0, w, mNumberRowHeight);
        g.setColour(mAttribute.current);
        g.drawRect(x, 0, w, mNumberRowHeight, 2);
    }
    g.setColour(i == mCurrentStep ? mAttribute.currentText : GetTextColour());
    g.drawText(juce::String(i + 1), x, 0, w, mNumberRowHeight, juce::Justification::centred, false);
}

void StepSequencer::PaintSmartComponent(juce::Graphics& g)
{
    const int area = ValueAreaHeight();
    const int labelFont = (2 * mLabelWidth) / 3;
    g.setFont(juce::Font(static_cast<float>(labelFont)));
    g.setColour(GetTextColour());
    // The labels name the bipolar range: parameter value 1 is +1, 0.5 is 0 and 0 is -1.
    g.drawText("+1", 0, mValueTop, mLabelWidth - 3, labelFont, juce::Justification::right, false);
    g.drawText("0", 0, mValueTop + (area - labelFont) / 2, mLabelWidth - 3, labelFont, juce::Justification::right, false);
    g.drawText("-1", 0, getHeight() - labelFont, mLabelWidth - 3, labelFont, juce::Justification::right, false);
    // Set after the labels are drawn, since DrawStepNumber uses whatever font is current.
    g.setFont(juce::Font(static_cast<float>(static_cast<int>(0.45 * mValueTop))));
    // Ascending order matters: the trail of the playing step tints the columns already painted to
    // its left, and later columns are drawn after it.
    for (int i = 0; i < mSteps; ++i) {
        DrawStepBar(g, i);
        DrawStepNumber(g, i);
    }
    // The centre line and the frame around the active number cells come last so that no bar or
    // cell covers them.
    g.setColour(mAttribute.current);
    g.fillRect(mLabelWidth + 1, mValueTop + area / 2, getWidth() - mLabelWidth, 2);
    g.drawRect(mLabelWidth, 0, static_cast<int>(static_cast<float>(mLastActiveStep + 1) * mStepWidth), mNumberRowHeight, 2);
}

} // namespace Velmora::JuceVelmoraLib
