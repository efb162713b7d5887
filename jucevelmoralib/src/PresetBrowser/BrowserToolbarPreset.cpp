/*
 * Runs the preset part of a toolbar: loading, stepping, saving, importing and exporting. A choice
 * from the browser, a pop-up or the arrow buttons is stored as a pending path and slot, and
 * timerCallback later reads the file, waits for the preload and hands the preset to the preset
 * manager. The manager's notifications come back through the listener methods, which update the
 * boxes and send the names out as signals. Menus and file dialogs answer later, so their callbacks
 * check that the toolbar still exists before using it. Saving goes either straight to PopupSaveOk
 * or by way of the save popup, with the target slot remembered in between.
 */
#include "jucevelmoralib/src/PresetBrowser/BrowserToolbarPreset.h"

#include <ctime>
#include <fstream>
#include <stdexcept>

#include <boost/filesystem.hpp>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowser.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserController.h"
#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/PresetBrowser/PresetSavePopup.h"
#include "jucevelmoralib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucevelmoralib/src/PresetBrowser/PlaylistComponent.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "jucevelmoralib/src/dialogs/OkCancelDialog.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/ButtonControlled.h"
#include "jucevelmoralib/src/widgets/PopupMenus.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace PresetBrowserNames;

namespace {

const char* const kFile = "PresetBrowser/BrowserToolbarPreset";
const char* const kClass = "Velmora::JuceVelmoraLib::BrowserToolbarPreset::";
const char* const kAllTypes = "ALL TYPES";
const char* const kFilter = "FILTER";
constexpr std::int32_t kAnyMode = 2;
// Equal to PresetPopupMenu::kAnyInstrument; both values go to the same controller queries, so they
// have to agree.
constexpr std::int32_t kAllInstruments = 20;
constexpr std::int32_t kAllPacks = 2;
constexpr std::int32_t kUserPacks = 1;

/** The location part of a located message: "file:line [ function ] ". */
std::string Located(int line, const char* function)
{
    return std::string(kFile) + ":" + std::to_string(line) + " [ " + kClass + function + " ] ";
}

// Besides guarding saves, this tells timerCallback whether the pending preset has already been
// read: a freshly reset one has no name and pack.
bool HasNameAndPack(const PresetDataId& id)
{
    return !id.mName.empty() && !id.mPack.empty();
}

} // namespace

std::vector<PresetDataId> GetFilteredPresetIds(PresetBrowserController& controller, std::int32_t mode,
                                               const std::string& pack, std::int32_t packKind,
                                               const std::string& type, std::int32_t instrument)
{
    std::vector<PresetDataId> ids;
    controller.getFilteredPresetIds(ids, mode, pack, packKind, type, instrument);
    return ids;
}

// The preset manager must not be null, since the body registers with it at once; Create checks
// this beforehand. The types menu is built for both single and multi presets.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* presets, std::int32_t slotIndex)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      mPresetManager(presets),
      mSlotIndex(slotIndex),
      mTypesMenu(presets, kAnyMode)
{
    mPendingPreset.mId.mType.clear();
    RegisterSignal<void()>(kToolbarSignalLoadPreset, e_void_void, &mLoadPreset);
    RegisterSignal<void()>(kToolbarSignalLoadPresetMulti, e_void_void, &mLoadPresetMulti);
    RegisterSignal<void()>(kToolbarSignalStartLoadingSingleCanterelOnAnotherInstrument, e_void_void,
                           &mStartLoadingOnAnotherInstrument);
    RegisterSignal<void(const std::string&)>(kToolbarSignalChangeCurrentPresetName, e_void_string,
                                             &mChangeCurrentPresetName);
    RegisterSignal<void(const std::string&)>(kToolbarSignalChangeCurrentPresetMultiName, e_void_string,
                                             &mChangeCurrentPresetMultiName);
    RegisterSignal<void(const std::string&)>(kToolbarSignalChangeCurrentInstrumentName, e_void_string,
                                             &mChangeCurrentInstrumentName);
    RegisterSignal<void()>(kToolbarSignalStartLoadPresetMulti, e_void_void, &mStartLoadPresetMulti);
    RegisterSignal<void()>(kToolbarSignalStopLoadPresetMulti, e_void_void, &mStopLoadPresetMulti);
    RegisterSignal<void()>(kToolbarSignalStartLoadPreset, e_void_void, &mStartLoadPreset);
    RegisterSignal<void()>(kToolbarSignalStopLoadPreset, e_void_void, &mStopLoadPreset);
    RegisterSignal<void(const std::string&, int)>(kToolbarSignalSlotXPresetNameChanged, e_void_string_int,
                                                  &mSlotPresetNameChanged);
    RegisterSignal<void(const std::string&, int)>(kToolbarSignalSlotXInstrumentNameChanged, e_void_string_int,
                                                  &mSlotInstrumentNameChanged);
    RegisterSignal<void()>(kToolbarSignalOpenAudioSettings, e_void_void, &mOpenAudioSettings);
    RegisterSignal<void()>(kToolbarSignalOpenAbout, e_void_void, &mOpenAbout);

    RegisterSlot<void(double)>(kToolbarSlotGetNext, e_void_double, [this](double value) { GetNext(value); });
    RegisterSlot<void(double)>(kToolbarSlotGetPrevious, e_void_double, [this](double value) { GetPrevious(value); });
    RegisterSlot<void(const std::string&, int)>(
        kToolbarSlotNewPresetToLoad, e_void_string_int,
        [this](const std::string& path, int slot) { NewPresetToLoad(path, slot); });
    RegisterSlot<void()>(kToolbarSlotConvertSingleToMulti, e_void_void,
                         [this] { mPresetManager->ConvertCurrentEditedPresetFromSingleToMulti(); });
    RegisterSlot<void()>(kToolbarSlotConvertSingleToMultiUsingSlots, e_void_void, [this] {
        // A pending preset with a name and pack has been read but not yet passed to Load, so
        // converting now would work on a state that is about to be replaced.
        if (HasNameAndPack(mPendingPreset.mId)) {
            CLog::Instance()->Log("preset", 3, "Cannot convert to multi during a preset load");
            return;
        }
        mPresetManager->ConvertSingleOnSlot1ToMulti();
        // The browser selection and the current path are dropped together, so neither keeps
        // pointing at the single preset that was converted.
        if (mPresetBrowser != nullptr)
            mPresetBrowser->ClearSelection();
        mCurrentPresetPath.clear();
    });
    RegisterSlot<void()>(kToolbarSlotResultListChanged, e_void_void, [this] { UpdateTypeBoxText(); });
    RegisterSlot<void(int)>(kToolbarSlotResetSlot, e_void_int, [this](int slot) { ResetSlot(slot); });
    RegisterSlot<void(int)>(kToolbarSlotSaveSlot, e_void_int, [this](int slot) { SaveCurrentPreset(true, slot); });
    RegisterSlot<void()>(kToolbarSlotSaveAs, e_void_void, [this] { SaveCurrentPreset(true, 0); });
    RegisterSlot<void(int)>(kToolbarSlotSetSlotEdited, e_void_int,
                            [this](int slot) { mPresetManager->SetEditedSlot(slot); });
    RegisterSlot<void(int)>(kToolbarSlotSetAudioSettingsEnabled, e_void_int,
                            [this](int value) { mAudioSettingsEnabled = value > 0; });
    RegisterSlot<void(const std::string&, int)>(
        kToolbarSlotSetPresetName, e_void_string_int,
        [this](const std::string& name, int slot) { mPresetManager->SetSlotPresetName(name, slot); });
    mPresetManager->mListeners.insert(this);
}

