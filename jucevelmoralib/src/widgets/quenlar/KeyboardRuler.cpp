/*
 * Draws a 128-step scale and tracks which key parameters currently meet. The first 128 ids are
 * step parameters whose values make the glows; the ids after them are range parameters, whose
 * position in the list decides how they are compared. For each reported parameter
 * UpdateViewFromModel stores the key, looks for a meeting with keys stored earlier and updates
 * mMarks and mHighlightedKey, which PaintSmartComponent then draws. The beginEdit slot opens an
 * edit and EndEdit clears the highlight and marks, while mKeyOfParam keeps its keys from one edit
 * to the next.
 */
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::KeyboardRuler::Create";
constexpr float kDefaultKeyboardHeight = 0.1f;
// Range positions below this are low-key parameters, from kUpperRangeStart on high-key ones: a low
// key meets a high key one key below it. From kUnflaggedRangeStart on, marks stand at the right edge.
constexpr int kLowerRangeEnd = 12;
constexpr int kUnflaggedRangeStart = 24;
constexpr int kUpperRangeStart = 36;

// The pattern repeats every 12 keys from key 0, a C: 61 % 12 = 1 is black, 60 % 12 = 0 is white.
bool IsBlackKey(int key)
{
    switch (key % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
    }
}

const std::string kElementKeyboardRuler = "kbdruler";
const std::string kAttrStyle = "style";
const std::string kAttrKeyboardHeight = "keyboard_height";

} // namespace

void KeyboardRuler::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementKeyboardRuler,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrStyle, kAttrKeyboardHeight}));
}

KeyboardRuler* KeyboardRuler::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    // The first 128 parameters are the steps: a shorter list would leave steps unbound.
    if (params.mIds.size() < static_cast<std::size_t>(kStepCount))
        HARVEN_THROW_AT("[KeyboardRuler] 128 step parameters required for " + name + ", found " +
                            std::to_string(params.mIds.size()),
                        kCreateLocation);
    const rapidxml::xml_attribute<>* style = element->first_attribute(kAttrStyle.c_str());
    // Only the exact text "velocity" selects that style; a missing or different value gives piano
    // keys.
    const bool velocity = style != nullptr && std::string(style->value()) == "velocity";
    float height = kDefaultKeyboardHeight;
    // The attribute is read for the piano style only, so in the velocity style the strip keeps the
    // default tenth of the component's height.
    if (!velocity) {
        const WidgetAttributeReader reader(element, builder.GetRootAttribute(), true);
        height = static_cast<float>(reader.Expression(kAttrKeyboardHeight, kDefaultKeyboardHeight));
    }
    return new KeyboardRuler(name, builder, params.mIds, velocity, height);
}

// Splits the ids at 128 into steps and ranges. Both bounds are capped at the list's size, so a
// shorter list gives fewer steps and no ranges instead of an iterator past the end. mStepValues
// has 128 entries regardless, which the paint loops rely on.
KeyboardRuler::KeyboardRuler(const std::string& name, IParameterControllerGenerator& builder,
                             const std::vector<std::uint32_t>& ids, bool velocityStyle, float keyboardHeight)
    : SmartComponent(name), IViewControlled(&builder, ids, this),
      mRangeParamIds(ids.begin() + std::min<std::ptrdiff_t>(kStepCount, static_cast<std::ptrdiff_t>(ids.size())), ids.end()),
      mStepParamIds(ids.begin(), ids.begin() + std::min<std::ptrdiff_t>(kStepCount, static_cast<std::ptrdiff_t>(ids.size()))),
      mKeyboardHeight(keyboardHeight), mStyle(velocityStyle ? kVelocityStyle : kKeyboardStyle), mStepValues(kStepCount, 0.0f)
{
    // Neither the ruler nor its children take clicks, so these reach the component behind it.
    setInterceptsMouseClicks(false, false);
    // The parameters report changes only: the glows start from their current values.
    for (std::size_t j = 0; j < mStepParamIds.size(); ++j)
        mStepValues[j] = GetBindingController(mStepParamIds[j])->GetValue();
    // Refreshing at once shows the highlight at the start of the edit, before the parameter has
    // moved.
    RegisterSlot<void(int)>("kbdruler_beginEdit", e_void_int, [this](int id) {
        mEditedParamId = static_cast<std::uint32_t>(id);
        UpdateViewFromModel(static_cast<std::uint32_t>(id));
    });
    // The id is ignored: an end signal closes the current edit whichever parameter it names.
    RegisterSlot<void(int)>("kbdruler_endEdit", e_void_int, [this](int) { EndEdit(); });
    RegisterSlot<void()>("kbdruler_endEditAll", e_void_void, [this] { EndEdit(); });
}

