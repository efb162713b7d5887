#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"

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

namespace Velmora::JuceVelmoraLib {

void RegisterPresetBrowserComponents()
{
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    table.RegisterElement(PresetBrowserNames::kElementResultList, &PresetBrowserResultList::Create);
    table.RegisterElement(PresetBrowserNames::kElementResultListHeader, &PresetBrowserResultListHeader::Create);
    table.RegisterElement(PresetBrowserNames::kElementResultListFooter, &PresetBrowserResultListFooter::Create);
    table.RegisterElement(PresetBrowserNames::kElementSearchBar, &SmartSearchBar::Create);
    table.RegisterElement(PresetBrowserNames::kElementFilledComponent, &SmartFilledComponent::Create);
    table.RegisterElement(PresetBrowserNames::kElementEditableFilledComponent, &EditableSmartFilledComponent::Create);
    table.RegisterElement(PresetBrowserNames::kElementFilterCharacteristicsHolder,
                          &FilterCharacteristicsHolder::Create);
    table.RegisterElement(PresetBrowserNames::kElementPlaylist, &PlaylistComponent::Create);
    table.RegisterElement(PresetBrowserNames::kElementPresetBrowser, &PresetBrowser::Create);
    table.RegisterElement(PresetBrowserNames::kElementToolbar, &BrowserToolbarPreset::Create);
    table.RegisterElement(PresetBrowserNames::kElementCombobox, &BrowserCombobox::Create);
    table.RegisterElement(PresetBrowserNames::kElementSavePopup, &PresetSavePopup::Create);
    table.RegisterElement(PresetBrowserNames::kElementPresetViewer, &PresetInfoViewer::Create);
    table.RegisterElement(PresetBrowserNames::kElementDropPreset, &DropPresetComponent::Create);
    table.RegisterElement(PresetBrowserNames::kElementPresetLoader, &PresetLoaderComponent::Create);
    table.RegisterElement(PresetBrowserNames::kElementPresetMultiLoader, &PresetMultiLoaderComponent::Create);
}

} // namespace Velmora::JuceVelmoraLib
