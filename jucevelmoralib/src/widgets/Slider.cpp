/*
 * Turns mouse gestures and typed text into a normalized parameter value, and paints that value as
 * a knob, fader, bar, text or icon band. Creation reads the attributes, constructs the slider on
 * its parameter controller, adds the image and then applies the parameter settings. User input
 * passes through SetNormalizedValueFromGui, which undoes the reversed direction, rounds the value,
 * writes it and emits the signals. In the other direction, UpdateViewFromModel reads the
 * controller and picks the image frame or item text that the paint methods use. mMapping,
 * mFineResidue and mGuiOldValueNormalized carry state between a press and the drag that follows.
 */
#include "jucevelmoralib/src/widgets/Slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/Slider";

/** The "style" words, in the order of Slider::Style. */
constexpr const char* kStyleNames[] = {"kRotaryKnob",         "kVerticalFader",   "kVerticalBar",
                                       "kVerticalFaderAndBar", "kHorizontalFader", "kHorizontalBar",
                                       "kHorizontalFaderAndBar", "kDraggableText", "kDraggableIcon"};

} // namespace

// ---- Creation -----------------------------------------------------------------------------------

const AttributeNames& Slider::Attributes()
{
    using Names = SliderNames;
    // Built once, at the first call, and shared by both element names.
    static const AttributeNames attributes = [] {
        AttributeNames names;
        names.Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({Names::kAutomaticResetMs, Names::kCircular, Names::kDiscreteValueOffset, Names::kFaderCursorSize,
                  Names::kFineTune, Names::kFocusedBgColor, Names::kFocusedBorderColor, Names::kFollowMouse,
                  Names::kImage, Names::kImageNb, Names::kInnerWidth, Names::kMapping, Names::kMappingMax,
                  Names::kMappingMin, Names::kMappingPrecision, Names::kMappingPrecisionFinetune, Names::kOrigin,
                  Names::kShiftPx, Names::kShowGhost, Names::kStyle, Names::kStyleReverse, Names::kTypeValue});
        return names;
    }();
    return attributes;
}

void Slider::RegisterElements()
{
    // Knobs and faders use the same creator and the same attributes; what the slider looks like
    // depends on the "style" attribute and not on the element's name.
    const auto create = [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
        return Create(element, name, builder);
    };
    // A slider reads its child nodes itself (its parameter list): the builder leaves them.
    ElementTable::Instance().RegisterElement(WidgetElementNames::kKnob, create, Attributes(), false);
    ElementTable::Instance().RegisterElement(WidgetElementNames::kFader, create, Attributes(), false);
}

// Collects the slider's own attributes into a plain record. What the element leaves out keeps the
// record's default, or the fallback given at the read.
Slider::SliderAttribute Slider::GetSliderAttribute(const rapidxml::xml_node<>* element,
                                                   const SmartComponentAttribute& record)
{
    using Names = SliderNames;
    SliderAttribute result;
    const WidgetAttributeReader reader(element, record);
    const auto boolean = [&](const std::string& key, bool& field) { field = reader.Bool(key, field); };

    if (reader.Has(Names::kStyle)) {
        const std::string text = reader.Text(Names::kStyle);
        const auto* found = std::find(std::begin(kStyleNames), std::end(kStyleNames), text);
        // The position of the word is cast straight to the enum, so adding a style means inserting
        // it at the same place in both.
        if (found != std::end(kStyleNames))
            result.style = static_cast<Style>(found - std::begin(kStyleNames));
        else
            CLog::Instance()->Log("description", 3, "unknown style :", text, ", set it to default value kRotaryKnob");
    }
    // C conversions: a text that is no number reads as 0.
    if (reader.Has(Names::kInnerWidth))
        result.innerWidth = static_cast<float>(Velmora::NumberText::ReadLeading(reader.Text(Names::kInnerWidth).c_str()));
    if (reader.Has(Names::kShiftPx))
        result.shiftPx = static_cast<std::int32_t>(Velmora::NumberText::ReadLeading(reader.Text(Names::kShiftPx).c_str()));
    boolean(Names::kStyleReverse, result.reverse);
    boolean(Names::kCircular, result.circular);
    boolean(Names::kFineTune, result.fineTune);
    boolean(Names::kFollowMouse, result.followMouse);

    if (reader.Has(Names::kImage)) {
        result.image = reader.ConstantText(Names::kImage);
        // The frame count comes from the attribute if given, otherwise from the file name, where
        // -1 means none was found. Only a rotary knob insists on having one; other styles go on
        // with the default count. Without an image the count attribute is not read at all.
        if (reader.Has(Names::kImageNb)) {
            result.imageNb = StrictStoi(reader.ConstantText(Names::kImageNb));
        } else {
            const int frames = FrameCountFromFileName(result.image);
            if (frames != -1)
                result.imageNb = frames;
            else if (result.style == kRotaryKnob)
                xml_tools::RequireAttribute(nullptr, kLocation, 1075, Names::kImageNb);
        }
    }
    if (const rapidxml::xml_attribute<>* ghost = reader.Find(Names::kShowGhost))
        result.showGhost = XmlTools::GetAttribute(ghost, reader.ElementName(), record.mNumericConstants);

    // Any one of the three mapping attributes turns on a custom mapping, and then both limits are
    // demanded before they are read. The curve falls back to "linear". A precision of -1 means no
    // rounding, until Construct puts in a precision attribute.
    if (reader.Has(Names::kMapping) || reader.Has(Names::kMappingMin) || reader.Has(Names::kMappingMax)) {
        xml_tools::RequireAttribute(reader.Find(Names::kMappingMin), kLocation, 1099, Names::kMappingMin);
        xml_tools::RequireAttribute(reader.Find(Names::kMappingMax), kLocation, 1100, Names::kMappingMax);
        result.hasMapping = true;
        result.mapping.mMin = static_cast<float>(Velmora::NumberText::ReadLeading(reader.Text(Names::kMappingMin).c_str()));
        result.mapping.mMax = static_cast<float>(Velmora::NumberText::ReadLeading(reader.Text(Names::kMappingMax).c_str()));
        result.mapping.mPrecision = -1;
        result.mapping.mFinePrecision = -1;
        result.mapping.mCurve = CreatePotardMapping(reader.Text(Names::kMapping, "linear"));
    }
    if (reader.Has(Names::kMappingPrecision))
        result.precision = std::atoi(reader.Text(Names::kMappingPrecision).c_str());
    if (reader.Has(Names::kMappingPrecisionFinetune))
        result.precisionFineTune = std::atoi(reader.Text(Names::kMappingPrecisionFinetune).c_str());
    result.resetMs = static_cast<std::int32_t>(reader.Expression(Names::kAutomaticResetMs, result.resetMs));
    result.faderCursorSize = static_cast<std::int32_t>(reader.Expression(Names::kFaderCursorSize, 0));
    result.discreteValueOffset = static_cast<std::int32_t>(reader.Expression(Names::kDiscreteValueOffset, 0));
    result.origin = static_cast<float>(reader.Expression(Names::kOrigin, 0));
    return result;
}

