/*
 * Scans a folder of key pictures, builds one or two clickable parts per note from it, and turns
 * mouse presses and drags into velocity writes on each key's parameter. The constructor reads and
 * checks the folder; InitAsynchronouslyAtTheEnd later creates the parts, listens to them and
 * stacks them in a layer that works in image pixels. ResizeSmartChildren fits that layer to the
 * widget with one transform. A press or drag goes through NoteOnMouse and NoteOffMouse, which
 * share the sounding note in mCurrentKey. A toggle change flows through onSmartComponentToggled,
 * which picks new pictures for the key and its right neighbour.
 */
#include "jucevelmoralib/src/widgets/EightPositionsKeyboard.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <boost/filesystem.hpp>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// Stands in stored paths where the image size name was, so one stored path can be resolved for
// whichever size is current when the picture is loaded.
constexpr const char* kSizeConstant = "__SIZE__";
constexpr float kOneOver127 = 0.007874016f;
constexpr const char* kBadNameMessage = "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";

/** `text` with every `from` replaced by `to` (nothing for an empty `from`). */
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty `from` matches at every offset, so the loop below would never end.
    if (from.empty())
        return text;
    // The search resumes after the inserted text, so a `to` that itself contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/** A whole decimal integer, or false. */
bool ReadInt(const std::string& text, int& value)
{
    // std::stoi throws both for text without a number and for one that does not fit an int. Both
    // give false here and leave `value` untouched.
    try {
        value = std::stoi(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string StemOf(const std::string& fileName)
{
    // Cuts at the last dot: "upper_pos_3_x_120.png" becomes "upper_pos_3_x_120", so the final part
    // split from it is the bare offset "120".
    const std::size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

const std::string kElementEightPositionsKeyboard = "eight-positions-keyboard";
const std::string kAttrMidiFirst = "midi-first";
const std::string kAttrNbKeys = "nb-keys";
const std::string kAttrScaleKeysPosX = "scale-keys-pos-x";
const std::string kAttrTransparency = "transparency";

} // namespace

// ---- Key parts ----------------------------------------------------------------------------------

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, int note, UIBuilder& builder,
                                                     std::uint32_t paramId)
    : ButtonControlled(name, true, &builder, paramId), mNote(note)
{
    if (GetParameterController(paramId)->IsDiscrete())
        throw CException("Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of the "
                         "keys inactive due to a velocity < 0.5",
                         "Velmora::JuceVelmoraLib::EightPositionsKeyboardKey::EightPositionsKeyboardKey", __LINE__);
    SetHoverColour(juce::Colour(0x00000000u));
    // The note starts in the click callback and ends in the mouse-up callback, so the click has to
    // come at the press for the note to sound while the button is held.
    SetClickOnMouseDown(true);
    SetShouldSaveBounds(false);
}

// The index into mPositionPaths is the position itself, which relies on BuildKeys adding the paths
// in order from 0 without gaps. The size name is filled in at each call, so a size change needs no
// new paths.
std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= mPositionPaths.size()) {
        CLog::Instance()->Log("internal", 4,
                              "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : ",
                              mPositionPaths.size(), " , position : ", position);
        return {};
    }
    const std::string& path = mPositionPaths[static_cast<std::size_t>(position)];
    if (path.empty())
        CLog::Instance()->Log("internal", 4, "[EightPositionsKeyboard] Position path is an empty string");
    return ReplaceAll(path, kSizeConstant, VelmoraImageManager::Instance()->GetCurrentSize());
}

// A missing path gives an invalid image. UpdatePosition, hitTest and PaintSmartComponent each test
// for that state, so a part without a picture draws nothing.
juce::Image EightPositionsKeyboardKey::GetPositionImage(int position) const
{
    const std::string path = GetKeyPositionImagePath(position);
    return path.empty() ? juce::Image() : VelmoraImageManager::Instance()->LoadImage(path);
}

