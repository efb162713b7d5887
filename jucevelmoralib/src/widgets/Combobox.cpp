/*
 * Shows a discrete parameter as a box with a popup list. Two index spaces meet here: the
 * parameter's item number and the row at which it is displayed, linked by mParamToDisplay and
 * mDisplayToParam. From the model, UpdateViewFromModel turns the value into a row, mDisplayValue,
 * and UpdateTextValue turns that into text and signals. From the user, mouseDown opens the menu,
 * which answers later through OnPopupResult, and SetParamFromDisplay writes the chosen item.
 * mPresses follows the list's opening and closing so that a press can tell whether to open it.
 */
#include "jucevelmoralib/src/widgets/Combobox.h"

#include <algorithm>
#include <cstdlib>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "platform/Platform.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kOrderLocation = "Velmora::JuceVelmoraLib::Combobox::SetDisplayOrder";

// Item names are UTF-8, while JUCE's plain constructor from char* expects ASCII.
juce::String Utf8(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

} // namespace

// ---- Creation -----------------------------------------------------------------------------------

void Combobox::RegisterElements()
{
    using Names = ComboboxNames;
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kCombobox,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({Names::kBgActiveColor, Names::kDefaultText, Names::kDisplayOrder, Names::kHeader, Names::kHeaderName,
                  Names::kItemHeight, Names::kNbCharMax, Names::kShowPopup, Names::kUsesIcon}));
}

Combobox* Combobox::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The constructor already reads the parameter and fills the order tables, so the attributes
    // below are applied to a working box. The unique_ptr frees it if one of them throws.
    auto combo = std::make_unique<Combobox>(name, builder, static_cast<std::uint32_t>(params.mParamId));
    ApplyParametersAttribute(element, name, record, params, *combo);
    combo->InitMidiAssignables(builder.GetMidiAssignmentManager(), combo.get());

    using Names = ComboboxNames;
    const WidgetAttributeReader reader(element, record);
    // Text without a leading number gives 0, which cuts the shown text to nothing; -1 means no
    // limit.
    if (reader.Has(Names::kNbCharMax))
        combo->mNbCharMax = static_cast<std::int32_t>(std::strtol(reader.Text(Names::kNbCharMax).c_str(), nullptr, 10));
    // The height may be an expression over the numeric constants; its result is truncated to whole
    // pixels.
    if (reader.Has(Names::kItemHeight))
        combo->mItemHeight = static_cast<std::int32_t>(
            ArithmeticExpression::evaluate(reader.ConstantText(Names::kItemHeight), record.mNumericConstants));
    combo->mShowHeader = reader.Bool(Names::kHeader, true);
    combo->mDefaultText = reader.Text(Names::kDefaultText);
    combo->mUsesIcon = reader.Bool(Names::kUsesIcon, false);
    // The active background is used just for the buttons of an icon menu, so it is not read
    // otherwise.
    if (combo->mUsesIcon)
        combo->mActiveBgColour = reader.Colour(Names::kBgActiveColor, kNoColour);
    combo->mHeaderName = reader.Text(Names::kHeaderName);
    // This needs the tables already sized by the constructor, since their size is the limit for
    // the item numbers.
    if (reader.Has(Names::kDisplayOrder))
        combo->SetDisplayOrder(reader.Text(Names::kDisplayOrder));
    combo->mShowPopup = reader.Bool(Names::kShowPopup, true);
    if (record.mParamTooltipManager != nullptr && params.mParamTooltip)
        record.mParamTooltipManager->RecordComponent(combo.get(), static_cast<IViewControlled*>(combo.get()));
    // The shown text follows "nb-char-max" and "default-text" from the start.
    combo->UpdateTextValue();
    return combo.release();
}

