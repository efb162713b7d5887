/*
 * Turns mouse gestures into edits of a curve held in a parameter, and keeps undo and redo
 * snapshots of it. mouseDrag stores the dragged range in mSegment and calls ApplyTool: pencil and
 * eraser change mCurve itself, while the other tools fill only mWorking, which mouseUp merges into
 * mCurve. The parameter holds the reference copy: RebuildPaths and CommitToHistory reload mCurve
 * from it, so an edit that has not gone through WriteCurve by then is lost. Painting uses only the
 * cached paths.
 */
#include "jucevelmoralib/src/widgets/CurveEditor.h"

#include <algorithm>
#include <cmath>

#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementCurveEditor = "curve-editor";
const std::string kAttrGlowSize = "glow-size";
const std::string kAttrAlphaValue = "alpha-value";

} // namespace

void CurveEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementCurveEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrGlowSize, kAttrAlphaValue, kAttrColor}));
}

CurveEditor* CurveEditor::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record);
    return new CurveEditor(name, params.mIds, params.mNames, reader.Colour(kAttrColor, juce::Colours::white),
                           reader.Float(kAttrGlowSize, 1.0f), reader.Float(kAttrAlphaValue, 1.0f), builder);
}

CurveEditor::CurveEditor(const std::string& name, const std::vector<std::uint32_t>& ids,
                         const std::vector<std::string>& titles, juce::Colour colour, float glowSize, float alphaValue,
                         IParameterControllerGenerator& builder)
    : CurveSmallView(name, ids, titles, colour, builder), mGlowSize(glowSize), mAlphaValue(alphaValue)
{
    // The number is stored unchecked; ApplyTool ignores one outside Tool.
    RegisterSlot<void(int)>("SetActive", e_void_int, [this](int tool) { SetTool(tool); });
    RegisterSlot<void()>("Undo", e_void_void, [this] { Undo(); });
    RegisterSlot<void()>("Redo", e_void_void, [this] { Redo(); });
}

// A zero width or height counts as 1 to avoid dividing by zero, and a drag beyond the component is
// clamped to its edge. In a view 200 pixels wide, x = 150 gives 2 * 150 / 200 - 1 = 0.5.
juce::Point<float> CurveEditor::Normalised(juce::Point<int> position) const
{
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    return {std::clamp(2.0f * static_cast<float>(position.x) / w - 1.0f, -1.0f, 1.0f),
            std::clamp(1.0f - 2.0f * static_cast<float>(position.y) / h, -1.0f, 1.0f)};
}

void CurveEditor::FillLinear(std::vector<float>& buffer, float x0, float y0, float x1, float y1) const
{
    if (x0 == x1)
        return;
    const bool forward = x0 < x1;
    const float xl = forward ? x0 : x1, yl = forward ? y0 : y1;
    const float xh = forward ? x1 : x0, yh = forward ? y1 : y0;
    // The slope is per point, since y advances once per index. With five points mHalfSpan is 2, so
    // a line from (-1, 0) to (1, 1) spans 4 indices and stores 0, 0.25, 0.5, 0.75 and 1.
    const float slope = (yh - yl) / (mHalfSpan * (xh + 1.0f) - mHalfSpan * (xl + 1.0f));
    float y = yl;
    const int last = std::min(IndexOf(xh), static_cast<int>(buffer.size()) - 1);
    for (int i = IndexOf(xl); i <= last; ++i, y += slope)
        if (i >= 0)
            buffer[static_cast<std::size_t>(i)] = y;
}

