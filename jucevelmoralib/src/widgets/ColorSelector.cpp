/*
 * Keeps a list of named colours and lets a picker edit one of them, the current entry. A change in
 * the picker is copied into that entry, the list is written to disk, and then the signal fires.
 * The keys take another path: they move mCurrentIndex and refresh the title and picker without
 * saving or signalling. The index starts at -1, so SetColours has to run before Show for an entry
 * to appear.
 */
#include "jucevelmoralib/src/widgets/ColorSelector.h"

#include <fstream>
#include <memory>

#include <boost/filesystem.hpp>

#include "basictools/CException.h"
#include "basictools/ReplaceFile.h"
#include "basictools/Resources.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

constexpr const char* kTitle = "Color Selector";
/** Alpha channel, the colour at the top, sliders, no colour-space square. */
constexpr int kPickerOptions = juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
                               juce::ColourSelector::showSliders;

} // namespace

void ColorSelector::Register()
{
    DeclarativeUI::SharedComponentTable::Instance().Register(
        "color_selector", [](const rapidxml::xml_node<>*, DeclarativeUI::UIBuilder&) {
            // Without a target the constructor connects no slot. The list starts with one red
            // entry, so there is something to edit at once.
            auto* window = new ColorSelector(nullptr);
            window->SetColours({{juce::Colour(0xFFFF0000), "MyColor"}});
            window->Show();
            return new DeclarativeUI::OwnedSharedSet<ColorSelector>(window);
        });
}

ColorSelector::ColorSelector(DeclarativeUI::SmartComponent* target)
    : juce::DocumentWindow(kTitle, juce::Colours::white, juce::DocumentWindow::allButtons, true),
      mSelector(kPickerOptions, 4, 7)
{
    // The signal is registered before Connect, which refers to it by name.
    RegisterSignal<void()>("ColorChanged", DeclarativeUI::e_void_void, &mColorChanged);
    mSelector.addChangeListener(this);
    if (target != nullptr && !DeclarativeUI::SignalConnector(this, target).Connect("ColorChanged", "UpdateOnColorChanged"))
        HARVEN_THROW("Cannot connect signal ColorChanged from ColorSelector to slot UpdateOnColorChanged from "
                     "SmartComponent");
}

ColorSelector::~ColorSelector()
{
    // Detaching comes first, while the picker member is still alive.
    mSelector.removeChangeListener(this);
    mColorChanged.disconnect_all_slots();
    // The picker is a member: the window must not delete it.
    clearContentComponent();
}

ColorSelector* ColorSelector::Find(const DeclarativeUI::UIBuilder& builder)
{
    return builder.GetSharedObject<ColorSelector>("color_selector");
}

std::string ColorSelector::FilePath() { return Resources::Instance()->GetUserFolder() + "/" + kFileName; }

void ColorSelector::SetColours(std::vector<ColorSelectorEntry> entries)
{
    mEntries = std::move(entries);
    // The index is 0 even for an empty list; the code that uses it compares it with the size
    // first. The picker is not refreshed here, so a visible window needs ShowCurrentColour
    // afterwards.
    mCurrentIndex = 0;
}

void ColorSelector::Show()
{
    setVisible(true);
    setContentNonOwned(&mSelector, false);
    setResizable(true, true);
    setSize(400, 200);
    // This follows setSize because resizing the window lays out its content. The picker ends up
    // 400 x 400 in the 400 x 200 window, until the next resize fits it again.
    mSelector.setSize(getWidth(), getHeight() * 2);
    ShowCurrentColour();
}

void ColorSelector::ShowCurrentColour()
{
    if (mCurrentIndex < 0 || static_cast<std::size_t>(mCurrentIndex) >= mEntries.size())
        return;
    const ColorSelectorEntry& entry = mEntries[static_cast<std::size_t>(mCurrentIndex)];
    setName(juce::String(kTitle) + " : " + DeclarativeUI::ToJuceString(entry.name));
    // Without a notification, showing an entry does not come back as a colour change, so stepping
    // through the list neither saves nor signals.
    mSelector.setCurrentColour(entry.colour, juce::dontSendNotification);
}

bool ColorSelector::SaveToFile()
{
    const std::string path = FilePath();
    boost::system::error_code ignored;
    // The error is dropped because a missing folder makes the write below fail, and that is
    // reported.
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), ignored);
    const Replaced replaced = ReplaceFile(path, [this](const std::string& temporary) {
        std::ofstream file(temporary, std::ios::out | std::ios::trunc);
        for (const ColorSelectorEntry& entry : mEntries)
            file << entry.name << " : " << entry.colour.toString().toStdString() << "\n";
        // Closing before the test flushes the buffer, so a late write error, such as a full disk,
        // also counts as failure. A line reads like "MyColor : ffff0000", with alpha first.
        file.close();
        return static_cast<bool>(file);
    });
    if (!replaced.Saved())
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Failed to write the colour list to ", path, ": ",
                              replaced.mWhy);
    return replaced.Saved();
}

void ColorSelector::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &mSelector && mCurrentIndex >= 0 && static_cast<std::size_t>(mCurrentIndex) < mEntries.size())
        mEntries[static_cast<std::size_t>(mCurrentIndex)].colour = mSelector.getCurrentColour();
    // The file is written before the signal fires, so a slot that reads it finds the new list if
    // the write succeeded. The signal fires even when the write failed.
    SaveToFile();
    mColorChanged();
}

bool ColorSelector::keyPressed(const juce::KeyPress& key)
{
    const auto count = static_cast<std::int32_t>(mEntries.size());
    // Leaving here on an empty list also keeps the remainders below from dividing by zero.
    if (count == 0)
        return true;
    // Adding count before the remainder avoids a negative index: from entry 0 of 3, (0 - 1 + 3) %
    // 3 gives entry 2.
    if (key.getKeyCode() == juce::KeyPress::backspaceKey)
        mCurrentIndex = (mCurrentIndex - 1 + count) % count;
    else if (key.getKeyCode() == juce::KeyPress::spaceKey)
        mCurrentIndex = (mCurrentIndex + 1) % count;
    else
        return true;
    ShowCurrentColour();
    return true;
}

// Closing just hides the window; the list and the current index survive, and Show brings it back.
void ColorSelector::closeButtonPressed() { setVisible(false); }

} // namespace Velmora::JuceVelmoraLib
