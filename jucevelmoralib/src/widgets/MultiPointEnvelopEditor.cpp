/*
 * Edits an envelope made of draggable points joined by bendable exponential segments, with a
 * cursor that moves while a running parameter is on. Parameter changes enter through
 * UpdateViewFromModel, which moves the points and sets the bends; mouse edits change those same
 * objects first and then write them back with the Write methods. mLastActive splits mPoints in
 * two: points up to it are shown, later ones are spares parked past the right edge. The vector has
 * to stay sorted by x, because a point's place in it selects its parameter and its neighbouring
 * segments.
 */
#include "jucevelmoralib/src/widgets/MultiPointEnvelopEditor.h"

#include "basictools/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// A segment's bend runs from kBendLow to kBendHigh; its parameter from -T to T.
const float kBendHigh = 2.0f * std::log(99.0f);
// The negative of kBendHigh, about 9.19. MoveSegment limits its fraction to 0.01..0.99, and 2 ln(1
// / 0.01 - 1) is 2 ln 99, so a dragged bend stays within these two ends.
constexpr float kBendLow = -9.190240f;
constexpr const char* kLastActiveName = "EnvelopLastActivePointIndex";

/** `count` dashes of 6 pixels, the count made odd. */
std::vector<float> Dashes(int count)
{
    // At least one entry is kept, even for a size of 0. A height of 240 asks for 240 / 6 = 40
    // dashes and gets 41.
    count = std::max(count, 1);
    if (count % 2 == 0)
        ++count;
    return std::vector<float>(static_cast<std::size_t>(count), 6.0f);
}

/** A number read leniently: text that is not one gives 0. */
float Lenient(const WidgetAttributeReader& reader, const std::string& name, float fallback)
{
    return reader.Has(name) ? static_cast<float>(Velmora::NumberText::ReadLeading(reader.Text(name).c_str())) : fallback;
}

const std::string kElementMultiPointEnvelopEditor = "multipointenvelopeditor";
const std::string kAttrMaxPoints = "max-points";
const std::string kAttrSegmentColor = "segment-color";
const std::string kAttrCursorWidth = "cursor-width";
const std::string kAttrCursorRate = "cursor-rate";
const std::string kAttrCursorColor = "cursor-color";
const std::string kAttrMinX = "min-x";
const std::string kAttrMaxX = "max-x";
const std::string kAttrMinY = "min-y";
const std::string kAttrMaxY = "max-y";
const std::string kAttrMaxTension = "max-tension";

} // namespace

// ---- The segment handle ---------------------------------------------------------------------------

MultiPointEnvelopEditor::BendableSegment::BendableSegment(MultiPointEnvelopEditor& editor, std::int32_t index)
    : SmartComponent("MultiPointEnvelopEditorSegment" + std::to_string(index)), mEditor(editor), mIndex(index)
{
    setSize(kSegmentWidth, kSegmentHeight);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void MultiPointEnvelopEditor::BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (event.mods.isLeftButtonDown()) {
        // The drag adds the mouse's whole distance to this start position instead of moving step
        // by step, so a handle held back at its limit meets the mouse again when the mouse
        // returns.
        mDragStart = getPosition();
        mGesture = mEditor.BeginEditGesture(
            mEditor.GetParameterController(mEditor.mSegmentIds[static_cast<std::size_t>(mIndex)]));
    }
}

void MultiPointEnvelopEditor::BendableSegment::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mGesture.End();
}

void MultiPointEnvelopEditor::BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (event.mods.isLeftButtonDown())
        mEditor.MoveSegment(static_cast<std::size_t>(mIndex), mDragStart.y + event.getDistanceFromDragStartY());
}

void MultiPointEnvelopEditor::BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    // A bend of 0 is a straight segment. WriteSegment turns it into the parameter value 0, the
    // middle of -maxTension..maxTension.
    mBend = 0.0f;
    mEditor.UpdateSegment(static_cast<std::size_t>(mIndex));
    mEditor.WriteSegment(static_cast<std::size_t>(mIndex));
    mEditor.repaint();
}

