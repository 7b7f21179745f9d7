/*
 * Gets a path either from the test answer or from a real QFileDialog, then keeps it, made
 * absolute, in FileName so that the next Execute starts from it.
 */
#include "ui/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kavo {
namespace {

// A single answer, shared by every dialog of either kind.
TFileDialog::Answer& DialogAnswer() {
  static TFileDialog::Answer answer;
  return answer;
}

}  // namespace

void TFileDialog::SetAnswer(Answer answer) {
  DialogAnswer() = std::move(answer);
}

bool TFileDialog::Execute(QWidget* owner, const QString& folder) {
  std::optional<QString> chosen;
  if (DialogAnswer()) {
    chosen = DialogAnswer()(kind_, FileName, folder);
  } else {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!NameFilters.isEmpty()) dialog.setNameFilters(NameFilters);
    // folder is used only until a path has been chosen; after that, selecting the last file opens
    // its folder.
    if (FileName.isEmpty()) {
      dialog.setDirectory(folder);
    } else {
      dialog.selectFile(FileName);
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      chosen = dialog.selectedFiles().first();
    }
  }
  // A cancel or an empty answer leaves FileName as it was.
  if (!chosen || chosen->isEmpty()) return false;
  // A relative answer is resolved against the current working directory.
  FileName = QFileInfo(*chosen).absoluteFilePath();
  return true;
}

}  // namespace kavo
