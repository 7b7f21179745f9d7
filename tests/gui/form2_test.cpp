// The settings window and the bar's menu commands, on the offscreen platform.

#include "ui/Unit2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include "bar_fixture.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "test_support.h"
#include "ui/Unit1.h"
#include "ui/error_guard.h"
#include "ui/question_box.h"

namespace kavo {
namespace {

using test::U16;
using Lines = std::vector<std::u16string>;

// The bytes of a file the bar writes new: its lines end as the system's text files do.
std::string NewFile(std::string lines) {
  if (!platform::kSystemLinesEndInCrLf) return lines;
  std::string crlf;
  // Each '\n' becomes "\r\n" and every other byte is copied, so "A\nB\n" turns into "A\r\nB\r\n";
  // where system text files end lines in '\n' alone, the bytes are returned untouched.
  for (const char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}
using namespace std::string_literals;

// Builds on the bar fixture and replaces the file dialog with a stub for every test here: each
// request is logged in asked_, and each answer is taken from answers_ in order.
class SettingsTest : public test::BarFixture {
 protected:
  void SetUp() override {
    BarFixture::SetUp();
    // The stub logs "open " or "save " plus the path the dialog would start at, then takes the
    // front of answers_. An empty string, or a queue already used up, gives no answer, which the
    // key-file tests treat as a cancelled dialog.
    TFileDialog::SetAnswer([this](TFileDialog::Kind kind, const QString& initial, const QString&) {
      asked_.push_back((kind == TFileDialog::Kind::Open ? "open " : "save ") +
                       initial.toStdString());
      std::optional<QString> answer;
      if (!answers_.empty()) {
        if (!answers_.front().empty()) answer = QString::fromStdString(answers_.front());
        answers_.erase(answers_.begin());
      }
      return answer;
    });
  }
  // The stub captures this fixture, so it is cleared after teardown to keep a later dialog from
  // calling into a test that is gone.
  void TearDown() override {
    BarFixture::TearDown();
    TFileDialog::SetAnswer(nullptr);
  }
  // Ignores the first argument and returns the text as it is, so the tests compare boxes_ with the
  // bare message text.
  QString BoxEntry(const QString&, const QString& text) const override { return text; }
  // A key file is written only for a non-empty argument; Start() alone leaves the bar's default
  // list (Undo, Cut, Copy, Past in the Apply and Save As tests). The bar must exist first because
  // the settings window is made under the owner it provides.
  void Start(std::string_view keyFile = "") {
    if (!keyFile.empty()) Write("KavoKey.txt", keyFile);
    form1_ = StartBar();
    form2_ = std::make_unique<TForm2>(form1_->SettingsWindowOwner());
  }
  // Reads each row through ListBox1's own Text(i), so the strings are the list's tab-separated
  // form of a key line, not the line as written in the file.
  QStringList Entries() const {
    QStringList entries;
    for (int i = 0; i < form2_->ListBox1->count(); ++i) entries << form2_->ListBox1->Text(i);
    return entries;
  }

  // Declared before form2_, so members are destroyed in reverse order and the settings window goes
  // before the bar; tests that rebuild reset them in the same order.
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm2> form2_;
  // asked_ collects every dialog request; answers_ is the queue of replies that the dialog stub
  // consumes.
  std::vector<std::string> asked_, answers_;
};

// The ini file asks for a width of 150 and a gap of -3, yet the boxes show 100 and 0: they keep
// values within 0 to 100, as the number-box test shows. Corner 7 passes unchanged, and Shadow=0
// clears the check box.
TEST_F(SettingsTest, ShowingListsTheBindingsAndTheLookOfTheBar) {
  test::WriteBytes(dir_.Native("Kavo.ini"),
                   "[Icon]\r\nWidth=150\r\nHGap=-3\r\nCorner=7\r\nShadow=0\r\n");
  Start("Undo,Ctrl,Z\r\n\"a,b\",Ctrl,Z\r\nHelp\r\n");
  form2_->show();
  // The quoted caption "a,b" is listed without its quotes, and a line with no key fields lists its
  // caption alone.
  EXPECT_EQ(Entries(), (QStringList{"Undo\tCtrl\tZ", "a,b\tCtrl\tZ", "Help"}));
  EXPECT_EQ(form2_->ListBox1->currentRow(), -1);
  EXPECT_EQ(form2_->SpinBw->Value(), 100);
  EXPECT_EQ(form2_->SpinBgh->Value(), 0);
  EXPECT_EQ(form2_->SpinBc->Value(), 7);
  EXPECT_FALSE(form2_->ShadowCheck->isChecked());
  EXPECT_TRUE(form2_->PictureCheck->isChecked());

  // First showing: centred on the desktop.
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // Worked on the frame, title bar included: x is (desktop width - frame width) / 2, and y the
  // same with the heights.
  EXPECT_EQ(form2_->frameGeometry().topLeft(),
            QPoint((desktop.width() - form2_->frameGeometry().width()) / 2,
                   (desktop.height() - form2_->frameGeometry().height()) / 2));

  // A selection made while the window is open must survive a second show(), which proves that
  // show() refills only a window that was hidden.
  form2_->ListBox1->setCurrentRow(1);
  form2_->show();  // already open: nothing is refilled
  EXPECT_EQ(form2_->ListBox1->currentRow(), 1);
  form2_->close();
  EXPECT_FALSE(form2_->isVisible());
  form2_->show();  // shown again: listed once, nothing selected
  EXPECT_EQ(Entries().size(), 3);
  EXPECT_EQ(form2_->ListBox1->currentRow(), -1);
}

// A picture chosen for the selected line is copied beside the key file, named after the line's
// caption, and shows on its button at once; the key file stays as it was. Remove deletes it.
TEST_F(SettingsTest, APictureChosenForALineIsCopiedBesideTheKeyFileAndShowsAtOnce) {
  // The caption "Zoom/In" becomes the file name Zoom_In.svg below: the '/' turns into '_' and the
  // chosen file's ".SVG" ending is written in lower case.
  const std::string keys = "Undo,Ctrl,Z\r\nZoom/In,Ctrl,plus\r\n";
  Start(keys);
  form2_->show();
  std::vector<std::string> told;
  SetQuestionSink([&](const QString& text) {
    told.push_back(text.toStdString());
    return false;
  });
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" "
      "height=\"4\"/></svg>";
  std::filesystem::create_directories(dir_.Native("mine"));
  test::WriteBytes(dir_.Native("mine/zoom.SVG"), svg);
  // A .png that holds text is rejected by its content, not its name, and the rejection must come
  // before the icons folder is made.
  test::WriteBytes(dir_.Native("mine/zoom.png"), "not a picture");
  // The enabled state of the two items is checked only after popup(), because the menu sets it as
  // it opens; hide() closes it again for the next check.
  const auto menuOffers = [&](bool choose, bool remove) {
    form2_->PictureBtn->menu()->popup(QPoint(0, 0));  // the menu says what it can do as it opens
    EXPECT_EQ(form2_->ChoosePictureItem->isEnabled(), choose);
    EXPECT_EQ(form2_->RemovePictureItem->isEnabled(), remove);
    form2_->PictureBtn->menu()->hide();
  };
  menuOffers(false, false);  // no line selected

  form2_->ListBox1->setCurrentRow(1);
  // With a line selected that has no picture yet, only Choose is offered.
  menuOffers(true, false);
  answers_ = {dir_.Native("mine/zoom.png")};
  form2_->ChoosePictureItem->trigger();
  // The sink answers false; the refusal comes as a question through the sink, not as an entry in
  // boxes_.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("zoom.png is not a picture the bar can show"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.Native("icons")));

  answers_ = {dir_.Native("mine/zoom.SVG")};
  form2_->ChoosePictureItem->trigger();
  // The copy must match the chosen file byte for byte, and the button shows the picture at once,
  // with no Apply.
  EXPECT_EQ(test::ReadBytes(dir_.Native("icons/Zoom_In.svg")), svg);
  EXPECT_NE(form1_->Buttons()[1]->Picture, nullptr);
  menuOffers(true, true);
  EXPECT_EQ(test::ReadBytes(dir_.Native("KavoKey.txt")), keys);

  form2_->RemovePictureItem->trigger();
  EXPECT_FALSE(std::filesystem::exists(dir_.Native("icons/Zoom_In.svg")));
  EXPECT_EQ(form1_->Buttons()[1]->Picture, nullptr);
  EXPECT_NE(form1_->Buttons()[0]->Picture, nullptr) << "the default's own picture stays";
  // Neither the refusal nor the removal added an error box.
  EXPECT_TRUE(boxes_.empty());

  // Where the folder cannot be made, the user is told why, and nothing else changes.
  ASSERT_TRUE(std::filesystem::remove(dir_.Native("icons")));  // left empty
  // A plain file named icons makes creating the folder fail, which takes the error path of Choose.
  test::WriteBytes(dir_.Native("icons"), "a file in the folder's place");
  answers_ = {dir_.Native("mine/zoom.SVG")};
  form2_->ChoosePictureItem->trigger();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("icons"), std::string::npos) << boxes_[0];
  EXPECT_EQ(form1_->Buttons()[1]->Picture, nullptr);
  // The sink captures the local vector told, so it is cleared before that vector goes out of
  // scope.
  SetQuestionSink(nullptr);
}

// Every control a user can reach has a name for assistive tools: its own text, its label's, or
// one given where no label stands beside it.
TEST_F(SettingsTest, EveryControlHasANameForAssistiveTools) {
  Start();
  form2_->show();
  int named = 0;
  for (QWidget* control : form2_->findChildren<QWidget*>()) {
    // Only controls that can take the focus and are visible within the window count as reachable;
    // scroll areas and their bars are left out.
    if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(form2_.get())) continue;
    if (control->inherits("QScrollArea") || control->inherits("QScrollBar")) continue;
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(described, nullptr);
    // The class name and position are printed so an unnamed control can be found in the window.
    EXPECT_FALSE(described->text(QAccessible::Name).isEmpty())
        << control->metaObject()->className() << " " << control->geometry().x() << ","
        << control->geometry().y();
    ++named;
  }
  // Requiring more than ten named controls keeps the loop from passing when it finds almost
  // nothing to check.
  EXPECT_GT(named, 10);
  // The gap box has no label beside it, so its editor needs a name of its own; this checks the
  // name given.
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(form2_->SpinBgh->Editor())->text(QAccessible::Name),
      "Horizontal Gap");
}