Slider* Slider::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const SliderAttribute attributes = GetSliderAttribute(element, record);
    // The unique_ptr keeps ownership through the steps below, several of which can throw; the raw
    // pointer is released only once the slider is complete.
    auto slider = std::make_unique<Slider>(name, attributes, builder, static_cast<std::uint32_t>(params.mParamId));
    slider->AddSliderImage(attributes, {"slider", kLocation, 1165, 1169});
    const WidgetAttributeReader reader(element, record);
    // The two focus colours work as a pair: if only one is given, neither is used.
    if (reader.Has(SliderNames::kFocusedBgColor) && reader.Has(SliderNames::kFocusedBorderColor)) {
        slider->mFocusedBgColour = reader.Colour(SliderNames::kFocusedBgColor, kNoColour);
        slider->mFocusedBorderColour = reader.Colour(SliderNames::kFocusedBorderColor, kNoColour);
    }
    // Only the presence of the attribute counts; its text is not read. It lets a double click open
    // the typing field even when the parameter can be reset.
    slider->mTypeValue = reader.Has(SliderNames::kTypeValue);
    slider->CompleteCreation(element, builder, params);
    return slider.release();
}

void Slider::AddSliderImage(const SliderAttribute& attributes, const ImageErrors& errors)
{
    if (attributes.image.empty())
        return;
    const std::string name = getName().toStdString();
    // Counts of 0 and 1 load a single picture; from 2 upwards the file is loaded as a strip of
    // that many frames. Frame makes the same distinction when it fetches a picture.
    if (attributes.imageNb < 2) {
        if (!AddImage(SliderNames::kImage, attributes.image, true))
            throw CException("Can't find image " + attributes.image + " for " + errors.kind + " " + name, errors.location,
                             errors.imageLine);
    } else if (!AddImageStrip(SliderNames::kImage, attributes.image, static_cast<std::uint32_t>(attributes.imageNb))) {
        throw CException("Can't find image strip " + attributes.image + " for " + errors.kind + " " + name,
                         errors.location, errors.stripLine);
    }
}

void Slider::CompleteCreation(const rapidxml::xml_node<>* element, UIBuilder& builder, const ParametersAttribute& params)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    // Needs the image that AddSliderImage loaded, so the caller must add the image first.
    SetSizeFromImage(SliderNames::kImage);
    ApplyParametersAttribute(element, getName().toStdString(), record, params, *this);
    InitMidiAssignables(builder.GetMidiAssignmentManager(), this);
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(this, static_cast<IViewControlled*>(this));
}

// ---- Construction -------------------------------------------------------------------------------

Slider::Slider(const std::string& name, const SliderAttribute& attributes, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&builder, paramId, this), mTimerReset(this)
{
    Construct(attributes);
}

Slider::Slider(const std::string& name, const SliderAttribute& attributes, UIBuilder& builder,
               const std::vector<std::uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(&builder, paramIds, this), mTimerReset(this)
{
    Construct(attributes);
}

// Shared by both constructors. It copies the attributes, prepares the typing field for draggable
// text, and then takes the value and the mapping from controller 0, so that controller must exist.
// Attribute mappings and precisions are applied last, over the controller's own.
void Slider::Construct(const SliderAttribute& attributes)
{
    mImageNb = attributes.imageNb;
    mStyle = attributes.style;
    mReverse = attributes.reverse;
    mCircular = attributes.circular;
    mFaderCursorSize = attributes.faderCursorSize;
    mFineTune = attributes.fineTune;
    mDiscreteValueOffset = attributes.discreteValueOffset;
    mOrigin = attributes.origin;
    mShowGhost = attributes.showGhost;
    mShiftPx = attributes.shiftPx;
    mFollowMouse = attributes.followMouse;
    const float inner = attributes.innerWidth;
    // A width outside 0 to 1, or one that is not a number, falls back to the full breadth: 1.5
    // becomes 1, while 0.5 is kept.
    mInnerWidth = (inner > 1.0f || inner < 0.0f || std::isnan(inner)) ? 1.0f : inner;
    SetClickOnMouseDown(true);
    if (mStyle == kDraggableText) {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mTextEditor = std::make_unique<juce::TextEditor>(juce::String(), static_cast<juce::juce_wchar>(0));
        // The field takes at most six characters from this set, so "-12.34" just fits.
        mTextEditor->setInputRestrictions(6, "-0.123456789");
        mTextEditor->setSelectAllWhenFocused(true);
        mTextEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        mTextEditor->setColour(juce::TextEditor::highlightColourId, juce::Colour(255, 153, 0).withAlpha(0.4f));
        mTextEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000u));
        addChildComponent(*mTextEditor);
    }

    IParameterController* controller = GetParameterController(0);
    // mNbItems receives a count only for a discrete parameter, and the rest of the class tests it
    // to tell discrete from continuous. An offset shifts item numbers, so it is refused where
    // there are no items.
    if (controller->IsDiscrete())
        mNbItems = static_cast<float>(controller->GetNbItems());
    else if (attributes.discreteValueOffset != 0)
        throw CException("The slider attribute discrete-value-offset can be used only for discrete parameters.",
                         kLocation, 118);
    mMapping = controller->GetMapping();
    const float v = controller->GetValue();
    mGuiOldValueNormalized = mReverse ? 1.0f - v : v;
    mFineResidue = PotardMappingUtils::FineResidue(mMapping, mMapping.FromNormalized(v));
    // Sets mCurrentFrame from the initial value; SetSizeFromImage later asks for that frame when
    // the image is a strip.
    UpdateViewFromModel(0);
    RegisterSignal<void(double, double)>(kValueScaledChanged, e_void_double_double, &mValueScaledChanged);
    if (attributes.hasMapping)
        mMapping = attributes.mapping;
    // The fine precision has an effect only together with the normal one. A precision of 1 without
    // a fine value gives 1 for both; a fine value on its own is ignored.
    if (attributes.precision != -1) {
        mMapping.mPrecision = attributes.precision;
        mMapping.mFinePrecision = attributes.precisionFineTune != -1 ? attributes.precisionFineTune
                                                                     : attributes.precision;
    }
    if (attributes.resetMs != -1)
        mTimerReset.SetResetMs(attributes.resetMs);
}

