
/* exported init */
function init() {
    return new TestHand();
}