TEST_F(SettingsTest, KeyChoosersOfferTheNamesInOrder) {
  Start();
  // The design's 72, then the keys without a character of their own.
  EXPECT_EQ(form2_->ComboBox1->count(), 72 + 29);
  EXPECT_EQ(form2_->ComboBox2->count(), 73 + 29);
  EXPECT_EQ(form2_->ComboBox3->itemText(0), "");
  const std::pair<int, const char*> samples[] = {
      {0, "Ctrl"},    {3, "Enter"}, {4, "F1"},          {15, "F12"}, {16, "Insert"},
      {21, "Right"},  {22, "A"},    {47, "Z"},          {48, "-"},   {52, "\\"},
      {64, ","},      {70, "\\"},   {71, "_"},          {72, "Esc"}, {74, "Space"},
      {77, "PageUp"}, {86, "Num0"}, {100, "NumDecimal"}};
  // Each sample is checked in both choosers with the shift of one, e.g. "Esc" at 72 in the first
  // and at 73 in the second.
  for (const auto& [index, name] : samples) {
    EXPECT_EQ(form2_->ComboBox1->itemText(index), name) << index;
    EXPECT_EQ(form2_->ComboBox2->itemText(index + 1), name) << index;
  }
  // The first chooser starts on Ctrl, which the Add tests rely on when they leave its index at 0.
  EXPECT_EQ(form2_->ComboBox1->currentText(), "Ctrl");
  EXPECT_EQ(form2_->Edit1->placeholderText(), "Caption");
  // The button text is compared exactly as the window shows it.
  EXPECT_EQ(form2_->ApplyBtn->text(), "Applay");

  // With a pen: a long list whose names are whole, and typing a name's first letters finds it.
  QComboBox* box = form2_->ComboBox2;
  EXPECT_EQ(box->maxVisibleItems(), TForm2::kChooserRows);
  // The popup list must fit its longest name, "NumDecimal", plus 8 pixels, so no name in it is
  // cut.
  EXPECT_GE(box->view()->minimumWidth(),
            box->view()->fontMetrics().horizontalAdvance("NumDecimal") + 8);
  const std::pair<const char*, const char*> typed[] = {
      {"Del", "Delete"}, {"pageD", "PageDown"}, {"F1", "F1"}, {"Sp", "Space"}};
  // "pageD" in lower case still reaches "PageDown", so the match by first letters ignores case.
  for (const auto& [letters, name] : typed) {
    box->setCurrentIndex(0);
    QTest::keyClicks(box, letters);
    EXPECT_EQ(box->currentText(), name) << letters;
    // Waiting past the keyboard input interval ends the search, so the next letters are not added
    // to the previous ones.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);  // the next name starts afresh
  }
}

