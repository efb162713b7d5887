/*
 * Turns a folder of key pictures into playable child buttons. Construction only reads the file
 * names and checks them against the element's numbers; the buttons are built in
 * InitAsynchronouslyAtTheEnd, which needs the table the scan filled. From then on the keys report
 * mouse events to the keyboard as their listener, and it works out the note and velocity and
 * writes them back through the key's parameter. mCurrentKey holds the one note the mouse keeps
 * down, or -1, and links press, drag and release.
 */
#include "jucevelmoralib/src/widgets/Keyboard.h"

#include <algorithm>
#include <vector>

#include <boost/algorithm/string/split.hpp>
#include <boost/filesystem.hpp>

#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/LenientNumbers.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// Also the lowest ratio VelocityAt lets through: 127 times this gives 1, so a press can't come out
// as 0, which means release.
constexpr float kVelocityStep = 0.007874016f; // 1 / 127
constexpr const char* kInfoFile = "info.txt";
constexpr const char* kLocation = "jucevelmoralib/src/widgets/Keyboard";

// The element's attributes (read on the element alone).
const std::string kMidiFirst = "midi-first";
const std::string kNbKeys = "nb-keys";
const std::string kScaleKeysPosX = "scale-keys-pos-x";
const std::string kTransparency = "transparency";

} // namespace

// -------------------------------------------------------------------------------------------------
// A key

KeyboardKey::KeyboardKey(const std::string& name, std::int32_t note, IParameterControllerGenerator* builder,
                         std::uint32_t paramId)
    : ButtonControlled(name, true, builder, paramId), mNote(note)
{
    // Alpha is 0, so hovering lays no tint over the key picture.
    SetHoverColour(juce::Colour(0x00FFFFFFu));
    SetClickOnMouseDown(true);
    if (IParameterController* controller = GetParameterController(0); controller != nullptr && controller->IsDiscrete())
        HARVEN_THROW_AT("Do not use a discrete parameter for Keyboard keys - it makes the top part of the keys "
                        "inactive due to a velocity < 0.5",
                        "Velmora::JuceVelmoraLib::KeyboardKey::KeyboardKey");
}

KeyboardKey::~KeyboardKey() = default;

// The gesture object lives to the end of the method, so the write falls inside it. Velocity 64
// writes about 0.504.
void KeyboardKey::SendVelocity(int velocity)
{
    IParameterController* controller = GetParameterController(0);
    const float value = static_cast<float>(velocity) * kVelocityStep;
    CLog::Instance()->Log("gui_event", 2, "Keyboard key clicked, param:", controller->GetName(), " velocity:", value);
    const EditGesture gesture = BeginEditGesture(controller);
    SetParamValue(value, true);
}

// Both handlers call SmartComponent directly and pass over ButtonControlled, so a click doesn't
// flip the key by itself; its picture follows the parameter the keyboard writes.
void KeyboardKey::mouseDown(const juce::MouseEvent& event) { SmartComponent::mouseDown(event); }
void KeyboardKey::mouseUp(const juce::MouseEvent& event) { SmartComponent::mouseUp(event); }

// -------------------------------------------------------------------------------------------------
// The keyboard

