#include "jucevelmoralib/src/PresetBrowser/SmartSearchBar.h"

#include <algorithm>
#include <cstdlib>

#include "basictools/SharedNames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace PresetBrowserNames;

SmartSearchBar::SmartSearchBar(const std::string& name, const TextBoxAttribute& attributes) : TextBox(name, attributes)
{
    RegisterSignal<void()>(kSearchBarSignalSearchChanged, DeclarativeUI::e_void_void, &mSearchChanged);
    mEditor.addKeyListener(this);
    SetInputRestrictions(kMaxLength, SharedNames::kFileNameCharacters);
}

SmartSearchBar::~SmartSearchBar()
{
    stopTimer();
    mEditor.removeKeyListener(this);
}

SmartSearchBar* SmartSearchBar::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                      DeclarativeUI::UIBuilder& builder)
{
    TextBoxAttribute attributes = GetTextBoxAttribute(element, builder.GetRootAttribute());
    attributes.editable = true;
    auto bar = std::make_unique<SmartSearchBar>(name, attributes);
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    if (reader.Has(PresetBrowserNames::kAttrRefreshDelay))
        // Lenient: blanks and a sign, then the leading digits; no number reads as 0.
        bar->SetRefreshDelay(
            static_cast<std::int32_t>(std::atoi(reader.Text(PresetBrowserNames::kAttrRefreshDelay).c_str())));
    return bar.release();
}

void SmartSearchBar::FireTextChanged()
{
    TextBox::FireTextChanged();
    mSearchChanged();
}

bool SmartSearchBar::keyPressed(const juce::KeyPress&, juce::Component*)
{
    stopTimer();
    // A timer runs at least every millisecond, so a delay of 0 or less fires at the next tick.
    startTimer(std::max<std::int32_t>(1, mRefreshDelay));
    return false;
}

void SmartSearchBar::timerCallback()
{
    stopTimer();
    mSearchChanged();
}

} // namespace Velmora::JuceVelmoraLib
