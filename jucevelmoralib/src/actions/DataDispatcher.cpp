/*
 * Passes the value of one source parameter on to others whenever the source changes. Create reads
 * the element into a source id and a list of blocks, and UpdateViewFromModel then picks one of two
 * ways. With child nodes, the source's bytes are cut into consecutive blocks, each written to its
 * own parameter or skipped. Without them, a single target follows the source's value or item,
 * optionally only while the target holds a given value.
 */
#include "jucevelmoralib/src/actions/DataDispatcher.h"

#include <cstdlib>
#include <cstring>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "log/Log.h"
#include "log/LogLocation.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

/** A byte count: the leading digits, 0 without; a negative count is taken as 0. */
std::int32_t ByteCount(const char* text)
{
    // The lower limit matters later: DispatchBlocks casts the count to an unsigned size, where a
    // negative one would become huge.
    const int count = std::atoi(text);
    return count > 0 ? count : 0;
}

std::int32_t Target(const rapidxml::xml_node<>* element, UIBuilder& builder)
{
    return ReadParameterAttribute(element, element->name(), element->first_attribute(ActionNames::kForwardTo.c_str()),
                                  builder.GetRootAttribute())
        .mParamId;
}

} // namespace

// The source must come first in the id list, since it is taken from the front. With an empty list
// the source is -1 and updates are ignored.
DataDispatcher::DataDispatcher(const std::string& title, IParameterControllerGenerator* builder,
                               const std::vector<std::uint32_t>& ids, std::vector<DataBlock> blocks,
                               bool hasDataBlocks, float ifDestEquals, float destOffset)
    : IViewControlled(builder, ids, nullptr), ISmartComponentListener(title),
      mSourceParamId(ids.empty() ? -1 : static_cast<std::int32_t>(ids.front())), mHasDataBlocks(hasDataBlocks),
      mDataBlocks(std::move(blocks)), mIfDestEquals(ifDestEquals), mDestOffset(destOffset)
{
}

DataDispatcher* DataDispatcher::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                       UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, title, builder.GetRootAttribute());
    std::vector<DataBlock> blocks;
    GetDispatchDataBlocks(element, builder, blocks);
    // The source is the single parameter id if there is one, else the first of the id list, else
    // 0.
    std::vector<std::uint32_t> ids{params.mParamId >= 0 ? static_cast<std::uint32_t>(params.mParamId)
                                                        : (params.mIds.empty() ? 0u : params.mIds.front())};
    // The targets are registered along with the source; skipped blocks have no parameter to
    // register.
    for (const DataBlock& block : blocks)
        if (block.mParamId != -1)
            ids.push_back(static_cast<std::uint32_t>(block.mParamId));
    // -1 stands for no condition, and FollowSource tests for exactly this value.
    float ifDestEquals = -1.0f;
    if (const rapidxml::xml_attribute<>* condition = element->first_attribute(ActionNames::kIfDestEquals.c_str()))
        ifDestEquals = CStof(condition->value());
    float destOffset = 0.0f;
    if (const rapidxml::xml_attribute<>* offset = element->first_attribute(ActionNames::kDestOffset.c_str()))
        destOffset = CStof(offset->value());
    return new DataDispatcher(title, &builder, ids, std::move(blocks), element->first_node() != nullptr,
                              ifDestEquals, destOffset);
}

void DataDispatcher::GetDispatchDataBlocks(const rapidxml::xml_node<>* element, UIBuilder& builder,
                                           std::vector<DataBlock>& blocks)
{
    // Without children the target is read from the element itself, as one block the size of a
    // float.
    if (element->first_node() == nullptr) {
        blocks.push_back(DataBlock{Target(element, builder), 4});
        return;
    }
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string name = child->name();
        // Every child node must be a data block; one with another name, or text, which has no
        // name, ends the reading with an exception.
        if (name != ActionNames::kDataBlock)
            HARVEN_THROW("[DATA DISPATCHER] Unknown node " + name);
        // A skip needs no target: id -1 makes DispatchBlocks step over the bytes without writing
        // them.
        if (const rapidxml::xml_attribute<>* skip = child->first_attribute(ActionNames::kSkip.c_str())) {
            blocks.push_back(DataBlock{-1, ByteCount(skip->value())});
            continue;
        }
        const std::int32_t id = Target(child, builder);
        const rapidxml::xml_attribute<>* size = child->first_attribute(ActionNames::kBlockSize.c_str());
        blocks.push_back(DataBlock{id, size != nullptr ? ByteCount(size->value()) : 4});
    }
}

