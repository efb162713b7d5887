#pragma once
// The on-screen piano keyboard drawn from bitmaps ("keyboard"): every key is a child button with a
// released and a pressed picture, placed at the x its picture's file name gives. Key i is bound
// to the parameter base + i: a press writes the click velocity / 127, a release 0, and a key shows
// pressed whenever its parameter is above 0, so notes played from elsewhere light it too.

#include <cstdint>
#include <map>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/widgets/ButtonControlled.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** One key: a toggle bound to its note's parameter that only reports its clicks (on mouse down)
    to the keyboard; the keyboard decides what is played. */
class KeyboardKey : public ButtonControlled
{
public:
    /** Throws for a discrete parameter (its upper values would read as "off"). */
    KeyboardKey(const std::string& name, std::int32_t note, DeclarativeUI::IParameterControllerGenerator* builder,
                std::uint32_t paramId);
    ~KeyboardKey() override;

    /** Writes velocity / 127 (0 releases) to the key's parameter as one edit gesture. */
    void SendVelocity(int velocity);
    std::int32_t GetNote() const { return mNote; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    std::int32_t mNote;
};

class Keyboard : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    /** Where a key's two pictures are and lie. */
    struct KeyInfo
    {
        std::string downImagePath;
        std::int32_t downX = 0;
        std::string upImagePath;
        std::int32_t upX = 0;
        KeyboardKey* key = nullptr;
    };

    /** Reads and checks the key image folder (`imagePath` + "/info.txt" among the resources); the
        keys are created once the whole GUI exists. Description errors throw. */
    Keyboard(const std::string& name, const std::string& imagePath, std::int32_t baseParamId, std::int32_t firstNote,
             std::int32_t keyCount, float scaleX, DeclarativeUI::IParameterControllerGenerator* builder,
             bool transparency);
    ~Keyboard() override;

    /** The creator of "keyboard" elements. */
    static Keyboard* Create(const rapidxml::xml_node<>* element, const std::string& name,
                            DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** The velocity of a press at `y` on a key `height` high: 1 at the top to 127 at the bottom. */
    static int VelocityAt(float y, float height);

    void NoteOnMouse(std::int32_t inKeyNum, int velocity);
    void NoteOffMouse();

    const std::map<std::uint32_t, KeyInfo>& GetKeys() const { return mKeys; }
    KeyboardKey* GetKey(std::uint32_t note) const;
    std::int32_t GetCurrentKey() const { return mCurrentKey; }

    void InitAsynchronouslyAtTheEnd() override;
    void ResizeSmartChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;

private:
    void ScanImageFolder(const std::string& folder);
    void LoadKeysImages();

    DeclarativeUI::IParameterControllerGenerator* mBuilder;
    std::map<std::uint32_t, KeyInfo> mKeys;
    std::int32_t mCurrentKey = -1;
    std::int32_t mBaseParamId;
    std::int32_t mFirstNote;
    std::int32_t mKeyCount;
    std::int32_t mOriginX = 0;
    bool mTransparency;
    float mScaleX;
};

} // namespace Velmora::JuceVelmoraLib
