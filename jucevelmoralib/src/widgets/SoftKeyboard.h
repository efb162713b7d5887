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
    /** The picture key `index` is drawn from (released or pressed), null when it has none. */
    juce::Image* KeyImage(int index, const std::string& released, const std::string& pressed);
    void DrawKey(juce::Graphics& g, int index, int height, const std::string& released, const std::string& pressed);

    /** The keys of one colour that are drawn at their picture's own size, gathered in one image
        (the keyboard's width, the keys' height) and drawn at once: an OpenGL renderer draws each
        picture it is given on its own, so forty keys would cost forty draws. A key's pixels are
        copied as they are, so the picture is the same as drawing the keys one by one; keys drawn
        stretched (or under a scaling transform, or by a tree without OpenGL) are still drawn one
        by one. */
    struct KeyLayer
    {
        juce::Image image;
        std::vector<juce::Image> sources; ///< per key of the colour: its picture when gathered, else none
        int height = 0;
    };
    /** Draws the keys of one colour (in key order; they do not overlap), gathering what `layer` can. */
    void DrawKeys(juce::Graphics& g, bool black, int height, const std::string& released, const std::string& pressed,
                  KeyLayer& layer);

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
    KeyLayer mWhiteLayer;
    KeyLayer mBlackLayer;
};

} // namespace Velmora::JuceVelmoraLib
