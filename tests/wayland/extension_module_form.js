// Loads the ES-modules form of the bar's GNOME Shell extension (GNOME Shell 45 and later) the way
// such a shell does, outside any shell: the shell's own modules are stood in for by stubs, and
// gi:// modules come from the installed mutter. Checks that the form parses, links and offers a
// default class of the shell's Extension with enable and disable, which the tests' shell (43)
// cannot check.
//
//   gjs -m extension_module_form.js EXTENSION_JS WORK_FOLDER

import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

const [extensionPath, folder] = ARGV;

function write(name, text) {
    const path = GLib.build_filenamev([folder, name]);
    GLib.file_set_contents(path, text);
    return Gio.File.new_for_path(path).get_uri();
}

function fail(message) {
    printerr(message);
    System.exit(1);
}

const stubs = {
    'resource:///org/gnome/shell/extensions/extension.js': write('extension-stub.js',
        'export class Extension { constructor(metadata) { this.metadata = metadata; } }\n'),
    'resource:///org/gnome/shell/ui/main.js': write('main-stub.js',
        'export function activateWindow() {}\n'),
};
let [, bytes] = GLib.file_get_contents(extensionPath);
let text = new TextDecoder().decode(bytes);
for (const [specifier, uri] of Object.entries(stubs)) {
    if (!text.includes(`'${specifier}'`))
        fail(`the form does not import ${specifier}`);
    text = text.replaceAll(`'${specifier}'`, `'${uri}'`);
}
const {Extension} = await import(stubs['resource:///org/gnome/shell/extensions/extension.js']);
const module = await import(write('extension.js', text));
const ExtensionClass = module.default;
if (typeof ExtensionClass !== 'function' || !(ExtensionClass.prototype instanceof Extension))
    fail('the default export is not a class of the shell\'s Extension');
const extension = new ExtensionClass({uuid: 'kavo@kavo.org'});
for (const method of ['enable', 'disable']) {
    if (typeof extension[method] !== 'function')
        fail(`the extension has no ${method}()`);
}
print('the modules form loads');
