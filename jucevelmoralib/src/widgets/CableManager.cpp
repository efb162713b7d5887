/*
 * Draws the patch cables between input and output jacks and lets the user rewire them by dragging
 * or through menus. The parameters hold the connections: each input has one, and its current item
 * names the output plugged in. Gestures write through Plug, and UpdateViewFromModel turns
 * parameter values back into visible cables. Inputs are addressed by their position in mIds and
 * outputs by item index, so the jack tables have to be filled by UpdateAfterChildrenLoading before
 * cables can be shown. A timer moves the cables, which all get the same physics record.
 */
#include "jucevelmoralib/src/widgets/CableManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr int kTimerMs = 25;
// Command ids stay above 0, which a JUCE menu returns when it is dismissed, and below
// kFirstEntryId.
constexpr int kRemoveId = 2;
constexpr int kBypassId = 1;
// Added to an index to form a menu id and subtracted again from the result: index 3 travels as 13.
constexpr int kFirstEntryId = 10;
constexpr const char* kManagerSubMenuLocation = "CableManager::AddInputSubMenu";
constexpr const char* kInputSubMenuLocation = "CableInput::AddSubMenu";

const std::string kElementCableManager = "cablemanager";
const std::string kElementCableInput = "cableinput";
const std::string kElementCableOutput = "cableoutput";

const std::string kAttrDisplayOrder = "display-order";
const std::string kAttrNoneIndex = "none-index";
const std::string kAttrBypassIndex = "bypass-index";
const std::string kAttrOutTarget = "out-target";
const std::string kAttrCableColor = "cable-color";
const std::string kAttrNbInputs = "nb-inputs";
const std::string kAttrNbOutputs = "nb-outputs";
const std::string kAttrGravity = "gravity";
const std::string kAttrSpringDamping = "spring_damping";
const std::string kAttrAirDamping = "air_damping";
const std::string kAttrSpringStrength = "spring_strength";
const std::string kAttrDeltaTime = "delta_time";
const std::string kAttrMass = "mass";
const std::string kAttrFingerActive = "finger_active";
const std::string kAttrFingerSize = "finger_size";
const std::string kAttrFingerStrength = "finger_strength";
const std::string kAttrCableTension = "cable_tension";

/** A sub-menu of jacks: its title and the jacks it lists. */
AttributeNames SubMenuAttributeNames() { return AttributeNames{kAttrTitle, kAttrDisplayOrder}; }

// The normalised value of an item: item 2 of 5 gives 2 / 4 = 0.5. A single item gives 0 instead of
// a division by zero.
float ItemValue(int item, int count)
{
    return count - 1 != 0 ? static_cast<float>(item) / static_cast<float>(count - 1) : 0.0f;
}

/** The required integer `name` of `element`, read as C's atoi reads it. */
int RequiredInteger(const rapidxml::xml_node<>* element, const std::string& name)
{
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name.c_str());
    xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, name);
    // Text without leading digits reads as 0 and raises no error.
    return std::atoi(attribute->value());
}

/** The entries of a "display-order" text, each checked below `limit`. */
std::vector<int> ParseDisplayOrder(const std::string& order, const std::string& component, int limit,
                                   const char* location)
{
    const std::vector<std::string> tokens = XmlTools::SplitString(order, "_", false);
    // With a limit of 3, "2_0_1" gives the entries 2, 0 and 1, while a fourth entry is refused.
    // Repeated indices are accepted.
    if (static_cast<int>(tokens.size()) > limit)
        HARVEN_THROW_AT("display-order " + order + " attribute on component " + component +
                            " not well formed (idxVstX_idxVstY_...)",
                        location);
    std::vector<int> entries;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        const int f = StrictStoi(tokens[p]);
        // The range is settled here because BuildOutputMenu later indexes mIds with these entries
        // without checking again.
        if (f >= limit || f < 0)
            HARVEN_THROW_AT("display-order " + order + " attribute on component " + component +
                                " out of order for indexParam " + std::to_string(f),
                            location);
        if (static_cast<int>(p) >= limit)
            HARVEN_THROW_AT("display-order " + order + " attribute on component " + component +
                                " out of order for indexDisplay " + std::to_string(p),
                            location);
        entries.push_back(f);
    }
    return entries;
}

