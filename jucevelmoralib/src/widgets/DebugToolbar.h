#pragma once
// DebugToolbar: the editor's development strip of four buttons ("Rebuild", "Save", "Load",
// "Reset"). It only builds and lays them out; their clicks go to the listener given at
// construction, which tells the buttons apart by their component names.

#include <memory>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/Button.h"

namespace Velmora::JuceVelmoraLib {

class DebugToolbar : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kHeight = 36;
    static constexpr int kButtonWidth = 90;

    explicit DebugToolbar(DeclarativeUI::ISmartComponentListener* listener);
    ~DebugToolbar() override;

private:
    // Declared in the order they are made; they go in the reverse order.
    std::unique_ptr<Button> mRebuildButton;
    std::unique_ptr<Button> mSaveButton;
    std::unique_ptr<Button> mLoadButton;
    std::unique_ptr<Button> mResetButton;
};

} // namespace Velmora::JuceVelmoraLib
