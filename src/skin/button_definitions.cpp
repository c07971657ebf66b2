#include "skin/button_definitions.h"

#include <algorithm>
#include <exception>

#include "base/cp1251.h"
#include "base/text.h"
#include "skin/button_names.h"
#include "skin/configuration.h"
#include "skin/skin_library.h"

namespace tavrel::skin {

using platform::kAnchorBottom;
using platform::kAnchorLeft;
using platform::kAnchorRight;
using platform::kAnchorTop;

namespace {

// The text before the next "," leaves the front together with its ",". A
// field without a "," after it reads as empty and takes nothing away, so
// every field after it is empty too.
std::string NextField(std::string& rest) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string::npos) return {};
  std::string field = rest.substr(0, comma);
  rest.erase(0, comma + 1);
  return field;
}

std::uint8_t HorizontalAlignment(const std::string& field) {
  // The centre letter is the Cyrillic es; a Latin "c" is no alignment.
  static const std::string centre = base::W("с");
  if (field == "l") return kAlignLeft;
  if (field == centre) return kAlignBoth;
  if (field == "r") return kAlignRight;
  return kAlignNone;
}

std::uint8_t VerticalAlignment(const std::string& field) {
  if (field == "t") return kAlignTop;
  if (field == "m") return kAlignBoth;
  if (field == "b") return kAlignBottom;
  return kAlignNone;
}

}  // namespace

ParsedButton ParseButtonLine(std::string_view line, const std::string& app_dir, const TDovImages& images) {
  ParsedButton parsed;
  TMBut& b = parsed.button;
  std::string rest;
  // Each field is noted before it is parsed, so that a failure names it.
  const auto next = [&] {
    const bool ended = rest.find(',') != std::string::npos;
    std::string field = NextField(rest);
    parsed.fields.push_back(ended ? std::optional<std::string>(field) : std::nullopt);
    return field;
  };
  try {
    rest = ValueText(line, kButtonDefinitionLength);

    const std::string kind = base::LowerAscii(next());
    if (kind == "system") {
      b.kind = 0;
    } else if (kind == "data") {
      b.kind = 1;
    } else {
      parsed.faults.push_back(ButtonFault::Kind);
    }

    const std::string action = base::LowerAscii(next());
    const auto word = std::find(kButtonActions.begin(), kButtonActions.end(), action);
    if (word == kButtonActions.end()) {
      parsed.faults.push_back(ButtonFault::Action);
    } else {
      b.action = static_cast<std::uint8_t>(word - kButtonActions.begin());
    }

    b.parameter = next();
    b.x = base::StrToInt(next());
    b.y = base::StrToInt(next());
    // Sizes are kept in 16 bits: a negative one reads back as a large size.
    b.width = static_cast<std::uint16_t>(base::StrToInt(next()));
    b.height = static_cast<std::uint16_t>(base::StrToInt(next()));

    for (platform::PictureRef* holder : {&b.normal_image, &b.pressed_image, &b.hover_image, &b.fourth_image}) {
      parsed.picture_names.push_back(next());
      LoadSkinImage(*holder, parsed.picture_names.back(), images);
    }
    b.has_images = true;

    b.visual_file = app_dir + "visual\\" + next();
    b.halign = HorizontalAlignment(next());
    b.valign = VerticalAlignment(next());
  } catch (const std::exception&) {
    parsed.faults.push_back(ButtonFault::Definition);
  }
  return parsed;
}

std::string ButtonFaultMessage(ButtonFault fault, std::size_t number) {
  const char* text = "";
  switch (fault) {
    case ButtonFault::Kind:
      text = "Ошибка в конфигурационном файле. Неверно указан тип кнопки ";
      break;
    case ButtonFault::Action:
      text = "Ошибка в конфигурационном файле. Неверно указан подтип кнопки ";
      break;
    case ButtonFault::Definition:
      text = "Ошибка в конфигурационном файле. Неверно описание кнопки ";
      break;
  }
  return base::W(text) + std::to_string(number) + ".";
}

platform::Control& CreateButtonImage(platform::Form& form, const TMBut& button, std::size_t index) {
  platform::Control& c = form.Add("but_" + std::to_string(index), platform::ControlKind::Image);
  c.SetTag(static_cast<int>(index));
  // Drawn at natural size from the top-left corner, whatever the record's size.
  c.SetStretch(false);
  c.SetAutoSize(false);
  c.SetBounds({0, 0, button.width, button.height});
  c.SetPicture(button.normal_image);

  switch (button.halign) {
    case kAlignLeft:
      c.SetAnchors(kAnchorLeft);
      c.SetLeft(button.x);
      break;
    case kAlignBoth:
      c.SetAnchors(kAnchorLeft | kAnchorRight);
      c.SetLeft(button.x);
      break;
    case kAlignRight: {
      c.SetAnchors(kAnchorRight);
      // Wrapping, as 32-bit arithmetic does, for any x the line may hold.
      const long long left = static_cast<long long>(form.width()) - button.x - button.width;
      c.SetLeft(static_cast<int>(left));
      break;
    }
    default:
      break;  // stays at the left edge, anchored left and top
  }

  switch (button.valign) {
    case kAlignTop:
      c.SetAnchors(c.anchors() | kAnchorTop);
      break;
    case kAlignBoth:
      c.SetAnchors(c.anchors() | kAnchorTop | kAnchorBottom);
      break;
    case kAlignBottom:
      c.SetAnchors(c.anchors() | kAnchorBottom);
      break;
    default:
      break;
  }
  c.SetVisible(true);
  return c;
}

void ApplyButtonLine(const std::string& line, ButtonTarget target) {
  const std::size_t index = target.state.Buttons.size();
  ParsedButton parsed = ParseButtonLine(line, target.app_dir, target.state.SkinImages);
  target.state.Buttons.push_back(std::move(parsed.button));
  for (ButtonFault fault : parsed.faults) {
    if (target.boxes.Show(platform::Icon::Error, platform::Buttons::Ok, ButtonFaultMessage(fault, index + 1)) ==
        platform::Answer::Ok) {
      target.process.Exit(1);
    }
  }
  // The box closed without OK: the button is made with what its record has.
  platform::Control& control = CreateButtonImage(target.form, target.state.Buttons[index], index);
  control.SetAccessible(ButtonAccessibleName(target.state.Buttons[index], target.app_dir), true);
  if (target.attach) target.attach(control);
  target.state.ButtonImages.resize(target.state.Buttons.size());
  target.state.ButtonImages[index] = &control;
}

}  // namespace tavrel::skin