/** Calls `add`(title, display-order) for every child `childName` of `node` that has both. */
template <class Add>
void ReadSubMenus(const rapidxml::xml_node<>* node, const std::string& childName, const rapidxml::xml_node<>* style,
                 Add&& add)
{
    // A null node is allowed, so callers can pass a style that may be absent.
    if (node == nullptr)
        return;
    for (const rapidxml::xml_node<>* child = node->first_node(childName.c_str()); child != nullptr;
         child = child->next_sibling(childName.c_str())) {
        const rapidxml::xml_attribute<>* title = GetAttribute(kAttrTitle, child, style);
        const rapidxml::xml_attribute<>* order = GetAttribute(kAttrDisplayOrder, child, style);
        // A child that lacks either attribute is skipped without an error.
        if (title != nullptr && order != nullptr)
            add(title->value(), order->value());
    }
}

std::int64_t NowMs()
{
    // The steady clock does not jump when the system time is changed. Only differences between two
    // results mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// ---- Jacks --------------------------------------------------------------------------------------

CableInput* CableInput::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    auto input = std::make_unique<CableInput>(name, builder, static_cast<std::uint32_t>(params.mParamId));
    const WidgetAttributeReader reader(element, record);
    input->mNoneIndex = reader.Integer(kAttrNoneIndex, -1);
    input->mBypassIndex = reader.Integer(kAttrBypassIndex, -1);
    auto add = [&](const std::string& title, const std::string& order) { input->AddSubMenu(title, order); };
    // The element's own sub-menus come before those of its style, and the menu keeps this order.
    ReadSubMenus(element, kElementSubmenu, reader.Style(), add);
    ReadSubMenus(reader.Style(), kElementSubmenu, nullptr, add);
    return input.release();
}

CableInput::CableInput(const std::string& name, UIBuilder& builder, std::uint32_t paramId)
    : Combobox(name, builder, paramId), mParamId(paramId)
{
    // Clears the text once the Combobox part has been constructed.
    UpdateTextValue();
}

void CableInput::AddSubMenu(const std::string& title, const std::string& displayOrder)
{
    // The entries are item indices of the jack's own parameter, so its item count is the limit.
    mSubMenus.push_back(
        {title, ParseDisplayOrder(displayOrder, getName().toStdString(), ItemCount(), kInputSubMenuLocation)});
}

// A jack shows no text, whatever its parameter's value.
void CableInput::UpdateTextValue() { SetText(""); }

// Goes past Combobox's handler straight to SmartComponent's; the jack's menu opens in mouseUp, on
// the right button only.
void CableInput::mouseDown(const juce::MouseEvent& event) { SmartComponent::mouseDown(event); }

juce::PopupMenu CableInput::BuildInputMenu()
{
    IParameterController* controller = GetParameterController(0);
    const std::vector<std::string> items = controller->GetItemNames();
    const int current = controller->GetCurrentItem();
    juce::PopupMenu menu;
    // A header name set on the jack wins over the parameter's display name.
    if (mShowHeader)
        menu.addSectionHeader(juce::String::fromUTF8((mHeaderName.empty() ? controller->GetDisplayName() : mHeaderName).c_str()));
    for (const CableSubMenu& sub : mSubMenus) {
        juce::PopupMenu entries;
        bool ticked = false;
        for (const int index : sub.entries) {
            // An index past the item names gives an entry without text instead of reading out of
            // range.
            const std::string text = static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)] : "";
            entries.addItem(index + kFirstEntryId, juce::String::fromUTF8(text.c_str()), true, index == current);
            // The sub-menu's title is ticked too, so the current output can be found without
            // opening each one.
            ticked = ticked || index == current;
        }
        menu.addSubMenu(juce::String::fromUTF8(sub.title.c_str()), entries, true, nullptr, ticked);
    }
    menu.addSeparator();
    // Removal is offered only while something other than the none item is selected. The bypass
    // entry is for the opposite case, and needs a bypass index as well.
    if (current != mNoneIndex)
        menu.addItem(kRemoveId, "Remove Connection");
    if (mBypassIndex != -1 && current == mNoneIndex)
        menu.addItem(kBypassId, "Bypass Default Connection");
    return menu;
}

