/*
 * Implements a two-state button whose images, text and colours follow one flag, mToggleState.
 * Create reads the XML attributes into a ToggleAttribute, builds the button and applies them;
 * UpdateAfterChildrenLoading later fills in colours that were not given. Mouse events and the
 * registered slots change the state through SetToggleState, which updates the look and then tells
 * signals and listeners. Painting picks the image from the state and the pointer position, while
 * hit testing looks at the off image alone.
 */
#include "jucevelmoralib/src/widgets/Button.h"

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using Names = ButtonNames;
using Text = const std::string&;

constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::Button::Create";
constexpr const char* kToggleLocation = "Velmora::JuceVelmoraLib::Button::GetToggleAttribute";

/** An optional colour attribute: transparent white when absent; given explicitly it is refused,
    since transparent white stands for "not set". */
juce::Colour OptionalColour(const WidgetAttributeReader& reader, const std::string& name)
{
    if (!reader.Has(name))
        return kNoColour;
    const juce::Colour colour = reader.Colour(name, kNoColour);
    if (colour == kNoColour)
        HARVEN_THROW_AT("Cannot use transparentwhite colour for attribute " + name + " on component " +
                            reader.ElementName() + "as it is the default value",
                        kToggleLocation);
    return colour;
}

} // namespace

Button::Button(const std::string& name, bool isToggle) : SmartComponent(name), mIsToggle(isToggle)
{
    using namespace DeclarativeUI;
    RegisterSignal<void(int)>(Names::kToggleStateChanged, e_void_int, &mToggleStateChanged);
    RegisterSignal<void()>(Names::kToggleOn, e_void_void, &mToggleOn);
    RegisterSignal<void()>(Names::kToggleOff, e_void_void, &mToggleOff);
    RegisterSignal<void(int)>(Names::kToggleStatus, e_void_int, &mToggleStatus);

    // The switching slots go through SetToggleState, so a change made by a signal has the same
    // effects and notifications as a click.
    RegisterSlot<void()>(Names::kSwitchOn, e_void_void, [this] { SetToggleState(true); });
    RegisterSlot<void()>(Names::kSwitchOff, e_void_void, [this] { SetToggleState(false); });
    RegisterSlot<void()>(Names::kInverseToggleState, e_void_void, [this] { SetToggleState(!mToggleState); });
    RegisterSlot<void(int)>(Names::kChangeToggleState, e_void_int, [this](int value) { SetToggleState(value != 0); });
    RegisterSlot<void(Text)>(Names::kSetTextColorInactive, e_void_string, [this](Text text) {
        mInactiveTextColour = TryColourFromHexString(text);
        mTextColoursSet = true;
        // The colour is applied at once only when its state is the one showing; otherwise it is
        // just stored and SetToggleState applies it at the next change. The active colour slot
        // mirrors this.
        if (!mToggleState)
            SetTextColor(mInactiveTextColour);
        repaint();
    });
    RegisterSlot<void(Text)>(Names::kSetTextColorActive, e_void_string, [this](Text text) {
        mActiveTextColour = TryColourFromHexString(text);
        mTextColoursSet = true;
        if (mToggleState)
            SetTextColor(mActiveTextColour);
        repaint();
    });
    RegisterSlot<void(Text)>(Names::kSetBackgroundColorInactive, e_void_string, [this](Text text) {
        mInactiveBgColour = TryColourFromHexString(text);
        mBgColoursSet = true;
        repaint();
    });
}

Button::~Button()
{
    mToggleStatus.disconnect_all_slots();
    mToggleOff.disconnect_all_slots();
    mToggleOn.disconnect_all_slots();
    mToggleStateChanged.disconnect_all_slots();
}

// ---- Creation -------------------------------------------------------------------------------------

