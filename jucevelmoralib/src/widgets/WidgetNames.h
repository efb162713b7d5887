/*
 * Holds fixed texts and a glyph table, with hardly any behaviour of its own. The strings are
 * inline variables, so all source files share one object per name and no separate definition is
 * needed; IconGlyphs::kGlyphs is the exception and is filled in WidgetNames.cpp. The texts are
 * matched at run time, so the compiler does not notice when a changed text no longer agrees with a
 * description that uses the old one. The e_void notes give a signal's or slot's signature:
 * e_void_int is void(int), e_void_string is void(const std::string&), and e_void_void takes
 * nothing.
 */
#pragma once
// The names of the standard widgets: element names, attributes, signals, slots, image keys and
// child-name parts. Every name has one owner, the class whose nested struct below holds it; the
// owner, its subclasses, the description reader and the other widgets all use that constant.
// Where two classes use the same word each owns its own constant, and the two are independent.
// Names compare exactly (case matters). Built before any widget exists and never changed.

#include <array>
#include <string>

namespace Velmora::JuceVelmoraLib {

/** The element names the description reader maps to the standard widgets. */
struct WidgetElementNames
{
    // The spelling follows no single scheme: "icon-button" has a hyphen, "double_knob" an
    // underscore and "circularbutton" neither. Copy the text exactly instead of deriving it from
    // the constant's name.
    static inline const std::string kTopLevel = "toplevel";
    static inline const std::string kWindow = "window";
    static inline const std::string kButton = "button";
    static inline const std::string kIconButton = "icon-button";
    static inline const std::string kButtonControlled = "buttoncontrolled";
    // The hyphen follows "icon" only; "icon-button-controlled" would be a different name and would
    // not match.
    static inline const std::string kIconButtonControlled = "icon-buttoncontrolled";
    static inline const std::string kCircularButton = "circularbutton";
    static inline const std::string kKnob = "knob";
    static inline const std::string kFader = "fader";
    static inline const std::string kDoubleKnob = "double_knob";
    static inline const std::string kDoubleFader = "double_fader";
    static inline const std::string kTextBox = "textbox";
    // Underscores here, but a hyphen in "combobox-custom" two entries further on, although both
    // are variants of a plainer widget.
    static inline const std::string kDataMessageTextBox = "data_message_textbox";
    static inline const std::string kCombobox = "combobox";
    static inline const std::string kComboboxCustom = "combobox-custom";
    static inline const std::string kKeyboard = "keyboard";
    static inline const std::string kSoftKeyboard = "soft-keyboard";
    static inline const std::string kVuMeter = "vumeter";
    static inline const std::string kRibbon = "ribbon";
    static inline const std::string kSCList = "sclist";
    static inline const std::string kZoomableComponent = "zoomablecomponent";
    static inline const std::string kResizableCornerComponent = "resizablecornercomponent";
    static inline const std::string kClickAndDragSelector = "click_and_drag_selector";
    static inline const std::string kComponentFlasher = "component-flasher";
    static inline const std::string kDialog = "dialog";
    static inline const std::string kOkCancelDialog = "okcanceldialog";
    static inline const std::string kTextTooltip = "text_tooltip";
    static inline const std::string kParamText = "paramtext";
    static inline const std::string kMessageManager = "messagemanager";
    static inline const std::string kTrindleWaveDrawer = "trindle-wavedrawer";
    static inline const std::string kFileNavigator = "file_navigator";
    static inline const std::string kStatusBar = "statusbar";
    static inline const std::string kAboutPanel = "aboutpanel";
    // Not every widget element is listed here. The waveform viewer, for one, keeps
    // "waveform_viewer" in its own source file and registers it with the element table itself.
    static inline const std::string kLoggerOutput = "logger_output";
};

// Mixes four kinds of text: attributes written in descriptions, pieces of image file names,
// signals and slots. The group comments mark where one kind ends, so a new constant belongs in its
// own group.
struct ButtonNames
{
    // Attributes.
    static inline const std::string kImgPath = "img-path";
    static inline const std::string kNoHoverImg = "no-hover-img";
    // This and the next three name one image per combination of state and hover, while "img-path"
    // works with the name parts further down.
    static inline const std::string kImgOn = "img-on";
    static inline const std::string kImgOff = "img-off";
    static inline const std::string kImgHoverOn = "img-hover-on";
    static inline const std::string kImgHoverOff = "img-hover-off";
    static inline const std::string kMonostable = "monostable";
    static inline const std::string kIsTrigOnMouseDown = "istrigonmousedown";
    static inline const std::string kTextActive = "text-active";
    // The state word comes last here and in "text-color-hover", but in the middle in
    // "bg-active-color" below.
    static inline const std::string kTextColorActive = "text-color-active";
    static inline const std::string kTextColorHover = "text-color-hover";
    static inline const std::string kBgActiveColor = "bg-active-color";
    static inline const std::string kIconFont = "icon-font";
    // Written "icon-fontsize", without a hyphen between the last two words, unlike
    // "icon-margin-before".
    static inline const std::string kIconFontSize = "icon-fontsize";
    static inline const std::string kIconText = "icon-text";
    static inline const std::string kIconMargin = "icon-margin";
    static inline const std::string kIconMarginBefore = "icon-margin-before";
    static inline const std::string kIconMarginAfter = "icon-margin-after";
    static inline const std::string kVerticalIcon = "vertical-icon";
    static inline const std::string kTextBeforeIcon = "text-before-icon";
    // Parts of the "img-path" image names.
    static inline const std::string kPathOn = "On.png";
    static inline const std::string kPathOff = "Off.png";
    // Has no extension, unlike the two parts above, so it cannot end an image file name; a state
    // part has to follow, as in "HoverOn.png".
    static inline const std::string kPathHover = "Hover";
    /** The icon font used when "icon-font" is absent. */
    static inline const std::string kDefaultIconFont = "fontawesome-webfont.ttf";
    // Signals.
    static inline const std::string kToggleStateChanged = "ToggleStateChanged"; // e_void_int
    static inline const std::string kToggleOn = "ToggleOn";                     // e_void_void
    static inline const std::string kToggleOff = "ToggleOff";                   // e_void_void
    // Has the same signature as ToggleStateChanged, so connecting the wrong one of the two is not
    // revealed by a type mismatch.
    static inline const std::string kToggleStatus = "ToggleStatus";             // e_void_int
    // Slots.
    static inline const std::string kSwitchOn = "SwitchOn";                                     // e_void_void
    static inline const std::string kSwitchOff = "SwitchOff";                                   // e_void_void
    static inline const std::string kInverseToggleState = "InverseToggleState";                 // e_void_void
    // Easily confused with the signal ToggleStateChanged. This one is a slot and receives the
    // state as an int, whereas InverseToggleState needs no argument.
    static inline const std::string kChangeToggleState = "ChangeToggleState";                   // e_void_int
    // The colour slots take the colour as text, so a signal that feeds them must carry a string.
    static inline const std::string kSetTextColorInactive = "SetTextColorInactive";             // e_void_string
    static inline const std::string kSetTextColorActive = "SetTextColorActive";                 // e_void_string
    static inline const std::string kSetBackgroundColorInactive = "SetBackgroundColorInactive"; // e_void_string
};

// Holds just the names that the controlled buttons add; the general button attributes stay in
// ButtonNames.
struct ButtonControlledNames
{
    // The unit is part of the name: the value is in milliseconds. SliderNames has a constant with
    // the same text, and changing one leaves the other as it was.
    static inline const std::string kAutomaticResetMs = "automatic-reset-ms";
    static inline const std::string kInvert = "invert";
    static inline const std::string kStateOnValue = "state-on-value";
    static inline const std::string kStateOffValue = "state-off-value";
};

struct CircularButtonNames
{
    static inline const std::string kStep = "step";
};

// These are attributes throughout, with no signals or slots among them. The "mapping" entries form
// a family whose members share that prefix.
struct SliderNames
{
    static inline const std::string kAutomaticResetMs = "automatic-reset-ms";
    static inline const std::string kCircular = "circular";
    static inline const std::string kDiscreteValueOffset = "discrete-value-offset";
    static inline const std::string kFaderCursorSize = "fader-cursor-size";
    static inline const std::string kFineTune = "fine-tune";
    static inline const std::string kFocusedBgColor = "focused-bg-color";
    static inline const std::string kFocusedBorderColor = "focused-border-color";
    static inline const std::string kFollowMouse = "follow-mouse";
    static inline const std::string kImage = "image";
    static inline const std::string kImageNb = "image-nb";
    static inline const std::string kInnerWidth = "inner-width";
    static inline const std::string kMapping = "mapping";
    static inline const std::string kMappingMax = "mapping-max";
    static inline const std::string kMappingMin = "mapping-min";
    static inline const std::string kMappingPrecision = "mapping-precision";
    // Spelled "finetune" as one word, while the separate attribute above is "fine-tune".
    static inline const std::string kMappingPrecisionFinetune = "mapping-precision-finetune";
    static inline const std::string kOrigin = "origin";
    static inline const std::string kShiftPx = "shift-px";
    static inline const std::string kShowGhost = "show-ghost";
    // Distinct from the "predefined-style" attribute, through which WidgetAttributeReader finds
    // fallback values for a whole element.
    static inline const std::string kStyle = "style";
    static inline const std::string kStyleReverse = "style-reverse";
    static inline const std::string kTypeValue = "type-value";
};

struct TextBoxNames
{
    // Its value is one of the five words listed below, from "dec" to "string"; those are values
    // and not attributes of their own.
    static inline const std::string kDataType = "data-type";
    static inline const std::string kEditable = "editable";
    static inline const std::string kEmptyText = "empty-text";
    static inline const std::string kFocusedBorderColor = "focused-border-color";
    static inline const std::string kHighlightColor = "highlight-color";
    static inline const std::string kHighlightedTextColor = "highlighted-text-color";
    static inline const std::string kImmediateTextUpdate = "immediate-text-update";
    static inline const std::string kMaxLength = "max-length";
    static inline const std::string kMultiline = "multiline";
    static inline const std::string kPasswordChar = "password-char";
    static inline const std::string kReturnStartsNewLine = "return-starts-new-line";
    // Values of "data-type".
    static inline const std::string kDec = "dec";
    static inline const std::string kHex = "hex";
    static inline const std::string kFilename = "filename";
    static inline const std::string kLimitedString = "limited-string";
    static inline const std::string kString = "string";
    // Signals and slots.
    static inline const std::string kTextChanged = "TextChanged";             // e_void_string
    // Carries no text. A receiver that needs the content has to obtain it another way, for example
    // from the string sent with TextChanged.
    static inline const std::string kReturnKeyPressed = "ReturnKeyPressed";   // e_void_void
    static inline const std::string kEscapeKeyPressed = "EscapeKeyPressed";   // e_void_void
    // Takes a string just as TextChanged sends one, so the two signatures match when one text box
    // is connected to another.
    static inline const std::string kSetTextBoxText = "SetTextBoxText";       // e_void_string
    // The state is passed as an int, so a button signal such as ToggleStateChanged has a matching
    // signature. The "editable" attribute is the counterpart in a description.
    static inline const std::string kSetEditable = "SetEditable";             // e_void_int
};

struct ComboboxNames
{
    // Same text as ButtonNames::kBgActiveColor but a separate constant; combobox code should use
    // this one, so that a change to the button's name does not affect it.
    static inline const std::string kBgActiveColor = "bg-active-color";
    static inline const std::string kDefaultText = "default-text";
    static inline const std::string kDisplayOrder = "display-order";
    static inline const std::string kHeader = "header";
    static inline const std::string kHeaderName = "header-name";
    static inline const std::string kItemHeight = "item-height";
    static inline const std::string kNbCharMax = "nb-char-max";
    static inline const std::string kShowPopup = "show-popup";
    static inline const std::string kUsesIcon = "uses-icon";
    // Signals and slots.
    static inline const std::string kTextChanged = "TextChanged";       // e_void_string
    static inline const std::string kSwitchIdx = "SwitchIdx";           // e_void_int
    // Differs from SwitchIdx by "To" alone and has the same signature, so a mix-up between them
    // shows neither at compile time nor as a signature mismatch.
    static inline const std::string kSwitchToIdx = "SwitchToIdx";       // e_void_int
    // Needs two ints, so a signal that sends a single int, such as SwitchIdx, does not fit it.
    static inline const std::string kSetItemDisabled = "SetItemDisabled"; // e_void_int_int
};

// Contains the additions of "combobox-custom" alone; the names of the plain combobox are in
// ComboboxNames. Both axes have a plain name and one ending in "-rel".
struct ComboboxCustomNames
{
    static inline const std::string kCustomComp = "custom-comp";
    static inline const std::string kCustomCompX = "custom-comp-x";
    static inline const std::string kCustomCompXRel = "custom-comp-x-rel";
    static inline const std::string kCustomCompY = "custom-comp-y";
    static inline const std::string kCustomCompYRel = "custom-comp-y-rel";
};

struct SCListNames
{
    static inline const std::string kActiveColor = "active-color";
    static inline const std::string kAllowEmptySelection = "allow-empty-selection";
    static inline const std::string kFitOnChildResize = "fit-on-child-resize";
    static inline const std::string kMultiSelectOrder = "multi-select-order";
    // The text has a "SCList_" prefix that the constant's name lacks. Connections written as text
    // need the full "SCList_LastActive".
    static inline const std::string kLastActive = "SCList_LastActive"; // e_void_string_int
    static inline const std::string kCleanItem = "SCList_CleanItem";   // e_void_string_int
    // Child-name parts: list name + "_" + kItem + "_" + n, item name + "_" + kClean.
    static inline const std::string kItem = "Item";
    // With a list called "Presets" and n = 3, the item is "Presets_Item_3" and its clean child
    // "Presets_Item_3_Clean". The underscores are not part of these constants, so code that joins
    // the names has to add them.
    static inline const std::string kClean = "Clean";
};

struct ZoomableComponentNames
{
    // This and "controller_comp" use an underscore, whereas the struct's other attributes are
    // written with hyphens.
    static inline const std::string kAttachedComp = "attached_comp";
    static inline const std::string kButtonCombos = "button-combos";
    static inline const std::string kControllerComp = "controller_comp";
    static inline const std::string kScrollWithoutBar = "scroll-without-bar";
    static inline const std::string kScrollXOnDrag = "scroll-x-on-drag";
    static inline const std::string kScrollbarWidth = "scrollbar-width";
    static inline const std::string kShowScrollbar = "show-scrollbar";
    static inline const std::string kStretchWidth = "stretch-width";
    static inline const std::string kZooming = "zooming";
    static inline const std::string kHorizontal = "horizontal";
    static inline const std::string kVertical = "vertical";
    // A signal or slot name among attributes, recognisable by its capitals and its signature note;
    // the int it carries belongs to the vertical direction.
    static inline const std::string kChildDraggedY = "ChildDraggedY"; // e_void_int
};

// Height has both a maximum and a minimum name here, width only a minimum.
struct ResizableCornerComponentNames
{
    // Repeats the text of ZoomableComponentNames::kAttachedComp, underscore included; the two
    // constants can change separately.
    static inline const std::string kAttachedComp = "attached_comp";
    static inline const std::string kMaxHeight = "max-height";
    static inline const std::string kMinHeight = "min-height";
    static inline const std::string kMinWidth = "min-width";
    static inline const std::string kMode = "mode";
};

// Covers the three kinds of tabbed group and what they have in common. Names specific to the
// resizable and the controlled kind are in the two structs that follow this one.
struct TabbedGroupNames
{
    // Action elements, and the children of one.
    static inline const std::string kTabbedGroup = "tabbed_group";
    static inline const std::string kResizableTabbedGroup = "resizable_tabbed_group";
    static inline const std::string kSlidingTabbedGroup = "sliding_tabbed_group";
    static inline const std::string kDefault = "default";
    static inline const std::string kController = "controller";
    // Attributes: a "controller"'s toggle and its pages, the "default" page.
    static inline const std::string kControl = "control";
    static inline const std::string kComponent = "component";
    // Underscore again, although neighbouring attributes such as "select-on-mouse-entry" use
    // hyphens.
    static inline const std::string kComponentOff = "component_off";
    static inline const std::string kIdx = "idx";
    static inline const std::string kSelectOnMouseEntry = "select-on-mouse-entry";
    static inline const std::string kSetActiveOnShow = "set-active-on-show";
    static inline const std::string kSwitchVisible = "SwitchVisible";                           // e_void_int
    static inline const std::string kChangeFinished = "ChangeFinished";                         // e_void_void
    // The counterpart of ChangeFinished with an int argument. A receiver without parameters
    // connects to the plain one, and a receiver that expects an int needs this one.
    static inline const std::string kChangeFinishedForComponent = "ChangeFinishedForComponent"; // e_void_int
    static inline const std::string kAllVisible = "AllVisible";                                 // e_void_void
    // Takes the page as an argument and so suits signals that send an int; the prefixes below
    // serve signals that send nothing.
    static inline const std::string kSetActive = "SetActive";                                   // e_void_int
    /** Slot-name prefixes completed by a page index in decimal (e_void_void). */
    static inline const std::string kHidePagePrefix = "HidePage_";
    // For page 2 the slots are "HidePage_2" and "SetActivePage_2". As the index is in the name, a
    // signal without arguments, such as a button's ToggleOn, can select one particular page.
    static inline const std::string kSetActivePagePrefix = "SetActivePage_";
};

// Attributes only; the element name "resizable_tabbed_group" is in TabbedGroupNames.
struct ResizableTabbedGroupNames
{
    static inline const std::string kBaseComponent = "base-component";
    // Shortened to "h", and "w" below, while the resizable corner component spells out
    // "max-height" and "min-width".
    static inline const std::string kBaseH = "base-h";
    static inline const std::string kBaseW = "base-w";
    static inline const std::string kResizeFlags = "resize-flags";
};

struct TabbedGroupControlledNames
{
    // Needs an int, while ResetParameter takes none, so the two cannot be driven by the same
    // signal signature.
    static inline const std::string kActivateParameter = "ActivateParameter"; // e_void_int
    static inline const std::string kResetParameter = "ResetParameter";       // e_void_void
};

struct ClickAndDragSelectorNames
{
    static inline const std::string kParentName = "parent-name";
    // Plural in spelling but singular in use: one such element describes one member, so three
    // members take three elements.
    static inline const std::string kChildren = "children"; ///< a member: its "component"
    static inline const std::string kComponent = "component";
};

struct ComponentFlasherNames
{
    static inline const std::string kRefreshRate = "refresh-rate";
    static inline const std::string kFadeIn = "fade-in";
    static inline const std::string kFadeOut = "fade-out";
    // The constant says "Colour" but the text says "color"; a description has to use the latter.
    static inline const std::string kFlashColour = "flash-color";
    static inline const std::string kSmartComponent = "smartcomponent"; ///< a flashed component: its "title"
    static inline const std::string kFlashType = "flash-type";
    // Flash types.
    static inline const std::string kBackground = "bg-color";
    // Like "bg-color" above and "text-color" below, this is a value of "flash-type". It reads like
    // an attribute name but is not used as one here.
    static inline const std::string kForeground = "fg-color";
    static inline const std::string kText = "text-color";
};

// The key images have two sets of names: hyphenated attributes such as "black-pressed" in the
// description, and image keys such as "BlackPressed". They are not interchangeable, because names
// compare exactly.
struct SoftKeyboardNames
{
    static inline const std::string kBlackPressed = "black-pressed";
    static inline const std::string kBlackReleased = "black-released";
    // Not the same as "first-midi-note" below: the two are separate attributes, and the longer one
    // concerns the first active note.
    static inline const std::string kFirstActiveMidiNote = "first-active-midi-note";
    static inline const std::string kFirstMidiNote = "first-midi-note";
    static inline const std::string kNbKeys = "nb-keys";
    static inline const std::string kWhiteMargin = "white-margin";
    static inline const std::string kWhitePressed = "white-pressed";
    static inline const std::string kWhiteReleased = "white-released";
    // Image keys.
    static inline const std::string kKeyBlackPressed = "BlackPressed";
    static inline const std::string kKeyBlackReleased = "BlackReleased";
    static inline const std::string kKeyWhitePressed = "WhitePressed";
    static inline const std::string kKeyWhiteReleased = "WhiteReleased";
};

struct VuMeterNames
{
    static inline const std::string kFgImage = "fg-image";
    static inline const std::string kGoBackToZero = "go-back-to-zero";
    static inline const std::string kHorizontal = "horizontal";
    static inline const std::string kImageNb = "image-nb";
    static inline const std::string kPeakImage = "peak-image";
    static inline const std::string kPeakImageOverlap = "peak-image-overlap";
    static inline const std::string kShowPeak = "show-peak";
    // Unlike "automatic-reset-ms", neither this name nor "time-to-zero" states a unit, so look it
    // up where the value is read before changing it.
    static inline const std::string kTimeShowPeak = "time-show-peak";
    static inline const std::string kTimeToZero = "time-to-zero";
};

struct RibbonNames
{
    // Sliders, ribbons and wave drawers each have a constant with the text "image". Use the one of
    // the class at hand.
    static inline const std::string kImage = "image";
};

struct TrindleWaveDrawerNames
{
    static inline const std::string kImage = "image";
    static inline const std::string kNbSliders = "nb-sliders";
};

struct FileNavigatorNames
{
    // Shares its text with ResizableCornerComponentNames::kMode, although the two belong to
    // unrelated widgets.
    static inline const std::string kMode = "mode";
    static inline const std::string kWildcard = "wildcard";
};

// The first three are attributes, the last is appended to a component name: a pop-up called
// "Settings" gets the panel "Settings_TransparentPanel".
struct ATopLevelComponentNames
{
    static inline const std::string kCloseOnClick = "close-on-click";
    static inline const std::string kCloseOnEscape = "close-on-escape";
    static inline const std::string kDarkeningParent = "darkening-parent";
    /** The transparent panel is named after its pop-up: name + this. */
    static inline const std::string kTransparentPanelSuffix = "_TransparentPanel";
};

// A window called "Settings" has the close button "Settings_Close". The suffix brings its own
// underscore, unlike SCListNames::kClean, so none is added when joining.
struct AWindowNames
{
    static inline const std::string kTitleHeight = "title-height";
    // The two dialog structs below own constants with this same text, so renaming the attribute
    // for all of them takes three edits.
    static inline const std::string kWindowTitle = "window-title";
    /** The close button is named after its window: name + this. */
    static inline const std::string kCloseButtonSuffix = "_Close";
};

struct ParamTooltipNames
{
    static inline const std::string kDisplayAllNotified = "display-all-notified";
};

struct MessageManagerNames
{
    // Written in lower case with hyphens like an attribute, but the signature note marks it as a
    // signal or slot that carries a string.
    static inline const std::string kShowMsgWindow = "show-msg-window"; // e_void_string
    static inline const std::string kShowMsgNotif = "show-msg-notif";   // e_void_string
    /** The name under which the reader builds and registers the shared message manager. */
    static inline const std::string kComponentName = "Message Manager";
    // Begins with an underscore, as "_Notif" does, so it is joined directly to the name before it.
    static inline const std::string kTopLevelSuffix = "_TopLevel";
    static inline const std::string kNotificationSuffix = "_Notif";
};

struct VelmoraDialogNames
{
    static inline const std::string kCompH = "comp-h";
    static inline const std::string kEditLength = "edit-length";
    static inline const std::string kPaddingW = "padding-w";
    static inline const std::string kWindowTitle = "window-title";
};

// Its title attribute is its own constant and does not refer to the one in the dialog struct
// above.
struct OkCancelDialogNames
{
    static inline const std::string kLabel = "label";
    static inline const std::string kWindowTitle = "window-title";
};

/** The icon glyphs: one-character UTF-8 texts of private-use code points, in table order. */
struct IconGlyphs
{
    // Sizes both the string array and the code point table in WidgetNames.cpp, so it has to grow
    // together with that table. Append new glyphs at the end, because an insertion would shift
    // existing positions, including the one Close() uses.
    static constexpr int kCount = 44;
    // Only declared here, as its content is computed by Utf8FromCodePoint. One glyph is a single
    // character on screen but three bytes long, so size() returns 3.
    static const std::array<std::string, kCount> kGlyphs;
    /** The glyph of a window's close button (code point 0xE905). */
    static const std::string& Close() { return kGlyphs[0]; }
};

/** The UTF-8 form of one code point. */
std::string Utf8FromCodePoint(char32_t codePoint);

} // namespace Velmora::JuceVelmoraLib