void CableInput::OnInputMenuResult(int result)
{
    // Turns the menu id back into an item: 13 selects item 3. Any other result, such as the 0 of a
    // dismissed menu, leaves the parameter alone.
    if (result == kRemoveId)
        mDisplayValue = mNoneIndex;
    else if (result == kBypassId)
        mDisplayValue = mBypassIndex;
    else if (result >= kFirstEntryId)
        mDisplayValue = result - kFirstEntryId;
    else
        return;
    // Writes the choice stored in mDisplayValue above.
    SetParamFromDisplay();
}

void CableInput::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (!event.mods.isRightButtonDown() || !isEnabled())
        return;
    // The menu answers later, when the jack may be gone. The SafePointer is null by then, and the
    // result is dropped.
    juce::Component::SafePointer<CableInput> self(this);
    ShowMenuAsync(BuildInputMenu(), juce::PopupMenu::Options().withTargetComponent(this), [self](int result) {
        if (self != nullptr)
            self->OnInputMenuResult(result);
    });
}

CableOutput* CableOutput::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const rapidxml::xml_attribute<>* target = element->first_attribute(kAttrOutTarget.c_str());
    xml_tools::RequireAttribute(target, __FILE__, __LINE__, kAttrOutTarget);
    const WidgetAttributeReader reader(element, record);
    // Constants are replaced here because the manager later compares the target with the
    // parameter's item names letter by letter.
    return new CableOutput(name, ReplaceConstants(target->value(), record.mStringConstants),
                           reader.Colour(kAttrCableColor, juce::Colour(0x00000000u)));
}

// ---- Manager ------------------------------------------------------------------------------------

void CableManager::RegisterElements()
{
    // The name lists mirror what the Create functions read, so an attribute added to one belongs
    // in the other too.
    ElementTable& table = ElementTable::Instance();
    table.RegisterElement(
        kElementCableManager,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrNbInputs, kAttrNbOutputs, kAttrNoneIndex, kAttrGravity, kAttrSpringDamping, kAttrAirDamping,
                  kAttrSpringStrength, kAttrDeltaTime, kAttrMass, kAttrFingerActive, kAttrFingerSize,
                  kAttrFingerStrength, kAttrCableTension})
            .Child(kElementInputSubmenu, SubMenuAttributeNames()));
    table.RegisterElement(
        kElementCableInput,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return CableInput::Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrNoneIndex, kAttrBypassIndex})
            .Child(kElementSubmenu, SubMenuAttributeNames()));
    table.RegisterElement(
        kElementCableOutput,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return CableOutput::Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add({kAttrOutTarget, kAttrCableColor}));
}

