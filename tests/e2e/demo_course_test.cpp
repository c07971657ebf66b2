// The demo course as the build assembles it: every file the program reads is
// there, in Windows-1251, and free of the traps of the course formats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>
#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

#include "course_layout.h"
#include "fakes.h"
#include "pages/page_name.h"
#include "platform/bmp_check.h"
#include "shell/navigation.h"
#include "shell/window_frame.h"
#include "skin/laid_out_window.h"
#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kCourse = DEMO_COURSE_DIR;
const fs::path kSource = DEMO_SOURCE_DIR;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(current);
      current.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += text[i];
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

std::string Lower(std::string text) { return base::LowerAscii(text); }

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

// A course file as the program opens it: "\" or "/" and any letter case.
bool CourseFileExists(const std::string& relative_cp1251) {
  const auto root = base::FromUtf8(kCourse.string() + "/");
  return root && base::FileExists(*root + relative_cp1251);
}

std::vector<std::string> DecodedSettings() {
  const RunResult r = RunTool({"cfg", "decode", (kCourse / "settings.cfg").string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> lines;
  for (const std::string& line : Lines(r.out)) {
    const std::string code = line.substr(0, line.find(';'));
    if (!code.empty()) lines.push_back(code);
  }
  return lines;
}

std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

int IntValue(const std::vector<std::string>& lines, const std::string& key) {
  for (const auto& l : lines) {
    if (l.rfind(key + "=", 0) == 0) return std::stoi(l.substr(key.size() + 1));
  }
  ADD_FAILURE() << "no line " << key;
  return 0;
}

TEST(DemoCourse, SettingsDecodeToTheLinesOfTheSource) {
  const RunResult r = RunTool({"cfg", "decode", (kCourse / "settings.cfg").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string expected;
  for (const std::string& line : Lines(ReadBytes(kSource / "settings.txt"))) {
    if (!line.empty()) expected += line + "\n";
  }
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(fs::file_size(kCourse / "settings.cfg"), 400004u);
}

TEST(DemoCourse, EveryConfigurationLineBelongsToASection) {
  const char* prefixes[] = {"BUTTON",  "DATACENTER_", "HEADER_", "BACKGROUND_",
                            "SEARCH_", "MAINFORM_",   "SKIN",    "START_"};
  for (const std::string& line : DecodedSettings()) {
    EXPECT_TRUE(std::any_of(std::begin(prefixes), std::end(prefixes), [&](const char* p) {
      return line.rfind(p, 0) == 0;
    })) << line;
  }
}

TEST(DemoCourse, ButtonsAreWellFormedAndTheStartButtonOpensTheStartPage) {
  const std::vector<std::string> lines = DecodedSettings();
  const auto buttons = WithPrefix(lines, "BUTTON");
  ASSERT_GE(buttons.size(), 5u);
  const std::set<std::string> actions = {"exit",           "mute",  "volumeup", "volumedown", "copyright",
                                         "update",         "prefs", "help",     "search",     "favorites_add",
                                         "favorites_show", "html",  "avi",      "wave",       "soft"};
  for (const std::string& line : buttons) {
    SCOPED_TRACE(line);
    const auto fields = Split(line.substr(line.find('=') + 1), ',');
    ASSERT_EQ(fields.size(), 15u) << "fourteen fields, each followed by ','";
    EXPECT_EQ(fields[14], "");
    EXPECT_TRUE(Lower(fields[0]) == "system" || Lower(fields[0]) == "data");
    EXPECT_TRUE(actions.count(Lower(fields[1])));
    for (int k = 3; k <= 6; ++k) {
      EXPECT_FALSE(fields[static_cast<std::size_t>(k)].empty());
      EXPECT_EQ(fields[static_cast<std::size_t>(k)].find_first_not_of("-0123456789"), std::string::npos);
    }
    EXPECT_TRUE(fields[12] == "l" || fields[12] == "r" || fields[12] == "с");
    EXPECT_TRUE(fields[13] == "t" || fields[13] == "m" || fields[13] == "b");
    if (Lower(fields[1]) == "html") {
      EXPECT_TRUE(CourseFileExists("data\\" + *base::FromUtf8(fields[2]))) << fields[2];
    }
  }
  const int start = IntValue(lines, "START_button");
  ASSERT_GE(start, 1);
  ASSERT_LE(static_cast<std::size_t>(start), buttons.size());
  EXPECT_NE(buttons[static_cast<std::size_t>(start - 1)].find(",html,index.html,"), std::string::npos);
}

// The media are made at build time from GStreamer's test sources.
TEST(DemoCourse, MediaButtonsNameTheCoursesMediaAndTheVolumeButtonsAreThere) {
  const auto buttons = WithPrefix(DecodedSettings(), "BUTTON");
  std::set<std::string> media, actions;
  for (const std::string& line : buttons) {
    const auto fields = Split(line.substr(line.find('=') + 1), ',');
    if (fields.size() < 3) continue;
    actions.insert(Lower(fields[1]));
    if (Lower(fields[1]) == "avi") media.insert(fields[2]);
  }
  EXPECT_EQ(media, (std::set<std::string>{"media\\sound.wav", "media\\video.avi"}));
  for (const char* action : {"volumeup", "volumedown", "mute"}) EXPECT_TRUE(actions.count(action)) << action;
  if (!fs::exists(kCourse / "data" / "media")) {
    GTEST_SKIP() << "the build made no media: gst-launch-1.0 or a GStreamer plugin was missing";
  }
  for (const std::string& name : media) {
    EXPECT_TRUE(CourseFileExists("data\\" + name)) << name;
  }
  // A video with a sound track, in an AVI; a WAV sound.
  const std::string avi = ReadBytes(kCourse / "data" / "media" / "video.avi");
  EXPECT_EQ(avi.substr(0, 4), "RIFF");
  EXPECT_EQ(avi.substr(8, 4), "AVI ");
  EXPECT_NE(avi.find("vids"), std::string::npos);
  EXPECT_NE(avi.find("auds"), std::string::npos);
  EXPECT_LT(avi.size(), 1000000u) << "keep the demo small";
  const std::string wav = ReadBytes(kCourse / "data" / "media" / "sound.wav");
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
}

TEST(DemoCourse, TextStylesNameExistingStyleSheets) {
  const auto skins = WithPrefix(DecodedSettings(), "SKIN");
  ASSERT_EQ(skins.size(), 2u);
  for (const std::string& line : skins) {
    const auto fields = Split(line.substr(line.find('=') + 1), ',');
    ASSERT_EQ(fields.size(), 3u) << line;
    EXPECT_FALSE(fields[0].empty());
    EXPECT_TRUE(CourseFileExists("data\\" + fields[1])) << fields[1];
    EXPECT_TRUE(CourseFileExists("data\\" + fields[2])) << fields[2];
  }
  EXPECT_EQ(ReadBytes(kCourse / "data" / "style.css"), ReadBytes(kCourse / "data" / "classic.css"));
}

TEST(DemoCourse, WindowLeavesTheBrowserAreaItsMinimumSize) {
  // A smaller browser area makes the window grow at once after the layout pass.
  const auto lines = DecodedSettings();
  EXPECT_GE(
      IntValue(lines, "MAINFORM_width") - IntValue(lines, "DATACENTER_left") - IntValue(lines, "DATACENTER_right"),
      985);
  EXPECT_GE(IntValue(lines, "MAINFORM_height") - IntValue(lines, "HEADER_height") -
                IntValue(lines, "DATACENTER_top") - IntValue(lines, "DATACENTER_bottom"),
            675);
}

TEST(DemoCourse, SaveCfgHoldsTwoZeroLinesWithCrLf) {
  EXPECT_EQ(ReadBytes(kCourse / "save.cfg"), "0\r\n0\r\n");
  EXPECT_FALSE(fs::exists(kCourse / "fav.dat")) << "the program creates it";
}

TEST(DemoCourse, PatternLinesFillTheirOwnKey) {
  struct File {
    const char* name;
    std::vector<std::string> keys;  // in the order the reader tests them
  };
  for (const File& f :
       {File{"favorities.tpl",
             {"prefix", "postfix", "pre_odd_row", "post_odd_row", "pre_even", "post_even", "empty"}},
        File{"search.tpl",
             {"prefix", "postfix", "pre_odd_row", "post_odd_row", "pre_even", "post_even", "middle", "empty"}}}) {
    SCOPED_TRACE(f.name);
    std::set<std::string> seen;
    for (const std::string& line : Lines(ReadBytes(kCourse / "data" / "patterns" / f.name))) {
      const std::string lower = Lower(line);
      const auto found = std::find_if(f.keys.begin(), f.keys.end(),
                                      [&](const std::string& k) { return lower.find(k) != std::string::npos; });
      ASSERT_NE(found, f.keys.end()) << line;
      // A key word inside the value would send the line to that key.
      EXPECT_EQ(line.substr(0, line.find('=')), *found) << line;
      EXPECT_EQ(line.back(), ';') << "the value ends at the first ';': " << line;
      EXPECT_EQ(line.find(';'), line.size() - 1) << line;
      seen.insert(*found);
    }
    EXPECT_EQ(seen.size(), f.keys.size());
  }
}

// A link to a game page starts the game; no file of that name is read.
bool IsPageLink(const std::string& target) { return !pages::GameOfPage(Lower(target)); }

// The relative targets of href="…" and src="…", which point into data\.
std::vector<std::string> LinkTargets(const std::string& text) {
  std::vector<std::string> targets;
  const std::string lower = Lower(text);
  for (const std::string attr : {"href=\"", "src=\""}) {
    for (std::size_t at = lower.find(attr); at != std::string::npos; at = lower.find(attr, at + 1)) {
      const std::size_t from = at + attr.size();
      std::string target = text.substr(from, text.find('"', from) - from);
      target = target.substr(0, target.find_first_of("?#"));
      if (!target.empty()) targets.push_back(target);
    }
  }
  return targets;
}

TEST(DemoCourse, PagesHaveHeadersTemplatesIncludesAndWorkingLinks) {
  std::size_t pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCourse / "data")) {
    const fs::path rel = fs::relative(entry.path(), kCourse / "data");
    if (entry.path().extension() != ".html" || *rel.begin() == "patterns") continue;
    // The prepared page of a run of the program in the built course.
    if (rel == "tmp.html") continue;
    SCOPED_TRACE(rel.string());
    ++pages;
    const std::string page = ReadBytes(entry.path());
    ASSERT_EQ(page.rfind("<?", 0), 0u) << "the header opens the file";
    const std::string header = page.substr(2, page.find("?>") - 2);
    const auto entries = Split(header, ';');
    ASSERT_GE(entries.size(), 3u);
    const std::string top = base::Trim(entries[0]), bot = base::Trim(entries[1]);
    ASSERT_EQ(top.rfind("template_top=", 0), 0u) << top;
    ASSERT_EQ(bot.rfind("template_bot=", 0), 0u) << bot;
    EXPECT_TRUE(CourseFileExists("data\\patterns\\" + top.substr(13))) << top;
    EXPECT_TRUE(CourseFileExists("data\\patterns\\" + bot.substr(13))) << bot;

    // Favourites read the title from the first line holding "title".
    const auto lines = Lines(page);
    const auto title = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return Lower(l).find("title") != std::string::npos;
    });
    ASSERT_NE(title, lines.end());
    EXPECT_EQ(Lower(*title).rfind("title=", 0), 0u) << *title;
    EXPECT_EQ(title->back(), ';') << *title;

    for (std::size_t at = page.find("<?", 2); at != std::string::npos; at = page.find("<?", at + 2)) {
      const std::string block = page.substr(at, page.find("?>", at) - at);
      const std::size_t open = block.find("('");
      ASSERT_NE(open, std::string::npos) << block;
      const std::string name = block.substr(open + 2, block.find("')") - open - 2);
      if (name == "data\\fav.tmp") continue;  // written by the program
      ASSERT_TRUE(CourseFileExists(name)) << name;
      // Included text is part of the body, so its links are rewritten too.
      std::string native = name;
      std::replace(native.begin(), native.end(), '\\', '/');
      for (const std::string& target : LinkTargets(ReadBytes(kCourse / native))) {
        if (IsPageLink(target)) {
          EXPECT_TRUE(CourseFileExists("data\\" + target)) << name << ": " << target;
        }
      }
    }
    for (const std::string& target : LinkTargets(page)) {
      if (IsPageLink(target)) {
        EXPECT_TRUE(CourseFileExists("data\\" + target)) << target;
      }
    }
  }
  EXPECT_GE(pages, 5u);
  for (const char* tpl : {"top.html", "bottom.html"}) {
    for (const std::string& target : LinkTargets(ReadBytes(kCourse / "data" / "patterns" / tpl))) {
      EXPECT_TRUE(CourseFileExists("data\\" + target)) << tpl << ": " << target;
    }
  }
}

