/*
 * Turns mouse positions into parameter values and parameter changes into key pictures.
 * ResizeSmartChildren fills mKeyRects and mBlackKeyHeight, which both painting and hit-testing
 * read, so it has to run before either is useful. The mouse handlers only write parameters and
 * track the one held key in mCurrentKey, -1 for none. The drawn state in mPressed changes only in
 * UpdateViewFromModel, which also asks for the repaint.
 */
#include "jucevelmoralib/src/widgets/SoftKeyboard.h"

#include <algorithm>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

using Names = SoftKeyboardNames;
constexpr float kVelocityStep = 0.007874016f; // 1 / 127
constexpr const char* kLocation = "jucevelmoralib/src/widgets/SoftKeyboard";

} // namespace

// A first active note below the first note is raised to it, which IsPlayable and the painting both
// take to mean that no key is inactive. The key rectangles start out empty and get their positions
// from ResizeSmartChildren.
SoftKeyboard::SoftKeyboard(const std::string& name, IParameterControllerGenerator* builder,
                           const std::vector<std::uint32_t>& paramIds, const std::string& blackReleased,
                           const std::string& blackPressed, const std::string& whiteReleased,
                           const std::string& whitePressed, std::int32_t firstNote, std::int32_t firstActiveNote,
                           std::int32_t keyCount, std::int32_t whiteMargin)
    : SmartComponent(name),
      IViewControlled(builder, paramIds, this),
      mParamIds(paramIds),
      mFirstNote(firstNote),
      mFirstActiveNote(std::max(firstActiveNote, firstNote)),
      mWhiteMargin(whiteMargin)
{
    AddImage(Names::kKeyBlackReleased, blackReleased, true);
    AddImage(Names::kKeyBlackPressed, blackPressed, true);
    AddImage(Names::kKeyWhiteReleased, whiteReleased, true);
    AddImage(Names::kKeyWhitePressed, whitePressed, true);
    // For example, 25 keys from note 48 hold 15 white and 10 black ones. A zero or negative
    // keyCount skips the loop and ends in the throw below, before it could be cast to a huge
    // unsigned size.
    for (std::int32_t i = 0; i < keyCount; ++i)
        mWhiteKeyCount += IsBlackNote(firstNote + i) ? 0 : 1;
    // The white keys divide the width: a keyboard without one has no layout.
    if (mWhiteKeyCount == 0)
        HARVEN_THROW_AT("No white key for soft-keyboard " + name + " (nb-keys " + std::to_string(keyCount) +
                            ", first-midi-note " + std::to_string(firstNote) + ")",
                        kLocation);
    mBlackKeyCount = keyCount - mWhiteKeyCount;
    mPressed.assign(static_cast<std::size_t>(keyCount), false);
    mKeyRects.assign(static_cast<std::size_t>(keyCount), KeyRect{});
}

SoftKeyboard::~SoftKeyboard() = default;

SoftKeyboard* SoftKeyboard::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record, true);
    auto required = [&](const std::string& attribute) {
        xml_tools::RequireAttribute(reader.Find(attribute), kLocation, __LINE__, attribute);
        return reader.Text(attribute);
    };
    // The resolved path is dropped: the lookup only proves that the picture can be found, and the
    // constructor receives the path as written.
    auto image = [&](const std::string& attribute) {
        xml_tools::RequireAttribute(reader.Find(attribute), kLocation, __LINE__, attribute);
        const std::string path = reader.ConstantText(attribute);
        std::string resolved;
        if (!VelmoraImageManager::Instance()->ResolveImagePath(path, resolved, false, true))
            HARVEN_THROW_AT("Can't find image " + path + " for soft-keyboard " + name, kLocation);
        return path;
    };
    const int keyCount = StrictStoi(required(Names::kNbKeys));
    const int firstNote = StrictStoi(required(Names::kFirstMidiNote));
    // Without the attribute the first active note equals the first note, so every key is playable.
    const int firstActive =
        reader.Has(Names::kFirstActiveMidiNote) ? StrictStoi(reader.Text(Names::kFirstActiveMidiNote)) : firstNote;
    const std::string blackReleased = image(Names::kBlackReleased);
    const std::string blackPressed = image(Names::kBlackPressed);
    const std::string whiteReleased = image(Names::kWhiteReleased);
    const std::string whitePressed = image(Names::kWhitePressed);
    const int margin = StrictStoi(required(Names::kWhiteMargin));
    // The ids are consecutive, and UpdateViewFromModel relies on this when it subtracts the first
    // id to find the key: with base 100, id 107 is key 7.
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < keyCount; ++i)
        ids.push_back(static_cast<std::uint32_t>(params.mParamId + i));
    return new SoftKeyboard(name, record.mParamControllerGenerator, ids, blackReleased, blackPressed, whiteReleased,
                            whitePressed, firstNote, firstActive, keyCount, margin);
}

