#include "platform/qt/course_confinement_qt.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include "base/path.h"
#include "base/url.h"
#include "platform/qt/logging_qt.h"

namespace tavrel::platform::qt {
namespace {

class CourseRequestFilter final : public QWebEngineUrlRequestInterceptor {
 public:
  CourseRequestFilter(const std::string& app_dir, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), course_(app_dir) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    const QByteArray scheme = url.scheme().toLatin1();
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (base::PageMayLoad(course_, std::string_view(scheme.constData(), static_cast<std::size_t>(scheme.size())),
                          std::string_view(host.constData(), static_cast<std::size_t>(host.size())),
                          std::string_view(path.constData(), static_cast<std::size_t>(path.size())))) {
      return;
    }
    qCInfo(lcConfinement) << "refused" << info.resourceType() << url.toDisplayString();
    info.block(true);
  }

 private:
  const base::FolderBounds course_;
};

}  // namespace

void ConfineToCourse(QWebEngineProfile& profile, const std::string& app_dir) {
  profile.setUrlRequestInterceptor(new CourseRequestFilter(app_dir, &profile));
}

}  // namespace tavrel::platform::qt