// The value of every attr="…" in the text, whole ("?" and "#" parts kept).
std::vector<std::string> AttributeValues(const std::string& text, const std::string& attr) {
  std::vector<std::string> values;
  const std::string lower = Lower(text);
  const std::string sought = attr + "=\"";
  for (std::size_t at = lower.find(sought); at != std::string::npos; at = lower.find(sought, at + 1)) {
    const std::size_t from = at + sought.size();
    values.push_back(text.substr(from, text.find('"', from) - from));
  }
  return values;
}

// Pages, templates and include files: everything whose links the browser
// follows from data\tmp.html.
std::vector<fs::path> LinkingFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kCourse / "data")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".html" || ext == ".inc") files.push_back(entry.path());
  }
  return files;
}

// Every link of the course, as the dispatch reads the address the browser
// reports for it, and the search forms as submitted: together they use every
// kind of navigation the program knows, and each leads somewhere.
TEST(DemoCourse, LinksUseEveryKindOfNavigationTheProgramKnows) {
  std::set<std::string> kinds;
  const auto course = *base::FromUtf8(kCourse.string() + "/");
  for (const fs::path& file : LinkingFiles()) {
    if (fs::relative(file, kCourse / "data").string() == "tmp.html") continue;
    SCOPED_TRACE(fs::relative(file, kCourse).string());
    const std::string text = ReadBytes(file);
    for (const std::string& target : AttributeValues(text, "href")) {
      if (target.find(".css") != std::string::npos) continue;
      SCOPED_TRACE(base::ToUtf8(target));
      const shell::CommandAddress a = shell::ReadCommandAddress("file:///C:/Course/data/" + target);
      const shell::Commands c = shell::DecideCommands(a.address);
      if (c.settings) kinds.insert("settings");
      if (c.differ) kinds.insert("game differ");
      if (c.add_favourite) kinds.insert("add favourite");
      if (!c.show_address) continue;
      if (const auto game = pages::GameOfPage(a.address + a.fragment)) {
        kinds.insert("game " + std::string(*game));
        continue;
      }
      ASSERT_TRUE(CourseFileExists("data\\" + a.address));
      kinds.insert("page");
      std::string native = base::ToUtf8(a.address);
      std::replace(native.begin(), native.end(), '\\', '/');
      if (!fs::exists(kCourse / "data" / native)) kinds.insert("page in another letter case");
      if (std::any_of(a.address.begin(), a.address.end(), [](char ch) { return ch & 0x80; })) {
        kinds.insert("cyrillic page name");
      }
      if (!a.fragment.empty()) {
        kinds.insert("fragment");
        // The fragment arrives lower-cased, so the anchor must be written so.
        const std::string anchor = a.fragment.substr(1);
        const std::string page = base::ReadFile(course + "data\\" + a.address);
        EXPECT_TRUE(page.find("id=\"" + anchor + "\"") != std::string::npos ||
                    page.find("name=\"" + anchor + "\"") != std::string::npos)
            << base::ToUtf8(a.fragment);
      }
    }
    const std::string lower = Lower(text);
    for (std::size_t at = lower.find("<form"); at != std::string::npos; at = lower.find("<form", at + 1)) {
      const std::string form = text.substr(at, lower.find("</form>", at) - at);
      const std::string form_lower = Lower(form);
      EXPECT_NE(form_lower.find("method=\"get\""), std::string::npos) << form;
      EXPECT_NE(form_lower.find("name=\"keyword\""), std::string::npos) << form;
      EXPECT_NE(form_lower.find("name=\"submit\""), std::string::npos) << form;
      const auto action = AttributeValues(form, "action");
      ASSERT_EQ(action.size(), 1u) << form;
      const shell::CommandAddress a = shell::ReadCommandAddress("file:///C:/Course/data/" + action[0] +
                                                                "?keyword=%E4%EE%EC&submit=%CD%E0%E9%F2%E8");
      const shell::Commands c = shell::DecideCommands(a.address);
      EXPECT_TRUE(c.search && !c.show_address) << form;
      EXPECT_EQ(shell::DecodeSearchText(shell::SearchText(a.address)), base::W("дом"));
      kinds.insert("search");
    }
  }
  const std::set<std::string> expected = {"page",
                                          "page in another letter case",
                                          "cyrillic page name",
                                          "fragment",
                                          "search",
                                          "settings",
                                          "add favourite",
                                          "game memory",
                                          "game paint",
                                          "game puzzle",
                                          "game differ"};
  EXPECT_EQ(kinds, expected);
  for (const char* page : {"copyright.html", "help.html"}) {
    EXPECT_TRUE(CourseFileExists(std::string("data\\") + page)) << page;
  }
}