TEST_F(SettingsTest, AddWritesFieldsThatReadBackAsChosen) {
  Start("Undo,Ctrl,Z\r\n");
  form2_->show();
  struct Case {
    QString caption;
    int k1, k2, k3;  // chooser indexes; 0 is the empty entry of the second and third
    std::u16string line;
    QString entry;
  };
  // Worked cases: an empty second chooser is dropped ("Skip,Ctrl,Z", not "Skip,Ctrl,,Z"), and so
  // is an empty third. A caption or key holding a comma is quoted, and quotes inside it are
  // doubled ("Note" becomes """Note"""). An empty caption still writes its leading comma. The list
  // shows the same fields unquoted, joined by tabs.
  const Case cases[] = {
      {"Redo", 0, 2, 48, u"Redo,Ctrl,Shift,Z", "Redo\tCtrl\tShift\tZ"},
      {"Skip", 0, 0, 48, u"Skip,Ctrl,Z", "Skip\tCtrl\tZ"},
      {"", 0, 0, 0, u",Ctrl", "\tCtrl"},
      {"a,b", 0, 48, 0, u"\"a,b\",Ctrl,Z", "a,b\tCtrl\tZ"},
      {"\"Note\"", 0, 48, 0, u"\"\"\"Note\"\"\",Ctrl,Z", "\"Note\"\tCtrl\tZ"},
      {"Comma", 0, 65, 0, u"Comma,Ctrl,\",\"", "Comma\tCtrl\t,"},
  };
  // The expected lines and entries start with the file's single line; each Add appends to both
  // lists.
  Lines lines = {u"Undo,Ctrl,Z"};
  QStringList entries = {"Undo\tCtrl\tZ"};
  for (const Case& c : cases) {
    form2_->Edit1->setText(c.caption);
    form2_->ComboBox1->setCurrentIndex(c.k1);
    form2_->ComboBox2->setCurrentIndex(c.k2);
    form2_->ComboBox3->setCurrentIndex(c.k3);
    // Clicking Add appends the line to the bar's key list and to the window's list together.
    form2_->AddBtn->click();
    lines.push_back(c.line);
    entries << c.entry;
  }
  EXPECT_EQ(form1_->KeyMenu->Lines(), lines);
  EXPECT_EQ(Entries(), entries);
  // Add changes the key list and the list shown, but the buttons stay as they were until Apply
  // rebuilds them.
  EXPECT_EQ(form1_->Buttons().size(), 1u);  // the bar waits for Apply
}

// Mode 0 ("Tap") writes no fifth field. Any other mode keeps the empty key fields in place, so the
// mode is always the fifth field: Space alone with mode 1 gives "Pan,Space,,,latch". Without a
// mode the empty second field is dropped, as in the Add test.
TEST_F(SettingsTest, AHeldModeIsWrittenAsAFifthFieldAfterEveryKeyField) {
  Start("Undo,Ctrl,Z\r\n");
  form2_->show();
  EXPECT_EQ(form2_->ModeBox->itemText(0), "Tap");
  const struct {
    int k1, k2, k3, mode;
    std::u16string line;
  } cases[] = {
      {74, 0, 0, 1, u"Pan,Space,,,latch"},
      {0, 3, 48, 2, u"Pan,Ctrl,Alt,Z,toggle"},
      {0, 0, 48, 0, u"Pan,Ctrl,Z"},
      {0, 0, 48, 3, u"Pan,Ctrl,,Z,repeat"},
  };
  for (const auto& c : cases) {
    form2_->Edit1->setText("Pan");
    form2_->ComboBox1->setCurrentIndex(c.k1);
    form2_->ComboBox2->setCurrentIndex(c.k2);
    form2_->ComboBox3->setCurrentIndex(c.k3);
    form2_->ModeBox->setCurrentIndex(c.mode);
    form2_->AddBtn->click();
    EXPECT_EQ(form1_->KeyMenu->Lines().back(), c.line);
  }
  // The list leaves out the two empty key fields of the first Pan line but still shows its mode.
  EXPECT_EQ(Entries().at(1), "Pan\tSpace\tlatch");  // empty key fields are not shown
}

