// The settings dialog on the real toolkit: a borderless, modal window above
// the others, its lists as Qt shows them, and the keyboard and the mouse of
// a user driving it from inside its own event loop.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "platform/qt/modal_dialog_qt.h"
#include "platform/qt/window_system_qt.h"
#include "qt_wait.h"
#include "settings/settings.h"

namespace tavrel::settings {
namespace {

namespace fs = std::filesystem;
using base::W;

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingBoxes final : public platform::MessageBoxes {
 public:
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string& text) override {
    shown.push_back(base::ToUtf8(text));
    return platform::Answer::Ok;
  }
  std::vector<std::string> shown;
};

// A picture of one colour, as the skin's settings.bmp.
platform::PictureRef Filled(int width, int height, std::uint32_t argb) {
  auto picture = std::make_shared<platform::Picture>();
  picture->width = width;
  picture->height = height;
  picture->pixels.assign(static_cast<std::size_t>(width * height), argb);
  return picture;
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
    app_dir_ = root_.string() + "/";
    Write(root_ / "save.cfg", "0\r\n1\r\n");
    Write(root_ / "data/style.css", "old");
    for (const char* name : {"a", "b", "c"}) {
      Write(root_ / "data" / (std::string(name) + ".css"), std::string("normal ") + name);
      Write(root_ / "data" / (std::string(name) + "_big.css"), std::string("large ") + name);
    }
    skin_.TextStyles = {{W("Классический"), "a.css", "a_big.css"},
                        {W("Контрастный"), "b.css", "b_big.css"},
                        {W("Тёплый"), "c.css", "c_big.css"}};
    skin_.SkinImages.push_back({"settings.bmp", Filled(400, 300, 0xFF3366CC)});
    text_style_ = 1;
    dialog_ = std::make_unique<Tsett>(
        Tsett::Deps{boxes_, dialogs_, app_dir_, skin_, store_, font_size_, text_style_, doc_path_,
                    [this](const std::string& name) { shown_pages_.push_back(name); }});
    windows_.Attach(dialog_->form());
  }

  QWidget* window() { return windows_.WindowFor(dialog_->form()); }
  QWidget* widget(const char* name) { return windows_.WidgetFor(*dialog_->form().Find(name)); }
  QComboBox* list(const char* name) { return qobject_cast<QComboBox*>(widget(name)); }

