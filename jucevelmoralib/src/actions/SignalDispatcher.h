#pragma once
// A non-visual node of the actions section that owns slots of its own and forwards every call to
// the slots of an ordered list of targets (components or earlier action objects): to the target
// the call names by position, to every target, or to the single target with the number of the
// generated slot that was called. One signal can thus drive many components, or many signals one
// component while telling it which of them fired.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class SignalDispatcher : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    /** One target: its slot registry (not owned) and a copy of the chosen slot's entry. */
    struct Target
    {
        DeclarativeUI::Slots* mSlots = nullptr;
        std::string mTitle;
        DeclarativeUI::SignalSlotEntry mSlot;
    };

    SignalDispatcher(const std::string& title, const std::string& slotKind, std::int32_t nbGeneratedSlots);
    ~SignalDispatcher() override = default;

    /** Reads a "signal_dispatcher" element; description errors throw Velmora::CException. */
    static SignalDispatcher* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                    DeclarativeUI::UIBuilder& builder);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    void AddTarget(DeclarativeUI::Slots* slots, const std::string& title, const std::string& slotName);
    /** Checks every target's slot against the kind and registers the dispatcher's own slots. */
    void GenerateSlots();

    void TransfertToChild(int index);
    void TransfertToChild(int value, int index);
    void TransfertToChild(const std::string& text, int index);
    void SignalAllChildren();
    void SignalAllChildren(int value);
    void SignalAllChildren(const std::string& text);
    void TransfertToOnlyChild(int i);
    void TransfertToOnlyChild(const std::string& text, int i);

    std::size_t GetNbTargets() const { return mTargets.size(); }

private:
    void CheckTargetSlots(DeclarativeUI::SignalType expected, const std::string& signature);
    /** The held function of target `index` when it has signature Sig; null otherwise. */
    template <class Sig>
    const DeclarativeUI::SlotFunction<Sig>* Function(std::size_t index) const;
    bool CheckIndex(int index) const;

    std::string mSlotTransfered;
    std::int32_t mNbGeneratedSlots;
    std::vector<Target> mTargets;
};

} // namespace Velmora::JuceVelmoraLib
