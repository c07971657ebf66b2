#include "check_layout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "base/cp1251.h"
#include "base/text.h"

namespace tavrel::tool {
namespace {

// The smallest screen a course is laid out for: 800 x 600, as 1600 x 1200
// at a scale of 2.
constexpr struct { int width, height; } kSmallestScreen{800, 600};

constexpr std::array<const char*, 14> kButtonFields = {"kind",
                                                       "action",
                                                       "parameter",
                                                       "x",
                                                       "y",
                                                       "width",
                                                       "height",
                                                       "normal picture",
                                                       "pressed picture",
                                                       "hover picture",
                                                       "fourth picture",
                                                       "visual file",
                                                       "horizontal alignment",
                                                       "vertical alignment"};

// "BUTTON3, field 4 (x)"; field from 1.
std::string ButtonField(const TakenLine& line, std::size_t field) {
  return KeyOfLine(line.text) + ", field " + std::to_string(field) + " (" + kButtonFields[field - 1] + ")";
}

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string Span(const char* axis, int from, int length) {
  return std::string(axis) + " " + std::to_string(from) + " to " + std::to_string(from + length);
}

// The last line of a section whose key word is one of `words`.
const TakenLine* LastLine(const std::vector<TakenLine>& lines, std::string_view section,
                          std::initializer_list<std::string_view> words) {
  const TakenLine* found = nullptr;
  for (const TakenLine& line : lines) {
    if (line.section != section) continue;
    const auto word = skin::SectionKeyWord(section, line.text);
    if (word && std::find(words.begin(), words.end(), *word) != words.end()) found = &line;
  }
  return found;
}

// Where a rectangle lies against one dimension of the window.
enum class Fit { Inside, Partly, Outside };
Fit FitOf(int from, int length, int size) {
  if (length <= 0) return Fit::Inside;
  if (from >= size || from + length <= 0) return Fit::Outside;
  if (from < 0 || from + length > size) return Fit::Partly;
  return Fit::Inside;
}

class LayoutCheck {
 public:
  LayoutCheck(platform::Form& form, skin::SkinState& state, const std::vector<TakenLine>& lines, Findings& out)
      : form_(form), state_(state), lines_(lines), out_(out) {
    for (const TakenLine& line : lines) {
      if (line.section == "BUTTON") buttons_.push_back(&line);
    }
  }

  void WindowSize(int configured_width, int configured_height) {
    const int w = form_.width(), h = form_.height();
    if (w <= configured_width && h <= configured_height) return;
    // Named by the lines of the sizes that grow.
    const TakenLine* width = w > configured_width ? LastLine(lines_, "MAINFORM_", {"width"}) : nullptr;
    const TakenLine* height = h > configured_height ? LastLine(lines_, "MAINFORM_", {"height"}) : nullptr;
    const TakenLine* line = width ? width : height;
    std::string key = line ? KeyOfLine(line->text) : std::string("no MAINFORM_ line");
    if (width && height) key += ", " + KeyOfLine(height->text);
    out_.Warning("settings.cfg", line ? line->number : 1,
                 key + ": the window, " + Size(configured_width, configured_height) +
                     ", is under its minimum of " + Size(w, h) +
                     " (the browser area at least 985 x 675 with the frame around it): the program opens it at " +
                     Size(w, h));
  }

  // Each button and the search box against the window at its present size.
  void Placement(const std::string& size_label) {
    const int w = form_.width(), h = form_.height();
    for (std::size_t i = 0; i < state_.ButtonImages.size() && i < buttons_.size(); ++i) {
      const platform::Control* control = state_.ButtonImages[i];
      if (control == nullptr || reported_.count(i) != 0) continue;
      const platform::Rect r = control->bounds();
      const TakenLine& line = *buttons_[i];
      if (Report("the button", ButtonField(line, 4), line, 4, "x", r.left, r.width, w, "wide", size_label) ||
          Report("the button", ButtonField(line, 5), line, 5, "y", r.top, r.height, h, "high", size_label)) {
        reported_.insert(i);
      }
    }
    if (search_reported_) return;
    const platform::Control* box = form_.Find("searcher");
    const TakenLine* horizontal = LastLine(lines_, "SEARCH_", {"search_left", "search_width", "search_halign"});
    const TakenLine* vertical = LastLine(lines_, "SEARCH_", {"search_top", "search_height", "search_valign"});
    if (box == nullptr || (horizontal == nullptr && vertical == nullptr)) return;
    const platform::Rect r = box->bounds();
    const char* what = "the search box (hidden whatever the SEARCH_ lines say; the search reads its text)";
    search_reported_ = (horizontal && Report(what, KeyOfLine(horizontal->text), *horizontal, 0, "x", r.left,
                                             r.width, w, "wide", size_label)) ||
                       (vertical && Report(what, KeyOfLine(vertical->text), *vertical, 0, "y", r.top, r.height, h,
                                           "high", size_label));
  }

