#pragma once
// A scope under a decimal-comma numeric locale, as a host leaves the process when it calls
// setlocale(LC_ALL, "") for a German user: numbers the plug-in writes and reads must not change.
// tools/setup.sh generates the locale.

#include <clocale>
#include <string>

namespace HarvenTests {

inline constexpr const char* kCommaLocaleName = "de_DE.UTF-8";

class ScopedCommaLocale {
public:
    ScopedCommaLocale() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        mPrevious = current ? current : "C";
        mActive = std::setlocale(LC_ALL, kCommaLocaleName) != nullptr &&
                  std::localeconv()->decimal_point[0] == ',';
    }
    ~ScopedCommaLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    // False when the locale is missing: a test asserts it, so a comma test never passes on C.
    bool Active() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive = false;
};

} // namespace HarvenTests

// Use at the top of a test: ASSERT_COMMA_LOCALE(locale);
#define ASSERT_COMMA_LOCALE(scope)                                                                  \
    HarvenTests::ScopedCommaLocale scope;                                                           \
    ASSERT_TRUE(scope.Active()) << HarvenTests::kCommaLocaleName                                    \
                                << " is not available (tools/setup.sh generates it)"
