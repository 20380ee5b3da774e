/*
 * Passes the breakpoint and both forms to FirstFitRow, which does the choosing; nothing is added
 * here.
 */
#include "ui/components/vitals_horizontal_fit.h"

namespace hv::ui::components {

VitalsHorizontalFit::VitalsHorizontalFit(double legacyBreakpoint, QWidget* primary, QWidget* fallback,
                                         QWidget* parent)
    : FirstFitRow(legacyBreakpoint, primary, fallback, parent) {}

}  // namespace hv::ui::components
