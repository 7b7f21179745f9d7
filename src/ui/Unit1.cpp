#include "ui/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSignalBlocker>
#include <QWindow>
#include <functional>

#include "bar/picture_name.h"
#include "bar/title_look.h"
#include "base/text_codec.h"
#include "platform/system.h"
#include "settings/home_folder.h"
#include "ui/Unit2.h"
#include "ui/bar_layout.h"
#include "ui/bar_menu.h"
#include "ui/deferred.h"
#include "ui/desktop_watch.h"
#include "ui/error_guard.h"
#include "ui/menu_captions.h"
#include "ui/question_box.h"
#include "ui/title_tip.h"
#include "widgets/bar_icon.h"
#include "widgets/drop_shadow.h"

namespace kavo {

TForm1* Form1 = nullptr;

TForm1::TForm1(platform::Desktop& desktop, std::u16string homePath)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      HomePath(std::move(homePath)),
      desktop_(desktop) {
  setWindowTitle(QStringLiteral("Form1"));
  // Drawn in seven sizes for the task switcher: after the first frame, which does not need it.
  QTimer::singleShot(0, this, [this] { setWindowIcon(BarIcon()); });
  // Nothing is painted where no control draws: those pixels are see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The bar is never the active window, yet its cut titles and captions need their tooltips.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  placement_.SetGeometry(QRect(0, 0, 257, 130));
  BuildComponents();
  FormCreate();
  // A desktop the bar cannot type into says why where the target's title would stand.
  if (!desktop_.CanType()) logic_.SayProblem(FromUtf8Lossy(desktop_.Problem()));
  WatchDesktop();
  logic_.StartLooking();
  // Published once created: a start-up that fails leaves no dangling window behind the name.
  Form1 = this;
  SetFocusReturn([this] { ReturnToTarget(); });
}

void TForm1::ShowNotice(const QString& text) {
  logic_.Notice(text.toStdU16String());
}

TForm1::~TForm1() {
  settings_.reset();
  desktop_.Tracking().SetListener(nullptr);
  desktop_.Shell().SetListener(nullptr);
  if (Form1 == this) {
    Form1 = nullptr;
    SetFocusReturn(nullptr);
  }
}

void TForm1::BuildComponents() {
  Layout1 = new QWidget(this);
  Rectangle2 = new TRectangle(QColor(0x41, 0x69, 0xE1), Layout1);  // royal blue
  Label1 = new QLabel(this);
  QPalette labelPalette = Label1->palette();
  labelPalette.setColor(QPalette::WindowText, QColor(0xFF, 0x7F, 0x50));  // coral
  Label1->setPalette(labelPalette);
  Rectangle1 = new TRectangle(QColor(0x00, 0x80, 0x00), Layout1);  // green
  ShadowEffect1 = NewDropShadow(this);
  Layout1->setGraphicsEffect(ShadowEffect1);
  Label1->raise();
  titleTip_ = new TTitleTip(Label1, desktop_.Tracking());
  Layout2 = new QWidget(this);
  ButtonArea = new TPressArea(this);
  FlowLayout1 = new TFlowLayout(ButtonArea);
  ResizeGrip = new TPressArea(this);
  ResizeGrip->setCursor(Qt::SizeFDiagCursor);
  ResizeGrip->hide();

  buttonBar_ = new TButtonBar(
      ButtonArea, FlowLayout1, [this] { return KeyMenu.get(); },
      [this] {
        return QDir(KeyFileFolder())
            .filePath(QString::fromUtf16(kPicturesFolderName))
            .toStdU16String();
      });
  connect(buttonBar_, &TButtonBar::Clicked, this,
          [this](TCornerButton* button) { RunGuarded([this, button] { ButtonClick(button); }); });
  shaper_ = new TWindowShaper(*this, desktop_.Shell(), Layout1, {Rectangle2, Label1, Rectangle1},
                              *buttonBar_, [this] { return InResizeMode(); });
  drag_ = new TWindowDrag(
      *this, desktop_.Shell(),
      {[this] { return QPoint(Left(), Top()); },
       [this](QPoint at, QSize size) { SetBounds(at.x(), at.y(), size.width(), size.height()); },
       QSize(kMinWidth, kMinHeight), [this] { SettingsChanged(); }});
  // The session asking the program to end closes the bar as the menu does, without a box.
  WatchCloseRequests(this, [this] { EndSession(); });
  WatchSessionEnd(this, [this] { SessionEndsSoon(); });

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
  connect(Rectangle2, &TRectangle::Clicked, this, Guarded([this] { Rectangle2Click(); }));
  // A drag counts from where the press was, not from where the pointer is once it is handled.
  connect(Rectangle1, &TRectangle::Pressed, this, [this](QPointF at) {
    pressGlobal_ = at;
    RunGuarded([this] { Rectangle1MouseDown(); });
  });
  connect(ResizeGrip, &TPressArea::Pressed, this, [this](QPointF at) { drag_->StartResize(at); });
  connect(ButtonArea, &TPressArea::Pressed, this, [this](QPointF at) {
    pressGlobal_ = at;
    RunGuarded([this] { FlowLayout1MouseDown(); });
  });
  BuildMenuItems();

  // The set follows the target once the handler that acquired it is done: a set that cannot be
  // read is reported on its own, and the click that acquired the target still sends its keys.
  programTimer_ = Deferred(this, Guarded([this] { logic_.FollowProgram(); }));
  settingsTimer_ = Deferred(this, [this] { SaveSettingsTold(); });
  settingsTimer_->setInterval(kSettingsDelayMs);
}

// The menu's items, in the system's language; the menu itself is made when first opened (see
// Rectangle2Click).
void TForm1::BuildMenuItems() {
  const MenuCaptions captions = MenuCaptionsFor(platform::SystemDefaultLocaleName());
  const auto item = [this](const QString& caption, std::function<void()> handler) {
    auto* action = new QAction(caption, this);
    connect(action, &QAction::triggered, this, Guarded(std::move(handler)));
    return action;
  };
  // A checked item: the menu moves its check mark, and what the mark means follows the mark.
  const auto checkItem = [this](const QString& caption, std::function<void()> changed) {
    auto* action = new QAction(caption, this);
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, Guarded(std::move(changed)));
    return action;
  };
  SettingMenu = item(captions.setting, [this] { SettingMenuClick(); });
  ResizeMenu = checkItem(captions.resize, [this] { ResizeModeChanged(); });
  ReAcquire = item(captions.reAcquire, [this] { ReAcquireClick(); });
  FollowMenu = checkItem(captions.follow, [this] { FollowChanged(); });
  KeyBindMenu = item(captions.openKeyBind, [this] { KeyBindMenuClick(); });
  SaveAsKeyMenu = item(captions.saveAsKeyBind, [this] { SaveAsKeyMenuClick(); });
  SaveForAppMenu = item(captions.saveForApp, [this] { SaveForAppMenuClick(); });
  SaveForAppMenu->setEnabled(false);  // until a target with a program name is acquired
  MenuItem1 = new QAction(this);
  MenuItem1->setSeparator(true);
  MinimizedMenu = item(captions.minimized, [this] { MinimizedMenuClick(); });
  CloseMenu = item(captions.close, [this] { CloseMenuClick(); });
  menu_ = new TBarMenu(*this, PopupMenu1, desktop_.Shell(),
                       {SettingMenu, ResizeMenu, ReAcquire, FollowMenu, KeyBindMenu, SaveAsKeyMenu,
                        SaveForAppMenu, MenuItem1, MinimizedMenu, CloseMenu},
                       [this] { ReturnToTarget(); });
}

