# What the Wayland tests run and drive: sway, with the session lock it has since 1.8, and its
# tools. Sourced by scripts/setup.sh and scripts/wayland_root.sh.
wayland_packages=(sway swaybg swayidle grim wtype wlrctl swaylock wev)
wayland_sway_version=1.8
