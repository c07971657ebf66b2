#include "media_probe.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <string_view>
#include <vector>

namespace tavrel::tool {
namespace {

// A hostile file must not hold the check: the discoverer gives up after this.
constexpr GstClockTime kProbeTimeout = 5 * GST_SECOND;

std::vector<std::string> Split(std::string_view text, char by) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = text.find(by);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// "gstreamer|1.0|app|Indeo Video 5 decoder|decoder-video/x-indeo, ..." as
// "no decoder for video/x-indeo, ... (Indeo Video 5 decoder)".
std::string MissingText(const gchar* const* details) {
  std::string out;
  for (; details != nullptr && *details != nullptr; ++details) {
    const std::vector<std::string> parts = Split(*details, '|');
    if (!out.empty()) out += "; ";
    if (parts.size() < 5) {
      out += *details;
      continue;
    }
    std::string what = parts[4];
    for (const char* kind : {"decoder-", "encoder-", "element-", "urisource-", "urisink-"}) {
      if (what.starts_with(kind)) {
        const std::string k(kind);
        what = "no " + k.substr(0, k.size() - 1) + " for " + what.substr(k.size());
        break;
      }
    }
    out += what + " (" + parts[3] + ")";
  }
  return out.empty() ? "a plugin is missing" : out;
}

}  // namespace

struct MediaProber::Impl {
  GstDiscoverer* discoverer = nullptr;
};

MediaProber::MediaProber() : impl_(std::make_unique<Impl>()) {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    fault_ = std::string("GStreamer does not start (") + (error ? error->message : "no reason given") + ")";
    if (error) g_error_free(error);
    return;
  }
  for (const char* element : {"typefind", "uridecodebin"}) {
    GstElementFactory* factory = gst_element_factory_find(element);
    if (factory == nullptr) {
      fault_ = "GStreamer's base plugins (gstreamer1.0-plugins-base) are not installed";
      return;
    }
    gst_object_unref(factory);
  }
  impl_->discoverer = gst_discoverer_new(kProbeTimeout, &error);
  if (impl_->discoverer == nullptr) {
    fault_ = std::string("GStreamer's discoverer does not start (") +
             (error ? error->message : "no reason given") + ")";
    if (error) g_error_free(error);
    return;
  }
  // GStreamer keeps what it found of each local file in the user's cache
  // until the file changes: a second check of a course loads no decoder.
  g_object_set(impl_->discoverer, "use-cache", TRUE, nullptr);
  ready_ = true;
}

MediaProber::~MediaProber() {
  if (impl_->discoverer != nullptr) g_object_unref(impl_->discoverer);
}

MediaProbe MediaProber::Probe(const std::string& native) {
  MediaProbe probe;
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(native.c_str(), &error);
  if (uri == nullptr) {
    probe.verdict = MediaProbe::Verdict::NoDecoder;
    probe.detail = std::string("cannot be named to GStreamer (") + (error ? error->message : "") + ")";
    if (error) g_error_free(error);
    return probe;
  }
  GstDiscovererInfo* info = gst_discoverer_discover_uri(impl_->discoverer, uri, &error);
  g_free(uri);
  const GstDiscovererResult result = info != nullptr ? gst_discoverer_info_get_result(info) : GST_DISCOVERER_ERROR;
  switch (result) {
    case GST_DISCOVERER_OK:
      if (gst_discoverer_info_get_duration(info) == 0) probe.verdict = MediaProbe::Verdict::NoLength;
      break;
    case GST_DISCOVERER_MISSING_PLUGINS:
      probe.verdict = MediaProbe::Verdict::NoDecoder;
      probe.detail = MissingText(gst_discoverer_info_get_missing_elements_installer_details(info));
      break;
    case GST_DISCOVERER_TIMEOUT:
      probe.verdict = MediaProbe::Verdict::NoDecoder;
      probe.detail = "not opened within 5 seconds";
      break;
    default:
      probe.verdict = MediaProbe::Verdict::NoDecoder;
      probe.detail = std::string("no installed decoder plays it (") +
                     (error != nullptr && error->message != nullptr ? error->message : "it cannot be opened") +
                     ")";
      break;
  }
  if (error) g_error_free(error);
  if (info) gst_discoverer_info_unref(info);
  return probe;
}

}  // namespace tavrel::tool

#if defined(__SANITIZE_ADDRESS__)
// GLib allocates a block in its library constructor that the leak checker
// at times takes for lost; with the quick unwinding the checker uses, only
// GLib's own frame tells it apart, so blocks GLib allocated are left out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
