/*
 * Shows time slices as draggable handles on a horizontal line, where each slice lies after its
 * predecessor by its delay plus its time, scaled by the width over max_time. Mouse edits and slots
 * write parameters, and UpdateViewFromModel copies parameter values into mSliceActive and
 * mSliceTimes, then rebuilds or moves the handles. Handle i stands for slice i and anchor i for
 * the delay of slice i + 1, and handles exist for the unbroken run of active slices from 0. Since
 * a position is read from the handle before it, handles must be placed in ascending order.
 * UpdateAfterChildrenLoading supplies the starting values and the reference height.
 */
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/LenientNumbers.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::TimeSliceLine::Create";
const juce::Colour kHandleColour(0xFF46FFEDu);
const juce::Colour kLineColour(0xFF6551D0u);
// These sizes hold at the reference height and scale with the component's height: at half that
// height a handle side of 60 becomes 30.
constexpr int kNominalHandleSide = 60;
constexpr int kNominalAnchorSide = 54;
constexpr float kNominalMarker = 24.0f;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(float value) { return static_cast<int>(std::lround(value)); }

const std::string kElementTimeSliceLine = "timesliceline";
const std::string kAttrSliceMaxTime = "max_time";

} // namespace

void TimeSliceLine::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementTimeSliceLine,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrSliceMaxTime}));
}

TimeSliceLine* TimeSliceLine::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    std::vector<std::uint32_t> bases = params.mIds;
    if (bases.empty() && params.mParamId >= 0)
        bases.push_back(static_cast<std::uint32_t>(params.mParamId));
    // Nine ids are given, but seven of them are only the first of a run, one run per slice, per
    // partial or per both.
    if (bases.size() < 9)
        HARVEN_THROW_AT("[TimeSliceLine] nine parameters required for " + name, kCreateLocation);
    const rapidxml::xml_attribute<>* maxTime = element->first_attribute(kAttrSliceMaxTime.c_str());
    if (maxTime == nullptr)
        HARVEN_THROW_AT("[TimeSliceLine] missing mandatory max_time attribute", kCreateLocation);
    // Positions are the times scaled by the width over max_time: only a positive span places them.
    const int span = LeadingInteger(maxTime->value());
    if (span <= 0)
        HARVEN_THROW_AT(std::string("[TimeSliceLine] max_time must be above 0: ") + maxTime->value(), kCreateLocation);

    // The order of these runs is a contract: UpdateViewFromModel tells what changed by comparing a
    // position with the start of each run, so a run that is moved or added needs its branches
    // changed too.
    std::vector<std::uint32_t> ids(kBindingCount);
    ids[kPartialPos] = bases[0];
    ids[kSelectedPos] = bases[1];
    for (std::uint32_t i = 0; i < kSliceCount; ++i) {
        ids[kActivePos + i] = bases[2] + i;
        ids[kDelayPos + i] = bases[3] + i;
        ids[kTimePos + i] = bases[4] + i;
    }
    // One data block per slice and partial, in consecutive ids.
    for (std::uint32_t k = 0; k < kSliceCount * kPartialCount; ++k)
        ids[kDataPos + k] = bases[5] + k;
    for (std::uint32_t j = 0; j < kPartialCount; ++j) {
        ids[kPlayingSlicePos + j] = bases[6] + j;
        ids[kPlayingFractionPos + j] = bases[7] + j;
        ids[kRememberedPos + j] = bases[8] + j;
    }
    return new TimeSliceLine(name, builder, ids, span);
}