void DataDispatcher::UpdateViewFromModel(std::uint32_t paramId)
{
    // Targets are registered too, so their own updates can arrive here; only the source's may
    // start a dispatch.
    if (mSourceParamId < 0 || paramId != static_cast<std::uint32_t>(mSourceParamId))
        return;
    if (mHasDataBlocks)
        DispatchBlocks();
    else if (!mDataBlocks.empty() && mDataBlocks.front().mParamId != -1)
        FollowSource(static_cast<std::uint32_t>(mDataBlocks.front().mParamId));
}

void DataDispatcher::DispatchBlocks()
{
    IParameterController* source = GetParameterController(static_cast<std::uint32_t>(mSourceParamId));
    std::string bytes = source->GetDataValue();
    if (bytes.empty() && !source->IsDataParam()) {
        // A float source is 4 bytes of data.
        const float value = source->GetValue();
        bytes.assign(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // The position counts in words of 4 bytes, so a block of 8 bytes moves it on by 2.
    std::size_t word = 0;
    for (const DataBlock& block : mDataBlocks) {
        const auto size = static_cast<std::size_t>(block.mSize);
        // Skipped blocks must fit as well. With 12 bytes and blocks of 4, skip 4 and 4, the
        // offsets are 0, 4 and 8; a fourth block would need 16 bytes, so it is logged and the loop
        // ends. Blocks written before that keep their new values.
        if (word * 4 + size > bytes.size()) {
            CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION,
                                  "Data Dispatcher : there is more target blocks than available data !");
            return;
        }
        if (block.mParamId != -1) {
            const auto id = static_cast<std::uint32_t>(block.mParamId);
            // Four bytes are taken as one float; another size goes to the target unchanged, as raw
            // data.
            if (size == 4) {
                float value = 0.0f;
                // Copied rather than read through a cast pointer, because bytes in a string need
                // not be aligned for a float.
                std::memcpy(&value, bytes.data() + word * 4, sizeof value);
                SetParamValueForId(id, value, true);
            } else {
                GetParameterController(id)->SetDataValue(bytes.data() + word * 4, size, true);
            }
        }
        word += size / 4;
    }
}

void DataDispatcher::FollowSource(std::uint32_t targetId)
{
    IParameterController* source = GetParameterController(static_cast<std::uint32_t>(mSourceParamId));
    IParameterController* target = GetParameterController(targetId);
    if (target->IsDiscrete()) {
        const int current = target->GetCurrentItem();
        // The condition looks at the target before it is changed: with a value of 2, the target
        // follows only while its current item is 2.
        if (mIfDestEquals != -1.0f && static_cast<float>(current) != mIfDestEquals)
            return;
        // The offset applies to discrete targets only, and its fraction is dropped.
        const int wanted = source->GetCurrentItem() + static_cast<int>(mDestOffset);
        if (wanted == current)
            return;
        const int last = target->GetNbItems() - 1;
        // An item is sent as its share of the last index: source item 2 with offset 1 wants item
        // 3, and with 5 items that is 3 / 4 = 0.75. A single item would divide by zero, so it gets
        // 0.
        SetParamValueForId(targetId, last == 0 ? 0.0f : static_cast<float>(wanted) / static_cast<float>(last), true);
        return;
    }
    const float value = target->GetValue();
    // The target's value is cut to a whole number before the comparison, so 3.7 meets a condition
    // of 3.
    if (mIfDestEquals != -1.0f && static_cast<float>(static_cast<int>(value)) != mIfDestEquals)
        return;
    // Writes only on a difference, so a target that already matches gets no further change.
    if (source->GetValue() != value)
        SetParamValueForId(targetId, source->GetValue(), true);
}

} // namespace Velmora::JuceVelmoraLib
