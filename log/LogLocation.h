#pragma once
// Values for log calls that show where a message comes from and what a variable holds, formatted
// only when the line passes the logger's filter:
//   CLog::Instance()->Log("parameters", 4, HARVEN_LOG_LOCATION, "wrong id", HARVEN_LOG_VALUE(inParamId));
// writes "Params.cpp:42 [ Velmora::WrapperLib::Params::Find ] wrong id\n[LOG] ## inParamId = 7".

#include <ostream>
#include <string>
#include <string_view>

#include "log/Log.h"

/** A source position: streams "file:line [ Qualified::Function ] ", where file is the source path
    after its last '/' and the function is the qualified name without return type and parameters. */
struct CLogLocation
{
    const char* mFile;     ///< source path (__FILE__)
    int mLine;             ///< source line (__LINE__)
    const char* mFunction; ///< the compiler's full signature (__PRETTY_FUNCTION__)

    /** The text after the last '/' of a source path (the whole path when it has none). */
    static std::string_view FileName(std::string_view path);

    /** The qualified function name within a full signature:
        "virtual int A::B<T>::f(int) const [with T = int]" gives "A::B<T>::f". */
    static std::string QualifiedName(std::string_view signature);
};

std::ostream& operator<<(std::ostream& stream, const CLogLocation& location);

/** A named value: streams "\n[LOG] ## " name " = " value. Holds references, so it lives only for
    the log call it is written in. */
template <class Name, class Value>
struct CLogNamedValue
{
    const Name& mName;
    const Value& mValue;
};

template <class Name, class Value>
std::ostream& operator<<(std::ostream& stream, const CLogNamedValue<Name, Value>& named)
{
    return stream << "\n[LOG] ## " << named.mName << " = " << named.mValue;
}

template <class Name, class Value>
CLogNamedValue<Name, Value> MakeLogNamedValue(const Name& name, const Value& value)
{
    return {name, value};
}

#define HARVEN_LOG_LOCATION (CLogLocation{__FILE__, __LINE__, __PRETTY_FUNCTION__})
#define HARVEN_LOG_VALUE(x) MakeLogNamedValue(#x, (x))
#define HARVEN_LOG_NAMED_VALUE(name, value) MakeLogNamedValue((name), (value))

/** Entry and exit lines of host-facing methods: "In : " / "Out : " and the located form, then
    any further values. */
#define HARVEN_LOG_IN(category, level, ...) \
    CLog::Instance()->Log((category), (level), "In : ", HARVEN_LOG_LOCATION __VA_OPT__(, ) __VA_ARGS__)
#define HARVEN_LOG_OUT(category, level, ...) \
    CLog::Instance()->Log((category), (level), "Out : ", HARVEN_LOG_LOCATION __VA_OPT__(, ) __VA_ARGS__)

/** A failed check that is reported and then goes on (no exception, flush thread untouched):
    logs at level 4 "assert fail  => " expression "\n" "at file : " file " +" line "\n", then the
    values (a message and named values). */
#define HARVEN_LOG_FAILED_CHECK(category, expressionText, ...)                                         \
    CLog::Instance()->Log((category), CLog::kLevelError, "assert fail  => ", (expressionText), "\n",  \
                          "at file : ", __FILE__, " +", __LINE__, "\n" __VA_OPT__(, ) __VA_ARGS__)
