/*
 * Turns handle drags and incoming parameter values into four ordered key parameters and draws them
 * as a trapezoid. A press, drag or release converts the handle's x to a parameter value in
 * GetValueFromX, and SetPointValue writes it and moves the neighbours that have to follow. Drawing
 * goes the other way: GetKey reads a parameter as a key column, which places the handles and the
 * outline. Both directions depend on mEngineSpan, which chooses between the 128 MIDI keys and an
 * engine's own range, so their read and write rules must change together. mEditedPoint ties a drag
 * to the handle that was pressed.
 */
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRangeSelector.h"

#include <algorithm>
#include <cstdlib>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// These strings are constructed during static initialisation, so RegisterElements must run after
// that and not from another file's static object.
const std::string kElementKeyboardRangeSelector = "kbdrangeselector";
// The engine's key range the selector's scale shows.
const std::string kAttrFirstKey = "first-key";
const std::string kAttrLastKey = "last-key";
constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::KeyboardRangeSelector::Create";
// Key 0 is 0.0 and key 127 is 1.0, so the 128 keys are 127 steps apart.
constexpr float kKeyStep = 1.0f / 127.0f;

/** `value` limited to [low, high]: below low gives low, otherwise above high gives high (defined
    for an empty range too). */
float Limit(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

/** Points 0 and 3 sit on the bottom edge, 1 and 2 on the top. */
bool IsOuter(int point) { return point == 0 || point == 3; }
/** Points 2 and 3 stand at their key's right edge. */
bool IsUpper(int point) { return point >= 2; }

} // namespace

void KeyboardRangeSelector::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementKeyboardRangeSelector,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrFirstKey, kAttrLastKey}));
}

KeyboardRangeSelector* KeyboardRangeSelector::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                     UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    // Four keys or nothing: with fewer, every missing key would read and write the first one.
    if (params.mIds.size() < kPointCount)
        HARVEN_THROW_AT("[KeyboardRangeSelector] four key parameters required for " + name, kCreateLocation);
    auto* selector = new KeyboardRangeSelector(name, builder, params.mIds);
    // Both ends are needed to define a range; with only one of them the selector stays on the MIDI
    // keys. std::atoi gives 0 for text that is not a number.
    const rapidxml::xml_attribute<>* first = element->first_attribute(kAttrFirstKey.c_str());
    const rapidxml::xml_attribute<>* last = element->first_attribute(kAttrLastKey.c_str());
    if (first != nullptr && last != nullptr)
        selector->SetEngineKeys(std::atoi(first->value()), std::atoi(last->value()));
    return selector;
}

// The span counts steps, not keys: 24 to 120 gives 96, and KeyWidth then divides the width into 97
// columns. A reversed or single-key range gives 0, which selects the 128 MIDI keys.
void KeyboardRangeSelector::SetEngineKeys(int first, int last)
{
    mEngineFirstKey = first;
    mEngineSpan = std::max(last - first, 0);
}

KeyboardRangeSelector::KeyboardRangeSelector(const std::string& name, IParameterControllerGenerator& builder,
                                             const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this)
{
    // Cached by corner, so the index here, the handle's id and the point number in SetPointValue
    // are the same number.
    for (int i = 0; i < kPointCount; ++i)
        mRangeParamIds[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(GetParamIdFromIdx(i));
    RegisterSignal<void(int)>("kbdrange_beginedit", e_void_int, &mBeginEditSignal);
    RegisterSignal<void(int)>("kbdrange_endedit", e_void_int, &mEndEditSignal);
    // Values arriving here obey the same ordering rules as a drag, but no begin or end signal is
    // sent. Ids bound to none of the corners are ignored.
    RegisterSlot<void(int, float)>("kbdrange_updateparam", e_void_int_float, [this](int id, float value) {
        const int point = PointIndex(static_cast<std::uint32_t>(id));
        if (point != kNoPoint)
            SetPointValue(value, point);
    });
    for (int i = 0; i < kPointCount; ++i) {
        // The array owns the handles; addAndMakeVisible only links them to this component. They
        // start at the origin until ResizeSmartChildren places them.
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, 0, 0, kHandleSide);
        point->mVisibleOnlyOnHover = true;
        addAndMakeVisible(point.get());
        mRangePoints[static_cast<std::size_t>(i)] = std::move(point);
    }
}

// removeChildComponent only detaches a handle; its deletion follows when mRangePoints is
// destroyed.
KeyboardRangeSelector::~KeyboardRangeSelector()
{
    mBeginEditSignal.disconnect_all_slots();
    mEndEditSignal.disconnect_all_slots();
    for (auto& point : mRangePoints)
        removeChildComponent(point.get());
}