Button::ToggleAttribute Button::GetToggleAttribute(const rapidxml::xml_node<>* element,
                                                   const DeclarativeUI::SmartComponentAttribute& attributes)
{
    ToggleAttribute toggle;
    const WidgetAttributeReader reader(element, attributes);
    // Attributes are read from general to specific, and later ones overwrite earlier ones. The
    // image path derives all four names, an on or off image then replaces both its normal and
    // hover version, and the hover attributes come last. Reading the hover images earlier would
    // let the on and off images overwrite them.
    if (reader.Has(Names::kImgPath)) {
        const std::string base = reader.ConstantText(Names::kImgPath);
        // With hover images turned off the infix is empty, so the hover paths equal the normal
        // ones and no separate files are needed.
        const std::string hover =
            reader.Has(Names::kNoHoverImg) && reader.Bool(Names::kNoHoverImg, false) ? "" : Names::kPathHover;
        toggle.imgOn = base + Names::kPathOn;
        toggle.imgOff = base + Names::kPathOff;
        toggle.imgHoverOn = base + hover + Names::kPathOn;
        toggle.imgHoverOff = base + hover + Names::kPathOff;
    }
    if (reader.Has(Names::kImgOn))
        toggle.imgOn = toggle.imgHoverOn = reader.ConstantText(Names::kImgOn);
    if (reader.Has(Names::kImgOff))
        toggle.imgOff = toggle.imgHoverOff = reader.ConstantText(Names::kImgOff);
    if (reader.Has(Names::kImgHoverOff))
        toggle.imgHoverOff = reader.ConstantText(Names::kImgHoverOff);
    if (reader.Has(Names::kImgHoverOn))
        toggle.imgHoverOn = reader.ConstantText(Names::kImgHoverOn);
    // A monostable button is no toggle and acts on the press by default. The explicit mouse-down
    // attribute is read afterwards with this value as its default, so it can still override it.
    if (reader.Has(Names::kMonostable)) {
        const bool monostable = reader.Bool(Names::kMonostable, false);
        toggle.isToggle = !monostable;
        if (monostable)
            toggle.triggerOnMouseDown = true;
    }
    toggle.triggerOnMouseDown = reader.Bool(Names::kIsTrigOnMouseDown, toggle.triggerOnMouseDown);
    toggle.textActive = reader.Text(Names::kTextActive);
    toggle.textColourActive = OptionalColour(reader, Names::kTextColorActive);
    toggle.textColourHover = OptionalColour(reader, Names::kTextColorHover);
    toggle.bgColourActive = OptionalColour(reader, Names::kBgActiveColor);
    return toggle;
}

void Button::ApplyToggleAttribute(const ToggleAttribute& toggle, const std::string& error, const char* location)
{
    const std::pair<const std::string*, const std::string*> images[] = {{&Names::kImgOn, &toggle.imgOn},
                                                                        {&Names::kImgOff, &toggle.imgOff},
                                                                        {&Names::kImgHoverOn, &toggle.imgHoverOn},
                                                                        {&Names::kImgHoverOff, &toggle.imgHoverOff}};
    // Empty paths are skipped, which makes a button without images valid; a path that was given
    // but cannot be loaded throws.
    for (const auto& [key, path] : images)
        if (!path->empty() && !AddImage(*key, *path, true))
            HARVEN_THROW_AT(error, location);
    // Has to follow the loop, since the size is taken from the on image loaded there.
    SetSizeFromImage(Names::kImgOn);
    SetClickOnMouseDown(toggle.triggerOnMouseDown);
    // Colours absent from the XML are still kNoColour at this point. UpdateAfterChildrenLoading
    // replaces the active ones with the inactive colours, so the button should not be switched on
    // before that.
    mTextColoursSet = true;
    mActiveTextColour = toggle.textColourActive;
    if (mToggleState)
        SetTextColor(mActiveTextColour);
    mHoverTextColour = toggle.textColourHover;
    mBgColoursSet = true;
    mActiveBgColour = toggle.bgColourActive;
    mActiveText = toggle.textActive;
}

Button* Button::Create(const rapidxml::xml_node<>* element, const std::string& name,
                       const DeclarativeUI::SmartComponentAttribute& attributes)
{
    const ToggleAttribute toggle = GetToggleAttribute(element, attributes);
    // Held by a unique_ptr because ApplyToggleAttribute throws on a missing image; the button is
    // then freed. On success release() hands ownership to the caller.
    auto button = std::make_unique<Button>(name, toggle.isToggle);
    button->ApplyToggleAttribute(toggle, "Can't find image for button " + name, kCreateLocation);
    if (WidgetElementNames::kIconButton == element->name())
        button->SetIconAttribute(GetIconAttribute(element, attributes));
    return button.release();
}

const DeclarativeUI::AttributeNames& Button::Attributes()
{
    using Names = ButtonNames;
    static const DeclarativeUI::AttributeNames names = [] {
        DeclarativeUI::AttributeNames button;
        button.Add(DeclarativeUI::CommonComponentAttributeNames())
            .Add({Names::kImgPath, Names::kNoHoverImg, Names::kImgOn, Names::kImgOff, Names::kImgHoverOn,
                  Names::kImgHoverOff, Names::kMonostable, Names::kIsTrigOnMouseDown, Names::kTextActive,
                  Names::kTextColorActive, Names::kTextColorHover, Names::kBgActiveColor});
        return button;
    }();
    return names;
}

const DeclarativeUI::AttributeNames& Button::IconAttributes()
{
    using Names = ButtonNames;
    static const DeclarativeUI::AttributeNames names{
        Names::kIconFont,         Names::kIconFontSize,    Names::kIconText,     Names::kIconMargin,
        Names::kIconMarginBefore, Names::kIconMarginAfter, Names::kVerticalIcon, Names::kTextBeforeIcon};
    return names;
}

