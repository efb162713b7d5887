#include "jucevelmoralib/src/widgets/ADSREnvelope.h"

#include <algorithm>
#include <cmath>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementADSREnvelope = "adsrenvelope";
// The envelope's number among the selector's and its initial state.
const std::string kAttrIndex = "index";
const std::string kAttrStatus = "status";
const std::string kAttrInsetBottom = "inset-bottom";
// "fit": the stages over a time ruler fitted to them; anything else keeps the quarter-width scale.
const std::string kAttrTimeScale = "time-scale";
const std::string kTimeScaleFit = "fit";
// The handles' size at load, in pixels (they scale with the height).
const std::string kAttrPointSize = "point-size";
// The sustain level (0 to 1) of an envelope whose sustain has no parameter.
const std::string kAttrSustainLevel = "sustain-level";

constexpr const char* kRoleWords[ADSREnvelope::kRoleCount] = {
    "attack", "peak", "decay", "sustain", "release", "delay", "initial_peak", "feedback_current_phase",
    "feedback_phase_position"};
constexpr int kInitialPointSize = 26;
constexpr int kReferencePointSize = 64;
const juce::Colour kFaintColour(0xFF6551D0u);
const juce::Colour kBlueColour(0xFF00A8FFu);
// The fitted scale: the sustain plateau's share of the drawing's width, the shortest span shown,
// and the spans it rounds up to (times a power of ten), so the stages fill most of the width.
constexpr float kPlateauShare = 0.14f;
constexpr float kShortestSpanMs = 10.0f;
constexpr float kNiceSpans[] = {1.0f, 1.2f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
constexpr float kRulerFontHeight = 11.0f;

/** The smallest of the nice spans at or above `ms`. */
float NiceSpanAtLeast(float ms)
{
    const float decade = std::pow(10.0f, std::floor(std::log10(ms)));
    for (float nice : kNiceSpans)
        if (nice * decade >= ms * 0.9999f)
            return nice * decade;
    return 10.0f * decade;
}

/** The ruler's step: about a quarter of the span, at 1, 2 or 5 times a power of ten. */
float RulerStep(float spanMs)
{
    const float rough = spanMs / 4.0f;
    const float decade = std::pow(10.0f, std::floor(std::log10(rough)));
    for (float nice : {1.0f, 2.0f, 5.0f})
        if (nice * decade >= rough * 0.9999f)
            return nice * decade;
    return 10.0f * decade;
}

/** The decimals that show every multiple of `step` apart (up to three). */
int DecimalsFor(float step)
{
    int decimals = 0;
    for (float unit = 1.0f; decimals < 3 && std::abs(step / unit - std::round(step / unit)) > 0.001f; unit /= 10.0f)
        ++decimals;
    return decimals;
}

/** A tick's time: milliseconds below a second, seconds from there, each to the step's precision
    (whole values without decimals), so that ticks a step apart never read alike. */
juce::String TimeText(float ms, float stepMs)
{
    if (ms >= 1000.0f) {
        const float s = ms / 1000.0f;
        return juce::String(s, std::abs(s - std::round(s)) < 0.001f ? 0 : DecimalsFor(stepMs / 1000.0f)) + " s";
    }
    return juce::String(ms, std::abs(ms - std::round(ms)) < 0.001f ? 0 : DecimalsFor(stepMs)) + " ms";
}

/** The role a binding's name gives: the first role word found in it, except that "initial_peak"
    (which contains "peak") is looked for first; -1 for none. */
int RoleOfName(const std::string& name)
{
    if (name.find(kRoleWords[ADSREnvelope::kInitialPeak]) != std::string::npos)
        return ADSREnvelope::kInitialPeak;
    for (int role = 0; role < ADSREnvelope::kRoleCount; ++role)
        if (name.find(kRoleWords[role]) != std::string::npos)
            return role;
    return -1;
}

} // namespace

void ADSREnvelope::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementADSREnvelope,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrIndex, kAttrStatus, kAttrInsetBottom, kAttrTimeScale, kAttrPointSize, kAttrSustainLevel}));
}

