#pragma once
// The drawn on-screen keyboard ("soft-keyboard"): one component that lays out, draws and hit-tests
// its keys itself from four pictures (white and black, released and pressed) stretched to key
// rectangles computed from its width. Key i is bound to the parameter base + i: a press writes the
// velocity / 127, leaving the key or releasing the mouse writes 0, and a key is drawn pressed
// whenever its parameter is above 0. Keys below the first active note are greyed and silent.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class SoftKeyboard : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct KeyRect
    {
        std::int32_t start = 0;
        std::int32_t end = 0;
    };

    /** Throws when the keys hold no white key (nothing to lay the keyboard out from). */
    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* builder,
                 const std::vector<std::uint32_t>& paramIds, const std::string& blackReleased,
                 const std::string& blackPressed, const std::string& whiteReleased, const std::string& whitePressed,
                 std::int32_t firstNote, std::int32_t firstActiveNote, std::int32_t keyCount, std::int32_t whiteMargin);
    ~SoftKeyboard() override;

    /** The creator of "soft-keyboard" elements. */
    static SoftKeyboard* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    static bool IsBlackNote(std::int32_t note);
    /** The key under (x, y), -1 for none. */
    int HitTestKey(int x, int y) const;
    /** The value a press at `y` writes: (trunc(y x 126 / height) + 1) / 127. */
    float ValueAt(float y) const;
    bool IsPlayable(int index) const;

    const std::vector<KeyRect>& GetKeyRects() const { return mKeyRects; }
    std::int32_t GetBlackKeyHeight() const { return mBlackKeyHeight; }
    std::int32_t GetWhiteKeyCount() const { return mWhiteKeyCount; }
    std::int32_t GetBlackKeyCount() const { return mBlackKeyCount; }
    bool IsPressed(int index) const { return mPressed.at(static_cast<std::size_t>(index)); }
    int GetCurrentKey() const { return mCurrentKey; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    /** Key values go without an edit gesture: each press and release is a value of its own. */
    void WriteWithoutGesture(int index, float value);
    void ReleaseCurrentKey();
    void DrawKey(juce::Graphics& g, int index, int height, const std::string& released, const std::string& pressed);

    float mSizeScale = 1.0f;
    std::vector<std::uint32_t> mParamIds;
    std::int32_t mFirstNote;
    std::int32_t mFirstActiveNote;
    std::int32_t mWhiteMargin;
    std::int32_t mWhiteKeyCount = 0;
    std::int32_t mBlackKeyCount = 0;
    std::vector<bool> mPressed;
    std::vector<KeyRect> mKeyRects;
    std::int32_t mBlackKeyHeight = 0;
    int mCurrentKey = -1;
};

} // namespace Velmora::JuceVelmoraLib
