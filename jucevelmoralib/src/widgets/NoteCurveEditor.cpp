/*
 * Lets the user draw a curve over the note range and turns it into one value per note. Points and
 * segments are child handles held in two parallel lists: points stay sorted from left to right,
 * and segment k joins points k and k + 1. A drag on a handle calls back into the editor by index;
 * the editor moves the handle, then writes both the curve record and the note table sampled from
 * it. In the other direction, a changed curve parameter rebuilds the handles, and a changed note
 * parameter starts a flash that a timer fades out. Handle positions in pixels are the working
 * state, so records are scaled to fractions of the editor's size when written and back when read.
 */
#include "jucevelmoralib/src/widgets/NoteCurveEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "basictools/CException.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// Turns a note number into a fraction of the width: note 0 lies on the left edge and note 127 on
// the right.
constexpr float kNoteStep = 0.007874016f; ///< 1 / 127
// Side in pixels of a point's square at the height the editor has once its children are loaded;
// later resizes scale from there.
constexpr int kDefaultPointSize = 60;
// Keeps the exponentials in CurveY finite while drawing: e^40 is about 2.4e17, well inside float,
// whereas a bend near 89 would overflow and give infinity divided by infinity.
constexpr float kMaxDrawnBend = 40.0f;

const std::string kElementNoteCurveEditor = "notecurveeditor";

} // namespace

// ---- Handles -------------------------------------------------------------------------------------

NoteCurveEditor::DraggablePoint::DraggablePoint(NoteCurveEditor& owner, const std::string& name, int index)
    : SmartComponent(name), mIndex(index), mOwner(owner)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

// The position at the press is kept because MovePoint takes an absolute top-left; each drag event
// adds the whole offset since the press to it, so rounding and clamping do not build up over a
// drag.
void NoteCurveEditor::DraggablePoint::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (event.mods.isLeftButtonDown())
        mDragStart = getPosition();
    else if (event.mods.isRightButtonDown())
        mOwner.RemovePoint(mIndex); // deletes this handle: nothing may follow
}

void NoteCurveEditor::DraggablePoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (event.mods.isLeftButtonDown()) {
        const juce::Point<int> offset = event.getOffsetFromDragStart();
        mOwner.MovePoint(mIndex, mDragStart.x + offset.x, mDragStart.y + offset.y);
    }
}

// The visible disc covers the middle 40 % of the handle and the rest is an invisible grab margin:
// at size 60 the ring starts at 18 and is 24 wide. The fill is inset by 1 because the 2-pixel ring
// is centred on its outline and reaches 1 pixel inwards.
void NoteCurveEditor::DraggablePoint::PaintSmartComponent(juce::Graphics& g)
{
    const float s = static_cast<float>(getHeight());
    g.setColour(mOwner.GetCurveColour());
    g.drawEllipse(0.3f * s, 0.3f * s, 0.4f * s, 0.4f * s, 2.0f);
    g.setColour(mOwner.GetCurveColour().withAlpha(0.8f));
    g.fillEllipse(0.3f * s + 1.0f, 0.3f * s + 1.0f, 0.4f * s - 2.0f, 0.4f * s - 2.0f);
}

NoteCurveEditor::BendableSegment::BendableSegment(NoteCurveEditor& owner, const std::string& name, int index, float bend)
    : SmartComponent(name), mIndex(index), mBend(bend), mOwner(owner)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void NoteCurveEditor::BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (event.mods.isLeftButtonDown())
        mDragStart = getPosition();
}

// Only the vertical offset counts, since a segment handle stays halfway between its two points.
// The owner turns the height into a bend.
void NoteCurveEditor::BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (event.mods.isLeftButtonDown())
        mOwner.MoveSegment(mIndex, mDragStart.y + event.getOffsetFromDragStart().y);
}

