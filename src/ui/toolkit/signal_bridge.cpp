// The bridge is a template in its header; this unit gives it its meta-object.
#include "ui/toolkit/signal_bridge.h"
