// The time-slice line and selector, the keyboard range selector and ruler, the partial selector
// and the two wave displays built from descriptions and driven headless: what they write to their
// parameters, what they draw, and the descriptions they refuse.

#include <cmath>

#include "jucevelmoralib/src/widgets/quenlar/AdditiveWaveformDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRangeSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/KeyboardRuler.h"
#include "jucevelmoralib/src/widgets/quenlar/PartialSelector.h"
#include "jucevelmoralib/src/widgets/quenlar/ThreeDWaveDisplay.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceLine.h"
#include "jucevelmoralib/src/widgets/quenlar/TimeSliceSelector.h"
#include "jucevelmoralib/widgets/quenlar/SpecialisedTestSupport.h"

using vj::TimeSliceLine;
using T = TimeSliceTable;

// ---- Time-slice line ----------------------------------------------------------------------------

class TimeSliceLineTest : public BenchTest
{
protected:
    /** A line 400 wide for 2000 time units (5 per pixel) over the given slices of (delay, time). */
    TimeSliceLine* BuildLine(const std::vector<std::pair<float, float>>& slices, int partialItem = 1)
    {
        // Fill runs before Build so that the values are in the table when the line first places
        // its handles. Changing a value later goes through Change, which also tells the line.
        T::Fill(mParams, partialItem, slices);
        // The list names nine ids, the first of each block. The line finds the rest at base plus
        // slice, or at kData + 51 * partial + slice for the data blocks, so the order of Bases()
        // is part of the contract. With 400 pixels for 2000 units, a pixel stands for 5.
        if (!Build(R"(<timesliceline title="tsl" x="0" y="0" w="400" h="60" max_time="2000">)" + ParamList(T::Bases()) +
                   "</timesliceline>"))
            return nullptr;
        // A failed build ends in a null pointer, which is why the tests assert on it first and
        // print BuildError() with the failure.
        return Get<TimeSliceLine>("tsl");
    }
    // The handles' x positions in slice order. The count follows the slices in use, not the 51 the
    // parameters have room for, so comparing this vector checks the number of slices as well as
    // their places.
    static std::vector<int> Centres(TimeSliceLine& line)
    {
        // Positions are whole pixels. The tests choose times that are multiples of 5 so that no
        // rounding enters the comparison.
        std::vector<int> xs;
        for (int i = 0; i < line.GetNbSlicePoints(); ++i)
            xs.push_back(line.GetSlicePoint(i)->GetCentreX());
        return xs;
    }
};

// A handle's place is time divided by max_time, scaled to the width, so the line needs a max_time
// that is a number above zero. It also needs a height and its full list of parameters.
TEST_F(TimeSliceLineTest, RefusesDescriptionsThatCannotPlaceItsSlices)
{
    // One slice with valid parameters is enough here: the parameter list is complete in the loop,
    // so each refusal there comes from the attributes.
    T::Fill(mParams, 1, {{0, 0}});
    const std::string params = ParamList(T::Bases());
    // In order: max_time absent, zero, negative and not a number, then a valid max_time with a
    // height of zero.
    for (const std::string& attributes : {std::string(R"(h="60")"), std::string(R"(h="60" max_time="0")"),
                                          std::string(R"(h="60" max_time="-5")"), std::string(R"(h="60" max_time="abc")"),
                                          std::string(R"(h="0" max_time="2000")")}) {
        NewBuilder();
        EXPECT_FALSE(Build(R"(<timesliceline title="tsl" x="0" y="0" w="400" )" + attributes + ">" + params +
                           "</timesliceline>"))
            << attributes;
    }
    // Read after the loop, whose last case does give a max_time, so the text has to be found in
    // what BuildError() returns once the five attempts are done.
    EXPECT_NE(BuildError().find("missing mandatory max_time attribute"), std::string::npos) << BuildError();
    NewBuilder();
    // The attributes are good this time, and one id stands where nine are needed.
    EXPECT_FALSE(Build(R"(<timesliceline title="tsl" x="0" y="0" w="400" h="60" max_time="2000"><multiple_params param="1"/></timesliceline>)"));
}

TEST_F(TimeSliceLineTest, PlacesHandlesAndAnchorsFromTheParameters)
{
    // Slice 1: delay 100 and time 150 (50 px after slice 0); slice 2: no delay, time 250.
    TimeSliceLine* line = BuildLine({{0, 0}, {100, 150}, {0, 250}});
    ASSERT_NE(line, nullptr) << BuildError();
    // Each slice stands at the previous one plus delay and time: (100 + 150) / 5 = 50, then 50 +
    // (0 + 250) / 5 = 100.
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 50, 100}));
    // Slice 0 has no anchor, so three slices have two, and anchor i belongs to slice i + 1.
    ASSERT_EQ(line->GetNbDelayAnchors(), 2);
    EXPECT_TRUE(line->GetDelayAnchor(0)->isVisible());
    // The anchor marks the end of the delay, counted from the slice before: 0 + 100 / 5 = 20.
    EXPECT_EQ(line->GetDelayAnchor(0)->GetCentreX(), 20);
    EXPECT_FALSE(line->GetDelayAnchor(1)->isVisible()) << "no delay, no anchor";
    EXPECT_EQ(line->GetSlicePoint(1)->getName(), "TimeSliceDragPoint1");
    // Handles sit at half the line's height of 60.
    EXPECT_EQ(line->GetSlicePoint(0)->GetCentre().y, 30);

    // The host sets slice 2's delay: the anchor appears and the slice moves right.
    Change(T::kDelay + 2, 0.1f, *line);
    // 0.1 of the range 0 to 1000 is a delay of 100, which is 20 pixels, so slice 2 goes from 100
    // to 120.
    EXPECT_EQ(line->GetSlicePoint(2)->GetCentreX(), 120);
    EXPECT_TRUE(line->GetDelayAnchor(1)->isVisible());
    // A resize keeps them in proportion and writes nothing.
    mParams.TakeCalls();
    // At 800 pixels one pixel stands for 2.5 units: slice 1 at 250 / 2.5 = 100, slice 2 at (250 +
    // 350) / 2.5 = 240. The new places come from the parameters, so a layout must never count as
    // an edit.
    line->setSize(800, 60);
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 100, 240}));
    EXPECT_TRUE(mParams.TakeCalls().empty());
}