ADSREnvelope* ADSREnvelope::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record, true);
    const float fixedSustain = reader.Float(kAttrSustainLevel, -1.0f);
    auto envelope = std::make_unique<ADSREnvelope>(name, builder, params.mIds, params.mNames,
                                                   fixedSustain < 0.0f ? -1.0f : std::min(fixedSustain, 1.0f));
    envelope->mIndex = static_cast<std::int32_t>(reader.Expression(kAttrIndex, -1.0));
    // An envelope shown alone, with no selector to give it its state, is made editable here.
    envelope->mInitialStatus = reader.Integer(kAttrStatus, 0);
    envelope->mBottomInsetAtLoad = std::max(0, reader.Integer(kAttrInsetBottom, 0));
    envelope->mFitTimeScale = reader.Text(kAttrTimeScale, "") == kTimeScaleFit;
    envelope->mPointSizeAtLoad = std::max(1, reader.Integer(kAttrPointSize, kReferencePointSize));
    return envelope.release();
}

ADSREnvelope::ADSREnvelope(const std::string& name, IParameterControllerGenerator& builder,
                           const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names,
                           float fixedSustain)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mFixedSustain(fixedSustain)
{
    mRoleIds.fill(-1);
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i) {
        const int role = RoleOfName(names[i]);
        if (role >= 0)
            mRoleIds[static_cast<std::size_t>(role)] = ids[i];
    }
    for (int role = kAttack; role <= kRelease; ++role)
        if (mRoleIds[static_cast<std::size_t>(role)] < 0 && !(role == kSustain && mFixedSustain >= 0.0f))
            HARVEN_THROW("ADSR Envelope : unable to find mandatory parameter(s) : attack, peak, decay, sustain, release");
    RegisterSlot<void(int, int)>("adsrenvelope_status", e_void_int_int, [this](int envelope, int status) {
        if (mIndex == envelope + 1)
            SetStatus(status);
    });
    mTimeMapping = GetParameterController(static_cast<std::uint32_t>(mRoleIds[kAttack]))->GetMapping();
    for (int i = 0; i < kPointCount; ++i) {
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, 0, 0, kInitialPointSize);
        point->mVisibleOnlyOnHover = true;
        point->mShape = DraggablePoint::kSquare;
        addChildComponent(point.get());
        mPoints[static_cast<std::size_t>(i)] = std::move(point);
    }
    for (int i = 2; i < kPointCount; ++i)
        mPoints[static_cast<std::size_t>(i)]->setVisible(true);
    mPoints[1]->setVisible(mRoleIds[kDelay] >= 0 || mRoleIds[kInitialPeak] >= 0);
}

ADSREnvelope::~ADSREnvelope()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

void ADSREnvelope::SetStatus(std::int32_t status)
{
    mStatus = status;
    if (status == 0)
        toBack();
    else if (status >= 1 && status <= 3)
        toFront(false);
    for (auto& point : mPoints) {
        point->mColour = status == 3 ? GetForegroundColour() : juce::Colours::white;
        point->mVisibleOnlyOnHover = status != 3;
    }
    repaint();
}

bool ADSREnvelope::hitTest(int x, int y)
{
    if (mStatus != 3)
        return false;
    for (auto& point : mPoints)
        if (point->getBounds().contains(x, y))
            return true;
    return false;
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    mHeightAtLoad = getHeight();
    if (mInitialStatus != 0)
        SetStatus(mInitialStatus);
    ResizeSmartChildren();
}

void ADSREnvelope::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    if (mHeightAtLoad > 0) {
        const int size = static_cast<int>(static_cast<float>(getHeight()) / static_cast<float>(mHeightAtLoad) *
                                          static_cast<float>(mPointSizeAtLoad));
        for (auto& point : mPoints)
            point->setSize(size, size);
    }
    for (int i : {0, 1, 4})
        mPoints[static_cast<std::size_t>(i)]->SetCentreY(Bottom());
    for (int role = 0; role < kRoleCount; ++role)
        if (mRoleIds[static_cast<std::size_t>(role)] < 0)
            mValues[static_cast<std::size_t>(role)] = 0.0f;
        else
            UpdateRole(role);
    if (mRoleIds[kSustain] < 0) {
        const float range = static_cast<float>(Bottom()) - 0.5f * static_cast<float>(mPoints[3]->getWidth());
        mValues[kSustain] = std::max(0.0f, mFixedSustain) * range;
        mPoints[3]->SetCentreY(Bottom() - static_cast<int>(mValues[kSustain]));
    }
    repaint();
}