BrowserToolbarPreset::~BrowserToolbarPreset()
{
    // Stopped first, so no further tick starts while the listeners are being taken away.
    stopTimer();
    // Listeners were added only if all five buttons were found, so the same condition decides
    // whether there is anything to remove.
    if (IsMandatoryButtonsDefined())
        for (Button* button : {mTypeBox, mPresetBox, mSettingsButton, mNextButton, mPreviousButton})
            button->RemoveListener(this);
    mPresetManager->mListeners.erase(this);
}

BrowserToolbarPreset* BrowserToolbarPreset::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             UIBuilder& builder)
{
    IPresetManager* presets = builder.GetPresetManager();
    if (presets == nullptr)
        throw CException("browser_toolbar_preset " + name + " needs a preset manager", kFile, __LINE__);
    // The builder option of the root attribute becomes the slot index: 0 for the main toolbar, a
    // higher number for the toolbar of one slot. The unique_ptr frees the toolbar if evaluating an
    // attribute below throws.
    auto toolbar = std::make_unique<BrowserToolbarPreset>(name, presets, builder.GetRootAttribute().mBuilderOption);
    if (const rapidxml::xml_attribute<>* extension =
            element->first_attribute(PresetBrowserNames::kAttrExtension.c_str()))
        toolbar->mExtension = ReplaceConstants(extension->value(), builder.GetRootAttribute().mStringConstants);
    // The height may be an arithmetic expression over the builder's numeric constants; a
    // fractional result is cut to a whole number.
    if (const rapidxml::xml_attribute<>* height =
            element->first_attribute(PresetBrowserNames::kAttrPopupItemHeight.c_str()))
        toolbar->mPopupItemHeight = static_cast<std::int32_t>(
            ArithmeticExpression::evaluate(height->value(), builder.GetRootAttribute().mNumericConstants));
    toolbar->mBuilder = &builder;
    // Ownership passes to the caller with the raw pointer.
    return toolbar.release();
}

// Logs an error on every call that finds a button missing, so it is more than a plain query.
bool BrowserToolbarPreset::IsMandatoryButtonsDefined() const
{
    if (mTypeBox != nullptr && mPresetBox != nullptr && mSettingsButton != nullptr && mNextButton != nullptr &&
        mPreviousButton != nullptr)
        return true;
    const std::string where = std::string(kFile) + ":133 [ " + kClass + "IsMandatoryButtonsDefined ] ";
    CLog::Instance()->Log("internal", 4, where, "Missing mandatory button in toolbar. ", where);
    return false;
}

void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    mTypeBox = dynamic_cast<Button*>(FindSmartChild("Toolbar_Preset_Type", false));
    mPresetBox = dynamic_cast<Button*>(FindSmartChild("Toolbar_Preset_Preset", false));
    mSettingsButton = dynamic_cast<Button*>(FindSmartChild("Toolbar_Settings_Button", false));
    mNextButton = dynamic_cast<Button*>(FindSmartChild("Toolbar_Preset_Next", false));
    mPreviousButton = dynamic_cast<Button*>(FindSmartChild("Toolbar_Preset_Previous", false));
    // With one button missing the rest is skipped: no listeners, no connections, no icons, and the
    // pop-up height ratio is not computed.
    if (!IsMandatoryButtonsDefined())
        return;
    auto* next = dynamic_cast<ButtonControlled*>(mNextButton);
    auto* previous = dynamic_cast<ButtonControlled*>(mPreviousButton);
    // If both arrows are controlled buttons, changes of their parameter values also step through
    // the presets, in addition to the clicks handled in onSmartComponentClicked. A failed
    // connection throws.
    if (next != nullptr && previous != nullptr) {
        if (!SignalConnector(next, this).Connect(kSignalParameterValueChanged, kToolbarSlotGetNext))
            throw CException("Cannot connect signal ParameterValueChanged from ButtonControlled Next to slot GetNext "
                             "from BrowserToolbarPreset",
                             kFile, __LINE__);
        if (!SignalConnector(previous, this).Connect(kSignalParameterValueChanged, kToolbarSlotGetPrevious))
            throw CException("Cannot connect signal ParameterValueChanged from ButtonControlled Previous to slot "
                             "GetPrevious from BrowserToolbarPreset",
                             kFile, __LINE__);
    }
    for (Button* button : {mTypeBox, mPresetBox, mSettingsButton, mNextButton, mPreviousButton})
        button->AddListener(this);
    mTypeBox->SetText(kAllTypes);
    mTypeBox->repaint();
    // Stored as a ratio so that the menu items grow with the toolbar: 24 on a height of 48 gives
    // 0.5, and after a resize to 96 the items are 48 high. A toolbar without height gives 0, which
    // the callers treat as no height set.
    mPopupItemRatio = getHeight() > 0 ? static_cast<float>(mPopupItemHeight) / static_cast<float>(getHeight()) : 0.0f;
    VelmoraImageManager& images = *VelmoraImageManager::Instance();
    std::vector<juce::Drawable*> icons;
    // The order is fixed because BuildSettingsMenu picks icons by index: 0 save, 1 save as, 2
    // export, 3 import, 4 about, 5 zoom, 6 settings. The save picture is listed twice to fill the
    // first two places.
    for (const char* file : {"Save.svg", "Save.svg", "Export.svg", "Import.svg", "Infos.svg", "Zoom.svg", "Settings.svg"})
        if (juce::Drawable* icon = images.GetDrawable(std::string("bitmap/predefined/") + file))
            icons.push_back(icon);
    // All or nothing: one missing picture would move the later ones to wrong indexes, so the menu
    // then goes without the new set.
    if (icons.size() == 7)
        mIcons = icons;
}

