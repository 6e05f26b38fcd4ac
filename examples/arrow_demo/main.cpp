// The arrow demo's executable: the platform's start-up code runs ArrowDemoMain with the demo's
// resources and the procedures its module definition exports.
#include "controls/arrow_control.h"
#include "examples/arrow_demo/arrow_demo.h"

namespace {

const win16::ProgramProcedure ArrowDemoProcedures[] = {
    WIN16_PROCEDURE(ARROWCONTROLPROC),
    WIN16_PROCEDURE(ARROWDEMODIALOG),
};

}  // namespace

int main(int argc, char** argv) {
    win16::RunTask(argc, argv, {ArrowDemoMain, arrowDemoFiles(), ArrowDemoProcedures});
}
