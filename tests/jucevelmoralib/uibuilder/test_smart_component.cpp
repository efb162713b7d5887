// The component base: children laid out from fractions, visibility with a vetoing observer, the
// standard slots, mouse handling, child lookup, the common attributes and painting.

#include "jucevelmoralib/uibuilder/UIBuilderTestSupport.h"

namespace {

/** Records what it is told; refuses visibility changes while `veto` is set. */
class Observer : public ui::ISmartComponentListener
{
public:
    Observer() : ISmartComponentListener("observer") {}
    void onSmartComponentClicked(ui::SmartComponent*, const juce::MouseEvent&) override { ++clicks; }
    // Returning false refuses the change: the component keeps its current visibility, as the veto
    // step of the visibility test shows.
    bool onSmartComponentVisibilityChanging(ui::SmartComponent*, bool) override { return !veto; }
    void onSmartComponentResized(ui::SmartComponent*) override { ++resizes; }
    void onSmartComponentDestroyed(ui::SmartComponent*) override { ++destroyed; }
    int clicks = 0, resizes = 0, destroyed = 0;
    bool veto = false;
};

// The signature must be exactly the one the slot was registered with, or any_cast throws
// boost::bad_any_cast. An unknown name first records a failure naming the slot, then the cast of
// the empty entry throws and ends the test.
template <class Sig>
ui::SlotFunction<Sig> Slot(ui::SmartComponent& component, const std::string& name)
{
    ui::SignalSlotEntry entry;
    EXPECT_TRUE(component.GetSlot(name, entry)) << name;
    return boost::any_cast<ui::SlotFunction<Sig>>(entry.object);
}

// Unlike a slot, a signal is stored as a pointer, so the reference returned here is the
// component's own signal. Connecting to it changes the component, and the reference must not be
// used after the component is gone.
template <class Sig>
ui::Signal<Sig>& SignalOf(ui::SmartComponent& component, const std::string& name)
{
    ui::SignalSlotEntry entry;
    EXPECT_TRUE(component.GetSignal(name, entry)) << name;
    return *boost::any_cast<ui::Signal<Sig>*>(entry.object);
}

// The event carries no buttons and a zero position. It is handed straight to a mouse method of the
// component, so JUCE's own dispatch, with its enabled and visible checks, plays no part.
juce::MouseEvent EventOn(juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}

/** A parent of 200 x 100 with two children added at known bounds. */
struct Family
{
    Family()
    {
        // The parent gets its size before the children are added, because relative bounds need a
        // size to be a fraction of. Child a takes 20/200 and 10/100 for its position and 100/200
        // and 50/100 for its size, that is 0.1, 0.1, 0.5 and 0.5.
        parent.setSize(200, 100);
        for (auto* child : {a, b})
            parent.addAndMakeVisible(child);
        a->setBounds(20, 10, 100, 50);
        b->setBounds(0, 0, 50, 50);
        b->SetKeepRelativeBounds(false);
        // AddSmartChild is a second registration beside JUCE's addAndMakeVisible. It comes after
        // the bounds and the keep-relative flag are set, so both are in place when the parent
        // takes the child on.
        parent.AddSmartChild(a);
        parent.AddSmartChild(b);
    }
    ui::SmartComponent parent{"parent"};
    // Family deletes neither child itself. A test that takes one out with RemoveSmartChild becomes
    // its owner.
    ui::SmartComponent* a = new ui::SmartComponent("a");
    ui::SmartComponent* b = new ui::SmartComponent("b");
};

} // namespace

