/*
 * Reads an animation element, checks it and attaches the resulting object to its target component
 * as a listener. Play() and the visibility handler set mFrame to 0 and call timerCallback(), which
 * draws one frame per tick and restarts the timer until the frames run out. The tick after the
 * last frame does the closing work: it goes back to idle, applies a postponed hide and emits the
 * ended signal. mFrame is the shared state: 0 or more while playing, -1 when idle. The target must
 * exist before the element is read, and mTarget turns null when the target is destroyed first.
 */
#include "jucevelmoralib/src/DeclarativeUI/Animation.h"

#include <cstdlib>
#include <memory>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/Easing.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "log/Log.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

constexpr const char* kAnimationSource = "jucevelmoralib/src/DeclarativeUI/Animation";

// The caller passes its own __LINE__, so the exception points at the read that failed and not at
// this helper.
const rapidxml::xml_attribute<>* Require(const rapidxml::xml_node<>* element, const std::string& name, int line)
{
    const rapidxml::xml_attribute<>* a = element->first_attribute(name.c_str());
    if (a == nullptr)
        throw CException(std::string("Attribute (") + name + ") required not defined", kAnimationSource, line);
    return a;
}

// A missing flag counts as false; ParseBool sees only values that are present.
bool ReadFlag(const rapidxml::xml_node<>* element, const std::string& name)
{
    const rapidxml::xml_attribute<>* a = element->first_attribute(name.c_str());
    return a != nullptr && xml_tools::ParseBool(a->value(), element->name(), name);
}

} // namespace

void Animation::RegisterElements()
{
    const auto create = [](const rapidxml::xml_node<>* element, const std::string& title,
                           UIBuilder& builder) -> ISmartComponentListener* {
        const rapidxml::xml_attribute<>* component = element->first_attribute(kAttrComponent.c_str());
        xml_tools::RequireAttribute(component, kAnimationSource, __LINE__, kAttrComponent);
        const std::string name = ReplaceConstants(component->value(), builder.GetRootAttribute().mStringConstants);
        // The lookup works by name among the components the builder already knows, so the target
        // has to be built before its animation element is read.
        SmartComponent* target = builder.GetSmartComponent(name);
        if (target == nullptr)
            throw CException("Widget (" + name + ") not found on node " + title, kAnimationSource, __LINE__);
        return Create(element, title, target, builder.GetRootAttribute());
    };
    // These names are what description checks accept for the element, so an attribute newly read
    // in GetAnimationAttributes has to be added here as well.
    ActionTable::Instance().Register(kElementAnimation, create,
                                     AttributeNames{kAttrTitle, kAttrComponent, kAttrTimeMs, kAttrNbStep, kAttrType,
                                                    kAttrImgPath, kAttrReverse, kAttrAlphaFading, kAttrDrawAsImage,
                                                    kAttrAlphaBegin, kAttrAlphaEnd, kAttrEasing});
}

AnimationAttributes Animation::GetAnimationAttributes(const rapidxml::xml_node<>* element,
                                                      const SmartComponentAttribute& record)
{
    AnimationAttributes result;
    // atoi turns text without a leading number into 0. With 0 frames the first tick goes straight
    // to the closing branch of timerCallback().
    result.durationMs = std::atoi(Require(element, kAttrTimeMs, __LINE__)->value());
    result.frames = std::atoi(Require(element, kAttrNbStep, __LINE__)->value());
    result.type = Require(element, kAttrType, __LINE__)->value();
    if (const rapidxml::xml_attribute<>* path = element->first_attribute(kAttrImgPath.c_str())) {
        result.imagePath = ReplaceConstants(path->value(), record.mStringConstants);
        // Each numbered file is looked up now, from 1 to the frame count, so a gap in the series
        // fails while the element is read and not in the middle of playing.
        for (int i = 1; i <= result.frames; ++i) {
            const std::string file = result.imagePath + std::to_string(i) + ".png";
            std::string resolved;
            if (!VelmoraImageManager::Instance()->ResolveImagePath(file, resolved, false, true))
                throw CException("Can't find image " + file + " for animation. ",
                                 "Velmora::JuceVelmoraLib::DeclarativeUI::Animation::GetAnimationAttributes", __LINE__);
        }
    }
    result.reverse = ReadFlag(element, kAttrReverse);
    result.alphaFading =
        element->first_attribute(kAttrAlphaFading.c_str()) != nullptr && ReadFlag(element, kAttrAlphaFading);
    result.drawAsImage = ReadFlag(element, kAttrDrawAsImage);
    if (element->first_attribute(kAttrAlphaFading.c_str()) != nullptr) {
        const bool show = result.type == kAnimationTypeShow;
        result.alphaBegin = show ? 0.0f : 1.0f;
        result.alphaEnd = show ? 1.0f : 0.0f;
    }
    // Explicit alpha values are read after the fading defaults, so they win over them. If either
    // end stays negative, timerCallback() leaves the transparency alone.
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrAlphaBegin.c_str()))
        result.alphaBegin = static_cast<float>(Velmora::NumberText::ReadLeading(a->value()));
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrAlphaEnd.c_str()))
        result.alphaEnd = static_cast<float>(Velmora::NumberText::ReadLeading(a->value()));
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrEasing.c_str()))
        result.easing = GetEasingType(a->value());
    return result;
}