// The bar follows the target's program: its own set where it has one, else the key file in use
// before any set; an open settings window lists what the bar shows.
TEST_F(SettingsTest, EachProgramGetsItsOwnSetAndTheOthersTheKeyFileInUseBefore) {
  // The set for the program "Paint": its bytes are read to the one caption "P". The "broken" set
  // below is one the bar cannot read.
  test::WriteBytes(dir_.Native("KavoKey.paint.txt"), "\xFF\xFEP\0,\0C\0t\0r\0l\0,\0P\0"s);
  test::WriteBytes(dir_.Native("KavoKey.broken.txt"), "\xEF\xBB\xBF\xC0");
  test::WriteBytes(dir_.Native("other.txt"), "Other,Ctrl,O\r\n");
  Start("Base,Ctrl,B\r\n");
  form2_->show();
  // Program names are matched to set files in lower case: both "Paint" and "paint" find
  // KavoKey.paint.txt, while "Editor" has no set. "Broken" has a set that cannot be read, and ""
  // has no name at all.
  const std::u16string programs[] = {u"Paint", u"Editor", u"paint", u"Broken", u""};
  for (int i = 0; i < 5; ++i) {
    input_.programs[1001 + i] = programs[i];  // far from the offscreen windows' own ids
    input_.titles[1001 + i] = u"Window " + std::u16string(1, static_cast<char16_t>(u'1' + i));
  }
  // target(n) selects the window 1000 + n, so target(1) is "Paint". It then runs one timer tick
  // and gives the loop time to load the set.
  auto target = [&](platform::WindowHandle window) {
    form1_->ReAcquireClick();
    input_.foreground = 1000 + window;
    form1_->Timer1Timer();
    QTest::qWait(10);  // the set follows on the next turn of the event loop
  };
  auto captions = [&] {
    std::vector<QString> c;
    for (const auto* b : form1_->Buttons()) c.push_back(b->text());
    return c;
  };
  const struct {
    const char* step;
    std::function<void()> act;
    std::string keyFile;
    QString caption;
  } steps[] = {
      {"a program with a set", [&] { target(1); }, "KavoKey.paint.txt", "P"},
      {"a program without", [&] { target(2); }, "KavoKey.txt", "Base"},
      {"another window of the first", [&] { target(3); }, "KavoKey.paint.txt", "P"},
      {"a set that cannot be read", [&] { target(4); }, "KavoKey.paint.txt", "P"},
      {"no program name", [&] { target(5); }, "KavoKey.txt", "Base"},
      {"OpenKeyBind",
       [&] {
         answers_ = {dir_.Native("other.txt")};
         // An opened key file replaces the one used when a program has no set, as the last step
         // shows.
         form1_->KeyBindMenuClick();
       },
       "other.txt", "Other"},
      {"a set after OpenKeyBind", [&] { target(1); }, "KavoKey.paint.txt", "P"},
      {"back to the file opened", [&] { target(2); }, "other.txt", "Other"},
  };
  // Each step checks the key file in use, that the bar has the one expected button, and that the
  // open window's first entry has the same caption.
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(test::U8(form1_->KeyFile), dir_.Native(s.keyFile)) << s.step;
    EXPECT_EQ(captions(), std::vector<QString>{s.caption}) << s.step;
    EXPECT_EQ(Entries().value(0).split('\t').value(0), s.caption) << s.step;
  }
  EXPECT_EQ(boxes_.size(), 1u);  // the unreadable set, once

  // The same program again changes nothing, not even what was added meanwhile.
  target(1);
  form1_->KeyMenu->Add(u"Added,Ctrl,A");
  target(3);
  EXPECT_EQ(form1_->KeyMenu->Count(), 2);
  // The label's tool tip ends with a dash and the name of the set in use.
  EXPECT_TRUE(form1_->Label1->toolTip().endsWith(QStringLiteral(" \u2014 KavoKey.paint.txt")));
}

// Edits in the settings window not yet applied are never taken away by a switch of the target to
// a program with a set of its own: the set waits until they are applied, or the window closes.
TEST_F(SettingsTest, AProgramsSetWaitsForTheSettingsWindowsUnappliedEdits) {
  test::WriteBytes(dir_.Native("KavoKey.paint.txt"), "Pan,Space\r\n");
  // Run twice: first the unapplied edit is applied, then the window is closed without applying.
  // Each run starts from a new bar and window, the window destroyed first.
  for (const bool apply : {true, false}) {
    form2_.reset();
    form1_.reset();
    Start("Base,Ctrl,B\r\n");
    form2_->show();
    EXPECT_EQ(form2_->SetLabel->text(), "Set: KavoKey.txt");
    input_.programs[1001] = u"Editor";
    input_.titles[1001] = u"Editor";
    input_.programs[1002] = u"Paint";
    input_.titles[1002] = u"Paint";
    auto target = [&](platform::WindowHandle window) {
      form1_->ReAcquireClick();
      input_.foreground = window;
      form1_->Timer1Timer();
      QTest::qWait(10);
    };
    // The first target, Editor, has no set, so the Add below edits KavoKey.txt's list and leaves
    // an edit that is not yet applied.
    target(1001);
    form2_->Edit1->setText("Help");
    form2_->ComboBox1->setCurrentText("F1");
    form2_->AddBtnClick();
    // Paint has a set, but while the edit is pending the bar keeps both the old key file and the
    // edited list.
    target(1002);
    EXPECT_EQ(form1_->KeyMenu->Lines(), (Lines{u"Base,Ctrl,B", u"Help,F1"})) << apply;
    EXPECT_EQ(form2_->ListBox1->count(), 2) << apply;
    EXPECT_EQ(test::U8(form1_->KeyFile), dir_.Native("KavoKey.txt")) << apply;
    if (apply) {
      form2_->ApplyBtnClick();
      // KavoKey.txt already existed with "\r\n" line ends, and it is written with them whatever
      // the system, unlike a new file written through NewFile.
      EXPECT_EQ(test::ReadBytes(dir_.Native("KavoKey.txt")), "Base,Ctrl,B\r\nHelp,F1\r\n");
      EXPECT_EQ(form2_->SetLabel->text(), "Set: KavoKey.txt, written");
    } else {
      form2_->close();
    }
    // Once the edit is applied or the window closes, the waiting set is loaded on a later turn of
    // the event loop.
    QTest::qWait(10);
    EXPECT_EQ(test::U8(form1_->KeyFile), dir_.Native("KavoKey.paint.txt")) << apply;
    EXPECT_EQ(form1_->KeyMenu->Lines(), Lines{u"Pan,Space"}) << apply;
    // The open window says which set its list is now, and what Applay wrote.
    if (apply) {
      // After Apply the label names the set now listed as well as the file Apply wrote, and its
      // tool tip gives both full paths on two lines.
      EXPECT_EQ(form2_->SetLabel->text(), "Set: KavoKey.paint.txt; KavoKey.txt written");
      EXPECT_EQ(form2_->SetLabel->toolTip().toStdString(),
                dir_.Native("KavoKey.paint.txt") + "\n" + dir_.Native("KavoKey.txt") + " written");
    }
  }
}

