/*
 * Shows a list of names as toggle buttons, keeps the set of selected names and turns that set into
 * SQL for filtering presets. Names arrive through SetItems or SetAvailableNames, which decide what
 * matches; UpdateItemState then derives each button's look from the matching set, the selection
 * and the cursor, and UpdateHeight places the buttons and fits the list's height. Clicks and
 * cursor moves change the same selection, which is kept as stored names even where a button shows
 * a substitute label. A variant reaches its names through a link table, and the editable one keeps
 * an add entry as its last item.
 */
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"

namespace Velmora::JuceVelmoraLib {

using namespace PresetBrowserNames;

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SmartComponentAttribute;
using DeclarativeUI::UIBuilder;

namespace {

constexpr const char* kLocation = "SmartFilledComponent.cpp";

/** Whether the schema's table `table` has the column `column` (a name of the description is
    only ever written into a statement after this check). */
bool SchemaHasColumn(const std::string& table, const std::string& column)
{
    // Looks for the column between backticks in the table's own statement, so a part of a longer
    // column name doesn't match. A column containing a backtick is refused, since it could
    // otherwise match a stretch running from one quoted name into the next.
    for (const PresetTableDefinition& definition : GetPresetTableDefinitions())
        if (table == definition.name)
            return !column.empty() && column.find('`') == std::string::npos &&
                   std::string(definition.statement).find("`" + column + "`") != std::string::npos;
    return false;
}

// A table counts as known only if it has a "name" column, because the queries below read and
// compare that column.
bool SchemaHasTable(const std::string& table)
{
    return SchemaHasColumn(table, "name");
}

/** The preset column a selection tests: "pi." and a column of the preset table. */
bool IsPresetColumn(const std::string& column)
{
    return column.rfind("pi.", 0) == 0 && SchemaHasColumn("Preset_Id", column.substr(3));
}

// The alias is written straight into statements, so only ASCII letters and underscores pass; an
// empty one or one with a digit, such as "c0", is refused.
bool IsAlias(const std::string& alias)
{
    return !alias.empty() && std::all_of(alias.begin(), alias.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    });
}

// Gives eight upper-case hex digits with alpha first: opaque red becomes "FFFF0000".
std::string Hex(juce::Colour colour)
{
    return colour.toDisplayString(true).toUpperCase().toStdString();
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------------------

SmartFilledComponent::Settings SmartFilledComponent::ReadSettings(const rapidxml::xml_node<>* element,
                                                                  const SmartComponentAttribute& record, bool editable)
{
    // Numbers read with atoi become 0 when the text isn't a number. For the items per row, 0
    // selects the flow layout.
    const WidgetAttributeReader reader(element, record);
    Settings settings;
    settings.table = reader.Text(PresetBrowserNames::kAttrTable);
    settings.column = reader.Text(PresetBrowserNames::kAttrColumn);
    settings.displayName = reader.Text(PresetBrowserNames::kAttrDisplayName, settings.table);
    settings.itemsPerRow = std::atoi(reader.Text(PresetBrowserNames::kAttrElemByRow, "0").c_str());
    settings.padding = std::atoi(reader.Text(PresetBrowserNames::kAttrPadding, "1").c_str());
    if (!reader.Has(PresetBrowserNames::kAttrItemH))
        throw CException("Attribute (item-h) required not defined", kLocation, __LINE__);
    settings.itemHeight = static_cast<std::int32_t>(reader.Expression(PresetBrowserNames::kAttrItemH, 0.0));
    settings.itemActive = reader.Colour(PresetBrowserNames::kAttrItemActiveColor, settings.itemActive);
    settings.itemBackground = reader.Colour(PresetBrowserNames::kAttrItemBgColor, settings.itemBackground);
    settings.itemHover = reader.Colour(PresetBrowserNames::kAttrItemHoverColor, settings.itemHover);
    settings.textHover = reader.Colour(PresetBrowserNames::kAttrTextColorHover, settings.textHover);
    settings.textActive = reader.Colour(PresetBrowserNames::kAttrTextColorActive, settings.textActive);
    const std::string notMatching = reader.Text(PresetBrowserNames::kAttrNotMatching, "obscure");
    // An unknown word falls back to dimming, the same as a missing attribute.
    settings.notMatching = notMatching == "hide" ? kHide : notMatching == "show" ? kShow : kObscure;
    // A filter column without a value, or the reverse, can't form a condition, so both or neither
    // have to be present.
    if (reader.Has(PresetBrowserNames::kAttrFilterColumn) != reader.Has(PresetBrowserNames::kAttrFilterValue))
        throw CException("SmartFilledComponent: attribute filter-value is required if attribute filter-column is "
                         "present (and vice-versa)",
                         kLocation, __LINE__);
    settings.filterColumn = reader.Text(PresetBrowserNames::kAttrFilterColumn);
    settings.filterValue = reader.ConstantText(PresetBrowserNames::kAttrFilterValue);
    if (editable)
        settings.editWidth = std::atoi(reader.Text(PresetBrowserNames::kAttrEditWidth, "100").c_str());
    // Names that go into statements must be the schema's own.
    if (!settings.table.empty() && !SchemaHasTable(settings.table))
        throw CException("SmartFilledComponent: unknown table " + settings.table, kLocation, __LINE__);
    // Table and column names can't be bound as statement parameters, hence these checks. The
    // filter value needs none, as it is always bound.
    if (!settings.column.empty() && !IsPresetColumn(settings.column))
        throw CException("SmartFilledComponent: unknown column " + settings.column, kLocation, __LINE__);
    if (!settings.filterColumn.empty() && !SchemaHasColumn(settings.table, settings.filterColumn))
        throw CException("SmartFilledComponent: unknown filter column " + settings.filterColumn, kLocation, __LINE__);
    return settings;
}

PresetBrowserController* SmartFilledComponent::ControllerOf(UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    if (presets == nullptr)
        throw CException("SmartFilledComponent: no preset manager", kLocation, __LINE__);
    return &presets->GetPresetBrowserController();
}

SmartFilledComponent* SmartFilledComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             UIBuilder& builder)
{
    return new SmartFilledComponent(name, ControllerOf(builder),
                                    ReadSettings(element, builder.GetRootAttribute(), false));
}

SmartFilledComponent::SmartFilledComponent(const std::string& name, PresetBrowserController* controller,
                                           Settings settings, bool singleSelect)
    : SmartComponent(name), ISmartComponentListener(settings.table + settings.column + "_Listener"),
      mController(controller), mSettings(std::move(settings)), mSingleSelect(singleSelect)
{
    // The list's own font keeps its size whatever the list's height.
    SetResizeFont(false);
    RegisterSignal<void(const std::string&)>(kFilledListSignalUpdateListenersColor, DeclarativeUI::e_void_string,
                                             &mUpdateListenersColour);
    RegisterSlot<void(const std::string&)>(kFilledListSlotUpdateFilledComponent, DeclarativeUI::e_void_string,
                                           [this](const std::string&) { UpdateHeight(); });
    // The slot ignores 0, so only a non-zero signal clears the list.
    RegisterSlot<void(int)>(kFilledListSlotClearSelection, DeclarativeUI::e_void_int, [this](int value) {
        if (value != 0)
            ResetSelection();
    });
}

// The list listens to the hidden spare buttons as well, so it leaves the whole pool and not just
// the items in use.
SmartFilledComponent::~SmartFilledComponent()
{
    for (const auto& item : mItems)
        item->RemoveListener(this);
}

// ---- Queries --------------------------------------------------------------------------------------------

SqlClause SmartFilledComponent::GetNamesQuery(const SqlClause& base, const std::string& alias)
{
    // A refused alias gives an empty clause rather than an exception.
    if (!IsAlias(alias))
        return {};
    // The base text follows the preset table directly, so it has to bring the join that defines
    // the alias.
    SqlClause query{"SELECT DISTINCT " + alias + ".name FROM Preset_Id pi " + base.text, base.parameters};
    if (!mSettings.filterColumn.empty()) {
        // A non-empty base has to end in a condition that AND can extend. The filter value is
        // appended after the base's parameters because its placeholder comes after theirs in the
        // text.
        query.text += (base.text.empty() ? " WHERE " : " AND ") + alias + "." + mSettings.filterColumn + " = ?";
        query.parameters.push_back(mSettings.filterValue);
    }
    query.text += " ORDER BY LOWER(" + alias + ".name) ASC";
    return query;
}

// Works in two steps: it looks up the keys of the selected names, then builds a condition on the
// preset column. Two names with the keys 3 and 7, column "pi.x" and separator " OR " give "(pi.x=3
// OR pi.x=7)". The keys are part of the text, so the clause carries no parameters. An empty
// selection, or names without any key, gives an empty clause.
SqlClause SmartFilledComponent::GetSelectionClause(const std::string& separator)
{
    if (mSelection.empty() || mController == nullptr || mSettings.table.empty() || mSettings.column.empty())
        return {};
    std::vector<std::string> values(mSelection.begin(), mSelection.end());
    std::string statement =
        "SELECT key_id FROM " + mSettings.table + " WHERE name IN (" + SqlPlaceholders(values.size()) + ")";
    if (!mSettings.filterColumn.empty()) {
        statement += " AND " + mSettings.filterColumn + " = ?";
        values.push_back(mSettings.filterValue);
    }
    std::vector<std::string> keys;
    mController->GetDatabase().execute(statement, values, CollectColumnTexts, &keys);
    if (keys.empty())
        return {};
    std::string text = "(";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i == 0 ? "" : separator) + mSettings.column + "=" + KeyText(keys[i]);
    return {text + ")", {}};
}

