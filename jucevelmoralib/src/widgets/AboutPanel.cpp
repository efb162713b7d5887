/*
 * Fills the about box's labels once its children exist and closes the box on a reported click.
 * UIBuilder::OpenAboutBox finds the panel by its fixed name and opens it, so the description has
 * to contain a panel with that name before the box can appear.
 */
#include "jucevelmoralib/src/widgets/AboutPanel.h"

#include <utility>

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kProductName = "Harven 3";
// The compiler fills this in when it compiles this source file, so a build that reuses the old
// object file keeps the earlier time.
constexpr const char* kBuildTime = __DATE__ " " __TIME__;

} // namespace

AboutPanel::AboutPanel(const std::string& name) : ATopLevelComponent(name, false, false) { SetDarkening(true); }

void AboutPanel::RegisterElements()
{
    DeclarativeUI::ElementTable::Instance().RegisterElement(
        WidgetElementNames::kAboutPanel,
        [](const rapidxml::xml_node<>*, const std::string& title, DeclarativeUI::UIBuilder&) {
            return new AboutPanel(title);
        },
        DeclarativeUI::CommonComponentAttributeNames());
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    const std::pair<const char*, const char*> texts[] = {
        {"_Version", kCurrentInstrumentVersion}, {"_Name", kProductName}, {"_BuildArch", "64"}, {"_BuildTime", kBuildTime}};
    // Labels are found by the panel's own name plus a suffix: a panel called "AboutPanel" looks
    // for "AboutPanel_Version". A missing label is skipped, and one that already has text keeps
    // it.
    for (const auto& [suffix, text] : texts) {
        DeclarativeUI::SmartComponent* label = FindSmartChild(name + suffix, true);
        if (label != nullptr && label->GetText().empty())
            label->SetText(text);
    }
}

// Closes whichever component was clicked and does not consult the close-on-click flag, which the
// constructor passes as false.
void AboutPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) { CloseComponent(""); }

} // namespace Velmora::JuceVelmoraLib

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

void UIBuilder::OpenAboutBox()
{
    // The cast gives null both when no component has this name and when the one found is of
    // another type; either case is logged and nothing opens.
    auto* panel = dynamic_cast<AboutPanel*>(GetSmartComponent("AboutPanel"));
    if (panel == nullptr) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "No component called AboutPanel");
        return;
    }
    panel->OpenComponent("");
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