TEST_F(SettingsTest, SaveKeyBindForAppWritesTheProgramsSetAndAsksBeforeReplacingOne) {
  std::vector<std::string> questions;
  SetQuestionSink([&](const QString& text) {
    questions.push_back(text.toStdString());
    // The first question is answered No and every later one Yes.
    return questions.size() > 1;  // No the first time, Yes after
  });
  Start("Undo,Ctrl,Z\r\n");
  // Save for the app is disabled until a target program is known.
  EXPECT_FALSE(form1_->SaveForAppMenu->isEnabled());
  input_.programs[1007] = u"Krita";
  input_.titles[1007] = u"Untitled - Krita";
  input_.foreground = 1007;
  form1_->Timer1Timer();
  QTest::qWait(10);
  ASSERT_TRUE(form1_->SaveForAppMenu->isEnabled());
  form1_->SaveForAppMenu->trigger();
  // The program "Krita" gives KavoKey.krita.txt in lower case. No file had that name, so it is
  // written with no question, and it becomes the key file in use.
  EXPECT_EQ(test::ReadBytes(dir_.Native("KavoKey.krita.txt")), "Undo,Ctrl,Z\r\n");
  EXPECT_EQ(test::U8(form1_->KeyFile), dir_.Native("KavoKey.krita.txt"));
  EXPECT_EQ(form1_->Label1->toolTip(), QStringLiteral("Untitled - Krita \u2014 KavoKey.krita.txt"));
  EXPECT_TRUE(questions.empty());

  form1_->KeyMenu->Add(u"Redo,Ctrl,Y");
  // The file now exists, so the bar asks first; the No leaves its bytes as they were, and the
  // added line is not written.
  form1_->SaveForAppMenu->trigger();  // No: kept
  EXPECT_EQ(test::ReadBytes(dir_.Native("KavoKey.krita.txt")), "Undo,Ctrl,Z\r\n");
  form1_->SaveForAppMenu->trigger();  // Yes: replaced
  EXPECT_EQ(test::ReadBytes(dir_.Native("KavoKey.krita.txt")), "Undo,Ctrl,Z\r\nRedo,Ctrl,Y\r\n");
  EXPECT_EQ(questions.size(), 2u);
  // Whatever the answer, the target has the focus again.
  EXPECT_EQ(std::count(input_.raised.begin(), input_.raised.end(), 1007), 2);
  SetQuestionSink(nullptr);
}

TEST_F(SettingsTest, DeleteUpAndDownKeepListAndKeyListInStep) {
  Start("A,Ctrl,A\r\nB,Ctrl,B\r\nC,Ctrl,C\r\n");
  form2_->show();
  struct Case {
    const char* name;
    int selected;
    // A pointer to a TForm2 member, so one table drives Up, Down and Delete.
    QPushButton* TForm2::*button;
    Lines after;
    int selectedAfter;
  };
  const Case cases[] = {
      {"up from 1", 1, &TForm2::UpBtn, {u"B,Ctrl,B", u"A,Ctrl,A", u"C,Ctrl,C"}, 0},
      {"up on the first", 0, &TForm2::UpBtn, {u"A,Ctrl,A", u"B,Ctrl,B", u"C,Ctrl,C"}, 0},
      {"down from 1", 1, &TForm2::DownBtn, {u"A,Ctrl,A", u"C,Ctrl,C", u"B,Ctrl,B"}, 2},
      {"down on the last", 2, &TForm2::DownBtn, {u"A,Ctrl,A", u"B,Ctrl,B", u"C,Ctrl,C"}, 2},
      {"down with none", -1, &TForm2::DownBtn, {u"A,Ctrl,A", u"B,Ctrl,B", u"C,Ctrl,C"}, -1},
      {"delete 1", 1, &TForm2::DelBtn, {u"A,Ctrl,A", u"C,Ctrl,C"}, -1},
  };
  for (const Case& c : cases) {
    // Each case starts again from the same three lines and a refilled list, so no case depends on
    // the one before.
    form1_->KeyMenu->Clear();
    for (const auto* l : {u"A,Ctrl,A", u"B,Ctrl,B", u"C,Ctrl,C"}) form1_->KeyMenu->Add(l);
    form2_->RefillList();
    form2_->ListBox1->setCurrentRow(c.selected);
    (form2_.get()->*c.button)->click();
    EXPECT_EQ(form1_->KeyMenu->Lines(), c.after) << c.name;
    QStringList entries;
    // The expected entries are the lines with commas made into tabs, which works here because no
    // caption holds a comma.
    for (const auto& line : c.after) entries << QString::fromStdU16String(line).replace(',', '\t');
    EXPECT_EQ(Entries(), entries) << c.name;
    // After a move the moved line stays selected; after a delete nothing is selected (-1). Up on
    // the first line and Down on the last change nothing.
    EXPECT_EQ(form2_->ListBox1->currentRow(), c.selectedAfter) << c.name;
  }
  EXPECT_TRUE(boxes_.empty());
  // A row can be current without being selected (Tab into the list, Ctrl+click on the selected
  // entry): the buttons act on the selection, which is none.
  for (auto button : {&TForm2::DelBtn, &TForm2::UpBtn, &TForm2::DownBtn}) {
    // Row 1 is current but unselected. Delete reports index -1 and removes nothing, while Up and
    // Down do nothing silently: the three clicks leave the lines as they were and add one box in
    // all.
    form2_->ListBox1->setCurrentRow(1);
    form2_->ListBox1->clearSelection();
    (form2_.get()->*button)->click();
    EXPECT_EQ(form1_->KeyMenu->Lines(), (Lines{u"A,Ctrl,A", u"C,Ctrl,C"}));
    EXPECT_EQ(Entries().size(), 2);
  }
  EXPECT_EQ(boxes_, std::vector<std::string>{"リストのインデックスが範囲を超えています (-1)"});
  boxes_.clear();
  // With no current row at all, Delete gives the same index -1 message and the count stays at 2.
  form2_->ListBox1->setCurrentRow(-1);
  form2_->DelBtn->click();
  EXPECT_EQ(boxes_, std::vector<std::string>{"リストのインデックスが範囲を超えています (-1)"});
  EXPECT_EQ(form1_->KeyMenu->Count(), 2);
}

