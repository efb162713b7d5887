/*
 * Ties a text box to a data parameter in both directions: a changed text is encoded and written
 * through FireTextChanged, and a changed parameter is decoded and shown through
 * UpdateViewFromModel. Both use the first parameter controller, and numbers pass through the same
 * reading and formatting functions as in the plain box.
 */
#include "jucevelmoralib/src/widgets/TextBoxControlled.h"

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib {

namespace {

bool IsNumber(TextBox::DataType type) { return type == TextBox::kDec || type == TextBox::kHex; }

} // namespace

TextBoxControlled::TextBoxControlled(const std::string& name, const TextBoxAttribute& attributes,
                                     std::uint32_t paramId, DeclarativeUI::UIBuilder& builder)
    : TextBox(name, attributes), IViewControlled(&builder, paramId, this)
{
}

std::string TextBoxControlled::EncodeText(const std::string& text, DataType type)
{
    if (!IsNumber(type))
        return text;
    const bool hex = type == kHex;
    std::uint32_t value = 0;
    bool tooBig = false;
    if (!ReadUnsigned32(text, hex ? 16 : 10, value, tooBig)) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "the text entered in textbox is non ", hex ? "hexa" : "",
                              "decimal : ", text);
        return {};
    }
    if (tooBig)
        CLog::Instance()->Log("gui", 3, "the integer entered in textbox is too big : ", text, ".");
    std::string data(4, '\0');
    // The number 300 is 0x12C and becomes the bytes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return data;
}

std::string TextBoxControlled::DecodeText(const std::string& data, DataType type)
{
    if (!IsNumber(type))
        return data;
    std::uint32_t value = 0;
    // Missing bytes count as zero and those after the fourth are ignored, so an empty block shows
    // as "0" or "0x0".
    for (std::size_t i = 0; i < data.size() && i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return FormatUnsigned32(value, type == kHex);
}

void TextBoxControlled::FireTextChanged()
{
    TextBox::FireTextChanged();
    const std::string data = EncodeText(GetKeptText(), mDataType);
    // The size is passed along because a number's bytes may be zero.
    GetParameterController(0)->SetDataValue(data.data(), data.size(), true);
}

void TextBoxControlled::UpdateViewFromModel(std::uint32_t)
{
    // The whole block is read: a number's zero bytes belong to it.
    const std::string text = DecodeText(GetParameterController(0)->GetDataValue(), mDataType);
    // A parameter that decodes to the kept text, as after the box's own write, changes nothing and
    // emits no signal.
    if (text != GetKeptText())
        ShowKeptText(text);
}

} // namespace Velmora::JuceVelmoraLib
