#pragma once
// The editable curve view: the user draws into the curve data parameter with the mouse, with a
// pencil, line, exponential, sine, noise, square and eraser tool, and steps through undo and redo
// lists of curve snapshots. Drawn with a glow over a fill to the middle line; the segment being
// drawn is previewed in its own colour.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "jucevelmoralib/src/widgets/CurveSmallView.h"

namespace Velmora::JuceVelmoraLib {

class CurveEditor : public CurveSmallView
{
public:
    enum Tool : int { kPencil, kLine, kExponential, kSine, kNoise, kSquare, kEraser, kBend };

    static CurveEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                               DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    CurveEditor(const std::string& name, const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                juce::Colour colour, float glowSize, float alphaValue,
                DeclarativeUI::IParameterControllerGenerator& builder);

    void SetTool(int tool) { mTool = tool; }
    int GetTool() const { return mTool; }
    void Undo();
    void Redo();
    std::size_t GetUndoCount() const { return mUndo.size(); }
    /** The mouse position normalised to [-1, 1] on both axes (+1 at the top). */
    juce::Point<float> Normalised(juce::Point<int> position) const;
    /** `buffer` from (x0, y0) to (x1, y1) in a straight line, normalised coordinates. */
    void FillLinear(std::vector<float>& buffer, float x0, float y0, float x1, float y1) const;
    /** Whether drags and releases draw (a keyboard range selector clears it while it drags). */
    void SetEditable(bool editable) { mEditable = editable; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    int IndexOf(float x) const { return static_cast<int>(std::round((x + 1.0f) * mHalfSpan)); }
    void ApplyTool(float nx, float ny);
    void RebuildPaths();
    void CommitToHistory();
    /** Hands the edited points to the curve parameter. */
    void WriteCurve(bool notify);
    /** The segment's point range, within the curve. */
    int SegmentLow() const { return IndexOf(mSegment[0]); }
    int SegmentHigh() const { return IndexOf(mSegment[1]); }

    bool mEditable = true;
    juce::Path mSegmentPath;
    juce::Path mFillPath;
    int mTool = kPencil;
    float mCurvature = 1.0f;
    juce::Colour mSegmentColour{0xFFFF00FFu};
    bool mSegmentToolActive = false;
    bool mFreehandDrawing = false;
    bool mUndoOrRedoRunning = false;
    juce::Point<float> mLastPoint;
    juce::Point<float> mPressPoint;
    std::vector<float> mWorking;
    std::deque<std::vector<float>> mUndo;
    std::deque<std::vector<float>> mRedo;
    float mSegment[4] = {0, 0, 0, 0}; ///< x low, x high, y at x low, y at x high
    float mLastSegment[2] = {0, 0};
    juce::Point<float> mReleasePoint;
    std::int32_t mNoiseState = 0;
    bool mLoaded = false;
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
};

} // namespace Velmora::JuceVelmoraLib
