// A course page against the real engine: what it may read, and that nothing
// it does reaches a listener on this machine.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "platform/form.h"
#include "platform/qt/browser_qt.h"
#include "platform/qt/course_confinement_qt.h"
#include "platform/qt/window_system_qt.h"
#include "qt_wait.h"

namespace tavrel::platform::qt {
namespace {

constexpr int kWaitMs = 30000;

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

// Every probe of the page records its outcome in results[name] and counts
// down `left`; the test reads them once all have settled. A read gives its
// text, a refused one "failed".
constexpr char kProbes[] = R"js(<html><head><title>Проба</title>
<link rel="preconnect" href="http://127.0.0.1:TCP/">
</head><body>
<script>
var results = {}, left = 0, started = false;
function expect() { ++left; }
function done(name, value) { if (!(name in results)) { results[name] = value; --left; } }
function element(name, tag, attribute, url, extra) {
  expect();
  var e = document.createElement(tag);
  if (extra) extra(e);
  e.onload = function () { done(name, 'loaded'); };
  e.onerror = function () { done(name, 'failed'); };
  e[attribute] = url;
  (tag === 'link' ? document.head : document.body).appendChild(e);
}
element('img own', 'img', 'src', 'own.png');
element('img outside', 'img', 'src', 'OUTSIDE/secret.png');
element('img http', 'img', 'src', 'http://127.0.0.1:TCP/x.png');
element('script http', 'script', 'src', 'http://127.0.0.1:TCP/x.js');
element('css', 'link', 'href', 'http://127.0.0.1:TCP/style.css', function (e) { e.rel = 'stylesheet'; });
function read(name, url) {
  expect();
  var x = new XMLHttpRequest();
  x.onload = function () { done('xhr ' + name, x.responseText); };
  x.onerror = function () { done('xhr ' + name, 'failed'); };
  try { x.open('GET', url); x.send(); } catch (e) { done('xhr ' + name, 'failed'); }
  expect();
  fetch(url).then(function (r) { return r.text(); })
      .then(function (t) { done('fetch ' + name, t); }, function () { done('fetch ' + name, 'failed'); });
}
read('own', 'own.txt');
read('own through a link', 'indir/own.txt');
read('outside', 'OUTSIDE/secret.txt');
read('outside by a link', 'link.txt');
read('outside by a linked folder', 'outdir/secret.txt');
read('system', 'file:///etc/passwd');
read('http', 'http://127.0.0.1:TCP/x');
navigator.sendBeacon('http://127.0.0.1:TCP/beacon', 'x');
expect();
try {
  var ws = new WebSocket('ws://127.0.0.1:TCP/ws');
  ws.onopen = function () { done('websocket', 'open'); };
  ws.onerror = function () { done('websocket', 'failed'); };
} catch (e) { done('websocket', 'failed'); }
expect();
try {
  var es = new EventSource('http://127.0.0.1:TCP/events');
  es.onopen = function () { done('eventsource', 'open'); };
  es.onerror = function () { es.close(); done('eventsource', 'failed'); };
} catch (e) { done('eventsource', 'failed'); }
expect();
if (typeof WebTransport === 'undefined') {
  done('webtransport', 'failed');
} else {
  try {
    new WebTransport('https://127.0.0.1:UDP/').ready.then(
        function () { done('webtransport', 'open'); }, function () { done('webtransport', 'failed'); });
  } catch (e) { done('webtransport', 'failed'); }
}
expect();
try {
  var pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:UDP'},
      {urls: 'turn:127.0.0.1:TCP?transport=tcp', username: 'u', credential: 'c'}]});
  var candidates = 0;
  pc.onicecandidate = function (e) {
    if (e.candidate) { ++candidates; return; }
    done('webrtc', candidates ? candidates + ' candidates' : 'failed');
  };
  pc.createDataChannel('x');
  pc.createOffer().then(function (o) { return pc.setLocalDescription(o); });
} catch (e) { done('webrtc', 'failed'); }
started = true;
</script></body></html>)js";

class ConfinementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(tcp_.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(udp_.bind(QHostAddress::LocalHost));
    const QString course = temp_.path() + QString::fromUtf8("/Курс");
    data_ = course + "/data";
    const QString outside = temp_.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(data_ + "/inner"));
    ASSERT_TRUE(QDir().mkpath(outside));
    WriteFile(data_ + "/own.txt", "OWN");
    WriteFile(data_ + "/inner/own.txt", "INNER");
    WriteFile(outside + "/secret.txt", "SECRET");
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(data_ + "/own.png"));
    ASSERT_TRUE(picture.save(outside + "/secret.png"));
    namespace fs = std::filesystem;
    fs::create_symlink((outside + "/secret.txt").toStdString(), (data_ + "/link.txt").toStdString());
    fs::create_symlink(outside.toStdString(), (data_ + "/outdir").toStdString());
    fs::create_symlink("inner", (data_ + "/indir").toStdString());
    QByteArray page = QByteArray(kProbes)
                          .replace("TCP", QByteArray::number(tcp_.serverPort()))
                          .replace("UDP", QByteArray::number(udp_.localPort()))
                          .replace("OUTSIDE/", "../../outside/");
    WriteFile(data_ + "/tmp.html", base::W(page.toStdString()).c_str());
    course_ = base::W(course.toStdString()) + "\\";

    form_.SetBounds({0, 0, 640, 480});
    control_ = &form_.Add("datacenter", ControlKind::WebView);
    control_->SetBounds({0, 0, 640, 480});
    windows_.Attach(form_);
    form_.Show();
    browser_ = windows_.BrowserFor(*control_);
    ASSERT_NE(browser_, nullptr);
    view_ = windows_.WebViewFor(*control_);
    ASSERT_NE(view_, nullptr);
    browser_->on_document_complete = [this] { ++completed_; };
  }

  void TearDown() override { QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr); }

  QVariant Js(const QString& script) {
    const std::optional<QVariant> result = qt_tests::RunScript(*view_->page(), script, kWaitMs);
    EXPECT_TRUE(result.has_value()) << script.toStdString();
    return result.value_or(QVariant());
  }

  // Shows the probe page the way the core does and waits until every probe
  // has settled.
  QJsonObject RunProbes() {
    std::string address = "file://" + course_ + "data\\tmp.html";
    browser_->Navigate(address);
    EXPECT_TRUE(qt_tests::WaitUntil([&] { return completed_ > 0; }, kWaitMs));
    const bool settled = qt_tests::WaitUntil(
        [&] { return Js("typeof started !== 'undefined' && started && left === 0").toBool(); }, kWaitMs);
    const QString json = Js("JSON.stringify(results)").toString();
    EXPECT_TRUE(settled) << "probes still open; settled so far: " << json.toStdString();
    return QJsonDocument::fromJson(json.toUtf8()).object();
  }

  // What reached the listeners, asked of the kernel directly.
  std::vector<std::string> Reached() {
    std::vector<std::string> reached;
    bool timed_out = false;
    while (tcp_.waitForNewConnection(0, &timed_out) && !timed_out) {
      QTcpSocket* socket = tcp_.nextPendingConnection();
      socket->waitForReadyRead(200);
      reached.push_back("TCP: " + socket->readAll().left(80).toStdString());
      socket->deleteLater();
    }
    while (udp_.hasPendingDatagrams()) {
      reached.push_back("UDP datagram of " + std::to_string(udp_.pendingDatagramSize()) + " bytes");
      udp_.receiveDatagram();
    }
    return reached;
  }

  QTemporaryDir temp_;
  QTcpServer tcp_;
  QUdpSocket udp_;
  QString data_;
  std::string course_;
  std::vector<std::exception_ptr> errors_;
  QtWindowSystem windows_{[this](std::exception_ptr error) { errors_.push_back(error); }};
  Form form_{"Form1"};
  Control* control_ = nullptr;
  Browser* browser_ = nullptr;
  QWebEngineView* view_ = nullptr;
  int completed_ = 0;
};

TEST_F(ConfinementTest, pageReadsItsCourseAndNothingElse_andReachesNoNetwork) {
  ConfineToCourse(*QWebEngineProfile::defaultProfile(), course_);
  const QJsonObject results = RunProbes();
  const std::string all = QJsonDocument(results).toJson(QJsonDocument::Compact).toStdString();
  const struct {
    const char* probe;
    const char* outcome;
  } expected[] = {
      {"xhr own", "OWN"},
      {"fetch own", "OWN"},
      {"xhr own through a link", "INNER"},
      {"fetch own through a link", "INNER"},
      {"img own", "loaded"},
      {"xhr outside", "failed"},
      {"fetch outside", "failed"},
      {"xhr outside by a link", "failed"},
      {"fetch outside by a link", "failed"},
      {"xhr outside by a linked folder", "failed"},
      {"fetch outside by a linked folder", "failed"},
      {"xhr system", "failed"},
      {"fetch system", "failed"},
      {"img outside", "failed"},
      {"xhr http", "failed"},
      {"fetch http", "failed"},
      {"img http", "failed"},
      {"css", "failed"},
      {"script http", "failed"},
      {"websocket", "failed"},
      {"eventsource", "failed"},
      {"webtransport", "failed"},
      {"webrtc", "failed"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(results.value(QString::fromUtf8(e.probe)).toString().toStdString(), e.outcome)
        << e.probe << " in " << all;
  }
  const std::vector<std::string> reached = Reached();
  EXPECT_TRUE(reached.empty()) << reached.size()
                               << " reached the listeners, first: " << (reached.empty() ? "" : reached.front());
  EXPECT_TRUE(errors_.empty());
}

// Without the filter the same page reads outside its course: the probes
// above can see a leak. (Its network probes fail even so: the engine's own
// switches close them.) And the listeners report what reaches them.
TEST_F(ConfinementTest, withoutTheFilter_theSamePageReadsOutside) {
  const QJsonObject results = RunProbes();
  EXPECT_EQ(results.value("xhr outside by a link").toString(), "SECRET");
  EXPECT_EQ(results.value("fetch outside").toString(), "SECRET");
  EXPECT_EQ(results.value("img outside").toString(), "loaded");
  EXPECT_TRUE(results.value("fetch system").toString().startsWith("root:"));

  QTcpSocket tcp;
  tcp.connectToHost(QHostAddress::LocalHost, tcp_.serverPort());
  ASSERT_TRUE(tcp.waitForConnected(kWaitMs));
  tcp.write("hello");
  ASSERT_TRUE(tcp.waitForBytesWritten(kWaitMs));
  QUdpSocket udp;
  udp.writeDatagram("hi", QHostAddress::LocalHost, udp_.localPort());
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return udp_.hasPendingDatagrams(); }, kWaitMs));
  const std::vector<std::string> reached = Reached();
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_EQ(reached[0], "TCP: hello");
  EXPECT_EQ(reached[1], "UDP datagram of 2 bytes");
}

}  // namespace
}  // namespace tavrel::platform::qt