void Button::RegisterElements()
{
    // One function serves both elements; Create tells them apart by the element's name and reads
    // the icon attributes only for an icon button.
    auto create = [](const rapidxml::xml_node<>* element, const std::string& title,
                     DeclarativeUI::UIBuilder& builder) {
        return Create(element, title, builder.GetRootAttribute());
    };
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    table.RegisterElement(WidgetElementNames::kButton, create, Attributes());
    table.RegisterElement(WidgetElementNames::kIconButton, create,
                          DeclarativeUI::AttributeNames{}.Add(Attributes()).Add(IconAttributes()));
}

// ---- State ----------------------------------------------------------------------------------------

void Button::SetToggleState(bool on)
{
    // Text is swapped only on a real change. Without that test, a second SetToggleState(true)
    // would save the active text as the inactive one. For a button "Play" with active text "Stop",
    // switching on saves "Play" and shows "Stop"; switching off restores "Play". An icon button
    // does the same with its icon text and then needs a new layout.
    if (!mActiveText.empty() && on != mToggleState) {
        if (!mIcon.isIcon) {
            if (on) {
                mSavedText = GetText();
                SetText(mActiveText);
            } else {
                SetText(mSavedText);
            }
        } else {
            if (on) {
                mSavedText = mIcon.iconText;
                mIcon.iconText = mActiveText;
            } else {
                mIcon.iconText = mSavedText;
            }
            UpdateIconLayout();
        }
    }
    // Colours are applied even when the state stays the same, so a repeated call picks up colours
    // stored since the last one.
    if (mTextColoursSet)
        SetTextColor(on ? mActiveTextColour : mInactiveTextColour);
    if (mBgColoursSet) {
        SetBackgroundColor(on ? mActiveBgColour : mInactiveBgColour);
        // The original hover colour is saved once, before the first overwrite. Saving it on each
        // call would pick up the active background set below and lose the original.
        if (!mHoverColourSaved) {
            mSavedHoverColour = GetHoverColour();
            mHoverColourSaved = true;
        }
        // An active button keeps its active background under the pointer.
        SetHoverColour(on ? mActiveBgColour : mSavedHoverColour);
    }
    if (on != mToggleState) {
        // The state is stored before anything is notified, so a handler that queries the button
        // sees the new value.
        mToggleState = on;
        mToggleStateChanged(on ? 1 : 0);
        if (on)
            mToggleOn();
        else
            mToggleOff();
        // Iterates over a copy because a listener may add or remove listeners from its callback,
        // which would disturb a loop over mListeners itself.
        const std::set<DeclarativeUI::ISmartComponentListener*> listeners = mListeners;
        for (DeclarativeUI::ISmartComponentListener* listener : listeners)
            listener->onSmartComponentToggled(this);
        repaint();
    }
    // Sent on every call, unlike mToggleStateChanged. Calling SetToggleState(true) twice on a
    // button that is off sends mToggleStateChanged(1) once and mToggleStatus(1) twice.
    mToggleStatus(mToggleState ? 1 : 0);
}

juce::Image* Button::GetCurrentImage()
{
    // The result is null when no image was loaded for that key, so callers must test it before
    // use.
    const bool over = IsMouseOverButton();
    if (mToggleState)
        return GetImage(over ? Names::kImgHoverOn : Names::kImgOn);
    return GetImage(over ? Names::kImgHoverOff : Names::kImgOff);
}

void Button::UpdateAfterChildrenLoading()
{
    // The colours the component has now become the inactive ones, and an active colour that was
    // not given takes the same value, so toggling leaves it unchanged.
    mInactiveTextColour = GetTextColour();
    if (mActiveTextColour == kNoColour)
        mActiveTextColour = mInactiveTextColour;
    mInactiveBgColour = GetBackgroundColour();
    if (mActiveBgColour == kNoColour)
        mActiveBgColour = mInactiveBgColour;
    if (mEnabledFgColour != kNoColour)
        mEnabledFgColour = GetForegroundColour();
    // Turns the icon font size from pixels into a fraction of the width: 20 on a button 100 wide
    // becomes 0.2. Without a size of its own the icon uses the height of the text font. The width
    // test prevents a division by zero. The conversion must happen once only, as a second pass
    // would divide the fraction again.
    if (mIcon.isIcon && getWidth() > 0) {
        const float size = mIcon.fontSize > 0.0f ? mIcon.fontSize : GetScaledFont().getHeight();
        mIcon.fontSize = size / static_cast<float>(getWidth());
    }
    UpdateIconLayout();
}

void Button::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // Runs after the base class has resized, because the icon's font size is relative to the
    // button's width.
    UpdateIconLayout();
}

// ---- Painting -------------------------------------------------------------------------------------