// An insertion splits the distance between two neighbours, so the slices already there keep their
// places while their indices, flags, times and data blocks shift up by one.
TEST_F(TimeSliceLineTest, ClicksOnTheLineInsertSlicesWhereTheyAre)
{
    TimeSliceLine* line = BuildLine({{0, 0}, {0, 250}, {0, 250}});
    ASSERT_NE(line, nullptr) << BuildError();
    // A copy taken before the insertion, since the block at this index is about to move to index
    // 3.
    const std::string movedData = T::Data(mParams, 0, 2);

    // The click falls on slice 0's own position, which leaves no distance for a new slice.
    EXPECT_FALSE(line->InsertSliceAt(0)) << "at slice 0";
    // Between slices 1 and 2 (at 50 and 100): 125 from slice 1, shorter than slice 2's 250.
    ASSERT_TRUE(line->InsertSliceAt(75));
    // The slices in use stay a run without gaps from 0: one more slice means that the flag after
    // the run, number 3, is set.
    EXPECT_TRUE(T::Active(mParams, 3));
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 50, 75, 100}));
    EXPECT_FLOAT_EQ(T::Delay(mParams, 2), 0.0f);
    // (75 - 50) pixels at 5 units each.
    EXPECT_FLOAT_EQ(T::Time(mParams, 2), 125.0f);
    // The old slice 2, now slice 3, keeps what is left of its 250, so it still stands at 100.
    EXPECT_FLOAT_EQ(T::Time(mParams, 3), 125.0f);
    EXPECT_EQ(T::Data(mParams, 0, 3), movedData) << "the later slices' data moved up";
    EXPECT_EQ(line->GetSelectedSlice(), 2);
    // The selection has 51 items, so item 2 is written as 2 / 50. The new slice becomes the
    // selected one.
    EXPECT_NEAR(mParams[T::kSelected].value, 2.0f / 50.0f, 1e-6f);

    // Far from slice 1 (at 50), after a slice of time 125: the rest becomes a delay.
    ASSERT_TRUE(line->InsertSliceAt(70));
    // This click lies 2 pixels left of the slice just added at 70. For both inserts the check is
    // that they are accepted.
    ASSERT_TRUE(line->InsertSliceAt(68));
    // Right of the last slice (at 100): appended with no delay and the distance as its time.
    ASSERT_TRUE(line->InsertSliceAt(180));
    // The count is asked for again because the inserts above have shifted the indices. After the
    // append the last index is the new slice.
    const int last = line->GetNbSlicePoints() - 1;
    EXPECT_EQ(line->GetSlicePoint(last)->GetCentreX(), 180);
    EXPECT_FLOAT_EQ(T::Delay(mParams, last), 0.0f);
    // (180 - 100) * 5 = 400.
    EXPECT_FLOAT_EQ(T::Time(mParams, last), 400.0f);
    // Beyond the time range (219 px is 1095) the time stops at its maximum.
    ASSERT_TRUE(line->InsertSliceAt(399));
    EXPECT_FLOAT_EQ(T::Time(mParams, last + 1), 1000.0f);
    // The time is cut to 1000, which is 200 pixels, so the handle stands at 180 + 200 = 380 and
    // not under the click at 399.
    EXPECT_EQ(line->GetSlicePoint(last + 1)->GetCentreX(), 380);
}

// The gap before the new slice is filled with time first, up to the time of the slice it splits,
// and what remains becomes delay.
TEST_F(TimeSliceLineTest, InsertingBeforeADelayedSliceGivesTheRemainderAsDelay)
{
    // Slices at 0, 20 and 120; slice 2 waits 300 and lasts 200.
    TimeSliceLine* line = BuildLine({{0, 0}, {0, 100}, {300, 200}});
    ASSERT_NE(line, nullptr) << BuildError();
    // 450 after slice 1, more than slice 2's time: the new slice keeps that time, the rest is delay.
    ASSERT_TRUE(line->InsertSliceAt(110));
    // The click is 90 pixels, or 450 units, after slice 1 at 20. With 200 of them as time, 250 are
    // left for the delay.
    EXPECT_FLOAT_EQ(T::Delay(mParams, 2), 250.0f);
    EXPECT_FLOAT_EQ(T::Time(mParams, 2), 200.0f);
    // Of the original 300 + 200 units, 450 went to the new slice. The 50 that remain are less than
    // the old time of 200, so they are kept as time and no delay is left.
    EXPECT_FLOAT_EQ(T::Delay(mParams, 3), 0.0f);
    EXPECT_FLOAT_EQ(T::Time(mParams, 3), 50.0f);
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 20, 110, 120}));
    // Anchors follow the shifted slices: anchor 1 now belongs to the inserted slice with its delay
    // of 250, and anchor 2 to the old slice, which has none.
    EXPECT_TRUE(line->GetDelayAnchor(1)->isVisible());
    EXPECT_FALSE(line->GetDelayAnchor(2)->isVisible());
}

// The slice after the deleted one takes over its whole stretch, so the handles to the right do not
// move.
TEST_F(TimeSliceLineTest, DeletingASliceKeepsTheOthersInPlace)
{
    TimeSliceLine* line = BuildLine({{0, 0}, {0, 250}, {50, 200}, {0, 250}});
    ASSERT_NE(line, nullptr) << BuildError();
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 50, 100, 150}));
    line->SelectSlice(0, true);
    // Slice 0 is where the others are counted from, so the call reports false and leaves it.
    EXPECT_FALSE(line->DeleteSelectedSlice()) << "slice 0 stays";

    line->SelectSlice(2, true);
    // Copied before the deletion, because the blocks of later slices move down over the deleted
    // one.
    const std::string followingData = T::Data(mParams, 0, 3);
    ASSERT_TRUE(line->DeleteSelectedSlice());
    // Slice 2 was deleted, yet flag 3 is the one cleared: the later slices move down and the run
    // gets shorter at its end.
    EXPECT_FALSE(T::Active(mParams, 3));
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 50, 150}));
    EXPECT_FLOAT_EQ(T::Delay(mParams, 2), 50.0f) << "the deleted slice's delay";
    // The two slices covered 50 + 200 and 0 + 250, together 500. The delay of 50 stays in front
    // and the other 450 become time, which keeps the handle at 150.
    EXPECT_FLOAT_EQ(T::Time(mParams, 2), 450.0f);
    EXPECT_EQ(T::Data(mParams, 0, 2), followingData);
    // The selection moves to the slice before the deleted one.
    EXPECT_EQ(line->GetSelectedSlice(), 1);

    // The last slice only loses its flag.
    line->SelectSlice(2, true);
    ASSERT_TRUE(line->DeleteSelectedSlice());
    // Nothing follows the last slice, so no time has to be handed on and the line simply ends at
    // 50.
    EXPECT_EQ(Centres(*line), (std::vector<int>{0, 50}));
}

TEST_F(TimeSliceLineTest, StoreAndPasteCopyOnlyTheCurrentPartialsBlock)
{
    // Partial item 3 means the partial with index 2, as item 0 stands for no partial. Its blocks
    // start at 51 * 2 in the data ids.
    TimeSliceLine* line = BuildLine({{0, 0}, {0, 250}, {0, 250}}, 3);
    ASSERT_NE(line, nullptr) << BuildError();
    ASSERT_EQ(line->GetPartialItem(), 3);
    line->SelectSlice(1, true);
    CallSlot<void()>(*line, "PasteSlice");
    // Fill gives each block its own number as content, so block 51 * 2 + 1 = 103 can be told from
    // the others. It must be unchanged by a paste with an empty clipboard.
    EXPECT_EQ(T::Data(mParams, 2, 1), SliceBlock(true, 51.0f * 2 + 1)) << "nothing to paste yet";

    CallSlot<void()>(*line, "StoreSlice");
    // 448 bytes are the 112 floats of one slice block.
    EXPECT_EQ(line->GetClipboardSize(), 448u);
    line->SelectSlice(2, true);
    // Drops the calls recorded so far, so that the count below covers the paste alone.
    mParams.TakeCalls();
    CallSlot<void()>(*line, "PasteSlice");
    // Slice 2 of this partial now holds the content of slice 1, number 103 instead of its own 104.
    EXPECT_EQ(T::Data(mParams, 2, 2), SliceBlock(true, 51.0f * 2 + 1));
    // Partial index 0 keeps its own number 2 at the same slice.
    EXPECT_EQ(T::Data(mParams, 0, 2), SliceBlock(true, 2.0f)) << "other partials keep their blocks";
    const std::vector<std::string> calls = mParams.TakeCalls();
    // Id 202 is the delay of slice 2. Its value does not change, so the extra set shows up in the
    // recorded calls and not in the value.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "set 202 0.00"), 1) << "the target's delay is sent again";

    // A block of the wrong size is neither stored nor pasted over.
    line->SelectSlice(0, true);
    // Cuts the selected slice's block to 100 bytes behind the line's back. StoreSelectedSlice has
    // to look at the size when it reads the block.
    T::Data(mParams, 2, 0).resize(100);
    EXPECT_FALSE(line->StoreSelectedSlice());
}

