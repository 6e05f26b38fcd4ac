// The resource compiler and the program's resources: every template of the saver's script,
// its strings, icons and module definition, and how a malformed script is reported.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "resources/resource_files.h"
#include "support/platform_run.h"
#include "win16/base/run_stopped.h"
#include "win16/resources/resource_script.h"
#include "win16/resources/resources.h"
#include "win16/task/platform.h"
#include "win16/task/task_image.h"

namespace {

using win16::DialogItemTemplate;
using win16::DialogTemplate;
using win16::Resources;

// Pins the saver's compiled resources field by field, then the rules of the reader that produces
// them. The SaverResources tests share one Resources object, built on first use from the embedded
// files and handed out by const reference, so they do not depend on their order. The ResourceApi
// tests go through the Win16 calls instead, inside a platform run whose faults are chosen before
// it starts. The ResourceScript tests feed small texts to the parsers or build a Resources from a
// hand-made image; malformed input there must end in a RunStopped that names the file and the
// line.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Builds the resources once, on the first call. The image is static as well and declared first, so
// it is destroyed after the resources that were made from it. References and pointers taken from
// the result stay good for the whole test program.
const Resources& saverResources() {
    static const win16::TaskImage image{nullptr, tivoranFiles(), {}};
    static const Resources resources(image);
    return resources;
}

// Turns a missing template into an exception, so the calling test fails with the id in the message
// instead of dereferencing null.
const DialogTemplate& dialog(int id) {
    const DialogTemplate* d = saverResources().dialog(MAKEINTRESOURCE(id));
    if (!d) throw std::runtime_error("no dialog " + std::to_string(id));
    return *d;
}

// Compares with EXPECT, not ASSERT, so one wrong control reports all its wrong fields at once. The
// expected text goes into the messages because it tells which control of the dialog differs.
void expectItem(const DialogItemTemplate& item, const DialogItemTemplate& expected) {
    EXPECT_EQ(item.text, expected.text);
    EXPECT_EQ(item.id, expected.id) << expected.text;
    EXPECT_EQ(item.className, expected.className) << expected.text;
    EXPECT_EQ(item.style, expected.style) << expected.text;
    EXPECT_EQ(item.x, expected.x) << expected.text;
    EXPECT_EQ(item.y, expected.y) << expected.text;
    EXPECT_EQ(item.cx, expected.cx) << expected.text;
    EXPECT_EQ(item.cy, expected.cy) << expected.text;
}

TEST(SaverResources, EveryDialogHasItsControls) {
    struct Case {
        int id;
        DWORD style;
        int cx, cy;
        const char* caption;
        std::size_t controls;
    };
    // Captions are bytes of the Windows character set, so the capital A umlaut is the single byte
    // C4. Styles are compared whole: the first two templates carry WS_VISIBLE, the three password
    // dialogs do not.
    const Case cases[] = {
        {2003, kDialogStyle | WS_VISIBLE, 184, 116, "Tivoran: Rav 3", 10},
        {150, kDialogStyle | WS_VISIBLE, 248, 188, "TIVORAN - Information", 12},
        {2001, kDialogStyle, 182, 84, "TIVORAN-Bildschirmschoner", 6},
        {2002, kDialogStyle, 174, 70, "TIVORAN-Bildschirmschoner", 3},
        {2000, kDialogStyle, 174, 78, "\xC4ndere Kennwort...", 8},
    };
    for (const Case& c : cases) {
        const DialogTemplate& d = dialog(c.id);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.style, c.style) << c.id;
        EXPECT_EQ(d.x, 8);
        EXPECT_EQ(d.y, 16);
        EXPECT_EQ(d.cx, c.cx) << c.id;
        EXPECT_EQ(d.cy, c.cy) << c.id;
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.pointSize, 8);
        EXPECT_EQ(d.faceName, "Arial");
        EXPECT_EQ(d.items.size(), c.controls) << c.id;
        // Comparing the masked value with kChild demands both bits. A plain non-zero test would
        // also pass a control that has WS_CHILD but not WS_VISIBLE.
        for (const DialogItemTemplate& item : d.items) EXPECT_EQ(item.style & kChild, kChild) << c.id << " " << item.text;
    }
}