// The start-up sequence of the whole program. Staying on top is one of the window's flags.
void TForm1::FormCreate() {
  if (HomePath.empty()) HomePath = platform::FolderOf(platform::ExecutablePath());
  Ini.SetPath(HomePath + u"Kavo.ini");
  LoadSettings();
  logic_.Files().Start(HomePath);
  buttonBar_->Rebuild();
}

// What the bar hears from the desktop: the backend's news (a frame around the bar, a new
// keyboard map, the window in front, the user's presses), screens that come, go or change.
void TForm1::WatchDesktop() {
  desktop_.Tracking().SetListener(this);
  desktop_.Shell().SetListener(this);
  CompositorChanged(desktop_.Shell().CompositorRunning());
  if (platform::EventSource* events = desktop_.Events()) WatchDesktopNews(this, *events);
  // After a screen changed, the bar returns to the user's place or moves wholly onto a screen.
  WatchScreens(this, [this] {
    if (placement_.FollowScreens()) SettingsChanged();
  });
}

void TForm1::FormClose() {
  ReleaseHeldKeys();
  logic_.Files().Close();
  SaveSettingsNow();
}

// The settings as the bar stands now, written at once instead of a moment later.
void TForm1::SaveSettingsNow() {
  settingsTimer_->stop();
  desktop_.Shell().CatchUp(static_cast<platform::WindowHandle>(winId()));
  SaveSettings();
}