// Draws two triangles, one pointing up and one down, centred with a gap between them. The casts to
// int put the corners on whole pixels: a handle of 40 by 62 gives left 12 and top 18.
void NoteCurveEditor::BendableSegment::PaintSmartComponent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float aw = 0.36f * w;
    const float t = 0.12f * h;
    const float gap = 0.18f * h;
    const float left = static_cast<float>(static_cast<int>(w - aw) / 2);
    const float top = static_cast<float>(static_cast<int>(h - 2.0f * t - gap) / 2 + 1);
    const float mid = left + static_cast<float>(static_cast<int>(aw) / 2);
    juce::Path arrows;
    arrows.startNewSubPath(mid - 1.0f, top);
    arrows.lineTo(mid, top);
    arrows.lineTo(left + aw - 1.0f, top + t - 1.0f);
    arrows.lineTo(left, top + t - 1.0f);
    arrows.closeSubPath();
    arrows.startNewSubPath(left, top + t + gap);
    arrows.lineTo(left + aw - 1.0f, top + t + gap);
    arrows.lineTo(mid, top + 2.0f * t + gap - 1.0f);
    arrows.lineTo(mid - 1.0f, top + 2.0f * t + gap - 1.0f);
    arrows.closeSubPath();
    g.setColour(mOwner.GetCurveColour().brighter(0.4f));
    g.fillPath(arrows);
}

// ---- Editor --------------------------------------------------------------------------------------

void NoteCurveEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementNoteCurveEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrBgColor, kAttrFgColor}));
}

// The background colour attribute supplies the curve colour and the foreground one the grid
// colour. The order of the parameter ids in the element matters, as the constructor tells them
// apart by position alone.
NoteCurveEditor* NoteCurveEditor::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const WidgetAttributeReader reader(element, record);
    const juce::Colour curve = GetColourFromAttribute(reader.Find(kAttrBgColor), record);
    const juce::Colour grid = GetColourFromAttribute(reader.Find(kAttrFgColor), record);
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    return new NoteCurveEditor(name, builder, params.mIds, curve, grid);
}

NoteCurveEditor::NoteCurveEditor(const std::string& name, IParameterControllerGenerator& builder,
                                 const std::vector<std::uint32_t>& ids, juce::Colour curveColour, juce::Colour gridColour)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mCurveColour(curveColour), mGridColour(gridColour)
{
    // The list must hold the note parameters in note order, then the curve record, then the note
    // table. The check comes before the copy and the two indexed reads, which rely on this exact
    // length.
    if (ids.size() != kNbNotes + 2)
        HARVEN_THROW("Note curve editor - Wrong number of parameters");
    std::copy(ids.begin(), ids.begin() + kNbNotes, mNoteIds.begin());
    mCurveId = ids[kNbNotes];
    mNoteTableId = ids[kNbNotes + 1];
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

NoteCurveEditor::~NoteCurveEditor() { ClearCurve(); }

// Handles are placed by their top-left corner, but the curve runs through their centres. The point
// size is kept even so that this half is exact.
juce::Point<int> NoteCurveEditor::PointCentre(std::size_t index) const
{
    const DraggablePoint& p = *mPoints[index];
    return {p.getX() + mPointSize / 2, p.getY() + mPointSize / 2};
}

int NoteCurveEditor::CentreY(std::size_t index) const { return mPoints[index]->getY() + mPointSize / 2; }

// A handle reports to the editor by its index, so each insertion or removal has to be followed by
// this, or a drag would move the wrong point.
void NoteCurveEditor::RenumberPoints()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->mIndex = static_cast<int>(i);
}

void NoteCurveEditor::RenumberSegments()
{
    for (std::size_t i = 0; i < mSegments.size(); ++i)
        mSegments[i]->mIndex = static_cast<int>(i);
}