// A key list of many thousand lines: the list shows it whole, scrolled to its end, and the
// buttons edit its last lines as they edit a short list's.
TEST_F(SettingsTest, ALongListShowsEveryLineAndItsButtonsWorkAtItsEnd) {
  std::string keys;
  // 100000 lines named K0 to K99999, each ending in "\r\n".
  for (int i = 0; i < 100000; ++i) keys += "K" + std::to_string(i) + ",Ctrl,Z\r\n";
  Start(keys);
  form2_->show();
  QListView* list = form2_->ListBox1;
  ASSERT_EQ(form2_->ListBox1->count(), 100000);
  // Laid out a few thousand rows at a time while the window is already shown: the end is
  // reached a moment later.
  const QModelIndex last = list->model()->index(99999, 0);
  // qWaitFor repeats the scroll until the last row lies inside the viewport, because the rows of a
  // long list are laid out in batches after the window is shown.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    list->scrollToBottom();
    return list->viewport()->rect().contains(list->visualRect(last));
  }));
  EXPECT_EQ(last.data().toString(), "K99999\tCtrl\tZ");

  form2_->ListBox1->setCurrentRow(99999);
  form2_->UpBtn->click();
  EXPECT_EQ(form1_->KeyMenu->Line(99998), u"K99999,Ctrl,Z");
  EXPECT_EQ(form2_->ListBox1->Text(99998), "K99999\tCtrl\tZ");
  EXPECT_EQ(form2_->ListBox1->currentRow(), 99998);
  form2_->DownBtn->click();
  EXPECT_EQ(form1_->KeyMenu->Line(99999), u"K99999,Ctrl,Z");
  // Down has put K99999 back last, so Delete removes it, and K99998 is the last line again.
  form2_->DelBtn->click();
  EXPECT_EQ(form1_->KeyMenu->Count(), 99999);
  EXPECT_EQ(form2_->ListBox1->count(), 99999);
  EXPECT_EQ(form2_->ListBox1->Text(99998), "K99998\tCtrl\tZ");
  form2_->Edit1->setText("Last");
  // The choosers are left as they started, Ctrl and two empty entries, so the new line lists as
  // "Last\tCtrl" at the end.
  form2_->AddBtn->click();
  EXPECT_EQ(form2_->ListBox1->Text(99999), "Last\tCtrl");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SettingsTest, FirstShowingCentresTheOuterRectangleAndFitsTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  struct Case {
    const char* name;
    platform::Margins frame;
  };
  // Margins stand in for the window manager's frame. The second case has a frame nearly as high as
  // the screen, so the outer rectangle cannot fit vertically.
  const Case cases[] = {{"a title bar and thin borders", {1, 1, 20, 1}},
                        {"a frame as high as the screen", {0, 0, screen.height() - 200, 0}}};
  for (const Case& c : cases) {
    input_.frame = c.frame;
    Start();
    form2_->show();
    // The outer size is the window's size plus the margins on both sides, and its top left lies
    // the left and top margins before the window's geometry.
    const QSize outer =
        form2_->size() + QSize(c.frame.left + c.frame.right, c.frame.top + c.frame.bottom);
    const QPoint frameAt = form2_->geometry().topLeft() - QPoint(c.frame.left, c.frame.top);
    EXPECT_TRUE(screen.contains(QRect(frameAt, outer))) << c.name;
    EXPECT_EQ(frameAt.x(), (screen.width() - outer.width()) / 2) << c.name;
    // Vertical centring is checked only when the outer height fits the screen; the fit on screen
    // is checked in both cases.
    if (outer.height() < screen.height()) {
      EXPECT_EQ(frameAt.y(), (screen.height() - outer.height()) / 2) << c.name;
    }
    // Where the screen is too small the page keeps its height and scrolls.
    EXPECT_EQ(form2_->Content()->height(), TForm2::kDesignSize.height()) << c.name;
    form2_.reset();
    form1_.reset();
  }
}

TEST_F(SettingsTest, AnOrdinaryWindowThatOpensBesideABarItWouldHide) {
  Start();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The bar is placed 10 pixels in from the screen's left edge near its vertical centre, where a
  // centred window could cover it.
  form1_->move(screen.left() + 10, screen.center().y() - 50);
  form1_->show();
  form2_->show();
  EXPECT_FALSE(form2_->frameGeometry().intersects(form1_->geometry()));
  EXPECT_TRUE(screen.contains(form2_->frameGeometry()));
  // No Tool flag and no transient parent: the settings window must be an ordinary top-level
  // window.
  EXPECT_FALSE(form2_->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(form2_->windowHandle()->transientParent(), nullptr);
}

TEST_F(SettingsTest, BoxesOpenAboveTheWindowTheUserWorksIn) {
  Start();
  form2_->show();
  form2_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form2_.get()));
  // In the application's own loop: a bar closed by an earlier test ended every loop after it.
  QTimer::singleShot(0, [&] {
    for (QWidget* owner : {static_cast<QWidget*>(form2_.get()), static_cast<QWidget*>(nullptr)}) {
      QMessageBox box(QMessageBox::Critical, "エラー", "text", QMessageBox::Ok);
      // parent starts as the bar, a value a running box never reports, so a box that never opened
      // fails the check.
      QWidget* parent = form1_.get();
      bool onTop = false;
      // Queued before the box runs, this reads the box's parent and flags while it is open and
      // then ends it with Ok.
      QTimer::singleShot(0, [&] {
        parent = box.parentWidget();
        onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box.done(QMessageBox::Ok);
      });
      ExecAbove(box, owner);
      EXPECT_EQ(parent, owner);
      // A box with the settings window as owner takes it as parent and is not kept on top; a box
      // with no owner has no parent and stays on top.
      EXPECT_EQ(onTop, owner == nullptr);  // from the bar: never under it
    }
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
}

TEST_F(SettingsTest, NoTextIsCutOrShrunkAndTheControlsKeepTheirOrder) {
  Start();
  form2_->show();
  const QFont font = form2_->font();
  // A control passes if its font size equals the window's and it is at least as wide as the text
  // plus the given padding in pixels.
  const auto fits = [&](QWidget* w, const QString& text, int extra) {
    EXPECT_EQ(w->font().pointSizeF(), font.pointSizeF()) << text.toStdString();
    EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(text) + extra) << text.toStdString();
  };
  for (QLabel* l : {form2_->Label1, form2_->Label2, form2_->Label3, form2_->Label4, form2_->Label5})
    fits(l, l->text(), 0);
  for (QPushButton* b : {form2_->DelBtn, form2_->UpBtn, form2_->DownBtn, form2_->ApplyBtn})
    fits(b, b->text(), 4);
  for (QComboBox* b : {form2_->ComboBox1, form2_->ComboBox2, form2_->ComboBox3, form2_->ModeBox})
    fits(b, b == form2_->ModeBox ? "Toggle" : "Shift", 8);
  form2_->SpinBw->SetValue(100);
  const QLineEdit* edit = form2_->SpinBw->Editor();
  // The width box's editor must show "100", its largest value, plus 8 pixels.
  EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance("100") + 8);
  // Rows left to right as designed, none overlapping the next, all inside the page.
  const std::vector<std::vector<QWidget*>> rows = {
      {form2_->Label1, form2_->Label2, form2_->Label3},
      {form2_->SpinBw, form2_->SpinBh, form2_->SpinBc},
      {form2_->Label4, form2_->Label5},
      {form2_->SpinBgh, form2_->SpinBgv, form2_->ShadowCheck},
      {form2_->Edit1, form2_->AddBtn},
      {form2_->ComboBox1, form2_->ComboBox2, form2_->ComboBox3, form2_->ModeBox},
      {form2_->DelBtn, form2_->UpBtn, form2_->DownBtn, form2_->ApplyBtn}};
  const auto onPage = [&](QWidget* w) {
    return QRect(w->mapTo(form2_->Content(), QPoint()), w->size());
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_TRUE(form2_->Content()->rect().contains(onPage(row[i])));
      // Up and Down touch, as designed.
      if (i > 0) {
        // right() is a widget's last pixel column, so this lets the next widget start one column
        // early: a widget at x 10 with width 20 has right() 29, and the next passes from x 28 on.
        EXPECT_GE(onPage(row[i]).left() + 1, onPage(row[i - 1]).right());
      }
    }
  }
  // The window is exactly as large as its content page. The page keeps the design height, and its
  // width may grow past the design's.
  EXPECT_EQ(form2_->size(), form2_->Content()->size());
  EXPECT_EQ(form2_->Content()->height(), TForm2::kDesignSize.height());
  EXPECT_GE(form2_->Content()->width(), TForm2::kDesignSize.width());
}

