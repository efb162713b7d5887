/*
 * Keeps a list of twelve partials in step with a block of parameters and shows each one as active,
 * selected, disabled, hovered or default. Position 0 of mParamIds holds the active partial counted
 * from 1, positions 1 to 12 the selections, and solo and mute are found at mSoloOffset and
 * mMuteOffset. Parameter reports, mouse movement and the end of a blink lead to UpdateItemState,
 * which derives the look afresh and emits the status. In the other direction SetLastActive writes
 * the active partial and the list's selection to the parameters.
 */
#include "jucevelmoralib/src/widgets/quenlar/PartialSelector.h"

#include <algorithm>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::PartialSelector::Create";
// Fully transparent, so a state whose colour attribute is missing shows no background colour of
// its own.
const juce::Colour kNoColour(0x00000000u);

const std::string kElementPartialSelector = "partialselector";
const std::string kAttrPartialImgPath = "partial-img-path";
const std::string kAttrPartialDefaultImg = "partial-default-img";
const std::string kAttrPartialSelectedImg = "partial-selected-img";
const std::string kAttrPartialDisabledImg = "partial-disabled-img";
const std::string kAttrPartialActiveImg = "partial-active-img";
const std::string kAttrPartialDefaultColor = "partial-default-color";
const std::string kAttrPartialHoverColor = "partial-hover-color";
const std::string kAttrPartialSelectedColor = "partial-selected-color";
const std::string kAttrPartialActiveColor = "partial-active-color";
const std::string kAttrAllowEmptySelection = "allow-empty-selection";
const std::string kAttrMultiSelectOrder = "multi-select-order";

/** A "0"/"1" attribute, or its absence. */
bool ReadFlag(const rapidxml::xml_node<>* element, const std::string& attribute, bool& out)
{
    // An absent attribute leaves out untouched, so the caller keeps the selector's existing
    // setting. Text other than 0 or 1 throws.
    const rapidxml::xml_attribute<>* found = element->first_attribute(attribute.c_str());
    if (found == nullptr)
        return false;
    const std::string text = found->value();
    if (text != "0" && text != "1")
        HARVEN_THROW_AT("Invalid argument for attribute " + attribute + " in node " + element->name() +
                            ": required 0 or 1",
                        kCreateLocation);
    out = text == "1";
    return true;
}

} // namespace

void PartialSelector::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementPartialSelector,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrPartialImgPath, kAttrPartialDefaultImg, kAttrPartialSelectedImg, kAttrPartialDisabledImg,
                  kAttrPartialActiveImg, kAttrPartialDefaultColor, kAttrPartialHoverColor, kAttrPartialSelectedColor,
                  kAttrPartialActiveColor, kAttrAllowEmptySelection, kAttrMultiSelectOrder}));
}

PartialSelector* PartialSelector::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The last active partial and the twelve selections at least.
    if (params.mIds.size() < 1 + kPartialCount)
        HARVEN_THROW_AT("[PartialSelector] 13 parameters required for " + name, kCreateLocation);
    // The presence of the image path alone decides the mode. The colour attributes are then not
    // read, and without the path the image suffixes are not.
    const bool imageMode = element->first_attribute(kAttrPartialImgPath.c_str()) != nullptr;
    // Held by a unique_ptr so that an exception from the attribute checks below deletes the
    // selector; release hands it to the caller at the end.
    auto selector = std::make_unique<PartialSelector>(name, builder, params.mIds, imageMode);
    const WidgetAttributeReader reader(element, record);
    if (imageMode) {
        const WidgetAttributeReader own(element, record, true);
        selector->mImageFolder = own.ConstantText(kAttrPartialImgPath);
        if (!reader.Has(kAttrPartialDefaultImg))
            HARVEN_THROW_AT("Partial Editor - Missing default image suffix", kCreateLocation);
        selector->mDefaultSuffix = reader.Text(kAttrPartialDefaultImg);
        // Only the default suffix is required. Each state without its own suffix falls back to it
        // and looks like the default.
        selector->mSelectedSuffix = reader.Text(kAttrPartialSelectedImg, selector->mDefaultSuffix);
        selector->mDisabledSuffix = reader.Text(kAttrPartialDisabledImg, selector->mDefaultSuffix);
        selector->mActiveSuffix = reader.Text(kAttrPartialActiveImg, selector->mDefaultSuffix);
    } else {
        selector->mDefaultColour = reader.Colour(kAttrPartialDefaultColor, kNoColour);
        selector->mHoverColour = reader.Colour(kAttrPartialHoverColor, kNoColour);
        selector->mSelectedColour = reader.Colour(kAttrPartialSelectedColor, kNoColour);
        selector->mActiveColour = reader.Colour(kAttrPartialActiveColor, kNoColour);
    }
    bool flag = false;
    if (ReadFlag(element, kAttrAllowEmptySelection, flag))
        selector->SetAllowEmptySelection(flag);
    // The flag is inverted: 1 gives selection mode 0, and 0 gives mode 1.
    if (ReadFlag(element, kAttrMultiSelectOrder, flag))
        selector->SetSelectionMode(flag ? 0 : 1);
    return selector.release();
}

