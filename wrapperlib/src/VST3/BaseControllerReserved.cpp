// The controller's own listener on the reserved parameters and "MIDI Assign": key lights for an
// NKS host, the choice of MIDI configuration, browsing presets and filters from a hardware
// controller, the editor's size, the hardware display text, and the exchange with a
// standalone host.
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/GUI/JucedUIBuilder.h"
#include "wrapperlib/src/Params/ReservedParamNames.h"
#include "wrapperlib/src/VST3/BaseControllerSupport.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/PresetManager.h"

namespace Velmora::WrapperLib {

namespace {

/** The item index of a discrete value: min(n - 1, integer part of n x v); -1 without items. */
std::int32_t ItemIndex(std::size_t itemCount, float v)
{
    if (itemCount == 0 || !(v >= 0.0f && v <= 1.0f)) // NaN too
        return -1;
    const auto n = static_cast<std::int32_t>(itemCount);
    // With 5 items, 0.5 gives 2.5 and so item 2. The value 1 gives 5, which the minimum brings
    // back to the last item, 4.
    return std::max(0, std::min(n - 1, static_cast<std::int32_t>(static_cast<float>(n) * v)));
}

// The rest position of a relative encoder, MIDI value 64 as a normalised number, about 0.504.
constexpr float kEncoderCentre = 64.0f / 127.0f;

/** The step of a relative encoder: -1, 0 or +1; 0 also for the values 0 and the centre. */
std::int32_t EncoderStep(float v)
{
    if (v == 0.0f || v == kEncoderCentre)
        return 0;
    // Only the direction counts, not the speed: 65 and 70 both give +1, and 60 gives -1. The value
    // 0 is caught above, since its offset of -64 would otherwise read as a step back.
    const std::int32_t offset = RoundHalfAway(v * 127.0f) - 64;
    return offset > 0 ? 1 : (offset < 0 ? -1 : 0);
}

/** What the hardware display shows of a filter entry. */
std::string FilterText(const JuceVelmoraLib::FilterItemInfo& info)
{
    // A selected filter gets a star and an unselected one a space, so that the names start in the
    // same column.
    return info.category + ":\n" + (info.selected ? "*" : " ") + info.name;
}

} // namespace

void BaseController::CentreEncoder(std::int32_t id)
{
    // Puts the encoder back to its rest position, so that another turn in the same direction is
    // again a change. The update this causes comes back to BrowseFromHardware with step 0 and ends
    // there, so there is no loop.
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                    ChangeTypeOf(ChangeOrigin::kController), id,
                    ParamValue(kEncoderCentre));
}

