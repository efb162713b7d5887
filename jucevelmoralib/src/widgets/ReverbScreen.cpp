/*
 * Draws a wireframe box from two parameter values. UpdateViewFromModel copies both values into
 * members and asks for a repaint; PaintSmartComponent then has BoxPath rebuild the geometry from
 * the copied size and the component's current bounds, and uses the copied fill value for the
 * opacity. Painting therefore reads no parameter itself, and a resize needs no extra bookkeeping.
 */
#include "jucevelmoralib/src/widgets/ReverbScreen.h"

#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementReverbScreen = "reverb-screen";

} // namespace

void ReverbScreen::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementReverbScreen,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrColor}));
}

ReverbScreen* ReverbScreen::Create(const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // The constructor already reads the first two ids without a check of its own, so a shorter
    // list has to be refused here.
    if (params.mIds.size() < 2)
        HARVEN_THROW("Reverb screen " + name + ": a size and a fill parameter are required.");
    const WidgetAttributeReader reader(element, record);
    // The unique_ptr frees the screen if recording the tooltip throws; after that the caller
    // receives the raw pointer.
    auto screen = std::make_unique<ReverbScreen>(name, builder, params.mIds,
                                                 reader.Colour(kAttrColor, juce::Colour(128, 128, 128)));
    RecordParameterTooltip(record, params, screen.get());
    return screen.release();
}

ReverbScreen::ReverbScreen(const std::string& name, UIBuilder& builder, const std::vector<std::uint32_t>& ids,
                           juce::Colour colour)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mParamIds(ids), mColour(colour)
{
    SetClickOnMouseDown(true);
    // Loads the current values so that the first paint does not show the zero defaults. The id
    // passed is irrelevant, as both values are read whichever parameter changed.
    UpdateViewFromModel(0);
}

void ReverbScreen::UpdateViewFromModel(std::uint32_t)
{
    mSizeValue = GetParameterController(mParamIds[0])->GetValue();
    mFillValue = GetParameterController(mParamIds[1])->GetValue();
    repaint();
}

juce::Path ReverbScreen::BoxPath() const
{
    const int w = getWidth();
    const int h = getHeight();
    // Maps size 0 to half of the component and size 1 to all of it, so the box never shrinks to
    // nothing within that range.
    const float s = (mSizeValue + 1.0f) * 0.5f;
    const int bw = static_cast<int>(static_cast<float>(w) * s);
    const int bh = static_cast<int>(static_cast<float>(h) * s);
    // A tenth of the box is set aside as depth, and the front face takes the rest. For a 200x100
    // component at size 0 the box is 100x50 at (50, 25), the depth 10 and 5, and the front 90x45
    // at (50, 30), touching the box's left and bottom edges.
    const int dx = static_cast<int>(bw * 0.1);
    const int dy = static_cast<int>(bh * 0.1);
    const int left = (w - bw) / 2;
    const int top = (h - bh) / 2;
    const int fw = bw - dx;
    const int fh = bh - dy;
    // The back face: 0.9 of the front, shifted right by the depth.
    const float backX = static_cast<float>(static_cast<int>(static_cast<float>(fw) * (1.0f - 0.9f) +
                                                            static_cast<float>(dx + left)));
    // The back face touches the box's top and right edges. In the same example it lies at (69, 25)
    // and measures 81x40, so its right edge is 69 + 81 = 150, the box's own.
    const float backY = static_cast<float>(top);
    const float backW = static_cast<float>(static_cast<int>(static_cast<float>(fw) * 0.9f));
    const float backH = static_cast<float>(static_cast<int>(static_cast<float>(fh) * 0.9f));
    const float frontX = static_cast<float>(left);
    const float frontY = static_cast<float>(top + dy);
    const float frontW = static_cast<float>(fw);
    const float frontH = static_cast<float>(fh);

    juce::Path path;
    path.addRectangle(frontX, frontY, frontW, frontH);
    path.addRectangle(backX, backY, backW, backH);
    // Each segment joins matching corners of the two faces, front first. It has a thickness
    // because the path is filled as well as stroked.
    path.addLineSegment({frontX, frontY, backX, backY}, 0.5f);
    path.addLineSegment({frontX + frontW, frontY, backX + backW, backY}, 0.5f);
    path.addLineSegment({frontX, frontY + frontH, backX, backY + backH}, 0.5f);
    path.addLineSegment({frontX + frontW, frontY + frontH, backX + backW, backY + backH}, 0.5f);
    return path;
}

void ReverbScreen::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Path path = BoxPath();
    // The fill is at most half opaque at value 1 and vanishes at 0, while the outline, drawn over
    // it, keeps the full colour.
    g.setColour(mColour.withAlpha(mFillValue * 0.5f));
    g.fillPath(path);
    g.setColour(mColour);
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

} // namespace Velmora::JuceVelmoraLib
