// Test entry point shared by every test program. It takes the locale from the environment, as the
// programs do, so that the run under a comma-decimal locale really exercises number formatting.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>

int main(int argc, char** argv) {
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
