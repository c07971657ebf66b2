#include "platform/qt/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>
#include <array>
#include <string>

#include "base/cp1251.h"
#include "base/text.h"

namespace tavrel::platform::qt {

void PrepareWebEngineEnvironment() {
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // On Linux the engine starts its renderers with accessibility switched off
  // unless this is set, and a screen reader then finds every page empty. Set,
  // the tree is still built only while an assistive technology listens.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY")) {
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
  }
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const auto add = [&flags](const char* flag) {
    if (flags.split(' ').contains(flag)) return;
    if (!flags.isEmpty()) flags += ' ';
    flags += flag;
  };
  add("--disable-background-networking");
  add("--disable-component-update");
  // The engine guesses a local page's encoding from its bytes and the UI
  // language; under an English locale a windows-1251 page with little Russian
  // text is read as windows-1252. The courses are Russian.
  if (!flags.contains("--lang=")) add("--lang=ru");
  // What a page opens past the request filter (ConfineToCourse) reaches no
  // network either. WebTransport sends QUIC by UDP and is switched off.
  // WebRTC gathers no UDP candidates, and its TCP goes only through a proxy,
  // here the limited broadcast address, which the kernel refuses to connect
  // to before a packet leaves; loopback is not exempt from it.
  add("--disable-blink-features=WebTransport");
  add("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
  add("--proxy-server=socks5://255.255.255.255:9");
  add("--proxy-bypass-list=<-loopback>");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

namespace {

// The renderer of a context made the way Qt makes one for a window; empty
// when there is none.
std::string OpenGLRenderer() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  std::string renderer = name ? name : "";
  context.doneCurrent();
  return renderer;
}

}  // namespace

bool IsSoftwareRenderer(std::string_view gl_renderer) {
  const std::string name = base::LowerAscii(gl_renderer);
  if (base::Trim(name).empty()) return true;
  // Mesa's drivers that draw on the processor, under the names they report.
  constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
  for (std::string_view soft : kSoftware) {
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
}

bool ChooseWebViewRendering() {
  for (const char* chosen : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
    if (qEnvironmentVariableIsSet(chosen)) return QQuickWindow::graphicsApi() == QSGRendererInterface::Software;
  }
  if (!IsSoftwareRenderer(OpenGLRenderer())) return false;
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  return true;
}

}  // namespace tavrel::platform::qt
