/*
 * Shows a curve parameter as a line across the component, optionally stepped, with trails of past
 * voice positions or a gradient that follows a moving position. The constructor ties parameter ids
 * to roles by title, and UpdateAfterChildrenLoading then fixes the point count on which the later
 * index arithmetic rests. UpdateViewFromModel reads the parameters and rebuilds cached paths and
 * the gradient, which PaintSmartComponent merely strokes. The remanence and quantisation helpers
 * also serve the derived CurveEditor.
 */
#include "jucevelmoralib/src/widgets/CurveSmallView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

// A title's position here is its index in mRoleIds, so the order matters. Titles are matched
// exactly, including case.
constexpr const char* kRoleTitles[CurveSmallView::kRoleCount] = {"Curve", "Remanence", "Quantization", "Tracking",
                                                                 "Active"};
/** Step counts of the quantisation items 1 to 7. */
constexpr int kSteps[] = {0, 16, 12, 8, 6, 4, 3, 2};

/** The whole 32-bit floats of a data value. */
std::vector<float> Floats(const std::string& bytes)
{
    // Left-over bytes are dropped: 10 bytes give 2 floats. Copying avoids reading floats from a
    // string buffer that may not be aligned for them.
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

const std::string kElementCurveSmallView = "curve-small-view";

} // namespace

void CurveSmallView::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementCurveSmallView,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrColor}));
}

CurveSmallView* CurveSmallView::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record);
    return new CurveSmallView(name, params.mIds, params.mNames, reader.Colour(kAttrColor, juce::Colours::white),
                              builder);
}

CurveSmallView::CurveSmallView(const std::string& name, const std::vector<std::uint32_t>& ids,
                               const std::vector<std::string>& titles, juce::Colour colour,
                               IParameterControllerGenerator& builder)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mCurveColour(colour),
      mGlowColour(colour.brighter(0.4f))
{
    // Marks each role as unbound until a title claims it.
    std::fill(std::begin(mRoleIds), std::end(mRoleIds), -1);
    // Titles and ids pair up by position, and surplus entries of the longer list are ignored. If a
    // title occurs twice, the later id wins.
    for (std::size_t j = 0; j < titles.size() && j < ids.size(); ++j) {
        const auto* found = std::find_if(std::begin(kRoleTitles), std::end(kRoleTitles),
                                         [&](const char* title) { return titles[j] == title; });
        if (found == std::end(kRoleTitles))
            CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Invalid param name for curve view");
        else
            mRoleIds[found - std::begin(kRoleTitles)] = ids[j];
    }
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (!IsBound(kCurve))
        return false;
    IParameterController* controller = RoleController(kCurve);
    const std::string data = controller->GetDataValue();
    if (data.empty()) {
        CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Data not found for parameter");
        return false;
    }
    // Fewer than four bytes do not hold a single float.
    if (data.size() <= 3) {
        CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Data number incorrect", controller->GetName());
        return false;
    }
    return true;
}

// Callers check first that the curve is bound. Afterwards mCurve has exactly mPointCount entries,
// with short data padded with zeros, so a loop up to mPointCount stays in range; mCurve[0] still
// needs a count above zero.
void CurveSmallView::ReadCurve()
{
    mCurve = Floats(RoleController(kCurve)->GetDataValue());
    // The point count is fixed at load; reads stay within it.
    mCurve.resize(static_cast<std::size_t>(mPointCount), 0.0f);
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    // 512 bytes give 128 points and a half span of 63.5, which lets CurveEditor map x from -1 to 1
    // onto indices 0 to 127.
    mPointCount = IsBound(kCurve) ? static_cast<int>(RoleController(kCurve)->GetDataValue().size() / 4) : 0;
    mHalfSpan = static_cast<float>(mPointCount - 1) * 0.5f;
    if (IsBound(kRemanence))
        mHistoryLength = static_cast<int>(static_cast<double>(RoleController(kRemanence)->GetDataValue().size()) *
                                          (1.0 / 128.0));
    if (IsBound(kTracking)) {
        mPointAges.resize(static_cast<std::size_t>(mPointCount), 0);
        mLastTrackingIndex = 0;
    }
    mReferenceHeight = getHeight();
}

float CurveSmallView::YOf(float value) const
{
    const float h = static_cast<float>(getHeight());
    // A value of 1 lands on the top edge, 0 in the middle and -1 at the bottom, cut to whole
    // pixels. Values beyond that range stay on the edge.
    return std::clamp(std::trunc((1.0f - value) * h * 0.5f), 0.0f, h);
}

