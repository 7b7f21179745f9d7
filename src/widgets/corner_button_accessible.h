#pragma once
// What assistive tools (screen readers, switch access) see of a bar button: its caption as its
// name, what it sends as its description, pressed while it holds its keys, and a Press action
// that clicks it as the pointer does.

#include <QAccessibleWidget>

namespace kavo {

class TCornerButton;

class TCornerButtonAccessible : public QAccessibleWidget {
 public:
  explicit TCornerButtonAccessible(TCornerButton* button);

  QString text(QAccessible::Text kind) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& action) override;
  QStringList keyBindingsForAction(const QString& action) const override;

  // The toolkit asks this for every bar button; installed once, by the first button made.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

 private:
  TCornerButton* Button() const;
};

}  // namespace kavo