int EightPositionsKeyboardKey::UpdatePosition()
{
    // The three states form a bit field: 1 for this key down, 2 for the left black key, 4 for the
    // left white key. A pressed key whose left white neighbour is also down has position 1 + 4 =
    // 5, the picture numbered 6 in the file names.
    const int position = (GetToggleState() ? 1 : 0) + (mLeftBlackDown ? 2 : 0) + (mLeftWhiteDown ? 4 : 0);
    // An invalid picture is loaded again even when the position is unchanged, which also covers
    // the first call, where the position is already 0.
    if (position != mPosition || !mPicture.isValid()) {
        mPosition = position;
        mPicture = GetPositionImage(position);
        repaint();
    }
    return mPosition;
}

// Loads without comparing positions, because after a size change the same position resolves to a
// different file.
void EightPositionsKeyboardKey::ReloadPicture()
{
    mPicture = GetPositionImage(mPosition);
    repaint();
}

// Changes the picture but not the bounds. The caller has to run UpdateKeyBounds afterwards, as
// each position has its own offset and size.
void EightPositionsKeyboardKey::SetLeftWhiteKeyDown(bool down)
{
    if (down != mLeftWhiteDown) {
        mLeftWhiteDown = down;
        UpdatePosition();
    }
}

void EightPositionsKeyboardKey::SetLeftBlackKeyDown(bool down)
{
    // A white neighbour may report the same change from each of its two parts, and a repeated
    // state is dropped here without further work.
    if (down != mLeftBlackDown) {
        mLeftBlackDown = down;
        UpdatePosition();
    }
}

void EightPositionsKeyboardKey::SendVelocity(int velocity)
{
    IParameterController* controller = GetParameterController(0);
    const float value = static_cast<float>(velocity) * kOneOver127;
    CLog::Instance()->Log("gui_event", 2, "EightPositionsKeyboard key clicked, param:", controller->GetName(),
                          " velocity:", value);
    // The local keeps the gesture for the rest of the function, so the write below falls inside
    // it.
    const EditGesture gesture = BeginEditGesture(controller);
    SetParamValue(value, true);
}

// Neighbouring pictures overlap, so a hit depends on the pixel under the mouse and not on the
// rectangle. Returning false lets JUCE offer the point to the part behind.
bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    CLog::Instance()->Log("gui_event", 2, "Down  on component ", getName().toStdString());
    if (!mPicture.isValid())
        return GetBackgroundColour().getAlpha() != 0;
    // Guards the two divisions below against a part without an area.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    // Maps the point from part to picture pixels: in a part 50 wide showing a picture 100 wide, x
    // = 25 reads column 50.
    const int px = x * mPicture.getWidth() / getWidth();
    const int py = y * mPicture.getHeight() / getHeight();
    // Alpha runs from 0 to 255, so pixels less than about a quarter opaque, such as soft edges, do
    // not take the click.
    return mPicture.getPixelAt(px, py).getAlpha() >= 64;
}

void EightPositionsKeyboardKey::PaintSmartComponent(juce::Graphics& g)
{
    if (mPicture.isValid())
        g.drawImage(mPicture, getLocalBounds().toFloat());
}

// Calls SmartComponent directly, so any mouse handling in ButtonControlled is bypassed. The press
// reaches the keyboard through its listener callbacks, and the keyboard writes the parameter.
void EightPositionsKeyboardKey::mouseDown(const juce::MouseEvent& event) { SmartComponent::mouseDown(event); }

void EightPositionsKeyboardKey::mouseUp(const juce::MouseEvent& event) { SmartComponent::mouseUp(event); }

// ---- Keyboard -----------------------------------------------------------------------------------

void EightPositionsKeyboard::RegisterElements()
{
    // The name list mirrors what Create reads, on top of the common and parameter attributes. An
    // attribute newly read there belongs here too.
    ElementTable::Instance().RegisterElement(
        kElementEightPositionsKeyboard,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrMidiFirst, kAttrNbKeys, kAttrScaleKeysPosX, kAttrTransparency, kAttrImgPath}));
}

bool EightPositionsKeyboard::IsWhiteKey(int note)
{
    // The remainder of a negative number is negative in C++, so 12 is added before reducing again:
    // -1 becomes 11, a white key. The cases are the semitones of C, D, E, F, G, A and B.
    switch (((note % 12) + 12) % 12) {
    case 0: case 2: case 4: case 5: case 7: case 9: case 11:
        return true;
    default:
        return false;
    }
}