void TForm1::SettingsChanged() {
  settingsTimer_->start(kSettingsDelayMs);
}

// A settings file that cannot be written (a read-only folder, a full disk): see SettingsWrites.
void TForm1::SaveSettingsTold() {
  const int retryMs = settingsWrites_.Write(
      [this] {
        bool saved = false;
        RunGuarded([this, &saved] {
          SaveSettings();
          saved = true;
        });
        return saved;
      },
      [this] { return RunGuardedOnConsole([this] { SaveSettings(); }); },
      [this] {
        logic_.SayProblem(u"Kavo.ini cannot be written: the bar keeps its settings until it can.");
      });
  if (retryMs > 0) settingsTimer_->start(retryMs);
}

int TForm1::Left() const {
  return placement_.Left();
}
int TForm1::Top() const {
  return placement_.Top();
}

void TForm1::SetBounds(int left, int top, int width, int height) {
  placement_.SetBounds(left, top, width, height);
}

void TForm1::LoadSettings() {
  const BarSettings s = ReadBarSettings(Ini);
  placement_.Restore(s);
  SetLook(s.look);
  {
    const QSignalBlocker loading(FollowMenu);  // a setting read is no change to save
    FollowMenu->setChecked(s.follow);
  }
  logic_.SetFollowing(s.follow);
}

void TForm1::SaveKeyMenu() {
  logic_.Files().Save();
  logic_.EditsDone();
}

void TForm1::SettingsWindowClosed() {
  logic_.EditsDone();
  ReturnToTarget();
}

void TForm1::SaveSettings() {
  PrepareHomeFor(HomePath, Ini.Path());
  BarSettings settings;
  placement_.Store(settings);
  settings.look = Look();
  settings.follow = FollowMenu->isChecked();
  WriteBarSettings(Ini, settings);
}

void TForm1::RefreshBtn() {
  ReleaseHeldKeys();
  buttonBar_->Rebuild();
}

void TForm1::ButtonClick(TCornerButton* sender) {
  // The line the button was built from: edits in the settings window reach the bar at Apply.
  logic_.Click(sender, sender->Binding);
}

void TForm1::ReleaseHeldKeys() {
  logic_.Release();
}

void TForm1::Timer1Timer() {
  logic_.Check();
}

// News from the desktop is a handler's edge as much as a click: some desktops deliver it from
// their own callbacks, inside the system's message dispatch.
void TForm1::ActiveWindowChanged() {
  RunGuarded([this] { logic_.Check(); });
}

void TForm1::PointerPressed(platform::WindowHandle under) {
  RunGuarded([this, under] { logic_.PointerPressed(under); });
}

void TForm1::PointerReleased() {
  RunGuarded([this] { logic_.PointerReleased(); });
}

void TForm1::WindowDestroyed(platform::WindowHandle window) {
  RunGuarded([this, window] { logic_.WindowDestroyed(window); });
}

void TForm1::WindowTitleChanged(platform::WindowHandle window) {
  RunGuarded([this, window] { logic_.WindowTitleChanged(window); });
}

void TForm1::PointerMoved() {
  titleTip_->PointerMoved();
}

void TForm1::ShowHeld(const void* holder, bool endsWithStroke) {
  buttonBar_->ShowHeld(holder, endsWithStroke);
}

void TForm1::SetPolling(bool on) {
  if (!on) {
    Timer1->stop();
  } else if (!Timer1->isActive()) {
    Timer1->start();
  }
}

void TForm1::ProgramLater() {
  programTimer_->start();
}

void TForm1::ProgramKnown(bool known) {
  SaveForAppMenu->setEnabled(known);
}

// The logic has let go of held keys already.
void TForm1::KeysReplaced() {
  buttonBar_->Rebuild();
  RefillSettings();
}

bool TForm1::Editing() const {
  return settingsWindow_ && settingsWindow_->isVisible();
}

void TForm1::RefillSettings() {
  if (Editing()) settingsWindow_->RefillList();
}

