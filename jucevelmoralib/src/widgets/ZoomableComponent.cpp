/*
 * Hosts one named child in a viewport and changes what is seen of it by moving or resizing that
 * child. Construction only stores names and options; UpdateAfterChildrenLoading then moves the
 * content into the viewport and hooks up the mouse listener and zoom buttons, and until that has
 * happened the zoom and resize methods find no viewed component and leave the content alone. Mouse
 * drags, button clicks and the public zoom calls meet in ZoomWidth and ZoomContent. A timer,
 * started by a slot, handles automatic scrolling separately.
 */
#include "jucevelmoralib/src/widgets/ZoomableComponent.h"

#include <algorithm>
#include <cstdlib>

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

using Names = ZoomableComponentNames;
const std::string kZoomInButton = "h_zoom_in";
const std::string kZoomOutButton = "h_zoom_out";
constexpr int kAutoScrollMs = 20;
// The two steps are not exact inverses: a content 1000 pixels wide goes to 1100 and then back to
// 990.
constexpr float kZoomStepIn = 1.1f;
constexpr float kZoomStepOut = 0.9f;

} // namespace

ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& attachedName,
                                     const std::string& controllerName, bool zooming, bool stretchWidth,
                                     bool buttonCombos, bool scrollXOnDrag)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mAttachedName(attachedName),
      mControllerName(controllerName),
      mZooming(zooming),
      mStretchWidth(stretchWidth),
      mButtonCombos(buttonCombos),
      mScrollXOnDrag(scrollXOnDrag)
{
    setBufferedToImage(false);
    // Each report replaces the target and restarts the timer, so scrolling goes on between reports
    // until timerCallback finds that the view no longer moves.
    RegisterSlot<void(int)>(Names::kChildDraggedY, e_void_int, [this](int y) {
        stopTimer();
        mAutoScrollY = y;
        startTimer(kAutoScrollMs);
    });
}

ZoomableComponent::~ZoomableComponent()
{
    // The gesture target and the buttons are held as plain pointers and must still exist here. The
    // viewport was given the content without ownership, so it is taken out again without being
    // deleted.
    stopTimer();
    if (mGestureTarget != nullptr)
        mGestureTarget->removeMouseListener(this);
    for (Button* button : {mZoomIn, mZoomOut})
        if (button != nullptr)
            button->RemoveListener(this);
    mViewport.setViewedComponent(nullptr, false);
}

ZoomableComponent* ZoomableComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             const SmartComponentAttribute& attributes)
{
    const WidgetAttributeReader reader(element, attributes);
    auto zoomable = std::make_unique<ZoomableComponent>(
        name, reader.Text(Names::kAttachedComp), reader.Text(Names::kControllerComp), reader.Bool(Names::kZooming, true),
        reader.Bool(Names::kStretchWidth, false), reader.Bool(Names::kButtonCombos, true),
        reader.Bool(Names::kScrollXOnDrag, true));
    bool vertical = true, horizontal = true;
    // One attribute serves two forms: the name of a direction shows just that bar, and other text
    // is read as a bool for both bars.
    const std::string shown = reader.Text(Names::kShowScrollbar, "1");
    if (shown == Names::kVertical)
        horizontal = false;
    else if (shown == Names::kHorizontal)
        vertical = false;
    else
        vertical = horizontal = reader.Bool(Names::kShowScrollbar, true);
    zoomable->SetScrollBarsShown(vertical, horizontal, reader.Bool(Names::kScrollWithoutBar, true));
    // A missing or zero width keeps the viewport's own default thickness.
    const int thickness = static_cast<int>(reader.Expression(Names::kScrollbarWidth, 0.0));
    if (thickness > 0)
        zoomable->SetScrollBarThickness(thickness);
    return zoomable.release();
}

void ZoomableComponent::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kZoomableComponent,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder.GetRootAttribute());
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({ZoomableComponentNames::kAttachedComp, ZoomableComponentNames::kButtonCombos,
                  ZoomableComponentNames::kControllerComp, ZoomableComponentNames::kScrollWithoutBar,
                  ZoomableComponentNames::kScrollXOnDrag, ZoomableComponentNames::kScrollbarWidth,
                  ZoomableComponentNames::kShowScrollbar, ZoomableComponentNames::kStretchWidth,
                  ZoomableComponentNames::kZooming}));
}

SmartComponent* ZoomableComponent::GetAttachedComponent() const { return FindSmartChild(mAttachedName, false); }

void ZoomableComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* content = FindSmartChild(mAttachedName, false);
    if (content == nullptr)
        return;
    // The index has to be read before the child is removed, because the viewport is inserted at
    // the same place in the stacking order.
    const int position = getIndexOfChildComponent(content);
    removeChildComponent(content);
    // With a controller name, only that part of the content receives the gestures; if it is not
    // found, there are no mouse gestures. Nested children are listened to as well.
    mGestureTarget = mControllerName.empty() ? content : content->FindSmartChild(mControllerName, false);
    if (mGestureTarget != nullptr)
        mGestureTarget->addMouseListener(this, true);
    mViewport.setViewedComponent(content, false);
    addAndMakeVisible(mViewport, position);
    for (const std::string* name : {&kZoomInButton, &kZoomOutButton}) {
        auto* button = dynamic_cast<Button*>(FindSmartChild(*name, false));
        if (button == nullptr)
            continue;
        // Keeps the buttons above the viewport, which would otherwise be able to cover them and
        // take their clicks.
        button->toFront(false);
        button->AddListener(this);
        (name == &kZoomInButton ? mZoomIn : mZoomOut) = button;
    }
    // The viewport takes the view's place (and a stretched content its width) at once.
    ResizeSmartChildren();
}

void ZoomableComponent::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    ResizeDrawables();
    mViewport.setBounds(0, 0, getWidth(), getHeight());
    juce::Component* content = mViewport.getViewedComponent();
    if (!mStretchWidth || content == nullptr || content->getHeight() <= 0)
        return;
    // mLastAspectRatio is the ratio left by this method's own last resize. A different ratio now
    // means the content was resized elsewhere, and that shape is adopted. Otherwise mAspectRatio
    // is kept, so whole-pixel rounding does not build up: 400 x 200 shrunk to width 333 becomes
    // 166 high, yet at width 400 it returns to 200, not 199.
    const double ratio = static_cast<double>(content->getWidth()) / content->getHeight();
    if (mLastAspectRatio == -1.0 || mLastAspectRatio != ratio)
        mAspectRatio = mLastAspectRatio = ratio;
    const int bar = mViewport.isVerticalScrollBarShown() && mViewport.isHorizontalScrollBarShown()
                        ? mViewport.getScrollBarThickness()
                        : 0;
    const int width = mViewport.getMaximumVisibleWidth() - bar;
    int height = static_cast<int>(width / mAspectRatio);
    // A height within two pixels of the view is taken as a fit, so that rounding alone does not
    // make the content scroll: 301 in a view of 300 becomes 300.
    if (std::abs(height - mViewport.getMaximumVisibleHeight()) <= 2)
        height = mViewport.getMaximumVisibleHeight();
    content->setSize(width, height);
    if (content->getHeight() > 0)
        mLastAspectRatio = static_cast<double>(content->getWidth()) / content->getHeight();
}

void ZoomableComponent::SetContentBounds(int x, int y, int border, int speed)
{
    if (mViewport.getViewedComponent() == nullptr)
        return;
    // autoScroll expects a point relative to the view, so the view position is subtracted: content
    // x 500 with the view at 300 is passed as 200.
    mViewport.autoScroll(x - mViewport.getViewPositionX(), y - mViewport.getViewPositionY(), border, speed);
}

void ZoomableComponent::ResetZoom()
{
    if (juce::Component* content = mViewport.getViewedComponent())
        content->setBounds(0, 0, mViewport.getMaximumVisibleWidth(), mViewport.getMaximumVisibleHeight());
}

void ZoomableComponent::ZoomWidth(float factor, int x)
{
    juce::Component* content = mViewport.getViewedComponent();
    if (content == nullptr)
        return;
    const juce::Rectangle<int> bounds = content->getBounds();
    const int width = std::max(static_cast<int>(static_cast<float>(bounds.getWidth()) * factor), mViewport.getMaximumVisibleWidth());
    // Keeps the content point under x in place. With the content at -100, x 100 and factor 1.5,
    // left becomes -100 - 200 * 0.5 = -200; the point at 200 in the content moves to 300, which is
    // again at 100.
    const int left = static_cast<int>(static_cast<float>(bounds.getX()) -
                                      static_cast<float>(x - bounds.getX()) * (factor - 1.0f));
    content->setBounds(left, bounds.getY(), width, bounds.getHeight());
}

