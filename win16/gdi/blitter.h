// BitBlt, StretchBlt and PatBlt on device contexts: maps both areas to the screen, takes the
// destination's brush as the pattern and hands the pixels to the span painter, the block
// transfer or the stretch transfer.
#pragma once

#include "win16/gdi/device_context.h"

namespace win16 {

class Gdi;

class Blitter {
public:
    explicit Blitter(Gdi& gdi) : gdi_(gdi) {}

    // An area of zero or negative width or height changes nothing. False when the operation
    // needs a source and `source` is null.
    bool bitBlt(DeviceContext& dest, const Rect& to, DeviceContext* source, Point from, DWORD rop);
    bool stretchBlt(DeviceContext& dest, const Rect& to, DeviceContext* source, const Rect& from,
                    DWORD rop);
    // False for an operation that needs a source.
    bool patBlt(DeviceContext& dest, const Rect& to, DWORD rop);

private:
    Gdi& gdi_;
};

}  // namespace win16
