/*
 * Builds a routing grid from two XML elements; the state of a row's cells lives in its bound
 * parameter, not in the widget. A row reads that parameter again at each paint and each click, and
 * a restored state is written to it too. Cell positions follow from the column spacing, so a
 * resize has to come before cells can be placed or hit. Pointer moves travel from the row through
 * its listener list to the container, which turns the x into a column and repaints when the
 * hovered row or column changes. The container can measure its rows only once its children are
 * loaded, as its row table gets its size then.
 */
#include "jucevelmoralib/src/widgets/MatrixLine.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

constexpr const char* kImageOn = "img-on";
constexpr const char* kImageOff = "img-off";

const std::string kElementMatrixLine = "matrixline";
const std::string kElementMatrixHighlight = "matrixhighlight";
const std::string kAttrNbColumn = "nb-column";
const std::string kAttrMask = "mask";
const std::string kAttrMouseToParent = "mouse-to-parent";
const std::string kAttrColumns = "columns";
const std::string kAttrHlColor = "hl-color";

/** The cells a "mask" text leaves for `columns` columns: its lowest `columns` bits, none above 24
    columns. */
std::int32_t MaskFor(std::int32_t value, std::int32_t columns)
{
    // For 8 columns the shift is 16: 0x1FF becomes 0x1FF0000, the 24-bit cut leaves 0xFF0000, and
    // shifting back gives 0xFF. The & 31 keeps the shift below the width of the type, beyond which
    // it would be undefined; 32 columns give a shift of 24, and the cut then removes every bit.
    const unsigned shift = static_cast<unsigned>(24 - columns) & 31u;
    return static_cast<std::int32_t>(((static_cast<std::uint32_t>(value) << shift) & 0xFFFFFFu) >> shift);
}

/** The spacing of `columns` cell centres over `span` pixels; 0 for a single column, whose one cell
    needs none. */
float ColumnSpacing(float span, std::int32_t columns)
{
    // There is one gap fewer than there are cells: 24 centres over 230 pixels lie 10 apart.
    return columns > 1 ? span / static_cast<float>(columns - 1) : 0.0f;
}

} // namespace

void MatrixLine::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementMatrixLine,
        [](const rapidxml::xml_node<>* element, const std::string& name, SmartComponent* parent,
           UIBuilder& builder) { return Create(element, name, parent, builder); },
        AttributeNames{}
            .Add(CommonComponentAttributeNames())
            .Add(ParameterAttributeNames())
            .Add({kAttrImgPath, kImageOn, kImageOff, kAttrNbColumn, kAttrMask, kAttrMouseToParent}));
    ElementTable::Instance().RegisterElement(
        kElementMatrixHighlight,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return MatrixHighlight::Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add({kAttrColumns, kAttrColor, kAttrHlColor}));
}

// ---- Line ---------------------------------------------------------------------------------------

MatrixLine::Attribute MatrixLine::GetMatrixLineAttribute(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const WidgetAttributeReader reader(element, record);
    const WidgetAttributeReader own(element, record, true);
    Attribute attribute;
    // The common path only supplies defaults: "cell" gives "cellOn.png" and "cellOff.png", and
    // img-on or img-off below then replace either one on its own.
    if (reader.Has(kAttrImgPath)) {
        const std::string base = reader.ConstantText(kAttrImgPath);
        attribute.onImage = base + "On.png";
        attribute.offImage = base + "Off.png";
    }
    attribute.onImage = reader.ConstantText(kImageOn, attribute.onImage);
    attribute.offImage = reader.ConstantText(kImageOff, attribute.offImage);
    // The column count has to be read before the mask, which is cut down to it.
    attribute.columns = own.Integer(kAttrNbColumn, attribute.columns);
    if (reader.Has(kAttrMask)) {
        const std::string text = reader.Text(kAttrMask);
        // Base 0 lets the text be decimal, hexadecimal or octal: "15", "0x0F" and "017" all give
        // 15. A text that does not start with a number parses as 0 and is logged; a plain "0"
        // takes the same path. A mask of 0 leaves the row with no cell to draw or click, which is
        // also the result when the attribute is absent.
        const long value = std::strtol(text.c_str(), nullptr, 0);
        if (value == 0)
            CLog::Instance()->Log("description", 3, "unknown mask :", text);
        attribute.mask = MaskFor(static_cast<std::int32_t>(value), attribute.columns);
    }
    attribute.mouseToParent = reader.Bool(kAttrMouseToParent, attribute.mouseToParent);
    return attribute;
}