// Returns the first match, so a parameter shared by two corners is reported as the lower-numbered
// one.
int KeyboardRangeSelector::PointIndex(std::uint32_t id) const
{
    for (int i = 0; i < kPointCount; ++i)
        if (mRangeParamIds[static_cast<std::size_t>(i)] == id)
            return i;
    return kNoPoint;
}

int KeyboardRangeSelector::GetKey(int i)
{
    // A key parameter has 128 items; a continuous one is read on the same 128-step scale it is written in.
    IParameterController* param = GetBindingController(GetPointParamId(i));
    if (param->GetNbItems() > 0)
        return param->GetCurrentItem();
    if (mEngineSpan > 0) {
        // The engine's own reading, in its own single-precision arithmetic.
        const auto key = static_cast<int>(static_cast<float>(mEngineSpan) * param->GetValue() +
                                          static_cast<float>(mEngineFirstKey));
        // With keys 24 to 120 a value of 0.5 gives trunc(96 x 0.5 + 24) = 72, which is column 48.
        return std::clamp(key - mEngineFirstKey, 0, mEngineSpan);
    }
    return std::clamp(static_cast<int>(param->GetValue() * 127.0f + 0.5f), 0, 127);
}

// The two edges make a range of a single key one column wide instead of empty.
float KeyboardRangeSelector::GetXFromValue(int point)
{
    const float kw = KeyWidth();
    const float x = static_cast<float>(GetKey(point)) * kw;
    return IsUpper(point) ? x + kw : x;
}

// Inverse of GetXFromValue, snapped to a whole key. An upper corner's x is first moved back by one
// column, and the width is reduced by one column so that the last key's left edge maps to 1. At
// 1280 pixels a column is 10 wide: x = 600 for a lower corner and x = 610 for an upper one both
// give 600 / 1270 x 127 = key 60.
float KeyboardRangeSelector::GetValueFromX(int point, int x) const
{
    const float kw = KeyWidth();
    const int edge = IsUpper(point) ? x - static_cast<int>(kw) : x;
    const double span = static_cast<double>(getWidth()) - static_cast<double>(kw);
    const float v = span > 0.0 ? static_cast<float>(static_cast<double>(edge) / span) : 0.0f;
    if (mEngineSpan > 0) {
        const int key = std::clamp(static_cast<int>(v * static_cast<float>(mEngineSpan) + 0.5f), 0, mEngineSpan);
        // The added half key keeps the truncating read in GetKey away from a key boundary: column
        // 48 of 96 is written as 48.5 / 96 and read back as 48. The last column would exceed 1 and
        // is cut to 1, which still reads as 96.
        return std::min((static_cast<float>(key) + 0.5f) / static_cast<float>(mEngineSpan), 1.0f);
    }
    const int key = static_cast<int>(v * 127.0f + 0.5f);
    // This can lie outside 0 to 1 when x is outside the component; SetPointValue clamps it.
    return static_cast<float>(key) * kKeyStep;
}

// Returns whether the parameter changed, which SetPointValue uses to decide if neighbours move at
// all. The comparison is exact, and an unchanged value is neither signalled nor written.
bool KeyboardRangeSelector::SetParamClamped(float value, float low, float high, std::uint32_t id, bool emit)
{
    const float n = Limit(value, low, high);
    if (n == GetBindingController(id)->GetValue())
        return false;
    // The signal goes out before the write, so a listener that reads the controller during the
    // call still finds the old value.
    if (emit)
        mValueWithIdSignal(static_cast<int>(id), n);
    GetBindingController(id)->SetValue(n, true);
    return true;
}

