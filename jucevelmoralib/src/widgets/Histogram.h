#pragma once
// A bar-graph editor over a list of parameters, one bar per parameter (the amplitudes or phases
// of a series of harmonics). Bars are painted with the draw, line, erase and scale tools; slots
// fill them with standard waveforms' harmonic series, reset them or replay them growing. Bars are
// unipolar or signed (0.5 in the middle); a restriction mode locks every bar outside a chosen
// harmonic series, and an optional shift offsets the stored values cyclically.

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

class Histogram : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    enum Tool : int { kDraw = 0, kLine = 1, kErase = 2, kScale = 3, kByModifier = 4 };
    static constexpr int kTimerPeriodMs = 50;

    static Histogram* Create(const rapidxml::xml_node<>* element, const std::string& name,
                             DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
              const std::vector<std::uint32_t>& ids, int barCount, bool isSigned, float shift);

    /** The bar under (x, y) and the value the point stands for. */
    std::pair<int, float> PointToBar(int x, int y) const;
    void EditAtPoint(int x, int y, const juce::MouseEvent& event);
    void DrawLine(int first, int last, float firstValue, float lastValue);
    void ScaleBars(int y);
    void SetBarValue(int bar, float value, bool respectRestriction);
    void SetBarsRange(int first, int last, float value);
    void SetRestriction(int mode);

    float GetBarValue(int bar) const { return mValues[static_cast<std::size_t>(bar)]; }
    bool IsLocked(int bar) const { return mLocked[static_cast<std::size_t>(bar)]; }
    int GetBarCount() const { return mBarCount; }
    bool IsAnimating() const { return isTimerRunning(); }
    void Tick() { timerCallback(); }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    void timerCallback() override;
    /** The displayed value of a stored one: shifted back, 1 rather than 0 for a bar above the start. */
    float Displayed(float stored, int bar) const;
    /** Fills the bars by `value(i)` and writes them all with notification. */
    template <class F>
    void Preset(F&& value);
    void Animate();

    std::vector<std::uint32_t> mIds;
    int mBarCount = 0;
    bool mSigned = false;
    float mShift = 0.0f;
    float mInitial = 0.0f;
    std::vector<float> mValues;
    std::vector<float> mScaleCopy;
    std::vector<float> mTargets;
    std::vector<bool> mLocked;
    int mTool = kDraw;
    int mRestriction = 0;
    bool mPressed = false;
    bool mDragged = false;
    int mPressBar = -1;
    float mPressValue = 0.0f;
    int mCurrentBar = -1;
    float mCurrentValue = 0.0f;
    int mLastY = 0;
    int mStep = 0;
    DeclarativeUI::Signal<void()> mAnimationTriggered;
};

} // namespace Velmora::JuceVelmoraLib