  // Buttons that meet at the window's present size: the later line's button
  // is drawn over the earlier one, which takes no click where it is covered.
  // Named by x for buttons in one row, by y for buttons in one column.
  void Overlaps(const std::string& size_label) {
    const std::size_t n = std::min(state_.ButtonImages.size(), buttons_.size());
    for (std::size_t j = 1; j < n; ++j) {
      const platform::Control* upper = state_.ButtonImages[j];
      if (upper == nullptr || !upper->visible()) continue;
      const platform::Rect a = upper->bounds();
      for (std::size_t i = 0; i < j; ++i) {
        const platform::Control* lower = state_.ButtonImages[i];
        if (lower == nullptr || !lower->visible() || overlapping_.count({i, j}) != 0) continue;
        const platform::Rect b = lower->bounds();
        const int across = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
        const int down = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
        if (across <= 0 || down <= 0) continue;
        overlapping_.insert({i, j});
        const TakenLine& line = *buttons_[j];
        const bool column = across >= std::min(a.width, b.width) && down < std::min(a.height, b.height);
        const std::size_t field = column ? 5 : 4;
        const skin::ParsedButton parsed = skin::ParseButtonLine(line.text, "", state_.SkinImages);
        std::string value;
        if (field <= parsed.fields.size() && parsed.fields[field - 1])
          value = " " + Name(*parsed.fields[field - 1]);
        out_.Warning("settings.cfg", line.number,
                     ButtonField(line, field) + value + ": the button spans " + Span("x", a.left, a.width) + ", " +
                         Span("y", a.top, a.height) + ", over " + KeyOfLine(buttons_[i]->text) + " (line " +
                         std::to_string(buttons_[i]->number) + ", " + Span("x", b.left, b.width) + ", " +
                         Span("y", b.top, b.height) + ") in the window " + size_label +
                         ": the program draws it on top, and " + KeyOfLine(buttons_[i]->text) +
                         " takes no click where it is covered");
      }
    }
  }

  void ButtonPictures() {
    for (std::size_t i = 0; i < state_.Buttons.size() && i < buttons_.size(); ++i) {
      const skin::TMBut& b = state_.Buttons[i];
      if (!b.has_images) continue;
      const platform::PictureRef* pictures[] = {&b.normal_image, &b.pressed_image, &b.hover_image};
      const skin::ParsedButton parsed = skin::ParseButtonLine(buttons_[i]->text, "", state_.SkinImages);
      for (std::size_t k = 0; k < 3; ++k) {
        const platform::PictureRef& picture = *pictures[k];
        if (!picture || (picture->width == b.width && picture->height == b.height)) continue;
        const bool smaller = picture->width <= b.width && picture->height <= b.height;
        out_.Warning("settings.cfg", buttons_[i]->number,
                     ButtonField(*buttons_[i], 8 + k) + " " + Name(parsed.picture_names[k]) + " is " +
                         Size(picture->width, picture->height) + ", the button " + Size(b.width, b.height) +
                         ": the program draws it unscaled from the button's top-left corner" +
                         (smaller ? ", the rest of the button left blank" : ", cut off at the button's edges"));
      }
    }
  }

