/*
 * Puts a clickable text field between the user and the mapping manager. Create turns the XML
 * attributes into settings, and the constructor registers the field under its control's name, so
 * that the manager can set its text from outside. A click runs mouseDown, which either changes the
 * edited macro or opens the menu; the answer arrives later in ApplyChoice, which asks the manager
 * to map the entry. The manager pointer is tested before each use, as it may be null from the
 * start or become null through OnMappingManagerGone.
 */
#include "wrapperlib/src/GUI/ParamSelector.h"

#include <cmath>

#include "basictools/ArithmeticExpression.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"

namespace Velmora::WrapperLib {

namespace ui = JuceVelmoraLib::DeclarativeUI;

namespace {

// Both the text shown and the destination name that makes ResolveMappedParam clear a mapping.
const char* const kNoDestination = "-";

} // namespace

ParamSelector* ParamSelector::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                     ParamMappingMgr* mapping, const ui::SmartComponentAttribute& context)
{
    // An attribute that is not found leaves the struct's default in place, such as mapping index
    // -1.
    ParamSelectorSettings settings;
    settings.mParamName = ui::GetParametersAttribute(element, name, context).mName;
    const rapidxml::xml_node<>* style =
        ui::GetPredefinedStyle(element->first_attribute("predefined-style"), context.mPredefinedStyles);
    auto attribute = [&](const char* attributeName) { return ui::GetAttribute(attributeName, element, style); };
    auto number = [&](const rapidxml::xml_attribute<>* a) {
        // rapidxml gives a value as pointer and size, and depending on the parse flags it has no
        // terminator, so the string is built from both.
        return static_cast<std::int32_t>(
            ArithmeticExpression::evaluate(std::string(a->value(), a->value_size()), context.mNumericConstants));
    };
    if (const auto* a = attribute("show-popup"))
        settings.mShowPopup = XmlTools::GetAttribute(a, name, context.mNumericConstants);
    if (const auto* a = attribute("mapping-index"))
        settings.mMappingIndex = number(a);
    if (const auto* a = attribute("indirection"))
        settings.mIndirection = number(a);
    if (const auto* a = attribute("show-prefix"))
        settings.mShowPrefix = XmlTools::GetAttribute(a, name, context.mNumericConstants);
    // Allocated last: an exception from a bad attribute leaves nothing to free or unregister. The
    // caller takes over the pointer.
    return new ParamSelector(name, mapping, settings);
}

ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr* mapping, const ParamSelectorSettings& settings)
    : SmartComponent(name), mMapping(mapping), mSettings(settings)
{
    RegisterSlot<void()>("Reset", ui::e_void_void, [this] { Reset(); });
    if (mMapping != nullptr)
        mMapping->RegisterSelector(mSettings.mParamName, this);
}

ParamSelector::~ParamSelector()
{
    if (mMapping != nullptr)
        mMapping->UnregisterSelector(this);
}

void ParamSelector::SetText(const std::string& text)
{
    // Qualified, because a plain SetText would call this override again without end.
    ADrawable::SetText(text);
    repaint();
}

void ParamSelector::Reset()
{
    CLog::Instance()->Log("gui", 2, "[param selector] reset");
    // The manager rewrites its selectors' texts as it clears the destination; the cleared
    // selector shows "-" all the same.
    if (mMapping != nullptr)
        mMapping->ResolveMappedParam(mSettings.mParamName, kNoDestination, mSettings.mMappingIndex,
                                     mSettings.mIndirection);
    SetText(kNoDestination);
}

juce::PopupMenu ParamSelector::BuildMenu(const std::vector<std::pair<std::string, std::string>>& choices,
                                         const std::string& shown)
{
    auto addItem = [&](juce::PopupMenu& menu, std::size_t index) {
        const std::string& text = choices[index].second;
        // PopupMenu answers 0 when dismissed, so ids start at 1. They run on through the whole
        // list, not per sub-menu, and ApplyChoice relies on that.
        menu.addItem(static_cast<int>(index) + 1, ui::ToJuceString(text), true, text == shown);
    };
    juce::PopupMenu menu;
    const std::size_t count = choices.size();
    if (count <= kItemsPerSubMenu) {
        for (std::size_t i = 0; i < count; ++i)
            addItem(menu, i);
        return menu;
    }
    // The last sub-menu holds what is left past the full ones, and may be empty.
    const std::size_t full = count / kItemsPerSubMenu;
    // 45 choices give full = 2: "Part 1" with ids 1-20, "Part 2" with 21-40 and "Live" with 41-45.
    // With 40 choices "Live" is there but has no items.
    for (std::size_t part = 0; part <= full; ++part) {
        juce::PopupMenu sub;
        for (std::size_t i = part * kItemsPerSubMenu; i < std::min(count, (part + 1) * kItemsPerSubMenu); ++i)
            addItem(sub, i);
        menu.addSubMenu(part == full ? juce::String("Live") : "Part " + juce::String(static_cast<int>(part) + 1), sub,
                        true);
    }
    return menu;
}

void ParamSelector::ApplyChoice(int result, const std::vector<std::pair<std::string, std::string>>& choices)
{
    if (result <= 0 || static_cast<std::size_t>(result) > choices.size())
        return;
    const auto& entry = choices[static_cast<std::size_t>(result) - 1];
    // Shown before the mapping is tried. A refusal puts "-" here, not the text from before the
    // choice.
    SetText(entry.second);
    if (mMapping == nullptr ||
        !mMapping->ResolveMappedParam(mSettings.mParamName, entry.first, mSettings.mMappingIndex,
                                      mSettings.mIndirection))
        SetText(kNoDestination);
    CLog::Instance()->Log("gui", 2, "[param selector] update text to  ", GetText());
}

void ParamSelector::mouseDown(const juce::MouseEvent&)
{
    if (mMapping == nullptr)
        return;
    const std::string shown = GetText();
    std::int32_t macro = 0;
    // A negative index alone is not enough: when the manager knows no macro of this name, the
    // click goes on to the popup.
    if (mSettings.mMappingIndex < 0 && mMapping->GetMacroIndex(mSettings.mParamName, macro)) {
        const std::int32_t edited = mMapping->GetEditedMacroIndex();
        // For macro 3, an edited index of 3 becomes 0 and another becomes 3; at -1 nothing
        // changes, yet the click is used up.
        if (edited != -1)
            mMapping->SetEditedMacroIndex(edited == macro ? 0 : macro);
        return;
    }
    if (!mSettings.mShowPopup) {
        CLog::Instance()->Log("gui", 2, "[param selector] do not show popup");
        return;
    }
    auto choices = mMapping->GetMappingChoices(mSettings.mParamName, mSettings.mShowPrefix);
    if (choices.empty())
        return;
    juce::PopupMenu menu = BuildMenu(choices, shown);
    menu.setLookAndFeel(&getLookAndFeel());
    // The menu answers later: the selector may be gone by then.
    juce::Component::SafePointer<ParamSelector> self(this);
    // The callback keeps the very list the menu was built from, so the answered number still means
    // the entry the user saw.
    JuceVelmoraLib::ShowMenuAsync(menu, juce::PopupMenu::Options().withTargetComponent(this),
                                  [self, choices = std::move(choices)](int result) {
                                      if (self != nullptr)
                                          self->ApplyChoice(result, choices);
                                  });
}

} // namespace Velmora::WrapperLib