#ifdef DEMO_GAMES
TEST(DemoCourse, GamesAreExecutableInTheirFoldersBesideTheirParameters) {
  for (const std::string game : {"memory", "paint", "puzzle", "differ"}) {
    SCOPED_TRACE(game);
    const fs::path folder = kCourse / "games" / game;
    EXPECT_EQ(access((folder / (game + ".exe")).c_str(), X_OK), 0);
    EXPECT_TRUE(fs::is_regular_file(folder / "data/xmlFiles/GameParams.xml"));
  }
}
#endif

bool Meet(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Through the program's own layout, at every width from an 800 x 600
// screen's (to which the window's minimum comes down) to the widest window,
// and heights from 600 up: every button and header icon inside the window,
// none over another.
TEST(DemoCourse, ButtonsFitTheirPictures_andNeverOverlapAtAnyWindowSize) {
  CourseLayout layout(kCourse);
  const std::vector<std::string> lines = WithPrefix(DecodedSettings(), "BUTTON");
  ASSERT_EQ(static_cast<int>(lines.size()), layout.buttons());
  for (int n = 1; n <= layout.buttons(); ++n) {
    const auto f = Split(lines[n - 1].substr(lines[n - 1].find('=') + 1), ',');
    ASSERT_GE(f.size(), 14u) << lines[n - 1];
    // Drawn at natural size: the picture is the button.
    const std::string bmp = ReadBytes(kSource / "skin" / f[7]);
    ASSERT_GE(bmp.size(), 26u) << f[7];
    const auto i32 = [&](std::size_t at) {
      return static_cast<int>(static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8);
    };
    EXPECT_EQ(i32(18), layout.Button(n).width) << lines[n - 1];
    EXPECT_EQ(i32(22), layout.Button(n).height) << lines[n - 1];
  }
  const char* const icons[] = {"ico_logo", "ico_name", "ico_min", "ico_max", "ico_clo"};
  for (int w = 800; w <= 2500; ++w) {
    for (int h : {600, 700, 768, 800, 1200}) {
      layout.Resize(w, h);
      ASSERT_EQ(layout.width(), w);
      ASSERT_EQ(layout.height(), h);
      std::vector<std::pair<std::string, platform::Rect>> pieces;
      for (int n = 1; n <= layout.buttons(); ++n)
        pieces.emplace_back("BUTTON" + std::to_string(n), layout.Button(n));
      for (const char* icon : icons) pieces.emplace_back(icon, layout.Control(icon));
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const platform::Rect& a = pieces[i].second;
        ASSERT_TRUE(a.left >= 0 && a.top >= 0 && a.left + a.width <= w && a.top + a.height <= h)
            << pieces[i].first << " outside the window at " << w << " x " << h;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
          ASSERT_FALSE(Meet(a, pieces[j].second))
              << pieces[i].first << " and " << pieces[j].first << " at " << w << " x " << h;
        }
      }
    }
  }
}

