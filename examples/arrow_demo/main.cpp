// The arrow demo's executable: the platform's start-up code runs ArrowDemoMain with the demo's
// resources.
#include "examples/arrow_demo/arrow_demo.h"

int main(int argc, char** argv) { return win16::RunTask(argc, argv, {ArrowDemoMain, arrowDemoFiles()}); }