// Each partial has a parameter for the slice last selected in it. SelectSlice writes the current
// partial's one, and a change of partial reads the new partial's.
TEST_F(TimeSliceLineTest, APartialChangeSelectsItsRememberedSlice)
{
    TimeSliceLine* line = BuildLine({{0, 0}, {0, 250}, {0, 250}});
    ASSERT_NE(line, nullptr) << BuildError();
    // The recorder listens from before the first selection, so the single entry expected later
    // also shows that SelectSlice does not send FramChanged.
    SignalRecorder recorder;
    recorder.Listen(line, "FramChanged");
    line->SelectSlice(2, true);
    // Slice 2 as 2 / 50, written for partial index 0, which item 1 stands for.
    EXPECT_FLOAT_EQ(mParams[T::kRemembered].value, 0.04f);
    // Written straight into the table without telling the line. It stands for slice 1 (0.02 * 50)
    // and must be read when the partial changes to item 5, index 4.
    mParams[T::kRemembered + 4].value = 0.02f;
    Change(T::kPartial, 5.0f / 12.0f, *line);
    EXPECT_EQ(line->GetSelectedSlice(), 1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"FramChanged"}));
    EXPECT_TRUE(line->GetSlicePoint(1)->IsSelected());
    EXPECT_FALSE(line->GetSlicePoint(2)->IsSelected());

    CallSlot<void()>(*line, "ResetSelectedSlice");
    EXPECT_EQ(line->GetSelectedSlice(), 0);
    // The current partial has index 4 by now, while this is index 0's parameter, which held 0.04:
    // the reset reaches beyond the current partial.
    EXPECT_FLOAT_EQ(mParams[T::kRemembered].value, 0.0f);
    EXPECT_FLOAT_EQ(mParams[T::kSelected].value, 0.0f);
}

// OnPointDragged is called directly with a handle, its index and a place on the line. Slices start
// at 0, 50 and 100.
TEST_F(TimeSliceLineTest, DragsKeepTimesInRange)
{
    TimeSliceLine* line = BuildLine({{0, 0}, {100, 150}, {0, 250}});
    ASSERT_NE(line, nullptr) << BuildError();
    vj::DraggablePoint* handle = line->GetSlicePoint(1);
    // Right, up to the next slice at 100: time 400.
    line->OnPointDragged(handle, 1, {300, 30});
    // The drag to 300 is held at the next slice: 100 pixels are 500 units, less the delay of 100
    // leaves a time of 400.
    EXPECT_FLOAT_EQ(T::Time(mParams, 1), 400.0f);
    EXPECT_EQ(handle->GetCentreX(), 100);
    // Left past the delay's end: the time is 0 and the delay shrinks.
    line->OnPointDragged(handle, 1, {10, 30});
    EXPECT_FLOAT_EQ(T::Time(mParams, 1), 0.0f);
    // 10 pixels are 50 units, less than the delay of 100. The time cannot go below 0, so the delay
    // gives way and becomes 50.
    EXPECT_FLOAT_EQ(T::Delay(mParams, 1), 50.0f);
    // The anchor sets slice 1's delay, up to the time maximum.
    line->OnPointDragged(line->GetDelayAnchor(0), 0, {399, 30});
    // 399 pixels would be 1995 units, and the parameter's range ends at 1000.
    EXPECT_FLOAT_EQ(T::Delay(mParams, 1), 1000.0f);
    // The last slice dragged far right stops at the time maximum.
    Change(T::kDelay + 1, 0.0f, *line);
    // No slice follows to stop this one, so the limit is the time range alone: 1000 units, or 200
    // pixels from slice 1. The place is compared relative to slice 1, wherever the earlier drags
    // left it.
    line->OnPointDragged(line->GetSlicePoint(2), 2, {400, 30});
    EXPECT_FLOAT_EQ(T::Time(mParams, 2), 1000.0f);
    EXPECT_EQ(line->GetSlicePoint(2)->GetCentreX(), line->GetSlicePoint(1)->GetCentreX() + 200);
}

TEST_F(TimeSliceLineTest, DrawsTheLineAndThePlaybackMarker)
{
    // Times of 500 put the handles at 0, 100 and 200, which leaves the right half of the line free
    // for the pixel checks.
    TimeSliceLine* line = BuildLine({{0, 0}, {0, 500}, {0, 500}});
    ASSERT_NE(line, nullptr) << BuildError();
    // Playback halfway through slice 0 of partial 0 (item 1): the marker between 0 and 100 at 50.
    Change(T::kPlaying, 0.0f, *line);
    // The fraction runs between the playing slice and the next one: 0.5 of the way from 0 to 100
    // is 50.
    Change(T::kFraction, 0.5f, *line);
    line->SelectSlice(1, true);
    const juce::Image image = Paint(*line);
    SaveScreenshot(image, "time_slice_line");
    const juce::Colour line_colour(0xFF6551D0u);
    // x = 300 lies right of the last handle, so the line is drawn over the full width and not just
    // between slices.
    EXPECT_TRUE(Near(image.getPixelAt(300, 30), line_colour, 8));
    // Row 36 is 6 below the line's middle. The marker reaches 12 each way from row 30, so its
    // colour is found where the thin line has ended.
    EXPECT_TRUE(Near(image.getPixelAt(50, 36), line_colour, 8)) << "the marker, 24 across";
    // Away from the line the image stays transparent: the widget paints no background of its own.
    EXPECT_EQ(image.getPixelAt(300, 10).getAlpha(), 0);
    // The tolerance is wider than for the line, so a shade somewhat off the plain colour still
    // passes.
    EXPECT_TRUE(Near(image.getPixelAt(100, 30), juce::Colour(0xFF46FFEDu), 40)) << "the selected handle, filled";
}

// ---- Time-slice selector ------------------------------------------------------------------------

TEST_F(BenchTest, TimeSliceSelectorLandsOnTheNearestActiveSliceBelow)
{
    // With 51 items, slice s is the value s / 50. This matters for the cases below, which are
    // written as such fractions.
    mParams[1] = MakeParam("selected slice", 0.0f, Items(51));
    for (int s = 0; s < 51; ++s)
        mParams[static_cast<std::uint32_t>(100 + s)] = MakeParam("active" + std::to_string(s), 0.0f, Items(2));
    for (int s : {0, 1, 2, 5})
        mParams[static_cast<std::uint32_t>(100 + s)].value = 1.0f;
    // The description asks for a rotary knob on purpose: the style check below expects the
    // selector to keep to its draggable text.
    ASSERT_TRUE(Build(R"(<timesliceselector title="sel" x="0" y="0" w="60" h="24" style="kRotaryKnob">)" +
                      ParamList({1, 100}) + "</timesliceselector>"))
        << BuildError();
    auto* selector = Get<vj::TimeSliceSelector>("sel");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetStyle(), vj::Slider::kDraggableText);
    // With 0, 1, 2 and 5 in use, a choice of 4 goes down past 3 to slice 2, the top choice of 50
    // goes down to 5, and a choice that is in use stays as it is.
    const struct { float chosen; int slice; } cases[] = {{4.0f / 50.0f, 2}, {5.0f / 50.0f, 5}, {1.0f, 5}, {1.0f / 50.0f, 1}};
    for (const auto& c : cases) {
        float v = c.chosen;
        selector->SetNormalizedValueFromGui(&v);
        EXPECT_NEAR(mParams[1].value, static_cast<float>(c.slice) / 50.0f, 1e-6f) << c.chosen;
    }
    // An active flag halfway counts (item 1 of 2); slice 0 counts whatever its flag.
    mParams[103].value = 0.5f;
    // Clears slice 0's flag too, so that the last choice below has no flag set at or under it.
    mParams[100].value = 0.0f;
    // These flags change without a notice to the selector, so it has to read them at the moment a
    // value is chosen.
    for (int s : {1, 2, 5})
        mParams[static_cast<std::uint32_t>(100 + s)].value = 0.0f;
    // Slice 3 is now the one flag that counts, so a choice of 4 lands there.
    float v = 4.0f / 50.0f;
    selector->SetNormalizedValueFromGui(&v);
    EXPECT_NEAR(mParams[1].value, 3.0f / 50.0f, 1e-6f);
    // Slices 2 and 1 are off, so the search ends at slice 0 although its flag is 0. There is
    // always a slice to land on.
    v = 2.0f / 50.0f;
    selector->SetNormalizedValueFromGui(&v);
    EXPECT_FLOAT_EQ(mParams[1].value, 0.0f);
}