bool SmartFilledComponent::DescribeFilter(FilterListShape& shape) const
{
    // Clears what the caller's object held before, so no field of an earlier list remains.
    shape = {};
    shape.table = mSettings.table;
    shape.presetColumn = mSettings.column;
    shape.filterColumn = mSettings.filterColumn;
    shape.filterValue = mSettings.filterValue;
    // Without a controller the selection clause is empty: so is the selection it describes.
    if (mController != nullptr)
        shape.selection.assign(mSelection.begin(), mSelection.end());
    return true;
}

// A preset can have several characteristics, so the names are reached through the link table. The
// base goes into a subquery because it may end in a WHERE, after which no further JOIN could
// follow.
SqlClause FilterCharacteristicsHolder::GetNamesQuery(const SqlClause& base, const std::string& alias)
{
    if (!IsAlias(alias))
        return {};
    return {"SELECT DISTINCT " + alias + ".name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey FROM Preset_Id pi " +
                base.text + ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics " +
                alias + " ON pc.characteristic_key = " + alias + ".key_id ORDER BY LOWER(" + alias + ".name) ASC",
            base.parameters};
}

// Unlike the base class, this returns joins plus a WHERE with bound names, and ignores the
// separator. A preset having any of the names qualifies, and one having two of them yields two
// rows, so the enclosing query has to cope with duplicates. The aliases pc0 and c0 must be free
// there.
SqlClause FilterCharacteristicsHolder::GetSelectionClause(const std::string&)
{
    const std::vector<std::string> names = GetSelectedItems();
    if (names.empty())
        return {};
    return {" INNER JOIN Preset_Characteristics pc0 ON pc0.preset_key = pi.key_id INNER JOIN Characteristics c0 ON "
            "pc0.characteristic_key = c0.key_id WHERE c0.name IN (" +
                SqlPlaceholders(names.size()) + ")",
            names};
}

