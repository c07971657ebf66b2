#include "skin/main_form_config.h"

#include <stdexcept>

#include "base/cp1251.h"
#include "base/text.h"

namespace tavrel::skin {

using platform::kAnchorBottom;
using platform::kAnchorLeft;
using platform::kAnchorRight;
using platform::kAnchorTop;

MainFormConfig::MainFormConfig(platform::Form& main_form, SkinState& state,
                               platform::MessageBoxes& boxes, platform::Process& process,
                               std::string app_dir, ButtonAttacher attach_button)
    : form_(main_form),
      state_(state),
      boxes_(boxes),
      process_(process),
      app_dir_(std::move(app_dir)),
      attach_button_(std::move(attach_button)) {}

platform::Control& MainFormConfig::Get(const char* name) {
  platform::Control* control = form_.Find(name);
  if (!control) throw std::logic_error(std::string("main window lacks control ") + name);
  return *control;
}

void MainFormConfig::ConfigError(const char* utf8_text) {
  if (boxes_.Show(platform::Icon::Error, platform::Buttons::Ok, base::W(utf8_text)) ==
      platform::Answer::Ok) {
    process_.Exit(1);
  }
}

void MainFormConfig::BeginConfiguration() {
  Get("datacenter").SetAnchors(kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
}

void MainFormConfig::ApplyBrowserAreaLine(const std::string& line) {
  const std::string key = KeyTextToEquals(line);
  const auto value = base::ParseInt(ValueText(line, 3));
  if (!value) {
    ConfigError("Ошибка в конфигурационном файле. Неверно указано положение рабочего окна.");
    return;
  }
  platform::Control& area = Get("datacenter");
  if (base::Contains(key, "top")) {
    area.SetTop(*value);
  } else if (base::Contains(key, "bottom")) {
    area.SetHeight(form_.height() - area.top() - *value);
  } else if (base::Contains(key, "left")) {
    area.SetLeft(*value);
  } else if (base::Contains(key, "right")) {
    area.SetWidth(form_.width() - area.left() - *value);
  }
}

void MainFormConfig::ApplyWindowSizeLine(const std::string& line) {
  const std::string key = KeyTextToEquals(line);
  const auto value = base::ParseInt(ValueText(line, 4));
  if (!value) {
    ConfigError("Ошибка в конфигурационном файле. Неверно указаны размеры окна приложения.");
    return;
  }
  if (base::Contains(key, "width")) {
    form_.SetClientSize(*value, form_.height());
  } else if (base::Contains(key, "height")) {
    form_.SetClientSize(form_.width(), *value);
  }
}

void MainFormConfig::AddTextStyleLine(const std::string& line) {
  skin::AddTextStyleLine(line, state_.TextStyles);
}

void MainFormConfig::ApplyStartLine(const std::string& line) {
  skin::ApplyStartLine(line, state_.StartButton);
}

// Buttons, header, frame pieces and the search box come with the skin.
void MainFormConfig::ApplyButtonLine(const std::string&) {}
void MainFormConfig::ApplyHeaderLine(const std::string&) {}
void MainFormConfig::ApplyBackgroundLine(const std::string&) {}
void MainFormConfig::ApplySearchBoxLine(const std::string&) {}
void MainFormConfig::FinishLayout() {}

}  // namespace tavrel::skin
