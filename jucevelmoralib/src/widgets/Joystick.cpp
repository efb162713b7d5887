/*
 * Shows two parameters as one picture out of a square grid of frames and edits both with a single
 * drag. Create reads the attributes, constructs the joystick, which picks its first frame from the
 * controllers, and then loads the strip and takes the size from that frame. A drag writes both
 * parameters starting from the values held at the press. Display goes the other way:
 * UpdateViewFromModel turns the two values into a frame number and repaints when it differs. The
 * edit gesture opened in mouseDown covers both parameters and is ended in mouseUp.
 */
#include "jucevelmoralib/src/widgets/Joystick.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/Joystick";
constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::Joystick::Create";
// The angles are 45 degrees in radians. The two pairs undo each other: opposite angles, and scales
// of 1/sqrt(2) and sqrt(2) whose product is 1. Changing one pair alone would break that.
constexpr float kGridAngle = -0.78537899f;
constexpr float kViewAngle = 0.78537899f;
constexpr float kGridScale = 0.70710677f;
constexpr float kViewScale = 1.41421354f;

const std::string kElementJoystick = "joystick";
const std::string kAttrImage = "image";
const std::string kAttrImageNb = "image-nb";
const std::string kAttrMapping = "mapping";
const std::string kAttrMappingMin = "mapping-min";
const std::string kAttrMappingMax = "mapping-max";
const std::string kAttrMappingPrecision = "mapping-precision";
const std::string kAttrRotate = "rotate";

/** (x, y) turned by `angle` and scaled by `scale` around the grid's centre. */
void Turn(float& x, float& y, float angle, float scale)
{
    // Both offsets are taken before x is overwritten, since x and y are references and the second
    // result needs the old x as well.
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    x = 0.5f + scale * (std::cos(angle) * dx - std::sin(angle) * dy);
    y = 0.5f + scale * (std::cos(angle) * dy + std::sin(angle) * dx);
}

// Maps a value from 0 to 1 to a cell index. With 10 cells, 0.37 gives 3, while 1.0 would give 10
// and is held at 9. An empty grid gives 0.
int Cell(int side, float v) { return side <= 0 ? 0 : std::min(static_cast<int>(static_cast<float>(side) * v), side - 1); }

} // namespace

void Joystick::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementJoystick,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrImage, kAttrImageNb, kAttrMapping, kAttrMappingMin, kAttrMappingMax, kAttrMappingPrecision,
                  kAttrRotate}));
}

JoystickAttribute Joystick::GetJoystickAttribute(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    JoystickAttribute attribute;
    attribute.image = reader.ConstantText(kAttrImage);
    // A count found in the file name wins over the attribute. With no image, or no count in its
    // name, image-nb is required.
    const int frames = attribute.image.empty() ? -1 : FrameCountFromFileName(attribute.image);
    if (frames >= 0) {
        attribute.frameCount = frames;
    } else {
        xml_tools::RequireAttribute(reader.Find(kAttrImageNb), kLocation, 440, kAttrImageNb);
        attribute.frameCount = reader.Integer(kAttrImageNb, 0);
    }
    // Giving one of the three mapping attributes makes both limits required; only the curve has a
    // default, linear.
    if (reader.Has(kAttrMapping) || reader.Has(kAttrMappingMin) || reader.Has(kAttrMappingMax)) {
        attribute.mappingGiven = true;
        xml_tools::RequireAttribute(reader.Find(kAttrMappingMin), kLocation, 458, kAttrMappingMin);
        xml_tools::RequireAttribute(reader.Find(kAttrMappingMax), kLocation, 459, kAttrMappingMax);
        attribute.mapping.mCurve = CreatePotardMapping(reader.Text(kAttrMapping, "linear"));
        attribute.mapping.mMin = reader.Float(kAttrMappingMin, 0.0f);
        attribute.mapping.mMax = reader.Float(kAttrMappingMax, 1.0f);
    }
    // -1 stands for no precision given, and the constructor then leaves the mappings' own
    // precision alone.
    attribute.precision = reader.Integer(kAttrMappingPrecision, -1);
    attribute.rotate = reader.Bool(kAttrRotate, false);
    return attribute;
}

