// A process that saves profile keys over and over until it is killed, for the tests that kill
// writers in the middle of a save:
//   tivoran-profile-writer FILE VALUE SECTION KEY [SECTION KEY...]
// It writes one byte on stdout when it starts, so the test can time its kill from there.
#include <unistd.h>

#include "win16/windows.h"

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 == 0) return 2;
    if (::write(1, "!", 1) != 1) return 2;
    for (;;)
        for (int i = 3; i + 1 < argc; i += 2) WritePrivateProfileString(argv[i], argv[i + 1], argv[2], argv[1]);
}
