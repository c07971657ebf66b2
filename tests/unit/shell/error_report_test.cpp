#include "shell/error_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"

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

}  // namespace
}  // namespace tavrel::shell