// Takes the centre as fractions of the editor's size, y counted downwards, and returns the index
// at which the point was inserted. With `withSegment` a new segment starts at the point and runs
// to its right neighbour, while the segment already on its left keeps its bend and now ends here.
// A point put between points 0 and 1 thus becomes point 1 and brings segment 1.
int NoteCurveEditor::AddPoint(float x, float y, bool withSegment, float bend)
{
    // The curve record holds 32 points: a further one is refused.
    if (mPoints.size() >= kMaxPoints)
        return -1;
    auto point = std::make_unique<DraggablePoint>(*this, "Note Curve Editor Point " + std::to_string(mPointsCreated++),
                                                  static_cast<int>(mPoints.size()));
    point->setBounds(0, 0, mPointSize, mPointSize);
    const float half = 0.5f * static_cast<float>(mPointSize);
    point->setTopLeftPosition(static_cast<int>(static_cast<float>(getWidth()) * x - half),
                              static_cast<int>(static_cast<float>(getHeight()) * y - half));
    addAndMakeVisible(*point);
    const int left = point->getX();
    // Finds the first point strictly further right, which keeps the list sorted; a point at an
    // equal position goes after the existing one. A click at x = 0 therefore lands behind the
    // first point and does not replace it as the left end.
    const auto at = std::find_if(mPoints.begin(), mPoints.end(), [left](const auto& p) { return p->getX() > left; });
    const int i = static_cast<int>(at - mPoints.begin());
    mPoints.insert(at, std::move(point));
    RenumberPoints();
    if (withSegment)
        AddSegment(i, bend);
    // Both neighbouring segments have a new end point, so their handles must move. At the right
    // end of the list the second call finds no right-hand point and does nothing.
    if (i > 0)
        UpdateSegmentPosition(i - 1);
    if (i < static_cast<int>(mSegments.size()))
        UpdateSegmentPosition(i);
    repaint();
    return i;
}

// Inserts at `index`, or appends when the index is at or past the end. The handle gets only a size
// here; UpdateSegmentPosition places it once both of its points exist.
int NoteCurveEditor::AddSegment(int index, float bend)
{
    if (index < 0)
        return -1;
    auto segment = std::make_unique<BendableSegment>(*this, "Note Curve Editor Segment " + std::to_string(index), index, bend);
    segment->setBounds(0, 0, mHandleWidth, mHandleHeight);
    // The reference stays valid after the move below, since only the ownership passes to the list
    // and the component itself stays where it is.
    BendableSegment& added = *segment;
    if (index < static_cast<int>(mSegments.size()))
        mSegments.insert(mSegments.begin() + index, std::move(segment));
    else
        mSegments.push_back(std::move(segment));
    RenumberSegments();
    addAndMakeVisible(added);
    return index;
}

// Puts the handle on the curve, at the middle of the segment's width. UpdateBendFromSegment is the
// inverse, so the two formulas must be changed together.
void NoteCurveEditor::UpdateSegmentPosition(int index)
{
    // A segment joins points k and k + 1; one without its right point has no place.
    if (index < 0 || static_cast<std::size_t>(index) >= mSegments.size() ||
        static_cast<std::size_t>(index) + 1 >= mPoints.size())
        return;
    const std::size_t k = static_cast<std::size_t>(index);
    BendableSegment& segment = *mSegments[k];
    const int left = ((mPoints[k]->getX() + mPointSize / 2) + (mPoints[k + 1]->getX() + mPointSize / 2)) / 2 - mHandleWidth / 2;
    const int c0 = CentreY(k);
    const int c1 = CentreY(k + 1);
    int top = 0;
    if (segment.mBend == 0.0f)
        top = (c0 + c1) / 2 - mHandleHeight / 2;
    else
        top = static_cast<int>(static_cast<float>(c0) + static_cast<float>(c1 - c0) / (std::exp(0.5f * segment.mBend) + 1.0f) -
                               0.5f * static_cast<float>(mHandleHeight));
    segment.setBounds(left, top, mHandleWidth, mHandleHeight);
}

// Takes the wanted top-left corner and limits it. The first and last points stay on the side
// edges, so the curve spans the full width, and an inner point cannot pass its neighbours, which
// keeps the list sorted without reordering it during a drag.
void NoteCurveEditor::MovePoint(int index, int left, int top)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mPoints.size())
        return;
    const std::size_t k = static_cast<std::size_t>(index);
    const int half = mPointSize / 2;
    if (k == 0)
        left = -half;
    else if (k + 1 == mPoints.size())
        left = getWidth() - half;
    else
        left = std::min(std::max(left, mPoints[k - 1]->getX()), mPoints[k + 1]->getX());
    // The limits are shifted by half a handle so that the centre, not the corner, stays between 0
    // and the editor's height.
    top = std::clamp(top, -half, getHeight() - half);
    mPoints[k]->setTopLeftPosition(left, top);
    if (k > 0)
        UpdateSegmentPosition(index - 1);
    if (k < mSegments.size())
        UpdateSegmentPosition(index);
    repaint();
    WriteCurveData();
    WriteNoteTable();
}

