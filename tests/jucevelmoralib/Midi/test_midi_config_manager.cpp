// MIDI CC assignments: assigning and removing, selection of configurations, the takeover rules,
// and the audio thread's copy of the governing assignments.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "jucevelmoralib/src/Midi/MidiConfigManager.h"
#include "processor/RealTimeProbe.h"

using namespace Velmora::JuceVelmoraLib;

namespace {

MidiAssignmentConfig Named(const std::string& name)
{
    MidiAssignmentConfig config;
    config.SetName(name);
    return config;
}

struct TakeoverStep
{
    float mValue;    ///< the parameter's value handed in
    float mTarget;   ///< what the controller asks for
    bool mApplied;   ///< expected result
    float mExpected; ///< expected value out
};

// Plays the steps in order as messages of controller 7, channel 0. The takeover state stays in the
// manager between steps, so each result depends on the steps before it.
void RunSteps(MidiConfigManager& manager, std::int32_t mode, std::initializer_list<TakeoverStep> steps)
{
    int step = 0;
    for (const TakeoverStep& s : steps)
    {
        // The value comes from the table, not from the previous result, so a step can stand for a
        // parameter changed by other means. Where a message is not applied, the expected value
        // equals the one handed in.
        float value = s.mValue;
        EXPECT_EQ(manager.ComputeValueFromCC(7, 0, mode, s.mTarget, value), s.mApplied) << "step " << step;
        EXPECT_NEAR(value, s.mExpected, 1e-5f) << "step " << step;
        ++step;
    }
}

} // namespace

TEST(MidiConfigManager, AssigningWithoutConfigurationsCreatesTheCurrentDefaultOne)
{
    MidiConfigManager manager;
    ASSERT_TRUE(manager.SetMIDICCAssigned(42, 7, 3));
    EXPECT_EQ(manager.GetMidiConfigNames(), std::vector<std::string>{"Default"}) << "a name the menu can show";
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Default");
    // The parameter id, the bounds and the relative flag start at values other than the expected
    // ones, so a lookup that writes nothing fails the test.
    std::int32_t paramId = 0, takeover = -1;
    float min = -1.0f, max = -1.0f;
    bool relative = true;
    manager.GetAssignment(7, 3, paramId, min, max, relative, takeover, true);
    EXPECT_EQ(paramId, 42);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 1.0f);
    EXPECT_FALSE(relative);
    EXPECT_EQ(takeover, kTakeoverNone);
    // A controller without an assignment must overwrite the 42 left from the lookup above with -1.
    manager.GetAssignment(8, 3, paramId, min, max, relative, takeover, true);
    EXPECT_EQ(paramId, -1);
}

// An assignment (or a relative flag) with no current configuration makes a new named one current;
// it never takes the place of a configuration the user has.
TEST(MidiConfigManager, AFirstConfigurationNeverReplacesAnother)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> existing;
        std::string current; ///< selected before; it names no configuration
        bool relative;       ///< the change is a relative flag, not an assignment
        std::string made;
    };
    // New names count up past those taken: with "Default" and "Default (2)" present the next is
    // "Default (3)". In the last case "Default" is still free, so it is used without a number.
    const Case cases[] = {
        {"none, assignment", {}, "", false, "Default"},
        {"none, relative flag", {}, "", true, "Default"},
        {"an unknown default", {"Default", "Default (2)"}, "", false, "Default (3)"},
        {"the current one removed from the end", {"A"}, "B", false, "Default"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MidiConfigManager manager;
        for (const std::string& name : c.existing)
        {
            MidiAssignmentConfig config = Named(name);
            // Parameter 77 marks each existing configuration, so the checks at the end can tell
            // whether it was replaced or altered.
            config.Assign(1, 0, 77);
            manager.SetMidiConfig(name, config);
        }
        if (!c.current.empty())
        {
            manager.SetMidiConfig(c.current, Named(c.current));
            manager.SetCurrentMidiConfig(c.current);
            // The deleted configuration is the last in the list, so no other takes its place and
            // the current name goes on naming nothing.
            manager.DeleteMidiConfig(c.current);
            ASSERT_EQ(manager.GetCurrentMidiConfigName(), c.current);
        }
        if (c.relative)
            manager.SetMIDICCRelative(true, 20, 2);
        else
            ASSERT_TRUE(manager.SetMIDICCAssigned(9, 20, 2));
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.made);
        EXPECT_EQ(manager.GetMidiConfigNb(), static_cast<int>(c.existing.size()) + 1);
        // A relative flag alone leaves the controller without a parameter, hence -1.
        EXPECT_EQ(manager.GetCurrentMidiConfig().GetAssignedParamId(20, 2), c.relative ? -1 : 9);
        EXPECT_EQ(manager.IsMIDICCRelative(20, 2), c.relative);
        for (const std::string& name : c.existing)
        {
            EXPECT_EQ(manager.GetMidiConfig(name).GetAssignedParamId(1, 0), 77) << name;
            EXPECT_EQ(manager.GetMidiConfig(name).GetAssignedParamId(20, 2), -1) << name;
        }
    }
}

