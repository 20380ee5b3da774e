/*
 * Maps symbol names to icons and renders them as tinted pixmaps. A fixed table decides whether a
 * symbol is loaded from the bundled resources or requested from the icon theme, whose search paths
 * are set up on first use. Rendering happens in device pixels, and results are kept in a cache
 * keyed by everything that affects them. The cache, the counter and the theme setup are
 * process-wide and unlocked, so use them from the main thread.
 */
#include "ui/toolkit/symbols.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace hv::ui::toolkit {
namespace {

// Both members point at string literals, so views handed out by symbolNames() stay valid for the
// program's lifetime.
struct Entry {
  std::string_view symbol;
  const char* themeIcon;  // nullptr: bundled as :/hv/symbols/<symbol>.svg
};

// Every symbol name the views use. The theme's symbolic icons where one says
// the same thing; the rest are drawn for this project.
constexpr Entry table[] = {
    {"waveform.path.ecg", nullptr},
    {"cpu", nullptr},
    {"memorychip", nullptr},
    {"network", "network-wired-symbolic"},
    {"arrow.down", nullptr},
    {"arrow.up", nullptr},
    {"display", "video-display-symbolic"},
    {"display.trianglebadge.exclamationmark", nullptr},
    {"internaldrive", "drive-harddisk-symbolic"},
    {"externaldrive", "drive-removable-media-symbolic"},
    {"externaldrive.badge.questionmark", nullptr},
    {"desktopcomputer", "computer-symbolic"},
    {"app", nullptr},
    {"app.dashed", nullptr},
    {"list.bullet.rectangle.portrait", "view-list-bullet-symbolic"},
    {"list.bullet.rectangle", "view-list-bullet-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"battery.100percent.bolt", "battery-level-100-charged-symbolic"},
    {"battery.100.bolt", "battery-level-100-charged-symbolic"},
    {"battery.100percent", "battery-level-100-symbolic"},
    {"battery.100", "battery-level-100-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"pause.fill", "media-playback-pause-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"square.and.arrow.up", "send-to-symbolic"},
    {"power", "system-shutdown-symbolic"},
};

// Linear scan; the result points into the static table and is null for an unknown name.
const Entry* find(std::string_view symbol) {
  for (const Entry& e : table) {
    if (e.symbol == symbol) return &e;
  }
  return nullptr;
}

// Passes the length explicitly because a view need not end in a null character.
QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Created on first call rather than at program start, since pixmaps need a running
// QGuiApplication.
QHash<QString, QPixmap>& pixmapCache() {
  static QHash<QString, QPixmap> cache;
  return cache;
}

// Counts pixmaps actually rendered; cache hits and failed lookups leave it alone, and clearing the
// cache does not reset it.
std::size_t renders = 0;
// Enough for every symbol in a few sizes, colours and both pixel ratios.
constexpr qsizetype cacheLimit = 1024;

}  // namespace

std::vector<std::string_view> Symbols::symbolNames() {
  std::vector<std::string_view> names;
  for (const Entry& e : table) names.push_back(e.symbol);
  return names;
}

bool Symbols::isKnown(std::string_view symbolName) { return find(symbolName) != nullptr; }

std::optional<QString> Symbols::themeIconName(std::string_view symbolName) {
  const Entry* e = find(symbolName);
  // Unknown and bundled symbols both give no value. For a known symbol exactly one of this
  // function and bundledPath() returns something.
  if (!e || !e->themeIcon) return std::nullopt;
  return QString::fromLatin1(e->themeIcon);
}

std::optional<QString> Symbols::bundledPath(std::string_view symbolName) {
  const Entry* e = find(symbolName);
  if (!e || e->themeIcon) return std::nullopt;
  return QStringLiteral(":/hv/symbols/") + toQString(symbolName) + QStringLiteral(".svg");
}

void Symbols::prepareIconTheme() {
  // The static's initializer runs once per process, so later calls cost almost nothing and do not
  // undo theme changes made since.
  static const bool prepared = [] {
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataIcons =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    // Appended after the existing paths, which therefore keep precedence; duplicates are skipped.
    for (const QString& p : dataIcons + QStringList{QStringLiteral("/usr/share/icons")}) {
      if (!paths.contains(p)) paths.append(p);
    }
    QIcon::setThemeSearchPaths(paths);
    const QString symbolicTheme = QStringLiteral("Adwaita");
    // A real desktop theme is kept; only an unset name or the bare hicolor base is replaced. The
    // fallback set below serves icons that the kept theme lacks.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor")) {
      QIcon::setThemeName(symbolicTheme);
    }
    QIcon::setFallbackThemeName(symbolicTheme);
    return true;
  }();
  (void)prepared;
}

QIcon Symbols::icon(std::string_view symbolName) {
  prepareIconTheme();
  if (auto path = bundledPath(symbolName)) return QIcon(*path);
  if (auto name = themeIconName(symbolName)) return QIcon::fromTheme(*name);
  return QIcon();
}

// 12 points give 13.8, rounded to 14; 20 points give 23.
double Symbols::imageSide(double fontPoints) { return std::round(fontPoints * 1.15); }

QPixmap Symbols::pixmap(std::string_view symbolName, double sidePoints, const QColor& tint,
                        double devicePixelRatio) {
  if (!isKnown(symbolName) || sidePoints <= 0) return QPixmap();
  // 14 points at ratio 1.5 make 21 pixels; tiny positive sizes still get one pixel.
  const int side = std::max(1, static_cast<int>(std::lround(sidePoints * devicePixelRatio)));
  // The ratio is part of the key although the side is already in pixels: 14 points at ratio 2 and
  // 28 points at ratio 1 are both 28 pixels wide, but the pixmaps must report different ratios.
  // The tint is keyed with its alpha.
  const QString key = toQString(symbolName) + u'|' + QString::number(side) + u'|' +
                      QString::number(tint.rgba(), 16) + u'|' + QString::number(devicePixelRatio);
  QHash<QString, QPixmap>& cache = pixmapCache();
  if (auto it = cache.constFind(key); it != cache.cend()) return *it;

  const QIcon source = icon(symbolName);
  // A missing icon is not cached, so the next request looks it up again.
  if (source.isNull()) return QPixmap();
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is moved from below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    source.paint(&p, QRect(0, 0, side, side));
    // Keep the icon's coverage, replace its colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Source-in multiplies the tint by the alpha already there: a half-covered edge pixel becomes
    // the tint at half opacity, and empty pixels stay transparent although the whole square is
    // filled.
    p.fillRect(image.rect(), tint);
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  // Makes 28 pixels at ratio 2 draw as 14 points; without it the symbol would appear twice as
  // large.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // Drops everything at the limit instead of tracking age. Pixmaps already returned stay valid, as
  // QPixmap shares its data by reference count.
  if (cache.size() >= cacheLimit) cache.clear();
  cache.insert(key, pixmap);
  ++renders;
  return pixmap;
}

std::size_t Symbols::renderCount() { return renders; }

}  // namespace hv::ui::toolkit