Combobox::Combobox(const std::string& name, UIBuilder& builder, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&builder, paramId, this)
{
    const int count = GetNbDiscreteValues(paramId);
    // The box acts on the press, which is when mouseDown opens the list.
    SetClickOnMouseDown(true);
    RegisterSignal<void(const std::string&)>(ComboboxNames::kTextChanged, e_void_string, &mTextChanged);
    RegisterSignal<void(int)>(ComboboxNames::kSwitchIdx, e_void_int, &mSwitchIdx);
    RegisterSlot<void(int)>(ComboboxNames::kSwitchToIdx, e_void_int, [this](int index) { SwitchToIdx(index); });
    RegisterSlot<void(int, int)>(ComboboxNames::kSetItemDisabled, e_void_int_int,
                                 [this](int position, int flag) { SetItemDisabled(position, flag != 0); });
    // One flag per display row, as BuildMenu looks them up by row and not by item number.
    mDisabledItems.assign(static_cast<std::size_t>(count), false);
    // Rows and items coincide until a display order is set. The tables must be filled before the
    // view update below looks the current item up in them.
    ResetDisplayOrder();
    mDisplayValue = 0;
    UpdateViewFromModel(paramId);
    UpdateTextValue();
    SetShowParamTooltip(false);
}

Combobox::~Combobox()
{
    mSwitchIdx.disconnect_all_slots();
    mTextChanged.disconnect_all_slots();
}

// The count is asked of the controller at each call, so it can differ from the size of the tables;
// UpdateViewFromModel checks for that.
int Combobox::ItemCount() { return GetParameterController(0)->GetNbItems(); }

// ---- Display order ------------------------------------------------------------------------------

void Combobox::ResetDisplayOrder()
{
    // A negative count is treated as an empty list. Refilling the tables drops a display order set
    // earlier.
    const int count = std::max(ItemCount(), 0);
    mParamToDisplay.resize(static_cast<std::size_t>(count));
    mDisplayToParam.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        mParamToDisplay[static_cast<std::size_t>(i)] = mDisplayToParam[static_cast<std::size_t>(i)] = i;
}

// The place in the text is the row and the number there is the item. With three items, "2_0_1"
// gives mDisplayToParam {2, 0, 1} and mParamToDisplay {1, 2, 0}. Fewer numbers than items are
// accepted: the items left out keep -1 and do not appear in the menu.
void Combobox::SetDisplayOrder(const std::string& order)
{
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    const std::vector<std::string> parts = XmlTools::SplitString(order, "_", true);
    const std::string prefix = "display-order " + order + " attribute on component " + getName().toStdString();
    const std::size_t size = mParamToDisplay.size();
    if (static_cast<std::size_t>(std::max(ItemCount(), 0)) < parts.size())
        throw CException(prefix + " not well formed (idxVstX_idxVstY_...)", kOrderLocation, 152);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // As an unsigned number, a negative item becomes very large and fails the range check
        // below.
        const auto p = static_cast<std::uint32_t>(StrictStoi(parts[k]));
        if (p >= size)
            throw CException(prefix + " out of order for indexParam " + std::to_string(p), kOrderLocation, 160);
        if (k >= size)
            throw CException(prefix + " out of order for indexDisplay " + std::to_string(k), kOrderLocation, 164);
        mParamToDisplay[p] = static_cast<std::int32_t>(k);
        mDisplayToParam[k] = static_cast<std::int32_t>(p);
    }
    // The row held in mDisplayValue belonged to the former order, so it is worked out again from
    // the parameter. The argument is not used.
    UpdateViewFromModel(0);
}

void Combobox::SetItemDisabled(std::int32_t position, bool disabled)
{
    // Positions outside the list are ignored. The flag affects menus of text items; the icon
    // branch of BuildMenu does not consult it.
    if (position >= 0 && position < ItemCount() && static_cast<std::size_t>(position) < mDisabledItems.size())
        mDisabledItems[static_cast<std::size_t>(position)] = disabled;
}

std::int32_t Combobox::GetParamIdxDisplayed()
{
    // -1 is a valid state, that of an item left out of the display order, so it is not logged. A
    // row beyond the table is logged and also returns -1.
    if (mDisplayValue == -1)
        return -1;
    if (mDisplayValue >= 0 && static_cast<std::size_t>(mDisplayValue) < mDisplayToParam.size())
        return mDisplayToParam[static_cast<std::size_t>(mDisplayValue)];
    CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Combobox::UpdateTextValue failed - invalid mDisplayValue",
                          HARVEN_LOG_VALUE(mDisplayValue),
                          HARVEN_LOG_NAMED_VALUE("mDisplayToParam.size()", mDisplayToParam.size()));
    return -1;
}

