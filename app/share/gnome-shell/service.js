// What the bar needs of the shell, on the session bus, for the bar's process alone: the windows
// with their titles and application ids, the focused one and its changes, activation, typing
// keysyms through a virtual keyboard of the shell's own, keeping the bar above the others on
// every workspace, and, while the bar holds a key for a stroke, when the stroke's buttons go
// down and all come up. GNOME lets no ordinary program do any of it.
//
// The shell loads this body, after admission.js (who may call), wrapped in a head and a tail
// that suit its version: ES modules from 45 on, the older imports before
// (extension-head-*.js, extension-tail-*.js).

const BUS_NAME = 'org.kavo.Shell';
const OBJECT_PATH = '/org/kavo/Shell';
const INTERFACE = 'org.kavo.Shell1';
// 2: WatchButtons and the Buttons signal.
const VERSION = 2;
// The application id the bar's windows carry; only a process showing one may call.
const BAR_APP_ID = 'org.kavo.kavo';
// The executables this extension serves: any program can name itself the bar, only the bar can
// run from where the bar was installed.
const BAR_EXECUTABLES = [@KAVO_BAR_EXECUTABLES@];
// How long a call from a process without a window may wait for the bar's window to show.
const WAIT_FOR_WINDOW_MS = 60000;
// The window types that a user works in; menus, tooltips, panels and the desktop are not.
const LISTED_TYPES = [
    Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG,
    Meta.WindowType.UTILITY,
];

const SERVICE_XML = `<node>
  <interface name="${INTERFACE}">
    <method name="Hello">
      <arg type="u" direction="out" name="version"/>
    </method>
    <method name="Watch">
      <arg type="a(tssubiiii)" direction="out" name="windows"/>
    </method>
    <method name="Activate">
      <arg type="t" direction="in" name="id"/>
      <arg type="u" direction="in" name="timeout_ms"/>
      <arg type="b" direction="out" name="focused"/>
    </method>
    <method name="Type">
      <arg type="a(ub)" direction="in" name="keys"/>
    </method>
    <method name="KeepBar">
      <arg type="s" direction="in" name="title"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
    </method>
    <method name="WatchButtons">
      <arg type="b" direction="in" name="on"/>
    </method>
    <signal name="Changed">
      <arg type="a(tssubiiii)" name="windows"/>
    </signal>
    <signal name="Buttons">
      <arg type="b" name="down"/>
    </signal>
  </interface>
</node>`;

// The seat's devices: newer shells reach the backend through the stage's context, older ones
// through Clutter's default.
function defaultSeat() {
    const backend = global.stage.context?.get_backend?.() ?? Clutter.get_default_backend();
    return backend.get_default_seat();
}

// The pointer's buttons, as the seat's state has them. The shell hands the seat's events to
// windows before a filter of the stage could see them (measured on 43), so the state is
// looked at while a stroke is awaited, often enough that no stroke is too short to be seen.
const BUTTON_MASKS = Clutter.ModifierType.BUTTON1_MASK | Clutter.ModifierType.BUTTON2_MASK |
    Clutter.ModifierType.BUTTON3_MASK | Clutter.ModifierType.BUTTON4_MASK |
    Clutter.ModifierType.BUTTON5_MASK;
const BUTTON_LOOK_MS = 15;

function listed(window) {
    return !window.is_override_redirect() && LISTED_TYPES.includes(window.get_window_type());
}

function allWindows() {
    return global.get_window_actors().map(actor => actor.meta_window).filter(listed);
}

function describe(window) {
    const rect = window.get_frame_rect();
    return [
        window.get_id(), window.get_title() ?? '', window.get_wm_class() ?? '',
        Math.max(window.get_pid(), 0), global.display.focus_window === window,
        rect.x, rect.y, rect.width, rect.height,
    ];
}

// The windows as admission.js weighs them.
function processWindows(windows) {
    return windows.map(window => ({pid: window.get_pid(), appId: window.get_wm_class()}));
}

function windowList() {
    return new GLib.Variant('(a(tssubiiii))', [allWindows().map(describe)]);
}

class KavoService {
    enable() {
        this._bar = null; // {name, pid, watchId}: the bar's connection once it showed its window
        this._waiting = []; // Watch calls of processes whose window has not shown yet
        this._barWindow = null;
        this._down = new Map(); // keysyms down for the bar, and how often
        this._changedSource = 0;
        this._buttonLook = 0; // the timer that looks at the buttons while the bar awaits a stroke
        this._buttonsDown = false;
        this._windowSignals = new Map();
        this._lastFocus = global.display.focus_window;
        this._keyboard = defaultSeat().create_virtual_device(
            Clutter.InputDeviceType.KEYBOARD_DEVICE);

        this._object = Gio.DBusExportedObject.wrapJSObject(SERVICE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);

        this._displaySignals = [
            global.display.connect('window-created', (display, window) => {
                this._track(window);
                this._windowsChanged();
            }),
            global.display.connect('notify::focus-window', () => {
                this._keepFocusFromBar();
                this._windowsChanged();
            }),
            // A drag of the bar by the user (the bar asks the shell to move it) puts it where the
            // drag ends: the bar is kept there from then on, not moved back to the place it
            // asked for before; nor is it while the drag goes on.
            global.display.connect('grab-op-begin', (display, window) => {
                if (this._isKeptBar(window))
                    this._barWindow.dragged = true;
            }),
            global.display.connect('grab-op-end', (display, window) => {
                if (!this._isKeptBar(window))
                    return;
                const rect = window.get_frame_rect();
                this._barWindow = {title: this._barWindow.title, x: rect.x, y: rect.y};
            }),
        ];
        allWindows().forEach(window => this._track(window));
    }