// An 8-bit RGB PNG as 0xRRGGBB pixels, row by row; empty when it is not one.
struct Png {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Png ReadPng(const std::string& bytes) {
  Png png;
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return v;
  };
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return png;
  std::string packed;
  int w = 0, h = 0;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = be32(at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return png;
    if (type == "IHDR") {
      w = static_cast<int>(be32(at + 8));
      h = static_cast<int>(be32(at + 12));
      // 8 bits a sample, RGB, no interlace
      if (bytes[at + 16] != 8 || bytes[at + 17] != 2 || bytes[at + 20] != 0) return png;
    } else if (type == "IDAT") {
      packed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = 3 * static_cast<std::size_t>(w);
  std::string raw(static_cast<std::size_t>(h) * (stride + 1), '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  if (w <= 0 || h <= 0 ||
      ::uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
      size != raw.size()) {
    return png;
  }
  std::vector<unsigned char> row(stride), above(stride, 0);
  png.pixels.reserve(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const unsigned char filter = static_cast<unsigned char>(raw[y * (stride + 1)]);
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= 3 ? row[x - 3] : 0, b = above[x], c = x >= 3 ? above[x - 3] : 0;
      int predicted = 0;
      switch (filter) {
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          break;
      }
      row[x] = static_cast<unsigned char>(static_cast<unsigned char>(raw[y * (stride + 1) + 1 + x]) + predicted);
    }
    for (int x = 0; x < w; ++x) {
      png.pixels.push_back(static_cast<std::uint32_t>(row[3 * x]) << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
    }
    above = row;
  }
  png.width = w;
  png.height = h;
  return png;
}

// tavrel-tool skin preview --size on screens smaller than the window: the
// window the program places on a screen of that work area (its own layout
// and placement code, run on the demo), its size, its browser area and
// every button and header icon, each drawn with its own picture there.
TEST(DemoCourse, previewOnASmallScreen_isTheWindowTheProgramPlacesThere) {
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 700}, std::pair{1024, 768}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    platform::Form form("Form1");
    skin::SkinState state;
    platform::BmpCheck decoder;
    skin::RecordingBoxes boxes;
    skin::NoExit process;
    ASSERT_TRUE(skin::LayOutMainWindow(kCourse.string() + "/", decoder, boxes, process, form, state));
    fakes::Log log;
    fakes::FakeWindowSystem windows(log);
    windows.work_area = {0, 0, w, h};
    fakes::FakeTimer timer1(10, [] {});
    fakes::FakeMessageBoxes report_boxes(log);
    shell::ErrorReport report(report_boxes);
    std::uint8_t normal = 1;
    std::uint16_t restore[4] = {0, 0, 0, 0};
    std::int32_t resizing = 0;
    shell::WindowFrame({form, windows, timer1, normal, restore, resizing, report}).PlaceOnScreen();
    ASSERT_EQ(form.width(), w) << "the demo window is larger than every screen here";
    ASSERT_EQ(form.height(), h);

    const fs::path out = fs::temp_directory_path() / ("tavrel-preview-screen-" + size + ".png");
    const RunResult r = RunTool({"skin", "preview", kCourse.string(), out.string(), "--size", size});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const platform::Rect area = form.Find("datacenter")->bounds();
    EXPECT_EQ(r.out, "window " + std::to_string(w) + " x " + std::to_string(h) + ", browser area at " +
                         std::to_string(area.left) + "," + std::to_string(area.top) + ", " +
                         std::to_string(area.width) + " x " + std::to_string(area.height) + "\n");
    const Png png = ReadPng(ReadBytes(out));
    fs::remove(out);
    ASSERT_EQ(png.width, w) << size;
    ASSERT_EQ(png.height, h) << size;

    std::vector<std::pair<std::string, const platform::Control*>> drawn;
    for (std::size_t n = 0; n < state.ButtonImages.size(); ++n) {
      drawn.emplace_back("BUTTON" + std::to_string(n + 1), state.ButtonImages[n]);
    }
    for (const char* icon : {"ico_min", "ico_max", "ico_clo"}) drawn.emplace_back(icon, form.Find(icon));
    for (const auto& [name, control] : drawn) {
      ASSERT_TRUE(control && control->picture()) << name;
      const platform::Picture& p = *control->picture();
      const platform::Rect b = control->bounds();
      ASSERT_TRUE(b.left >= 0 && b.top >= 0 && b.left + p.width <= w && b.top + p.height <= h)
          << name << " outside the window at " << size;
      std::size_t differing = 0;
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
          differing += png.pixels[static_cast<std::size_t>(b.top + y) * w + b.left + x] !=
                       (p.pixels[static_cast<std::size_t>(y) * p.width + x] & 0xFFFFFFu);
        }
      }
      EXPECT_EQ(differing, 0u) << name << " at " << b.left << "," << b.top << " on " << size;
    }
  }
}