int ADSREnvelope::Bottom() const
{
    return getHeight() - static_cast<int>(static_cast<float>(mBottomInsetAtLoad) * Scale());
}

void ADSREnvelope::UpdateViewFromModel(std::uint32_t paramId)
{
    for (int role = 0; role < kRoleCount; ++role)
        if (mRoleIds[static_cast<std::size_t>(role)] == static_cast<std::int64_t>(paramId)) {
            UpdateRole(role);
            repaint();
            return;
        }
}

void ADSREnvelope::UpdateRole(int role)
{
    IParameterController* controller = GetParameterController(static_cast<std::uint32_t>(mRoleIds[static_cast<std::size_t>(role)]));
    const float v = controller->GetValue();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(Bottom());
    const float pointSize = static_cast<float>(mPoints[0]->getWidth());
    float& value = mValues[static_cast<std::size_t>(role)];
    // Each time at its maximum spans a quarter of the width.
    const float longest = mTimeMapping.FromNormalized(1.0f) * 4.0f;
    auto time = [&] { return longest != 0.0f ? mTimeMapping.FromNormalized(v) / longest * w : 0.0f; };
    const int bottom = Bottom();
    switch (role) {
    case kPeak:
    case kSustain:
    case kInitialPeak: {
        value = v * (h - 0.5f * pointSize);
        const int point = role == kPeak ? 2 : role == kSustain ? 3 : 1;
        mPoints[static_cast<std::size_t>(point)]->SetCentreY(bottom - static_cast<int>(value));
        break;
    }
    case kDelay:
    case kAttack:
    case kDecay:
    case kRelease: {
        if (mFitTimeScale) {
            UpdateTimes(true);
            break;
        }
        value = time();
        // A time places its own end point and, from it, every later one.
        static constexpr int kEndPoint[] = {2, 0, 3, 0, 4, 1};
        static constexpr int kTimeOfPoint[] = {-1, kDelay, kAttack, kDecay, kRelease};
        for (int point = kEndPoint[role]; point < kPointCount; ++point) {
            if (point == 1 && mRoleIds[kDelay] < 0)
                continue;
            const int start = point == 1 ? 0 : CentreX(point - 1);
            mPoints[static_cast<std::size_t>(point)]->SetCentreX(
                start + static_cast<int>(mValues[static_cast<std::size_t>(kTimeOfPoint[point])]));
        }
        break;
    }
    case kPhase:
        value = static_cast<float>(controller->GetCurrentItem());
        break;
    case kPhasePosition:
        value = v;
        break;
    default:
        break;
    }
}

float ADSREnvelope::StageMs(int role)
{
    const std::int64_t id = mRoleIds[static_cast<std::size_t>(role)];
    if (id < 0)
        return 0.0f;
    // Each time through its own parameter's mapping: the stages' real lengths, not the attack's.
    IParameterController* controller = GetParameterController(static_cast<std::uint32_t>(id));
    return std::max(0.0f, controller->GetMapping().FromNormalized(controller->GetValue()));
}

float ADSREnvelope::StagesWidth() const
{
    const float scale = Scale();
    // The release end's drawn square stays inside on the right, as the inset keeps it on the bottom.
    const float rightMargin = std::max(static_cast<float>(mBottomInsetAtLoad) * scale,
                                       0.2f * static_cast<float>(mPoints[0]->getWidth()) + 2.0f);
    const float usable = static_cast<float>(getWidth()) - rightMargin - static_cast<float>(CentreX(0));
    return std::max(0.0f, usable * (1.0f - kPlateauShare));
}

float ADSREnvelope::PlateauWidth() const
{
    return mFitTimeScale ? StagesWidth() * kPlateauShare / (1.0f - kPlateauShare) : 0.0f;
}

int ADSREnvelope::ReleaseStartX() const
{
    return CentreX(3) + static_cast<int>(PlateauWidth());
}