// The handle is moved first, because UpdateBendFromSegment reads the bend back from its position.
void NoteCurveEditor::MoveSegment(int index, int top)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mSegments.size() ||
        static_cast<std::size_t>(index) + 1 >= mPoints.size())
        return;
    const std::size_t k = static_cast<std::size_t>(index);
    if (mPoints[k]->getY() == mPoints[k + 1]->getY())
        return; // a flat segment cannot be bent
    const int c0 = CentreY(k);
    const int c1 = CentreY(k + 1);
    // At its middle a bent curve lies between its two end heights for any bend, so the handle is
    // held in that span.
    const int centre = std::clamp(top + mHandleHeight / 2, std::min(c0, c1), std::max(c0, c1));
    mSegments[k]->setTopLeftPosition(mSegments[k]->getX(), centre - mHandleHeight / 2);
    UpdateBendFromSegment(index, true);
}

// Derives the bend from the handle's height. With `notify` the curve record and the note table are
// written too.
void NoteCurveEditor::UpdateBendFromSegment(int index, bool notify)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mSegments.size() ||
        static_cast<std::size_t>(index) + 1 >= mPoints.size())
        return;
    const std::size_t k = static_cast<std::size_t>(index);
    const float c0 = static_cast<float>(CentreY(k));
    const float c1 = static_cast<float>(CentreY(k + 1));
    BendableSegment& segment = *mSegments[k];
    const float centre = static_cast<float>(segment.getY() + mHandleHeight / 2);
    // `t` is how far the centre has come from c0 towards c1. With c0 = 300, c1 = 100 and a centre
    // at 250 it is 0.25, and the bend becomes 2 ln 3, about 2.2. The clamp keeps the logarithm
    // finite and limits the bend to about 9.19 either way; equal heights give 0.5, which means a
    // bend of 0.
    const float t = c0 == c1 ? 0.5f : std::clamp(1.0f - std::abs((centre - c1) / (c0 - c1)), 0.01f, 0.99f);
    segment.mBend = 2.0f * std::log(1.0f / t - 1.0f);
    repaint();
    if (notify) {
        WriteCurveData();
        WriteNoteTable();
    }
}

// Height at `x` of the curve from (x0, y0) to (x1, y1). A positive bend starts flat and ends
// steep, a negative one the reverse, and both ends are met exactly. From 300 to 100 with bend 2
// the halfway height is 246.2.
float NoteCurveEditor::CurveY(float x, float x0, float y0, float x1, float y1, float bend)
{
    if (x1 == x0)
        return y1;
    const float u = (x - x0) / (x1 - x0);
    // The straight case needs its own branch, since the formula below would divide zero by zero.
    // There expm1 keeps its precision for bends close to zero.
    if (bend == 0.0f)
        return y0 + (y1 - y0) * u;
    return y0 + (y1 - y0) * std::expm1(bend * u) / std::expm1(bend);
}

// The two end points cannot be removed, so at least two points and one segment remain. The segment
// to the right of the point goes with it, and the one to its left keeps its bend and stretches to
// the next point.
void NoteCurveEditor::RemovePoint(int index)
{
    if (index <= 0 || static_cast<std::size_t>(index) + 1 >= mPoints.size())
        return;
    const std::size_t k = static_cast<std::size_t>(index);
    // The handle may be the one whose press got here: it is deleted once the press has returned.
    DraggablePoint* handle = mPoints[k].release();
    // The handle is released from its unique_ptr above so that erasing the entry does not destroy
    // it.
    mPoints.erase(mPoints.begin() + index);
    removeChildComponent(handle);
    juce::MessageManager::callAsync([handle] { delete handle; });
    RenumberPoints();
    RemoveSegment(index);
    UpdateSegmentPosition(index - 1);
    if (k < mSegments.size())
        UpdateSegmentPosition(index);
    repaint();
    WriteCurveData();
    WriteNoteTable();
}