bool FilterCharacteristicsHolder::DescribeFilter(FilterListShape& shape) const
{
    shape = {};
    shape.table = "Characteristics";
    shape.characteristics = true;
    shape.selection = GetSelectedItems();
    return true;
}

FilterCharacteristicsHolder* FilterCharacteristicsHolder::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                    UIBuilder& builder)
{
    return new FilterCharacteristicsHolder(name, ControllerOf(builder),
                                           ReadSettings(element, builder.GetRootAttribute(), false));
}

// ---- Items ------------------------------------------------------------------------------------------------

void SmartFilledComponent::SetItemCount(std::size_t count)
{
    // Buttons are created on demand and never destroyed: going from 8 names to 5 hides three of
    // them, and a later growth uses them again.
    while (mItems.size() < count) {
        const std::size_t index = mItems.size();
        auto item = std::make_unique<EditableButton>(mSettings.table + " filters button " + std::to_string(index),
                                                     false);
        item->SetTextColor(GetTextColour());
        item->SetFills(mSettings.itemActive, mSettings.itemBackground, mSettings.itemHover);
        item->SetJustification(GetJustification());
        item->SetBorderColor(GetBorderColour());
        item->SetBorder(GetBorderThickness() > 0.0f);
        item->SetResizeFont(false);
        item->SetFont(ItemFont());
        item->SetText("");
        // Takes over limits set before this button existed; SetInputRestrictions itself reaches
        // only the buttons already created.
        item->GetTextBox().SetInputRestrictions(mMaxLength, mAllowedCharacters);
        item->GetTextBox().SetTextColor(GetTextColour());
        item->GetTextBox().SetBackgroundColor(mSettings.itemBackground);
        item->AddListener(this);
        // The first button has no predecessor to copy a width from, and front() on the empty pool
        // would be invalid.
        const int width = index == 0 ? mSettings.editWidth : mItems.front()->getWidth();
        item->setSize(width, static_cast<int>(static_cast<float>(mSettings.itemHeight) * mScale));
        addAndMakeVisible(*item);
        mItems.push_back(std::move(item));
    }
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->setVisible(i < count);
    mItemCount = count;
}

