// A choice box under Xvfb while the wall clock steps (a suspend, a clock correction): which
// clicks open its list stays the same. The mouse events keep the display server's own times; the
// process's wall clock is a clock the test sets. Skipped without a display.

#include <chrono>

#include "jucevelmoralib/widgets/DisplayInputTest.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"
#include "platform/Platform.h"

using namespace OnDisplay;
using vj::Combobox;

namespace {

/** The system's clocks with the wall clock stepped by `step`. */
class SteppedWallClock : public Platform::Clock
{
public:
    std::chrono::milliseconds step{0};

    std::int64_t SystemTime100ns() override
    {
        using namespace std::chrono;
        return duration_cast<nanoseconds>(system_clock::now().time_since_epoch() + step).count() / 100;
    }
    double SteadyMilliseconds() override
    {
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace

class ComboBoxClockStepsOnDisplay : public DisplayInputTest
{
protected:
    void SetUp() override
    {
        DisplayInputTest::SetUp();
        Platform::SetClock(&mClock);
    }
    void TearDown() override { Platform::SetClock(nullptr); }

    /** Clicks the box and waits for its list; whether it opened. */
    bool ClickOpens(Combobox& combo)
    {
        // A person's next click comes tens of milliseconds after a list closed at the soonest, and
        // the events' times are whole milliseconds: this wait is a time, part of the input.
        Pump(30);
        Click(At(combo, 70, 12));
        return PumpUntil([&] { return combo.IsPopupShowing(); }) && OpenedMenu(*mRoot) != nullptr;
    }
    /** Closes the list through the toolkit and waits for its answer. */
    bool Dismiss(Combobox& combo)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        return PumpUntil([&] { return !combo.IsPopupShowing(); }) && MenuClosed(*mRoot);
    }

    SteppedWallClock mClock;
};

TEST_F(ComboBoxClockStepsOnDisplay, ClicksOpenTheListAndAHeldPressClosesItWhateverTheWallClockDoes)
{
    mParams[3] = MakeParam("Wave", 0.0f, {"Sawtooth", "Square", "Triangle"});
    Show(R"(<combobox title="c" x="240" y="20" w="140" h="24" param="3" bg-color="FF303540" text-color="FFFFFFFF"/>)");
    Combobox* combo = Get<Combobox>("c");
    ASSERT_NE(combo, nullptr);
    const auto window = reinterpret_cast<unsigned long>(mRoot->getPeer()->getNativeHandle());

    using std::chrono::seconds;
    for (const seconds step : {seconds(3600), seconds(8), seconds(-3600)}) {
        SCOPED_TRACE(testing::Message() << "wall clock stepped by " << step.count() << " s");
        mClock.step = step;
        // A click opens the list, a click on its last item chooses and closes it.
        ASSERT_TRUE(ClickOpens(*combo));
        const juce::Rectangle<int> area = OpenedMenu(*mRoot)->getScreenBounds();
        Click({area.getCentreX(), area.getBottom() - 12});
        ASSERT_TRUE(PumpUntil([&] { return !combo->IsPopupShowing(); }));
        EXPECT_EQ(combo->GetText(), "Triangle");
        Change(3, 0.0f, *combo);

        // The next click opens it again at once, and after a dismissal too.
        EXPECT_TRUE(ClickOpens(*combo)) << "a click just after a choice";
        ASSERT_TRUE(Dismiss(*combo));
        EXPECT_TRUE(ClickOpens(*combo)) << "a click just after a dismissal";

        // A press on the box while the list shows, held back as a click-to-focus window manager
        // holds it while the list closes, then handed on: it closed the list and does not open it.
        Move(At(*combo, 70, 12));
        {
            XTestInput::HeldPress held(window);
            XTestInput::Button(1, true);
            ASSERT_TRUE(held.Held());
            // A window manager holds the press for a while before the list closes: this wait is
            // a time, part of the input.
            Pump(30);
            ASSERT_TRUE(Dismiss(*combo));
            held.Replay();
        }
        Settle();
        EXPECT_FALSE(combo->IsPopupShowing()) << "the held press reopened the list";
        Release();
        if (combo->IsPopupShowing()) {
            ASSERT_TRUE(Dismiss(*combo));
        }

        // And the next click opens it.
        EXPECT_TRUE(ClickOpens(*combo)) << "a click after the held press";
        ASSERT_TRUE(Dismiss(*combo));
    }
    mClock.step = seconds(0);
}