// The last group of names matches the attributes Create reads by itself, so the two have to be
// kept in step.
void SoftKeyboard::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kSoftKeyboard,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({SoftKeyboardNames::kBlackPressed, SoftKeyboardNames::kBlackReleased,
                  SoftKeyboardNames::kFirstActiveMidiNote, SoftKeyboardNames::kFirstMidiNote,
                  SoftKeyboardNames::kNbKeys, SoftKeyboardNames::kWhiteMargin, SoftKeyboardNames::kWhitePressed,
                  SoftKeyboardNames::kWhiteReleased}));
}

bool SoftKeyboard::IsBlackNote(std::int32_t note)
{
    // In C++ the remainder of a negative number is negative, so 12 is added before the second
    // remainder: note -1 becomes 11, a white key.
    switch (((note % 12) + 12) % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // Takes the width at loading as the reference for the margin, so this has to come before the
    // layout. A margin of 2 on a keyboard loaded 500 wide becomes 4 at a width of 1000. A width of
    // zero keeps the earlier scale and avoids a division by zero.
    if (getWidth() > 0)
        mSizeScale = 1.0f / static_cast<float>(getWidth());
    ResizeSmartChildren();
}

void SoftKeyboard::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    std::int32_t whiteW = 0, whiteH = 0, blackW = 0, blackH = 0;
    // The released pictures alone set the proportions; pressed pictures are stretched to the same
    // rectangles.
    GetImageSize(Names::kKeyWhiteReleased, whiteW, whiteH);
    GetImageSize(Names::kKeyBlackReleased, blackW, blackH);
    const float margin = static_cast<float>(mWhiteMargin) * mSizeScale * width;
    const float whiteKeyWidth = width / static_cast<float>(mWhiteKeyCount);
    // Black keys keep their picture's size relative to the white one. With pictures 14 and 24 wide
    // and white keys 48 wide, a black key is 28 wide. A missing white size gives 0 instead of a
    // division by zero.
    const float blackKeyWidth = whiteW > 0 ? static_cast<float>(blackW) * whiteKeyWidth / static_cast<float>(whiteW) : 0.0f;
    mBlackKeyHeight = whiteH > 0 ? static_cast<std::int32_t>(static_cast<float>(blackH) * height / static_cast<float>(whiteH)) : 0;
    int white = 0;
    for (std::size_t i = 0; i < mKeyRects.size(); ++i) {
        const std::int32_t note = mFirstNote + static_cast<std::int32_t>(i);
        if (IsBlackNote(note))
            continue;
        KeyRect& key = mKeyRects[i];
        // Each edge is computed from the key's number rather than added to the previous edge, so
        // truncation does not build up. Seven white keys over 100 pixels start at 0, 14, 28, 42,
        // 57, 71 and 85.
        key.start = static_cast<std::int32_t>(static_cast<float>(white) * whiteKeyWidth);
        key.end = static_cast<std::int32_t>(std::min(static_cast<float>(white + 1) * whiteKeyWidth - margin, width));
        ++white;
        if (i == 0)
            continue;
        // The black key before this white one, placed against its left edge.
        float offset = 0.0f;
        // The offset is the share of the black key lying left of the white key's edge. With black
        // keys 20 wide, the one before a D that starts at 40 runs from 28 to 48, while the one
        // before an E at 40 runs from 32 to 52.
        switch (((note % 12) + 12) % 12) {
        case 2:
        case 7:
            offset = -0.6f;
            break;
        case 4:
        case 11:
            offset = -0.4f;
            break;
        case 9:
            offset = -0.5f;
            break;
        // C and F have no black key before them.
        default:
            continue;
        }
        KeyRect& black = mKeyRects[i - 1];
        black.start = key.start + static_cast<std::int32_t>(blackKeyWidth * offset);
        black.end = static_cast<std::int32_t>(static_cast<float>(black.start) + blackKeyWidth);
    }
}

juce::Image* SoftKeyboard::KeyImage(int index, const std::string& released, const std::string& pressed)
{
    juce::Image* image = GetImage(mPressed[static_cast<std::size_t>(index)] ? pressed : released);
    // An invalid picture is reported as null too, so callers need only one test.
    return image != nullptr && image->isValid() ? image : nullptr;
}

void SoftKeyboard::DrawKey(juce::Graphics& g, int index, int height, const std::string& released,
                           const std::string& pressed)
{
    juce::Image* image = KeyImage(index, released, pressed);
    if (image == nullptr)
        return;
    const KeyRect& key = mKeyRects[static_cast<std::size_t>(index)];
    g.drawImage(*image, key.start, 0, key.end - key.start, height, 0, 0, image->getWidth(), image->getHeight());
}