// Relies on mouseDrag having set mSegment, reloaded mCurve and sized mWorking. Segment tools
// recompute points c to d on each drag and leave the stored curve alone until release.
void CurveEditor::ApplyTool(float nx, float ny)
{
    const int c = std::max(SegmentLow(), 0);
    const int d = std::min(SegmentHigh(), mPointCount - 1);
    const float span = static_cast<float>(d - c);
    switch (mTool) {
    case kPencil:
        // Equal ends collapse the segment, so RebuildPaths has no preview part to draw.
        mSegment[0] = mSegment[1] = 0.0f;
        FillLinear(mCurve, mLastPoint.x, mLastPoint.y, nx, ny);
        mLastPoint = {nx, ny};
        WriteCurve(false);
        // Stops UpdateViewFromModel from taking a snapshot per drag event; mouseUp records the
        // whole stroke as one undo step.
        mFreehandDrawing = true;
        return;
    case kEraser:
        mSegment[0] = mSegment[1] = 0.0f;
        FillLinear(mCurve, mLastPoint.x, 0.0f, nx, 0.0f);
        mLastPoint = {nx, ny};
        return;
    case kLine:
        FillLinear(mWorking, mSegment[0], mSegment[2], mSegment[1], mSegment[3]);
        break;
    case kBend:
        // Maps the height to a curvature of 0 to 25, with 12.5 at the middle line. Zero is
        // replaced because it would make the divisor 1 - exp(-mCurvature) zero.
        mCurvature = (ny + 1.0f) * 12.5f;
        if (!(mCurvature > 0.0f))
            mCurvature = 0.001f;
        // mouseDrag has just overwritten mSegment with the current gesture; the range to reshape
        // is the one saved by the last mouseUp, at its release height.
        mSegment[0] = mLastSegment[0];
        mSegment[1] = mLastSegment[1];
        ny = mReleasePoint.y;
        [[fallthrough]];
    case kExponential:
        // Rises from 0 at c to exactly ny at d, as the divisor is the numerator's value at d. A
        // single-point segment has span 0 and is skipped.
        if (span > 0.0f)
            for (int i = c; i <= d; ++i)
                mWorking[static_cast<std::size_t>(i)] =
                    ny * (1.0f - std::exp(-mCurvature * static_cast<float>(i - c) / span)) / (1.0f - std::exp(-mCurvature));
        break;
    case kSine:
        if (span > 0.0f)
            for (int i = c; i <= d; ++i)
                mWorking[static_cast<std::size_t>(i)] =
                    ny * std::sin(juce::MathConstants<float>::twoPi * static_cast<float>(i - c) / span);
        break;
    case kNoise:
        for (int i = c; i <= d; ++i) {
            // The 32-bit state times 1e-10 lies within about ±0.215, then scales with ny. The base
            // is the stored curve, so noise does not pile up from one drag event to the next.
            mWorking[static_cast<std::size_t>(i)] = mCurve[static_cast<std::size_t>(i)] + static_cast<float>(mNoiseState) * 1e-10f * ny;
            // Unsigned arithmetic wraps around, where signed overflow would be undefined.
            mNoiseState = static_cast<std::int32_t>(static_cast<std::uint32_t>(mNoiseState) * 196314165u + 907633515u);
        }
        break;
    case kSquare:
        // The first half gets -ny and the second +ny: with c = 10 and d = 20 the step is at point
        // 15.
        for (int i = c; i <= d; ++i)
            mWorking[static_cast<std::size_t>(i)] =
                (static_cast<float>(i) >= static_cast<float>(c) + span * 0.5f ? 1.0f : -1.0f) * ny;
        break;
    default:
        return;
    }
    mSegmentToolActive = true;
}

void CurveEditor::WriteCurve(bool notify)
{
    RoleController(kCurve)->SetDataValue(mCurve.data(), mCurve.size() * sizeof(float), notify);
}

void CurveEditor::mouseDown(const juce::MouseEvent& event)
{
    mLastPoint = mPressPoint = Normalised(event.getPosition());
    // A new press draws a fresh exponential segment; mouseUp switches back to kBend.
    if (mTool == kBend)
        mTool = kExponential;
}

void CurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (!mEditable || !IsCurveParamDataValid() || mPointCount == 0)
        return;
    const juce::Point<float> at = Normalised(event.getPosition());
    const bool pressFirst = mPressPoint.x <= at.x;
    const juce::Point<float> low = pressFirst ? mPressPoint : at;
    const juce::Point<float> high = pressFirst ? at : mPressPoint;
    mSegment[0] = low.x;
    mSegment[1] = high.x;
    mSegment[2] = low.y;
    mSegment[3] = high.y;
    ReadCurve();
    mWorking.resize(static_cast<std::size_t>(mPointCount), 0.0f);
    ApplyTool(at.x, at.y);
    // Has to come before the view update, which reloads mCurve from the parameter.
    if (mTool == kEraser)
        WriteCurve(false);
    UpdateViewFromModel(0);
    repaint();
}

void CurveEditor::mouseUp(const juce::MouseEvent& event)
{
    if (!mEditable || !IsCurveParamDataValid() || mPointCount == 0)
        return;
    mLastSegment[0] = mSegment[0];
    mLastSegment[1] = mSegment[1];
    mReleasePoint = Normalised(event.getPosition());
    ReadCurve();
    if (mSegmentToolActive) {
        mWorking.resize(static_cast<std::size_t>(mPointCount), 0.0f);
        const int d = std::min(SegmentHigh(), mPointCount - 1);
        // Copies the same points the preview showed, starting one after the low end. With five
        // points, a segment from -0.5 to 0.5 covers indices 1 to 3, so points 2 and 3 change.
        for (int i = std::max(SegmentLow() + 1, 0); i <= d; ++i)
            mCurve[static_cast<std::size_t>(i)] = mWorking[static_cast<std::size_t>(i)];
    }
    if (mTool == kExponential)
        mTool = kBend;
    mSegment[0] = mSegment[1] = 0.0f;
    mPressPoint = {};
    mSegmentToolActive = false;
    // CommitToHistory reads the parameter again, so the write comes first.
    WriteCurve(false);
    CommitToHistory();
    mFreehandDrawing = false;
    RebuildPaths();
    repaint();
}

void CurveEditor::CommitToHistory()
{
    if (!IsBound(kCurve))
        return;
    ReadCurve();
    // View updates that leave the curve unchanged add no snapshot and keep the redo list.
    if (!mUndo.empty() && mUndo.back() == mCurve)
        return;
    mUndo.push_back(mCurve);
    mRedo.clear();
    mRedo.push_back(mCurve);
}

void CurveEditor::Undo()
{
    // The last entry is the current curve, so going back needs two. After A and B are committed,
    // Undo moves B to mRedo and shows A.
    if (mUndo.size() <= 1)
        return;
    // Makes the next UpdateViewFromModel skip its snapshot; that call also clears the flag.
    mUndoOrRedoRunning = true;
    std::vector<float> undone = std::move(mUndo.back());
    mUndo.pop_back();
    mCurve = mUndo.back();
    mCurve.resize(static_cast<std::size_t>(mPointCount), 0.0f);
    mRedo.push_back(std::move(undone));
    WriteCurve(true);
}

void CurveEditor::Redo()
{
    if (mRedo.empty())
        return;
    mUndoOrRedoRunning = true;
    std::vector<float> redone = std::move(mRedo.back());
    mRedo.pop_back();
    mCurve = redone;
    mCurve.resize(static_cast<std::size_t>(mPointCount), 0.0f);
    mUndo.push_back(std::move(redone));
    WriteCurve(true);
}

void CurveEditor::UpdateViewFromModel(std::uint32_t)
{
    if (IsBound(kQuantization))
        UpdateQuantization();
    if (IsBound(kCurve))
        RebuildPaths();
    if (IsBound(kRemanence))
        UpdateRemanence();
    if (!mFreehandDrawing && !mUndoOrRedoRunning)
        CommitToHistory();
    mUndoOrRedoRunning = false;
    repaint();
}