Slider::~Slider()
{
    // A slider destroyed while its typing field is open must leave the modal state first, and the
    // reset timer is stopped so that it cannot fire on a dying slider.
    if (isCurrentlyModal(false))
        exitModalState(0);
    mTimerReset.stopTimer();
    mValueScaledChanged.disconnect_all_slots();
}

void Slider::UpdateAfterChildrenLoading()
{
    // One focus colour is enough to recolour the field here. Without a focused background,
    // highlighted text takes the slider's normal background colour.
    if (mTextEditor != nullptr && (mFocusedBgColour != kNoColour || mFocusedBorderColour != kNoColour)) {
        mTextEditor->setColour(juce::TextEditor::highlightedTextColourId,
                               mFocusedBgColour != kNoColour ? mFocusedBgColour : GetBackgroundColour());
        mTextEditor->setColour(juce::TextEditor::outlineColourId, mFocusedBorderColour);
        mTextEditor->setColour(juce::TextEditor::highlightColourId, mFocusedBorderColour);
        mTextEditor->setColour(juce::TextEditor::textColourId, GetTextColour());
    }
    if (mTextEditor != nullptr)
        mTextEditor->setFont(GetScaledFont());
    // Remembers the height the slider was loaded with. mouseDown and PaintCursor divide the
    // current height by it to scale pixel sizes from the description.
    mReferenceHeight = getHeight();
}

void Slider::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    if (mTextEditor == nullptr)
        return;
    mTextEditor->setBoundsInset(juce::BorderSize<int>());
    const juce::Font font = GetScaledFont();
    // Caps the font so that the text fits the field: a field 12 high limits a font of 20 to 14. A
    // smaller font is left alone.
    mTextEditor->setFont(font.withHeight(std::min(static_cast<float>(mTextEditor->getHeight() + 2), font.getHeight())));
}

// ---- Typing field -------------------------------------------------------------------------------

void Slider::ShowTextEditor(bool show)
{
    if (mTextEditor == nullptr)
        return;
    if (!show) {
        CloseTextEditor();
        return;
    }
    if (mFocusedBgColour != kNoColour)
        mTextEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBgColour);
    mTextEditor->setText(juce::String::fromUTF8(GetParamValueAsString(0).c_str()), true);
    mTextEditor->setVisible(true);
    // JUCE keeps a listener only once in its list, so opening the field again adds no second
    // callback.
    mTextEditor->addListener(this);
    // While the slider is modal, a click elsewhere arrives at inputAttemptWhenModal, which closes
    // the field. The slider passes false so as not to take the keyboard focus itself: the field
    // takes it next, and must already be visible to do so.
    if (!isCurrentlyModal(false))
        enterModalState(false);
    mTextEditor->grabKeyboardFocus();
    mTextEditor->setCaretVisible(true);
}

// Closes the field without writing a value; Return writes first and then calls this. Hiding the
// field can take its focus away and bring a second call, so the modal state is ended only if it is
// still active.
void Slider::CloseTextEditor()
{
    if (mTextEditor == nullptr)
        return;
    if (mFocusedBgColour != kNoColour)
        mTextEditor->setColour(juce::TextEditor::backgroundColourId, GetBackgroundColour());
    if (isCurrentlyModal(false))
        exitModalState(0);
    mTextEditor->setVisible(false);
    mTextEditor->setCaretVisible(false);
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mTextEditor == nullptr)
        return;
    const std::string text = mTextEditor->getText().toStdString();
    // The field admits texts that are no number ("", "-", "1-2"): those close it without a change.
    char* end = nullptr;
    if (mNbItems > 0) {
        const long typed = std::strtol(text.c_str(), &end, 10);
        if (end != text.c_str()) {
            // The typed number includes the offset shown to the user, so it is taken off again.
            // With 9 items and an offset of 1, typing 5 gives index 4 and the position 4 / 8 =
            // 0.5. Numbers below the first item become index 0, and those past the last are cut to
            // 1.
            const long index = std::max(0L, typed - mDiscreteValueOffset);
            float u = mNbItems - 1.0f != 0.0f ? static_cast<float>(index) / (mNbItems - 1.0f) : 0.0f;
            u = std::min(u, 1.0f);
            WriteTypedValue(u);
        }
    } else {
        // The number the field shows is in the C form (a decimal point), so it is read that way
        // whatever the process's locale.
        float typed = 0.0f;
        const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), typed);
        if (read.ec == std::errc() && std::isfinite(typed)) {
            const float a = std::clamp(mMapping.ToNormalized(typed), 0.0f, 1.0f);
            // The field shows the parameter's own value, not the reversed position. It is flipped
            // here because SetNormalizedValueFromGui flips it back: with mReverse, 0.3 is passed
            // as 0.7 and written as 0.3.
            WriteTypedValue(mReverse ? 1.0f - a : a);
        }
    }
    CloseTextEditor();
}

