// The executable: the platform's start-up code runs SaverMain with the saver's resources and
// procedures.
#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "shell/startup.h"
#include "win16/platform.h"

int main(int argc, char** argv) {
    win16::RunTask(argc, argv, {SaverMain, tivoranFiles(), tivoranProcedures()});
}