  // The side pieces are drawn at their natural size: from x 0 on the left,
  // from 100 short of the right edge on the right, and each must reach
  // across its side of the frame; the middle pieces, not scaled, down to
  // the piece below.
  void FramePieces() {
    const platform::Control* area = form_.Find("datacenter");
    if (area == nullptr) return;
    const int w = form_.width();
    const int left_gap = area->left();
    const int right_edge = area->left() + area->width();
    struct Piece {
      std::string_view word;
      const char* control;
      bool left;
      bool middle;
    };
    static constexpr Piece kPieces[] = {
        {"mid_left_top", "bg_lt", true, false}, {"mid_left_mid", "bg_l", true, true},
        {"mid_left_bot", "bg_lb", true, false}, {"mid_right_top", "bg_rt", false, false},
        {"mid_right_mid", "bg_r", false, true}, {"mid_right_bot", "bg_rb", false, false},
    };
    for (const Piece& piece : kPieces) {
      const TakenLine* line = LastLine(lines_, "BACKGROUND_", {piece.word});
      const platform::Control* c = form_.Find(piece.control);
      if (line == nullptr || c == nullptr || !c->picture()) continue;
      const platform::Picture& p = *c->picture();
      const std::string name =
          KeyOfLine(line->text) + " " + Name(skin::BackgroundPictureName(line->text).value_or(""));
      const std::string colour = ": the window's colour shows where it does not reach";
      if (piece.left && p.width < left_gap) {
        out_.Warning("settings.cfg", line->number,
                     name + " is " + std::to_string(p.width) + " px wide, the left frame " +
                         std::to_string(left_gap) + " (" + Span("x", 0, left_gap) + ") as the window opens" +
                         colour);
      } else if (!piece.left && (c->left() > right_edge || c->left() + p.width < w)) {
        out_.Warning("settings.cfg", line->number,
                     name + " covers " + Span("x", c->left(), p.width) + ", the right frame " +
                         Span("x", right_edge, w - right_edge) + " as the window opens" + colour);
      }
      if (piece.middle && p.height < c->height()) {
        out_.Warning("settings.cfg", line->number,
                     name + " is " + std::to_string(p.height) + " px high, its piece " +
                         std::to_string(c->height()) +
                         " high as the window opens (between the side's top and bottom pieces), and it is not "
                         "stretched" +
                         colour);
      }
    }
  }

 private:
  // One dimension of a rectangle against the window; true when told.
  bool Report(const std::string& what, const std::string& field, const TakenLine& line, std::size_t button_field,
              const char* axis, int from, int length, int size, const char* dimension,
              const std::string& size_label) {
    const Fit fit = FitOf(from, length, size);
    if (fit == Fit::Inside) return false;
    std::string value;
    if (button_field != 0) {
      const skin::ParsedButton parsed = skin::ParseButtonLine(line.text, "", state_.SkinImages);
      if (button_field <= parsed.fields.size() && parsed.fields[button_field - 1]) {
        value = " " + Name(*parsed.fields[button_field - 1]);
      }
    }
    const std::string text =
        field + value + ": " + what + " spans " + Span(axis, from, length) + ", " +
        (fit == Fit::Outside ? "outside" : "past the edge of") + " the window, " + std::to_string(size) + " " +
        dimension + " " + size_label +
        (fit == Fit::Outside ? ": the program does not show it" : ": the program cuts it off");
    out_.Add(fit == Fit::Outside && button_field != 0 ? Severity::Error : Severity::Warning, "settings.cfg",
             line.number, text);
    return true;
  }

