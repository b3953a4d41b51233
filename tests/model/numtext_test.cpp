// Numbers as text with a point, whatever the locale of the process.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "element/numtext.h"

namespace {

// The conversions must not follow a decimal-comma locale when the process has one (where
// the machine has such a locale).
class NumText : public ::testing::Test {
protected:
    void SetUp() override {
        const char* now = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = now != nullptr ? now : "C";
        if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") == nullptr)
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    std::string saved_;
};

TEST_F(NumText, ParsesAsTheCLocaleDoes) {
    struct Case {
        const char* text;
        int ok;
        double value;
        std::size_t used;
    };
    const Case cases[] = {
        {"9.42 8.73", 1, 9.42, 4},       // the point, not the comma
        {"  -2.5E-1x", 1, -0.25, 9},     // blanks skipped, exponent, stops at x
        {"0x1p3", 1, 8.0, 5},            // hexadecimal, as "%lg" reads it
        {"+7", 1, 7.0, 2},
        {"9,42", 1, 9.0, 1},             // a comma ends the number
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {",5", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        std::size_t used = 99;
        EXPECT_EQ(numParse(c.text, &v, &used), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(used, c.used);
        } else {
            EXPECT_EQ(v, -1);
            EXPECT_EQ(used, 99u);
        }
    }
    double v = 0;
    ASSERT_EQ(numParse("1e999", &v, nullptr), 1);
    EXPECT_TRUE(std::isinf(v));
    ASSERT_EQ(numParse("nan", &v, nullptr), 1);
    EXPECT_TRUE(std::isnan(v));
}

TEST_F(NumText, FormatsAsPercentGInTheCLocale) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {9.42, 6, "9.42"},       {1.0 / 3.0, 6, "0.333333"}, {1234567.0, 6, "1.23457e+06"},
        {0.0001, 6, "0.0001"},   {0.00001, 6, "1e-05"},      {-0.0, 6, "-0"},
        {100.0, 6, "100"},       {2.0 / 3.0, 3, "0.667"},    {0.1, 17, "0.10000000000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(numFormat(c.value, c.digits), c.text) << c.value;
    // What "%g" itself writes in the C locale, for a spread of values.
    std::setlocale(LC_NUMERIC, "C");
    for (double v : {3.14159265, -2.5e-7, 6.02e23, 123456.5, 99999.95, 1e-4, 0.5}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", v);
        EXPECT_EQ(numFormat(v, 6), expected) << v;
    }
}

}  // namespace