Keyboard::Keyboard(const std::string& name, const std::string& imagePath, std::int32_t baseParamId,
                   std::int32_t firstNote, std::int32_t keyCount, float scaleX, IParameterControllerGenerator* builder,
                   bool transparency)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mBuilder(builder),
      mBaseParamId(baseParamId),
      mFirstNote(firstNote),
      mKeyCount(keyCount),
      mTransparency(transparency),
      mScaleX(scaleX)
{
    std::string folder;
    // The lookup is made for the info file, but the folder itself is what gets listed, so
    // imagePath is appended to the root found.
    if (Resources::Instance()->FindFile(imagePath + "/" + kInfoFile, folder, true))
        folder += imagePath;
    else
        folder = imagePath; // listing it fails with the file system's error
    ScanImageFolder(folder);
    const std::size_t found = mKeys.size();
    // Counts notes, not files: the up and down pictures of a note share one entry, so 25 keys
    // normally come from 50 files.
    if (static_cast<long long>(found) != keyCount)
        HARVEN_THROW_AT("Nb keys in xml (" + std::to_string(keyCount) + ") is different of nb resources files (" +
                            std::to_string(found) + ")",
                        kLocation);
    // A count of 0 in the element agrees with an empty folder and passes the test above, so this
    // check is what makes begin() valid here and in InitAsynchronouslyAtTheEnd.
    if (found == 0)
        HARVEN_THROW_AT("Keyboard " + name + " has no key", kLocation);
    // The map is sorted by note, so its first entry is the lowest key.
    const std::uint32_t lowest = mKeys.begin()->first;
    if (static_cast<long long>(lowest) != firstNote)
        HARVEN_THROW_AT("Midi Note found in xml (" + std::to_string(firstNote) + ") is not in the file (" +
                            std::to_string(lowest) + ")",
                        kLocation);
}

// With a scale of 0.5, "key_up_60_bounds_120_140" gives note 60 an upX of 60. The last number, the
// end position, is not read.
void Keyboard::ScanImageFolder(const std::string& folder)
{
    namespace fs = boost::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder))) {
        if (fs::is_directory(entry.status()))
            continue;
        const std::string path = entry.path().string();
        const std::string stem = entry.path().stem().string();
        std::vector<std::string> parts;
        boost::algorithm::split(parts, stem, [](char c) { return c == '_'; });
        if (parts[0] == "info")
            continue;
        // The size is tested before the parts are indexed, since a short name has fewer of them.
        const bool down = parts.size() >= 5 && parts[1] == "down";
        if (parts.size() < 5 || parts[0] != "key" || (!down && parts[1] != "up") || parts[3] != "bounds")
            HARVEN_THROW_AT("Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " + path,
                            kLocation);
        const int note = StrictStoi(parts[2]);
        // Pictures of notes outside the wanted range are passed over, so a folder may hold more
        // keys than are shown. The sum is made in 64 bits so that it can't overflow.
        if (note < mFirstNote || static_cast<long long>(note) >= static_cast<long long>(mFirstNote) + mKeyCount)
            continue;
        const int x = static_cast<int>(static_cast<float>(StrictStoi(parts[4])) * mScaleX);
        // The first picture of a note creates the entry and the second completes it, in whatever
        // order the folder is listed.
        KeyInfo& info = mKeys[static_cast<std::uint32_t>(note)];
        (down ? info.downImagePath : info.upImagePath) = path;
        (down ? info.downX : info.upX) = x;
    }
}

Keyboard::~Keyboard()
{
    // The entries have no key until InitAsynchronouslyAtTheEnd has run, hence the null test.
    for (auto& [note, info] : mKeys)
        if (info.key != nullptr)
            info.key->RemoveListener(this);
    mKeys.clear();
}

Keyboard* Keyboard::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record, true);
    for (const std::string* required : {&kAttrImgPath, &kMidiFirst, &kNbKeys})
        xml_tools::RequireAttribute(reader.Find(*required), kLocation, __LINE__, *required);
    std::string imagePath = reader.ConstantText(kAttrImgPath);
    const std::string size = VelmoraImageManager::Instance()->GetCurrentSize();
    // Replaces each placeholder, 8 characters long, so one description can serve several image
    // sizes.
    for (std::size_t at = imagePath.find("__SIZE__"); at != std::string::npos; at = imagePath.find("__SIZE__", at))
        imagePath.replace(at, 8, size);
    // Without the attribute positions are kept as they are; a text that doesn't start with a
    // number reads as 0 and puts each key at x 0.
    const float scale = reader.Has(kScaleKeysPosX) ? LeadingNumber(reader.Text(kScaleKeysPosX)) : 1.0f;
    const bool transparency = LeadingInteger(reader.Text(kTransparency, "0")) >= 1;
    return new Keyboard(name, imagePath, params.mParamId, LeadingInteger(reader.Text(kMidiFirst)),
                        LeadingInteger(reader.Text(kNbKeys)), scale, record.mParamControllerGenerator, transparency);
}