TEST(MidiConfigManager, ParameterWithTwoControllersLosesThemInScanOrder)
{
    MidiConfigManager manager;
    manager.SetMIDICCAssigned(42, 0, 1);
    manager.SetMIDICCAssigned(42, 5, 0);
    int controller = 0, channel = 0;
    // Channels are scanned before controllers: controller 5 on channel 0 is found ahead of
    // controller 0 on channel 1, although the latter was assigned first.
    manager.GetMIDICCAssignedToParam(42, controller, channel);
    EXPECT_EQ(controller, 5);
    EXPECT_EQ(channel, 0);

    // Controller -1 removes the first assignment found for the parameter. The channel passed does
    // not narrow the search: the second call drops the one on channel 1 while passing 0, and the
    // third finds nothing and returns false.
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, -1, 0));
    manager.GetMIDICCAssignedToParam(42, controller, channel);
    EXPECT_EQ(controller, 0);
    EXPECT_EQ(channel, 1);
    EXPECT_TRUE(manager.SetMIDICCAssigned(42, -1, 0));
    EXPECT_FALSE(manager.SetMIDICCAssigned(42, -1, 0));
    manager.GetMIDICCAssignedToParam(42, controller, channel);
    EXPECT_EQ(controller, -1);
}

TEST(MidiConfigManager, ParameterControllerFollowsEveryChangeOfTheCurrentConfiguration)
{
    MidiConfigManager manager;
    MidiAssignmentConfig a = Named("A");
    a.Assign(10, 0, 7);
    MidiAssignmentConfig b = Named("B");
    b.Assign(3, 2, 7);
    b.Assign(4, 2, 8);
    manager.SetMidiConfig("A", a);
    manager.SetMidiConfig("B", b);
    MidiAssignmentConfig a2 = Named("A");
    a2.Assign(99, 15, 7);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int paramId, controller, channel;
    };
    // The rows run in order on one manager, and a row with an empty change queries the state the
    // previous row left. After "assigned in place" parameter 7 has two controllers, 1 on channel 0
    // and 99 on channel 15; the lower channel wins until "removed" takes it away and 99 shows
    // again. Asking for parameter -1 finds the first unassigned slot.
    const Step steps[] = {
        {"A selected", [&] { manager.SetCurrentMidiConfig("A"); }, 7, 10, 0},
        {"A has no 8", [] {}, 8, -1, -1},
        {"B selected", [&] { manager.SetCurrentMidiConfig("B"); }, 8, 4, 2},
        {"B's first for 7", [] {}, 7, 3, 2},
        {"A replaced", [&] { manager.SetCurrentMidiConfig("A"); manager.SetMidiConfig("A", a2); }, 7, 99, 15},
        {"assigned in place", [&] { manager.SetMIDICCAssigned(7, 1, 0); }, 7, 1, 0},
        {"removed", [&] { manager.SetMIDICCAssigned(7, -1, 0); }, 7, 99, 15},
        {"first free controller", [] {}, -1, 0, 0},
        {"A deleted, B current", [&] { manager.DeleteMidiConfig("A"); }, 7, 3, 2},
        {"nothing selected", [&] { manager.SetCurrentMidiConfig("none"); }, 7, -1, -1},
    };
    for (const Step& step : steps) {
        step.change();
        // Starting at -2 tells a written "not found", which is -1, from outputs left untouched.
        int controller = -2, channel = -2;
        manager.GetMIDICCAssignedToParam(step.paramId, controller, channel);
        EXPECT_EQ(controller, step.controller) << step.what;
        EXPECT_EQ(channel, step.channel) << step.what;
    }
}

