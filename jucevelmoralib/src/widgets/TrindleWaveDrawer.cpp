/*
 * Builds the bank from XML and keeps slider images and parameters in step. Create turns the
 * element into ids and a slider count, and the constructor chooses one key per slider: the
 * parameter id, or the plain index when the two counts differ and the drawer is inert.
 * UpdateAfterChildrenLoading then makes the images under those keys, and later resizes only
 * rescale and reposition them. Mouse events pick the nearest slider and write its parameter, while
 * UpdateViewFromModel moves the image from the parameter's value.
 */
#include "jucevelmoralib/src/widgets/TrindleWaveDrawer.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kLocation = "jucevelmoralib/src/widgets/TrindleWaveDrawer";
const std::string kBgImage = "bg-image";

} // namespace

void TrindleWaveDrawer::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        WidgetElementNames::kTrindleWaveDrawer,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({TrindleWaveDrawerNames::kImage, TrindleWaveDrawerNames::kNbSliders}));
}

TrindleWaveDrawer* TrindleWaveDrawer::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             UIBuilder& builder)
{
    using Names = TrindleWaveDrawerNames;
    const ParametersAttribute params = GetParametersAttribute(element, name, builder.GetRootAttribute());
    const WidgetAttributeReader reader(element, builder.GetRootAttribute(), true);
    // Both attributes are checked before anything is built, so an incomplete element throws and
    // leaves no half-made drawer behind.
    if (!reader.Has(Names::kImage))
        throw CException("Attribute (" + Names::kImage + ") required not defined", kLocation, 194);
    if (!reader.Has(Names::kNbSliders))
        throw CException("Attribute (" + Names::kNbSliders + ") required not defined", kLocation, 198);
    // C conversion: the leading digits; none give 0. A negative count makes no sliders.
    const int count = std::max(0, std::atoi(reader.Text(Names::kNbSliders).c_str()));
    // An element without an id list falls back to its single parameter id, so the list is never
    // empty here. With one id, only a count of 1 gives a live drawer.
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty())
        ids.push_back(static_cast<std::uint32_t>(params.mParamId));
    return new TrindleWaveDrawer(name, builder, ids, reader.Text(Names::kImage), count);
}

TrindleWaveDrawer::TrindleWaveDrawer(const std::string& name, UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                                     const std::string& image, int nbSliders)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mNbSliders(nbSliders),
      mInert(static_cast<int>(ids.size()) != nbSliders)
{
    // Inert keys are the indexes 0 to nbSliders - 1, so 12 ids for 16 sliders give keys 0 to 15
    // bound to nothing. Such a key must never reach GetParameterController, hence the mInert tests
    // in the other methods.
    if (mInert) {
        for (int i = 0; i < nbSliders; ++i)
            mKeys.push_back(i);
    } else {
        mKeys.assign(ids.begin(), ids.end());
    }
    // Only the folder of the named image counts: "a/b/7.png" gives "a/b", from which the sliders
    // load "a/b/1.png", "a/b/2.png" and so on. A text without a slash is taken as the folder
    // itself.
    const std::size_t slash = image.find_last_of('/');
    mImageFolder = slash == std::string::npos ? image : image.substr(0, slash);
}

TrindleWaveDrawer::~TrindleWaveDrawer() = default;

// Null for an index out of range, and also for a valid index before the slider images have been
// made.
SmartComponent* TrindleWaveDrawer::GetSlider(int index)
{
    if (index < 0 || index >= static_cast<int>(mKeys.size()))
        return nullptr;
    const auto found = mSliderComponents.find(mKeys[static_cast<std::size_t>(index)]);
    return found != mSliderComponents.end() ? found->second : nullptr;
}

void TrindleWaveDrawer::UpdateAfterChildrenLoading()
{
    const int w = getWidth();
    // Slider x positions are stored for this width and not recomputed later; Scale() compares the
    // current width with it.
    mReferenceWidth = w;
    for (int i = 0; i < mNbSliders; ++i) {
        const std::string number = std::to_string(i + 1);
        auto slider = std::make_unique<SmartComponent>(getName().toStdString() + "Slider" + number);
        const std::string path = mImageFolder + "/" + number + ".png";
        // The unique_ptr still owns the slider here, so a missing image throws without leaking it.
        if (!slider->AddImage(kBgImage, path, true))
            throw CException("Can't find image " + path + " for trindle-wavedrawer " + getName().toStdString(),
                             "Velmora::JuceVelmoraLib::TrindleWaveDrawer::UpdateAfterChildrenLoading", 49);
        slider->SetSizeFromImage(kBgImage);
        // The images let clicks through, so the drawer itself gets the mouse events, with
        // positions in its own pixels.
        slider->setInterceptsMouseClicks(false, false);
        SmartComponent* shown = slider.release();
        AddSmartChild(shown);
        addAndMakeVisible(shown, -1);
        const std::int64_t key = mKeys[static_cast<std::size_t>(i)];
        mSliderComponents[key] = shown;
        // Left edges are spread over 98 % of the width. With a width of 400 and 16 sliders, slider
        // 4 gets 400 * 0.98 * 4 / 16 = 98.
        mSliderX[key] = static_cast<int>(std::lround(static_cast<float>(w) * 0.98f * static_cast<float>(i) /
                                                     static_cast<float>(mNbSliders)));
        UpdateSliderPosition(key);
    }
    // Set last, because ResizeSmartChildren looks up each key with operator[], which would insert
    // a null slider for a key not yet made.
    mLoaded = true;
}

