#pragma once
// The names of the GUI description language and of the declarative UI objects: signature names,
// signals and slots, element, attribute and keyword names, the root component's name, the
// reserved constants and the layout keys. Each is defined once here and used by its registrar, its
// readers and every piece of code that connects by it. Names compare exactly (byte for byte, case
// matters, no trimming). One text may be the name of several owners; each reads it its own way.

#include <string>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

// Signature names, indexed by SignalType.
inline constexpr int kSignalTypeCount = 9;
inline const std::string kSignalTypeNames[kSignalTypeCount] = {
    "e_void_void",   "e_void_int",           "e_void_int_int",    "e_void_int_float",    "e_void_string",
    "e_void_string_string", "e_void_string_int", "e_void_double", "e_void_double_double"};

// Signals ---------------------------------------------------------------------------------------
// SmartComponent, registered in this order.
inline const std::string kSignalComponentChanged = "ComponentChanged";   // e_void_string
inline const std::string kSignalMouseDown = "MouseDown";                 // e_void_string
inline const std::string kSignalMouseDownVoid = "MouseDownVoid";         // e_void_void
inline const std::string kSignalMouseUpVoid = "MouseUpVoid";             // e_void_void
inline const std::string kSignalIsVisible = "IsVisible";                 // e_void_void
inline const std::string kSignalIsNotVisible = "IsNotVisible";           // e_void_void
inline const std::string kSignalHeightChanged = "HeightChanged";         // e_void_int
inline const std::string kSignalWidthChanged = "WidthChanged";           // e_void_int
inline const std::string kSignalComponentDraggedY = "ComponentDraggedY"; // e_void_int
// Animation.
inline const std::string kSignalAnimationStarted = "AnimationStarted"; // e_void_void
inline const std::string kSignalAnimationEnded = "AnimationEnded";     // e_void_void
// MultipleStepComponentAnimator.
inline const std::string kSignalMsCompAnimIsRunning = "mscompanim_isrunning"; // e_void_int
// IViewControlled, into the registries of the widget it binds.
inline const std::string kSignalParameterValueChanged = "ParameterValueChanged"; // e_void_double
inline const std::string kSignalParameterValueChangedWithParamId = "ParameterValueChangedWithParamId"; // e_void_int_float

// Slots -----------------------------------------------------------------------------------------
// SmartComponent, registered in this order after its signals.
inline const std::string kSlotSetSkin = "SetSkin";                           // e_void_string
inline const std::string kSlotUpdateOnColorChanged = "UpdateOnColorChanged"; // e_void_void
inline const std::string kSlotSetText = "SetText";                           // e_void_string
inline const std::string kSlotSetTextColor = "SetTextColor";                 // e_void_string
inline const std::string kSlotSetBackgroundColor = "SetBackgroundColor";     // e_void_string
inline const std::string kSlotSetBorderColor = "SetBorderColor";             // e_void_string
inline const std::string kSlotOpenComponent = "OpenComponent";               // e_void_string
inline const std::string kSlotCloseComponent = "CloseComponent";             // e_void_string
inline const std::string kSlotOpenComponentVoid = "OpenComponentVoid";       // e_void_void
inline const std::string kSlotCloseComponentVoid = "CloseComponentVoid";     // e_void_void
inline const std::string kSlotOpenOrCloseVoid = "OpenOrCloseVoid";           // e_void_void
inline const std::string kSlotOpenOrClose = "OpenOrClose";                   // e_void_int
inline const std::string kSlotCloseOrOpen = "CloseOrOpen";                   // e_void_int
inline const std::string kSlotSetHeight = "SetHeight";                       // e_void_int
inline const std::string kSlotSetWidth = "SetWidth";                         // e_void_int
inline const std::string kSlotSimulateMouseDown = "SimulateMouseDown";       // e_void_void
inline const std::string kSlotSetEnabled = "SetEnabled";                     // e_void_int
inline const std::string kSlotSetDisabled = "SetDisabled";                   // e_void_int
// ComponentAnimator (e_void_void) and MultipleStepComponentAnimator (e_void_int).
inline const std::string kSlotAnimate = "animate";
// Layout; the TabbedGroup signal named by a layout's "tabbed-group" is connected to "resize-end".
inline const std::string kSignalChangeFinishedForComponent = "ChangeFinishedForComponent"; // e_void_int
inline const std::string kSlotResizeLayout = "resizelayout"; // e_void_void
inline const std::string kSlotResizeEnd = "resize-end";     // e_void_int
// IViewControlled.
inline const std::string kSlotSwitchParam = "SwitchParam";                   // e_void_int
inline const std::string kSlotResetParam = "ResetParam";                     // e_void_string
inline const std::string kSlotParameterNotifyAll = "Parameter_NotifyAll";     // e_void_void
inline const std::string kSlotParameterNotifyFirst = "Parameter_NotifyFirst"; // e_void_void
// IViewControlled, ViewLinked and ModulationsDestPanel: always two integers.
inline const std::string kSlotParameterNotifyIdx = "Parameter_NotifyIdx"; // e_void_int_int
// ViewLinked.
inline const std::string kSlotToggleLinkedViewActive = "ToggleLinkedViewActive"; // e_void_int

