/*
 * Moves a named child panel into a viewport and keeps the panel's size in step with its contents.
 * Once the children are loaded, the viewer takes the panel out of its own child list, hands it to
 * the viewport and listens to the panel's smart children. Their resize and visibility callbacks
 * lead to FitToContent, which measures them and resizes the panel, and so changes the range the
 * viewport can scroll. The destructor undoes these links before the viewport goes.
 */
#include "jucevelmoralib/src/widgets/InstrumentViewer.h"

#include <algorithm>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementInstrumentViewer = "instrument-viewer";
const std::string kAttrAttachedComp = "attached_comp";
const std::string kAttrFitInstrument = "fit-instrument";

} // namespace

void InstrumentViewer::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementInstrumentViewer,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder&) {
            return Create(element, name);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add({kAttrAttachedComp, kAttrFitInstrument}));
}

InstrumentViewer* InstrumentViewer::Create(const rapidxml::xml_node<>* element, const std::string& name)
{
    const rapidxml::xml_attribute<>* attached = element->first_attribute(kAttrAttachedComp.c_str());
    // Fitting is on unless the attribute turns it off; text other than exactly 0 or 1 is rejected
    // before the viewer is allocated.
    bool fit = true;
    if (const rapidxml::xml_attribute<>* flag = element->first_attribute(kAttrFitInstrument.c_str())) {
        const std::string text = flag->value();
        if (text != "0" && text != "1")
            HARVEN_THROW("Invalid argument for attribute fit-instrument in node " + name + ": required 0 or 1");
        fit = text == "1";
    }
    return new InstrumentViewer(name, attached != nullptr ? attached->value() : "", fit);
}

InstrumentViewer::InstrumentViewer(const std::string& name, std::string attachedName, bool fitToContent)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mViewport(std::make_unique<juce::Viewport>("Viewport")),
      mAttachedName(std::move(attachedName)), mFitToContent(fitToContent)
{
    setBufferedToImage(false);
}

InstrumentViewer::~InstrumentViewer()
{
    // The panel stays a smart child of the viewer, which deletes it; the viewport only shows it.
    if (mViewport != nullptr)
        mViewport->setViewedComponent(nullptr, false);
    if (mAttached != nullptr)
        for (std::size_t i = 0; i < mAttached->GetNbSmartChildren(); ++i)
            mAttached->GetSmartChild(i)->RemoveListener(this);
    mViewport.reset();
}

void InstrumentViewer::UpdateAfterChildrenLoading()
{
    SmartComponent* panel = FindSmartChild(mAttachedName, false);
    // Without the panel the viewport is not added and mAttached stays null, which turns
    // FitToContent into a no-op.
    if (panel == nullptr)
        return;
    removeChildComponent(panel);
    // Only the children present now are listened to. The destructor walks the same list to take
    // the listener off again.
    for (std::size_t i = 0; i < panel->GetNbSmartChildren(); ++i)
        panel->GetSmartChild(i)->AddListener(this);
    mAttached = panel;
    // Passing false keeps the viewport from deleting the panel, which it does not own.
    mViewport->setViewedComponent(panel, false);
    addAndMakeVisible(mViewport.get());
    // At the back, the viewport leaves the viewer's other children visible above it.
    mViewport->toBack();
}

void InstrumentViewer::ResizeSmartChildren()
{
    // The viewport is a plain JUCE component and not a smart child, so it is given its bounds
    // here.
    if (mViewport != nullptr)
        mViewport->setBounds(0, 0, getWidth(), getHeight());
    SmartComponent::ResizeSmartChildren();
}

void InstrumentViewer::onSmartComponentResized(SmartComponent*)
{
    FitToContent(nullptr);
}

bool InstrumentViewer::onSmartComponentVisibilityChanging(SmartComponent* child, bool visible)
{
    // A child about to be shown still reports itself as invisible, so it is passed along to be
    // counted anyway.
    FitToContent(visible ? child : nullptr);
    return true;
}

void InstrumentViewer::FitToContent(SmartComponent* extra)
{
    // Resizing the panel may lay its children out again, which reports here once more.
    if (mAttached == nullptr || !mFitToContent || mFitting)
        return;
    const juce::ScopedValueSetter<bool> fitting(mFitting, true);
    // The size is measured from the panel's origin to the furthest edges: children ending at (300,
    // 200) and (250, 420) give 300 x 420. Space to the left of or above them is kept.
    int right = 0;
    int bottom = 0;
    for (std::size_t i = 0; i < mAttached->GetNbSmartChildren(); ++i) {
        SmartComponent* child = mAttached->GetSmartChild(i);
        if (!child->isVisible() && child != extra)
            continue;
        right = std::max(right, child->getRight());
        bottom = std::max(bottom, child->getBottom());
    }
    // With nothing to measure, the panel keeps its last size and does not collapse to zero.
    if (right > 0 && bottom > 0)
        mAttached->setSize(right, bottom);
}

} // namespace Velmora::JuceVelmoraLib
