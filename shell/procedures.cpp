// The saver's exported callbacks, one entry each, in the order of their entry ordinals.
#include "shell/procedures.h"

#include "clock/clock_window.h"
#include "clock/config_dialog.h"
#include "controls/arrow_control.h"
#include "password/change_password.h"
#include "password/wake_prompt.h"
#include "shell/startup.h"

// Hands over the saver's callbacks as a span on a fixed table. The table is static because the
// span only points at its entries, which must outlive the call; as a plain local it would be gone
// on return.
std::span<const win16::ProgramProcedure> tivoranProcedures() {
    static const win16::ProgramProcedure procedures[] = {
        WIN16_PROCEDURE(SCREENSAVERPROC),   WIN16_PROCEDURE(SCREENSAVERCONFIGUREDIALOG),
        WIN16_PROCEDURE(ARROWCONTROLPROC),  WIN16_PROCEDURE(DLGCHANGEPASSWORD),
        WIN16_PROCEDURE(DLGGETPASSWORD),    WIN16_PROCEDURE(DLGINVALIDPASSWORD),
        WIN16_PROCEDURE(HELPMESSAGEFILTERHOOKFUNCTION), WIN16_PROCEDURE(ABOUTDLGPROC),
    };
    return procedures;
}