void NoteCurveEditor::RemoveSegment(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mSegments.size())
        return;
    removeChildComponent(mSegments[static_cast<std::size_t>(index)].get());
    mSegments.erase(mSegments.begin() + index);
    RenumberSegments();
}

// Empties the editor's lists without writing any parameter; the handles are detached from the
// component before they are destroyed.
void NoteCurveEditor::ClearCurve()
{
    for (const auto& point : mPoints)
        removeChildComponent(point.get());
    for (const auto& segment : mSegments)
        removeChildComponent(segment.get());
    mPoints.clear();
    mSegments.clear();
}

// Builds a straight line at half height. The segment is added before the second point, whose
// insertion then places the segment's handle. No parameter is written.
void NoteCurveEditor::ResetCurve()
{
    ClearCurve();
    AddPoint(0.0f, 0.5f, false, 0.0f);
    AddSegment(0, 0.0f);
    AddPoint(1.0f, 0.5f, false, 0.0f);
}

// Stores point centres as fractions of the current size, the inverse of AddPoint, so the record
// does not depend on the editor's size. A width or height of 0 is taken as 1 to avoid dividing by
// zero.
NoteCurveEditor::CurveRecord NoteCurveEditor::MakeCurveRecord() const
{
    CurveRecord record;
    record.count = static_cast<std::uint32_t>(mPoints.size());
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    const float half = 0.5f * static_cast<float>(mPointSize);
    for (std::size_t i = 0; i < mPoints.size() && i < kMaxPoints; ++i) {
        record.x[i] = (static_cast<float>(mPoints[i]->getX()) + half) / w;
        record.y[i] = (static_cast<float>(mPoints[i]->getY()) + half) / h;
    }
    for (std::size_t k = 0; k < mSegments.size() && k < kMaxPoints - 1; ++k)
        record.bend[k] = mSegments[k]->mBend;
    return record;
}

// The record's raw bytes are the parameter's value and UpdateViewFromModel copies them back the
// same way, so a change to the layout of CurveRecord changes the stored format.
void NoteCurveEditor::WriteCurveData()
{
    const CurveRecord record = MakeCurveRecord();
    GetParameterController(mCurveId)->SetDataValue(&record, sizeof record, false);
}

// Samples the curve once per note, with 1 at the top edge and 0 at the bottom: a height of 100 in
// an editor 400 high gives 0.75. With fewer than two points the result is empty, and
// WriteNoteTable then leaves the parameter as it is.
std::vector<float> NoteCurveEditor::MakeNoteTable() const
{
    std::vector<float> table;
    if (mPoints.size() < 2)
        return table;
    table.assign(kNbNotes, 0.0f);
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(std::max(getHeight(), 1));
    std::size_t point = 0;
    std::size_t segment = 0;
    float bend = 0.0f;
    bool pastEnd = false;
    const auto centreX = [this](std::size_t i) { return static_cast<float>(mPoints[i]->getX() + mPointSize / 2); };
    const auto centreY = [this](std::size_t i) { return static_cast<float>(CentreY(i)); };
    for (std::size_t n = 0; n < kNbNotes; ++n) {
        const float X = std::trunc(width * static_cast<float>(n) * kNoteStep);
        // Moves on to the first point strictly right of X. As X grows with n and the points are
        // sorted, one pass over them serves all notes. `bend` belongs to the segment that ends at
        // `point`, and points sharing one x are passed together, so the segment handed to CurveY
        // has a width above zero.
        while (!pastEnd && centreX(point) <= X) {
            bend = segment < mSegments.size() ? mSegments[segment]->mBend : 0.0f;
            ++segment;
            ++point;
            pastEnd = point >= mPoints.size();
        }
        float y = 0.0f;
        if (pastEnd) {
            // From the last point onwards the curve keeps that point's height.
            y = centreY(mPoints.size() - 1);
        } else {
            // Left of the first point the curve holds the first point's height.
            const std::size_t left = point == 0 ? 0 : point - 1;
            y = point == 0 ? centreY(0)
                           : CurveY(X, centreX(left), centreY(left), centreX(point), centreY(point), bend);
        }
        table[n] = 1.0f - y / height;
    }
    return table;
}