TimeSliceLine::TimeSliceLine(const std::string& name, IParameterControllerGenerator& builder,
                             const std::vector<std::uint32_t>& ids, std::int32_t maxTime)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mMaxTime(maxTime), mParamIds(ids),
      mSliceTimes(kSliceCount), mSliceActive(kSliceCount, false), mClipboard(new std::uint8_t[kSliceDataSize]())
{
    // The count must match exactly, because positions are used as direct offsets into the ids.
    if (mParamIds.size() != static_cast<std::size_t>(kBindingCount))
        HARVEN_THROW("[TimeSliceLine] " + std::to_string(kBindingCount) + " parameter ids required for " + name);
    mTimeMapping = At(kDelayPos)->GetMapping();
    RegisterSignal<void()>("FramChanged", e_void_void, &mFramChangedSignal);
    RegisterSlot<void()>("StoreSlice", e_void_void, [this] { StoreSelectedSlice(); });
    // Source -1 stands for the clipboard.
    RegisterSlot<void()>("PasteSlice", e_void_void, [this] { CopySlice(-1, mSelectedSlice); });
    RegisterSlot<void()>("DeleteSlice", e_void_void, [this] { DeleteSelectedSlice(); });
    // Clears the remembered slice of every partial, not just the current one, so a later change of
    // partial also lands on slice 0.
    RegisterSlot<void()>("ResetSelectedSlice", e_void_void, [this] {
        for (int q = 0; q < kPartialCount; ++q)
            SetAt(kRememberedPos + q, 0.0f, false);
        SelectSlice(0, true);
    });
}

TimeSliceLine::~TimeSliceLine()
{
    mFramChangedSignal.disconnect_all_slots();
    RemoveAllPoints();
}

// ---- Geometry -----------------------------------------------------------------------------------

// Before the description finishes loading there is no reference height: sizes are the nominal ones.
int TimeSliceLine::HandleSide() const
{
    // Multiplying before the integer division keeps the precision: height 150 over a reference of
    // 100 gives 150 * 60 / 100 = 90.
    return mReferenceHeight > 0 ? getHeight() * kNominalHandleSide / mReferenceHeight : kNominalHandleSide;
}

int TimeSliceLine::AnchorSide() const
{
    return mReferenceHeight > 0 ? getHeight() * kNominalAnchorSide / mReferenceHeight : kNominalAnchorSide;
}

int TimeSliceLine::DelayOffset(int slice) const
{
    // Pixels from the previous handle to the end of the delay: width 500, max_time 1000 and delay
    // 100 give 50.
    return RoundHalfAway(static_cast<float>(getWidth()) * mSliceTimes[static_cast<std::size_t>(slice)].delay /
                         static_cast<float>(mMaxTime));
}

int TimeSliceLine::GetIndexFromX(int x) const
{
    // Finds the first handle at or to the right of x, which is the index a slice inserted at x
    // would take. With handles at 0, 100 and 200, x 100 gives 1, x 101 gives 2, and x 201 gives 3,
    // the number of handles.
    for (int i = 0; i < GetNbSlicePoints(); ++i)
        if (HandleCentreX(i) >= x)
            return i;
    return GetNbSlicePoints();
}

int TimeSliceLine::GetXFromIndex(int index)
{
    if (index <= 0)
        return 0;
    // An index equal to the number of handles is allowed: its predecessor exists, and this is how
    // the next handle finds its place.
    if (index > GetNbSlicePoints() || index >= kSliceCount) {
        CLog::Instance()->Log("gui", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "TimeSliceLine : Non zero point has no predecessor, unable to find x position, index : ",
                              index);
        return 0;
    }
    const SliceTime& t = mSliceTimes[static_cast<std::size_t>(index)];
    // Builds on the predecessor's current centre, which must already be right. With that at 100,
    // width 500, max_time 1000, delay 50 and time 150, the result is 100 + 100 = 200.
    return HandleCentreX(index - 1) +
           RoundHalfAway((t.delay + t.time) * static_cast<float>(getWidth()) / static_cast<float>(mMaxTime));
}

void TimeSliceLine::ResizePoint(DraggablePoint* point, int side)
{
    // setSize keeps the top left corner, so the centre is saved and set again; otherwise the point
    // would slide off the line.
    const juce::Point<int> centre = point->GetCentre();
    point->setSize(side, side);
    point->SetCentrePosition(centre.x, centre.y);
}

// ---- Handles ------------------------------------------------------------------------------------

void TimeSliceLine::RemoveAllPoints()
{
    // The vectors own the points, so the children are detached before clear() destroys them.
    for (auto& point : mSlicePoints)
        removeChildComponent(point.get());
    for (auto& anchor : mDelayAnchors)
        removeChildComponent(anchor.get());
    mSlicePoints.clear();
    mDelayAnchors.clear();
}