void MultiPointEnvelopEditor::BendableSegment::PaintSmartComponent(juce::Graphics& g)
{
    g.setColour(mEditor.mAttribute.segmentColour.brighter(0.4f));
    juce::Path arrows;
    // Two arrowheads in the handle's own pixels: this one narrows towards the top, the next
    // towards the bottom, showing that the handle moves up and down.
    arrows.addQuadrilateral(10, 11, 11, 11, 14, 14, 7, 14);
    arrows.addQuadrilateral(7, 21, 14, 21, 11, 24, 10, 24);
    g.fillPath(arrows);
}

// ---- Creation ---------------------------------------------------------------------------------------

void MultiPointEnvelopEditor::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementMultiPointEnvelopEditor,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrMaxPoints, kAttrSegmentColor, kAttrCursorWidth, kAttrCursorRate, kAttrCursorColor, kAttrMinX,
                  kAttrMaxX, kAttrMinY, kAttrMaxY, kAttrMaxTension}));
}

MultiPointEnvelopEditor* MultiPointEnvelopEditor::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                         UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    std::vector<std::uint32_t> ids = params.mIds;
    // The running parameter goes last, where the constructor expects it: its segment loop stops
    // before the final id.
    ids.push_back(static_cast<std::uint32_t>(params.mParamId));
    std::uint32_t lastActiveId = 0;
    const auto named = std::find(params.mNames.begin(), params.mNames.end(), kLastActiveName);
    // The names and ids are matched by position, so a name beyond the end of the ids is ignored
    // and lastActiveId stays 0.
    if (named != params.mNames.end() && static_cast<std::size_t>(named - params.mNames.begin()) < params.mIds.size())
        lastActiveId = params.mIds[static_cast<std::size_t>(named - params.mNames.begin())];
    const WidgetAttributeReader reader(element, record, true);
    // Held by a unique_ptr so that an exception while the attributes are read frees the editor;
    // release hands it to the caller at the end.
    auto editor = std::make_unique<MultiPointEnvelopEditor>(
        name, builder, ids, static_cast<std::size_t>(std::max(reader.Integer(kAttrMaxPoints, 0), 0)),
        static_cast<std::uint32_t>(params.mParamId), lastActiveId);
    // Each default of Attribute doubles as the fallback for an attribute the element lacks.
    Attribute attribute;
    attribute.segmentColour = reader.Colour(kAttrSegmentColor, attribute.segmentColour);
    attribute.cursorWidth = reader.Integer(kAttrCursorWidth, attribute.cursorWidth);
    attribute.cursorRate = Lenient(reader, kAttrCursorRate, attribute.cursorRate);
    attribute.cursorColour = reader.Colour(kAttrCursorColor, attribute.cursorColour);
    attribute.minX = Lenient(reader, kAttrMinX, attribute.minX);
    attribute.maxX = Lenient(reader, kAttrMaxX, attribute.maxX);
    attribute.minY = Lenient(reader, kAttrMinY, attribute.minY);
    attribute.maxY = Lenient(reader, kAttrMaxY, attribute.maxY);
    attribute.maxTension = Lenient(reader, kAttrMaxTension, attribute.maxTension);
    editor->SetAttribute(attribute);
    return editor.release();
}

MultiPointEnvelopEditor::MultiPointEnvelopEditor(const std::string& name, IParameterControllerGenerator& builder,
                                                 const std::vector<std::uint32_t>& ids, std::size_t pointCount,
                                                 std::uint32_t runningId, std::uint32_t lastActiveId)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mRunningId(runningId), mLastActiveId(lastActiveId)
{
    const std::size_t points = std::min(pointCount, ids.size());
    mPointIds.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(points));
    // Ids after the points are segments, except the last-active one and the final one. With 3
    // points, the ids p0 p1 p2 s0 s1 s2 active running give segments s0 s1 s2.
    for (std::size_t i = points; i + 1 < ids.size(); ++i)
        if (ids[i] != lastActiveId)
            mSegmentIds.push_back(ids[i]);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    if (mPointIds.size() < 2)
        throw std::logic_error("MultiPointEnvelopEditor needs at least 2 points");
    if (mSegmentIds.empty())
        throw std::logic_error("MultiPointEnvelopEditor needs at least 1 segment");
    // Segment handles are made here, in the order of mSegmentIds, so one index serves both lists.
    // Points are not: UpdateViewFromModel creates them when their parameters arrive, so mPoints
    // can be empty until then.
    for (std::size_t i = 0; i < mSegmentIds.size(); ++i) {
        mSegments.push_back(std::make_unique<BendableSegment>(*this, static_cast<std::int32_t>(i)));
        addChildComponent(mSegments.back().get());
    }
}