void NoteCurveEditor::WriteNoteTable()
{
    const std::vector<float> table = MakeNoteTable();
    if (table.empty())
        return;
    GetParameterController(mNoteTableId)->SetDataValue(table.data(), table.size() * sizeof(float), false);
}

// Rebuilds the handles from a record. Returns false, after logging and falling back to the reset
// curve, when the number of filled slots does not match `count` or `count` is out of range.
// Neither the curve nor the note table parameter is written here.
bool NoteCurveEditor::ConsumeGuiData(const CurveRecord& record)
{
    ClearCurve();
    const auto corrupted = [this] {
        CLog::Instance()->Log("preset", CLog::kLevelError, HARVEN_LOG_LOCATION, "Note curve editor : corrupted preset data");
        ResetCurve();
        return false;
    };
    if (record.count < 2 || record.count > kMaxPoints)
        return corrupted();
    std::size_t added = 0;
    for (std::size_t i = 0; i < kMaxPoints; ++i) {
        // A slot with both coordinates at zero counts as empty.
        if (record.x[i] == 0.0f && record.y[i] == 0.0f)
            continue;
        if (added >= record.count)
            return corrupted();
        AddPoint(record.x[i], record.y[i], false, 0.0f);
        ++added;
        // A segment only where a point to its right is due.
        if (added < record.count)
            AddSegment(static_cast<int>(added - 1), record.bend[std::min(i, kMaxPoints - 2)]);
    }
    // Catches a record with fewer filled slots than `count`: with count 3 and two filled slots,
    // both points get a segment, and 2 + 1 differs from 2.
    if (added < 2 || mSegments.size() + 1 != mPoints.size())
        return corrupted();
    for (std::size_t k = 0; k < mSegments.size(); ++k)
        UpdateSegmentPosition(static_cast<int>(k));
    return true;
}

// Handles the curve record and the note parameters; a change of the note table falls through the
// search and is ignored.
void NoteCurveEditor::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == mCurveId) {
        const std::string bytes = GetParameterController(mCurveId)->GetDataValue();
        CurveRecord record;
        // A short value is read as far as it goes; the rest counts as empty.
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        ConsumeGuiData(record);
        repaint();
        return;
    }
    const auto found = std::find(mNoteIds.begin(), mNoteIds.end(), paramId);
    if (found == mNoteIds.end())
        return;
    const float v = GetParameterController(paramId)->GetValue();
    // A zero value starts no flash and leaves a running one to fade by itself.
    if (v == 0.0f)
        return;
    const std::size_t n = static_cast<std::size_t>(found - mNoteIds.begin());
    mFlashHeights[n] = getHeight() * static_cast<int>(std::trunc(v));
    mFlashCounters[n] = kFlashTicks;
    startTimer(kTimerPeriodMs);
    repaint();
}

// Counts each flash down by one per tick and stops once all have reached zero. The repaint also
// follows on that last tick, which clears the faded flash from the screen.
void NoteCurveEditor::timerCallback()
{
    int sum = 0;
    for (int& counter : mFlashCounters) {
        if (counter <= kFlashTicks)
            counter = std::max(counter - 1, 0);
        sum += counter;
    }
    if (sum <= 0)
        stopTimer();
    repaint();
}

// A left click on the editor's own area adds a point with a straight segment to its right. The
// size check protects the divisions below. When the curve is full AddPoint refuses, and the writes
// just store the unchanged curve again.
void NoteCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!event.mods.isLeftButtonDown() || getWidth() <= 0 || getHeight() <= 0)
        return;
    AddPoint(static_cast<float>(event.getPosition().x) / static_cast<float>(getWidth()),
             static_cast<float>(event.getPosition().y) / static_cast<float>(getHeight()), true, 0.0f);
    WriteCurveData();
    WriteNoteTable();
}