// Has to run once the whole interface exists, because the browser and the save popup are looked up
// from the root. Either one missing throws; a null root is ignored.
void BrowserToolbarPreset::InitAfterAllGUILoaded(SmartComponent* root)
{
    if (root == nullptr)
        return;
    mPresetBrowser = dynamic_cast<PresetBrowser*>(root->FindSmartChild(PresetBrowser::kComponentName, true));
    if (mPresetBrowser == nullptr)
        throw std::runtime_error("Mandatory component preset browser not found in BrowserToolbarPreset");
    mPresetBrowser->GetController().mSoundDesignMode = mPresetManager->IsSoundDesignMode();
    mSavePopup = dynamic_cast<PresetSavePopup*>(root->FindSmartChild(kSavePopupComponent, true));
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component preset save popup not found in BrowserToolbarPreset");
    // Earlier notifications were dropped while mPresetBrowser was null, so the present state is
    // fetched here.
    OnPresetManagerChanged();
}

void BrowserToolbarPreset::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // The work is left to timerCallback, which tests isVisible itself and shows the database
    // notice if needed. Starting the timer again also replaces the interval of a reload that was
    // already waiting.
    startTimer(kVisibilityCheckMs);
}

// -------------------------------------------------------------------------------------------------
// Loading

void BrowserToolbarPreset::NewPresetToLoad(const std::string& path, std::int32_t slot)
{
    // Slot 0 stands for the whole preset, which only the toolbar with index 0 may replace.
    if (slot == 0 && mSlotIndex != 0) {
        CLog::Instance()->Log("preset", 3, "Cannot load a preset on slot 0 in other toolbar than the main ones");
        return;
    }
    // The request is dropped, not postponed; the caller has to ask again.
    if (mPresetManager->mInfoChangedInPanel) {
        CLog::Instance()->Log("preset", 3, "Do not load the preset when we changed its info through the info panel");
        return;
    }
    // Emptying the pending preset makes timerCallback read the new file instead of going on with
    // one read for an earlier request. The direct call starts the load without the delay used for
    // next and previous.
    mPendingPreset = PresetData();
    mPendingPath = path;
    mPendingSlot = slot;
    timerCallback();
}

void BrowserToolbarPreset::ResetSlot(std::int32_t slot)
{
    // An empty path together with a slot is the form of a reset. For slot 2, the read of "" fails,
    // ReadPendingPreset takes the current preset without slot 2, and that is loaded. Slot 0 with
    // an empty path means nothing is pending, so ResetSlot(0) loads nothing.
    mPendingPreset = PresetData();
    mPendingPath.clear();
    mPendingSlot = slot;
    timerCallback();
}

void BrowserToolbarPreset::ShowNotice(const std::string& message)
{
    ErrorMessageDialog::ShowOnce(mNotice, getTopLevelComponent(), message);
}

void BrowserToolbarPreset::timerCallback()
{
    // Makes each tick a single shot; only a preload that is not ready starts the timer again from
    // here.
    stopTimer();
    if (mNextButton != nullptr)
        mNextButton->SetToggleState(false);
    if (mPreviousButton != nullptr)
        mPreviousButton->SetToggleState(false);
    // The database counts as closed both when there is no controller and when its database is not
    // loaded.
    PresetBrowserController* controller = mPresetManager->FindPresetBrowserController();
    const bool databaseOpen = controller != nullptr && controller->GetDatabase().IsLoaded();
    // Said once per editor: a notice on every tick would pile up windows.
    if (isVisible() && !databaseOpen && !mDatabaseNoticeShown) {
        mDatabaseNoticeShown = true;
        ShowNotice("Some critical files are corrupted. Please reinstall your plugin.");
    }
    if (mPendingSlot == 0 && mPendingPath.empty())
        return;
    // Reads the file once per request: on later preload ticks the pending preset already has its
    // name and pack, and this block is skipped.
    if (!HasNameAndPack(mPendingPreset.mId)) {
        mPresetManager->SetEditedSlot(0);
        // A path that does not exist as given is taken as relative to the presets folder. The
        // empty path of a reset is left alone, or it would turn into the folder itself.
        if (!mPendingPath.empty() && !boost::filesystem::exists(mPendingPath))
            mPendingPath = GetPresetsFolder() + mPendingPath;
        ReadPendingPreset(mPendingSlot, mPendingPath);
    }
    // Skipped when this method is entered again from within Load. Otherwise a failed preload ends
    // the tick and tries again later.
    if (!mLoadInProgress) {
        ++mPreloadTicks;
        // On the tick that reaches the limit Preload is no longer asked and loading goes ahead
        // anyway. With a limit of 3, ticks 1 and 2 could wait and tick 3 would load.
        if (mPreloadTicks < kMaxPreloadTicks && !mPresetManager->Preload(mPendingPreset, mPendingSlot)) {
            startTimer(kPreloadRetryMs);
            CLog::Instance()->Log("preset", 1, "Waiting for preload to succeed");
            return;
        }
    }
    if (mPreloadTicks >= kMaxPreloadTicks)
        CLog::Instance()->Log("preset", 4, Located(830, "timerCallback"), "Preload takes too much time to succeed");
    mPreloadTicks = 0;
    mLoadInProgress = true;
    // Only a whole preset sets the current path; loading into a slot leaves it as it was.
    if (mPendingSlot == 0)
        mCurrentPresetPath = mPendingPath;
    // The request is copied and cleared before Load. A notification during Load then finds no
    // pending path and may update the browser selection, and a choice made meanwhile stays pending
    // instead of being wiped afterwards.
    const PresetData preset = mPendingPreset;
    const std::int32_t slot = mPendingSlot;
    mPendingPreset = PresetData();
    mPendingPath.clear();
    mPendingSlot = 0;
    mPresetManager->Load(preset, slot);
    // Closes the start signal sent by ReadPendingPreset, chosen by the same mode so that start and
    // stop belong together.
    if (preset.mId.mMode == kMode_Multi)
        mStopLoadPresetMulti();
    else
        mStopLoadPreset();
    if (mNextButton != nullptr)
        mNextButton->setEnabled(true);
    if (mPreviousButton != nullptr)
        mPreviousButton->setEnabled(true);
    AnnounceLoadedPreset();
    mLoadInProgress = false;
}