TEST_F(SkinTest, ChildrenFollowTheirParentsSizeUnlessTheyKeepTheirBounds)
{
    Family family;
    int height = 0, width = 0;
    // Connected after Family has set the first size, so the values captured come from the resize
    // below.
    SignalOf<void(int)>(family.parent, "HeightChanged").connect([&](int h) { height = h; });
    SignalOf<void(int)>(family.parent, "WidthChanged").connect([&](int w) { width = w; });
    family.parent.setSize(400, 300);
    // The fractions 0.1, 0.1, 0.5 and 0.5 applied to 400 x 300 give 40, 30, 200 and 150. Child b
    // gave up relative bounds and stays as it was.
    EXPECT_EQ(family.a->getBounds(), juce::Rectangle<int>(40, 30, 200, 150));
    EXPECT_EQ(family.b->getBounds(), juce::Rectangle<int>(0, 0, 50, 50));
    EXPECT_EQ(height, 300);
    EXPECT_EQ(width, 400);

    EXPECT_EQ(family.parent.FindLastSmartChild(), family.b);
    // An index past the two children gives null instead of failing.
    EXPECT_EQ(family.parent.GetSmartChild(5), nullptr);
    // The removed child is held in a unique_ptr declared after family, so it is deleted before the
    // parent it came from.
    std::unique_ptr<ui::SmartComponent> removed(family.parent.RemoveSmartChild("a"));
    EXPECT_EQ(removed.get(), family.a);
    EXPECT_EQ(family.parent.GetNbSmartChildren(), 1u);
}

TEST_F(SkinTest, ARecursiveMissLogsOnceNamingTheComponentAskedOn)
{
    Family family;
    auto* inner = new ui::SmartComponent("inner");
    // Both trees need the new child: JUCE's for display and events, the smart one for the lookups
    // tested here.
    family.a->addAndMakeVisible(inner);
    family.a->AddSmartChild(inner);
    EXPECT_EQ(family.parent.FindSmartChild("inner", true), inner);
    EXPECT_EQ(family.parent.FindSmartChild("inner", false), nullptr);
    // The lookup without recursion above also misses, so the log is emptied to count the lines of
    // the next search alone.
    mLog.Clear();
    EXPECT_EQ(family.parent.FindSmartChild("nobody", true), nullptr);
    // The search goes through a, inner and b, yet a single line is written, and it names parent. A
    // line for each level searched would make this count larger than 1.
    EXPECT_EQ(mLog.Count("Child nobody not found for component "), 1);
    EXPECT_TRUE(mLog.Contains("Child nobody not found for component parent - recursive search : 1"));
}

TEST_F(SkinTest, VisibilityAsksTheObserversAndTheStandardSlotsOpenCloseAndEnable)
{
    ui::SmartComponent component("c");
    // A JUCE component starts hidden. Showing it before the observer and the signals are attached
    // keeps this change out of the counts.
    component.setVisible(true);
    Observer observer;
    component.AddListener(&observer);
    int shown = 0, hidden = 0;
    SignalOf<void()>(component, "IsVisible").connect([&] { ++shown; });
    SignalOf<void()>(component, "IsNotVisible").connect([&] { ++hidden; });

    Slot<void()>(component, "OpenOrCloseVoid")();
    EXPECT_FALSE(component.isVisible());
    EXPECT_EQ(hidden, 1);
    Slot<void()>(component, "OpenOrCloseVoid")();
    EXPECT_TRUE(component.isVisible());
    EXPECT_EQ(shown, 1);

    observer.veto = true;
    component.setVisible(false);
    EXPECT_TRUE(component.isVisible());
    // The refused request is still remembered: the component stays on screen while its wanted
    // visibility is already false. Code that needs the real state has to ask isVisible.
    EXPECT_FALSE(component.IsWantedVisible());
    observer.veto = false;

    // The two slots are not mirror images for odd values: SetDisabled takes 3 as true and
    // disables, while SetEnabled does not take -1 as true and disables as well.
    const struct
    {
        const char* slot;
        int value;
        bool enabled;
    } enabling[] = {{"SetDisabled", 0, true}, {"SetDisabled", 1, false}, {"SetDisabled", 3, false},
                    {"SetEnabled", 1, true},  {"SetEnabled", 0, false},  {"SetEnabled", -1, false}};
    for (const auto& row : enabling) {
        // Each row starts from the opposite state, so a slot that did nothing would fail.
        component.setEnabled(!row.enabled);
        Slot<void(int)>(component, row.slot)(row.value);
        EXPECT_EQ(component.isEnabled(), row.enabled) << row.slot << " " << row.value;
    }

    Slot<void(int)>(component, "SetWidth")(30);
    Slot<void(int)>(component, "SetHeight")(20);
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, 30, 20));
    // Width and height are set by separate slots, so the observer hears of two resizes: first to
    // 30 x 0, then to 30 x 20.
    EXPECT_EQ(observer.resizes, 2);
    // The observer is declared after the component and so dies first. Without this line the
    // component's destructor would report its end to an observer that no longer exists.
    component.RemoveListener(&observer);
}

