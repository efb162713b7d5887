#pragma once
// A scrolling window onto a larger panel of the description: the viewer's child named by
// "attached_comp" is moved into a viewport that fills the viewer, optionally kept sized to the
// bounding box of its visible children so the scroll range follows what it shows.

#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class InstrumentViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static InstrumentViewer* Create(const rapidxml::xml_node<>* element, const std::string& name);
    static void RegisterElements();

    InstrumentViewer(const std::string& name, std::string attachedName, bool fitToContent);
    ~InstrumentViewer() override;

    /** Resizes the shown panel to its visible children (and `extra`, about to become visible). */
    void FitToContent(DeclarativeUI::SmartComponent* extra);
    juce::Viewport& GetViewport() { return *mViewport; }
    DeclarativeUI::SmartComponent* GetAttached() const { return mAttached; }

    void UpdateAfterChildrenLoading() override;
    void ResizeSmartChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* child) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* child, bool visible) override;

private:
    std::unique_ptr<juce::Viewport> mViewport;
    std::string mAttachedName;
    DeclarativeUI::SmartComponent* mAttached = nullptr;
    bool mFitToContent;
    bool mFitting = false;
};

} // namespace Velmora::JuceVelmoraLib