Joystick* Joystick::Create(const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, title, record);
    const JoystickAttribute attribute = GetJoystickAttribute(element, builder);
    // Owned here until the end, so that a missing image frees the joystick when it throws.
    auto joystick = std::make_unique<Joystick>(title, attribute, builder, params.mIds);
    if (!attribute.image.empty()) {
        // The clamp keeps a negative count from wrapping to a huge unsigned number.
        if (!joystick->AddImageStrip("image", attribute.image, static_cast<std::uint32_t>(std::max(attribute.frameCount, 0))))
            throw CException("Can't find image " + attribute.image + " for joystick " + title, kCreateLocation, 495);
        joystick->SetSizeFromImage("image");
    }
    joystick->InitMidiAssignables(builder.GetMidiAssignmentManager(), joystick.get());
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(joystick.get(), static_cast<IViewControlled*>(joystick.get()));
    return joystick.release();
}

Joystick::Joystick(const std::string& title, const JoystickAttribute& attribute, IParameterControllerGenerator& builder,
                   const std::vector<std::uint32_t>& ids)
    : SmartComponent(title), IViewControlled(&builder, ids, this), mFrameCount(attribute.frameCount),
      mGridSide(attribute.frameCount > 0 ? static_cast<int>(std::sqrt(static_cast<double>(attribute.frameCount))) : 0),
      mIds(ids), mRotate(attribute.rotate)
{
    // The size is checked first because the code below and the later callbacks use both parameters
    // without testing for them again.
    if (ids.size() < 2)
        HARVEN_THROW("Joystick - This component needs a horizontal and a vertical parameter");
    SetClickOnMouseDown(true);
    mMappingX = Horizontal()->GetMapping();
    mMappingY = Vertical()->GetMapping();
    mHeldX = Horizontal()->GetValue();
    mHeldY = Vertical()->GetValue();
    // Sets the current frame early, as SetSizeFromImage later reads the frame with that number.
    UpdateViewFromModel(0);
    // A mapping from the description replaces those of both parameters. Precision is applied after
    // it, so it also overrides the precision of a mapping set here.
    if (attribute.mappingGiven)
        mMappingX = mMappingY = attribute.mapping;
    if (attribute.precision != -1) {
        mMappingX.mPrecision = mMappingY.mPrecision = attribute.precision;
        mMappingX.mFinePrecision = mMappingY.mFinePrecision = 1;
    }
}

// Frames are numbered from 1, row by row from the top. On a 10 x 10 grid without rotation, a
// horizontal value of 0.25 and a vertical value of 1 give column 2 and row 0, hence frame 3. The
// arguments count only when rotated; otherwise the controllers are read directly.
int Joystick::GetFrameIndex(float x, float y)
{
    const int d = mGridSide;
    int column = 0;
    int row = 0;
    if (!mRotate) {
        column = Cell(d, Horizontal()->GetValue());
        row = Cell(d, 1.0f - Vertical()->GetValue());
    } else {
        // The turn shrinks the square of values to a diamond that still fits the grid: (1, 1)
        // lands at (1, 0.5), the middle of the right edge, and (1, 0) at (0.5, 0), the middle of
        // the top.
        Turn(x, y, kGridAngle, kGridScale);
        column = Cell(d, x);
        row = Cell(d, y);
    }
    return column + d * row + 1;
}

void Joystick::ViewToValue(float& x, float& y) const
{
    if (!mRotate)
        y = 1.0f - y;
    else
        Turn(x, y, kViewAngle, kViewScale);
}

int Joystick::GetFrameHeight()
{
    // The strip's frames are cut apart when they are loaded: a frame's own height is one frame.
    const juce::Image frame = GetImageFrame("image", static_cast<std::uint32_t>(mCurrentFrame));
    return frame.isValid() ? frame.getHeight() : 0;
}

void Joystick::SetSizeFromImage(const std::string& key)
{
    if (key != "image") {
        SmartComponent::SetSizeFromImage(key);
        return;
    }
    const juce::Image frame = GetImageFrame(key, static_cast<std::uint32_t>(mCurrentFrame));
    if (!frame.isValid())
        return;
    // Only a dimension that is still zero is taken from the frame, so a width or height set
    // earlier is kept.
    setSize(getWidth() > 0 ? getWidth() : frame.getWidth(), getHeight() > 0 ? getHeight() : GetFrameHeight());
}

void Joystick::UpdateViewFromModel(std::uint32_t)
{
    // Either parameter can move the frame, so the id is ignored and both values are read. Changes
    // inside one cell, such as 0.31 to 0.38 on a 10-cell axis, cause no repaint.
    const int frame = GetFrameIndex(Horizontal()->GetValue(), Vertical()->GetValue());
    if (frame != mCurrentFrame && frame > 0) {
        mCurrentFrame = frame;
        repaint();
    }
}