TEST_F(SkinTest, ADisabledComponentStillSignalsItsMouseUpButTellsNoObserver)
{
    // Held by pointer so that the test can destroy the component while the observer is still alive
    // to count it.
    auto component = std::make_unique<ui::SmartComponent>("c");
    Observer observer;
    component->AddListener(&observer);
    int ups = 0;
    SignalOf<void()>(*component, "MouseUpVoid").connect([&] { ++ups; });
    component->mouseUp(EventOn(*component));
    EXPECT_EQ(observer.clicks, 1);
    component->setEnabled(false);
    component->mouseUp(EventOn(*component));
    // Both mouse-ups reached the signal, but the second one, sent while the component was
    // disabled, did not reach the observer.
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(observer.clicks, 1);
    component.reset();
    EXPECT_EQ(observer.destroyed, 1);
}

TEST_F(SkinTest, OffsetsFillAndTheStyleGiveTheBoundsOfAnElement)
{
    Fixture fixture("../../uibuilder/fixtures/attributes.xml");
    ui::SmartComponentAttribute record;
    for (const char* key : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        record.mNumericConstants[key] = -1;
    record.mPredefinedStyles["wide"] = fixture.Child("title", "wide-style");
    ui::SmartComponent parent("parent");
    parent.setSize(300, 200);

    // Row order matters, because an offset is measured from the sibling before it. "beside" gets x
    // = 10 + 50 + 5 = 65, and "below" gets y = 20 + 40 + 10 = 70. "filled" starts at 100 in a
    // parent 300 wide, so FILL is 200, not the -1 put in the record above.
    const struct
    {
        const char* title;
        juce::Rectangle<int> bounds;
    } rows[] = {
        {"first", {10, 20, 50, 40}},        // x, y, w, h
        {"beside", {65, 20, 50, 40}},       // offset-x 5: the previous sibling's size
        {"below", {65, 70, 50, 40}},        // x = the previous sibling's x, offset-y 10, own w and h
        {"filled", {100, 0, 200, 10}},      // w = FILL
        {"filled-less", {100, 0, 190, 10}}, // w = FILL - 10
        {"styled", {0, 0, 120, 10}},        // w from the style, h its own
    };
    for (const auto& row : rows) {
        auto* child = new ui::SmartComponent(row.title);
        parent.addAndMakeVisible(child);
        // The element is read when the child already has its JUCE parent, whose size FILL needs,
        // but is not yet a smart child. The last smart child is then still the row before, which
        // the offsets refer to.
        ui::SmartComponent::GetSmartComponentAttribute(fixture.Child("title", row.title), child, record);
        parent.AddSmartChild(child);
        EXPECT_EQ(child->getBounds(), row.bounds) << row.title;
    }
    ui::SmartComponent* styled = parent.FindSmartChild("styled", false);
    EXPECT_FALSE(styled->IsCheckingBounds());
    EXPECT_FALSE(styled->IsKeepingRelativeBounds());
    EXPECT_TRUE(styled->IsAlphaHitTestOff());
    EXPECT_FLOAT_EQ(styled->GetAlphaHitTestThreshold(), 0.5f);
    EXPECT_FALSE(styled->isEnabled());
    EXPECT_FALSE(styled->isVisible());
    EXPECT_EQ(styled->GetUrl(), "https://example.org");
    EXPECT_EQ(styled->GetTooltip(), "Styled");
    EXPECT_EQ(styled->GetNbDrawables(), 2u);
}

TEST_F(SkinTest, PaintingLayersTheBackgroundTheForegroundTintAndTheDrawables)
{
    Fixture fixture("../../uibuilder/fixtures/attributes.xml");
    ui::SmartComponentAttribute record;
    for (const char* key : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        record.mNumericConstants[key] = -1;
    ui::SmartComponent component("painted");
    ui::SmartComponent::GetSmartComponentAttribute(fixture.Child("title", "painted"), &component, record);
    ASSERT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, 20, 20));

    // The scale of 1 makes image pixels equal to component coordinates, so (15, 15) and (2, 2) can
    // be read directly.
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds(), false, 1.0f);
    // Blue background under a half-transparent red tint, a green drawable in the top-left corner.
    EXPECT_TRUE(Near(image.getPixelAt(15, 15), juce::Colour(0xFF0000FFu).interpolatedWith(juce::Colours::red, 0.5f), 3))
        << image.getPixelAt(15, 15).toString();
    // The tint lies over the drawable too: green halfway to red is about (127, 127, 0), where the
    // bare background gives about (127, 0, 127).
    EXPECT_TRUE(Near(image.getPixelAt(2, 2), juce::Colour(0xFF00FF00u).interpolatedWith(juce::Colours::red, 0.5f), 3))
        << image.getPixelAt(2, 2).toString();

    // Once drawn as an image, the component shows its earlier picture, so the black background set
    // next must not appear. The order of these two calls is what the test depends on.
    component.SetDrawAsImage(true);
    component.SetBackgroundColor(juce::Colours::black);
    const juce::Image frozen = component.createComponentSnapshot(component.getLocalBounds(), false, 1.0f);
    EXPECT_EQ(frozen.getPixelAt(15, 15), image.getPixelAt(15, 15));
}

