#pragma once
// ColorSelector: a design tool for the authors of GUI descriptions, made by the shared component
// "color_selector": a floating window with a colour picker over a short list of named colours.
// Backspace and space step through the list; after every change the whole list is written to
// "color.txt" in the product's data folder and the signal "ColorChanged" fires. Message thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "jucevelmoralib/src/DeclarativeUI/Signals.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class SmartComponent;
class UIBuilder;
}

struct ColorSelectorEntry
{
    juce::Colour colour;
    std::string name;
};

class ColorSelector : public juce::DocumentWindow, public DeclarativeUI::Signals, public juce::ChangeListener
{
public:
    /** The file name of the colour list in the product's data folder. */
    static constexpr const char* kFileName = "color.txt";

    /** With a target, "ColorChanged" is connected to its slot "UpdateOnColorChanged" (throws when
        that fails). */
    explicit ColorSelector(DeclarativeUI::SmartComponent* target);
    ~ColorSelector() override;

    /** Enters "color_selector" in the shared-components table. */
    static void Register();
    /** The window `builder` made from its description; null when it has none. */
    static ColorSelector* Find(const DeclarativeUI::UIBuilder& builder);
    /** Where SaveToFile writes. */
    static std::string FilePath();

    /** Replaces the list; the first entry becomes the edited one. */
    void SetColours(std::vector<ColorSelectorEntry> entries);
    /** Shows the window, 400 x 200, editing the current entry. */
    void Show();
    /** The title and the picker follow the current entry. */
    void ShowCurrentColour();
    /** Writes "name : colour" per entry; false (logged) when the file cannot be written. */
    bool SaveToFile();

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /** Backspace: the previous entry, space: the next (cyclic); every key counts as handled. */
    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    juce::ColourSelector& GetPicker() { return mSelector; }
    std::int32_t GetCurrentIndex() const { return mCurrentIndex; }
    const std::vector<ColorSelectorEntry>& GetEntries() const { return mEntries; }

private:
    juce::ColourSelector mSelector;
    std::vector<ColorSelectorEntry> mEntries;
    std::int32_t mCurrentIndex = -1;
    DeclarativeUI::Signal<void()> mColorChanged;
};

} // namespace Velmora::JuceVelmoraLib