std::string Joystick::GetParamValueText(std::uint32_t id)
{
    if (id == mIds[0])
        return PotardMappingUtils::FormatValue(mMappingX, mMappingX.FromNormalized(Horizontal()->GetValue()), false);
    if (id == mIds[1])
        return PotardMappingUtils::FormatValue(mMappingY, mMappingY.FromNormalized(Vertical()->GetValue()), false);
    // An id that is neither axis gets the text for 0 in the horizontal mapping.
    return PotardMappingUtils::FormatValue(mMappingX, 0.0f, false);
}

void Joystick::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Image frame = GetImageFrame("image", static_cast<std::uint32_t>(mCurrentFrame));
    if (!frame.isValid() || mFrameCount <= 0)
        return;
    const auto draw = [&](bool fill) {
        g.drawImage(frame, 0, 0, getWidth(), getHeight(), 0, 0, frame.getWidth(), frame.getHeight(), fill);
    };
    draw(false);
    MidiAssignable* overlay = FindBindingMidiAssignable(0);
    if (overlay != nullptr && overlay->Paint(g))
        draw(true);
    // The hover tint comes last, over any overlay. Passing false to isMouseOver leaves out the
    // pointer being over a child component.
    if (isEnabled() && isMouseOver(false) && GetHoverColour().getAlpha() > 0) {
        g.setColour(GetHoverColour());
        draw(true);
    }
}

void Joystick::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Opened for both parameters, because one drag can change both at once.
    mGesture = BeginEditGesture({Horizontal(), Vertical()});
    // The press makes one axis the target of MIDI learn: the vertical one with Shift.
    IParameterController* selected = event.mods.isShiftDown() ? Vertical() : Horizontal();
    const bool taken = selected->NotifyMouseDown(event.mods.isRightButtonDown());
    // A press that was taken, or that falls in MIDI learn, leaves the held values as they were.
    // The gesture is already open by then and waits for mouseUp.
    if (taken || IsMidiLearnHighlighted())
        return;
    mHeldX = Horizontal()->GetValue();
    mHeldY = Vertical()->GetValue();
    SmartComponent::mouseDown(event);
}

void Joystick::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() || IsMidiLearnHighlighted())
        return;
    const float sensitivity =
        event.mods.isRightButtonDown() || event.mods.isCtrlDown() ? kFineSensitivity : kNormalSensitivity;
    float dx = static_cast<float>(event.getDistanceFromDragStartX());
    float dy = static_cast<float>(event.getDistanceFromDragStartY());
    ViewToValue(dx, dy);
    // Each event starts again from the values held at the press and does not add to the last
    // result, so clamping and rounding errors do not build up over a drag. The sensitivity is a
    // divisor: a larger one makes the same movement change the value less.
    const float x = std::clamp(mHeldX + dx / sensitivity, 0.0f, 1.0f);
    const float y = std::clamp(mHeldY + dy / sensitivity, 0.0f, 1.0f);
    SetParamValueForId(mIds[0], x, true);
    SetParamValueForId(mIds[1], y, true);
    CLog::Instance()->Log("gui_event", 2, "Joystick::MouseDrag mGuiOldValueNormalizedX=", mHeldX,
                          " - mParamFloatValue=", Horizontal()->GetValue(), "\n[LOG] ## sensitivity = ", sensitivity,
                          "\n[LOG] ## mouseDiffX = ", dx / sensitivity, "\n[LOG] ## offsetX = ", dx);
    CLog::Instance()->Log("gui_event", 2, "Joystick::MouseDrag mGuiOldValueNormalizedY=", mHeldY,
                          " - mParamFloatValue=", Vertical()->GetValue(), "\n[LOG] ## sensitivity = ", sensitivity,
                          "\n[LOG] ## mouseDiffY = ", dy / sensitivity, "\n[LOG] ## offsetY = ", dy);
    SmartComponent::mouseDrag(event);
}

void Joystick::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mGesture.End();
    SmartComponent::mouseUp(event);
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& event)
{
    // The axes are handled as a pair: if one of them cannot be reset, the double-click leaves both
    // alone.
    if (IsMidiLearnHighlighted() || !Horizontal()->IsResetable() || !Vertical()->IsResetable())
        return;
    if (event.mods.isCtrlDown()) {
        SetParamValueForId(mIds[0], Horizontal()->GetValue(), false);
        SetParamValueForId(mIds[1], Vertical()->GetValue(), false);
    } else {
        SetParamValueForId(mIds[0], Horizontal()->GetDefaultValue() * 0.5f, true);
        SetParamValueForId(mIds[1], Vertical()->GetDefaultValue() * 0.5f, true);
    }
}

} // namespace Velmora::JuceVelmoraLib