bool TimeSliceLine::AddSlicePoint(int x)
{
    const int c = GetIndexFromX(x);
    if (c > GetNbSlicePoints() || c >= kSliceCount) {
        CLog::Instance()->Log("parameters", CLog::kLevelError, HARVEN_LOG_LOCATION,
                              "TimeSliceLine : trying to add a point at an invalid index : ", c);
        return false;
    }
    // A handle is always the next slice's: a zero-length slice sits on its predecessor's centre,
    // where the index found from x would be the predecessor's.
    const int slice = GetNbSlicePoints();
    auto handle = std::make_unique<DraggablePoint>("TimeSliceDragPoint" + std::to_string(slice), this, slice, x,
                                                   CentreY(), HandleSide());
    handle->mColour = kHandleColour;
    addAndMakeVisible(handle.get());
    mSlicePoints.push_back(std::move(handle));
    // Slice 0 has no predecessor and so no delay anchor, which leaves one anchor fewer than there
    // are handles.
    if (slice == 0)
        return true;
    auto anchor = std::make_unique<DraggablePoint>("TimeSliceDragDelayAnchor" + std::to_string(slice - 1), this,
                                                   slice - 1, HandleCentreX(slice - 1) + DelayOffset(slice), CentreY(),
                                                   AnchorSide());
    anchor->mShape = DraggablePoint::kSquare;
    anchor->mColour = kLineColour;
    anchor->SetHighlighted(true);
    // Added hidden, then shown just when the slice has a delay; without one the anchor would sit
    // on the previous handle's centre.
    addChildComponent(anchor.get());
    anchor->setVisible(mSliceTimes[static_cast<std::size_t>(slice)].delay > 0.0f);
    mDelayAnchors.push_back(std::move(anchor));
    return true;
}

void TimeSliceLine::AddAllSlicePoints()
{
    RemoveAllPoints();
    // Stops at the first inactive slice, so active ones after a gap get no handle. Ascending order
    // matters, as GetXFromIndex reads the handle added just before.
    for (int k = 0; k < kSliceCount && mSliceActive[static_cast<std::size_t>(k)]; ++k)
        AddSlicePoint(GetXFromIndex(k));
}

void TimeSliceLine::RebuildSlicePoints()
{
    AddAllSlicePoints();
    // The new handles carry no selection, so it is applied again; with no handle left it falls
    // back to slice 0.
    SelectSlice(mSlicePoints.empty() ? 0 : mSelectedSlice, true);
}

void TimeSliceLine::UpdateSlicePositions(int first)
{
    // Moving one slice shifts all that follow, so the walk runs from the first changed one to the
    // end. Handle 0 keeps its x.
    for (int i = std::max(first, 0); i < GetNbSlicePoints(); ++i) {
        DraggablePoint* handle = GetSlicePoint(i);
        if (i != 0)
            handle->SetCentreX(GetXFromIndex(i));
        handle->SetCentreY(CentreY());
    }
    // Anchor k shows the delay of slice k + 1, so the anchors start one earlier than the handles.
    // They come second because they are placed from the handles' new centres.
    for (int k = std::max(first - 1, 0); k < GetNbDelayAnchors(); ++k) {
        DraggablePoint* anchor = GetDelayAnchor(k);
        anchor->setVisible(mSliceTimes[static_cast<std::size_t>(k + 1)].delay > 0.0f);
        anchor->SetCentrePosition(HandleCentreX(k) + DelayOffset(k + 1), CentreY());
    }
}