Animation* Animation::Create(const rapidxml::xml_node<>* element, const std::string& title, SmartComponent* target,
                             const SmartComponentAttribute& record)
{
    const AnimationAttributes attributes = GetAnimationAttributes(element, record);
    constexpr const char* kCreate = "Velmora::JuceVelmoraLib::DeclarativeUI::Animation::Create";
    // The on and off types are driven by a button's toggle state, which onSmartComponentToggled()
    // reads through a cast to Button; another kind of target could never start them.
    if (attributes.type == kAnimationTypeOn || attributes.type == kAnimationTypeOff) {
        if (dynamic_cast<Button*>(target) == nullptr)
            throw CException(target->getName().toStdString() + " should be a button to have access to type on or off",
                             kCreate, __LINE__);
    } else if (attributes.type != kAnimationTypeShow && attributes.type != kAnimationTypeHide) {
        throw CException("Type not known for animation " + title + ". Enabled are show or hide", kCreate, __LINE__);
    }
    // The constructor registers the new object as a listener of the target, so it reacts to events
    // as soon as it is returned.
    return new Animation(title, target, attributes);
}

Animation::Animation(const std::string& title, SmartComponent* target, const AnimationAttributes& attributes)
    : ISmartComponentListener(title), mTarget(target), mAttributes(attributes)
{
    mTarget->AddListener(this);
    if (!mAttributes.imagePath.empty()) {
        for (int i = 1; i <= mAttributes.frames; ++i) {
            // Files count from 1 but frame keys from 0. With 5 frames, key 0 holds file 1, or file
            // 5 when reversed; key 4 then holds file 1. Playback always runs forward through the
            // keys.
            const int number = mAttributes.reverse ? mAttributes.frames - i + 1 : i;
            mTarget->AddImage(FrameKey(i - 1), mAttributes.imagePath + std::to_string(number) + ".png", true);
            mTarget->GetImage(FrameKey(i - 1));
        }
    }
    RegisterSignal<void()>(kSignalAnimationStarted, e_void_void, &mStarted);
    RegisterSignal<void()>(kSignalAnimationEnded, e_void_void, &mEnded);
}

Animation::~Animation()
{
    stopTimer();
    // The target is null here if it was destroyed first; otherwise it must drop its pointer to
    // this listener.
    if (mTarget != nullptr)
        mTarget->RemoveListener(this);
    mStarted.disconnect_all_slots();
    mEnded.disconnect_all_slots();
}

std::string Animation::FrameKey(int frame) const
{
    // The name in front keeps the keys of differently named animations on one component apart.
    return mName + kAttrImgPath + std::to_string(frame);
}

void Animation::Play()
{
    mFrame = 0;
    stopTimer();
    // Calling the tick directly shows frame 0 at once instead of after one timer interval.
    timerCallback();
}

