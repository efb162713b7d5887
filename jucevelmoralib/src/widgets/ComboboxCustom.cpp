/*
 * Gives a combo box a window of toggle buttons in place of its pop-up menu. Creation finds the
 * window by name under the root, and the constructor starts listening to it, its close button and
 * its item buttons. After loading, the window's place becomes fractions of its parent's size,
 * which a press on the box turns back into pixels to show it. Clicks return through the listener
 * callback, which sets the display position, writes the parameter and closes the window.
 */
#include "jucevelmoralib/src/widgets/ComboboxCustom.h"

#include <string>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/ComboboxCustom";
constexpr const char* kPlacing = "Velmora::JuceVelmoraLib::ComboboxCustom::UpdateAfterChildrenLoading";

} // namespace

void ComboboxCustom::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kComboboxCustom,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({ComboboxCustomNames::kCustomComp, ComboboxCustomNames::kCustomCompX,
                  ComboboxCustomNames::kCustomCompXRel, ComboboxCustomNames::kCustomCompY,
                  ComboboxCustomNames::kCustomCompYRel}));
}

// The window is looked up during creation, so it must already be in the tree. The unique_ptr frees
// the box, and with it the listener links, if applying the parameter attributes throws.
ComboboxCustom* ComboboxCustom::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                       UIBuilder& builder)
{
    using Names = ComboboxCustomNames;
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record);
    if (!reader.Has(Names::kCustomComp))
        throw CException("Attribute (" + Names::kCustomComp + ") required not defined", kLocation, 217);
    const std::string windowName = reader.Text(Names::kCustomComp);
    SmartComponent* root = builder.GetRootComponent();
    if (root == nullptr || root->getNumChildComponents() == 0)
        throw CException("The RootComponent has not yet loaded its children so the custom component " + windowName +
                             " cannot be found. \nPlease move the custom component definition outside of this component",
                         kLocation, 221);
    SmartComponent* window = root->FindSmartChild(windowName, true);
    if (window == nullptr)
        throw CException("The custom component " + windowName + " has not been found.", kLocation, 223);
    int x = -1, y = -1;
    bool relative = false;
    // For one axis a plain key overwrites the value of the relative key read before it. The flag
    // stays set once any relative key is present and covers both axes: a relative x of 10 with a
    // plain y of 20 gives two offsets from the box.
    const auto position = [&](const std::string& key, int& value, bool isRelative) {
        if (reader.Has(key)) {
            value = static_cast<int>(reader.Expression(key, 0));
            relative = relative || isRelative;
        }
    };
    position(Names::kCustomCompXRel, x, true);
    position(Names::kCustomCompX, x, false);
    position(Names::kCustomCompYRel, y, true);
    position(Names::kCustomCompY, y, false);
    auto box = std::make_unique<ComboboxCustom>(name, builder, static_cast<std::uint32_t>(params.mParamId), window, x,
                                                y, relative);
    ApplyParametersAttribute(element, name, record, params, *box);
    return box.release();
}

ComboboxCustom::ComboboxCustom(const std::string& name, UIBuilder& builder, std::uint32_t paramId,
                               SmartComponent* window, int x, int y, bool relative)
    : Combobox(name, builder, paramId), ISmartComponentListener(name + "_Listener"), mWindow(window),
      mPosX(static_cast<float>(x)), mPosY(static_cast<float>(y)), mRelative(relative)
{
    if (mWindow == nullptr)
        throw CException("The window associated to ComboboxCustom " + name +
                             " has not been found. It needs to be defined in the root XML",
                         kLocation, 27);
    mWindow->AddListener(this);
    const std::string windowName = mWindow->getName().toStdString();
    // The close button is optional: when no Button has that name, the pointer stays null.
    mCloseButton = dynamic_cast<Button*>(mWindow->FindSmartChild(windowName + AWindowNames::kCloseButtonSuffix, true));
    if (mCloseButton != nullptr)
        mCloseButton->AddListener(this);
    // The destructor does not run when a constructor throws, so the links made so far are undone
    // here before the exception goes on.
    try {
        CollectItems();
    } catch (...) {
        Forget();
        throw;
    }
}

ComboboxCustom::~ComboboxCustom()
{
    stopTimer();
    Forget();
}

// Clears the pointers along with the links, so a second call, or one after the window's
// destruction, touches no component.
void ComboboxCustom::Forget()
{
    for (Button* item : mItems)
        item->RemoveListener(this);
    if (mWindow != nullptr)
        mWindow->RemoveListener(this);
    if (mCloseButton != nullptr)
        mCloseButton->RemoveListener(this);
    mItems.clear();
    mWindow = nullptr;
    mCloseButton = nullptr;
}