float TrindleWaveDrawer::Scale() const
{
    return mReferenceWidth > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth) : 1.0f;
}

void TrindleWaveDrawer::ResizeSmartChildren()
{
    if (!mLoaded)
        return;
    const float s = Scale();
    for (std::int64_t key : mKeys) {
        mSliderComponents[key]->setTransform(juce::AffineTransform::scale(s));
        UpdateSliderPosition(key);
    }
}

void TrindleWaveDrawer::UpdateSliderPosition(std::int64_t key)
{
    const auto slider = mSliderComponents.find(key);
    if (slider == mSliderComponents.end())
        return;
    float value = 0.5f;
    // An inert drawer has no value to read, so its sliders rest at mid-height.
    if (!mInert)
        value = GetParameterController(static_cast<std::uint32_t>(key))->GetValue();
    const float s = Scale();
    // The transform scales the position as well as the image, so the drawer's height is first
    // brought back to unscaled units. Height 200, scale 2, image height 20 and value 0.25 give
    // (100 - 20) * 0.75 = 60, shown at pixel 120.
    const int y = static_cast<int>((static_cast<float>(getHeight()) / s - static_cast<float>(slider->second->getHeight())) *
                                   (1.0f - value));
    const int x = static_cast<int>((1.0f + 0.015f * (1.0f - value)) * static_cast<float>(mSliderX[key]));
    slider->second->setTopLeftPosition(x, y);
}

int TrindleWaveDrawer::FindNearestSlider(int x, int y)
{
    const float s = Scale();
    const float h = static_cast<float>(getHeight());
    int best = 0;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(mKeys.size()); ++i) {
        // Repeats the rightward shift of UpdateSliderPosition, with the pointer's relative height
        // in place of 1 - value; change both together. At the bottom edge, a slider stored at 98
        // is compared at 99.
        const float left = h > 0.0f ? (1.0f + 0.015f * static_cast<float>(y) / h) : 1.0f;
        const int p = static_cast<int>(left * static_cast<float>(mSliderX.at(mKeys[static_cast<std::size_t>(i)])));
        const float distance = std::fabs(static_cast<float>(x) / s - static_cast<float>(p));
        // The strict comparison gives a tie to the lower index.
        if (distance < nearest) {
            nearest = distance;
            best = i;
        }
    }
    return std::clamp(best, 0, std::max(mNbSliders - 1, 0));
}

void TrindleWaveDrawer::Write(std::int64_t key, float value)
{
    IParameterController* controller = GetParameterController(static_cast<std::uint32_t>(key));
    // The gesture object must stay a named local: it lives to the end of the method, so the write
    // falls inside the edit.
    const EditGesture gesture = BeginEditGesture(controller);
    controller->SetValue(value, true);
}

void TrindleWaveDrawer::mouseDown(const juce::MouseEvent& event)
{
    // Beyond the inert case, this keeps the index below valid and the division by the height
    // defined.
    if (mInert || mKeys.empty() || getHeight() <= 0)
        return;
    // The clamp matters for drags that leave the drawer: above it the value stays 1, below it 0.
    // Inside, y = 50 of 200 gives 0.75.
    const float v = std::min(static_cast<float>(event.y) / static_cast<float>(getHeight()), 1.0f);
    const float value = 1.0f - std::max(v, 0.0f);
    const bool ctrl = juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();
    int index = 0;
    // Holding Ctrl pins a sweep to one slider. The first event with Ctrl down locks the nearest,
    // later ones keep writing it wherever the pointer goes, and the first event without Ctrl frees
    // it.
    if (mLockedSlider >= 0 && mLockedSlider < mNbSliders) {
        if (ctrl) {
            index = mLockedSlider;
        } else {
            mLockedSlider = -1;
            index = FindNearestSlider(event.x, event.y);
        }
    } else {
        index = FindNearestSlider(event.x, event.y);
        if (ctrl)
            mLockedSlider = index;
    }
    Write(mKeys[static_cast<std::size_t>(index)], value);
}

void TrindleWaveDrawer::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (mInert || mKeys.empty())
        return;
    // With Shift every slider returns to its default, each as its own edit gesture; otherwise only
    // the nearest does.
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown()) {
        for (std::int64_t key : mKeys)
            Write(key, GetParameterController(static_cast<std::uint32_t>(key))->GetDefaultValue());
        return;
    }
    const std::int64_t key = mKeys[static_cast<std::size_t>(FindNearestSlider(event.x, event.y))];
    Write(key, GetParameterController(static_cast<std::uint32_t>(key))->GetDefaultValue());
}

void TrindleWaveDrawer::UpdateViewFromModel(std::uint32_t paramId)
{
    // Inert keys are indexes, so a parameter id could match one by chance.
    if (!mInert)
        UpdateSliderPosition(paramId);
}

} // namespace Velmora::JuceVelmoraLib