void Keyboard::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kKeyboard,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrImgPath, kMidiFirst, kNbKeys, kScaleKeysPosX, kTransparency}));
}

// On a key 100 high, y 50 gives 63 (63.5 cut down). A y above the key gives 1, one below it 127,
// and a height of 0 also gives 127.
int Keyboard::VelocityAt(float y, float height)
{
    const float ratio = std::clamp(height > 0.0f ? y / height : 1.0f, kVelocityStep, 1.0f);
    return static_cast<int>(127.0f * ratio);
}

// Null for a note the keyboard lacks, and for any note while the keys are not yet built.
KeyboardKey* Keyboard::GetKey(std::uint32_t note) const
{
    const auto found = mKeys.find(note);
    return found != mKeys.end() ? found->second.key : nullptr;
}

// Parameters are given out in note order, not by note number: with base 10 and first note 36, note
// 38 gets parameter 12.
void Keyboard::LoadKeysImages()
{
    std::int32_t i = 0;
    for (auto& [note, info] : mKeys) {
        // Held by a unique_ptr until both pictures are loaded, so a throw frees the unfinished
        // key; the finished ones are in the table, where the caller deletes them.
        auto key = std::make_unique<KeyboardKey>(getName().toStdString() + "_" + std::to_string(note),
                                                 static_cast<std::int32_t>(note), mBuilder,
                                                 static_cast<std::uint32_t>(mBaseParamId + i++));
        const std::string error = " for keyboard " + getName().toStdString();
        if (!key->AddImage(ButtonNames::kImgOn, info.downImagePath, true))
            HARVEN_THROW_AT("Can't find image " + info.downImagePath + error,
                            "Velmora::JuceVelmoraLib::Keyboard::LoadKeysImages");
        key->AddImage(ButtonNames::kImgHoverOn, info.downImagePath, false);
        if (!key->AddImage(ButtonNames::kImgOff, info.upImagePath, true))
            HARVEN_THROW_AT("Can't find image " + info.upImagePath + error,
                            "Velmora::JuceVelmoraLib::Keyboard::LoadKeysImages");
        key->AddImage(ButtonNames::kImgHoverOff, info.upImagePath, false);
        info.key = key.release();
    }
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // Keys of an earlier call are children records too: they go with the records.
    for (auto& [note, info] : mKeys) {
        if (info.key != nullptr)
            info.key->RemoveListener(this);
        // Cleared before loading, so that the cleanup after a failed load deletes only keys made
        // in this call.
        info.key = nullptr;
    }
    ClearSmartChildren();
    // The keys created here are owned by the table until they are recorded as children below.
    try {
        LoadKeysImages();
    } catch (...) {
        for (auto& [note, info] : mKeys) {
            delete info.key;
            info.key = nullptr;
        }
        throw;
    }
    const KeyInfo& first = mKeys.begin()->second;
    // Shifts the row so that the lowest key starts at 0. On a repeated call that key is already
    // there, so the shift is 0.
    mOriginX = std::min(first.downX, first.upX);
    const std::int32_t half = mKeyCount / 2;
    std::int32_t i = 0;
    for (auto& [note, info] : mKeys) {
        info.downX -= mOriginX;
        info.upX -= mOriginX;
        KeyboardKey* key = info.key;
        key->AddListener(this);
        // In JUCE -1 adds a child in front and 0 behind all others. Without transparency each key
        // lies behind the one before it. With it and 4 keys, the order from the back is 3, 2, 0,
        // 1, so keys nearer the middle cover the outer ones.
        addAndMakeVisible(key, mTransparency && i < half ? -1 : 0);
        std::int32_t width = 0, height = 0;
        key->GetImageSize(ButtonNames::kImgOff, width, height);
        key->setBounds(info.upX, 0, width, height);
        AddSmartChild(key);
        // Takes over the parameter's present value, so a note already on shows pressed at once.
        key->UpdateViewFromModel(0);
        ++i;
    }
}

