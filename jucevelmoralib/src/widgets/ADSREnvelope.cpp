#include "jucevelmoralib/src/widgets/ADSREnvelope.h"

#include <algorithm>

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

constexpr const char* kRoleWords[ADSREnvelope::kRoleCount] = {
    "attack", "peak", "decay", "sustain", "release", "delay", "initial_peak", "feedback_current_phase",
    "feedback_phase_position"};
constexpr int kInitialPointSize = 26;
constexpr int kReferencePointSize = 64;
const juce::Colour kFaintColour(0xFF6551D0u);
const juce::Colour kBlueColour(0xFF00A8FFu);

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
            .Add({kAttrIndex, kAttrStatus, kAttrInsetBottom}));
}

ADSREnvelope* ADSREnvelope::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const WidgetAttributeReader reader(element, record, true);
    auto envelope = std::make_unique<ADSREnvelope>(name, builder, params.mIds, params.mNames);
    envelope->mIndex = static_cast<std::int32_t>(reader.Expression(kAttrIndex, -1.0));
    // An envelope shown alone, with no selector to give it its state, is made editable here.
    envelope->mInitialStatus = reader.Integer(kAttrStatus, 0);
    envelope->mBottomInsetAtLoad = std::max(0, reader.Integer(kAttrInsetBottom, 0));
    return envelope.release();
}

ADSREnvelope::ADSREnvelope(const std::string& name, IParameterControllerGenerator& builder,
                           const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(&builder, ids, this)
{
    mRoleIds.fill(-1);
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i) {
        const int role = RoleOfName(names[i]);
        if (role >= 0)
            mRoleIds[static_cast<std::size_t>(role)] = ids[i];
    }
    for (int role = kAttack; role <= kRelease; ++role)
        if (mRoleIds[static_cast<std::size_t>(role)] < 0)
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
                                          kReferencePointSize);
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
    repaint();
}

int ADSREnvelope::Bottom() const
{
    const float scale = mHeightAtLoad > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mHeightAtLoad) : 1.0f;
    return getHeight() - static_cast<int>(static_cast<float>(mBottomInsetAtLoad) * scale);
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
    std::vector<std::pair<std::uint32_t, float>> writes;
    for (int role : RolesOfPoint(id)) {
        const bool isLevel = role == kPeak || role == kSustain || role == kInitialPeak;
        writes.emplace_back(static_cast<std::uint32_t>(mRoleIds[static_cast<std::size_t>(role)]), isLevel ? yN : tN);
    }
    for (const auto& [paramId, value] : writes)
        SetParamValueForId(paramId, value, true);
    for (const auto& [paramId, value] : writes)
        mValueWithIdSignal(static_cast<int>(paramId), value);
}

void ADSREnvelope::PaintSmartComponent(juce::Graphics& g)
{
    const float scale = mHeightAtLoad > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mHeightAtLoad) : 1.0f;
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
    auto centre = [this](int i) { return mPoints[static_cast<std::size_t>(i)]->GetCentre().toFloat(); };
    juce::Path area;
    juce::Path stroke;
    if (emphasised) {
        area.startNewSubPath(centre(0));
        area.lineTo(centre(4));
        stroke.startNewSubPath(centre(4));
    }
    for (int upper = 4; upper >= 1; --upper) {
        const int lower = upper - 1;
        area.lineTo(centre(lower));
        if (mStatus == 3) {
            stroke.lineTo(centre(lower));
        } else {
            g.setColour(line);
            g.drawLine(juce::Line<float>(centre(lower), centre(upper)), thickness);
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
        const juce::Point<int> start = mPoints[static_cast<std::size_t>(kSegments[phase][0])]->GetCentre();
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

} // namespace Velmora::JuceVelmoraLib