// The line stays in a unique_ptr until the end, so the throw for an image that cannot be added
// also destroys the half-built line. An empty image path is passed over without an error. The
// caller receives a raw pointer and owns it.
MatrixLine* MatrixLine::Create(const rapidxml::xml_node<>* element, const std::string& name, SmartComponent* parent,
                               UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    const Attribute attribute = GetMatrixLineAttribute(element, builder);
    auto line = std::make_unique<MatrixLine>(name, attribute, builder, static_cast<std::uint32_t>(params.mParamId));
    for (const auto& [key, path] : {std::pair{kImageOn, attribute.onImage}, std::pair{kImageOff, attribute.offImage}})
        if (!path.empty() && !line->AddImage(key, path, true))
            HARVEN_THROW("Can't find image " + path + " for matrixline " + name);
    line->InitMidiAssignables(builder.GetMidiAssignmentManager(), parent != nullptr ? parent : line.get());
    RecordParameterTooltip(record, params, line.get());
    return line.release();
}

MatrixLine::MatrixLine(const std::string& name, const Attribute& attribute, IParameterControllerGenerator& generator,
                       std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(&generator, paramId, this), mParamId(paramId), mAttribute(attribute)
{
    mLastValue = Bits();
}

// Values are written back as float, which holds whole numbers exactly up to 2^24, so the bits of
// 24 cells survive the round trip.
std::int32_t MatrixLine::Bits()
{
    return static_cast<std::int32_t>(GetParameterController(mParamId)->GetValue());
}

// The left edge of the cell, not its centre, rounded down: with a spacing of 10.5, cell 3 starts
// at 31.
int MatrixLine::CellX(int index) const
{
    return static_cast<int>(static_cast<float>(index) * mSpacing);
}

void MatrixLine::ResizeSmartChildren()
{
    // Cells are as wide as the row is high, so the first and last centres lie half a cell inside
    // the edges. A row of 250 by 20 with 24 columns has a span of 230 and a spacing of 10; cell 23
    // starts at 230 and ends at 250.
    const int cell = getHeight();
    mSpacing = ColumnSpacing(static_cast<float>(getWidth() - 2 * (cell / 2)), mAttribute.columns);
    UpdateViewFromModel(0);
}

void MatrixLine::UpdateViewFromModel(std::uint32_t)
{
    // Nothing is cached here: the paint that follows reads the parameter itself.
    repaint();
}

void MatrixLine::PaintSmartComponent(juce::Graphics& g)
{
    DrawLine(g, Bits());
}

void MatrixLine::DrawLine(juce::Graphics& g, std::int32_t bits)
{
    const int cell = getHeight();
    juce::Image* on = GetImage(kImageOn);
    juce::Image* off = GetImage(kImageOff);
    // The limit of 32 keeps the shifts below within an int. A cell outside the mask leaves a gap,
    // and the cells after it keep their places.
    for (int i = 0; i < mAttribute.columns && i < 32; ++i) {
        if ((mAttribute.mask & (1 << i)) == 0)
            continue;
        juce::Image* image = (bits & (1 << i)) != 0 ? on : off;
        if (image == nullptr || !image->isValid())
            continue;
        const int x = CellX(i);
        // The width is cut at the right edge, where an odd height can overshoot: at 250 by 21 cell
        // 23 starts at 230 and gets 20 pixels instead of 21. The whole image is squeezed into that
        // width, not cropped.
        g.drawImage(*image, x, 0, std::min(cell, getWidth() - x), cell, 0, 0, image->getWidth(), image->getHeight());
    }
}

void MatrixLine::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // The hit zones start a quarter of the row height left of the cells. With a height of 20 and a
    // spacing of 20, x = 14 gives 19 / 20, cell 0, while x = 15 gives 20 / 20, cell 1, although
    // that cell is drawn from 20. Without a spacing each click means cell 0.
    const float reach = static_cast<float>(getHeight() / 4 + event.x);
    const int cell = mSpacing > 0.0f ? static_cast<int>(reach / mSpacing) : 0;
    // The range test must come before the shift. Columns past the last one need no test of their
    // own, because MaskFor has already cleared their bits.
    if (cell >= 0 && cell < 32 && (mAttribute.mask & (1 << cell)) != 0) {
        // The toggle starts from the parameter's present value, not from mLastValue, so changes
        // made elsewhere are kept: bits 0101 with cell 1 clicked become 0111, and a second click
        // restores 0101.
        mLastValue = Bits() ^ (1 << cell);
        SetParamValue(static_cast<float>(mLastValue), true);
    }
    SmartComponent::mouseDown(event);
}