bool BaseController::BrowseFromHardware(std::int32_t id, float v, std::int32_t changeType)
{
    // The result tells whether the id is one of the browsing parameters, not whether anything was
    // browsed. A reserved parameter the plug-in lacks stands in this list as -1.
    const std::int32_t kinds[] = {ReservedId(kReservedSelectPresetTimeout), ReservedId(kReservedBrowsePreset),
                                  ReservedId(kReservedValidatePreset),      ReservedId(kReservedBrowseFilter),
                                  ReservedId(kReservedValidateFilter),      ReservedId(kReservedSelectMultiFilter),
                                  ReservedId(kReservedClearFilters)};
    if (std::find(std::begin(kinds), std::end(kinds), id) == std::end(kinds))
        return false;
    JuceVelmoraLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->FindPresetBrowserController() : nullptr;
    // Without a browser the id still counts as handled.
    if (browser == nullptr)
        return true;
    const std::int32_t step = EncoderStep(v);
    if (id == ReservedId(kReservedSelectPresetTimeout))
    {
        if (step == 0)
            return true;
        browser->browsePresetTimed(step);
        CentreEncoder(id);
    }
    else if (id == ReservedId(kReservedBrowsePreset))
    {
        if (step == 0)
            return true;
        // An empty name means there is nothing to show, and the display keeps its text. The
        // encoder is centred in either case, or it would stay off its rest position.
        const std::string name = browser->browsePreset(step);
        if (!name.empty())
            SetHardwareDisplayText("Preset:\n" + name);
        CentreEncoder(id);
    }
    else if (id == ReservedId(kReservedValidatePreset))
    {
        // Buttons act on the press, from 0.5 upwards; the release that follows is ignored.
        if (v < 0.5f)
            return true;
        browser->ApplyPendingSelection();
    }
    else if (id == ReservedId(kReservedBrowseFilter))
    {
        if (step == 0)
            return true;
        const JuceVelmoraLib::FilterItemInfo info = browser->browseFilter(step);
        if (!info.name.empty())
            SetHardwareDisplayText(FilterText(info));
        CentreEncoder(id);
    }
    else if (id == ReservedId(kReservedValidateFilter))
    {
        if (v < 0.5f)
            return true;
        const JuceVelmoraLib::FilterItemInfo info = browser->validateFilter();
        if (!info.name.empty())
            SetHardwareDisplayText(FilterText(info));
    }
    else if (id == ReservedId(kReservedSelectMultiFilter))
    {
        // Only a change coming from a MIDI controller may switch the filter. This also keeps the
        // reset posted below, which has the controller's own change type, from being taken for a
        // switch off.
        if (changeType != ChangeTypeOf(ChangeOrigin::kMidiController))
            return true;
        const bool on = v >= 0.5f;
        // If the filter could not be switched on, the parameter is set back to 0 so that it does
        // not show a filter that is not active. A failed switch off needs no correction.
        if (!browser->selectCurrentInstrumentFilter(on) && on)
            PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                            ChangeTypeOf(ChangeOrigin::kController), id,
                            ParamValue(0.0f));
    }
    else if (id == ReservedId(kReservedClearFilters))
    {
        if (changeType == ChangeTypeOf(ChangeOrigin::kMidiController) && v >= 0.5f)
            browser->clearFilters();
    }
    return true;
}

void BaseController::SetListener(JuceVelmoraLib::IStandaloneHost* host)
{
    // The host is registered first and then told the current controller at once, since that choice
    // may have been made before it was there to listen.
    StandaloneHostNotifier::SetListener(host);
    const std::string name = mOutputMidiManager.GetCurrentControllerName();
    if (!name.empty())
        Notify(1, name);
}

void BaseController::OnHostEvent(std::int32_t kind, const std::string& text)
{
    // The last part of this condition does the work: it selects the controller. It must stay last,
    // so that it runs only for event kind 0 with a text.
    if (kind != 0 || text.empty() || !mOutputMidiManager.SelectControllerByInputName(text))
        return;
    const std::int32_t id = ReservedId(kReservedMidiController);
    if (id == -1)
        return;
    const std::string current = mOutputMidiManager.GetCurrentControllerName();
    const std::vector<std::string>& items = GetDescriptor(id).mItemTexts;
    float value = 0.0f;
    // Without a current controller the value stays 0, the first item. A name that is not in the
    // list leaves the parameter as it is.
    if (!current.empty())
    {
        const auto found = std::find(items.begin(), items.end(), current);
        if (found == items.end())
            return;
        const std::size_t n = items.size();
        // The items are spread evenly from 0 to 1: with 5 items, index 3 gives 0.75, and ItemIndex
        // turns that back into 3.75 and so 3. A single item is handled apart, since n - 1 would
        // then be a division by zero.
        value = n == 1 ? 0.0f : static_cast<float>(found - items.begin()) / static_cast<float>(n - 1);
    }
    // Change type "host" keeps the choice from being told back to the standalone host.
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue, ChangeTypeOf(ChangeOrigin::kHost), id,
                    ParamValue(value));
}