MultiPointEnvelopEditor::~MultiPointEnvelopEditor()
{
    // The timer stops first so that no callback reaches an editor being taken apart. The vectors
    // own the handles, and these are detached from the component before the vectors free them.
    stopTimer();
    for (auto& segment : mSegments)
        removeChildComponent(segment.get());
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

// ---- Parameters ---------------------------------------------------------------------------------------

float MultiPointEnvelopEditor::BendOf(float value) const
{
    // Maps maxTension to kBendHigh, 0 to about 0 and -maxTension to kBendLow; WriteSegment is the
    // inverse. A maxTension of 0 skips the division and yields kBendHigh.
    const float t = mAttribute.maxTension;
    const float n = t == 0.0f ? 0.0f : (value - t) / (-2.0f * t);
    return (kBendLow - kBendHigh) * n + kBendHigh;
}

void MultiPointEnvelopEditor::UpdateViewFromModel(std::uint32_t id)
{
    if (id == mRunningId) {
        // The cursor starts at the left edge and cursorRate is the timer interval in milliseconds,
        // at least 1. The value -1 marks a stopped cursor, which painting leaves out.
        if (GetParameterController(id)->GetValue() > 0.0f) {
            mCursor = 0.0f;
            startTimer(std::max(static_cast<int>(mAttribute.cursorRate), 1));
        } else {
            mCursor = -1.0f;
            stopTimer();
        }
        return;
    }
    if (id == mLastActiveId) {
        const float value = GetParameterController(id)->GetValue();
        const std::size_t count = std::max<std::size_t>(mPoints.size(), 1);
        // Inverse of WriteLastActive: with 9 points, a value of 0.5 gives 0.5 * 8 = 4. Without
        // points the count is taken as 1 and the result is 0. Negative values also give 0, and the
        // clamp below catches values above 1.
        mLastActive = static_cast<std::size_t>(std::max(value, 0.0f) * static_cast<float>(count - 1));
        if (!mPoints.empty()) {
            mLastActive = std::min(mLastActive, mPoints.size() - 1);
            ArrangePoints(true);
        }
        ShowSegments(mLastActive);
        return;
    }
    const auto point = std::find(mPointIds.begin(), mPointIds.end(), id);
    if (point != mPointIds.end()) {
        const auto k = static_cast<std::size_t>(point - mPointIds.begin());
        const std::string data = GetParameterController(id)->GetDataValue();
        // The data has to be exactly two floats, x and y as fractions of the size with y growing
        // upwards; data of another length moves nothing. In a 400 by 200 view, (0.25, 0.75)
        // becomes pixel (100, 50).
        if (data.size() == 2 * sizeof(float)) {
            float xy[2];
            std::memcpy(xy, data.data(), sizeof xy);
            int px = static_cast<int>(static_cast<float>(getWidth()) * xy[0]);
            const int py = static_cast<int>(static_cast<float>(getHeight()) * (1.0f - xy[1]));
            // Creates the points up to k, so the point parameters may arrive in any order.
            while (mPoints.size() <= k)
                AddPoint();
            // A point other than the first at x = 0 is parked beyond the right edge.
            if (k != 0 && px == 0)
                px = getWidth() + 1;
            mPoints[k]->SetCentrePosition(px, py);
        }
        repaint();
        return;
    }
    const auto segment = std::find(mSegmentIds.begin(), mSegmentIds.end(), id);
    // Only the bend is stored; the handle moves to match the next time UpdateSegment runs for it.
    if (segment != mSegmentIds.end())
        mSegments[static_cast<std::size_t>(segment - mSegmentIds.begin())]->mBend = BendOf(GetParameterController(id)->GetValue());
}

void MultiPointEnvelopEditor::WritePoint(std::size_t i)
{
    // Inverse of the point branch in UpdateViewFromModel: centre (100, 50) in a 400 by 200 view is
    // stored as (0.25, 0.75). A view without width or height stores 0 for that coordinate instead
    // of dividing by zero.
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Point<int> centre = mPoints[i]->GetCentre();
    const float xy[2] = {w > 0.0f ? static_cast<float>(centre.x) / w : 0.0f,
                         h > 0.0f ? 1.0f - static_cast<float>(centre.y) / h : 0.0f};
    GetParameterController(mPointIds[i])->SetDataValue(xy, sizeof xy, false);
}

void MultiPointEnvelopEditor::WriteSegment(std::size_t i)
{
    // A bend of kBendHigh gives maxTension and kBendLow gives -maxTension, the inverse of BendOf.
    const float t = mAttribute.maxTension;
    const float bend = mSegments[i]->mBend;
    SetParamValueForId(mSegmentIds[i], t - 2.0f * t * (bend - kBendHigh) / (kBendLow - kBendHigh), false);
}

void MultiPointEnvelopEditor::WriteActivePoints()
{
    // With mLastActive at 3 this writes points 0 to 3 and segments 0 to 2. An insertion or removal
    // renumbers the points, so the parameters of the ones that moved along have to be written too.
    for (std::size_t i = 0; i < mLastActive; ++i) {
        WritePoint(i);
        if (i < mSegments.size())
            WriteSegment(i);
    }
    WritePoint(mLastActive);
}

void MultiPointEnvelopEditor::WriteInactivePoints()
{
    // Begins at the last active point, which is thus written by both methods, and runs to the end
    // of the list. There must be at least one point, or the final index would wrap around.
    for (std::size_t i = mLastActive; i + 1 < mPoints.size(); ++i) {
        WritePoint(i);
        if (i < mSegments.size())
            WriteSegment(i);
    }
    WritePoint(mPoints.size() - 1);
}

void MultiPointEnvelopEditor::WriteLastActive()
{
    // Spreads the index over 0..1: index 4 of 9 points is 4 / 8 = 0.5. A lone point gives 0,
    // avoiding a division by zero.
    const float value = mPoints.size() > 1 ? static_cast<float>(mLastActive) / static_cast<float>(mPoints.size() - 1) : 0.0f;
    SetParamValueForId(mLastActiveId, value, false);
}

// ---- Points and segments ---------------------------------------------------------------------------

void MultiPointEnvelopEditor::AddPoint()
{
    const int index = static_cast<int>(mPoints.size());
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(index), this, index, getWidth(), getHeight(),
                                                  kPointSize);
    point->mShape = DraggablePoint::kCircle;
    // addChildComponent does not make the point visible; ArrangePoints decides that from
    // mLastActive.
    addChildComponent(point.get());
    mPoints.push_back(std::move(point));
}