// Returns a new object through a raw pointer, so the caller takes it over. The parameter id
// belongs to the lowest key; the following keys use the ids after it.
EightPositionsKeyboard* EightPositionsKeyboard::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                       UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    auto required = [&](const std::string& attributeName) {
        const rapidxml::xml_attribute<>* attribute = element->first_attribute(attributeName.c_str());
        xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, attributeName);
        return std::string(attribute->value());
    };
    const std::string path = required(kAttrImgPath);
    const int first = std::atoi(required(kAttrMidiFirst).c_str());
    // std::atoi gives 0 for text that is not a number, and the constructor refuses a count of 0.
    const int count = std::atoi(required(kAttrNbKeys).c_str());
    const rapidxml::xml_attribute<>* scale = element->first_attribute(kAttrScaleKeysPosX.c_str());
    const rapidxml::xml_attribute<>* transparency = element->first_attribute(kAttrTransparency.c_str());
    return new EightPositionsKeyboard(name, path, static_cast<std::uint32_t>(params.mParamId), first, count, builder,
                                      scale != nullptr ? static_cast<float>(Velmora::NumberText::ReadLeading(scale->value())) : 1.0f,
                                      transparency != nullptr && std::atoi(transparency->value()) > 0);
}

EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name, const std::string& imagePath,
                                               std::uint32_t firstParamId, int midiFirst, int nbKeys, UIBuilder& builder,
                                               float scaleKeysPosX, bool transparency)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mBuilder(builder), mFirstParamId(firstParamId),
      mMidiFirst(midiFirst), mTransparency(transparency), mScaleKeysPosX(scaleKeysPosX), mKeyLayer(name + "_Transformed")
{
    // A keyboard without keys has no width to scale its pictures by.
    if (nbKeys < 1)
        HARVEN_THROW("Nb keys in xml (" + std::to_string(nbKeys) + ") must be at least 1");
    // The folder is located through its "info.txt". If that file is not found, `root` stays empty
    // and FillMapKeysInfos throws because it cannot list it.
    const std::map<std::string, std::string> sizeTable{{kSizeConstant, VelmoraImageManager::Instance()->GetCurrentSize()}};
    const std::string relative = ReplaceConstants(imagePath, sizeTable) + "/info.txt";
    std::string folder;
    std::string root;
    if (Resources::Instance()->FindFile(relative, folder, true))
        root = boost::filesystem::path(folder + relative).parent_path().string();
    FillMapKeysInfos(root, nbKeys, midiFirst);
    // FillMapKeysInfos accepts notes in [midiFirst, midiFirst + nbKeys) and nothing else, so an
    // equal count means that each note in the range has an entry. BuildKeys depends on this when
    // it numbers the parameters.
    if (static_cast<int>(mKeys.size()) != nbKeys)
        HARVEN_THROW("Nb keys in xml (" + std::to_string(nbKeys) + ") is different of nb resources files (" +
                     std::to_string(mKeys.size()) + ")");
    if (!mKeys.empty() && mKeys.begin()->first != midiFirst)
        HARVEN_THROW("Midi Note found in xml (" + std::to_string(midiFirst) + ") is not in the file (" +
                     std::to_string(mKeys.begin()->first) + ")");
}

// The parts must go while mKeyLayer, their parent, still exists, and must drop this listener
// first. They are null if the keyboard is destroyed before BuildKeys has run.
EightPositionsKeyboard::~EightPositionsKeyboard()
{
    for (auto& [note, key] : mKeys) {
        if (key.lower != nullptr)
            key.lower->RemoveListener(this);
        if (key.upper != nullptr)
            key.upper->RemoveListener(this);
    }
    mKeys.clear();
}

// The pointer stays valid while other notes are added, since std::map does not move its entries,
// but not past mKeys.clear().
EightPositionsKeyboard::KeyInfos* EightPositionsKeyboard::FindKey(int note)
{
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? &found->second : nullptr;
}

