#pragma once

// The graphics device list and the accelerator registry on Linux, both from
// the DRM cards of /sys/class/drm (see drm_cards.h).
//
// Device list: one device per card, in card order, named from the PCI id
// database; the default device is the firmware's display card, else the
// first. The working-set size is not published on Linux (0).
//
// Accelerator registry ("IOAccelerator"): one service per card, with the
// card's registry ID, its name as "model", and "PerformanceStatistics":
//   "Device Utilization %"  amdgpu gpu_busy_percent; the management
//                           library's utilization (nvidia driver)
//   "VRAM Used", "VRAM Total"  bytes: amdgpu mem_info_vram_*; the library's
//                           memory figures (nvidia driver)
//   "GPU Temperature"       °C: the card's hwmon sensor (amdgpu, radeon,
//                           i915, xe, nouveau); the library's GPU sensor
// A sleeping card (PCI state D3 or runtime-suspended) has an empty
// statistics dictionary: nothing of it is read that would wake it.
//
// Used on the GPU provider queue only.

#include <memory>

#include "platform/accelerator_registry.h"
#include "platform/graphics_devices.h"
#include "platform/linux/drm_cards.h"
#include "platform/linux/file_root.h"
#include "platform/linux/nvidia_management.h"
#include "platform/linux/pci_id_database.h"

namespace hv::platform::linux {

class LinuxGraphics final : public GraphicsDevices, public AcceleratorRegistry {
 public:
  // `nvidia` may be null: the nvidia driver's cards then publish no
  // statistics.
  LinuxGraphics(FileRoot root, std::shared_ptr<NvidiaManagement> nvidia,
                std::string pciIdsPath = "/usr/share/misc/pci.ids");

  std::vector<GraphicsDevice> copyAllDevices() override;
  std::optional<GraphicsDevice> createSystemDefaultDevice() override;
  bool forEachMatchingService(std::string_view className,
                              const std::function<void(const AcceleratorService&)>& body) override;

  // The card's name; `cards` are all cards present (the PCI id database,
  // parsed on the first call, keeps their names).
  std::string deviceName(const DrmCard& card, const std::vector<DrmCard>& cards);
  PropertyDictionary performanceStatistics(const DrmCard& card);

 private:
  GraphicsDevice device(const DrmCard& card, const std::vector<DrmCard>& cards);

  FileRoot root_;
  std::shared_ptr<NvidiaManagement> nvidia_;
  PciIdNames names_;
};

}  // namespace hv::platform::linux
