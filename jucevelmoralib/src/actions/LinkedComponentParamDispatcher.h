#pragma once
// A non-visual node of the actions section that binds a numbered group of parameters (one name
// prefix followed by 1, 2, ...) and lets one member of the group, the master, drive the members
// marked as linked: by the same amount (relative link) or to the same value (absolute link), kept
// within [0, 1]. Which member is master and which follow is told through the status slot; the
// master's changes come in through the parameter-changed slot. Only the master drives, so the
// followers' own change reports never come back around.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    enum Status : int
    {
        kUnlinked = 0,
        kLinked = 1,
        kMaster = 3
    };

    LinkedComponentParamDispatcher(const std::string& title, DeclarativeUI::IParameterControllerGenerator* builder,
                                   const std::vector<std::uint32_t>& ids, bool signalMode, bool absoluteLink);
    ~LinkedComponentParamDispatcher() override = default;

    /** Reads a "linkedcompparamdispatcher" element; description errors throw Velmora::CException. */
    static LinkedComponentParamDispatcher* Create(const rapidxml::xml_node<>* element, const std::string& title,
                                                  DeclarativeUI::UIBuilder& builder);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    /** Changes reach the dispatcher only through its slots. */
    void UpdateViewFromModel(std::uint32_t) override {}

    /** Member `index` (0-based) stops following, follows or becomes the master. */
    void SetStatus(int index, int status);
    /** The master's new value: the linked members follow it. */
    void ParamChanged(int paramId, float value);

    std::int64_t GetMasterParamId() const { return mMasterParamId; }
    const std::set<std::uint32_t>& GetLinkedParamIds() const { return mLinkedParamIds; }

private:
    std::int64_t mMasterParamId = -1;
    std::set<std::uint32_t> mLinkedParamIds;
    float mLastMasterValue = -1.0f;
    bool mSignalMode;
    bool mAbsoluteLink;
    DeclarativeUI::Signal<void(int, float)> mUpdateSignal;
};

} // namespace Velmora::JuceVelmoraLib