TEST(MidiConfigManager, RelativeFlagOfTheCurrentConfiguration)
{
    MidiConfigManager manager;
    manager.SetMidiConfig("A", Named("A"));
    manager.SetCurrentMidiConfig("A");
    manager.SetMIDICCAssigned(9, 20, 2);
    manager.SetMIDICCRelative(true, 20, 2);
    EXPECT_TRUE(manager.IsMIDICCRelative(20, 2));
    // A negative controller is answered with false here, whereas assigning to one below -1 throws.
    EXPECT_FALSE(manager.IsMIDICCRelative(-1, 2));
    std::int32_t paramId = 0, takeover = 0;
    float min = 0, max = 0;
    bool relative = false;
    manager.GetAssignment(20, 2, paramId, min, max, relative, takeover, true);
    EXPECT_EQ(paramId, 9);
    EXPECT_TRUE(relative);
}

TEST(MidiConfigManager, SelectingAndRemovingConfigurations)
{
    MidiConfigManager manager;
    for (const char* name : {"A", "B", "C"})
        manager.SetMidiConfig(name, Named(name));
    manager.SetCurrentMidiConfig("B");
    // Deleting the current configuration selects the one that moves into its place, here C.
    // Deleting C, the last, leaves its name selected but with no configuration behind it, so the
    // current configuration comes back with an empty name.
    manager.DeleteMidiConfig("B");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "C");
    manager.DeleteMidiConfig("C");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "C");
    EXPECT_EQ(manager.GetCurrentMidiConfig().GetName(), "");
    // Selecting an unknown name clears the selection, unlike the deletion above, which keeps the
    // old name.
    manager.SetCurrentMidiConfig("unknown");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "");

    const std::string longName(200, 'x');
    // Names are cut to 127 characters when stored, but a lookup does not cut its argument: the
    // 200-character name is not found, its first 127 characters are.
    manager.SetMidiConfig(longName, Named(longName));
    EXPECT_EQ(manager.GetMidiConfigNames().back(), std::string(127, 'x'));
    EXPECT_FALSE(manager.HasMidiConfig(longName));
    EXPECT_TRUE(manager.HasMidiConfig(std::string(127, 'x')));
}

TEST(MidiConfigManager, ControllerOutOfRangeIsRefusedAndChangesNothing)
{
    MidiConfigManager manager;
    EXPECT_THROW(manager.SetMIDICCAssigned(1, 130, 0), std::logic_error);
    // -1 is a valid argument, meaning removal, so -2 is the first controller refused at the low
    // end.
    EXPECT_THROW(manager.SetMIDICCAssigned(1, -2, 0), std::logic_error);
    EXPECT_THROW(manager.SetMIDICCAssigned(1, 5, 16), std::logic_error);
    // The range check comes before the default configuration is made, so a refused call leaves
    // none behind.
    EXPECT_EQ(manager.GetMidiConfigNb(), 0);
}

TEST(MidiConfigManager, LegacyRelativeCodes)
{
    MidiConfigManager manager;
    // One step is 1/127, so a target is a controller code times this step. Codes below 64 give 64
    // + code (63 gives 127), the others 128 - code (65 gives 63, 127 gives 1).
    const float kStep = 0.007874016f;
    const struct { float mTarget; float mExpected; } cases[] = {
        {0.0f, 64 * kStep}, {1 * kStep, 65 * kStep}, {63 * kStep, 127 * kStep},
        {64 * kStep, 64 * kStep}, {65 * kStep, 63 * kStep}, {1.0f, 1 * kStep},
    };
    for (const auto& c : cases)
    {
        // The value handed in plays no part in the result: it is 0.25 in each case, and the
        // expected values follow from the target alone.
        float value = 0.25f;
        EXPECT_TRUE(manager.ComputeValueFromCC(7, 0, kTakeoverLegacyRelative, c.mTarget, value));
        EXPECT_NEAR(value, c.mExpected, 1e-6f) << c.mTarget;
    }
}