KeyboardRuler::~KeyboardRuler() = default;

// Returns ids.size() for an absent id, so the result must be compared with the size before it is
// used as an index.
int KeyboardRuler::Position(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

void KeyboardRuler::EndEdit()
{
    mMarks.clear();
    mEditedParamId = 0;
    // -1 stands for no highlight, because 0 is a valid key.
    mHighlightedKey = -1;
    repaint();
}

void KeyboardRuler::UpdateViewFromModel(std::uint32_t paramId)
{
    const int step = Position(mStepParamIds, paramId);
    if (step < static_cast<int>(mStepParamIds.size())) {
        mStepValues[static_cast<std::size_t>(step)] = GetBindingController(paramId)->GetValue();
        repaint();
    }
    const int v = GetBindingController(paramId)->GetCurrentItem();
    // Stored before the search, so the map also contains paramId itself. The distance test below
    // skips it together with its neighbours; otherwise each key would meet itself.
    mKeyOfParam[paramId] = v;

    bool flag = true;
    bool met = false;
    // Keys 0 and 127 get no mark, even when another range ends on the same key.
    if (v != 0 && v != kStepCount - 1) {
        const int pa = Position(mRangeParamIds, paramId);
        // The ids are subtracted as signed numbers because an unsigned difference would wrap when
        // the other id is larger: 100 and 102 must give a distance of 2 either way.
        for (const auto& [other, hb] : mKeyOfParam) {
            // Neighbouring ids belong to one zone: they never mark each other.
            if (std::abs(static_cast<std::int32_t>(other) - static_cast<std::int32_t>(paramId)) < 4)
                continue;
            const int pb = Position(mRangeParamIds, other);
            if (pb >= kUnflaggedRangeStart)
                flag = false;
            // A low and a high key meet when their ranges adjoin without sharing a key: high key
            // 60 and low key 61, whichever of the two moved. Other pairs meet on equal keys.
            if (pa < kLowerRangeEnd && pb >= kUpperRangeStart)
                met = v == hb + 1;
            else if (pb < kLowerRangeEnd && pa >= kUpperRangeStart)
                met = hb == v + 1;
            else
                met = hb == v;
            // Each round overwrites met, so the search has to stop at the first hit or a later
            // pair would clear it.
            if (met)
                break;
        }
    }
    // Only the reported parameter's mark is set or dropped; the one it meets gets a mark of its
    // own only when it is reported itself.
    if (met)
        mMarks[paramId] = flag;
    else
        mMarks.erase(paramId);
    if (paramId == mEditedParamId)
        mHighlightedKey = mKeyOfParam[paramId];
    repaint();
}

// Draws one-pixel columns whose opacity falls off with the square of the distance from xc. With kw
// = 10 and xc = 605 the columns run from 601 to 609: 605 is opaque, and 603 has a = (5 - 2) / 5 =
// 0.6 and so an alpha of 0.36.
void KeyboardRuler::DrawGlow(juce::Graphics& g, float xc, float kw) const
{
    const float gw = kw / 2.0f;
    const float h = static_cast<float>(getHeight());
    const juce::Colour fg = GetForegroundColour();
    // With xc on a whole pixel, keys less than two pixels wide make this range empty, so they show
    // no glow and a zero gw is never divided by.
    for (int k = static_cast<int>(xc - gw + 1.0f); k < static_cast<int>(xc + gw); ++k) {
        const float a = (gw - std::abs(static_cast<float>(k) - xc)) / gw;
        const juce::Colour colour = fg.withAlpha(a * a);
        const float x = static_cast<float>(k);
        g.setColour(colour);
        g.drawLine(x, 0.5f, x, h);
        g.setGradientFill(juce::ColourGradient(colour, x, 0.5f, colour.withAlpha(0.0f), x, 0.0f, false));
        g.drawLine(x, 0.0f, x, 0.5f);
    }
}

void KeyboardRuler::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Colour background = GetBackgroundColour();
    if (!background.isTransparent())
        g.fillAll(background);
    const int w = getWidth();
    const int h = getHeight();
    const float kw = static_cast<float>(w) * 0.0078125f;
    const int kh = static_cast<int>(static_cast<float>(h) * mKeyboardHeight);
    const int top = h - kh;
    // White goes under the keys because their whole-pixel widths leave gaps. At a width of 1000 a
    // key is 7.8125 wide: key 1 covers pixels 7 to 13 and key 2 starts at 15, so column 14 shows
    // this fill.
    g.setColour(juce::Colour(0xFFFFFFFFu));
    g.fillRect(0, top, w, kh);
    if (mStyle == kKeyboardStyle) {
        for (int i = 0; i < kStepCount; ++i) {
            g.setColour(IsBlackKey(i) ? juce::Colour(0xFF000000u) : juce::Colour(0xFFFFFFFFu));
            g.fillRect(static_cast<int>(static_cast<float>(i) * kw), top, static_cast<int>(kw), kh);
        }
        // Drawn after the keys, whose own colours would otherwise cover it.
        if (mHighlightedKey >= 0) {
            g.setColour(GetForegroundColour());
            g.fillRect(static_cast<int>(static_cast<float>(mHighlightedKey) * kw), top, static_cast<int>(kw), kh);
        }
        // In this style the step's index gives the glow's place; its value only decides whether
        // there is one, not how strong it is.
        for (int j = 0; j < kStepCount; ++j)
            if (mStepValues[static_cast<std::size_t>(j)] > 0.0f)
                DrawGlow(g, static_cast<float>(static_cast<int>(static_cast<float>(j) * kw + kw / 2.0f)), kw);
    } else {
        g.setColour(GetForegroundColour());
        g.setFont(juce::Font(10.0f, juce::Font::plain));
        const auto justification = juce::Justification(juce::Justification::bottomLeft);
        for (int m = 0; m < kStepCount / 8; ++m) {
            const int i = m * 8;
            // The highlighted key's number is drawn at its own place in the block, so the block's
            // regular label gives way: for key 61 the 56 disappears and 61 appears.
            if (mHighlightedKey >= i && mHighlightedKey <= i + 7)
                continue;
            g.drawText(juce::String(i), static_cast<int>(static_cast<float>(m * 8) * kw), top, static_cast<int>(8.0f * kw),
                       kh, justification, true);
        }
        if (mHighlightedKey >= 0)
            g.drawText(juce::String(mHighlightedKey), static_cast<int>(static_cast<float>(mHighlightedKey) * kw), top,
                       static_cast<int>(8.0f * kw), kh, justification, true);
        for (int j = 0; j < kStepCount; ++j) {
            // Here the step's value, not its index, gives the glow's place: 0.5 becomes trunc(63.5
            // + 0.5) = 64. A value that rounds to 0 draws nothing.
            const int t = static_cast<int>(mStepValues[static_cast<std::size_t>(j)] * 127.0f + 0.5f);
            if (t > 0)
                DrawGlow(g, static_cast<float>(static_cast<int>(static_cast<float>(t) * kw + kw / 2.0f)), kw);
        }
    }
    // The marker lines take the foreground colour, opaque, so they show the same in every style.
    g.setColour(GetForegroundColour().withAlpha(1.0f));
    // The key is read again at paint time, so a line follows the parameter's current item, while
    // mMarks only says which parameters have a line and at which edge. With keys 10 pixels wide,
    // key 60 gives x = 600 at its left edge and 610 at its right.
    for (const auto& [id, leftEdge] : mMarks) {
        const int d = GetBindingController(id)->GetCurrentItem();
        int x = static_cast<int>(static_cast<float>(d) * kw);
        if (!leftEdge)
            x += static_cast<int>(kw);
        g.drawVerticalLine(x, 0.0f, static_cast<float>(h));
    }
}

} // namespace Velmora::JuceVelmoraLib
