#pragma once
// Copy and paste between sections of like parameters. The parameters form s sections of n members
// with consecutive ids; a selector parameter per section marks it selected when exactly 1.0, and a
// paste-target parameter tells by its item where pasting starts (item t: section t - 1). "Copy"
// stores the members of every selected section, in section order; "Paste" writes them into
// consecutive sections from the target on. Float mode copies normalised values, data mode data
// blocks. The buffer is allocated once, at construction.
//
// The buffer keeps, beside each value, what kind of parameter it came from: a paste writes a value
// only into a member of the same kind (float or data, the same item count, the same range) that
// exists, so a clipboard taken from another instrument's section never writes nonsense or an id
// that names no parameter.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    static constexpr std::int32_t kBlockSize = 4096;
    static constexpr std::int32_t kMaxDataSize = 1024;

    struct DataBlock
    {
        std::unique_ptr<char[]> mData;
        std::int32_t mSize = 0;
    };

    /** What a stored value was copied from. */
    struct Kind
    {
        bool mData = false;
        int mNbItems = 0;
        float mMinimum = 0.0f;
        float mMaximum = 0.0f;
        bool operator==(const Kind& other) const
        {
            return mData == other.mData && mNbItems == other.mNbItems && mMinimum == other.mMinimum &&
                   mMaximum == other.mMaximum;
        }
    };

    /** `ids`: the s selectors, the s x n members section by section, the paste target. */
    ParamCopier(const std::string& title, DeclarativeUI::IParameterControllerGenerator* builder,
                const std::vector<std::uint32_t>& ids, std::int32_t sections, std::int32_t membersPerSection,
                bool isData, bool reset);
    ~ParamCopier() override = default;

    /** Reads a "param_copier" element; description errors throw Velmora::CException. */
    static ParamCopier* Create(const rapidxml::xml_node<>* element, const std::string& title,
                               DeclarativeUI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t) override {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    /** True when every member of every selected section was stored. */
    bool Copy();
    void Paste();

    std::int32_t GetCount() const { return mCount; }
    std::uint32_t GetMemberId(int section, int member) const
    {
        return mParamIds[static_cast<std::size_t>(mSelectorsCount + section * mParamsPerSelector + member)];
    }

private:
    Kind KindOf(IParameterController& parameter) const;

    bool mIsData;
    bool mReset;
    std::int32_t mSelectorsCount;
    std::int32_t mParamsPerSelector;
    std::vector<std::uint32_t> mParamIds;
    std::vector<float> mValues;
    std::vector<DataBlock> mDataBlocks;
    std::vector<Kind> mKinds;
    std::int32_t mCount = 0;
    DeclarativeUI::Signal<void(int)> mCopySignal;
    DeclarativeUI::Signal<void(int)> mPasteSignal;
};

} // namespace Velmora::JuceVelmoraLib