// The index is checked against the items in use, not the larger pool. A reused button may have
// served as the add entry, so its click behaviour is set again and an open editor is closed.
void SmartFilledComponent::SetItemText(std::size_t index, const std::string& text)
{
    if (index >= mItemCount)
        throw std::out_of_range("SmartFilledComponent: index out of range");
    EditableButton& item = *mItems[index];
    item.SetText(text);
    item.SetOpensEditorOnClick(text == EditableButton::kAddLabel);
    if (text != EditableButton::kAddLabel)
        item.CloseEditor();
    UpdateItemState(index);
}

void SmartFilledComponent::UpdateItemState(std::size_t index)
{
    if (index >= mItemCount)
        throw std::out_of_range("SmartFilledComponent: index out of range");
    // Setting the toggle state below can notify this list; the flag lets the editable variant tell
    // that from a user's toggle.
    mUpdatingItem = true;
    EditableButton& item = *mItems[index];
    std::string name = item.GetText();
    // The button shows the substitute label while `name` ends up as the stored name in both
    // branches, because the matching and selected sets hold stored names.
    if (!mStoredName.empty() && name == mStoredName)
        item.SetText(mSubstituteLabel);
    else if (!mStoredName.empty() && name == mSubstituteLabel)
        name = mStoredName;
    const bool matching = mMatching.count(name) != 0;
    const bool selected = mSelection.count(name) != 0;
    switch (mSettings.notMatching) {
    case kHide:
        item.setVisible(matching && index < mItemCount);
        // In this mode a name that stops matching also leaves the selection, so a hidden button
        // can't go on filtering.
        if (!matching) {
            item.SetToggleState(false);
            mSelection.erase(name);
        } else {
            item.SetToggleState(selected);
        }
        break;
    case kObscure: {
        item.setVisible(true);
        item.SetToggleState(selected);
        // A selected button hovers in its active colour, so pointing at it doesn't make it look
        // unselected.
        item.SetHoverColour(item.GetToggleState() ? mSettings.itemActive : mSettings.itemHover);
        const bool dim = !matching && !selected && name != EditableButton::kAddLabel;
        // A selected name stays bright and enabled even when it no longer matches, so the user can
        // still switch it off. The add entry is never dimmed either.
        item.SetTextColor(dim ? GetTextColour().withAlpha(0.4f) : GetTextColour());
        item.setEnabled(!dim);
        break;
    }
    case kShow:
        item.setVisible(true);
        item.SetToggleState(selected);
        break;
    }
    if (static_cast<std::int32_t>(index) == mCursor)
        item.SetHighlight(juce::Colours::white.withAlpha(0.25f));
    else
        item.SetHighlight(juce::Colours::transparentWhite);
    item.repaint();
    mUpdatingItem = false;
}

