
/* exported init */
function init() {
    return new KavoService();
}
