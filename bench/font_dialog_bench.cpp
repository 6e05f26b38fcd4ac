// BM_FontDialogOpen: the Font dialog from ChooseFont's call to its first paint, with the
// installed faces listed, on the machine's fonts. A timer, which comes only once nothing else
// (painting included) is due, closes the dialog again.
#include <benchmark/benchmark.h>

#include <cstring>

#include "resources/resource_files.h"
#include "shell/procedures.h"
#include "win16/display/desktop_picture.h"
#include "win16/display/headless/headless_display.h"
#include "win16/task/platform.h"

namespace {

WORD noEntry(HINSTANCE, HINSTANCE, LPSTR, UINT) { return 0; }

int facesListed = 0;

UINT CALLBACK closeWhenPainted(HWND, UINT, UINT id, DWORD) {
    KillTimer(HWND{}, id);
    facesListed = int(SendDlgItemMessage(GetActiveWindow(), 0x470, CB_GETCOUNT, 0, 0));
    PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    return 0;
}

void BM_FontDialogOpen(benchmark::State& state) {
    // No input comes: time goes from one timer to the next.
    win16::HeadlessDisplay display(640, 480, win16::makeDesktop(640, 480, win16::BuiltInDesktop{}), 0);
    win16::TaskImage image{noEntry, tivoranFiles(), tivoranProcedures()};
    win16::Platform platform(image, display, win16::PlatformOptions{std::filesystem::temp_directory_path()});
    LOGFONT lf{};
    lf.lfHeight = -32;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
    cf.nFontType = SCREEN_FONTTYPE;
    for (auto _ : state) {
        SetTimer(HWND{}, 0, 1, closeWhenPainted);
        benchmark::DoNotOptimize(ChooseFont(&cf));
    }
    state.counters["faces"] = facesListed;
}

}  // namespace

BENCHMARK(BM_FontDialogOpen)->Unit(benchmark::kMillisecond);
