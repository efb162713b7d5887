#pragma once
// A piano keyboard drawn from pre-rendered pictures seen in perspective. Each key shows one of up
// to eight pictures, its positions, chosen by whether it is down and whether the black and the
// white key to its left are down. White keys have a back (upper) and a front (lower) part, black
// keys one part; every key is bound to a parameter holding velocity / 127. Clicking and dragging
// over the keys plays notes by writing those parameters.
//
// The pictures come from a folder holding "info.txt" and one "key_<note>" folder per key, whose
// files are named "<side>_pos_<N>_x_<X>" (white keys, side "upper" or "lower") or "pos_<N>_x_<X>"
// (black keys): N the position 1-8, X the picture's left edge in image pixels.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/widgets/ButtonControlled.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** One clickable part of a key: a toggle bound to the key's parameter, drawn from the picture of
    its current position. */
class EightPositionsKeyboardKey : public ButtonControlled
{
public:
    /** Throws for a discrete parameter (its values below 0.5 would leave the key up). */
    EightPositionsKeyboardKey(const std::string& name, int note, DeclarativeUI::UIBuilder& builder, std::uint32_t paramId);

    int GetNote() const { return mNote; }
    int GetPosition() const { return mPosition; }
    bool IsLeftWhiteDown() const { return mLeftWhiteDown; }
    bool IsLeftBlackDown() const { return mLeftBlackDown; }
    void AddPositionPath(const std::string& path) { mPositionPaths.push_back(path); }
    /** The picture path of `position` (0-7) with the current size in place of "__SIZE__"; empty
        (logged) beyond the part's pictures. */
    std::string GetKeyPositionImagePath(int position) const;
    juce::Image GetPositionImage(int position) const;
    /** Recomputes the position from the toggle state and the neighbour flags; reloads the
        picture when it changed or is missing. */
    int UpdatePosition();
    /** Reloads the picture of the current position (after a size change). */
    void ReloadPicture();
    void SetLeftWhiteKeyDown(bool down);
    void SetLeftBlackKeyDown(bool down);
    /** Writes velocity / 127 as one edit gesture, notified. */
    void SendVelocity(int velocity);

    bool hitTest(int x, int y) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    int mNote;
    int mPosition = 0;
    bool mLeftWhiteDown = false;
    bool mLeftBlackDown = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mPicture;
};

class EightPositionsKeyboard : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kPositions = 8;

    struct KeyInfos
    {
        std::array<std::string, kPositions> lowerPaths{};
        std::array<std::string, kPositions> upperPaths{};
        std::array<int, kPositions> xOffsets{};
        std::array<int, kPositions> widths{};
        std::array<int, kPositions> lowerHeights{};
        std::array<int, kPositions> upperHeights{};
        std::unique_ptr<EightPositionsKeyboardKey> lower;
        std::unique_ptr<EightPositionsKeyboardKey> upper;
    };

    static EightPositionsKeyboard* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                          DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();
    static bool IsWhiteKey(int note);

    /** Reads and checks the picture folder; the keys are built at the end of the GUI's build. */
    EightPositionsKeyboard(const std::string& name, const std::string& imagePath, std::uint32_t firstParamId,
                           int midiFirst, int nbKeys, DeclarativeUI::UIBuilder& builder, float scaleKeysPosX,
                           bool transparency);
    ~EightPositionsKeyboard() override;

    /** Fills the key map from `root`'s key folders, for notes in [first, first + count). */
    void FillMapKeysInfos(const std::string& root, int count, int first);
    void BuildKeys();
    void UpdateKeyBounds(int note);
    void NoteOnMouse(int inKeyNum, int velocity);
    void NoteOffMouse();
    int GetVelocityFromPosition(const EightPositionsKeyboardKey& part, int y) const;

    const std::map<int, KeyInfos>& GetKeys() const { return mKeys; }
    KeyInfos* FindKey(int note);
    int GetCurrentKey() const { return mCurrentKey; }
    int GetNaturalWidth() const { return mNaturalWidth; }
    float GetScaleRatio() const { return mScaleRatio; }
    DeclarativeUI::SmartComponent& GetKeyLayer() { return mKeyLayer; }

    void InitAsynchronouslyAtTheEnd() override;
    void ResizeSmartChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDragged(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;

private:
    /** One picture file of a key folder, entered into `key`; false (logged) for a name that does
        not give a position 1-8 and an offset in decimal. */
    bool ReadPictureName(const std::string& path, const std::string& storedPath, KeyInfos& key);
    void BringToFront(int note, bool upper);

    DeclarativeUI::UIBuilder& mBuilder;
    std::uint32_t mFirstParamId;
    int mMidiFirst;
    bool mTransparency;
    float mScaleKeysPosX;
    int mNaturalWidth = 0;
    float mScaleRatio = 1.0f;
    int mCurrentKey = -1;
    juce::Point<int> mLastDrag;
    DeclarativeUI::SmartComponent mKeyLayer;
    std::map<int, KeyInfos> mKeys;
};

} // namespace Velmora::JuceVelmoraLib
