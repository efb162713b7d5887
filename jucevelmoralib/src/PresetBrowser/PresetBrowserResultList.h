#pragma once
// The preset browser's result table: the body ("presetbrowserresultlist") draws two-column rows,
// selects them with the mouse and the keys, toggles favourites, drags presets out and, while it
// shows a user playlist, reorders and empties slots; the header shows the title, the column
// labels and the sort and column-kind buttons; the footer counts the selection. None of them
// knows the database: the browser panel fills them and listens to what they report.
//
// Sizes (row height, text sizes) are kept as fractions of the width once the tree is built, so
// the table scales with the browser. Message thread only.

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/Preset/PresetData.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

/** One displayed row; an empty name marks an empty playlist slot (or one being dragged). */
struct ResultRow
{
    std::string mName;
    std::string mColumn2;
    bool mIsMulti = false;
    bool mIsFavorite = false;
};

/** What the result elements read from the description's constants. */
struct BrowserConstants
{
    /** The text constant `name` (after constant substitution); throws "Color constant is missing". */
    static std::string Text(const DeclarativeUI::SmartComponentAttribute& record, const std::string& name);
    /** A colour constant read as hexadecimal ARGB. */
    static juce::Colour Colour(const DeclarativeUI::SmartComponentAttribute& record, const std::string& name);
    /** A numeric constant; throws "Font size constant is missing". */
    static float Number(const DeclarativeUI::SmartComponentAttribute& record, const std::string& name);
    /** The browser font, or the default font (logged once) when the font file cannot be had. */
    static juce::Font Font(const std::string& name, float height);
};

class PresetBrowserResultList : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnPlaylistItemChanged(int slot, int sourceRow) = 0;
        virtual void OnSelectionChanged(const std::vector<int>& rows) = 0;
        virtual void OnFavoriteToggled(int row, const ResultRow& value) = 0;
    };

    static constexpr const char* kDragDescription = PresetBrowserNames::kRowPresetDrag;
    /** The room, in rows, kept around a row the list brings into view. */
    static constexpr int kScrollBorderRows = 3;

    /** Colour indexes of `mColours`. */
    enum ColourIndex
    {
        kText = 0,
        kHoverText,
        kSelectedText,
        kBackground,
        kHoverFill,
        kSelectedFill,
        kDragLine,
        kColourCount
    };

    PresetBrowserResultList(const std::string& name, const std::string& fontName, float fontSize, float lineHeight,
                            const std::vector<juce::Colour>& colours);
    static PresetBrowserResultList* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void SetRows(std::vector<ResultRow> rows);
    void SetSelection(const std::vector<int>& rows, bool scroll);
    void ScrollToRow(int row, int border, int speed);
    /** Brings `row` into view at once, with kScrollBorderRows rows of room around it. */
    void BringRowIntoView(int row) { ScrollToRow(row, kScrollBorderRows * RowHeight(), INT_MAX); }
    void SetHighlightRow(int row);
    void AddToSelection(int row);
    void RemoveFromSelection(int row);
    void ToggleSelection(int row);
    void SelectRange(int row);
    int GetRowAt(int y) const;

    const std::vector<ResultRow>& GetRows() const { return mRows; }
    const std::vector<int>& GetSelection() const { return mSelection; }
    int RowHeight() const;

    // SmartComponent and juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    std::set<IListener*> mListeners;
    std::vector<int> mSelection;
    std::vector<int> mDraggedRows;
    int mHighlightRow = -1;
    bool mPlaylistMode = false;
    bool mFactoryPlaylist = false;

private:
    int Margin() const { return static_cast<int>(static_cast<float>(getWidth()) * 0.05f); }
    int ColumnWidth() const { return getWidth() / 2 - Margin(); }
    float TextSize() const { return static_cast<float>(getWidth()) * mFontSize; }
    bool InUserPlaylist() const { return mPlaylistMode && !mFactoryPlaylist; }
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(mRows.size()); }
    juce::Image MakeDragImage() const;
    void FindScrollView();
    template <class F> void Tell(F&& call)
    {
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            call(*listener);
    }

    bool mInitialised = false;
    std::vector<juce::Colour> mColours;
    std::string mFontName;
    float mFontSize;
    float mLineHeight;
    std::vector<ResultRow> mRows{ResultRow{}};
    ResultRow mSavedRow;
    bool mDragging = false;
    int mHoverRow = -1;
    juce::Viewport* mScrollView = nullptr;
    DeclarativeUI::Signal<void()> mListChanged;
    DeclarativeUI::Signal<void()> mListDoubleClicked;
    DeclarativeUI::Signal<void(int)> mStartDraggingPreset;
    DeclarativeUI::Signal<void(int)> mStartDraggingPresetList;
};