// Ends in one of three ways: the file is read, a slot is cleared because its file can't be opened,
// or the pending preset is left blank and the user is told if the toolbar is visible.
void BrowserToolbarPreset::ReadPendingPreset(std::int32_t slot, const std::string& path)
{
    mPendingPreset = PresetData();
    if (PresetData::ReadPresetFile(path, mPendingPreset, true)) {
        mPendingSlot = slot;
        // A preset meant for a slot is converted to that slot first. For a whole preset the old
        // path is forgotten here, and timerCallback sets the new one just before loading.
        if (slot != 0)
            mPendingPreset.ConvertPresetToCanterelSlot(static_cast<std::uint32_t>(slot), kMode_Multi);
        else
            mCurrentPresetPath.clear();
        if (mPendingPreset.mId.mMode == kMode_Multi)
            mStartLoadPresetMulti();
        else
            mStartLoadPreset();
        // The arrows follow the toolbar's own enabled state while the load is prepared;
        // timerCallback enables them again once Load has returned.
        if (mNextButton != nullptr)
            mNextButton->setEnabled(isEnabled());
        if (mPreviousButton != nullptr)
            mPreviousButton->setEnabled(isEnabled());
        return;
    }
    // A file that can be opened but not understood must not clear the slot, so whether it opens is
    // tested separately from whether it parses.
    if (slot != 0 && !std::ifstream(path).is_open()) {
        mPendingPreset = mPresetManager->GetCurrentState().mPreset;
        mPendingPreset.RemoveSlot(static_cast<std::uint32_t>(slot));
        return;
    }
    // Drops whatever the failed read may have left in the pending preset.
    mPendingPreset = PresetData();
    if (isVisible())
        ShowNotice("This preset can't be opened in this version of Harven 3.\nPlease update to the latest version.");
}

PresetDataId BrowserToolbarPreset::SlotPreset() const
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    // Slot indexes count from 1 and children from 0: toolbar 2 shows mChildren[1] and needs at
    // least 2 children. The main toolbar, and a slot without a child, fall back to the id of the
    // whole preset.
    if (mSlotIndex > 0 && current.mChildren.size() >= static_cast<std::size_t>(mSlotIndex))
        return current.mChildren[static_cast<std::size_t>(mSlotIndex - 1)];
    return current.mId;
}

void BrowserToolbarPreset::AnnounceLoadedPreset()
{
    // The mode is that of the preset this toolbar shows, so a slot toolbar can report a single
    // preset while the whole preset is a multi.
    if (SlotPreset().mMode != kMode_Single)
        mLoadPresetMulti();
    else
        mLoadPreset();
    AnnounceNames();
}

void BrowserToolbarPreset::AnnounceNames()
{
    const PresetDataId slot = SlotPreset();
    const std::string text = slot.mName + mPresetManager->GetModifiedMark();
    if (slot.mMode != kMode_Single)
        mChangeCurrentPresetMultiName(text);
    else
        mChangeCurrentPresetName(text);
    // Instrument names and slot names concern the whole preset, so only the main toolbar sends
    // them; otherwise each slot toolbar would repeat them.
    if (mSlotIndex != 0)
        return;
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    if (current.mId.mMode == kMode_Single) {
        mChangeCurrentInstrumentName(GetInstrumentName(current.GetSingleInstrumentId()));
        return;
    }
    // The slot number sent here counts from 0, unlike mSlotIndex: the child shown by toolbar 1 is
    // announced with index 0.
    for (std::size_t i = 0; i < current.mChildren.size(); ++i) {
        mSlotPresetNameChanged(current.mChildren[i].mName, static_cast<int>(i));
        mSlotInstrumentNameChanged(GetInstrumentName(static_cast<std::uint32_t>(current.mChildren[i].mInstrumentId)),
                                   static_cast<int>(i));
    }
}

// -------------------------------------------------------------------------------------------------
// The preset manager's notifications

void BrowserToolbarPreset::OnPresetManagerChanged()
{
    // Nothing is shown before InitAfterAllGUILoaded has found the browser; that method calls this
    // one itself to catch up.
    if (mPresetBrowser == nullptr)
        return;
    repaint();
    OnCurrentPresetChanged();
}

void BrowserToolbarPreset::OnCurrentPresetChanged()
{
    if (mPresetBox != nullptr) {
        mPresetBox->SetText(SlotPreset().mName + mPresetManager->GetModifiedMark());
        mPresetBox->repaint();
    }
    // A load that a newer choice (next, previous, a pop-up pick) already follows leaves the
    // browser's selection on that choice.
    if (mSlotIndex == 0 && mPresetBrowser != nullptr && mPendingPath.empty()) {
        const PresetData& current = mPresetManager->GetCurrentState().mPreset;
        PresetDataId id = current.mId;
        // A single preset under instrument id 1 is a shell around another preset, the form
        // PopupSaveOk writes for slot 1. The browser is given the first child instead of the
        // shell.
        if (id.mInstrumentId == 1 && id.mMode == kMode_Single && !current.mChildren.empty())
            id = current.mChildren.front();
        mPresetBrowser->SelectPresetInList(id);
    }
    AnnounceLoadedPreset();
    setEnabled(true);
}

void BrowserToolbarPreset::OnPresetModifiedStateChanged(const PresetDataId& id, bool isChild)
{
    // For a child the name comes from this toolbar's slot rather than from the id passed in;
    // otherwise the id's own name is shown.
    const std::string text = (isChild ? SlotPreset().mName : id.mName) + mPresetManager->GetModifiedMark();
    // The box is repainted only if its text really changes, while the names are announced on each
    // call.
    if (mPresetBox != nullptr && text != GetPresetBoxText()) {
        mPresetBox->SetText(text);
        mPresetBox->repaint();
    }
    AnnounceNames();
}

