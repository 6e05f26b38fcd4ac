// The stored form of a password: one step's acceptable results, both passes with their
// rewritten neighbours, the known stored forms of tests/data/stored_passwords.txt, and what
// holds for every text the dialogs can pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "password/scramble.h"
#include "support/case_name.h"
#include "support/stored_password.h"

namespace {

using tivoran::test::KnownPassword;

std::string encoded(std::string typed) {
    EncodePassword(typed.data());
    return typed;
}

struct StepCase {
    unsigned character, key, result;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << std::hex << "0x" << c.character << " key 0x" << c.key; }
};

class ScrambleStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ScrambleStepTest, KeepsOnlyAnAcceptableResult) {
    const StepCase& c = GetParam();
    char character = char(c.character);
    ScrambleStep(&character, WORD(c.key));
    EXPECT_EQ(unsigned(BYTE(character)), c.result) << std::hex << "0x" << c.character << " ^ 0x" << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    TheSetsBorders, ScrambleStepTest,
    ::testing::Values(StepCase{0x41, 0x7C, 0x41},   // 0x3D, the equals sign
                      StepCase{0x41, 0x61, 0x41},   // 0x20, the space
                      StepCase{0x41, 0x41, 0x41},   // 0x00 would end the text
                      StepCase{0x41, 0x60, 0x21},   // the first byte above the space
                      StepCase{0x41, 0x1A, 0x41},   // 0x5B [
                      StepCase{0x41, 0x1C, 0x41},   // 0x5D ]
                      StepCase{0x41, 0x1D, 0x5C},   // the backslash between them
                      StepCase{0x41, 0x3F, 0x7E},   // the last below 0x7F
                      StepCase{0x41, 0x3E, 0x41},   // 0x7F
                      StepCase{0x41, 0xD1, 0x41},   // 0x90
                      StepCase{0x41, 0xD0, 0x91},   // 0x91 and 0x92, the quotes
                      StepCase{0x41, 0xD3, 0x92},
                      StepCase{0x41, 0xD2, 0x41},   // 0x93
                      StepCase{0x41, 0xDE, 0x41},   // 0x9F
                      StepCase{0x41, 0xE1, 0xA0},   // from 0xA0 on, everything
                      StepCase{0x41, 0xBE, 0xFF},
                      StepCase{0x41, 0x1D0, 0x91},  // only the key's low byte counts
                      StepCase{0x41, 0xFF00, 0x41},
                      StepCase{0x05, 0x01, 0x05},   // a byte outside the set stays unless the step leaves it
                      StepCase{0x05, 0x25, 0x05},
                      StepCase{0x05, 0x44, 0x41}),
    tivoran::test::PrintedName());

TEST(ScramblePassword, TheEmptyTextStaysEmpty) {
    char text[21] = "";
    ScramblePassword(text);
    EXPECT_STREQ(text, "");
}

TEST(ScramblePassword, OneCharacterTakesOnlyTheFirstPassWithItsTwoSteps) {
    // 'A' ^ 1 = '@', then '@' ^ ScrambleStart.
    char text[] = "A";
    ScramblePassword(text);
    EXPECT_EQ(BYTE(text[0]), BYTE('@' ^ ScrambleStart));
    EXPECT_EQ(text[1], '\0');
}

TEST(ScramblePassword, EachPassKeysAPositionByTheNeighbourItHasJustRewritten) {
    // Pass 1: s[0] = 'A'^2^0x6B = 0x28; s[1] = 'B'^2^1 = 'A', then ^ s[0] as rewritten (0x28),
    // giving 'i' (the typed 'A' would have given 0x00 and been refused).
    // Pass 2: s[1] = 'i'^2 = 'k', then ^0x6B = 0x00 is refused; s[0] = 0x28^2^0 = 0x2A, then
    // ^ s[1] as pass 2 left it ('k', not 'i'), giving 'A'.
    ASSERT_EQ(ScrambleStart, 0x6B) << "the stored forms of the collection depend on it";
    char text[] = "AB";
    ScramblePassword(text);
    EXPECT_STREQ(text, "Ak");
}

std::string hexBytes(const std::string& text) {
    std::string out;
    char byte[4];
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "%02X ", c);
        out += byte;
    }
    return out;
}

class KnownStoredForm : public ::testing::TestWithParam<KnownPassword> {};

TEST_P(KnownStoredForm, IsWhatEncodePasswordLeaves) {
    EXPECT_EQ(hexBytes(encoded(GetParam().typed)), hexBytes(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Table, KnownStoredForm, ::testing::ValuesIn(tivoran::test::knownPasswords()),
                         tivoran::test::NamedCase());

TEST(EncodePassword, UpperCasesFirstSoLetterCaseNeverMatters) {
    for (const char* typed : {"abc", "ABC", "aBc"}) EXPECT_EQ(encoded(typed), encoded("ABC")) << typed;
    EXPECT_EQ(encoded("ab"), "Ak");
    EXPECT_EQ(encoded("gr\xFC\xDF" "e \xE9t\xE9"), encoded("GR\xDC\xDF" "E \xC9T\xC9")) << "accented letters too";
    EXPECT_NE(encoded("abc"), "ABC") << "the stored form is not the text";
}

// Whether a step on `c` with each of these keys would leave the acceptable set.
bool everyStepRefused(BYTE c, const std::vector<unsigned>& keys) {
    for (unsigned key : keys)
        if (IsAcceptablePasswordByte(BYTE(c ^ key))) return false;
    return true;
}

TEST(EncodePassword, EveryLengthTheDialogsPassKeepsItsLengthAndGetsOnlyAcceptableBytes) {
    std::mt19937 random(20261220);
    for (unsigned n = 0; n <= 20; ++n) {
        for (int round = 0; round < 200; ++round) {
            std::string typed(n, ' ');
            for (char& c : typed) c = char(std::uniform_int_distribution<int>(1, 255)(random));
            std::string upper = typed;
            AnsiUpper(upper.data());
            std::string stored = encoded(typed);
            ASSERT_EQ(std::strlen(stored.c_str()), n) << "no zero byte inside, seed 20261220";
            for (unsigned p = 0; p < n; ++p) {
                const BYTE c = BYTE(stored[p]);
                if (IsAcceptablePasswordByte(c)) continue;
                // A byte outside the set is one that no step changed: every step on it, with
                // each key known from outside (all but pass 1's neighbour), was refused.
                ASSERT_EQ(c, BYTE(upper[p])) << "position " << p << " of length " << n << ", seed 20261220";
                ASSERT_TRUE(everyStepRefused(c, {n, p == 0 ? ScrambleStart : p}))
                    << "pass 1, position " << p << " of length " << n << ", seed 20261220";
                if (n == 1) continue;
                const std::vector<unsigned> pass2 =
                    p == n - 1 ? std::vector<unsigned>{n, ScrambleStart} : std::vector<unsigned>{n, p, BYTE(stored[p + 1])};
                ASSERT_TRUE(everyStepRefused(c, pass2)) << "pass 2, position " << p << " of length " << n << ", seed 20261220";
            }
        }
    }
}

}  // namespace