void MultiPointEnvelopEditor::ArrangePoints(bool sort)
{
    if (mPoints.empty())
        return;
    // The first point is pinned to the left edge and the last active one to the right edge, before
    // sorting, so the parked points at width + 1 stay behind them.
    mPoints.front()->SetCentreX(0);
    mPoints[mLastActive]->SetCentreX(getWidth());
    // The sort is stable so that points sharing an x, which form a vertical step, keep their
    // order.
    if (sort)
        std::stable_sort(mPoints.begin(), mPoints.end(),
                         [](const auto& a, const auto& b) { return a->GetCentreX() < b->GetCentreX(); });
    for (std::size_t i = 0; i < mPoints.size(); ++i) {
        // The point callbacks use the id they receive as an index into mPoints, so the ids have to
        // follow the new order.
        mPoints[i]->mPointId = static_cast<std::int32_t>(i);
        mPoints[i]->setVisible(i <= mLastActive);
    }
}

void MultiPointEnvelopEditor::ShowSegments(std::size_t count)
{
    // The last segment is kept as a spare and never shown here: with 3 segments at most 2 appear.
    // The constructor guarantees at least one segment, so the subtraction cannot wrap.
    const std::size_t shown = std::min(count, mSegments.size() - 1);
    for (std::size_t j = 0; j < mSegments.size(); ++j)
        if (j < shown)
            UpdateSegment(j);
        else
            mSegments[j]->setVisible(false);
}

