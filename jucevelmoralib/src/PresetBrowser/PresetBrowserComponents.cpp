/*
 * Fills the description reader's element table with the preset browser's components, so that a
 * description can name them. Each row ties an element name to the Create function that builds the
 * component and to the set of attribute names it takes. The sets are layered: the common component
 * names, then an element's own, and for the list-like elements a shared set that the editable ones
 * extend. The rows go into a single shared table, and a process-wide flag keeps a second call from
 * entering them again.
 */
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"

#include "jucevelmoralib/src/DeclarativeUI/DescriptionAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/PresetLoaderComponents.h"
#include "jucevelmoralib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucevelmoralib/src/PresetBrowser/DropPresetComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucevelmoralib/src/PresetBrowser/PresetInfoViewer.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/PresetBrowser/SmartSearchBar.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

using DeclarativeUI::AttributeNames;
using namespace PresetBrowserNames;

/** A component element's names and those its own reader takes. */
AttributeNames With(std::initializer_list<std::string> own)
{
    // Builds a new set on each call, so one row's names do not reach another's. An empty list
    // gives the common names alone, which is what the rows with no attributes of their own pass.
    return AttributeNames{}.Add(DeclarativeUI::CommonComponentAttributeNames()).Add(own);
}

} // namespace

void RegisterPresetBrowserComponents()
{
    // The tables keep their rows for the process: one registration fills them.
    static bool registered = false;
    // The flag is a plain bool without a lock, so first calls from two threads must not overlap.
    if (registered)
        return;
    registered = true;
    // The plug-in's controller reads the description's "database" section for the browser.
    DeclarativeUI::DeclareRootSection(kElementDatabase, AttributeNames{kAttrInstruments});
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    // What SmartFilledComponent::ReadSettings reads; the editable lists also read "edit-width".
    const AttributeNames filled =
        With({kAttrTable, kAttrColumn, kAttrDisplayName, kAttrElemByRow, kAttrPadding, kAttrItemH, kAttrItemActiveColor,
              kAttrItemBgColor, kAttrItemHoverColor, kAttrTextColorHover, kAttrTextColorActive, kAttrNotMatching,
              kAttrFilterColumn, kAttrFilterValue});
    // Starts from an empty set and copies the filled names in, so that "filled" itself stays
    // without the edit width for the rows that take it unextended.
    const AttributeNames editable = AttributeNames{}.Add(filled).Add({kAttrEditWidth});
    // The list, its header and its footer are three separate elements, each with its own Create
    // function, and take only the common names.
    table.RegisterElement(kElementResultList, &PresetBrowserResultList::Create, With({}));
    table.RegisterElement(kElementResultListHeader, &PresetBrowserResultListHeader::Create, With({}));
    table.RegisterElement(kElementResultListFooter, &PresetBrowserResultListFooter::Create, With({}));
    // The search bar is a text box, always editable, of one line.
    table.RegisterElement(kElementSearchBar, &SmartSearchBar::Create,
                          With({kAttrRefreshDelay, TextBoxNames::kEmptyText, TextBoxNames::kMaxLength,
                                TextBoxNames::kFocusedBorderColor, TextBoxNames::kHighlightColor,
                                TextBoxNames::kHighlightedTextColor}));
    // A name added to "filled" reaches four elements: this one and the characteristics holder
    // directly, the editable component and the playlist through "editable".
    table.RegisterElement(kElementFilledComponent, &SmartFilledComponent::Create, filled);
    table.RegisterElement(kElementEditableFilledComponent, &EditableSmartFilledComponent::Create, editable);
    table.RegisterElement(kElementFilterCharacteristicsHolder, &FilterCharacteristicsHolder::Create, filled);
    // The playlist shares the editable set, so a name meant for it alone needs a set of its own
    // here.
    table.RegisterElement(kElementPlaylist, &PlaylistComponent::Create, editable);
    table.RegisterElement(kElementPresetBrowser, &PresetBrowser::Create,
                          With({kAttrHighlightColor, kAttrDarkerColorCoef}));
    table.RegisterElement(kElementToolbar, &BrowserToolbarPreset::Create, With({kAttrExtension, kAttrPopupItemHeight}));
    table.RegisterElement(kElementCombobox, &BrowserCombobox::Create, With({kAttrItemType}));
    table.RegisterElement(kElementSavePopup, &PresetSavePopup::Create, With({kAttrDarkeningParent}));
    table.RegisterElement(kElementPresetViewer, &PresetInfoViewer::Create, With({}));
    table.RegisterElement(kElementDropPreset, &DropPresetComponent::Create,
                          With({kDropSlotAttribute, kDropColourAttribute}));
    // The two loaders are separate rows with different names: the single one takes the loader mode
    // and the multi one the voice count, and neither row lists the other's.
    table.RegisterElement(kElementPresetLoader, &PresetLoaderComponent::Create, With({kAttrLoaderMode}));
    table.RegisterElement(kElementPresetMultiLoader, &PresetMultiLoaderComponent::Create, With({kAttrVoiceCount}));
}

} // namespace Velmora::JuceVelmoraLib
