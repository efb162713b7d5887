#pragma once
// A text box bound to a data parameter: the kept text is written to the parameter as bytes and a
// change of the parameter is shown as text. Texts travel as their characters; decimal and
// hexadecimal boxes travel as a 32-bit unsigned number of four bytes, lowest byte first.

#include <cstdint>
#include <string>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/widgets/TextBox.h"

namespace Velmora::JuceVelmoraLib {

class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    TextBoxControlled(const std::string& name, const TextBoxAttribute& attributes, std::uint32_t paramId,
                      DeclarativeUI::UIBuilder& builder);

    /** The parameter's data block for `text`; empty for a number that does not parse (logged). */
    static std::string EncodeText(const std::string& text, DataType type);
    /** The text a box of `type` shows for the data block `data`. */
    static std::string DecodeText(const std::string& data, DataType type);

    void FireTextChanged() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
};

} // namespace Velmora::JuceVelmoraLib
