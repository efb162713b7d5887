#pragma once
// ModulationsDestPanel: the element "modulations-dest-panel", the modulation sources of one
// destination. Its rows (a source selector, an amount slider and, optionally, a second amount
// slider and a quantize button, declared as its children) are bound at run time to the slots of
// the active matrix that route to the current destination; the first empty row offers to add a
// source, and a click on it reserves a free slot for the destination. For every destination it
// signals "IsModulationOnDestination_" + index whether any source modulates it. Message thread
// only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class ButtonControlled;
class Combobox;
class ModulationsCache;
class MultiModulationsCache;
class Slider;

class ModulationsDestPanel : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Row
    {
        std::int32_t slot = -1; ///< the matrix slot shown; -1: empty
        Combobox* source = nullptr;
        std::uint32_t defaultSourceId = 0; ///< what an empty row's selector is bound to
        Slider* amount = nullptr;
        Slider* amountBis = nullptr;           ///< optional: enabled and disabled with the row
        ButtonControlled* quantize = nullptr;  ///< optional
    };

    /** Reads "nb-src-max"; the matrices are the description's "multimodulations". */
    static ModulationsDestPanel* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                        const DeclarativeUI::SmartComponentAttribute& attributes);
    /** Registers "modulations-dest-panel" in the element table. */
    static void RegisterElements();

    /** Throws without matrices. */
    ModulationsDestPanel(const std::string& name, MultiModulationsCache* matrices, std::int32_t maxSources);
    ~ModulationsDestPanel() override;

    /** Shows the sources of destination `destination` (-1: none). */
    void SetDestinationIdx(std::int32_t destination);
    /** Emits every destination's indicator signal from the active matrix. */
    void RefreshDestinationIndicators();
    /** On: every row shows, for MIDI learn; off: the normal layout returns. */
    void SetMidiLearnMode(std::int32_t on);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    const std::vector<Row>& GetRows() const { return mRows; }
    std::int32_t GetDestination() const { return mDestination; }

private:
    ModulationsCache* Active() const;
    void CompactRows();
    void AssignNewSlots(std::vector<std::int32_t> slots);
    void DeleteSlotOnCache(std::int32_t slot);
    void ShowRow(Row& row, bool show);
    void BindRow(Row& row, ModulationsCache& cache);
    /** The change slots: the displayed destination again, then the indicators. */
    void Reload();

    MultiModulationsCache* mMatrices;
    bool mBusy = false;
    std::int32_t mPendingSlot = -1;
    std::int32_t mMaxSources;
    std::int32_t mDestination = -1;
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<DeclarativeUI::Signal<void(int)>>> mDestinationSignals;
    /** The slot functions copied into the matrices' signals check it: they may outlive the panel. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Velmora::JuceVelmoraLib