// The matching set has to be replaced before the texts are set, because each SetItemText evaluates
// its button against it and, in hide mode, removes unmatched names from the selection. With
// `replaceMatching` false the names are judged by the previous set. The height comes last, as it
// depends on which buttons are visible.
void SmartFilledComponent::SetItems(const std::vector<std::string>& names, bool replaceMatching, bool program)
{
    SetItemCount(names.size());
    if (replaceMatching)
        mMatching = {names.begin(), names.end()};
    for (std::size_t i = 0; i < names.size(); ++i)
        SetItemText(i, names[i]);
    UpdateHeight();
    mProgramFlag = program;
}

// Returns stored names in the set's sorted order, not in the order of clicks or buttons.
std::vector<std::string> SmartFilledComponent::GetSelectedItems() const
{
    std::vector<std::string> names;
    for (const std::string& name : mSelection)
        if (name != EditableButton::kAddLabel)
            names.push_back(name);
    return names;
}

// Tells listeners the plain text colour for an empty selection and the active colour otherwise, so
// they can show that this list is filtering.
void SmartFilledComponent::NotifySelectionColour()
{
    mUpdateListenersColour(Hex(mSelection.empty() ? GetTextColour() : mSettings.itemActive));
}

void SmartFilledComponent::ResetSelection()
{
    mSelection.clear();
    mUpdateListenersColour(Hex(GetTextColour()));
    for (std::size_t i = 0; i < mItemCount; ++i)
        UpdateItemState(i);
}

// The colour only changes when the first name is selected, hence the test of the earlier state. In
// hide mode a button whose name doesn't match removes it again, which the notification already
// takes into account.
void SmartFilledComponent::Select(const std::string& name)
{
    const bool wasEmpty = mSelection.empty();
    mSelection.insert(name);
    for (std::size_t i = 0; i < mItemCount; ++i)
        if (GetStoredName(mItems[i]->GetText()) == name)
            UpdateItemState(i);
    UpdateHeight();
    if (wasEmpty)
        NotifySelectionColour();
}

void SmartFilledComponent::Deselect(const std::string& name)
{
    mSelection.erase(name);
    for (std::size_t i = 0; i < mItemCount; ++i)
        if (GetStoredName(mItems[i]->GetText()) == name)
            UpdateItemState(i);
    if (mSelection.empty())
        NotifySelectionColour();
}

void SmartFilledComponent::SetSelection(const std::set<std::string>& names)
{
    // Replaces the selection as a whole. The notification follows the button updates because these
    // can still remove names in hide mode.
    mSelection = names;
    for (std::size_t i = 0; i < mItemCount; ++i)
        UpdateItemState(i);
    UpdateHeight();
    NotifySelectionColour();
}

// Changes which of the present buttons match without altering their texts or number; names that
// have no button have no visible effect.
void SmartFilledComponent::SetAvailableNames(const std::vector<std::string>& names)
{
    mMatching = {names.begin(), names.end()};
    for (std::size_t i = 0; i < mItemCount; ++i)
        UpdateItemState(i);
    UpdateHeight();
}

// Shows `label` wherever the stored name would appear; an empty stored name means no substitution.
void SmartFilledComponent::SetNameSubstitution(const std::string& storedName, const std::string& label)
{
    mStoredName = storedName;
    mSubstituteLabel = label;
    for (std::size_t i = 0; i < mItemCount; ++i)
        UpdateItemState(i);
}