void MultiPointEnvelopEditor::UpdateSegment(std::size_t i)
{
    // Segment i joins points i and i + 1, so both have to exist.
    if (i + 1 >= mPoints.size()) {
        std::cout << "out of bounds dragging" << std::endl;
        return;
    }
    BendableSegment& segment = *mSegments[i];
    const int a = mPoints[i + 1]->getX();
    const int b = mPoints[i]->getX();
    const int d = CentreY(i);
    const int e = CentreY(i + 1);
    // Puts the handle on the drawn curve halfway along, where the curve has covered 1 / (exp(bend
    // / 2) + 1) of the height difference. From y 100 to 20 with a bend of 2 ln 3, that is a
    // quarter, so y is 80; a straight segment gives 60.
    const int top = segment.mBend != 0.0f
                        ? static_cast<int>(static_cast<float>(e - d) / (std::exp(segment.mBend / 2.0f) + 1.0f)) + d -
                              kSegmentHeight / 2
                        : (e + d) / 2 - kSegmentHeight / 2;
    // getX is a point's left edge, so adding kPointSize before halving gives the middle between
    // the two centres.
    segment.setTopLeftPosition((a + b + kPointSize) / 2 - kSegmentWidth / 2, top);
    segment.setVisible(i < mLastActive);
}

void MultiPointEnvelopEditor::UpdateSegmentsAround(std::size_t i)
{
    // The first point has no segment on its left, and an index past the list has none on its
    // right.
    if (i > 0)
        UpdateSegment(i - 1);
    if (i < mSegments.size())
        UpdateSegment(i);
}

void MultiPointEnvelopEditor::MoveSegment(std::size_t i, int y)
{
    if (i + 1 >= mPoints.size())
        return;
    const int y0 = mPoints[i]->getY();
    const int y1 = mPoints[i + 1]->getY();
    // Equal heights would also make the divisor c0 - c1 below zero.
    if (y0 == y1)
        return; // a flat segment cannot be bent
    BendableSegment& segment = *mSegments[i];
    // y is the handle's requested top edge. Its centre is kept between the centres of the two
    // points.
    const int centre = std::clamp(y + kSegmentHeight / 2, std::min(y0, y1) + kPointSize / 2, std::max(y0, y1) + kPointSize / 2);
    segment.setTopLeftPosition(segment.getX(), centre - kSegmentHeight / 2);
    const float c0 = static_cast<float>(y0 + kPointSize / 2);
    const float c1 = static_cast<float>(y1 + kPointSize / 2);
    // The fraction of the way from point i to point i + 1, the inverse of the placement in
    // UpdateSegment. With c0 = 100, c1 = 20 and the centre at 80, it is 1 - 60 / 80 = 0.25, and
    // the bend is 2 ln 3. The limits keep the logarithm finite at both ends.
    const float u = std::clamp(1.0f - std::abs((static_cast<float>(centre) - c1) / (c0 - c1)), 0.01f, 0.99f);
    segment.mBend = 2.0f * std::log(1.0f / u - 1.0f);
    WriteSegment(i);
    repaint();
}