bool EightPositionsKeyboard::ReadPictureName(const std::string& path, const std::string& storedPath, KeyInfos& key)
{
    // "lower_pos_3_x_120" splits into five parts and fills lowerPaths[2] with offset 120.
    // "pos_3_x_120" splits into four and, with `lower` still false, goes into upperPaths, which is
    // where black keys keep their pictures.
    const std::vector<std::string> parts =
        XmlTools::SplitString(StemOf(boost::filesystem::path(path).filename().string()), "_", false);
    bool lower = false;
    std::string position;
    std::string offset;
    if (parts.size() >= 5 && parts[1] == "pos" && parts[3] == "x") {
        lower = parts[0] == "lower";
        position = parts[2];
        offset = parts[4];
    } else if (parts.size() >= 4 && parts[0] == "pos" && parts[2] == "x") {
        position = parts[1];
        offset = parts[3];
    } else {
        // `key` refers into this map, so it must not be used after the clear; the throw leaves at
        // once.
        mKeys.clear();
        HARVEN_THROW(kBadNameMessage + path);
    }
    // A picture whose position or offset is not a number, or whose position is outside 1-8, is
    // left out rather than failing the whole keyboard.
    int n = 0;
    int x = 0;
    if (!ReadInt(position, n) || !ReadInt(offset, x) || n < 1 || n > kPositions) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, kBadNameMessage, path);
        return false;
    }
    const auto slot = static_cast<std::size_t>(n - 1);
    (lower ? key.lowerPaths : key.upperPaths)[slot] = storedPath;
    // Both halves of a white key share this offset, so the upper and lower files of one position
    // should carry the same X: the one read last is kept.
    key.xOffsets[slot] = x;
    return true;
}

void EightPositionsKeyboard::FillMapKeysInfos(const std::string& root, int count, int first)
{
    const std::string sizeName = VelmoraImageManager::Instance()->GetCurrentSize();
    mKeys.clear();
    boost::system::error_code error;
    // With an error code the iterator does not throw by itself, so the exception raised below can
    // name the folder.
    boost::filesystem::directory_iterator entries(root, error);
    if (error)
        HARVEN_THROW("EightPositionsKeyboard cannot list the key folder " + root + " : " + error.message());
    for (; entries != boost::filesystem::directory_iterator(); entries.increment(error)) {
        if (!boost::filesystem::is_directory(entries->path()))
            continue;
        const std::string folderName = entries->path().filename().string();
        const std::vector<std::string> parts = XmlTools::SplitString(folderName, "_", false);
        if (parts.empty() || parts[0] != "key") {
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Folder found in EightPositionsKeyboard path is not a key : ",
                                  folderName);
            return;
        }
        int note = 0;
        if (parts.size() < 2 || !ReadInt(parts[1], note)) {
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Folder found in EightPositionsKeyboard path is not a key : ",
                                  folderName);
            continue;
        }
        // The folder may hold more keys than the keyboard shows; those outside the requested range
        // are skipped.
        if (note < first || note >= first + count)
            continue;
        for (boost::filesystem::directory_iterator file(entries->path(), error); file != boost::filesystem::directory_iterator();
             file.increment(error)) {
            if (boost::filesystem::is_directory(file->path()))
                continue;
            const std::string full = file->path().string();
            // mKeys[note] creates the entry before the name is checked, so a note counts as
            // present once its folder holds a file, even if that picture is then left out.
            ReadPictureName(full, ReplaceAll(full, sizeName, kSizeConstant), mKeys[note]);
        }
    }
}

