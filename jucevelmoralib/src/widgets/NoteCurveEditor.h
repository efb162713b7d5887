#pragma once
// A curve over the MIDI note range (note 0 at the left edge, 127 at the right): a chain of at
// most 32 breakpoints joined by straight or exponentially bent segments. A click adds a
// breakpoint, breakpoints are dragged, inner ones removed with the right button, and a segment is
// bent by dragging the handle on its middle. Every edit writes two data parameters: the curve
// record and the curve sampled at the 128 notes. 128 note-activity parameters flash the column of
// a note whenever theirs turns non-zero.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class NoteCurveEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr std::size_t kNbNotes = 128;
    static constexpr std::size_t kMaxPoints = 32;
    static constexpr int kFlashTicks = 20;
    static constexpr int kTimerPeriodMs = 60;

    /** The curve parameter's bytes (384, little-endian): count, x[32], y[32], bend[31]. */
    struct CurveRecord
    {
        std::uint32_t count = 0;
        float x[kMaxPoints] = {};
        float y[kMaxPoints] = {};
        float bend[kMaxPoints - 1] = {};
    };
    static_assert(sizeof(CurveRecord) == 384, "the curve record is 384 bytes");

    /** A breakpoint's round handle. */
    class DraggablePoint : public DeclarativeUI::SmartComponent
    {
    public:
        DraggablePoint(NoteCurveEditor& owner, const std::string& name, int index);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void PaintSmartComponent(juce::Graphics& g) override;
        int mIndex;

    private:
        NoteCurveEditor& mOwner;
        juce::Point<int> mDragStart;
    };

    /** The up-down handle on a segment's middle. */
    class BendableSegment : public DeclarativeUI::SmartComponent
    {
    public:
        BendableSegment(NoteCurveEditor& owner, const std::string& name, int index, float bend);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void PaintSmartComponent(juce::Graphics& g) override;
        int mIndex;
        float mBend;

    private:
        NoteCurveEditor& mOwner;
        juce::Point<int> mDragStart;
    };

    static NoteCurveEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                   DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: the 128 note-activity parameters, the curve record, the note table. */
    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                    const std::vector<std::uint32_t>& ids, juce::Colour curveColour, juce::Colour gridColour);
    ~NoteCurveEditor() override;

    /** Adds a breakpoint at (x, y), fractions of the size; its index, -1 when the curve is full. */
    int AddPoint(float x, float y, bool withSegment, float bend);
    int AddSegment(int index, float bend);
    void MovePoint(int index, int left, int top);
    void MoveSegment(int index, int top);
    void RemovePoint(int index);
    void RemoveSegment(int index);
    void ClearCurve();
    void ResetCurve();
    void UpdateSegmentPosition(int index);
    void UpdateBendFromSegment(int index, bool notify);
    void WriteCurveData();
    void WriteNoteTable();
    bool ConsumeGuiData(const CurveRecord& record);
    /** The curve record as the points and segments stand. */
    CurveRecord MakeCurveRecord() const;
    /** The 128 note values as the curve stands (empty with fewer than two points). */
    std::vector<float> MakeNoteTable() const;
    /** y of the curve between centres (x0, y0) and (x1, y1) bent by `bend`. */
    static float CurveY(float x, float x0, float y0, float x1, float y1, float bend);

    juce::Colour GetCurveColour() const { return mCurveColour; }
    std::size_t GetNbPoints() const { return mPoints.size(); }
    std::size_t GetNbSegments() const { return mSegments.size(); }
    DraggablePoint& GetPoint(std::size_t index) const { return *mPoints[index]; }
    BendableSegment& GetSegment(std::size_t index) const { return *mSegments[index]; }
    juce::Point<int> PointCentre(std::size_t index) const;
    int GetPointSize() const { return mPointSize; }
    int GetFlashCounter(std::size_t note) const { return mFlashCounters[note]; }
    bool IsFlashing() const { return isTimerRunning(); }
    void Tick() { timerCallback(); }

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    void timerCallback() override;
    void RenumberPoints();
    void RenumberSegments();
    void DrawCurve(juce::Graphics& g);
    static void DrawSmoothStep(juce::Graphics& g, float x, float ya, float yb);
    int CentreY(std::size_t index) const;

    std::array<std::uint32_t, kNbNotes> mNoteIds{};
    std::uint32_t mCurveId = 0;
    std::uint32_t mNoteTableId = 0;
    std::array<int, kNbNotes> mFlashCounters{};
    std::array<int, kNbNotes> mFlashHeights{};
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    int mPointsCreated = 0;
    juce::Colour mCurveColour;
    juce::Colour mGridColour;
    int mReferenceHeight = 0;
    int mReferencePointSize = 60;
    int mPointSize = 60;
    int mHandleWidth = 0;
    int mHandleHeight = 0;
};

} // namespace Velmora::JuceVelmoraLib