// ---- View ---------------------------------------------------------------------------------------

void Combobox::UpdateTextValue()
{
    const std::int32_t paramIdx = GetParamIdxDisplayed();
    // With no row to show, the previous text stays, no signal fires and the box is just repainted.
    if (paramIdx != -1) {
        const std::vector<std::string> texts = GetParameterController(0)->GetItemNames();
        if (static_cast<std::size_t>(paramIdx) < texts.size()) {
            const std::string& full = texts[static_cast<std::size_t>(paramIdx)];
            std::string text = full;
            // With a limit of 3, "Triangle" is shown as "Tri".
            if (mNbCharMax != -1 && static_cast<std::size_t>(std::max(mNbCharMax, 0)) < text.size())
                text = text.substr(0, static_cast<std::size_t>(std::max(mNbCharMax, 0)));
            // A default text replaces the item name on the box whatever is selected. The signals
            // below still carry the full, uncut name and the item number.
            SetText(!mDefaultText.empty() ? mDefaultText : text);
            // Both signals fire at each successful call, even when the selection has not changed,
            // so their listeners must accept repeats.
            mTextChanged(full);
            mSwitchIdx(paramIdx);
        } else {
            CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Combobox::UpdateTextValue failed",
                                  HARVEN_LOG_VALUE(paramIdx), HARVEN_LOG_NAMED_VALUE("getName()", getName()),
                                  HARVEN_LOG_NAMED_VALUE("GetParameterController().GetTextArray().size()",
                                                         texts.size()));
        }
    }
    repaint();
}

void Combobox::UpdateViewFromModel(std::uint32_t)
{
    const int count = ItemCount();
    // The number of items has changed since the tables were made. They are rebuilt in plain order,
    // because the lookup below would otherwise use an index of the wrong range.
    if (mParamToDisplay.size() != static_cast<std::size_t>(std::max(count, 0)))
        ResetDisplayOrder();
    float param_value = GetParameterController(0)->GetValue();
    if (param_value < 0.0f) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Combobox updated to a negative value",
                              HARVEN_LOG_NAMED_VALUE("getName()", getName()), HARVEN_LOG_VALUE(param_value));
        param_value = 0.0f;
    } else if (param_value > 1.0f) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Combobox updated to a > 1 value",
                              HARVEN_LOG_NAMED_VALUE("getName()", getName()), HARVEN_LOG_VALUE(param_value));
        param_value = 1.0f;
    }
    // The reverse of ItemValue. With 5 items, 0.5 gives 2.5 and so item 2, and 1.0 gives 5, which
    // the min turns into item 4.
    const int p = count > 0 ? std::min(static_cast<int>(static_cast<float>(count) * param_value), count - 1) : 0;
    // This gives -1 when the item is not part of the display order, and UpdateTextValue then
    // leaves the text as it was.
    mDisplayValue = mParamToDisplay.empty() ? 0 : mParamToDisplay[static_cast<std::size_t>(p)];
    UpdateTextValue();
}

// ---- Writing ------------------------------------------------------------------------------------

namespace {

// Spreads the items evenly over 0 to 1: item 2 of 5 gives 2 / 4 = 0.5. A single item gives 0
// instead of dividing by zero.
float ItemValue(int item, int count)
{
    return count - 1 != 0 ? static_cast<float>(item) / static_cast<float>(count - 1) : 0.0f;
}

} // namespace

