// Who may drive the bar through the GNOME Shell extension (app/share/gnome-shell/admission.js),
// with real processes: the bar, a renamed copy of it, an impostor showing the bar's application
// id, a process that is gone, the bar whose file was replaced since it started.
//
//   gjs admission_test.js ADMISSION_JS

const {GLib} = imports.gi;
const System = imports.system;

const [, source] = GLib.file_get_contents(ARGV[0]);
const {admissionOf, firstShowingBar} = new Function('GLib',
    `${new TextDecoder().decode(source)}\nreturn {admissionOf, firstShowingBar};`)(GLib);

const APP_ID = 'org.kavo.kavo';
const folder = GLib.dir_make_tmp('kavo-admission-XXXXXX');
const bar = `${folder}/kavo`;
const sleep = GLib.find_program_in_path('sleep');
const copy = (from, to) => GLib.spawn_command_line_sync(`cp ${from} ${to}`);
copy(sleep, bar);
copy(sleep, `${folder}/kavo-renamed`);
copy(sleep, `${folder}/replaced`);

const started = [];
function start(program) {
    const [, pid] = GLib.spawn_async(null, [program, '60'], null,
        GLib.SpawnFlags.DO_NOT_REAP_CHILD, null);
    started.push(pid);
    return pid;
}
const running = start(bar);
const renamed = start(`${folder}/kavo-renamed`);
const impostor = start(sleep);
const replaced = start(`${folder}/replaced`);
GLib.spawn_command_line_sync(`cp ${sleep} ${folder}/replaced.new`);
GLib.spawn_command_line_sync(`mv ${folder}/replaced.new ${folder}/replaced`);
// A shell's own pid, printed as it ends: a process that is gone.
const [, out] = GLib.spawn_command_line_sync('sh -c "echo $$"');
const gone = Number(new TextDecoder().decode(out).trim());

const executables = [bar, `${folder}/replaced`];
const cases = [
    ['the bar, its window shown', running, [{pid: running, appId: APP_ID}], 'bar'],
    ['the bar, its window not yet shown', running, [{pid: running, appId: 'other'}], 'wait'],
    ['a renamed copy of the bar', renamed, [{pid: renamed, appId: APP_ID}], 'refuse'],
    ['an impostor with the application id', impostor, [{pid: impostor, appId: APP_ID}], 'refuse'],
    ['a process that is gone', gone, [{pid: gone, appId: APP_ID}], 'refuse'],
    ['the bar whose file was replaced', replaced, [{pid: replaced, appId: APP_ID}], 'refuse'],
];
let failed = 0;
for (const [name, pid, windows, expected] of cases) {
    const got = admissionOf(pid, executables, windows, APP_ID);
    if (got !== expected) {
        printerr(`${name}: ${got}, expected ${expected}`);
        failed++;
    }
}
// Of several waiting, the first whose window shows is the bar.
const waiting = [{pid: renamed}, {pid: running}];
if (firstShowingBar(waiting, [{pid: running, appId: APP_ID}], APP_ID)?.pid !== running) {
    printerr('the waiting caller whose window showed was not the one admitted');
    failed++;
}
if (firstShowingBar(waiting, [], APP_ID) !== null) {
    printerr('a caller was admitted without a window');
    failed++;
}

for (const pid of started)
    GLib.spawn_command_line_sync(`kill ${pid}`);
GLib.spawn_command_line_sync(`rm -rf ${folder}`);
print(failed ? `${failed} failed` : `${cases.length + 2} cases passed`);
System.exit(failed ? 1 : 0);
