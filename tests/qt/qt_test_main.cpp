#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "own_display.h"
#include "platform/qt/webengine_env.h"

namespace {

constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE for these tests

}  // namespace

int main(int argc, char** argv) {
  // An X server of the test's own, so that the Qt tests run side by side.
  const std::string own = tavrel::test_display::StartOwnDisplay();
  if (!own.empty()) std::fprintf(stderr, "no display of the test's own: %s\n", own.c_str());
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::puts("Skipped: DISPLAY is not set. The Qt tests need an X display; run them under xvfb-run.");
    return kSkipped;
  }
  testing::InitGoogleTest(&argc, argv);
  tavrel::platform::qt::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  tavrel::platform::qt::ChooseWebViewRendering();
  return RUN_ALL_TESTS();
}