void TimeSliceLine::SelectSlice(int index, bool notify)
{
    // The old index may have no handle any more after a rebuild, hence the range check.
    if (mSelectedSlice >= 0 && mSelectedSlice < GetNbSlicePoints()) {
        DraggablePoint* previous = GetSlicePoint(mSelectedSlice);
        previous->SetSelected(false);
        previous->SetHighlighted(false);
        previous->repaint();
    }
    // Stored even when no such handle exists, so a later rebuild can still select it.
    mSelectedSlice = index;
    if (index >= 0 && index < GetNbSlicePoints()) {
        DraggablePoint* handle = GetSlicePoint(index);
        handle->SetSelected(true);
        handle->SetHighlighted(true);
        // Takes back the enlargement OnPointEntered may have given the handle.
        ResizePoint(handle, HandleSide());
        handle->repaint();
    }
    // Remembers the slice for the current partial, whatever notify says. Items count from 1, hence
    // the - 1, and index 10 is stored as 0.2; UpdateViewFromModel turns that back by multiplying
    // by kSliceCount and truncating.
    if (HasPartial())
        SetAt(kRememberedPos - 1 + mPartialItem, static_cast<float>(index) * 0.02f, false);
    // A change that came from the selected-slice parameter passes false, so that the parameter is
    // not written back. The index is normalised over the last item: index 5 of 51 items gives 5 /
    // 50 = 0.1. A single item would divide by zero and gives 0.
    if (notify) {
        const int n = At(kSelectedPos)->GetNbItems();
        SetAt(kSelectedPos, n - 1 != 0 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f, true);
    }
}

// ---- Slice edits --------------------------------------------------------------------------------

bool TimeSliceLine::CopySlice(int source, int destination)
{
    // Data blocks belong to a partial: with none current there is nothing to copy.
    if (!HasPartial() || source >= GetNbSlicePoints() || destination > GetNbSlicePoints() || destination < 0 ||
        destination >= kSliceCount)
        return false;
    std::string block;
    if (source == -1)
        block.assign(reinterpret_cast<const char*>(mClipboard.get()), mClipboardSize);
    else if (source >= 0)
        block = At(DataPosition(source))->GetDataValue();
    else
        return false;
    // Nothing has been written yet, so a block of the wrong size leaves the destination as it was.
    if (block.size() != kSliceDataSize)
        return false;
    At(DataPosition(destination))->SetDataValue(block.data(), block.size(), false);
    SetAt(kActivePos + destination, 1.0f, false);
    // RebuildSlicePoints goes by this flag and not by the parameter, so both are set.
    mSliceActive[static_cast<std::size_t>(destination)] = true;
    // A paste from the clipboard keeps the destination's own delay and time and replaces its data
    // alone; a copy between slices takes the times along.
    const SliceTime times = mSliceTimes[static_cast<std::size_t>(source == -1 ? destination : source)];
    SetAt(kDelayPos + destination, Normalise(times.delay), true);
    SetAt(kTimePos + destination, Normalise(times.time), true);
    return true;
}

bool TimeSliceLine::InsertSliceAt(int x)
{
    const int b = GetIndexFromX(x);
    // Index 0 means a click at or left of the first handle, or no handle at all, so there is no
    // predecessor to measure from. If the last slot is active there is no room to shift into.
    if (b == 0 || mSliceActive[kSliceCount - 1])
        return false;
    const float w = static_cast<float>(getWidth());
    const float span = static_cast<float>(mMaxTime);
    // Pixels to time: 50 pixels past the previous handle, with width 500 and max_time 1000, are
    // 100.
    const float fromPrevious = span * static_cast<float>(x - HandleCentreX(b - 1)) / w;
    // Past the last handle a slice is appended: no delay, and the distance becomes its time, up to
    // the maximum.
    if (b == GetNbSlicePoints()) {
        SetAt(kDelayPos + b, 0.0f, true);
        SetAt(kTimePos + b, Normalise(std::min(TimeMaximum(), fromPrevious)), true);
        SetAt(kActivePos + b, 1.0f, true);
    } else {
        // Between two handles, the slice that ends at handle b is split at x. With its time at 60,
        // a click at 100 gives the new slice delay 40 and time 60, and a click at 40 gives delay 0
        // and time 40.
        const float following = mSliceTimes[static_cast<std::size_t>(b)].time;
        const float h = fromPrevious - following;
        const float newDelay = h >= 0.0f ? h : 0.0f;
        const float newTime = h >= 0.0f ? following : following + h;
        // What is left from x to the old handle becomes the time of the following slice, so that
        // handle stays in place unless the maximum cuts it. All of this is worked out before the
        // copies below overwrite the times.
        const float u = span * static_cast<float>(HandleCentreX(b) - x) / w;
        // Runs from the top down so that each slice is read before it is overwritten: with four
        // slices and b at 2, 3 goes to 4, then 2 to 3. Slice b keeps its data, so the new slice
        // starts as a copy of the one it splits.
        for (int a = GetNbSlicePoints(); a >= b + 1; --a)
            CopySlice(a - 1, a);
        SetAt(kDelayPos + b, Normalise(newDelay), true);
        SetAt(kTimePos + b, Normalise(newTime), true);
        SetAt(kDelayPos + b + 1, Normalise(0.0f), true);
        SetAt(kTimePos + b + 1, Normalise(std::min(TimeMaximum(), u)), true);
        // CopySlice has marked one more slice as active, which needs a handle of its own.
        RebuildSlicePoints();
    }
    SelectSlice(b, true);
    return true;
}