// Needs the map filled by FillMapKeysInfos. The map runs in ascending note order without gaps, so
// parameter ids follow the notes: the key five semitones above the first gets mFirstParamId + 5.
// Both halves of a white key are bound to the same id.
void EightPositionsKeyboard::BuildKeys()
{
    mNaturalWidth = 0;
    const std::string name = getName().toStdString();
    std::uint32_t k = 0;
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    for (auto& [note, key] : mKeys) {
        const std::uint32_t paramId = mFirstParamId + k++;
        const std::string prefix = name + "_" + std::to_string(note) + "_";
        if (IsWhiteKey(note) && !key.lowerPaths[0].empty())
            key.lower = std::make_unique<EightPositionsKeyboardKey>(prefix + "Lower", note, mBuilder, paramId);
        key.upper = std::make_unique<EightPositionsKeyboardKey>(prefix + "Upper", note, mBuilder, paramId);
        // Leaves width and height as they were when the size cannot be read, which on a first
        // build means 0.
        auto measure = [&](const std::string& stored, int& width, int& height) {
            const std::string path = ReplaceAll(stored, kSizeConstant, images->GetCurrentSize());
            std::int32_t w = 0;
            std::int32_t h = 0;
            if (images->ReadImageSize(path, w, h)) {
                width = w;
                height = h;
            }
        };
        // Stops at the first missing upper picture, because a gap would shift the later paths away
        // from their positions. With pictures 1, 2, 3 and 5, positions 0 to 2 are used.
        for (std::size_t i = 0; i < kPositions && !key.upperPaths[i].empty(); ++i) {
            key.upper->AddPositionPath(key.upperPaths[i]);
            measure(key.upperPaths[i], key.widths[i], key.upperHeights[i]);
            // The natural width is the furthest right edge over all upper pictures: an offset of
            // 700 with a width of 50 gives at least 750.
            mNaturalWidth = std::max(mNaturalWidth, key.xOffsets[i] + key.widths[i]);
            if (key.lower != nullptr && !key.lowerPaths[i].empty()) {
                key.lower->AddPositionPath(key.lowerPaths[i]);
                measure(key.lowerPaths[i], key.widths[i], key.lowerHeights[i]);
            }
        }
    }
}

// Places both parts from the tables of the upper part's current position, in unscaled image
// pixels; the layer's transform does the scaling. A position without a picture has width 0, so the
// part takes no space.
void EightPositionsKeyboard::UpdateKeyBounds(int note)
{
    KeyInfos* key = FindKey(note);
    if (key == nullptr || key->upper == nullptr)
        return;
    const int p = key->upper->UpdatePosition();
    if (key->lower != nullptr)
        key->lower->UpdatePosition();
    const auto at = static_cast<std::size_t>(p);
    key->upper->setBounds(key->xOffsets[at], 0, key->widths[at], key->upperHeights[at]);
    if (key->lower != nullptr)
        key->lower->setBounds(key->xOffsets[at], 0, key->widths[at], key->lowerHeights[at]);
}

// Does nothing for an unknown note or a missing part, so callers may ask for the lower part of a
// black key. The false argument keeps JUCE from moving the keyboard focus.
void EightPositionsKeyboard::BringToFront(int note, bool upper)
{
    KeyInfos* key = FindKey(note);
    EightPositionsKeyboardKey* part = key == nullptr ? nullptr : (upper ? key->upper.get() : key->lower.get());
    if (part != nullptr)
        part->toFront(false);
}

// The order matters: BuildKeys creates the parts and the natural width, the loop attaches and
// places them, and ResizeSmartChildren then scales the layer. The stacking comes last, as it
// reorders children that must already be in the layer.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    ClearSmartChildren();
    BuildKeys();
    addAndMakeVisible(mKeyLayer);
    const int count = static_cast<int>(mKeys.size());
    int i = 0;
    for (auto& [note, key] : mKeys) {
        if (key.lower != nullptr)
            key.lower->AddListener(this);
        key.upper->AddListener(this);
        // With transparency the lower half of the keyboard is stacked above the rest.
        const int z = mTransparency && i < count / 2 ? -1 : 0;
        // In JUCE a z-order of -1 adds a child in front of its siblings and 0 adds it behind them,
        // so without transparency each note starts out beneath the lower ones.
        mKeyLayer.addAndMakeVisible(*key.upper, z);
        if (key.lower != nullptr)
            mKeyLayer.addAndMakeVisible(*key.lower, z);
        UpdateKeyBounds(note);
        ++i;
    }
    mKeyLayer.setBounds(0, 0, mNaturalWidth, getHeight());
    ResizeSmartChildren();

    // Parts overlap: bring them forward from the outside of the keyboard towards its middle.
    const int first = mMidiFirst;
    const int last = first + count - 1;
    for (int j = 0; j < count / 2; ++j) {
        BringToFront(first + j + 1, true);
        BringToFront(last - j - 1, true);
        BringToFront(first + j, false);
        BringToFront(last - j, false);
        // Between E and F or B and C there is no black key, so the outer key's lower part, just
        // raised, would stay above the inner key's upper part. With 88 keys from note 21, the
        // first pass raises 107 again over 108.
        if (IsWhiteKey(first + j) && IsWhiteKey(first + j + 1))
            BringToFront(first + j + 1, true);
        if (IsWhiteKey(last - j) && IsWhiteKey(last - j - 1))
            BringToFront(last - j - 1, true);
    }
    // With an odd count the loop does not reach the middle key's lower part: 25 keys from note 48
    // raise 48 to 59 and 61 to 72, which leaves 60 for this step.
    if (IsWhiteKey(first + count / 2))
        BringToFront(first + count / 2, false);
}