TEST_F(SettingsTest, TheWheelTurnsThePageAndChangesOnlyTheControlWithTheFocus) {
  Start();
  form2_->show();
  form2_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form2_.get()));
  // Sent, the event goes to the control alone; ignored, the window would pass it to the page.
  const auto wheel = [](QWidget* w) {
    QWheelEvent up(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &up);
    return up.isAccepted();
  };
  form2_->SpinBw->SetValue(50);
  form2_->ComboBox1->setCurrentIndex(5);
  form2_->Edit1->setFocus();
  // Edit1 has the focus, so both controls ignore the wheel and keep 50 and index 5.
  EXPECT_FALSE(wheel(form2_->SpinBw));
  EXPECT_FALSE(wheel(form2_->ComboBox1));
  EXPECT_EQ(form2_->SpinBw->Value(), 50);
  EXPECT_EQ(form2_->ComboBox1->currentIndex(), 5);
  form2_->SpinBw->setFocus();
  EXPECT_TRUE(wheel(form2_->SpinBw));
  // With the focus, a wheel step up adds 1 to the number box (50 to 51) and moves the chooser to
  // the item before (5 to 4).
  EXPECT_EQ(form2_->SpinBw->Value(), 51);
  form2_->ComboBox1->setFocus();
  EXPECT_TRUE(wheel(form2_->ComboBox1));
  EXPECT_EQ(form2_->ComboBox1->currentIndex(), 4);
}

TEST_F(SettingsTest, ApplySetsTheLookRebuildsTheBarAndWritesTheKeyFile) {
  Start();
  form2_->show();
  form2_->SpinBw->SetValue(60);
  form2_->SpinBh->SetValue(30);
  form2_->SpinBc->SetValue(0);
  form2_->SpinBgh->SetValue(4);
  form2_->SpinBgv->SetValue(6);
  form2_->ShadowCheck->setChecked(false);
  form2_->Edit1->setText("Redo");
  // The first chooser stays at its default Ctrl, so the added line is Redo,Ctrl,Shift,Z.
  form2_->ComboBox2->setCurrentIndex(2);   // Shift
  form2_->ComboBox3->setCurrentIndex(48);  // Z
  form2_->AddBtn->click();
  form2_->ApplyBtn->click();

  EXPECT_EQ(form1_->Look().Btw, 60);
  EXPECT_EQ(form1_->Look().Bgv, 6);
  EXPECT_FALSE(form1_->Look().isShadow);
  const auto buttons = form1_->Buttons();
  // Four default lines plus the added one give five buttons, and the last button is captioned
  // Redo.
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_EQ(buttons[4]->text(), "Redo");
  EXPECT_EQ(buttons[0]->size(), QSize(60, 30));
  // A corner value of 0 gives square buttons, and a cleared shadow box leaves the buttons with no
  // shadow.
  EXPECT_EQ(buttons[0]->EffectiveRadii(), QSizeF(0, 0));
  EXPECT_EQ(ButtonShadow(*form1_), nullptr);
  EXPECT_EQ(form1_->FlowLayout1->VerticalGap(), 6.0f);
  // No key file existed before Start(), so Apply writes a new file with the system's line ends.
  EXPECT_EQ(test::ReadBytes(dir_.Native("KavoKey.txt")),
            NewFile("Undo,Ctrl,Z\nCut,Ctrl,X\nCopy,Ctrl,C\nPast,Ctrl,V\nRedo,Ctrl,Shift,Z\n"));
}