void MultiPointEnvelopEditor::InsertPointAt(int x, int y)
{
    // Takes the first parked point into use, so a spare must exist; mouseDown checks this before
    // calling.
    ++mLastActive;
    mPoints[mLastActive]->SetCentrePosition(x, y);
    float carried = 0.0f;
    // Moves the bends right of x along by one and gives the new gap a straight segment. With
    // points at 0, 100 and 200 and an insertion at 50, s0 keeps its bend, s1 becomes 0 and s2
    // takes the old bend of s1. It runs before the sort, while these indices still name the old
    // points.
    for (std::size_t i = 0; i < mLastActive && i < mSegments.size(); ++i)
        if (x < mPoints[i]->GetCentreX())
            std::swap(mSegments[i]->mBend, carried);
    std::stable_sort(mPoints.begin(), mPoints.end(),
                     [](const auto& a, const auto& b) { return a->GetCentreX() < b->GetCentreX(); });
    ArrangePoints(false);
    WriteLastActive();
    for (std::size_t j = 0; j + 1 < mSegments.size(); ++j)
        UpdateSegment(j);
    mSegments.back()->setVisible(false);
    repaint();
}

// ---- Mouse ----------------------------------------------------------------------------------------------

void MultiPointEnvelopEditor::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    UpdateLabels(event.x, event.y);
}

void MultiPointEnvelopEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // The empty test comes first because size() - 1 would wrap around on an empty list. With no
    // spare point left, the click adds nothing.
    if (event.mods.isLeftButtonDown() && !mPoints.empty() && mLastActive < mPoints.size() - 1) {
        InsertPointAt(event.x, event.y);
        WriteActivePoints();
    }
}

void MultiPointEnvelopEditor::OnPointPressed(DraggablePoint*, int id, juce::Point<int>, const juce::MouseEvent& event)
{
    const auto i = static_cast<std::size_t>(id);
    if (event.mods.isLeftButtonDown() && i < mPointIds.size()) {
        // A drag of the point is one gesture, for the host's automation.
        mEditedPoint = static_cast<int>(i);
        mPointGesture = BeginEditGesture(GetParameterController(mPointIds[i]));
    }
    // Only inner points can be removed; the first and the last active one hold the two edges of
    // the envelope.
    if (!event.mods.isRightButtonDown() || i == 0 || i >= mLastActive)
        return;
    // Closes the gap in the bends: with mLastActive at 4 and point 2 removed, segment 2 takes the
    // bend of segment 3. Segment 1 keeps its own and now reaches to the next point.
    for (std::size_t j = i; j + 2 <= mLastActive && j + 1 < mSegments.size(); ++j)
        mSegments[j]->mBend = mSegments[j + 1]->mBend;
    const float span = mAttribute.maxY - mAttribute.minY;
    mPoints[i]->setVisible(false);
    // Parked one pixel past the right edge, so the sort below moves it behind the last active
    // point. Its height is where -minY falls in the range: with -1..1 that is 1 / 2, the middle of
    // the view.
    mPoints[i]->SetCentrePosition(getWidth() + 1,
                                  span == 0.0f ? 0 : static_cast<int>(static_cast<float>(getHeight()) * (-mAttribute.minY / span)));
    --mLastActive;
    std::stable_sort(mPoints.begin(), mPoints.end(),
                     [](const auto& a, const auto& b) { return a->GetCentreX() < b->GetCentreX(); });
    ArrangePoints(false);
    WriteLastActive();
    ShowSegments(mLastActive);
    repaint();
    // Removal shifts the later points down one slot, so both groups are written to bring the
    // parameters back in line with the list.
    WriteActivePoints();
    WriteInactivePoints();
}

void MultiPointEnvelopEditor::OnPointReleased(DraggablePoint*, int id, juce::Point<int>)
{
    // Only the release of the point whose press opened the gesture ends it.
    if (mEditedPoint == id)
        mPointGesture.End();
    mEditedPoint = -1;
}

void MultiPointEnvelopEditor::OnPointDragged(DraggablePoint* point, int id, juce::Point<int> target)
{
    const auto i = static_cast<std::size_t>(id);
    // The first and last active points skip this and move vertically only.
    if (i > 0 && i < mLastActive) {
        // An inner point stays between its neighbours.
        const int right = mPoints[i + 1]->GetCentreX();
        // Between neighbours at 100 and 200, a target of 250 gives 200 and one of 50 gives 100.
        // The order therefore never changes during a drag, and one WritePoint is enough.
        point->SetCentreX(target.x > right ? right : std::max(target.x, mPoints[i - 1]->GetCentreX()));
    }
    point->SetCentreY(target.y);
    UpdateLabels(point->GetCentreX(), point->GetCentre().y);
    WritePoint(i);
    UpdateSegmentsAround(i);
    repaint();
}