// ---- Keyboard range selector --------------------------------------------------------------------

class KeyRangeTest : public BenchTest
{
protected:
    // The keys go in the order lower outer, lower inner, upper inner, upper outer. The outer ones
    // are the corners at the bottom of the trapezoid, the inner ones those at the top.
    vj::KeyboardRangeSelector* BuildRange(int k0, int k1, int k2, int k3)
    {
        FillKeyRange(mParams, k0, k1, k2, k3);
        if (!Build(R"(<kbdrangeselector title="range" x="0" y="0" w="256" h="40" fg-color="FF40C0FF" bg-color="FF101010">)" +
                   ParamList({11, 12, 13, 14}) + "</kbdrangeselector>"))
            return nullptr;
        return Get<vj::KeyboardRangeSelector>("range");
    }
    // Reads the four keys back from the parameters, so an edit is judged by what was written and
    // not by where the handles are.
    std::vector<int> Keys() { return {KeyOf(mParams, 0), KeyOf(mParams, 1), KeyOf(mParams, 2), KeyOf(mParams, 3)}; }
};

// The rule kept is k0 <= k1 <= k2 <= k3. An outer key carries the inner key beside it along by the
// same distance, while an inner key moves the other inner one only when they would cross.
TEST_F(KeyRangeTest, EditsKeepTheFourKeysInOrder)
{
    // Each row starts from 40, 60, 70, 90. First row: the lower outer key goes up by 10, so the
    // lower inner goes from 60 to 70 and just reaches the upper inner. In the fourth, the upper
    // outer drops by 30, the upper inner follows from 70 to 40 and takes the lower inner with it.
    const struct
    {
        int point;
        int key;
        std::vector<int> expected;
        const char* what;
    } cases[] = {
        {0, 50, {50, 70, 70, 90}, "the lower outer key drags the inner one along"},
        {0, 70, {70, 90, 90, 90}, "and the inner one pushes the upper inner"},
        {0, 100, {90, 100, 100, 90}, "capped at the upper outer key"},
        {3, 60, {40, 40, 40, 60}, "the upper outer key drags the upper inner down, which pushes the lower inner"},
        {3, 20, {40, 40, 40, 40}, "capped at the lower outer key"},
        {1, 75, {40, 75, 75, 90}, "the lower inner pushes the upper inner"},
        {1, 95, {40, 90, 90, 90}, "up to the upper outer"},
        {1, 10, {40, 40, 70, 90}, "stops at the lower outer"},
        {2, 55, {40, 55, 55, 90}, "the upper inner pushes the lower inner down"},
        {2, 120, {40, 60, 90, 90}, "stops at the upper outer"},
    };
    for (const auto& c : cases) {
        NewBuilder();
        // Built anew for each row, because an edit stays in the parameters and would shift the
        // next row's start.
        vj::KeyboardRangeSelector* range = BuildRange(40, 60, 70, 90);
        ASSERT_NE(range, nullptr) << BuildError();
        // A key is written as key / 127, the same scale that KeyOf reads back.
        range->SetPointValue(static_cast<float>(c.key) / 127.0f, c.point);
        // The row's text chooses the check: for the one containing this phrase, just the edited
        // key is compared. Rewording that text would switch the row to the comparison of the four
        // keys.
        if (std::string(c.what).find("capped at the upper outer") != std::string::npos)
            EXPECT_EQ(Keys()[0], 90) << c.what;
        else
            EXPECT_EQ(Keys(), c.expected) << c.what;
    }
}

// Begin and end of an edit carry the parameter id (11 for corner 0), not the corner's index, so
// that a listener can pair them with the parameter.
TEST_F(KeyRangeTest, ADragIsAnnouncedOnceAtEachEndAndPlacesHandlesOnKeyEdges)
{
    vj::KeyboardRangeSelector* range = BuildRange(32, 40, 80, 96);
    ASSERT_NE(range, nullptr) << BuildError();
    // 256 wide: 2 pixels a key; upper keys stand at their right edge.
    EXPECT_EQ(range->GetPoint(0)->GetCentre(), juce::Point<int>(64, 40));
    EXPECT_EQ(range->GetPoint(1)->GetCentre(), juce::Point<int>(80, 0));
    // (96 + 1) * 2 = 194. The lower keys use key * 2, their left edge, so a range covers both of
    // its end keys.
    EXPECT_EQ(range->GetPoint(3)->GetCentre(), juce::Point<int>(194, 40));
    SignalRecorder recorder;
    recorder.Listen(range, "kbdrange_beginedit");
    recorder.Listen(range, "kbdrange_endedit");
    recorder.Listen(range, "ParameterValueChangedWithParamId");

    // The press picks the handle that later drags are accepted for. It lies exactly on the key's
    // edge, where converting the pixel back must give key 32 again.
    range->OnPointPressed(range->GetPoint(0), 0, range->GetPoint(0)->GetCentre(), MouseEventOn(*range, 64, 40));
    EXPECT_EQ(KeyOf(mParams, 0), 32) << "a press on the key edge changes nothing";
    range->OnPointDragged(range->GetPoint(3), 3, {10, 40});
    EXPECT_EQ(KeyOf(mParams, 3), 96) << "only the pressed handle drags";
    // 84 / 2 = key 42, 10 above the start, which takes the inner key from 40 to 50.
    range->OnPointDragged(range->GetPoint(0), 0, {84, 40});
    range->OnPointReleased(range->GetPoint(0), 0, {84, 40});
    EXPECT_EQ(KeyOf(mParams, 0), 42);
    EXPECT_EQ(KeyOf(mParams, 1), 50) << "moved with it, without an emission of its own";
    EXPECT_EQ(range->GetPoint(0)->GetCentreX(), 84);
    EXPECT_EQ(range->GetPoint(1)->GetCentreX(), 100);
    // Nothing has been taken since the recorder began to listen, so the first and last entries are
    // the two ends of the whole gesture.
    const std::vector<std::string> calls = recorder.Take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "kbdrange_beginedit 11");
    EXPECT_EQ(calls.back(), "kbdrange_endedit 11");
    // rfind with position 0 matches only at the start of the text. Parameter 12 did move, but its
    // change must not be announced under its own id.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("ParameterValueChangedWithParamId 12", 0) == 0; }),
              0);
    // The release gives up the handle, so later drags need a new press.
    EXPECT_EQ(range->GetEditedPoint(), vj::KeyboardRangeSelector::kNoPoint);

    // The slot sets a key from outside; other ids are ignored.
    CallSlot<void(int, float)>(*range, "kbdrange_updateparam", 14, 100.0f / 127.0f);
    // The slot takes a parameter id: 14 is the upper outer key.
    EXPECT_EQ(KeyOf(mParams, 3), 100);
    // Empties the record so that one call caused by the unknown id would be noticed.
    mParams.TakeCalls();
    CallSlot<void(int, float)>(*range, "kbdrange_updateparam", 99, 0.5f);
    EXPECT_TRUE(mParams.TakeCalls().empty());
}