TEST(MidiConfigManager, HookCatchesWhenTheControllerCrossesTheValue)
{
    MidiConfigManager manager;
    // Targets 0.2, 0.3 and 0.45 stay below 0.5; 0.55 passes it and catches. From then on the
    // controller is followed directly, as long as the value is the one it last set.
    RunSteps(manager, kTakeoverHook,
             {{0.5f, 0.2f, false, 0.5f}, {0.5f, 0.3f, false, 0.5f}, {0.5f, 0.45f, false, 0.5f},
              {0.5f, 0.55f, true, 0.55f}, {0.55f, 0.6f, true, 0.6f},
              // changed by other means: judged afresh against 0.9
              {0.9f, 0.65f, false, 0.9f}, {0.9f, 0.95f, true, 0.95f}});
}

TEST(MidiConfigManager, ScaleClosesTheGapUntilCaught)
{
    MidiConfigManager manager;
    // The value moves by the controller's movement times the ratio of the room left above each:
    // from 0.2 with target 0.6 that is 0.1 * 0.8 / 0.4 = 0.2, giving 0.4. The gap shrinks from 0.3
    // to 0.2, 0.1 and 0; once it is closed, 0.3 is taken as it stands.
    RunSteps(manager, kTakeoverScale,
             {{0.2f, 0.5f, false, 0.2f}, // first message only records its target
              {0.2f, 0.6f, true, 0.4f}, {0.4f, 0.7f, true, 0.6f}, {0.6f, 0.8f, true, 0.8f},
              {0.8f, 0.3f, true, 0.3f}});
    // A fresh manager has no recorded target, so 0.2 is only recorded and the movement counted is
    // 0.3 - 0.2 = 0.1.
    MidiConfigManager other;
    float value = 0.5f;
    other.ComputeValueFromCC(7, 0, kTakeoverScale, 0.2f, value);
    value = 0.5f;
    EXPECT_TRUE(other.ComputeValueFromCC(7, 0, kTakeoverScale, 0.3f, value));
    // Here the value lies above the controller and both move up, so the step is damped by 0.8:
    // about 0.057 instead of 0.071. The value then gains less than the controller does, and the
    // gap still narrows.
    EXPECT_NEAR(value, 0.5f + 0.5f / 0.7f * 0.1f * 0.8f, 1e-5f);
}

TEST(MidiConfigManager, UnknownModeOnlyCatchesNearTheValue)
{
    MidiConfigManager manager;
    // Going from 0.8 to 0.2 passes over 0.5 without catching, which hook mode would accept; 0.505
    // catches, being only 0.005 away.
    RunSteps(manager, 7, {{0.5f, 0.8f, false, 0.5f}, {0.5f, 0.2f, false, 0.5f}, {0.5f, 0.505f, true, 0.505f}});
}

TEST(MidiConfigManager, SelectingAnotherConfigurationResetsTakeover)
{
    MidiConfigManager manager;
    manager.SetMidiConfig("A", Named("A"));
    manager.SetMidiConfig("B", Named("B"));
    manager.SetCurrentMidiConfig("A");
    float value = 0.5f;
    manager.ComputeValueFromCC(7, 0, kTakeoverHook, 0.3f, value); // records 0.3
    manager.SetCurrentMidiConfig("A");                            // same name: kept
    value = 0.5f;
    EXPECT_TRUE(manager.ComputeValueFromCC(7, 0, kTakeoverHook, 0.7f, value)); // crossed
    manager.SetCurrentMidiConfig("B");
    // The catching call wrote to the value, so it goes back to 0.5. The same message now differs
    // only in the missing earlier target, without which no crossing can be seen.
    value = 0.5f;
    EXPECT_FALSE(manager.ComputeValueFromCC(7, 0, kTakeoverHook, 0.7f, value)); // reset: nothing recorded
}