// The strip's text as far as the strip holds it, ending in an ellipsis when cut; the tooltip
// has it whole.
void TForm1::ShowTitle() {
  const QString shown = QString::fromStdU16String(logic_.Strip().Shown());
  Label1->setText(Label1->fontMetrics().elidedText(shown, Qt::ElideRight, Label1->width()));
  Label1->setToolTip(QString::fromStdU16String(logic_.TitleTip()));
  Label1->setAccessibleName(shown);  // whole, for assistive tools
  shaper_->Schedule();
}

void TForm1::ReturnToTarget() {
  logic_.ReturnToTarget();
}

void TForm1::CompositorChanged(bool running) {
  composited_ = running;
  UpdateTitleLook();
  shaper_->SetComposited(running);
}

void TForm1::UpdateTitleLook() {
  const TitleLook look = TitleLookFor(composited_, InResizeMode(), isVisible() && !isMinimized());
  titleTip_->SetActive(look.tipFollowsPointer);
  QFont font = Label1->font();
  const auto strategy = look.smooth ? QFont::PreferDefault : QFont::NoAntialias;
  if (font.styleStrategy() == strategy) return;
  font.setStyleStrategy(strategy);
  Label1->setFont(font);
}

bool TForm1::IsOwnWindow(platform::WindowHandle window) const {
  if (window == 0) return false;
  if (desktop_.Tracking().WindowProcess(window) == QCoreApplication::applicationPid()) return true;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (static_cast<platform::WindowHandle>(w->internalWinId()) == window) return true;
  }
  return false;
}

void TForm1::ReAcquireClick() {
  ReleaseHeldKeys();
  logic_.StartLooking();
}

void TForm1::FollowMenuClick() {
  FollowMenu->toggle();
}

void TForm1::FollowChanged() {
  SettingsChanged();
  logic_.FollowingChanged(FollowMenu->isChecked());
}

void TForm1::Rectangle2Click() {
  menu_->Open(QPoint(Left(), Top()));
}

void TForm1::Rectangle1MouseDown() {
  StartDrag();
}

// A desktop that drags the bar itself moves it from where it stands now, which its news may not
// have told the bar yet.
void TForm1::StartDrag() {
  desktop_.Shell().CatchUp(static_cast<platform::WindowHandle>(winId()));
  drag_->StartDrag(pressGlobal_);
}

void TForm1::FlowLayout1MouseDown() {
  if (InResizeMode()) {
    drag_->StartResize(pressGlobal_);
  } else {
    StartDrag();
  }
}

void TForm1::ResizeMenuClick() {
  ResizeMenu->toggle();
}

void TForm1::ResizeModeChanged() {
  // Resize mode: an opaque window that takes presses everywhere; normal mode: see-through again.
  ResizeGrip->setVisible(InResizeMode());
  ResizeGrip->raise();
  UpdateTitleLook();
  update();
  shaper_->Schedule();
}