void MultiPointEnvelopEditor::OnPointDoubleClicked(DraggablePoint* point, int id, const juce::MouseEvent&)
{
    const auto i = static_cast<std::size_t>(id);
    // Half the height is stored as y 0.5, give or take the rounding of an odd height; x stays as
    // it is.
    point->SetCentreY(getHeight() / 2);
    WritePoint(i);
    UpdateSegmentsAround(i);
    repaint();
}

// ---- Labels, cursor, layout -----------------------------------------------------------------------

std::string MultiPointEnvelopEditor::FormatTime(float seconds)
{
    char text[64];
    // 12.5 is shown as "12.500 s" and 0.25 as "250 ms"; times below ten seconds, negative ones
    // included, are in milliseconds.
    if (seconds >= 10.0f)
        std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(seconds));
    else
        std::snprintf(text, sizeof text, "%.0f ms", static_cast<double>(seconds) * 1000.0);
    return text;
}

void MultiPointEnvelopEditor::UpdateLabels(int x, int y)
{
    // At least 1, so a view without size does not divide by zero.
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    if (mTimeLabel != nullptr) {
        mTimeLabel->SetText("Time: " + FormatTime((mAttribute.maxX - mAttribute.minX) * static_cast<float>(x) / w + mAttribute.minX));
        mTimeLabel->repaint();
    }
    if (mValueLabel != nullptr) {
        // Pixels grow downwards, hence the sign change: with a range of -1..1 and y at 50 of 200,
        // the result is -(2 * 0.25 - 1) = 0.5.
        const float value = -((mAttribute.maxY - mAttribute.minY) * static_cast<float>(y) / h + mAttribute.minY);
        mValueLabel->SetText("Value: " + juce::String(value, 2).toStdString());
        mValueLabel->repaint();
    }
}

void MultiPointEnvelopEditor::timerCallback()
{
    const float w = static_cast<float>(getWidth());
    // Advances by the distance one timer interval covers. At 400 pixels, a rate of 20 ms and maxX
    // 4, each tick adds 400 * 0.02 / 4 = 2 pixels, so the full width takes 200 ticks, or 4
    // seconds.
    if (mAttribute.maxX != 0.0f)
        mCursor += w * mAttribute.cursorRate * 0.001f / mAttribute.maxX;
    if (mCursorLabel != nullptr && w > 0.0f) {
        mCursorLabel->SetText("Cursor: " + FormatTime((mAttribute.maxX - mAttribute.minX) * mCursor / w + mAttribute.minX));
        mCursorLabel->repaint();
    }
    repaint();
}

void MultiPointEnvelopEditor::UpdateAfterChildrenLoading()
{
    mHeightAtLoad = getHeight();
    const std::string name = getName().toStdString();
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    // Looks for the labels under the parent, then the grandparent, stopping where the time label
    // is found. The three are looked up together, so they come from the same level; those not
    // found stay null and are skipped on update.
    for (int level = 0; level < 2 && parent != nullptr; ++level) {
        mTimeLabel = parent->FindSmartChild(name + "_XLabel", true);
        mValueLabel = parent->FindSmartChild(name + "_YLabel", true);
        mCursorLabel = parent->FindSmartChild(name + "_CursorLabel", true);
        if (mTimeLabel != nullptr)
            break;
        parent = dynamic_cast<SmartComponent*>(parent->getParentComponent());
    }
    mVerticalDashes = Dashes(getHeight() / 6);
    mHorizontalDashes = Dashes(getWidth() / 6);
}

void MultiPointEnvelopEditor::ResizeSmartChildren()
{
    // The points go first, because ShowSegments derives the handle positions from them.
    for (auto& point : mPoints)
        point->RestoreRelativePosition();
    ShowSegments(mLastActive);
    SmartComponent::ResizeSmartChildren();
}