CableManager* CableManager::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The two counts and the none index have no default; the physics values below do.
    const int nbInputs = RequiredInteger(element, kAttrNbInputs);
    const int nbOutputs = RequiredInteger(element, kAttrNbOutputs);
    const int noneIndex = RequiredInteger(element, kAttrNoneIndex);
    const WidgetAttributeReader reader(element, record, true);
    CablePhysics physics;
    physics.mGravity = reader.Float(kAttrGravity, 500.0f);
    physics.mSpringDamping = reader.Float(kAttrSpringDamping, 2.0f);
    physics.mAirDamping = reader.Float(kAttrAirDamping, 0.04f);
    physics.mSpringStrength = reader.Float(kAttrSpringStrength, 15.0f);
    physics.mDeltaTime = reader.Float(kAttrDeltaTime, 0.01f);
    physics.mMass = reader.Float(kAttrMass, 0.01f);
    physics.mFingerActive = reader.Bool(kAttrFingerActive, true);
    physics.mFingerSize = reader.Float(kAttrFingerSize, 20.0f);
    physics.mFingerStrength = reader.Float(kAttrFingerStrength, 50.0f);
    physics.mCableTension = reader.Float(kAttrCableTension, 1.3f);
    // The constructor throws unless there is exactly one parameter id per input.
    auto manager = std::make_unique<CableManager>(name, builder, params.mIds, nbInputs, nbOutputs, noneIndex, physics);
    const rapidxml::xml_node<>* style =
        GetPredefinedStyle(element->first_attribute(kAttrPredefinedStyle.c_str()), record.mPredefinedStyles);
    ReadSubMenus(element, kElementInputSubmenu, style,
                 [&](const std::string& title, const std::string& order) { manager->AddInputSubMenu(title, order); });
    return manager.release();
}

CableManager::CableManager(const std::string& name, UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                           int nbInputs, int nbOutputs, int noneIndex, const CablePhysics& physics)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), IViewControlled(&builder, ids, this), mIds(ids),
      mNbInputs(nbInputs), mNbOutputs(nbOutputs), mNoneIndex(noneIndex), mDragOutput(noneIndex),
      mPhysics(std::make_unique<CablePhysics>(physics))
{
    // Every cable is given a pointer to this one record, whose finger position timerCallback
    // updates.
    mCurrentCable = std::make_unique<CableStyleHolder>("Current Cable", 0, 0, 0, 0, mPhysics.get());
    if (nbInputs != static_cast<int>(ids.size()))
        HARVEN_THROW("Cable Manager - The number of cable inputs does not match the number of parameters");
    for (const std::uint32_t id : ids)
        GetNbDiscreteValues(id);
    // Added without being shown; a drag makes it visible.
    addChildComponent(mCurrentCable->GetComponent());
    mCurrentCable->SetMode(true);
}

CableManager::~CableManager()
{
    // No callback may step the cables during teardown, and no jack may keep a pointer to this
    // listener. Null slots are normal: an item without an output jack has one.
    stopTimer();
    for (CableInput* input : mInputs)
        if (input != nullptr)
            input->RemoveListener(this);
    for (CableOutput* output : mOutputs)
        if (output != nullptr)
            output->RemoveListener(this);
}

// Takes a position in mIds, as do GetPluggedOutput and Plug. It need not match the number in the
// jack's name.
int CableManager::ItemCount(int input) { return GetParameterController(mIds[static_cast<std::size_t>(input)])->GetNbItems(); }

int CableManager::GetPluggedOutput(int input)
{
    return GetParameterController(mIds[static_cast<std::size_t>(input)])->GetCurrentItem();
}

// Connects an input by selecting an item: with 5 items, output 2 is written as 0.5. Passing
// mNoneIndex unplugs it. An input holds one item, so any earlier connection is replaced. The cable
// itself is redrawn by UpdateViewFromModel, not here.
void CableManager::Plug(int input, int output)
{
    SetParamValueForId(mIds[static_cast<std::size_t>(input)], ItemValue(output, ItemCount(input)), true);
}

void CableManager::AddInputSubMenu(const std::string& title, const std::string& displayOrder)
{
    // The entries are positions in mIds, so the number of ids is the limit.
    mInputSubMenus.push_back({title, ParseDisplayOrder(displayOrder, getName().toStdString(),
                                                       static_cast<int>(mIds.size()), kManagerSubMenuLocation)});
}

