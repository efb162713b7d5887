// The signal dispatcher: one call fanned out to every target, routed to the target it names, or
// given the number of the generated slot; built from descriptions, with the description errors.
#include <gmock/gmock.h>

#include "jucevelmoralib/widgets/FakeParameterController.h"
#include "jucevelmoralib/src/actions/SignalDispatcher.h"

namespace {

using namespace Velmora::JuceVelmoraLib;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/** Slots of every shape a dispatcher forwards to; each call is recorded with its arguments. */
class Recorder : public ui::Slots
{
public:
    // The lambdas hold this, so a Recorder has to stay where it was built. Each registration gives
    // the slot's shape twice, as a signature and as an enumerator, and the two have to be changed
    // together.
    explicit Recorder(std::string name) : mName(std::move(name))
    {
        RegisterSlot<void()>("v", ui::e_void_void, [this] { calls.push_back(mName + " v"); });
        RegisterSlot<void(int)>("i", ui::e_void_int,
                                [this](int x) { calls.push_back(mName + " i " + std::to_string(x)); });
        RegisterSlot<void(const std::string&)>("s", ui::e_void_string,
                                               [this](const std::string& t) { calls.push_back(mName + " s " + t); });
        RegisterSlot<void(const std::string&, int)>("si", ui::e_void_string_int, [this](const std::string& t, int x) {
            calls.push_back(mName + " si " + t + " " + std::to_string(x));
        });
    }
    std::string mName;
    // Shared by the recorders, so the calls of different targets end up in one list and their
    // order can be checked.
    static std::vector<std::string> calls;
};
// Being static, the list outlives a test; the fixture's constructor clears it so that no test sees
// the calls of the one before.
std::vector<std::string> Recorder::calls;

class SignalDispatcherTest : public WidgetTest
{
protected:
    SignalDispatcherTest() { Recorder::calls.clear(); }
    /** A dispatcher of `kind` over the recorders, each listed with `slot`. */
    std::unique_ptr<SignalDispatcher> Make(const std::string& kind, const std::string& slot,
                                           std::vector<Recorder*> targets, int generated = 0)
    {
        // The kind is also the name of the slot the tests call. Targets are added first and
        // GenerateSlots runs last, so the dispatcher is complete when it is handed out.
        auto dispatcher = std::make_unique<SignalDispatcher>("disp", kind, generated);
        for (Recorder* target : targets)
            dispatcher->AddTarget(target, target->mName, slot);
        dispatcher->GenerateSlots();
        return dispatcher;
    }
    // The dispatchers are local to the tests and hold pointers to these recorders, which live
    // longer as members of the fixture.
    Recorder mA{"a"}, mB{"b"}, mC{"c"};
};

TEST_F(SignalDispatcherTest, ASignalFansOutToEveryTargetInOrderATargetListedTwiceHearsItTwice)
{
    // mA is listed at both ends: merging duplicates would lose the fourth call.
    auto all = Make("SignalAllInt", "i", {&mA, &mB, &mC, &mA});
    CallSlot<void(int)>(*all, "SignalAllInt", 5);
    EXPECT_THAT(Recorder::calls, ElementsAre("a i 5", "b i 5", "c i 5", "a i 5"));
    Recorder::calls.clear();
    // b is listed before a here, which shows that the order is that of the list and not of the
    // names.
    auto texts = Make("SignalAllString", "s", {&mB, &mA});
    CallSlot<void(const std::string&)>(*texts, "SignalAllString", std::string("x"));
    auto voids = Make("SignalAllVoid", "v", {&mC});
    CallSlot<void()>(*voids, "SignalAllVoid");
    EXPECT_THAT(Recorder::calls, ElementsAre("b s x", "a s x", "c v"));
}

TEST_F(SignalDispatcherTest, ATransferReachesTheTargetItNamesAndABadIndexReachesNone)
{
    auto ints = Make("TransfertIntToChildren", "i", {&mA, &mB, &mC});
    // The value comes first and the index second: 7 goes to index 2, the third target, c.
    CallSlot<void(int, int)>(*ints, "TransfertIntToChildren", 7, 2);
    auto voids = Make("TransfertVoidToChildren", "v", {&mA, &mB});
    // With no value to pass on, the single argument is the index itself.
    CallSlot<void(int)>(*voids, "TransfertVoidToChildren", 0);
    auto texts = Make("TransfertStringToChildren", "s", {&mA, &mB});
    CallSlot<void(const std::string&, int)>(*texts, "TransfertStringToChildren", std::string("t"), 1);
    EXPECT_THAT(Recorder::calls, ElementsAre("c i 7", "a v", "b s t"));

    Recorder::calls.clear();
    // Three targets have the indices 0 to 2, so -1 and 3 lie just outside at either end.
    CallSlot<void(int, int)>(*ints, "TransfertIntToChildren", 7, -1);
    CallSlot<void(int, int)>(*ints, "TransfertIntToChildren", 7, 3);
    // Without targets even index 0 is out of range.
    auto none = Make("TransfertVoidToChildren", "v", {});
    CallSlot<void(int)>(*none, "TransfertVoidToChildren", 0);
    EXPECT_THAT(Recorder::calls, IsEmpty());
    EXPECT_THAT(mLog.Text(), HasSubstr("The SignalDispatcher disp doesnt have children index 3"));
    EXPECT_THAT(mLog.Text(), HasSubstr("The SignalDispatcher disp doesnt have children index -1"));
}

TEST_F(SignalDispatcherTest, GeneratedSlotsTellTheSingleTargetWhichOfThemFired)
{
    // A count of 3 gives the suffixes _0 to _2, so _3 must not exist.
    auto voids = Make("Void_AddIdx", "i", {&mA}, 3);
    EXPECT_TRUE(voids->HasSlot("Void_AddIdx_0"));
    EXPECT_TRUE(voids->HasSlot("Void_AddIdx_1"));
    EXPECT_FALSE(voids->HasSlot("Void_AddIdx_3"));
    // The slot takes no argument; the 2 in its name reaches the target as the int.
    CallSlot<void()>(*voids, "Void_AddIdx_2");
    // The text is passed on with the number behind it, so the target needs a slot taking a string
    // and an int.
    auto texts = Make("String_AddIdx", "si", {&mB}, 2);
    CallSlot<void(const std::string&)>(*texts, "String_AddIdx_1", std::string("w"));
    EXPECT_THAT(Recorder::calls, ElementsAre("a i 2", "b si w 1"));

    auto alone = Make("Void_AddIdx", "i", {}, 1);
    CallSlot<void()>(*alone, "Void_AddIdx_0"); // no target: logged, nothing called
    // The list was not cleared, so the two calls from above are still there and no third has
    // joined them.
    EXPECT_EQ(Recorder::calls.size(), 2u);
    // A negative count generates no slot at all.
    EXPECT_FALSE(Make("Void_AddIdx", "i", {&mA}, -2)->HasSlot("Void_AddIdx_0"));
}

TEST_F(SignalDispatcherTest, ADispatcherDrivesComponentsAndEarlierDispatchersFromADescription)
{
    // pick can name hide as a target because hide is described before it. The call then takes two
    // steps: pick forwards to hide, and hide fans out to a and b.
    ASSERT_TRUE(Build(R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>
                         <smartcomponent title="b" x="0" y="0" w="10" h="10"/>
                         <smartcomponent title="c" x="0" y="0" w="10" h="10"/>)",
                      {}, R"(<signal_dispatcher title="hide" slot_transfered="SignalAllVoid">
                               <target title="a" slot="CloseComponentVoid"/><target title="b" slot="CloseComponentVoid"/>
                             </signal_dispatcher>
                             <signal_dispatcher title="pick" slot_transfered="TransfertVoidToChildren">
                               <target title="c" slot="CloseComponentVoid"/><target title="hide" slot="SignalAllVoid"/>
                             </signal_dispatcher>)"))
        << BuildError();
    // Made visible first, so that being hidden afterwards can only come from the dispatched call.
    for (const char* name : {"a", "b", "c"})
        Get(name)->setVisible(true);
    // The builder hands out a listener; the cast reaches the Slots side of the same object,
    // through which slots are called.
    auto* pick = dynamic_cast<ui::Slots*>(mBuilder->GetComponentListener("pick"));
    ASSERT_NE(pick, nullptr);
    // Index 1 is hide, the second target; c at index 0 must stay untouched.
    CallSlot<void(int)>(*pick, "TransfertVoidToChildren", 1);
    EXPECT_FALSE(Get("a")->isVisible());
    EXPECT_FALSE(Get("b")->isVisible());
    EXPECT_TRUE(Get("c")->isVisible()) << "only the named target hears the call";
}

TEST_F(SignalDispatcherTest, DescriptionErrors)
{
    // Component a exists, so the cases that name it get past the target lookup and fail on the
    // slot.
    const std::string components = R"(<smartcomponent title="a" x="0" y="0" w="10" h="10"/>)";
    struct Case
    {
        std::string actions;
        std::string error;
    };
    // The cases also fix which check comes first. Target zz has no slot either, yet the missing
    // component is reported. The two Void_AddIdx targets name the unknown slot x, yet the error is
    // about their number. The last case needs no target, since the kind itself is refused.
    const std::vector<Case> cases = {
        {R"(<signal_dispatcher title="d"/>)", "Attribute (slot_transfered) required not defined"},
        {R"(<signal_dispatcher title="d" slot_transfered="SignalAllVoid"><other/></signal_dispatcher>)",
         "[SIGNAL DISPATCHER] Unknown node other"},
        {R"(<signal_dispatcher title="d" slot_transfered="SignalAllVoid"><target slot="x"/></signal_dispatcher>)",
         "Attribute (title) required not defined"},
        {R"(<signal_dispatcher title="d" slot_transfered="SignalAllVoid"><target title="zz"/></signal_dispatcher>)",
         "The SignalDispatcher target component zz has not been found."},
        {R"(<signal_dispatcher title="d" slot_transfered="SignalAllVoid"><target title="a"/></signal_dispatcher>)",
         "Attribute (slot) required not defined"},
        {R"(<signal_dispatcher title="d" slot_transfered="SignalAllVoid"><target title="a" slot="nope"/></signal_dispatcher>)",
         "The SignalDispatcher d cannot connect to unknown slot nope for component a"},
        {R"(<signal_dispatcher title="d" slot_transfered="SignalAllInt"><target title="a" slot="CloseComponentVoid"/></signal_dispatcher>)",
         "The SignalDispatcher d should connect to a slot void(int) for component a"},
        {R"(<signal_dispatcher title="d" slot_transfered="Void_AddIdx"><target title="a" slot="x"/><target title="a" slot="x"/></signal_dispatcher>)",
         "The SignalDispatcher d cannot have more than one child for slot Void_AddIdx"},
        {R"(<signal_dispatcher title="d" slot_transfered="Everything"/>)", "The SignalDispatcher d cannot handle slot Everything"},
    };
    // The description is printed with a failed check, because the line number is the same for all
    // cases.
    for (const Case& c : cases) {
        EXPECT_FALSE(Build(components, {}, c.actions)) << c.actions;
        EXPECT_THAT(BuildError(), HasSubstr(c.error)) << c.actions;
    }
}

} // namespace