// Works in three steps: sort the colour's keys into gathered and single ones, rebuild the layer if
// its content no longer matches, then draw the layer and the single keys.
void SoftKeyboard::DrawKeys(juce::Graphics& g, bool black, int height, const std::string& released,
                            const std::string& pressed, KeyLayer& layer)
{
    const int count = static_cast<int>(mKeyRects.size());
    // Only a tree drawn through OpenGL gains from the layer: painted in software the keys cost
    // less one by one than the layer's memory. Under a scaling transform a gathered key's edges
    // would be resampled against its neighbours in the layer rather than against nothing: such a
    // paint draws every key on its own too.
    const bool gather = mOpenGLContext != nullptr && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    std::vector<int> keys;
    for (int i = 0; i < count; ++i)
        if (IsBlackNote(mFirstNote + i) == black)
            keys.push_back(i);
    std::vector<juce::Image> sources;
    std::vector<int> alone;
    for (std::size_t j = 0; j < keys.size(); ++j) {
        const int i = keys[j];
        juce::Image* image = KeyImage(i, released, pressed);
        const KeyRect& key = mKeyRects[static_cast<std::size_t>(i)];
        // Only a key that overlaps neither neighbour may leave the drawing order.
        const bool apart = (j == 0 || mKeyRects[static_cast<std::size_t>(keys[j - 1])].end <= key.start) &&
                           (j + 1 == keys.size() || key.end <= mKeyRects[static_cast<std::size_t>(keys[j + 1])].start);
        if (gather && apart && image != nullptr && image->getWidth() == key.end - key.start &&
            image->getHeight() == height) {
            sources.push_back(*image);
        } else {
            // The empty entry keeps sources parallel to keys, so a key that changes from gathered
            // to single also shows up as a difference in the comparison below.
            sources.emplace_back();
            if (image != nullptr)
                alone.push_back(i);
        }
    }
    // Compares the identity of the shared pixel data, not the pixels, which is cheap enough for
    // every paint. Two empty entries match, as both hold null. The layer's own references keep the
    // old data alive, so its address cannot be reused by another picture.
    const auto samePicture = [](const juce::Image& a, const juce::Image& b) {
        return a.getPixelData() == b.getPixelData();
    };
    const bool anyGathered = std::any_of(sources.begin(), sources.end(), [](const juce::Image& image) {
        return image.isValid();
    });
    if (!anyGathered) {
        // Releases the layer's memory and clears its sources, so the next paint that can gather
        // builds it afresh.
        layer = KeyLayer{};
    } else if (layer.height != height || layer.image.getWidth() != getWidth() || layer.sources.size() != sources.size() ||
               !std::equal(sources.begin(), sources.end(), layer.sources.begin(), samePicture)) {
        // A new image each time (not the old one redrawn): a renderer that keeps a copy of an
        // image it drew (OpenGL's textures) then never shows a stale one.
        layer.image = juce::Image(juce::Image::ARGB, std::max(1, getWidth()), std::max(1, height), true);
        juce::Graphics lg(layer.image);
        for (std::size_t j = 0; j < keys.size(); ++j)
            if (sources[j].isValid())
                lg.drawImageAt(sources[j], mKeyRects[static_cast<std::size_t>(keys[j])].start, 0);
        // Moved only after the loop above has read it; from here on only anyGathered tells whether
        // there is a layer to draw.
        layer.sources = std::move(sources);
        layer.height = height;
    }
    // The layer can go before the single keys because a gathered key overlaps neither neighbour of
    // its colour.
    if (anyGathered)
        g.drawImageAt(layer.image, 0, 0);
    for (const int i : alone)
        DrawKey(g, i, height, released, pressed);
}

// The order matters: white keys first, then the veil over the inactive ones, then the black keys
// on top of both.
void SoftKeyboard::PaintSmartComponent(juce::Graphics& g)
{
    DrawBackground(g, false, kNoColour);
    const int count = static_cast<int>(mKeyRects.size());
    DrawKeys(g, false, getHeight(), Names::kKeyWhiteReleased, Names::kKeyWhitePressed, mWhiteLayer);
    if (mFirstActiveNote > mFirstNote && count > 0) {
        std::int32_t end = 0;
        // Finds the right edge of the last inactive white key. With first note 36 and first active
        // note 48, that is key 11, so the veil covers the first octave.
        for (int i = 0; i < count && mFirstNote + i < mFirstActiveNote; ++i)
            if (!IsBlackNote(mFirstNote + i))
                end = mKeyRects[static_cast<std::size_t>(i)].end;
        const std::int32_t start = mKeyRects[0].start;
        // JUCE draws images with the alpha of the current colour, so without restoring the state
        // the black keys below would come out half transparent.
        juce::Graphics::ScopedSaveState state(g);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRect(start, 0, std::max(0, end - start), getHeight());
    }
    DrawKeys(g, true, mBlackKeyHeight, Names::kKeyBlackReleased, Names::kKeyBlackPressed, mBlackLayer);
}