bool TimeSliceLine::DeleteSelectedSlice()
{
    const int b = mSelectedSlice;
    // Slice 0 is the start of the line and cannot be deleted.
    if (b <= 0 || b >= kSliceCount || !mSliceActive[static_cast<std::size_t>(b)])
        return false;
    const int count = GetNbSlicePoints();
    // Nothing follows the last slice, so clearing its active flag is enough.
    if (b == count - 1) {
        SetAt(kActivePos + b, 0.0f, true);
    } else {
        // The slice after the deleted one should keep its position, so it takes over the whole
        // distance from the predecessor. From 100 to 200 at width 500 and max_time 1000 is 200;
        // less a deleted delay of 50, its time is 150. Delay and positions are read before the
        // copies change them.
        const float deletedDelay = mSliceTimes[static_cast<std::size_t>(b)].delay;
        const int d = GetXFromIndex(b - 1);
        const int e = GetXFromIndex(b + 1);
        const float t = std::min(static_cast<float>(mMaxTime) * static_cast<float>(e - d) / static_cast<float>(getWidth()) -
                                     deletedDelay,
                                 TimeMaximum());
        // Runs upwards so that each slice is read before it is overwritten: with five slices and b
        // at 2, 3 goes to 2, then 4 to 3, and slice 4 is switched off.
        for (int i = b; i <= count - 2; ++i)
            CopySlice(i + 1, i);
        SetAt(kActivePos + count - 1, 0.0f, true);
        // Must come after the copies, which gave slice b the times of its successor as they were.
        SetAt(kDelayPos + b, Normalise(deletedDelay), true);
        SetAt(kTimePos + b, Normalise(t), true);
    }
    SelectSlice(b - 1, true);
    return true;
}

bool TimeSliceLine::StoreSelectedSlice()
{
    if (!HasPartial() || mSelectedSlice < 0 || mSelectedSlice >= kSliceCount ||
        !mSliceActive[static_cast<std::size_t>(mSelectedSlice)])
        return false;
    const std::string block = At(DataPosition(mSelectedSlice))->GetDataValue();
    // Checked before the copy, so a failed store keeps what the clipboard held.
    if (block.size() != kSliceDataSize)
        return false;
    std::memcpy(mClipboard.get(), block.data(), kSliceDataSize);
    mClipboardSize = static_cast<std::uint32_t>(kSliceDataSize);
    return true;
}

// ---- Parameters ---------------------------------------------------------------------------------