// Keeps the four values in ascending order, provided they start that way. All four are read before
// the first write because the moves are computed from the old positions. Only the moved corner
// goes out through mValueWithIdSignal; neighbours are written directly.
void KeyboardRangeSelector::SetPointValue(float value, int point)
{
    const float v = std::clamp(value, 0.0f, 1.0f);
    const float v0 = Value(0);
    const float v1 = Value(1);
    const float v2 = Value(2);
    const float v3 = Value(3);
    switch (point) {
    case 0: {
        // An outer corner carries its inner neighbour by the same distance, which keeps the fade's
        // width until a limit is hit. From 0.2, 0.4, 0.6, 0.9, moving point 0 to 0.5 gives d =
        // 0.3: point 1 goes to 0.7 and pushes point 2 there too.
        const float d = v - v0;
        if (!SetParamClamped(v, 0.0f, v3, GetPointParamId(0), true))
            return;
        const float p = Limit(v1 + d, 0.0f, v3);
        if (p != v1) {
            Write(1, p);
            if (p > Value(2))
                Write(2, p);
        }
        break;
    }
    case 1: {
        // An inner corner moves between the outer ones without moving them, so its fade changes
        // width. Only an upward move can pass point 2, which is then taken along.
        if (v > v1) {
            const float n = Limit(v, v0, v3);
            if (SetParamClamped(n, v0, v3, GetPointParamId(1), true) && n > v2)
                Write(2, n);
        } else {
            SetParamClamped(v, v0, v3, GetPointParamId(1), true);
        }
        break;
    }
    case 2: {
        // The mirror of point 1: only a downward move can pass point 1 and pull it down.
        if (v >= v2) {
            SetParamClamped(v, v0, v3, GetPointParamId(2), true);
        } else {
            const float n = Limit(v, v0, v3);
            if (SetParamClamped(n, v0, v3, GetPointParamId(2), true) && n < v1)
                Write(1, n);
        }
        break;
    }
    case 3: {
        const float d = v - v3;
        // The upper bound is v itself, so only v0 limits the move. With v below v0 the range is
        // empty and Limit gives v0, both here and for point 2.
        if (!SetParamClamped(v, v0, v, GetPointParamId(3), true))
            return;
        const float p = Limit(v2 + d, v0, v);
        if (p != v2) {
            Write(2, p);
            if (p < Value(1))
                Write(1, p);
        }
        break;
    }
    default:
        break;
    }
}

void KeyboardRangeSelector::UpdateViewFromModel(std::uint32_t paramId)
{
    // One parameter may stand for two corners (a range without fades): both follow it.
    bool bound = false;
    for (int i = 0; i < kPointCount; ++i)
        if (GetPointParamId(i) == paramId) {
            // Only x follows the value; the handle's height is set in ResizeSmartChildren.
            GetPoint(i)->SetCentreX(static_cast<int>(GetXFromValue(i)));
            bound = true;
        }
    if (bound)
        repaint();
}

void KeyboardRangeSelector::ResizeSmartChildren()
{
    for (int i = 0; i < kPointCount; ++i)
        UpdateViewFromModel(GetPointParamId(i));
    for (int i = 0; i < kPointCount; ++i)
        GetPoint(i)->SetCentrePosition(static_cast<int>(GetXFromValue(i)), IsOuter(i) ? getHeight() : 0);
    repaint();
}

void KeyboardRangeSelector::UpdateAfterChildrenLoading() { ResizeSmartChildren(); }

void KeyboardRangeSelector::OnPointPressed(DraggablePoint*, int id, juce::Point<int> centre, const juce::MouseEvent&)
{
    // The point is recorded and the begin signal sent before the value changes, so a jump caused
    // by the press itself already belongs to the edit.
    mEditedPoint = id;
    mBeginEditSignal(static_cast<int>(GetPointParamId(id)));
    SetPointValue(GetValueFromX(id, centre.x), id);
}

void KeyboardRangeSelector::OnPointDragged(DraggablePoint*, int id, juce::Point<int> centre)
{
    if (id != mEditedPoint)
        return;
    SetPointValue(GetValueFromX(id, centre.x), id);
    repaint();
}

void KeyboardRangeSelector::OnPointReleased(DraggablePoint*, int id, juce::Point<int> centre)
{
    // A release without its press (the press went to another handle) ends nothing.
    if (mEditedPoint == kNoPoint)
        return;
    // The final position is written before the end signal, so the last change still falls inside
    // the edit.
    SetPointValue(GetValueFromX(id, centre.x), mEditedPoint);
    mEndEditSignal(static_cast<int>(GetPointParamId(id)));
    mEditedPoint = kNoPoint;
}

void KeyboardRangeSelector::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Colour background = GetBackgroundColour();
    if (!background.isTransparent())
        g.fillAll(background);
    const float kw = KeyWidth();
    const float h = static_cast<float>(getHeight());
    const float x0 = static_cast<float>(GetKey(0)) * kw;
    const float x1 = static_cast<float>(GetKey(1)) * kw;
    const float x2 = static_cast<float>(GetKey(2)) * kw + kw;
    const float x3 = static_cast<float>(GetKey(3)) * kw + kw;
    juce::Path path;
    // The one-pixel inset keeps the stroke inside the component. The path stays open at the
    // bottom, so no base line is stroked, while fillPath fills it as if closed.
    path.startNewSubPath(x0, h - 1.0f);
    path.lineTo(x1, 1.0f);
    path.lineTo(x2, 1.0f);
    path.lineTo(x3, h - 1.0f);
    g.setColour(GetForegroundColour());
    g.strokePath(path, juce::PathStrokeType(1.0f));
    g.setColour(GetForegroundColour().withAlpha(0.15f));
    g.fillPath(path);
}

} // namespace Velmora::JuceVelmoraLib
