#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "platform/form.h"
#include "platform/qt/window_system_qt.h"

namespace tavrel::platform::qt {
namespace {

void SpinEvents(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(1);
  }
}

// Typed characters as a keyboard layout gives them (QTest::keyClicks knows
// Latin-1 only).
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

const char* ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return "left";
    case MouseButton::Right:
      return "right";
    case MouseButton::Middle:
      return "middle";
  }
  return "?";
}

// Records every move or resize a widget gets.
class GeometryLog final : public QObject {
 public:
  explicit GeometryLog(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  std::vector<QRect> changes;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      changes.push_back(widget_->geometry());
    }
    return false;
  }

 private:
  QWidget* widget_;
};

// 2 x 2 pixels: red, green / blue, yellow.
PictureRef FourColours() {
  auto picture = std::make_shared<Picture>();
  picture->width = 2;
  picture->height = 2;
  picture->pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  return picture;
}

// A form like the main window: a panel, a picture above part of it and an edit.
class FormViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetTitle(base::W("Курс"));
    form.SetBounds({100, 80, 400, 300});
    form.SetColor(0x00FFFFFF);
    panel = &form.Add("panel", ControlKind::Panel);
    panel->SetBounds({10, 10, 100, 50});
    panel->SetColor(0x00332211);
    image = &form.Add("header", ControlKind::Image);
    image->SetBounds({20, 20, 40, 30});
    image->SetPicture(FourColours());
    edit = &form.Add("searcher", ControlKind::Edit);
    edit->SetBounds({270, 250, 120, 24});
    edit->SetAnchors(kAnchorRight | kAnchorBottom);
    windows.Attach(form);
  }

  void ShowAndWait() {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
  }

  QWidget* window() { return windows.WindowFor(form); }
  QWidget* widget(const Control* control) { return windows.WidgetFor(*control); }
  QLineEdit* line_edit() { return qobject_cast<QLineEdit*>(widget(edit)); }

  void RecordMouse(Control& control) {
    control.on_mouse_down = [this](MouseButton b, int x, int y) {
      log.push_back(std::string("down ") + ButtonName(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.on_mouse_up = [this](MouseButton b, int x, int y) {
      log.push_back(std::string("up ") + ButtonName(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.on_click = [this] { log.push_back("click"); };
    control.on_double_click = [this] { log.push_back("double click"); };
  }

  // Declared before the form: the views go after it, as in the program.
  QtWindowSystem windows;
  Form form{"Form1"};
  Control* panel = nullptr;
  Control* image = nullptr;
  Control* edit = nullptr;
  std::vector<std::string> log;
};

TEST_F(FormViewTest, attachMakesAFramelessWindowWithAWidgetPerControl) {
  ShowAndWait();
  EXPECT_TRUE(window()->isWindow());
  EXPECT_TRUE(window()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window()->windowTitle(), QString::fromUtf8("Курс"));
  EXPECT_EQ(window()->geometry(), QRect(100, 80, 400, 300));
  ASSERT_NE(line_edit(), nullptr);
  for (const auto& control : form.controls()) {
    SCOPED_TRACE(control->name());
    ASSERT_NE(widget(control.get()), nullptr);
    EXPECT_EQ(widget(control.get())->parentWidget(), window());
    EXPECT_EQ(widget(control.get())->geometry(), ToQRect(control->bounds()));
    EXPECT_TRUE(widget(control.get())->isVisible());
  }
  // Controls added later get their widgets at once.
  Control& list = form.Add("styles", ControlKind::ComboBox);
  list.SetItems({base::W("Обычный"), base::W("Крупный")});
  list.SetItemIndex(1);
  auto* combo = qobject_cast<QComboBox*>(widget(&list));
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isVisible());
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QString::fromUtf8("Обычный"));
  EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(FormViewTest, controlsAreStackedInCreationOrder) {
  ShowAndWait();
  EXPECT_EQ(window()->childAt(15, 15), widget(panel));
  EXPECT_EQ(window()->childAt(25, 25), widget(image));
  Control& cover = form.Add("cover", ControlKind::Panel);
  cover.SetBounds({0, 0, 200, 200});
  EXPECT_EQ(window()->childAt(25, 25), widget(&cover));
}

TEST_F(FormViewTest, modelChangesAreMirroredOnTheWidgets) {
  ShowAndWait();
  image->SetBounds({30, 40, 50, 60});
  EXPECT_EQ(widget(image)->geometry(), QRect(30, 40, 50, 60));
  image->SetVisible(false);
  EXPECT_FALSE(widget(image)->isVisible());
  image->SetVisible(true);
  EXPECT_TRUE(widget(image)->isVisible());

  edit->SetMaxLength(5);
  edit->SetText(base::W("Поиск"));
  EXPECT_EQ(line_edit()->text(), QString::fromUtf8("Поиск"));
  EXPECT_EQ(line_edit()->maxLength(), 5);
  edit->SetColor(0x00CCBBAA);
  EXPECT_EQ(line_edit()->palette().color(QPalette::Base), QColor(0xAA, 0xBB, 0xCC));
  edit->SetColor(std::nullopt);
  EXPECT_EQ(line_edit()->palette().color(QPalette::Base),
            QApplication::palette(line_edit()).color(QPalette::Base));

  // 0x00BBGGRR, as the configuration gives colours.
  EXPECT_EQ(widget(panel)->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
  EXPECT_TRUE(widget(panel)->autoFillBackground());
  EXPECT_EQ(window()->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xFF));

  form.SetTitle(base::W("Новый курс"));
  EXPECT_EQ(window()->windowTitle(), QString::fromUtf8("Новый курс"));
  form.Hide();
  EXPECT_FALSE(window()->isVisible());
  form.Show();
  EXPECT_TRUE(window()->isVisible());
}

TEST_F(FormViewTest, cursorShapeIsMirrored) {
  const struct {
    Cursor cursor;
    Qt::CursorShape shape;
  } cases[] = {
      {Cursor::Hand, Qt::PointingHandCursor},
      {Cursor::SizeNWSE, Qt::SizeFDiagCursor},
      {Cursor::Arrow, Qt::ArrowCursor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cursor));
    image->SetCursor(c.cursor);
    EXPECT_EQ(widget(image)->cursor().shape(), c.shape);
  }
  // The edit's default is its own text cursor, not an arrow.
  EXPECT_EQ(widget(edit)->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(FormViewTest, pictureIsDrawnAtNaturalSizeOrStretchedAndClipped) {
  ShowAndWait();
  image->SetBounds({20, 20, 4, 4});
  QImage shot = window()->grab(QRect(20, 20, 4, 4)).toImage();
  EXPECT_EQ(shot.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(shot.pixel(1, 1), 0xFFFFFF00u);
  EXPECT_EQ(shot.pixel(3, 3), QColor(0x11, 0x22, 0x33).rgb()) << "the panel below";

  image->SetStretch(true);
  shot = window()->grab(QRect(20, 20, 4, 4)).toImage();
  EXPECT_EQ(shot.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(shot.pixel(3, 0), 0xFF00FF00u);
  EXPECT_EQ(shot.pixel(0, 3), 0xFF0000FFu);
  EXPECT_EQ(shot.pixel(3, 3), 0xFFFFFF00u);

  // Clipped to the control: nothing of a larger picture shows outside it.
  auto big = std::make_shared<Picture>();
  big->width = 50;
  big->height = 50;
  big->pixels.assign(50 * 50, 0xFF00FF00);
  image->SetStretch(false);
  image->SetBounds({150, 150, 10, 10});
  image->SetPicture(big);
  shot = window()->grab(QRect(150, 150, 12, 12)).toImage();
  EXPECT_EQ(shot.pixel(9, 9), 0xFF00FF00u);
  EXPECT_EQ(shot.pixel(11, 11), 0xFFFFFFFFu);

  // A picture whose pixels do not fill its size is not drawn, and nothing breaks.
  auto broken = std::make_shared<Picture>();
  broken->width = 10;
  broken->height = 10;
  image->SetPicture(broken);
  shot = window()->grab(QRect(150, 150, 10, 10)).toImage();
  EXPECT_EQ(shot.pixel(5, 5), 0xFFFFFFFFu);
}

TEST_F(FormViewTest, resizingTheFormMovesAnchoredControls) {
  ShowAndWait();
  form.SetClientSize(500, 400);
  EXPECT_EQ(window()->size(), QSize(500, 400));
  EXPECT_EQ(widget(edit)->geometry(), QRect(370, 350, 120, 24));
  EXPECT_EQ(widget(panel)->geometry(), QRect(10, 10, 100, 50));
}

TEST_F(FormViewTest, sizeLimitsHoldForTheWindowManager) {
  form.SetLimits({300, 200, 800, 600});
  ShowAndWait();
  EXPECT_EQ(window()->minimumSize(), QSize(300, 200));
  EXPECT_EQ(window()->maximumSize(), QSize(800, 600));
  form.SetLimits({});
  EXPECT_EQ(window()->minimumSize(), QSize(0, 0));
  EXPECT_EQ(window()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(FormViewTest, leftClickReportsPressClickReleaseWithControlCoordinates) {
  ShowAndWait();
  RecordMouse(*image);
  QTest::mouseClick(widget(image), Qt::LeftButton, {}, QPoint(5, 7));
  EXPECT_EQ(log, (std::vector<std::string>{"down left 5,7", "click", "up left 5,7"}));
}

// A held key repeats as release and press pairs; a volume button steps on
// while its press lasts, so a held Space must be one press and one release,
// as a held mouse button is. Focus leaving meanwhile ends the press unclicked.
TEST_F(FormViewTest, heldSpaceOnAPushButton_isOnePressAndOneRelease_likeAHeldMouseButton) {
  image->SetAccessible(base::W("Громче"), true);
  ShowAndWait();
  RecordMouse(*image);
  QWidget* button = widget(image);
  const auto key = [button](QEvent::Type type, bool repeat) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
    QApplication::sendEvent(button, &event);
  };
  key(QEvent::KeyPress, false);
  EXPECT_EQ(log, (std::vector<std::string>{"down left 20,15"}));
  for (int i = 0; i < 5; ++i) {
    key(QEvent::KeyRelease, true);
    key(QEvent::KeyPress, true);
  }
  EXPECT_EQ(log.size(), 1u) << "the repeats are no new presses";
  key(QEvent::KeyRelease, false);
  EXPECT_EQ(log, (std::vector<std::string>{"down left 20,15", "click", "up left 20,15"}));

  log.clear();
  key(QEvent::KeyPress, false);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(button, &out);
  key(QEvent::KeyRelease, false);
  EXPECT_EQ(log, (std::vector<std::string>{"down left 20,15", "up left 20,15"}));
}

TEST_F(FormViewTest, onlyALeftPressAndReleaseInsideIsAClick) {
  ShowAndWait();
  RecordMouse(*image);
  QTest::mouseClick(widget(image), Qt::RightButton, {}, QPoint(3, 4));
  EXPECT_EQ(log, (std::vector<std::string>{"down right 3,4", "up right 3,4"}));
  log.clear();
  QTest::mousePress(widget(image), Qt::LeftButton, {}, QPoint(3, 4));
  QTest::mouseRelease(widget(image), Qt::LeftButton, {}, QPoint(45, 4));
  EXPECT_EQ(log, (std::vector<std::string>{"down left 3,4", "up left 45,4"}));
  log.clear();
  // Pressed on the panel, released over the picture: neither was clicked.
  QTest::mousePress(widget(panel), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseRelease(widget(image), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"up left 2,2"}));
}

TEST_F(FormViewTest, doubleClickReportsDoubleClickThenPressAndNoSecondClick) {
  ShowAndWait();
  RecordMouse(*image);
  QTest::mouseClick(widget(image), Qt::LeftButton, {}, QPoint(6, 6));
  log.clear();
  QTest::mouseDClick(widget(image), Qt::LeftButton, {}, QPoint(6, 6));
  QTest::mouseRelease(widget(image), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(log, (std::vector<std::string>{"double click", "down left 6,6", "up left 6,6"}));
}

TEST_F(FormViewTest, pointerMovesAreReportedWithAndWithoutAButtonHeld) {
  ShowAndWait();
  std::vector<QPoint> moves;
  image->on_mouse_move = [&](int x, int y) { moves.emplace_back(x, y); };
  // No button: a real pointer movement over the control.
  QTest::mouseMove(widget(image), QPoint(3, 4));
  QTRY_VERIFY_WITH_TIMEOUT(!moves.empty(), 2000);
  EXPECT_EQ(moves.back(), QPoint(3, 4));
  // With the button held the control goes on getting them outside itself.
  moves.clear();
  QTest::mousePress(widget(image), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(widget(image), QPoint(-10, 50));
  QTest::mouseRelease(widget(image), Qt::LeftButton, {}, QPoint(-10, 50));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), QPoint(-10, 50));
}

TEST_F(FormViewTest, keyPressInTheEditGivesWindows1251CharactersAndMayBeChanged) {
  ShowAndWait();
  std::vector<int> keys;
  int changes = 0;
  edit->on_key_press = [&](char& key) {
    keys.push_back(static_cast<unsigned char>(key));
    if (key == 'x') key = 0;    // swallowed
    if (key == 'a') key = 'b';  // replaced
  };
  edit->on_change = [&] { ++changes; };
  line_edit()->setFocus();

  QTest::keyClick(line_edit(), Qt::Key_Return);
  EXPECT_EQ(keys, std::vector<int>{13});
  EXPECT_EQ(changes, 0);

  Type(line_edit(), QString::fromUtf8("Яxa"));
  EXPECT_EQ(keys, (std::vector<int>{13, 0xDF, 'x', 'a'}));
  EXPECT_EQ(line_edit()->text(), QString::fromUtf8("Яb"));
  EXPECT_EQ(edit->text(),
            "\xDF"
            "b");
  EXPECT_EQ(changes, 2);

  // A change made by the program is no change by the user.
  edit->SetText("abc");
  EXPECT_EQ(line_edit()->text(), QStringLiteral("abc"));
  EXPECT_EQ(changes, 2);
}

TEST_F(FormViewTest, typedCharacterOutsideTheCodePageBecomesAQuestionMark) {
  ShowAndWait();
  line_edit()->setFocus();
  Type(line_edit(), QString::fromUtf8("д€漢"));
  EXPECT_EQ(edit->text(), base::W("д€?"));
  EXPECT_EQ(line_edit()->text(), QString::fromUtf8("д€?"));
}

TEST_F(FormViewTest, listSelectionByTheUserUpdatesTheModel) {
  Control& list = form.Add("styles", ControlKind::ComboBox);
  list.SetBounds({10, 200, 150, 24});
  list.SetItems({base::W("Обычный"), base::W("Крупный")});
  list.SetItemIndex(0);
  int changes = 0;
  list.on_change = [&] { ++changes; };
  ShowAndWait();
  auto* combo = qobject_cast<QComboBox*>(widget(&list));
  ASSERT_NE(combo, nullptr);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(list.item_index(), 1);
  EXPECT_EQ(list.text(), base::W("Крупный"));
  EXPECT_EQ(changes, 1);
  list.SetItemIndex(0);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(changes, 1);
}

TEST_F(FormViewTest, windowManagerResizeAndMoveReachTheModel) {
  ShowAndWait();
  // As when the user maximises the window through the window manager.
  window()->resize(600, 500);
  EXPECT_EQ(form.width(), 600);
  EXPECT_EQ(form.height(), 500);
  EXPECT_EQ(widget(edit)->geometry(), QRect(470, 450, 120, 24));
  window()->move(40, 30);
  EXPECT_EQ(form.left(), 40);
  EXPECT_EQ(form.top(), 30);
  SpinEvents(200);
  EXPECT_EQ(form.bounds(), (Rect{40, 30, 600, 500}));
  EXPECT_EQ(window()->geometry(), QRect(40, 30, 600, 500));
}

TEST_F(FormViewTest, stepwiseModelChangesEndWhereTheModelEnds) {
  ShowAndWait();
  // The maximise of the frame sets height, width, left and top one by one;
  // what the window system reports back about the steps between must not
  // roll the model back.
  form.SetClientSize(form.width(), 700);
  form.SetClientSize(900, form.height());
  form.SetPosition(0, form.top());
  form.SetPosition(form.left(), 0);
  // The anchored edit moves whenever the model's size changes: from here on
  // it must stay where it is.
  GeometryLog edit_moves(widget(edit));
  SpinEvents(300);
  EXPECT_TRUE(edit_moves.changes.empty()) << "the model went back to an earlier size";
  EXPECT_EQ(form.bounds(), (Rect{0, 0, 900, 700}));
  EXPECT_EQ(window()->geometry(), QRect(0, 0, 900, 700));
  EXPECT_EQ(widget(edit)->geometry(), QRect(770, 650, 120, 24));
}

TEST_F(FormViewTest, closingTheWindowClosesTheForm) {
  ShowAndWait();
  int closes = 0;
  form.on_close = [&] { ++closes; };
  window()->close();
  EXPECT_TRUE(form.closed());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(window()->isVisible());
  form.Show();  // a closed form stays closed
  EXPECT_FALSE(window()->isVisible());
}

TEST_F(FormViewTest, minimizeMinimizesTheWindow) {
  ShowAndWait();
  form.Minimize();
  EXPECT_TRUE(window()->windowState() & Qt::WindowMinimized);
}

TEST_F(FormViewTest, dragStartedFromAPressMovesTheWindowUntilRelease) {
  ShowAndWait();
  RecordMouse(*image);
  image->on_mouse_down = [&](MouseButton, int, int) { form.StartSystemMove(); };
  // Under Xvfb there is no window manager to do it: the view follows the pointer.
  QTest::mousePress(widget(image), Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseMove(widget(image), QPoint(35, 25));
  EXPECT_EQ(window()->pos(), QPoint(130, 100));
  EXPECT_EQ(form.left(), 130);
  EXPECT_EQ(form.top(), 100);
  QTest::mouseRelease(widget(image), Qt::RightButton, {}, QPoint(5, 5));
  // The press went to the move: no click and no release reach the control.
  EXPECT_TRUE(log.empty());
  QTest::mouseMove(widget(image), QPoint(10, 10));
  SpinEvents(50);
  EXPECT_EQ(window()->pos(), QPoint(130, 100));
}

TEST_F(FormViewTest, failingHandlerGoesToTheErrorSink) {
  std::vector<std::string> errors;
  QtWindowSystem reporting([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors.emplace_back(e.what());
    }
  });
  Form dialog("sett");
  dialog.SetBounds({50, 50, 200, 100});
  Control& button = dialog.Add("Image3", ControlKind::Image);
  button.SetBounds({0, 0, 50, 50});
  int clicks = 0;
  button.on_click = [&] {
    ++clicks;
    throw std::runtime_error("page missing");
  };
  reporting.Attach(dialog);
  dialog.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(reporting.WindowFor(dialog)));
  QTest::mouseClick(reporting.WidgetFor(button), Qt::LeftButton);
  QTest::mouseClick(reporting.WidgetFor(button), Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(errors, (std::vector<std::string>{"page missing", "page missing"}));
}

TEST(QtWindowSystem, formOutlivingItsView_changesWithoutCallingIntoIt) {
  Form form("Dialog");
  Control& image = form.Add("picture", ControlKind::Image);
  {
    QtWindowSystem windows;
    windows.Attach(form);
    form.Show();
    QCoreApplication::processEvents();
  }
  // The view is gone; the form goes on as a model alone.
  form.SetTitle("x");
  image.SetBounds({1, 2, 3, 4});
  form.SetClientSize(300, 200);
  form.Close();
  EXPECT_EQ(image.bounds().left, 1);
}

TEST(QtWindowSystem, viewOutlivingItsForm_goesWithoutTouchingIt) {
  QtWindowSystem windows;
  {
    Form form("Dialog");
    form.Add("picture", ControlKind::Image);
    windows.Attach(form);
    form.Show();
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  SUCCEED();
}

TEST(QtWindowSystem, formCentredOnShowIsCentredInTheWorkArea) {
  QtWindowSystem windows;
  Form splash("Form2");
  splash.SetClientSize(301, 200);
  splash.SetCenterOnShow(true);
  windows.Attach(splash);
  splash.Show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const Rect expected{area.x() + (area.width() - 301) / 2, area.y() + (area.height() - 200) / 2, 301, 200};
  EXPECT_EQ(splash.bounds(), expected);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.WindowFor(splash)));
  EXPECT_EQ(windows.WindowFor(splash)->geometry(), ToQRect(expected));
  // Only the first showing centres.
  splash.SetPosition(5, 5);
  splash.Hide();
  splash.Show();
  EXPECT_EQ(splash.left(), 5);
}

TEST(QtWindowSystem, workAreaIsThePrimaryScreensAvailableGeometry) {
  QtWindowSystem windows;
  EXPECT_EQ(ToQRect(windows.WorkArea()), QGuiApplication::primaryScreen()->availableGeometry());
}

TEST(QtWindowSystem, webViewControlGetsAnEmptyWebEngineView) {
  QtWindowSystem windows;
  Form main("Form1");
  main.SetBounds({0, 0, 300, 200});
  Control& browser = main.Add("datacenter", ControlKind::WebView);
  browser.SetBounds({10, 20, 200, 150});
  Control& label = main.Add("label", ControlKind::Image);
  windows.Attach(main);
  main.Show();
  QWebEngineView* view = windows.WebViewFor(browser);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), windows.WindowFor(main));
  EXPECT_EQ(view->geometry(), QRect(10, 20, 200, 150));
  EXPECT_TRUE(view->url().isEmpty());
  EXPECT_EQ(windows.WebViewFor(label), nullptr);
  Form other("Form3");
  EXPECT_EQ(windows.WindowFor(other), nullptr);
}

// The splash shown first, its owner later: the owner must not cover it, and
// it is no window kept above other programs.
TEST(QtWindowSystem, ownedForm_isAToolWindowKeptAboveItsOwnerOnly) {
  QtWindowSystem windows;
  Form main("Form1");
  // In the screen's corner, where the windows of tests run beside this one
  // do not go.
  main.SetBounds({1380, 1020, 220, 180});
  Form splash("Form2");
  splash.SetBounds({1420, 1050, 100, 60});
  splash.SetOwner(&main);
  windows.Attach(main);
  windows.Attach(splash);
  QWidget* splash_window = windows.WindowFor(splash);
  EXPECT_EQ(splash_window->windowType(), Qt::Tool);
  EXPECT_FALSE(splash_window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(windows.WindowFor(main)->windowFlags() & Qt::WindowStaysOnTopHint);
  splash.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(splash_window));
  main.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.WindowFor(main)));
  SpinEvents(300);
  // Without a window manager: the top-level at a point inside both is the splash.
  EXPECT_EQ(QApplication::topLevelAt(QPoint(1440, 1070)), splash_window);
}

// Keys the form answers reach it from any control, before the control.
class FormKeysTest : public FormViewTest {
 protected:
  void SetUp() override {
    FormViewTest::SetUp();
    form.on_key_down = [this](const KeyStroke& k) {
      strokes.push_back(k);
      return k.key == Key::Q && k.ctrl;
    };
    edit->on_key_press = [this](char& c) { typed.push_back(c); };
    ShowAndWait();
  }
  std::vector<KeyStroke> strokes;
  std::string typed;
};

TEST_F(FormKeysTest, keyInAnEdit_goesToTheFormFirst_takenKeysDoNotReachTheEdit) {
  line_edit()->setFocus();
  QTest::keyClick(line_edit(), Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(line_edit(), Qt::Key_Backspace, Qt::ShiftModifier);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].key, Key::Q);
  EXPECT_TRUE(strokes[0].ctrl);
  EXPECT_FALSE(strokes[0].shift);
  EXPECT_EQ(strokes[0].focus, edit);
  EXPECT_EQ(strokes[1].key, Key::Backspace);
  EXPECT_TRUE(strokes[1].shift);
  // Ctrl+Q was taken; Backspace was not and edits.
  EXPECT_EQ(typed, "\b");
}

TEST_F(FormKeysTest, mouseBackAndForwardButtonsAndCtrlWheel_comeAsKeys) {
  QWidget* target = widget(panel);
  QTest::mousePress(target, Qt::BackButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mousePress(target, Qt::ForwardButton, Qt::NoModifier, QPoint(5, 5));
  const QPointF at(5, 5);
  QWheelEvent up(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &up);
  QWheelEvent plain(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &plain);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0].key, Key::Back);
  EXPECT_EQ(strokes[1].key, Key::Forward);
  EXPECT_EQ(strokes[2].key, Key::Plus);
  EXPECT_TRUE(strokes[2].ctrl);
}

TEST_F(FormKeysTest, keysOfAnotherWindow_areNotTheForms) {
  QWidget other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(strokes.empty());
}

}  // namespace
}  // namespace tavrel::platform::qt
