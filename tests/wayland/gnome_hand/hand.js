// For the end-to-end tests on a headless GNOME Shell: what a user's hand and eyes do, on the
// session bus (org.kavo.TestHand): the overview put away, a pointer that moves and presses, keys
// typed as from a keyboard, the windows as the shell sees them, a window brought forward or
// closed, and a screenshot. The body of both forms of the extension: the build puts the imports
// of the shell it runs on before it (head-*.js) and the entry point after it (tail-*.js).

const HAND_XML = `<node>
  <interface name="org.kavo.TestHand1">
    <method name="HideOverview"/>
    <method name="Move"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Button"><arg type="u" direction="in"/><arg type="b" direction="in"/><arg type="x" direction="out"/></method>
    <method name="Key"><arg type="u" direction="in"/><arg type="b" direction="in"/></method>
    <method name="Windows"><arg type="s" direction="out"/></method>
    <method name="Activate"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
    <method name="Close"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
    <method name="Screenshot"><arg type="s" direction="in"/></method>
  </interface>
</node>`;

function windows() {
    return global.get_window_actors().map(actor => actor.meta_window)
        .filter(w => w.get_window_type() === Meta.WindowType.NORMAL);
}

function byTitle(title) {
    return windows().find(w => w.get_title() === title);
}

function now() {
    return GLib.get_monotonic_time();
}

class TestHand {
    enable() {
        // GNOME Shell 48 reaches the backend through the stage's context; 43 and 44 have only
        // the older call.
        const backend = global.stage.context?.get_backend?.() ?? Clutter.get_default_backend();
        const seat = backend.get_default_seat();
        this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._object = Gio.DBusExportedObject.wrapJSObject(HAND_XML, this);
        this._object.export(Gio.DBus.session, '/org/kavo/TestHand');
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.kavo.TestHand',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
    }

    // The shell shows the overview once its start-up is complete: put away after that.
    HideOverviewAsync(params, invocation) {
        if (Main.layoutManager._startingUp) {
            const id = Main.layoutManager.connect('startup-complete', () => {
                Main.layoutManager.disconnect(id);
                GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
                    this.HideOverviewAsync(params, invocation);
                    return GLib.SOURCE_REMOVE;
                });
            });
            return;
        }
        if (!Main.overview.visible) {
            invocation.return_value(null);
            return;
        }
        const id = Main.overview.connect('hidden', () => {
            Main.overview.disconnect(id);
            invocation.return_value(null);
        });
        Main.overview.hide();
    }

    Move(x, y) {
        this._pointer.notify_absolute_motion(now(), x, y);
    }

    // When it went, in the monotonic clock's microseconds.
    Button(button, pressed) {
        const at = now();
        this._pointer.notify_button(at, button,
            pressed ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
        return at;
    }

    Key(keysym, pressed) {
        this._keyboard.notify_keyval(now(), keysym,
            pressed ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    }

    // As JSON, which the tests read more easily than a variant's text.
    Windows() {
        return JSON.stringify(windows().map(w => {
            const rect = w.get_frame_rect();
            return {
                title: w.get_title() ?? '', appId: w.get_wm_class() ?? '',
                focused: global.display.focus_window === w, above: w.is_above(),
                sticky: w.is_on_all_workspaces(),
                x: rect.x, y: rect.y, width: rect.width, height: rect.height,
            };
        }));
    }

    Activate(title) {
        const window = byTitle(title);
        if (window)
            Main.activateWindow(window);
        return window !== undefined;
    }

    Close(title) {
        const window = byTitle(title);
        if (window)
            window.delete(global.get_current_time());
        return window !== undefined;
    }

    ScreenshotAsync([path], invocation) {
        const stream = Gio.File.new_for_path(path).replace(null, false,
            Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot(false, stream, (shooter, result) => {
            try {
                shooter.screenshot_finish(result);
                stream.close(null);
                invocation.return_value(null);
            } catch (e) {
                invocation.return_gerror(e);
            }
        });
    }
}