// Elements --------------------------------------------------------------------------------------
// A component element creating a plain SmartComponent; also the child of an action node that names
// one target component by its "title".
inline const std::string kElementSmartComponent = "smartcomponent";
inline const std::string kElementLabel = "label"; // the same as "smartcomponent"
// The preset toolbar's frame: a plain SmartComponent the preset widgets are placed in.
inline const std::string kElementToolbarPreset = "toolbar_preset";
inline const std::string kElementCpuMeter = "cpumeter";
inline const std::string kElementGraphics = "graphics";
inline const std::string kElementDrawable = "drawable";
inline const std::string kElementLine = "line";
inline const std::string kElementAnimation = "animation";
inline const std::string kElementLayout = "layout";
inline const std::string kElementAnimatedLayout = "animated-layout";
inline const std::string kElementComponentAnimator = "component-animator";
inline const std::string kElementMsComponentAnimator = "ms-component-animator";
inline const std::string kElementFunctionGenerator = "function-generator";
inline const std::string kElementDialogMidiAssign = "dialog_midi_assign";
inline const std::string kElementStep = "step"; // child of "ms-component-animator"

// The description's sections and the builder's own elements.
inline const std::string kElementRootNode = "rootnode";
inline const std::string kElementLookAndFeel = "lookandfeel";
inline const std::string kElementConstants = "constants";
inline const std::string kElementDouble = "double"; // a numeric constant
inline const std::string kElementString = "string"; // a text constant
inline const std::string kElementResolutions = "resolutions";
inline const std::string kElementResolution = "resolution";
inline const std::string kElementPredefinedStyles = "predefined-styles";
inline const std::string kElementPredefinedStyle = "predefined-style";
inline const std::string kElementSharedComponents = "sharedcomponents";
inline const std::string kElementComponents = "components";
inline const std::string kElementActions = "actions";
inline const std::string kElementArray = "array";
inline const std::string kElementGroup = "group";     // child of "array"
inline const std::string kElementReplace = "replace"; // child of "array" or "group"
inline const std::string kElementItem = "item";       // child of "replace"
inline const std::string kElementXmlFileComponent = "xmlfile_component";
inline const std::string kElementConnect = "connect";
inline const std::string kElementMultiConnect = "multi_connect";
inline const std::string kElementSource = "src";       // child of "multi_connect"
inline const std::string kElementDestination = "dest"; // child of "multi_connect"
inline const std::string kElementViewLinked = "view_linked";
inline const std::string kElementMouseDispatcher = "mouse_dispatcher";
inline const std::string kElementSignalDispatcher = "signal_dispatcher";
inline const std::string kElementLinkedCompParamDispatcher = "linkedcompparamdispatcher";
inline const std::string kElementDataDispatcher = "data_dispatcher";
inline const std::string kElementDiscreteParamConverter = "discrete_param_converter";
inline const std::string kElementParamCopier = "param_copier";
inline const std::string kElementDebugToolbar = "debugtoolbar";
inline const std::string kElementTextTooltip = "text_tooltip";
inline const std::string kElementMessageManager = "messagemanager";
// Menu children a component reads itself; never components.
inline const std::string kElementSubmenu = "submenu";
inline const std::string kElementInputSubmenu = "input-submenu";
inline const std::string kElementOutputSubmenu = "output-submenu";

// The "lookandfeel" section (ALookAndFeel) and skins (AColour). A look-and-feel "constants" child
// sets one drawing metric by "name" and "value".
inline const std::string kElementColour = "colour";
inline const std::string kElementUserToggleButton = "user_togglebutton";
inline const std::string kElementSkin = "skin";
inline const std::string kElementStyle = "style"; // child of "skin"
inline const std::string kAttrColor = "color";    // a skin style's colour

// The root component's name in the builder's map of components.
inline const std::string kViewComponentName = "View Component";

// Reserved constant names, also the substitution variables of image paths.
inline const std::string kConstantSkin = "__SKIN__";
inline const std::string kConstantSize = "__SIZE__";

// Layout keys: numeric constants of every description, -1 until set for a component.
inline const std::string kLayoutKeyPW = "PW";
inline const std::string kLayoutKeyPH = "PH";
inline const std::string kLayoutKeyPXB = "PXB";
inline const std::string kLayoutKeyPXE = "PXE";
inline const std::string kLayoutKeyPYB = "PYB";
inline const std::string kLayoutKeyPYE = "PYE";
inline const std::string kLayoutKeyFILL = "FILL";

