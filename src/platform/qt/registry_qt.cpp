#include "platform/qt/registry_qt.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <string_view>

#include "base/cp1251.h"

namespace tavrel::platform::qt {

namespace {

constexpr std::string_view kVersionKey = "software\\microsoft\\internet explorer\\version vector";
constexpr std::string_view kVersionValue = "ie";

}  // namespace

std::optional<std::string> QtRegistry::ReadLocalMachineString(const std::string& key, const std::string& value) {
  // Registry names ignore letter case; a leading "\" names the root.
  std::string_view path = key;
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (base::LowerAscii(path) != kVersionKey) return std::nullopt;
  if (base::LowerAscii(value) != kVersionValue) return std::string();
  return std::string(qWebEngineChromiumVersion());
}

}  // namespace tavrel::platform::qt
