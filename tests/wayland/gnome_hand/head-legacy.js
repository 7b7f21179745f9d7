// GNOME Shell 43 and 44: the shell's older imports.
const {Clutter, Gio, GLib, Meta, Shell} = imports.gi;
const Main = imports.ui.main;

