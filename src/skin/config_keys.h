#pragma once

#include <span>
#include <string_view>

// The sections of settings.cfg and the words their handlers look for in a
// line's key text, in the order they are tested. The handlers and the
// course format's manual page are both checked against these tables.
namespace tavrel::skin {

inline constexpr std::string_view kBrowserAreaWords[] = {"top", "bottom", "left", "right"};
inline constexpr std::string_view kHeaderWords[] = {"height",  "bg",       "ico_min", "ico_max",
                                                    "ico_clo", "ico_logo", "ico_name"};
inline constexpr std::string_view kBackgroundWords[] = {
    "color",        "top_center",    "top_left",      "top_right",     "mid_left_top",
    "mid_left_mid", "mid_left_bot",  "mid_right_top", "mid_right_mid", "mid_right_bot",
    "bottom_center", "bottom_left",  "bottom_right",  "resizer"};
inline constexpr std::string_view kSearchBoxWords[] = {"search_left",  "search_top",   "search_width",
                                                       "search_height", "search_text", "search_color",
                                                       "search_halign", "search_valign"};
inline constexpr std::string_view kWindowSizeWords[] = {"width", "height"};
inline constexpr std::string_view kStartWords[] = {"button"};

struct ConfigSection {
  std::string_view prefix;
  // Empty for the sections whose every line is one entry (BUTTON, SKIN) and
  // for URL_, which is accepted and means nothing.
  std::span<const std::string_view> words;
};

// In the order the configuration pass tests the prefixes.
inline constexpr ConfigSection kConfigSections[] = {
    {"BUTTON", {}},
    {"DATACENTER_", kBrowserAreaWords},
    {"HEADER_", kHeaderWords},
    {"BACKGROUND_", kBackgroundWords},
    {"SEARCH_", kSearchBoxWords},
    {"MAINFORM_", kWindowSizeWords},
    {"SKIN", {}},
    {"START_", kStartWords},
    {"URL_", {}},
};

}  // namespace tavrel::skin