// Finds the jacks by name and fills the tables that the other methods index. A missing jack, an
// unknown parameter id or an unknown target throws, so a wrong description fails at loading and
// not during a drag.
void CableManager::UpdateAfterChildrenLoading()
{
    startTimer(kTimerMs);
    mInputs.assign(static_cast<std::size_t>(mNbInputs), nullptr);
    mCables.clear();
    mCables.resize(static_cast<std::size_t>(mNbInputs));
    const std::string name = getName().toStdString();
    for (int i = 1; i <= mNbInputs; ++i) {
        // Jacks are numbered from 1: a manager named "Patch" looks for "Patch In 1" and "Patch Out
        // 1".
        const std::string inputName = name + " In " + std::to_string(i);
        auto* input = dynamic_cast<CableInput*>(FindSmartChild(inputName, true));
        if (input == nullptr)
            HARVEN_THROW("Cable Manager - Cable input not found: " + inputName);
        const auto found = std::find(mIds.begin(), mIds.end(), input->GetParamId());
        if (found == mIds.end())
            HARVEN_THROW("Cable Manager - Param id for cable input: " + inputName + " not found in the cable manager param list");
        // The parameter id decides the slot, not the number in the name. If "Patch In 1" is bound
        // to the third id, it goes to slot 2.
        const auto k = static_cast<std::size_t>(found - mIds.begin());
        mInputs[k] = input;
        input->AddListener(this);
        // The cable starts with no length at the jack's corner; the ResizeSmartChildren call at
        // the end gives it its real end points.
        const juce::Point<int> corner = getLocalPoint(input, juce::Point<int>());
        mCables[k] = std::make_unique<CableStyleHolder>("Cable Input " + std::to_string(i), corner.x, corner.y, corner.x,
                                                        corner.y, mPhysics.get());
        addChildComponent(mCables[k]->GetComponent());
        mCables[k]->GetComponent().toFront(false);
    }
    // Raised last, so that the dragged cable lies over the plugged ones.
    mCurrentCable->GetComponent().toFront(false);

    // The item list of the first parameter stands for all inputs, so the parameters have to list
    // the outputs in the same order.
    const std::vector<std::string> targets = GetParameterController(mIds.empty() ? 0 : mIds[0])->GetItemNames();
    // Indexed by item, so that every item an input can take names an entry.
    mOutputs.assign(std::max(static_cast<std::size_t>(std::max(mNbOutputs, 0)), targets.size()), nullptr);
    for (int j = 1; j <= mNbOutputs; ++j) {
        const std::string outputName = name + " Out " + std::to_string(j);
        auto* output = dynamic_cast<CableOutput*>(FindSmartChild(outputName, true));
        if (output == nullptr)
            HARVEN_THROW("Cable Manager - Cable output not found: " + outputName);
        const auto found = std::find(targets.begin(), targets.end(), output->GetTarget());
        // The slot is the index of the item whose name equals the jack's target. A jack whose
        // target is item 3 goes to slot 3, which is the value Plug writes.
        const auto index = static_cast<std::size_t>(found - targets.begin());
        if (found == targets.end())
            HARVEN_THROW("Cable Manager - Target : " + output->GetTarget() + ", for cable ouput: " + outputName +
                         " not found in the cable manager out target list");
        mOutputs[index] = output;
        output->AddListener(this);
    }
    SetBorders(false, false);
    // Runs after both tables are filled, as it places every cable from them.
    ResizeSmartChildren();
}

void CableManager::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // A resize can come before the jacks are known; there is nothing to place then.
    if (mInputs.empty() || mInputs[0] == nullptr)
        return;
    // The first input's width sets the thickness of all cables, the dragged one included.
    const int thickness = mInputs[0]->getWidth();
    for (auto& cable : mCables)
        if (cable != nullptr)
            cable->GetComponent().SetWidth(thickness);
    mCurrentCable->GetComponent().SetWidth(thickness);
    for (int i = 0; i < mNbInputs; ++i)
        UpdateCable(i);
}