// The audio thread reads what the message thread last published; an edit made after a block
// started shows at the next block, and an assignment's takeover state starts afresh.
TEST(MidiConfigManager, AudioViewFollowsEditsAtBlockStarts)
{
    MidiConfigManager manager;
    // The reference is taken once and used across the later edits; they reach it through
    // BeginBlock, not through a new view.
    MidiAssignmentAudioView& view = manager.GetAudioView();
    view.BeginBlock();
    EXPECT_EQ(view.GetAssignment(7, 0).mParamId, -1);

    manager.SetMIDICCAssigned(42, 7, 0);
    EXPECT_EQ(view.GetAssignment(7, 0).mParamId, -1);
    view.BeginBlock();
    EXPECT_EQ(view.GetAssignment(7, 0).mParamId, 42);

    float value = 0.5f;
    view.ComputeValueFromCC(7, 0, kTakeoverHook, 0.3f, value);
    value = 0.5f;
    // The view keeps takeover state of its own between calls: 0.3 was recorded by the call above,
    // so 0.7 crosses 0.5.
    EXPECT_TRUE(view.ComputeValueFromCC(7, 0, kTakeoverHook, 0.7f, value));
    manager.SetMIDICCAssigned(43, 7, 0); // a new assignment resets the state
    view.BeginBlock();
    value = 0.5f;
    EXPECT_FALSE(view.ComputeValueFromCC(7, 0, kTakeoverHook, 0.7f, value));
    EXPECT_EQ(view.GetAssignment(7, 0).mParamId, 43);
}

TEST(MidiConfigManager, AudioViewNeitherAllocatesNorLocks)
{
    if (!RealTimeProbe::Available())
        GTEST_SKIP() << "allocation counters unavailable in this build";
    MidiConfigManager manager;
    manager.SetMIDICCAssigned(42, 7, 0);
    MidiAssignmentAudioView& view = manager.GetAudioView();
    // Constructed after the assignment and the view are set up, so that only the loop lies between
    // it and the checks.
    RealTimeProbe probe;
    float sum = 0.0f;
    for (int block = 0; block < 100; ++block)
    {
        view.BeginBlock();
        float value = 0.5f;
        view.ComputeValueFromCC(7, 0, kTakeoverScale, block / 100.0f, value);
        sum += value + static_cast<float>(view.GetAssignment(7, 0).mParamId);
    }
    // Shows that the blocks saw the assignment: each adds 42, whereas an unassigned controller
    // would add -1, and values of at most 1 could not lift that sum above zero.
    EXPECT_GT(sum, 0.0f);
    EXPECT_EQ(probe.NewCalls(), 0u);
    EXPECT_EQ(probe.MallocCalls(), 0u);
    EXPECT_EQ(probe.Locks(), 0u);
}

// The change record from the edit controller is read only when all 16 bytes came, and a
// controller or channel out of range is refused rather than thrown at the caller.
TEST(MidiConfigManager, AssignmentChangeRecords)
{
    MidiConfigManager manager;
    const MidiAssignment assign = MidiAssignment::Make(42, 7, 2, true);
    // Twelve bytes, or no record at all, are refused before anything is touched, so no default
    // configuration appears.
    EXPECT_FALSE(manager.ApplyMidiAssignmentChange(&assign, 12));
    EXPECT_FALSE(manager.ApplyMidiAssignmentChange(nullptr, 16));
    EXPECT_EQ(manager.GetMidiConfigNb(), 0);

    // One record carries both the assignment and the relative flag, and creates the missing
    // configuration as a direct assignment does.
    ASSERT_TRUE(manager.ApplyMidiAssignmentChange(&assign, sizeof assign));
    EXPECT_EQ(manager.GetCurrentMidiConfig().GetAssignedParamId(7, 2), 42);
    EXPECT_TRUE(manager.IsMIDICCRelative(7, 2));

    for (const MidiAssignment& bad : {MidiAssignment::Make(1, 130, 0, false), MidiAssignment::Make(1, 5, 16, false),
                                      MidiAssignment::Make(1, -2, 0, false)})
        EXPECT_FALSE(manager.ApplyMidiAssignmentChange(&bad, sizeof bad));

    // Controller -1 removes by parameter: the record says channel 0, yet the assignment on channel
    // 2 goes.
    const MidiAssignment remove = MidiAssignment::Make(42, -1, 0, false);
    EXPECT_TRUE(manager.ApplyMidiAssignmentChange(&remove, sizeof remove));
    EXPECT_EQ(manager.GetCurrentMidiConfig().GetAssignedParamId(7, 2), -1);
}