void TimeSliceLine::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    const int p = static_cast<int>(found - mParamIds.begin());
    IParameterController* param = At(p);
    if (p == kPartialPos) {
        // Set before anything else in this branch, because the position of the remembered slice,
        // here and in SelectSlice, depends on it.
        mPartialItem = param->GetCurrentItem();
        int remembered = 0;
        // A stored value of 1 would give kSliceCount, one past the last slice, hence the limit.
        // Without a partial slice 0 is selected.
        if (HasPartial())
            remembered = std::min(static_cast<int>(static_cast<float>(kSliceCount) *
                                                   At(kRememberedPos - 1 + mPartialItem)->GetValue()),
                                  kSliceCount - 1);
        SelectSlice(remembered, true);
        mFramChangedSignal();
    } else if (p == kSelectedPos) {
        SelectSlice(param->GetCurrentItem(), false);
    } else if (p < kDelayPos) {
        // Only exactly 1 counts as active. The number of handles may change, so they are rebuilt;
        // delays and times merely move them.
        mSliceActive[static_cast<std::size_t>(p - kActivePos)] = param->GetValue() == 1.0f;
        RebuildSlicePoints();
    } else if (p < kTimePos) {
        mSliceTimes[static_cast<std::size_t>(p - kDelayPos)].delay = Denormalise(param->GetValue());
        UpdateSlicePositions(p - kDelayPos);
    } else if (p < kDataPos) {
        mSliceTimes[static_cast<std::size_t>(p - kTimePos)].time = Denormalise(param->GetValue());
        UpdateSlicePositions(p - kTimePos);
    } else if (p < kPlayingSlicePos) {
        return; // data blocks are not drawn here
    } else if (p < kPlayingFractionPos) {
        // There is one such parameter per partial, and those of the other partials are ignored.
        // The change of partial itself does not read them again.
        if (p == kPlayingSlicePos - 1 + mPartialItem)
            mPlayingSlice = std::min(static_cast<int>(param->GetValue() * static_cast<float>(kSliceCount)), kSliceCount - 1);
    } else if (p == kPlayingFractionPos - 1 + mPartialItem) {
        mPlayingFraction = param->GetValue();
    }
    repaint();
}

// ---- Component ----------------------------------------------------------------------------------

void TimeSliceLine::UpdateAfterChildrenLoading()
{
    // Handle sizes scale by the height over this one: a line without height cannot be drawn.
    if (getHeight() <= 0)
        HARVEN_THROW_AT("[TimeSliceLine] height must be above 0 for " + getName().toStdString(), kCreateLocation);
    // Set before the handles are made, so that they start at their nominal size.
    mReferenceHeight = getHeight();
    // Comes first because the playing positions below are found by it.
    mPartialItem = At(kPartialPos)->GetCurrentItem();
    // The parameters report changes only: the line starts from their current values.
    for (int s = 0; s < kSliceCount; ++s) {
        mSliceActive[static_cast<std::size_t>(s)] = At(kActivePos + s)->GetValue() == 1.0f;
        mSliceTimes[static_cast<std::size_t>(s)] = {Denormalise(At(kDelayPos + s)->GetValue()),
                                                    Denormalise(At(kTimePos + s)->GetValue())};
    }
    if (HasPartial()) {
        mPlayingSlice = std::min(static_cast<int>(At(kPlayingSlicePos - 1 + mPartialItem)->GetValue() *
                                                  static_cast<float>(kSliceCount)),
                                 kSliceCount - 1);
        mPlayingFraction = At(kPlayingFractionPos - 1 + mPartialItem)->GetValue();
    }
    AddAllSlicePoints();
    // The selection needs the handles to exist, and passes false because the parameter already
    // holds this item.
    SelectSlice(At(kSelectedPos)->GetCurrentItem(), false);
}

void TimeSliceLine::ResizeSmartChildren()
{
    // A new size moves the handles and changes nothing of the model: no parameter is written.
    UpdateSlicePositions(0);
    AddAllSlicePoints();
    // Marks the handle directly, since SelectSlice would write the remembered-slice parameter even
    // without notify.
    if (mSelectedSlice >= 0 && mSelectedSlice < GetNbSlicePoints()) {
        GetSlicePoint(mSelectedSlice)->SetSelected(true);
        GetSlicePoint(mSelectedSlice)->SetHighlighted(true);
    }
}

void TimeSliceLine::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // InsertSliceAt rejects clicks it has no use for, so its result needs no check here.
    if (isEnabled())
        InsertSliceAt(event.x);
}

