#pragma once
// AboutPanel: the editor's about box, the element "aboutpanel": a pop-up over a darkened editor
// whose labels named after it ("_Version", "_Name", "_BuildArch", "_BuildTime") show the product's
// version, name, architecture and build time unless the description gives them a text. A click
// beside it closes it.

#include <string>

#include "jucevelmoralib/src/widgets/ATopLevelComponent.h"

namespace Velmora::JuceVelmoraLib {

class AboutPanel : public ATopLevelComponent
{
public:
    explicit AboutPanel(const std::string& name);

    /** Registers "aboutpanel" in the element table. */
    static void RegisterElements();

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
};

} // namespace Velmora::JuceVelmoraLib