void ADSREnvelope::UpdateTimes(bool refit)
{
    std::array<float, kRoleCount> ms{};
    float total = 0.0f;
    for (int role : {kDelay, kAttack, kDecay, kRelease}) {
        ms[static_cast<std::size_t>(role)] = StageMs(role);
        total += ms[static_cast<std::size_t>(role)];
    }
    // A drag keeps the scale it began with, so the handle stays under the pointer; the scale
    // refits when it ends.
    if ((refit && mEditedPoint < 0) || mSpanMs <= 0.0f)
        mSpanMs = NiceSpanAtLeast(std::max(total, kShortestSpanMs));
    const float pixelsPerMs = StagesWidth() / mSpanMs;
    for (int role : {kDelay, kAttack, kDecay, kRelease})
        mValues[static_cast<std::size_t>(role)] =
            mRoleIds[static_cast<std::size_t>(role)] < 0 ? 0.0f : ms[static_cast<std::size_t>(role)] * pixelsPerMs;
    auto place = [this](int point, int x) { mPoints[static_cast<std::size_t>(point)]->SetCentreX(x); };
    if (mRoleIds[kDelay] >= 0)
        place(1, CentreX(0) + static_cast<int>(mValues[kDelay]));
    place(2, CentreX(1) + static_cast<int>(mValues[kAttack]));
    place(3, CentreX(2) + static_cast<int>(mValues[kDecay]));
    place(4, ReleaseStartX() + static_cast<int>(mValues[kRelease]));
}

std::vector<int> ADSREnvelope::RolesOfPoint(int id) const
{
    std::vector<int> roles;
    auto add = [&](int role) {
        if (mRoleIds[static_cast<std::size_t>(role)] >= 0)
            roles.push_back(role);
    };
    switch (id) {
    case 1: add(kDelay); add(kInitialPeak); break;
    case 2: add(kAttack); add(kPeak); break;
    case 3: add(kDecay); add(kSustain); break;
    case 4: add(kRelease); break;
    default: break;
    }
    return roles;
}

void ADSREnvelope::OnPointPressed(DraggablePoint*, int id, juce::Point<int>, const juce::MouseEvent&)
{
    // One gesture per drag, so the host records it as one automation move.
    mEditedPoint = id;
    std::vector<IParameterController*> edited;
    for (int role : RolesOfPoint(id))
        edited.push_back(GetParameterController(static_cast<std::uint32_t>(mRoleIds[static_cast<std::size_t>(role)])));
    mGesture = BeginEditGesture(std::move(edited));
}

void ADSREnvelope::OnPointReleased(DraggablePoint*, int id, juce::Point<int>)
{
    if (mEditedPoint != id)
        return;
    mGesture.End();
    mEditedPoint = -1;
    if (mFitTimeScale) {
        UpdateTimes(true);
        repaint();
    }
}

void ADSREnvelope::OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre)
{
    if (id < 1 || id >= kPointCount)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(Bottom());
    const float xN = w > 0.0f ? std::clamp(static_cast<float>(centre.x - CentreX(id - 1)) * 4.0f / w, 0.0f, 1.0f) : 0.0f;
    const float range = h - 0.5f * static_cast<float>(point->getHeight());
    const float yN = range > 0.0f ? std::clamp((h - static_cast<float>(centre.y)) / range, 0.0f, 1.0f) : 0.0f;
    const float tN = mTimeMapping.ToNormalized(mTimeMapping.FromNormalized(1.0f) * xN);
    // On the fitted scale a time is the pointer's distance from its stage's start, in the scale's
    // milliseconds, through the stage's own mapping.
    const int stageStart = id == 4 ? ReleaseStartX() : CentreX(id - 1);
    const float stagesWidth = StagesWidth();
    const float ms = stagesWidth > 0.0f ? static_cast<float>(std::max(0, centre.x - stageStart)) * mSpanMs / stagesWidth
                                        : 0.0f;
    auto timeOf = [&](int role) {
        if (!mFitTimeScale)
            return tN;
        const MappingTools::Mapping mapping =
            GetParameterController(static_cast<std::uint32_t>(mRoleIds[static_cast<std::size_t>(role)]))->GetMapping();
        const float low = std::min(mapping.FromNormalized(0.0f), mapping.FromNormalized(1.0f));
        const float high = std::max(mapping.FromNormalized(0.0f), mapping.FromNormalized(1.0f));
        return mapping.ToNormalized(std::clamp(ms, low, high));
    };
    std::vector<std::pair<std::uint32_t, float>> writes;
    for (int role : RolesOfPoint(id)) {
        const bool isLevel = role == kPeak || role == kSustain || role == kInitialPeak;
        writes.emplace_back(static_cast<std::uint32_t>(mRoleIds[static_cast<std::size_t>(role)]),
                            isLevel ? yN : timeOf(role));
    }
    for (const auto& [paramId, value] : writes)
        SetParamValueForId(paramId, value, true);
    for (const auto& [paramId, value] : writes)
        mValueWithIdSignal(static_cast<int>(paramId), value);
}

