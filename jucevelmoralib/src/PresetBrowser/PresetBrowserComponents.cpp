#include "jucevelmoralib/src/PresetBrowser/PresetBrowserComponents.h"

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/Preset/PresetLoaderComponents.h"
#include "jucevelmoralib/src/PresetBrowser/BrowserToolbarPreset.h"
#include "jucevelmoralib/src/PresetBrowser/DropPresetComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucevelmoralib/src/PresetBrowser/PresetInfoViewer.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/PresetBrowser/SmartSearchBar.h"

namespace Velmora::JuceVelmoraLib {

void RegisterPresetBrowserComponents()
{
    DeclarativeUI::ElementTable& table = DeclarativeUI::ElementTable::Instance();
    table.RegisterElement("presetbrowserresultlist", &PresetBrowserResultList::Create);
    table.RegisterElement("presetbrowserresultlistheader", &PresetBrowserResultListHeader::Create);
    table.RegisterElement("presetbrowserresultlistfooter", &PresetBrowserResultListFooter::Create);
    table.RegisterElement("smartsearchbar", &SmartSearchBar::Create);
    table.RegisterElement("smartfilledcomponent", &SmartFilledComponent::Create);
    table.RegisterElement("editablesmartfilledcomponent", &EditableSmartFilledComponent::Create);
    table.RegisterElement("filtercharacteristicsholder", &FilterCharacteristicsHolder::Create);
    table.RegisterElement("playlistcomponent", &PlaylistComponent::Create);
    table.RegisterElement("presetbrowser", &PresetBrowser::Create);
    table.RegisterElement("browser_toolbar_preset", &BrowserToolbarPreset::Create);
    table.RegisterElement("browsercombobox", &BrowserCombobox::Create);
    table.RegisterElement("preset-save-popup", &PresetSavePopup::Create);
    table.RegisterElement("preset-viewer", &PresetInfoViewer::Create);
    table.RegisterElement("droppresetcomponent", &DropPresetComponent::Create);
    table.RegisterElement("presetloader", &PresetLoaderComponent::Create);
    table.RegisterElement("presetmultiloader", &PresetMultiLoaderComponent::Create);
}

} // namespace Velmora::JuceVelmoraLib