void EightPositionsKeyboard::ResizeSmartChildren()
{
    for (auto& [note, key] : mKeys) {
        if (key.upper == nullptr)
            continue;
        // The bounds keep the pixel sizes measured by BuildKeys, while the reload below may fetch
        // another image size. Painting stretches the picture to the bounds, so the layout does not
        // depend on the loaded size.
        UpdateKeyBounds(note);
        key.upper->ReloadPicture();
        if (key.lower != nullptr)
            key.lower->ReloadPicture();
    }
    // A widget 1500 wide over a natural width of 750 gives 2.0. The fallback of 1 avoids a
    // division by zero before the keys are built.
    mScaleRatio = mNaturalWidth > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mNaturalWidth) : 1.0f;
    // The single factor applies to both axes, so mScaleKeysPosX changes the height of the keys as
    // well as their positions.
    mKeyLayer.setTransform(juce::AffineTransform::scale(mScaleRatio * mScaleKeysPosX));
    mKeyLayer.repaint();
    repaint();
}

// Velocity grows with the distance down the key, and the two halves of a white key share one
// range, split by their heights. With an upper part of 60 and a lower part of 40, t is 0.6:
// halfway down the upper part gives 127 * 0.5 * 0.6 = 38, halfway down the lower part 127 * (0.5 *
// 0.4 + 0.6) = 101. A key with one part uses the whole range.
int EightPositionsKeyboard::GetVelocityFromPosition(const EightPositionsKeyboardKey& part, int y) const
{
    const float height = static_cast<float>(part.getHeight());
    // The clamp covers drags that leave the part, and a part without height counts as its bottom
    // edge.
    const float r = std::clamp(height > 0.0f ? static_cast<float>(y) / height : 1.0f, kOneOver127, 1.0f);
    const auto found = mKeys.find(part.GetNote());
    if (found == mKeys.end() || found->second.lower == nullptr || found->second.upper == nullptr)
        return static_cast<int>(127.0f * r);
    const float upper = static_cast<float>(found->second.upper->getHeight());
    const float lower = static_cast<float>(found->second.lower->getHeight());
    const float t = upper + lower > 0.0f ? upper / (upper + lower) : 0.5f;
    if (&part == found->second.upper.get())
        return static_cast<int>(127.0f * r * t);
    return static_cast<int>(127.0f * (r * (1.0f - t) + t));
}

// Remembers the note for NoteOffMouse, which takes no argument. An unknown note leaves mCurrentKey
// as it was.
void EightPositionsKeyboard::NoteOnMouse(int inKeyNum, int velocity)
{
    KeyInfos* key = FindKey(inKeyNum);
    if (key == nullptr) {
        CLog::Instance()->Log("midi", 4, "Midi Note sent not enabled on EightPositionsKeyboard", HARVEN_LOG_VALUE(inKeyNum),
                              HARVEN_LOG_VALUE(mCurrentKey));
        return;
    }
    mCurrentKey = inKeyNum;
    key->upper->SendVelocity(velocity);
    if (key->lower != nullptr)
        key->lower->SendVelocity(velocity);
}

void EightPositionsKeyboard::NoteOffMouse()
{
    KeyInfos* key = FindKey(mCurrentKey);
    if (key == nullptr) {
        CLog::Instance()->Log("midi", 4, "Midi Note sent not enabled on EightPositionsKeyboard", HARVEN_LOG_VALUE(mCurrentKey));
        return;
    }
    key->upper->SendVelocity(0);
    if (key->lower != nullptr)
        key->lower->SendVelocity(0);
    // -1 marks that no note is held by the mouse.
    mCurrentKey = -1;
}