void Button::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The image goes down first, then the base class paints, then the icon, so text and icon are
    // not covered by the image.
    if (juce::Image* image = GetCurrentImage(); image != nullptr && image->isValid()) {
        const int iw = image->getWidth(), ih = image->getHeight();
        g.drawImage(*image, 0, 0, w, h, 0, 0, iw, ih, false);
        if (IsMouseOverButton() && !isMouseButtonDown() && isEnabled()) {
            if (mHoverColour.getAlpha() > 0) {
                g.setColour(mHoverColour);
                // With true as its last argument, drawImage uses the image's alpha as a mask for
                // the current colour, tinting only the visible pixels. An image that counts as
                // transparent gets the colour over the whole area instead.
                if (IsImageTransparent(*image))
                    g.fillAll();
                else
                    g.drawImage(*image, 0, 0, w, h, 0, 0, iw, ih, true);
            }
        } else if (!isEnabled()) {
            // The disabled look is the image with mDisableColour laid over it through the same
            // alpha mask.
            g.setColour(mDisableColour);
            g.drawImage(*image, 0, 0, w, h, 0, 0, iw, ih, false);
            g.drawImage(*image, 0, 0, w, h, 0, 0, iw, ih, true);
        } else {
            g.drawImage(*image, 0, 0, w, h, 0, 0, iw, ih, false);
        }
    }
    SmartComponent::PaintSmartComponent(g);
    PaintIcon(g);
}

// ---- Mouse ----------------------------------------------------------------------------------------

bool Button::HasDistinctHoverImage()
{
    // Compares image pointers, not pixels, and only for the off state. The answer merely decides
    // whether entering or leaving needs a repaint.
    juce::Image* hover = GetImage(Names::kImgHoverOff);
    return hover != nullptr && hover != GetImage(Names::kImgOff);
}

void Button::mouseEnter(const juce::MouseEvent& event)
{
    // Without a hover text colour the text is left alone. An active button keeps its active colour
    // under the pointer, and mouseExit restores the colour that fits the state.
    if (mHoverTextColour != kNoColour) {
        if (mTextColoursSet && mToggleState)
            SetTextColor(mActiveTextColour);
        else if (isEnabled())
            SetTextColor(mHoverTextColour);
        repaint();
    }
    if (HasDistinctHoverImage())
        repaint();
    SmartComponent::mouseEnter(event);
}

void Button::mouseExit(const juce::MouseEvent& event)
{
    if (mHoverTextColour != kNoColour) {
        SetTextColor(mTextColoursSet && mToggleState ? mActiveTextColour : mInactiveTextColour);
        repaint();
    }
    if (HasDistinctHoverImage())
        repaint();
    SmartComponent::mouseExit(event);
}

void Button::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // For a monostable button this switches on at the press, and mouseUp switches it off again.
    if (mClickOnMouseDown)
        SetToggleState(!mToggleState);
    SmartComponent::mouseDown(event);
}

void Button::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Stands before the test for a release outside, so a button that is no toggle switches off
    // wherever the pointer is let go and cannot stay on.
    if (!mIsToggle)
        SetToggleState(false);
    // A release outside the button is no click.
    if (!IsMouseOverButton())
        return;
    // Excludes mClickOnMouseDown because mouseDown has already flipped the state then; a second
    // flip would undo it.
    if (mIsToggle && !mClickOnMouseDown)
        SetToggleState(!mToggleState);
    SmartComponent::mouseUp(event);
}

bool Button::hitTest(int x, int y)
{
    if (IsAlphaHitTestOff())
        return true;
    // The off image decides in every state.
    if (juce::Image* image = GetImage(Names::kImgOff); image != nullptr && image->isValid()) {
        // The size is a divisor below, so an empty button is never hit.
        if (getWidth() <= 0 || getHeight() <= 0)
            return false;
        // Maps the point from button to image pixels. With an image 200 wide on a button 100 wide,
        // x = 30 gives 200 / 100 * 30 = 60. Dividing as double keeps the ratio exact enough when
        // the image is smaller than the button; integer division would give 0.
        const int px = static_cast<int>(static_cast<double>(image->getWidth()) / getWidth() * x);
        const int py = static_cast<int>(static_cast<double>(image->getHeight()) / getHeight() * y);
        return image->getPixelAt(px, py).getFloatAlpha() >= GetAlphaHitTestThreshold();
    }
    // Without a usable image, the button takes the mouse wherever its background is not fully
    // transparent.
    return GetBackgroundColour().getAlpha() != 0;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    // With an image, PaintSmartComponent draws the disabled look itself; only a button without one
    // shows its state through the foreground colour.
    if (GetCurrentImage() == nullptr) {
        mForegroundColour = isEnabled() ? mEnabledFgColour : mDisableColour;
        repaint();
    }
}

} // namespace Velmora::JuceVelmoraLib
