// ParamMappingMgr and the preset manager: the manager follows the current preset (its mode decides
// which slot the pages show). Kept apart because the preset manager lives with JUCE's message
// thread, while the rest of the pages stays free of JUCE.

#include "jucevelmoralib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ParamMappingMgr.h"

namespace Velmora
{
namespace WrapperLib
{

class ParamMappingMgr::PresetListener : public JuceVelmoraLib::IPresetManager::IListener
{
public:
    explicit PresetListener(ParamMappingMgr& owner) : mOwner(owner) {}
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override { mOwner.OnCurrentPresetChanged(); }

private:
    ParamMappingMgr& mOwner;
};

void ParamMappingMgr::Initialize(JuceVelmoraLib::IPresetManager* presetManager)
{
    mPresetManager = presetManager;
    if (presetManager != nullptr)
    {
        mPresetListener = std::make_shared<PresetListener>(*this);
        presetManager->mListeners.insert(mPresetListener.get());
        mPresetMode = [presetManager] {
            return static_cast<std::int32_t>(presetManager->GetCurrentState().mPreset.mId.mMode);
        };
        mLeavePresetManager = [presetManager, listener = mPresetListener.get()] {
            presetManager->mListeners.erase(listener);
        };
    }
    IndexParameters();
}

} // namespace WrapperLib
} // namespace Velmora
