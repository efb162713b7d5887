#pragma once
// A user-drawn curve held in a data parameter, shown as a polyline across the component, with
// three live overlays each switched on by binding one more parameter: quantisation (steps),
// remanence (fading trails and dots of up to 32 voices along the curve) and tracking (the stretch
// the play position has just passed lights up and fades). Redrawn on parameter changes only.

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

class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : int { kCurve, kRemanence, kQuantization, kTracking, kActive, kRoleCount };
    static constexpr int kVoiceCount = 32;

    static CurveSmallView* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                  DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `titles[j]` ("Curve", "Remanence", "Quantization", "Tracking", "Active") gives `ids[j]`
        its role. */
    CurveSmallView(const std::string& name, const std::vector<std::uint32_t>& ids,
                   const std::vector<std::string>& titles, juce::Colour colour,
                   DeclarativeUI::IParameterControllerGenerator& builder);

    /** Logs and answers false when the curve parameter holds no data or fewer than 4 bytes. */
    bool IsCurveParamDataValid();
    void UpdateRemanence();
    void UpdateQuantization();
    void UpdateTracking();
    void UpdateTrackingAges();

    int GetPointCount() const { return mPointCount; }
    int GetStepCount() const { return mStepCount; }
    int GetHistoryLength() const { return mHistoryLength; }
    const std::vector<int>& GetPointAges() const { return mPointAges; }
    int GetTrackingDirection() const { return mTrackingDirection; }
    /** The curve's point values as last read. */
    const std::vector<float>& GetCurve() const { return mCurve; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

protected:
    bool IsBound(int role) const { return mRoleIds[static_cast<std::size_t>(role)] >= 0; }
    IParameterController* RoleController(int role)
    {
        return GetParameterController(static_cast<std::uint32_t>(mRoleIds[static_cast<std::size_t>(role)]));
    }
    /** Reads the curve's points from its parameter (the whole floats of its bytes). */
    void ReadCurve();
    /** The vertical pixel of a value: +1 at the top, -1 at the bottom. */
    float YOf(float value) const;
    /** The point whose value point `i` shows under the current quantisation. */
    int Quantized(int i) const;
    /** Point `i`'s value as drawn (quantised, and within the curve). */
    float Shown(int i) const;

    std::int64_t mRoleIds[kRoleCount];
    std::vector<float> mCurve;
    juce::Path mCurvePath;
    std::vector<juce::Path> mRemanencePaths;
    juce::Path mVoiceDots;
    int mPointCount = 0;
    float mHalfSpan = 0.0f;
    int mHistoryLength = 0;
    int mStepCount = 0;
    std::vector<int> mPointAges;
    int mTrackingDirection = 0;
    int mLastTrackingIndex = 0;
    int mReferenceHeight = 0;
    juce::Colour mCurveColour;
    juce::Colour mGlowColour;
    juce::ColourGradient mTrackingGradient;
    bool mTrackingActive = true;
};

} // namespace Velmora::JuceVelmoraLib