// Buttons are numbered from 1 but stored from 0: for a window "Menu" and three items, "Menu_Item1"
// to "Menu_Item3" get indexes 0 to 2, which serve as display positions. When one is missing, those
// already found stay listed, so that Forget can still unlink them.
void ComboboxCustom::CollectItems()
{
    for (Button* item : mItems)
        item->RemoveListener(this);
    mItems.clear();
    if (mWindow == nullptr)
        return;
    const std::string windowName = mWindow->getName().toStdString();
    const int count = GetParameterController(0)->GetNbItems();
    for (int i = 1; i <= count; ++i) {
        const std::string itemName = windowName + "_Item" + std::to_string(i);
        auto* item = dynamic_cast<Button*>(mWindow->FindSmartChild(itemName, true));
        if (item == nullptr)
            throw CException("The item has not been defined " + itemName + " for component " + getName().toStdString(),
                             kLocation, 120);
        item->AddListener(this);
        mItems.push_back(item);
    }
}

// Until here mPosX and mPosY hold pixels, afterwards fractions, so this has to run just once per
// box.
void ComboboxCustom::UpdateAfterChildrenLoading()
{
    juce::Component* parent = getParentComponent();
    juce::Component* windowParent = mWindow != nullptr ? mWindow->getParentComponent() : nullptr;
    if (parent == nullptr || windowParent == nullptr)
        throw CException("Shoud never happened, a component has always a parent", kPlacing, 69);
    // Box and window may have different parents, so the box's corner is converted to the
    // coordinates of the window's parent.
    const juce::Point<int> pos = windowParent->getLocalPoint(parent, getPosition());
    // With neither coordinate given, the window sits directly above the box: a box at (100, 200)
    // and a window 150 high give (100, 50).
    if (mPosX == -1.0f && mPosY == -1.0f) {
        mPosX = static_cast<float>(pos.x);
        mPosY = static_cast<float>(pos.y - mWindow->getHeight());
    } else if (mRelative) {
        mPosX += static_cast<float>(pos.x);
        mPosY += static_cast<float>(pos.y);
    }
    const int pw = windowParent->getWidth(), ph = windowParent->getHeight();
    const int w = mWindow->getWidth(), h = mWindow->getHeight();
    const std::string name = getName().toStdString();
    // The window must fit wholly inside its parent. With the same window, a box at y 100 would
    // give -50 and throw.
    if (mPosX < 0.0f)
        throw CException("Custom Component not well positionned - x:" + std::to_string(mPosX), kPlacing, 91);
    if (mPosX + static_cast<float>(w) > static_cast<float>(pw))
        throw CException("Custom Component too large - x:" + std::to_string(mPosX) + " w:" + std::to_string(w) +
                             " pw:" + std::to_string(pw) + " for component " + name,
                         kPlacing, 95);
    if (mPosY < 0.0f)
        throw CException("Custom Component not well positionned - y:" + std::to_string(mPosY), kPlacing, 97);
    if (mPosY + static_cast<float>(h) > static_cast<float>(ph))
        throw CException("Custom Component too high - y:" + std::to_string(mPosY) + " h:" + std::to_string(h) +
                             " ph:" + std::to_string(ph) + " for component " + name,
                         kPlacing, 101);
    // Fractions let the place follow a resized parent: 100 in a width of 800 is kept as 0.125 and
    // opens at 200 in a width of 1600.
    mPosX /= static_cast<float>(pw);
    mPosY /= static_cast<float>(ph);
}

void ComboboxCustom::mouseDown(const juce::MouseEvent& event)
{
    // Without its window (destroyed before the box) a press does nothing.
    if (mWindow == nullptr || !AcceptsPress(event))
        return;
    mPopupOpen = true;
    // Calls SmartComponent's handler directly, passing over the one in Combobox, because the
    // window takes the menu's place.
    SmartComponent::mouseDown(event);
    if (static_cast<int>(mItems.size()) != GetParameterController(0)->GetNbItems())
        CollectItems();
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(static_cast<std::int32_t>(i) == mDisplayValue);
    mWindow->OpenComponent({});
    juce::Component* parent = mWindow->getParentComponent();
    if (parent != nullptr)
        mWindow->setTopLeftPosition(static_cast<int>(static_cast<float>(parent->getWidth()) * mPosX),
                                    static_cast<int>(static_cast<float>(parent->getHeight()) * mPosY));
}

// The flag is cleared whatever was clicked, so a second item click during the close delay writes
// nothing.
void ComboboxCustom::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (mPopupOpen && mWindow != nullptr) {
        if (component == mWindow || (mCloseButton != nullptr && component == mCloseButton)) {
            mWindow->CloseComponent({});
        } else {
            for (std::size_t i = 0; i < mItems.size(); ++i) {
                if (component == mItems[i]) {
                    // SetParamFromDisplay takes the item from the current position, so the
                    // position is set first.
                    mDisplayValue = static_cast<std::int32_t>(i);
                    SetParamFromDisplay();
                    startTimer(kCloseDelayMs);
                    break;
                }
            }
        }
    }
    mPopupOpen = false;
}

// Drops all pointers whichever component reports its end; later presses then return early.
void ComboboxCustom::onSmartComponentDestroyed(SmartComponent*)
{
    stopTimer();
    mItems.clear();
    mWindow = nullptr;
    mCloseButton = nullptr;
}

// A JUCE timer repeats until stopped, so the first tick stops it.
void ComboboxCustom::timerCallback()
{
    stopTimer();
    if (mWindow != nullptr)
        mWindow->CloseComponent({});
}

} // namespace Velmora::JuceVelmoraLib
