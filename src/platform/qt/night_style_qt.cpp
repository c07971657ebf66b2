#include "platform/qt/night_style_qt.h"

namespace tavrel::platform::qt {

namespace {

// What keeps its own colours; `svg *` keeps the fills that follow currentColor.
constexpr char kOwnColours[] = "img, picture, video, canvas, svg, svg *, iframe, frame, embed, object";
// Weightless, so that the page's own !important rules of any weight, the
// fields' and the links' rules below win over it.
constexpr char kFields[] = "input, select, textarea, button";

// Adopted style sheets come after the page's own in the cascade: with the
// same importance and weight, these rules win over the course's style
// sheets, whichever text style and size they set.
// The sheet a document has is kept on it, in this script's own world, so
// that the top document can switch its frames' too: in that world, the
// frames' globals are not the ones their own copies of the script set.
constexpr char kScript[] = R"((function (on, css) {
  function set(doc, on) {
    var sheet = doc.tavrelNightSheet;
    if (on && !sheet && doc.defaultView) {
      sheet = new doc.defaultView.CSSStyleSheet();
      sheet.replaceSync(css);
      doc.tavrelNightSheet = sheet;
      doc.adoptedStyleSheets = doc.adoptedStyleSheets.concat([sheet]);
    } else if (!on && sheet) {
      doc.tavrelNightSheet = null;
      doc.adoptedStyleSheets = doc.adoptedStyleSheets.filter(function (s) { return s !== sheet; });
    }
    var frames = doc.querySelectorAll ? doc.querySelectorAll('iframe, frame') : [];
    for (var i = 0; i < frames.length; ++i) {
      try { if (frames[i].contentDocument) set(frames[i].contentDocument, on); } catch (e) {}
    }
  }
  window.tavrelNight = function (on) { set(document, on); };
  set(document, on);
})(%1, %2);)";

QString JsLiteral(const QString& text) {
  QString out = QStringLiteral("'");
  for (const QChar c : text) {
    if (c == u'\'' || c == u'\\') out += u'\\';
    if (c == u'\n') {
      out += QStringLiteral("\\n");
      continue;
    }
    out += c;
  }
  return out + u'\'';
}

}  // namespace

QString NightStyleSheet(const NightPalette& p) {
  const QString recoloured = QStringLiteral(":where(:not(html, body, %1))").arg(QString::fromLatin1(kOwnColours));
  return QStringLiteral(
             ":root { color-scheme: dark !important; }\n"
             "html, body { background-color: %1 !important; background-image: none !important;"
             " color: %4 !important; }\n"
             "%2 { color: %4 !important; background-color: transparent !important;"
             " border-color: %3 !important; text-shadow: none !important; }\n"
             "%8 { background-color: %9 !important; color: %4 !important; border-color: %3 !important; }\n"
             "a:link, a:link %2 { color: %5 !important; }\n"
             "a:visited, a:visited %2 { color: %6 !important; }\n"
             "::selection { background-color: %7 !important; color: #ffffff !important; }\n")
      .arg(QString::fromLatin1(p.background), recoloured, QString::fromLatin1(p.border),
           QString::fromLatin1(p.text), QString::fromLatin1(p.link), QString::fromLatin1(p.visited),
           QString::fromLatin1(p.selection), QString::fromLatin1(kFields), QString::fromLatin1(p.field));
}

QString NightScript(bool on) {
  return QString::fromLatin1(kScript).arg(on ? QStringLiteral("true") : QStringLiteral("false"),
                                          JsLiteral(NightStyleSheet()));
}

QString NightSwitch(bool on) {
  return on ? QStringLiteral("window.tavrelNight && window.tavrelNight(true)")
            : QStringLiteral("window.tavrelNight && window.tavrelNight(false)");
}

}  // namespace tavrel::platform::qt
