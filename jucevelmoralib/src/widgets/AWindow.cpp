/*
 * Builds a pop-up with a painted title bar and a close button that is a real child component. The
 * constructor dresses the button and listens to it; once the description's children are loaded,
 * UpdateAfterChildrenLoading places it and turns the title height into a fraction of the window
 * height. Painting works from that fraction, so the bar grows and shrinks with the window. A click
 * on the button comes back through onSmartComponentClicked and closes the window.
 */
#include "jucevelmoralib/src/widgets/AWindow.h"

#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using Names = AWindowNames;
constexpr int kCloseButtonSize = 40;
constexpr int kDefaultTitleHeight = 26;

/** The skin's icon font (tools/generators/make_icon_font.py), which holds the close glyph. */
constexpr const char* kSkinIconFont = "Velmora.ttf";

} // namespace

// Both base flags are false, so closing on an outside click or on Escape is off. The raw pointer
// is taken from the owning one here and stays valid after ownership moves on, which is why the
// other methods use only the raw pointer.
AWindow::AWindow(const std::string& name, const std::string& title, int titleHeight, bool closeButtonVisible)
    : ATopLevelComponent(name, false, false),
      mTitle(title),
      mTitleHeight(titleHeight),
      mCloseButtonVisible(closeButtonVisible),
      mOwnedCloseButton(std::make_unique<Button>(name + Names::kCloseButtonSuffix, false)),
      mCloseButton(mOwnedCloseButton.get())
{
    mCloseButton->setSize(kCloseButtonSize, kCloseButtonSize);
    AColour* colours = AColour::Instance();
    mCloseButton->SetFont(AFont::Instance()->GetFontOrFallback(kSkinIconFont, juce::Font(), "gui"));
    mCloseButton->SetText(IconGlyphs::Close());
    mCloseButton->SetTextColor(colours->GetColour("window-title-text"));
    mCloseButton->SetBackgroundColor(colours->GetColour("window-title-bg"));
    mCloseButton->setVisible(closeButtonVisible);
    // addChildComponent leaves the visibility set above alone, and -1 puts the button in front of
    // its siblings.
    addChildComponent(mCloseButton, -1);
    mCloseButton->AddListener(this);
    SetBackgroundColor(colours->GetColour("window-bg"));
}

// The button still exists here, because members and base-class parts are destroyed only after this
// body has run.
AWindow::~AWindow() { mCloseButton->RemoveListener(this); }

AWindow* AWindow::Create(const rapidxml::xml_node<>* element, const std::string& name,
                         const DeclarativeUI::SmartComponentAttribute& attributes)
{
    const WidgetAttributeReader reader(element, attributes, true);
    const rapidxml::xml_attribute<>* title = reader.Find(Names::kWindowTitle);
    xml_tools::RequireAttribute(title, "jucevelmoralib/src/widgets/AWindow", __LINE__, Names::kWindowTitle);
    // The cast drops any fraction, so an expression giving 30.8 makes a bar of 30.
    const int titleHeight = static_cast<int>(reader.Expression(Names::kTitleHeight, kDefaultTitleHeight));
    return new AWindow(name, reader.Text(Names::kWindowTitle), titleHeight, true);
}

void AWindow::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    // Set again after the base class has done its step, so the constructor's flag has the last
    // word on visibility.
    mCloseButton->setVisible(mCloseButtonVisible);
    if (mCloseButton->getParentComponent() != this)
        addChildComponent(mCloseButton, -1);
    // The same margin is used above and to the right of the button. With a title height of 60 and
    // a button of 40 it is 10, so the button sits at x = width - 50, y = 10.
    const int margin = (mTitleHeight - mCloseButton->getHeight()) / 2;
    mCloseButton->setTopLeftPosition(getWidth() - mCloseButton->getWidth() - margin, margin);
    // From here on the smart child list holds the button. The released pointer is null afterwards,
    // so a second call does not add it twice.
    if (mOwnedCloseButton != nullptr)
        AddSmartChild(mOwnedCloseButton.release());
    // A 30 pixel bar in a window 300 high gives 0.1; at a height of 600 the bar is painted 60
    // high. The zero check avoids a division by zero.
    mTitleFraction = getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

void AWindow::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const int w = getWidth();
    const float t = static_cast<float>(getHeight()) * mTitleFraction;
    AColour* colours = AColour::Instance();
    g.setColour(colours->GetColour("window-title-bg"));
    g.fillRect(0, 0, w, static_cast<int>(t));
    g.setColour(colours->GetColour("window-title-text-inactive"));
    // The separator starts 16 pixels in from the left and ends 16 pixels before the right edge,
    // whatever the scale.
    g.fillRect(juce::Rectangle<float>(16.0f, t, static_cast<float>(w - 32), 1.0f));
    g.setColour(colours->GetColour("window-title-text"));
    g.setFont(GetScaledFont());
    // 36 is JUCE's horizontallyCentred (4) plus verticallyCentred (32); false means that a title
    // too long for the bar gets no ellipsis.
    g.drawText(juce::String::fromUTF8(mTitle.c_str()), 0, 0, w, static_cast<int>(t), juce::Justification(36), false);
}

void AWindow::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == mCloseButton) {
        CloseComponent("");
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}

} // namespace Velmora::JuceVelmoraLib