std::string BrowserToolbarPreset::GetPresetBoxText() const
{
    return mPresetBox != nullptr ? mPresetBox->GetText() : std::string();
}

std::string BrowserToolbarPreset::GetTypeBoxText() const
{
    return mTypeBox != nullptr ? mTypeBox->GetText() : std::string();
}

// -------------------------------------------------------------------------------------------------
// Clicks, previous and next, pop-ups

void BrowserToolbarPreset::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mSettingsButton) {
        // A toggle button opens the menu only when the click switched it on; a plain button opens
        // it on each click.
        if (mSettingsButton->GetToggleState() || !mSettingsButton->IsToggle())
            ShowSettingsMenu();
    } else if (component == mNextButton) {
        GetNext(1.0);
    } else if (component == mPreviousButton) {
        GetPrevious(1.0);
    } else if (component == mPresetBox) {
        ShowPresetsPopup();
    } else if (component == mTypeBox) {
        ShowTypesPopup();
    }
}

bool BrowserToolbarPreset::GetNext(double value)
{
    // Also reached from the parameter signal, where values of 0 or less must not step. Clicks pass
    // 1.0 to get through this test.
    if (value <= 0.0 || mPresetBrowser == nullptr)
        return false;
    CLog::Instance()->Log("preset", 2, "Load Next Preset - val:", value);
    // The browser has to move first, because StartReloadDelay takes the new path from the
    // controller's model. At a selection that can't move, no load is started.
    if (!mPresetBrowser->SelectNextPreset())
        return false;
    StartReloadDelay();
    return true;
}

bool BrowserToolbarPreset::GetPrevious(double value)
{
    // Same contract as GetNext: true means that the selection moved and a delayed load is waiting.
    if (value <= 0.0 || mPresetBrowser == nullptr)
        return false;
    CLog::Instance()->Log("preset", 2, "Load Previous Preset - val:", value);
    if (!mPresetBrowser->SelectPreviousPreset())
        return false;
    StartReloadDelay();
    return true;
}

// Takes the preset now current in the browser's model as the pending whole preset. The box shows
// its name at once, while the load waits for the delay; each further step restarts the timer with
// a new path, so stepping quickly through five presets loads only the fifth.
void BrowserToolbarPreset::StartReloadDelay()
{
    const PresetBrowserModel& model = mPresetBrowser->GetController().GetModel();
    mPendingPath = model.mCurrentPresetPath;
    mPendingSlot = 0;
    // Without this, a preset read for an earlier choice and still waiting for its preload would be
    // loaded in place of the new one.
    mPendingPreset = PresetData();
    CLog::Instance()->Log("preset", 2, "PreviousNextReloadTimer Selected : ", model.mCurrentPreset.mPack, ",",
                          model.mCurrentPreset.mName);
    if (mPresetBox != nullptr) {
        mPresetBox->SetText(model.mCurrentPreset.mName);
        mPresetBox->repaint();
    }
    startTimer(kReloadDelayMs);
}

std::int32_t BrowserToolbarPreset::PopupItemHeight() const
{
    // Follows the present toolbar height and is cut to a whole number; 0 means that no item height
    // is imposed.
    return static_cast<std::int32_t>(static_cast<float>(getHeight()) * mPopupItemRatio);
}

void BrowserToolbarPreset::ShowPresetsPopup()
{
    if (mPresetBrowser == nullptr)
        return;
    const std::vector<PresetResult>& results = mPresetBrowser->GetController().GetResults();
    juce::PopupMenu menu;
    // Item numbers are row index plus one, since 0 is what a dismissed menu returns. Nameless rows
    // are left out without renumbering: if row 1 has no name, rows 0 and 2 still have numbers 1
    // and 3.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (!results[i].id.mName.empty())
            menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(results[i].id.mName.c_str()));
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(mPresetBox).withMinimumWidth(
        mPresetBox->getWidth());
    if (PopupItemHeight() > 0)
        options = options.withStandardItemHeight(PopupItemHeight());
    // The button stays lit while the menu is open; the callback switches it off again, also when
    // the menu was dismissed.
    mPresetBox->SetToggleState(true);
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    ShowMenuAsync(menu, options, [self](int result) {
        if (self == nullptr)
            return;
        self->mPresetBox->SetToggleState(false);
        PresetBrowserController& controller = self->mPresetBrowser->GetController();
        // Checked against the present result count, because the list may have become shorter while
        // the menu was open.
        if (result < 1 || static_cast<std::size_t>(result) > controller.GetResultCount())
            return;
        // The model must hold the chosen row before StartReloadDelay reads the path from it.
        controller.selectResult(result - 1);
        self->mPresetBrowser->SelectRow(result - 1);
        self->StartReloadDelay();
    });
}

void BrowserToolbarPreset::ShowTypesPopup()
{
    // The controller is tested here because building the menu goes straight to the controller's
    // queries.
    if (mPresetBrowser == nullptr || mPresetManager->FindPresetBrowserController() == nullptr)
        return;
    // Set again for each showing, since the box and the toolbar may have been resized since the
    // last one.
    mTypesMenu.SetTargetComponent(mTypeBox);
    mTypesMenu.SetMinimumWidth(mTypeBox->getWidth());
    mTypesMenu.SetItemHeight(PopupItemHeight());
    mTypeBox->SetToggleState(true);
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    // The completion runs after the menu has taken its selection, which HandleTypesMenuResult
    // relies on.
    mTypesMenu.ShowPopupMenu(PresetPopupMenu::kTypesMenu, true, [self](int result) {
        if (self == nullptr)
            return;
        self->mTypeBox->SetToggleState(false);
        self->HandleTypesMenuResult(result);
    });
}