void MultiPointEnvelopEditor::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const int w = getWidth();
    const int h = getHeight();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    g.setColour(mAttribute.segmentColour);
    g.drawHorizontalLine(h / 2, 0.0f, fw);
    g.setColour(juce::Colour(115, 115, 115));
    // Horizontal guides at eighths of the height; the fourth is left out because the solid middle
    // line is already there.
    for (int i = 1; i <= 8; ++i)
        if (i != 4 && !mHorizontalDashes.empty())
            g.drawDashedLine(juce::Line<float>(0.0f, static_cast<float>(i * (h / 8)), fw, static_cast<float>(i * (h / 8))),
                             mHorizontalDashes.data(), static_cast<int>(mHorizontalDashes.size()), 1.0f);
    // One guide for each whole unit inside the range: maxX 4 at a width of 400 gives lines at 100,
    // 200 and 300.
    if (mAttribute.maxX > 1.0f && !mVerticalDashes.empty())
        for (int c = 1; static_cast<float>(c) < mAttribute.maxX; ++c) {
            const float x = fw / mAttribute.maxX * static_cast<float>(c);
            g.drawDashedLine(juce::Line<float>(x, 0.0f, x, fh), mVerticalDashes.data(),
                             static_cast<int>(mVerticalDashes.size()), 1.0f);
        }
    if (mCursor > -1.0f) {
        g.setColour(mAttribute.cursorColour);
        g.fillRect(juce::Rectangle<float>(mCursor, 0.0f, static_cast<float>(mAttribute.cursorWidth), fh));
    }
    if (mPoints.empty())
        return;
    juce::Path curve;
    // The path starts left of the view, so its rising first edge is not seen.
    curve.startNewSubPath(-100.0f, fh);
    curve.lineTo(-50.0f, static_cast<float>(CentreY(0)));
    for (std::size_t k = 1; k <= mLastActive && k < mPoints.size() && mPoints[k]->isVisible(); ++k) {
        const float e = static_cast<float>(mPoints[k - 1]->getX() + kPointSize / 2);
        const float d = static_cast<float>(CentreY(k - 1));
        const float f = static_cast<float>(mPoints[k]->getX() + kPointSize / 2);
        const float gy = static_cast<float>(CentreY(k));
        if (e < 0.0f || f < 0.0f)
            break;
        // A vertical step has no width to divide by below, so it is drawn as a plain line.
        if (e == f) {
            g.setColour(mAttribute.segmentColour);
            g.drawLine(e, d, e, gy, 2.0f);
            continue;
        }
        // The limit keeps the exponentials within float range for values beyond maxTension.
        const float m = k - 1 < mSegments.size() ? std::clamp(mSegments[k - 1]->mBend, -40.0f, 40.0f) : 0.0f;
        for (float x = e; x <= f; x += 1.0f) {
            const float along = (x - e) / (f - e);
            // Gives d at the start and gy at the end. Halfway with a bend of 2 ln 3 it has covered
            // 2 / 8 = 0.25 of the height, matching the handle's place in UpdateSegment. expm1
            // stays accurate for bends near 0, and exactly 0 would divide by zero, so it takes the
            // straight line.
            const float y = m != 0.0f ? d + (gy - d) * std::expm1(m * along) / std::expm1(m) : d + (gy - d) * along;
            curve.lineTo(x + 1.0f, y);
        }
    }
    // Line and glow widths follow the height relative to the one at loading.
    const float scale = mHeightAtLoad > 0 ? fh / static_cast<float>(mHeightAtLoad) : 1.0f;
    ALookAndFeel::DrawGlowingPath(g, curve, 4.0f * scale, 32.0f * scale, mAttribute.segmentColour);
    // The corner is added after the outline is drawn, so the area under the curve is filled
    // without a glowing line down its right side.
    curve.lineTo(fw, fh);
    g.setGradientFill(juce::ColourGradient(mAttribute.segmentColour.withAlpha(0.6f), 0.0f, 0.0f,
                                           mAttribute.segmentColour.withAlpha(0.05f), 0.0f, fh, false));
    g.fillPath(curve);
}

} // namespace Velmora::JuceVelmoraLib
