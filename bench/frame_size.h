// The screens the benchmarks measure: W wide at 16:9, named by their width alone.
#pragma once

namespace bench {

inline int frameHeight(int width) { return width * 9 / 16; }

}  // namespace bench