// Component attributes (SmartComponent) ---------------------------------------------------------
inline const std::string kAttrPredefinedStyle = "predefined-style";
inline const std::string kAttrTitle = "title";
inline const std::string kAttrX = "x";
inline const std::string kAttrY = "y";
inline const std::string kAttrW = "w";
inline const std::string kAttrH = "h";
inline const std::string kAttrOffsetX = "offset-x";
inline const std::string kAttrOffsetY = "offset-y";
inline const std::string kAttrBgImage = "bg-image";
inline const std::string kAttrBgImageHover = "bg-image-hover";
inline const std::string kAttrCheckBounds = "check-bounds";
inline const std::string kAttrShouldSaveBounds = "should-save-bounds";
inline const std::string kAttrIsResizing = "is-resizing";
inline const std::string kAttrSaveBufferToImage = "save-buffer-to-image";
inline const std::string kAttrIsOpaque = "is-opaque";
inline const std::string kAttrAlphaHitTest = "alpha-hit-test";
inline const std::string kAttrInterceptMouse = "intercept-mouse";
inline const std::string kAttrAllowClickOnChildren = "allow-click-on-children";
inline const std::string kAttrAlphaHitTestThreshold = "alpha-hit-test-threshold";
inline const std::string kAttrFgColor = "fg-color";
inline const std::string kAttrHoverColor = "hover-color";
inline const std::string kAttrDisableColor = "disable-color";
inline const std::string kAttrDisable = "disable";
inline const std::string kAttrHideIfHosted = "hide-if-hosted";
inline const std::string kAttrDropShadow = "dropshadow";
inline const std::string kAttrHide = "hide";
inline const std::string kAttrUrl = "url";
inline const std::string kAttrTooltip = "tooltip";

// Drawable attributes (ADrawable; "predefined-style", "x", "y", "w", "h" as above) ---------------
inline const std::string kAttrBgColor = "bg-color";
inline const std::string kAttrBgGradient = "bg-gradient";
inline const std::string kAttrGradDown = "grad-down";
inline const std::string kAttrGradientColor = "gradient-color";
inline const std::string kAttrGradientSize = "gradient-size";
inline const std::string kAttrText = "text";
inline const std::string kAttrUppercase = "uppercase";
inline const std::string kAttrTextJustify = "text-justify";
inline const std::string kAttrTextX = "text-x";
inline const std::string kAttrTextY = "text-y";
inline const std::string kAttrTextW = "text-w";
inline const std::string kAttrTextH = "text-h";
inline const std::string kAttrFont = "font";
inline const std::string kAttrFontSize = "fontsize";
inline const std::string kAttrBold = "bold";
inline const std::string kAttrItalic = "italic";
inline const std::string kAttrUnderline = "underline";
inline const std::string kAttrResizeFont = "resize-font";
inline const std::string kAttrTextColor = "text-color";
inline const std::string kAttrTextColorStyle = "text-color-style";
inline const std::string kAttrTextDisplay = "text-display";
inline const std::string kAttrTextRotate = "text-rotate";
inline const std::string kAttrTextMultiline = "text-multiline";
inline const std::string kAttrTextFitted = "text-fitted";
inline const std::string kAttrFittedMaxLines = "fitted-max-lines";
inline const std::string kAttrBorder = "border";
inline const std::string kAttrBorderColor = "border-color";
inline const std::string kAttrBorderThickness = "border-thickness";
inline const std::string kAttrRoundedCorners = "rounded-corners";
inline const std::string kAttrRoundedCornersSize = "rounded-corners-size";

// Drawable line attributes (DrawableLine, a "line" of "graphics") -------------------------------
inline const std::string kAttrX1 = "x1";
inline const std::string kAttrX2 = "x2";
inline const std::string kAttrY1 = "y1";
inline const std::string kAttrY2 = "y2";
inline const std::string kAttrLineColor = "line-color";
inline const std::string kAttrLineThickness = "line-thickness";
inline const std::string kAttrArrowWidth = "arrow-width";
inline const std::string kAttrArrowLength = "arrow-length";

// Parameter attributes (GetParametersAttribute) -------------------------------------------------
inline const std::string kAttrParam = "param";
inline const std::string kAttrInternal = "internal";
inline const std::string kAttrParamTooltip = "param-tooltip";
inline const std::string kAttrMultiParam = "multi-param";
inline const std::string kAttrParamIdxMin = "param-idx-min";
inline const std::string kAttrParamIdxMax = "param-idx-max";
// Bound widgets after construction (ApplyParametersAttribute).
inline const std::string kAttrMacroParamId = "macro-param-id";
inline const std::string kAttrParamTooltipName = "param-tooltip-name";
inline const std::string kElementMultipleParams = "multiple_params";
// The constants of a "multi-param" range.
inline const std::string kConstantParamMin = "PARAM_MIN";
inline const std::string kConstantParamMax = "PARAM_MAX";
inline const std::string kConstantParamIdx = "PARAM_IDX";