class PresetBrowserResultListHeader : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnColumnTypeChanged(int columnType) = 0;
        virtual void OnSortChanged(int columnType, bool ascending) = 0;
    };

    static constexpr const char* kAscendingGlyph = "\xee\xa4\x86";  // U+E906
    static constexpr const char* kDescendingGlyph = "\xee\xa4\x93"; // U+E913

    PresetBrowserResultListHeader(const std::string& name, const std::string& fontName, float titleSize,
                                  float columnSize, float scrollbarWidth, const std::vector<juce::Colour>& colours);
    ~PresetBrowserResultListHeader() override;
    static PresetBrowserResultListHeader* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void SetPlaylistMode(bool playlistMode, const std::string& playlistName);
    /** The column kinds the kind menu offers: (item id, text, column type). */
    struct MenuItem
    {
        int id;
        const char* text;
        int columnType;
    };
    static std::vector<MenuItem> MenuItems(bool withInstrument);
    static std::string ColumnLabel(int columnType);
    const std::string& GetTitle() const { return mTitle; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    std::set<IListener*> mListeners;
    int mColumn2Type = 2;

private:
    void ChooseColumnType(int menuResult);

    bool mInitialised = false;
    std::string mTitle = PresetBrowserNames::kResultsTitle;
    std::vector<juce::Colour> mColours;
    std::string mFontName;
    float mTitleFontSize;
    float mColumnFontSize;
    float mScrollbarWidth;
    Button* mSortButton1 = nullptr;
    Button* mSortButton2 = nullptr;
    Button* mSelectButton = nullptr;
    bool mNameAscending = true;
    bool mColumn2Ascending = true;
    juce::PopupMenu mMenu;
};

class PresetBrowserResultListFooter : public DeclarativeUI::SmartComponent
{
public:
    PresetBrowserResultListFooter(const std::string& name, const std::string& fontName, float fontSize,
                                  float scrollbarWidth, const std::vector<juce::Colour>& colours);
    static PresetBrowserResultListFooter* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                 DeclarativeUI::UIBuilder& builder);

    void SetCounts(int selected, int total);
    std::string GetCountText() const;

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

private:
    bool mInitialised = false;
    std::vector<juce::Colour> mColours;
    std::string mFontName;
    float mFontSize;
    float mScrollbarWidth;
    int mSelectedCount = 0;
    int mTotalCount = 0;
};

/** A button that stands for one preset's identity and can be dragged out, with the description
    "PresetBrowser_drag_type" (no target of the browser takes it). It carries the identity, a
    64-bit number and a text for whoever places it; no element of the GUI description creates it. */
class PresetDataIdComponent : public Button, public juce::DragAndDropContainer
{
public:
    static constexpr const char* kDragDescription = PresetBrowserNames::kPresetIdentityDrag;

    explicit PresetDataIdComponent(const std::string& name, const PresetDataId& id = {});

    void SetPresetDataId(const PresetDataId& id) { mPresetId = id; }
    const PresetDataId& GetPresetDataId() const { return mPresetId; }
    void SetNumber(std::int64_t number) { mNumber = number; }
    std::int64_t GetNumber() const { return mNumber; }
    void SetText(const std::string& text) { mText = text; }
    const std::string& GetIdText() const { return mText; }

    /** Starts the drag of the identity, when no drag is under way. */
    void mouseDrag(const juce::MouseEvent& event) override;
    /** The button's mouse-up, except while a drag is under way (then only a line). */
    void mouseUp(const juce::MouseEvent& event) override;

private:
    PresetDataId mPresetId;
    std::int64_t mNumber = 0;
    std::string mText;
};

} // namespace Velmora::JuceVelmoraLib