TEST_F(SkinTest, StateAndSlotsRenameAndRecolourTheComponent)
{
    ui::SmartComponent component("old");
    EXPECT_EQ(component.GetStateProperties().at("name"), "old");
    // Properties without a "name" entry are refused and logged.
    EXPECT_FALSE(component.SetStateProperties({}));
    EXPECT_TRUE(mLog.Contains("could not find smart component's name in properties"));
    EXPECT_TRUE(component.SetStateProperties({{"name", "new"}}));
    EXPECT_EQ(component.getName(), "new");
    Slot<void(const std::string&)>(component, "SetTextColor")("FF112233");
    EXPECT_EQ(component.GetTextColour(), juce::Colour(0xFF112233u));
    // Text that is no colour does not keep the previous one: the result is fully transparent
    // white.
    Slot<void(const std::string&)>(component, "SetTextColor")("nonsense");
    EXPECT_EQ(component.GetTextColour(), juce::Colour(0x00FFFFFFu));
}

// A name that is not well-formed UTF-8 (from a saved state, say) reaches JUCE with each bad byte
// replaced by U+FFFD, never as it stands.
TEST_F(SkinTest, NamesThatAreNotUtf8ReachJuceWithTheBadBytesReplaced)
{
    // E0 opens a three-byte sequence, but C3 cannot continue it, so E0 alone is replaced. C3 9E is
    // a valid pair and stays. The literal is split before B because B is a hex digit and would
    // otherwise become part of the escape.
    ui::SmartComponent component("A\xe0\xc3\x9e" "B");
    EXPECT_EQ(component.getName().toStdString(), "A\xEF\xBF\xBD\xC3\x9E" "B");
    // C0 AF is an overlong form and ED A0 80 encodes a surrogate. Neither is valid UTF-8, and the
    // replacement goes byte by byte, giving two marks, the bar, then three marks.
    EXPECT_TRUE(component.SetStateProperties({{"name", "\xC0\xAF|\xED\xA0\x80"}}));
    EXPECT_EQ(component.getName().toStdString(),
              "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(component.SetStateProperties({{"name", "\xE2\x82\xAC 3"}}));
    EXPECT_EQ(component.getName(), juce::String(juce::CharPointer_UTF8("\xE2\x82\xAC 3")));
}

TEST_F(SkinTest, HideReadsNumericConstantsRoundedAndSizesAreCheckedBeforeTruncation)
{
    ui::SmartComponentAttribute record;
    for (const char* key : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        record.mNumericConstants[key] = -1;
    // LOW rounds to 0, so the label stays visible. HIGH rounds to 2 and is refused; truncation
    // would have made it 1 and hidden the label.
    record.mNumericConstants["LOW"] = 0.4;
    record.mNumericConstants["HIGH"] = 1.6;
    ui::SmartComponent parent("parent");
    parent.setSize(100, 100);
    // The bounds rows all exceed the 100 x 100 parent: 95 + 10 = 105 passes for x just because
    // check-bounds is 0, and the same sum for y raises the vertical error.
    const struct
    {
        const char* element;
        bool visible;
        const char* error; ///< empty: no error
    } rows[] = {
        {R"(<label title="t" x="0" y="0" w="10" h="10" hide="LOW"/>)", true, ""},
        {R"(<label title="t" x="0" y="0" w="10" h="10" hide="1"/>)", false, ""},
        {R"(<label title="t" x="0" y="0" w="10" h="10" hide="HIGH"/>)", true,
         "Invalid argument for attribute hide in node label: required 0 or 1"},
        // 0.6 passes the positive-width check but truncates to 0 pixels, which the drawable refuses.
        {R"(<label title="t" x="0" y="0" w="0.6" h="10"/>)", true, "Parent Component WIDTH of drawable t is null"},
        {R"(<label title="t" x="95" y="0" w="10" h="10" check-bounds="0"/>)", true, ""},
        {R"(<label title="t" x="-1" y="0" w="10" h="10"/>)", true, "Position X is negative for component t"},
        {R"(<label title="t" x="0" y="95" w="10" h="10"/>)", true,
         "Vertical Bounds Failure: t (y:95.000000,h:10.000000) Parent : parent (h:100)\n"},
    };
    for (const auto& row : rows) {
        // rapidxml parses in place and its nodes point into this buffer. The text must therefore
        // be writable, end in a zero byte and outlive the document, which is why it is declared
        // first.
        std::string text = row.element;
        text += '\0';
        rapidxml::xml_document<> document;
        document.parse<0>(&text[0]);
        auto child = std::make_unique<ui::SmartComponent>("t");
        parent.addAndMakeVisible(child.get());
        try {
            ui::SmartComponent::GetSmartComponentAttribute(document.first_node(), child.get(), record);
            // Reached when nothing was thrown, so a row that expects an error fails here. A row
            // that expects none fails in the handler, where the message differs from the empty
            // text.
            EXPECT_STREQ(row.error, "") << row.element;
            EXPECT_EQ(child->isVisible(), row.visible) << row.element;
        } catch (const Velmora::CException& e) {
            EXPECT_EQ(e.Message(), row.error) << row.element;
        }
        // Runs on both paths, so the shared parent has no leftover child when the next row starts.
        parent.removeChildComponent(child.get());
    }
}

TEST_F(SkinTest, AnSvgBackgroundTakesItsDrawablesSizeAndIsTintedWithTheTextColour)
{
    ui::SmartComponentAttribute record;
    for (const char* key : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        record.mNumericConstants[key] = -1;
    // The element has neither w nor h, so the size has to come from the drawable.
    std::string text = R"(<label title="svg" x="0" y="0" bg-image="bitmap/predefined/Save.svg" text-color="FFFF0000"/>)";
    text += '\0';
    rapidxml::xml_document<> document;
    document.parse<0>(&text[0]);
    ui::SmartComponent component("svg");
    ui::SmartComponent::GetSmartComponentAttribute(document.first_node(), &component, record);
    juce::Drawable* drawable = Velmora::JuceVelmoraLib::VelmoraImageManager::Instance()->GetDrawable(
        component.GetImagePath("bg-image"));
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(component.getWidth(), static_cast<int>(drawable->getDrawableBounds().getWidth()));
    EXPECT_EQ(component.getHeight(), static_cast<int>(drawable->getDrawableBounds().getHeight()));
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds(), false, 1.0f);
    // The text colour is red, so the icon must show red pixels and no black ones, which would be
    // parts left untinted. The limits of 200 and 50 leave out blended edge pixels.
    int red = 0, black = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const juce::Colour c = image.getPixelAt(x, y);
            red += c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 50 ? 1 : 0;
            black += c.getAlpha() > 200 && c.getRed() < 50 && c.getGreen() < 50 && c.getBlue() < 50 ? 1 : 0;
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(black, 0);
}
