// The number locale a German user's program runs under: the C library's locale German,
// whose decimal separator is a comma, and the separator the platform learned from it.
// Where the C library has no such locale the test fails, saying so: what it checks would
// pass unchecked under a point.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "engine/core/services/number_locale.h"
#include "platform/win32/shell.h"

struct CommaLocale {
    std::string saved;

    // Called from SetUp (a fatal failure there ends the test before its body).
    void Enter() {
        const char* now = std::setlocale(LC_ALL, nullptr);
        saved = now ? now : "C";
        const char* set = std::setlocale(LC_ALL, "German_Germany.1252");
        ASSERT_NE(set, nullptr) << "the C library has no locale German_Germany.1252";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the German locale's separator is not a comma";
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        ASSERT_STREQ(text, "1,5") << "the C library's printf writes no comma under the German locale";
        LearnDecimalSeparator();
        ASSERT_EQ(DecimalSeparator(), ',') << "the platform learned no comma from the German locale";
    }
    void Leave() {
        if (!saved.empty()) std::setlocale(LC_ALL, saved.c_str());
        LearnDecimalSeparator();
    }
};

// A fixture of Base whose tests run under the comma locale.
template <class Base>
class UnderCommaLocale : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        locale_.Enter();
    }
    void TearDown() override {
        locale_.Leave();
        Base::TearDown();
    }

private:
    CommaLocale locale_;
};