PartialSelector::PartialSelector(const std::string& name, IParameterControllerGenerator& builder,
                                 const std::vector<std::uint32_t>& ids, bool imageMode)
    : SCList(name), IViewControlled(&builder, ids, this), mParamIds(ids), mImageMode(imageMode)
{
    setWantsKeyboardFocus(false);
    // The text argument is not used; only the index counts.
    RegisterSlot<void(const std::string&, int)>("PartialSelect_LastActive", e_void_string_int,
                                                [this](const std::string&, int index) { SetLastActive(index); });
    RegisterSlot<void(int)>("PartialSelect_Blink", e_void_int, [this](int index) { Blink(index); });
    RegisterSignal<void(int, int)>("PartialSelect_ItemStatus", e_void_int_int, &mItemStatusSignal);
    RegisterSignal<void(int)>("PartialSelect_LastActiveSignal", e_void_int, &mLastActiveSignal);
}

PartialSelector::~PartialSelector()
{
    // The timer is stopped first, so that no further tick reaches a selector whose members are
    // being destroyed.
    stopTimer();
    mItemStatusSignal.disconnect_all_slots();
    mLastActiveSignal.disconnect_all_slots();
}

// A position past the end reads as 0, so a solo or mute parameter that the list does not contain
// counts as off.
float PartialSelector::ValueAt(std::size_t position)
{
    return position < mParamIds.size() ? GetBindingController(mParamIds[position])->GetValue() : 0.0f;
}

// File numbers start at 1: folder "img", partial 0 and suffix "_on" give img/1_on.png.
std::string PartialSelector::ImagePath(int partial, const std::string& suffix) const
{
    return mImageFolder + "/" + std::to_string(partial + 1) + suffix + ".png";
}

// The order of the tests is the priority: active, selected, disabled, hover, default. The status
// is emitted on each call that passes the range check, changed or not, so receivers must accept
// repeats.
void PartialSelector::UpdateItemState(int partial)
{
    // Items the description does not have are left alone.
    if (partial < 0 || partial >= static_cast<int>(GetNbItems()))
        return;
    // The parameter uses 0 for no active partial, which becomes -1 here and matches no item.
    const int active = GetBindingController(mParamIds[0])->GetCurrentItem() - 1;
    const bool selected = ValueAt(1 + static_cast<std::size_t>(partial)) != 0.0f;
    const float solo = ValueAt(static_cast<std::size_t>(mSoloOffset + partial));
    const float mute = ValueAt(static_cast<std::size_t>(mMuteOffset + partial));
    SmartComponent* item = GetItem(partial);
    juce::Colour colour = mDefaultColour;
    const std::string* suffix = &mDefaultSuffix;
    int status = kStatusDefault;
    if (partial == active) {
        colour = mActiveColour;
        suffix = &mActiveSuffix;
        status = kStatusActive;
    } else if (selected) {
        colour = mSelectedColour;
        suffix = &mSelectedSuffix;
        status = kStatusSelected;
    } else if (solo == 0.0f && (mSoloActive || mute != 0.0f)) {
        // A soloed partial is not disabled even when muted; the others are disabled by their own
        // mute or by a solo elsewhere. Only the image shows this: colour and status stay those of
        // the default state.
        suffix = &mDisabledSuffix;
    } else if (item->isMouseOver(false)) {
        // Hover has no image of its own, so in image mode only the emitted status differs from the
        // default.
        colour = mHoverColour;
        status = kStatusHover;
    }
    mItemStatusSignal(partial, status);
    if (mImageMode)
        item->SetBackgroundImage(ImagePath(partial, *suffix));
    else
        item->SetBackgroundColor(colour);
    item->repaint();
}