void Keyboard::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // The base class has just moved the keys, so the stored positions are read back; otherwise the
    // next toggle would put a key at its old, unscaled x.
    for (auto& [note, info] : mKeys)
        if (info.key != nullptr && info.key->getWidth() > 0)
            info.downX = info.upX = info.key->getX();
}

void Keyboard::onSmartComponentToggled(SmartComponent* component)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
        return;
    const auto found = mKeys.find(static_cast<std::uint32_t>(key->GetNote()));
    if (found == mKeys.end())
        return;
    const bool pressed = key->GetToggleState();
    std::int32_t width = 0, height = 0;
    if (!key->GetImageSize(pressed ? ButtonNames::kImgOn : ButtonNames::kImgOff, width, height) || height <= 0)
        return;
    // The two pictures may differ in size, so each is scaled to the keyboard's height: a 30 by 200
    // picture on a keyboard 100 high becomes 15 by 100.
    const double ratio = static_cast<double>(getHeight()) / height;
    key->setBounds(pressed ? found->second.downX : found->second.upX, 0, static_cast<int>(width * ratio),
                   static_cast<int>(height * ratio));
}

void Keyboard::NoteOnMouse(std::int32_t inKeyNum, int velocity)
{
    KeyboardKey* key = inKeyNum >= 0 ? GetKey(static_cast<std::uint32_t>(inKeyNum)) : nullptr;
    // An unknown note leaves mCurrentKey alone, so a note already held can still be released.
    if (key == nullptr) {
        CLog::Instance()->Log("midi", 4, HARVEN_LOG_LOCATION, "Midi Note sent not enabled on Keyboard",
                              HARVEN_LOG_VALUE(inKeyNum), HARVEN_LOG_VALUE(mCurrentKey));
        return;
    }
    mCurrentKey = inKeyNum;
    key->SendVelocity(velocity);
}

void Keyboard::NoteOffMouse()
{
    KeyboardKey* key = mCurrentKey >= 0 ? GetKey(static_cast<std::uint32_t>(mCurrentKey)) : nullptr;
    if (key == nullptr) {
        CLog::Instance()->Log("midi", 4, HARVEN_LOG_LOCATION, "Midi Note sent not enabled on Keyboard",
                              HARVEN_LOG_VALUE(mCurrentKey));
        return;
    }
    key->SendVelocity(0);
    // Forgotten once released, so a second mouse-up only logs.
    mCurrentKey = -1;
}

void Keyboard::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (auto* key = dynamic_cast<KeyboardKey*>(component))
        NoteOnMouse(key->GetNote(), VelocityAt(event.position.y, static_cast<float>(key->getHeight())));
}

// The component is ignored: after a drag JUCE reports the release to the key first pressed, while
// the note to end is the one in mCurrentKey.
void Keyboard::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) { NoteOffMouse(); }

void Keyboard::onSmartComponentDragged(SmartComponent* component, const juce::MouseEvent& event)
{
    auto* dragged = dynamic_cast<KeyboardKey*>(component);
    if (dragged == nullptr)
        return;
    // Drag events stay with the key first pressed and are relative to it: x 25 on a key at 40 is
    // 65 on the keyboard.
    const juce::Point<int> at = event.getPosition() + dragged->getPosition();
    auto* key = dynamic_cast<KeyboardKey*>(getComponentAt(at));
    // Off the keys nothing changes and the held note goes on; on the same key it isn't struck
    // again.
    if (key == nullptr || key->GetNote() == mCurrentKey)
        return;
    CLog::Instance()->Log("gui_event", 2, "Drag kbd - release note ", mCurrentKey);
    // Must come before NoteOnMouse, which overwrites mCurrentKey and would leave the old note on.
    NoteOffMouse();
    // The y is still relative to the dragged key, which serves because the keys are placed with
    // their tops at 0.
    const int velocity = VelocityAt(event.position.y, static_cast<float>(key->getHeight()));
    CLog::Instance()->Log("gui_event", 2, "Drag event from ", dragged->GetNote(), " to ", key->GetNote(),
                          "(velo:", velocity, ")");
    NoteOnMouse(key->GetNote(), velocity);
}

} // namespace Velmora::JuceVelmoraLib
