// ChooseFont: the common Font dialog. Until it is built, the dialog reports that the user
// chose nothing, so the caller's font stays as it was.
#include "win16/runtime/trace.h"

using namespace win16;

BOOL WINAPI ChooseFont(CHOOSEFONT* choose) {
    ApiCall call("ChooseFont", (void*)choose);
    return call.result(BOOL(FALSE));
}
