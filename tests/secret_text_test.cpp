// A secret text stays a valid text through copies and moves: the one moved from is empty.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "win16/base/secret_text.h"

namespace {

using win16::SecretText;

TEST(SecretText, AMovedFromTextIsEmptyAndUsable) {
    SecretText from("geheim");
    SecretText to(std::move(from));
    EXPECT_EQ(to, std::string_view("geheim"));
    EXPECT_EQ(from.size(), 0u);
    EXPECT_STREQ(from.c_str(), "");
    from += "neu";
    EXPECT_EQ(from, std::string_view("neu"));

    SecretText other("alt");
    other = std::move(to);
    EXPECT_EQ(other, std::string_view("geheim"));
    EXPECT_NE(to.c_str(), nullptr);
    to = "wieder";
    EXPECT_EQ(to, std::string_view("wieder"));
}

TEST(SecretText, ACopyIsItsOwn) {
    SecretText original("eins");
    SecretText copy(original);
    copy.replace(0, 4, "zwei");
    EXPECT_EQ(original, std::string_view("eins"));
    EXPECT_EQ(copy, std::string_view("zwei"));
}

}  // namespace