void BaseController::OnParamChanged(std::uint32_t paramId, const ParamValue& value, std::int32_t changeType)
{
    // A preview value is not stored, so it must not load presets, change the MIDI configuration or
    // alter lights.
    if (changeType == ChangeTypeOf(ChangeOrigin::kPreview))
        return;
    const auto id = static_cast<std::int32_t>(paramId);
    // Parameters that hold data read as 0 here.
    const float v = value.GetType() == ParamValue::kType_Float ? value.GetFloat() : 0.0f;

    if (paramId == kParamIdMidiAssign)
    {
        // Learn mode switched on or off: the next session starts with nothing selected, so a
        // controller moved before a click is learned by no parameter.
        const bool on = v > 0.0f;
        // Only a real switch clears the selection; a repeated value leaves a running learn session
        // alone.
        if (on != mLearnModeOn)
        {
            mLearnModeOn = on;
            ClearLearnSelection();
        }
        return;
    }

    // The 128 note parameters have consecutive ids: if the first is 200, id 260 is key 60. Without
    // the test for -1, ids 0 to 126 would be taken for keys. Notes return early and so do not
    // repaint the key lights.
    const std::int32_t firstKey = ReservedId(kReservedKeyboardNote);
    if (firstKey != -1 && id >= firstKey && id < firstKey + 128)
    {
        if (mNKSHostNotifier != nullptr)
            mNKSHostNotifier->NotifyFlag(static_cast<std::uint8_t>(id - firstKey), v > 0.0f);
        return;
    }

    if (id == ReservedId(kReservedMidiController))
    {
        const ParamDescriptor& d = GetDescriptor(id);
        const std::int32_t item = ItemIndex(d.mItemTexts.size(), v);
        if (item >= 0)
        {
            // A hardware controller brings its factory assignments; the user's own configuration
            // stays current (and is what terminate saves as the default) unless the user keeps
            // one under that controller's name. Selecting it by any other name would leave no
            // configuration current and lose the user's learned assignments at the next start.
            const std::string& name = d.mItemTexts[static_cast<std::size_t>(item)];
            SetCurrentControllerMidiConfig(name);
            if (HasMidiConfig(name))
                SetCurrentMidiConfig(name);
            mOutputMidiManager.SelectControllerByName(name);
            // The name is read back from the manager, so the host is told the controller that is
            // now current and not merely the item that was chosen.
            const std::string current = mOutputMidiManager.GetCurrentControllerName();
            if (!current.empty() && changeType != ChangeTypeOf(ChangeOrigin::kHost))
                Notify(1, current);
        }
    }
    else if (id == ReservedId(kReservedSize))
    {
        // The editor's size: the item's text names the resolution (the builder ignores the one
        // it already shows, so its own update of this parameter ends here).
        const ParamDescriptor& d = GetDescriptor(id);
        const std::int32_t item = ItemIndex(d.mItemTexts.size(), v);
        if (item >= 0 && mUIBuilders[0] != nullptr)
            mUIBuilders[0]->SetResolution(d.mItemTexts[static_cast<std::size_t>(item)]);
    }
    else
        BrowseFromHardware(id, v, changeType);
    // Reached by every change that did not return above, so the lights are also refreshed for
    // parameters that have no branch of their own.
    UpdateKeyLights(paramId);
}

