/*
 * Sends errors raised by handlers to standard error and to a modal box, or to a sink that tests
 * install in place of the box. The sink is one function-local static, shared by Show and
 * SetErrorBoxSink. Startup errors use the same path, with a caption and text of their own that
 * include the faulting address.
 */
#include "ui/error_guard.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "base/errors.h"
#include "base/text_codec.h"
#include "platform/system.h"
#include "ui/question_box.h"

namespace kavo {
namespace {

std::function<void(const QString&, const QString&)>& Sink() {
  static std::function<void(const QString&, const QString&)> sink;
  return sink;
}

void Show(const QString& caption, const QString& text) {
  // The active window is read before any box opens, since the box then becomes active. It serves
  // as the box's owner and decides whether focus returns to the target.
  QWidget* const owner = QApplication::activeWindow();
  if (Sink()) {
    Sink()(caption, text);
  } else {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    ExecAbove(box, owner);
  }
  // This runs after the sink as well, so tests see the same focus behaviour.
  ReturnFocusAfterBox(owner);
}

// The error on standard error as well, in the user's language, for a terminal the bar was
// started from (the box's text is Japanese in every locale).
void PrintError(const KavoError& error) {
  std::fprintf(stderr, "%s: %s\n", ToUtf8(platform::ExecutableFileName()).c_str(),
               ConsoleText(error, ToUtf8(platform::SystemDefaultLocaleName())).c_str());
}

void ShowStartupErrorBox(const char* kind, const std::string& message, const void* address) {
  // The address is written in hex with two digits per pointer byte, zero-padded and upper-cased:
  // on a 64-bit build, 0x1a2b becomes "0000000000001A2B".
  QString text =
      QStringLiteral("%1 がモジュール %2 の %3 で発生しました。\n")
          .arg(
              QString::fromLatin1(kind), QString::fromStdU16String(platform::ExecutableFileName()),
              QStringLiteral("%1")
                  .arg(reinterpret_cast<quintptr>(address), sizeof(void*) * 2, 16, QLatin1Char('0'))
                  .toUpper());
  QString body = QString::fromStdString(message);
  // A message that already ends in a period keeps it as it is; any other gets one added.
  if (!body.endsWith(QLatin1Char('.'))) body += QLatin1Char('.');
  text += body + QLatin1Char('\n');
  Show(QStringLiteral("アプリケーションエラー"), text);
}

}  // namespace

void SetErrorBoxSink(std::function<void(const QString&, const QString&)> sink) {
  Sink() = std::move(sink);
}

void ShowErrorBox(const QString& text) {
  Show(QStringLiteral("エラー"), text);
}

// Only KavoError is caught here; the box shows ErrorBoxText's form of the error, and standard
// error gets the console form.
void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const KavoError& error) {
    PrintError(error);
    ShowErrorBox(QString::fromStdString(ErrorBoxText(error)));
  }
}

// Same as RunGuarded, but without any box.
bool RunGuardedOnConsole(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const KavoError& error) {
    PrintError(error);
    return false;
  }
}

void ShowStartupError(const KavoError& error, const void* address) {
  PrintError(error);
  ShowStartupErrorBox(error.Kind(), error.Message(), address);
}

}  // namespace kavo