// Sizes have to be set before ResetCurve, because AddPoint and AddSegment use them for the new
// handles. At a height of 400 the segment handle becomes 40 by 62.
void NoteCurveEditor::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mReferencePointSize = kDefaultPointSize;
    mPointSize = kDefaultPointSize;
    mHandleWidth = static_cast<int>(0.1 * getHeight());
    mHandleHeight = static_cast<int>(1.55 * mHandleWidth);
    ResizeSmartChildren();
    ResetCurve();
}

// Scales the handles by the change in height since the last call, using the same factor for x and
// y. Without points, or without an earlier height, it only notes the current height. Parameters
// are not written, as the record holds fractions.
void NoteCurveEditor::ResizeSmartChildren()
{
    if (mPoints.empty() || mReferenceHeight <= 0) {
        mReferenceHeight = getHeight();
        return;
    }
    const float scale = static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight);
    mPointSize = static_cast<int>(static_cast<float>(mReferencePointSize) * scale);
    // An even size makes half of it exact for the centre computations: 60 scaled by 1.25 gives 75,
    // which becomes 76.
    if (mPointSize % 2 != 0)
        ++mPointSize;
    mHandleWidth = static_cast<int>(0.1 * getHeight());
    mHandleHeight = static_cast<int>(1.55 * mHandleWidth);
    const int half = mPointSize / 2;
    for (std::size_t i = 0; i < mPoints.size(); ++i) {
        DraggablePoint& p = *mPoints[i];
        int left = static_cast<int>(static_cast<float>(p.getX()) * scale);
        if (i == 0)
            left = -half;
        else if (i + 1 == mPoints.size())
            left = getWidth() - half;
        const int top = std::clamp(static_cast<int>(static_cast<float>(p.getY()) * scale), -half, getHeight() - half);
        p.setBounds(left, top, mPointSize, mPointSize);
    }
    for (std::size_t k = 0; k < mSegments.size(); ++k)
        UpdateSegmentPosition(static_cast<int>(k));
    // The next resize starts from these values, so they must match the bounds just given to the
    // points.
    mReferenceHeight = getHeight();
    mReferencePointSize = mPointSize;
    repaint();
}

// Draws a soft-edged piece of line from (x, ya) to (x + 1, yb), pixel by pixel, in the current
// colour. Over this width of one pixel the height difference is also the slope.
void NoteCurveEditor::DrawSmoothStep(juce::Graphics& g, float x, float ya, float yb)
{
    const float m = yb - ya;
    const float q = ya - m * x;
    // The angle of the line's normal. Its two components, times 0.7, widen the box of visited
    // pixels so that the soft edge of a steep or a flat piece is covered.
    const float theta = std::atan(m) + 1.5707964f;
    const float hx = std::abs(std::cos(theta)) * 0.7f;
    const float hy = std::sin(theta) * 0.7f;
    const int x0 = static_cast<int>(std::floor(x - hx));
    const int x1 = static_cast<int>(std::ceil(x + 1.0f + hx));
    const int y0 = static_cast<int>(std::floor(std::min(ya, yb) - hy));
    const int y1 = static_cast<int>(std::ceil(std::max(ya, yb) + hy));
    const float norm = std::sqrt(m * m + 1.0f);
    for (int X = x0; X <= x1; ++X)
        for (int Y = y0; Y <= y1; ++Y) {
            // The distance to the line is divided by 0.7 and clamped, then mapped to an opacity
            // that falls off as a square. A pixel on the line gets 1, one at distance 1 about
            // 0.21, and from 1.68 on it is 0.
            const float d = std::clamp(std::abs(m * static_cast<float>(X) + q - static_cast<float>(Y)) / norm * 1.4285715f,
                                       0.3f, 2.4f);
            const float a = (2.4f - d) * 0.47619045f;
            g.setOpacity(a * a);
            g.fillRect(X, Y, 1, 1);
        }
}

