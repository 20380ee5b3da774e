#pragma once

// The fonts of the views, each resolved once and cached (main thread only):
//
// - text styles (caption, caption2, headline, title 2) sized relative to the
//   desktop font, which stands for the body style: caption and caption2 are
//   10/13 of it (caption2 medium), headline 13/13 bold, title 2 17/13;
// - the system font at a size in points (device-independent pixels);
// - the rounded design from the rounded face (roundedFamily in fonts.cpp)
//   when it is installed, else the default face.
//
// Digits of equal width are a property of how text is drawn (TextRun), not
// of the font: Qt 6.4 cannot switch on a face's tabular figures.

#include <QFont>
#include <optional>

namespace hv::ui::toolkit {

enum class TextStyle { caption, caption2, headline, title2 };
enum class FontDesign { standard, rounded };

class Fonts {
 public:
  Fonts() = delete;

  // A text style; `weight` replaces the style's own weight when given.
  static const QFont& style(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt,
                            FontDesign design = FontDesign::standard);
  // The system font at `points`.
  static const QFont& system(double points, QFont::Weight weight = QFont::Normal,
                             FontDesign design = FontDesign::standard);

  // The style's size as a multiple of the desktop font's size.
  static double relativeSize(TextStyle style);
  static QFont::Weight defaultWeight(TextStyle style);
  // Whether the rounded face is installed.
  static bool hasRoundedFace();
};

}  // namespace hv::ui::toolkit
