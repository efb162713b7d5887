/*
 * Shows a pedal and a row of effect slots joined by cables chosen from ready-made pictures.
 * Position 0 is the pedal and position n is slot n - 1; this numbering ties together the parameter
 * ids, the cable lists and the chain. Once the children are loaded, they are sorted into pedals
 * and effects and every possible cable is created. After that, each parameter change only shows,
 * hides and moves existing components: first the pedal and effects, then the cables that link the
 * occupied positions.
 */
#include "jucevelmoralib/src/widgets/EffectPedals.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kAttrNbSlots = "nb-slots";
const std::string kAttrSlotWidth = "slot-width";
const std::string kAttrCableInImgPath = "cable-in-img-path";
const std::string kAttrCableOutImgPath = "cable-out-img-path";
const std::string kAttrCableDirectOutImgPath = "cable-direct-out-img-path";
const std::string kAttrCableLinkImgPath = "cable-link-img-path";
const std::string kAttrCableNostompImgPath = "cable-nostomp-img-path";
const std::string kAttrCableNostompDirectImgPath = "cable-nostomp-direct-img-path";

/** Entry `index` of `paths`, empty beyond the list (a picture the description did not give). */
std::string PathAt(const std::vector<std::string>& paths, int index)
{
    // A missing picture gives an empty path instead of an error, so AddCable still makes a
    // component and the cable lists keep one entry per index.
    return index >= 0 && static_cast<std::size_t>(index) < paths.size() ? paths[static_cast<std::size_t>(index)] : std::string();
}

} // namespace

const AttributeNames& EffectPedals::Attributes()
{
    static const AttributeNames names =
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrNbSlots, kAttrSlotWidth, kAttrCableInImgPath, kAttrCableOutImgPath, kAttrCableDirectOutImgPath,
                  kAttrCableLinkImgPath, kAttrCableNostompImgPath, kAttrCableNostompDirectImgPath});
    return names;
}

EffectPedals::ImageSet EffectPedals::GetImageSet(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute());
    ImageSet images;
    const rapidxml::xml_attribute<>* slots = reader.Find(kAttrNbSlots);
    xml_tools::RequireAttribute(slots, __FILE__, __LINE__, kAttrNbSlots);
    const int count = StrictStoi(slots->value());
    const rapidxml::xml_attribute<>* width = reader.Find(kAttrSlotWidth);
    xml_tools::RequireAttribute(width, __FILE__, __LINE__, kAttrSlotWidth);
    images.slotWidth = static_cast<int>(reader.Expression(kAttrSlotWidth, 0.0));
    // One picture serves the input cable of every position, so only the file numbered 1 is named.
    if (reader.Has(kAttrCableInImgPath))
        images.in = reader.ConstantText(kAttrCableInImgPath) + "1.png";
    // Files are numbered from 1 and stored from 0: a base of "out" and a last number of 3 give
    // out1.png to out3.png at indices 0 to 2. An absent attribute leaves the list empty.
    auto numbered = [&](const std::string& name, int last, std::vector<std::string>& list) {
        if (!reader.Has(name))
            return;
        const std::string base = reader.ConstantText(name);
        for (int k = 1; k <= last; ++k)
            list.push_back(base + std::to_string(k) + ".png");
    };
    numbered(kAttrCableOutImgPath, count, images.out);
    numbered(kAttrCableDirectOutImgPath, count, images.directOut);
    // Link pictures are numbered by the distance they span, and four positions are at most three
    // apart, hence one fewer than the count.
    numbered(kAttrCableLinkImgPath, count - 1, images.link);
    if (reader.Has(kAttrCableNostompImgPath))
        images.noStomp = reader.ConstantText(kAttrCableNostompImgPath) + ".png";
    if (reader.Has(kAttrCableNostompDirectImgPath))
        images.noStompDirect = reader.ConstantText(kAttrCableNostompDirectImgPath) + ".png";
    return images;
}

EffectPedals* EffectPedals::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    const ImageSet images = GetImageSet(element, builder);
    return new EffectPedals(name, images, builder, params.mIds);
}

