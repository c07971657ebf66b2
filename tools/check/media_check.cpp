#include "check/media_check.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/text.h"

namespace tavrel::tool {
namespace {

void ReportMedium(CheckContext& c, const Medium& m, const MediaProbe& probe, const std::string& then) {
  switch (probe.verdict) {
    case MediaProbe::Verdict::Plays:
      break;
    case MediaProbe::Verdict::NoLength:
      c.out().Warning(m.file, m.line, m.label + " lasts no time: at most one picture of it shows");
      break;
    case MediaProbe::Verdict::NoDecoder:
      c.out().Error(m.file, m.line, m.label + ": " + probe.detail + ": " + then);
      break;
  }
}

}  // namespace

void CheckButtonMedium(CheckContext& c, const std::string& name, std::size_t n, const std::string& label) {
  const std::string shown = Name("data\\" + name);
  const Target target = c.files.Locate("data/" + name);
  if (target.reach == Reach::Outside) {
    c.out().Error("settings.cfg", n,
                  label + ": medium " + shown + " leads outside the course folder: the program does not play it");
  } else if (target.reach != Reach::File) {
    c.out().Error("settings.cfg", n, label + ": medium " + shown + " not found");
  } else {
    c.media.push_back({c.files.NativeOf(target.found), n, label + ": medium " + shown});
  }
}

void NotePageMedium(CheckContext& c, const std::string& file, std::size_t line, const std::string& shown,
                    const std::string& name) {
  static constexpr std::string_view kMedia[] = {".avi", ".mpg", ".mpeg", ".wmv",  ".asf", ".wav",  ".mp3", ".mp4",
                                                ".ogg", ".ogv", ".oga",  ".webm", ".mkv", ".flac", ".mov"};
  const std::string lower = base::LowerAscii(name);
  const std::size_t dot = lower.rfind('.');
  if (dot == std::string::npos) return;
  const std::string_view extension = std::string_view(lower).substr(dot);
  if (std::find(std::begin(kMedia), std::end(kMedia), extension) == std::end(kMedia)) return;
  const Target target = c.files.Locate("data/" + name);
  if (target.reach != Reach::File) return;  // told as a link
  Medium m{c.files.NativeOf(target.found), line, "medium " + Name(shown), file};
  if (CheckContext::work != nullptr) {
    CheckContext::work->media.push_back(std::move(m));
  } else {
    c.page_media.push_back(std::move(m));
  }
}

void MediaCheck::Start(const std::vector<Medium>& media) {
  if (media.empty()) return;
  std::vector<std::string> natives;
  for (const Medium& m : media) natives.push_back(m.native);
  probes_ = std::async(std::launch::async, [natives = std::move(natives)] {
    Probes result;
    MediaProber prober;
    if (!prober.ready()) {
      result.fault = prober.fault();
      return result;
    }
    for (const std::string& native : natives) result.probes.push_back(prober.Probe(native));
    return result;
  });
}

void MediaCheck::Report(CheckContext& c) {
  std::string fault;
  if (probes_.valid()) {
    const Probes result = probes_.get();
    fault = result.fault;
    if (!fault.empty()) {
      c.out().Warning("settings.cfg", c.media.front().line,
                      "media not checked: " + fault + "; the program plays them through the same library");
    } else {
      for (std::size_t i = 0; i < c.media.size(); ++i) {
        ReportMedium(c, c.media[i], result.probes[i], "the program shows an empty panel in place of the page");
      }
    }
  }
  if (c.page_media.empty() || !fault.empty()) return;
  MediaProber prober;
  if (!prober.ready()) {
    c.out().Warning(c.page_media.front().file, c.page_media.front().line,
                    "media not checked: " + prober.fault() + "; the program plays them through the same library");
    return;
  }
  std::unordered_map<std::string, MediaProbe> probed;
  for (const Medium& m : c.page_media) {
    auto it = probed.find(m.native);
    if (it == probed.end()) it = probed.emplace(m.native, prober.Probe(m.native)).first;
    ReportMedium(c, m, it->second, "the page shows nothing in its place");
  }
}

}  // namespace tavrel::tool