float ADSREnvelope::Scale() const
{
    return mHeightAtLoad > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mHeightAtLoad) : 1.0f;
}

juce::Font ADSREnvelope::RulerFont() const { return juce::Font(kRulerFontHeight * Scale()); }

std::vector<juce::Point<float>> ADSREnvelope::CurvePoints() const
{
    auto centre = [this](int i) { return mPoints[static_cast<std::size_t>(i)]->GetCentre().toFloat(); };
    // Screen y grows downwards: a level above another has the smaller y.
    std::vector<juce::Point<float>> curve{centre(0), centre(1)};
    // The engine's attack rises to its peak; towards a lower peak it steps there at once.
    if (centre(2).y > centre(1).y)
        curve.emplace_back(centre(1).x, centre(2).y);
    curve.push_back(centre(2));
    // Its decay and release fall to their goal; towards a higher one they step there at once.
    if (centre(3).y < centre(2).y)
        curve.emplace_back(centre(2).x, centre(3).y);
    curve.push_back(centre(3));
    // The sustain plateau's end (the decay end itself when there is no plateau).
    const juce::Point<float> plateauEnd(static_cast<float>(ReleaseStartX()), centre(3).y);
    curve.push_back(plateauEnd);
    if (centre(4).y < plateauEnd.y)
        curve.emplace_back(plateauEnd.x, centre(4).y);
    curve.push_back(centre(4));
    return curve;
}

void ADSREnvelope::PaintSmartComponent(juce::Graphics& g)
{
    const float scale = Scale();
    g.fillAll(GetBackgroundColour());
    juce::Colour line = kFaintColour.withAlpha(0.3f);
    float thickness = 1.0f;
    switch (mStatus) {
    case 1: line = GetForegroundColour().withAlpha(0.3f); thickness = 1.5f; break;
    case 2: line = kBlueColour.withAlpha(0.6f); thickness = 2.0f; break;
    case 3: line = GetForegroundColour(); thickness = 2.5f; break;
    default: break;
    }
    const bool emphasised = mStatus >= 1 && mStatus <= 3;
    if (mFitTimeScale)
        PaintTimeRuler(g, scale);
    // From the release end back to the start.
    std::vector<juce::Point<float>> vertices = CurvePoints();
    std::reverse(vertices.begin(), vertices.end());
    juce::Path area;
    juce::Path stroke;
    if (emphasised) {
        area.startNewSubPath(vertices.back());
        area.lineTo(vertices.front());
        stroke.startNewSubPath(vertices.front());
    }
    for (std::size_t upper = 0; upper + 1 < vertices.size(); ++upper) {
        const juce::Point<float> lower = vertices[upper + 1];
        area.lineTo(lower);
        if (mStatus == 3) {
            stroke.lineTo(lower);
        } else {
            g.setColour(line);
            g.drawLine(juce::Line<float>(lower, vertices[upper]), thickness);
        }
    }
    if (mStatus == 3)
        ALookAndFeel::DrawGlowingPath(g, stroke, 4.0f * scale, 32.0f * scale, GetForegroundColour());
    if (emphasised) {
        const juce::Colour fill = mStatus == 2 ? kBlueColour : GetForegroundColour();
        g.setColour(fill.withAlpha(mStatus == 3 ? 0.05f : 0.1f));
        g.fillPath(area);
    }
    const int phase = static_cast<int>(mValues[kPhase]);
    if (mStatus == 3 && phase >= 1 && phase <= 5) {
        static constexpr int kSegments[6][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 3}, {3, 4}};
        juce::Point<int> start = mPoints[static_cast<std::size_t>(kSegments[phase][0])]->GetCentre();
        if (phase == 5)
            start.x = ReleaseStartX(); // the release runs from the sustain plateau's end
        const juce::Point<int> end = mPoints[static_cast<std::size_t>(kSegments[phase][1])]->GetCentre();
        const float along = mValues[kPhasePosition];
        const juce::Point<int> at(start.x + static_cast<int>(static_cast<float>(end.x - start.x) * along),
                                  start.y + static_cast<int>(static_cast<float>(end.y - start.y) * along));
        const int d = static_cast<int>(32.0f * scale);
        g.setColour(kFaintColour);
        g.fillEllipse(static_cast<float>(at.x - d / 2), static_cast<float>(at.y - d / 2), static_cast<float>(d),
                      static_cast<float>(d));
    }
}