TEST(SaverResources, ConfigurationDialogControls) {
    const DialogTemplate& d = dialog(2003);
    // The size is asserted, not just expected, because the lines below index into the items.
    ASSERT_EQ(d.items.size(), 10u);
    expectItem(d.items[0], {"&Zeitintervall:", -1, "STATIC", SS_LEFT | kChild, 4, 6, 70, 8});
    expectItem(d.items[1], {"", 101, "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | kChild, 76, 4, 16, 12});
    expectItem(d.items[3], {"&OK", 1, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | kChild, 112, 6, 68, 14});
    // The group box must enclose the two controls after it: it spans y 82 to 114 and x 4 to 180,
    // while the check box covers 96 to 106 and the button 94 to 108, ending at x 176.
    expectItem(d.items[7], {"Kennworteinstellungen", -1, "BUTTON", BS_GROUPBOX | kChild, 4, 82, 176, 32});
    expectItem(d.items[8], {"&Kennwortschutz", 108, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | kChild, 10, 96, 84, 10});
    expectItem(d.items[9], {"&Setze Kennwort...", 109, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | kChild, 104, 94, 72, 14});
    // Without ES_AUTOHSCROLL an edit control takes no more text than fits its width, here 16
    // units, so this missing style is what bounds the typed interval.
    EXPECT_EQ(d.items[1].style & ES_AUTOHSCROLL, 0u);
}

TEST(SaverResources, InformationBoxLayout) {
    const DialogTemplate& d = dialog(150);
    ASSERT_EQ(d.items.size(), 12u);
    // The title frame is centred: 43 + 162 = 205, which leaves 43 of the dialog's 248 units on the
    // right. A change of the dialog's width has to move it.
    expectItem(d.items[0], {"", -1, "STATIC", SS_BLACKFRAME | kChild, 43, 3, 162, 16});
    EXPECT_EQ(d.items[1].text, "TIVORAN");
    expectItem(d.items[4], {"", -1, "STATIC", SS_GRAYFRAME | kChild, 6, 44, 236, 118});
    // Pairs of y and height. The paragraphs stack without gaps, 46 + 26 = 72, 72 + 18 = 90 and so
    // on to 136 + 24 = 160, which stays inside the grey frame that ends at 44 + 118 = 162.
    const int paragraphs[][2] = {{46, 26}, {72, 18}, {90, 18}, {108, 18}, {126, 10}, {136, 24}};
    for (int i = 0; i < 6; ++i) {
        const DialogItemTemplate& p = d.items[5 + i];
        EXPECT_EQ(p.style, SS_LEFT | kChild);
        EXPECT_EQ(p.id, -1);
        EXPECT_EQ(p.x, 8);
        EXPECT_EQ(p.cx, 232);
        EXPECT_EQ(p.y, paragraphs[i][0]);
        EXPECT_EQ(p.cy, paragraphs[i][1]);
        // About 45 characters make a line, 8 units of height hold one.
        EXPECT_LE(p.text.size(), std::size_t(45 * (p.cy + 2) / 8)) << p.text;
    }
    expectItem(d.items[11], {"&OK", 1, "BUTTON", BS_DEFPUSHBUTTON | kChild, 104, 168, 40, 14});
}

TEST(SaverResources, PasswordDialogsControls) {
    const DialogTemplate& prompt = dialog(2001);
    expectItem(prompt.items[0], {"", 108, "STATIC", SS_ICON | kChild, 4, 4, 32, 32});
    // The literal is split after FC because a hex escape takes in all hex digits that follow, and
    // the b of the next word is one. Where a g follows, as earlier in the sentence, no split is
    // needed.
    expectItem(prompt.items[1], {"Der Bildschirmschoner, den Sie verwenden, verf\xFCgt \xFC" "ber einen Kennwortschutz.\n\n"
                                 "Geben Sie bitte das Kennwort ein.", -1, "STATIC", SS_LEFT | WS_GROUP | kChild, 38, 4, 140, 40});
    expectItem(prompt.items[3], {"", 107, "EDIT", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP | kChild, 68, 48, 80, 12});

    const DialogTemplate& wrong = dialog(2002);
    EXPECT_EQ(wrong.items[1].text, "Falsches Kennwort!\n\nPr\xFC" "fen Sie bitte das Kennwort und versuchen Sie es erneut.");
    expectItem(wrong.items[2], {"&OK", 1, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | kChild, 67, 52, 40, 14});

    const DialogTemplate& change = dialog(2000);
    const int ids[] = {100, 104, 101, 105, 102, 106, 1, 2};
    // Template order is also the tab order, and a label's mnemonic moves the focus to the control
    // after it. So label 102 at index 4 has to stay directly before its edit field 106 at index 5.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(change.items[i].id, ids[i]);
    expectItem(change.items[4], {"Kontroll&eingabe:", 102, "STATIC", SS_LEFT | WS_GROUP | kChild, 4, 32, 80, 8});
    expectItem(change.items[5], {"", 106, "EDIT", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP | kChild, 88, 30, 82, 12});
    expectItem(change.items[7], {"&Abbruch", 2, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | kChild, 90, 60, 40, 14});
}

TEST(SaverResources, StringTable) {
    const char* expected[] = {
        "PWProtected",
        "control.ini",
        "ScreenSaver",
        "Password",
        "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC" "berein.\n\nVersuchen Sie es erneut.",
        "\xC4ndere Kennwort...",
        "Das alte Kennwort stimmt nicht.\n\nPr\xFC" "fen Sie die Eingabe und versuchen Sie es erneut.",
        "Screen Saver.Tivoran Rav3",
    };
    // The expected texts are listed in id order, so id 1005 is compared with entry 5. A new string
    // needs both a new entry and a higher upper bound here.
    for (UINT id = 1000; id <= 1007; ++id) {
        const std::string* s = saverResources().string(id);
        ASSERT_TRUE(s) << id;
        EXPECT_EQ(*s, expected[id - 1000]);
    }
    // The id just past the table gives null, which also shows that the table has not grown
    // unnoticed at this end.
    EXPECT_FALSE(saverResources().string(1008));
}

TEST(ResourceApi, LoadStringCutsToTheBufferLessOne) {
    tivoran::test::PlatformRun platform;
    EXPECT_EQ(platform.run([] {
        const HINSTANCE program(0x1F0E);
        char buffer[40];
        EXPECT_EQ(LoadString(program, 1007, buffer, sizeof buffer), 25);
        EXPECT_STREQ(buffer, "Screen Saver.Tivoran Rav3");
        // A size of 7 leaves room for 6 characters and the closing zero, and the returned length
        // counts the characters without that zero.
        EXPECT_EQ(LoadString(program, 1007, buffer, 7), 6);
        EXPECT_STREQ(buffer, "Screen");
        EXPECT_EQ(LoadString(program, 1005, buffer, sizeof buffer), 18);
        EXPECT_STREQ(buffer, "\xC4ndere Kennwort...");
        // The buffer still holds the text of the call before, so the empty string below proves
        // that a missing id clears it and does not merely return 0.
        EXPECT_EQ(LoadString(program, 999, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        return 0;
    }), 0);
}

TEST(ResourceApi, AFailedLoadStringGivesAnEmptyText) {
    tivoran::test::PlatformRun platform;
    // Set before run, since the faults are part of the options the run starts with. String 1007
    // does exist, so the 0 below can come only from the fault.
    platform.options.faults = "LoadString";
    EXPECT_EQ(platform.run([] {
        char buffer[40] = "old";
        EXPECT_EQ(LoadString(HINSTANCE(0x1F0E), 1007, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        return 0;
    }), 0);
}

TEST(ResourceApi, IconsAndTheArrowCursor) {
    tivoran::test::PlatformRun platform;
    EXPECT_EQ(platform.run([] {
        const win16::Resources& r = win16::Platform::current().resources();
        HICON exclamation = LoadIcon(HINSTANCE{}, IDI_EXCLAMATION);
        // LoadIcon has to hand out the same handle as the resource lookup, because iconPicture
        // finds the picture from that handle.
        EXPECT_EQ(exclamation, r.iconHandle(HINSTANCE{}, IDI_EXCLAMATION));
        EXPECT_TRUE(r.iconPicture(exclamation));
        EXPECT_TRUE(LoadIcon(HINSTANCE(0x1F0E), MAKEINTRESOURCE(100)));
        EXPECT_FALSE(LoadIcon(HINSTANCE(0x1F0E), MAKEINTRESOURCE(7)));
        EXPECT_TRUE(LoadCursor(HINSTANCE{}, IDC_ARROW));
        EXPECT_FALSE(LoadCursor(HINSTANCE{}, IDC_WAIT));
        return 0;
    }), 0);
}

TEST(ResourceApi, FailedIconAndCursorLoadsGiveNull) {
    tivoran::test::PlatformRun platform;
    // Several calls are named in one string, separated by commas. The arrow cursor loads in the
    // test above, so its null here is the fault's doing.
    platform.options.faults = "LoadIcon,LoadCursor";
    EXPECT_EQ(platform.run([] {
        EXPECT_FALSE(LoadIcon(HINSTANCE{}, IDI_HAND));
        EXPECT_FALSE(LoadCursor(HINSTANCE{}, IDC_ARROW));
        return 0;
    }), 0);
}

TEST(SaverResources, ModuleDefinition) {
    const win16::ModuleDefinition& m = saverResources().module();
    EXPECT_EQ(m.name, "TIVORAN-SCRNSAVE");
    EXPECT_EQ(m.description, "SCRNSAVE :Tivoran Rav 3");
    const std::map<std::string, int> exports = {
        {"SCREENSAVERPROC", 1},   {"SCREENSAVERCONFIGUREDIALOG", 2}, {"ARROWCONTROLPROC", 3},
        {"DLGCHANGEPASSWORD", 4}, {"DLGGETPASSWORD", 5},             {"DLGINVALIDPASSWORD", 6},
        {"HELPMESSAGEFILTERHOOKFUNCTION", 7}, {"ABOUTDLGPROC", 8},
    };
    // Comparing whole maps catches an extra or missing export as well as a wrong ordinal, whatever
    // the order of the lines in the module definition.
    EXPECT_EQ(m.exports, exports);
}

TEST(SaverResources, IconsHaveStableHandlesAndPictures) {
    const Resources& r = saverResources();
    const HINSTANCE program(0x1F0E);
    HICON clock = r.iconHandle(program, MAKEINTRESOURCE(100));
    HICON hand = r.iconHandle(HINSTANCE{}, IDI_HAND);
    HICON exclamation = r.iconHandle(HINSTANCE{}, IDI_EXCLAMATION);
    ASSERT_TRUE(clock);
    ASSERT_TRUE(hand);
    ASSERT_TRUE(exclamation);
    EXPECT_TRUE(r.iconHandle(HINSTANCE{}, IDI_APPLICATION));
    EXPECT_FALSE(hand == exclamation);
    EXPECT_EQ(r.iconHandle(HINSTANCE{}, IDI_HAND), hand);
    // A name of '#' and decimal digits stands for the integer id, so both spellings must lead to
    // one handle.
    EXPECT_EQ(r.iconHandle(program, "#100"), clock);
    EXPECT_FALSE(r.iconHandle(program, MAKEINTRESOURCE(101)));
    EXPECT_FALSE(r.iconHandle(HINSTANCE{}, MAKEINTRESOURCE(100)));  // no stock icon 100
    EXPECT_FALSE(r.iconHandle(program, IDI_HAND));                  // the program has no such icon

    for (HICON icon : {clock, hand, exclamation}) {
        const win16::Picture* p = r.iconPicture(icon);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, 32);
        EXPECT_EQ(p->height, 32);
        EXPECT_EQ(p->pixels.size(), 32u * 32u);
    }
    // These are pointers, so the lookup by name and the one by handle must reach the same picture
    // object, not two equal ones.
    EXPECT_EQ(r.icon(HINSTANCE{}, IDI_HAND), r.iconPicture(hand));
    EXPECT_FALSE(r.iconPicture(HICON{}));
    EXPECT_FALSE(r.iconPicture(HICON(0xFFFF)));
    // The stop sign is red in its middle row, transparent in its corner.
    const win16::Picture* stop = r.iconPicture(hand);
    // Pixels are stored row by row, so index 16 * 32 + 4 = 516 is row 16, column 4. The top byte
    // is alpha: FF is opaque, and DC below it is the red part.
    EXPECT_EQ(stop->pixels[16 * 32 + 4], 0xFFDC0000u);
    // The shift leaves the alpha alone, so the colour bits of a transparent pixel may be anything.
    EXPECT_EQ(stop->pixels[0] >> 24, 0u);
}

TEST(SaverResources, DialogsByNameAndMissingOnes) {
    // Compares addresses: the name '#2003' must find the very template that the integer id finds.
    EXPECT_EQ(saverResources().dialog("#2003"), &dialog(2003));
    EXPECT_FALSE(saverResources().dialog(MAKEINTRESOURCE(2004)));
    EXPECT_FALSE(saverResources().dialog("CONFIG"));
    // A '#' without digits is no id and must give null, not template 0.
    EXPECT_FALSE(saverResources().dialog("#"));
}

TEST(ResourceScript, ReadsTheDialect) {
    const char* text =
        "// a comment\n"
        "STRINGTABLE { 1 \"a\\tb\\\\c\\\"d\" 2, \"\xC3\xA4\" }\n"
        "7 DIALOG -3, 4, 0x10, 20 FONT 10, \"Courier\"\n"
        "CAPTION \"Cap\"   STYLE 0x80000000L | WS_CAPTION\n"
        "BEGIN\n"
        "  CONTROL \"x\", 65535, \"cpArrow\", 5 | WS_CHILD, 1, 2, 3, 4 // the arrow\n"
        "END\n";
    win16::ResourceScript script = win16::parseResourceScript(text, "t.rc");
    EXPECT_EQ(script.strings.at(1), "a\tb\\c\"d");
    // The script is UTF-8 and the strings are in the Windows character set, so the two bytes C3 A4
    // become the one byte E4.
    EXPECT_EQ(script.strings.at(2), "\xE4");
    const DialogTemplate& d = script.dialogs.at(7);
    EXPECT_EQ(d.x, -3);
    EXPECT_EQ(d.cx, 16);
    // The number 0x80000000 is WS_POPUP. The style is exactly what STYLE gives: the FONT statement
    // does not add DS_SETFONT.
    EXPECT_EQ(d.style, DWORD(WS_POPUP | WS_CAPTION));
    EXPECT_EQ(d.caption, "Cap");
    EXPECT_EQ(d.pointSize, 10);
    EXPECT_EQ(d.faceName, "Courier");
    ASSERT_EQ(d.items.size(), 1u);
    // No style bits are added to a CONTROL either, so WS_VISIBLE is absent here. The id 65535 is
    // kept as written and is not turned into the -1 that the saver's static controls carry.
    expectItem(d.items[0], {"x", 65535, "cpArrow", 5 | WS_CHILD, 1, 2, 3, 4});
}

TEST(ResourceScript, AMalformedScriptNamesItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n1, \"a\"\n1, \"b\"\nEND\n", "bad.rc:4: string 1 is defined twice"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", "bad.rc:2: unknown style 'WS_NOSUCH'"},
        {"STRINGTABLE\nBEGIN\n1, \"open\nEND\n", "bad.rc:3: string without its closing quote"},
        {"STRINGTABLE\nBEGIN\n1, \"a\"\n", "bad.rc:4: END missing at the end of the file"},
        {"\n\nSTRINGTABLE BEGIN 1, \"\xC4\x80\" END", "bad.rc:3: string holds a character outside the Windows character set"},
        {"STRINGTABLE BEGIN\n 1, \"\\q\" END", "bad.rc:2: unknown escape in a string (\\n \\t \\\" \\\\ are known)"},
        {"1 DIALOG 0, 0, 10\nBEGIN END", "bad.rc:2: expected ',', found 'BEGIN'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n CONTROL \"a\", 1, \"STATIC\", 0, 1, 2, 3\nEND", "bad.rc:4: expected ',', found 'END'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n PUSHBUTTON \"a\"\nEND", "bad.rc:3: expected CONTROL or END, found 'PUSHBUTTON'"},
        {"1 MENU\n", "bad.rc:1: expected ICON or DIALOG, found 'MENU'"},
        {"0 ICON \"x.png\"", "bad.rc:1: 0 is out of range for a resource id"},
        {"#include <windows.h>", "bad.rc:1: unexpected '#'"},
        {"1 ICON \"a.png\"\n1 ICON \"b.png\"", "bad.rc:2: icon 1 is defined twice"},
    };
    for (const Case& c : cases) {
        try {
            win16::parseResourceScript(c.text, "bad.rc");
            // Reached only when the parser returns normally, so an accepted malformed script fails
            // the test and prints its text.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const win16::RunStopped& stop) {
            EXPECT_EQ(stop.status, 2);
            EXPECT_EQ(stop.message, c.message);
        }
    }
}

TEST(ResourceScript, AMalformedModuleDefinitionNamesItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"NAME X\nSTACKSIZE 8192\n", "bad.def:2: unknown statement 'STACKSIZE'"},
        {"EXPORTS\n  PROC\n", "bad.def:2: an export is written 'NAME @ordinal'"},
        {"EXPORTS\n  A @1\n  B @1\n", "bad.def:3: ordinal 1 is given twice"},
        {"DESCRIPTION unquoted\n", "bad.def:1: DESCRIPTION needs a quoted text"},
    };
    for (const Case& c : cases) {
        try {
            win16::parseModuleDefinition(c.text, "bad.def");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const win16::RunStopped& stop) {
            EXPECT_EQ(stop.status, 2);
            EXPECT_EQ(stop.message, c.message);
        }
    }
}

TEST(ResourceScript, AnIconMustComeWithTheProgramAndBeAPicture) {
    const std::string script = "STRINGTABLE BEGIN 1, \"x\" END\n100 ICON \"clock.png\"\n";
    // The array has a picture's file name but not the contents of a PNG, so the lookup succeeds
    // and the failure has to come from reading it.
    const unsigned char notPng[] = "GIF89a";
    // The entry refers to the bytes of script through a pointer and a length, so script must stay
    // alive and unchanged while the image is in use.
    const win16::EmbeddedFile withoutPicture[] = {{"app.rc", (const unsigned char*)script.data(), script.size()}};
    const win16::EmbeddedFile withBadPicture[] = {
        {"app.rc", (const unsigned char*)script.data(), script.size()},
        {"clock.png", notPng, sizeof notPng},
    };
    try {
        Resources r(win16::TaskImage{nullptr, withoutPicture, {}});
        ADD_FAILURE();
    } catch (const win16::RunStopped& stop) {
        EXPECT_EQ(stop.message, "app.rc:2: no file 'clock.png' comes with the program");
    }
    try {
        Resources r(win16::TaskImage{nullptr, withBadPicture, {}});
        ADD_FAILURE();
    } catch (const win16::RunStopped& stop) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the wording of the reason open.
        EXPECT_EQ(stop.message.rfind("app.rc:2: clock.png: ", 0), 0u) << stop.message;
    }
}

TEST(ResourceScript, AProgramWithoutResourcesHasNone) {
    // The braces matter: with round brackets after TaskImage this line would declare a function
    // instead of an object.
    Resources r(win16::TaskImage{});
    EXPECT_FALSE(r.string(1000));
    EXPECT_FALSE(r.dialog(MAKEINTRESOURCE(2003)));
    EXPECT_TRUE(r.module().name.empty());
    EXPECT_TRUE(r.iconHandle(HINSTANCE{}, IDI_EXCLAMATION)) << "the stock icons are the platform's";
}

}  // namespace