void Slider::WriteTypedValue(float value)
{
    // A typed value is one edit gesture of its own, like a click.
    const EditGesture gesture = BeginEditGesture(GetParameterController(0));
    SetNormalizedValueFromGui(&value);
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&) { CloseTextEditor(); }
void Slider::textEditorFocusLost(juce::TextEditor&) { CloseTextEditor(); }

void Slider::inputAttemptWhenModal()
{
    if (mTextEditor != nullptr && mTextEditor->isVisible())
        CloseTextEditor();
}

// ---- State --------------------------------------------------------------------------------------

std::map<std::string, std::string> Slider::GetStateProperties()
{
    std::map<std::string, std::string> properties = SmartComponent::GetStateProperties();
    // Saves the controller's normalized value, not the reversed position; SetStateProperties
    // restores it the same way.
    properties["slidervalue"] = NumberText::Fixed(static_cast<double>(GetParameterController(0)->GetValue()));
    return properties;
}

// Restores the base properties first, then the value. A false result for a missing or unreadable
// value therefore still leaves the base properties applied.
bool Slider::SetStateProperties(const std::map<std::string, std::string>& properties)
{
    if (!SmartComponent::SetStateProperties(properties))
        return false;
    const auto found = properties.find("slidervalue");
    if (found == properties.end())
        return false;
    // A text that holds no number restores nothing.
    float value = 0.0f;
    // If the text as a whole is not a number, a number at its start is enough. When nothing was
    // read, `end` still points at the start of the text.
    if (!NumberText::ReadWholeOrCommaDecimal(found->second, value)) {
        const char* end = nullptr;
        value = NumberText::ReadLeadingFloat(found->second.c_str(), &end);
        if (end == found->second.c_str())
            return false;
    }
    // This must come before the clamp, because std::clamp returns a NaN unchanged.
    if (!std::isfinite(value))
        return false;
    SetParamValue(std::clamp(value, 0.0f, 1.0f), false);
    return true;
}

// Fills in only the sides that are not yet positive: a width of 40 and a height of 0 with a 60 by
// 80 picture give 40 by 80. For a strip, the size of a single frame is used and not that of the
// whole strip.
void Slider::SetSizeFromImage(const std::string& key)
{
    const juce::Image image = mImageNb <= 1 ? (GetImage(key) != nullptr ? *GetImage(key) : juce::Image())
                                            : GetImageFrame(key, static_cast<std::uint32_t>(mCurrentFrame));
    if (!image.isValid())
        return;
    setSize(getWidth() > 0 ? getWidth() : image.getWidth(), getHeight() > 0 ? getHeight() : image.getHeight());
}

// Makes the transparent parts of a knob or vertical fader picture let the mouse through; other
// styles, and sliders without a usable picture, react over their whole area.
bool Slider::hitTest(int x, int y)
{
    if (IsAlphaHitTestOff() || (mStyle != kRotaryKnob && mStyle != kVerticalFader))
        return true;
    const juce::Image frame = Frame(mCurrentFrame);
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Converts from slider to picture pixels: with a frame 100 wide on a slider 50 wide, x = 10
    // looks at column 20. An alpha of 64 out of 255, about a quarter, is enough to count as a hit.
    const int px = static_cast<int>(static_cast<double>(x) * frame.getWidth() / getWidth());
    const int py = static_cast<int>(static_cast<double>(y) * frame.getHeight() / getHeight());
    return frame.getPixelAt(px, py).getAlpha() >= 64;
}

// ---- Value model --------------------------------------------------------------------------------

int Slider::DiscreteIndex(float value, int count)
{
    if (count <= 0)
        return 0;
    // Splits 0 to 1 into equal steps, and the cap puts 1.0 in the last one: with 5 steps, 0.5
    // gives 2 and 1.0 gives 4, not 5. The value is expected in that range, as a negative one is
    // not caught. Image frames and list items both use this.
    return std::min(static_cast<int>(static_cast<float>(count) * value), count - 1);
}

// Gives the value as the user sees it, with 1 minus the parameter when the slider is reversed.
// Painting and dragging work in this direction, while the controller and mMapping work in the
// parameter's own.
float Slider::GetSliderValue()
{
    const float v = GetParameterController(0)->GetValue();
    return mReverse ? 1.0f - v : v;
}

bool Slider::IsHorizontal() const
{
    return mStyle == kHorizontalFader || mStyle == kHorizontalBar || mStyle == kHorizontalFaderAndBar;
}

// The common way in for clicks, drags, typed values and resets. It expects the position as seen on
// the slider and turns it into the parameter's direction before rounding and writing.
void Slider::SetNormalizedValueFromGui(float* value)
{
    float a = mReverse ? 1.0f - *value : *value;
    if (mNbItems > 0) {
        const int count = static_cast<int>(mNbItems);
        const int index = DiscreteIndex(a, count);
        // Snaps to the exact value of an item: with 5 items, 0.7 gives index 3 and so 3 / 4 =
        // 0.75. A single item gives 0, which avoids dividing by zero.
        a = count > 1 ? static_cast<float>(index) / (mNbItems - 1.0f) : 0.0f;
    } else if (mMapping.mPrecision != -1) {
        const float x = mMapping.FromNormalized(a);
        // Rounds by writing the value as text and reading it back, so the parameter gets what the
        // display shows. In fine mode the fine text is used instead. Otherwise the residue kept
        // from the press is added, so a coarse drag does not lose an earlier fine setting: a
        // coarse 3.2 with a residue of 0.04 becomes 3.24.
        float t = PotardMappingUtils::ReadFormattedValue(PotardMappingUtils::FormatValue(mMapping, x, false));
        if (mFineMode)
            t = PotardMappingUtils::ReadFormattedValue(PotardMappingUtils::FormatValue(mMapping, x, true));
        else if (mFineResidue != 0.0f)
            t += mFineResidue;
        a = mMapping.ToNormalized(t);
    }
    SetParamValue(a, true);
    const std::uint32_t id = GetParameterController(0)->GetParamId();
    // Both signals carry the rounded value in the parameter's direction: the first as the
    // parameter id and the mapped value, the second as the id and the normalized value.
    mValueScaledChanged(static_cast<double>(id), static_cast<double>(mMapping.FromNormalized(a)));
    mValueWithIdSignal(static_cast<int>(id), a);
}

