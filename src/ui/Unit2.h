#pragma once
// The settings window: edits the bar's bindings and the look of its buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "bindings/key_list.h"
#include "platform/window_shell.h"
#include "settings/bar_settings.h"
#include "ui/file_dialog.h"
#include "ui/key_list_box.h"
#include "widgets/number_box.h"

namespace kavo {

class TForm2;

// What the settings window edits and whom it tells: given by the bar that opens it.
struct SettingsOwner {
  // The key list in use, edited in place by Add, Delete, Up and Down (a program's own set may
  // have taken the place of another since the window opened); null once the bar has closed.
  std::function<KeyList*()> keys;
  // The buttons' look, shown at each showing.
  std::function<ButtonLook()> look;
  // Applay: the look and the edited list make the bar's buttons, and the key file is saved.
  std::function<void(const ButtonLook&)> apply;
  // The window closed: the user goes back to the program the bar types into.
  std::function<void()> closed;
  // The bar's window: what the window manager says of frames, and where the bar stands while
  // it is shown, which the window opens beside rather than over.
  platform::WindowShell* shell = nullptr;
  std::function<std::optional<QRect>()> barPlace;
  // The folder of the buttons' pictures beside the key file in use, and the news that a picture
  // there was chosen or removed.
  std::function<QString()> picturesFolder;
  std::function<void()> picturesChanged;
  // The path of the key file in use: the set the window edits, and the one Applay writes.
  std::function<QString()> keyFile;
  // The window made for the bar, told to it.
  std::function<void(TForm2*)> made;
};

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(SettingsOwner owner, QWidget* parent = nullptr);
  ~TForm2() override;

  // The key names the choosers offer, in order.
  static const std::vector<QString>& KeyNames();

  // The button look, in the "Button" group at the top.
  QGroupBox* GroupBox1 = nullptr;     // the group
  QLabel* Label1 = nullptr;           // "Width"
  QLabel* Label2 = nullptr;           // "Height"
  QLabel* Label3 = nullptr;           // "Corner"
  TNumberBox* SpinBw = nullptr;       // button width
  TNumberBox* SpinBh = nullptr;       // button height
  TNumberBox* SpinBc = nullptr;       // corner radius
  QLabel* Label4 = nullptr;           // "Horizontal Gap"
  QLabel* Label5 = nullptr;           // "Vertical Gap"
  TNumberBox* SpinBgh = nullptr;      // horizontal gap between buttons
  TNumberBox* SpinBgv = nullptr;      // vertical gap between buttons
  QCheckBox* ShadowCheck = nullptr;   // whether the button area casts a shadow
  QCheckBox* PictureCheck = nullptr;  // whether buttons show their pictures

  // The bindings, below the group.
  QWidget* Layout1 = nullptr;            // holds the two parts below
  QWidget* Layout2 = nullptr;            // the new binding's controls
  QLineEdit* Edit1 = nullptr;            // the new binding's caption
  QPushButton* AddBtn = nullptr;         // adds the new binding to the list
  QPushButton* PictureBtn = nullptr;     // its menu chooses or removes the selected line's picture
  QAction* ChoosePictureItem = nullptr;  // "Choose...": a file copied into the pictures folder
  QAction* RemovePictureItem = nullptr;  // "Remove": the line's picture file deleted
  QComboBox* ComboBox1 = nullptr;        // its first key
  QComboBox* ComboBox2 = nullptr;        // its second key, or none
  QComboBox* ComboBox3 = nullptr;        // its third key, or none
  QComboBox* ModeBox = nullptr;          // how it sends its keys: Tap, Latch, Toggle, Repeat
  QWidget* Layout3 = nullptr;            // the list and its buttons
  TKeyListBox* ListBox1 = nullptr;       // the key list, a line's fields separated by tabs
  QPushButton* ApplyBtn = nullptr;       // rebuilds the bar and saves the key file ("Applay")
  QPushButton* DelBtn = nullptr;         // deletes the selected line
  QPushButton* UpBtn = nullptr;          // moves the selected line up
  QPushButton* DownBtn = nullptr;        // moves the selected line down
  // Below the buttons: which set the list is (its file), and which file Applay wrote.
  QLabel* SetLabel = nullptr;

  // Handlers: showing fills the controls from the bar; the buttons edit the key list in place.
  void FormShow();
  void AddBtnClick();
  void DelBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void ApplyBtnClick();
  void ChoosePictureClick();
  void RemovePictureClick();

  // Shows the bar's key list anew: each line's fields joined by tabs.
  void RefillList();

  // The list's selected entry, -1 when none: an entry can be current without being selected.
  int SelectedIndex() const;

  // The controls stand on this page, at the design's positions; the window scrolls it where
  // the screen is too small for it.
  QWidget* Content() const { return content_; }
  // The design's window, with a line for SetLabel below its buttons.
  static constexpr QSize kDesignSize{308, 429};
  // Rows the key choosers' opened lists show at once.
  static constexpr int kChooserRows = 16;

  // Placed before the window reaches the screen at its first showing.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitTexts();
  // SetLabel names the key file in use and the one Applay wrote last, whole paths in its
  // tooltip.
  void ShowSetFile();
  // The caption of the selected line; empty when none is selected or it has none.
  QString SelectedCaption() const;
  // Which of the picture menu's items can act on the selected line.
  void EnablePictureItems();
  void PlaceFirstTime();
  SettingsOwner owner_;
  QString written_;  // the key file Applay wrote while the window was open
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  bool placed_ = false;
  TFileDialog pictureDialog_{TFileDialog::Kind::Open};
};

// The settings window, while it exists (made when the menu first asks for it).
extern TForm2* Form2;

}  // namespace kavo
