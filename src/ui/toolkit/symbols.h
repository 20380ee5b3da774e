#pragma once

// Symbol images by the symbol names the views use ("cpu", "arrow.down",
// "waveform.path.ecg", ...). Each name maps to a desktop icon-theme name
// of a symbolic (one-colour) icon, or to an image bundled with the
// application for a symbol the icon theme has no fitting icon for. Images
// are tinted to the colour asked for and cached per name, size, colour and
// pixel ratio, so painting one costs a pixmap blit. Main thread only.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace hv::ui::toolkit {

class Symbols {
 public:
  Symbols() = delete;

  // Every symbol name the table knows.
  static std::vector<std::string_view> symbolNames();
  static bool isKnown(std::string_view symbolName);
  // The icon-theme name for the symbol; absent when the symbol is bundled
  // or unknown.
  static std::optional<QString> themeIconName(std::string_view symbolName);
  // The resource path of a bundled symbol; absent when the theme draws it.
  static std::optional<QString> bundledPath(std::string_view symbolName);

  // Adds the desktop's icon folders to the theme search path and picks the
  // default symbolic theme when none is set (as under the offscreen
  // platform), with it as the fallback for icons the current theme lacks.
  // Runs once; every lookup calls it.
  static void prepareIconTheme();

  // The untinted icon; null for an unknown name or a missing theme icon.
  static QIcon icon(std::string_view symbolName);

  // The side of the square a symbol takes next to text of `fontPoints`.
  static double imageSide(double fontPoints);
  // The symbol drawn in a square of `sidePoints`, tinted `tint`, for a
  // device with `devicePixelRatio`; null for an unknown name. Cached.
  static QPixmap pixmap(std::string_view symbolName, double sidePoints, const QColor& tint,
                        double devicePixelRatio);
  // Number of tinted images made so far (each cache miss makes one).
  static std::size_t renderCount();
};

}  // namespace hv::ui::toolkit
