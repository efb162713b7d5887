#pragma once

#include <exception>
#include <string>

namespace Velmora
{

// Error raised for format errors in content, GUI and configuration files and
// for missing objects. Carries the message and where it was raised.
class CException : public std::exception
{
public:
    // inMessage: the error text; inLocation: a source file path or a qualified
    // function name; inLine: source line number (>= 0).
    CException(const std::string& inMessage, const std::string& inLocation, int inLine);

    // message + "(" + location + "::Line " + line + ")"
    const char* what() const noexcept override;

    const std::string& Message() const noexcept { return mMessage; }
    const std::string& Location() const noexcept { return mLocation; }
    int Line() const noexcept { return mLine; }

private:
    std::string mMessage;
    std::string mLocation;
    int mLine;
    std::string mWhat;
};

} // namespace Velmora

// Throws a Velmora::CException located at the current source file and line.
#define HARVEN_THROW(message) throw ::Velmora::CException((message), __FILE__, __LINE__)

// Throws a Velmora::CException with an explicit location text (for example a
// qualified function name) and the current line.
#define HARVEN_THROW_AT(message, location) throw ::Velmora::CException((message), (location), __LINE__)
