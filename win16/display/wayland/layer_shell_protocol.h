// The layer-shell protocol's generated header names an argument `namespace`, which C++ reserves.
#pragma once

#include <wayland-client.h>

#define namespace surface_namespace
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
