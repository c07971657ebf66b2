#include "skin/main_form_design.h"

namespace tavrel::skin {

using platform::Anchors;
using platform::ControlKind;
using platform::Form;
using platform::kAnchorBottom;
using platform::kAnchorLeft;
using platform::kAnchorRight;
using platform::kAnchorTop;

namespace {

platform::Control& Image(Form& form, const char* name, Anchors anchors, bool stretch) {
  platform::Control& c = form.Add(name, ControlKind::Image);
  c.SetAnchors(anchors);
  c.SetStretch(stretch);
  // Pieces drawn at natural size take their picture's size.
  if (!stretch) c.SetAutoSize(true);
  return c;
}

}  // namespace

void BuildMainFormDesign(Form& form) {
  form.SetTitle("Tavrel");
  form.SetLimits({400, 300, 2500, 2500});
  form.SetClientSize(kDesignWidth, kDesignHeight);
  form.SetColor(0x00FFFFFFu);
  form.SetCenterOnShow(true);

  const int w = kDesignWidth, h = kDesignHeight, hh = kDesignHeaderHeight;

  // Frame pieces first: every later control (browser area, buttons) is drawn
  // above them.
  Image(form, "bg_top", kAnchorLeft | kAnchorTop | kAnchorRight, true).SetBounds({0, hh, w, 0});
  Image(form, "bg_tl", kAnchorLeft | kAnchorTop, false).SetVisible(false);
  Image(form, "bg_tr", kAnchorTop | kAnchorRight, false);
  Image(form, "bg_lt", kAnchorLeft | kAnchorTop, false);
  {
    platform::Control& c = form.Add("bg_l", ControlKind::Image);
    c.SetAnchors(kAnchorLeft | kAnchorTop | kAnchorBottom);
    c.SetBounds({0, hh, 105, 0});
  }
  Image(form, "bg_lb", kAnchorLeft | kAnchorBottom, false);
  Image(form, "bg_rt", kAnchorTop | kAnchorRight, false).SetLeft(w - 100);
  {
    platform::Control& c = form.Add("bg_r", ControlKind::Image);
    c.SetAnchors(kAnchorTop | kAnchorRight | kAnchorBottom);
    c.SetBounds({w - 100, hh, 100, 0});
  }
  Image(form, "bg_rb", kAnchorRight | kAnchorBottom, false).SetLeft(w - 100);
  Image(form, "bg_bot", kAnchorLeft | kAnchorRight | kAnchorBottom, true).SetBounds({-128, h, w + 128 - 2, 0});
  Image(form, "bg_bl", kAnchorLeft | kAnchorBottom, false);
  Image(form, "bg_br", kAnchorRight | kAnchorBottom, false);
  Image(form, "_resizer", kAnchorRight | kAnchorBottom, false).SetCursor(platform::Cursor::SizeNWSE);

  Image(form, "header", kAnchorLeft | kAnchorTop | kAnchorRight, true).SetBounds({0, 0, w, hh});
  Image(form, "ico_logo", kAnchorLeft | kAnchorTop, false);
  Image(form, "ico_name", kAnchorLeft | kAnchorTop, false);
  Image(form, "ico_min", kAnchorTop | kAnchorRight, false);
  Image(form, "ico_max", kAnchorTop | kAnchorRight, false);
  Image(form, "ico_clo", kAnchorTop | kAnchorRight, false);

  {
    // Browser area: left 288, top 120, gaps 218 right and 354 below.
    platform::Control& c = form.Add("datacenter", ControlKind::WebView);
    c.SetBounds({288, 120, w - 288 - 218, h - 120 - 354});
  }
  {
    // Created with the window and never used.
    platform::Control& c = form.Add("mailcenter", ControlKind::WebView);
    c.SetBounds({0, 0, 0, 0});
    c.SetVisible(false);
  }
  {
    platform::Control& c = form.Add("videocenter", ControlKind::Panel);
    c.SetAnchors(kAnchorTop);
    c.SetBounds({0, 0, 640, 480});
    c.SetColor(0x00FFFFFFu);
    c.SetVisible(false);
  }
  {
    platform::Control& c = form.Add("searcher", ControlKind::Edit);
    c.SetMaxLength(100);
    c.SetBounds({280, 192, 121, 20});
    c.SetVisible(false);
  }
  {
    // The design-time button whose pointer handlers every skin button shares.
    platform::Control& c = form.Add("testbutton", ControlKind::Image);
    c.SetVisible(false);
  }
}

}  // namespace tavrel::skin