void BaseController::UpdateKeyLights(std::uint32_t paramId)
{
    if (mNKSHostNotifier == nullptr)
        return;
    const auto id = static_cast<std::int32_t>(paramId);
    // Colours the keys from the first bound up to, but not including, the second. Both are clamped
    // to 0 to 128, so callers may pass -1 or 129, and an empty range colours nothing. Later calls
    // overwrite earlier ones, which makes the order of the blocks below matter.
    auto colour = [this](std::int32_t from, std::int32_t to, std::uint8_t code) {
        for (std::int32_t key = std::max(0, from); key < std::min(128, to); ++key)
            mNKSHostNotifier->NotifyValue(static_cast<std::uint8_t>(key), code);
    };
    // Reads the stored value. An unknown id throws, so every id must be tested for -1 before it is
    // passed in.
    auto valueOf = [this](std::int32_t paramIdOf) { return GetParamInterface(paramIdOf)->GetValue().GetFloat(); };

    const std::int32_t firstPlayable = ReservedId(kReservedFirstPlayableNote);
    if (firstPlayable != -1)
    {
        // The keys below the first playable one get code 17. If the index is -1 the range is
        // empty.
        const std::int32_t k = ItemIndex(GetDescriptor(firstPlayable).mItemTexts.size(), valueOf(firstPlayable));
        colour(0, k, 17);
    }
    const std::int32_t firstColour = ReservedId(kReservedNoteColor);
    if (firstColour != -1 && id >= firstColour && id < firstColour + 128)
        colour(id - firstColour, id - firstColour + 1, static_cast<std::uint8_t>(valueOf(id)));

    const std::int32_t splitPoint = ReservedId(kReservedSplitPoint);
    const std::int32_t splitMode = ReservedId(kReservedSplitMode);
    if (splitPoint != -1 && (id == splitPoint || id == splitMode))
    {
        // A missing split mode counts as split. With a split point of 0.5, s is 64: the first call
        // colours keys 0 to 64 and the second 64 to 127, so key 64 ends with code 6.
        if (splitMode == -1 || valueOf(splitMode) != 0.0f)
        {
            const auto s = static_cast<std::int32_t>(valueOf(splitPoint) * 128.0f);
            colour(0, s + 1, 1);
            colour(s, 128, 6);
        }
        else
            colour(0, 128, 16);
    }
    const std::int32_t bass = ReservedId(kReservedBassOnOff);
    const std::int32_t grey = ReservedId(kReservedGreyKeys);
    if (bass != -1 && grey != -1 && (id == bass || id == grey))
    {
        if (valueOf(bass) != 0.0f)
        {
            // The grey keys setting moves the border between the two colours from key 48 to key
            // 60.
            const std::int32_t limit = valueOf(grey) != 0.0f ? 60 : 48;
            colour(0, limit, 1);
            colour(limit, 128, 6);
        }
        else
            colour(0, 128, 16);
    }
    const std::int32_t midiMode = ReservedId(kReservedMidiMode);
    if (midiMode != -1)
    {
        colour(0, 128, 17);
        // Five modes are spread over 0 to 1 in steps of 0.25, so 0.5 is mode 2. The whole keyboard
        // has just been set to code 17, and each mode colours only its part of keys 36 to 84 on
        // top.
        const std::int32_t m = RoundHalfAway(valueOf(midiMode) * 4.0f);
        const std::int32_t lower = ReservedId(kReservedLowerSplit);
        const std::int32_t upper = ReservedId(kReservedUpperSplit);
        switch (m)
        {
        case 0:
        case 4:
            colour(36, 85, 6);
            break;
        case 1:
            if (lower != -1 && upper != -1 && (id == midiMode || id == lower || id == upper))
            {
                // The 130 positions of a split run from -1 to 128: 0 gives -1, 0.5 gives 64.5,
                // rounded to 65 and so key 64, and 1 gives 128.
                const std::int32_t lo = RoundHalfAway(valueOf(lower) * 129.0f) - 1;
                const std::int32_t up = RoundHalfAway(valueOf(upper) * 129.0f) - 1;
                // With lower split 40 and upper split 60, keys 36 to 39 get code 10, keys 40 to 59
                // code 1 and keys 60 to 84 code 6. The limits keep all three zones within 36 to
                // 84, and the lowest zone never goes past key 48.
                const std::int32_t s = std::max(lo, 36);
                colour(36, std::min(s, 49), 10);
                const std::int32_t b = up < 36 ? 36 : std::min(up, 85);
                colour(s, b, 1);
                colour(b, 85, 6);
            }
            break;
        case 2:
            colour(36, 49, 10);
            break;
        case 3:
            colour(36, 85, 1);
            break;
        // Values from 0 to 1 give modes 0 to 4, so only a value outside that range ends up here.
        default:
            colour(0, 128, 16);
            break;
        }
    }
}

void BaseController::SetHardwareDisplayText(const std::string& text)
{
    const std::int32_t display = ReservedId(kReservedHardwareDisplay);
    if (display == -1)
        return;
    // The text is cut to the size the descriptor allows, counted in bytes. SetParamFromX refuses
    // longer data as a whole, so an uncut long text would not appear at all.
    const auto size = static_cast<std::size_t>(GetDescriptor(display).mData.GetDataSize());
    const std::string cut = text.substr(0, std::min(size, text.size()));
    ParamValue value;
    value.SetData(cut.data(), static_cast<std::int32_t>(cut.size()));
    PostParamChange(BaseControllerMessageListener::PostParamMessage::kSetValue,
                    ChangeTypeOf(ChangeOrigin::kController), display, value);
}

} // namespace Velmora::WrapperLib