  // Shows the dialog modally; `user` runs inside its event loop. Should the
  // user's actions not end the dialog, it is hidden after a while so that a
  // fault fails the test instead of hanging it.
  void Show(std::function<void()> user) {
    bool ran = false;
    QTimer::singleShot(0, window(), [&, user] {
      qt_tests::WaitUntil([&] { return window()->isVisible(); }, 5000);
      // No window of this test holds the X keyboard to hand on to the dialog
      // (the program's main window does; its end-to-end tests see that):
      // made active here, so that the focus shows as it does on screen.
      if (!qt_tests::WaitUntil([&] { return QApplication::activeWindow() == window(); }, 1000)) {
        QApplication::setActiveWindow(window());
      }
      user();
      ran = true;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, window(), [&] {
      ADD_FAILURE() << "the dialog was not ended";
      dialog_->form().Hide();
    });
    guard.start(15000);
    dialog_->ShowSettings();
    EXPECT_TRUE(ran);
  }

  QTemporaryDir dir_;
  fs::path root_;
  std::string app_dir_;
  RecordingBoxes boxes_;
  platform::qt::QtWindowSystem windows_;
  platform::qt::QtModalDialogs dialogs_{windows_};
  skin::SkinState skin_;
  favourites::TFavFile store_;
  std::int32_t font_size_ = 0;
  std::int32_t text_style_ = 0;
  std::string doc_path_ = "index.html";
  std::vector<std::string> shown_pages_;
  std::unique_ptr<Tsett> dialog_;
};

TEST_F(SettingsDialogTest, showsAModalBorderlessWindowAboveTheOthers_withTheListsFilled) {
  QWidget other;  // a window of the program behind the dialog
  other.resize(300, 200);
  other.show();
  Show([&] {
    QWidget* w = window();
    EXPECT_EQ(QApplication::activeModalWidget(), w);
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Above the program's windows by being modal (and owned by the main
    // window in the program), not above other programs.
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Настройки"));
    EXPECT_EQ(w->size(), QSize(400, 300));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->geometry().center().x() / 2, area.center().x() / 2);
    EXPECT_EQ(w->geometry().center().y() / 2, area.center().y() / 2);

    // The background is the skin picture.
    const QImage face = w->grab().toImage();
    EXPECT_EQ(face.pixel(100, 50), 0xFF3366CCu);

    QComboBox* size = list("fontsize");
    QComboBox* style = list("textstyle");
    ASSERT_TRUE(size && style);
    EXPECT_EQ(size->geometry(), QRect(216, 155, 152, 23));
    EXPECT_EQ(style->geometry(), QRect(216, 211, 152, 23));
    EXPECT_FALSE(size->isEditable());
    ASSERT_EQ(size->count(), 2);
    EXPECT_EQ(size->itemText(1), QString::fromUtf8("увеличенный размер"));
    ASSERT_EQ(style->count(), 3);
    EXPECT_EQ(style->itemText(2), QString::fromUtf8("Тёплый"));
    EXPECT_EQ(size->currentIndex(), 0);
    EXPECT_EQ(style->currentIndex(), 1);
    EXPECT_EQ(style->font().family(), "Tahoma");
    EXPECT_EQ(style->font().pixelSize(), 11);
    EXPECT_EQ(style->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(style->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(style->view()->sizeHintForRow(0), 17);
    EXPECT_EQ(widget("Image1")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(widget("Image3")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(w->focusWidget(), size) << "the first list has the keyboard";
    // The hot spots take the clicks where the skin draws the buttons, the
    // close spot over the drag strip.
    EXPECT_EQ(w->childAt(293 + 45, 267 + 16), widget("Image1"));
    EXPECT_EQ(w->childAt(392, 7), widget("Image3"));
    EXPECT_EQ(w->childAt(200, 10), widget("Image2"));
    // The window behind takes no input while the dialog is up.
    EXPECT_TRUE(QApplication::activeModalWidget() != &other);
    QTest::mouseClick(widget("Image3"), Qt::LeftButton, {}, QPoint(7, 7));
  });
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(Read(root_ / "data/style.css"), "old") << "Close writes nothing";
  EXPECT_EQ(Read(root_ / "save.cfg"), "0\r\n1\r\n");
  EXPECT_EQ(shown_pages_, std::vector<std::string>{"index.html"});
}

TEST_F(SettingsDialogTest, keyboard_tabArrowsAndEnterApply) {
  Show([&] {
    QComboBox* size = list("fontsize");
    QComboBox* style = list("textstyle");
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(size->currentIndex(), 1);
    QTest::keyClick(size, Qt::Key_Tab);
    EXPECT_EQ(window()->focusWidget(), style);
    QTest::keyClick(style, Qt::Key_Down);
    EXPECT_EQ(style->currentIndex(), 2);
    QTest::keyClick(style, Qt::Key_Return);
  });
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(Read(root_ / "data/style.css"), "large c");
  EXPECT_EQ(Read(root_ / "save.cfg"), "1\r\n2\r\n");
  EXPECT_EQ(store_.bytes[4], 2);
  EXPECT_EQ(store_.bytes[5], 0);
  EXPECT_EQ(font_size_, 1);
  EXPECT_EQ(text_style_, 2);

  // Shown again: the new choices are selected; Esc closes without writing.
  Write(root_ / "data/style.css", "kept");
  Show([&] {
    EXPECT_EQ(list("fontsize")->currentIndex(), 1);
    EXPECT_EQ(list("textstyle")->currentIndex(), 2);
    QTest::keyClick(list("fontsize"), Qt::Key_Up);
    QTest::keyClick(list("fontsize"), Qt::Key_Escape);
  });
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(Read(root_ / "data/style.css"), "kept");
  EXPECT_EQ(font_size_, 1);
}

// The focus frame as the screen shows it: black at the control's edge,
// white just inside.
void ExpectFrame(QWidget& control, const char* what) {
  const QImage face = control.grab().toImage();
  const int y = face.height() / 2;
  const qreal ratio = face.devicePixelRatio();
  EXPECT_EQ(face.pixel(0, y), 0xFF000000u) << what;
  EXPECT_EQ(face.pixel(face.width() - 1, y), 0xFF000000u) << what;
  EXPECT_EQ(face.pixel(static_cast<int>(2 * ratio) + 1, y), 0xFFFFFFFFu) << what;
}

TEST_F(SettingsDialogTest, everyShowing_startsAtTheFirstList_tabReachesApplyAndClose_allWithAFrame) {
  // The keyboard left on the second list and the dialog closed there.
  Show([&] {
    QTest::keyClick(list("fontsize"), Qt::Key_Tab);
    ASSERT_EQ(window()->focusWidget(), list("textstyle"));
    QTest::keyClick(list("textstyle"), Qt::Key_Escape);
  });
  Show([&] {
    QComboBox* size = list("fontsize");
    ASSERT_EQ(window()->focusWidget(), size) << "the first list, at every showing";
    ExpectFrame(*size, "fontsize");
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(size->currentIndex(), 1) << "Down changes the size";
    EXPECT_EQ(list("textstyle")->currentIndex(), 1);
    for (const char* next : {"textstyle", "Image1", "Image3", "fontsize"}) {
      QTest::keyClick(window()->focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(window()->focusWidget(), widget(next)) << next;
      ExpectFrame(*widget(next), next);
    }
    QTest::keyClick(window()->focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(window()->focusWidget(), widget("Image3"));
    // Enter on Close closes: nothing is applied.
    QTest::keyClick(widget("Image3"), Qt::Key_Return);
  });
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(Read(root_ / "save.cfg"), "0\r\n1\r\n");
  EXPECT_EQ(shown_pages_.size(), 2u);

  // Space on Apply applies.
  Show([&] {
    QTest::keyClick(list("fontsize"), Qt::Key_Down);
    QTest::keyClick(list("fontsize"), Qt::Key_Tab);
    QTest::keyClick(list("textstyle"), Qt::Key_Tab);
    ASSERT_EQ(window()->focusWidget(), widget("Image1"));
    QTest::keyClick(widget("Image1"), Qt::Key_Space);
  });
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(Read(root_ / "save.cfg"), "1\r\n1\r\n");
}

TEST_F(SettingsDialogTest, applyByMouseWithoutSaveCfg_reportsAndStillSwitches) {
  fs::remove(root_ / "save.cfg");
  Show([&] {
    list("textstyle")->setCurrentIndex(0);
    // Where the skin draws the Apply button.
    QWidget* spot = window()->childAt(293 + 45, 267 + 16);
    ASSERT_EQ(spot, widget("Image1"));
    QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(45, 16));
  });
  EXPECT_FALSE(window()->isVisible());
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0], "Файл " + app_dir_ + "save.cfg не найден. Переустановте программу");
  EXPECT_EQ(Read(root_ / "data/style.css"), "normal a");
  EXPECT_FALSE(fs::exists(root_ / "save.cfg"));
  EXPECT_EQ(text_style_, 0);
}

TEST_F(SettingsDialogTest, windowManagerClose_endsTheDialogAndItShowsAgain) {
  Show([&] { window()->close(); });
  EXPECT_FALSE(window()->isVisible());
  EXPECT_TRUE(shown_pages_.empty());
  Show([&] { QTest::keyClick(list("textstyle"), Qt::Key_Escape); });
  EXPECT_EQ(shown_pages_, std::vector<std::string>{"index.html"});
}

TEST_F(SettingsDialogTest, pressOnTheTopStripWithEitherButton_dragsTheDialog) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button == Qt::LeftButton ? "left" : "right");
    Show([&] {
      QWidget* strip = widget("Image2");
      const QPoint before = window()->pos();
      QTest::mousePress(strip, button, {}, QPoint(100, 8));
      QTest::mouseMove(strip, QPoint(160, 48));
      // A window manager moves the window itself; without one the view
      // follows the pointer.
      qt_tests::WaitUntil([&] { return window()->pos() != before; }, 3000);
      QTest::mouseRelease(strip, button, {}, QPoint(160, 48));
      EXPECT_EQ(window()->pos() - before, QPoint(60, 40));
      EXPECT_TRUE(shown_pages_.empty()) << "a drag is no click";
      QTest::keyClick(list("fontsize"), Qt::Key_Escape);
    });
    shown_pages_.clear();
  }
}

}  // namespace
}  // namespace tavrel::settings
