/*
 * Answers assistive tools about a TCornerButton by reading the button's current state on every
 * question: its name, its description, whether it is pressed, and a single press action. Factory
 * gives the toolkit one of these for each TCornerButton it asks about, and null for any other
 * object, which leaves those objects to other factories.
 */
#include "widgets/corner_button_accessible.h"

#include "widgets/corner_button.h"

namespace kavo {

TCornerButtonAccessible::TCornerButtonAccessible(TCornerButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

TCornerButton* TCornerButtonAccessible::Button() const {
  return static_cast<TCornerButton*>(widget());
}

QString TCornerButtonAccessible::text(QAccessible::Text kind) const {
  switch (kind) {
    case QAccessible::Name: {
      const QString name = widget()->accessibleName();
      // An accessible name set on the widget takes the place of the caption.
      return name.isEmpty() ? Button()->text() : name;
    }
    case QAccessible::Description:
      // For example, Keys "Ctrl+Z" with a letGo text T reads as "Ctrl+Z. T".
      return Button()->LetGo().isEmpty()
                 ? Button()->Keys
                 : Button()->Keys + QStringLiteral(". ") + Button()->LetGo();
    default:
      return QAccessibleWidget::text(kind);
  }
}

QAccessible::State TCornerButtonAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.pressed = Button()->isDown() || Button()->Held();
  return state;
}

QStringList TCornerButtonAccessible::actionNames() const {
  return {pressAction()};
}

void TCornerButtonAccessible::doAction(const QString& action) {
  // A disabled button ignores the action. click() emits the same signals as a pointer click.
  if (action == pressAction() && Button()->isEnabled()) Button()->click();
}

QStringList TCornerButtonAccessible::keyBindingsForAction(const QString&) const {
  return {};  // a bar button takes no keys: it sends them
}

QAccessibleInterface* TCornerButtonAccessible::Factory(const QString&, QObject* object) {
  auto* button = qobject_cast<TCornerButton*>(object);
  return button ? new TCornerButtonAccessible(button) : nullptr;
}

}  // namespace kavo