void TForm1::paintEvent(QPaintEvent*) {
  if (InResizeMode()) QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

void TForm1::KeyBindMenuClick() {
  const bool chosen = OpenDialog1.Execute(this, KeyFileFolder());
  ReturnToTarget();
  if (!chosen) return;
  ReleaseHeldKeys();
  logic_.Files().Open(OpenDialog1.FileName.toStdU16String());
  ShowTitle();
  RefreshBtn();
  RefillSettings();
}

void TForm1::SaveAsKeyMenuClick() {
  const bool chosen = SaveDialog1.Execute(this, KeyFileFolder());
  ReturnToTarget();
  if (!chosen) return;
  logic_.Files().SaveAs(SaveDialog1.FileName.toStdU16String());
}

SettingsOwner TForm1::SettingsWindowOwner() {
  SettingsOwner owner;
  owner.keys = [this] { return KeyMenu.get(); };
  owner.look = [this] { return Look(); };
  owner.apply = [this](const ButtonLook& look) {
    SetLook(look);
    SettingsChanged();
    RefreshBtn();
    SaveKeyMenu();
  };
  owner.closed = [this] { SettingsWindowClosed(); };
  owner.shell = &desktop_.Shell();
  owner.barPlace = [this] { return isVisible() ? std::optional(geometry()) : std::nullopt; };
  owner.picturesFolder = [this] { return buttonBar_->PicturesFolder(); };
  owner.picturesChanged = [this] { buttonBar_->RefreshPictures(); };
  owner.keyFile = [this] { return QString::fromStdU16String(KeyFile); };
  owner.made = [this](TForm2* window) { settingsWindow_ = window; };
  return owner;
}

void TForm1::CloseMenuClick() {
  close();
}

void TForm1::SaveForAppMenuClick() {
  logic_.SaveForProgram([](const std::u16string& setName) {
    return AskYesNo(
        QStringLiteral("%1 already exists. Replace it?").arg(QString::fromStdU16String(setName)));
  });
}

void TForm1::MinimizedMenuClick() {
  ReleaseHeldKeys();
  showMinimized();
}

void TForm1::SettingMenuClick() {
  // Built when first asked for: the bar's first frame does not wait for it.
  if (!settingsWindow_) settings_ = std::make_unique<TForm2>(SettingsWindowOwner());
  // An ordinary window, first placed where it does not hide the bar.
  settingsWindow_->show();
  settingsWindow_->raise();
  settingsWindow_->activateWindow();
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool saved = true;
  if (!closed_) {
    closed_ = true;
    Timer1->stop();
    // A settings file that cannot be written is reported; the bar ends all the same. At the
    // end of a session nobody would answer a box, and it would hold up the logout.
    if (sessionEnding_) {
      saved = RunGuardedOnConsole([this] { FormClose(); });
    } else {
      RunGuarded([this] { FormClose(); });
    }
  }
  event->accept();
  // Ends every event loop, a modal dialog's included.
  QCoreApplication::exit(saved ? 0 : 1);
}

void TForm1::EndSession() {
  // Whatever happens from here (a save that hangs on a network folder), the program ends.
  platform::EndWithin(std::chrono::milliseconds(900));
  sessionEnding_ = true;
  close();
}

// Windows ends the session right after every program said it may: the keys come up and the
// settings are written now, and what fails is said on standard error, as in the close that
// follows (a box would hold up the end of the session). Should another program keep the
// session going, so does the bar.
void TForm1::SessionEndsSoon() {
  sessionEnding_ = true;
  RunGuardedOnConsole([this] {
    ReleaseHeldKeys();
    SaveSettingsNow();
  });
}

void TForm1::ComeForward() {
  if (isMinimized()) showNormal();
  show();
  raise();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const BarLayout layout = LayOutBar(size());
  Layout1->setGeometry(layout.strip);
  Rectangle2->setGeometry(layout.menuSquare);
  Rectangle1->setGeometry(layout.dragSquare);
  Label1->setGeometry(layout.title);
  Layout2->setGeometry(layout.spacer);
  ButtonArea->setGeometry(layout.buttonArea);
  ResizeGrip->setGeometry(layout.resizeGrip);
  ShowTitle();  // elided anew to the strip's width; the shapes follow
}

// The pointer (or a pen above the screen) comes to the bar, a moment before a click: the
// target's program may have had its set made or removed meanwhile, while it stayed in front,
// and the buttons the click lands on are to be that set's. A look at one file.
void TForm1::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (LhWindow != 0) RunGuarded([this] { logic_.FollowProgram(); });
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Minimised by the window manager as much as from the menu: no key stays down meanwhile.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) ReleaseHeldKeys();
  if (event->type() == QEvent::WindowStateChange) UpdateTitleLook();
}

void TForm1::setVisible(bool visible) {
  if (visible && !shownOnce_) {
    shownOnce_ = true;
    desktop_.Shell().TakeAsMainWindow(static_cast<platform::WindowHandle>(winId()));
  }
  QWidget::setVisible(visible);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // On every desktop, as on-screen keyboards are. Asked again a moment after the first showing:
  // a compositor still busy with the window's mapping may miss what comes with it.
  desktop_.Shell().ShowOnAllDesktops(static_cast<platform::WindowHandle>(winId()));
  UpdateTitleLook();
  if (!event->spontaneous() && !askedAgain_) {
    askedAgain_ = true;
    QTimer::singleShot(1000, this, [this] {
      if (isVisible()) Shell().ShowOnAllDesktops(static_cast<platform::WindowHandle>(winId()));
    });
  }
  shaper_->Schedule();
}

QString TForm1::KeyFileFolder() const {
  return QFileInfo(QString::fromStdU16String(KeyFile)).absolutePath();
}

}  // namespace kavo