// Returns how many pixels of dragging cover the whole range; a larger number means finer control.
// It also sets mFineMode, which SetNormalizedValueFromGui reads, so mouseDrag must call it before
// writing.
float Slider::GetMouseDragSensitivity(const juce::MouseEvent& event)
{
    mFineMode = false;
    // Returning the slider's own length keeps the value level with the mouse. This comes before
    // the fine-tune test, so such sliders have no fine mode.
    if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
        return static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    // In JUCE's raw flags this mask matches Ctrl or the right button. The whole range then takes
    // 4000 pixels instead of 250, so 40 pixels move the value by 0.01.
    if (mFineTune && (event.mods.getRawFlags() & 0x22) != 0) {
        mFineMode = true;
        return 4000.0f;
    }
    if (mNbItems > 0 && mStyle == kVerticalFader)
        return 2.0f * static_cast<float>(getHeight());
    return 250.0f;
}

std::string Slider::GetParamValueAsString(std::uint32_t)
{
    IParameterController* controller = GetParameterController(0);
    // Item numbers follow the direction seen on the slider and include the offset, which
    // textEditorReturnKeyPressed takes off again. Continuous values are shown in the parameter's
    // direction.
    if (mNbItems > 0)
        return std::to_string(DiscreteIndex(GetSliderValue(), controller->GetNbItems()) + mDiscreteValueOffset);
    const float x = mMapping.FromNormalized(controller->GetValue());
    // The finer format is used only when the value has something the normal precision would hide.
    return PotardMappingUtils::FormatValue(mMapping, x, PotardMappingUtils::FineResidue(mMapping, x) != 0.0f);
}

// Brings the view up to date after the parameter changed, repainting a filmstrip only when another
// frame is due.
void Slider::UpdateViewFromModel(std::uint32_t)
{
    const float s = GetSliderValue();
    if (mStyle != kDraggableText) {
        // Without a frame count the picture or band moves with the value itself, so each update
        // needs a repaint.
        if (mImageNb == 0) {
            mCurrentFrame = 1;
            repaint();
            return;
        }
        // Frames count from 1: with 128 frames, 0.5 gives index 64 and so frame 65. Small changes
        // that stay within one frame end here without repainting.
        const int frame = DiscreteIndex(s, mImageNb) + 1;
        if (frame == mCurrentFrame)
            return;
        mCurrentFrame = frame;
        repaint();
        return;
    }
    // For a discrete parameter the text is the name of the current item. The index is checked
    // against the list of names, which may be shorter than the item count.
    if (mNbItems != -1.0f) {
        IParameterController* controller = GetParameterController(0);
        const std::vector<std::string> items = controller->GetItemNames();
        const int index = DiscreteIndex(s, controller->GetNbItems());
        if (index >= 0 && index < static_cast<int>(items.size()) && items[static_cast<std::size_t>(index)] != GetText())
            SetText(items[static_cast<std::size_t>(index)]);
    }
    repaint();
}

void Slider::OnSecondaryValue(std::uint32_t, float value)
{
    if (!mShowGhost)
        return;
    mGhostValue = value;
    // A negative value means there is no ghost: the paint methods draw one only from 0 upwards.
    // Draggable text has no ghost to draw.
    if (value < 0.0f || mStyle == kDraggableText)
        return;
    const int frame = mImageNb == 0 ? 1 : DiscreteIndex(value, mImageNb) + 1;
    if (frame != mGhostFrame) {
        mGhostFrame = frame;
        repaint();
    }
}

// ---- Mouse --------------------------------------------------------------------------------------

void Slider::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    IParameterController* controller = GetParameterController(0);
    // The gesture opens before the first possible write and stays open until mouseUp, so the jump
    // and the drag belong to one edit.
    mDragGesture = BeginEditGesture(controller);
    // Taken before any jump, from the value the parameter has at the press; later coarse writes
    // add it back.
    mFineResidue = PotardMappingUtils::FineResidue(mMapping, mMapping.FromNormalized(controller->GetValue()));
    controller->NotifyMouseDown(event.mods.isRightButtonDown());
    if (IsMidiLearnHighlighted())
        return;
    const int reference = mReferenceHeight > 0 ? mReferenceHeight : getHeight();
    // Scales the cursor size with the slider: a size of 20 at twice the reference height is 40
    // pixels.
    const float cursor = reference > 0 ? static_cast<float>(getHeight()) / static_cast<float>(reference) *
                                             static_cast<float>(mFaderCursorSize)
                                       : 0.0f;
    bool jumps = false;
    float n = 0.0f;
    double extent = 1.0;
    switch (mStyle) {
    case kVerticalFader:
    case kVerticalBar:
    case kVerticalFaderAndBar:
    case kDraggableIcon:
        jumps = getHeight() > 0;
        // The y axis points down, so the top is 1 and the bottom 0: in a slider 200 high, a press
        // at y = 50 gives 0.75.
        n = jumps ? std::clamp(1.0f - static_cast<float>(event.y) / static_cast<float>(getHeight()), 0.0f, 1.0f) : 0;
        extent = getHeight();
        break;
    case kHorizontalFader:
    case kHorizontalBar:
    case kHorizontalFaderAndBar:
        jumps = getWidth() > 0;
        n = jumps ? static_cast<float>(event.x) / static_cast<float>(getWidth()) : 0.0f;
        extent = getWidth();
        break;
    // Knobs and draggable text do not jump to the pressed point; they react only to the distance
    // dragged.
    default:
        break;
    }
    if (jumps) {
        const double distance = std::fabs(static_cast<double>(n) - static_cast<double>(GetSliderValue()));
        // When jumps are limited to presses outside the cursor, the distance is compared with half
        // the cursor as a share of the length. A 20-pixel cursor on a length of 200 allows 0.05
        // before the slider jumps.
        if (!mJumpOnlyOutsideCursor || (cursor > 0.0f && distance > cursor * 0.5 / extent))
            SetNormalizedValueFromGui(&n);
    }
    // Read back after the jump, so the drag starts from the value actually stored, rounding
    // included.
    mGuiOldValueNormalized = GetSliderValue();
    SmartComponent::mouseDown(event);
}