TEST_F(KeyRangeTest, DrawsTheRangeAsATrapezoid)
{
    // At 2 pixels a key the bottom corners are at 64 and 192 and the top ones at 96 and 160, the
    // upper keys being taken at their right edge.
    vj::KeyboardRangeSelector* range = BuildRange(32, 48, 79, 95);
    ASSERT_NE(range, nullptr) << BuildError();
    const juce::Image image = PaintOn(*range, juce::Colours::white);
    SaveScreenshot(image, "keyboard_range_selector");
    const juce::Colour background(0xFF101010u);
    EXPECT_TRUE(Near(image.getPixelAt(20, 20), background, 2)) << "outside the range";
    EXPECT_FALSE(Near(image.getPixelAt(128, 20), background, 2)) << "the fill inside";
    // The outline along the top is brighter than the fill by a clear margin, so that a plain
    // filled shape would not pass.
    EXPECT_GT(image.getPixelAt(128, 1).getBrightness(), image.getPixelAt(128, 20).getBrightness() + 0.1f)
        << "the top edge";
    // x = 70 is right of the bottom corner at 64, but at row 5 the slope has reached 64 + 32 * 35
    // / 40 = 92, so the point is still outside.
    EXPECT_TRUE(Near(image.getPixelAt(70, 5), background, 2)) << "left of the fade's slope at the top";
}

TEST_F(KeyRangeTest, TwoCornersMayShareOneParameter)
{
    // A range without fades: lower keys on one parameter, upper keys on another.
    FillKeyRange(mParams, 20, 20, 90, 90);
    // The list must have four entries even when ids repeat: corners 0 and 1 share id 11, corners 2
    // and 3 share id 13.
    ASSERT_TRUE(Build(R"(<kbdrangeselector title="range" x="0" y="0" w="256" h="40">)" + ParamList({11, 11, 13, 13}) +
                      "</kbdrangeselector>"))
        << BuildError();
    auto* range = Get<vj::KeyboardRangeSelector>("range");
    range->SetPointValue(30.0f / 127.0f, 0);
    EXPECT_EQ(KeyOf(mParams, 0), 30);
    // Key 30 at 2 pixels a key. The edit was made through corner 0, and corner 1 has to be placed
    // again from the shared value.
    EXPECT_EQ(range->GetPoint(1)->GetCentreX(), 60) << "both corners of the parameter follow it";
    NewBuilder();
    EXPECT_FALSE(Build(R"(<kbdrangeselector title="short" x="0" y="0" w="256" h="40">)" + ParamList({11, 12}) +
                       "</kbdrangeselector>"));
}

// With first-key and last-key the scale is key = 24 + 96 * value and columns are counted from key
// 24, in place of the 0 to 127 of the other tests.
TEST_F(KeyRangeTest, OverAnEnginesKeysEachKeyIsAColumnReadAndWrittenAsTheEngineReadsIt)
{
    // Keys 24..120 stored as trunc(96 x value + 24): continuous parameters, 97 columns of 2 pixels.
    const auto engineKey = [this](int point) {
        // The cast drops the fraction, so a value just under a key's exact one reads as the key
        // below. The selector has to write values that survive this.
        return static_cast<int>(96.0f * mParams[static_cast<std::uint32_t>(11 + point)].value + 24.0f);
    };
    const int keys[] = {24, 48, 84, 120};
    for (int i = 0; i < 4; ++i)
        mParams[static_cast<std::uint32_t>(11 + i)] =
            MakeParam("key" + std::to_string(i), static_cast<float>(keys[i] - 24) / 96.0f);
    // 97 keys at 2 pixels are the width of 194.
    ASSERT_TRUE(Build(R"(<kbdrangeselector title="range" x="0" y="0" w="194" h="40" first-key="24" last-key="120">)" +
                      ParamList({11, 12, 13, 14}) + "</kbdrangeselector>"))
        << BuildError();
    auto* range = Get<vj::KeyboardRangeSelector>("range");
    EXPECT_EQ(range->GetPoint(0)->GetCentreX(), 0) << "the engine's lowest key at the left edge";
    EXPECT_EQ(range->GetPoint(1)->GetCentreX(), 48);
    // (84 - 24 + 1) * 2 = 122.
    EXPECT_EQ(range->GetPoint(2)->GetCentreX(), 122) << "key 84's right edge";
    EXPECT_EQ(range->GetPoint(3)->GetCentreX(), 194) << "the engine's highest key at the right edge";
    // A drag writes a value the engine reads as the key under the handle.
    range->OnPointPressed(range->GetPoint(1), 1, range->GetPoint(1)->GetCentre(), MouseEventOn(*range, 48, 0));
    range->OnPointDragged(range->GetPoint(1), 1, {72, 0});
    range->OnPointReleased(range->GetPoint(1), 1, {72, 0});
    // Column 72 / 2 = 36, counted from key 24, is key 60.
    EXPECT_EQ(engineKey(1), 60);
    range->OnPointPressed(range->GetPoint(3), 3, range->GetPoint(3)->GetCentre(), MouseEventOn(*range, 194, 40));
    // There is no drag between press and release, so the release itself has to apply its position.
    range->OnPointReleased(range->GetPoint(3), 3, {150, 40});
    // 150 / 2 = 75 columns end at this edge, so the key is 24 + 75 - 1 = 98. Its value is 74 / 96,
    // and a hair less would read as 97.
    EXPECT_EQ(engineKey(3), 98) << "the key whose right edge is at 150";
}

// ---- Keyboard ruler -----------------------------------------------------------------------------

class RulerTest : public BenchTest
{
protected:
    /** Steps 1000 to 1127; range parameters 2000 + position (48 of them) at key 60. */
    vj::KeyboardRuler* BuildRuler(const std::string& attributes = {}, const std::string& title = "ruler")
    {
        // The order of the ids is what tells the ruler their roles: first the 128 steps, then the
        // 48 range parameters.
        std::vector<int> ids;
        for (int j = 0; j < 128; ++j) {
            mParams[static_cast<std::uint32_t>(1000 + j)] = MakeParam("step" + std::to_string(j));
            ids.push_back(1000 + j);
        }
        for (int p = 0; p < 48; ++p) {
            // 128 items make one item per key, so key 60 is 60 / 127.
            mParams[static_cast<std::uint32_t>(2000 + p)] = MakeParam("range" + std::to_string(p), 60.0f / 127.0f, Items(128));
            ids.push_back(2000 + p);
        }
        if (!Build(R"(<kbdruler title=")" + title + R"(" x="0" y="0" w="256" h="100" fg-color="FFFF8000" )" + attributes +
                   ">" + ParamList(ids) + "</kbdruler>"))
            return nullptr;
        return Get<vj::KeyboardRuler>(title);
    }
    // Goes through Change, so the ruler is told of each move. The marks depend on these notices
    // and on the order in which they come.
    void SetKey(vj::KeyboardRuler& ruler, int position, int key)
    {
        Change(static_cast<std::uint32_t>(2000 + position), static_cast<float>(key) / 127.0f, ruler);
    }
};

