#pragma once

#include <string>

class QWebEngineProfile;

namespace tavrel::platform::qt {

// Every page of the profile loads files of the course folder only (links
// followed) and data it holds itself; every other request, the network's
// of any kind and WebSockets included, is refused. The filter belongs to
// the profile from then on.
// @param app_dir the course folder as the core names it
void ConfineToCourse(QWebEngineProfile& profile, const std::string& app_dir);

}  // namespace tavrel::platform::qt