void PartialSelector::SetLastActive(int partial)
{
    mLastActiveSignal(partial);
    const int n = GetBindingController(mParamIds[0])->GetNbItems();
    // Normalises item partial + 1: with 13 items, partial 4 is written as 5 / 12, and -1 (no
    // partial) as 0. A parameter with a single item would divide by zero and gets 0.
    GetBindingController(mParamIds[0])->SetValue(n - 1 != 0 ? static_cast<float>(partial + 1) / static_cast<float>(n - 1) : 0.0f,
                       true);
    // The list's selection decides: all twelve selection parameters are rewritten from it, so one
    // that was set elsewhere is cleared unless its item is selected in the list.
    const std::vector<int> selection = GetSelection();
    for (int k = 0; k < kPartialCount; ++k) {
        const bool in = std::find(selection.begin(), selection.end(), k) != selection.end();
        GetBindingController(mParamIds[1 + static_cast<std::size_t>(k)])->SetValue(in ? 1.0f : 0.0f, true);
    }
}

// The parameter's position in mParamIds tells its kind. An id that is not in the list is ignored.
void PartialSelector::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    const auto position = static_cast<std::size_t>(found - mParamIds.begin());
    if (position == 0) {
        UpdateItemState(GetBindingController(paramId)->GetCurrentItem() - 1);
    } else if (position <= static_cast<std::size_t>(kPartialCount)) {
        // The partial is the distance from the first selection id: with mParamIds[1] = 100, id 104
        // is partial 4. This requires the selection ids to be consecutive and in partial order.
        UpdateItemState(static_cast<int>(paramId) - static_cast<int>(mParamIds[1]));
    } else {
        // A solo changes the look of partials other than its own. mSoloActive is therefore worked
        // out first and all twelve items are refreshed against it; refreshing first would use the
        // old state.
        mSoloActive = false;
        for (int k = 0; k < kPartialCount && !mSoloActive; ++k)
            mSoloActive = ValueAt(static_cast<std::size_t>(mSoloOffset + k)) == 1.0f;
        for (int k = 0; k < kPartialCount; ++k)
            UpdateItemState(k);
    }
    repaint();
}

int PartialSelector::ItemOf(const SmartComponent* component) const
{
    for (int i = 0; i < static_cast<int>(GetNbItems()); ++i)
        if (GetItem(i) == component)
            return i;
    // UpdateItemState ignores -1, so the mouse handlers need no check of their own.
    return -1;
}

void PartialSelector::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    // Enter and exit make the same call because UpdateItemState asks the item itself whether the
    // mouse is over it.
    UpdateItemState(ItemOf(component));
}

void PartialSelector::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    UpdateItemState(ItemOf(component));
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    // Read before the list is set up, so a write to this parameter during the steps below cannot
    // change which partial is restored.
    const int a = GetBindingController(mParamIds[0])->GetCurrentItem();
    SCList::UpdateAfterChildrenLoading();
    SelectItem(a - 1, true);
    // Runs after SelectItem because it copies the list's selection into the parameters; before it,
    // the restored partial could be missing from them.
    SetLastActive(a - 1);
    for (int i = 0; i < static_cast<int>(GetNbItems()); ++i)
        UpdateItemState(i);
}

void PartialSelector::Blink(int partial)
{
    if (partial < 0 || partial >= kPartialCount)
        return;
    // A request for a partial that is already blinking restarts its full duration.
    mBlinkCountdown[static_cast<std::size_t>(partial)] = kBlinkMs;
    // Restarting a running timer would put off its pending tick and delay partials that are
    // already blinking.
    if (!isTimerRunning())
        startTimer(kBlinkPeriodMs);
}

void PartialSelector::timerCallback()
{
    bool running = false;
    for (int k = 0; k < kPartialCount; ++k) {
        std::int32_t& countdown = mBlinkCountdown[static_cast<std::size_t>(k)];
        if (countdown <= 0) {
            // A partial that is not blinking gets its normal look back from its parameters. This
            // also ends a blink, one tick after its last image.
            UpdateItemState(k);
            continue;
        }
        running = true;
        if (k < static_cast<int>(GetNbItems())) {
            SmartComponent* item = GetItem(k);
            // An odd number of periods left shows the active image, an even number the disabled
            // one: 3, 2, 1 give active, disabled, active. The alternation needs kBlinkMs to be a
            // multiple of kBlinkPeriodMs.
            if (mImageMode)
                item->SetBackgroundImage(
                    ImagePath(k, countdown % (2 * kBlinkPeriodMs) != 0 ? mActiveSuffix : mDisabledSuffix));
            item->repaint();
        }
        // Counted down even for a partial without an item, otherwise the timer would never stop.
        countdown -= kBlinkPeriodMs;
    }
    // When nothing is running, the loop has just refreshed each item, so stopping now leaves no
    // blink image behind.
    if (!running)
        stopTimer();
}

} // namespace Velmora::JuceVelmoraLib
