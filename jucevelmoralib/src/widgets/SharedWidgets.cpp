/*
 * Fills the shared-components table with creators for the objects that widgets of one interface
 * use in common. Two small sets defined here own the tooltip helpers: one pairs a bubble with a
 * text tooltip manager, the other pairs a message manager with a parameter and a text tooltip
 * manager. Each helper is handed a raw pointer to the component it shows on, so both sets destroy
 * the helpers before that component.
 */
#include "jucevelmoralib/src/widgets/SharedWidgets.h"

#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Midi/ParamMidiAssignDialog.h"
#include "jucevelmoralib/src/PreferencesManager.h"
#include "jucevelmoralib/src/modulations/MultiModulationsCache.h"
#include "jucevelmoralib/src/widgets/ColorSelector.h"
#include "jucevelmoralib/src/widgets/MessageManager.h"
#include "jucevelmoralib/src/widgets/Tooltip.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

/** The bubble and the text tooltip manager showing on it. */
class TextTooltipSet : public DeclarativeUI::SharedComponentSet
{
public:
    // The manager is built from the bubble's raw pointer, so mBubble must stay declared before
    // mManager: members are initialised in declaration order.
    TextTooltipSet() : mBubble(std::make_unique<Tooltip>()), mManager(std::make_unique<TextTooltipManager>(mBubble.get())) {}
    ~TextTooltipSet() override
    {
        // The manager goes first, as it was given a pointer to the bubble.
        mManager.reset();
        mBubble.reset();
    }
    void RecordTextTooltip(DeclarativeUI::SmartComponent* component) override
    {
        mManager->RecordComponent(component, component);
    }

private:
    std::unique_ptr<Tooltip> mBubble;
    std::unique_ptr<TextTooltipManager> mManager;
};

/** The message manager with the parameter and text tooltip managers showing on it. */
class MessageSet : public DeclarativeUI::SharedComponentSet
{
public:
    explicit MessageSet(DeclarativeUI::SmartComponent* manager)
        : mManager(manager),
          mParamTooltips(std::make_unique<ParamTooltipManager>(manager)),
          mTextTooltips(std::make_unique<TextTooltipManager>(manager))
    {
    }
    ~MessageSet() override
    {
        // Both tooltip managers were given the message manager's pointer, so they are destroyed
        // while it still exists.
        mParamTooltips.reset();
        mTextTooltips.reset();
        mManager.reset();
    }
    void RecordTextTooltip(DeclarativeUI::SmartComponent* component) override
    {
        // After DropTextTooltips there is no manager left, and later requests to record a text
        // tooltip are ignored.
        if (mTextTooltips != nullptr)
            mTextTooltips->RecordComponent(component, component);
    }
    void DropTextTooltips() override { mTextTooltips.reset(); }
    DeclarativeUI::SmartComponent* GetMessageManager() const override { return mManager.get(); }
    ParamTooltipManager* GetParamTooltipManager() const override { return mParamTooltips.get(); }

private:
    std::unique_ptr<DeclarativeUI::SmartComponent> mManager;
    std::unique_ptr<ParamTooltipManager> mParamTooltips;
    std::unique_ptr<TextTooltipManager> mTextTooltips;
};

} // namespace

void RegisterSharedWidgets()
{
    DeclarativeUI::SharedComponentTable& table = DeclarativeUI::SharedComponentTable::Instance();
    PreferencesManager::Register();
    ParamMidiAssignDialog::Register();
    MultiModulationsCache::Register();
    ColorSelector::Register();
    table.Register(
        WidgetElementNames::kTextTooltip,
        [](const rapidxml::xml_node<>*, DeclarativeUI::UIBuilder&) { return new TextTooltipSet(); },
        DeclarativeUI::AttributeNames::None());
    // The builder reads the message manager's "parent".
    table.Register(
        WidgetElementNames::kMessageManager,
        [](const rapidxml::xml_node<>* element, DeclarativeUI::UIBuilder& builder) {
            // The set takes ownership of the message manager created here and hands out only raw
            // pointers to it.
            return new MessageSet(MessageManagerControlled::Create(element, MessageManagerNames::kComponentName,
                                                                   builder.GetRootAttribute()));
        },
        DeclarativeUI::AttributeNames{DeclarativeUI::kAttrParent}
            .Add(DeclarativeUI::CommonComponentAttributeNames())
            .Add(DeclarativeUI::ParameterAttributeNames()));
}

} // namespace Velmora::JuceVelmoraLib
