// Test entry point shared by every test program. It takes the locale from the environment, as the
// programs do, so that the run under a comma-decimal locale really exercises number formatting, and it
// gives every test (and every program a test starts) the same surroundings, however it is started:
// HOME and XDG_RUNTIME_DIR in a folder of the build tree, Qt's offscreen platform and, in the sanitizer
// build, sanitizers for which every report is fatal.

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <string>

#ifdef TOV_LSAN_SUPPRESSIONS
#define TOV_ASAN_OPTIONS                                                                                     \
    "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"                 \
    ":suppressions=" TOV_ASAN_SUPPRESSIONS
#define TOV_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1"
#define TOV_LSAN_OPTIONS "suppressions=" TOV_LSAN_SUPPRESSIONS ":print_suppressions=0"
// Read by the sanitizers before main, also when the build lists the tests; the environment has the last
// word.
extern "C" const char* __asan_default_options() {
    return TOV_ASAN_OPTIONS;
}
extern "C" const char* __ubsan_default_options() {
    return TOV_UBSAN_OPTIONS;
}
extern "C" const char* __lsan_default_options() {
    return TOV_LSAN_OPTIONS;
}
#endif

namespace {

void SetTestSurroundings() {
#ifdef TOV_TEST_HOME
    const std::filesystem::path home(TOV_TEST_HOME);
    const std::filesystem::path runtime = home / "runtime";
    std::error_code ec;
    std::filesystem::create_directories(runtime, ec);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec); // Qt wants 0700
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
#endif
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef TOV_LSAN_SUPPRESSIONS
    // For the programs the tests start (built with the same sanitizers).
    setenv("ASAN_OPTIONS", TOV_ASAN_OPTIONS, 0);
    setenv("UBSAN_OPTIONS", TOV_UBSAN_OPTIONS, 0);
    setenv("LSAN_OPTIONS", TOV_LSAN_OPTIONS, 0);
#endif
}

} // namespace

int main(int argc, char** argv) {
    SetTestSurroundings();
    std::setlocale(LC_ALL, "");
    try {
        std::locale::global(std::locale(""));
    } catch (const std::exception&) {
        std::fprintf(stderr, "the locale named by the environment is not installed\n");
        return 2;
    }
    if (const char* expect = std::getenv("TOV_EXPECT_COMMA_DECIMAL"); expect != nullptr && *expect == '1') {
        if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
            std::fprintf(stderr, "expected a comma-decimal locale, got '%s'\n",
                         std::localeconv()->decimal_point);
            return 2;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