// A size that says nothing, or a screen smaller than any a course is laid
// out for, is a wrong argument that says why.
TEST(DemoCourse, previewSizeUnreadableOrUnder800x600_isRefusedSayingWhy) {
  const struct {
    const char* size;
    const char* says;
  } cases[] = {
      {"wide", "'wide' is not that"},
      {"800x", "'800x' is not that"},
      {"800 x 600", "'800 x 600' is not that"},
      {"0x0", "'0x0' is not that"},
      {"99999999999x600", "'99999999999x600' is not that"},
      {"799x600", "--size 799x600 is under 800x600"},
      {"1280x480", "--size 1280x480 is under 800x600"},
  };
  for (const auto& c : cases) {
    const fs::path out = fs::temp_directory_path() / "tavrel-preview-refused.png";
    const RunResult r = RunTool({"skin", "preview", kCourse.string(), out.string(), "--size", c.size});
    EXPECT_EQ(r.exit_code, 2) << c.size;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.size << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.size;
    EXPECT_FALSE(fs::exists(out)) << c.size;
  }
}

TEST(DemoCourse, TextFilesAreConvertedAndOthersCopied) {
  const std::set<std::string> text = {".html", ".htm", ".edf", ".css", ".tpl", ".inc", ".txt"};
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "data")) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), kSource / "data");
    SCOPED_TRACE(rel.string());
    ++files;
    const std::string source = ReadBytes(entry.path());
    const std::string built = ReadBytes(kCourse / "data" / rel);
    if (text.count(entry.path().extension().string())) {
      const auto expected = base::FromUtf8(source);
      ASSERT_TRUE(expected) << "the source is UTF-8 with Windows-1251 characters only";
      EXPECT_EQ(built, *expected);
    } else {
      EXPECT_EQ(built, source);
    }
  }
  EXPECT_GT(files, 10u);
}

}  // namespace
}  // namespace tavrel::e2e