void Combobox::SetParamFromDisplay()
{
    IParameterController* controller = GetParameterController(0);
    EditGesture gesture = BeginEditGesture(controller);
    // Item 0 is the fallback when the row lies outside the table.
    int p = 0;
    if (!mDisplayToParam.empty() && mDisplayValue >= 0 && static_cast<std::size_t>(mDisplayValue) < mDisplayToParam.size())
        p = mDisplayToParam[static_cast<std::size_t>(mDisplayValue)];
    const float v = ItemValue(p, ItemCount());
    // Choosing the item that is already set does not write the parameter again, but the signal
    // below still fires.
    if (v != controller->GetValue())
        SetParamValue(v, true);
    // The gesture is ended by hand so that listeners of the signal run after it has closed.
    gesture.End();
    mValueWithIdSignal(static_cast<int>(controller->GetParamId()), v);
}

// Takes an item number, not a row, so the display order plays no part. The caller must pass 0 to
// count - 1, as ItemValue does not clamp. Unlike SetParamFromDisplay, it opens no gesture and
// writes even an unchanged value.
void Combobox::SwitchToIdx(std::int32_t paramIndex)
{
    const float v = ItemValue(paramIndex, ItemCount());
    SetParamValue(v, true);
    mValueWithIdSignal(static_cast<int>(GetParameterController(0)->GetParamId()), v);
}

// ---- Mouse and menu -----------------------------------------------------------------------------

bool Combobox::AcceptsPress(const juce::MouseEvent& event)
{
    // The controller is told of the press first, even when the box is disabled. If it takes the
    // press, the box gives way silently; a refusal for another reason is logged.
    IParameterController* controller = GetParameterController(0);
    const bool taken = controller->NotifyMouseDown(event.mods.isRightButtonDown());
    if (!isEnabled() || taken || !controller->IsValid() || controller->GetItemNames().empty()) {
        if (taken)
            return false;
        CLog::Instance()->Log("parameters", 4, "\n[LOG] ## isEnabled() = ", isEnabled() ? 1 : 0,
                              "\n[LOG] ## GetParameterController().IsValid() = ", controller->IsValid() ? 1 : 0);
        return false;
    }
    return true;
}

void Combobox::mouseDown(const juce::MouseEvent& event)
{
    // Read before anything else, so that time spent in the calls below does not count as delay of
    // the press.
    const double arrived = Platform::SteadyMilliseconds();
    if (!AcceptsPress(event))
        return;
    SmartComponent::mouseDown(event);
    // A press made while the list showed is the one that closed it: the toolkit may shut the list
    // before the press reaches the box, even before its answer comes, and opening it again would
    // undo the close.
    if (mPresses.Opens(event.eventTime.toMilliseconds(), arrived) && mShowPopup)
        ShowPopup();
}

void Combobox::mouseUp(const juce::MouseEvent& event)
{
    // Pairs the event's own time stamp with the steady clock, the same two times that mouseDown
    // hands to mPresses.
    mPresses.Learn(event.eventTime.toMilliseconds(), Platform::SteadyMilliseconds());
    SmartComponent::mouseUp(event);
}

int Combobox::MenuItemHeight() const
{
    // Rows scale with the box: an item height of 20 in a box laid out 40 high gives a ratio of
    // 0.5, so a box now 80 high gets rows of 40. Without an item height, 0 leaves the choice to
    // JUCE.
    return mItemHeight >= 1 ? static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio) : 0;
}