void Slider::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (!mDragDisabled && !IsMidiLearnHighlighted()) {
        const float sensitivity = GetMouseDragSensitivity(event);
        // Moving up must raise the value although y grows downwards, hence the minus sign.
        const int offset = IsHorizontal() ? event.getDistanceFromDragStartX() : -event.getDistanceFromDragStartY();
        const float diff = static_cast<float>(static_cast<double>(offset) / static_cast<double>(sensitivity));
        // Measured from the value at the press and not from the last write, so the rounding of one
        // step does not add up over the drag. At 250 pixels for the range, 50 pixels up from 0.5
        // gives 0.7.
        float value = mGuiOldValueNormalized + diff;
        // A circular slider wraps round instead of stopping: 1.2 becomes 0.2 and -0.3 becomes 0.7.
        // Exactly 1.0 is left as it is.
        if (mCircular) {
            if (value > 1.0f)
                value = std::fmod(value, 1.0f);
            else if (value < 0.0f)
                value = 1.0f - std::fmod(-value, 1.0f);
        }
        value = std::clamp(value, 0.0f, 1.0f);
        SetNormalizedValueFromGui(&value);
        if (CLog::Instance()->IsEnabled("gui_event", 2))
            CLog::Instance()->Log("gui_event", 2, "Slider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
                                  " - mParamFloatValue=", GetSliderValue(), "\n[LOG] ## sensitivity = ", sensitivity,
                                  "\n[LOG] ## mouseDiff = ", diff, "\n[LOG] ## offset = ", offset);
    }
    SmartComponent::mouseDrag(event);
}

void Slider::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Closes the edit opened by mouseDown before the base class and the reset timer run, so what
    // they do is not part of the drag.
    mDragGesture.End();
    SmartComponent::mouseUp(event);
    mTimerReset.Start();
}

void Slider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (IsMidiLearnHighlighted())
        return;
    IParameterController* controller = GetParameterController(0);
    // Draggable text opens its typing field when the parameter has no reset, or when the
    // type-value attribute asks for typing. In other cases a double click resets a parameter that
    // can be reset.
    if (mStyle == kDraggableText && (!controller->IsResetable() || mTypeValue)) {
        if (isEnabled()) {
            ShowTextEditor(true);
            SmartComponent::mouseDoubleClick(event);
        }
        return;
    }
    if (controller->IsResetable()) {
        float u = controller->GetDefaultValue();
        // With Ctrl held the current value is kept and not reset. Clearing the fine mode and the
        // residue makes the write below round it to the normal precision.
        if (event.mods.isCtrlDown()) {
            mFineMode = false;
            mFineResidue = 0.0f;
            u = controller->GetValue();
        }
        // Flipped here because SetNormalizedValueFromGui flips it back, so the parameter ends up
        // with u or its rounded form.
        float s = mReverse ? 1.0f - u : u;
        SetNormalizedValueFromGui(&s);
    }
    SmartComponent::mouseDoubleClick(event);
}

// ---- Drawing ------------------------------------------------------------------------------------

juce::Image Slider::Frame(int frame)
{
    if (mImageNb >= 2)
        return GetImageFrame(SliderNames::kImage, static_cast<std::uint32_t>(frame));
    juce::Image* image = GetImage(SliderNames::kImage);
    return image != nullptr ? *image : juce::Image();
}

// On true, the callers fill their shape once more with the brush then set in the graphics, without
// choosing a colour themselves. It has to be called after the normal drawing.
bool Slider::OverlayPass(juce::Graphics& g)
{
    MidiAssignable* overlay = FindBindingMidiAssignable(0);
    return overlay != nullptr && overlay->Paint(g);
}

void Slider::PaintSmartComponent(juce::Graphics& g)
{
    const float s = GetSliderValue();
    switch (mStyle) {
    case kRotaryKnob:
        PaintKnob(g, s);
        break;
    case kVerticalFader:
    case kHorizontalFader:
        PaintCursor(g, s);
        break;
    case kVerticalBar:
    case kVerticalFaderAndBar:
        PaintVerticalBar(g, s);
        break;
    case kHorizontalBar:
    case kHorizontalFaderAndBar:
        PaintHorizontalBar(g, s);
        break;
    case kDraggableText:
        PaintText(g);
        break;
    case kDraggableIcon:
        PaintIconBand(g, s);
        break;
    }
}

