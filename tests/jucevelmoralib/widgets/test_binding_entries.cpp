// The signals and slots a parameter binding answers for the component it is part of: found by
// name as the component's own, refused when registered again, and gone with the binding while the
// component lives on (run under the sanitizers: no lookup may reach the destroyed binding).

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/widgets/FakeParameterController.h"

namespace {

/** A binding of `component`, destroyed before it. */
class Binding : public ui::IViewControlled
{
public:
    Binding(ui::IParameterControllerGenerator* generator, ui::SmartComponent& component)
        : IViewControlled(generator, std::vector<std::uint32_t>{3}, &component)
    {
    }
    void UpdateViewFromModel(std::uint32_t) override {}
};

class BindingEntriesTest : public WidgetTest
{
};

const char* const kBindingSlots[] = {"SwitchParam", "ResetParam", "Parameter_NotifyAll", "Parameter_NotifyFirst",
                                     "Parameter_NotifyIdx"};
const char* const kBindingSignals[] = {"ParameterValueChanged", "ParameterValueChangedWithParamId"};

} // namespace

TEST_F(BindingEntriesTest, AnsweredByTheComponentWhileTheBindingLives)
{
    ui::SmartComponent component("bound");
    {
        Binding binding(mBuilder.get(), component);
        ui::SignalSlotEntry entry;
        for (const char* name : kBindingSlots)
            EXPECT_TRUE(component.GetSlot(name, entry) && entry.name == name && !entry.object.empty()) << name;
        for (const char* name : kBindingSignals)
            EXPECT_TRUE(component.GetSignal(name, entry) && entry.name == name && !entry.object.empty()) << name;
        EXPECT_TRUE(component.GetSignal("IsVisible", entry)) << "the component's own come first";

        // Registered again, by the binding's or the component's name, they keep the first entry.
        component.RegisterSlot<void(int)>("SwitchParam", ui::e_void_int, [](int) {});
        component.RegisterSlot<void(const std::string&)>("SetText", ui::e_void_string, [](const std::string&) {});
        EXPECT_EQ(mLog.Count("slot is registered for the second time : SwitchParam"), 1);
        EXPECT_EQ(mLog.Count("slot is registered for the second time : SetText"), 1);

        // A binding's slot joins a component's own signal by name.
        EXPECT_TRUE(ui::SignalConnector(&component, &component).Connect(ui::kSignalHeightChanged, "SwitchParam"));
    }
    ui::SignalSlotEntry entry;
    mLog.Clear();
    for (const char* name : kBindingSlots)
        EXPECT_FALSE(component.HasSlot(name)) << name;
    for (const char* name : kBindingSignals)
        EXPECT_FALSE(component.GetSignal(name, entry)) << name;
    EXPECT_TRUE(component.HasSlot("SetText"));
}