// Returns the first point of the block that holds i, so a block shows one height. With 16 steps a
// block is 48 / 16 = 3 points wide, and i = 7 gives 7 / 3 * 3 = 6. A step count of 0 returns i
// unchanged.
int CurveSmallView::Quantized(int i) const
{
    const float s = mStepCount == 0 ? 1.0f : 48.0f / static_cast<float>(mStepCount);
    const int width = std::max(static_cast<int>(s), 1);
    return static_cast<int>(static_cast<float>(i / width) * s);
}

float CurveSmallView::Shown(int i) const
{
    if (mPointCount == 0)
        return 0.0f;
    const int q = std::clamp(Quantized(std::clamp(i, 0, mPointCount - 1)), 0, mPointCount - 1);
    return mCurve[static_cast<std::size_t>(q)];
}

void CurveSmallView::UpdateQuantization()
{
    const int item = RoleController(kQuantization)->GetCurrentItem();
    // Any other item turns the stepping off.
    mStepCount = item >= 1 && item <= 7 ? kSteps[item] : 0;
}

void CurveSmallView::UpdateViewFromModel(std::uint32_t)
{
    if (IsBound(kQuantization))
        UpdateQuantization();
    mCurvePath.clear();
    if (!IsCurveParamDataValid() || mPointCount == 0)
        return;
    ReadCurve();
    mCurvePath.startNewSubPath(0.0f, YOf(mCurve[0]));
    for (int i = 0; i < mPointCount; ++i)
        mCurvePath.lineTo(static_cast<float>(i), YOf(Shown(i)));
    // The path is built with point indices as x, then stretched to pixels in one go.
    mCurvePath.applyTransform(
        juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(mPointCount), 1.0f));
    if (IsBound(kRemanence))
        UpdateRemanence();
    if (IsBound(kTracking))
        UpdateTracking();
    repaint();
}

// The data holds mHistoryLength positions per voice, one voice after another, each position being
// a point index. Entry 0 places the voice's dot, and trail k joins entry k - 1 to entry k. Trails
// are thus grouped by age across voices, which lets painting fade them.
void CurveSmallView::UpdateRemanence()
{
    mRemanencePaths.clear();
    mVoiceDots.clear();
    if (mHistoryLength == 0 || mPointCount == 0)
        return;
    const std::vector<float> history = Floats(RoleController(kRemanence)->GetDataValue());
    if (history.empty()) {
        CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "Data not found for parameter");
        return;
    }
    const float c = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float step = static_cast<float>(getWidth()) / static_cast<float>(mPointCount);
    mRemanencePaths.resize(static_cast<std::size_t>(mHistoryLength));
    const auto entry = [&](int v, int k) {
        // Positions past the end of the data read as -1.
        const std::size_t at = static_cast<std::size_t>(v * mHistoryLength + k);
        return at < history.size() ? static_cast<int>(history[at]) : -1;
    };
    for (int v = 0; v < kVoiceCount; ++v) {
        int j = entry(v, 0);
        if (j == -1 || j == 0)
            continue;
        mVoiceDots.addEllipse(static_cast<float>(j) * step - 8.0f * c, YOf(Shown(j)) - 8.0f * c, 16.0f * c, 16.0f * c);
        for (int k = 1; k < mHistoryLength; ++k) {
            const int a = entry(v, k);
            juce::Path& trail = mRemanencePaths[static_cast<std::size_t>(k)];
            if (j < a) {
                // The older position lies to the right: the voice wrapped.
                trail.startNewSubPath(static_cast<float>(a), YOf(Shown(a)));
            } else {
                trail.startNewSubPath(static_cast<float>(j), YOf(Shown(j)));
                // Follows the curve point by point instead of cutting straight across: from 10 to
                // 7 it visits 10, 9, 8 and 7.
                for (int i = j; i >= a; --i)
                    trail.lineTo(static_cast<float>(i), YOf(Shown(i)));
            }
            j = a;
        }
    }
    // The dots are already in pixels and are left out.
    for (juce::Path& trail : mRemanencePaths)
        trail.applyTransform(juce::AffineTransform::scale(step, 1.0f));
}