// Draws the current frame with its tints on top, or a plain band if there is no usable frame.
// PaintCursor also comes here for faders whose picture is a filmstrip.
void Slider::PaintKnob(juce::Graphics& g, float s)
{
    const int w = getWidth(), h = getHeight();
    const juce::Image frame = Frame(mCurrentFrame);
    if (frame.isValid() && mImageNb >= 1) {
        // With `fill` true, JUCE uses only the picture's alpha as a mask and fills it with the
        // current brush, so a tint follows the outline of the knob.
        const auto draw = [&](const juce::Image& image, bool fill) {
            g.drawImage(image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight(), fill);
        };
        draw(frame, false);
        if (OverlayPass(g))
            draw(frame, true);
        if (mShowGhost && mGhostValue >= 0.0f) {
            const juce::Image ghost = Frame(mGhostFrame);
            if (ghost.isValid()) {
                // Drawn without `fill`, the ghost keeps its own pixels; only the opacity of this
                // colour matters, and it makes the ghost at most half visible.
                g.setColour(GetBackgroundColour().withAlpha(0.5f));
                draw(ghost, false);
            }
        }
        if (isEnabled() && isMouseOver(false) && GetHoverColour().getAlpha() > 0) {
            g.setColour(GetHoverColour());
            draw(frame, true);
        }
        // A transparent tint changes no pixel: it is not drawn (an OpenGL renderer would still
        // turn the frame's alpha into a mask and fill it).
        g.setColour(GetForegroundColour());
        if (GetForegroundColour().getAlpha() > 0)
            draw(frame, true);
        if (!isEnabled() && GetDisableColour().getAlpha() > 0) {
            g.setColour(GetDisableColour());
            draw(frame, true);
        }
        return;
    }
    // No strip: a band from the origin to the value.
    const int yv = static_cast<int>((1.0f - s) * static_cast<float>(h));
    // The origin is measured from the top here. At a height of 100 with s = 0.25 and an origin of
    // 0.5, the band runs from y = 50 to 75. When value and origin meet, one pixel remains so that
    // the mark does not vanish.
    const int yo = static_cast<int>(static_cast<float>(h) * mOrigin);
    const juce::Rectangle<int> band(0, std::min(yv, yo), w, std::max(std::abs(yo - yv), 1));
    g.setColour(GetBackgroundColour());
    g.fillRect(band);
    if (GetForegroundColour() != kNoColour) {
        if (HasGradient())
            g.setGradientFill(juce::ColourGradient(GetForegroundColour(), 0.0f, static_cast<float>(yv), kNoColour, 0.0f,
                                                   static_cast<float>(yo), false));
        else
            g.setColour(GetForegroundColour());
        g.fillRect(band);
    }
    DrawBorder(g);
}

void Slider::PaintCursor(juce::Graphics& g, float s)
{
    juce::Image* image = GetImage(SliderNames::kImage);
    // A frame count means the picture is a filmstrip of the whole fader, and without a picture
    // there is no cursor to move; PaintKnob handles both.
    if (mImageNb > 0 || image == nullptr || !image->isValid()) {
        PaintKnob(g, s);
        return;
    }
    const int w = getWidth(), h = getHeight();
    const int iw = image->getWidth(), ih = image->getHeight();
    const bool horizontal = IsHorizontal();
    int x = 0, y = 0, cw = w, ch = h;
    if (horizontal) {
        ch = h;
        // The cursor fills the slider's height and keeps the picture's proportions; what is left
        // of the width is its travel.
        cw = static_cast<int>(static_cast<float>(iw) * static_cast<float>(h) / static_cast<float>(ih));
        x = static_cast<int>(static_cast<float>(w - cw) * s);
    } else {
        cw = w;
        // The same for a vertical fader: a 20 by 10 picture on a slider of 40 by 200 is drawn 40
        // by 20, and at s = 0.75 its top is at 180 * 0.25 = 45.
        ch = static_cast<int>(static_cast<float>(ih) * static_cast<float>(w) / static_cast<float>(iw));
        y = static_cast<int>(static_cast<float>(h - ch) * (1.0f - s));
        // Lets the cursor drift sideways as it moves. A shift of 8 at twice the reference height
        // becomes 16, so a slider 40 wide gets a cursor 24 wide, whose x goes from 0 at s = 0 to
        // 16 at s = 1. A negative shift runs the other way.
        if (mShiftPx != 0) {
            const int reference = mReferenceHeight > 0 ? mReferenceHeight : h;
            const int shift = std::abs(static_cast<int>(static_cast<float>(mShiftPx) * static_cast<float>(h) /
                                                        static_cast<float>(reference)));
            cw = w - shift;
            x = static_cast<int>(static_cast<float>(shift) * (mShiftPx > 0 ? s : 1.0f - s));
        }
    }
    const auto draw = [&](int dx, int dy, bool fill) {
        g.drawImage(*image, dx, dy, cw, ch, 0, 0, iw, ih, fill);
    };
    draw(x, y, false);
    if (OverlayPass(g))
        draw(x, y, true);
    if (mShowGhost && mGhostValue >= 0.0f && mGhostValue != s) {
        g.setColour(GetBackgroundColour().withAlpha(0.5f));
        if (horizontal)
            draw(static_cast<int>(static_cast<float>(w - cw) * mGhostValue), y, false);
        else
            draw(x, static_cast<int>(static_cast<float>(h - ch) * (1.0f - mGhostValue)), false);
    }
    if (isEnabled() && isMouseOver(false) && GetHoverColour().getAlpha() > 0) {
        g.setColour(GetHoverColour());
        draw(x, y, true);
    }
}

namespace {

/** The ghost colour of bars: the fg colour at half alpha, made contrasting by 0.1. */
juce::Colour GhostColour(juce::Colour foreground) { return foreground.withAlpha(0.5f).contrasting(0.1f); }

/** The band across a bar: (margin, breadth) for `inner` of `size`. */
std::pair<int, int> InnerBand(int size, float inner)
{
    if (inner >= 1.0f)
        return {0, size};
    // Rounds the breadth up and centres it: a size of 11 with 0.5 gives a breadth of 6 and a
    // margin of 2. The margin rounds down, so an odd rest leaves the extra pixel on the far side.
    const int breadth = static_cast<int>(std::ceil(static_cast<float>(size) * inner));
    return {(size - breadth) / 2, breadth};
}

} // namespace