void ZoomableComponent::ZoomContent(int axis, float factor, juce::Point<int> point)
{
    juce::Component* content = mViewport.getViewedComponent();
    if (content == nullptr)
        return;
    if (axis == 1) {
        ZoomWidth(factor, point.x);
    } else if (axis == 0) {
        const int viewHeight = mViewport.getMaximumVisibleHeight();
        // The height never drops below the view's, so the centred top is zero or negative: a view
        // of 200 and a content of 200 with factor 1.5 give height 300 and top -50.
        const int height = std::max(static_cast<int>(static_cast<float>(content->getHeight()) * factor), viewHeight);
        content->setBounds(content->getX(), (viewHeight - height) / 2, content->getWidth(), height);
    }
}

void ZoomableComponent::ScrollContent(int axis, int delta)
{
    SmartComponent* content = GetAttachedComponent();
    if (content == nullptr || (axis != 0 && axis != 1))
        return;
    int x = content->getX();
    int y = content->getY();
    if (axis == 1) {
        // For a content wider than the view, x stays between the view width minus the content
        // width and 0. With 300 and 500, moving from -150 by -100 stops at -200.
        x = std::min(x + delta, 0);
        x = std::max(x, getWidth() - content->getWidth());
    } else {
        y = std::min(y + delta, 0);
        y = std::max(y, getHeight() - content->getHeight());
    }
    content->setTopLeftPosition(x, y);
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& event)
{
    mMouseDownScreen = event.source.getScreenPosition();
    mLastDrag = event.getScreenPosition();
    // Flag 2 is the control key. Without button combos every press starts a zoom drag. Unbounded
    // movement lets the drag continue past the screen edge.
    if (mZooming && (!mButtonCombos || (event.mods.getRawFlags() & 2) != 0)) {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(true, false);
        mZoomDragging = true;
    }
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& event)
{
    juce::Component* content = mViewport.getViewedComponent();
    if (content == nullptr)
        return;
    const juce::Point<int> screen = event.getScreenPosition();
    const float d = static_cast<float>(screen.y - mLastDrag.y);
    const bool shift = (event.mods.getRawFlags() & 1) != 0;
    if (mZoomDragging) {
        // Flag 1 is shift. Dragging down enlarges and dragging up shrinks. Dividing by the content
        // height makes the height follow the mouse: 100 pixels on a height of 400 is factor 1.25,
        // giving 500.
        if (mButtonCombos && shift && content->getHeight() > 0)
            ZoomContent(0, 1.0f + d / static_cast<float>(content->getHeight()), event.getMouseDownPosition());
        else if (mViewport.getMaximumVisibleHeight() > 0)
            ZoomWidth(1.0f + d / static_cast<float>(mViewport.getMaximumVisibleHeight()), event.getMouseDownPosition().x);
    }
    // With button combos a drag either zooms or scrolls; without them it can do both at once. The
    // view moves against the mouse, so the content follows it.
    if (mScrollXOnDrag && !shift && (!mButtonCombos || !mZoomDragging))
        mViewport.setViewPosition(mViewport.getViewPositionX() + mLastDrag.x - screen.x, mViewport.getViewPositionY());
    mLastDrag = screen;
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& event)
{
    if (!mZoomDragging)
        return;
    juce::MouseInputSource source = event.source;
    // Normal movement is restored first, then the pointer returns to where the press began.
    source.enableUnboundedMouseMovement(false);
    source.setScreenPosition(mMouseDownScreen);
    mZoomDragging = false;
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if ((event.mods.getRawFlags() & 2) != 0 && mZooming)
        ResetZoom();
}

void ZoomableComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // A button that was not found leaves its pointer null, so a null component would otherwise
    // match it and zoom.
    if (component == nullptr)
        return;
    if (component == mZoomIn)
        ZoomWidth(kZoomStepIn, event.getMouseDownPosition().x);
    else if (component == mZoomOut)
        ZoomWidth(kZoomStepOut, event.getMouseDownPosition().x);
}

void ZoomableComponent::timerCallback()
{
    const juce::Point<int> before = mViewport.getViewPosition();
    // The horizontal position is the middle of the view, away from the active borders, so the
    // scrolling is vertical.
    mViewport.autoScroll(mViewport.getMaximumVisibleWidth() / 2, mAutoScrollY - before.y, 10, 100);
    const juce::Point<int> after = mViewport.getViewPosition();
    if (after == before)
        stopTimer();
    else
        mAutoScrollY += after.y - before.y;
}

} // namespace Velmora::JuceVelmoraLib