// The builder's own attributes -----------------------------------------------------------------
inline const std::string kAttrName = "name";   // a constant's, a resolution's, a "multi_connect" end's
inline const std::string kAttrValue = "value"; // a constant's
inline const std::string kAttrPath = "path";   // a resolution's image folder
inline const std::string kAttrFilename = "filename"; // an "xmlfile_component"'s description
inline const std::string kAttrParent = "parent";     // the "messagemanager"'s parent component
// "replace": an alias and its range; "src2", "from2", ... further aliases. "item": one value.
inline const std::string kAttrSrc = "src";
inline const std::string kAttrFrom = "from";
inline const std::string kAttrTo = "to";
inline const std::string kAttrDest = "dest";
// "connect": the source, its signal, the destination and its slot.
inline const std::string kAttrSignal = "signal";
inline const std::string kAttrSlot = "slot";
inline const std::string kAttrSubname = "subname";

// Action attributes -----------------------------------------------------------------------------
// "component": the animated, animator root or laid-out component, per owner.
inline const std::string kAttrComponent = "component";
inline const std::string kAttrType = "type";
// Integer for Animation, ComponentAnimator and AnimatedLayout; decimal in an animator "step".
inline const std::string kAttrTimeMs = "time-ms";
inline const std::string kAttrNbStep = "nb-step";
inline const std::string kAttrImgPath = "img-path";
inline const std::string kAttrReverse = "reverse";
inline const std::string kAttrAlphaFading = "alpha-fading";
inline const std::string kAttrDrawAsImage = "draw-as-image";
inline const std::string kAttrAlphaBegin = "alpha-begin";
inline const std::string kAttrAlphaEnd = "alpha-end";
inline const std::string kAttrEasing = "easing";
inline const std::string kAttrInitialPosX = "initial-pos-x";
inline const std::string kAttrInitialPosY = "initial-pos-y";
inline const std::string kAttrFinalPosX = "final-pos-x";
inline const std::string kAttrFinalPosY = "final-pos-y";
inline const std::string kAttrInitialWidth = "initial-width";
inline const std::string kAttrInitialHeight = "initial-height";
inline const std::string kAttrFinalWidth = "final-width";
inline const std::string kAttrFinalHeight = "final-height";
inline const std::string kAttrToFront = "to-front";
inline const std::string kAttrFunctionType = "function-type";
inline const std::string kAttrFunctionTime = "function-time";
inline const std::string kAttrIncrementTime = "increment-time";
inline const std::string kAttrMaxTime = "max-time";
inline const std::string kAttrMinVal = "min-val";
inline const std::string kAttrMaxVal = "max-val";
inline const std::string kAttrTabbedGroup = "tabbed-group";
inline const std::string kAttrHorizontal = "horizontal";
// "fixed-width" and "fixed-height": on a layout (0/1 or constant) and on its items (sizes).
inline const std::string kAttrFixedWidth = "fixed-width";
inline const std::string kAttrFixedHeight = "fixed-height";
inline const std::string kAttrFitToScreen = "fit-to-screen";
inline const std::string kAttrIgnoreIfHosted = "ignore-if-hosted";
inline const std::string kAttrListenComps = "listen-comps";
inline const std::string kAttrFixedLength = "fixed-length";
inline const std::string kAttrMinLength = "min-length";
inline const std::string kAttrMinWidth = "min-width";
inline const std::string kAttrMinHeight = "min-height";
inline const std::string kAttrKeepRatio = "keep-ratio";
// "view_linked": how its views follow the parameter, "notified" (the default) or "increasing".
inline const std::string kAttrMode = "mode";
inline const std::string kViewLinkedModeNotified = "notified";
inline const std::string kViewLinkedModeIncreasing = "increasing";

// Easing keywords, indexed by the easing number (any other text reads as 0, "Linear").
inline constexpr int kEasingCount = 13;
inline const std::string kEasingNames[kEasingCount] = {
    "Linear",  "InQuad",  "OutQuad",  "InOutQuad",  "InCubic",  "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint"};

// Animation types, the value of "type" on an "animation" ("on" and "off" for buttons only).
inline const std::string kAnimationTypeShow = "show";
inline const std::string kAnimationTypeHide = "hide";
inline const std::string kAnimationTypeOn = "on";
inline const std::string kAnimationTypeOff = "off";

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