    disable() {
        this._forgetBar();
        this._watchButtons(false);
        for (const waiting of this._waiting) {
            GLib.source_remove(waiting.timeoutId);
            waiting.invocation.return_dbus_error('org.kavo.Shell.Error.Disabled',
                'The extension was turned off.');
        }
        this._waiting = [];
        if (this._changedSource)
            GLib.source_remove(this._changedSource);
        this._displaySignals.forEach(id => global.display.disconnect(id));
        for (const [window, ids] of this._windowSignals)
            ids.forEach(id => window.disconnect(id));
        this._windowSignals.clear();
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
        this._object = null;
        this._keyboard = null;
    }

    HelloAsync(params, invocation) {
        invocation.return_value(new GLib.Variant('(u)', [VERSION]));
    }

    // The first call of the bar: answered with the windows once the caller shows the bar's
    // window, which proves it the bar; the Changed signal goes to it alone from then on.
    WatchAsync(params, invocation) {
        const sender = invocation.get_sender();
        if (this._bar && this._bar.name === sender) {
            invocation.return_value(windowList());
            return;
        }
        if (this._bar) {
            this._refuse(invocation);
            return;
        }
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]),
            new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, null, (bus, result) => {
                let pid;
                try {
                    [pid] = bus.call_finish(result).deepUnpack();
                } catch (e) {
                    invocation.return_gerror(e);
                    return;
                }
                const windows = processWindows(allWindows());
                if (admissionOf(pid, BAR_EXECUTABLES, windows, BAR_APP_ID) === 'refuse') {
                    this._refuse(invocation);
                    return;
                }
                const waiting = {invocation, sender, pid, timeoutId: 0};
                waiting.timeoutId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, WAIT_FOR_WINDOW_MS,
                    () => {
                        this._waiting = this._waiting.filter(w => w !== waiting);
                        this._refuse(invocation);
                        return GLib.SOURCE_REMOVE;
                    });
                this._waiting.push(waiting);
                this._admitWaiting();
            });
    }

    // Answers once the window has the focus, or when it has not after timeout_ms.
    ActivateAsync([id, timeoutMs], invocation) {
        if (!this._fromBar(invocation))
            return;
        const window = allWindows().find(w => w.get_id() === id);
        const answer = focused => invocation.return_value(new GLib.Variant('(b)', [focused]));
        if (!window) {
            answer(false);
            return;
        }
        Main.activateWindow(window);
        if (global.display.focus_window === window) {
            answer(true);
            return;
        }
        let signalId = 0, timeoutId = 0;
        const done = focused => {
            global.display.disconnect(signalId);
            GLib.source_remove(timeoutId);
            answer(focused);
        };
        signalId = global.display.connect('notify::focus-window', () => {
            if (global.display.focus_window === window)
                done(true);
        });
        timeoutId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, Math.max(timeoutMs, 1), () => {
            timeoutId = 0;
            global.display.disconnect(signalId);
            answer(false);
            return GLib.SOURCE_REMOVE;
        });
    }

    TypeAsync([keys], invocation) {
        if (!this._fromBar(invocation))
            return;
        for (const [keysym, pressed] of keys)
            this._key(keysym, pressed);
        invocation.return_value(null);
    }

    // The bar's window (the caller's, with this title) stays above the others, on every
    // workspace, at this place; the bar moves itself through here.
    KeepBarAsync([title, x, y], invocation) {
        if (!this._fromBar(invocation))
            return;
        this._barWindow = {title, x, y};
        allWindows().forEach(window => this._keepBar(window));
        invocation.return_value(null);
    }

    // While the bar holds a key for a stroke: the stroke's start and end.
    WatchButtonsAsync([on], invocation) {
        if (!this._fromBar(invocation))
            return;
        this._watchButtons(on);
        invocation.return_value(null);
    }

    _watchButtons(on) {
        if (on && !this._buttonLook) {
            this._buttonsDown = this._pointerButtonsDown();
            this._buttonLook = GLib.timeout_add(GLib.PRIORITY_HIGH, BUTTON_LOOK_MS, () => {
                this._lookAtButtons();
                return GLib.SOURCE_CONTINUE;
            });
        } else if (!on && this._buttonLook) {
            GLib.source_remove(this._buttonLook);
            this._buttonLook = 0;
        }
    }

    _pointerButtonsDown() {
        const [, , mods] = global.get_pointer();
        return (mods & BUTTON_MASKS) !== 0;
    }

    // Told as the first button goes down and as the last comes up.
    _lookAtButtons() {
        const down = this._pointerButtonsDown();
        if (down === this._buttonsDown || !this._bar)
            return;
        this._buttonsDown = down;
        Gio.DBus.session.emit_signal(this._bar.name, OBJECT_PATH, INTERFACE, 'Buttons',
            new GLib.Variant('(b)', [down]));
    }

    _key(keysym, pressed) {
        const count = this._down.get(keysym) ?? 0;
        if (!pressed && count === 0)
            return;
        this._down.set(keysym, pressed ? count + 1 : count - 1);
        if (this._down.get(keysym) === 0)
            this._down.delete(keysym);
        this._keyboard.notify_keyval(GLib.get_monotonic_time(), keysym,
            pressed ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    }

    _refuse(invocation) {
        invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
            'Only the bar may call this, once its window shows.');
    }

    _fromBar(invocation) {
        if (this._bar && this._bar.name === invocation.get_sender())
            return true;
        this._refuse(invocation);
        return false;
    }

    _isBarWindow(window, pid) {
        return showsAsBar(processWindows([window])[0], pid, BAR_APP_ID);
    }

    // A waiting caller whose window has shown becomes the bar.
    _admitWaiting() {
        if (this._bar)
            return;
        const admitted = firstShowingBar(this._waiting, processWindows(allWindows()), BAR_APP_ID);
        if (!admitted)
            return;
        this._waiting = this._waiting.filter(w => w !== admitted);
        GLib.source_remove(admitted.timeoutId);
        this._bar = {name: admitted.sender, pid: admitted.pid, watchId: 0};
        this._bar.watchId = Gio.bus_watch_name_on_connection(Gio.DBus.session, admitted.sender,
            Gio.BusNameWatcherFlags.NONE, null, () => this._forgetBar());
        admitted.invocation.return_value(windowList());
        for (const other of this._waiting) {
            GLib.source_remove(other.timeoutId);
            this._refuse(other.invocation);
        }
        this._waiting = [];
    }

    // The bar's connection closed: whatever it held down comes up, and another bar may come.
    _forgetBar() {
        if (!this._bar)
            return;
        for (const [keysym, count] of this._down) {
            for (let i = 0; i < count; i++) {
                this._keyboard.notify_keyval(GLib.get_monotonic_time(), keysym,
                    Clutter.KeyState.RELEASED);
            }
        }
        this._down.clear();
        this._watchButtons(false);
        Gio.bus_unwatch_name(this._bar.watchId);
        this._bar = null;
        this._barWindow = null;
    }

    _isKeptBar(window) {
        return Boolean(window && this._bar && this._barWindow &&
            this._isBarWindow(window, this._bar.pid) &&
            window.get_title() === this._barWindow.title);
    }

    // The bar's window takes the keyboard by the user's click (or key) alone. Its toolkit also
    // asks the shell to activate it whenever the focus moves within it, which the shell grants
    // a moment later: after the bar gave the target the keyboard for its keys, that would take
    // it back, and the user's next letters would go to the bar. Outside the handling of the
    // user's input, the window that had the keyboard gets it back.
    _keepFocusFromBar() {
        const focused = global.display.focus_window;
        const previous = this._lastFocus;
        this._lastFocus = focused;
        if (!this._isKeptBar(focused) || global.display.get_current_time() !== 0 || !previous ||
            previous === focused || !allWindows().includes(previous))
            return;
        this._lastFocus = previous;
        Main.activateWindow(previous);
    }

    _keepBar(window) {
        const bar = this._barWindow;
        if (!this._isKeptBar(window) || bar.dragged)
            return;
        if (!window.is_above())
            window.make_above();
        if (!window.is_on_all_workspaces())
            window.stick();
        const rect = window.get_frame_rect();
        if (rect.x !== bar.x || rect.y !== bar.y)
            window.move_frame(false, bar.x, bar.y);
    }

    _track(window) {
        if (this._windowSignals.has(window))
            return;
        // A window of the bar is known by its title: it may come before the bar asks, and take
        // its title after it shows. Moves alone (a drag) leave it where they put it.
        const renamed = () => {
            this._keepBar(window);
            this._windowsChanged();
        };
        const changed = () => this._windowsChanged();
        this._windowSignals.set(window, [
            window.connect('notify::title', renamed),
            window.connect('notify::wm-class', renamed),
            // The shell places a window as it first shows it, over any place asked before.
            window.connect('shown', renamed),
            window.connect('position-changed', changed),
            window.connect('size-changed', changed),
            window.connect('unmanaged', () => {
                this._windowSignals.get(window).forEach(id => window.disconnect(id));
                this._windowSignals.delete(window);
                this._windowsChanged();
            }),
        ]);
        this._keepBar(window);
    }

    // Changes that come together (a window's title and the focus, say) go to the bar as one.
    _windowsChanged() {
        this._admitWaiting();
        if (!this._bar || this._changedSource)
            return;
        this._changedSource = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._changedSource = 0;
            if (this._bar) {
                Gio.DBus.session.emit_signal(this._bar.name, OBJECT_PATH, INTERFACE, 'Changed',
                    windowList());
            }
            return GLib.SOURCE_REMOVE;
        });
    }
}
