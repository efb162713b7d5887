/*
 * Turns a mouse drag into new bounds for the parent component. BeginDrag stores the parent's
 * bounds and refills the limits, DragResize adds the drag distance to those stored bounds, and
 * ResizeLimits corrects the result before it is set on the parent. BeginDrag therefore has to run
 * before the first DragResize of a drag, which mouseDown sees to. UpdateAfterChildrenLoading
 * records the width that the limits are scaled against and registers the listener that puts the
 * grip back in the corner.
 */
#include "jucevelmoralib/src/widgets/ResizableCornerComponent.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "basictools/Timing.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

using Names = ResizableCornerComponentNames;

/** The screen height below `screenY` down to the bottom of all displays' user areas; unlimited
    without displays. */
int AvailableHeightBelow(int screenY)
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.displays.isEmpty())
        return INT_MAX;
    return displays.getTotalBounds(true).getBottom() - screenY;
}

} // namespace

void ResizeLimits::CheckBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous) const
{
    // The minimum is applied last, so it wins should it ever exceed the maximum.
    int width = std::max(minWidth, std::min(bounds.getWidth(), maxWidth));
    int height = std::max(minHeight, std::min(bounds.getHeight(), maxHeight));
    if (width >= 1 && height >= 1 && aspectRatio > 0.0) {
        const double before = previous.getHeight() < 1
                                  ? 0.0
                                  : std::abs(static_cast<double>(previous.getWidth()) / previous.getHeight());
        const double after = std::abs(static_cast<double>(width) / height);
        // The side that grew relative to the other leads, and the other follows from the ratio.
        // With ratio 2 and a previous size of 200x100, a request for 200x150 (1.33) keeps the
        // height and gives 300x150, while 260x100 (2.6) keeps the width and gives 260x130. A
        // previous height below 1 counts as ratio 0, so the width leads.
        if (before > after) {
            width = static_cast<int>(height * aspectRatio);
            if (width < minWidth || width > maxWidth) {
                // Once the derived side has been limited, the leading side is computed again from
                // it to keep the ratio. With ratio 2, a minimum width of 300 and a height of 100,
                // the width goes from 200 to 300 and the height to 150.
                width = std::clamp(width, minWidth, maxWidth);
                height = static_cast<int>(width / aspectRatio + 0.5);
            }
        } else {
            height = static_cast<int>(width / aspectRatio);
            if (height < minHeight || height > maxHeight) {
                // The lower bound is capped by the upper one because std::clamp is undefined when
                // its bounds are reversed.
                height = std::clamp(height, std::min(minHeight, maxHeight), maxHeight);
                width = static_cast<int>(height * aspectRatio + 0.5);
            }
        }
    }
    // Only the size changes, so the top-left corner stays where the caller put it.
    bounds.setSize(width, height);
}

void ResizeLimits::ApplyBounds(juce::Component& component, juce::Rectangle<int> bounds) const
{
    // The component's present bounds serve as the previous size, so they must be read before
    // setBounds replaces them.
    CheckBounds(bounds, component.getBounds());
    component.setBounds(bounds);
}

