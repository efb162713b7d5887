/*
 * Copies the members of the selected sections into a buffer and writes them back from a chosen
 * section on. Create expands a short id list into the flat layout that GetMemberId indexes:
 * selectors, members, paste target. Copy fills the buffer densely and counts entries in mCount;
 * Paste derives the number of whole sections from that count. Values, or data blocks, and mKinds
 * share one index, so an entry's kind must be written along with its value.
 */
#include "jucevelmoralib/src/actions/ParamCopier.h"

#include <cstdlib>
#include <cstring>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const char* const kCreateLocation = "Velmora::JuceVelmoraLib::ParamCopier::Create";

// A missing attribute and text that does not start with a number both give 0, so neither is an
// error here.
int LenientInt(const rapidxml::xml_node<>* element, const std::string& name)
{
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name.c_str());
    return attribute != nullptr ? std::atoi(attribute->value()) : 0;
}

} // namespace

ParamCopier::ParamCopier(const std::string& title, IParameterControllerGenerator* builder,
                         const std::vector<std::uint32_t>& ids, std::int32_t sections, std::int32_t membersPerSection,
                         bool isData, bool reset)
    : IViewControlled(builder, ids, nullptr), ISmartComponentListener(title), mIsData(isData), mReset(reset),
      mSelectorsCount(sections), mParamsPerSelector(membersPerSection), mParamIds(ids)
{
    RegisterSignal<void(int)>("CopySignal", e_void_int, &mCopySignal);
    RegisterSignal<void(int)>("PasteSignal", e_void_int, &mPasteSignal);
    RegisterSlot<void()>("Copy", e_void_void, [this] { Copy(); });
    RegisterSlot<void()>("Paste", e_void_void, [this] { Paste(); });
    // One entry per member of every section. Copy visits a member at most once per run, so its
    // index cannot pass this size.
    const auto size = static_cast<std::size_t>(sections) * static_cast<std::size_t>(membersPerSection);
    if (mIsData) {
        mDataBlocks.resize(size);
        for (DataBlock& block : mDataBlocks)
            block.mData = std::make_unique<char[]>(kBlockSize);
    } else {
        mValues.assign(size, 0.0f);
    }
    mKinds.resize(size);
}

ParamCopier* ParamCopier::Create(const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, title, builder.GetRootAttribute());
    const std::vector<std::uint32_t>& list = params.mIds;
    const int sections = LenientInt(element, ActionNames::kSelectorsCount);
    // The list holds the s selectors plus three ids: first member, last member of the first
    // section, and paste target.
    if (sections < 0 || list.size() != static_cast<std::size_t>(sections) + 3)
        HARVEN_THROW_AT("[ParamCopier] invalid number of parameters :" + std::to_string(list.size()), kCreateLocation);
    const bool isData = LenientInt(element, ActionNames::kIsData) == 1;
    const bool reset = LenientInt(element, ActionNames::kReset) == 1;
    const auto s = static_cast<std::size_t>(sections);
    const std::uint32_t first = list[s];
    const std::uint32_t last = list[s + 1];
    // A section of no member (or a last id before the first) has nothing to copy.
    if (last < first)
        HARVEN_THROW_AT("[ParamCopier] invalid parameter range :" + std::to_string(first) + "-" + std::to_string(last),
                        kCreateLocation);
    const auto members = static_cast<std::int32_t>(last - first + 1);
    // Only the first section's range is described; the others follow it without gaps. With 2
    // sections and the range 10 to 12, members is 3 and the ids become the two selectors, 10 to
    // 15, then the target. GetMemberId(1, 2) reads index 2 + 1 * 3 + 2 = 7, which is id 15.
    std::vector<std::uint32_t> ids(list.begin(), list.begin() + sections);
    for (int i = 0; i < sections; ++i)
        for (int j = 0; j < members; ++j)
            ids.push_back(first + static_cast<std::uint32_t>(i * members + j));
    ids.push_back(list[s + 2]);
    return new ParamCopier(title, &builder, ids, sections, members, isData, reset);
}