void TimeSliceLine::PaintSmartComponent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.setColour(kLineColour);
    g.drawLine(0.0f, h * 0.5f, static_cast<float>(getWidth()), h * 0.5f, 2.0f);
    const int p = mPlayingSlice;
    // The marker travels from the playing slice's handle to the next one, so the last slice has no
    // stretch to show it on.
    if (p < 0 || p + 1 >= GetNbSlicePoints())
        return;
    const float m = mReferenceHeight > 0 ? h * kNominalMarker / static_cast<float>(mReferenceHeight) : kNominalMarker;
    const float a = static_cast<float>(HandleCentreX(p));
    const float c = static_cast<float>(HandleCentreX(p + 1));
    // With handles at 100 and 300, a fraction of 0.25 centres the marker at 150; half its size is
    // taken off to get the corner.
    g.fillEllipse(a + (c - a) * mPlayingFraction - m / 2.0f, static_cast<float>(getHeight() / 2) - m / 2.0f, m, m);
}

// ---- Handle callbacks ---------------------------------------------------------------------------

void TimeSliceLine::OnPointPressed(DraggablePoint* point, int id, juce::Point<int>, const juce::MouseEvent&)
{
    // Handles and anchors both count their ids from 0, so the pointer decides which was pressed.
    // Anchor 0 belongs to the delay of slice 1, hence id + 1.
    const bool isHandle = std::any_of(mSlicePoints.begin(), mSlicePoints.end(),
                                      [point](const auto& handle) { return handle.get() == point; });
    SelectSlice(isHandle ? id : id + 1, true);
}

void TimeSliceLine::OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre)
{
    const float w = static_cast<float>(getWidth());
    const float span = static_cast<float>(mMaxTime);
    const float maximum = TimeMaximum();
    const bool isHandle = std::any_of(mSlicePoints.begin(), mSlicePoints.end(),
                                      [point](const auto& handle) { return handle.get() == point; });
    if (!isHandle) {
        if (id < 0 || id >= GetNbSlicePoints())
            return;
        const int k = id + 1;
        const int from = HandleCentreX(id);
        // The anchor cannot go left of the previous handle, which is delay 0, nor further right
        // than the longest delay allowed.
        const float x = std::clamp(static_cast<float>(centre.x), static_cast<float>(from),
                                   static_cast<float>(from) + maximum * w / span);
        // With the previous handle at 100, width 500 and max_time 1000, an anchor dropped at 150
        // sets a delay of 100.
        SetAt(kDelayPos + k, Normalise(span * (x - static_cast<float>(from)) / w), true);
        point->SetCentrePosition(RoundHalfAway(x), CentreY());
        return;
    }
    // Handle 0 marks the start of the line and does not move.
    if (id <= 0 || id >= GetNbSlicePoints())
        return;
    const int i = id;
    const int previous = HandleCentreX(i - 1);
    // The handle stays between its neighbours, so the slices keep their order; the last one has no
    // limit on the right here.
    int x = std::max(centre.x, previous);
    if (i + 1 < GetNbSlicePoints())
        x = std::min(x, HandleCentreX(i + 1));
    SliceTime times = mSliceTimes[static_cast<std::size_t>(i)];
    // The delay is kept as long as it fits and the time takes the rest. With delay 50, a distance
    // of 200 gives time 150; a distance of 30 gives -20, so the time becomes 0 and the delay
    // shrinks to 30.
    const float t = static_cast<float>(x - previous) * span / w - times.delay;
    if (t >= maximum) {
        times.time = maximum;
        // The time is at its limit, so the handle is pulled back to where delay plus maximum puts
        // it, and does not follow the mouse.
        x = previous + RoundHalfAway((times.delay + maximum) * w / span);
    } else if (t >= 0.0f) {
        times.time = t;
    } else {
        times.time = 0.0f;
        times.delay += t;
    }
    SetAt(kDelayPos + i, Normalise(times.delay), true);
    SetAt(kTimePos + i, Normalise(times.time), true);
    point->SetCentrePosition(x, CentreY());
}

void TimeSliceLine::OnPointEntered(DraggablePoint* point, int id, const juce::MouseEvent&)
{
    // A point whose id equals the selected slice keeps its size under the mouse; others grow by
    // 1.4 about their centre until OnPointExited.
    if (id != mSelectedSlice)
        ResizePoint(point, static_cast<int>(static_cast<float>(HandleSide()) * 1.4f));
}

void TimeSliceLine::OnPointExited(DraggablePoint* point, int, const juce::MouseEvent&) { ResizePoint(point, HandleSide()); }

} // namespace Velmora::JuceVelmoraLib