ResizableCornerComponent::ResizableCornerComponent(const std::string& name, Mode mode, int minWidth, int minHeight,
                                                   int maxHeight)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mUniform(mode == Mode::Uniform),
      mVertical(mode == Mode::Vertical),
      mMinWidth(minWidth),
      mMinHeight(minHeight),
      mMaxHeight(maxHeight),
      mLimits(std::make_unique<ResizeLimits>())
{
    // These unscaled minimums hold until the first BeginDrag replaces them. The maximum height
    // enters the limits there too, while the maximum width keeps its default.
    mLimits->minWidth = minWidth;
    mLimits->minHeight = minHeight;
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

ResizableCornerComponent::~ResizableCornerComponent()
{
    // The listener is taken off the component it was registered with, which is remembered
    // separately because the current parent may no longer be the same one.
    if (mListenedParent != nullptr)
        mListenedParent->RemoveListener(this);
}

ResizableCornerComponent* ResizableCornerComponent::Create(const rapidxml::xml_node<>* element,
                                                           const std::string& name,
                                                           const SmartComponentAttribute& attributes)
{
    const WidgetAttributeReader reader(element, attributes);
    const std::string mode = reader.Text(Names::kMode);
    // A missing or unknown mode text falls back to a free resize.
    const Mode chosen = mode == "uniform" ? Mode::Uniform : mode == "vertical" ? Mode::Vertical : Mode::Free;
    auto number = [&](const std::string& attribute, double fallback) {
        const double value = reader.Expression(attribute, fallback);
        // Converting a double beyond the int range is undefined, so large values saturate. The
        // default maximum height takes this path and comes out as INT_MAX.
        return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(value);
    };
    return new ResizableCornerComponent(name, chosen, number(Names::kMinWidth, 0), number(Names::kMinHeight, 0),
                                        number(Names::kMaxHeight, static_cast<double>(INT_MAX)));
}

void ResizableCornerComponent::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kResizableCornerComponent,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder.GetRootAttribute());
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({Names::kMode, Names::kMinWidth, Names::kMinHeight, Names::kMaxHeight}));
}

SmartComponent* ResizableCornerComponent::Parent() const
{
    // Null both without a parent and when the parent is not a SmartComponent; callers check for it
    // and then do nothing.
    return dynamic_cast<SmartComponent*>(getParentComponent());
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    // The parent must already have its built size here, since later scales are measured from this
    // width.
    mInitialWidth = parent->getWidth();
    parent->AddListener(this);
    mListenedParent = parent;
}

void ResizableCornerComponent::onSmartComponentResized(SmartComponent*)
{
    // A 20x20 grip in a 400x300 parent goes to (380, 280).
    if (juce::Component* parent = getParentComponent())
        setTopLeftPosition(parent->getWidth() - getWidth(), parent->getHeight() - getHeight());
}

void ResizableCornerComponent::BeginDrag()
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    mDragStart = parent->getBounds();
    if (mUniform) {
        const double ratio = parent->getHeight() != 0 ? static_cast<double>(parent->getWidth()) / parent->getHeight() : 0.0;
        // A ratio of 0 switches the ratio handling in CheckBounds off, which is what a parent
        // without width or height gets.
        mLimits->aspectRatio = ratio > 0.0 ? ratio : 0.0;
    }
    const int available = AvailableHeightBelow(parent->getScreenY());
    // A parent built 800 wide and now 1200 wide gives 1.5, so a minimum width of 400 becomes 600.
    // Without a recorded width the limits stay unscaled.
    const float scale = mInitialWidth > 0 ? static_cast<float>(parent->getWidth()) / static_cast<float>(mInitialWidth) : 1.0f;
    auto scaled = [scale](int value) {
        const double product = static_cast<double>(value) * scale;
        return product >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(product);
    };
    mLimits->minWidth = scaled(mMinWidth);
    // Both height limits are capped by the same screen space, so a scaled minimum of 675 with 500
    // pixels available becomes 500 and does not push the parent past the screen's bottom.
    mLimits->minHeight = std::min(scaled(mMinHeight), available);
    mLimits->maxHeight = std::min(scaled(mMaxHeight), available);
}

void ResizableCornerComponent::DragResize(int dx, int dy)
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    // The distance counts from the press, so each step starts from the stored bounds and the
    // corrections of earlier steps do not add up.
    juce::Rectangle<int> bounds(mDragStart.getX(), mDragStart.getY(),
                                mVertical ? mDragStart.getWidth() : mDragStart.getWidth() + dx,
                                mDragStart.getHeight() + dy);
    mLimits->ApplyBounds(*parent, bounds);
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent&) { BeginDrag(); }

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& event)
{
    DragResize(event.getDistanceFromDragStartX(), event.getDistanceFromDragStartY());
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent&)
{
    if (Parent() != nullptr)
        CTiming("Reload Cache after ResizableCornerComponent change", true);
}

void ResizableCornerComponent::PaintSmartComponent(juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}

} // namespace Velmora::JuceVelmoraLib
