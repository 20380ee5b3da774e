/*
 * Builds each requested font once and hands out references into a process-wide map. style() scales
 * the application font and system() sets a pixel size; both then pass through withDesign for the
 * family and weight before being stored. A std::map does not move its entries, so earlier
 * references stay valid as fonts are added. Entries are never cleared, so they keep the
 * application font they were built from.
 */
#include "ui/toolkit/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <cmath>
#include <map>
#include <tuple>

namespace hv::ui::toolkit {
namespace {

const QString roundedFamily = QStringLiteral("Quicksand");

struct Key {
  // Keeps the two kinds of size apart: without it the headline style, number 2, would share a key
  // with a system font of 2 points.
  int kind;       // 0: text style, 1: system size
  double size;    // the style as a number, or points
  int weight;
  int design;
  bool operator<(const Key& o) const {
    return std::tie(kind, size, weight, design) < std::tie(o.kind, o.size, o.weight, o.design);
  }
};

std::map<Key, QFont>& cache() {
  static std::map<Key, QFont> fonts;
  return fonts;
}

// The rounded face's family for a weight: the face ships its medium and
// light cuts as families of their own.
QString roundedFamilyFor(QFont::Weight weight) {
  static const QStringList families = QFontDatabase::families();
  // Medium must match exactly, while Light also serves the thinner weights. If the cut's family is
  // not installed, the base family is returned and withDesign sets the weight on it.
  if (weight == QFont::Medium && families.contains(roundedFamily + " Medium")) return roundedFamily + " Medium";
  if (weight <= QFont::Light && families.contains(roundedFamily + " Light")) return roundedFamily + " Light";
  return roundedFamily;
}

QFont withDesign(QFont font, QFont::Weight weight, FontDesign design) {
  if (design == FontDesign::rounded && Fonts::hasRoundedFace()) {
    const QString family = roundedFamilyFor(weight);
    font.setFamilies({family});
    // A cut that is its own family carries its weight in the family.
    font.setWeight(family == roundedFamily ? weight : QFont::Normal);
  } else {
    font.setWeight(weight);
  }
  return font;
}

}  // namespace

double Fonts::relativeSize(TextStyle style) {
  switch (style) {
    case TextStyle::caption:
    case TextStyle::caption2:
      return 10.0 / 13.0;
    case TextStyle::headline:
      return 1.0;
    case TextStyle::title2:
      return 17.0 / 13.0;
  }
  return 1.0;
}

QFont::Weight Fonts::defaultWeight(TextStyle style) {
  switch (style) {
    case TextStyle::caption2:
      return QFont::Medium;
    case TextStyle::headline:
      return QFont::Bold;
    case TextStyle::caption:
    case TextStyle::title2:
      break;
  }
  return QFont::Normal;
}

bool Fonts::hasRoundedFace() {
  static const bool installed = QFontDatabase::families().contains(roundedFamily);
  return installed;
}

const QFont& Fonts::style(TextStyle style, std::optional<QFont::Weight> weight, FontDesign design) {
  // Resolved before the key is made, so a headline without a weight and one asked for in bold
  // share an entry.
  const QFont::Weight w = weight.value_or(defaultWeight(style));
  const Key key{0, static_cast<double>(style), w, static_cast<int>(design)};
  auto it = cache().find(key);
  if (it != cache().end()) return it->second;

  QFont font = QApplication::font();
  // pointSizeF() is -1 for a font specified in pixels; the pixel size is scaled instead, so a
  // caption on a 16 pixel desktop font gets 12.
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * relativeSize(style));
  } else {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * relativeSize(style)))));
  }
  return cache().emplace(key, withDesign(font, w, design)).first->second;
}

const QFont& Fonts::system(double points, QFont::Weight weight, FontDesign design) {
  const Key key{1, points, weight, static_cast<int>(design)};
  auto it = cache().find(key);
  if (it != cache().end()) return it->second;

  QFont font = QApplication::font();
  // Pixel sizes are whole and at least 1: 11.5 becomes 12 and 0.3 becomes 1. The key keeps the
  // unrounded points, so 11.5 and 12 are separate entries.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
  return cache().emplace(key, withDesign(font, weight, design)).first->second;
}

}  // namespace hv::ui::toolkit
