#include "check/link_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "base/path.h"
#include "base/text.h"
#include "check/media_check.h"
#include "check/page_text.h"
#include "pages/link_rewriter.h"
#include "pages/page_name.h"

namespace tavrel::tool {

namespace {

void CheckGame(CheckContext& c, const std::string& file, std::size_t line, const std::string& shown,
               const std::string& game) {
  const std::string program = "games/" + game + "/" + game + ".exe";
  if (!c.files.FindFile(program)) {
    c.out().Error(
        file, line,
        "link " + Name(shown) + " starts the game " + game + ", but " + Name(program) + " does not exist");
  }
}

// A link's target, relative to data\; the dispatch may give an absolute
// name, which the preparation opens as it stands.
void CheckTarget(CheckContext& c, const std::string& file, std::size_t line, const std::string& shown,
                 const std::string& name, bool dispatched) {
  // The texts are made for a finding only: most links have none.
  const auto outside = [&] {
    return "link " + Name(shown) + " leads outside the course folder: the program takes it for a missing file";
  };
  const auto leads = [&] {
    return "link " + Name(shown) + " leads to " + Name(base::ReplaceAll("data\\" + name, "/", "\\"));
  };
  if (dispatched && base::IsAbsolute(name)) {
    if (c.files.LocatePage(name).reach == Reach::Outside) c.out().Error(file, line, outside());
    return;
  }
  std::string relative = "data/" + name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // As written, for its letter case; where it leads is the program's look-up.
  const auto normal = Normalise(relative);
  // (The generated names are short: most names need no lowering here.)
  if (normal && normal->size() <= 21 && Generated(base::Lower1251(*normal))) return;
  const Target target = c.files.Locate(relative);
  switch (target.reach) {
    case Reach::File:
      c.Lead(target.found);
      if (DiffersInCase(target.found, normal)) {
        c.out().Warning(file, line,
                        "link " + Name(shown) + " differs in letter case from " + Name(target.found) +
                            " on disk: the program finds it, other tools do not");
      }
      break;
    case Reach::Folder:
      c.out().Error(file, line, "link " + Name(shown) + " names a folder, not a page");
      break;
    case Reach::Outside:
      c.out().Error(file, line, outside());
      break;
    case Reach::NotAFile:
      c.out().Error(file, line, leads() + ", which is not a file");
      break;
    case Reach::Missing:
      c.out().Error(file, line, leads() + ", which does not exist");
      break;
  }
}

void CheckLink(CheckContext& c, const std::string& file, std::size_t line, const std::string& value, bool is_src) {
  std::string_view v = value;
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  const std::string lv = base::LowerAscii(v);
  const std::string& shown = value;  // quoted by Name() when reported
  if (lv.empty()) {
    c.out().Error(file, line, "empty link: the program shows the folder data as a missing page");
    return;
  }
  if (lv.front() == '#') {
    c.out().Error(file, line,
                  "link " + Name(shown) +
                      " is a bare fragment: the program makes it the folder data and reports a "
                      "missing page; name the page before the \"#\"");
    return;
  }
  for (const char* scheme : {"http:", "https:", "mailto:", "javascript:"}) {
    if (lv.starts_with(scheme)) {
      c.out().Error(file, line,
                    "link " + Name(shown) + " is an address the program cannot follow: it is made a file of data");
      return;
    }
  }

  // Most links name a file plainly: no "\", "?", "%", ":", "data" or
  // "delete=" in them and no "/" in front. The engine's and the dispatch's
  // reading below then come down to the "#" split.
  if (lv.find_first_of("\\?%:") == std::string::npos && lv.front() != '/' &&
      lv.find("data") == std::string::npos && lv.find("delete=") == std::string::npos) {
    const std::size_t hash = lv.find('#');
    const std::string name(v.substr(0, hash));
    const std::string_view lower_name = std::string_view(lv).substr(0, hash);
    if (!is_src) {
      if (lower_name == "tmp.html") return;
      if (const auto game = pages::GameOfPage(lower_name)) {
        CheckGame(c, file, line, shown, std::string(*game));
        return;
      }
    }
    CheckTarget(c, file, line, shown, name, false);
    if (is_src) NotePageMedium(c, file, line, shown, name);
    return;
  }

  if (is_src) {
    // The browser loads it itself, below data\: a file, whatever follows
    // "?" or "#".
    const std::string address = EngineAddress(v);
    const std::string name = address.substr(0, address.find_first_of("?#"));
    CheckTarget(c, file, line, shown, name, false);
    NotePageMedium(c, file, line, shown, name);
    return;
  }

  // As the dispatch reads the rewritten address: a "\" in front of the
  // link joins the "data\" before it into one, the engine decodes the
  // escapes, then "/" for "\", everything up to the last "\data\" cut, and
  // the "#" part split off. The same cuts on the link as written keep its
  // letter case for the warning.
  const std::string rewritten = EngineAddress("\\data\\" + std::string(v.starts_with('\\') ? v.substr(1) : v));
  const pages::CommandAddress address = pages::ReadCommandAddress(rewritten);
  std::string written = rewritten;
  std::replace(written.begin(), written.end(), '/', '\\');
  std::string as_written = pages::AfterLastData(written.substr(0, written.size() - address.fragment.size()));
  if (as_written.size() != address.address.size()) as_written = address.address;  // not expected

  const pages::Commands commands = pages::DecideCommands(address.address);
  if (commands.differ) {
    CheckGame(c, file, line, shown, "differ");
    return;
  }
  if (!commands.show_address) return;  // settings, search, favourites, or tmp.html itself
  if (const auto game = pages::GameOfPage(address.address)) {
    CheckGame(c, file, line, shown, std::string(*game));
    return;
  }
  CheckTarget(c, file, line, shown, as_written, true);
}

}  // namespace

void CheckLinks(CheckContext& c, const std::string& file, const Text& t, std::size_t from,
                const std::string& lower) {
  struct Link {
    std::size_t at;
    std::string value;
    bool is_src;
  };
  std::vector<Link> links;
  // Every rule starts with "href" or "src", and none can overlap itself:
  // one scan for each word finds what a scan for each rule would.
  for (const std::string_view word : {std::string_view("href"), std::string_view("src")}) {
    for (std::size_t at = lower.find(word, from); at != std::string::npos;
         at = lower.find(word, at + word.size())) {
      for (const pages::LinkRule& rule : pages::kLinkRules) {
        if (!rule.sought.starts_with(word) || lower.compare(at, rule.sought.size(), rule.sought) != 0) continue;
        const char quote = rule.sought.back();
        const std::size_t value_from = at + rule.sought.size();
        const std::size_t value_end = t.text.find(quote, value_from);
        if (value_end == std::string::npos) break;
        links.push_back({at, t.text.substr(value_from, value_end - value_from), word == "src"});
        break;
      }
    }
  }
  // In the order of the text, as an editor lists them.
  std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.at < b.at; });
  for (const Link& link : links) CheckLink(c, file, t.LineOf(link.at), link.value, link.is_src);
}

void CheckShownPage(CheckContext& c, const std::string& name, const std::string& file, std::size_t line,
                    const std::string& label) {
  const pages::PageTarget target = pages::ResolvePageName(name);
  if (target.game) {
    const std::string game(*target.game);
    const std::string program = "games/" + game + "/" + game + ".exe";
    if (!c.files.FindFile(program)) {
      c.out().Error(file, line,
                    label + ": the game " + game + " needs " + Name(program) + ", which does not exist");
    }
    return;
  }
  const std::string& page = target.page.name;
  const Target located = page.empty() ? Target{} : c.files.LocatePage(page);
  const Reach reach = located.reach;
  if (reach == Reach::File) {
    c.roots.push_back(located.found);
    return;
  }
  const std::string shown = Name(base::IsAbsolute(page) ? page : "data\\" + page);
  if (reach == Reach::Outside) {
    c.out().Error(
        file, line,
        label + ": page " + shown + " lies outside the course folder: the program reports it as not found");
  } else {
    c.out().Error(file, line, label + ": page " + shown + " not found");
  }
}

}  // namespace tavrel::tool
