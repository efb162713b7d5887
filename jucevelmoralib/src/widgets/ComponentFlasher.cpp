/*
 * Flashes chosen colours of named components by blending them towards a flash colour and back.
 * Creation turns the durations into tick counts and fills a table with one record per component.
 * The "FlashComponents" slot starts a run, and each timer tick then moves one shared step counter
 * up through the fade-in and down through the fade-out, repainting the components still taking
 * part. A component leaves the run when its colour was changed from elsewhere, and leaves the
 * table when it is destroyed.
 */
#include "jucevelmoralib/src/widgets/ComponentFlasher.h"

#include <memory>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// Fully transparent white stands for "no colour given", so this exact value cannot be chosen as a
// flash colour.
constexpr std::uint32_t kNoColour = 0x00FFFFFFu;
using Names = ComponentFlasherNames;

} // namespace

void ComponentFlasher::RegisterElements()
{
    ActionTable::Instance().Register(
        WidgetElementNames::kComponentFlasher,
        [](const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder)
            -> ISmartComponentListener* { return Create(element, title, builder); },
        AttributeNames{kAttrTitle, Names::kRefreshRate, Names::kFadeIn, Names::kFadeOut, Names::kFlashColour}.Child(
            Names::kSmartComponent, AttributeNames{kAttrTitle, Names::kFlashType, Names::kFlashColour}));
}

ComponentFlasher* ComponentFlasher::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const WidgetAttributeReader reader(element, record, true);
    ComponentFlasherAttributes attributes;
    // With the defaults, 1000 ms at 20 ticks a second make 20 fade-out steps. Division rounds
    // down, so a fade-in of 40 ms gives 800 / 1000 = 0 steps and is left out.
    attributes.mRefreshRate = static_cast<std::int32_t>(reader.Expression(Names::kRefreshRate, 20));
    const auto fadeIn = static_cast<std::int32_t>(reader.Expression(Names::kFadeIn, 0));
    const auto fadeOut = static_cast<std::int32_t>(reader.Expression(Names::kFadeOut, 1000));
    // Unsigned 32-bit tick counts, as the durations are stored; a fade-out has at least one tick.
    attributes.mFadeInSteps =
        static_cast<std::uint32_t>(fadeIn * attributes.mRefreshRate) / 1000u;
    attributes.mFadeOutSteps =
        std::max(1u, static_cast<std::uint32_t>(fadeOut * attributes.mRefreshRate) / 1000u);
    // The alpha becomes the strength of the flash and the colour itself is made opaque. These
    // values must be set before the children are added, which may fall back on them.
    if (reader.Has(Names::kFlashColour)) {
        const juce::Colour colour = reader.Colour(Names::kFlashColour, juce::Colour(kNoColour));
        attributes.mFlashAlpha = colour.getFloatAlpha();
        attributes.mFlashColour = colour.withAlpha(static_cast<std::uint8_t>(255));
    }
    auto flasher = std::make_unique<ComponentFlasher>(name, attributes);

    SmartComponent* root = builder.GetRootComponent();
    // Each component is looked up now, so it must already exist under the root; an unknown title
    // throws.
    for (const rapidxml::xml_node<>* child = element->first_node(Names::kSmartComponent.c_str()); child != nullptr;
         child = child->next_sibling(Names::kSmartComponent.c_str())) {
        const WidgetAttributeReader childReader(child, record, true);
        if (!childReader.Has(kAttrTitle))
            xml_tools::RequireAttribute(nullptr, __FILE__, __LINE__, kAttrTitle);
        const std::string title = childReader.ConstantText(kAttrTitle);
        SmartComponent* component = root != nullptr ? root->FindSmartChild(title, true) : nullptr;
        if (component == nullptr)
            HARVEN_THROW("[ComponentFlasher] Unknown component " + title);
        xml_tools::RequireAttribute(child->first_attribute(Names::kFlashType.c_str()), __FILE__, __LINE__, Names::kFlashType);
        const std::string kind = childReader.Text(Names::kFlashType);
        std::int32_t type = kBackground;
        if (kind == Names::kBackground)
            type = kBackground;
        else if (kind == Names::kForeground)
            type = kForeground;
        else if (kind == Names::kText)
            type = kText;
        else
            HARVEN_THROW(std::string("Unknown ") + Names::kFlashType + " in component-flasher " + name + ": " + kind);
        flasher->AddFlashedComponent(component, type, childReader.Colour(Names::kFlashColour, juce::Colour(kNoColour)));
    }
    return flasher.release();
}

ComponentFlasher::ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes)
    : ISmartComponentListener(name), ComponentFlasherAttributes(attributes)
{
    RegisterSlot<void()>("FlashComponents", e_void_void, [this] { Flash(); });
}

ComponentFlasher::~ComponentFlasher()
{
    stopTimer();
    for (auto& [component, record] : mTable)
        if (component != nullptr)
            component->RemoveListener(this);
    mTable.clear();
}