void EightPositionsKeyboard::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    auto* part = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (part == nullptr)
        return;
    // Event positions are relative to the part. Adding the part's own position gives layer pixels,
    // the space in which onSmartComponentDragged compares.
    mLastDrag = part->getPosition() + event.getPosition();
    NoteOnMouse(part->GetNote(), GetVelocityFromPosition(*part, event.getPosition().y));
}

void EightPositionsKeyboard::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent&)
{
    // JUCE sends the release to the part that was pressed, even after a drag to another key, so
    // the note to end comes from mCurrentKey and not from `component`.
    if (dynamic_cast<EightPositionsKeyboardKey*>(component) != nullptr)
        NoteOffMouse();
}

void EightPositionsKeyboard::onSmartComponentDragged(SmartComponent* component, const juce::MouseEvent& event)
{
    auto* pressed = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (pressed == nullptr)
        return;
    // Drag events also keep arriving at the pressed part, with positions relative to it, so the
    // key under the mouse has to be looked up.
    const juce::Point<int> p = pressed->getPosition() + event.getPosition();
    const float scale = mScaleRatio * mScaleKeysPosX;
    // Scales layer pixels to keyboard pixels, because getComponentAt is asked on the keyboard,
    // outside the layer's transform.
    const juce::Point<int> onKeyboard(static_cast<int>(static_cast<float>(p.x) * scale), static_cast<int>(static_cast<float>(p.y) * scale));
    auto* target = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(onKeyboard));
    if (target == nullptr)
        return;
    const int to = target->GetNote();
    const int current = mCurrentKey;
    const int yOnTarget = p.y - target->getY();
    // The note changes when the movement agrees with it: right for a higher note, left for a lower
    // one, down from black to white, up from white to black. This keeps overlapping edges from
    // flipping between two notes. On the current key no condition holds, so it is not struck
    // again.
    const bool change = (to > current && p.x > mLastDrag.x) || (to < current && p.x < mLastDrag.x) ||
                        (IsWhiteKey(to) && !IsWhiteKey(current) && yOnTarget > mLastDrag.y) ||
                        (!IsWhiteKey(to) && IsWhiteKey(current) && yOnTarget < mLastDrag.y);
    if (!change)
        return;
    // Updated on a note change and not on each event, so slow movements add up until they count as
    // a direction.
    mLastDrag = p;
    CLog::Instance()->Log("gui_event", 2, "Drag kbd - release note ", current);
    // Must come before NoteOnMouse, which overwrites mCurrentKey; otherwise the old note would
    // never be released.
    NoteOffMouse();
    const int velocity = GetVelocityFromPosition(*target, yOnTarget);
    CLog::Instance()->Log("gui_event", 2, "Drag event from ", pressed->GetNote(), " to ", to, "(velo:", velocity, ")");
    NoteOnMouse(to, velocity);
}

// Passes a key's state to the white key on its right, whose picture depends on it. C (60) skips
// the black 61 and updates D (62), E (64) updates F (65) directly, and the black 61 updates 62.
// Black keys are not targets here, so they receive no neighbour flags.
void EightPositionsKeyboard::onSmartComponentToggled(SmartComponent* component)
{
    auto* sender = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (sender == nullptr)
        return;
    sender->UpdatePosition();
    const int a = sender->GetNote();
    UpdateKeyBounds(a);
    const bool white = IsWhiteKey(a);
    const int targetNote = white ? (IsWhiteKey(a + 1) ? a + 1 : a + 2) : a + 1;
    KeyInfos* target = FindKey(targetNote);
    if (target == nullptr)
        return;
    const bool down = sender->GetToggleState();
    for (EightPositionsKeyboardKey* part : {target->upper.get(), target->lower.get()})
        if (part != nullptr) {
            if (white)
                part->SetLeftWhiteKeyDown(down);
            else
                part->SetLeftBlackKeyDown(down);
        }
    // The flag may have changed the neighbour's position, which has its own offset and size.
    UpdateKeyBounds(targetNote);
}

} // namespace Velmora::JuceVelmoraLib