void SmartFilledComponent::SetInputRestrictions(std::int32_t maxLength, const std::string& allowedCharacters)
{
    mMaxLength = maxLength;
    mAllowedCharacters = allowedCharacters;
    for (const auto& item : mItems)
        item->GetTextBox().SetInputRestrictions(maxLength, allowedCharacters);
}

std::string SmartFilledComponent::GetStoredName(const std::string& label) const
{
    return !mStoredName.empty() && label == mSubstituteLabel ? mStoredName : label;
}

// ---- Keyboard navigation of the controller ----------------------------------------------------------------

void SmartFilledComponent::SetCursor(std::int32_t item)
{
    // Both the button left and the one reached need a redraw, after the cursor has moved. Either
    // index may lie outside the list, for instance -1 for no cursor.
    const std::int32_t old = mCursor;
    mCursor = item;
    for (std::int32_t index : {old, item})
        if (index >= 0 && index < GetItemCount())
            UpdateItemState(static_cast<std::size_t>(index));
}

// The search includes `from` itself, so a caller moving on passes the neighbouring index. With
// matches at 0 and 3 of four items, going forward from 1 gives 3 and backward from 2 gives 0. A
// start outside the list or no match gives -1.
std::int32_t SmartFilledComponent::nextAvailableItem(std::int32_t from, bool forward) const
{
    for (std::int32_t i = from; i >= 0 && i < GetItemCount(); i += forward ? 1 : -1)
        if (mMatching.count(GetStoredName(mItems[static_cast<std::size_t>(i)]->GetText())) != 0)
            return i;
    return -1;
}

FilterItemInfo SmartFilledComponent::filterItemInfo() const
{
    FilterItemInfo info;
    info.category = mSettings.displayName;
    if (mCursor >= 0 && mCursor < GetItemCount()) {
        info.name = GetStoredName(mItems[static_cast<std::size_t>(mCursor)]->GetText());
        info.selected = mSelection.count(info.name) != 0;
    }
    return info;
}

// The keyboard counterpart of a click. erase returns 0 when the name wasn't selected, and only
// then is it inserted. Unlike a click, this doesn't raise mMouseDownVoid.
void SmartFilledComponent::toggleCursorItem()
{
    if (mCursor < 0 || mCursor >= GetItemCount())
        return;
    const std::string name = GetStoredName(mItems[static_cast<std::size_t>(mCursor)]->GetText());
    if (mSelection.erase(name) == 0)
        mSelection.insert(name);
    UpdateItemState(static_cast<std::size_t>(mCursor));
    NotifySelectionColour();
}

// ---- Layout ---------------------------------------------------------------------------------------------

void SmartFilledComponent::InitAfterAllGUILoaded(SmartComponent*)
{
    // The width at this moment is the reference for the scale; at least 1 keeps the later division
    // valid.
    mInitialWidth = static_cast<float>(std::max(1, getWidth()));
    mInitialised = true;
    UpdateHeight();
}

juce::Font SmartFilledComponent::ItemFont() const
{
    const juce::Font font = GetScaledFont();
    return font.withHeight(font.getHeight() * mScale);
}

void SmartFilledComponent::ResizeSmartChildren()
{
    SmartComponent::ResizeSmartChildren();
    // Before the reference width is known there is no scale to compute. The second test stops the
    // recursion when UpdateHeight's own setSize leads back here. A reference of 200 and a new
    // width of 300 give a scale of 1.5.
    if (mInitialised && !mLayoutInProgress) {
        const float scale = static_cast<float>(getWidth()) / mInitialWidth;
        if (scale != mScale) {
            // The items' text grows and shrinks with the editor, as every other text does.
            mScale = scale;
            for (const auto& item : mItems)
                item->SetFont(ItemFont());
        }
        UpdateHeight();
    }
}