// Needs at least one point, which the caller ensures. The curve is drawn in steps of one pixel and
// also collected in a path for the glow laid over it at the end.
void NoteCurveEditor::DrawCurve(juce::Graphics& g)
{
    juce::Path path;
    const juce::Point<int> first = PointCentre(0);
    path.startNewSubPath(first.toFloat());
    g.setColour(mCurveColour);
    for (std::size_t i = 0; i + 1 < mPoints.size(); ++i) {
        const juce::Point<float> a = PointCentre(i).toFloat();
        const juce::Point<float> b = PointCentre(i + 1).toFloat();
        const float bend = i < mSegments.size() ? std::clamp(mSegments[i]->mBend, -kMaxDrawnBend, kMaxDrawnBend) : 0.0f;
        if (a.x == b.x) {
            // DrawSmoothStep leaves the opacity of its last pixel in the graphics context, so the
            // colour is set anew before each draw.
            g.setColour(mCurveColour);
            g.drawLine(a.x, a.y, b.x, b.y, 2.0f);
            continue;
        }
        float previous = a.y;
        for (float x = a.x; x <= b.x; x += 1.0f) {
            const float y = CurveY(x, a.x, a.y, b.x, b.y, bend);
            g.setColour(mCurveColour);
            DrawSmoothStep(g, x, previous, y);
            path.lineTo(x + 1.0f, y);
            previous = y;
        }
    }
    const float h = static_cast<float>(getHeight());
    ALookAndFeel::DrawGlowingPath(g, path, 0.01f * h, 0.07f * h, mCurveColour);
}

// Paints from back to front: the middle line, the octave grid with its labels, the note flashes
// and then the curve, so the curve stays visible over a flash.
void NoteCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(mCurveColour);
    g.fillRect(0, height / 2, width, 1);
    juce::Font font = GetScaledFont();
    font.setHeight(0.05f * static_cast<float>(height));
    g.setFont(font);
    // One label per octave, from C-2 at note 0 over C3 at note 60 to C8 at note 120. In an editor
    // 1000 wide, C3 stands at x = 472. Note 0 gets no dotted line, as it would lie on the left
    // edge.
    for (int n = 0, octave = -2; n <= 120; n += 12, ++octave) {
        const int X = static_cast<int>(static_cast<float>(n) * kNoteStep * static_cast<float>(width));
        if (n > 0) {
            g.setColour(mGridColour);
            for (int y = 0; y < height; y += 2)
                g.fillRect(X, y, 1, 1);
        }
        g.setColour(GetTextColour());
        const int box = static_cast<int>(0.083 * height);
        g.drawText("C" + juce::String(octave), static_cast<int>(0.01 * width + X), static_cast<int>(0.87 * height), box, box,
                   juce::Justification::bottomLeft, false);
    }
    for (std::size_t n = 0; n < kNbNotes; ++n) {
        const int c = mFlashCounters[n];
        if (c <= 0)
            continue;
        const int X = static_cast<int>(static_cast<float>(n) * kNoteStep * static_cast<float>(width));
        const float top = static_cast<float>(height - mFlashHeights[n]) + 0.5f;
        // A flash is nine columns wide and weakest at its sides. With a counter of 10 the middle
        // column has an alpha of 0.25 and the outermost ones 0.01, and squaring makes the fade
        // quicker at first.
        for (int l = X - 4; l <= X + 4; ++l) {
            const float base = static_cast<float>(5 - std::abs(l - X)) * static_cast<float>(c) * 0.05f * 0.2f;
            const juce::Colour colour = mCurveColour.withAlpha(base * base);
            if (static_cast<float>(height) > top) {
                g.setColour(colour);
                g.fillRect(static_cast<float>(l), top, 1.0f, static_cast<float>(height) - top);
            }
            // Above the flash's height the column fades out to nothing at the top edge of the
            // editor.
            if (top > 0.0f) {
                g.setGradientFill(juce::ColourGradient(colour, static_cast<float>(l), top, colour.withAlpha(0.0f),
                                                       static_cast<float>(l), 0.0f, false));
                g.fillRect(static_cast<float>(l), 0.0f, 1.0f, top);
            }
        }
    }
    if (mPoints.size() >= 2)
        DrawCurve(g);
}

} // namespace Velmora::JuceVelmoraLib
