#pragma once

#include <cstddef>
#include <future>
#include <string>
#include <vector>

#include "check/check_context.h"
#include "media_probe.h"

// The media the buttons play and the pages embed, opened with the library
// under the program's player.
namespace tavrel::tool {

// A button's medium below data\: it must be a file of the course.
void CheckButtonMedium(CheckContext& c, const std::string& name, std::size_t line, const std::string& label);

// A sound or film a page embeds, noted to be opened as the buttons' media
// are. (The web view decodes with its own library; what GStreamer cannot
// open is taken as lost all the same.)
void NotePageMedium(CheckContext& c, const std::string& file, std::size_t line, const std::string& shown,
                    const std::string& name);

class MediaCheck {
 public:
  // Each medium a button plays, opened as the player's library opens it.
  // The library's start-up and the probes take as long as reading the
  // pages: they run beside them.
  void Start(const std::vector<Medium>& media);
  // What the probes found, then the pages' media.
  void Report(CheckContext& c);

 private:
  struct Probes {
    std::string fault;  // why nothing was probed, or ""
    std::vector<MediaProbe> probes;
  };
  std::future<Probes> probes_;
};

}  // namespace tavrel::tool
