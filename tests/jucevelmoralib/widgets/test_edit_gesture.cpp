// The scoped edit gesture of a parameter binding: what the host sees of it (begins and ends, in
// order, once each), held across calls, and closed before the controllers it holds go away.

#include "jucevelmoralib/widgets/FakeParameterController.h"

namespace {

using Gesture = ui::IViewControlled::EditGesture;
using Calls = std::vector<std::string>;

/** A binding owner without a component. */
class Owner : public ui::IViewControlled
{
public:
    Owner(ui::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
        : IViewControlled(generator, ids, nullptr)
    {
    }
    void UpdateViewFromModel(std::uint32_t) override {}
};

class EditGestureTest : public WidgetTest
{
};

} // namespace

TEST_F(EditGestureTest, EndsEveryControllerOnceInTheOrderItBeganThem)
{
    Owner owner(mBuilder.get(), {3, 4});
    {
        Gesture gesture = owner.BeginEditGesture({owner.GetBindingController(3), owner.GetBindingController(4)});
        EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 3", "begin 4"}));
        Gesture held = std::move(gesture);
        EXPECT_FALSE(gesture.IsOpen());
        EXPECT_TRUE(held.IsOpen());
        EXPECT_TRUE(mParams.TakeCalls().empty()) << "a move neither begins nor ends";
        held.End();
        EXPECT_EQ(mParams.TakeCalls(), (Calls{"end 3", "end 4"}));
        held.End();
    }
    EXPECT_TRUE(mParams.TakeCalls().empty()) << "an ended or moved-from gesture ends nothing";
}

TEST_F(EditGestureTest, EndsOnDestructionAndWhenAnotherReplacesIt)
{
    Owner owner(mBuilder.get(), {3, 4});
    {
        Gesture held = owner.BeginEditGesture(owner.GetBindingController(3));
        held = owner.BeginEditGesture(owner.GetBindingController(4));
        EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 3", "begin 4", "end 3"}));
    }
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"end 4"}));
}

TEST_F(EditGestureTest, ClosesBeforeTheBindingsGo)
{
    // Replaced bindings and a destroyed owner take their controllers with them: a gesture still
    // open ends on them first, and later ends nothing.
    Gesture held;
    {
        Owner owner(mBuilder.get(), {3});
        held = owner.BeginEditGesture(owner.GetBindingController(3));
        owner.ChangeParams({5});
        EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 3", "end 3"}));
        EXPECT_FALSE(held.IsOpen());
        held = owner.BeginEditGesture(owner.GetBindingController(5));
    }
    EXPECT_EQ(mParams.TakeCalls(), (Calls{"begin 5", "end 5"}));
    EXPECT_FALSE(held.IsOpen());
    held.End();
    EXPECT_TRUE(mParams.TakeCalls().empty());
}
