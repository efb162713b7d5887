#pragma once
// A frame animation attached to one component: a fixed number of frames at a fixed pace, each
// setting the component's transparency (an eased fade) and showing one image of a numbered series
// in place of its own painting. "show" plays when the component is asked to become visible, "hide"
// when asked to become invisible (it stays on screen until the last frame), "on" and "off" when a
// button's toggle state turns on or off. "AnimationStarted" and "AnimationEnded" tell the GUI.

#include <cstdint>
#include <string>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/Signals.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

struct AnimationAttributes
{
    std::int32_t durationMs = 0;
    std::int32_t frames = 0;
    std::string type;
    std::string imagePath; ///< stem of the series; empty: no images
    bool reverse = false;
    bool alphaFading = false;
    bool drawAsImage = false;
    float alphaBegin = -1.0f; ///< negative: no fading
    float alphaEnd = -1.0f;
    std::int32_t easing = 0;
};

class Animation : public ISmartComponentListener, public Slots, public Signals, public juce::Timer
{
public:
    Animation(const std::string& title, SmartComponent* target, const AnimationAttributes& attributes);
    ~Animation() override;

    /** Adds the "animation" element to the actions section's vocabulary. */
    static void RegisterElements();
    static Animation* Create(const rapidxml::xml_node<>* element, const std::string& title, SmartComponent* target,
                             const SmartComponentAttribute& record);
    static AnimationAttributes GetAnimationAttributes(const rapidxml::xml_node<>* element,
                                                      const SmartComponentAttribute& record);

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentToggled(SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;
    void onSmartComponentDestroyed(SmartComponent* component) override;
    /** One frame. */
    void timerCallback() override;

    /** False lets visibility changes pass without animation (the "show-animation" preference). */
    bool mEnabled = true;

    bool IsPlaying() const { return mFrame >= 0; }

private:
    void Play();
    std::string FrameKey(int frame) const;

    Signal<void()> mStarted;
    Signal<void()> mEnded;
    SmartComponent* mTarget;
    AnimationAttributes mAttributes;
    bool mSeenFirstVisibility = false;
    std::int32_t mFrame = -1;
    bool mLastVisibility = false;
};

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