juce::Point<int> CableManager::CentreOf(const juce::Component& jack) const
{
    // The result is in the manager's coordinates, also for a jack nested in another component.
    return getLocalPoint(&jack, juce::Point<int>(jack.getWidth() / 2, jack.getHeight() / 2));
}

// Shows or hides the cable of one input according to its parameter. A cable needs a plugged output
// that has a jack, and both jacks visible.
void CableManager::UpdateCable(int i)
{
    // A negative index becomes a huge unsigned number, so the one comparison below catches both
    // ends of the range.
    const auto position = static_cast<std::size_t>(i);
    if (position >= mCables.size() || mCables[position] == nullptr)
        return;
    CableStyleHolder& cable = *mCables[position];
    const int k = GetPluggedOutput(i);
    CableInput* input = mInputs[position];
    // Items up to and including the none index mean no cable. With a none index of 0, item 0 gives
    // null and item 3 gives the jack in slot 3, which may be null as well.
    CableOutput* output = k > mNoneIndex && k < static_cast<int>(mOutputs.size()) ? mOutputs[static_cast<std::size_t>(k)] : nullptr;
    if (input != nullptr && output != nullptr && input->isVisible() && output->isVisible()) {
        const juce::Point<int> start = CentreOf(*input);
        const juce::Point<int> end = CentreOf(*output);
        cable.SetColourName(output->GetCableColour());
        cable.SetPoints(start.x, start.y, end.x, end.y);
        cable.Refresh();
        // Made visible after the colour and points are set, so the cable does not appear in its
        // old place.
        cable.GetComponent().setVisible(true);
    } else {
        cable.GetComponent().setVisible(false);
    }
}

void CableManager::UpdateViewFromModel(std::uint32_t paramId)
{
    // Values that arrive before the jacks are loaded are skipped; loading places every cable
    // anyway.
    if (mCables.empty())
        return;
    // The loop does not stop at the first match, so an id listed twice updates both inputs.
    for (std::size_t i = 0; i < mIds.size(); ++i)
        if (mIds[i] == paramId)
            UpdateCable(static_cast<int>(i));
}

void CableManager::StepCables(std::int64_t nowMs)
{
    // The dragged cable is stepped even while hidden; the plugged ones only while visible. All get
    // the same time, so they move in step.
    mCurrentCable->Update(nowMs);
    mCurrentCable->Refresh();
    for (auto& cable : mCables)
        if (cable != nullptr && cable->GetComponent().isVisible()) {
            cable->Update(nowMs);
            cable->Refresh();
        }
}

void CableManager::timerCallback()
{
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    const bool buttonDown = mouse.isDragging() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // While a button is held the finger stays where it was, so a drag does not push the cables
    // about. With the finger switched off, it follows the pointer during a drag as well.
    if (!buttonDown || (!mPhysics->mFingerActive && mDragMode != kIdle)) {
        // A null source makes JUCE read the point as screen coordinates.
        const juce::Point<float> finger = getLocalPoint(nullptr, mouse.getScreenPosition());
        mPhysics->mFingerX = finger.x;
        mPhysics->mFingerY = finger.y;
    }
    mCurrentCable->SetMode(buttonDown);
    StepCables(NowMs());
}

int CableManager::InputPosition(const SmartComponent* component) const
{
    // Empty slots are skipped before comparing, so a null component never matches one and gives
    // -1. The search for the drop target relies on this.
    for (std::size_t k = 0; k < mInputs.size(); ++k)
        if (mInputs[k] != nullptr && mInputs[k] == component)
            return static_cast<int>(k);
    return -1;
}

// The index found is also the item that Plug expects as its output.
int CableManager::OutputIndex(const SmartComponent* component) const
{
    for (std::size_t t = 0; t < mOutputs.size(); ++t)
        if (mOutputs[t] != nullptr && mOutputs[t] == component)
            return static_cast<int>(t);
    return -1;
}