void BrowserToolbarPreset::HandleTypesMenuResult(int result)
{
    PresetBrowserController* controller = mPresetManager->FindPresetBrowserController();
    if (result < 1 || mPresetBrowser == nullptr || controller == nullptr)
        return;
    const PresetDataId chosen = mTypesMenu.GetSelectedPresetId();
    // The positions split the results into three ranges. With a start of 3 and a count of 5,
    // results 4 to 8 belong to ALL TYPES, 9 and above to a single type, and 1 to 3 to FILTER. The
    // last range matches neither branch, so the browser's filters stay as they are.
    const std::int32_t allTypesFirst = mTypesMenu.mAllTypesStart + 1;
    const std::int32_t allTypesLast = mTypesMenu.mAllTypesStart + mTypesMenu.mAllTypesCount;
    if (result >= allTypesFirst && result <= allTypesLast) {
        mTypeBox->SetText(kAllTypes);
        mTypeBox->repaint();
        mPresetBrowser->ClearFilters(true);
    } else if (result > allTypesLast) {
        // Playlist and old filters go first, then the type is selected, and only then are the
        // results updated, so the new list is narrowed by the chosen type alone.
        mPresetBrowser->ClearPlaylistSelection();
        mPresetBrowser->ClearFilters(true);
        if (controller->mTypesList != nullptr)
            controller->mTypesList->SetSelection({chosen.mType});
        mPresetBrowser->UpdateResults(true);
        mTypeBox->SetText(chosen.mType);
        mTypeBox->repaint();
    }
    // Selecting in the browser comes before the reload, which takes its path from the browser's
    // model.
    mPresetBrowser->SetSelectedPresetFromPath(chosen, controller->getPresetPath(chosen));
    StartReloadDelay();
}

// Picks the box text in order of weight: a selected playlist gives its name, combined filters give
// FILTER, one selected type gives that type, and otherwise ALL TYPES is shown.
void BrowserToolbarPreset::UpdateTypeBoxText()
{
    if (mTypeBox == nullptr)
        return;
    const std::string search = mPresetBrowser != nullptr ? mPresetBrowser->GetSearchText() : std::string();
    PresetBrowserController* controller = mPresetManager->FindPresetBrowserController();
    std::string text = kAllTypes;
    if (controller != nullptr) {
        const int playlist = controller->mPlaylistsList != nullptr ? controller->mPlaylistsList->GetSelectedPlaylist() : -1;
        if (playlist < 0) {
            // A list that is not there counts as having nothing selected.
            const auto selected = [](IFilterList* list) { return list != nullptr ? list->GetSelectedCount() : 0u; };
            auto* types = dynamic_cast<SmartFilledComponent*>(controller->mTypesList);
            // At most one type and nothing else: "Bass" alone is shown as "Bass", but "Bass" with
            // a search text, or with a second type, becomes FILTER.
            const bool plain = selected(controller->mTypesList) <= 1 && search.empty() &&
                               selected(controller->mFactoryPacksList) == 0 &&
                               selected(controller->mUserPacksList) == 0 &&
                               selected(controller->mCharacteristicsList) == 0 &&
                               selected(controller->mInstrumentsList) == 0;
            if (!plain)
                text = kFilter;
            else if (types != nullptr && !types->GetSelectedItems().empty())
                text = types->GetSelectedItems().front();
        } else {
            // Stays empty if no playlist has the selected index.
            text.clear();
            for (const PlaylistInfo& info : controller->getPlaylists())
                if (info.idx == playlist)
                    text = info.name;
        }
    }
    mTypeBox->SetText(text);
    mTypeBox->repaint();
}

// -------------------------------------------------------------------------------------------------
// Saving

void BrowserToolbarPreset::SaveCurrentPreset(bool saveAs, std::int32_t slot)
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    std::int32_t saveSlot = 0;
    // Only presets under instrument id 1 are saved by slot: a multi uses the slot asked for, a
    // single uses slot 1. Any other instrument gives 0, the whole preset, whatever slot was
    // passed.
    if (current.mId.mInstrumentId == 1)
        saveSlot = current.mId.mMode != kMode_Single ? slot : 1;
    PresetDataId id = current.mId;
    // The child's identity is offered for saving if the slot has one, otherwise that of the whole
    // preset.
    if (saveSlot > 0 && static_cast<std::size_t>(saveSlot) <= current.mChildren.size())
        id = current.mChildren[static_cast<std::size_t>(saveSlot - 1)];
    // Kept as a member because PopupSaveOk may run much later, from the save popup, and is passed
    // only the id.
    mSaveSlot = saveSlot;
    // Three cases force the popup even for a plain save: the name "New Multi", a factory preset
    // outside sound design mode, and a missing name or pack.
    bool popup = saveAs || id.mName == "New Multi";
    if (id.mFactory && !mPresetManager->IsSoundDesignMode()) {
        CLog::Instance()->Log("preset", 2, "can t save factory preset, use save as instead");
        popup = true;
    }
    if (!HasNameAndPack(id)) {
        CLog::Instance()->Log("preset", 2, "can t save preset with no name or bank or type, use save as instead p b t ",
                              id.ToString());
        popup = true;
    }
    id.mInstrumentVersion = mPresetManager->GetInstrumentVersion(static_cast<std::uint32_t>(id.mInstrumentId));
    // The popup gets this toolbar along with the id, and the method ends without saving. If a
    // popup is needed but none was found, nothing is saved either.
    if (popup && mSavePopup != nullptr) {
        mSavePopup->Prepare(id, this);
        mSavePopup->OpenComponent("");
        return;
    }
    if (popup)
        return;
    // Reached only by a plain save that keeps its name; the save time is stamped here before the
    // shared saving step.
    id.mTimeLastSave = static_cast<std::uint64_t>(GetCurrentTimeInSeconds());
    PopupSaveOk(id);
}

