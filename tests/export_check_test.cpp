// The loader's check of a program's exports: a program whose module definition exports a name
// that is none of its procedures does not start, and one line names what is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16/platform.h"
#include "win16/display/headless/script.h"
#include "win16/runtime/session.h"

namespace {

// Runs small programs through runSession, each with its own list of procedures, and compares the
// exit status, the text on stderr and whether the entry function was reached. The two procedures
// do nothing; only their names and addresses matter to the check.
LRESULT CALLBACK FIRSTPROC(HWND, UINT, WPARAM, LPARAM) { return 0; }
BOOL CALLBACK SECONDPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Global because the entry is a plain function with no other way to report back; each case resets
// it.
bool entered = false;
WORD checkedEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) {
    entered = true;
    // Differs from 2, the status of a refused start, so the status alone tells the two apart.
    return 7;
}

// Listed out of order on purpose of the ordinals: the messages expected below name @1 before @2
// and @3.
const char kDefinition[] =
    "NAME CHECKED\n"
    "EXPORTS\n"
    "    SECONDPROC @2\n"
    "    FIRSTPROC  @1\n"
    "    THIRDPROC  @3\n";

struct ExportCase {
    const char* name;
    std::vector<win16::ProgramProcedure> procedures;
    bool withDefinition;
    int status;
    const char* errors;
};

TEST(ExportCheck, EveryExportedNameMustBeAProcedureOfTheProgram) {
    const win16::ProgramProcedure first = WIN16_PROCEDURE(FIRSTPROC), second = WIN16_PROCEDURE(SECONDPROC);
    // THIRDPROC with the address of FIRSTPROC still passes, as the name is what is looked up; the
    // same name with a null address counts as missing.
    const win16::ProgramProcedure third{"THIRDPROC", (FARPROC)FIRSTPROC}, unnamed{"THIRDPROC", nullptr};
    const ExportCase cases[] = {
        {"all three", {first, second, third}, true, 7, ""},
        {"more than exported", {third, first, WIN16_PROCEDURE(checkedEntry), second}, true, 7, ""},
        {"one missing", {first, second}, true, 2,
         "win16: the module CHECKED exports THIRDPROC (@3), which is not a procedure of the program\n"},
        {"a null address", {first, second, unnamed}, true, 2,
         "win16: the module CHECKED exports THIRDPROC (@3), which is not a procedure of the program\n"},
        {"two missing", {second}, true, 2,
         "win16: the module CHECKED exports FIRSTPROC (@1) and THIRDPROC (@3), which are not procedures of the "
         "program\n"},
        {"none at all", {}, true, 2,
         "win16: the module CHECKED exports FIRSTPROC (@1), SECONDPROC (@2) and THIRDPROC (@3), which are not "
         "procedures of the program\n"},
        {"no module definition", {}, false, 7, ""},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The size leaves out the terminating null of the string literal.
        const win16::EmbeddedFile definition{"checked.def", reinterpret_cast<const unsigned char*>(kDefinition),
                                             sizeof kDefinition - 1};
        // A count of 0 hides the definition, so there are no exports to resolve and even an empty
        // procedure list starts.
        win16::TaskImage image{checkedEntry, {&definition, c.withDefinition ? 1u : 0u}, c.procedures};
        win16::SessionOptions options;
        options.headless = true;
        // An empty script, as the headless screen is the one that takes a script.
        options.script = win16::Script{};
        entered = false;
        ::testing::internal::CaptureStderr();
        int status = win16::runSession(options, image, "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.errors);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(entered, c.status == 7) << "the entry function runs only when the exports resolve";
    }
}

}  // namespace