std::vector<ADSREnvelope::RulerTick> ADSREnvelope::RulerTicks() const
{
    std::vector<RulerTick> ticks;
    if (!mFitTimeScale || mSpanMs <= 0.0f || StagesWidth() <= 0.0f)
        return ticks;
    // Two runs of ticks on the zero level: from the note's start to the decay end, and the
    // release's own time from its start, read as time after the note's end ("+").
    const float pixelsPerMs = StagesWidth() / mSpanMs;
    const float step = RulerStep(mSpanMs);
    const float stepPixels = step * pixelsPerMs;
    if (stepPixels < 4.0f)
        return ticks;
    const float scale = Scale();
    const juce::Font font = RulerFont();
    const float runs[2][2] = {{static_cast<float>(CentreX(0)), static_cast<float>(CentreX(3))},
                              {static_cast<float>(ReleaseStartX()), static_cast<float>(getWidth())}};
    float lastLabelEnd = -1.0e9f; // labels never overlap, within a run or across the plateau
    for (int run = 0; run < 2; ++run) {
        const float from = runs[run][0];
        const float to = runs[run][1];
        for (int k = 0; from + static_cast<float>(k) * stepPixels <= to + 0.5f; ++k) {
            RulerTick& tick = ticks.emplace_back();
            tick.x = from + static_cast<float>(k) * stepPixels;
            if (k == 0 && run == 1)
                continue; // the release's zero is the plateau's end, already read off the drawing
            const juce::String text = (run == 1 ? "+" : "") + TimeText(static_cast<float>(k) * step, step);
            const float width = static_cast<float>(font.getStringWidth(text));
            const float left = std::clamp(tick.x - width / 2.0f, 0.0f, static_cast<float>(getWidth()) - width);
            if (left < lastLabelEnd + 4.0f * scale)
                continue;
            tick.label = text;
            lastLabelEnd = left + width;
        }
    }
    return ticks;
}

juce::Rectangle<float> ADSREnvelope::LabelBounds(const RulerTick& tick) const
{
    const juce::Font font = RulerFont();
    const float width = static_cast<float>(font.getStringWidth(tick.label));
    const float left = std::clamp(tick.x - width / 2.0f, 0.0f, static_cast<float>(getWidth()) - width);
    // A handle's drawn square is the middle 0.4 of its bounds: its lower half reaches 0.2 of the
    // handle's size below the zero level.
    const float below = std::max(3.0f * Scale(), 0.2f * static_cast<float>(mPoints[0]->getHeight()) + 1.0f);
    return {left, static_cast<float>(Bottom()) + below, width, font.getHeight()};
}

void ADSREnvelope::PaintTimeRuler(juce::Graphics& g, float scale)
{
    const std::vector<RulerTick> ticks = RulerTicks();
    if (ticks.empty())
        return;
    // Each tick a faint line up the drawing and its time below.
    const float bottom = static_cast<float>(Bottom());
    const float top = 0.15f * static_cast<float>(mPoints[0]->getWidth());
    const juce::Font font = RulerFont();
    const juce::Colour colour = GetForegroundColour();
    g.setFont(font);
    for (const RulerTick& tick : ticks) {
        g.setColour(colour.withAlpha(0.12f));
        g.drawVerticalLine(static_cast<int>(tick.x), top, bottom);
        g.setColour(colour.withAlpha(0.5f));
        g.drawVerticalLine(static_cast<int>(tick.x), bottom, bottom + 3.0f * scale);
        if (tick.label.isEmpty())
            continue;
        g.setColour(colour.withAlpha(0.65f));
        g.drawText(tick.label, LabelBounds(tick), juce::Justification::centred, false);
    }
    g.setColour(colour.withAlpha(0.3f));
    g.drawHorizontalLine(static_cast<int>(bottom), static_cast<float>(CentreX(0)), static_cast<float>(getWidth()));
}

} // namespace Velmora::JuceVelmoraLib