// The ids come in a fixed order: routing, pedal, then one per slot. Six ids therefore mean four
// slots and five positions. The initialisers check the size themselves because they run before the
// body can reject a short list.
EffectPedals::EffectPedals(const std::string& name, const ImageSet& images, IParameterControllerGenerator& builder,
                           const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mImages(images),
      mSlotRatio(static_cast<float>(images.slotWidth)), mRoutingId(ids.size() > 0 ? ids[0] : 0),
      mPedalId(ids.size() > 1 ? ids[1] : 0), mPositions(static_cast<int>(ids.size()) - 1)
{
    // Must stay ahead of the assign below, since begin() + 2 is only valid with at least two ids.
    if (ids.size() < 2)
        HARVEN_THROW("Effect Pedals - This component needs a routing and a pedal parameter");
    mSlotIds.assign(ids.begin() + 2, ids.end());
}

SmartComponent* EffectPedals::AddCable(const std::string& name, const std::string& image, int x, int y, int extraW,
                                       int extraH, bool atBack)
{
    auto* cable = new SmartComponent(name);
    std::int32_t w = 0;
    std::int32_t h = 0;
    // The component takes the picture's size plus the extra margins; without a picture only the
    // margins remain, which can mean a size of zero.
    if (!image.empty() && cable->SetBackgroundImage(image))
        cable->GetImageSize("bg-image", w, h);
    cable->setBounds(x, y, w + extraW, h + extraH);
    AddSmartChild(cable);
    if (atBack) {
        addAndMakeVisible(cable, 0);
        cable->toBack();
    } else {
        addAndMakeVisible(cable);
    }
    return cable;
}

void EffectPedals::UpdateAfterChildrenLoading()
{
    // The order of the children matters: the k-th pedal or effect found here is the one shown for
    // item k. A name containing both words counts as a pedal. All children start hidden, and
    // staying on top keeps them above the cables made below.
    for (std::size_t i = 0; i < GetNbSmartChildren(); ++i) {
        SmartComponent* child = GetSmartChild(i);
        const juce::String name = child->getName();
        if (name.contains("Pedal"))
            mPedals.push_back(child);
        else if (name.contains("Effect"))
            mEffects.push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    const int width = getWidth();
    // Until this point mSlotRatio holds the slot width in pixels; from here on it is a fraction of
    // the component's width. A slot of 150 in a width of 600 becomes 0.25. The conversion must run
    // only once per object, as a second pass would divide the fraction again.
    mSlotRatio = width > 0 ? mSlotRatio / static_cast<float>(width) : 0.0f;
    const float s = static_cast<float>(width) * mSlotRatio;
    const int o = static_cast<int>(s);
    const int x = mPedals.empty() ? 0 : mPedals.front()->getRight();
    const int y = mPedals.empty() ? 0 : mPedals.front()->getY();

    mLinkCables.assign(static_cast<std::size_t>(std::max(mPositions, 0)), {});
    for (int i = 0; i < mPositions; ++i) {
        const std::string index = std::to_string(i);
        SmartComponent* in = AddCable("In Cable " + index, mImages.in, static_cast<int>(s * static_cast<float>(i)), 0, 0, 0, false);
        // Needs the picture's height, so it follows AddCable. The cable's lower end sits a sixth
        // of a slot below the first pedal's top: with y 100, a slot of 150 and a height of 80, the
        // top is 45 and the bottom 125.
        in->setTopLeftPosition(in->getX(), y + o / 6 - in->getHeight());
        mInCables.push_back(in);
        // Links run forward only, so row i holds the cable to j at index j - i - 1. Four positions
        // give rows of 3, 2, 1 and 0 cables.
        for (int j = i + 1; j < mPositions; ++j)
            mLinkCables[static_cast<std::size_t>(i)].push_back(
                AddCable("Link Cable " + index + " to " + std::to_string(j), PathAt(mImages.link, j - i - 1),
                         static_cast<int>(s * static_cast<float>(i) + static_cast<float>(x - o / 2)), y - o / 4, 0, 0, false));
        // Output cables share one origin for all positions; only the picture changes with i. The
        // direct variant has the same bounds rule but goes behind the other components.
        mOutCables.push_back(AddCable("Out Cable " + index, PathAt(mImages.out, i), x - o / 2, y - o / 3 - 12, 20, 10, false));
        mDirectOutCables.push_back(
            AddCable("Out Cable " + index, PathAt(mImages.directOut, i), x - o / 2, y - o / 3 - 12, 20, 10, true));
    }
    mNoStomp = AddCable("No Stomp Cable", mImages.noStomp, static_cast<int>(2.0f * s + static_cast<float>(o / 3)) + 128,
                        2 * o / 5 + 8, 20, 10, true);
    mNoStompDirect = AddCable("No Stomp Direct Cable", mImages.noStompDirect, static_cast<int>(2.0f * s + 30.0f) + 128,
                              2 * o / 5 + 8, 20, 10, true);
    if (!mEffects.empty() && !mPedals.empty())
        UpdateViewFromModel(0);
}

void EffectPedals::UpdateViewFromModel(std::uint32_t paramId)
{
    // Updates can arrive before the cables exist, and UpdateCables indexes the cable lists without
    // checking them. This cable is made after those lists are filled, so it serves as the sign
    // that they are ready.
    if (mNoStomp == nullptr)
        return;
    for (const std::uint32_t slot : mSlotIds)
        if (slot == paramId) {
            // An effect lives in one slot only; item 0 is the empty slot.
            const int b = ItemOf(paramId);
            // With slots holding 3, 5 and 0, setting the third to 3 empties the first, leaving 0,
            // 5 and 3. The slot that has just changed keeps its effect.
            for (const std::uint32_t other : mSlotIds)
                if (other != paramId && ItemOf(other) == b)
                    SetParamValueForId(other, 0.0f, false);
            break;
        }
    for (SmartComponent* pedal : mPedals)
        pedal->setVisible(false);
    const int pedal = ItemOf(mPedalId);
    if (pedal >= 0 && static_cast<std::size_t>(pedal) < mPedals.size())
        mPedals[static_cast<std::size_t>(pedal)]->setVisible(true);
    // Hiding everything first removes effects that no longer occupy a slot; the loop below then
    // shows those still in use.
    for (SmartComponent* effect : mEffects)
        effect->setVisible(false);
    for (std::size_t s = 0; s < mSlotIds.size(); ++s) {
        const int e = ItemOf(mSlotIds[s]);
        if (e < 0 || static_cast<std::size_t>(e) >= mEffects.size())
            continue;
        SmartComponent* effect = mEffects[static_cast<std::size_t>(e)];
        // The + 1 skips the pedal's position: with a width of 600 and a ratio of 0.25, the first
        // slot's effect goes to x 160. Only x follows the slot; y stays as it was.
        effect->setTopLeftPosition(static_cast<int>(static_cast<float>(getWidth()) * mSlotRatio * static_cast<float>(s + 1)) + 10,
                                   effect->getY());
        effect->setVisible(true);
    }
    UpdateCables();
    repaint();
}

void EffectPedals::UpdateCables()
{
    // The chain lists occupied positions from left to right. With a pedal chosen and slots holding
    // 0, 4, 0 and 1 it is 0, 2, 4: input cable 0, links from 0 to 2 and from 2 to 4, and the
    // output cable of position 4.
    mChain.clear();
    if (ItemOf(mPedalId) != 0)
        mChain.push_back(0);
    for (std::size_t s = 0; s < mSlotIds.size(); ++s)
        if (ItemOf(mSlotIds[s]) != 0)
            mChain.push_back(static_cast<int>(s) + 1);
    for (int i = 0; i < mPositions; ++i) {
        mInCables[static_cast<std::size_t>(i)]->setVisible(false);
        mOutCables[static_cast<std::size_t>(i)]->setVisible(false);
        mDirectOutCables[static_cast<std::size_t>(i)]->setVisible(false);
        for (SmartComponent* link : mLinkCables[static_cast<std::size_t>(i)])
            link->setVisible(false);
    }
    mNoStomp->setVisible(false);
    mNoStompDirect->setVisible(false);
    const bool routed = ItemOf(mRoutingId) != 0;
    // With nothing in the chain a single cable is shown, picked by the routing item. The return
    // also protects the front() and back() calls below, which need a non-empty chain.
    if (mChain.empty()) {
        SmartComponent* shown = routed ? mNoStomp : mNoStompDirect;
        shown->setVisible(true);
        shown->toBack();
        return;
    }
    mInCables[static_cast<std::size_t>(mChain.front())]->setVisible(true);
    // The chain is built in rising order, so the distance passed as the second argument is at
    // least 1.
    for (std::size_t k = 1; k < mChain.size(); ++k)
        GetLinkCable(mChain[k - 1], mChain[k] - mChain[k - 1])->setVisible(true);
    GetOutCable(mChain.back(), routed)->setVisible(true);
}

void EffectPedals::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // Effect positions are derived from the component's width, so they are worked out again after
    // the base class has resized the children.
    if (!mEffects.empty() && !mPedals.empty())
        UpdateViewFromModel(0);
}

} // namespace Velmora::JuceVelmoraLib