// Marks the jacks on which a drag may end; two false arguments clear all marks.
void CableManager::SetBorders(bool inputs, bool outputs)
{
    for (CableInput* input : mInputs)
        if (input != nullptr) {
            input->SetBorder(inputs);
            input->repaint();
        }
    for (CableOutput* output : mOutputs)
        if (output != nullptr) {
            output->SetBorder(outputs);
            output->repaint();
        }
}

void CableManager::onSmartComponentDragged(SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    const juce::Point<int> mouse = event.getEventRelativeTo(this).getPosition();
    mComponentDraggedY(mouse.y);
    // The first drag event picks the mode and the fixed end of the cable. Later ones only move the
    // free end, so the connection is not written again with every mouse move.
    if (mDragMode != kIdle) {
        mCurrentCable->SetEnd(mouse.x, mouse.y);
        mCurrentCable->Refresh();
        return;
    }
    const int k = InputPosition(component);
    const int t = OutputIndex(component);
    if (k >= 0) {
        const int d = GetPluggedOutput(k);
        CableOutput* from = d >= 0 && d < static_cast<int>(mOutputs.size()) ? mOutputs[static_cast<std::size_t>(d)] : nullptr;
        // Remembered now, because the Plug call below overwrites the parameter and the drop needs
        // the old output.
        mDragOutput = d;
        if (from != nullptr)
            mCurrentCable->SetColourName(from->GetCableColour());
        // Dragging a plugged input pulls the plug out: the cable stays fixed at its output and
        // looks for another input. Without a plugged output jack, the cable starts at the input
        // and looks for an output.
        if (d > mNoneIndex && from != nullptr) {
            mDragMode = kMovingPlug;
            const juce::Point<int> start = CentreOf(*from);
            mCurrentCable->SetPoints(start.x, start.y, mouse.x, mouse.y);
            SetBorders(true, false);
        } else {
            mDragMode = kFromUnpluggedInput;
            const juce::Point<int> start = CentreOf(*mInputs[static_cast<std::size_t>(k)]);
            mCurrentCable->SetPoints(start.x, start.y, mouse.x, mouse.y);
            SetBorders(false, true);
        }
        mCurrentCable->Refresh();
        // The input is unplugged as soon as the drag starts. Letting go over no jack therefore
        // leaves it disconnected, and dropping on the same input restores it.
        Plug(k, mNoneIndex);
    } else if (t >= 0) {
        // Nothing is unplugged here, as one output may feed several inputs.
        mDragMode = kFromOutput;
        SetBorders(true, false);
        mCurrentCable->SetColourName(mOutputs[static_cast<std::size_t>(t)]->GetCableColour());
        const juce::Point<int> start = CentreOf(*mOutputs[static_cast<std::size_t>(t)]);
        mCurrentCable->SetPoints(start.x, start.y, mouse.x, mouse.y);
        mCurrentCable->Refresh();
    } else {
        // Neither kind of jack: the mode stays idle and the cable hidden.
        return;
    }
    mCurrentCable->GetComponent().setVisible(true);
}

void CableManager::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event)
{
    startTimer(kTimerMs);
    if (mDragMode != kIdle) {
        const juce::Point<int> mouse = event.getEventRelativeTo(this).getPosition();
        // The jack under the pointer (the cables take no mouse hits).
        const SmartComponent* target = nullptr;
        // The deepest component under the pointer may be a child of a jack, so the search climbs
        // until it meets a jack or the manager itself.
        for (juce::Component* c = getComponentAt(mouse); c != nullptr && c != this; c = c->getParentComponent())
            if (InputPosition(dynamic_cast<SmartComponent*>(c)) >= 0 || OutputIndex(dynamic_cast<SmartComponent*>(c)) >= 0) {
                target = dynamic_cast<SmartComponent*>(c);
                break;
            }
        const int targetInput = InputPosition(target);
        const int targetOutput = OutputIndex(target);
        // A connection is made only between jacks of opposite kinds; any other drop writes
        // nothing. For a moved plug the output is the one stored when the drag began.
        if (mDragMode == kFromUnpluggedInput && InputPosition(component) >= 0 && targetOutput >= 0)
            Plug(InputPosition(component), targetOutput);
        else if (mDragMode == kMovingPlug && targetInput >= 0)
            Plug(targetInput, mDragOutput);
        else if (mDragMode == kFromOutput && targetInput >= 0 && OutputIndex(component) >= 0)
            Plug(targetInput, OutputIndex(component));
    }
    // Runs after every release, also one without a drag, so no marks or loose cable stay behind.
    SetBorders(false, false);
    mCurrentCable->GetComponent().setVisible(false);
    mDragMode = kIdle;
}

