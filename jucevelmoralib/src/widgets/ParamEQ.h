#pragma once
// A four-band equaliser display (low shelf, two peaks, high shelf) over fourteen parameters: the
// magnitude response of the bands' second-order filters drawn over a logarithmic frequency axis
// with an optional grid, and one handle per band switched on. Dragging a handle edits the band's
// frequency and gain; dragging a peak band with the right button edits its width. The filters
// exist only to draw the curve, at a reference rate of 44100 Hz.

#include <array>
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

struct ParamEQAttribute
{
    juce::Colour colour{0x00000000u}; ///< "color"
    int pointSize = 10;               ///< "point-size"
    int minFrequency = 12;            ///< "min-freq"
    int maxFrequency = 20000;         ///< "max-freq"
    int levelLines = 2;               ///< "dB-lines"
    int frequencyLines = 11;          ///< "freq-lines"
    bool drawGrid = true;             ///< "draw-grid"
    bool drawGlow = false;            ///< "draw-glow"
    std::string pinImage;             ///< "pin-image"
    std::array<int, 4> lower{{-1, -1, -1, -1}}; ///< "min1".."min4"
    std::array<int, 4> upper{{-1, -1, -1, -1}}; ///< "max1".."max4"
};

class ParamEQ : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::size_t kNbParams = 14;
    static constexpr float kRange = 40.0f; ///< dB above and below the 0 dB line

    static ParamEQAttribute GetParamEQAttribute(const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder);
    static ParamEQ* Create(const rapidxml::xml_node<>* element, const std::string& name, DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    ParamEQ(const std::string& name, const ParamEQAttribute& attribute, DeclarativeUI::IParameterControllerGenerator& builder,
            const std::vector<std::uint32_t>& ids);

    void UpdateBand(int band);
    void ComputeCoefficients();
    void ComputeCurve();
    double GetResponse(double frequency) const;
    double GetBandResponse(int band, double frequency) const;
    static void SmoothCurve(std::vector<float>& ys);
    float ValueToFrequency(float value) const;
    float BandFrequency(float value, int band) const;
    float FrequencyToX(float frequency) const;
    float BandValueToX(float value, int band) const;
    float XToBandValue(float x, int band) const;
    bool HitTestBands(int x, int y);
    void ApplyBandEdit(int band, float frequencyValue, float value, bool rightButton);
    static std::string FormatGridValue(float value);
    /** The gain of a 0..1 value in dB (0.5 is 0 dB). */
    static float GainDb(float value);
    static float WidthQ(float value);

    int GetSelectedBand() const { return mSelectedBand; }
    bool IsBandOn(int band) const { return mSwitch[static_cast<std::size_t>(band - 1)] != 0; }
    /** The band's handle centre in pixels. */
    juce::Point<int> HandleCentre(int band) const;
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    int PlotTop() const { return mTop; }
    int PlotHeight() const { return getHeight() - mTop - mBottom; }
    int PlotLeft() const { return mLeft; }
    int PlotWidth() const { return getWidth() - mLeft - mRight; }
    /** The y of a level in dB. */
    float LevelToY(float level) const;

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void ResizeSmartChildren() override { UpdateViewFromModel(0); }
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    struct Coefficients
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    /** The id-list positions a band's handle edits (frequency, gain and, for peaks, width). */
    static std::vector<int> EditedPositions(int band);
    float Read(int position);
    /** One step of a handle gesture at pointer position `at`. */
    void EditFromPointer(juce::Point<int> at, bool rightButton);
    void DrawFrequencyGrid(juce::Graphics& g);
    void DrawGainGrid(juce::Graphics& g);
    int Ratio() const { return mAttribute.maxFrequency / mAttribute.minFrequency; }
    float PixelToFrequency(float x) const;

    ParamEQAttribute mAttribute;
    juce::Colour mGridColour;
    std::vector<std::uint32_t> mIds;
    std::array<float, 4> mFrequency{};
    std::array<float, 4> mGain{};
    std::array<float, 4> mWidth{};
    std::array<int, 4> mSwitch{};
    std::array<Coefficients, 4> mCoefficients{};
    int mLeft = 0, mBottom = 0, mRight = 1, mTop = 1;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mSelectedBand = -1;
    EditGesture mGesture; ///< the selected band's, open from press to release
    float mWidthAtPress = 0.0f;
    juce::Point<int> mPress;
    int mReferenceHeight = 0;
    int mReferenceHandleSize = 0;
};

} // namespace Velmora::JuceVelmoraLib
