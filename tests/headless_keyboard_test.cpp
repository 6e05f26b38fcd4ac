// The headless keyboard: the characters keys type, and modifiers that a 'keydown' holds for
// the keys that follow until a 'keyup' lets them go.
#include <gtest/gtest.h>

#include "win16/display/headless/headless_keyboard.h"

using namespace win16;

TEST(HeadlessKeyboard, WhatEachKeyTypes) {
    struct Case {
        BYTE vk;
        bool shift, ctrl;
        int character;
    };
    // With Ctrl a letter gives its place in the alphabet, A 1 and Z 26, whether or not Shift is
    // down. Shift changes letters but not digits: '5' stays '5'. Keys that type nothing give 0,
    // and so does Ctrl with a digit.
    const Case cases[] = {
        {'A', false, false, 'a'}, {'Z', true, false, 'Z'},       {'5', false, false, '5'},
        {'5', true, false, '5'},  {VK_SPACE, true, false, ' '},  {VK_RETURN, false, false, '\r'},
        {VK_TAB, false, false, '\t'}, {VK_BACK, false, false, 8}, {VK_ESCAPE, false, false, 27},
        {'A', false, true, 1},    {'Z', true, true, 26},         {VK_RETURN, false, true, '\n'},
        {VK_BACK, false, true, 0x7F}, {VK_SPACE, false, true, ' '}, {'1', false, true, 0},
        {VK_F1, false, false, 0}, {VK_LEFT, false, false, 0},    {VK_HOME, false, false, 0},
        {VK_END, false, false, 0}, {VK_DELETE, false, false, 0}, {VK_UP, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadlessKeyboard::character(c.vk, c.shift, c.ctrl), c.character)
            << "vk " << int(c.vk) << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : "");
}

TEST(HeadlessKeyboard, HeldModifiersApplyToLaterKeysAndAreNotPressedTwice) {
    HeadlessKeyboard keyboard;
    InputEvents events;
    // The flags after the key are Shift, Ctrl and Alt, in that order.
    keyboard.down({'A', false, true, false}, events);  // Ctrl held from here on
    // Cleared before each step, so that the counts and indexes that follow refer to one call.
    events.clear();

    keyboard.press({'B', false, true, false}, events);
    ASSERT_EQ(events.size(), 2u);  // only the key: Ctrl is down already and stays down
    EXPECT_EQ(events[0].vk, 'B');
    EXPECT_EQ(events[0].character, 2);

    events.clear();
    // This key asks for no modifier, yet C gives 3, because the Ctrl held since the first call
    // still applies.
    keyboard.press({'C', false, false, false}, events);
    EXPECT_EQ(events[0].character, 3);

    events.clear();
    keyboard.up({'A', false, true, false}, events);
    ASSERT_EQ(events.size(), 2u);
    // The key comes up first and the modifier after it, so Ctrl is the second event. From here C
    // types 'c' again.
    EXPECT_EQ(events[1].vk, VK_CONTROL);
    events.clear();
    keyboard.press({'C', false, false, false}, events);
    EXPECT_EQ(events[0].character, 'c');
}

TEST(HeadlessKeyboard, AModifierOnItsOwnGoesDownOnceAndStaysHeldUntilItsKeyUp) {
    HeadlessKeyboard keyboard;
    InputEvents events;
    // Shift is both the key and its own modifier here; it must send one event, not one for each
    // role.
    keyboard.down({VK_SHIFT, true, false, false}, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(events[0].vk, VK_SHIFT);

    events.clear();
    keyboard.press({'A', false, false, false}, events);
    ASSERT_EQ(events.size(), 2u) << "Shift is held: only the key";
    EXPECT_EQ(events[0].character, 'A');

    events.clear();
    keyboard.up({VK_SHIFT, true, false, false}, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(events[0].vk, VK_SHIFT);

    events.clear();
    // Alt is not held before this, so it goes down and up within the call. The alt flag tells the
    // state after each event: set on the way down, clear on the way up.
    keyboard.press({VK_MENU, false, false, true}, events);
    ASSERT_EQ(events.size(), 2u) << "Alt down and up";
    EXPECT_TRUE(events[0].alt);
    EXPECT_FALSE(events[1].alt);
}