TEST_F(SettingsTest, NumberBoxesCommitTypedTextByTheirRules) {
  Start();
  TNumberBox* box = form2_->SpinBw;
  struct Case {
    int before;
    QString typed;
    int after;
  };
  // The box holds 0 to 100. Worked cases: 250 and a number too long for an int become 100, an
  // empty text or -5 becomes 0, a bare sign or "1-2" keeps 20, and "+7" or "007" becomes 7.
  const Case cases[] = {{20, "250", 100}, {20, "", 0},     {20, "-", 20},
                        {20, "+", 20},    {20, "-5", 0},   {20, "+7", 7},
                        {20, "007", 7},   {20, "1-2", 20}, {20, "99999999999999999999", 100}};
  for (const Case& c : cases) {
    box->SetValue(c.before);
    box->Editor()->setText(c.typed);
    box->Commit();
    EXPECT_EQ(box->Value(), c.after) << c.typed.toStdString();
    // After Commit the text is always the number itself, so "007" reads back as "7".
    EXPECT_EQ(box->Editor()->text(), QString::number(c.after));
  }

  box->SetValue(50);
  QTest::keyClicks(box->Editor(), "a1b");
  // The letters are refused as they are typed, so "a1b" after "50" leaves "501", which is not
  // committed.
  EXPECT_EQ(box->Editor()->text(), "501");  // only digits and signs can be typed
  QTest::keyClick(box->Editor(), Qt::Key_Escape);
  EXPECT_EQ(box->Editor()->text(), "50");
  // Escape returns to the last committed value and selects its text.
  EXPECT_EQ(box->Editor()->selectedText(), "50");

  // The step counts from the typed 30, not the value 50 set before, giving 31; the Down key then
  // steps back to 30.
  box->Editor()->setText("30");  // a step starts from the typed number
  box->IncrementButton()->click();
  EXPECT_EQ(box->Value(), 31);
  QTest::keyClick(box->Editor(), Qt::Key_Down);
  EXPECT_EQ(box->Value(), 30);
  // The step starts from the typed number and limits after it.
  const std::tuple<const char*, QToolButton*, int> steps[] = {
      {"250", box->DecrementButton(), 100},
      {"-5", box->IncrementButton(), 0},
      {"101", box->DecrementButton(), 100},
      {"-1", box->IncrementButton(), 0},
      {"99999999999999999999", box->DecrementButton(), 100}};
  // Each step counts from the typed number and then limits: 250 - 1 = 249 becomes 100, and -5 + 1
  // = -4 becomes 0.
  for (const auto& [typed, button, after] : steps) {
    box->SetValue(50);
    box->Editor()->setText(typed);
    button->click();
    EXPECT_EQ(box->Value(), after) << typed;
  }
  // At either limit a step past it leaves the value where it is.
  box->SetValue(100);
  box->IncrementButton()->click();
  EXPECT_EQ(box->Value(), 100);
  box->SetValue(0);
  box->DecrementButton()->click();
  EXPECT_EQ(box->Value(), 0);
  EXPECT_EQ(box->Editor()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_EQ(box->Editor()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(SettingsTest, OpenKeyBindLoadsRebuildsAndRemembersThePath) {
  Start();
  form2_->show();
  const std::string other = dir_.Native("other.txt");
  test::WriteBytes(other, "One,Alt,Left\r\nTwo,Alt,Right\r\n");
  // Answers in order: the file to open, a file that does not exist, a cancel, and a fourth that no
  // dialog reaches.
  answers_ = {other, dir_.Native("missing.txt"), "", other};
  form1_->KeyBindMenu->trigger();
  EXPECT_EQ(form1_->KeyFile, U16(other));
  EXPECT_EQ(form1_->Buttons().size(), 2u);
  // The window still open refills from the file just opened.
  EXPECT_EQ(Entries(),
            (QStringList{"One\tAlt\tLeft", "Two\tAlt\tRight"}));  // the open list follows

  form1_->KeyBindMenu->trigger();  // a typed name of a file that does not exist
  // The box gives the full path and then the system's error text for the missing file.
  EXPECT_EQ(boxes_, std::vector<std::string>{"ファイル " + dir_.Native("missing.txt") +
                                             " は開けません。 No such file or directory "});
  EXPECT_EQ(form1_->KeyFile, U16(other));
  EXPECT_EQ(form1_->Buttons().size(), 2u);

  form1_->KeyBindMenu->trigger();  // cancelled
  EXPECT_EQ(form1_->KeyFile, U16(other));
  // Each dialog starts at the last path answered, even one that failed to open; the first starts
  // at an empty path, not at the key file in use.
  EXPECT_EQ(asked_, (std::vector<std::string>{"open ", "open " + other,
                                              "open " + dir_.Native("missing.txt")}));
}

TEST_F(SettingsTest, SaveAsKeyBindWritesTheListButKeepsTheCurrentKeyFile) {
  Start();
  const std::string copy = dir_.Native("copy.txt");
  test::WriteBytes(copy, "replaced without a question");
  // copy.txt exists, yet it is replaced with no question; the second answer cancels the next
  // dialog.
  answers_ = {copy, ""};
  form1_->SaveAsKeyMenu->trigger();
  EXPECT_EQ(test::ReadBytes(copy), NewFile("Undo,Ctrl,Z\nCut,Ctrl,X\nCopy,Ctrl,C\nPast,Ctrl,V\n"));
  // Save As writes the list to copy.txt but keeps KavoKey.txt as the key file.
  EXPECT_EQ(form1_->KeyFile, U16(dir_.Native("KavoKey.txt")));
  form1_->SaveAsKeyMenu->trigger();
  EXPECT_EQ(asked_, (std::vector<std::string>{"save ", "save " + copy}));
}

TEST_F(SettingsTest, ResizeModeMakesTheWholeBarTakePresses) {
  Start();
  form1_->show();
  QApplication::processEvents();
  // In normal mode the bar's input shape is a non-empty set of regions, so presses outside them
  // pass through.
  ASSERT_FALSE(input_.shape.empty());  // normal mode: strip and buttons only
  form1_->ResizeMenuClick();
  QApplication::processEvents();
  EXPECT_TRUE(form1_->ResizeMenu->isChecked());
  // In resize mode the shape is cleared, so the whole bar takes presses.
  EXPECT_TRUE(input_.shape.empty());
  form1_->ResizeMenuClick();
  QApplication::processEvents();
  EXPECT_FALSE(form1_->ResizeMenu->isChecked());
  EXPECT_FALSE(input_.shape.empty());
  // Leaving resize mode restores the shape and keeps the bar's position, size and four buttons.
  EXPECT_EQ(form1_->geometry(), QRect(100, 100, 250, 130));
  EXPECT_EQ(form1_->Buttons().size(), 4u);
}

TEST_F(SettingsTest, TheSmallestBarResizesFromItsCornerThoughAButtonFillsIt) {
  Start();
  form1_->show();
  form1_->SetBounds(100, 100, TForm1::kMinWidth, TForm1::kMinHeight);
  form1_->ResizeMenuClick();
  // A point 3 pixels in from the bottom-right corner must reach the resize grip even on a bar that
  // a button fills.
  const QPoint corner(TForm1::kMinWidth - 3, TForm1::kMinHeight - 3);
  EXPECT_EQ(form1_->childAt(corner), form1_->ResizeGrip);
  QTest::mousePress(form1_->ResizeGrip, Qt::LeftButton, {}, form1_->ResizeGrip->rect().center());
  // Pressing the grip makes the bar grab the mouse for resizing; the grab is released before
  // resize mode is turned off.
  EXPECT_EQ(QWidget::mouseGrabber(), form1_.get());  // resizing
  form1_->releaseMouse();
  form1_->ResizeMenuClick();
  EXPECT_FALSE(form1_->ResizeGrip->isVisible());
  // With resize mode off the grip is hidden, and the corner no longer reaches it.
  EXPECT_NE(form1_->childAt(corner), form1_->ResizeGrip);
}

}  // namespace
}  // namespace kavo