void SmartFilledComponent::UpdateHeight()
{
    mLayoutInProgress = true;
    const int rows = mSettings.itemsPerRow > 0 ? LayoutGrid() : LayoutFlow();
    // Three rows with padding 2 and item height 20 give 3 * 22 + 2 = 68, which a scale of 1.5
    // turns into 102 pixels. A list without rows keeps a small strip of padding + 1 before
    // scaling.
    const int height = rows > 0 ? rows * (mSettings.padding + mSettings.itemHeight) + mSettings.padding
                                : mSettings.padding + 1;
    setSize(getWidth(), static_cast<int>(static_cast<float>(height) * mScale));
    mLayoutInProgress = false;
}

int SmartFilledComponent::LayoutGrid()
{
    const int n = mSettings.itemsPerRow;
    const int cell = getWidth() / n;
    const float gap = std::max(static_cast<float>(mSettings.padding) * mScale, 1.0f);
    const int itemWidth = static_cast<int>(static_cast<float>(cell) - static_cast<float>(n - 1) * gap);
    const int itemHeight = static_cast<int>(static_cast<float>(mSettings.itemHeight) * mScale);
    int k = 0, rows = 0;
    // `k` counts visible buttons only, so hidden ones leave no hole. With four per row, the sixth
    // visible button (k = 5) lands in column 1 of row 1.
    for (std::size_t i = 0; i < mItemCount; ++i) {
        EditableButton& item = *mItems[i];
        if (!item.isVisible())
            continue;
        const int column = k % n, row = k / n;
        if (column == 0)
            ++rows;
        item.setBounds(static_cast<int>(static_cast<float>(itemWidth + gap) * static_cast<float>(column)),
                       static_cast<int>(static_cast<float>(mSettings.itemHeight * row) * mScale +
                                        static_cast<float>(row) * gap),
                       itemWidth, itemHeight);
        ++k;
    }
    return rows;
}

int SmartFilledComponent::LayoutFlow()
{
    // Starting at the right edge makes the first labelled button wrap, which opens row 1 at x = 0
    // without a special case.
    int cursor = getWidth(), rows = 0;
    const float gap = std::max(static_cast<float>(mSettings.padding) * mScale, 1.0f);
    const float itemHeight = static_cast<float>(mSettings.itemHeight) * mScale;
    for (std::size_t i = 0; i < mItemCount; ++i) {
        EditableButton& item = *mItems[i];
        item.setSize(item.getWidth(), static_cast<int>(itemHeight));
        const std::string label = item.GetText();
        if (label.empty())
            continue;
        int width = item.GetScaledFont().getStringWidth(juce::String::fromUTF8(label.c_str())) + 10;
        // The add entry keeps a larger width it already has, so the room made for typing isn't
        // shrunk back to the label.
        if (label == EditableButton::kAddLabel)
            width = std::max(width, item.getWidth());
        // With a list width of 200, a gap of 2 and the cursor at 150, a button of 48 still fits,
        // since 150 + 48 + 2 is exactly 200; one of 49 moves to the next row.
        if (static_cast<float>(getWidth()) < static_cast<float>(cursor + width) + gap) {
            cursor = 0;
            if (item.isVisible())
                ++rows;
        }
        item.setBounds(cursor, static_cast<int>((itemHeight + gap) * static_cast<float>(rows - 1)), width,
                       static_cast<int>(itemHeight));
        cursor += static_cast<int>(static_cast<float>(width) + gap);
    }
    return rows;
}

// ---- Clicks -------------------------------------------------------------------------------------------------

int SmartFilledComponent::ItemIndexOf(const SmartComponent* component) const
{
    // Compares addresses among the items in use; a foreign component gives -1.
    for (std::size_t i = 0; i < mItemCount; ++i)
        if (mItems[i].get() == component)
            return static_cast<int>(i);
    return -1;
}

