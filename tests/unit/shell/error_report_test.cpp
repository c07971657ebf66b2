#include "shell/error_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"
#include "shell/handler_policy.h"

namespace tavrel::shell {
namespace {

// The learner's box, in UTF-8 as the fake records it.
std::string Reported(const std::exception& error) {
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  ErrorReport(boxes).Show(error);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown.at(0).icon, platform::Icon::Error);
  return boxes.shown.at(0).text;
}

TEST(ErrorReport, speaksRussianAndQuotesTheAuthorsValue) {
  using Kind = base::ConvertError::Kind;
  EXPECT_EQ(Reported(base::ConvertError(Kind::Integer, "abc")), "Значение 'abc' не является целым числом");
  EXPECT_EQ(Reported(base::ConvertError(Kind::Integer, base::W("пять"))),
            "Значение 'пять' не является целым числом");
  EXPECT_EQ(Reported(base::ConvertError(Kind::Colour, "GG0000")),
            "Значение 'GG0000' не является цветом: нужны шесть шестнадцатеричных цифр RRGGBB");
  EXPECT_EQ(Reported(base::IoError(base::IoStep::Write, "/c/data\\style.css", ENOSPC)),
            "Не удалось записать файл /c/data/style.css: нет места на диске");
  EXPECT_EQ(Reported(std::bad_alloc()), "Недостаточно памяти для этого действия");
  EXPECT_EQ(Reported(std::out_of_range("vector")), "Внутренняя ошибка программы: vector");
}

TEST(ErrorReport, aHugeValue_givesABoxOfReadableSize) {
  const std::string digits(50'000'000, '1');
  const std::string text = Reported(base::ConvertError(base::ConvertError::Kind::Integer, digits + "x"));
  EXPECT_LT(text.size(), 300u);
  EXPECT_NE(text.find("'" + std::string(99, '1') + "…'"), std::string::npos) << text.substr(0, 200);
  EXPECT_LT(Reported(std::runtime_error(std::string(100000, 'e'))).size(), 300u);
}

TEST(ReportErrorsOf, everyHandlerSet_reportsWhatEscapesIt_andKeepsItsArgumentsAndAnswer) {
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  ErrorReport report(boxes);
  platform::Form form("sett");
  platform::Control& list = form.Add("fontsize", platform::ControlKind::ComboBox);
  platform::Control& strip = form.Add("Image2", platform::ControlKind::Image);
  platform::Control& bare = form.Add("bg", platform::ControlKind::Image);
  std::string seen;
  list.on_key_press = [&](char& key) {
    if (key == 'x') throw std::runtime_error("key");
    key = 0;
  };
  list.on_click = [] { throw std::runtime_error("click"); };
  strip.on_mouse_down = [&](platform::MouseButton, int x, int y) {
    seen = std::to_string(x) + "," + std::to_string(y);
    if (x < 0) throw std::runtime_error("drag");
  };
  form.on_key_down = [](const platform::KeyStroke& k) {
    if (k.key == platform::Key::F3) throw std::runtime_error("keydown");
    return k.key == platform::Key::Escape;
  };
  ReportErrorsOf(form, report);

  char enter = '\r';
  list.on_key_press(enter);
  EXPECT_EQ(enter, 0) << "a key the handler changes stays changed";
  strip.on_mouse_down(platform::MouseButton::Right, 7, 9);
  EXPECT_EQ(seen, "7,9");
  platform::KeyStroke esc;
  esc.key = platform::Key::Escape;
  EXPECT_TRUE(form.on_key_down(esc));
  EXPECT_TRUE(boxes.shown.empty());

  char x = 'x';
  list.on_key_press(x);
  list.on_click();
  strip.on_mouse_down(platform::MouseButton::Left, -1, 0);
  platform::KeyStroke f3;
  f3.key = platform::Key::F3;
  EXPECT_FALSE(form.on_key_down(f3)) << "a key whose handler failed is not taken";
  std::vector<std::string> texts;
  for (const auto& box : boxes.shown) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Внутренняя ошибка программы: key", "Внутренняя ошибка программы: click",
                       "Внутренняя ошибка программы: drag", "Внутренняя ошибка программы: keydown"}));
  EXPECT_FALSE(bare.on_click) << "no handler is made where there was none";
  EXPECT_FALSE(form.on_show);
}

}  // namespace
}  // namespace tavrel::shell
