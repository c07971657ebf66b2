#pragma once

namespace tavrel::platform::qt {

// Call before the QApplication is made. Chromium refuses to start as root
// with its sandbox on, so the sandbox is switched off for root only (tests,
// CI), never for a normal user; and Chromium's background services, which
// would reach for the network, are switched off. Settings the user made in
// the environment are kept.
void PrepareWebEngineEnvironment();

}  // namespace tavrel::platform::qt