void MatrixLine::mouseMove(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // This is how a MatrixHighlight learns the hovered row and column; it joins the list in
    // UpdateAfterChildrenLoading.
    for (ISmartComponentListener* listener : GetListeners())
        listener->onSmartComponentMouseMove(this, event);
    SmartComponent::mouseMove(event);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& event)
{
    if (mAttribute.mouseToParent)
        SmartComponent::mouseEnter(event);
}

void MatrixLine::mouseExit(const juce::MouseEvent& event)
{
    if (mAttribute.mouseToParent)
        SmartComponent::mouseExit(event);
}

void MatrixLine::UpdateAfterChildrenLoading()
{
    if (!mAttribute.mouseToParent)
        return;
    // The row must already sit in its parent here. A parent that is no listener is passed over
    // silently, and the row then works without a highlight.
    if (auto* listener = dynamic_cast<ISmartComponentListener*>(getParentComponent()))
        AddListener(listener);
}

std::map<std::string, std::string> MatrixLine::GetStateProperties()
{
    std::map<std::string, std::string> properties = SmartComponent::GetStateProperties();
    properties[kValueProperty] = std::to_string(Bits());
    return properties;
}

// The value is written only after the base has accepted its properties and the text has parsed;
// every earlier way out leaves the parameter alone.
bool MatrixLine::SetStateProperties(const std::map<std::string, std::string>& properties)
{
    if (!SmartComponent::SetStateProperties(properties))
        return false;
    const auto found = properties.find(kValueProperty);
    if (found == properties.end())
        return false;
    // A stored value that is no number is refused; the line keeps its value.
    float value = 0.0f;
    try {
        value = StoredStof(found->second);
    } catch (const std::exception&) {
        CLog::Instance()->Log("gui", 4, "matrixline ", getName(), ": refused state value ", found->second);
        return false;
    }
    SetParamValue(value, false);
    return true;
}

// ---- Highlight ----------------------------------------------------------------------------------

MatrixHighlight::Attribute MatrixHighlight::GetMatrixHighlightAttribute(const rapidxml::xml_node<>* element,
                                                                        UIBuilder& builder)
{
    const WidgetAttributeReader reader(element, builder.GetRootAttribute(), true);
    Attribute attribute;
    // This count is separate from the rows' nb-column. The two have to agree, or the grid lines
    // miss the cell centres.
    attribute.columns = reader.Integer(kAttrColumns, attribute.columns);
    attribute.line = reader.Colour(kAttrColor, attribute.line);
    attribute.highlight = reader.Colour(kAttrHlColor, attribute.highlight);
    return attribute;
}

MatrixHighlight* MatrixHighlight::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                         UIBuilder& builder)
{
    return new MatrixHighlight(name, GetMatrixHighlightAttribute(element, builder));
}

MatrixHighlight::MatrixHighlight(const std::string& name, const Attribute& attribute)
    : SmartComponent(name), ISmartComponentListener(name), mAttribute(attribute)
{
    // A negative count would turn into a huge size in the cast, so it is raised to 0, which leaves
    // the grid without columns.
    mColumnCentres.resize(static_cast<std::size_t>(std::max(0, mAttribute.columns)));
}

void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mLoadHeight = getHeight();
    mRowCount = getNumChildComponents();
    // The table must have its size before ResizeSmartChildren fills it. A resize that comes
    // earlier finds a row count of 0 and stores no tops.
    mRowTops.assign(static_cast<std::size_t>(mRowCount), 0);
    ResizeSmartChildren();
}