// Ages each point by one per call and sets those passed since the last call back to 0. The cap of
// 100 is where colourAt reaches full transparency.
void CurveSmallView::UpdateTrackingAges()
{
    if (mPointAges.empty())
        return;
    for (int& age : mPointAges)
        age = std::min(age + 1, 100);
    float t = RoleController(kTracking)->GetValue();
    // The value carries a direction as an offset of 100 around a position from -1 to 1: 100.5
    // means forward at 0.5, and -100.5 means backward at -0.5. With 128 points, 0.5 becomes index
    // 95.
    if (t > 50.0f) {
        mTrackingDirection = 1;
        t -= 100.0f;
    } else if (t < -50.0f) {
        mTrackingDirection = -1;
        t += 100.0f;
    } else {
        mTrackingDirection = 0;
    }
    const int last = mLastTrackingIndex;
    const int n = std::clamp(static_cast<int>(std::round((t + 1.0f) * static_cast<float>(mPointCount - 1) / 2.0f)), 0,
                             mPointCount - 1);
    const auto reset = [&](int from, int to) { // inclusive
        for (int i = std::max(from, 0); i <= std::min(to, mPointCount - 1); ++i)
            mPointAges[static_cast<std::size_t>(i)] = 0;
    };
    if (mTrackingDirection == 0) {
        reset(0, mPointCount - 1);
    } else if (n == last) {
        reset(n, n);
    } else if (last < n) {
        if (mTrackingDirection == 1) {
            reset(last, n);
        } else {
            // Moving backward to a higher index means the position wrapped at the left edge: from
            // 5 to 120 of 128 points, 0 to 4 and 120 to 127 are reset.
            reset(0, last - 1);
            reset(n, mPointCount - 1);
        }
    } else if (mTrackingDirection == -1) {
        reset(n, last);
    } else {
        // The mirror case, a forward move that wrapped at the right edge.
        reset(last, mPointCount - 1);
        reset(0, n - 1);
    }
    mLastTrackingIndex = n;
}

void CurveSmallView::UpdateTracking()
{
    if (IsBound(kActive)) {
        mTrackingActive = RoleController(kActive)->GetValue() > 0.0f;
        // While inactive the ages stand still and the curve is not painted.
        if (!mTrackingActive)
            return;
    }
    UpdateTrackingAges();
    if (mPointAges.empty())
        return;
    // An age of 25 gives an alpha of 0.75.
    const auto colourAt = [this](int age) { return mCurveColour.withAlpha(1.0f - 0.01f * static_cast<float>(age)); };
    const auto age = [this](int i) { return mPointAges[static_cast<std::size_t>(i)]; };
    const float w = static_cast<float>(getWidth());
    const float count = static_cast<float>(mPointCount);
    if (mTrackingDirection == 0) {
        mTrackingGradient = juce::ColourGradient(mCurveColour, 0.0f, 0.0f, mCurveColour, w, 0.0f, false);
        return;
    }
    mTrackingGradient = juce::ColourGradient(colourAt(age(0)), 0.0f, 0.0f, colourAt(age(mPointCount - 1)), w, 0.0f, false);
    // Walks in the direction of travel, where ages fall towards the current position and jump up
    // just after it. Stopping one short of the end keeps next in range.
    const int d = mTrackingDirection;
    const int begin = d > 0 ? 0 : mPointCount - 1;
    const int end = d > 0 ? mPointCount - 1 : 0;
    bool open = false;
    int counter = 0;
    for (int i = begin; i != end; i += d) {
        const int next = i + d;
        const double at = static_cast<double>(d > 0 ? i : next) / count;
        // A stop opens each falling run, and further ones follow only after more than ten points,
        // which limits the number of gradient stops.
        if (!open && age(i) > age(next)) {
            mTrackingGradient.addColour(static_cast<double>(i) / count, colourAt(age(i)));
            open = true;
            counter = 0;
        } else if (counter > 10 && age(next) < age(i)) {
            mTrackingGradient.addColour(static_cast<double>(i) / count, colourAt(age(next)));
            counter = 0;
        }
        // Two stops on neighbouring points make the jump in age a sharp edge. The lower index is
        // added first in both directions.
        if (age(i) < age(next)) {
            mTrackingGradient.addColour(at, colourAt(age(d > 0 ? i : next)));
            mTrackingGradient.addColour(static_cast<double>(d > 0 ? next : i) / count, colourAt(age(d > 0 ? next : i)));
            open = false;
            counter = 0;
        }
        ++counter;
    }
}

void CurveSmallView::PaintSmartComponent(juce::Graphics& g)
{
    if (IsBound(kRemanence)) {
        juce::Colour c = mGlowColour.withAlpha(1.0f);
        for (const juce::Path& trail : mRemanencePaths) {
            g.setColour(c);
            g.strokePath(trail, juce::PathStrokeType(1.5f));
            c = c.withMultipliedAlpha(0.8f);
        }
    }
    // Without tracking the curve has one plain colour; with tracking it is drawn only while
    // active.
    if (!IsBound(kTracking)) {
        g.setColour(mCurveColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
    } else if (mTrackingActive) {
        g.setGradientFill(mTrackingGradient);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
    }
}

} // namespace Velmora::JuceVelmoraLib
