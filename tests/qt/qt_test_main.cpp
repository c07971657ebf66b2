#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "platform/qt/webengine_env.h"

namespace {

constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE for these tests

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::puts(
        "Skipped: DISPLAY is not set. The Qt tests need an X display; run them under xvfb-run.");
    return kSkipped;
  }
  testing::InitGoogleTest(&argc, argv);
  tavrel::platform::qt::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  tavrel::platform::qt::ChooseWebViewRendering();
  return RUN_ALL_TESTS();
}
