
export default class KavoExtension extends Extension {
    enable() {
        this._service = new KavoService();
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