juce::Colour ComponentFlasher::ReadFlashedColour(std::int32_t type, SmartComponent* component)
{
    switch (type) {
    case kBackground: return component->GetBackgroundColour();
    case kForeground: return component->GetForegroundColour();
    case kText: return component->GetTextColour();
    default: return juce::Colour(kNoColour);
    }
}

// An unknown type returns before the repaint, leaving the component untouched.
void ComponentFlasher::WriteColour(std::int32_t type, SmartComponent* component, juce::Colour colour)
{
    switch (type) {
    case kBackground: component->SetBackgroundColor(colour); break;
    case kForeground: component->SetForegroundColour(colour); break;
    case kText: component->SetTextColor(colour); break;
    default: return;
    }
    component->repaint();
}

// The table is keyed by component, so adding one again replaces its record: a component flashes
// one kind of colour at a time.
void ComponentFlasher::AddFlashedComponent(SmartComponent* component, std::int32_t type, juce::Colour colour)
{
    if (component == nullptr)
        return;
    FlashedComponent record;
    record.mType = type;
    if (colour.getARGB() == kNoColour) {
        record.mFlashColour = mFlashColour;
        record.mFlashAlpha = mFlashAlpha;
    } else {
        record.mFlashAlpha = colour.getFloatAlpha();
        record.mFlashColour = colour.withAlpha(static_cast<std::uint8_t>(255));
    }
    record.mBaseColour = record.mCurrentColour = ReadFlashedColour(type, component);
    record.mActive = false;
    mTable[component] = record;
    component->AddListener(this);
}

// The share of flash colour grows with the step and peaks at the flash alpha: step 10 of 20 with
// alpha 0.5 gives 0.25, step 0 the base colour. `total` must not be zero.
juce::Colour ComponentFlasher::Blend(const FlashedComponent& record, std::uint32_t total) const
{
    const float p = static_cast<float>(mStep) * record.mFlashAlpha / static_cast<float>(total);
    return record.mBaseColour.interpolatedWith(record.mFlashColour, p);
}

void ComponentFlasher::Flash()
{
    // Restoring comes first, because the base colours are read again below; a restart in mid-flash
    // would otherwise take a blended colour as the base.
    RestoreColours();
    if (mFadeInSteps > 0) {
        mFadingIn = true;
        mStep = 0;
    } else {
        // Without a fade-in the run starts at full strength and only fades out.
        mFadingIn = false;
        mStep = mFadeOutSteps;
    }
    const std::uint32_t total = mFadingIn ? mFadeInSteps : mFadeOutSteps;
    for (auto& [component, record] : mTable) {
        if (component == nullptr)
            continue;
        record.mBaseColour = ReadFlashedColour(record.mType, component);
        record.mCurrentColour = Blend(record, total);
        record.mActive = true;
        WriteColour(record.mType, component, record.mCurrentColour);
    }
    // A rate of zero or below would give no period: one tick a second keeps the fade finite.
    const float rate = mRefreshRate > 0 ? static_cast<float>(mRefreshRate) : 1.0f;
    startTimer(std::max(1, static_cast<int>(1000.0f / rate)));
}

void ComponentFlasher::timerCallback()
{
    // The peak stays for one tick. With 5 fade-in and 20 fade-out steps, the fifth tick shows step
    // 5 of 5, and the sixth switches over and shows 19 of 20.
    if (mFadingIn && mStep >= mFadeInSteps) {
        mStep = mFadeOutSteps;
        mFadingIn = false;
    }
    std::uint32_t total = 0;
    if (mFadingIn) {
        ++mStep;
        total = mFadeInSteps;
    } else {
        // Step 0 was painted by the previous tick, so only the timer is left to stop.
        if (mStep == 0) {
            stopTimer();
            return;
        }
        total = mFadeOutSteps;
        --mStep;
    }
    for (auto& [component, record] : mTable) {
        if (component == nullptr)
            continue;
        // Someone else changed the colour: the component leaves this flash and keeps it.
        if (!record.mActive || ReadFlashedColour(record.mType, component) != record.mCurrentColour) {
            record.mActive = false;
            continue;
        }
        record.mCurrentColour = Blend(record, total);
        WriteColour(record.mType, component, record.mCurrentColour);
        // The base colour is back, so the record is released; a later RestoreColours then cannot
        // overwrite a colour set in the meantime.
        if (!mFadingIn && mStep == 0)
            record.mActive = false;
    }
}

// Ends a run early, writing the base colour only to components still taking part.
void ComponentFlasher::RestoreColours()
{
    stopTimer();
    mStep = 0;
    for (auto& [component, record] : mTable)
        if (component != nullptr && record.mActive)
            WriteColour(record.mType, component, record.mBaseColour);
}

void ComponentFlasher::onSmartComponentDestroyed(SmartComponent* component)
{
    // Removing the entry keeps later ticks and the destructor from using the dead pointer.
    mTable.erase(component);
}

} // namespace Velmora::JuceVelmoraLib
