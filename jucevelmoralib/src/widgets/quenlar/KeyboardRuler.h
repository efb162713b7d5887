#pragma once
// A scale of 128 steps across the width, drawn under keyboard-wide editors: piano keys (or, in the
// velocity style, numbers every 8 steps) along the bottom, a soft glow for every per-step parameter
// above 0, the key of the parameter being edited highlighted and marker lines where two range
// parameters meet. It takes no mouse input; slots start and end the edit highlight.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class KeyboardRuler : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kStepCount = 128;
    enum Style : std::int32_t { kKeyboardStyle = 0, kVelocityStyle = 1 };

    static KeyboardRuler* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                 DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    KeyboardRuler(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                  const std::vector<std::uint32_t>& ids, bool velocityStyle, float keyboardHeight);
    ~KeyboardRuler() override;

    int GetHighlightedKey() const { return mHighlightedKey; }
    std::uint32_t GetEditedParamId() const { return mEditedParamId; }
    const std::map<std::uint32_t, bool>& GetMarks() const { return mMarks; }
    float GetKeyboardHeight() const { return mKeyboardHeight; }
    std::int32_t GetStyle() const { return mStyle; }

    bool hitTest(int, int) override { return false; }
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    static int Position(const std::vector<std::uint32_t>& ids, std::uint32_t id);
    void EndEdit();
    void DrawGlow(juce::Graphics& g, float xc, float kw) const;

    std::vector<std::uint32_t> mRangeParamIds;
    std::vector<std::uint32_t> mStepParamIds;
    std::map<std::uint32_t, std::int32_t> mKeyOfParam;
    std::map<std::uint32_t, bool> mMarks;
    float mKeyboardHeight;
    std::int32_t mHighlightedKey = -1;
    std::uint32_t mEditedParamId = 0;
    std::int32_t mStyle;
    std::vector<float> mStepValues;
};

} // namespace Velmora::JuceVelmoraLib
