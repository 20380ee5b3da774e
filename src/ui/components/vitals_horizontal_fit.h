#pragma once

// A row with a wide and a narrow form: the wide form when the width the
// parent offers reaches `legacyBreakpoint` (900 for the dashboard header,
// 720 for the footer, 560 for the process explorer's controls), the narrow
// form otherwise, and the wide form before the first measurement. The
// measured width is the one offered, whichever form shows, so switching
// forms does not feed back (see toolkit::FirstFitRow).

#include "ui/toolkit/first_fit_row.h"

namespace hv::ui::components {

class VitalsHorizontalFit : public toolkit::FirstFitRow {
  Q_OBJECT

 public:
  // Takes ownership of both forms.
  VitalsHorizontalFit(double legacyBreakpoint, QWidget* primary, QWidget* fallback, QWidget* parent = nullptr);

  double legacyBreakpoint() const { return breakpoint(); }
};

}  // namespace hv::ui::components
