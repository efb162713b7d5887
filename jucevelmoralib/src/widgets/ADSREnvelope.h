#pragma once
// One envelope of the instrument as a polyline through five square handles over the bottom edge:
// start, end of delay (or initial peak), attack peak, decay end at the sustain level and release
// end. Dragging a handle sets the envelope's time and level parameters. Several envelopes may
// share one place; the "adsrenvelope_status" slot chooses how each is shown, and only the fully
// editable one (status 3) takes clicks, shows its handles and a marker of the playing phase.
// With "time-scale" set to "fit" the stages are drawn over a time ruler fitted to the envelope's
// own stages (the times' plain values in milliseconds), with a sustain plateau between the decay
// end and the release; otherwise each time at its maximum spans a quarter of the width. The ruler's
// second run reads the release's own time, marked "+" (after the note's end), so no label reads
// twice. The curve follows the engine's segments: a decay or release towards a higher level and an
// attack towards a lower one step there at their start, then hold it up to their handle.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/mapping/Mapping.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/DraggablePoint.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     public DraggablePoint::Owner
{
public:
    /** What each bound parameter means; the order in which role words are looked for in names. */
    enum Role : int { kAttack, kPeak, kDecay, kSustain, kRelease, kDelay, kInitialPeak, kPhase, kPhasePosition, kRoleCount };
    static constexpr int kPointCount = 5;

    /** The creator of "adsrenvelope" elements; description errors throw Velmora::CException. */
    static ADSREnvelope* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `names[i]` gives `ids[i]` its role; throws when attack, peak, decay, sustain or release
        is missing. An envelope whose sustain level has no parameter (the engine holds
        `fixedSustain`, 0 to 1) needs no sustain binding; its decay handle sets the decay alone. */
    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names,
                 float fixedSustain = -1.0f);
    ~ADSREnvelope() override;

    /** 0 behind the others, 1 to 3 in front with more emphasis; 3 is editable. */
    void SetStatus(std::int32_t status);
    std::int32_t GetStatus() const { return mStatus; }
    std::int32_t GetIndex() const { return mIndex; }
    DraggablePoint& GetPoint(int i) { return *mPoints[static_cast<std::size_t>(i)]; }
    /** The id bound to `role`, -1 when none. */
    std::int64_t GetRoleId(int role) const { return mRoleIds[static_cast<std::size_t>(role)]; }
    /** The fitted time scale: on, and its span in milliseconds over the stages' width. */
    bool FitsTimeScale() const { return mFitTimeScale; }
    float GetTimeSpanMs() const { return mSpanMs; }
    /** Where the release stage starts: the end of the sustain plateau (the decay end without a
        fitted scale). */
    int ReleaseStartX() const;
    /** One tick of the fitted time ruler: its x and its label (empty where the label would overlap
        the one before it, or for the release's zero). */
    struct RulerTick
    {
        float x = 0.0f;
        juce::String label;
    };
    std::vector<RulerTick> RulerTicks() const;
    /** Where a tick's label is drawn: under the zero level, below the drawn squares of the handles
        that sit on it, so no handle covers a time. */
    juce::Rectangle<float> LabelBounds(const RulerTick& tick) const;
    /** The drawn curve, from the note's start to the release end. */
    std::vector<juce::Point<float>> CurvePoints() const;

    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre) override;
    void OnPointPressed(DraggablePoint* point, int id, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void OnPointReleased(DraggablePoint* point, int id, juce::Point<int> centre) override;

private:
    /** The roles a drag of point `id` writes, in writing order (unbound ones left out). */
    std::vector<int> RolesOfPoint(int id) const;
    void UpdateRole(int role);
    /** The fitted scale: refits the span to the stages (unless a drag holds it) and places every
        time point. */
    void UpdateTimes(bool refit);
    float StageMs(int role);
    /** The fitted layout: the x of the zero time, the stages' width, the plateau's width. */
    float StagesWidth() const;
    float PlateauWidth() const;
    void PaintTimeRuler(juce::Graphics& g, float scale);
    float Scale() const;
    juce::Font RulerFont() const;
    int CentreX(int i) const { return mPoints[static_cast<std::size_t>(i)]->GetCentreX(); }

    std::int32_t mStatus = 0;
    std::int32_t mIndex = -1;
    std::int32_t mInitialStatus = 0; ///< the "status" attribute, applied once the colours are read
    std::int32_t mHeightAtLoad = 0;
    /** "inset-bottom": how far above the component's bottom edge, in pixels at load, the envelope's
        zero level lies, so that handles at level 0 show whole inside the component; 0 puts it on
        the bottom edge. */
    std::int32_t mBottomInsetAtLoad = 0;
    std::int32_t mPointSizeAtLoad = 64; ///< "point-size": the handles' size at load
    float mFixedSustain = -1.0f; ///< "sustain-level": the unbound sustain's level, below 0 for none
    /** The zero level's y: the bottom edge less the inset, scaled as the points are. */
    int Bottom() const;
    std::array<std::int64_t, kRoleCount> mRoleIds{};
    std::array<float, kRoleCount> mValues{};
    std::array<std::unique_ptr<DraggablePoint>, kPointCount> mPoints;
    MappingTools::Mapping mTimeMapping;
    bool mFitTimeScale = false;
    float mSpanMs = 0.0f; ///< the fitted scale's span over the stages' width
    int mEditedPoint = -1;
    EditGesture mGesture; ///< the edited point's, open from press to release
};

} // namespace Velmora::JuceVelmoraLib