// Builds the record to save from the current state and the confirmed id, saves it, then brings the
// browser in line. It depends on mSaveSlot as left by SaveCurrentPreset.
void BrowserToolbarPreset::PopupSaveOk(const PresetDataId& id)
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    PresetData preset;
    preset.mId = current.mId;
    preset.mChildren = current.mChildren;
    preset.mChildrenPerSlot = current.mChildrenPerSlot;
    if (mSaveSlot == 0) {
        preset.mId = id;
    } else {
        // For a single preset the shell takes the new name too, but keeps instrument id 1 and
        // single mode, while the child below gets the id unchanged. In a multi only the child of
        // the slot is replaced, and the multi keeps its own name.
        if (current.mId.mMode == kMode_Single) {
            preset.mId = id;
            preset.mId.mInstrumentId = 1;
            preset.mId.mMode = kMode_Single;
        }
        if (static_cast<std::size_t>(mSaveSlot) <= preset.mChildren.size())
            preset.mChildren[static_cast<std::size_t>(mSaveSlot - 1)] = id;
    }
    // Children are stamped with the instrument versions now in use, in both lists, so that the
    // saved record does not carry older numbers from loading.
    for (PresetDataId& child : preset.mChildren)
        child.mInstrumentVersion = mPresetManager->GetInstrumentVersion(static_cast<std::uint32_t>(child.mInstrumentId));
    for (std::vector<PresetDataId>& group : preset.mChildrenPerSlot)
        for (PresetDataId& child : group)
            child.mInstrumentVersion =
                mPresetManager->GetInstrumentVersion(static_cast<std::uint32_t>(child.mInstrumentId));
    // Saving into a slot of a multi that has no name or pack of its own stops here without a
    // message.
    if (!HasNameAndPack(preset.mId))
        return;
    if (!mPresetManager->Save(preset, mSaveSlot)) {
        CLog::Instance()->Log("preset", 4, Located(388, "PopupSaveOk"), "could not save preset ... ", preset.ToString());
        return;
    }
    PresetBrowserController* controller = mPresetManager->FindPresetBrowserController();
    if (controller == nullptr || mPresetBrowser == nullptr)
        return;
    // Playlist mode is left before the refresh, so the refresh already runs with it off.
    controller->mPlaylistMode = false;
    if (controller->mBrowser != nullptr)
        controller->mBrowser->RefreshResults(true);
    // The state is fetched again after Save, and the instrument id is taken from the saved slot.
    // Saved under slot 1, a single preset is thus looked up by its child's instrument rather than
    // by the shell's id 1.
    const PresetData& saved = mPresetManager->GetCurrentState().mPreset;
    PresetDataId savedId = saved.mId;
    savedId.mInstrumentId = static_cast<std::int32_t>(saved.GetInstrumentIdOnSlot(static_cast<std::uint32_t>(mSaveSlot)));
    const std::string path = controller->getPresetPath(savedId);
    // A save can bring in a new pack or type, so the filter lists are refreshed, then the results,
    // and the preset is selected last, when the list can contain it.
    controller->RefreshFilterLists();
    mPresetBrowser->UpdateResults(true);
    mPresetBrowser->SetSelectedPresetFromPath(savedId, path);
}

// -------------------------------------------------------------------------------------------------
// The settings menu

std::string BrowserToolbarPreset::FilePattern() const
{
    // An extension "abc" gives "*.abc"; without one, files of every kind are offered.
    return mExtension.empty() ? "*" : "*." + mExtension;
}

std::string BrowserToolbarPreset::InstrumentText() const
{
    return GetInstrumentName(mPresetManager->GetCurrentState().mPreset.GetSingleInstrumentId());
}

// Outside sound design mode only user packs can be exported. The bank menu and ExportBankTo both
// ask here, so the exported presets fit the pack that was listed.
std::int32_t BrowserToolbarPreset::ExportPackKind()
{
    return mPresetManager->IsSoundDesignMode() ? kAllPacks : kUserPacks;
}

std::int32_t BrowserToolbarPreset::ExportInstrument() const
{
    const std::int32_t id = mPresetManager->GetCurrentState().mPreset.mId.mInstrumentId;
    // A preset under instrument id 1 is a container for others, so its own id would be no useful
    // filter and the limit is lifted.
    return id == 1 ? kAllInstruments : id;
}

juce::PopupMenu BrowserToolbarPreset::BuildSettingsMenu()
{
    // Hands out a copy because the menu item takes ownership of its image; a missing icon simply
    // gives an item without a picture.
    const auto icon = [this](std::size_t index) -> std::unique_ptr<juce::Drawable> {
        return index < mIcons.size() && mIcons[index] != nullptr ? mIcons[index]->createCopy() : nullptr;
    };
    const auto item = [&icon](int id, const juce::String& text, std::size_t iconIndex) {
        juce::PopupMenu::Item entry(text);
        entry.setID(id);
        entry.setImage(icon(iconIndex));
        return entry;
    };
    // Kept as a member because the menu result carries only an index; HandleSettingsMenuResult
    // looks the pack name up here. It stays empty without a controller.
    mExportPacks.clear();
    if (PresetBrowserController* controller = mPresetManager->FindPresetBrowserController())
        controller->getPacks(mExportPacks, ExportPackKind(), kAnyMode, ExportInstrument());
    juce::PopupMenu banks;
    // The third pack gets kFirstBank + 2, which the handler turns back into index 2.
    for (std::size_t i = 0; i < mExportPacks.size(); ++i)
        banks.addItem(kFirstBank + static_cast<int>(i), juce::String::fromUTF8(mExportPacks[i].c_str()));
    juce::PopupMenu sizes;
    if (mBuilder != nullptr) {
        const auto resolutions = mBuilder->GetResolutions();
        for (std::size_t i = 0; i < resolutions.size(); ++i)
            sizes.addItem(kFirstResolution + static_cast<int>(i), juce::String(resolutions[i].name), true,
                          resolutions[i].name == mBuilder->GetCurrentResolution());
    }
    juce::PopupMenu menu;
    menu.addItem(item(kSave, mPresetManager->IsSoundDesignMode() ? "Save (SD)" : "Save", 0));
    menu.addItem(item(kSaveAs, "Save As...", 1));
    menu.addItem(item(kImport, "Import...", 3));
    menu.addItem(item(kExportPreset, "Export Preset...", 2));
    menu.addSubMenu("Export Bank", banks, true, icon(2));
    menu.addSubMenu("Resize Window", sizes, true, icon(5));
    if (mAudioSettingsEnabled)
        menu.addItem(item(kAudioSettings, "Audio Settings", 6));
    menu.addItem(item(kAbout, "About", 4));
    return menu;
}

void BrowserToolbarPreset::ShowSettingsMenu()
{
    juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(mSettingsButton).withMinimumWidth(mSettingsButton->getWidth());
    if (PopupItemHeight() > 0)
        options = options.withStandardItemHeight(PopupItemHeight());
    mSettingsButton->SetToggleState(true);
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    // The menu is built before it is shown, so the pack list it fills is the one the callback
    // later indexes.
    ShowMenuAsync(BuildSettingsMenu(), options, [self](int result) {
        if (self == nullptr)
            return;
        self->mSettingsButton->SetToggleState(false);
        self->HandleSettingsMenuResult(result);
    });
}