void MatrixHighlight::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    if (getNumChildComponents() == 0)
        return;
    // The first child stands for all rows: its x, width and height fix the columns and the row
    // height, and only the tops are read per row. Rows therefore have to share one size and one
    // left edge.
    const juce::Component* first = getChildComponent(0);
    mFirstRowX = first->getX();
    mRowHeight = first->getHeight();
    mHalfRow = mRowHeight / 2;
    mSpacing = ColumnSpacing(static_cast<float>(first->getWidth() - mRowHeight), mAttribute.columns);
    for (int i = 0; i < mRowCount && i < getNumChildComponents(); ++i)
        mRowTops[static_cast<std::size_t>(i)] = getChildComponent(i)->getY();
    // With rows 20 high, a spacing of 10 and a first row at x = 5, the centres are 15, 25, 35 and
    // so on. Adding the row's x puts them in the container's coordinates, as the painting needs.
    for (std::size_t j = 0; j < mColumnCentres.size(); ++j)
        mColumnCentres[j] = mHalfRow + static_cast<int>(static_cast<float>(j) * mSpacing) + mFirstRowX;
}

int MatrixHighlight::ColumnAt(int x) const
{
    // A single column has no spacing: its cell's own half width stands in for it.
    const int reach = mSpacing > 0.0f ? juce::roundToInt(0.5f * mSpacing) : mHalfRow;
    // The first match wins, so a point midway belongs to the left column. With centres 10, 20, 30
    // and a reach of 5, x = 15 gives 0, x = 16 gives 1 and x = 4 gives -1.
    for (std::size_t j = 0; j < mColumnCentres.size(); ++j)
        if (std::abs(x - mColumnCentres[j]) <= reach)
            return static_cast<int>(j);
    return -1;
}

void MatrixHighlight::PaintSmartComponent(juce::Graphics& g)
{
    if (mColumnCentres.empty() || mRowTops.empty())
        return;
    const float thickness = 0.005f * static_cast<float>(getHeight());
    // Vertical lines stop at the centre of the last child, so the rows have to be added from top
    // to bottom.
    const float bottom = static_cast<float>(mRowTops.back() + mHalfRow);
    const float width = static_cast<float>(getWidth());
    g.setColour(mAttribute.line);
    for (int cx : mColumnCentres)
        g.drawLine(static_cast<float>(cx), 0.0f, static_cast<float>(cx), bottom, thickness);
    for (int top : mRowTops) {
        const float y = static_cast<float>(top + mRowHeight / 2);
        g.drawLine(0.0f, y, width, y, thickness);
    }
    // Without hover the emphasis is still drawn, but in a fully transparent colour. A hovered
    // column of -1 drops just the vertical line; the row's line stays.
    g.setColour(mHover ? mAttribute.highlight : juce::Colours::transparentWhite);
    if (mHoveredColumn >= 0 && mHoveredColumn < static_cast<int>(mColumnCentres.size())) {
        const float cx = static_cast<float>(mColumnCentres[static_cast<std::size_t>(mHoveredColumn)]);
        g.drawLine(cx, 0.0f, cx, bottom, 2.0f * thickness);
    }
    const float y = static_cast<float>(mRowHeight / 2 + mHoveredRowTop);
    g.drawLine(0.0f, y, width, y, 2.0f * thickness);
}

void MatrixHighlight::onSmartComponentMouseMove(SmartComponent* row, const juce::MouseEvent& event)
{
    const int column = ColumnAt(event.getEventRelativeTo(row).x);
    const int top = row->getY();
    // Moves within one cell change neither value and so cost no repaint.
    if (column != mHoveredColumn || top != mHoveredRowTop) {
        mHoveredColumn = column;
        mHoveredRowTop = top;
        repaint();
    }
    SmartComponent::mouseMove(event);
}

// In JUCE a pointer that moves onto a child leaves the container, whose mouseExit clears the flag.
// This report sets it again, and as repaint() only queues a paint, that paint sees the flag as it
// then stands.
void MatrixHighlight::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    mHover = true;
}

void MatrixHighlight::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    mHover = false;
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& event)
{
    mHover = true;
    repaint();
    SmartComponent::mouseEnter(event);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& event)
{
    mHover = false;
    repaint();
    SmartComponent::mouseExit(event);
}

} // namespace Velmora::JuceVelmoraLib
