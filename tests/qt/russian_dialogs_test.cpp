// Qt's own dialogs and menus as the learner meets them, under whatever
// locale the test is started (the test run starts it under LANG=C).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "base/cp1251.h"
#include "platform/form.h"
#include "platform/qt/browser_qt.h"
#include "platform/qt/russian_qt.h"
#include "platform/qt/window_system_qt.h"
#include "qt_wait.h"

namespace tavrel::platform::qt {
namespace {

using base::W;

bool HasLatinWord(const QString& text) {
  // A word of three Latin letters or more is English left untranslated;
  // "PDF", "CUPS" and file names are names, not words.
  static const QRegularExpression word(QStringLiteral("\\b[A-Za-z]{3,}\\b"));
  QString rest = text;
  rest.remove(QRegularExpression(QStringLiteral("\\S*/\\S*|\\.pdf\\b|\\(?PDF\\)?|CUPS")));
  return word.match(rest).hasMatch();
}

// Every text a widget shows: button, label, group and tab titles, menu
// entries; the "&" marks taken out.
QStringList ShownTexts(QWidget& top) {
  QStringList texts;
  const auto add = [&texts](QString text) {
    text.remove(QLatin1Char('&'));
    if (!text.trimmed().isEmpty()) texts << text;
  };
  for (QWidget* w : top.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&top)) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    }
  }
  return texts;
}

void ExpectRussian(const QStringList& texts, const char* where) {
  ASSERT_FALSE(texts.isEmpty()) << where;
  bool cyrillic = false;
  for (const QString& text : texts) {
    EXPECT_FALSE(HasLatinWord(text)) << where << ": \"" << text.toStdString() << "\"";
    cyrillic = cyrillic || text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]")));
  }
  EXPECT_TRUE(cyrillic) << where << ": " << texts.join(" | ").toStdString();
}

// Runs `step` on the application's modal dialog once there is one that
// `is` accepts.
void OnModal(
    std::function<void(QWidget&)> step, std::function<bool(QWidget&)> is = [](QWidget&) { return true; }) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, qApp, [poll, step, is] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !is(*modal)) return;
    poll->stop();
    poll->deleteLater();
    step(*modal);
  });
  poll->start(20);
}

bool IsMessageBox(QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; }

// The dialog's own print button, as the learner clicks it: the checks of
// its fields run only then.
void ClickPrint(QWidget& dialog) {
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
    for (QAbstractButton* button : box->buttons()) {
      if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
        button->click();
        return;
      }
    }
  }
  ADD_FAILURE() << "no print button";
}

class RussianDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(SpeakRussian()) << "qt6-translations-l10n is needed"; }

  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    old_home_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toUtf8());
    ASSERT_TRUE(QDir(home_.path()).mkpath("Documents"));
    documents_ = home_.path() + "/Documents";
  }
  void TearDown() override { qputenv("HOME", old_home_); }

  QTemporaryDir home_;
  QByteArray old_home_;
  QString documents_;
};

TEST_F(RussianDialogsTest, printDialog_inRussian_proposesThePagesTitleAsAFreeFileInDocuments) {
  QTemporaryDir course;
  ASSERT_TRUE(course.isValid());
  QFile page(course.path() + "/tmp.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write(W("<html><body><p>Урок о частях речи</p></body></html>").c_str());
  page.close();
  // Another page's copy under the same title.
  QFile other(documents_ + QString::fromUtf8("/Части речи_ введение.pdf"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("another page");
  other.close();

  QtWindowSystem windows;
  Form form("Form1");
  form.SetBounds({0, 0, 640, 480});
  Control& web = form.Add("datacenter", ControlKind::WebView);
  web.SetBounds({0, 0, 640, 480});
  windows.Attach(form);
  form.Show();
  Browser* browser = windows.BrowserFor(web);
  ASSERT_NE(browser, nullptr);
  int completed = 0;
  browser->on_document_complete = [&] { ++completed; };
  browser->Navigate("file://" + W(course.path().toStdString()) + "/tmp.html");
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return completed > 0; }));

  QString proposed;
  QStringList texts;
  OnModal([&](QWidget& dialog) {
    texts = ShownTexts(dialog);
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
      if (edit->text().endsWith(QStringLiteral(".pdf"))) proposed = edit->text();
    }
    ClickPrint(dialog);
  });
  browser->Print(W("Части речи: введение"));
  ExpectRussian(texts, "print dialog");
  const QString wanted = documents_ + QString::fromUtf8("/Части речи_ введение (2).pdf");
  EXPECT_EQ(proposed.toStdString(), wanted.toStdString());
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return QFileInfo(wanted).size() > 0; })) << "no PDF written";
  QFile first(other.fileName());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), QByteArray("another page"));

  // A name the learner types over an existing file is asked about, in Russian.
  QStringList question;
  bool asked = false;
  OnModal([&](QWidget& dialog) {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
      if (edit->text().endsWith(QStringLiteral(".pdf"))) edit->setText(other.fileName());
    }
    OnModal(
        [&](QWidget& box) {
          asked = true;
          question = ShownTexts(box);
          static_cast<QMessageBox&>(box).button(QMessageBox::No)->click();
          // "No" leaves the print dialog open, to be closed.
          OnModal([](QWidget& back) { static_cast<QDialog&>(back).reject(); },
                  [](QWidget& w) { return qobject_cast<QPrintDialog*>(&w) != nullptr; });
        },
        IsMessageBox);
    ClickPrint(dialog);
  });
  browser->Print(W("Части речи: введение"));
  EXPECT_TRUE(asked) << "no question before writing over another file";
  ExpectRussian(question, "overwrite question");
  ASSERT_TRUE(first.seek(0));
  EXPECT_EQ(first.readAll(), QByteArray("another page"));
}

TEST_F(RussianDialogsTest, textFieldMenu_andMessageBoxButtons_inRussian) {
  QLineEdit edit;
  edit.setText(QStringLiteral("x"));
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList entries;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator())
      entries << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
  }
  ExpectRussian(entries, "text field menu");

  QMessageBox box(QMessageBox::Information, QStringLiteral("Tavrel"), QString::fromUtf8("Текст"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.show();
  ExpectRussian(ShownTexts(box), "message box");
}

}  // namespace
}  // namespace tavrel::platform::qt
