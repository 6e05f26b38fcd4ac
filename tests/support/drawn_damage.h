// A present's damage as drawing that no server could repeat: every rectangle goes as pixels.
#pragma once

#include "win16/display/screen_damage.h"

namespace tivoran::test {

inline win16::ScreenDamage drawnDamage(const win16::Region& area) {
    win16::ScreenDamage damage;
    for (const win16::Rect& r : area.rects()) damage.drawn(r);
    return damage;
}

}  // namespace tivoran::test