// Draws three joined parts: the curve up to c, the preview from mWorking up to d, and the rest of
// the curve, with lastY carrying the height across each joint. The fill runs through all three. A
// collapsed segment gives c = d: with 128 points both are 64, so the curve parts cover 0 to 64 and
// 65 to 127.
void CurveEditor::RebuildPaths()
{
    mCurvePath.clear();
    mFillPath.clear();
    mSegmentPath.clear();
    if (!IsCurveParamDataValid() || mPointCount == 0)
        return;
    ReadCurve();
    mWorking.resize(static_cast<std::size_t>(mPointCount), 0.0f);
    const float v = static_cast<float>(getWidth()) / static_cast<float>(mPointCount);
    const float middle = static_cast<float>(getHeight() / 2);
    const int c = SegmentLow();
    const int d = SegmentHigh();
    mCurvePath.startNewSubPath(0.0f, YOf(mCurve[0]));
    mFillPath.startNewSubPath(0.0f, middle);
    float lastY = YOf(mCurve[0]);
    for (int i = 0; i <= c && i < mPointCount; ++i) {
        lastY = YOf(Shown(i));
        mCurvePath.lineTo(static_cast<float>(i) * v, lastY);
        mFillPath.lineTo(static_cast<float>(i) * v, lastY);
    }
    mSegmentPath.startNewSubPath(static_cast<float>(c) * v, lastY);
    if (mSegmentToolActive || mTool == kBend) {
        for (int i = c + 1; i <= d; ++i) {
            if (i < 0 || i >= mPointCount)
                continue;
            const int q = std::clamp(Quantized(i), 0, mPointCount - 1);
            lastY = YOf(mWorking[static_cast<std::size_t>(q)]);
            mSegmentPath.lineTo(static_cast<float>(i) * v, lastY);
            mFillPath.lineTo(static_cast<float>(i) * v, lastY);
        }
    }
    mCurvePath.startNewSubPath(static_cast<float>(d) * v, lastY);
    for (int i = std::max(d + 1, 0); i < mPointCount; ++i) {
        const float y = YOf(Shown(i));
        mCurvePath.lineTo(static_cast<float>(i) * v, y);
        mFillPath.lineTo(static_cast<float>(i) * v, y);
    }
    mFillPath.lineTo(static_cast<float>(getWidth()), middle);
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    mLoaded = true;
}

void CurveEditor::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // The point count and half span are not set until loading is done.
    if (!mLoaded)
        return;
    if (IsBound(kQuantization))
        UpdateQuantization();
    // The paths hold pixel coordinates, so a new size means building them again.
    UpdateRemanence();
    RebuildPaths();
}

void CurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    // Line widths and glow follow the height relative to the one at load.
    const float s = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    if (!isEnabled()) {
        g.setColour(mCurveColour.withAlpha(0.05f));
        g.strokePath(mCurvePath, juce::PathStrokeType(6.0f * s));
        g.fillPath(mFillPath);
        return;
    }
    const float glow = 50.0f * mGlowSize * s;
    ALookAndFeel::DrawGlowingPath(g, mCurvePath, 3.0f * s, glow, mCurveColour);
    g.setColour(mCurveColour.withAlpha(mAlphaValue * 0.3f));
    g.fillPath(mFillPath);
    ALookAndFeel::DrawGlowingPath(g, mSegmentPath, 3.0f * s, glow, mSegmentColour);
    g.setColour(mGlowColour);
    g.fillPath(mVoiceDots);
    ALookAndFeel::DrawGlowingPath(g, mVoiceDots, 3.0f * s, glow, mGlowColour);
    // Each trail keeps 80% of the previous one's alpha, so older positions fade out.
    // UpdateRemanence leaves the first path empty, so the visible ones start at 0.8.
    juce::Colour c = mGlowColour.withAlpha(1.0f);
    for (const juce::Path& trail : mRemanencePaths) {
        g.setColour(c);
        g.strokePath(trail, juce::PathStrokeType(6.0f * s));
        c = c.withMultipliedAlpha(0.8f);
    }
}

} // namespace Velmora::JuceVelmoraLib