void Slider::PaintVerticalBar(juce::Graphics& g, float s)
{
    const int w = getWidth(), h = getHeight();
    const auto [m, bw] = InnerBand(w, mInnerWidth);
    g.saveState();
    g.setColour(GetBackgroundColour());
    g.fillRect(m, 0, bw, h);
    const int bh = static_cast<int>(static_cast<float>(h) * s);
    const int top = h - bh;
    juce::Image* image = GetImage(SliderNames::kImage);
    if (image != nullptr && image->isValid() && mImageNb <= 1 && mStyle == kVerticalBar) {
        // The picture is squeezed into the filled part, so it grows with the value instead of
        // being uncovered by it.
        g.drawImage(*image, m, top, bw, bh, 0, 0, image->getWidth(), image->getHeight());
        if (OverlayPass(g))
            g.drawImage(*image, m, top, w, h, 0, 0, image->getWidth(), image->getHeight(), true);
    } else {
        g.setColour(GetForegroundColour());
        g.fillRect(m, top, bw, bh);
        if (OverlayPass(g))
            g.fillRect(m, top, bw, bh);
        if (mStyle == kVerticalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != s) {
            g.setColour(GhostColour(GetForegroundColour()));
            const int gh = static_cast<int>(static_cast<float>(h) * mGhostValue);
            const int gtop = h - gh;
            // A ghost below the value is painted over the bar from its own top down; one above it
            // covers only the piece beyond the bar. With a height of 100 and s = 0.6, a ghost of
            // 0.3 fills y = 70 to 100 and one of 0.8 fills 20 to 40.
            if (gtop > top)
                g.fillRect(m, gtop, bw, gh);
            else
                g.fillRect(m, gtop, bw, top - gtop);
        }
    }
    // Restored before the cursor is drawn, because JUCE draws pictures with the opacity of the
    // current colour, and a translucent bar colour would fade the cursor.
    g.restoreState();
    if (mStyle == kVerticalFaderAndBar)
        PaintCursor(g, s);
}

void Slider::PaintHorizontalBar(juce::Graphics& g, float s)
{
    const int w = getWidth(), h = getHeight();
    const int t = static_cast<int>(static_cast<float>(w) * s);
    const auto [m, bh] = InnerBand(h, mInnerWidth);
    g.saveState();
    g.setColour(GetBackgroundColour());
    g.fillRect(0, m, w, bh);
    // The fill runs between the origin and the value, on whichever side the value lies: at a width
    // of 200 with an origin of 0.5, s = 0.25 fills x = 50 to 100. An origin of 0 gives an ordinary
    // bar from the left edge.
    const int o = static_cast<int>(static_cast<float>(w) * mOrigin);
    juce::Image* image = GetImage(SliderNames::kImage);
    if (image != nullptr && image->isValid() && mImageNb <= 1 && mStyle == kHorizontalBar) {
        g.drawImage(*image, 0, m, t, bh, 0, 0, image->getWidth(), image->getHeight());
        if (OverlayPass(g))
            g.drawImage(*image, 0, m, w, h, 0, 0, image->getWidth(), image->getHeight(), true);
    } else {
        const int x0 = std::min(t, o);
        const int bw = std::abs(t - o);
        g.setColour(GetForegroundColour());
        g.fillRect(x0, m, bw, bh);
        if (OverlayPass(g))
            g.fillRect(x0, m, bw, bh);
        if (mStyle == kHorizontalBar && mShowGhost && mGhostValue >= 0.0f && mGhostValue != s) {
            g.setColour(GhostColour(GetForegroundColour()));
            const int gx = static_cast<int>(static_cast<float>(w) * mGhostValue);
            // The ghost is measured from the left edge and not from the origin: up to its own
            // position when it is below the value, otherwise only from the value onwards.
            if (gx < t)
                g.fillRect(0, m, gx, bh);
            else
                g.fillRect(t, m, gx - t, bh);
        }
    }
    g.restoreState();
    if (mStyle == kHorizontalFaderAndBar)
        PaintCursor(g, s);
}

void Slider::PaintText(juce::Graphics& g)
{
    DrawBackground(g, false, kNoColour);
    g.setColour(GetTextColour());
    g.setFont(GetScaledFont());
    // A discrete parameter shows the item name that UpdateViewFromModel stored as the text; a
    // continuous one is formatted anew at each paint.
    const std::string text = mNbItems != -1.0f ? GetText() : GetParamValueAsString(0);
    g.drawFittedText(juce::String::fromUTF8(text.c_str()), 0, 0, getWidth(), getHeight(), GetJustification(), 1, 0.0f);
    if (OverlayPass(g))
        g.fillRect(0, 0, getWidth(), getHeight());
}

void Slider::PaintIconBand(juce::Graphics& g, float s)
{
    const int w = getWidth(), h = getHeight();
    const juce::Font font = GetScaledFont();
    const float fh = font.getHeight();
    const int yv = static_cast<int>((1.0f - s) * static_cast<float>(h));
    const int yo = static_cast<int>(static_cast<float>(h) * mOrigin);
    const auto [bx, bw] = InnerBand(w, mInnerWidth);
    g.setColour(GetBackgroundColour());
    g.fillRect(0, 0, w, h);
    if (GetForegroundColour() != kNoColour) {
        g.setColour(GetForegroundColour());
        // The band spans from the origin to the value and is at least one pixel high, so it stays
        // visible when the two meet.
        g.fillRect(bx, std::min(yv, yo), bw, std::max(std::abs(yo - yv), 1));
    }
    g.setColour(GetTextColour());
    g.setFont(font);
    // Centres the text on the value's line: with a font 20 high and the line at y = 60, the text
    // box starts at 50. It therefore moves up and down with the value.
    g.drawText(juce::String::fromUTF8(GetText().c_str()), 0, yv - static_cast<int>(fh * 0.5f), std::min(w, h),
               static_cast<int>(fh), GetJustification(), false);
}

} // namespace Velmora::JuceVelmoraLib