void BrowserToolbarPreset::HandleSettingsMenuResult(int result)
{
    switch (result) {
    case 0: return;
    case kSave: SaveCurrentPreset(false, 0); return;
    case kSaveAs: SaveCurrentPreset(true, 0); return;
    case kImport: Import(); return;
    case kExportPreset: ExportPreset(); return;
    case kAudioSettings: mOpenAudioSettings(); return;
    case kAbout: mOpenAbout(); return;
    default: break;
    }
    // Resolutions are tested before banks, so kFirstResolution has to be the higher number and
    // bank numbers must stay below it. The indexes are checked again because either list may have
    // changed since the menu was built.
    if (result >= kFirstResolution) {
        const std::size_t index = static_cast<std::size_t>(result - kFirstResolution);
        if (mBuilder != nullptr && index < mBuilder->GetResolutions().size())
            mBuilder->SetResolution(mBuilder->GetResolutions()[index].name);
    } else if (result >= kFirstBank) {
        const std::size_t index = static_cast<std::size_t>(result - kFirstBank);
        if (index < mExportPacks.size())
            ExportBank(mExportPacks[index]);
    }
}

void BrowserToolbarPreset::Import()
{
    // Held in a member because the chooser must outlive this call: launchAsync returns at once,
    // and destroying the chooser would close the dialog.
    mChooser = std::make_unique<juce::FileChooser>("Import Presets", juce::File(), FilePattern());
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self](const juce::FileChooser& chooser) {
                              // An empty file is what a cancelled dialog returns.
                              if (self == nullptr || chooser.getResult() == juce::File())
                                  return;
                              const std::string path = chooser.getResult().getFullPathName().toStdString();
                              const std::vector<PresetData> stored = self->mPresetManager->Import(path);
                              if (stored.empty())
                                  self->ShowNotice("No preset could be imported from this file.");
                              if (self->mPresetBrowser == nullptr)
                                  return;
                              // The results are updated even if nothing was stored. The selection
                              // is then set from the model as it stands after the update, so list
                              // and model agree.
                              self->mPresetBrowser->UpdateResults(true);
                              const PresetBrowserModel& model = self->mPresetBrowser->GetController().GetModel();
                              self->mPresetBrowser->SetSelectedPresetFromPath(model.mCurrentPreset,
                                                                              model.mCurrentPresetPath);
                          });
}

// Shared by both exports: asks for a target file and calls `write` with its path. Nothing is
// called on cancel or if the toolbar is gone, and the dialog asks before an existing file is
// replaced.
void BrowserToolbarPreset::ChooseExportFile(const std::string& title, const juce::File& file,
                                            std::function<void(const std::string&)> write)
{
    mChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(title.c_str()), file, FilePattern());
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    mChooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting,
                          [self, write](const juce::FileChooser& chooser) {
                              if (self == nullptr || chooser.getResult() == juce::File())
                                  return;
                              write(chooser.getResult().getFullPathName().toStdString());
                          });
}

namespace {

// Gives local time as year, month, day, an underscore, then hour and minute joined by "h". The 14
// characters fit the buffer, and without a colon the text can be part of a file name.
std::string DateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%Hh%M", &local);
    return text;
}

// Only a suggestion for the save dialog. Preset and pack names may contain characters such as "/",
// which createLegalFileName takes out so that they can't act as folders.
juce::File InDocuments(const std::string& name, const std::string& extension)
{
    const std::string file = extension.empty() ? name : name + "." + extension;
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile(juce::File::createLegalFileName(juce::String::fromUTF8(file.c_str())));
}

} // namespace

void BrowserToolbarPreset::ExportPreset()
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    const std::string title = std::string("Export Preset ") + (current.mId.mFactory ? "Factory" : "User") + "/" +
                              current.mId.mPack + "/" + current.mId.mName;
    const juce::File file = InDocuments(InstrumentText() + "_Preset_" + current.mId.mName + "_" + DateText(), mExtension);
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    ChooseExportFile(title, file, [self](const std::string& path) {
        // Title and file name come from the preset at the time of the menu click, but the state is
        // fetched again here. Changes made while the dialog was open are part of the export.
        if (self != nullptr && !self->mPresetManager->Export(path, {self->mPresetManager->GetCurrentState().mPreset}))
            self->ShowNotice("The preset could not be exported.");
    });
}

void BrowserToolbarPreset::ExportBank(const std::string& pack)
{
    const PresetData& current = mPresetManager->GetCurrentState().mPreset;
    const std::string title = std::string("Export Bank ") + (current.mId.mFactory ? "Factory" : "User") + "/" + pack;
    const juce::File file = InDocuments(InstrumentText() + "_Bank_" + pack + "_" + DateText(), mExtension);
    juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    // The pack name is copied into the callback, because the string passed in belongs to
    // mExportPacks, which is refilled when the menu is built again.
    ChooseExportFile(title, file, [self, pack](const std::string& path) {
        if (self != nullptr && !self->ExportBankTo(pack, path))
            self->ShowNotice("The bank could not be exported.");
    });
}

bool BrowserToolbarPreset::ExportBankTo(const std::string& pack, const std::string& path)
{
    PresetBrowserController* controller = mPresetManager->FindPresetBrowserController();
    if (controller == nullptr)
        return false;
    std::vector<PresetData> presets;
    // Uses the same pack kind and instrument limits as the bank menu; the empty type lets presets
    // of each type through.
    for (const PresetDataId& id :
         GetFilteredPresetIds(*controller, kAnyMode, pack, ExportPackKind(), "", ExportInstrument())) {
        // A preset whose file cannot be read is left out rather than written as an empty record.
        PresetData preset;
        if (mPresetManager->ReadPresetOfId(id, preset))
            presets.push_back(std::move(preset));
    }
    // If no preset could be read, Export is not called at all, and the caller gets the same false
    // as for a failed write.
    return !presets.empty() && mPresetManager->Export(path, presets);
}

} // namespace Velmora::JuceVelmoraLib