juce::PopupMenu Combobox::BuildMenu(std::vector<std::unique_ptr<Button>>& buttons)
{
    IParameterController* controller = GetParameterController(0);
    juce::PopupMenu menu;
    if (mShowHeader)
        menu.addSectionHeader(Utf8(!mHeaderName.empty() ? mHeaderName : controller->GetDisplayName()));
    const std::vector<std::string> texts = controller->GetItemNames();
    const int buttonHeight = mItemHeight >= 1 ? MenuItemHeight() : getHeight();
    // Goes through the rows in display order. Identifiers are row + 1, because JUCE answers 0 for
    // a menu closed without a choice.
    for (std::size_t d = 0; d < mDisplayToParam.size(); ++d) {
        const std::int32_t p = mDisplayToParam[d];
        // Skips rows without an item or a name. A skipped row still uses up its identifier, so the
        // answer minus one remains the right row.
        if (p < 0 || static_cast<std::size_t>(p) >= texts.size())
            continue;
        const std::string& text = texts[static_cast<std::size_t>(p)];
        const bool current = static_cast<std::int32_t>(d) == mDisplayValue;
        if (!mUsesIcon) {
            const bool enabled = d >= mDisabledItems.size() || !mDisabledItems[d];
            menu.addItem(static_cast<int>(d) + 1, Utf8(text), enabled, current);
            continue;
        }
        // One push button per item, drawn in the box's font and colours; the item under it takes
        // the clicks.
        auto button = std::make_unique<Button>(text, false);
        button->SetFont(GetScaledFont());
        button->SetHoverColour(GetHoverColour());
        button->SetTextColor(GetTextColour());
        button->setEnabled(true);
        if (current)
            button->SetBackgroundColor(mActiveBgColour);
        button->SetText(text);
        button->setInterceptsMouseClicks(false, false);
        menu.addCustomItem(static_cast<int>(d) + 1, *button, getWidth(), buttonHeight, true);
        // Moving the unique_ptr does not move the button itself, so the reference just given to
        // the menu stays valid.
        buttons.push_back(std::move(button));
    }
    menu.setLookAndFeel(&getLookAndFeel());
    return menu;
}

void Combobox::ShowPopup()
{
    // The item buttons of a menu of buttons live as long as its answer callback, which JUCE
    // destroys after the menu window, even when the box is gone first.
    auto buttons = std::make_shared<std::vector<std::unique_ptr<Button>>>();
    // The menu refers to the buttons in this vector, so the shared pointer has to reach the
    // callback below.
    juce::PopupMenu menu = BuildMenu(*buttons);
    // No item identifier is 0, so no row is forced into view. Setting an item height also limits
    // the menu to one column.
    const juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                                 .withTargetComponent(this)
                                                 .withItemThatMustBeVisible(0)
                                                 .withMinimumWidth(0)
                                                 .withMaximumNumColumns(mItemHeight >= 1 ? 1 : 0)
                                                 .withStandardItemHeight(MenuItemHeight());
    // Modal loops are off: the menu answers later, on the message thread; the box may be gone by then.
    mPresses.Shown();
    // The safe pointer becomes null when the box is deleted, and the callback then does nothing.
    juce::Component::SafePointer<Combobox> self(this);
    ShowMenuAsync(menu, options, [self, buttons](int result) {
        if (self != nullptr)
            self->OnPopupResult(result);
    });
}

void Combobox::OnPopupResult(int result)
{
    // The closing time is recorded before the result is looked at, since a list dismissed without
    // a choice must be known to mPresses as well.
    mPresses.Closed(Platform::SteadyMilliseconds());
    if (result <= 0)
        return;
    // Reverses the identifiers of BuildMenu: answer 3 is row 2. With the order "2_0_1" that row
    // holds item 1, and the parameter gets 1 / 2 = 0.5.
    mDisplayValue = result - 1;
    SetParamFromDisplay();
}

void Combobox::UpdateAfterChildrenLoading()
{
    // Relates the item height to the box height at layout time, for MenuItemHeight to apply to
    // later sizes. A box without height is left out, which avoids a division by zero.
    if (mItemHeight > 0 && getHeight() > 0)
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
}

void Combobox::PaintSmartComponent(juce::Graphics& g)
{
    juce::Image* image = GetImage("bg-image");
    SmartComponent::PaintSmartComponent(g);
    MidiAssignable* overlay = FindBindingMidiAssignable(0);
    // Nothing more is drawn unless a MIDI overlay exists and its Paint returns true.
    if (overlay == nullptr || !overlay->Paint(g))
        return;
    // The last argument makes JUCE fill the image's alpha channel with the current colour, so the
    // overlay takes the shape of the background image. Without a valid image it covers the whole
    // box.
    if (image != nullptr && image->isValid())
        g.drawImage(*image, 0, 0, getWidth(), getHeight(), 0, 0, image->getWidth(), image->getHeight(), true);
    else
        g.fillRect(getLocalBounds());
}

} // namespace Velmora::JuceVelmoraLib
