// Who may drive the bar through this extension. A caller is the bar when its process runs one
// of the bar's executables, by the kernel's link to the file it was started from (a copy
// elsewhere, or a file replaced since, is not the bar), and once it shows a window with the
// bar's application id, which any program may take and so proves nothing alone.

// Whether the process runs one of the executables; false for a process that is gone.
function runsOneOf(pid, executables) {
    try {
        return executables.includes(GLib.file_read_link(`/proc/${pid}/exe`));
    } catch (e) {
        return false;
    }
}

// Whether a window ({pid, appId}) is one the process shows as the bar.
function showsAsBar(window, pid, appId) {
    return window.pid === pid && window.appId === appId;
}

// Of the callers waiting ({pid, ...}, each running a bar's executable), the first whose process
// shows a window of the bar among windows ([{pid, appId}]); null while none does.
function firstShowingBar(waiting, windows, appId) {
    return waiting.find(w => windows.some(window => showsAsBar(window, w.pid, appId))) ?? null;
}

// What becomes of a caller now: 'bar', 'wait' (for its window to show) or 'refuse'.
function admissionOf(pid, executables, windows, appId) {
    if (!runsOneOf(pid, executables))
        return 'refuse';
    return firstShowingBar([{pid}], windows, appId) ? 'bar' : 'wait';
}