  platform::Form& form_;
  skin::SkinState& state_;
  const std::vector<TakenLine>& lines_;
  Findings& out_;
  std::vector<const TakenLine*> buttons_;
  std::set<std::size_t> reported_;
  std::set<std::pair<std::size_t, std::size_t>> overlapping_;
  bool search_reported_ = false;
};

}  // namespace

std::string KeyOfLine(const std::string& line) {
  std::string key = line.substr(0, std::min(line.find('='), std::size_t{40}));
  return base::ToUtf8(base::TrimRight(key));
}

void CheckButtonFields(const TakenLine& line, std::size_t number, const skin::ParsedButton& parsed,
                       const std::vector<std::string>& boxes, Findings& out) {
  const auto field = [&](std::size_t k) { return ButtonField(line, k); };
  const auto written = [&](std::size_t k) -> std::optional<std::string> {
    return k <= parsed.fields.size() ? parsed.fields[k - 1] : std::nullopt;
  };
  for (std::size_t i = 0; i < parsed.faults.size(); ++i) {
    const std::string box = i < boxes.size() ? boxes[i] : skin::ButtonFaultMessage(parsed.faults[i], number);
    const std::string then = ": the program reports \"" + base::ToUtf8(box) + "\" and ends on OK";
    switch (parsed.faults[i]) {
      case skin::ButtonFault::Kind:
        out.Error("settings.cfg", line.number,
                  field(1) + " " + Name(written(1).value_or("")) + " is neither system nor data" + then);
        break;
      case skin::ButtonFault::Action: {
        std::string words;
        for (const std::string_view word : skin::kButtonActions)
          words += (words.empty() ? "" : ", ") + std::string(word);
        out.Error("settings.cfg", line.number,
                  field(2) + " " + Name(written(2).value_or("")) + " is none of " + words + then);
        break;
      }
      case skin::ButtonFault::Definition: {
        const std::size_t k = std::max<std::size_t>(parsed.fields.size(), 1);
        const auto value = written(k);
        out.Error("settings.cfg", line.number,
                  field(k) +
                      (value ? " " + Name(*value) + " is not a whole number"
                             : std::string(" is missing: every field, the last one too, ends with \",\"")) +
                      then);
        break;
      }
    }
  }
  if (!parsed.faults.empty() && parsed.faults.back() == skin::ButtonFault::Definition) return;
  const auto h = written(13);
  const auto v = written(14);
  const std::string es = base::W("с");
  if (!h || (*h != "l" && *h != "r" && *h != es)) {
    out.Warning("settings.cfg", line.number,
                field(13) + (h ? " " + Name(*h) + " is not l, r or the Cyrillic с" : std::string(" is missing")) +
                    ": the button sits at the window's left edge whatever x says");
  }
  // Without a horizontal alignment the button keeps its design-time top
  // anchor; with one, the vertical alignment is its only vertical anchor.
  if (h && (*h == "l" || *h == "r" || *h == es) && (!v || (*v != "t" && *v != "m" && *v != "b"))) {
    out.Warning("settings.cfg", line.number,
                field(14) +
                    (v ? " " + Name(*v) + " is not t, m or b"
                       : std::string(" is missing: every field, the last one too, ends with \",\"")) +
                    ": the button keeps no distance to the top or bottom edge and moves as the window's height "
                    "changes");
  }
}

void CheckLayout(platform::Form& form, skin::SkinState& state, skin::MainFormConfig& config,
                 const std::vector<TakenLine>& lines, Findings& out) {
  const std::string kind = out.kind;
  out.kind = "layout";
  const int configured_width = form.width(), configured_height = form.height();
  config.FinishLayout();
  LayoutCheck check(form, state, lines, out);
  check.WindowSize(configured_width, configured_height);
  const int w = form.width(), h = form.height();
  check.Placement("as it opens");
  check.ButtonPictures();
  check.FramePieces();
  check.Overlaps("as it opens");
  const platform::Form::Limits limits = form.limits();
  form.SetClientSize(limits.min_width, limits.min_height);
  const int min_w = form.width(), min_h = form.height();
  if (min_w != w || min_h != h) {
    const std::string label = "at its minimum size " + Size(min_w, min_h);
    check.Placement(label);
    check.Overlaps(label);
  }
  // On a screen smaller than the minimum the window fills the screen, its
  // minimum coming down to it.
  platform::Form::Limits small = limits;
  small.min_width = std::min(small.min_width, kSmallestScreen.width);
  small.min_height = std::min(small.min_height, kSmallestScreen.height);
  form.SetLimits(small);
  form.SetClientSize(small.min_width, small.min_height);
  if (form.width() != min_w || form.height() != min_h) {
    const std::string label = "at " + Size(form.width(), form.height()) + " on an " +
                              Size(kSmallestScreen.width, kSmallestScreen.height) + " screen";
    check.Placement(label);
    check.Overlaps(label);
  }
  form.SetLimits(limits);
  form.SetClientSize(w, h);
  out.kind = kind;
}

}  // namespace tavrel::tool