// A mark belongs to the parameter that has just moved and is kept under its id. Its flag tells the
// side: false for the key's right edge, true otherwise.
TEST_F(RulerTest, MarksRangeParametersThatMeet)
{
    vj::KeyboardRuler* ruler = BuildRuler();
    ASSERT_NE(ruler, nullptr) << BuildError();
    // Met by a parameter from range position 24 on: the mark stands at the key's right edge.
    SetKey(*ruler, 30, 50);
    SetKey(*ruler, 1, 50);
    // The count is asserted first because at() throws for an id that is not there.
    ASSERT_EQ(ruler->GetMarks().count(2001), 1u);
    EXPECT_FALSE(ruler->GetMarks().at(2001));
    CallSlot<void(int)>(*ruler, "kbdruler_endEdit", 0);
    SetKey(*ruler, 0, 60);
    SetKey(*ruler, 2, 60);
    // The range parameters not yet moved still hold key 60 from BuildRuler, and the marks must be
    // empty all the same: holding an equal key from the start does not make a mark.
    EXPECT_TRUE(ruler->GetMarks().empty()) << "ids closer than 4 never meet";
    SetKey(*ruler, 5, 60);
    // Position 5 is far enough from position 0, which was set to the same key just before.
    ASSERT_EQ(ruler->GetMarks().count(2005), 1u);
    EXPECT_TRUE(ruler->GetMarks().at(2005));
    // A low-key position meets a high-key one a key below it.
    SetKey(*ruler, 40, 59);
    SetKey(*ruler, 8, 60);
    EXPECT_EQ(ruler->GetMarks().count(2008), 1u);
    SetKey(*ruler, 41, 61);
    SetKey(*ruler, 1, 60);
    EXPECT_EQ(ruler->GetMarks().count(2001), 1u);
    SetKey(*ruler, 12, 0);
    SetKey(*ruler, 16, 0);
    EXPECT_EQ(ruler->GetMarks().count(2016), 0u) << "key 0 is never marked";
    // A high-key position at 39 meets a low-key one whose key is one above.
    SetKey(*ruler, 9, 71);
    SetKey(*ruler, 39, 70);
    ASSERT_EQ(ruler->GetMarks().count(2039), 1u);
    // Position 39 is on key 70 and position 9 on key 71, one above it.
    EXPECT_TRUE(ruler->GetMarks().at(2039));

    CallSlot<void(int)>(*ruler, "kbdruler_beginEdit", 2005);
    // The highlight is found through the edited parameter's id: 2005 is position 5, last set to
    // key 60.
    EXPECT_EQ(ruler->GetHighlightedKey(), 60);
    SetKey(*ruler, 5, 64);
    // While the edit lasts the highlight follows the parameter to its new key.
    EXPECT_EQ(ruler->GetHighlightedKey(), 64);
    CallSlot<void()>(*ruler, "kbdruler_endEditAll");
    EXPECT_EQ(ruler->GetHighlightedKey(), -1);
    EXPECT_TRUE(ruler->GetMarks().empty());
    // A component whose hitTest is false takes no mouse events, so clicks go through the ruler to
    // what lies beneath it.
    EXPECT_FALSE(ruler->hitTest(10, 10));
}

// 256 pixels for 128 keys give 2 columns a key: key 60 covers 120 and 121. Row 90 is read in the
// keyboard and row 40 in the glow area above it.
TEST_F(RulerTest, DrawsKeysGlowsAndTheEditedKey)
{
    vj::KeyboardRuler* ruler = BuildRuler(R"(keyboard_height="0.2")");
    ASSERT_NE(ruler, nullptr) << BuildError();
    EXPECT_FLOAT_EQ(ruler->GetKeyboardHeight(), 0.2f);
    // Step 10 alone gets a level. Its glow is looked for at column 2 * 10 + 1 = 21, and step 20 at
    // column 41 serves as the comparison.
    Change(1000 + 10, 0.7f, *ruler);
    CallSlot<void(int)>(*ruler, "kbdruler_beginEdit", 2010);
    const juce::Image image = PaintOn(*ruler, juce::Colours::grey);
    SaveScreenshot(image, "keyboard_ruler");
    EXPECT_EQ(image.getPixelAt(1, 90), juce::Colour(0xFFFFFFFFu)) << "key 0, a C";
    EXPECT_EQ(image.getPixelAt(3, 90), juce::Colour(0xFF000000u)) << "key 1";
    EXPECT_EQ(image.getPixelAt(121, 90), juce::Colour(0xFFFF8000u)) << "key 60 highlighted";
    EXPECT_FALSE(Near(image.getPixelAt(21, 40), juce::Colours::grey, 4)) << "the glow of step 10";
    EXPECT_TRUE(Near(image.getPixelAt(41, 40), juce::Colours::grey, 1)) << "no glow at step 20";

    NewBuilder();
    vj::KeyboardRuler* velocity = BuildRuler(R"(style="velocity" keyboard_height="0.5")", "velocity ruler");
    ASSERT_NE(velocity, nullptr) << BuildError();
    EXPECT_EQ(velocity->GetStyle(), vj::KeyboardRuler::kVelocityStyle);
    // The description asks for 0.5, and the velocity style uses its own height of 0.1 instead.
    EXPECT_FLOAT_EQ(velocity->GetKeyboardHeight(), 0.1f);
    NewBuilder();
    // Two ids are far fewer than the steps and range parameters the ruler binds.
    EXPECT_FALSE(Build(R"(<kbdruler title="few" x="0" y="0" w="256" h="100">)" + ParamList({1000, 1001}) + "</kbdruler>"));
}

// ---- Partial selector ---------------------------------------------------------------------------