int SoftKeyboard::HitTestKey(int x, int y) const
{
    // A drag keeps reporting positions after the pointer has left the component, and those must
    // count as no key.
    if (x < 0 || x > getWidth() || y < 0 || y > getHeight())
        return -1;
    for (std::size_t i = 0; i < mKeyRects.size(); ++i) {
        const KeyRect& key = mKeyRects[i];
        const bool black = IsBlackNote(mFirstNote + static_cast<std::int32_t>(i));
        if ((!black || y <= mBlackKeyHeight) && key.start <= x && x <= key.end)
            return static_cast<int>(i);
    }
    return -1;
}

float SoftKeyboard::ValueAt(float y) const
{
    // The result starts at 1 / 127, so a press never writes the 0 that means release. At height
    // 100, y 0 gives velocity 1, y 50 gives 64 and y 100 gives 127. The lower bound of 1 avoids a
    // division by zero.
    const float height = static_cast<float>(std::max(1, getHeight()));
    const int velocity = static_cast<int>(y * 126.0f / height + 1.0f);
    return static_cast<float>(velocity) * kVelocityStep;
}

bool SoftKeyboard::IsPlayable(int index) const
{
    // Also turns away the -1 that HitTestKey returns for no key, so callers can pass its result
    // straight in.
    if (index < 0 || index >= static_cast<int>(mParamIds.size()))
        return false;
    return mFirstActiveNote <= mFirstNote || mFirstNote + index >= mFirstActiveNote;
}

void SoftKeyboard::WriteWithoutGesture(int index, float value)
{
    SetParamValueForId(mParamIds[static_cast<std::size_t>(index)], value, true);
}

void SoftKeyboard::ReleaseCurrentKey()
{
    // With no key held this does nothing, so mouseUp can call it even after a press that hit
    // nothing.
    if (mCurrentKey < 0 || mCurrentKey >= static_cast<int>(mParamIds.size()))
        return;
    // The 0 is written before mCurrentKey is cleared, because it still serves as the index.
    WriteWithoutGesture(mCurrentKey, 0.0f);
    mCurrentKey = -1;
}

void SoftKeyboard::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getMouseDownPosition();
    const int hit = HitTestKey(at.x, at.y);
    // Nothing is held after a press on an inactive key, but a drag from there onto a playable key
    // still starts that one.
    if (!IsPlayable(hit))
        return;
    mCurrentKey = hit;
    WriteWithoutGesture(hit, ValueAt(static_cast<float>(at.y)));
}

void SoftKeyboard::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getPosition();
    const int hit = HitTestKey(at.x, at.y);
    // Sliding from key 5 to key 6 first writes 0 to key 5 and then a velocity to key 6. While the
    // pointer stays on the held key nothing is written, so its velocity stays that of the first
    // contact. Off the keys, the release leaves mCurrentKey at -1, equal to hit, and the second
    // test fails.
    if (hit != mCurrentKey)
        ReleaseCurrentKey();
    if (hit != mCurrentKey && IsPlayable(hit)) {
        mCurrentKey = hit;
        WriteWithoutGesture(hit, ValueAt(static_cast<float>(at.y)));
    }
}

void SoftKeyboard::mouseUp(const juce::MouseEvent&) { ReleaseCurrentKey(); }

void SoftKeyboard::UpdateViewFromModel(std::uint32_t paramId)
{
    if (mParamIds.empty() || std::find(mParamIds.begin(), mParamIds.end(), paramId) == mParamIds.end())
        return;
    // Subtracting in signed 64 bits lets an id below the first one come out negative instead of
    // wrapping round.
    const long long index = static_cast<long long>(paramId) - static_cast<long long>(mParamIds.front());
    if (index < 0 || index >= static_cast<long long>(mPressed.size()))
        return;
    IParameterController* controller = GetParameterController(paramId);
    const bool pressed = std::clamp(controller->GetValue(), 0.0f, 1.0f) > 0.0f;
    // Only a change between released and pressed repaints; a new velocity on a key already down
    // looks the same.
    if (pressed == mPressed[static_cast<std::size_t>(index)])
        return;
    mPressed[static_cast<std::size_t>(index)] = pressed;
    repaint();
}

} // namespace Velmora::JuceVelmoraLib
