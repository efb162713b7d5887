/*
 * Draws and drives the pieces of a preset browser's result area: a scrollable two-column list, the
 * header with sort buttons and a column menu, the footer with its count, and a button that can be
 * dragged as a preset. The Create functions read fonts, colours and sizes from the UI builder's
 * root record; after the children load, pixel font and line sizes become fractions of the width,
 * so later painting scales with the component. Mouse and key input in the list changes the
 * selection or the rows and then informs the listeners. A single row dragged within a user
 * playlist is lifted out of its slot, held aside, and put down or restored.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"

#include <algorithm>
#include <climits>

#include "basictools/CException.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/AFont.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

using namespace PresetBrowserNames;

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SmartComponentAttribute;
using DeclarativeUI::UIBuilder;

namespace {

constexpr const char* kLocation = "PresetBrowserResultList.cpp";
constexpr const char* kIconFont = "Velmora.ttf";
constexpr const char* kFilledStar = "\xee\xa5\xa1"; // U+E961
constexpr const char* kEmptyStar = "\xee\xa5\xb0";  // U+E970

// Decodes by byte length as UTF-8, so a two-byte accented letter in a preset name becomes one
// character.
juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// Keeps the order of the names, which the Create functions rely on when they pick colours by
// index.
std::vector<juce::Colour> ReadColours(const SmartComponentAttribute& record, std::initializer_list<const char*> names)
{
    std::vector<juce::Colour> colours;
    for (const char* name : names)
        colours.push_back(BrowserConstants::Colour(record, name));
    return colours;
}

} // namespace

// ---- Constants ------------------------------------------------------------------------------------

std::string BrowserConstants::Text(const SmartComponentAttribute& record, const std::string& name)
{
    // A missing constant throws, so a broken skin fails while the component is being created and
    // not later while painting. Colour comes through here too.
    const auto found = record.mStringConstants.find(name);
    if (found == record.mStringConstants.end())
        throw CException("Color constant is missing : " + name, kLocation, __LINE__);
    // The stored text may itself refer to other string constants, so it is expanded against the
    // same table before use.
    return DeclarativeUI::ReplaceConstants(found->second, record.mStringConstants);
}

juce::Colour BrowserConstants::Colour(const SmartComponentAttribute& record, const std::string& name)
{
    return ColourFromHexString(Text(record, name));
}

float BrowserConstants::Number(const SmartComponentAttribute& record, const std::string& name)
{
    const auto found = record.mNumericConstants.find(name);
    if (found == record.mNumericConstants.end())
        throw CException("Font size constant is missing : " + name, kLocation, __LINE__);
    return static_cast<float>(found->second);
}

juce::Font BrowserConstants::Font(const std::string& name, float height)
{
    // The height is applied again at the end because the font found by name need not have the
    // height given to the fallback.
    return AFont::Instance()->GetFontOrFallback(name, juce::Font(height), "gui").withHeight(height);
}

// ---- Result list ----------------------------------------------------------------------------------

PresetBrowserResultList::PresetBrowserResultList(const std::string& name, const std::string& fontName, float fontSize,
                                                 float lineHeight, const std::vector<juce::Colour>& colours)
    : SmartComponent(name), mColours(colours), mFontName(fontName),
      mFontSize(fontSize), mLineHeight(lineHeight)
{
    // Guarantees that the colour indexes used in painting are in range even if the caller passes a
    // shorter vector; missing entries become default colours.
    mColours.resize(kColourCount);
    setWantsKeyboardFocus(true);
    // The signals are registered by the address of member fields, so those fields must stay at the
    // same place for as long as the registration is used.
    RegisterSignal<void()>(kResultListSignalListChanged, DeclarativeUI::e_void_void, &mListChanged);
    RegisterSignal<void()>(kResultListSignalListDoubleClicked, DeclarativeUI::e_void_void, &mListDoubleClicked);
    RegisterSignal<void(int)>(kResultListSignalStartDraggingPreset, DeclarativeUI::e_void_int, &mStartDraggingPreset);
    RegisterSignal<void(int)>(kResultListSignalStartDraggingPresetList, DeclarativeUI::e_void_int,
                              &mStartDraggingPresetList);
}

PresetBrowserResultList* PresetBrowserResultList::Create(const rapidxml::xml_node<>*, const std::string& name,
                                                UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const std::string font = BrowserConstants::Text(record, "BROWSER_FONT");
    // Read in the order the colour table lists them by use: drag line, selected fill, hover fill,
    // background, selected text, hover text, text.
    const std::vector<juce::Colour> read =
        ReadColours(record, {"BROWSER_GLOB_COLOR_2", "BROWSER_SPEC_COLOR_3", "BROWSER_SPEC_COLOR_4",
                             "BROWSER_GLOB_COLOR_3", "BROWSER_GLOB_COLOR_6", "BROWSER_SPEC_COLOR_2",
                             "BROWSER_GLOB_COLOR_1"});
    const float lineHeight = BrowserConstants::Number(record, "BROWSER_LINE_HEIGHT");
    const float fontSize = BrowserConstants::Number(record, "BROWSER_FONTSIZE_TEXT");
    // Reverses the reading order: text comes first, then hover text, selected text, background,
    // hover fill, selected fill and drag line. Painting looks colours up by index, so this order
    // has to match the colour indexes.
    const std::vector<juce::Colour> colours{read[6], read[5], read[4], read[3], read[2], read[1], read[0]};
    return new PresetBrowserResultList(name, font, fontSize, lineHeight, colours);
}

// Gives whole pixels from the width and the line height fraction. A line height of 25 at a loading
// width of 400 is stored as 0.0625, so at a width of 800 a row is 50 pixels high. The fraction is
// cut off, so a very narrow list can give 0, which callers dividing by it must check.
int PresetBrowserResultList::RowHeight() const
{
    return static_cast<int>(static_cast<float>(getWidth()) * mLineHeight);
}

// Returns -1 for a point above the list, below its last row, or while rows have no height. With 20
// pixel rows, y = 45 gives row 2, provided the list has at least three rows.
int PresetBrowserResultList::GetRowAt(int y) const
{
    const int rh = RowHeight();
    if (rh <= 0 || y < 0)
        return -1;
    const int row = y / rh;
    return IsRow(row) ? row : -1;
}

// Replaces the content and adapts the component's height to it, which is what gives a surrounding
// viewport its scroll range. The hover row is dropped because it pointed into the old rows; the
// selection keeps its indexes, which from now on refer to the new rows. The change signal goes out
// last, when rows and size agree.
void PresetBrowserResultList::SetRows(std::vector<ResultRow> rows)
{
    mHoverRow = -1;
    mRows = std::move(rows);
    setSize(getWidth(), RowHeight() * static_cast<int>(mRows.size()));
    repaint();
    mListChanged();
}

// Sets the selection from outside without informing the listeners, so a listener may call it
// without causing a loop.
void PresetBrowserResultList::SetSelection(const std::vector<int>& rows, bool scroll)
{
    // Has to be tested before the assignment, since it compares with the old selection. Setting
    // the same single row again, or several rows, does not move the view.
    if (scroll && rows.size() == 1 && rows != mSelection)
        BringRowIntoView(rows.front());
    mSelection = rows;
    repaint();
}

void PresetBrowserResultList::ScrollToRow(int row, int border, int speed)
{
    if (mScrollView == nullptr)
        return;
    // An index outside the list is treated as the top of the list.
    const int y = IsRow(row) ? row * RowHeight() : 0;
    const juce::Point<int> at = getLocalPoint(mScrollView, juce::Point<int>(0, 0)) * -1;
    const int top = at.y, visible = mScrollView->getViewHeight();
    // Bring the row inside the view with `border` pixels of room, moving at most `speed` pixels.
    int target = top;
    if (y < top + border)
        target = y - border;
    else if (y + RowHeight() > top + visible - border)
        target = y + RowHeight() + border - visible;
    target = std::clamp(target, top - speed, top + std::min(speed, INT_MAX - top));
    mScrollView->setViewPosition(mScrollView->getViewPositionX(), std::max(0, target));
}

// Marks a row with the hover colours independently of the mouse. A negative row removes the mark
// and leaves the scroll position alone.
void PresetBrowserResultList::SetHighlightRow(int row)
{
    mHighlightRow = row;
    if (row >= 0)
        BringRowIntoView(row);
    repaint();
}

// Ignores -1 and rows already selected, so callers can pass the result of GetRowAt unchecked and
// the selection holds no duplicates from here. New rows go to the end, because the last entry
// serves as the starting point for SelectRange and the arrow keys. Informing listeners is left to
// the caller.
void PresetBrowserResultList::AddToSelection(int row)
{
    if (IsRow(row) && std::find(mSelection.begin(), mSelection.end(), row) == mSelection.end()) {
        mSelection.push_back(row);
        repaint();
    }
}

// The remaining rows keep their order, so the one selected before the removed row can become the
// new starting point for range and arrow keys.
void PresetBrowserResultList::RemoveFromSelection(int row)
{
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), row), mSelection.end());
    repaint();
}

void PresetBrowserResultList::ToggleSelection(int row)
{
    if (std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end())
        RemoveFromSelection(row);
    else
        AddToSelection(row);
}

// Selects from the last entry of the selection to the given row, in ascending order whichever way
// the user went. With 5 as the last entry, row 2 gives 2, 3, 4, 5, and the next range starts from
// 5 again. A click outside the rows passes -1, which the check inside the loop filters out.
void PresetBrowserResultList::SelectRange(int row)
{
    if (mSelection.empty())
        return;
    // Must be read before the clear, which would destroy it.
    const int anchor = mSelection.back();
    mSelection.clear();
    for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
        if (IsRow(r))
            mSelection.push_back(r);
    repaint();
}

// ---- Mouse and keys -------------------------------------------------------------------------------

void PresetBrowserResultList::mouseMove(const juce::MouseEvent& event)
{
    const int row = GetRowAt(event.y);
    // Mouse moves arrive far more often than the row changes, so a repaint is requested just on a
    // change.
    if (row != mHoverRow) {
        mHoverRow = row;
        repaint();
    }
}

void PresetBrowserResultList::mouseExit(const juce::MouseEvent&)
{
    if (mHoverRow != -1) {
        mHoverRow = -1;
        repaint();
    }
}

// Handles a click on release, so that a press can still turn into a drag. The cases are tested in
// order: Ctrl toggles, Shift extends, then the delete zone, the star zone and finally plain
// selection. A modifier therefore wins over the zones.
void PresetBrowserResultList::mouseUp(const juce::MouseEvent& event)
{
    // This release ends a drag, not a click. Clearing the flag here is also what lets mouseDrag
    // start the next drag.
    if (mDragging) {
        mDragging = false;
        return;
    }
    // The second release of a double-click: the first one chose already, and the double-click
    // has its own signal. Any other click chooses, however soon after the list was made or the
    // last click on another row.
    if (event.getNumberOfClicks() > 1)
        return;
    const int row = GetRowAt(event.y);
    const int w = getWidth(), rh = RowHeight();
    const float x = static_cast<float>(event.x);
    if (event.mods.isCtrlDown()) {
        ToggleSelection(row);
    } else if (event.mods.isShiftDown() && !mSelection.empty()) {
        // The delete zone is the last row height at the right edge: at a width of 400 and 20 pixel
        // rows, x above 380. It matches the square where painting puts the X. The slot is emptied
        // but stays in the list, so the rows below keep their numbers; -1 tells the listeners that
        // nothing moved in.
        SelectRange(row);
    } else if (InUserPlaylist() && event.x > w - rh && IsRow(row)) {
        mRows[static_cast<std::size_t>(row)] = ResultRow{};
        Tell([&](IListener& listener) { listener.OnPlaylistItemChanged(row, -1); });
        // The star zone lies between 2.5 and 1.5 row heights from the right edge: at a width of
        // 400 and 20 pixel rows, x between 350 and 370. Painting derives the star's position from
        // the same 2.5, so both must change together.
        repaint();
    } else if (x > static_cast<float>(w) - 2.5f * static_cast<float>(rh) &&
               x < static_cast<float>(w) - 1.5f * static_cast<float>(rh) && IsRow(row)) {
        ResultRow& target = mRows[static_cast<std::size_t>(row)];
        target.mIsFavorite = !target.mIsFavorite;
        Tell([&](IListener& listener) { listener.OnFavoriteToggled(row, target); });
    } else if (!(mSelection.size() == 1 && mSelection.front() == row)) {
        mSelection.clear();
        repaint();
        AddToSelection(row);
    }
    // Reached from every branch above, so listeners also hear this after a star click or when the
    // selection stayed the same.
    Tell([&](IListener& listener) { listener.OnSelectionChanged(mSelection); });
}

// The first release of the double-click has already made the selection, so a receiver of this
// signal can act on it.
void PresetBrowserResultList::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    mListDoubleClicked();
}

// Runs for each pointer movement with the button down. It first restores a lifted row if the
// pointer has left the list, and then starts a drag once per press. The flag that blocks a second
// start is cleared in mouseUp.
void PresetBrowserResultList::mouseDrag(const juce::MouseEvent& event)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // itemDragMove empties the dragged slot while the pointer is over the list. Outside it, the
    // row is put back, so letting go elsewhere does not lose it. An empty saved name means that
    // nothing has been lifted yet.
    if (container != nullptr && container->isDragAndDropActive() && mDraggedRows.size() == 1 &&
        !getLocalBounds().contains(event.getPosition()) && !mSavedRow.mName.empty() && IsRow(mDraggedRows.front())) {
        mRows[static_cast<std::size_t>(mDraggedRows.front())] = mSavedRow;
        repaint();
    }
    if (mDragging || event.getDistanceFromDragStart() < 2 || container == nullptr)
        return;
    // Set before the checks below, so a press on an empty slot that turns into a movement also
    // counts as a drag, and its release selects nothing.
    mDragging = true;
    // The modifiers are applied to the real selection to work out which rows travel, and the old
    // selection is put back afterwards. Dragging an unselected row therefore leaves the user's
    // selection as it was.
    const std::vector<int> kept = mSelection;
    // Uses the place of the press, because the pointer may already be over a neighbouring row when
    // the drag is recognised.
    const int row = GetRowAt(event.getMouseDownY());
    if (event.mods.isCtrlDown()) {
        ToggleSelection(row);
    } else if (event.mods.isShiftDown() && !mSelection.empty()) {
        SelectRange(row);
    } else if (std::find(mSelection.begin(), mSelection.end(), row) == mSelection.end()) {
        mSelection.clear();
        AddToSelection(row);
    }
    mDraggedRows = mSelection;
    // Puts the drag image's lines in list order, whatever order the rows were selected in. It also
    // moves a stray -1 to the front, where the check below would find it.
    std::sort(mDraggedRows.begin(), mDraggedRows.end());
    const juce::Image image = MakeDragImage();
    mSelection = kept;
    repaint();
    if (mDraggedRows.empty() || mRows.empty() || !IsRow(mDraggedRows.front()) ||
        mRows[static_cast<std::size_t>(mDraggedRows.front())].mName.empty())
        return;
    // Must happen before the drag starts: itemDragMove takes an empty saved name as the sign that
    // it still has to save the row.
    mSavedRow = ResultRow{};
    // Shifts the image left by the press position, so its left edge starts at the list's left
    // edge, and centres it vertically on the pointer.
    const juce::Point<int> offset(-event.getMouseDownX(), -image.getHeight() / 2);
    container->startDragging(kDragDescription, this, juce::ScaledImage(image), false, &offset);
    mStartDraggingPresetList(static_cast<int>(mDraggedRows.size()));
    if (mDraggedRows.size() == 1)
        mStartDraggingPreset(mRows[static_cast<std::size_t>(mDraggedRows.front())].mIsMulti ? 1 : 0);
}

// Paints one band per entry of mDraggedRows, so that field has to be filled first. Bands follow
// the position in the drag and not in the list: rows 3 and 7 land in bands 0 and 1.
juce::Image PresetBrowserResultList::MakeDragImage() const
{
    const int m = Margin(), rh = RowHeight(), cw = ColumnWidth();
    // The lower limits keep the image at least one pixel in both directions when the list is tiny
    // or nothing is dragged.
    const int width = std::max(1, getWidth() - 2 * m);
    const int height = std::max(1, rh * static_cast<int>(mDraggedRows.size()));
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(mColours[kSelectedFill]);
    g.setColour(mColours[kDragLine]);
    g.drawVerticalLine(width / 2, 0.0f, static_cast<float>(height));
    g.setFont(BrowserConstants::Font(mFontName, TextSize()));
    g.setColour(mColours[kSelectedText]);
    for (std::size_t k = 0; k < mDraggedRows.size(); ++k) {
        // An invalid row leaves its band blank; the others keep their positions.
        if (!IsRow(mDraggedRows[k]))
            continue;
        const ResultRow& row = mRows[static_cast<std::size_t>(mDraggedRows[k])];
        const int y = static_cast<int>(k) * rh;
        g.drawText(Utf8(row.mName), m + 10, y, cw, rh, juce::Justification::centredLeft, false);
        g.drawText(Utf8(row.mColumn2), cw + 2 * m, y, cw, rh, juce::Justification::centredLeft, false);
    }
    return image;
}

// Handles delete and the up and down keys. Returning false passes the key on, which happens for
// other keys, for delete outside a user playlist and for arrows without a selection.
bool PresetBrowserResultList::keyPressed(const juce::KeyPress& key)
{
    const int count = static_cast<int>(mRows.size());
    if (key.getKeyCode() == juce::KeyPress::deleteKey) {
        if (!InUserPlaylist())
            return false;
        // Works on a copy, because a listener may change the selection while the loop below is
        // still informing about the emptied rows.
        const std::vector<int> emptied = mSelection;
        for (int row : emptied)
            if (IsRow(row))
                mRows[static_cast<std::size_t>(row)] = ResultRow{};
        for (int row : emptied)
            Tell([&](IListener& listener) { listener.OnPlaylistItemChanged(row, -1); });
        mSelection.clear();
        repaint();
        Tell([&](IListener& listener) { listener.OnSelectionChanged(mSelection); });
        return true;
    }
    const bool up = key.getKeyCode() == juce::KeyPress::upKey;
    if (!up && key.getKeyCode() != juce::KeyPress::downKey)
        return false;
    if (mSelection.empty() || count == 0)
        return false;
    // Arrow keys move from the last selected row and wrap around. In a list of 50 rows, up from
    // row 0 gives -1 and then 49; down from row 49 gives 50 and then 0.
    int target = mSelection.back() + (up ? -1 : 1);
    int jump = 0;
    if (target < 0) {
        target += count;
        jump = count;
    } else if (target >= count) {
        target -= count;
        jump = count;
    }
    mSelection = {target};
    Tell([&](IListener& listener) { listener.OnSelectionChanged(mSelection); });
    // The last argument limits the scroll step. With 20 pixel rows it is 30 pixels for an ordinary
    // step, but 1000 when wrapping in a list of 50 rows, since the target is then at the other
    // end.
    ScrollToRow(target, kScrollBorderRows * RowHeight(),
                static_cast<int>(static_cast<float>(RowHeight()) * std::max(static_cast<float>(jump), 1.5f)));
    repaint();
    return true;
}

// ---- Drag target: reordering a user playlist ------------------------------------------------------

bool PresetBrowserResultList::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == kDragDescription && InUserPlaylist() && mDraggedRows.size() == 1 &&
           details.sourceComponent.get() == this;
}

void PresetBrowserResultList::itemDragMove(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    mHoverRow = GetRowAt(details.localPosition.y);
    ScrollToRow(mHoverRow, 2 * RowHeight(), RowHeight() / 2);
    const int dragged = mDraggedRows.front();
    if (IsRow(dragged)) {
        // Saves the row at the first movement alone. On later calls the slot is already empty, and
        // saving again would overwrite the held row with nothing.
        if (mSavedRow.mName.empty())
            mSavedRow = mRows[static_cast<std::size_t>(dragged)];
        mRows[static_cast<std::size_t>(dragged)] = ResultRow{};
    }
    repaint();
}

// Puts the held row into the slot under the pointer, replacing what was there; the slot it came
// from stays empty and no rows shift.
void PresetBrowserResultList::itemDropped(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details) || mDraggedRows.empty())
        return;
    const int target = GetRowAt(details.localPosition.y);
    const int dragged = mDraggedRows.front();
    if (!IsRow(target) || !IsRow(dragged))
        return;
    // Dropped where it came from: the content goes back and listeners hear nothing, as the
    // playlist is unchanged.
    if (target == dragged) {
        mRows[static_cast<std::size_t>(dragged)] = mSavedRow;
        mSavedRow = ResultRow{};
    } else {
        mRows[static_cast<std::size_t>(target)] = mSavedRow;
        CLog::Instance()->Log("preset", 4, HARVEN_LOG_LOCATION, "Add row ", mSavedRow.mName, " on idx ", target);
        // Moving row 2 to row 5 reports (5, 2) and then (2, -1). This order lets a listener copy
        // its own entry from the source before it is told to empty it.
        Tell([&](IListener& listener) { listener.OnPlaylistItemChanged(target, dragged); });
        mRows[static_cast<std::size_t>(dragged)] = ResultRow{};
        Tell([&](IListener& listener) { listener.OnPlaylistItemChanged(dragged, -1); });
    }
    repaint();
}

// ---- Layout and painting --------------------------------------------------------------------------

void PresetBrowserResultList::FindScrollView()
{
    if (mScrollView == nullptr)
        mScrollView = findParentComponentOfClass<juce::Viewport>();
}

void PresetBrowserResultList::parentHierarchyChanged()
{
    FindScrollView();
}

void PresetBrowserResultList::InitAfterAllGUILoaded(SmartComponent*)
{
    FindScrollView();
}

// Turns the pixel sizes into fractions of the loading width. It must run exactly once, as a second
// call would divide again. Before it, RowHeight would multiply the width by a pixel value, which
// is why painting waits for the flag. The lower limit of 1 avoids a division by zero.
void PresetBrowserResultList::UpdateAfterChildrenLoading()
{
    const float width = static_cast<float>(std::max(1, getWidth()));
    mFontSize /= width;
    mLineHeight /= width;
    mInitialised = true;
}

// The row height depends on the width, so the total height has to be recomputed when the width
// changes.
void PresetBrowserResultList::ResizeSmartChildren()
{
    setSize(getWidth(), RowHeight() * static_cast<int>(mRows.size()));
}

// Paints in layers: row fills, then the centre line over them, then text and symbols on top.
// Without a viewport it goes through all rows; with one it stays near the visible part.
void PresetBrowserResultList::PaintSmartComponent(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const int w = getWidth(), rh = RowHeight(), m = Margin(), cw = ColumnWidth();
    if (rh <= 0)
        return;
    int first = 0, end = static_cast<int>(mRows.size());
    if (mScrollView != nullptr) {
        const int top = mScrollView->getViewPositionY(), visible = mScrollView->getViewHeight();
        // Starts one row early: scrolled to 100 with 20 pixel rows, painting begins at row 4.
        first = IsRow(top / rh) ? std::max(0, top / rh - 1) : 0;
        const int last = (top + visible - rh) / rh + 1;
        end = IsRow(last) || last >= static_cast<int>(mRows.size()) ? std::min(last, static_cast<int>(mRows.size()))
                                                                      : 0;
    }
    g.fillAll(mColours[kBackground]);
    const auto selected = [this](int row) {
        return std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
    };
    for (int row = first; row < end; ++row) {
        const int y = row * rh;
        juce::Colour fill;
        // Selection wins over hover and highlight, and those win over the striping. Odd rows
        // without a state need no fill, since the background already covers them.
        if (selected(row))
            fill = mColours[kSelectedFill];
        else if (row == mHoverRow || row == mHighlightRow)
            fill = mColours[kHoverFill];
        else if (row % 2 == 0)
            fill = mColours[kBackground].withMultipliedBrightness(1.0f / 1.1f);
        else
            continue;
        g.setColour(fill);
        g.fillRect(m, y, w - 2 * m, rh);
    }
    // Drawn in the background colour, so it shows as a gap between the columns where a row has a
    // fill. Drawn before the fills, it would be covered.
    g.setColour(mColours[kBackground]);
    g.drawVerticalLine(w / 2, 0.0f, static_cast<float>(getHeight()));

    const float textSize = TextSize();
    const juce::Font font = BrowserConstants::Font(mFontName, textSize);
    const juce::Font icons = BrowserConstants::Font(kIconFont, 2.0f * textSize);
    const bool multiHost = GetCurrentInstrumentId() == 1;
    for (int row = first; row < end; ++row) {
        const ResultRow& value = mRows[static_cast<std::size_t>(row)];
        const int y = row * rh;
        const bool hover = row == mHoverRow || row == mHighlightRow;
        const juce::Colour text = selected(row) ? mColours[kSelectedText] : hover ? mColours[kHoverText] : mColours[kText];
        g.setFont(font);
        g.setColour(text);
        g.drawText(Utf8(value.mName), m + 10, y, cw, rh, juce::Justification::centredLeft, false);
        g.drawText(Utf8(value.mColumn2), w / 2 + m, y, cw, rh, juce::Justification::centredLeft, false);
        if (multiHost && !value.mName.empty()) {
            // One circle marks a row, and a second one, shifted left by half its size, marks a
            // multi. With 30 pixel rows both are 10 wide and overlap by 5.
            const float s = static_cast<float>(rh) / 3.0f;
            const float x = static_cast<float>(w) - s / 2.0f - s - static_cast<float>(m);
            const float top = static_cast<float>(y) + static_cast<float>(rh) / 2.0f - s / 2.0f;
            g.drawEllipse(x, top, s, s, 1.5f);
            if (value.mIsMulti)
                g.drawEllipse(x - s / 2.0f, top, s, s, 1.5f);
        }
        g.setFont(icons);
        // Same distance from the right edge as the star zone in mouseUp.
        const int starX = static_cast<int>(static_cast<float>(w) - 2.5f * static_cast<float>(rh));
        if (value.mIsFavorite) {
            // An unmarked row gets its faint symbol under the mouse, not when it is merely
            // highlighted.
            g.drawText(kFilledStar, starX, y, rh, rh, juce::Justification::centredLeft, false);
        } else if (row == mHoverRow) {
            g.setColour(mColours[kHoverText].withAlpha(0.2f));
            g.drawText(kEmptyStar, starX, y, rh, rh, juce::Justification::centredLeft, false);
        }
        if (InUserPlaylist() && row == mHoverRow && !value.mName.empty()) {
            g.setFont(font.withHeight(0.9f * textSize));
            g.setColour(mColours[kText]);
            g.drawText("X", w - rh, y, rh, rh, juce::Justification::centred, false);
        }
    }
    if (mPlaylistMode) {
        g.setFont(font.withHeight(0.6f * textSize));
        g.setColour(mColours[kText]);
        // Slot numbers are shown from 1, while listeners are given rows counted from 0. Empty
        // slots are numbered too.
        for (int row = first; row < end; ++row)
            g.drawText(juce::String(row + 1), rh / 4, row * rh, 2 * rh / 4, rh, juce::Justification::centredRight,
                       false);
    }
}

// ---- Header -----------------------------------------------------------------------------------------

PresetBrowserResultListHeader::PresetBrowserResultListHeader(const std::string& name, const std::string& fontName,
                                                             float titleSize, float columnSize, float scrollbarWidth,
                                                             const std::vector<juce::Colour>& colours)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mColours(colours), mFontName(fontName),
      mTitleFontSize(titleSize), mColumnFontSize(columnSize), mScrollbarWidth(scrollbarWidth)
{
    mColours.resize(4);
}

// Unregisters from the buttons, so they must still exist at this point. They are null if loading
// did not get as far as finding them.
PresetBrowserResultListHeader::~PresetBrowserResultListHeader()
{
    for (Button* button : {mSortButton1, mSortButton2, mSelectButton})
        if (button != nullptr)
            button->RemoveListener(this);
}

PresetBrowserResultListHeader* PresetBrowserResultListHeader::Create(const rapidxml::xml_node<>*, const std::string& name,
                                                      UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const std::string font = BrowserConstants::Text(record, "BROWSER_FONT");
    const std::vector<juce::Colour> read = ReadColours(
        record, {"BROWSER_GLOB_COLOR_2", "BROWSER_SPEC_COLOR_2", "BROWSER_GLOB_COLOR_1", "BROWSER_GLOB_COLOR_3"});
    const float scrollbar = BrowserConstants::Number(record, "BROWSER_SCROLLBAR_WIDTH");
    const float column = BrowserConstants::Number(record, "BROWSER_FONTSIZE_TITLE_1");
    const float title = BrowserConstants::Number(record, "BROWSER_FONTSIZE_TITLE_2");
    // The title uses TITLE_2 and the column labels TITLE_1. The colours are reversed on the way
    // in, which gives background, title, column labels and rule at indexes 0 to 3.
    return new PresetBrowserResultListHeader(name, font, title, column, scrollbar, {read[3], read[2], read[1], read[0]});
}

// Pairs a menu id with a column type, and the two are different numbers: Bank has id 4 but type 6.
// Type 1 is missing because it stands for the name column, which is fixed.
std::vector<PresetBrowserResultListHeader::MenuItem> PresetBrowserResultListHeader::MenuItems(bool withInstrument)
{
    std::vector<MenuItem> items{{1, "Type", 2}, {2, "Sound Designer", 3}, {3, "Favorite", 4}, {4, "Bank", 6}};
    if (withInstrument)
        items.push_back({5, "Instrument", 5});
    return items;
}

std::string PresetBrowserResultListHeader::ColumnLabel(int columnType)
{
    switch (columnType) {
    case 3: return "DESIGNER";
    case 4: return "FAVORITE";
    case 5: return "INSTRUMENT";
    case 6: return "BANK";
    // Covers type 2 as well as unknown values.
    default: return "TYPE";
    }
}

// Hides both sort buttons for a playlist and shows them for search results. The column menu button
// is left as it is.
void PresetBrowserResultListHeader::SetPlaylistMode(bool playlistMode, const std::string& playlistName)
{
    for (Button* button : {mSortButton1, mSortButton2})
        if (button != nullptr)
            button->setVisible(!playlistMode);
    mTitle = playlistMode ? kPlaylistTitlePrefix + playlistName : kResultsTitle;
    repaint();
}

// Scales the font sizes and connects the three buttons. The scrollbar width stays in pixels, and
// like the list's version this may run just once.
void PresetBrowserResultListHeader::UpdateAfterChildrenLoading()
{
    const float width = static_cast<float>(std::max(1, getWidth()));
    mTitleFontSize /= width;
    mColumnFontSize /= width;
    Button** targets[] = {&mSortButton1, &mSortButton2, &mSelectButton};
    const char* names[] = {"PRL Header Sort Button 1", "PRL Header Sort Button 2", "PRL Header Sel Button"};
    for (std::size_t i = 0; i < 3; ++i) {
        *targets[i] = dynamic_cast<Button*>(FindSmartChild(names[i], false));
        // Catches both an absent child and one that is not a Button. The flag below is then not
        // set, so painting stays off, and buttons connected before the failure are released in the
        // destructor.
        if (*targets[i] == nullptr)
            throw CException(std::string("PRL component is missing : ") + names[i], kLocation, __LINE__);
        (*targets[i])->AddListener(this);
    }
    mInitialised = true;
}

void PresetBrowserResultListHeader::PaintSmartComponent(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const int w = getWidth(), h = getHeight();
    // Margins and columns are measured without the scrollbar, to line up with the list beside it.
    // At a width of 420 and a scrollbar of 20, d is 400, m 20, half 200 and cw 180, so the second
    // label starts at 220, one margin right of the centre.
    const int d = w - static_cast<int>(mScrollbarWidth);
    const int m = static_cast<int>(static_cast<float>(d) * 0.05f);
    const int q = h / 4, half = d / 2, cw = half - m;
    g.fillAll(mColours[0]);
    g.setFont(BrowserConstants::Font(mFontName, static_cast<float>(w) * mTitleFontSize));
    g.setColour(mColours[1]);
    g.drawText(Utf8(mTitle), m, q, w, q, juce::Justification::centredLeft, false);
    g.setFont(BrowserConstants::Font(mFontName, static_cast<float>(w) * mColumnFontSize));
    g.setColour(mColours[2]);
    g.drawText("NAME", m, 2 * q, cw, h - 2 * q, juce::Justification::centredLeft, false);
    g.drawText(ColumnLabel(mColumn2Type), cw + 2 * m, 2 * q, cw, h - 2 * q, juce::Justification::centredLeft, false);
    g.setColour(mColours[0]);
    g.drawVerticalLine(half, static_cast<float>(2 * q), static_cast<float>(h));
    g.setColour(mColours[3]);
    g.drawHorizontalLine(h - 1, static_cast<float>(m), static_cast<float>(d - m));
    g.drawHorizontalLine(h, static_cast<float>(m), static_cast<float>(d - m));
}

// Sorts out which of the three buttons was clicked. A sort button flips its direction, updates its
// glyph and then reports the new state; the third opens the column menu.
void PresetBrowserResultListHeader::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const auto tell = [this](auto&& call) {
        // A copy of the set, so a listener can add or remove itself during the call without
        // breaking the loop.
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            call(*listener);
    };
    if (component == nullptr) {
        return;
    } else if (component == mSortButton1) {
        mNameAscending = !mNameAscending;
        mSortButton1->SetButtonText(mNameAscending ? kAscendingGlyph : kDescendingGlyph);
        tell([this](IListener& listener) { listener.OnSortChanged(1, mNameAscending); });
    } else if (component == mSortButton2) {
        mColumn2Ascending = !mColumn2Ascending;
        mSortButton2->SetButtonText(mColumn2Ascending ? kAscendingGlyph : kDescendingGlyph);
        tell([this](IListener& listener) { listener.OnSortChanged(mColumn2Type, mColumn2Ascending); });
    } else if (component == mSelectButton) {
        // Rebuilt at each opening, because the Instrument entry depends on the current instrument
        // and the tick on the current column type.
        mMenu.clear();
        for (const MenuItem& item : MenuItems(GetCurrentInstrumentId() == 1))
            mMenu.addItem(item.id, item.text, true, item.columnType == mColumn2Type);
        const int itemHeight = static_cast<int>(1.5f * mSelectButton->GetScaledFont().getHeight());
        // The menu answers later, in its callback: no modal loop runs inside a host.
        juce::Component::SafePointer<PresetBrowserResultListHeader> self(this);
        ShowMenuAsync(mMenu,
                      juce::PopupMenu::Options().withTargetComponent(mSelectButton).withStandardItemHeight(itemHeight),
                      [self](int result) {
                          if (self != nullptr)
                              self->ChooseColumnType(result);
                      });
    }
}

void PresetBrowserResultListHeader::ChooseColumnType(int menuResult)
{
    // Searches the full set including Instrument, so an answer stays valid even if the instrument
    // changed while the menu was open. A dismissed menu gives 0, which matches no id and changes
    // nothing. Choosing 4 sets type 6, and the label becomes BANK. The sort direction is kept.
    for (const MenuItem& item : MenuItems(true)) {
        if (item.id != menuResult)
            continue;
        mColumn2Type = item.columnType;
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnColumnTypeChanged(mColumn2Type);
        repaint();
    }
}

// ---- Footer -----------------------------------------------------------------------------------------

PresetBrowserResultListFooter::PresetBrowserResultListFooter(const std::string& name, const std::string& fontName,
                                                             float fontSize, float scrollbarWidth,
                                                             const std::vector<juce::Colour>& colours)
    : SmartComponent(name), mColours(colours), mFontName(fontName), mFontSize(fontSize), mScrollbarWidth(scrollbarWidth)
{
    mColours.resize(3);
}

PresetBrowserResultListFooter* PresetBrowserResultListFooter::Create(const rapidxml::xml_node<>*, const std::string& name,
                                                      UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const std::string font = BrowserConstants::Text(record, "BROWSER_FONT");
    const std::vector<juce::Colour> read =
        ReadColours(record, {"BROWSER_GLOB_COLOR_2", "BROWSER_SPEC_COLOR_2", "BROWSER_GLOB_COLOR_3"});
    const float scrollbar = BrowserConstants::Number(record, "BROWSER_SCROLLBAR_WIDTH");
    const float size = BrowserConstants::Number(record, "BROWSER_FONTSIZE_TEXT");
    // Reversed again: background, text and rule at indexes 0 to 2.
    return new PresetBrowserResultListFooter(name, font, size, scrollbar, {read[2], read[1], read[0]});
}

void PresetBrowserResultListFooter::SetCounts(int selected, int total)
{
    mSelectedCount = selected;
    mTotalCount = total;
    repaint();
}

// With 2 selected out of 57 this gives "2 of 57 Selected".
std::string PresetBrowserResultListFooter::GetCountText() const
{
    return std::to_string(mSelectedCount) + " of " + std::to_string(mTotalCount) + " Selected";
}

void PresetBrowserResultListFooter::UpdateAfterChildrenLoading()
{
    mInitialised = true;
    mFontSize /= static_cast<float>(std::max(1, getWidth()));
}

void PresetBrowserResultListFooter::PaintSmartComponent(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const int w = getWidth(), h = getHeight();
    const int d = w - static_cast<int>(mScrollbarWidth);
    const int m = static_cast<int>(static_cast<float>(d) * 0.05f);
    g.fillAll(mColours[0]);
    g.setColour(mColours[2]);
    g.drawHorizontalLine(h / 7, static_cast<float>(m), static_cast<float>(d - m));
    g.setFont(BrowserConstants::Font(mFontName, static_cast<float>(w) * mFontSize));
    g.setColour(mColours[1]);
    // Centred in the width without the scrollbar, so the text sits under the middle of the list
    // and not of the whole footer.
    g.drawText(GetCountText(), 0, 0, d, h, juce::Justification::centred, false);
}

// ---- Preset identity button ------------------------------------------------------------------------------------

PresetDataIdComponent::PresetDataIdComponent(const std::string& name, const PresetDataId& id)
    : Button(name, false), mPresetId(id)
{
}

// Called repeatedly while the pointer moves, so a running drag is left alone and not started a
// second time.
void PresetDataIdComponent::mouseDrag(const juce::MouseEvent&)
{
    if (isDragAndDropActive())
        return;
    CLog::Instance()->Log("gui", 2, "start dragging preset ", mPresetId.ToString());
    startDragging(kDragDescription, this);
}

// The release that ends a drag is swallowed here; passed on, the button would treat it as a click.
void PresetDataIdComponent::mouseUp(const juce::MouseEvent& event)
{
    if (isDragAndDropActive()) {
        CLog::Instance()->Log("gui", 2, "ignore mouse up ", mPresetId.ToString());
        return;
    }
    Button::mouseUp(event);
}

} // namespace Velmora::JuceVelmoraLib
