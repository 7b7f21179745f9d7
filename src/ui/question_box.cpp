/*
 * Asks Yes/No questions and shows notices, through a test sink when one is set or else through a
 * modal QMessageBox above the active window. Afterwards, focus goes back to the target when the
 * box was asked for from the bar, which is the case when no window was active. A single sink
 * serves both functions, and Tell discards its answer.
 */
#include "ui/question_box.h"

#include <QApplication>
#include <QMessageBox>

namespace kavo {
namespace {

std::function<bool(const QString&)>& Sink() {
  static std::function<bool(const QString&)> sink;
  return sink;
}

std::function<void()>& FocusReturn() {
  static std::function<void()> back;
  return back;
}

}  // namespace

bool AskYesNo(const QString& text) {
  QWidget* const owner = QApplication::activeWindow();
  bool yes = false;
  if (Sink()) {
    yes = Sink()(text);
  } else {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kavo"), text,
                    QMessageBox::Yes | QMessageBox::No);
    // With No as the default, pressing Enter never agrees to an overwrite.
    box.setDefaultButton(QMessageBox::No);
    yes = ExecAbove(box, owner) == QMessageBox::Yes;
  }
  ReturnFocusAfterBox(owner);
  return yes;
}

void Tell(const QString& text) {
  QWidget* const owner = QApplication::activeWindow();
  if (Sink()) {
    Sink()(text);
  } else {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kavo"), text, QMessageBox::Ok);
    ExecAbove(box, owner);
  }
  ReturnFocusAfterBox(owner);
}

int ExecAbove(QMessageBox& box, QWidget* owner) {
  if (owner) {
    // The flags are passed along because setParent without them resets the window flags, which
    // would turn the box into a child widget inside owner.
    box.setParent(owner, box.windowFlags());  // a dialog of that window, kept above it
  } else {
    box.setWindowFlag(Qt::WindowStaysOnTopHint);  // not under the bar
  }
  return box.exec();
}

void ReturnFocusAfterBox(QWidget* owner) {
  // Only acts when there was no owner and a way to return focus has been set.
  if (!owner && FocusReturn()) FocusReturn()();
}

void SetFocusReturn(std::function<void()> back) {
  FocusReturn() = std::move(back);
}

void SetQuestionSink(std::function<bool(const QString&)> sink) {
  Sink() = std::move(sink);
}

}  // namespace kavo