juce::PopupMenu CableManager::BuildOutputMenu(int output)
{
    IParameterController* first = GetParameterController(mIds.empty() ? 0 : mIds[0]);
    const std::vector<std::string> items = first->GetItemNames();
    juce::PopupMenu menu;
    menu.addSectionHeader(static_cast<std::size_t>(output) < items.size()
                              ? juce::String::fromUTF8(items[static_cast<std::size_t>(output)].c_str())
                              : juce::String());
    for (const CableSubMenu& sub : mInputSubMenus) {
        juce::PopupMenu entries;
        // The menu id carries the input's position in mIds, which OnOutputMenuResult passes on to
        // Plug.
        for (const int q : sub.entries)
            entries.addItem(q + kFirstEntryId,
                            juce::String::fromUTF8(GetParameterController(mIds[static_cast<std::size_t>(q)])->GetDisplayName().c_str()));
        menu.addSubMenu(juce::String::fromUTF8(sub.title.c_str()), entries);
    }
    // The removal entry appears only if at least one input uses this output.
    bool plugged = false;
    for (int k = 0; k < mNbInputs; ++k)
        plugged = plugged || GetPluggedOutput(k) == output;
    if (plugged) {
        menu.addSeparator();
        menu.addItem(kRemoveId, "Remove Connections");
    }
    return menu;
}

void CableManager::OnOutputMenuResult(int output, int result)
{
    if (result == kRemoveId) {
        // One output can feed several inputs, so all of them are checked and unplugged.
        for (int k = 0; k < mNbInputs; ++k)
            if (GetPluggedOutput(k) == output)
                Plug(k, mNoneIndex);
    } else if (result >= kFirstEntryId && result - kFirstEntryId < mNbInputs) {
        // Result 12 plugs this output into the input at position 2, replacing what that input had.
        Plug(result - kFirstEntryId, output);
    }
}

void CableManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    const int t = OutputIndex(component);
    if (t < 0 || !event.mods.isRightButtonDown())
        return;
    juce::Component::SafePointer<CableManager> self(this);
    // The output is captured as an index, so the answer needs no pointer to the jack; the
    // SafePointer covers the manager itself.
    ShowMenuAsync(BuildOutputMenu(t), juce::PopupMenu::Options().withTargetComponent(component), [self, t](int result) {
        if (self != nullptr)
            self->OnOutputMenuResult(t, result);
    });
}

void CableManager::onSmartComponentShowingChanged(SmartComponent* component, bool showing)
{
    // Only a jack hidden on its own loses its connections. When the whole manager disappears its
    // jacks stop showing too, and without this test closing the view would clear the patch.
    if (showing || !isVisible() || !isShowing())
        return;
    const int k = InputPosition(component);
    if (k >= 0) {
        Plug(k, mNoneIndex);
        return;
    }
    const int t = OutputIndex(component);
    // A hidden output is unplugged from every input that uses it.
    if (t >= 0)
        for (int i = 0; i < mNbInputs; ++i)
            if (GetPluggedOutput(i) == t)
                Plug(i, mNoneIndex);
}

} // namespace Velmora::JuceVelmoraLib