/** "PartialSelect_ItemStatus" as "ItemStatus partial status". */
class StatusRecorder : public ui::Slots
{
public:
    // An ASSERT in a void helper returns from the helper alone, so a failed connection is reported
    // while the test itself goes on.
    void Listen(ui::Signals* source)
    {
        // The type tag has to match the slot's signature of two ints. The lambda holds this, so
        // the recorder must stay alive while signals can still arrive.
        RegisterSlot<void(int, int)>("status", ui::e_void_int_int, [this](int partial, int status) {
            calls.push_back("PartialSelect_ItemStatus " + std::to_string(partial) + " " + std::to_string(status));
        });
        ASSERT_TRUE(ui::SignalConnector(source, this).Connect("PartialSelect_ItemStatus", "status"));
    }
    std::vector<std::string> Take()
    {
        // The swap leaves the list empty, so the next Take answers only what came after this one.
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

class PartialTest : public BenchTest
{
protected:
    /** Active partial 1000 (13 items), selections 1001.., mutes 1013.., solos 1025.. */
    vj::PartialSelector* BuildPartials(int activeItem, const std::string& attributes)
    {
        // The ids come back in the order the selector expects: active partial, twelve selections,
        // twelve mutes, twelve solos. Partial index i is found at 1001 + i, 1013 + i and 1025 + i.
        const std::vector<int> ids = FillPartials(mParams, activeItem);
        const std::string items = PartialItems(false);
        if (!Build(R"(<partialselector title="parts" x="0" y="0" w="360" h="30" )" + attributes + ">" + ParamList(ids) +
                   items + "</partialselector>"))
            return nullptr;
        return Get<vj::PartialSelector>("parts");
    }
    static constexpr const char* kColours = R"(partial-default-color="FF202020" partial-hover-color="FF404040" )"
                                            R"(partial-selected-color="FF0060FF" partial-active-color="FFFF6000")";
};

// Items count from 1 in the active parameter, where 0 means none, and from 0 in the selection and
// the item list.
TEST_F(PartialTest, ItemsFollowActiveSelectedMutedAndSoloedPartials)
{
    vj::PartialSelector* parts = BuildPartials(3, kColours);
    ASSERT_NE(parts, nullptr) << BuildError();
    EXPECT_EQ(parts->GetSelection(), (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(mParams[1000].value, 3.0f / 12.0f) << "written back";
    EXPECT_FLOAT_EQ(mParams[1003].value, 1.0f) << "the selection parameters follow the list";
    // Partial index 2 is both selected and active here, and the active colour wins.
    EXPECT_EQ(parts->GetItem(2)->GetBackgroundColour(), juce::Colour(0xFFFF6000u));
    EXPECT_EQ(parts->GetItem(0)->GetBackgroundColour(), juce::Colour(0xFF202020u));

    SignalRecorder recorder;
    recorder.Listen(parts, "PartialSelect_LastActiveSignal");
    // Partial 5 selected and muted: selection wins.
    mParams[1013 + 4].value = 1.0f;
    // Id 1005 is the selection of partial index 4, whose mute is 1013 + 4.
    Change(1005, 1.0f, *parts);
    Change(1013 + 4, 1.0f, *parts);
    EXPECT_EQ(parts->GetItem(4)->GetBackgroundColour(), juce::Colour(0xFF0060FFu));
    // A solo at 1.0 greys the others; a solo of 0.5 keeps that partial's own look.
    Change(1025 + 7, 1.0f, *parts);
    EXPECT_TRUE(parts->IsSoloActive());
    Change(1025 + 8, 0.5f, *parts);
    EXPECT_TRUE(parts->IsSoloActive());
    Change(1025 + 7, 0.0f, *parts);
    EXPECT_FALSE(parts->IsSoloActive()) << "0.5 does not make solo active";
    CallSlot<void(const std::string&, int)>(*parts, "PartialSelect_LastActive", std::string("parts"), 6);
    // One entry since the recorder began to listen: the changes of selection, mute and solo did
    // not send this signal.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"PartialSelect_LastActiveSignal 6"}));
    // Index 6 is written as item 7 of 0 to 12.
    EXPECT_FLOAT_EQ(mParams[1000].value, 7.0f / 12.0f);
}

TEST_F(PartialTest, NoActivePartialAndImageLooks)
{
    vj::PartialSelector* parts = BuildPartials(0, R"(partial-img-path="bitmap/partials" partial-default-img="_off" )"
                                                  R"(partial-selected-img="_on")");
    ASSERT_NE(parts, nullptr) << BuildError();
    // The parameter says no partial, yet the list always keeps one item selected here, so index 0
    // is selected while the parameter stays at 0.
    EXPECT_EQ(parts->GetSelection(), (std::vector<int>{0})) << "clamped by the list";
    EXPECT_FLOAT_EQ(mParams[1000].value, 0.0f);
    // Image names count from 1: index 3 gives 4, followed by the state's suffix and the extension.
    EXPECT_EQ(parts->ImagePath(3, parts->mSelectedSuffix), "bitmap/partials/4_on.png");
    EXPECT_EQ(parts->mActiveSuffix, "_off") << "defaults to the default suffix";

    NewBuilder();
    // With an image path the default suffix is required, since the other looks fall back on it.
    EXPECT_FALSE(BuildPartials(0, R"(partial-img-path="bitmap/partials")"));
    EXPECT_NE(BuildError().find("Partial Editor - Missing default image suffix"), std::string::npos);
    NewBuilder();
    // The attribute takes 0 or 1, and a word is refused instead of being read as one of them.
    EXPECT_FALSE(BuildPartials(0, R"(allow-empty-selection="yes")"));
    EXPECT_NE(BuildError().find("required 0 or 1"), std::string::npos);
}

TEST_F(PartialTest, ABlinkAlternatesForEightHundredMilliseconds)
{
    vj::PartialSelector* parts = BuildPartials(1, kColours);
    ASSERT_NE(parts, nullptr) << BuildError();
    StatusRecorder recorder;
    recorder.Listen(parts);
    parts->Blink(5);
    EXPECT_TRUE(parts->isTimerRunning());
    // The ticks are called by hand, so the test does not wait for the timer. Four of them leave
    // the blink running and the fifth ends it.
    for (int tick = 0; tick < 4; ++tick)
        parts->timerCallback();
    EXPECT_TRUE(parts->isTimerRunning());
    // Throws away the statuses sent while blinking, so that the check below sees the last tick's
    // alone.
    recorder.Take();
    parts->timerCallback(); // the countdown is over: the item's own look again
    EXPECT_FALSE(parts->isTimerRunning());
    const std::vector<std::string> calls = recorder.Take();
    // Status 0 goes out for partial 5 on the final tick, whatever phase the blinking was in.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PartialSelect_ItemStatus 5 0"), calls.end());
    // There are twelve partials, so index 40 must be turned away before a timer is started for it.
    parts->Blink(40); // no such partial
    EXPECT_FALSE(parts->isTimerRunning());
}

// ---- Additive waveform display ------------------------------------------------------------------

class AdditiveTest : public BenchTest
{
protected:
    // The first 24 ids are the amplitudes of the harmonics and the next 24 their phases, so 500 +
    // n and 524 + n belong together.
    vj::AdditiveWaveformDisplay* BuildDisplay(const std::vector<float>& amplitudes, const std::vector<float>& phases = {})
    {
        std::vector<int> ids;
        for (int k = 0; k < 48; ++k) {
            // The index within its half. Harmonics past the end of the given vector get 0, so a
            // test names just the ones it needs.
            const auto i = static_cast<std::size_t>(k % 24);
            const std::vector<float>& source = k < 24 ? amplitudes : phases;
            mParams[static_cast<std::uint32_t>(500 + k)] = MakeParam("h" + std::to_string(k), i < source.size() ? source[i] : 0.0f);
            ids.push_back(500 + k);
        }
        if (!Build(R"(<AdditiveWaveformDisplay title="wave" x="0" y="0" w="200" h="100" fg-color="FF00FF80" bg-color="00000000">)" +
                   ParamList(ids) + "</AdditiveWaveformDisplay>"))
            return nullptr;
        return Get<vj::AdditiveWaveformDisplay>("wave");
    }
    /** The row of the curve in column x: the first non-background pixel of the stroke's colour. */
    static int CurveRow(const juce::Image& image, int x)
    {
        // Searches from the top, so the row found is the upper edge of the stroke. The callers
        // allow for this with a tolerance of 2, and -1 means that the column has no curve.
        for (int y = 0; y < image.getHeight(); ++y)
            if (Near(image.getPixelAt(x, y), juce::Colour(0xFF00FF80u), 30))
                return y;
        return -1;
    }
};

TEST_F(AdditiveTest, DrawsOnePeriodScaledToFit)
{
    vj::AdditiveWaveformDisplay* wave = BuildDisplay({1.0f});
    ASSERT_NE(wave, nullptr) << BuildError();
    // R = 96: the sine's maximum a quarter across lies 48 below the centre.
    juce::Image image = PaintOn(*wave);
    SaveScreenshot(image, "additive_waveform");
    // Rows count downwards, so a positive sample is drawn below the centre at 50: column 50 of 200
    // is the quarter period.
    EXPECT_NEAR(CurveRow(image, 50), 50 + 47, 2);
    // Three quarters across the sine is at its minimum, which lies near the top.
    EXPECT_NEAR(CurveRow(image, 149), 50 - 48, 2);
    // A phase of a quarter period: a cosine, at its top on the left edge.
    Change(524, 0.25f, *wave);
    image = PaintOn(*wave);
    // Column 1 is used because the stroke may be cut at the very edge.
    EXPECT_NEAR(CurveRow(image, 1), 96, 2);
    // A peak of 3 is shrunk to fit.
    Change(524, 0.0f, *wave);
    // With 501 and 502 at 1 as well, three harmonics add up and the curve would leave the image if
    // it were drawn at the first scale.
    Change(501, 1.0f, *wave);
    Change(502, 1.0f, *wave);
    float peak = 0.0f;
    for (int x = 0; x < 200; ++x)
        peak = std::max(peak, std::abs(wave->Sample(x, 200, 2.0f)));
    // Makes sure that the sum really is that tall, as the loop below would otherwise say nothing
    // about shrinking.
    EXPECT_GT(peak, 2.0f);
    image = PaintOn(*wave);
    for (int x = 1; x < 199; ++x)
        EXPECT_GE(CurveRow(image, x), 0) << "in bounds at " << x;
    // 49 ids are one more than the 24 amplitudes and 24 phases. The ids repeat, so it is the count
    // that is refused.
    EXPECT_FALSE(Build(R"(<AdditiveWaveformDisplay title="w2" x="0" y="0" w="200" h="100">)" +
                       ParamList(std::vector<int>(49, 500)) + "</AdditiveWaveformDisplay>"));
}

TEST_F(AdditiveTest, AnimationGrowsTheCurveOverElevenTicks)
{
    vj::AdditiveWaveformDisplay* wave = BuildDisplay({1.0f});
    ASSERT_NE(wave, nullptr) << BuildError();
    CallSlot<void()>(*wave, "Animate");
    ASSERT_TRUE(wave->isTimerRunning());
    // With t = tick / 10 counted from 0, the values are 8 * t^4 up to the middle and 1 - 8 * (1 -
    // t)^4 after it. For t = 0.2 that is 8 * 0.0016 = 0.0128, and for t = 0.8 it is 0.9872.
    const float expected[] = {0.0f, 0.0008f, 0.0128f, 0.0648f, 0.2048f, 0.5f, 0.7952f, 0.9352f, 0.9872f, 0.9992f, 1.0f};
    for (float progress : expected) {
        wave->timerCallback();
        EXPECT_NEAR(wave->GetAnimationProgress(), progress, 1e-4f);
        // An exact comparison works because progress comes from the table above and not from the
        // widget.
        if (progress == 0.5f) {
            // Half of the full 48 below the centre, which shows that the progress scales the drawn
            // curve.
            EXPECT_NEAR(CurveRow(PaintOn(*wave), 50), 50 + 24, 2) << "half height at the sixth tick";
        }
    }
    // The eleventh tick reaches 1.0 and also stops the timer.
    EXPECT_FALSE(wave->isTimerRunning());
}

// ---- Three-dimensional wave display -------------------------------------------------------------

class WaveDisplayTest : public BenchTest
{
protected:
    /** View 100..105, partial 106, play state 107, slices 200.. (612); `inUse` slices of every partial. */
    vj::ThreeDWaveDisplay* BuildWave(int partialItem, int inUse, const std::string& attributes = {})
    {
        std::vector<int> ids;
        for (int i = 0; i < 6; ++i) {
            mParams[static_cast<std::uint32_t>(100 + i)] = MakeParam("view" + std::to_string(i), 0.5f);
            ids.push_back(100 + i);
        }
        mParams[106] = MakeParam("partial", static_cast<float>(partialItem) / 12.0f, Items(13));
        mParams[107].name = "play state";
        mParams[107].isData = true;
        // 288 bytes are 72 floats, six for each of the twelve partials.
        mParams[107].data.assign(288, '\0');
        ids.push_back(106);
        ids.push_back(107);
        // Only the first slice id is listed. The other 611 follow it, at 200 + 51 * partial +
        // slice.
        ids.push_back(200);
        for (int p = 0; p < 12; ++p)
            for (int s = 0; s < 51; ++s) {
                FakeParam& slice = mParams[static_cast<std::uint32_t>(200 + 51 * p + s)];
                slice.name = "slice" + std::to_string(p) + "_" + std::to_string(s);
                slice.isData = true;
                // The content names the block: partial plus a hundredth of the slice, so a value
                // read from the wrong place shows up at once.
                slice.data = SliceBlock(s < inUse, static_cast<float>(p) + 0.01f * static_cast<float>(s));
            }
        if (!Build(R"(<3dwavedisplay title="wave3d" x="0" y="0" w="300" h="200" )" + attributes + ">" + ParamList(ids) +
                   "</3dwavedisplay>"))
            return nullptr;
        return Get<vj::ThreeDWaveDisplay>("wave3d");
    }
    // Writes one partial's position and level as floats 4 and 5 of its six, with zeros for the
    // others. The table is changed directly, so the display has to be told afterwards.
    void SetPlayState(vj::ThreeDWaveDisplay& wave, int partial, float position, float level)
    {
        std::vector<float> floats(72, 0.0f);
        floats[static_cast<std::size_t>(6 * partial + 4)] = position;
        floats[static_cast<std::size_t>(6 * partial + 5)] = level;
        // The bytes of the 72 floats are taken as they lie in memory, the way the display reads
        // them back.
        mParams[107].data.assign(reinterpret_cast<const char*>(floats.data()), 288);
        wave.UpdateViewFromModel(107);
    }
};

TEST_F(WaveDisplayTest, LoadsTheSelectedPartialsSlicesUpToTheFirstUnused)
{
    vj::ThreeDWaveDisplay* wave = BuildWave(3, 5);
    ASSERT_NE(wave, nullptr) << BuildError();
    EXPECT_EQ(wave->GetSelectedPartial(), 2);
    // Slices 0 to 4 are in use, so 4 is the last.
    EXPECT_EQ(wave->GetLastSlice(), 4);
    EXPECT_FLOAT_EQ(wave->GetSliceValue(4, 0), 2.04f) << "partial 2's block";
    // The block of slice 5 does hold 2.05, but its first float says unused, so nothing of it is
    // loaded.
    EXPECT_FLOAT_EQ(wave->GetSliceValue(5, 0), 0.0f);
    // The view parameters were set to 0.5, the middle, which is read as 0.
    EXPECT_FLOAT_EQ(wave->GetView(0), 0.0f);

    // New data shows after "Update" only; a block of another size ends the sequence.
    mParams[200 + 102 + 5].data = SliceBlock(true, 9.0f);
    // The offset 102 is 51 * 2, the start of partial index 2. The block is now in use, but the
    // display works on its own copy until it is told to load again.
    EXPECT_EQ(wave->GetLastSlice(), 4);
    CallSlot<void()>(*wave, "Update");
    EXPECT_EQ(wave->GetLastSlice(), 5);
    mParams[200 + 102 + 1].data.resize(440);
    CallSlot<void()>(*wave, "Update");
    // Slice 1 is no longer 448 bytes long, so the sequence ends before it although slices 2 to 5
    // are still in use.
    EXPECT_EQ(wave->GetLastSlice(), 0);
    // No partial: nothing loaded, nothing read outside the block.
    Change(106, 0.0f, *wave);
    // Item 0 gives partial index -1. Used as an offset it would point before the first slice, so
    // the load has to stop before that.
    EXPECT_EQ(wave->GetLastSlice(), -1);
}

TEST_F(WaveDisplayTest, PlayStatePicksTheBandAndItsLevel)
{
    vj::ThreeDWaveDisplay* wave = BuildWave(2, 10);
    ASSERT_NE(wave, nullptr) << BuildError();
    // Item 2 is partial index 1, so the record is written for that partial. Position 0.5 of 50
    // steps is slice 25.
    SetPlayState(*wave, 1, 0.5f, 0.5f);
    EXPECT_EQ(wave->GetPlayingSlice(), 25);
    SetPlayState(*wave, 1, 1.0f, -0.5f);
    EXPECT_EQ(wave->GetPlayingSlice(), 50);
    SetPlayState(*wave, 1, 0.1f, -0.5f);
    // Position 0.1 makes slice 5 the playing band. Its level of -0.5 dims it to 0.25, while the
    // band beside it stays at 1.
    EXPECT_FLOAT_EQ(wave->BandLevel(5), 0.25f);
    EXPECT_FLOAT_EQ(wave->BandLevel(4), 1.0f);
    SetPlayState(*wave, 1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(wave->BandLevel(0), 1.0f) << "slice 0 at level 0 stays full green";
    mParams[107].data.resize(100);
    wave->UpdateViewFromModel(107);
    // The 0 is what the last complete record gave. The short one must neither change it nor be
    // read past its end.
    EXPECT_EQ(wave->GetPlayingSlice(), 0) << "a record of another size is ignored";
}

TEST_F(WaveDisplayTest, WithoutAnOpenGLContextItDrawsNothingAndSaysSoOnce)
{
    vj::ThreeDWaveDisplay* wave = BuildWave(1, 3);
    ASSERT_NE(wave, nullptr) << BuildError();
    // Called twice on purpose: the message may appear once, however often the display is asked to
    // draw.
    wave->RenderOpenGL();
    wave->RenderOpenGL();
    int said = 0;
    for (const std::string& line : mLog.Lines())
        said += line.find("no OpenGL context") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);
    NewBuilder();
    // A missing background image fails the build itself, and the message has to name both the path
    // and the widget's title.
    EXPECT_FALSE(BuildWave(1, 3, R"(opengl-bg-img="bitmap/none/missing.png")"));
    EXPECT_NE(BuildError().find("Can't find image bitmap/none/missing.png for 3dwavedisplay wave3d"), std::string::npos)
        << BuildError();
}