void Animation::onSmartComponentToggled(SmartComponent* component)
{
    const auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    if ((button->GetToggleState() && mAttributes.type == kAnimationTypeOn) ||
        (!button->GetToggleState() && mAttributes.type == kAnimationTypeOff))
        Play();
}

bool Animation::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (!mEnabled)
        return true;
    // The first request only records the starting visibility and passes through, so a component
    // does not animate when it gets its initial state.
    if (!mSeenFirstVisibility) {
        mSeenFirstVisibility = true;
        mLastVisibility = visible;
        return true;
    }
    // A repeated request is answered with false and leaves a running animation undisturbed,
    // because mFrame is not reset.
    if (visible == mLastVisibility)
        return false;
    mStarted();
    mLastVisibility = visible;
    CLog::Instance()->Log("gui", 2, "I'm visible ", visible ? 1 : 0, " :", component->getName().toStdString(),
                          " for animation ", mName);
    mFrame = 0;
    stopTimer();
    const bool animate = visible ? mAttributes.type == kAnimationTypeShow : mAttributes.type == kAnimationTypeHide;
    if (visible) {
        // The base class setter is called directly: the component must be on screen for its frames
        // to be seen, and this handler is not the place to start another visibility request.
        mTarget->juce::Component::setVisible(true);
        if (!animate)
            return mAttributes.type == kAnimationTypeHide;
    } else if (!animate) {
        return true;
    }
    // Set before the first tick and taken back in the closing branch of timerCallback().
    if (mAttributes.drawAsImage)
        mTarget->SetDrawAsImage(true);
    timerCallback();
    return false; // the frames drive the visibility from here on
}

void Animation::onSmartComponentDestroyed(SmartComponent*)
{
    // Clearing the pointer keeps the destructor from calling RemoveListener() on a dead component
    // and makes a later Play() or tick return early.
    stopTimer();
    mTarget = nullptr;
}

void Animation::timerCallback()
{
    if (mTarget == nullptr || mFrame < 0)
        return;
    const int frames = mAttributes.frames;
    if (mFrame < frames) {
        // The fade is linear before easing: 5 frames from 0 to 1 give 0, 0.25, 0.5, 0.75 and 1.
        // Dividing by frames - 1 makes the last frame land exactly on the end value.
        if (mAttributes.alphaBegin >= 0.0f && mAttributes.alphaEnd >= 0.0f) {
            // A single frame shows the end transparency.
            const float t = frames > 1 ? static_cast<float>(mFrame) / static_cast<float>(frames - 1) : 1.0f;
            mTarget->setAlpha(ApplyEasing(mAttributes.alphaBegin + (mAttributes.alphaEnd - mAttributes.alphaBegin) * t,
                                          mAttributes.easing));
        }
        // The series image is stretched over the whole component in its buffer. Draw-as-image mode
        // skips this step.
        if (!mAttributes.imagePath.empty() && !mAttributes.drawAsImage) {
            mTarget->CreateBufferImage();
            if (const juce::Image* image = mTarget->GetImage(FrameKey(mFrame)); image != nullptr && image->isValid())
                if (juce::Graphics* g = mTarget->GetBufferGraphics())
                    g->drawImage(*image, 0, 0, mTarget->getWidth(), mTarget->getHeight(), 0, 0, image->getWidth(),
                                 image->getHeight());
        }
        mTarget->repaint();
        ++mFrame;
        // The duration is split over the gaps between frames: 500 ms and 11 frames give 50 ms. The
        // inner maximum avoids division by zero for a single frame, the outer one an interval of 0
        // when the duration is shorter than the gap count.
        startTimer(std::max(1, mAttributes.durationMs / std::max(1, frames - 1)));
        return;
    }
    // Idle is set before the signal at the end, so slots of the ended signal see IsPlaying() as
    // false.
    mFrame = -1;
    if (mAttributes.drawAsImage)
        mTarget->SetDrawAsImage(false);
    stopTimer();
    // A hide takes effect only here; until now the component stayed visible so that its frames
    // could be seen.
    if (!mLastVisibility)
        mTarget->juce::Component::setVisible(false);
    mTarget->ReleaseBufferImage();
    mTarget->repaint();
    mEnded();
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
