#pragma once

#include <string_view>

namespace tavrel::platform::qt {

// Call before the QApplication is made. Chromium refuses to start as root
// with its sandbox on, so the sandbox is switched off for root only (tests,
// CI), never for a normal user; and Chromium's background services, which
// would reach for the network, are switched off. Settings the user made in
// the environment are kept.
void PrepareWebEngineEnvironment();

// Call after the QApplication is made and before the first web view. Where
// OpenGL itself runs on the processor (Mesa's llvmpipe under Xvfb, a machine
// without a graphics driver), the web views draw with Qt Quick's software
// renderer and the engine composites without a GPU: emulated OpenGL cost the
// main thread 60-70 ms of paints while the first page loaded. With a real
// graphics driver nothing changes. A renderer the user chose with
// QT_QUICK_BACKEND or QSG_RHI_BACKEND is kept. Returns whether the software
// renderer is used.
bool ChooseWebViewRendering();

// Whether an OpenGL renderer string (GL_RENDERER) names one that draws on
// the processor; an empty one, as from no OpenGL at all, counts as one.
bool IsSoftwareRenderer(std::string_view gl_renderer);

}  // namespace tavrel::platform::qt
