// The C run-time's pseudo-random generator, kept per task so that a run can be repeated.
#include "win16/crt.h"
#include "win16/kernel/kernel.h"

int crt::rand() {
    win16::ApiCall call("rand");
    return call.result(win16::Platform::current().kernel().nextRandom());
}

void crt::srand(unsigned seed) {
    win16::ApiCall call("srand", seed);
    win16::Platform::current().kernel().seedRandom(seed);
}