// Reads the button's toggle state as the new one, so it has to have switched before this runs. The
// add entry is never put into the selection.
void SmartFilledComponent::ToggleItem(EditableButton& item)
{
    const std::string name = GetStoredName(item.GetText());
    if (name.empty())
        return;
    if (item.GetToggleState() && name != EditableButton::kAddLabel)
        mSelection.insert(name);
    else
        mSelection.erase(name);
    NotifySelectionColour();
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    const int index = ItemIndexOf(component);
    if (index >= 0) {
        EditableButton& item = *mItems[static_cast<std::size_t>(index)];
        // Without Ctrl or Command, a single-select list drops all other names first; with either
        // key held, the click adds or removes just this one. The flag marks the switching-off of
        // the others as the list's own doing.
        if (mSingleSelect && !event.mods.isCtrlDown() && !event.mods.isCommandDown()) {
            const bool on = item.GetToggleState();
            mSelection.clear();
            mUpdatingItem = true;
            for (std::size_t i = 0; i < mItemCount; ++i)
                if (mItems[i].get() != &item)
                    mItems[i]->SetToggleState(false);
            mUpdatingItem = false;
            item.SetToggleState(on);
        }
        ToggleItem(item);
    }
    mProgramFlag = false;
    // Raised last so that listeners asking for the selection get the new one; a click that hit no
    // item raises it too.
    mMouseDownVoid();
}

void SmartFilledComponent::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
}

// ---- Editable list ------------------------------------------------------------------------------------------

EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name, PresetBrowserController* controller,
                                                           Settings settings)
    : SmartFilledComponent(name, controller, std::move(settings), false)
{
}

EditableSmartFilledComponent* EditableSmartFilledComponent::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                                     UIBuilder& builder)
{
    return new EditableSmartFilledComponent(name, ControllerOf(builder),
                                            ReadSettings(element, builder.GetRootAttribute(), true));
}

// Turns the add entry into the new name and appends a fresh add entry. From one name plus the add
// entry, the count goes from 2 to 3, index 1 takes the new name and index 2 the label. The list
// must already hold its add entry, or the index mItemCount - 2 would be invalid.
void EditableSmartFilledComponent::AddItem(const std::string& name)
{
    // Entered into both sets first, so the button updates below show the name as matching and
    // selected.
    mMatching.insert(name);
    mSelection.insert(name);
    SetItemCount(mItemCount + 1);
    mItems[mItemCount - 2]->SetText(name);
    mItems[mItemCount - 2]->SetOpensEditorOnClick(false);
    SetItemText(mItemCount - 2, name);
    SetItemText(mItemCount - 1, EditableButton::kAddLabel);
    UpdateHeight();
}

void EditableSmartFilledComponent::onSmartComponentToggled(SmartComponent* component)
{
    // Only a user's toggle of the last item, the add entry, matters here; state changes made by
    // the list itself are skipped.
    if (mUpdatingItem || mItemCount == 0 || component != mItems[mItemCount - 1].get())
        return;
    EditableButton& item = *mItems[mItemCount - 1];
    // Switched on, the entry gets the edit width for typing. Switched off with nothing typed, it
    // gets its label back, because the flow layout skips buttons without text.
    if (item.GetToggleState()) {
        item.SetBackgroundColor(mSettings.itemBackground.withAlpha(0.2f));
        item.setSize(mSettings.editWidth, item.getHeight());
    } else if (item.GetText().empty()) {
        item.SetText(EditableButton::kAddLabel);
    }
    UpdateHeight();
}

void EditableSmartFilledComponent::onSmartComponentTextValidated(SmartComponent* component)
{
    if (mItemCount == 0 || component != mItems[mItemCount - 1].get())
        return;
    EditableButton& item = *mItems[mItemCount - 1];
    // The typed text is copied before the label is put back. Empty input or the label itself adds
    // nothing and just leaves the add entry as it was.
    const std::string typed = item.GetText();
    item.SetText(EditableButton::kAddLabel);
    if (!typed.empty() && typed != EditableButton::kAddLabel)
        AddItem(typed);
}

} // namespace Velmora::JuceVelmoraLib