// Data parameters keep a zero range, because only float ones are asked for their mapping. A
// parameter that is not discrete gets an item count of 0.
ParamCopier::Kind ParamCopier::KindOf(IParameterController& parameter) const
{
    Kind kind;
    kind.mData = parameter.IsDataParam();
    kind.mNbItems = parameter.IsDiscrete() ? parameter.GetNbItems() : 0;
    if (!kind.mData) {
        const MappingTools::Mapping mapping = parameter.GetMapping();
        kind.mMinimum = mapping.mMin;
        kind.mMaximum = mapping.mMax;
    }
    return kind;
}

bool ParamCopier::Copy()
{
    // Each copy starts over. If it stops early with false, the entries stored so far stay counted
    // and can still be pasted.
    mCount = 0;
    for (int i = 0; i < mSelectorsCount; ++i) {
        if (GetParameterController(mParamIds[static_cast<std::size_t>(i)])->GetValue() != 1.0f)
            continue;
        for (int j = 0; j < mParamsPerSelector; ++j) {
            IParameterController* p = GetParameterController(GetMemberId(i, j));
            const auto e = static_cast<std::size_t>(mCount);
            if (mIsData) {
                if (!p->IsDataParam())
                    return false;
                const std::string bytes = p->GetDataValue();
                // The limit is below the allocated block size, so the memcpy stays within the
                // block.
                if (bytes.size() > static_cast<std::size_t>(kMaxDataSize)) {
                    CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION,
                                          "[Param Copier] : param data is bigger than max allowed : ", bytes.size());
                    return false;
                }
                std::memcpy(mDataBlocks[e].mData.get(), bytes.data(), bytes.size());
                mDataBlocks[e].mSize = static_cast<std::int32_t>(bytes.size());
            } else {
                if (p->IsDataParam())
                    return false;
                // In reset mode the buffer takes the defaults, so a later paste resets the target
                // sections. Data mode does not consult this flag.
                mValues[e] = mReset ? p->GetDefaultValue() : p->GetValue();
            }
            mKinds[e] = KindOf(*p);
            ++mCount;
            mCopySignal(i);
        }
    }
    return true;
}

void ParamCopier::Paste()
{
    // The first test also keeps the division below from dividing by zero. An incomplete section at
    // the end is dropped: 7 entries with 3 members give 2 sections.
    if (mParamsPerSelector < 1 || mCount < mParamsPerSelector)
        return;
    const int stored = mCount / mParamsPerSelector;
    const int target = GetParameterController(mParamIds.back())->GetCurrentItem();
    const int start = target - 1;
    if (start < 0) {
        // Item 0 names no section.
        CLog::Instance()->Log("parameters", 3, HARVEN_LOG_LOCATION, "[Param Copier] ", mName,
                              " : no section chosen to paste into");
        return;
    }
    // Sections that would run past the last one are cut off. With 4 sections, 3 of them stored and
    // target item 3, start is 2: stored sections 0 and 1 go to sections 2 and 3, and the third is
    // not pasted.
    for (int i = start; i < start + stored && i < mSelectorsCount; ++i) {
        for (int j = 0; j < mParamsPerSelector; ++j) {
            const auto e = static_cast<std::size_t>((i - start) * mParamsPerSelector + j);
            const std::uint32_t id = GetMemberId(i, j);
            IParameterController* p = GetParameterController(id);
            // Validity is tested first, so KindOf is not run on an invalid parameter. A mismatch
            // skips this member alone; the rest of the section is still written.
            if (!p->IsValid() || !(KindOf(*p) == mKinds[e])) {
                CLog::Instance()->Log("parameters", 3, HARVEN_LOG_LOCATION, "[Param Copier] ", mName,
                                      " : parameter ", id, " does not match the copied one, left as it is");
                continue;
            }
            if (mIsData) {
                p->SetDataValue(mDataBlocks[e].mData.get(), static_cast<std::size_t>(mDataBlocks[e].mSize), true);
            } else {
                const float value = mValues[e] < 0.0f ? 0.0f : (mValues[e] > 1.0f ? 1.0f : mValues[e]);
                SetParamValueForId(id, value, true);
            }
        }
        mPasteSignal(i);
    }
}

} // namespace Velmora::JuceVelmoraLib
