#pragma once
// The preset browser's search field ("smartsearchbar"): an editable text box that announces
// "SearchChanged" at once when its text is committed, and once more a short time after the last
// key press, so the results follow the typing without one query per key stroke.

#include <cstdint>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/widgets/TextBox.h"

namespace Velmora::JuceVelmoraLib {

class SmartSearchBar : public TextBox, public juce::Timer, public juce::KeyListener
{
public:
    static constexpr std::int32_t kDefaultRefreshDelayMs = 250;
    static constexpr std::int32_t kMaxLength = 21;

    SmartSearchBar(const std::string& name, const TextBoxAttribute& attributes);
    ~SmartSearchBar() override;
    static SmartSearchBar* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void SetRefreshDelay(std::int32_t milliseconds) { mRefreshDelay = milliseconds; }
    std::int32_t GetRefreshDelay() const { return mRefreshDelay; }

    void FireTextChanged() override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using TextBox::keyPressed;
    void timerCallback() override;

private:
    std::int32_t mRefreshDelay = kDefaultRefreshDelayMs;
    DeclarativeUI::Signal<void()> mSearchChanged;
};

} // namespace Velmora::JuceVelmoraLib
