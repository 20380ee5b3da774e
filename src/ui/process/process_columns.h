#pragma once

// The explorer's columns, shared by its header and rows: the process cell
// takes the free width; PID 64, CPU 120 and Memory 140 points at the
// trailing edge, 12 points apart.

#include <QRectF>

namespace hv::ui::process {

struct ProcessColumns {
  static constexpr double spacing = 12;
  static constexpr double pidWidth = 64;
  static constexpr double cpuWidth = 120;
  static constexpr double memoryWidth = 140;

  QRectF process;
  QRectF pid;
  QRectF cpu;
  QRectF memory;

  // The four cells across `bounds`.
  static ProcessColumns in(const QRectF& bounds) {
    ProcessColumns c;
    const double right = bounds.right();
    c.memory = QRectF(right - memoryWidth, bounds.top(), memoryWidth, bounds.height());
    c.cpu = QRectF(c.memory.left() - spacing - cpuWidth, bounds.top(), cpuWidth, bounds.height());
    c.pid = QRectF(c.cpu.left() - spacing - pidWidth, bounds.top(), pidWidth, bounds.height());
    const double processWidth = std::max(0.0, c.pid.left() - spacing - bounds.left());
    c.process = QRectF(bounds.left(), bounds.top(), processWidth, bounds.height());
    return c;
  }
};

}  // namespace hv::ui::process
